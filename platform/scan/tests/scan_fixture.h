#pragma once
// SANE with only its test backend, configured from a test.conf of the test's
// own (data/test.conf with the lines a test changes).
#include <dlfcn.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <gtest/gtest.h>
#include <sane/sane.h>
#include <stdlib.h>

#include <QImage>
#include <QString>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <optional>
#include <thread>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "platform/testsupport/sanitizers.h"
#include "platform/testsupport/temp_folder.h"

namespace kavro::testing {

inline std::string scanDataPath(const std::string& name) {
    return std::string(KAVRO_SOURCE_DIR) + "/platform/scan/tests/data/" + name;
}

// SANE takes its folder list from SANE_CONFIG_DIR once in a process, and
// reads the files in it at each start: one folder serves every test of the
// process, and is removed when it ends.
// The test backend stays loaded for the whole run: what it leaves behind
// when a transfer is cancelled (its reader's buffers) is then named after
// it, and scripts/lsan.supp lets it be.
inline void keepSaneTestBackendLoaded() {
    Dl_info info{};
    if (!::dladdr(reinterpret_cast<void*>(&sane_init), &info) || !info.dli_fname) return;
    const std::string lib = std::filesystem::path(info.dli_fname).parent_path().string() + "/sane/libsane-test.so.1";
    ::dlopen(lib.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
}

inline const std::string& saneConfigFolder() {
    static const std::string folder = [] {
        keepSaneTestBackendLoaded();
        const char* binary = std::getenv("KAVRO_TEST_BINARY_DIR");
        std::string base = binary && *binary ? binary : std::filesystem::temp_directory_path().string();
        std::string tmpl = base + "/sane-XXXXXX";
        if (!::mkdtemp(tmpl.data())) return std::string();
        static std::string toRemove;
        toRemove = tmpl;
        std::atexit([] { std::filesystem::remove_all(toRemove); });
        return tmpl;
    }();
    return folder;
}

// Writes the backend's settings (data/test.conf with `changes`, key ->
// value, applied) and points SANE at them; the next SANE session reads them.
inline void configureSaneTestBackend(const std::map<std::string, std::string>& changes, bool enabled = true) {
    std::ifstream in(scanDataPath("test.conf"));
    std::ostringstream out;
    std::string line;
    while (std::getline(in, line)) {
        const std::string key = line.substr(0, line.find(' '));
        auto c = changes.find(key);
        out << (c == changes.end() ? line : key + " " + c->second) << "\n";
    }
    const std::string& folder = saneConfigFolder();
    std::ofstream(folder + "/test.conf", std::ios::binary) << out.str();
    std::ofstream(folder + "/dll.conf", std::ios::binary) << (enabled ? "test\n" : "");
    ::setenv("SANE_CONFIG_DIR", folder.c_str(), 1);
}

// The test backend answers a read-return-value at once and sane_cancel then
// kills its reader thread asynchronously, perhaps inside malloc: under
// AddressSanitizer that leaves the allocator locked and the process hangs.
// Those cases run in the other builds only.
inline bool saneStatusCasesHang() { return kSanitized; }

// Runs `work` in a child process and gives what it returned. The test
// backend's killed reader thread can leave the allocator locked (see above)
// for the rest of the process, so each transfer that ends in a status gets
// a process of its own; a child that does not end within `seconds` is
// killed and the work tried again, at most `attempts` times in all.
inline std::optional<std::string> runInChild(const std::function<std::string()>& work, int attempts = 3,
                                             int seconds = 10) {
    for (int attempt = 0; attempt < attempts; ++attempt) {
        int fds[2];
        if (::pipe(fds) != 0) return std::nullopt;
        const pid_t pid = ::fork();
        if (pid < 0) return std::nullopt;
        if (pid == 0) {
            ::close(fds[0]);
            const std::string out = work();
            std::size_t done = 0;
            while (done < out.size()) {
                const ssize_t n = ::write(fds[1], out.data() + done, out.size() - done);
                if (n <= 0) break;
                done += static_cast<std::size_t>(n);
            }
            ::_exit(done == out.size() ? 0 : 1);
        }
        ::close(fds[1]);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        int status = 0;
        bool ended = false;
        while (std::chrono::steady_clock::now() < deadline) {
            if (::waitpid(pid, &status, WNOHANG) == pid) {
                ended = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (!ended) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            ::close(fds[0]);
            continue;
        }
        std::string out;
        char buf[4096];
        ssize_t n;
        while ((n = ::read(fds[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<std::size_t>(n));
        ::close(fds[0]);
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return out;
    }
    return std::nullopt;
}

class SaneTestBackend : public TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        ASSERT_FALSE(saneConfigFolder().empty());
        Configure({});
    }
    void Configure(const std::map<std::string, std::string>& changes, bool enabled = true) {
        configureSaneTestBackend(changes, enabled);
    }
    static QImage reference(const std::string& name) { return QImage(QString::fromStdString(scanDataPath(name))); }
};

}  // namespace kavro::testing
