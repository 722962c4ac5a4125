/*
 * Flattens a dialog description into one byte vector: a header, the font if the style asks for it,
 * then one record per item. TemplateWriter only appends, so the order of the calls is the layout
 * and nothing is patched afterwards. Item padding is measured from the start of that vector.
 */
#include "resources/dialog_template_bytes.h"

#include "platform/base/byte_order.h"
#include "platform/base/wide_string.h"
#include "platform/user/dialog_template.h"

namespace {

class TemplateWriter {
public:
    void word(unsigned value)
    {
        bytes.resize(bytes.size() + 2);
        store_u16le(bytes.data() + bytes.size() - 2, static_cast<WORD>(value & 0xFFFF));
    }
    void dword(DWORD value)
    {
        bytes.resize(bytes.size() + 4);
        store_u32le(bytes.data() + bytes.size() - 4, value);
    }
    void string(LPCWSTR text)
    {
        for (const WCHAR* unit = text != nullptr ? text : u""; *unit != 0; ++unit)
            word(*unit);
        word(0);
    }
    // Pads with zeros up to the next multiple of four: 30 bytes grow to 32, while 32 stay as they
    // are.
    void align_to_dword()
    {
        while (bytes.size() % 4 != 0)
            bytes.push_back(0);
    }

    std::vector<unsigned char> bytes;
};

WORD atom_of(LPCWSTR window_class)
{
    if (wide_compare(window_class, u"BUTTON") == 0)
        return DIALOG_ATOM_BUTTON;
    if (wide_compare(window_class, u"EDIT") == 0)
        return DIALOG_ATOM_EDIT;
    if (wide_compare(window_class, u"STATIC") == 0)
        return DIALOG_ATOM_STATIC;
    // Whatever matched none of the three is written as a combo box, so a further class needs its
    // own test above.
    return DIALOG_ATOM_COMBOBOX;
}

}  // namespace

std::vector<unsigned char> dialog_template_bytes(const DLGTEMPLATEW& layout)
{
    TemplateWriter out;
    out.dword(layout.style);
    out.dword(layout.dwExtendedStyle);
    out.word(layout.cdit);
    for (short value : {layout.x, layout.y, layout.cx, layout.cy})
        out.word(static_cast<WORD>(value));
    out.word(0);  // no menu
    out.word(0);  // the dialog class
    out.string(layout.title);
    if ((layout.style & DS_SETFONT) != 0) {
        out.word(layout.point_size);
        out.string(layout.typeface);
    }
    for (WORD i = 0; i < layout.cdit; ++i) {
        const DLGITEMTEMPLATEW& item = layout.items[i];
        out.align_to_dword();
        out.dword(item.style);
        out.dword(item.dwExtendedStyle);
        for (short value : {item.x, item.y, item.cx, item.cy})
            out.word(static_cast<WORD>(value));
        out.word(static_cast<WORD>(item.id));
        out.word(0xFFFF);
        out.word(atom_of(item.window_class));
        // Null is tested first because its value, 0, also passes IS_INTRESOURCE and would be
        // written as ordinal 0; it goes to string() instead, which writes an empty text.
        if (item.text != nullptr && IS_INTRESOURCE(item.text)) {
            out.word(0xFFFF);
            out.word(static_cast<WORD>(reinterpret_cast<std::uintptr_t>(item.text)));
        } else {
            out.string(item.text);
        }
        out.word(0);  // no creation data
    }
    return out.bytes;
}
