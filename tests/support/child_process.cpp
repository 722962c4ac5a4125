/*
 * Starts a program and follows it by its pid. Once waitpid has collected the child, ended_ keeps
 * later calls from waiting on or signalling a pid that the system may have given to another
 * process.
 */
#include "support/child_process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

extern char** environ;

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments)
{
    // Owns the characters argv points to, and is filled completely first because growing it could
    // move them.
    std::vector<std::string> words{program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
        pid_ = -1;
}

bool ChildProcess::running()
{
    if (pid_ <= 0 || ended_)
        return false;
    if (waitpid(pid_, nullptr, WNOHANG) == pid_)
        ended_ = true;
    return !ended_;
}

ChildProcess::~ChildProcess()
{
    if (!running())
        return;
    kill(pid_, SIGTERM);
    // Allows about two seconds, 100 polls of 20 ms, before the kill.
    for (int i = 0; i < 100; ++i) {
        if (waitpid(pid_, nullptr, WNOHANG) == pid_)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
}
