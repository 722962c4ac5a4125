// HELP > ABOUT: its texts and icon, the two ways it closes, the cancel
// request it ignores, and a Setting.dat it never touches.
#include <QKeyEvent>
#include <QTest>
#include <cstdio>
#include <filesystem>

#include "dialog_driver.h"
#include "program_fixture.h"

#include "platform/user/windows.h"
#include "support/temp_folder.h"

namespace {

constexpr char16_t TITLE[] = u"ABOUT ZENTOR";

class AboutDialogTest : public ProgramTest {
protected:
    bool open_about(const std::function<void(HWND)>& steps)
    {
        return run_dialog_from_menu(QStringLiteral("HELP"), QStringLiteral("ABOUT"), TITLE, steps);
    }
};

TEST_F(AboutDialogTest, ShowsItsLinesAndIconAndClosesOnlyWithOk)
{
    // No Setting.dat at all: the dialog must not make one (start-up's load
    // makes it empty; remove that).
    ASSERT_EQ(start(), 1);
    const std::string settings_file = folder.folder().file("Setting.dat");
    std::remove(settings_file.c_str());
    ASSERT_TRUE(open_about([&](HWND dialog) {
        // The icon's static first, without text.
        EXPECT_EQ(static_texts(dialog),
                  (std::vector<std::u16string>{u"", u"Kelmo Ver 2.0", u"Word lookup for", u"PDIC and KDIC files",
                                               u"Source: Kelmo's repository", u"Issues: Kelmo's repository",
                                               u"-------------------------", u"Any comments are welcome."}));
        EXPECT_NE(SendMessageW(GetWindow(dialog, GW_CHILD), STM_GETIMAGE, IMAGE_ICON, 0), 0);
        EXPECT_EQ(platform_testing::navigation_bar_title(), TITLE);

        // Escape is the cancel request: the dialog stays.
        QTest::keyClick(platform_testing::widget_of(dialog), Qt::Key_Escape);
        SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        platform_testing::run_until_idle();
        EXPECT_TRUE(IsWindowVisible(dialog));
        click_control(dialog, IDOK);
    }));
    ASSERT_TRUE(open_about([&](HWND) {
        ASSERT_NE(done_button(), nullptr);
        QTest::mouseClick(done_button(), Qt::LeftButton);
    }));
    EXPECT_FALSE(std::filesystem::exists(settings_file));
}

}  // namespace
