/*
 * Turns word list input into entries, and entries back into lines. Bytes come from a descriptor in
 * pieces, or from memory as one single piece, and LineReader takes lines out of the piece in hand,
 * carrying an unfinished line over in the caller's string. read_word_list pulls lines one at a
 * time, checks and splits each, and keeps the entries aside until the input has ended without an
 * error. format_word_list_line goes the other way: its escapes must stay the mirror image of what
 * unescape_text undoes.
 */
#include "dictionary/word_list.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "platform/base/wide_string.h"

namespace {

// Backslash-n to CR LF, two backslashes to one; other backslashes stay.
std::u16string unescape_text(std::u16string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Pairs are taken from the left, so two backslashes and an n give one backslash and an n,
        // not a line break. A backslash at the very end has no partner and is copied.
        if (text[i] == u'\\' && i + 1 < text.size() && (text[i + 1] == u'n' || text[i + 1] == u'\\')) {
            if (text[++i] == u'n') {
                out += u"\r\n";
            } else {
                out += u'\\';
            }
        } else {
            out += text[i];
        }
    }
    return out;
}

bool line_error(std::string& error, long long line, const char* reason)
{
    error = "line " + std::to_string(line) + ": " + reason;
    return false;
}

}  // namespace

LineReader::LineReader(int fd, std::size_t max_bytes, LineEnds ends)
    : fd_(fd), max_bytes_(max_bytes), ends_(ends), buffer_(1 << 16)
{
}

// fd_ stays -1, which makes refill() report the end once these bytes are used up. The bytes are
// not copied and must outlive the reader.
LineReader::LineReader(std::string_view bytes, std::size_t max_bytes, LineEnds ends)
    : max_bytes_(max_bytes), ends_(ends), begin_(bytes.data()), cursor_(bytes.data()), end_(bytes.data() + bytes.size())
{
}

bool LineReader::refill()
{
    if (fd_ < 0 || error_ != 0)
        return false;
    for (;;) {
        const ssize_t got = ::read(fd_, buffer_.data(), buffer_.size());
        if (got > 0) {
            // Counts the old piece before its pointers are replaced; line_offset_ is worked out
            // from this sum.
            begin_offset_ += static_cast<std::uint64_t>(end_ - begin_);
            begin_ = cursor_ = buffer_.data();
            end_ = cursor_ + got;
            return true;
        }
        if (got == 0)
            return false;
        if (errno != EINTR) {
            error_ = errno;
            return false;
        }
    }
}

const char* LineReader::find_line_end() const
{
    if (ends_ == LineEnds::lf) {
        const void* lf = std::memchr(cursor_, '\n', static_cast<std::size_t>(end_ - cursor_));
        return lf ? static_cast<const char*>(lf) : end_;
    }
    const char* stop = cursor_;
    while (stop != end_ && *stop != '\n' && *stop != '\r')
        ++stop;
    return stop;
}

bool LineReader::pass_line_end()
{
    const char ended_by = *cursor_++;
    // The LF of a CR LF may come with the next piece.
    if (ended_by == '\r' && (cursor_ != end_ || refill()) && *cursor_ == '\n')
        ++cursor_;
    // The input ending right after a CR is no failure: the line before it is complete.
    return error_ == 0;
}

bool LineReader::skip_rest_of_line()
{
    in_cut_line_ = false;
    for (;;) {
        if (cursor_ == end_ && !refill())
            return false;
        cursor_ = find_line_end();
        if (cursor_ != end_)
            return pass_line_end();
    }
}

bool LineReader::next(std::string& line)
{
    line.clear();
    cut_ = false;
    // A cut leaves at least one byte of its line unread, so this never swallows the following
    // line. With a bound of 4, "abcdef" gives "abcd", and the next call drops "ef" and the line
    // end.
    if (in_cut_line_ && !skip_rest_of_line())
        return false;
    // Tested before the line is counted, so a final line end starts no further line.
    if (cursor_ == end_ && !refill())
        return false;
    ++number_;
    line_offset_ = begin_offset_ + static_cast<std::uint64_t>(cursor_ - begin_);
    for (;;) {
        const char* stop = find_line_end();
        const std::size_t size = static_cast<std::size_t>(stop - cursor_);
        const std::size_t room = max_bytes_ - line.size();
        // A line of exactly max_bytes_ is not cut. line never grows past the bound, so room cannot
        // wrap below zero.
        if (size > room) {
            line.append(cursor_, room);
            cursor_ += room;
            cut_ = in_cut_line_ = true;
            return true;
        }
        line.append(cursor_, size);
        cursor_ = stop;
        if (stop != end_)
            return pass_line_end();
        if (!refill())
            return error_ == 0;
    }
}

bool read_word_list(LineReader& lines, std::vector<WordListEntry>& entries, std::string& error)
{
    std::vector<WordListEntry> parsed;
    std::string line;
    std::u16string decoded;
    while (lines.next(line)) {
        const long long number = lines.line_number();
        // Keeps the cast to int below in range.
        if (number > INT_MAX)
            return line_error(error, number, "more lines than a word list can have");
        if (lines.was_cut())
            return line_error(error, number, "longer than any entry a dictionary can hold");
        std::string_view text = line;
        if (number == 1 && text.substr(0, 3) == "\xEF\xBB\xBF")
            text.remove_prefix(3);
        if (text.empty())
            continue;
        if (!utf8_to_utf16_checked(text, decoded))
            return line_error(error, number, "invalid UTF-8");
        // Only the first TAB separates; later ones belong to the text.
        const std::size_t tab = decoded.find(u'\t');
        if (tab == std::u16string::npos)
            return line_error(error, number, "no TAB between headword and text");
        if (tab == 0)
            return line_error(error, number, "empty headword");
        parsed.push_back({decoded.substr(0, tab), unescape_text(std::u16string_view(decoded).substr(tab + 1)),
                          static_cast<int>(number)});
    }
    // next() returns false for the end and for a failed read alike; only the error code tells them
    // apart.
    if (lines.error_code() != 0) {
        error = std::strerror(lines.error_code());
        return false;
    }
    entries = std::move(parsed);
    return true;
}

bool parse_word_list(std::string_view utf8, std::vector<WordListEntry>& entries, std::string& error)
{
    LineReader lines(utf8, WORD_LIST_LINE_BYTES, LineEnds::any);
    return read_word_list(lines, entries, error);
}

bool format_word_list_line(std::u16string_view headword, std::u16string_view text, std::string& line)
{
    line.clear();
    if (headword.empty() || headword.find_first_of(u"\t\r\n") != std::u16string_view::npos)
        return false;
    append_utf8(line, headword);
    line += '\t';
    std::u16string escaped;
    escaped.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            escaped += u"\\n";
        } else if (c == u'\\') {
            // Doubled so that a backslash followed by an n in the text is not read back as a line
            // break.
            escaped += u"\\\\";
        } else {
            escaped += c;
        }
    }
    append_utf8(line, escaped);
    line += '\n';
    return true;
}
