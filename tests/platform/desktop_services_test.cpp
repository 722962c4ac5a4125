// Clipboard, fonts, pictures from resources, buttons, notifications, the
// device screen's picture, and exclusive files seen from the UI.
#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <cstring>
#include <gtest/gtest.h>

#include "platform/base/file_api.h"
#include "platform/base/wide_string.h"
#include "platform/gdi/gdi_api.h"
#include "platform/shell/shell_api.h"
#include "platform/testing/testing.h"
#include "support/temp_folder.h"
#include "support/test_windows.h"

namespace {

// A 16 x 16, 24-bit device-independent bitmap, bottom-up, all one colour.
std::vector<unsigned char> solid_bitmap(unsigned char blue, unsigned char green, unsigned char red)
{
    // A 40-byte header and 16 rows of 16 pixels, 808 bytes in all. A row takes 48 bytes, already a
    // multiple of 4, so no padding is needed. Header fields not set below stay zero.
    std::vector<unsigned char> dib(40 + 16 * 16 * 3, 0);
    // memcpy writes at any offset without regard to alignment, but in the machine's own byte
    // order, so the helper relies on a little-endian machine to match the format.
    auto put32 = [&dib](std::size_t at, std::uint32_t value) { std::memcpy(&dib[at], &value, 4); };
    // Header size, width and height; the positive height is what makes the rows run bottom-up.
    put32(0, 40);
    put32(4, 16);
    put32(8, 16);
    // Planes and bits per pixel are 16-bit fields. Both values fit the low byte, and the high byte
    // is already zero.
    dib[12] = 1;
    dib[14] = 24;
    // Pixels are stored blue first, which is also the order of the parameters.
    for (std::size_t i = 40; i + 2 < dib.size(); i += 3) {
        dib[i] = blue;
        dib[i + 1] = green;
        dib[i + 2] = red;
    }
    return dib;
}

// An icon file with one 32 x 32, 24-bit image of one colour.
std::vector<unsigned char> solid_icon(unsigned char blue, unsigned char green, unsigned char red)
{
    const std::uint32_t pixels = 32 * 32 * 3;
    const std::uint32_t mask = 32 * 4;  // one bit per pixel, rows of 4 bytes
    // The header, 3072 bytes of colour and 128 of mask make 3240. Colour rows are 96 bytes and
    // mask rows 4, so neither needs padding.
    const std::uint32_t image = 40 + pixels + mask;
    std::vector<unsigned char> file(6 + 16 + image, 0);
    auto put16 = [&file](std::size_t at, std::uint16_t value) { std::memcpy(&file[at], &value, 2); };
    auto put32 = [&file](std::size_t at, std::uint32_t value) { std::memcpy(&file[at], &value, 4); };
    put16(2, 1);    // icon
    put16(4, 1);    // one image
    file[6] = 32;   // width
    file[7] = 32;   // height
    put16(10, 1);   // planes
    put16(12, 24);  // bits
    // The directory entry ends with the size of the image data and its offset: 22 is the 6-byte
    // file header plus this one 16-byte entry.
    put32(14, image);
    put32(18, 22);
    put32(22, 40);
    put32(26, 32);
    put32(30, 64);  // the colour image and its mask
    put16(34, 1);
    put16(36, 24);
    // Stops where the mask begins. The mask bytes stay zero, which marks each pixel as opaque.
    for (std::size_t i = 22 + 40; i < 22 + 40 + pixels; i += 3) {
        file[i] = blue;
        file[i + 1] = green;
        file[i + 2] = red;
    }
    return file;
}

// The record of received messages outlives a single test, so it is emptied before each one.
// Afterwards the frames go first and the queue is drained second, so that work left over from
// their destruction doesn't run into the next test.
class DesktopServices : public ::testing::Test {
protected:
    void SetUp() override { clear_received(); }
    void TearDown() override
    {
        destroy_test_frames();
        platform_testing::run_until_idle();
    }
};

TEST_F(DesktopServices, ClipboardTextInTheProgramsView)
{
    HWND frame = make_test_frame();
    ASSERT_TRUE(OpenClipboard(frame));
    EXPECT_FALSE(OpenClipboard(frame));  // already open
    EmptyClipboard();
    std::u16string text = u"two\r\nlines";
    // Takes the text pointer itself where Win32 expects a memory handle. The program's CR LF must
    // reach the desktop as a lone LF, and the second half of the test checks the way back.
    EXPECT_NE(SetClipboardData(CF_UNICODETEXT, text.data()), nullptr);
    CloseClipboard();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("two\nlines"));

    QApplication::clipboard()->setText(QStringLiteral("from the desktop\n"));
    // Asking for a format works with the clipboard closed; fetching the data doesn't, as the next
    // check shows.
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
    EXPECT_EQ(GetClipboardData(CF_UNICODETEXT), nullptr);  // not open
    ASSERT_TRUE(OpenClipboard(frame));
    auto* data = static_cast<const WCHAR*>(GetClipboardData(CF_UNICODETEXT));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::u16string(data), u"from the desktop\r\n");
    CloseClipboard();

    QApplication::clipboard()->clear();
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_UNICODETEXT));
}

TEST_F(DesktopServices, FontFamiliesEnumerationStopsAtZero)
{
    // Travels through the LPARAM, because a lambda with captures can't be converted to the plain
    // function pointer that the enumeration takes.
    struct Count {
        int calls = 0;
        int stop_after = 0;
        std::u16string first;
    };
    FONTENUMPROCW counting = [](const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM data) -> int {
        auto* count = reinterpret_cast<Count*>(data);
        if (count->calls++ == 0)
            count->first = font->lfFaceName;
        // Going on needs a nonzero result. With stop_after 1 the first call raises calls to 1, 1 <
        // 1 fails, and the zero ends the enumeration.
        return count->calls < count->stop_after ? 1 : 0;
    };
    HWND frame = make_test_frame();
    HDC dc = GetDC(frame);
    // A limit of about a million is never reached, so the callback doesn't stop the run and the
    // function returns the last callback result, 1.
    Count all{0, 1 << 20, {}};
    EXPECT_EQ(EnumFontFamiliesW(dc, nullptr, counting, reinterpret_cast<LPARAM>(&all)), 1);
    // Every desktop family, and "Tahoma" first whether the desktop has it or not.
    const QStringList desktop = QFontDatabase::families();
    // On a desktop with 40 families and no Tahoma this expects 41 calls, and 40 if Tahoma is one
    // of them.
    EXPECT_EQ(all.calls, static_cast<int>(desktop.size()) + (desktop.contains(QStringLiteral("Tahoma")) ? 0 : 1));
    EXPECT_EQ(all.first, u"Tahoma");
    ASSERT_GE(all.calls, 1);
    Count one{0, 1, {}};
    // Returns the callback's zero, which tells a stopped enumeration from a complete one.
    EXPECT_EQ(EnumFontFamiliesW(dc, nullptr, counting, reinterpret_cast<LPARAM>(&one)), 0);
    EXPECT_EQ(one.calls, 1);
    EXPECT_EQ(one.first, all.first);
    EXPECT_EQ(ReleaseDC(frame, dc), 1);
}

TEST_F(DesktopServices, FontsFromLogfontFallBackForMissingFaces)
{
    HWND frame = make_test_frame();
    HWND edit =
        CreateWindowExW(0, u"Edit", u"", WS_CHILD | WS_VISIBLE, 0, 0, 170, 25, frame, nullptr, nullptr, nullptr);
    // Taken from the desktop's own list, so the face surely exists; the list must not be empty.
    const QString present = QFontDatabase::families().front();
    LOGFONTW logfont{};
    logfont.lfHeight = 16;
    // The charset asks for Japanese although the face is simply the first family found. The face
    // named must still be the one used.
    logfont.lfCharSet = SHIFTJIS_CHARSET;
    wide_copy(logfont.lfFaceName, LF_FACESIZE, present.toStdU16String().c_str());
    HFONT font = CreateFontIndirectW(&logfont);
    ASSERT_NE(font, nullptr);
    SendMessageW(edit, WM_SETFONT, reinterpret_cast<WPARAM>(font), 0);
    EXPECT_EQ(SendMessageW(edit, WM_GETFONT, 0, 0), reinterpret_cast<LRESULT>(font));
    EXPECT_EQ(platform_testing::font_family(edit), present.toStdU16String());

    // Only the face name changes; height and charset stay as they were.
    wide_copy(logfont.lfFaceName, LF_FACESIZE, u"Tahoma-Not-Installed");
    HFONT missing = CreateFontIndirectW(&logfont);
    ASSERT_NE(missing, nullptr);
    SendMessageW(edit, WM_SETFONT, reinterpret_cast<WPARAM>(missing), 0);
    // Which family steps in depends on the desktop, so the test asks only that there is one.
    EXPECT_FALSE(platform_testing::font_family(edit).empty());
    EXPECT_TRUE(DeleteObject(font));
    // The handle is gone after the first deletion, so a second one must report failure. By then
    // the edit control already uses the other font.
    EXPECT_FALSE(DeleteObject(font));
    DeleteObject(missing);
    // A stock object isn't the program's to delete, and the call reports that by returning false.
    EXPECT_FALSE(DeleteObject(GetStockObject(WHITE_BRUSH)));
}

TEST_F(DesktopServices, BitmapAndIconStaticsFromResources)
{
    // Static like the table below, which holds a raw pointer into these bytes: both must be alive
    // whenever the module's resources are read.
    static std::vector<unsigned char> red = solid_bitmap(0, 0, 255);
    static const ResourceEntry resources[] = {{RT_BITMAP, u"TRAY_BMP", red.data(), static_cast<DWORD>(red.size())}};
    HINSTANCE instance = register_resource_module(resources, 1);
    // The lower-case name must find TRAY_BMP, as resource names are compared without regard to
    // case.
    HBITMAP bitmap = LoadBitmapW(instance, u"tray_bmp");
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(LoadBitmapW(instance, u"OTHER"), nullptr);

    // The test doesn't create this window; the platform has it ready under its class name.
    HWND bar = FindWindowW(u"HHTAskBar", nullptr);
    ASSERT_NE(bar, nullptr);
    RECT rect{};
    GetWindowRect(bar, &rect);
    EXPECT_EQ(rect.bottom - rect.top, 26);
    HWND icon = CreateWindowExW(0, u"STATIC", u"", WS_CHILD | WS_VISIBLE | SS_BITMAP, 135, 6, 16, 16, bar, nullptr,
                                nullptr, nullptr);
    ASSERT_NE(icon, nullptr);
    // The message returns the image shown before, and a new static has none.
    EXPECT_EQ(SendMessageW(icon, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap)), 0);
    auto* label = static_cast<QLabel*>(widget_of(icon));
    QImage shown = label->pixmap().toImage();
    ASSERT_EQ(shown.size(), QSize(16, 16));
    // A pixel from the middle. The bytes 0, 0, 255 were written blue first, so this must be pure
    // red.
    EXPECT_EQ(QColor(shown.pixel(8, 8)), QColor(255, 0, 0));
    EXPECT_EQ(SendMessageW(icon, STM_GETIMAGE, IMAGE_BITMAP, 0), reinterpret_cast<LRESULT>(bitmap));

    // A tap on the static reaches its procedure as WM_LBUTTONDOWN.
    static int taps = 0;
    // Static because the procedure below can't capture anything and still has to reach the one it
    // replaces.
    static WNDPROC previous = nullptr;
    // The initialiser of a static runs only once, so the count is reset here for repeated runs in
    // one process.
    taps = 0;
    WNDPROC counting = [](HWND window, UINT message, WPARAM wparam, LPARAM lparam) -> LRESULT {
        // lparam packs the position, x in the low word and y in the high word. Only a tap at
        // exactly (3, 4), relative to the control, counts.
        if (message == WM_LBUTTONDOWN && LOWORD(lparam) == 3 && HIWORD(lparam) == 4)
            ++taps;
        return CallWindowProcW(previous, window, message, wparam, lparam);
    };
    previous = reinterpret_cast<WNDPROC>(SetWindowLongW(icon, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(counting)));
    QTest::mouseClick(label, Qt::LeftButton, Qt::NoModifier, QPoint(3, 4));
    EXPECT_EQ(taps, 1);
    // The window goes before the bitmap it displays.
    DestroyWindow(icon);
    DeleteObject(bitmap);
}

TEST_F(DesktopServices, IconStaticInADialogTakesTheIconsSize)
{
    static std::vector<unsigned char> icon = solid_icon(255, 0, 0);
    static const ResourceEntry resources[] = {
        {RT_GROUP_ICON, MAKEINTRESOURCEW(1000), icon.data(), static_cast<DWORD>(icon.size())}};
    HINSTANCE instance = register_resource_module(resources, 1);
    HICON loaded = LoadIconW(instance, MAKEINTRESOURCEW(1000));
    ASSERT_NE(loaded, nullptr);
    // Destroyed before the dialog opens, so the dialog has to load the picture itself by its
    // number.
    EXPECT_TRUE(DestroyIcon(loaded));

    // The icon's width and height are both 0 in the template, so the 32 x 32 expected below can
    // only come from the picture.
    static const DLGITEMTEMPLATEW items[] = {
        {WS_CHILD | WS_VISIBLE | SS_ICON, 0, 5, 20, 0, 0, -1, u"STATIC", MAKEINTRESOURCEW(1000)},
        {WS_CHILD | WS_VISIBLE | SS_CENTER | WS_GROUP, 0, 10, 10, 120, 10, 7, u"STATIC", u"Kelmo Ver 2.0"}};
    static const DLGTEMPLATEW about = {
        WS_POPUP | WS_CAPTION | DS_SETFONT, 0, 0, 0, 140, 150, u"ABOUT", 9, u"SYSTEM", items, 2};
    static QSize icon_size;
    static std::u16string line;
    DLGPROC procedure = [](HWND dialog, UINT message, WPARAM, LPARAM) -> INT_PTR {
        if (message != WM_INITDIALOG)
            return FALSE;
        // The icon's identifier is -1, so it is reached as the first child, which is the first
        // item of the template.
        HWND picture = GetWindow(dialog, GW_CHILD);
        icon_size = widget_of(picture)->size();
        line = platform_testing::control_text(GetDlgItem(dialog, 7));
        // Ending the dialog during its own initialisation means no click is needed; the value
        // given here is what DialogBoxIndirectParamW returns.
        EndDialog(dialog, IDOK);
        return TRUE;
    };
    EXPECT_EQ(DialogBoxIndirectParamW(instance, &about, make_test_frame(), procedure, 0), IDOK);
    EXPECT_EQ(icon_size, QSize(32, 32));
    EXPECT_EQ(line, u"Kelmo Ver 2.0");
}

TEST_F(DesktopServices, ButtonsSendTheirIdentifierToTheParent)
{
    HWND frame = make_test_frame();
    // For a child window the menu argument carries the control's identifier, which comes back in
    // the low word of WM_COMMAND.
    HWND button = CreateWindowExW(0, u"BUTTON", u"Search", WS_CHILD | WS_VISIBLE, 170, 0, 70, 25, frame,
                                  reinterpret_cast<HMENU>(2011), nullptr, nullptr);
    HWND check = CreateWindowExW(0, u"BUTTON", u"Check", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, 0, 40, 100, 20, frame,
                                 reinterpret_cast<HMENU>(1022), nullptr, nullptr);
    // Drops whatever the parent received while its controls were created.
    clear_received();
    QTest::mouseClick(widget_of(button), Qt::LeftButton);
    // Aims at the left edge, halfway down the 20-pixel height, where the box itself is drawn.
    QTest::mouseClick(widget_of(check), Qt::LeftButton, Qt::NoModifier, QPoint(5, 10));
    auto commands = received_of(WM_COMMAND);
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(LOWORD(commands[0].wparam), 2011);
    EXPECT_EQ(commands[0].lparam, reinterpret_cast<LPARAM>(button));
    EXPECT_EQ(LOWORD(commands[1].wparam), 1022);
    // An automatic check box changes its own state; the parent does nothing for it.
    EXPECT_TRUE(platform_testing::is_checked(check));
    EXPECT_EQ(platform_testing::control_text(button), u"Search");
}

TEST_F(DesktopServices, NotificationsStayUntilRemovedOrReplaced)
{
    const CLSID clsid = {0xCA777AF7, 0x3CDE, 0x4C15, {0xA7, 0xCD, 0x81, 0xF6, 0x29, 0xAB, 0xA6, 0xB8}};
    SHNOTIFICATIONDATA data{};
    // The fixed handheld size, not sizeof.
    data.cbStruct = SHNOTIFICATIONDATA_HANDHELD_SIZE;
    data.dwID = 10000;
    data.npPriority = SHNP_INFORM;
    data.csDuration = 20;
    data.clsid = clsid;
    data.pszHTML = u"<html><body><font face=\"Tahoma\" size=6>apple\r\nfruit\r <br>"
                   u"<input type=button name='cmd:10' value='Ok'></body></html>";
    data.pszTitle = u"Kelmo Window";
    ASSERT_EQ(SHNotificationAdd(&data), S_OK);
    data.pszHTML = u"<html><body>no word</body></html>";
    // Same class identifier and dwID as before, so this replaces the first notification: one
    // remains, with the new text.
    ASSERT_EQ(SHNotificationAdd(&data), S_OK);
    auto shown = platform_testing::shown_notifications();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, u"Kelmo Window");
    EXPECT_EQ(shown[0].html, u"<html><body>no word</body></html>");
    EXPECT_EQ(shown[0].duration, 20u);
    EXPECT_EQ(SHNotificationRemove(&clsid, 10000), S_OK);
    EXPECT_TRUE(platform_testing::shown_notifications().empty());

    // The duration is in seconds, so this one has to be gone after the 1300 milliseconds below
    // without being removed.
    data.csDuration = 1;
    SHNotificationAdd(&data);
    platform_testing::run_for(1300);
    EXPECT_TRUE(platform_testing::shown_notifications().empty());

    // Its button closes it.
    data.csDuration = 20;
    data.pszHTML = u"<html><body>x<input type=button name='cmd:10' value='Ok'></body></html>";
    SHNotificationAdd(&data);
    platform_testing::run_until_idle();
    QPushButton* ok = nullptr;
    // allWidgets() lists hidden widgets too, so the button must be visible as well as labelled Ok.
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* button = qobject_cast<QPushButton*>(widget);
            button != nullptr && button->text() == QStringLiteral("Ok") && button->isVisible())
            ok = button;
    ASSERT_NE(ok, nullptr);
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_TRUE(platform_testing::shown_notifications().empty());
}

TEST_F(DesktopServices, DeviceScreenGrabIsTheScreen)
{
    TempFolder folder;
    HWND frame = make_test_frame(u"Grabbed");
    (void)frame;
    std::string path = folder.path() + "/screen.png";
    ASSERT_TRUE(platform_testing::grab_device_screen(path.c_str()));
    QImage image(QString::fromStdString(path));
    ASSERT_FALSE(image.isNull());
    // Holds at any scale of the 240 x 320 screen: for 480 x 640 both products are 153600.
    EXPECT_EQ(image.width() * 320, image.height() * 240);
    // The navigation bar's dark strip over the white work area.
    const int scale = image.width() / 240;
    EXPECT_LT(QColor(image.pixel(2 * scale, 2 * scale)).lightness(), 128);
    EXPECT_GT(QColor(image.pixel(120 * scale, 200 * scale)).lightness(), 200);
}

TEST_F(DesktopServices, ExclusiveFileRefusedToASecondOpenerFromTheUi)
{
    TempFolder folder;
    std::u16string path = utf8_to_utf16(folder.path() + "/Setting.dat");
    static std::u16string shared_path;
    shared_path = path;
    // A share mode of 0 refuses every other opener for as long as this handle is open.
    HANDLE first = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(first, INVALID_HANDLE_VALUE);

    // A button's command opens the same file from a window procedure.
    static HANDLE second = nullptr;
    static WNDPROC previous = nullptr;
    HWND frame = make_test_frame();
    WNDPROC opener = [](HWND window, UINT message, WPARAM wparam, LPARAM lparam) -> LRESULT {
        if (message == WM_COMMAND && LOWORD(wparam) == 3000) {
            // OPEN_EXISTING on a file that does exist: while the first handle is open, the sharing
            // rule is what makes this fail.
            second = CreateFileW(shared_path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                 nullptr);
            if (second == INVALID_HANDLE_VALUE)
                MessageBoxW(nullptr, u"busy", u"Error", MB_ICONERROR);
            return 0;
        }
        return CallWindowProcW(previous, window, message, wparam, lparam);
    };
    previous = reinterpret_cast<WNDPROC>(SetWindowLongW(frame, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(opener)));
    HWND button = CreateWindowExW(0, u"BUTTON", u"Open", WS_CHILD | WS_VISIBLE, 0, 0, 70, 25, frame,
                                  reinterpret_cast<HMENU>(3000), nullptr, nullptr);
    // Must be in place before the click. It records the box and answers it, where a real one would
    // wait for a user.
    platform_testing::ScriptedMessageBoxes boxes;
    QTest::mouseClick(widget_of(button), Qt::LeftButton);
    EXPECT_EQ(second, INVALID_HANDLE_VALUE);
    ASSERT_EQ(boxes.shown().size(), 1u);
    // Releasing the first handle is the only change between the two clicks, so the second open
    // must succeed.
    CloseHandle(first);
    QTest::mouseClick(widget_of(button), Qt::LeftButton);
    EXPECT_NE(second, INVALID_HANDLE_VALUE);
    CloseHandle(second);
}

}  // namespace
