/*
 * Looks up program files in a temporary folder and checks that a name matches an existing entry
 * whatever its case, while an absent one yields the path as given. Each test points the global
 * ProgramDir at its own folder.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "platform/fs/fs.h"
#include "settings/paths.h"
#include "settings/testsupport/programfolders.h"

namespace {

// A program folder with a bin folder, in place of ProgramDir for one test.
class ProgramFolder : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = std::string(KAVRO_TEST_BINARY_DIR) + "/paths-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        std::filesystem::create_directory(dir_ + "/bin");
        ProgramDir = dir_;
    }
    void TearDown() override {
        std::filesystem::remove_all(dir_);
    }
    void write(const std::string& relative, const std::string& bytes) {
        std::ofstream(dir_ + "/" + relative, std::ios::binary) << bytes;
    }

    std::string dir_;

private:
    ScopedProgramFolders folders_;
};

}  // namespace

TEST_F(ProgramFolder, ProgramFilesAreFoundWithoutRegardToCase) {
    // The names on disk differ from the requested ones only in case. The expected paths carry the
    // spelling on disk, which a case-sensitive file system needs to open them.
    std::filesystem::create_directory(dir_ + "/Wtyczki");
    write("bin/Init.ini", "x");
    EXPECT_EQ(ProgramBinFile("init.INI"), dir_ + "/bin/Init.ini");
    EXPECT_EQ(ProgramBinFile("c.INI"), dir_ + "/bin/c.INI");  // absent: as given
    EXPECT_EQ(ProgramFile("wtyczki"), dir_ + "/Wtyczki");
    EXPECT_EQ(ProgramFile("opcje.ini"), dir_ + "/opcje.ini");
}
