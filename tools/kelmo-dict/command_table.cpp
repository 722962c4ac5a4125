#include "kelmo-dict/command_table.h"

#include <cstdio>

#include "kelmo-dict/commands.h"
#include "kelmo-dict/tool_messages.h"

namespace {

const Command COMMANDS[] = {
    {"lookup", run_lookup, "[options] FILE WORD...", "look words up in a PDIC or KDIC dictionary",
     "Opens FILE once and, for each WORD, prints the entry that matches it, or\n"
     "\"no word\". Exit status 1 when a word has no entry.\n"
     "\n"
     "  --type pdic|kdic              file format (default: kdic for .pdb, else pdic)\n"
     "  --index-encoding ENCODING     western (default), japanese or unicode\n"
     "  --term-encoding ENCODING      western, japanese (default) or unicode\n"
     "  --page                        print the whole page of the block, not the entry\n"
     "  --raw                         write the page or entry as UTF-16LE units, each\n"
     "                                result followed by one NUL unit\n"
     "  --json                        one JSON object per word: word, found, start,\n"
     "                                end (units of the page), entry (its text with\n"
     "                                LF line breaks)\n"
     "  --stdin                       read the words from standard input, one a line\n"
     "  --                            end of options: later arguments are words\n"},
    {"build", run_build, "[options] INPUT OUTPUT", "write a dictionary from a word list",
     "INPUT is UTF-8 text, one entry a line: headword TAB text, with \\n for a line\n"
     "break inside the text and \\\\ for a backslash. OUTPUT is written whole or\n"
     "not at all.\n"
     "\n"
     "  --format pdic4|pdic5|kdic     file format (default: pdic5)\n"
     "  --encoding western|japanese   text encoding of pdic4 and kdic (default:\n"
     "                                japanese); pdic5 is always BOCU-1\n"
     "  --block-size N                bytes per PDIC block (default: 1024)\n"
     "  --wide-block-numbers          4-byte PDIC block numbers\n"
     "  --record-size N               text bytes a KDIC record aims to hold (default:\n"
     "                                3072; grown when the file needs more records)\n"
     "  --skip-bad                    leave out entries that cannot be written and\n"
     "                                count them on standard error, instead of failing\n"
     "  --replace-unencodable         write ? for each character of a text that the\n"
     "                                encoding cannot hold (headwords are never changed)\n"
     "  --order bytes|text            store entries in the order of their encoded\n"
     "                                headword bytes (default), or of the headwords'\n"
     "                                characters, as Kelmo compares them; only\n"
     "                                Shift-JIS files differ, and Kelmo reaches every\n"
     "                                block of either through a Japanese index\n"},
    {"import", run_import, "edict FILE | dictd INDEX DICT[.dz]", "turn a dictionary package into a word list",
     "Writes a word list for \"build\" on standard output (or to --output FILE).\n"
     "\n"
     "  edict FILE                    an EUC-JP EDICT file: KANJI [KANA] /gloss/.../\n"
     "  dictd INDEX DICT              a dictd index and its data file, plain, gzip\n"
     "                                or dictzip\n"
     "  --output FILE                 write the word list to FILE\n"},
    {"register", run_register, "NAME FILE [options]", "register a dictionary in the first free slot",
     "Registers FILE under NAME in the first free slot of Setting.dat, as the\n"
     "add-dictionary dialog does. The current slot does not change. FILE must\n"
     "open as the type and encodings given.\n"
     "\n"
     "  --type pdic|kdic              file format (default: kdic for .pdb, else pdic)\n"
     "  --index-encoding ENCODING     western (default), japanese or unicode\n"
     "  --term-encoding ENCODING      western, japanese (default) or unicode\n"
     "  --no-check                    register FILE without opening it\n"
     "  --data-dir DIR                the program folder that holds Setting.dat\n"},
    {"select", run_select, "SLOT [--data-dir DIR]", "make a slot the current dictionary",
     "SLOT counts from 0.\n"
     "\n"
     "  --data-dir DIR                the program folder that holds Setting.dat\n"},
    {"unregister", run_unregister, "SLOT [--data-dir DIR]", "free a slot",
     "SLOT counts from 0.\n"
     "\n"
     "  --data-dir DIR                the program folder that holds Setting.dat\n"},
    {"list", run_list, "[--data-dir DIR]", "show the registered dictionaries",
     "One line per slot: slot, used, name, path, encodings, type; the current slot\n"
     "is marked.\n"
     "\n"
     "  --data-dir DIR                the program folder that holds Setting.dat\n"},
    {"help", run_help, "[COMMAND]", "show the commands, or one command's options", ""},
};

}  // namespace

const Command* find_command(std::string_view name) {
    for (const Command& command : COMMANDS)
        if (name == command.name) return &command;
    return nullptr;
}

void print_command_help(const Command& command) {
    std::printf("usage: kelmo-dict %s %s\n\n%s.\n", command.name, command.synopsis, command.summary);
    if (*command.details) std::printf("\n%s", command.details);
}

void print_command_usage(const Command& command) {
    std::fprintf(stderr, "usage: kelmo-dict %s %s\n", command.name, command.synopsis);
}

void print_overview() {
    std::printf("usage: kelmo-dict COMMAND [ARGUMENTS]\n\nCommands:\n");
    for (const Command& command : COMMANDS) std::printf("  %-11s %s\n", command.name, command.summary);
    std::printf("\n\"kelmo-dict COMMAND --help\" shows the options of a command.\n");
}

int run_help(int argc, char** argv) {
    if (argc < 2) {
        print_overview();
        return EXIT_OK;
    }
    const Command* command = find_command(argv[1]);
    if (!command) {
        report_error("unknown command '" + shown_input(argv[1]) + "'");
        return EXIT_USAGE;
    }
    print_command_help(*command);
    return EXIT_OK;
}
