#include "kelmo-dict/streamed_build.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "dictionary/dictionary_writer.h"
#include "dictionary/word_list.h"
#include "kelmo-dict/progress_line.h"
#include "platform/base/byte_order.h"
#include "platform/base/open_without_waiting.h"
#include "platform/base/wide_string.h"

namespace {

// The data blocks are copied to the output in pieces of this size.
constexpr std::size_t COPY_BYTES = 1 << 20;

// Where an entry's line lies in the list, and what it sorts by.
struct PlacedEntry {
    std::string key;
    std::uint64_t offset = 0;
    std::uint32_t length = 0;
    int line = 0;
};

struct ClosedFile {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, ClosedFile>;

struct ClosedDescriptor {
    void operator()(const int* fd) const { ::close(*fd); }
};

// The code units of a UTF-16 headword as big-endian bytes: their byte order
// is the units' order.
std::string unit_key(const std::u16string& headword)
{
    std::string key(2 * headword.size(), '\0');
    auto* at = reinterpret_cast<unsigned char*>(key.data());
    for (char16_t unit : headword) {
        store_u16be(at, static_cast<std::uint16_t>(unit));
        at += 2;
    }
    return key;
}

// One line of the list as build reads it. The LF before it keeps a U+FEFF
// at the start of a later line from being taken for the list's byte order
// mark, as it would not be in the whole list.
bool parse_line(std::string_view line, int number, WordListEntry& entry, std::string& error)
{
    std::vector<WordListEntry> parsed;
    std::string with_break = "\n";
    with_break += line;
    if (!parse_word_list(with_break, parsed, error)) {
        error = "line " + std::to_string(number) + error.substr(error.find(':'));
        return false;
    }
    if (parsed.empty())
        return false;
    entry = std::move(parsed.front());
    entry.line = number;
    return true;
}

// Calls visit(offset, line) for each line of the file, its end not included,
// reading it in pieces with the word list's bound on a line.
template <typename Visit>
bool for_each_line(int fd, Visit visit, std::string& error)
{
    LineReader lines(fd, WORD_LIST_LINE_BYTES, LineEnds::any);
    std::string line;
    while (lines.next(line)) {
        const long long number = lines.line_number();
        if (number > INT_MAX) {
            error = "line " + std::to_string(number) + ": more lines than a word list can have";
            return false;
        }
        if (lines.was_cut()) {
            error = "line " + std::to_string(number) + ": longer than any entry a dictionary can hold";
            return false;
        }
        if (!visit(lines.line_offset(), std::string_view(line)))
            return false;
    }
    if (lines.error_code() != 0) {
        error = std::strerror(lines.error_code());
        return false;
    }
    return true;
}

// The entries come already in stored order.
PdicWriterOptions pdic_options(const BuildOptions& options)
{
    PdicWriterOptions pdic = pdic_writer_options(options);
    pdic.keep_order = true;
    return pdic;
}

}  // namespace

bool build_streamed(const std::string& input, const BuildOptions& options, BuildResult& result, ProgressLine& progress,
                    bool& input_error, std::string& error, const FileSink& output)
{
    result = BuildResult{};
    input_error = true;
    const int fd = open_without_waiting(input.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    const std::unique_ptr<const int, ClosedDescriptor> closing(&fd);
    struct stat info {};
    // The list is read twice, so a FIFO or socket, which gives its bytes
    // once, cannot be one (and a FIFO without a writer would wait forever).
    if (::fstat(fd, &info) == 0 && (S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode))) {
        error = "not a regular file";
        return false;
    }
    const std::uint64_t size =
        ::fstat(fd, &info) == 0 && info.st_size > 0 ? static_cast<std::uint64_t>(info.st_size) : 0;
    const std::uint64_t total = size > 0 ? 2 * size : 1;

    // First pass: every entry checked, its key and place kept.
    std::vector<PlacedEntry> placed;
    int number = 0;
    bool stopped = false;  // by a problem, without skip_bad
    const auto check_line = [&](std::uint64_t offset, std::string_view line) {
        ++number;
        if (number == 1 && line.substr(0, 3) == "\xEF\xBB\xBF") {
            line.remove_prefix(3);
            offset += 3;
        }
        if (line.empty())
            return true;
        WordListEntry entry;
        if (!parse_line(line, number, entry, error))
            return false;
        WriterEntry written;
        bool replaced = false;
        std::string problem = encode_entry(entry, options, written, replaced);
        if (replaced)
            ++result.replaced_texts;
        if (problem.empty()) {
            const std::string refusal = writer_refusal(written, options);
            if (!refusal.empty())
                problem = quoted_refusal(entry.headword, refusal);
        }
        if (!problem.empty()) {
            result.problems.push_back(describe_problem(entry, problem));
            stopped = !options.skip_bad;
            return options.skip_bad;
        }
        PlacedEntry place;
        place.key = options.order_by_text ? unit_key(entry.headword) : std::move(written.headword);
        place.offset = offset;
        place.length = static_cast<std::uint32_t>(line.size());
        place.line = number;
        placed.push_back(std::move(place));
        progress.update(placed.size(), offset, total);
        return true;
    };
    if (!for_each_line(fd, check_line, error)) {
        if (stopped)
            input_error = false;
        return false;
    }
    input_error = false;
    if (placed.empty()) {
        error = "no entry to write";
        return false;
    }
    std::stable_sort(placed.begin(), placed.end(),
                     [](const PlacedEntry& a, const PlacedEntry& b) { return a.key < b.key; });

    // Second pass, in stored order, blocks or records to a temporary file.
    FileHandle blocks(std::tmpfile());
    if (!blocks) {
        error = std::string("no temporary file: ") + std::strerror(errno);
        return false;
    }
    const auto sink = [&blocks](std::string_view bytes) {
        return std::fwrite(bytes.data(), 1, bytes.size(), blocks.get()) == bytes.size();
    };
    // Gives every entry again, in stored order, to the writer.
    const auto feed = [&](auto& writer) {
        std::string line;
        for (std::size_t i = 0; i < placed.size(); ++i) {
            const PlacedEntry& place = placed[i];
            line.resize(place.length);
            WordListEntry entry;
            WriterEntry written;
            bool replaced = false;
            if (::pread(fd, line.data(), place.length, static_cast<off_t>(place.offset)) !=
                    static_cast<ssize_t>(place.length) ||
                !parse_line(line, place.line, entry, error) ||
                !encode_entry(entry, options, written, replaced).empty()) {
                error = "the word list changed while it was read";
                input_error = true;
                return false;
            }
            writer.add(written);
            progress.update(i + 1, total / 2 + (i + 1) * (total / 2) / placed.size(), total);
        }
        return true;
    };
    // The order is settled; the keys are no longer needed.
    for (PlacedEntry& place : placed)
        place.key = std::string();
    std::string head;
    // Empties the temporary file for a writer that starts again.
    const auto restart = [&blocks, &error] {
        if (std::fflush(blocks.get()) != 0 || ::ftruncate(::fileno(blocks.get()), 0) != 0) {
            error = std::string("cannot keep the data blocks: ") + std::strerror(errno);
            return false;
        }
        std::rewind(blocks.get());
        return true;
    };
    if (options.format == BuildFormat::kdic) {
        const KdicWriterOptions kdic = kdic_writer_options(options);
        std::size_t target = kdic_first_target(kdic);
        for (bool done = false; !done;) {
            if (!restart())
                return false;
            KdicStreamWriter writer(kdic, target, sink);
            if (!writer.check_options(error) || !feed(writer))
                return false;
            switch (writer.finish(head, target, error)) {
            case KdicStreamWriter::Outcome::written: done = true; break;
            case KdicStreamWriter::Outcome::retry: break;
            case KdicStreamWriter::Outcome::failed: return false;
            }
        }
    } else {
        PdicWriterOptions pdic = pdic_options(options);
        // Again with 4-byte block numbers when 2-byte ones did not count the
        // blocks; what stops the wide file is the error to tell.
        for (;;) {
            if (!restart())
                return false;
            PdicStreamWriter writer(pdic, sink);
            if (!writer.check_options(error) || !feed(writer))
                return false;
            if (writer.finish(head, error))
                break;
            if (!widen_block_numbers(pdic))
                return false;
        }
        result.widened_block_numbers = pdic.wide_block_numbers && !options.wide_block_numbers;
    }
    const long data_size = std::ftell(blocks.get());
    if (std::fflush(blocks.get()) != 0 || data_size < 0) {
        error = std::string("cannot keep the data blocks: ") + std::strerror(errno);
        return false;
    }
    std::rewind(blocks.get());
    if (!output(head)) {
        error = "cannot write the file";
        return false;
    }
    // The data blocks go out as they were kept, a piece at a time.
    std::unique_ptr<char[]> piece(new char[COPY_BYTES]);
    for (long left = data_size; left > 0;) {
        const std::size_t want = left < static_cast<long>(COPY_BYTES) ? static_cast<std::size_t>(left) : COPY_BYTES;
        if (std::fread(piece.get(), 1, want, blocks.get()) != want) {
            error = "cannot read the data blocks back";
            return false;
        }
        if (!output(std::string_view(piece.get(), want))) {
            error = "cannot write the file";
            return false;
        }
        left -= static_cast<long>(want);
    }
    result.written = static_cast<long>(placed.size());
    return true;
}
