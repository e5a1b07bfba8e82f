/*
 * Gives a test its own projects folder on disk holding one project, with ProjectsDir and the
 * options pointing at it, and removes the tree afterwards. Tests work on the folder through
 * projectDir(), write() and read().
 */
#pragma once
// A scratch projects folder with one project, and an options record naming
// it.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "settings/options.h"
#include "settings/paths.h"
#include "settings/testsupport/programfolders.h"

namespace services_test {

class ProjectFixture : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = std::string(KAVRO_TEST_BINARY_DIR) + "/services-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        root_ = tmpl;
        std::filesystem::create_directories(root_ + "/projekty/Moj Projekt");
        ProjectsDir = root_ + "/projekty";
        options_.ProjectFolder = "Moj Projekt";
    }
    void TearDown() override {
        std::filesystem::remove_all(root_);
    }
    // Built anew on each call, so it follows a test that changes ProjectFolder.
    std::string projectDir() const { return ProjectsDir + "/" + options_.ProjectFolder; }
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // next call.
    void write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
    std::string read(const std::string& path) {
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

}  // namespace services_test
