// kelmo_grab DATA_DIR OUT_DIR [WORD]: starts the program in this process on
// the display, with the dictionaries registered in DATA_DIR, and writes PNG
// grabs of the device screen: after start-up, after a search for WORD, with
// the DICT popup dropped down, the DICT popup opened at the screen's right
// edge, the HELP drop-down, the result view's hold menu at its bottom right,
// the Delete question, and the desktop with the file dialog of Add.
#include <QApplication>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <string>

#include "app/dictionary_menu.h"
#include "app/main_frame.h"
#include "app/main_window.h"
#include "platform/base/install_folder.h"
#include "platform/base/wide_string.h"
#include "platform/testing/testing.h"
#include "platform/user/windows.h"
#include "resources/program_resources.h"
#include "resources/resource_ids.h"

namespace {

bool save_png(const QPixmap& shot, const std::string& out_dir, const char* name)
{
    std::string path = out_dir + "/" + name;
    bool written = shot.save(QString::fromStdString(path), "PNG");
    std::printf("%s %s\n", written ? "wrote" : "could not write", path.c_str());
    return written;
}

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
    return save_png(QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()),
                    out_dir, name);
}

QPushButton* bar_button(const char* text)
{
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* button = qobject_cast<QPushButton*>(widget); button != nullptr && button->text() == text)
            return button;
    return nullptr;
}

// Grabs from inside the popup's own loop, then closes it.
void grab_when_popup_opens(bool& ok, const std::string& out_dir, const char* name)
{
    QTimer::singleShot(400, [&ok, out_dir, name] {
        ok &= grab_with_popup(out_dir, name);
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    });
}

// The result view's viewport: the one scroll area as wide as the screen.
QWidget* result_viewport()
{
    for (QWidget* widget : QApplication::allWidgets())
        if (widget->objectName() == QStringLiteral("qt_scrollarea_viewport") && widget->isVisible() &&
            widget->parentWidget() != nullptr && widget->parentWidget()->width() == 240)
            return widget;
    return nullptr;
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

        // A tap on the menu bar's DICT button drops the popup down.
        grab_when_popup_opens(ok, out_dir, "dict-menu.png");
        if (QPushButton* dict = bar_button("DICT"))
            dict->click();

        // The same popup opened against the right edge moves left to stay on the screen.
        grab_when_popup_opens(ok, out_dir, "dict-menu-right-edge.png");
        TrackPopupMenuEx(find_dictionary_popup(frame), 0, 236, 120, frame.main_window, nullptr);

        grab_when_popup_opens(ok, out_dir, "help-menu.png");
        if (QPushButton* help = bar_button("HELP"))
            help->click();

        // A hold (here a right press, which is one at once) near the view's bottom right.
        if (QWidget* view = result_viewport()) {
            grab_when_popup_opens(ok, out_dir, "hold-menu.png");
            QTest::mouseClick(view, Qt::RightButton, Qt::NoModifier, QPoint(view->width() - 4, view->height() - 4));
        }
        platform_testing::run_until_idle();

        // DICT > Delete asks first; the grab is taken while the box waits.
        QTimer::singleShot(400, [&] {
            ok &= grab(out_dir, "delete-question.png");
            for (QWidget* widget : QApplication::allWidgets())
                if (auto* button = qobject_cast<QPushButton*>(widget); button != nullptr && button->text() == "Cancel")
                    button->click();
        });
        SendMessageW(frame.main_window, WM_COMMAND, CMD_DELETE_DICTIONARY, 0);

        // DICT > Add opens the desktop's file dialog: the whole desktop is grabbed.
        QTimer::singleShot(600, [&] {
            ok &= save_png(QGuiApplication::primaryScreen()->grabWindow(0), out_dir, "open-file.png");
            if (QWidget* dialog = QApplication::activeModalWidget())
                dialog->close();
        });
        SendMessageW(frame.main_window, WM_COMMAND, CMD_ADD_DICTIONARY, 0);
    }
    stop_platform();
    return ok ? 0 : 1;
}
