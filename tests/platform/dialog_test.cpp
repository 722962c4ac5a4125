// Dialogs from templates with their controls, dialog items as numbers,
// message boxes and the open-file dialog.
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <filesystem>
#include <functional>
#include <memory>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include "platform/base/wide_string.h"
#include "platform/commdlg/commdlg_api.h"
#include "platform/shell/shell_api.h"
#include "platform/testing/testing.h"
#include "support/screen_probe.h"
#include "support/temp_folder.h"
#include "support/test_windows.h"

namespace {

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
// Each row gives style, extended style, x, y, width, height, id, class and text, with places and
// sizes in dialog units. The order of the rows matters: Tab visits the WS_TABSTOP items in it,
// which the Tab test checks as 1025, 1013, IDOK, IDCANCEL. The label has id -1 because nothing
// looks it up.
const DLGITEMTEMPLATEW kItems[] = {
    {kChild | BS_AUTOCHECKBOX, 0, 2, 2, 100, 10, 1022, u"BUTTON", u"NAVIGATIN BAR ICON"},
    {kChild | BS_AUTOCHECKBOX, 0, 10, 25, 120, 10, 1020, u"BUTTON", u"Support"},
    {kChild | WS_BORDER | WS_TABSTOP, 0, 10, 55, 18, 10, 1025, u"EDIT", u""},
    {kChild | SS_LEFT | WS_GROUP, 0, 33, 55, 40, 10, -1, u"STATIC", u"Position"},
    {kChild | BS_GROUPBOX, 0, 2, 12, 134, 55, 1023, u"BUTTON", u"NAVIGATION BAR"},
    {kChild | CBS_DROPDOWNLIST | CBS_AUTOHSCROLL | WS_VSCROLL, 0, 10, 70, 100, 40, 1014, u"COMBOBOX", nullptr},
    {kChild | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 0, 10, 90, 120, 13, 1013, u"EDIT", u""},
    {kChild | BS_DEFPUSHBUTTON | WS_TABSTOP, 0, 20, 135, 40, 13, IDOK, u"BUTTON", u"OK"},
    {kChild | WS_TABSTOP, 0, 70, 135, 40, 13, IDCANCEL, u"BUTTON", u"CANCEL"},
};
const DLGTEMPLATEW kDialog = {
    WS_POPUP | WS_CAPTION | DS_SETFONT,  0, 0, 0, 140, 160, u"OPTION SETTING", 9, u"SYSTEM", kItems,
    static_cast<WORD>(std::size(kItems))};

// What one showing of the dialog is given and what it records. Timers and the dialog procedure
// point at it, so it must outlive the run_dialog call it is passed to.
struct DialogRun {
    std::function<void(HWND)> on_init;
    std::vector<std::pair<int, WPARAM>> commands;  // id, notification
    LPARAM init_param = 0;
    HWND dialog = nullptr;
};
// The dialog procedure is a plain function and can capture nothing, so it finds its run here.
// run_dialog sets it before the dialog is made, since WM_INITDIALOG already uses it.
DialogRun* current_run = nullptr;

INT_PTR dialog_procedure(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_INITDIALOG:
        // Stored before on_init runs; when_dialog_shown also waits for this handle.
        current_run->dialog = dialog;
        current_run->init_param = lparam;
        // Kept in the window as well, so that a test can read the parameter back through
        // GetWindowLongW.
        SetWindowLongW(dialog, GWL_USERDATA, lparam);
        if (current_run->on_init)
            current_run->on_init(dialog);
        return TRUE;
    case WM_COMMAND:
        // Recorded before the dialog may end, so the command that closes it is the last entry.
        current_run->commands.push_back({LOWORD(wparam), HIWORD(wparam)});
        if (LOWORD(wparam) == IDOK || LOWORD(wparam) == IDCANCEL) {
            // The id becomes the return value of DialogBoxIndirectParamW, and so of run_dialog.
            EndDialog(dialog, LOWORD(wparam));
            return TRUE;
        }
        return FALSE;
    default: return FALSE;
    }
}

// Looks again on each turn of the event loop until the dialog exists and is visible, then calls
// `act` once. The run is held by reference and `act` by copy, so the caller's function object may
// go away but the run may not.
void when_dialog_shown(DialogRun& run, std::function<void(HWND)> act)
{
    QTimer::singleShot(0, [&run, act] {
        if (run.dialog != nullptr && IsWindowVisible(run.dialog))
            act(run.dialog);
        else
            when_dialog_shown(run, act);
    });
}

// Runs the dialog; `while_open` runs inside its nested loop.
INT_PTR run_dialog(DialogRun& run, HWND owner, std::function<void(HWND)> while_open)
{
    // The order matters: the procedure needs current_run as soon as the dialog is made, and the
    // wait must be armed first because the last call returns only when the dialog has ended. The
    // 4321 arrives as the lparam of WM_INITDIALOG.
    current_run = &run;
    when_dialog_shown(run, std::move(while_open));
    return DialogBoxIndirectParamW(nullptr, &kDialog, owner, dialog_procedure, 4321);
}

// Runs `act` on the desktop's modal dialog as soon as it is up.
void when_modal(std::function<void(QWidget*)> act)
{
    // Tries again every 5 ms while no modal widget is up. It has to be called before the blocking
    // call that opens the dialog, whose own event loop then fires the timer.
    QTimer::singleShot(5, [act] {
        if (QWidget* modal = QApplication::activeModalWidget())
            act(modal);
        else
            when_modal(act);
    });
}

// The request the Add command makes, into a buffer of 256 units.
OPENFILENAMEW dictionary_request(WCHAR* path)
{
    OPENFILENAMEW request{};
    request.lStructSize = OPENFILENAMEW_HANDHELD_SIZE;
    // Pairs of label and pattern, each ended by a NUL. The literal's own closing NUL follows the
    // last one, and the empty string this makes ends the list.
    request.lpstrFilter = u"Dictionary File\0*.dic;*.pdb\0All File(*.*)\0*.*\0";
    // Only the pointer is kept: the caller's buffer has to live as long as the request and hold
    // the 256 units promised below.
    request.lpstrFile = path;
    request.nMaxFile = 256;
    request.Flags = OFN_FILEMUSTEXIST;
    return request;
}

QWidget* item_widget(HWND dialog, int id)
{
    return widget_of(GetDlgItem(dialog, id));
}

class Dialogs : public ::testing::Test {
protected:
    void TearDown() override
    {
        // Frames go first and the queue is emptied after, so that what their destruction posts
        // does not reach the next test.
        destroy_test_frames();
        platform_testing::run_until_idle();
    }
};

TEST_F(Dialogs, TemplateControlsReadBackWhatWasSet)
{
    HWND owner = make_test_frame(u"Kelmo");
    DialogRun run;
    run.on_init = [](HWND dialog) {
        // SHIDIF_DONEBUTTON asks for the OK button in the title bar that the test clicks at the
        // end, and SHIDIF_SIZEDLGFULLSCREEN for the size checked below.
        SHINITDLGINFO init{SHIDIM_FLAGS, dialog, SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_SIPDOWN};
        EXPECT_TRUE(SHInitDialog(&init));
        SendDlgItemMessageW(dialog, 1022, BM_SETCHECK, 1, 0);
        SendDlgItemMessageW(dialog, 1020, BM_SETCHECK, 0, 0);
        SetDlgItemInt(dialog, 1025, 135, FALSE);
        for (int i = 0; i < 3; ++i) {
            const char16_t* names[] = {u"Western", u"Japanese", u"UNICODE"};
            SendDlgItemMessageW(dialog, 1014, CB_INSERTSTRING, static_cast<WPARAM>(i),
                                reinterpret_cast<LPARAM>(names[i]));
        }
        // Adding strings selects none of them; the selection has to be set by hand.
        EXPECT_EQ(SendDlgItemMessageW(dialog, 1014, CB_GETCURSEL, 0, 0), CB_ERR);
        SendDlgItemMessageW(dialog, 1014, CB_SETCURSEL, 1, 0);
        SetDlgItemTextW(dialog, 1013, u"/data/dict.dic");
    };
    // The checks sit in a callback. Without this flag a callback that never ran would look like a
    // pass.
    bool checked_while_open = false;
    INT_PTR result = run_dialog(run, owner, [&](HWND dialog) {
        EXPECT_EQ(run.init_param, 4321);
        EXPECT_EQ(GetWindowLongW(dialog, GWL_USERDATA), 4321);
        // The owner takes no input while the dialog is up; it is checked to be enabled again after
        // the call.
        EXPECT_FALSE(IsWindowEnabled(owner));
        RECT rect{};
        GetWindowRect(dialog, &rect);
        // The dialog starts below the bar at the top and fills the screen's width of 240, whatever
        // the template's 140 by 160 units say.
        EXPECT_EQ(rect.top, 26);
        EXPECT_EQ(rect.right - rect.left, 240);
        EXPECT_EQ(platform_testing::navigation_bar_title(), u"OPTION SETTING");

        EXPECT_EQ(SendDlgItemMessageW(dialog, 1022, BM_GETCHECK, 0, 0), 1);
        EXPECT_EQ(SendDlgItemMessageW(dialog, 1020, BM_GETCHECK, 0, 0), 0);
        BOOL translated = FALSE;
        EXPECT_EQ(GetDlgItemInt(dialog, 1025, &translated, FALSE), 135u);
        EXPECT_TRUE(translated);
        EXPECT_EQ(SendDlgItemMessageW(dialog, 1014, CB_GETCURSEL, 0, 0), 1);
        WCHAR text[256];
        GetDlgItemTextW(dialog, 1014, text, 256);
        EXPECT_EQ(std::u16string(text), u"Japanese");
        GetDlgItemTextW(dialog, 1013, text, 256);
        EXPECT_EQ(std::u16string(text), u"/data/dict.dic");
        // The capacity counts the closing NUL, so 6 leaves room for the five units of "/data".
        GetDlgItemTextW(dialog, 1013, text, 6);
        EXPECT_EQ(std::u16string(text), u"/data");

        // A real click on the check box: it toggles and tells the dialog.
        QTest::mouseClick(item_widget(dialog, 1020), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        EXPECT_EQ(SendDlgItemMessageW(dialog, 1020, BM_GETCHECK, 0, 0), 1);
        checked_while_open = true;
        // The title bar's OK ends it as IDOK.
        auto* done = widget_of(FindWindowW(u"HHTAskBar", nullptr))->findChild<QPushButton*>();
        ASSERT_NE(done, nullptr);
        EXPECT_TRUE(done->isVisible());
        // Ends the nested loop, so it comes after every check that needs the dialog.
        QTest::mouseClick(done, Qt::LeftButton);
    });
    EXPECT_TRUE(checked_while_open);
    EXPECT_EQ(result, IDOK);
    EXPECT_TRUE(IsWindowEnabled(owner));
    // The handle's value is still in the run, but the window behind it is gone once the call
    // returns.
    EXPECT_FALSE(IsWindow(run.dialog));
    // Makes sure that the index size() - 2 below is valid. Only the last two commands are
    // compared: the click on the check box, then the OK that closed the dialog.
    ASSERT_GE(run.commands.size(), 2u);
    EXPECT_EQ(run.commands[run.commands.size() - 2], (std::pair<int, WPARAM>{1020, BN_CLICKED}));
    EXPECT_EQ(run.commands.back().first, IDOK);
    EXPECT_EQ(GetForegroundWindow(), owner);
}

TEST_F(Dialogs, CancelButtonAndUserChoiceInComboBox)
{
    HWND owner = make_test_frame();
    DialogRun run;
    run.on_init = [](HWND dialog) {
        SendDlgItemMessageW(dialog, 1014, CB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(u"PDIC"));
        SendDlgItemMessageW(dialog, 1014, CB_INSERTSTRING, 1, reinterpret_cast<LPARAM>(u"KDIC"));
        SendDlgItemMessageW(dialog, 1014, CB_SETCURSEL, 0, 0);
    };
    int picked = -1;
    INT_PTR result = run_dialog(run, owner, [&](HWND dialog) {
        QWidget* combo = item_widget(dialog, 1014);
        combo->setFocus();
        // Down in the closed list moves the choice from entry 0 to entry 1 without opening it.
        QTest::keyClick(combo, Qt::Key_Down);
        // Read while the dialog is still open, because the combo box goes away with it.
        picked = static_cast<int>(SendDlgItemMessageW(dialog, 1014, CB_GETCURSEL, 0, 0));
        QTest::mouseClick(item_widget(dialog, IDCANCEL), Qt::LeftButton);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(picked, 1);
}

TEST_F(Dialogs, EnterAndEscapeAreTheDefaultButtonAndCancel)
{
    HWND owner = make_test_frame();
    DialogRun run;
    INT_PTR result = run_dialog(run, owner, [](HWND dialog) {
        QWidget* path = item_widget(dialog, 1013);
        path->setFocus();
        QTest::keyClicks(path, QStringLiteral("abc"));
        // The edit field has the keyboard, yet Enter acts as a click on the BS_DEFPUSHBUTTON item:
        // the procedure gets IDOK with BN_CLICKED, just as from the mouse.
        QTest::keyClick(path, Qt::Key_Return);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(run.commands.back(), (std::pair<int, WPARAM>{IDOK, BN_CLICKED}));

    // A fresh run, since the first still holds the handle of its closed dialog and the commands it
    // received.
    DialogRun second;
    result = run_dialog(second, owner, [](HWND dialog) { QTest::keyClick(item_widget(dialog, 1013), Qt::Key_Escape); });
    EXPECT_EQ(result, IDCANCEL);
}

TEST_F(Dialogs, BringingTheDisabledOwnerForwardKeepsTheDialogOnTop)
{
    HWND owner = make_test_frame();
    DialogRun run;
    HWND front = nullptr;
    bool dialog_on_top = false;
    run_dialog(run, owner, [&](HWND dialog) {
        // What a tap on the navigation-bar icon does with the main window.
        SetForegroundWindow(owner);
        // The owner was asked for, but it is disabled by its dialog, and the dialog is what has to
        // be in front.
        front = GetForegroundWindow();
        QWidget* shown = widget_of(dialog);
        QWidget* screen = shown->parentWidget();
        // childAt gives the topmost widget at a point of the parent, and geometry() is in the
        // parent's coordinates too. At the dialog's centre that may be the dialog or one of its
        // controls, and both count as on top.
        QWidget* seen = screen->childAt(shown->geometry().center());
        dialog_on_top = seen == shown || shown->isAncestorOf(seen);
        // Called directly and not through a button, so no WM_COMMAND is recorded for it.
        EndDialog(dialog, IDOK);
    });
    EXPECT_EQ(front, run.dialog);
    EXPECT_TRUE(dialog_on_top);
}

TEST_F(Dialogs, TheKeyboardGoesBackWhereItWasWhenADialogABoxOrTheFileDialogEnds)
{
    HWND owner = make_test_frame();
    // Two fields, each tried in turn: code that just focused the owner's first child afterwards
    // would pass with one field and fail with the other.
    HWND field =
        CreateWindowExW(0, u"EDIT", u"", WS_CHILD | WS_VISIBLE, 10, 10, 100, 20, owner, nullptr, nullptr, nullptr);
    HWND other =
        CreateWindowExW(0, u"EDIT", u"", WS_CHILD | WS_VISIBLE, 10, 40, 100, 20, owner, nullptr, nullptr, nullptr);
    QWidget* desktop_window = widget_of(owner)->window();
    desktop_window->activateWindow();
    // Qt gives keyboard focus only within an active window, so the test waits until the desktop
    // has made this one active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(desktop_window));
    // Each entry opens one kind of modal window and arranges beforehand for it to close, so show()
    // blocks and then returns by itself.
    const std::pair<const char*, std::function<void()>> modal_pieces[] = {
        {"dialog",
         [owner] {
             DialogRun run;
             run_dialog(run, owner, [](HWND dialog) {
                 // Takes the keyboard away from the owner's field, so that there is something to
                 // give back.
                 SetFocus(GetDlgItem(dialog, 1013));
                 QTest::keyClick(item_widget(dialog, 1013), Qt::Key_Escape);
             });
         }},
        {"message box",
         [] {
             when_message_box([](QWidget* box) { QTest::keyClick(box->focusWidget(), Qt::Key_Return); });
             MessageBoxW(nullptr, u"No Dictionary Selected", u"Error", MB_ICONERROR);
         }},
        {"file dialog",
         [] {
             // The slot is called by name because only a plain QWidget is at hand here.
             when_modal([](QWidget* modal) { QMetaObject::invokeMethod(modal, "reject"); });
             WCHAR path[256] = {};
             OPENFILENAMEW request{};
             request.lStructSize = OPENFILENAMEW_HANDHELD_SIZE;
             request.lpstrFile = path;
             request.nMaxFile = 256;
             GetOpenFileNameW(&request);
         }},
    };
    for (const auto& [name, show] : modal_pieces) {
        for (HWND focused : {field, other}) {
            SCOPED_TRACE(name);
            SetFocus(focused);
            ASSERT_EQ(GetFocus(), focused);
            show();
            // Lets events still queued from the closing arrive before the focus is judged.
            platform_testing::run_until_idle();
            EXPECT_EQ(GetFocus(), focused);
        }
    }
}

TEST_F(Dialogs, TabGoesRoundTheTemplatesTabStopsOnly)
{
    HWND owner = make_test_frame();
    QWidget* desktop_window = widget_of(owner)->window();
    desktop_window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(desktop_window));
    std::vector<int> forward, backward;
    DialogRun run;
    run_dialog(run, owner, [&](HWND dialog) {
        SetFocus(GetDlgItem(dialog, 1025));
        // Five steps over four stops: from 1025 the keyboard passes 1013, OK and CANCEL, comes
        // back round to 1025 and ends on 1013.
        for (int i = 0; i < 5; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            forward.push_back(GetDlgCtrlID(GetFocus()));
        }
        // From 1013 one step back is 1025, the first stop; the next wraps round to CANCEL, the
        // last.
        for (int i = 0; i < 2; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
            backward.push_back(GetDlgCtrlID(GetFocus()));
        }
        EndDialog(dialog, IDCANCEL);
    });
    // The check boxes and the combo box have no WS_TABSTOP.
    EXPECT_EQ(forward, (std::vector<int>{1013, IDOK, IDCANCEL, 1025, 1013}));
    EXPECT_EQ(backward, (std::vector<int>{1025, IDCANCEL}));
}

TEST_F(Dialogs, DialogItemIntegers)
{
    HWND owner = make_test_frame();
    struct Case {
        const char16_t* text;
        BOOL is_signed;
        UINT value;
        BOOL translated;
    };
    // Blanks around a number are accepted, but a stray character after it is not. 4294967295 is
    // the largest UINT and still fits; one more is refused with value 0 and not wrapped. "-5" is a
    // number only when a signed one is asked for.
    const Case cases[] = {
        {u"200", FALSE, 200, TRUE},
        {u"-5", FALSE, 0, FALSE},
        {u"abc", FALSE, 0, FALSE},
        {u"", FALSE, 0, FALSE},
        {u" 42 ", FALSE, 42, TRUE},
        {u"12x", FALSE, 0, FALSE},
        {u"4294967295", FALSE, 4294967295u, TRUE},
        {u"4294967296", FALSE, 0, FALSE},
        {u"-5", TRUE, static_cast<UINT>(-5), TRUE},
    };
    DialogRun run;
    run_dialog(run, owner, [&](HWND dialog) {
        for (const Case& c : cases) {
            SetDlgItemTextW(dialog, 1025, c.text);
            // Neither TRUE nor FALSE, so the check below fails if the call leaves the flag
            // unwritten.
            BOOL translated = 2;
            EXPECT_EQ(GetDlgItemInt(dialog, 1025, &translated, c.is_signed), c.value)
                << std::string(QString::fromUtf16(c.text).toStdString());
            EXPECT_EQ(translated, c.translated);
        }
        // Above the largest signed int: read as signed, it would show up with a minus.
        SetDlgItemInt(dialog, 1025, 4000000000u, FALSE);
        WCHAR text[16];
        GetDlgItemTextW(dialog, 1025, text, 16);
        EXPECT_EQ(std::u16string(text), u"4000000000");
        EndDialog(dialog, 5);
    });
}

TEST_F(Dialogs, MessageBoxesAreScriptedAndRecorded)
{
    platform_testing::ScriptedMessageBoxes boxes;
    // One answer for two boxes: the first takes it, and the second, with none left, is answered
    // IDOK.
    boxes.answer(IDCANCEL);
    EXPECT_EQ(MessageBoxW(nullptr, u"Do you want to delete x?", u"Delete", MB_OKCANCEL | MB_ICONINFORMATION), IDCANCEL);
    EXPECT_EQ(MessageBoxW(nullptr, u"No Dictionary Selected", u"Error", MB_ICONERROR), IDOK);
    ASSERT_EQ(boxes.shown().size(), 2u);
    // MB_OKCANCEL is 0x01 and MB_ICONINFORMATION 0x40, together 0x41.
    EXPECT_EQ(boxes.shown()[0].style, 0x41u);
    EXPECT_EQ(boxes.shown()[1].text, u"No Dictionary Selected");
    EXPECT_EQ(boxes.shown()[1].caption, u"Error");
}

TEST_F(Dialogs, DesktopMessageBoxRunsTheQueueUntilAnswered)
{
    HWND frame = make_test_frame();
    // Drops what making the frame sent to it, so that the count at the end is about the posted
    // message alone.
    clear_received();
    // Posted and not sent, so it waits in the queue until some loop dispatches it, and the next
    // loop to run is the message box's own.
    PostMessageW(frame, WM_USER + 5, 0, 0);
    when_message_box([](QWidget* box) {
        QList<QPushButton*> buttons = box->findChildren<QPushButton*>();
        for (QPushButton* button : buttons)
            if (button->text() == QStringLiteral("Cancel"))
                QTest::mouseClick(button, Qt::LeftButton);
    });
    EXPECT_EQ(MessageBoxW(nullptr, u"Question?", u"Delete", MB_OKCANCEL | MB_ICONINFORMATION), IDCANCEL);
    EXPECT_EQ(received_of(WM_USER + 5).size(), 1u);  // dispatched while the box was up
}

TEST_F(Dialogs, OpenFileDialogFiltersCapacityAndResult)
{
    platform_testing::ScriptedOpenFileDialog files;
    files.choose(u"/home/user/dict.pdb");
    // A second answer for the second call, 300 units long and so too much for the buffer of 256.
    files.choose(std::u16string(300, u'a'));
    WCHAR path[256] = {u'x'};
    OPENFILENAMEW request = dictionary_request(path);
    ASSERT_TRUE(GetOpenFileNameW(&request));
    EXPECT_EQ(std::u16string(path), u"/home/user/dict.pdb");
    ASSERT_EQ(files.shown().size(), 1u);
    // The four strings of the filter, split at their NULs, make two pairs of label and pattern.
    ASSERT_EQ(files.shown()[0].filters.size(), 2u);
    EXPECT_EQ(files.shown()[0].filters[0].second, u"*.dic;*.pdb");
    EXPECT_EQ(files.shown()[0].filters[1].first, u"All File(*.*)");
    EXPECT_EQ(files.shown()[0].flags, OFN_FILEMUSTEXIST);
    EXPECT_EQ(files.shown()[0].capacity, 256u);

    // Too long for the buffer: refused, the buffer untouched past its end.
    path[0] = 0;
    EXPECT_FALSE(GetOpenFileNameW(&request));
    EXPECT_EQ(path[0], 0);
    // The script ran out: cancelled.
    EXPECT_FALSE(GetOpenFileNameW(&request));
}

TEST_F(Dialogs, DesktopFileDialogHandsBackTheChosenFile)
{
    TempFolder folder;
    const std::string chosen = folder.write("words.dic", "x");
    when_modal([&chosen](QWidget* modal) {
        // Makes sure that what came up is a Qt file dialog before its settings are read.
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
        // The patterns are divided by semicolons in the request, but Qt wants them in brackets
        // with spaces between.
        EXPECT_EQ(dialog->nameFilters().front(), QStringLiteral("Dictionary File (*.dic *.pdb)"));
        dialog->selectFile(QString::fromStdString(chosen));
        // Called by name, since accept() is protected in QFileDialog.
        QMetaObject::invokeMethod(dialog, "accept");
    });
    WCHAR path[256] = {};
    OPENFILENAMEW request = dictionary_request(path);
    ASSERT_TRUE(GetOpenFileNameW(&request));
    EXPECT_EQ(utf16_to_utf8(path), chosen);
}

// The program writes no file but Setting.dat: the file dialog that picks a
// dictionary must not delete, rename or make anything, whatever the hand
// does in it (Delete on a file and Yes to the question, the new-folder
// button).
TEST_F(Dialogs, DesktopFileDialogChangesNoFile)
{
    TempFolder folder;
    const std::string kept = folder.write("words.dic", "x");
    when_modal([&kept](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        dialog->selectFile(QString::fromStdString(kept));
        // Yes to "Are you sure you want to delete", should it be asked.
        when_modal([](QWidget* question) {
            // If no question came up, the active modal widget is still the file dialog, which has
            // no Yes button, and nothing is clicked. The & that marks a shortcut letter is taken
            // out before comparing.
            for (QPushButton* button : question->findChildren<QPushButton*>())
                if (button->text().remove(u'&') == QStringLiteral("Yes"))
                    QTest::mouseClick(button, Qt::LeftButton);
        });
        // Found by the name Qt gives its list inside the dialog. The list needs the keyboard
        // first, so that Delete goes to it and not to the file name field.
        if (auto* list = dialog->findChild<QAbstractItemView*>(QStringLiteral("listView"))) {
            list->setFocus();
            QTest::keyClick(list, Qt::Key_Delete);
        }
        if (auto* button = dialog->findChild<QToolButton*>(QStringLiteral("newFolderButton")))
            QTest::mouseClick(button, Qt::LeftButton);
        // The delay lets whatever the key and the click started run its course before the dialog
        // closes. With the dialog as context, the timer is dropped if the dialog goes first.
        QTimer::singleShot(50, dialog, [dialog] { QMetaObject::invokeMethod(dialog, "reject"); });
    });
    WCHAR path[256] = {};
    OPENFILENAMEW request = dictionary_request(path);
    // The request keeps only a pointer into this string, so it needs a name and must outlive the
    // call.
    const std::u16string initial = utf8_to_utf16(folder.path());
    request.lpstrInitialDir = initial.c_str();
    EXPECT_FALSE(GetOpenFileNameW(&request));
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
        names.push_back(entry.path().filename().string());
    // Comparing the whole listing catches a deleted file, a renamed one and a new folder alike.
    EXPECT_EQ(names, std::vector<std::string>{"words.dic"});
}

// The dialog names what it lists from the names alone. Guessing a type from
// a file's content would read every file listed, and reading some files (a
// kernel file, a device, a stalled network mount) never returns: the
// program would hang in the dialog.
TEST_F(Dialogs, DesktopFileDialogListsFilesWithoutReadingThem)
{
    TempFolder folder;
    folder.write("words.dic", "%PDF-1.4\n");  // content a guess would read as another type
    // With IN_NONBLOCK, read() fails at once when no event is left, which is what ends the loop
    // below; otherwise it would wait there forever.
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    // The watch starts after the file was written, so the opening done by the test itself is not
    // counted.
    ASSERT_GE(inotify_add_watch(watch, folder.path().c_str(), IN_OPEN), 0);
    QString listed_type;
    when_modal([&listed_type](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        // The detailed view is the one with a column for the type.
        dialog->setViewMode(QFileDialog::Detail);
        auto* model = dialog->findChild<QFileSystemModel*>();
        ASSERT_NE(model, nullptr);
        // Until the listing shows the file's type (or about 10 s went by).
        auto wait = std::make_shared<std::function<void(int)>>();
        *wait = [dialog, model, wait, &listed_type](int tries_left) {
            // The model fills in the background, so the index can be invalid, or its type empty,
            // in the first rounds.
            const QModelIndex name = model->index(model->rootPath() + QStringLiteral("/words.dic"));
            // Column 2 of a QFileSystemModel is the file's type.
            listed_type = name.isValid() ? name.siblingAtColumn(2).data().toString() : QString();
            // 500 tries 20 ms apart make the 10 s. The dialog is closed in either case, so the
            // test cannot hang here.
            if (!listed_type.isEmpty() || tries_left == 0) {
                QMetaObject::invokeMethod(dialog, "reject");
                *wait = nullptr;
                // The function has just been cleared, which breaks the cycle of it holding itself
                // through `wait`. Its captures are gone with it, so nothing captured may be used
                // after that.
                return;
            }
            // The timer holds its own share of the function, which keeps it alive between rounds
            // after the callback that made it has returned.
            QTimer::singleShot(20, dialog, [wait, tries_left] { (*wait)(tries_left - 1); });
        };
        (*wait)(500);
    });
    WCHAR path[256] = {};
    OPENFILENAMEW request = dictionary_request(path);
    const std::u16string initial = utf8_to_utf16(folder.path());
    request.lpstrInitialDir = initial.c_str();
    EXPECT_FALSE(GetOpenFileNameW(&request));
    // Without a type on show the dialog may not have looked at the file at all, and an empty list
    // of openings would prove nothing.
    EXPECT_FALSE(listed_type.isEmpty());

    std::vector<std::string> opened;
    // The bytes are read as inotify_event records, so the buffer needs their alignment.
    alignas(inotify_event) char events[4096];
    for (ssize_t got; (got = read(watch, events, sizeof events)) > 0;)
        for (char* at = events; at < events + got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(at);
            // An event without a name is about the watched folder itself, which has to be opened
            // to be listed; only files in it count.
            if (event->len > 0)
                opened.emplace_back(event->name);
            // Records vary in length: the name follows the fixed part, and len includes its
            // padding.
            at += sizeof(inotify_event) + event->len;
        }
    close(watch);
    EXPECT_EQ(opened, std::vector<std::string>{});
}

}  // namespace
