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
    std::string name = path.substr(path.find_last_of('/') + 1);
    const std::size_t dot = name.find_last_of('.');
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

// Replaces the set as one: every file is written beside its name first, then
// they are renamed in, the .ifo (by which readers find a dictionary) last,
// and only then is the other form's .dict or .dict.dz removed. A target that
// cannot be replaced is refused before anything is written, and a failed
// write leaves every earlier file as it was.
bool write_dictionary(const std::string& folder, const std::string& name, const StardictFiles& files, bool dictzip,
                      const std::string& input)
{
    std::string packed, error;
    if (dictzip && !write_dictzip(files.dict, packed, error)) {
        report_error(input, error);
        return false;
    }
    const std::string stem = folder + "/" + name;
    const std::pair<std::string, const std::string*> parts[] = {
        {stem + (dictzip ? ".dict.dz" : ".dict"), dictzip ? &packed : &files.dict},
        {stem + ".idx", &files.idx},
        {stem + ".ifo", &files.ifo},
    };
    for (const auto& [target, bytes] : parts)
        if (!check_output_file(target, {input}))
            return false;
    std::vector<std::unique_ptr<OutputFile>> written;
    for (const auto& [target, bytes] : parts) {
        written.push_back(std::make_unique<OutputFile>(target));
        if (!written.back()->write(*bytes))
            return false;  // the new files go with their writers
    }
    for (const auto& file : written)
        if (!file->commit())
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

    std::vector<StardictArticle> articles;
    std::uint64_t too_long = 0;
    WalkCounts counts;
    ProgressLine progress("read", parsed.has("quiet"));
    const bool walked = walk_dictionary_file(
        path, file.data(), file.size(), choice,
        [&](std::u16string_view headword, std::u16string_view text) {
            StardictArticle article{utf16_to_utf8(headword), utf16_to_utf8(lf_line_breaks(text))};
            if (article.headword.size() >= MAX_HEADWORD_BYTES) {
                ++too_long;
                return;
            }
            articles.push_back(std::move(article));
        },
        progress, counts);
    if (!walked)
        return EXIT_USAGE;
    if (articles.empty()) {
        report_error(path, "no entry to export");
        return EXIT_USAGE;
    }
    const std::string name = base_name(path);
    const StardictFiles files = make_stardict(std::move(articles), parsed.value("bookname").value_or(name));
    // The .idx holds 32-bit offsets and sizes: past them it would point
    // into the wrong articles.
    if (files.dict.size() > 0xFFFFFFFFu) {
        report_error(path, "too large for StarDict's 32-bit article offsets");
        return EXIT_USAGE;
    }
    if (!existing_folder(folder, true) || !write_dictionary(folder, name, files, parsed.has("dictzip"), path))
        return EXIT_USAGE;
    if (too_long > 0)
        report_error(path, std::to_string(too_long) + " entries with headwords of 256 bytes or more left out");
    if (counts.skipped_parts > 0 || counts.skipped_entries > 0 || too_long > 0)
        return EXIT_DAMAGED;
    return EXIT_OK;
}
