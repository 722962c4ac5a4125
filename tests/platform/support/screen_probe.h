// What is on the device screen, as a user would see it: the device screen's
// widget, where a popup or a box lies in device pixels, the open message box.
#pragma once

#include <QRect>
#include <functional>

class QWidget;

// The desktop window that shows the device screen.
QWidget* device_screen_widget();
// A widget's rectangle in device-screen pixels, whether it is inside the
// device screen or a window of its own (a popup menu).
QRect on_device_screen(const QWidget* widget);
inline const QRect DEVICE_SCREEN(0, 0, 240, 320);

// The message box on show, or null.
QWidget* shown_message_box();
// Runs `act` from the loop once a message box shows.
void when_message_box(std::function<void(QWidget*)> act);
// Runs `act` from the loop once a popup menu is open.
void when_popup(std::function<void(QWidget*)> act);
