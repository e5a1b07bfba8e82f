#pragma once
// SANE with only its test backend, configured from a test.conf of the test's
// own (data/test.conf with the lines a test changes).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QImage>
#include <QString>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "platform/testsupport/temp_folder.h"

namespace kavro::testing {

inline std::string scanDataPath(const std::string& name) {
    return std::string(KAVRO_SOURCE_DIR) + "/platform/scan/tests/data/" + name;
}

// SANE takes its folder list from SANE_CONFIG_DIR once in a process, and
// reads the files in it at each start: one folder serves every test of the
// process, and is removed when it ends.
inline const std::string& saneConfigFolder() {
    static const std::string folder = [] {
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
