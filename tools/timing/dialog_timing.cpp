// kelmo_dialog_timing DATA_DIR ROUNDS: starts the program as kelmo does and,
// ROUNDS times for each dialog, sends its menu command to the main window and
// measures until the dialog's first frame has been painted; then ends the
// dialog. Prints one line per measurement:
//   font_fake_ms   Font, on a fake enumeration of 320 families
//   font_desktop_ms Font, on this desktop's own families
//   add_ms         Add (the open-file dialog answered by script first)
//   option_ms, about_ms
// scripts/bench-dialogs.sh runs it under Xvfb and reports medians.
#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/main_frame.h"
#include "app/main_window.h"
#include "platform/base/install_folder.h"
#include "platform/testing/testing.h"
#include "platform/user/windows.h"
#include "resources/program_resources.h"
#include "resources/resource_ids.h"

namespace {

using Clock = std::chrono::steady_clock;

// Ends the open dialog once one of its widgets has been painted and the
// frame flushed, noting when.
class FirstFrame : public QObject {
public:
    Clock::time_point painted_at{};
    bool painted = false;

    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (painted || event->type() != QEvent::Paint)
            return false;
        HWND dialog = FindWindowW(u"#32770", nullptr);
        QWidget* dialog_widget = dialog != nullptr ? platform_testing::widget_of(dialog) : nullptr;
        auto* widget = qobject_cast<QWidget*>(object);
        if (dialog_widget == nullptr || widget == nullptr ||
            (widget != dialog_widget && !dialog_widget->isAncestorOf(widget)))
            return false;
        painted = true;
        QTimer::singleShot(0, [this, dialog] {
            painted_at = Clock::now();
            EndDialog(dialog, IDCANCEL);
        });
        return false;
    }
};

double time_command(MainFrame& frame, FirstFrame& watch, WORD command)
{
    platform_testing::run_until_idle();
    watch.painted = false;
    const Clock::time_point sent = Clock::now();
    SendMessageW(frame.main_window, WM_COMMAND, command, 0);
    return watch.painted ? std::chrono::duration<double, std::milli>(watch.painted_at - sent).count() : -1.0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: kelmo_dialog_timing DATA_DIR ROUNDS\n");
        return 2;
    }
    set_install_folder(argv[1]);
    const int rounds = std::atoi(argv[2]);
    int qt_argc = 1;
    if (!start_platform(qt_argc, argv))
        return 1;
    {
        platform_testing::ScriptedMessageBoxes boxes;  // no dictionary: its notice
        MainFrame frame;
        if (!create_main_window(frame, MAIN_WINDOW_CLASS, MAIN_WINDOW_TITLE, register_program_resources(), SW_SHOW))
            return 1;
        platform_testing::run_for(300);
        FirstFrame watch;
        qApp->installEventFilter(&watch);
        std::vector<std::u16string> families;
        for (int i = 0; i < 320; ++i)
            families.push_back(u"Family " + std::u16string(1, static_cast<char16_t>(u'A' + i % 26)) +
                               std::u16string(1, static_cast<char16_t>(u'a' + i / 26)));
        for (int round = 0; round < rounds; ++round) {
            {
                platform_testing::FakeFontFamilies fake(families);
                std::printf("font_fake_ms %.3f\n", time_command(frame, watch, CMD_FONT));
            }
            std::printf("font_desktop_ms %.3f\n", time_command(frame, watch, CMD_FONT));
            {
                platform_testing::ScriptedOpenFileDialog files;
                files.choose(u"/dictionaries/timing.dic");
                std::printf("add_ms %.3f\n", time_command(frame, watch, CMD_ADD_DICTIONARY));
            }
            std::printf("option_ms %.3f\n", time_command(frame, watch, CMD_OPTION));
            std::printf("about_ms %.3f\n", time_command(frame, watch, CMD_ABOUT));
        }
        qApp->removeEventFilter(&watch);
    }
    stop_platform();
    return 0;
}
