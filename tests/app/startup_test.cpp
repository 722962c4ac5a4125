// Start-up: the window layout, and what the first settings and dictionary
// tell the user before the message loop runs.
#include "program_fixture.h"

#include "app/main_window.h"
#include "platform/base/message_box.h"
#include "platform/user/windows.h"
#include "resources/program_resources.h"

namespace {

// The fields stand in the order x, y, width, height, and the defaulted comparison lets one
// EXPECT_EQ check a whole rectangle written as a braced list.
struct Placement {
    LONG x, y, width, height;
    bool operator==(const Placement&) const = default;
};

// Both rectangles come in screen coordinates, so taking off the parent's corner gives the child's
// place within the parent's whole window, not its client area. With the main window at (0, 26), a
// button at screen (170, 26) is at (170, 0).
Placement inside(HWND parent, HWND child)
{
    RECT outer{}, inner{};
    GetWindowRect(parent, &outer);
    GetWindowRect(child, &inner);
    return {inner.left - outer.left, inner.top - outer.top, inner.right - inner.left, inner.bottom - inner.top};
}

using StartupTest = ProgramTest;

TEST_F(StartupTest, LaysTheWindowOutAboveTheMenuBar)
{
    register_slot(0, u"Fruit", fruit_path);
    ASSERT_EQ(start(), 1);
    RECT main{};
    GetWindowRect(main_window(), &main);
    EXPECT_EQ((Placement{main.left, main.top, main.right - main.left, main.bottom - main.top}),
              (Placement{0, 26, 240, 268}));
    // The numbers fit together: the box and the button fill the width, 170 + 70 = 240, and the
    // result view starts at 26, one row below their 25, and ends at 26 + 242 = 268, the height of
    // the main window.
    EXPECT_EQ(inside(main_window(), search_box()), (Placement{0, 0, 170, 25}));
    EXPECT_EQ(inside(main_window(), frame->search_button), (Placement{170, 0, 70, 25}));
    EXPECT_EQ(inside(main_window(), result_view()), (Placement{0, 26, 240, 242}));
    EXPECT_EQ(GetDlgCtrlID(frame->search_button), 2011);
    EXPECT_EQ(platform_testing::control_text(frame->search_button), u"Search");
    EXPECT_TRUE(boxes.shown().empty());
    ASSERT_NE(frame->dictionary, nullptr);
    EXPECT_EQ(frame->result_view.dictionary, frame->dictionary.get());
    EXPECT_NE(frame->result_view.page, nullptr);
    // The focus is looked at only after the loop has run; everything above holds as soon as
    // start() returns.
    run();
    EXPECT_EQ(GetFocus(), search_box()) << "a word can be typed at once";
}

// No slot is registered, so start() succeeds with a notice and no dictionary. The list of shown
// boxes keeps growing, which is why the search's own error is looked for at index 1.
TEST_F(StartupTest, FirstRunAsksForADictionaryAndRunsWithoutOne)
{
    ASSERT_EQ(start(), 1);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, INSTALL_NOTICE);
    EXPECT_EQ(boxes.shown()[0].caption, u"Info");
    EXPECT_EQ(boxes.shown()[0].style, MB_OK);
    EXPECT_EQ(frame->dictionary, nullptr);
    EXPECT_EQ(frame->result_view.dictionary, nullptr);
    EXPECT_TRUE(dictionary_items().empty());

    type(u"apple");
    press_enter();
    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(boxes.shown()[1].text, u"No Dictionary Selected");
    EXPECT_EQ(boxes.shown()[1].caption, u"Error");
    EXPECT_EQ(boxes.shown()[1].style, MB_ICONERROR);
    EXPECT_EQ(platform_testing::control_text(result_view()), u"");
}

// One row of the table. `fruit` wins over `file`, and `file` counts only when `fruit` is false.
// `what` also becomes the end of the test's name, so it must be unique and hold only letters,
// digits and underscores.
struct WrongSlot {
    const char* what;
    const char* file;  // nullptr: a path that does not exist
    bool fruit;        // the fixture dictionary instead of `file`
    int type;
    bool reader_speaks;  // the reader shows its own messages first
};

// Test names stay the same from one run to the next.
void PrintTo(const WrongSlot& c, std::ostream* out)
{
    *out << c.what;
}

class WrongDictionaryTest : public ProgramTest, public ::testing::WithParamInterface<WrongSlot> {};

// A dictionary that cannot be opened does not stop start-up: start() still gives 1, and the
// program's own message comes last, after whatever the reader had to say.
TEST_P(WrongDictionaryTest, ShowsTheReadersMessageThenSaysTheDictionaryIsWrong)
{
    const WrongSlot& slot = GetParam();
    std::string path = slot.fruit  ? fruit_path
                       : slot.file ? folder.folder().write("other.dic", slot.file)
                                   : folder.folder().file("missing.dic");
    register_slot(0, u"Broken", path, slot.type);
    ASSERT_EQ(start(), 1);
    const auto& shown = boxes.shown();
    // More than one box means the reader spoke before the program did. For the unknown type no
    // reader message is expected, so the program's box stands alone.
    ASSERT_EQ(shown.size() > 1, slot.reader_speaks);
    EXPECT_EQ(shown.back().text, WRONG_DICTIONARY);
    EXPECT_EQ(shown.back().caption, u"Error");
    EXPECT_EQ(shown.back().style, MB_ICONERROR);
    // Looks at every box but the last. Writing i + 1 < size() rather than i < size() - 1 keeps the
    // unsigned size from wrapping when the list is empty.
    for (std::size_t i = 0; i + 1 < shown.size(); ++i)
        EXPECT_NE(shown[i].text, WRONG_DICTIONARY);
    EXPECT_EQ(frame->dictionary, nullptr);
    EXPECT_EQ(frame->result_view.dictionary, nullptr);
    // The slot stays listed and checked: only opening it failed.
    ASSERT_EQ(dictionary_items().size(), 1u);
    EXPECT_TRUE(dictionary_items()[0].checked);
}

// The last two rows use the good fixture file, so there only the slot's type can be at fault:
// another reader's type in one, a type with no reader message, 7, in the other.
INSTANTIATE_TEST_SUITE_P(Slots, WrongDictionaryTest,
                         ::testing::Values(WrongSlot{"missing_file", nullptr, false, DICTIONARY_PDIC, true},
                                           WrongSlot{"text_file_as_pdic", "just some text, not a dictionary\n", false,
                                                     DICTIONARY_PDIC, true},
                                           WrongSlot{"pdic_file_as_kdic", nullptr, true, DICTIONARY_KDIC, true},
                                           WrongSlot{"unknown_type", nullptr, true, 7, false}),
                         [](const ::testing::TestParamInfo<WrongSlot>& info) { return std::string(info.param.what); });

// The class name is registered first, so the program's own registration under that name fails.
// Start-up has to give 0 before a window or a result page exists, without a message box.
TEST_F(StartupTest, AClassThatCannotBeRegisteredStopsStartUpQuietly)
{
    WNDCLASSW taken{};
    taken.lpfnWndProc = &DefWindowProcW;
    taken.lpszClassName = u"Kelmo_taken";
    ASSERT_NE(RegisterClassW(&taken), 0);
    MainFrame stopped;
    EXPECT_EQ(create_main_window(stopped, u"Kelmo_taken", MAIN_WINDOW_TITLE, register_program_resources(), SW_SHOW), 0);
    EXPECT_EQ(stopped.main_window, nullptr);
    EXPECT_EQ(stopped.result_view.page, nullptr);
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(StartupTest, AMissingMenuBarStopsStartUpQuietlyAndTheWindowGoesWithMainFrame)
{
    // An instance whose resources lack the menu bar.
    static const char16_t caption[] = u"FILE";
    // The size is in bytes: four units of two bytes make 8, without the NUL. The array is static,
    // as is its text, so both outlast the test body.
    static const ResourceEntry only_a_string[] = {{RT_STRING, MAKEINTRESOURCEW(4001), caption, 8}};
    HINSTANCE bare = register_resource_module(only_a_string, 1);
    // Declared outside the block because the handle must still be at hand after MainFrame is gone,
    // when the test asks whether the window went with it.
    HWND made = nullptr;
    {
        MainFrame stopped;
        EXPECT_EQ(create_main_window(stopped, u"Kelmo_bare", MAIN_WINDOW_TITLE, bare, SW_SHOW), 0);
        made = stopped.main_window;
        // These three show how far start-up came: the main window was made, the menu bar failed,
        // and the search box was not reached.
        EXPECT_NE(made, nullptr);
        EXPECT_EQ(stopped.menu_bar, nullptr);
        EXPECT_EQ(stopped.search_box.window, nullptr);
    }
    EXPECT_FALSE(IsWindow(made));
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(StartupTest, EndsTheMessageLoopWhenTheWindowIsClosedFromOutside)
{
    register_slot(0, u"Fruit", fruit_path);
    ASSERT_EQ(start(), 1);
    // Sent, not posted: the window is destroyed before the call returns, so only the quit message
    // is left for the loop to find.
    SendMessageW(main_window(), WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(main_window()));
    MSG message{};
    EXPECT_EQ(GetMessageW(&message, nullptr, 0, 0), 0);  // the quit message
    EXPECT_EQ(message.wParam, 0u);
}

TEST_F(StartupTest, ExitPostsTheQuitMessageWithCodeZero)
{
    register_slot(0, u"Fruit", fruit_path);
    ASSERT_EQ(start(), 1);
    PostMessageW(main_window(), WM_COMMAND, 2001, 0);
    MSG message{};
    // GetMessageW gives 0 for the quit message but still fills `message`, so its code can be read
    // after the loop. The command is posted so that it passes through this loop as it would in the
    // program.
    while (GetMessageW(&message, nullptr, 0, 0))
        DispatchMessageW(&message);
    EXPECT_EQ(message.message, WM_QUIT);
    EXPECT_EQ(message.wParam, 0u);
    EXPECT_TRUE(IsWindow(main_window()));  // windows end with the process
}

}  // namespace
