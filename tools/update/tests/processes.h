#pragma once
// Programs the updater's tests start: the built kavro7 and update in a
// scratch program folder, and a wait for what they do.
#include <QApplication>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace kavro::update::testing {

inline std::string builtProgram(const std::string& name) { return std::string(KAVRO_BUILD_DIR) + "/program/" + name; }

// Waits, handling events, until `done` holds; false after `seconds`.
inline bool waitFor(const std::function<bool()>& done, double seconds = 20) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        if (QCoreApplication::instance()) QApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// A started program with extra environment entries; stdout to `out` when given.
inline pid_t startProgram(const std::vector<std::string>& argv, const std::vector<std::string>& env = {},
                          const std::string& out = "/dev/null") {
    const pid_t pid = ::fork();
    if (pid == 0) {
        for (const std::string& e : env) ::putenv(const_cast<char*>(e.c_str()));
        if (FILE* f = std::freopen(out.c_str(), "w", stdout); !f) ::_exit(126);
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    return pid;
}

// The exit code, or -signal; -1000 when it did not end within `seconds`.
inline int waitExit(pid_t pid, double seconds = 60) {
    int status = 0;
    const bool ended = waitFor([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, seconds);
    if (!ended) return -1000;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

}  // namespace kavro::update::testing
