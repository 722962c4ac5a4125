#include "settings/slot_rules.h"

#include "platform/base/wide_string.h"

int first_free_slot(const Settings& settings)
{
    for (int i = 0; i < SLOT_COUNT; ++i)
        if (!settings.is_slot_used(i))
            return i;
    return -1;
}

void free_slot(Settings& settings, int index)
{
    bool was_current = settings.current_slot_index() == index;
    settings.clear_slot(index);
    if (!was_current)
        return;  // freeing another slot leaves the selection alone
    // A current slot outside 0 to 4 was used as slot 0; write what was used.
    settings.record.current_slot = index;
    for (int i = 0; i < SLOT_COUNT; ++i) {
        if (settings.is_slot_used(i)) {
            settings.record.current_slot = i;
            return;
        }
    }
}

DictionarySlot make_slot(const WCHAR* name, const WCHAR* path, int index_encoding, int term_encoding, int type)
{
    DictionarySlot slot{};
    wide_copy(slot.name, SLOT_NAME_UNITS, name);
    wide_copy(slot.path, SLOT_PATH_UNITS, path);
    slot.index_encoding = index_encoding;
    slot.term_encoding = term_encoding;
    slot.type = type;
    return slot;
}
