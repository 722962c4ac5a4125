// The wait and arrow cursors, as the desktop's override cursor.
#include <QCursor>
#include <QGuiApplication>

#include "platform/user/window_api.h"

namespace {

// A cursor handle is the address of one of the two tokens below, so handles are compared by
// address.
struct CursorToken {
    Qt::CursorShape shape;
};

CursorToken arrow{Qt::ArrowCursor};
CursorToken wait{Qt::WaitCursor};
HCURSOR current = reinterpret_cast<HCURSOR>(&arrow);

}  // namespace

HCURSOR LoadCursorW(HINSTANCE, LPCWSTR name)
{
    // Names are compared as pointers, not as text; any other name gives nullptr.
    if (name == IDC_ARROW)
        return reinterpret_cast<HCURSOR>(&arrow);
    if (name == IDC_WAIT)
        return reinterpret_cast<HCURSOR>(&wait);
    return nullptr;
}

HCURSOR SetCursor(HCURSOR cursor)
{
    HCURSOR previous = current;
    // Any other handle, null included, counts as the arrow.
    if (cursor != reinterpret_cast<HCURSOR>(&wait) && cursor != reinterpret_cast<HCURSOR>(&arrow))
        cursor = reinterpret_cast<HCURSOR>(&arrow);
    current = cursor;
    if (QGuiApplication::instance() != nullptr) {
        // Qt stacks override cursors, so the stack is emptied first; repeated waits then need only
        // one restore. The arrow sets no override, which lets widgets show their own cursors.
        while (QGuiApplication::overrideCursor() != nullptr)
            QGuiApplication::restoreOverrideCursor();
        if (cursor == reinterpret_cast<HCURSOR>(&wait))
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    return previous;
}
