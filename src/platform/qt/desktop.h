// Inside the Qt backend: the desktop around the device screen, that is its
// tray icon, its notifications and the desktop's own modal pieces.
#pragma once

#include <functional>
#include <string>

#include "platform/user/window_types.h"

class QPixmap;
class QString;
struct CLSID;

namespace platform_qt {

// The navigation bar's picture as a desktop tray icon, where there is a tray.
void mirror_navigation_picture(HWND control, const QPixmap& picture);
void forget_navigation_picture(HWND control);
// False when there is no tray icon to show it at.
bool show_tray_message(const QString& title, const QString& text);
// A notification as a desktop notification while the device screen is not
// the active desktop window; closed again by close_desktop_notification.
void show_desktop_notification(const CLSID& clsid, DWORD id, const std::u16string& title, const std::u16string& html,
                               DWORD seconds);
void close_desktop_notification(const CLSID& clsid, DWORD id);

// The press and release a tap on the navigation picture's middle would make,
// as a click on the tray icon does.
void tap_from_tray();
// Each notification on the screen now, oldest first.
using NotificationVisitor =
    std::function<void(const std::u16string& title, const std::u16string& html, DWORD id, DWORD duration)>;
void each_notification_shown(const NotificationVisitor& visit);

// Message boxes drawn on the device screen and the desktop's file dialog
// take over from the standard-error presenters.
void install_desktop_presenters();
int present_message_box(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);

}  // namespace platform_qt
