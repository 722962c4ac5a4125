// kelmo-dict register, select, unregister, list: the dictionary slots of
// Setting.dat, changed through Settings and the slot rules exactly as the
// window program's Add and Delete commands and DICT popup change them.
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dictionary/dictionary.h"
#include "kelmo-dict/command_table.h"
#include "kelmo-dict/commands.h"
#include "kelmo-dict/content_detection.h"
#include "kelmo-dict/dictionary_options.h"
#include "kelmo-dict/host_files.h"
#include "kelmo-dict/option_parser.h"
#include "kelmo-dict/tool_messages.h"
#include "platform/base/file_api.h"
#include "platform/base/install_folder.h"
#include "platform/base/surrogates.h"
#include "platform/base/wide_string.h"
#include "settings/settings.h"
#include "settings/slot_rules.h"

namespace {

std::string settings_file()
{
    return host_path(SETTINGS_PATH);
}

// Parses the command's options, adding --data-dir to its own; on a usage
// error reports it with the usage line.
bool parse_command(const char* name, int argc, char** argv, std::vector<OptionSpec> specs, std::size_t positionals,
                   ParsedOptions& parsed)
{
    specs.push_back({"data-dir", true});
    std::string error;
    if (!parse_options(argc, argv, 1, specs, parsed, error)) {
        usage_error(name, error);
        return false;
    }
    if (parsed.positionals.size() != positionals) {
        usage_error(name, std::string(name) + " takes " + std::to_string(positionals) + " argument" +
                              (positionals == 1 ? "" : "s") + ", not " + std::to_string(parsed.positionals.size()));
        return false;
    }
    return true;
}

// Opens Setting.dat as the window program does (Settings waits out a
// momentary hold). Changing commands make the program folder exist, as an
// installer would; reading ones open the file for reading only, so a
// read-only Setting.dat or folder can still be listed.
std::unique_ptr<Settings> open_settings(const ParsedOptions& parsed, SettingsAccess access)
{
    if (auto folder = parsed.value("data-dir"))
        set_install_folder(*folder);
    if (access == SettingsAccess::read_write && !create_install_folder()) {
        report_error(install_folder(), "cannot create the folder");
        return nullptr;
    }
    auto settings = std::make_unique<Settings>(access);
    if (settings->file != INVALID_HANDLE_VALUE)
        return settings;
    // A missing file or folder just has nothing registered yet.
    if (access == SettingsAccess::read_only && GetLastError() == ERROR_FILE_NOT_FOUND)
        return settings;
    if (GetLastError() == ERROR_SHARING_VIOLATION)
        report_error(settings_file(), "in use by another program");
    else
        report_error(settings_file(),
                     access == SettingsAccess::read_only ? "cannot be read" : "cannot be opened (not writable)");
    return nullptr;
}

bool save_settings(Settings& settings)
{
    if (!settings.save()) {
        report_error(settings_file(), "could not be saved; nothing changed");
        return false;
    }
    if (!settings.unreadable_copy().empty())
        report_error(settings_file(),
                     "was not a settings record; the old file is kept as " + settings.unreadable_copy());
    return true;
}

// "0" to "4" exactly.
std::optional<int> parse_slot(const std::string& text)
{
    if (text.size() == 1 && text[0] >= '0' && text[0] < '0' + SLOT_COUNT)
        return text[0] - '0';
    report_error("SLOT must be a number from 0 to " + std::to_string(SLOT_COUNT - 1) + ", not '" + shown_input(text) +
                 "'");
    return std::nullopt;
}

bool check_slot_used(const Settings& settings, int slot)
{
    if (settings.is_slot_used(slot))
        return true;
    report_error("slot " + std::to_string(slot) + " is free");
    return false;
}

// The name box keeps 49 units; a cut never splits a surrogate pair.
std::u16string cut_name(std::u16string name)
{
    constexpr std::size_t keep = SLOT_NAME_UNITS - 1;
    if (name.size() > keep) {
        name.resize(keep);
        if (is_high_surrogate(name.back()))
            name.pop_back();
    }
    return name;
}

// Text from the file for one line of a terminal: control characters (a tab,
// a line break, an escape sequence) would break the columns or drive the
// terminal, so they show as spaces.
std::string printable(const WCHAR* text)
{
    std::string out = utf16_to_utf8(text);
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = ' ';
    return out;
}

// select and unregister: one SLOT that must be used, one change, a save.
template <typename Change>
int change_used_slot(const char* name, int argc, char** argv, Change change)
{
    ParsedOptions parsed;
    if (!parse_command(name, argc, argv, {}, 1, parsed))
        return EXIT_USAGE;
    const std::optional<int> slot = parse_slot(parsed.positionals[0]);
    if (!slot)
        return EXIT_USAGE;
    std::unique_ptr<Settings> settings = open_settings(parsed, SettingsAccess::read_write);
    if (!settings)
        return EXIT_USAGE;
    if (!check_slot_used(*settings, *slot))
        return EXIT_USAGE;
    change(*settings, *slot);
    return save_settings(*settings) ? EXIT_OK : EXIT_USAGE;
}

}  // namespace

int run_register(int argc, char** argv)
{
    std::vector<OptionSpec> specs = {{"no-check", false}};
    add_dictionary_option_specs(specs);
    ParsedOptions parsed;
    if (!parse_command("register", argc, argv, specs, 2, parsed))
        return EXIT_USAGE;
    const std::string& file = parsed.positionals[1];
    DictionaryChoice choice;
    std::string error;
    if (!choose_from_content(parsed, file, choice, error)) {
        report_error(error);
        return EXIT_USAGE;
    }
    if (!check_readable(file))
        return EXIT_USAGE;
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        report_error(file, "not a regular file");
        return EXIT_USAGE;
    }
    std::error_code failed;
    std::string absolute = std::filesystem::absolute(file, failed).lexically_normal().string();
    if (failed) {
        report_error(file, failed.message());
        return EXIT_USAGE;
    }
    // A cut path would name another file, or none: refuse it instead.
    const std::u16string path = utf8_to_utf16(absolute);
    if (path.size() >= SLOT_PATH_UNITS) {
        report_error(absolute, "path longer than " + std::to_string(SLOT_PATH_UNITS - 1) + " units");
        return EXIT_USAGE;
    }
    // The window program would otherwise show its error boxes only when it
    // opens the dictionary, long after.
    if (!parsed.has("no-check") && !open_dictionary(file, choice)) {
        report_error(file, "not registered (--no-check registers it unchecked)");
        return EXIT_USAGE;
    }
    const std::u16string name = cut_name(utf8_to_utf16(parsed.positionals[0]));

    std::unique_ptr<Settings> settings = open_settings(parsed, SettingsAccess::read_write);
    if (!settings)
        return EXIT_USAGE;
    const int slot = first_free_slot(*settings);
    if (slot < 0) {
        report_error("There is no space. Please delete first.");
        return EXIT_USAGE;
    }
    settings->set_slot(make_slot(name.c_str(), path.c_str(), choice.index_encoding, choice.term_encoding, choice.type),
                       slot);
    if (!save_settings(*settings))
        return EXIT_USAGE;
    std::printf("slot %d: %s\n", slot, printable(name.c_str()).c_str());
    const int current = settings->current_slot_index();
    if (current != slot && !settings->is_slot_used(current))
        std::printf("the current slot %d is free: \"kelmo-dict select %d\" makes this one current\n", current, slot);
    return EXIT_OK;
}

int run_select(int argc, char** argv)
{
    return change_used_slot("select", argc, argv,
                            [](Settings& settings, int slot) { settings.record.current_slot = slot; });
}

int run_unregister(int argc, char** argv)
{
    return change_used_slot("unregister", argc, argv, free_slot);
}

// One line per slot, tab-separated: slot, "*" for the current slot or "-",
// "used" or "free", and for a used slot its name, path, index encoding, term
// encoding and type.
int run_list(int argc, char** argv)
{
    ParsedOptions parsed;
    if (!parse_command("list", argc, argv, {}, 0, parsed))
        return EXIT_USAGE;
    std::unique_ptr<Settings> settings = open_settings(parsed, SettingsAccess::read_only);
    if (!settings)
        return EXIT_USAGE;
    const int current = settings->current_slot_index();
    for (int i = 0; i < SLOT_COUNT; ++i) {
        const char* marker = i == current ? "*" : "-";
        if (!settings->is_slot_used(i)) {
            std::printf("%d\t%s\tfree\n", i, marker);
            continue;
        }
        DictionarySlot slot;
        settings->get_slot(slot, i);
        std::printf("%d\t%s\tused\t%s\t%s\t%s\t%s\t%s\n", i, marker, printable(slot.name).c_str(),
                    printable(slot.path).c_str(), encoding_name(slot.index_encoding).c_str(),
                    encoding_name(slot.term_encoding).c_str(), dictionary_type_name(slot.type).c_str());
    }
    return standard_output_ok() ? EXIT_OK : EXIT_USAGE;
}
