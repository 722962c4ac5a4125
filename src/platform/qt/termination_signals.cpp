// SIGTERM, SIGINT and SIGHUP end the program as the desktop's close button
// does. The handler only writes to a pipe; the event loop reads it and makes
// the same close request, so the program leaves through its message loop,
// destroys its windows and takes its socket and records out of the station.
#include <QCoreApplication>
#include <QSocketNotifier>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "platform/qt/screen.h"
#include "platform/user/platform_start.h"

namespace {

int signal_pipe[2] = {-1, -1};

void on_termination_signal(int)
{
    int saved = errno;
    char byte = 1;
    // A full pipe already holds a close request.
    if (::write(signal_pipe[1], &byte, 1) < 0) {}
    errno = saved;
}

}  // namespace

bool close_on_termination_signals()
{
    if (signal_pipe[0] >= 0)
        return true;
    if (QCoreApplication::instance() == nullptr || ::pipe2(signal_pipe, O_NONBLOCK | O_CLOEXEC) != 0)
        return false;
    auto* notifier = new QSocketNotifier(signal_pipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, [] {
        char bytes[64];
        while (::read(signal_pipe[0], bytes, sizeof bytes) > 0) {}
        platform_qt::close_from_desktop();
    });
    struct sigaction action {};
    action.sa_handler = on_termination_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal_number : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(signal_number, &action, nullptr);
    return true;
}
