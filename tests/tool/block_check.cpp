// Checks a dictionary built from a word list: for every headword that the
// build wrote, the lookup must choose the block or record that holds its
// entry, so that its headword line is on the page. Prints one line of counts.
//
// usage: kelmo_block_check --format pdic4|pdic5|kdic [--encoding western|japanese]
//                          [--index-encoding ENCODING] WORD_LIST DICTIONARY
//
// The build is repeated in memory, to learn which lines it leaves out and to
// confirm that the file on disk is the same bytes. With a Shift-JIS file and
// an index encoding that keeps one unit per byte, the search word is the
// headword's Shift-JIS bytes, one unit each, as the index holds them.
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "dictionary/dictionary.h"
#include "dictionary/word_list.h"
#include "dictionary_build.h"
#include "dictionary_options.h"
#include "encoding/text_encoders.h"
#include "host_files.h"
#include "option_parser.h"
#include "platform/base/wide_string.h"

namespace {

bool headword_line_on_page(std::u16string_view page, const std::u16string& headword) {
    if (page.starts_with(headword) && page.substr(headword.size()).starts_with(u"\r\n")) return true;
    return page.find(u"\r\n\r\n" + headword + u"\r\n") != std::u16string_view::npos;
}

std::set<int> left_out_lines(const std::vector<std::string>& problems) {
    std::set<int> lines;
    for (const std::string& problem : problems)
        if (problem.starts_with("line ")) lines.insert(std::atoi(problem.c_str() + 5));
    return lines;
}

int fail(const std::string& reason) {
    std::fprintf(stderr, "kelmo_block_check: %s\n", reason.c_str());
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    ParsedOptions parsed;
    std::string error;
    const std::vector<OptionSpec> specs = {{"format", true}, {"encoding", true}, {"index-encoding", true}};
    if (!parse_options(argc, argv, 1, specs, parsed, error)) return fail(error);
    if (parsed.positionals.size() != 2) return fail("needs a WORD_LIST and a DICTIONARY");
    const std::string format = parsed.value("format").value_or("pdic5");
    const bool japanese = parsed.value("encoding").value_or("japanese") == "japanese";

    BuildOptions build;
    build.format = format == "pdic4" ? BuildFormat::pdic4 : format == "kdic" ? BuildFormat::kdic : BuildFormat::pdic5;
    build.japanese = japanese;
    build.skip_bad = true;
    const std::string& dictionary_path = parsed.positionals[1];

    std::string content;
    if (!read_host_file(parsed.positionals[0], content)) return 2;
    std::vector<WordListEntry> entries;
    if (!parse_word_list(content, entries, error)) return fail(error);
    BuildResult built;
    if (!build_dictionary(entries, build, built, error)) return fail("build: " + error);
    std::string on_disk;
    if (!read_host_file(dictionary_path, on_disk)) return 2;
    const bool identical = on_disk == built.file_bytes;
    on_disk = std::string();
    built.file_bytes = std::string();

    DictionaryChoice choice;
    choice.type = build.format == BuildFormat::kdic ? DICTIONARY_KDIC : DICTIONARY_PDIC;
    choice.term_encoding = japanese ? ENCODING_JAPANESE : ENCODING_WESTERN;
    choice.index_encoding = choice.term_encoding;
    if (auto name = parsed.value("index-encoding")) {
        auto code = parse_encoding(*name);
        if (!code) return fail("unknown index encoding " + *name);
        choice.index_encoding = *code;
    }
    std::unique_ptr<Dictionary> dictionary = open_dictionary(dictionary_path, choice);
    if (!dictionary) return 2;
    const bool widened_search = build.format != BuildFormat::pdic5 && japanese && choice.index_encoding != ENCODING_JAPANESE;

    const std::set<int> left_out = left_out_lines(built.problems);
    std::unique_ptr<WCHAR[]> page(new WCHAR[RESULT_PAGE_UNITS]);
    long checked = 0, reached = 0;
    std::vector<std::string> examples;
    std::u16string search;
    for (const WordListEntry& entry : entries) {
        if (left_out.count(entry.line)) continue;
        search = entry.headword;
        if (widened_search) {
            std::string bytes;
            encode_shift_jis(entry.headword, bytes);
            search.assign(bytes.begin(), bytes.end());
            for (char16_t& unit : search) unit &= 0xFF;
        }
        dictionary->lookup(page.get(), search.c_str());
        ++checked;
        if (headword_line_on_page(std::u16string_view(page.get(), wide_length(page.get())), entry.headword))
            ++reached;
        else if (examples.size() < 3)
            examples.push_back(utf16_to_utf8(entry.headword));
    }
    std::printf("checked=%ld reached=%ld missed=%ld left_out=%zu blocks=%d identical=%s", checked, reached,
                checked - reached, left_out.size(), dictionary->entry_count(), identical ? "yes" : "no");
    for (const std::string& example : examples) std::printf(" e.g. \"%s\"", example.c_str());
    std::printf("\n");
    return identical && reached == checked ? 0 : 1;
}
