#include "kelmo-dict/dictionary_options.h"

#include <sys/stat.h>

#include <array>
#include <cctype>

#include "dictionary/dictionary.h"
#include "dictionary/entry_walk.h"
#include "dictionary/pdic_format.h"
#include "kelmo-dict/content_detection.h"
#include "kelmo-dict/detection_cache.h"
#include "kelmo-dict/mapped_file.h"
#include "kelmo-dict/tool_messages.h"
#include "platform/base/file_api.h"
#include "platform/base/wide_string.h"

namespace {

// Indexed by the codes.
constexpr std::array<std::string_view, 3> ENCODING_NAMES = {"western", "japanese", "unicode"};
constexpr std::array<std::string_view, 2> TYPE_NAMES = {"pdic", "kdic"};
static_assert(ENCODING_WESTERN == 0 && ENCODING_JAPANESE == 1 && ENCODING_UNICODE == 2);
static_assert(DICTIONARY_PDIC == 0 && DICTIONARY_KDIC == 1);

template <std::size_t N>
std::optional<std::int32_t> find_name(const std::array<std::string_view, N>& names, std::string_view name)
{
    for (std::size_t i = 0; i < N; ++i)
        if (names[i] == name)
            return static_cast<std::int32_t>(i);
    return std::nullopt;
}

template <std::size_t N>
std::string name_of(const std::array<std::string_view, N>& names, std::int32_t code)
{
    if (code >= 0 && static_cast<std::size_t>(code) < N)
        return std::string(names[code]);
    return std::to_string(code);
}

}  // namespace

std::optional<std::int32_t> parse_encoding(std::string_view name)
{
    return find_name(ENCODING_NAMES, name);
}

std::optional<std::int32_t> parse_dictionary_type(std::string_view name)
{
    return find_name(TYPE_NAMES, name);
}

std::string encoding_name(std::int32_t code)
{
    return name_of(ENCODING_NAMES, code);
}

std::string dictionary_type_name(std::int32_t code)
{
    return name_of(TYPE_NAMES, code);
}

std::int32_t default_dictionary_type(std::string_view path)
{
    if (path.size() >= 4) {
        std::string suffix(path.substr(path.size() - 4));
        for (char& c : suffix)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (suffix == ".pdb")
            return DICTIONARY_KDIC;
    }
    return DICTIONARY_PDIC;
}

void add_dictionary_option_specs(std::vector<OptionSpec>& specs)
{
    specs.push_back({"type", true});
    specs.push_back({"index-encoding", true});
    specs.push_back({"term-encoding", true});
}

bool read_dictionary_choice(const ParsedOptions& parsed, std::string_view path, DictionaryChoice& choice,
                            std::string& error)
{
    choice = DictionaryChoice{};
    choice.type = default_dictionary_type(path);
    if (auto name = parsed.value("type")) {
        auto type = parse_dictionary_type(*name);
        if (!type) {
            error = "unknown type '" + shown_input(*name) + "' (pdic or kdic)";
            return false;
        }
        choice.type = *type;
    }
    for (const char* option : {"index-encoding", "term-encoding"}) {
        auto name = parsed.value(option);
        if (!name)
            continue;
        auto encoding = parse_encoding(*name);
        if (!encoding) {
            error = "unknown encoding '" + shown_input(*name) + "' for --" + option + " (western, japanese or unicode)";
            return false;
        }
        (std::string_view(option) == "index-encoding" ? choice.index_encoding : choice.term_encoding) = *encoding;
    }
    return true;
}

namespace {

// The one open of a dictionary file: shared with other readers, so any
// number read it together, and held from here on by the reader, so the
// answer of this open cannot go stale. INVALID_HANDLE_VALUE after saying
// why, unless only the reader can say it (then `reader_says`).
HANDLE open_for_reading(const std::string& path, const std::u16string& wide_path, bool& reader_says)
{
    reader_says = false;
    HANDLE file = CreateFileW(wide_path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE)
        return file;
    // A file held by the window program is said as such, not as the
    // readers' "no dictionary file" and format messages.
    if (GetLastError() == ERROR_SHARING_VIOLATION) {
        report_error(path, "in use by another program");
        return file;
    }
    // Only a failed open needs the host's reason; what the host opens (a
    // folder) is left to the reader's messages.
    reader_says = check_readable(path);
    return file;
}

// The header holds both kinds' marks (a Palm database's is shorter).
struct FileHeader {
    unsigned char bytes[PDIC_HEADER_BYTES];
    DWORD got = 0;
    void read(HANDLE file) { got = read_file_at(file, 0, bytes, PDIC_HEADER_BYTES); }
};

// A folder, FIFO or device, or a file of another kind, is said as every
// command says it, rather than in the readers' words; none is read further.
// `header` is the file's first bytes when the caller has read them already.
bool refused_before_reading(const std::string& path, HANDLE file, std::int32_t type, const FileHeader* header)
{
    if (file == INVALID_HANDLE_VALUE) {
        struct stat info {};
        if (::stat(path.c_str(), &info) != 0 || S_ISREG(info.st_mode))
            return false;
        report_error(path, "not a regular file");
        return true;
    }
    FileHeader read_here;
    if (header == nullptr) {
        read_here.read(file);
        header = &read_here;
    }
    const char* problem = kind_mismatch(detect_file_kind(header->bytes, header->got), type);
    if (problem == nullptr)
        return false;
    report_error(path, problem);
    return true;
}

std::unique_ptr<Dictionary> open_reader(const std::string& path, const std::u16string& wide_path, HANDLE file,
                                        const DictionaryChoice& choice, const FileHeader* header = nullptr)
{
    if (refused_before_reading(path, file, choice.type, header)) {
        if (file != INVALID_HANDLE_VALUE)
            CloseHandle(file);
        return nullptr;
    }
    MessageBoxesToStderr messages(path);
    // The readers take the whole path; the 255-unit limit is the settings
    // file's, not theirs.
    std::unique_ptr<Dictionary> dictionary =
        file != INVALID_HANDLE_VALUE
            ? make_dictionary(choice.type, file, choice.index_encoding, choice.term_encoding)
            : make_dictionary(choice.type, wide_path.c_str(), choice.index_encoding, choice.term_encoding,
                              FILE_SHARE_READ);
    if (dictionary == nullptr && file != INVALID_HANDLE_VALUE)
        CloseHandle(file);
    if (dictionary == nullptr || dictionary->open() != 1)
        return nullptr;
    return dictionary;
}

}  // namespace

std::unique_ptr<Dictionary> open_dictionary(const std::string& path, const DictionaryChoice& choice)
{
    const std::u16string wide_path = utf8_to_utf16(path);
    bool reader_says = false;
    HANDLE file = open_for_reading(path, wide_path, reader_says);
    if (file == INVALID_HANDLE_VALUE && !reader_says)
        return nullptr;
    return open_reader(path, wide_path, file, choice);
}

std::unique_ptr<Dictionary> open_dictionary_by_content(const ParsedOptions& parsed, const std::string& path,
                                                       DictionaryChoice& choice)
{
    const std::u16string wide_path = utf8_to_utf16(path);
    bool reader_says = false;
    HANDLE file = open_for_reading(path, wide_path, reader_says);
    if (file == INVALID_HANDLE_VALUE && !reader_says)
        return nullptr;
    FileHeader header;
    const FileHeader* read_header = nullptr;
    if (file != INVALID_HANDLE_VALUE &&
        !(parsed.has("type") && parsed.has("index-encoding") && parsed.has("term-encoding"))) {
        // Told from the bytes through the same handle. A PDIC 5 header says
        // it all; other files are mapped for a sample, whose outcome is
        // kept for the next lookup of the same file; a file that cannot be
        // mapped keeps the defaults.
        header.read(file);
        const unsigned char* bytes = header.bytes;
        const DWORD got = header.got;
        DetectedCodings found = detect_codings(bytes, got);
        MappedFile content;
        std::string unmappable;
        if ((found.known && found.generation == PDIC_GENERATION_5) || load_detection(file, bytes, got, found)) {
            apply_codings(parsed, found, choice);
        } else if (content.open(file, unmappable)) {
            found = detect_codings(content.data(), content.size());
            apply_codings(parsed, found, choice);
            save_detection(file, bytes, got, found);
        }
        read_header = &header;
    }
    return open_reader(path, wide_path, file, choice, read_header);
}
