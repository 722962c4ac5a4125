// Implemented in testing/{scripted_dialogs,test_hooks}.cpp.
// Hooks for tests of programs on this platform: scripted answers for modal
// UI with a record of what was shown, running the queue until idle, reading a
// control's state and grabbing the device screen.
#pragma once

#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "platform/user/window_types.h"

class QWidget;

namespace platform_testing {

struct ShownBox {
    std::u16string text;
    std::u16string caption;
    UINT style = 0;
};

// Answers message boxes from a script (IDOK when it runs out) while alive.
class ScriptedMessageBoxes {
public:
    ScriptedMessageBoxes();
    ~ScriptedMessageBoxes();
    ScriptedMessageBoxes(const ScriptedMessageBoxes&) = delete;
    ScriptedMessageBoxes& operator=(const ScriptedMessageBoxes&) = delete;

    void answer(int result);
    const std::vector<ShownBox>& shown() const;
};

struct ShownOpenFileDialog {
    std::vector<std::pair<std::u16string, std::u16string>> filters;
    DWORD flags = 0;
    DWORD capacity = 0;
    HWND owner = nullptr;
};

// Answers the open-file dialog from a script (cancel when it runs out).
class ScriptedOpenFileDialog {
public:
    ScriptedOpenFileDialog();
    ~ScriptedOpenFileDialog();
    ScriptedOpenFileDialog(const ScriptedOpenFileDialog&) = delete;
    ScriptedOpenFileDialog& operator=(const ScriptedOpenFileDialog&) = delete;

    void choose(std::u16string path);
    void cancel();
    const std::vector<ShownOpenFileDialog>& shown() const;
};

// While alive, EnumFontFamiliesW offers exactly these families, in this order.
class FakeFontFamilies {
public:
    explicit FakeFontFamilies(std::vector<std::u16string> families);
    ~FakeFontFamilies();
    FakeFontFamilies(const FakeFontFamilies&) = delete;
    FakeFontFamilies& operator=(const FakeFontFamilies&) = delete;
};

// Dispatches queued messages and desktop events until neither is left.
void run_until_idle();
// Runs the loop for about `milliseconds`, dispatching as it goes.
void run_for(int milliseconds);

// The desktop widget behind a local window, for tests that click and type
// on it as a user does; null for an unknown handle.
QWidget* widget_of(HWND window);

std::u16string control_text(HWND control);
// Selection of an edit control in code units of its CR LF text.
std::pair<int, int> edit_selection(HWND control);
// Index of the first visible line of a multi-line edit control.
int first_visible_line(HWND control);
bool is_checked(HWND control);
bool is_enabled(HWND control);
bool is_visible(HWND control);
std::vector<std::u16string> combo_items(HWND control);
int combo_selection(HWND control);
// Family the desktop chose for the control's current font.
std::u16string font_family(HWND control);

struct ShownNotification {
    std::u16string title;
    std::u16string html;
    DWORD id = 0;
    DWORD duration = 0;
};
std::vector<ShownNotification> shown_notifications();
// What a click on the tray icon does, also where the desktop has no tray.
void click_tray_icon();
// The title the navigation bar shows now.
std::u16string navigation_bar_title();

// A hold of the left button counts after this many milliseconds.
void set_hold_duration(int milliseconds);

// Writes the device screen (navigation and menu bars included) as a PNG.
bool grab_device_screen(const char* png_path_utf8);

}  // namespace platform_testing

namespace platform_testing {

// Posts `message` to `window` once the device screen has painted its first
// frame on the desktop.
void notify_when_painted(HWND window, UINT message);

}  // namespace platform_testing
