// kelmo_grab DATA_DIR OUT_DIR [WORD]: starts the program in this process on
// the display, with the dictionaries registered in DATA_DIR, and writes PNG
// grabs of the device screen: after start-up, after a search for WORD, and
// with the DICT popup open.
#include <QApplication>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <string>

#include "app/main_frame.h"
#include "app/main_window.h"
#include "platform/base/install_folder.h"
#include "platform/base/wide_string.h"
#include "platform/testing/testing.h"
#include "platform/user/windows.h"
#include "resources/program_resources.h"

namespace {

bool grab(const std::string& out_dir, const char* name)
{
    platform_testing::run_for(300);
    std::string path = out_dir + "/" + name;
    bool written = platform_testing::grab_device_screen(path.c_str());
    std::printf("%s %s\n", written ? "wrote" : "could not write", path.c_str());
    return written;
}

// A popup menu is a window of its own, outside the device screen's widget:
// grab the desktop where the device screen is instead.
bool grab_with_popup(const std::string& out_dir, const char* name)
{
    QWidget* device = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && qobject_cast<QMenu*>(widget) == nullptr && widget->width() >= 240)
            device = widget;
    if (device == nullptr)
        return grab(out_dir, name);
    QRect area(device->mapToGlobal(QPoint(0, 0)), device->size());
    QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height());
    std::string path = out_dir + "/" + name;
    bool written = shot.save(QString::fromStdString(path), "PNG");
    std::printf("%s %s\n", written ? "wrote" : "could not write", path.c_str());
    return written;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: kelmo_grab DATA_DIR OUT_DIR [WORD]\n");
        return 2;
    }
    set_install_folder(argv[1]);
    std::string out_dir = argv[2];
    std::u16string word = argc > 3 ? utf8_to_utf16(argv[3]) : std::u16string(u"bat");
    int qt_argc = 1;
    if (!start_platform(qt_argc, argv))
        return 1;
    bool ok = true;
    {
        MainFrame frame;
        if (!create_main_window(frame, MAIN_WINDOW_CLASS, MAIN_WINDOW_TITLE, register_program_resources(), SW_SHOW))
            return 1;
        ok &= grab(out_dir, "startup.png");

        SendMessageW(frame.search_box.window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(word.c_str()));
        SendMessageW(frame.search_box.window, WM_CHAR, 13, 1);
        platform_testing::run_until_idle();
        ok &= grab(out_dir, "search.png");

        // The popup runs its own loop: grab from inside it, then close it.
        QTimer::singleShot(400, [&] {
            ok &= grab_with_popup(out_dir, "dict-menu.png");
            if (QWidget* popup = QApplication::activePopupWidget())
                popup->close();
        });
        // A tap on the menu bar's DICT button drops the popup down.
        for (QWidget* widget : QApplication::allWidgets())
            if (auto* button = qobject_cast<QPushButton*>(widget); button != nullptr && button->text() == "DICT")
                button->click();
    }
    stop_platform();
    return ok ? 0 : 1;
}
