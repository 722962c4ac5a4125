/*
 * Turns the --dict, --all and --data-dir options into the list of registered dictionaries a
 * command reads. The used slots are first copied out of the settings, then the options pick slot
 * indices from that copy, and the picked indices are ordered, freed of repeats and converted to
 * targets. A failure is reported where it is found, and the caller then only sees false.
 */
#include "kelmo-dict/dictionary_targets.h"

#include <algorithm>

#include "kelmo-dict/tool_messages.h"
#include "platform/base/file_api.h"
#include "platform/base/install_folder.h"
#include "platform/base/wide_string.h"
#include "settings/settings.h"

void add_registered_option_specs(std::vector<OptionSpec>& specs)
{
    specs.push_back({"dict", true});
    specs.push_back({"all", false});
    specs.push_back({"data-dir", true});
}

// --data-dir alone does not count: it says where to look, not which dictionary.
bool names_registered(const ParsedOptions& parsed)
{
    return parsed.has("dict") || parsed.has("all");
}

namespace {

// Unused slots are skipped, so a position in the list is not a slot number; the index has to
// travel with the slot.
struct UsedSlot {
    int index;
    DictionarySlot slot;
};

// The used slots of Setting.dat, read without changing it; a missing file
// has none.
bool read_used_slots(const ParsedOptions& parsed, std::vector<UsedSlot>& used, int& current)
{
    if (auto folder = parsed.value("data-dir"))
        set_install_folder(*folder);
    Settings settings(SettingsAccess::read_only);
    if (settings.file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_NOT_FOUND) {
        report_error(host_path(SETTINGS_PATH), GetLastError() == ERROR_SHARING_VIOLATION ? "in use by another program"
                                                                                          : "cannot be read");
        return false;
    }
    current = settings.current_slot_index();
    for (int i = 0; i < SLOT_COUNT; ++i) {
        if (!settings.is_slot_used(i))
            continue;
        UsedSlot entry{i, {}};
        settings.get_slot(entry.slot, i);
        used.push_back(entry);
    }
    return true;
}

DictionaryTarget target_of(const UsedSlot& used, int current)
{
    DictionaryTarget target;
    target.label = utf16_to_utf8(used.slot.name);
    target.path = host_path(std::u16string_view(used.slot.path));
    target.choice.type = used.slot.type;
    target.choice.index_encoding = used.slot.index_encoding;
    target.choice.term_encoding = used.slot.term_encoding;
    target.registered = true;
    target.current = used.index == current;
    return target;
}

}  // namespace

bool registered_targets(const ParsedOptions& parsed, bool all_when_none, std::vector<DictionaryTarget>& targets)
{
    std::vector<UsedSlot> used;
    int current = 0;
    if (!read_used_slots(parsed, used, current))
        return false;
    std::vector<int> chosen;  // slot indices
    // --all wins over --dict, but the names given are still checked below, so an unknown one fails
    // even then.
    const bool all = parsed.has("all") || (all_when_none && !parsed.has("dict"));
    if (all) {
        for (const UsedSlot& slot : used)
            chosen.push_back(slot.index);
    }
    for (const auto& option : parsed.options) {
        if (option.first != "dict")
            continue;
        const std::string& name = option.second;
        bool named = false;
        // No break on a match: slots that share a name are all chosen.
        for (const UsedSlot& slot : used) {
            if (utf16_to_utf8(slot.slot.name) == name) {
                chosen.push_back(slot.index);
                named = true;
            }
        }
        // A digit counts as a slot number only when no name matched, so a dictionary named "2" in
        // slot 0 takes "--dict 2" away from slot 2. The digit of an unused slot is an error.
        if (!named && name.size() == 1 && name[0] >= '0' && name[0] < '0' + SLOT_COUNT) {
            for (const UsedSlot& slot : used) {
                if (slot.index == name[0] - '0') {
                    chosen.push_back(slot.index);
                    named = true;
                }
            }
        }
        if (!named) {
            report_error("no registered dictionary is named '" + shown_input(name) + "' (see \"kelmo-dict list\")");
            return false;
        }
    }
    if (chosen.empty()) {
        report_error("no dictionary is registered (see \"kelmo-dict register\")");
        return false;
    }
    // The current slot first, then by slot; each once.
    std::sort(chosen.begin(), chosen.end(), [current](int a, int b) {
        // With current slot 2, the choice 3, 2, 0, 2 becomes 2, 2, 0, 3.
        return (a == current) != (b == current) ? a == current : a < b;
    });
    // std::unique drops only neighbouring repeats, so it relies on the sort: 2, 2, 0, 3 becomes 2,
    // 0, 3.
    chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());
    // Cleared only after every check has passed, so a failure leaves the caller's list as it was.
    targets.clear();
    for (int index : chosen)
        for (const UsedSlot& slot : used)
            if (slot.index == index)
                targets.push_back(target_of(slot, current));
    return true;
}
