#pragma once
// SANE with only its test backend, configured from a test.conf of the test's
// own (data/test.conf with the lines a test changes).
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sane/sane.h>
#include <stdlib.h>

#include <QImage>
#include <QString>
#include <cstdlib>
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
