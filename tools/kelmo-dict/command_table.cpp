/*
 * Holds one table of subcommands and answers name lookups, usage errors, help and the manual page
 * from it, so a change to a row shows up in each of them. find_command hands out pointers into the
 * table; run_help uses them to print one command's help, and usage_error to print the short usage
 * after a bad argument. The overview and the manual walk the table in order, so the order of the
 * rows is the order the user sees. Help goes to standard output, errors and the usage after them
 * to standard error.
 */
#include "kelmo-dict/command_table.h"

#include <cstdio>
#include <string>

#include "kelmo-dict/commands.h"
#include "kelmo-dict/search_help.h"
#include "kelmo-dict/tool_messages.h"

namespace {

// How to read a dictionary file, for every command that opens one.
#define READING_OPTIONS                                                                                                \
    "  --type pdic|kdic              file format (default: told from the content,\n"                                   \
    "                                a PDIC header or a Palm database of KDIC kind)\n"                                 \
    "  --index-encoding ENCODING     western, japanese or unicode (default: guessed\n"                                 \
    "                                from the headwords' bytes, see \"info\")\n"                                       \
    "  --term-encoding ENCODING      western, japanese or unicode (default: guessed\n"                                 \
    "                                from the texts' bytes); an option given always\n"                                 \
    "                                wins over the guess\n"

// Each row gives name, function, synopsis, summary and details, in the order of the struct's
// fields. The printers add the full stop after a summary, so it is written without one. Details
// may be empty but not null, since their first character is read, and must end in a line break:
// the manual puts its .fi request straight after them. The option macros are string literals
// joined to their neighbours by the compiler. SEARCH_COMMANDS stands where rows go with no comma
// after it, so rows it brings must end with their own.
const Command COMMANDS[] = {
    {"lookup", run_lookup, "[options] FILE WORD... | --dict NAME... WORD... | --all WORD...",
     "look words up in a PDIC or KDIC dictionary",
     "Opens FILE once and, for each WORD, prints the entry that the page of its\n"
     "block gives, and how it matched: exact (the headword is the word), prefix\n"
     "(the headword starts with the longest part of the word that starts a line\n"
     "of the page), line (such a line inside an entry's text) or none. The text\n"
     "output prints an exact entry as it is, a line [prefix] or [line] before\n"
     "the others, and \"no word\" for none (always for the empty word; with\n"
     "--page, [none] and the page). Exit status 1 when a word has no entry.\n"
     "\n" READING_OPTIONS "  --exact                       only an exact match counts as found; any\n"
     "                                other is reported as none\n"
     "  --page                        print the whole page of the block, not the entry\n"
     "  --raw                         write the page or entry as UTF-16LE units, each\n"
     "                                result followed by one NUL unit\n"
     "  --json                        JSON Lines: one object a line per word, with\n"
     "                                word, found, match, start and end (units of\n"
     "                                the page; null when not found), entry (its\n"
     "                                text with LF line breaks)\n"
     "  --stdin                       read the words from standard input, one a line\n"
     "                                (LF or CR LF); an empty line is the empty word\n"
     "  --no-cache                    neither use nor keep the index cache (as does\n"
     "                                KELMO_NO_CACHE set to anything but empty)\n"
     "  --                            end of options: later arguments are words\n"
     "\n" REGISTERED_OPTIONS "With --dict or --all, --json gives dictionary, word, found, match and entry\n"
     "for each; --raw, --page and --stdin take one FILE.\n"
     "\n"
     "A PDIC lookup keeps what it learns of the index (where every 32nd entry\n"
     "starts, how far it is in order) in $XDG_CACHE_HOME/kelmo, keyed by the\n"
     "file's identity, so that the next lookup reads only a few entries, and\n"
     "the encodings told from a file's content beside it; a cache never\n"
     "changes a result.\n"},
    SEARCH_COMMANDS
    {"build", run_build, "[options] INPUT OUTPUT", "write a dictionary from a word list",
     "INPUT is UTF-8 text, one entry a line: headword TAB text, with \\n for a line\n"
     "break inside the text and \\\\ for a backslash. OUTPUT is written whole or\n"
     "not at all.\n"
     "\n"
     "  --format pdic4|pdic5|kdic     file format (default: pdic5)\n"
     "  --encoding western|japanese   text encoding of pdic4 and kdic (default:\n"
     "                                japanese); pdic5 is always BOCU-1\n"
     "  --block-size N                bytes per PDIC block (default: 1024)\n"
     "  --wide-block-numbers          4-byte PDIC block numbers (default: 2-byte, or\n"
     "                                4-byte when the data blocks are more than\n"
     "                                2-byte ones count, said in one line)\n"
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
     "                                block of either through a Japanese index\n"
     "  --quiet                       no progress line on a terminal\n"},
    {"import", run_import, "edict FILE | dictd INDEX DICT[.dz]", "turn a dictionary package into a word list",
     "Writes a word list for \"build\" on standard output (or to --output FILE).\n"
     "Entries no dictionary can hold (a zero byte, more than one page) are left\n"
     "out and named, the first 20 one a line. An import that finds no entry\n"
     "fails with exit status 2. The dictd data (plain, gzip or dictzip) is read\n"
     "once, one article at a time; the entries come in the order of the index.\n"
     "\n"
     "  edict FILE                    an EUC-JP EDICT file: KANJI [KANA] /gloss/.../\n"
     "  dictd INDEX DICT              a dictd index and its data file, plain, gzip\n"
     "                                or dictzip\n"
     "  --output FILE                 write the word list to FILE\n"
     "  --quiet                       no progress line on a terminal\n"},
    {"dump", run_dump, "[options] FILE", "write every entry of a dictionary as a word list",
     "Every entry of every block (PDIC) or record (KDIC), in file order, as the\n"
     "word list that \"build\" reads, on standard output or to --output FILE.\n"
     "A damaged block or record, or an entry whose headword holds a TAB or a\n"
     "line break, is named on standard error and skipped; the rest is dumped\n"
     "and the exit status is 1.\n"
     "\n" READING_OPTIONS "  --output FILE                 write the word list to FILE, whole or not at all\n"
     "  --quiet                       no progress line on a terminal\n"},
    {"info", run_info, "[--json] [--count] [--no-cache] FILE", "show what a dictionary file is and holds",
     "Format and version, the header fields, block size or record count, index\n"
     "entries, the encodings (declared by PDIC 5, guessed from the bytes\n"
     "otherwise: Shift-JIS pairs against bytes no Shift-JIS reading explains),\n"
     "and the order of the index through each index encoding: code-unit order\n"
     "(every block reached), byte order (a Japanese index in byte order is\n"
     "searched by its bytes, so every block is reached) or neither, with the\n"
     "blocks the lookup reaches by their first headword. It reads the header, the index and a\n"
     "sample of the first blocks or records, so it is quick on any file. It\n"
     "also says whether lookups have a valid index cache of the file, and how\n"
     "much of the index that cache knows (for KDIC, its order and a table of\n"
     "its headwords).\n"
     "\n"
     "  --json                        one JSON object\n"
     "  --count                       also count the entries and the damaged blocks\n"
     "                                or records; this reads the whole file\n"
     "  --no-cache                    leave the index cache out\n"},
    {"export", run_export, "stardict [options] FILE DIR", "write a dictionary in another program's format",
     "stardict: a StarDict 2.4.2 dictionary in DIR, named after FILE: NAME.ifo,\n"
     "NAME.idx and NAME.dict (or NAME.dict.dz), which sdcv and other StarDict\n"
     "readers take. Entries that share a headword become one article. DIR is\n"
     "made if it is missing (its parent must exist). An earlier export of NAME\n"
     "is replaced as one set: every file is written beside its name, then they\n"
     "are renamed in, the .ifo last, and only then is the other form's .dict or\n"
     ".dict.dz removed; a failed export leaves the earlier set whole. Damaged\n"
     "blocks or records, and entries whose headword holds a TAB or a line break\n"
     "(which dump skips too), are named and skipped, with exit status 1.\n"
     "\n" READING_OPTIONS "  --bookname NAME               the name readers show (default: NAME)\n"
     "  --dictzip                     compress the articles as dictzip (.dict.dz)\n"
     "  --quiet                       no progress line on a terminal\n"},
    {"register", run_register, "NAME FILE [options]", "register a dictionary in the first free slot",
     "Registers FILE under NAME in the first free slot of Setting.dat, as the\n"
     "add-dictionary dialog does. The current slot does not change. FILE must\n"
     "open as the type and encodings given. Once Setting.dat is saved the exit\n"
     "status is 0, even if the line saying so cannot be written.\n"
     "\n" READING_OPTIONS "  --no-check                    register FILE without reading it as a dictionary\n"
     "  --data-dir DIR                the program folder that holds Setting.dat\n"},
    {"select", run_select, "SLOT [--data-dir DIR]", "make a slot the current dictionary",
     "SLOT counts from 0.\n"
     "\n"
     "  --data-dir DIR                the program folder that holds Setting.dat\n"},
    {"unregister", run_unregister, "SLOT [--data-dir DIR]", "free a slot",
     "SLOT counts from 0.\n"
     "\n"
     "  --data-dir DIR                the program folder that holds Setting.dat\n"},
    {"list", run_list, "[--json] [--data-dir DIR]", "show the registered dictionaries",
     "One line per slot: slot, used, name, path, encodings, type; the current slot\n"
     "is marked.\n"
     "\n"
     "  --json                        JSON Lines: one object a line per slot, with\n"
     "                                slot, current, used, name, path,\n"
     "                                index_encoding, term_encoding and type (null\n"
     "                                for a free slot)\n"
     "  --data-dir DIR                the program folder that holds Setting.dat\n"},
    {"help", run_help, "[COMMAND | --man]", "show the commands, or one command's options",
     "  --man                         this manual page, in roff\n"},
};

}  // namespace

// The whole name must match, case included: "dum" does not find "dump". The pointer leads into the
// static table, so it stays valid for the whole run and is not the caller's to free.
const Command* find_command(std::string_view name)
{
    for (const Command& command : COMMANDS)
        if (name == command.name)
            return &command;
    // An unknown name is an ordinary result here; run_help turns it into an error message.
    return nullptr;
}

void print_command_help(const Command& command)
{
    // For "select" this gives "usage: kelmo-dict select SLOT [--data-dir DIR]", an empty line and
    // "make a slot the current dictionary." The table's texts are passed as arguments, not as the
    // format, so a percent sign in one would print as it is.
    std::printf("usage: kelmo-dict %s %s\n\n%s.\n", command.name, command.synopsis, command.summary);
    // Tests for an empty string, so that a command without details does not end in a stray blank
    // line.
    if (*command.details)
        std::printf("\n%s", command.details);
}

void print_command_usage(const Command& command)
{
    // Only the synopsis is repeated, not the details, so the reason printed before it stays in
    // view. Standard error keeps it out of output that is piped on.
    std::fprintf(stderr, "usage: kelmo-dict %s %s\n", command.name, command.synopsis);
}

// Returns the status so that a command can report and leave in one statement, as run_build does
// with "return usage_error(...)". The command must be a name in the table, because the pointer
// from find_command is used without a test; each caller passes its own name as a literal, which
// has to follow when a row is renamed.
int usage_error(std::string_view command, std::string_view reason)
{
    // The reason comes first and the usage second, both on standard error.
    report_error(reason);
    print_command_usage(*find_command(command));
    return EXIT_USAGE;
}

void print_overview()
{
    std::printf("usage: kelmo-dict COMMAND [ARGUMENTS]\n\nCommands:\n");
    // Names are padded to 11 columns and followed by a space, so "unregister", with 10 letters,
    // still has two spaces before its summary. A name longer than 11 is not cut but pushes its own
    // summary out of line.
    for (const Command& command : COMMANDS)
        std::printf("  %-11s %s\n", command.name, command.summary);
    std::printf("\n\"kelmo-dict COMMAND --help\" shows the options of a command, \"kelmo-dict --version\"\n"
                "the version.\n");
}

namespace {

// Text for roff: backslashes doubled, hyphens as minus signs (options must
// copy as they are typed), a leading dot or quote kept from being a request.
std::string roff(std::string_view text)
{
    std::string out;
    // True before the first character as well, since a summary or a block of details is printed at
    // the start of a line.
    bool line_start = true;
    for (char c : text) {
        // In roff a line that begins with a dot or an apostrophe is a request and would vanish
        // from the page. The zero-width \& in front prevents that. The export details have such a
        // line: ".dict.dz removed; ..." becomes "\&.dict.dz removed; ...".
        if (line_start && (c == '.' || c == '\''))
            out += "\\&";
        // The input is read one character at a time and the escapes go to a separate string, so an
        // added backslash is not escaped again. "--json" comes out as "\-\-json", and the two
        // characters \n in the build details as "\en".
        if (c == '\\')
            out += "\\e";
        else if (c == '-')
            out += "\\-";
        else
            out += c;
        // Set after the character is handled, so it describes the position of the next one. Line
        // breaks themselves are copied unchanged.
        line_start = c == '\n';
    }
    return out;
}

}  // namespace

// Writes the fixed sections by hand and the COMMANDS section from the table. The literals here are
// already in roff, with hyphens written as \- where they must copy as typed; only text from the
// table goes through roff().
void print_manual()
{
    // These literals are themselves the printf format, so a percent sign added to one must be
    // doubled.
    std::printf(
        ".TH KELMO-DICT 1\n.SH NAME\nkelmo\\-dict \\- look up, build, dump and convert PDIC and KDIC dictionaries\n");
    std::printf(".SH SYNOPSIS\n.B kelmo\\-dict\n.I COMMAND\n[\\fIARGUMENTS\\fR]\n");
    std::printf(
        ".SH DESCRIPTION\nOne program with one command per job. \\fBkelmo\\-dict COMMAND \\-\\-help\\fR shows the\n"
        "same text as the section of that command below.\n.SH COMMANDS\n");
    for (const Command& command : COMMANDS) {
        // The name is printed without roff(), so it must hold nothing that needs escaping, such as
        // a hyphen or a backslash. The temporary strings live until the printf call ends, which is
        // long enough for their c_str().
        std::printf(".SS %s %s\n%s.\n", command.name, roff(command.synopsis).c_str(), roff(command.summary).c_str());
        // Between .nf and .fi roff keeps the line breaks as they are; filled text would run the
        // option lists together into paragraphs. The details bring the last line break themselves,
        // so .fi starts a line and is read as a request.
        if (*command.details)
            std::printf(".PP\n.nf\n%s.fi\n", roff(command.details).c_str());
    }
    // Repeats in words the statuses of commands.h, where EXIT_NOT_FOUND and EXIT_DAMAGED share the
    // value 1. A change there has to be made here by hand.
    std::printf(".SH EXIT STATUS\n0 on success; 1 when a looked\\-up word has no entry, a search found nothing, or\n"
                "parts of a file were skipped as damaged; 2 for bad arguments, a pattern that does not\n"
                "compile, or a file that cannot be read or written.\n");
    std::printf(".SH FILES\n.TP\n.I $XDG_STATE_HOME/kelmo/history\nthe lines typed in the interactive mode (default\n"
                "~/.local/state/kelmo/history)\n");
    std::printf(".SH SEE ALSO\n.BR kelmo (1)\n");
}

// Only argv[1] is looked at; further arguments are ignored.
int run_help(int argc, char** argv)
{
    if (argc < 2) {
        print_overview();
        return EXIT_OK;
    }
    // Tested before the table is searched, since --man is not the name of a command. The
    // string_view makes this a comparison of characters; two plain char pointers would compare
    // addresses.
    if (std::string_view(argv[1]) == "--man") {
        print_manual();
        return EXIT_OK;
    }
    const Command* command = find_command(argv[1]);
    // Reports without the usage of a command, as there is no row to take it from, and fails with
    // the status of a bad argument.
    if (!command) {
        report_error("unknown command '" + shown_input(argv[1]) + "'");
        return EXIT_USAGE;
    }
    // "help" has a row too, so "help help" explains the command itself.
    print_command_help(*command);
    return EXIT_OK;
}
