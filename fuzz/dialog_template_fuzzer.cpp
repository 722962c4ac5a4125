// Dialog template bytes as a damaged resource might hold them: read them and
// walk every item and string the reader hands out.
#include <cstddef>
#include <cstdint>

#include "platform/base/wide_string.h"
#include "platform/user/dialog_template.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    DialogTemplateCopy copy;
    if (!read_dialog_template(data, size, copy))
        return 0;
    std::size_t units = wide_length(copy.layout.title);
    if (copy.layout.typeface != nullptr)
        units += wide_length(copy.layout.typeface);
    for (WORD i = 0; i < copy.layout.cdit; ++i) {
        const DLGITEMTEMPLATEW& item = copy.layout.items[i];
        units += wide_length(item.window_class);
        if (!IS_INTRESOURCE(item.text))
            units += wide_length(item.text);
    }
    return units == static_cast<std::size_t>(-1) ? 1 : 0;
}
