// Menus, resources, the shell's menu bar, and the tap-and-hold gesture that
// opens a popup menu.
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "platform/shell/shell_api.h"
#include "platform/testing/testing.h"
#include "support/test_windows.h"

namespace {

// The menu-bar layout: menu 1001, two buttons dropping down popups 0 and 1.
const WORD BAR_LAYOUT[] = {1001, 2, 0xFFFE, 1002, 4, 0x18, 4001, 0, 0, 0xFFFE, 1011, 4, 0x18, 4010, 0, 1};
// MENU_ITEMS points at these arrays and repeats their lengths by hand, 1 here and 3 for
// DICT_ITEMS, where the separator counts too. Adding an item means changing that number as well.
const MENUTEMPLATEITEM FILE_ITEMS[] = {{MF_STRING, 2001, u"EXIT", nullptr, 0}};
const MENUTEMPLATEITEM DICT_ITEMS[] = {{MF_STRING, 2008, u"Add", nullptr, 0},
                                       {MF_STRING, 2009, u"Delete", nullptr, 0},
                                       {MF_SEPARATOR, 0, nullptr, nullptr, 0}};
const MENUTEMPLATEITEM MENU_ITEMS[] = {{MF_POPUP, 0, u"NO NAME", FILE_ITEMS, 1},
                                       {MF_POPUP, 0, u"NO NAME", DICT_ITEMS, 3}};
const MENUTEMPLATEW kMenu = {MENU_ITEMS, 2};
// The resource entries give these strings 8 bytes, which is four UTF-16 units without the
// terminating NUL.
const char16_t kFile[] = u"FILE";
const char16_t kDict[] = u"DICT";
// The bar layout and the menu share number 1001, and the resource type tells them apart.
const ResourceEntry kResources[] = {
    {RT_RCDATA, MAKEINTRESOURCEW(1001), BAR_LAYOUT, sizeof BAR_LAYOUT},
    {RT_MENU, MAKEINTRESOURCEW(1001), &kMenu, sizeof kMenu},
    {RT_STRING, MAKEINTRESOURCEW(4001), kFile, 8},
    {RT_STRING, MAKEINTRESOURCEW(4010), kDict, 8},
};

// The table is registered on the first call; later calls return the same handle.
HINSTANCE instance()
{
    static HINSTANCE module = register_resource_module(kResources, std::size(kResources));
    return module;
}

// Picks the item reached by `down` presses of the down key in the popup
// that opens next (the first press selects the first item).
void choose_in_next_popup(int down)
{
    // Arm this before the action that opens the popup, because that call may not return until the
    // popup closes. The timer fires once an event loop runs and rearms itself until a popup is
    // active, so use it where one is sure to open.
    QTimer::singleShot(0, [down] {
        QWidget* popup = QApplication::activePopupWidget();
        if (popup == nullptr) {
            choose_in_next_popup(down);
            return;
        }
        for (int i = 0; i < down; ++i)
            QTest::keyClick(popup, Qt::Key_Down);
        QTest::keyClick(popup, Qt::Key_Return);
    });
}

class Menus : public ::testing::Test {
protected:
    void SetUp() override { clear_received(); }
    void TearDown() override
    {
        destroy_test_frames();
        platform_testing::run_until_idle();
    }
};

TEST_F(Menus, ItemsByCommandRadioCheckAndState)
{
    HMENU popup = CreatePopupMenu();
    AppendMenuW(popup, MF_STRING, 2008, u"Add");
    AppendMenuW(popup, MF_SEPARATOR, 0, nullptr);
    for (UINT id = 5001; id <= 5003; ++id)
        AppendMenuW(popup, MF_STRING, id, u"dictionary");
    // Five items were added, so removing 5002 leaves four, and a command that is absent changes
    // nothing.
    EXPECT_TRUE(DeleteMenu(popup, 5002, MF_BYCOMMAND));
    EXPECT_FALSE(DeleteMenu(popup, 5005, MF_BYCOMMAND));
    EXPECT_EQ(GetMenuItemCount(popup), 4);

    // The range may name commands the menu lacks, here 5002, 5004 and 5005; the one to check must
    // exist.
    EXPECT_TRUE(CheckMenuRadioItem(popup, 5001, 5005, 5003, MF_BYCOMMAND));
    MENUITEMINFOW info{};
    // The call checks cbSize, so it is set before use; the size 12 tried further down makes the
    // same query fail.
    info.cbSize = MENUITEMINFOW_HANDHELD_SIZE;
    info.fMask = MIIM_STATE;
    ASSERT_TRUE(GetMenuItemInfoW(popup, 5003, FALSE, &info));
    EXPECT_EQ(info.fState & MFS_CHECKED, MFS_CHECKED);
    ASSERT_TRUE(GetMenuItemInfoW(popup, 5001, FALSE, &info));
    EXPECT_EQ(info.fState & MFS_CHECKED, 0u);
    // Checking an absent command clears the others.
    EXPECT_FALSE(CheckMenuRadioItem(popup, 5001, 5005, 5004, MF_BYCOMMAND));
    GetMenuItemInfoW(popup, 5003, FALSE, &info);
    EXPECT_EQ(info.fState & MFS_CHECKED, 0u);
    info.cbSize = 12;
    EXPECT_FALSE(GetMenuItemInfoW(popup, 5003, FALSE, &info));
    EXPECT_TRUE(DestroyMenu(popup));
    EXPECT_FALSE(DestroyMenu(popup));
}

TEST_F(Menus, ResourcesByNumber)
{
    WCHAR text[8];
    EXPECT_EQ(LoadStringW(instance(), 4010, text, 8), 4);
    EXPECT_EQ(std::u16string(text), u"DICT");
    // A capacity of 3 leaves room for two letters and the NUL, and the result counts the letters
    // alone.
    EXPECT_EQ(LoadStringW(instance(), 4010, text, 3), 2);
    EXPECT_EQ(std::u16string(text), u"DI");
    EXPECT_EQ(LoadStringW(instance(), 4999, text, 8), 0);
    HRSRC bar = FindResourceW(instance(), MAKEINTRESOURCEW(1001), RT_RCDATA);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(SizeofResource(instance(), bar), sizeof BAR_LAYOUT);
    // Comparing pointers shows that the locked resource is the registered array itself and not a
    // copy.
    EXPECT_EQ(LockResource(LoadResource(instance(), bar)), BAR_LAYOUT);
    EXPECT_EQ(FindResourceW(instance(), MAKEINTRESOURCEW(1001), RT_DIALOG), nullptr);

    HMENU menu = LoadMenuW(instance(), MAKEINTRESOURCEW(1001));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(GetMenuItemCount(GetSubMenu(menu, 1)), 3);
    DestroyMenu(menu);
}

TEST_F(Menus, MenuBarButtonsDropDownTheirPopups)
{
    HWND frame = make_test_frame(u"Kelmo");
    SHMENUBARINFO info{};
    info.cbSize = SHMENUBARINFO_HANDHELD_SIZE;
    info.hwndParent = frame;
    info.nToolBarId = 1001;
    info.hInstRes = instance();
    ASSERT_TRUE(SHCreateMenuBar(&info));
    ASSERT_NE(info.hwndMB, nullptr);
    RECT rect{};
    GetWindowRect(info.hwndMB, &rect);
    // The bar takes the bottom 26 pixels of the 320-pixel screen.
    EXPECT_EQ(rect.top, 294);
    EXPECT_EQ(rect.bottom, 320);

    TBBUTTONINFOW button{};
    button.cbSize = TBBUTTONINFOW_HANDHELD_SIZE;
    button.dwMask = TBIF_LPARAM;
    // The query goes by command id, returns the button's index (1 for the second button) and puts
    // the popup's handle in lParam. An unknown id gives -1.
    EXPECT_EQ(SendMessageW(info.hwndMB, TB_GETBUTTONINFOW, 1011, reinterpret_cast<LPARAM>(&button)), 1);
    auto dict = reinterpret_cast<HMENU>(button.lParam);
    ASSERT_NE(dict, nullptr);
    // The handle is the bar's live menu, so an item appended now appears when the button drops it
    // down.
    AppendMenuW(dict, MF_STRING, 5001, u"Mine");
    EXPECT_EQ(SendMessageW(info.hwndMB, TB_GETBUTTONINFOW, 4242, reinterpret_cast<LPARAM>(&button)), -1);

    // A tap on "DICT" drops the popup; the item appended above is chosen.
    auto buttons = widget_of(info.hwndMB)->findChildren<QPushButton*>();
    ASSERT_EQ(buttons.size(), 2);
    EXPECT_EQ(buttons[1]->text(), QStringLiteral("DICT"));
    choose_in_next_popup(3);  // Add, Delete, (separator skipped), Mine
    QTest::mouseClick(buttons[1], Qt::LeftButton);
    platform_testing::run_until_idle();
    auto commands = received_of(WM_COMMAND);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(LOWORD(commands[0].wparam), 5001);

    // The second word announces three buttons, but the data ends after four words, so creating the
    // bar has to fail.
    WORD broken[] = {1001, 3, 0xFFFE, 1002};
    const ResourceEntry short_bar[] = {{RT_RCDATA, MAKEINTRESOURCEW(7), broken, sizeof broken}};
    info.hInstRes = register_resource_module(short_bar, 1);
    info.nToolBarId = 7;
    EXPECT_FALSE(SHCreateMenuBar(&info));
}

WNDPROC edit_previous = nullptr;

// The result view's procedure: a hold opens "COPY", which comes back as a command.
LRESULT holding_edit(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    // The gesture is settled before the press is forwarded. A hold ends here and the control does
    // not see the press, which keeps its selection; otherwise control falls through to the
    // previous procedure at the bottom.
    if (message == WM_LBUTTONDOWN) {
        SHRGINFO gesture{20, window, {LOWORD(lparam), HIWORD(lparam)}, SHRG_RETURNCMD};
        if (SHRecognizeGesture(&gesture) == GN_CONTEXTMENU) {
            HMENU menu = CreatePopupMenu();
            AppendMenuW(menu, MF_STRING, 2002, u"COPY");
            // Without TPM_RETURNCMD the choice arrives as WM_COMMAND at this same window, where
            // the branch below turns it into WM_COPY. That message carries the id and not the
            // menu, so the menu can be destroyed right away.
            TrackPopupMenuEx(menu, 0, LOWORD(lparam), HIWORD(lparam), window, nullptr);
            DestroyMenu(menu);
            return 0;
        }
    }
    if (message == WM_COMMAND && LOWORD(wparam) == 2002) {
        SendMessageW(window, WM_COPY, 0, 0);
        return 0;
    }
    return CallWindowProcW(edit_previous, window, message, wparam, lparam);
}

TEST_F(Menus, HoldOpensPopupAndDeliversChosenCommand)
{
    // A short hold keeps the test quick. The setting outlasts the test, which is why the last line
    // sets it to 500.
    platform_testing::set_hold_duration(50);
    HWND frame = make_test_frame();
    HWND view = CreateWindowExW(0, u"EDIT", u"", WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_NOHIDESEL, 0, 30, 240, 100,
                                frame, nullptr, nullptr, nullptr);
    SendMessageW(view, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(u"held text"));
    SendMessageW(view, EM_SETSEL, 0, 4);
    edit_previous =
        reinterpret_cast<WNDPROC>(SetWindowLongW(view, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(holding_edit)));
    QApplication::clipboard()->clear();

    // A scroll area takes mouse input on its viewport child, so the clicks must be aimed there and
    // not at the edit widget.
    QWidget* viewport = widget_of(view)->findChild<QWidget*>(QStringLiteral("qt_scrollarea_viewport"));
    ASSERT_NE(viewport, nullptr);
    // Queued before the press, because the press handler waits out the hold and then stays in the
    // popup until an item is chosen.
    choose_in_next_popup(1);
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, QPoint(60, 10));
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, QPoint(60, 10));
    platform_testing::run_until_idle();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("held"));
    // The hold did not reach the widget: the selection is as it was.
    EXPECT_EQ(platform_testing::edit_selection(view), (std::pair<int, int>{0, 4}));

    // A plain tap is not a hold, and the widget gets its tap.
    QTimer::singleShot(5,
                       [viewport] { QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, QPoint(60, 10)); });
    // The handler waits inside mousePress, so the release has to come from the timer armed above.
    // It fires after 5 ms, far short of 5000, which makes this a tap.
    platform_testing::set_hold_duration(5000);
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, QPoint(60, 10));
    platform_testing::run_until_idle();
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    auto [start, end] = platform_testing::edit_selection(view);
    // The tap reached the widget and set a caret, so the old selection of 0 to 4 has collapsed.
    EXPECT_EQ(start, end);

    // A right click is a hold at once.
    QApplication::clipboard()->clear();
    // Offsets 5 to 9 of "held text" are "text", so this copy cannot be mistaken for the earlier
    // "held". The hold time is still 5000, so the right click is seen not to wait for it.
    SendMessageW(view, EM_SETSEL, 5, 9);
    choose_in_next_popup(1);
    QTest::mouseClick(viewport, Qt::RightButton, Qt::NoModifier, QPoint(60, 10));
    platform_testing::run_until_idle();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("text"));
    platform_testing::set_hold_duration(500);
}

}  // namespace
