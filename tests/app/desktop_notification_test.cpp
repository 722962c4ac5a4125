// The quick check's desktop notification, on a private session bus with a
// notification server stand-in of our own: what it carries, that the next
// check replaces it, that its Ok removes the bubble and that the program's
// end closes it.
#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QWidget>

#include "program_fixture.h"

#include "platform/base/wide_string.h"
#include "platform/user/windows.h"
#include "support/child_process.h"
#include "support/temp_folder.h"

namespace {

using platform_testing::shown_notifications;

const QString SERVICE = QStringLiteral("org.freedesktop.Notifications");

// Splits the log into one list of fields per call: a line "Notify", tab, "7", tab, "0" becomes
// three strings. Empty fields are kept, so positions stay fixed.
std::vector<std::vector<std::string>> read_log(const std::string& path)
{
    std::vector<std::vector<std::string>> calls;
    std::string text = TempFolder::read(path);
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        // A last line without its newline may still be in the middle of being written, so it is
        // left for a later read.
        if (end == std::string::npos)
            break;
        std::vector<std::string> fields;
        std::string line = text.substr(at, end - at);
        for (std::size_t from = 0;;) {
            std::size_t tab = line.find('\t', from);
            // For the last field tab is npos, which makes the length huge; substr cuts it to what
            // the line still holds.
            fields.push_back(line.substr(from, tab - from));
            if (tab == std::string::npos)
                break;
            from = tab + 1;
        }
        calls.push_back(fields);
        at = end + 1;
    }
    return calls;
}

class DesktopNotificationTest : public ProgramTest {
protected:
    // The order matters: the server must own its name before the program starts, and the other
    // window is activated last, or the device screen would be the active one and no desktop
    // notification would be sent.
    void SetUp() override
    {
        log_path = log_folder.file("calls.log");
        server = std::make_unique<ChildProcess>(NOTIFICATION_SERVER, std::vector<std::string>{log_path});
        ASSERT_TRUE(server->started());
        QElapsedTimer waited;
        waited.start();
        // The wait runs the event loop in steps of 20 ms for at most 10 s. The check after it
        // tells a registered name from a wait that ran out.
        while (!QDBusConnection::sessionBus().interface()->isServiceRegistered(SERVICE) && waited.elapsed() < 10000)
            platform_testing::run_for(20);
        ASSERT_TRUE(QDBusConnection::sessionBus().interface()->isServiceRegistered(SERVICE));

        register_slot(0, u"Fruit",
                      write_dictionary("fruit.dic", {{"bat", "a flying animal"}, {"tag", "<b>bold</b> & more"}}));
        ASSERT_EQ(start(), 1);
        // Another desktop window is active: the device screen is behind it.
        other.setWindowTitle(QStringLiteral("Other program"));
        other.resize(100, 100);
        other.show();
        other.activateWindow();
        run();
    }

    // The message is posted, not sent, so the quick check happens while run() works through the
    // queue.
    void paste(const char16_t* word)
    {
        put_on_clipboard(main_window(), word);
        PostMessageW(main_window(), WM_PASTE, 0, 0);
        run();
    }

    // The log once it holds `count` calls (or after a generous wait).
    std::vector<std::vector<std::string>> calls(std::size_t count)
    {
        QElapsedTimer waited;
        waited.start();
        while (read_log(log_path).size() < count && waited.elapsed() < 10000)
            platform_testing::run_for(20);
        // A little longer than needed, so that a surplus call also reaches the log and fails the
        // caller's check of the size.
        platform_testing::run_for(50);
        return read_log(log_path);
    }

    TempFolder log_folder;
    std::string log_path;
    // Declared after log_folder and so destroyed before it: the server object goes while the
    // folder it logs to still exists.
    std::unique_ptr<ChildProcess> server;
    QWidget other;
};

TEST_F(DesktopNotificationTest, CarriesTitleEscapedTextOkAndTheLifetimeAndIsReplacedThenClosed)
{
    paste(u"tag");
    auto log = calls(1);
    ASSERT_EQ(log.size(), 1u);
    // Field 1 is the number the server gave the notification. It cannot be known beforehand, so it
    // is taken from the log and tested through the later calls that refer to it. Field 2 is the
    // number to replace, 0 for none, and the last field is the lifetime in milliseconds.
    const std::vector<std::string> first = {"Notify",    log[0][1],      "0",
                                            "Kelmo",     "Kelmo Window", "tag &lt;b&gt;bold&lt;/b&gt; &amp; more",
                                            "cmd:10|Ok", "20000"};
    EXPECT_EQ(log[0], first);

    paste(u"bat");
    log = calls(2);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[1][0], "Notify");
    EXPECT_EQ(log[1][2], log[0][1]) << "replaces the first";
    EXPECT_EQ(log[1][5], "bat a flying animal");

    stop();
    log = calls(3);
    ASSERT_EQ(log.size(), 3u);
    // The call made at the program's end must name the latest notification.
    EXPECT_EQ(log[2], (std::vector<std::string>{"CloseNotification", log[1][1]}));
}

TEST_F(DesktopNotificationTest, ItsOkRemovesTheBubble)
{
    paste(u"bat");
    auto log = calls(1);
    ASSERT_EQ(log.size(), 1u);
    ASSERT_EQ(shown_notifications().size(), 1u);
    QDBusMessage press = QDBusMessage::createMethodCall(SERVICE, QStringLiteral("/org/freedesktop/Notifications"),
                                                        QStringLiteral("org.kelmo.test.NotificationServer"),
                                                        QStringLiteral("InvokeAction"));
    // D-Bus arguments carry their type, so the number is narrowed to the 32-bit unsigned form that
    // notification ids have. "cmd:10" is the key sent along with the "Ok" label.
    press << static_cast<uint>(std::stoul(log[0][1])) << QStringLiteral("cmd:10");
    QDBusConnection::sessionBus().call(press);
    QElapsedTimer waited;
    waited.start();
    // The call above blocks without running the event loop, so the program can learn of the press
    // only while this loop runs it.
    while (!shown_notifications().empty() && waited.elapsed() < 10000)
        platform_testing::run_for(20);
    EXPECT_TRUE(shown_notifications().empty());
    log = calls(2);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[1], (std::vector<std::string>{"CloseNotification", log[0][1]}));
}

TEST_F(DesktopNotificationTest, WhileTheDeviceScreenIsActiveOnlyTheBubbleShows)
{
    QWidget* screen = nullptr;
    // The device screen is recognised by its width of 240; the other window is excluded by its
    // title.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->windowTitle() != QStringLiteral("Other program") && widget->isVisible() && widget->width() == 240)
            screen = widget;
    ASSERT_NE(screen, nullptr);
    // Undoes the activation of the other window at the end of SetUp.
    screen->activateWindow();
    run();
    ASSERT_TRUE(screen->isActiveWindow());
    paste(u"bat");
    // Gives a notification sent by mistake time to reach the log before the log is expected to be
    // empty.
    platform_testing::run_for(200);
    EXPECT_EQ(shown_notifications().size(), 1u);
    EXPECT_TRUE(read_log(log_path).empty());
}

}  // namespace
