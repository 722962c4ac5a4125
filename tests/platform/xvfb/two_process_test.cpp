// Two processes on one X display: the second finds the first's window by
// class and title, brings it forward and sends it a message that puts text
// on the desktop clipboard, reads that text, has the first's child control
// copy its selection, then puts its own text there for the first to read.
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/testing/testing.h"
#include "platform/user/windows.h"
#include "support/private_station.h"
#include "support/temp_folder.h"
#include "support/wait_for.h"

namespace {

std::string peer_program;

TEST(TwoProcesses, FindForegroundSendAndShareTheClipboard)
{
    TempFolder folder;
    const std::string report = folder.file("report.txt");
    pid_t peer = fork();
    ASSERT_GE(peer, 0);
    if (peer == 0) {
        execl(peer_program.c_str(), peer_program.c_str(), report.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    ASSERT_TRUE(wait_for([&] { return std::filesystem::exists(report + ".ready"); }, 10000));

    HWND found = FindWindowW(u"PeerFrame", u"Peer One");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(FindWindowW(u"PeerFrame", u"Peer Two"), nullptr);
    EXPECT_NE(GetWindow(found, GW_CHILD), nullptr);
    ASSERT_TRUE(SetForegroundWindow(reinterpret_cast<HWND>(reinterpret_cast<std::uintptr_t>(found) | 1)));
    EXPECT_EQ(GetForegroundWindow(), found);

    QApplication::clipboard()->clear();
    EXPECT_EQ(SendMessageW(found, 0x8001, 0, 0), 1);
    std::u16string copied;
    ASSERT_TRUE(wait_for(
        [&] {
            if (!OpenClipboard(nullptr))
                return false;
            auto* data = static_cast<const WCHAR*>(GetClipboardData(CF_UNICODETEXT));
            copied = data != nullptr ? std::u16string(data) : std::u16string();
            CloseClipboard();
            return !copied.empty();
        },
        5000));
    EXPECT_EQ(copied, u"text from the first");

    // A viewer's copy: WM_COPY to the first child of the window in front.
    HWND viewer = GetWindow(found, GW_CHILD);
    ASSERT_NE(viewer, nullptr);
    SendMessageW(viewer, WM_COPY, 0, 0);
    ASSERT_TRUE(wait_for([] { return QApplication::clipboard()->text() == QStringLiteral("selected"); }, 5000));

    ASSERT_TRUE(OpenClipboard(nullptr));
    std::u16string mine = u"text from the second";
    SetClipboardData(CF_UNICODETEXT, mine.data());
    CloseClipboard();
    ASSERT_TRUE(PostMessageW(found, 0x8002, 0, 0));
    int status = 0;
    ASSERT_TRUE(wait_for([&] { return waitpid(peer, &status, WNOHANG) == peer; }, 10000));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::ifstream file(report);
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_EQ(text.str(), "text from the second");
    // Its window is gone with it.
    EXPECT_TRUE(wait_for([] { return FindWindowW(u"PeerFrame", u"Peer One") == nullptr; }, 3000));
}

}  // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PEER_PROGRAM\n", argv[0]);
        return 2;
    }
    peer_program = argv[1];
    // The peer inherits the private station and so meets only this test.
    std::string station = use_private_station();
    start_platform(argc, argv);
    int result = RUN_ALL_TESTS();
    stop_platform();
    remove_private_station(station);
    return result;
}
