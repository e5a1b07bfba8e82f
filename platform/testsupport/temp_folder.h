#pragma once
// A folder of its own for each test under the test's binary folder
// (KAVRO_TEST_BINARY_DIR, else the system's temporary folder), removed after
// the test; files in it read and written byte for byte.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace kavro::testing {

class TempFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* binary = std::getenv("KAVRO_TEST_BINARY_DIR");
        std::string base = binary && *binary ? binary : std::filesystem::temp_directory_path().string();
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string tmpl = base + "/" + (test ? test->test_suite_name() : "test") + "-XXXXXX";
        for (std::size_t i = base.size() + 1; i + 7 < tmpl.size(); ++i)
            if (tmpl[i] == '/') tmpl[i] = '_';  // parameterised suites are named "Prefix/Suite"
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr) << tmpl;
        dir_ = tmpl;
    }
    void TearDown() override {
        if (!dir_.empty()) std::filesystem::remove_all(dir_);
    }

    std::string path(const std::string& name) const { return dir_ + "/" + name; }
    static std::string read(const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static void write(const std::string& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

    std::string dir_;
};

}  // namespace kavro::testing
