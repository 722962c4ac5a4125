// The word list that `kelmo-dict build` reads: UTF-8 text, one entry per
// line, "headword TAB text". In the text, backslash-n is a line break inside
// the entry (CR LF in the entry) and two backslashes are one backslash; any
// other backslash stands for itself. The headword is taken as it stands.
// Lines end with LF, CR LF or a lone CR; a byte order mark at the start and
// empty lines are tolerated.
//
// Lines are read with a bound: whatever the input (an endless stream with no
// line end included), no more than the bound is kept of one line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Every entry must fit one page of the readers, 65,536 UTF-16 units, and no
// unit takes more than three bytes of the list: a longer line cannot be a
// dictionary entry.
inline constexpr std::size_t WORD_LIST_LINE_BYTES = 3 * 65536;

enum class LineEnds {
    lf,   // only LF ends a line; a CR is part of it
    any,  // LF, CR LF and a lone CR each end a line
};

// Splits an input into lines, reading it in pieces. A line longer than
// max_bytes is given cut to its first max_bytes bytes, and no more of the
// input is read until the next call, which reads and drops the rest of it
// first: a caller that stops at a cut line never waits for an endless one to
// end. A last line without its end still counts; the end of the last line
// makes no empty line after it.
class LineReader {
public:
    // Reads the open descriptor (not owned) from where it stands.
    LineReader(int fd, std::size_t max_bytes, LineEnds ends);
    // Splits bytes already in memory.
    LineReader(std::string_view bytes, std::size_t max_bytes, LineEnds ends);

    // The next line, without its end, in `line`. False at the end of the
    // input or when a read failed (then error_code() is set).
    bool next(std::string& line);
    bool was_cut() const { return cut_; }
    long long line_number() const { return number_; }
    // Where the last line returned starts, in bytes from where reading began.
    std::uint64_t line_offset() const { return line_offset_; }
    // errno of the read that failed, 0 when none did.
    int error_code() const { return error_; }

private:
    bool refill();
    // The end of the current line, or end_ when it goes on past the buffer.
    const char* find_line_end() const;
    // Steps over the line end at cursor_; false when a read failed.
    bool pass_line_end();
    // Drops the rest of the line that was cut; false at the input's end.
    bool skip_rest_of_line();

    int fd_ = -1;
    std::size_t max_bytes_;
    LineEnds ends_;
    std::vector<char> buffer_;
    const char* begin_ = nullptr;  // of the bytes in hand
    const char* cursor_ = nullptr;
    const char* end_ = nullptr;
    std::uint64_t begin_offset_ = 0;
    std::uint64_t line_offset_ = 0;
    bool cut_ = false;
    bool in_cut_line_ = false;
    long long number_ = 0;
    int error_ = 0;
};

struct WordListEntry {
    std::u16string headword;
    std::u16string text;  // line breaks as CR LF
    int line = 0;         // 1-based line number in the list
};

// Parses the whole list from its lines (made with WORD_LIST_LINE_BYTES and
// LineEnds::any). On invalid UTF-8, a line without TAB, an empty headword or
// a line longer than the bound returns false with error "line N: reason",
// on a failed read with its reason; entries are then unchanged.
bool read_word_list(LineReader& lines, std::vector<WordListEntry>& entries, std::string& error);
// The same for a list in memory.
bool parse_word_list(std::string_view utf8, std::vector<WordListEntry>& entries, std::string& error);

// One line of a word list, LF included, that parses back to the same entry.
// Line breaks in the text (CR LF, lone LF or lone CR) become backslash-n.
// Returns false, leaving line empty, when the headword is empty or holds a
// TAB or a line break, which the format cannot carry.
bool format_word_list_line(std::u16string_view headword, std::u16string_view text, std::string& line);
