/*
 * Runs the open-file dialog and returns whatever path it left. The dialog's result is not checked:
 * the buffer starts zeroed, so a dialog that writes nothing yields an empty string.
 */
#include "app/dictionary_file_choice.h"

#include "app/main_frame.h"
#include "platform/commdlg/commdlg_api.h"

namespace {

// Pairs of description and patterns, each NUL-terminated, ended by an extra NUL.
constexpr WCHAR dictionary_filter[] = u"Dictionary File\0*.dic;*.pdb\0All File(*.*)\0*.*\0";

}  // namespace

std::u16string choose_dictionary_file(MainFrame& frame)
{
    WCHAR path[ADD_PATH_UNITS] = {};
    OPENFILENAMEW dialog{};
    dialog.lStructSize = OPENFILENAMEW_HANDHELD_SIZE;
    dialog.hwndOwner = frame.main_window;
    dialog.lpstrFilter = dictionary_filter;
    dialog.lpstrFile = path;
    dialog.nMaxFile = ADD_PATH_UNITS;
    dialog.Flags = OFN_FILEMUSTEXIST;
    GetOpenFileNameW(&dialog);
    // Ends the text even if all 256 units were filled, since the conversion to u16string reads up
    // to the first NUL.
    path[ADD_PATH_UNITS - 1] = 0;
    return path;
}
