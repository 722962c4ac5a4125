// Stand-ins for the Zentor and Marvik viewers, which are separate programs:
// a top-level window of the viewer's class whose first child, a text view
// with a selection, copies that selection to the clipboard when asked the
// viewer's way (WM_COPY for Zentor, WM_COMMAND 2002 for Marvik).
#pragma once

#include <string>

#include "platform/user/window_types.h"

enum class ViewerKind { zentor, marvik };

// Makes the viewer's window in front, showing `text` with the units
// [from, to) selected. Its title counts the copy requests: "Zentor viewer"
// at first, then "Zentor viewer asked 1", "... asked 2". A viewer program
// ends when its window closes (quit_on_close); one inside a test does not.
HWND make_viewer(ViewerKind kind, const std::u16string& text, int from, int to, bool quit_on_close = false);
LPCWSTR viewer_class(ViewerKind kind);
std::u16string viewer_title(ViewerKind kind, int requests);
