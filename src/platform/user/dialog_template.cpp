#include "platform/user/dialog_template.h"

#include <cstdint>

#include "platform/base/byte_order.h"

namespace {

// A cursor over the template's bytes that refuses to read past them.
class TemplateReader {
public:
    TemplateReader(const unsigned char* bytes, std::size_t size) : bytes_(bytes), size_(size) {}

    bool word(WORD& value)
    {
        if (size_ - at_ < 2)
            return false;
        value = load_u16le(bytes_ + at_);
        at_ += 2;
        return true;
    }
    bool dword(DWORD& value)
    {
        if (size_ - at_ < 4)
            return false;
        value = load_u32le(bytes_ + at_);
        at_ += 4;
        return true;
    }
    bool signed_word(short& value)
    {
        WORD raw = 0;
        if (!word(raw))
            return false;
        value = static_cast<short>(raw);
        return true;
    }
    bool string(std::u16string& text)
    {
        text.clear();
        for (WORD unit = 0;;) {
            if (!word(unit))
                return false;  // unterminated
            if (unit == 0)
                return true;
            text.push_back(static_cast<char16_t>(unit));
        }
    }
    bool skip(std::size_t count)
    {
        if (size_ - at_ < count)
            return false;
        at_ += count;
        return true;
    }
    bool align_to_dword() { return skip((4 - at_ % 4) % 4); }

private:
    const unsigned char* bytes_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// A name field: none, an ordinal, or a string.
struct NameField {
    bool is_ordinal = false;
    WORD ordinal = 0;
    std::u16string text;
};

bool read_name(TemplateReader& reader, NameField& name)
{
    WORD first = 0;
    if (!reader.word(first))
        return false;
    name = {};
    if (first == 0)
        return true;
    if (first == 0xFFFF) {
        name.is_ordinal = true;
        return reader.word(name.ordinal);
    }
    name.text.push_back(static_cast<char16_t>(first));
    std::u16string rest;
    if (!reader.string(rest))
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
    copy.strings.push_back(std::move(text));
    return copy.strings.back().c_str();
}

bool read_item(TemplateReader& reader, DialogTemplateCopy& copy, DLGITEMTEMPLATEW& item)
{
    WORD id = 0, extra = 0;
    NameField window_class, title;
    if (!reader.align_to_dword() || !reader.dword(item.style) || !reader.dword(item.dwExtendedStyle) ||
        !reader.signed_word(item.x) || !reader.signed_word(item.y) || !reader.signed_word(item.cx) ||
        !reader.signed_word(item.cy) || !reader.word(id) || !read_name(reader, window_class) ||
        !read_name(reader, title) || !reader.word(extra) || !reader.skip(extra))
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
    copy.layout = {};
    copy.items.clear();
    copy.strings.clear();
    if (data == nullptr)
        return false;
    TemplateReader reader(static_cast<const unsigned char*>(data), size);
    DLGTEMPLATEW& layout = copy.layout;
    NameField menu, window_class, title;
    if (!reader.dword(layout.style) || !reader.dword(layout.dwExtendedStyle) || !reader.word(layout.cdit) ||
        !reader.signed_word(layout.x) || !reader.signed_word(layout.y) || !reader.signed_word(layout.cx) ||
        !reader.signed_word(layout.cy) || !read_name(reader, menu) || !read_name(reader, window_class) ||
        !read_name(reader, title))
        return false;
    layout.title = keep(copy, title.text);
    if ((layout.style & DS_SETFONT) != 0) {
        std::u16string face;
        if (!reader.word(layout.point_size) || !reader.string(face))
            return false;
        layout.typeface = keep(copy, face);
    }
    constexpr std::size_t smallest_item = 24;  // fixed fields, two empty names, the count
    if (static_cast<std::size_t>(layout.cdit) * smallest_item > size)
        return false;  // cdit: more items than the bytes can hold
    copy.items.resize(layout.cdit);
    for (DLGITEMTEMPLATEW& item : copy.items)
        if (!read_item(reader, copy, item))
            return false;
    layout.items = copy.items.data();
    return true;
}
