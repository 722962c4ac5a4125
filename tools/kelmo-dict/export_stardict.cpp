// kelmo-dict export stardict: a PDIC or KDIC file as a StarDict dictionary,
// for the dictionary programs that cannot read ours.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "dictionary/dictionary_writer.h"
#include "kelmo-dict/command_table.h"
#include "kelmo-dict/commands.h"
#include "kelmo-dict/content_detection.h"
#include "kelmo-dict/dictzip_writer.h"
#include "kelmo-dict/file_entries.h"
#include "kelmo-dict/host_files.h"
#include "kelmo-dict/line_breaks.h"
#include "kelmo-dict/mapped_file.h"
#include "kelmo-dict/option_parser.h"
#include "kelmo-dict/progress_line.h"
#include "kelmo-dict/stardict_writer.h"
#include "kelmo-dict/tool_messages.h"
#include "platform/base/wide_string.h"

namespace {

// StarDict readers take headwords of fewer bytes than this.
constexpr std::size_t MAX_HEADWORD_BYTES = 256;

// "gcide" for ".../gcide.dic": the name the files share.
std::string base_name(const std::string& path)
{
    // Without a slash find_last_of gives npos, and adding 1 wraps it to 0, so the whole path is
    // the name.
    std::string name = path.substr(path.find_last_of('/') + 1);
    const std::size_t dot = name.find_last_of('.');
    // A dot in first place is no extension: ".dic" keeps its name instead of becoming empty.
    if (dot != std::string::npos && dot > 0)
        name.resize(dot);
    return name.empty() ? "dictionary" : name;
}

// The folder the files go to: an existing one, or a new one made as mkdir
// makes it (its parent must exist). Reports why not.
bool existing_folder(const std::string& folder, bool make)
{
    struct stat info {};
    if (::stat(folder.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode))
            return true;
        report_error(folder, "not a folder");
        return false;
    }
    if (errno == ENOENT && !make)
        return true;  // made once there is something to put in it
    if (errno == ENOENT && ::mkdir(folder.c_str(), 0777) == 0)
        return true;
    report_error(folder, std::strerror(errno));
    return false;
}

// The entries read from the dictionary: headwords in one string, texts in a
// temporary file, so that memory holds the index and not the articles.
struct KeptEntries {
    std::string headwords;
    std::vector<StardictEntry> entries;
    std::FILE* texts = std::tmpfile();
    std::uint64_t text_bytes = 0;
    bool failed = false;

    KeptEntries() = default;
    KeptEntries(const KeptEntries&) = delete;
    KeptEntries& operator=(const KeptEntries&) = delete;
    ~KeptEntries()
    {
        if (texts)
            std::fclose(texts);
    }

    void add(const std::string& headword, const std::string& text)
    {
        if (!texts || std::fwrite(text.data(), 1, text.size(), texts) != text.size()) {
            failed = true;
            return;
        }
        StardictEntry entry;
        entry.headword_at = headwords.size();
        entry.headword_size = static_cast<std::uint8_t>(headword.size());
        entry.text_at = text_bytes;
        entry.text_size = static_cast<std::uint32_t>(text.size());
        headwords += headword;
        text_bytes += text.size();
        entries.push_back(entry);
    }

    bool read(std::uint64_t at, std::uint32_t size, std::string& out) const
    {
        const std::size_t kept = out.size();
        out.resize(kept + size);
        return read_at(fileno(texts), at, out.data() + kept, size) == size;
    }
};

// Replaces the set as one: every file is written beside its name first, then
// they are renamed in, the .ifo (by which readers find a dictionary) last,
// and only then is the other form's .dict or .dict.dz removed. A target that
// cannot be replaced is refused before anything is written, and a failed
// write leaves every earlier file as it was. The .dict is written as it is
// laid out, through dictzip's chunks with --dictzip.
bool write_dictionary(const std::string& folder, const std::string& name, KeptEntries& kept, bool dictzip,
                      const std::string& book_name, const std::string& input)
{
    const std::string stem = folder + "/" + name;
    const std::string targets[] = {stem + (dictzip ? ".dict.dz" : ".dict"), stem + ".idx", stem + ".ifo"};
    for (const std::string& target : targets)
        if (!check_output_file(target, {input}))
            return false;
    if (kept.failed || std::fflush(kept.texts) != 0) {
        report_error(input, std::string("cannot keep the texts in a temporary file: ") + std::strerror(errno));
        return false;
    }
    OutputFile dict(targets[0]), idx(targets[1]), ifo(targets[2]);
    DictzipWriter packed;
    std::string error;
    const StardictSink to_dict = [&](std::string_view bytes) {
        return dictzip ? packed.add(bytes, error) : dict.write(bytes);
    };
    const StardictTextReader read = [&kept](std::uint64_t at, std::uint32_t size, std::string& out) {
        return kept.read(at, size, out);
    };
    StardictFiles files;
    const bool laid_out = lay_out_stardict(kept.headwords, kept.entries, read, to_dict, book_name, files, error) &&
                          (!dictzip || packed.finish([&dict](std::string_view bytes) { return dict.write(bytes); },
                                                     error));
    if (!laid_out) {
        if (!error.empty())
            report_error(input, error);
        return false;  // else the .dict said why
    }
    if (!idx.write(files.idx) || !ifo.write(files.ifo) || !dict.commit() || !idx.commit() || !ifo.commit())
        return false;
    const std::string counterpart = stem + (dictzip ? ".dict" : ".dict.dz");
    if (::unlink(counterpart.c_str()) != 0 && errno != ENOENT)
        report_error(counterpart, std::string("left in place: ") + std::strerror(errno));
    return true;
}

}  // namespace

int run_export(int argc, char** argv)
{
    std::vector<OptionSpec> specs = {{"bookname", true}, {"dictzip", false}, {"quiet", false}};
    add_dictionary_option_specs(specs);
    ParsedOptions parsed;
    std::string error;
    if (!parse_options(argc, argv, 1, specs, parsed, error))
        return usage_error("export", error);
    if (parsed.positionals.empty() || parsed.positionals[0] != "stardict")
        return usage_error("export", "export needs a target format: stardict");
    if (parsed.positionals.size() != 3)
        return usage_error("export", "export stardict needs a dictionary FILE and a DIR");
    const std::string& path = parsed.positionals[1];
    const std::string& folder = parsed.positionals[2];
    DictionaryChoice choice;
    MappedFile file;
    if (!map_dictionary_file(parsed, path, *find_command("export"), file, choice))
        return EXIT_USAGE;
    if (!existing_folder(folder, false))
        return EXIT_USAGE;

    KeptEntries kept;
    std::uint64_t too_long = 0;
    WalkCounts counts;
    ProgressLine progress("read", parsed.has("quiet"));
    std::string headword_bytes, text_bytes;
    const bool walked = walk_dictionary_file(
        path, file, choice,
        [&](std::u16string_view headword, std::u16string_view text) {
            headword_bytes = utf16_to_utf8(headword);
            if (headword_bytes.size() >= MAX_HEADWORD_BYTES) {
                ++too_long;
                return;
            }
            text_bytes = utf16_to_utf8(lf_line_breaks(text));
            kept.add(headword_bytes, text_bytes);
        },
        progress, counts);
    if (!walked)
        return EXIT_USAGE;
    if (kept.entries.empty()) {
        report_error(path, "no entry to export");
        return EXIT_USAGE;
    }
    const std::string name = base_name(path);
    if (!existing_folder(folder, true) ||
        !write_dictionary(folder, name, kept, parsed.has("dictzip"), parsed.value("bookname").value_or(name), path))
        return EXIT_USAGE;
    if (too_long > 0)
        report_error(path, std::to_string(too_long) + " entries with headwords of 256 bytes or more left out");
    if (counts.skipped_parts > 0 || counts.skipped_entries > 0 || too_long > 0)
        return EXIT_DAMAGED;
    return EXIT_OK;
}
