// The help texts of search, shell and the registered-dictionary options, for
// the command table (one table serves help, the manual page and dispatch).
#pragma once

// Which dictionaries a command reads, for lookup, search and shell.
#define REGISTERED_OPTIONS                                                                                             \
    "  --dict NAME                   a dictionary registered in Setting.dat, by its\n"                                 \
    "                                name or its slot (0 to 4); repeatable\n"                                          \
    "  --all                         every registered dictionary\n"                                                    \
    "  --data-dir DIR                the program folder that holds Setting.dat\n"                                      \
    "\n"                                                                                                               \
    "FILE or word: with --dict or --all every argument is a word (or pattern);\n"                                      \
    "without them the argument where the usage puts FILE is a file. Nothing is\n"                                      \
    "told from the file system. Registered dictionaries are read as registered,\n"                                     \
    "the current one first, then by slot, each answer under a line \"== NAME\".\n"

// Both entries of SEARCH_COMMANDS paste this text in, so an edit shows in the help of search and
// of shell. It is a macro because neighbouring string literals join into one at compile time. Each
// line needs its own \n, and each source line but the last a closing backslash with nothing after
// it. The option names repeat those in add_search_option_specs, and the upper bound of 8 repeats
// MAX_DISTANCE in search_options.cpp: --distance 0 and --distance 8 are taken, 9 is refused. No
// blank line ends the text, so search can carry on the same list with --json, while shell adds
// "\n" before its next section.
#define SEARCH_FOLDING_OPTIONS                                                                                         \
    "  --ignore-case                 fold case (Unicode simple case folding)\n"                                        \
    "  --fold-width                  full-width ASCII as ASCII, half-width katakana\n"                                 \
    "                                as full width\n"                                                                  \
    "  --fold-kana                   hiragana as katakana\n"                                                           \
    "  --distance N                  fuzzy: the greatest edit distance (default 2,\n"                                  \
    "                                at most 8)\n"                                                                     \
    "  --limit N                     at most N entries from each dictionary\n"                                       \
    "  --no-cache                    neither use nor keep the headword cache: the\n"                                  \
    "                                list of every headword that --prefix, --glob\n"                                  \
    "                                and --fuzzy read, and --text on a PDIC file\n"                                  \
    "                                (as does KELMO_NO_CACHE set to anything but\n"                                  \
    "                                empty)\n"

#define SEARCH_COMMANDS                                                                                                \
    {"search", run_search, "MODE [options] PATTERN [FILE... | --dict NAME... | --all]",                                \
     "search headwords by prefix, wildcards or edit distance, or entry texts",                                         \
     "MODE is one of:\n"                                                                                               \
     "  --prefix                      every headword that starts with PATTERN, in\n"                                   \
     "                                index order\n"                                                                   \
     "  --glob                        headwords PATTERN matches whole: * any run of\n"                                 \
     "                                characters, ? one character, \\ takes the next\n"                                \
     "                                character as it is\n"                                                            \
     "  --fuzzy                       headwords within an edit distance of PATTERN\n"                                  \
     "                                (Damerau-Levenshtein, restricted: insert,\n"                                     \
     "                                delete, change, or swap two neighbours), by\n"                                   \
     "                                distance, then in index order\n"                                                 \
     "  --text                        entries whose text or headword holds PATTERN\n"                                  \
     "  --regex                       entries whose text or headword matches the\n"                                    \
     "                                regular expression PATTERN (PCRE2 syntax,\n"                                     \
     "                                Unicode; ^ and $ at every line of an entry)\n"                                   \
     "Texts are read on every core and printed in file order. Without FILE,\n"                                         \
     "--dict or --all every registered dictionary is searched. Exit status 0\n"                                        \
     "when something matched, 1 when nothing did, 2 on errors. Damaged blocks or\n"                                    \
     "records are named on standard error and skipped.\n"                                                              \
     "\n" SEARCH_FOLDING_OPTIONS                                                                                       \
     "  --json                        one JSON object per entry: dictionary,\n"                                        \
     "                                headword, match (the MODE), distance (fuzzy),\n"                                 \
     "                                entry (as lookup prints it)\n"                                                   \
     "  --count                       the number of entries found (with the name\n"                                    \
     "                                of each dictionary when there are several)\n"                                    \
     "\n" REGISTERED_OPTIONS "\n" READING_OPTIONS "  --                            end of options: PATTERN may start with -\n"}, \
    {"shell", run_shell, "[options] [FILE... | --dict NAME... | --all]",                                               \
     "look words up and search interactively, with line editing and history",                                         \
     "Reads one word a line and looks it up in every dictionary (default: every\n"                                     \
     "registered one). \"kelmo-dict\" alone on a terminal starts it too.\n"                                            \
     "  /WORD                         fuzzy search of the headwords\n"                                                 \
     "  |TEXT                         full-text search of the entries\n"                                               \
     "  a word with * or ?            wildcard search of the headwords\n"                                              \
     "  WORD                          the entry of WORD, as lookup finds it\n"                                         \
     "A backslash before /, | or a wildcard takes it as it is. Ctrl+C cancels a\n"                                     \
     "running search, Ctrl+D leaves. The history is kept in\n"                                                         \
     "$XDG_STATE_HOME/kelmo/history (default ~/.local/state/kelmo).\n"                                                 \
     "\n" SEARCH_FOLDING_OPTIONS "\n" REGISTERED_OPTIONS "\n" READING_OPTIONS},
