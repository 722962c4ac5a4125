// Checks a dictionary built from a word list: for every headword that the
// build wrote, the lookup must choose the block or record that holds its
// entry, so that its headword line is on the page. Prints one line of counts.
//
// usage: kelmo_block_check --format pdic4|pdic5|kdic [--encoding western|japanese]
//                          [--block-size N] [--wide-block-numbers] [--replace-unencodable]
//                          [--order bytes|text]
//                          [--index-encoding ENCODING]... WORD_LIST DICTIONARY
//
// The build options must be those the dictionary was built with.
//
// Each --index-encoding (default: the file's own encoding) is one check and
// one line "index=ENCODING checked=... reached=... missed=... pages=HASH",
// the hash of every page in turn, so that two runs (with the index cache
// and without it) can be compared. A KDIC file's words are each looked up
// through a reader of their own, the one lookup its cache's table serves.
//
// The build is repeated in memory, to learn which lines it leaves out and to
// confirm that the file on disk is the same bytes. With a Shift-JIS file and
// an index encoding that keeps one unit per byte, the search word is the
// headword's Shift-JIS bytes, one unit each, as the index holds them.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "dictionary/dictionary.h"
#include "dictionary/index_cache.h"
#include "dictionary/word_list.h"
#include "encoding/text_encoders.h"
#include "kelmo-dict/dictionary_build.h"
#include "kelmo-dict/dictionary_options.h"
#include "kelmo-dict/host_files.h"
#include "kelmo-dict/option_parser.h"
#include "platform/base/wide_string.h"

namespace {

bool headword_line_on_page(std::u16string_view page, const std::u16string& headword)
{
    if (page.starts_with(headword) && page.substr(headword.size()).starts_with(u"\r\n"))
        return true;
    return page.find(u"\r\n\r\n" + headword + u"\r\n") != std::u16string_view::npos;
}

std::set<int> left_out_lines(const std::vector<std::string>& problems)
{
    std::set<int> lines;
    for (const std::string& problem : problems)
        if (problem.starts_with("line "))
            lines.insert(std::atoi(problem.c_str() + 5));
    return lines;
}

struct CheckCounts {
    long checked = -1;  // -1: the file did not open
    long reached = 0;
    int blocks = 0;
    std::uint64_t pages = 0;            // a hash of every page, in turn
    std::vector<std::string> examples;  // a few headwords that were missed
};

CheckCounts check_blocks(const std::string& path, const DictionaryChoice& choice, const BuildOptions& build,
                         const std::vector<WordListEntry>& entries, const std::set<int>& left_out)
{
    CheckCounts counts;
    std::unique_ptr<Dictionary> dictionary = open_dictionary(path, choice);
    if (!dictionary)
        return counts;
    counts.checked = 0;
    // A KDIC cache's table serves a reader's first lookup, so each word goes
    // through a reader of its own there, as a one-word lookup does.
    const bool each_alone = build.format == BuildFormat::kdic;
    const bool widened_search =
        build.format != BuildFormat::pdic5 && build.japanese && choice.index_encoding != ENCODING_JAPANESE;
    std::unique_ptr<WCHAR[]> page(new WCHAR[RESULT_PAGE_UNITS]);
    std::u16string search;
    for (const WordListEntry& entry : entries) {
        if (left_out.count(entry.line))
            continue;
        search = entry.headword;
        if (widened_search) {
            std::string bytes;
            encode_shift_jis(entry.headword, bytes);
            search.assign(bytes.begin(), bytes.end());
            for (char16_t& unit : search)
                unit &= 0xFF;
        }
        std::unique_ptr<Dictionary> alone = each_alone ? open_dictionary(path, choice) : nullptr;
        Dictionary& reader = alone != nullptr ? *alone : *dictionary;
        reader.lookup(page.get(), search.c_str());
        const std::size_t units = wide_length(page.get());
        counts.pages = hash_bytes(reinterpret_cast<const unsigned char*>(page.get()), units * sizeof(WCHAR),
                                  counts.pages);
        ++counts.checked;
        if (headword_line_on_page(std::u16string_view(page.get(), wide_length(page.get())), entry.headword))
            ++counts.reached;
        else if (counts.examples.size() < 3)
            counts.examples.push_back(utf16_to_utf8(entry.headword));
    }
    counts.blocks = dictionary->entry_count();
    return counts;
}

int fail(const std::string& reason)
{
    std::fprintf(stderr, "kelmo_block_check: %s\n", reason.c_str());
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    ParsedOptions parsed;
    std::string error;
    const std::vector<OptionSpec> specs = {{"format", true},
                                           {"encoding", true},
                                           {"index-encoding", true},
                                           {"block-size", true},
                                           {"wide-block-numbers", false},
                                           {"replace-unencodable", false},
                                           {"order", true}};
    if (!parse_options(argc, argv, 1, specs, parsed, error))
        return fail(error);
    if (parsed.positionals.size() != 2)
        return fail("needs a WORD_LIST and a DICTIONARY");
    const std::string format = parsed.value("format").value_or("pdic5");
    const bool japanese = parsed.value("encoding").value_or("japanese") == "japanese";

    BuildOptions build;
    build.format = format == "pdic4" ? BuildFormat::pdic4 : format == "kdic" ? BuildFormat::kdic : BuildFormat::pdic5;
    build.japanese = japanese;
    build.skip_bad = true;
    build.wide_block_numbers = parsed.has("wide-block-numbers");
    build.replace_unencodable = parsed.has("replace-unencodable");
    build.order_by_text = parsed.value("order").value_or("bytes") == "text";
    if (auto size = parsed.value("block-size"))
        build.block_size = std::atoi(size->c_str());
    const std::string& dictionary_path = parsed.positionals[1];

    std::string content;
    if (!read_host_file(parsed.positionals[0], content))
        return 2;
    std::vector<WordListEntry> entries;
    if (!parse_word_list(content, entries, error))
        return fail(error);
    BuildResult built;
    if (!build_dictionary(entries, build, built, error))
        return fail("build: " + error);
    std::string on_disk;
    if (!read_host_file(dictionary_path, on_disk))
        return 2;
    const bool identical = on_disk == built.file_bytes;
    on_disk = std::string();
    built.file_bytes = std::string();

    std::vector<std::int32_t> index_encodings;
    for (const auto& [name, value] : parsed.options) {
        if (name != "index-encoding")
            continue;
        auto code = parse_encoding(value);
        if (!code)
            return fail("unknown index encoding " + value);
        index_encodings.push_back(*code);
    }
    const std::int32_t file_encoding = japanese ? ENCODING_JAPANESE : ENCODING_WESTERN;
    if (index_encodings.empty())
        index_encodings.push_back(file_encoding);

    const std::set<int> left_out = left_out_lines(built.problems);
    bool all_reached = true;
    for (const std::int32_t index_encoding : index_encodings) {
        DictionaryChoice choice;
        choice.type = build.format == BuildFormat::kdic ? DICTIONARY_KDIC : DICTIONARY_PDIC;
        choice.term_encoding = file_encoding;
        choice.index_encoding = index_encoding;
        const CheckCounts counts = check_blocks(dictionary_path, choice, build, entries, left_out);
        if (counts.checked < 0)
            return 2;
        std::printf("index=%s checked=%ld reached=%ld missed=%ld left_out=%zu blocks=%d identical=%s pages=%016llx",
                    encoding_name(index_encoding).c_str(), counts.checked, counts.reached,
                    counts.checked - counts.reached, left_out.size(), counts.blocks, identical ? "yes" : "no",
                    static_cast<unsigned long long>(counts.pages));
        for (const std::string& example : counts.examples)
            std::printf(" e.g. \"%s\"", example.c_str());
        std::printf("\n");
        if (counts.reached != counts.checked)
            all_reached = false;
    }
    return identical && all_reached ? 0 : 1;
}
