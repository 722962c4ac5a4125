/*
 * Decodes a binary dialog template into a structure whose pointers lead into storage owned by the
 * same copy. One ByteCursor passes through all the helpers, so each must consume exactly its own
 * field or everything after it is misread. The header comes first, then the optional font, then
 * the items, each aligned before reading. Strings are moved into the copy's deque as they are met,
 * and the layout and items keep pointers to them. A failed read at any point ends the whole
 * decoding with false.
 */
#include "platform/user/dialog_template.h"

#include <cstdint>

#include "platform/base/byte_cursor.h"

namespace {

// The template is read through ByteCursor, which refuses to read past its
// bytes; these are the template's fields beyond plain numbers.

bool signed_word(ByteCursor& reader, short& value)
{
    WORD raw = 0;
    if (!reader.consume_u16le(raw))
        return false;
    // Coordinates are signed: the word 0xFFFF becomes -1.
    value = static_cast<short>(raw);
    return true;
}

// Consumes the closing NUL as well, leaving the reader on the next field; the NUL is not stored.
bool read_text(ByteCursor& reader, std::u16string& text)
{
    text.clear();
    for (WORD unit = 0;;) {
        if (!reader.consume_u16le(unit))
            return false;  // unterminated
        if (unit == 0)
            return true;
        text.push_back(static_cast<char16_t>(unit));
    }
}

bool align_to_dword(ByteCursor& reader)
{
    // Position 18 skips 2 bytes. The outer remainder turns the 4 that an aligned position would
    // give into 0.
    return reader.skip((4 - reader.position() % 4) % 4);
}

// A name field: none, an ordinal, or a string.
struct NameField {
    bool is_ordinal = false;
    WORD ordinal = 0;
    std::u16string text;
};

bool read_name(ByteCursor& reader, NameField& name)
{
    WORD first = 0;
    if (!reader.consume_u16le(first))
        return false;
    name = {};
    // A zero word is the whole field, so nothing more may be consumed.
    if (first == 0)
        return true;
    if (first == 0xFFFF) {
        name.is_ordinal = true;
        return reader.consume_u16le(name.ordinal);
    }
    // This word was already taken from the reader as a possible marker, but it is the first
    // character: for "OK", first holds O and rest gets K.
    name.text.push_back(static_cast<char16_t>(first));
    std::u16string rest;
    if (!read_text(reader, rest))
        return false;
    name.text += rest;
    return true;
}

LPCWSTR class_of_atom(WORD atom)
{
    switch (atom) {
    case DIALOG_ATOM_BUTTON: return u"BUTTON";
    case DIALOG_ATOM_EDIT: return u"EDIT";
    case DIALOG_ATOM_STATIC: return u"STATIC";
    case DIALOG_ATOM_COMBOBOX: return u"COMBOBOX";
    default: return nullptr;
    }
}

LPCWSTR keep(DialogTemplateCopy& copy, std::u16string text)
{
    // Adding to the end of a deque leaves its existing elements where they are, so pointers handed
    // out earlier stay valid. A vector could move its strings when it grows, and short strings
    // keep their characters inside the object.
    copy.strings.push_back(std::move(text));
    return copy.strings.back().c_str();
}

bool read_item(ByteCursor& reader, DialogTemplateCopy& copy, DLGITEMTEMPLATEW& item)
{
    WORD id = 0, extra = 0;
    NameField window_class, title;
    // The chain reads in layout order and stops at the first failure, so its terms cannot be
    // reordered. The creation bytes are skipped, not kept.
    if (!align_to_dword(reader) || !reader.consume_u32le(item.style) || !reader.consume_u32le(item.dwExtendedStyle) ||
        !signed_word(reader, item.x) || !signed_word(reader, item.y) || !signed_word(reader, item.cx) ||
        !signed_word(reader, item.cy) || !reader.consume_u16le(id) || !read_name(reader, window_class) ||
        !read_name(reader, title) || !reader.consume_u16le(extra) || !reader.skip(extra))
        return false;
    item.id = static_cast<short>(id);  // 0xFFFF is "no identifier", -1
    if (window_class.is_ordinal) {
        item.window_class = class_of_atom(window_class.ordinal);
        if (item.window_class == nullptr)
            return false;
    } else {
        item.window_class = keep(copy, window_class.text);
    }
    item.text = title.is_ordinal ? MAKEINTRESOURCEW(title.ordinal) : keep(copy, title.text);
    return true;
}

}  // namespace

bool read_dialog_template(const void* data, std::size_t size, DialogTemplateCopy& copy)
{
    // Cleared first so that a copy can be used again. After a false result it may be partly
    // filled, and layout.items has not been set.
    copy.layout = {};
    copy.items.clear();
    copy.strings.clear();
    if (data == nullptr)
        return false;
    ByteCursor reader(static_cast<const unsigned char*>(data), size);
    DLGTEMPLATEW& layout = copy.layout;
    NameField menu, window_class, title;
    if (!reader.consume_u32le(layout.style) || !reader.consume_u32le(layout.dwExtendedStyle) ||
        !reader.consume_u16le(layout.cdit) || !signed_word(reader, layout.x) || !signed_word(reader, layout.y) ||
        !signed_word(reader, layout.cx) || !signed_word(reader, layout.cy) || !read_name(reader, menu) ||
        !read_name(reader, window_class) || !read_name(reader, title))
        return false;
    // The menu and class are read only to move the reader past them. A title given as an ordinal
    // leaves an empty string here.
    layout.title = keep(copy, title.text);
    if ((layout.style & DS_SETFONT) != 0) {
        std::u16string face;
        if (!reader.consume_u16le(layout.point_size) || !read_text(reader, face))
            return false;
        layout.typeface = keep(copy, face);
    }
    // 8 bytes of styles, 8 of coordinates, 2 each for the id, class, title and count.
    constexpr std::size_t smallest_item = 24;  // fixed fields, two empty names, the count
    // Stops a large count before memory is taken for it: 5 items need 120 bytes, so a 100-byte
    // template is refused.
    if (static_cast<std::size_t>(layout.cdit) * smallest_item > size)
        return false;  // cdit: more items than the bytes can hold
    // Sized once, because read_item fills the elements in place and layout.items will point at
    // them.
    copy.items.resize(layout.cdit);
    for (DLGITEMTEMPLATEW& item : copy.items)
        if (!read_item(reader, copy, item))
            return false;
    layout.items = copy.items.data();
    return true;
}
