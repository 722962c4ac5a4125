// A helper program a test starts and ends: a viewer, a notification server
// stand-in, a selection owner.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

class ChildProcess {
public:
    // Starts `program` with `arguments` in this process's environment.
    ChildProcess(const std::string& program, const std::vector<std::string>& arguments);
    // Ends the child (SIGTERM, then SIGKILL if it lingers) and waits for it.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return pid_; }
    bool started() const { return pid_ > 0; }
    // True while the child has not ended.
    bool running();

private:
    pid_t pid_ = -1;
    bool ended_ = false;
};
