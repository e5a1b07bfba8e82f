#pragma once
// A tablet on the far side of a pseudo-terminal pair: tests open the port on
// the slave side's device and write recorded packets into the master side.
#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <cstdint>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace kavro::digitiser::testsupport {

// One recorded packet: the bytes of one line of a session file.
using Packet = std::vector<std::uint8_t>;

// A session file: lines of hex bytes, one packet a line; '#' starts a comment.
inline std::vector<Packet> ReadSession(const std::string& path) {
    std::vector<Packet> out;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        Packet p;
        std::string w;
        while (words >> w) p.push_back(static_cast<std::uint8_t>(std::stoul(w, nullptr, 16)));
        if (!p.empty()) out.push_back(p);
    }
    return out;
}

class PtyTablet {
public:
    PtyTablet() {
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
        const char* name = ptsname(master_);
        if (!name) return;
        device_ = name;
        // Raw: the line discipline passes every byte as it is.
        termios t{};
        if (tcgetattr(master_, &t) == 0) {
            cfmakeraw(&t);
            tcsetattr(master_, TCSANOW, &t);
        }
    }
    ~PtyTablet() {
        if (master_ >= 0) ::close(master_);
    }
    PtyTablet(const PtyTablet&) = delete;
    PtyTablet& operator=(const PtyTablet&) = delete;

    bool ok() const { return master_ >= 0 && !device_.empty(); }
    const std::string& Device() const { return device_; }

    bool Send(const Packet& p) {
        std::size_t done = 0;
        while (done < p.size()) {
            const ssize_t n = ::write(master_, p.data() + done, p.size() - done);
            if (n <= 0) return false;
            done += static_cast<std::size_t>(n);
        }
        return true;
    }

private:
    int master_ = -1;
    std::string device_;
};

// Runs the event loop until `done` holds or five seconds have passed.
inline bool ProcessUntil(const std::function<bool()>& done) {
    QDeadlineTimer deadline(5000);
    while (!done()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(1);
    }
    return true;
}

}  // namespace kavro::digitiser::testsupport
