// The word-list line of one entry, appended in one pass: the same bytes as
// format_word_list_line, without its intermediate strings, for dumps of
// hundreds of megabytes.
#pragma once

#include <string>
#include <string_view>

// Bytes that grow without being cleared first: a dump writes each byte once.
class LineBuffer {
public:
    LineBuffer() = default;
    ~LineBuffer();
    LineBuffer(const LineBuffer&) = delete;
    LineBuffer& operator=(const LineBuffer&) = delete;

    std::string_view view() const { return {data_, size_}; }
    std::size_t size() const { return size_; }
    void clear() { size_ = 0; }
    // Room for `more` bytes past the end; false when memory ran out.
    bool reserve_more(std::size_t more);
    char* end() { return data_ + size_; }
    void grow_to(char* end) { size_ = static_cast<std::size_t>(end - data_); }

private:
    char* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

// False, appending nothing, when the headword is empty or holds a TAB or a
// line break (or memory ran out).
bool append_dump_line(LineBuffer& out, std::u16string_view headword, std::u16string_view text);
// The same onto a string.
bool append_dump_line(std::string& out, std::u16string_view headword, std::u16string_view text);
