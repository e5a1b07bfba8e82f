/*
 * Gives each test a directory tree of its own, made in SetUp and deleted in TearDown. A derived
 * fixture that overrides either must call the base version, first in SetUp and last in TearDown,
 * because the paths it uses exist between the two.
 */
#pragma once
// A scratch program folder (with bin/) and projects folder with one project;
// ProgramDir and ProjectsDir point at them for the test.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "settings/options.h"
#include "settings/paths.h"
#include "settings/testsupport/programfolders.h"

namespace reports_test {

class ReportsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the XXXXXX in place, so it needs a writable string.
        std::string tmpl = std::string(KAVRO_TEST_BINARY_DIR) + "/reports-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        root_ = tmpl;
        std::filesystem::create_directories(root_ + "/program/bin");
        std::filesystem::create_directories(root_ + "/projekty/Projekt 1");
        ProgramDir = root_ + "/program";
        ProjectsDir = root_ + "/projekty";
        options_.ProjectFolder = "Projekt 1";
        options_.WorkTableName = "robocza";
    }
    void TearDown() override {
        std::filesystem::remove_all(root_);
    }
    std::string projectDir() const { return ProjectsDir + "/" + options_.ProjectFolder; }
    std::string bin(const std::string& name) const { return ProgramDir + "/bin/" + name; }
    // Replaces an existing file but creates no folders. Binary mode keeps the \r\n of the test
    // data as given.
    static void write(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    // A file that cannot be opened reads as an empty string.
    static std::string read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    std::string root_;
    Topcja options_;

private:
    ScopedProgramFolders folders_;
};

}  // namespace reports_test
