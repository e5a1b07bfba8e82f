#pragma once
// A peer on the far side of a pseudo-terminal pair: tests open the port on
// the slave side's device; the peer writes into the master side, plays a
// script (wait for bytes, then answer) on a thread of its own and records
// every byte the program sent.
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <atomic>
#include <cstdint>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace kavro::devices::testsupport {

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

// One step of a script: once `expect` has arrived (since the previous
// step's match; empty: at once), `answer` is sent.
struct PeerStep {
    std::string expect;
    std::string answer;
};

class PtyPeer {
public:
    PtyPeer() {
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
    ~PtyPeer() {
        Stop();
        if (master_ >= 0) ::close(master_);
    }
    PtyPeer(const PtyPeer&) = delete;
    PtyPeer& operator=(const PtyPeer&) = delete;

    bool ok() const { return master_ >= 0 && !device_.empty(); }
    const std::string& Device() const { return device_; }

    bool Send(const Packet& p) { return Send(std::string(p.begin(), p.end())); }
    bool Send(const std::string& bytes) {
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(master_, bytes.data() + done, bytes.size() - done);
            if (n <= 0) return false;
            done += static_cast<std::size_t>(n);
        }
        return true;
    }

    // Plays the script on a thread of its own; recording goes on after its
    // last step until Stop.
    void Play(std::vector<PeerStep> script) {
        Stop();
        script_ = std::move(script);
        step_ = 0;
        stop_ = false;
        thread_ = std::thread([this] { run(); });
    }
    void Stop() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }
    // Every byte the program sent while the script played.
    std::string Received() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return received_;
    }
    bool Finished() const { return step_.load() >= script_.size(); }

private:
    void run() {
        std::string since;
        while (!stop_) {
            while (step_ < script_.size()) {
                const PeerStep& s = script_[step_];
                const std::size_t at = s.expect.empty() ? 0 : since.find(s.expect);
                if (at == std::string::npos) break;
                since.erase(0, at + s.expect.size());
                if (!s.answer.empty()) Send(s.answer);
                ++step_;
            }
            pollfd p{master_, POLLIN, 0};
            if (::poll(&p, 1, 5) <= 0 || !(p.revents & POLLIN)) continue;
            char buf[4096];
            const ssize_t n = ::read(master_, buf, sizeof buf);
            if (n <= 0) continue;
            since.append(buf, static_cast<std::size_t>(n));
            std::lock_guard<std::mutex> lock(mutex_);
            received_.append(buf, static_cast<std::size_t>(n));
        }
    }

    int master_ = -1;
    std::string device_;
    std::vector<PeerStep> script_;
    std::atomic<std::size_t> step_{0};
    std::atomic<bool> stop_{true};
    std::thread thread_;
    mutable std::mutex mutex_;
    std::string received_;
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

}  // namespace kavro::devices::testsupport
