// Menus as plain data; showing one is the Qt backend's (TrackPopupMenuEx).
#include <algorithm>
#include <memory>
#include <unordered_map>

#include "platform/user/menu_model.h"
#include "platform/user/resource_api.h"

namespace {

// The table owns every menu made here, with the handle as key. Being a local static, it is built
// on first use.
std::unordered_map<HMENU, std::unique_ptr<Menu>>& menus()
{
    static std::unordered_map<HMENU, std::unique_ptr<Menu>> table;
    return table;
}

HMENU make_menu()
{
    auto menu = std::make_unique<Menu>();
    // The handle is the Menu's own address, taken before the pointer is moved away. Moving a
    // unique_ptr does not move the object, so the handle stays right.
    HMENU handle = reinterpret_cast<HMENU>(menu.get());
    menus().emplace(handle, std::move(menu));
    return handle;
}

// The item `item` names, by command (searching popups too) or by position.
MenuItem* find_item(HMENU handle, UINT item, bool by_position, Menu** owner = nullptr, int depth = 0)
{
    Menu* menu = menu_of(handle);
    // The depth limit ends the search even where popups lead back to a menu above them.
    if (menu == nullptr || depth > 16)
        return nullptr;
    if (by_position) {
        // A position counts every entry of this one menu, separators and popups included, and
        // never reaches into a popup.
        if (item >= menu->items.size())
            return nullptr;
        if (owner != nullptr)
            *owner = menu;
        return &menu->items[item];
    }
    for (MenuItem& entry : menu->items) {
        // Popups and separators do not answer to a command id. A popup's id stays 0, so without
        // this test a search for command 0 could return it.
        if ((entry.flags & MF_POPUP) == 0 && (entry.flags & MF_SEPARATOR) == 0 && entry.id == item) {
            if (owner != nullptr)
                *owner = menu;
            return &entry;
        }
        // The search goes down into a popup before looking at later entries, so with duplicate ids
        // the first in reading order wins. owner then receives the popup's menu, not the one the
        // search began with.
        if ((entry.flags & MF_POPUP) != 0)
            if (MenuItem* found = find_item(entry.popup, item, false, owner, depth + 1))
                return found;
    }
    return nullptr;
}

void destroy_menu(HMENU handle, int depth)
{
    auto it = menus().find(handle);
    if (it == menus().end() || depth > 16)
        return;
    // Taken out of the table before the recursion, for two reasons: a popup that leads back here
    // finds no entry and stops, and the iterator is no longer needed once nested calls erase
    // entries of their own. The local pointer keeps the items alive until the loop ends.
    std::unique_ptr<Menu> menu = std::move(it->second);
    menus().erase(it);
    for (MenuItem& item : menu->items)
        if ((item.flags & MF_POPUP) != 0)
            destroy_menu(item.popup, depth + 1);
}

void append_template(HMENU menu, const MENUTEMPLATEITEM* items, UINT count, int depth)
{
    // Popups nested deeper than the limit are created but stay empty.
    for (UINT i = 0; i < count && depth <= 16; ++i) {
        const MENUTEMPLATEITEM& item = items[i];
        if ((item.flags & MF_POPUP) != 0) {
            // The popup must exist before it is appended, since AppendMenuW refuses a popup handle
            // that is not in the table.
            HMENU popup = CreatePopupMenu();
            append_template(popup, item.popup_items, item.popup_count, depth + 1);
            AppendMenuW(menu, item.flags, reinterpret_cast<UINT_PTR>(popup), item.text);
        } else {
            AppendMenuW(menu, item.flags, item.id, item.text);
        }
    }
}

}  // namespace

Menu* menu_of(HMENU handle)
{
    // The handle is only compared as a key, never followed, so null or a destroyed menu's handle
    // touches no freed memory.
    auto it = menus().find(handle);
    return it == menus().end() ? nullptr : it->second.get();
}

HMENU CreatePopupMenu()
{
    return make_menu();
}

HMENU CreateMenu()
{
    return make_menu();
}

BOOL AppendMenuW(HMENU handle, UINT flags, UINT_PTR id_or_popup, LPCWSTR text)
{
    Menu* menu = menu_of(handle);
    if (menu == nullptr)
        return FALSE;
    MenuItem item;
    // Keeps only the bits that describe the item; a bit such as MF_BYPOSITION, which says how to
    // look an item up, is dropped.
    item.flags = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_POPUP | MF_SEPARATOR);
    if ((flags & MF_POPUP) != 0) {
        // From here on the popup goes with its parent: destroying the parent or deleting this item
        // destroys it too.
        item.popup = reinterpret_cast<HMENU>(id_or_popup);
        if (menu_of(item.popup) == nullptr)
            return FALSE;
    } else {
        item.id = static_cast<UINT>(id_or_popup);
    }
    if ((flags & MF_SEPARATOR) == 0 && text != nullptr)
        item.text = text;
    menu->items.push_back(std::move(item));
    return TRUE;
}

BOOL DeleteMenu(HMENU handle, UINT item, UINT flags)
{
    Menu* owner = nullptr;
    // By command, the item may sit in a nested popup, so the erase below must use the owner found
    // here and not the menu passed in.
    MenuItem* found = find_item(handle, item, (flags & MF_BYPOSITION) != 0, &owner);
    if (found == nullptr)
        return FALSE;
    // Reached only by position, as a search by command skips popup entries.
    if ((found->flags & MF_POPUP) != 0)
        destroy_menu(found->popup, 0);
    // found points into the owner's vector, so subtracting its data pointer gives the index to
    // erase.
    owner->items.erase(owner->items.begin() + (found - owner->items.data()));
    return TRUE;
}

BOOL CheckMenuRadioItem(HMENU handle, UINT first, UINT last, UINT check, UINT flags)
{
    Menu* menu = menu_of(handle);
    if (menu == nullptr)
        return FALSE;
    const bool by_position = (flags & MF_BYPOSITION) != 0;
    bool checked = false;
    // Covers this menu alone, not its popups. With first 10, last 12 and check 11, item 11 gets
    // the mark, 10 and 12 lose theirs, and other ids stay as they are.
    for (std::size_t i = 0; i < menu->items.size(); ++i) {
        MenuItem& item = menu->items[i];
        if ((item.flags & (MF_POPUP | MF_SEPARATOR)) != 0)
            continue;
        const UINT key = by_position ? static_cast<UINT>(i) : item.id;
        if (key < first || key > last)
            continue;
        if (key == check) {
            item.flags |= MF_CHECKED;
            // Stays set when the mark later moves to another item; only MF_CHECKED tells which one
            // is marked.
            item.radio = true;
            checked = true;
        } else {
            item.flags &= ~MF_CHECKED;
        }
    }
    // FALSE when check lies outside the range or names no plain item, though marks within the
    // range have been cleared by then.
    return checked ? TRUE : FALSE;
}

BOOL CheckMenuItem(HMENU handle, UINT item, UINT flags)
{
    MenuItem* found = find_item(handle, item, (flags & MF_BYPOSITION) != 0);
    // -1 marks a missing item, because 0 already means that the item was unchecked.
    if (found == nullptr)
        return static_cast<BOOL>(-1);
    BOOL previous = (found->flags & MF_CHECKED) != 0 ? MF_CHECKED : 0;
    // Replaces the check bit alone, so flags without MF_CHECKED remove the mark while grayed and
    // popup bits survive.
    found->flags = (found->flags & ~MF_CHECKED) | (flags & MF_CHECKED);
    return previous;
}

BOOL EnableMenuItem(HMENU handle, UINT item, UINT flags)
{
    MenuItem* found = find_item(handle, item, (flags & MF_BYPOSITION) != 0);
    if (found == nullptr)
        return static_cast<BOOL>(-1);
    // Both bits are returned and replaced together: an item that was grayed and disabled gives 3,
    // an enabled one 0.
    BOOL previous = static_cast<BOOL>(found->flags & (MF_GRAYED | MF_DISABLED));
    found->flags = (found->flags & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
    return previous;
}

BOOL GetMenuItemInfoW(HMENU handle, UINT item, BOOL by_position, LPMENUITEMINFOW info)
{
    // The size tells which of two layouts the caller has. The fields up to wID are all UINTs, so
    // they lie at the same offsets in both.
    if (info == nullptr || (info->cbSize != MENUITEMINFOW_HANDHELD_SIZE && info->cbSize != sizeof(MENUITEMINFOW)))
        return FALSE;
    MenuItem* found = find_item(handle, item, by_position != FALSE);
    if (found == nullptr)
        return FALSE;
    if ((info->fMask & MIIM_STATE) != 0) {
        info->fState = 0;
        if ((found->flags & MF_CHECKED) != 0)
            info->fState |= MFS_CHECKED;
        // MFS_GRAYED is 0x0003, both bits at once, so an item that is only disabled is also
        // reported as grayed.
        if ((found->flags & (MF_GRAYED | MF_DISABLED)) != 0)
            info->fState |= MFS_GRAYED;
    }
    if ((info->fMask & MIIM_ID) != 0)
        info->wID = found->id;
    // The handheld's structure ends before hSubMenu's host-sized slot.
    if ((info->fMask & MIIM_SUBMENU) != 0 && info->cbSize == sizeof(MENUITEMINFOW))
        info->hSubMenu = found->popup;
    return TRUE;
}

int GetMenuItemCount(HMENU handle)
{
    Menu* menu = menu_of(handle);
    // -1 sets a handle that is no menu apart from an empty menu, which gives 0.
    return menu != nullptr ? static_cast<int>(menu->items.size()) : -1;
}

HMENU GetSubMenu(HMENU handle, int position)
{
    Menu* menu = menu_of(handle);
    if (menu == nullptr || position < 0 || static_cast<std::size_t>(position) >= menu->items.size())
        return nullptr;
    const MenuItem& item = menu->items[static_cast<std::size_t>(position)];
    return (item.flags & MF_POPUP) != 0 ? item.popup : nullptr;
}

BOOL DestroyMenu(HMENU handle)
{
    if (menu_of(handle) == nullptr)
        return FALSE;
    // Takes the popups along. A parent that still lists this menu keeps the old handle, and
    // lookups through it find nothing.
    destroy_menu(handle, 0);
    return TRUE;
}

HMENU LoadMenuW(HINSTANCE instance, LPCWSTR name)
{
    HRSRC resource = FindResourceW(instance, name, RT_MENU);
    // The size covers only the fixed header; the items lie behind its pointer.
    if (resource == nullptr || SizeofResource(instance, resource) < sizeof(MENUTEMPLATEW))
        return nullptr;
    const auto* menu_template = static_cast<const MENUTEMPLATEW*>(LockResource(LoadResource(instance, resource)));
    if (menu_template == nullptr)
        return nullptr;
    HMENU menu = CreateMenu();
    // The item texts are copied into the menu, which afterwards no longer needs the resource.
    append_template(menu, menu_template->items, menu_template->count, 0);
    return menu;
}
