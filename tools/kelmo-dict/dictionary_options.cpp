#include "kelmo-dict/dictionary_options.h"

#include <sys/stat.h>

#include <array>
#include <cctype>

#include "dictionary/dictionary.h"
#include "dictionary/entry_walk.h"
#include "kelmo-dict/content_detection.h"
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

// For anything but a regular file (a folder, a FIFO, a device: none is read,
// so none can block), or a regular file that is not of the type.
const char* not_the_chosen_kind(const std::string& path, std::int32_t type)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return nullptr;
    if (!S_ISREG(info.st_mode))
        return "not a regular file";
    MappedFile file;
    std::string unreadable;
    if (!file.open(path, unreadable))
        return nullptr;
    return kind_mismatch(detect_file_kind(file.data(), file.size()), type);
}

}  // namespace

std::unique_ptr<Dictionary> open_dictionary(const std::string& path, const DictionaryChoice& choice)
{
    // The readers take the whole path; the 255-unit limit is the settings
    // file's, not theirs.
    const std::u16string wide_path = utf8_to_utf16(path);
    // The tool only reads, so it shares the file with other readers. A file
    // held by the window program is said as such, not as the readers'
    // "no dictionary file" and format messages; the probe stays open until
    // the reader has its own handle, so the answer cannot go stale between.
    HANDLE probe = CreateFileW(wide_path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    if (probe == INVALID_HANDLE_VALUE) {
        if (GetLastError() == ERROR_SHARING_VIOLATION) {
            report_error(path, "in use by another program");
            return nullptr;
        }
        // Only a failed probe needs the host's reason; what the host opens
        // (a folder) is left to the reader's messages.
        if (!check_readable(path))
            return nullptr;
    }
    // A folder, or a file of another kind, is said as every command says
    // it, rather than in the readers' words.
    if (const char* problem = not_the_chosen_kind(path, choice.type)) {
        report_error(path, problem);
        if (probe != INVALID_HANDLE_VALUE)
            CloseHandle(probe);
        return nullptr;
    }
    MessageBoxesToStderr messages(path);
    std::unique_ptr<Dictionary> dictionary =
        make_dictionary(choice.type, wide_path.c_str(), choice.index_encoding, choice.term_encoding, FILE_SHARE_READ);
    if (probe != INVALID_HANDLE_VALUE)
        CloseHandle(probe);
    if (dictionary == nullptr || dictionary->open() != 1)
        return nullptr;
    return dictionary;
}
