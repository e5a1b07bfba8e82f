#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "core/codes/codesetgroups.h"
#include "platform/fs/fs.h"
#include "settings/paths.h"
#include "settings/testsupport/programfolders.h"

namespace {

// A program folder with a bin folder, in place of ProgramDir for one test.
class ProgramFolder : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = std::string(KAVRO_TEST_BINARY_DIR) + "/codesetgroups-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        std::filesystem::create_directory(dir_ + "/bin");
        savedNames_ = CodeSetGroupNames;
        ProgramDir = dir_;
    }
    void TearDown() override {
        CodeSetGroupNames = savedNames_;
        std::filesystem::remove_all(dir_);
    }
    void write(const std::string& relative, const std::string& bytes) {
        std::ofstream(dir_ + "/" + relative, std::ios::binary) << bytes;
    }

    std::string dir_;

private:
    ScopedProgramFolders folders_;
    std::array<std::string, CodeSetGroupCount> savedNames_;
};

// 53 short strings of 25 bytes; unused bytes hold junk, as a record may.
std::string codeSetRecord(const std::string& prefix) {
    std::string bytes;
    for (int i = 0; i < CodeSetGroupCount; ++i) {
        std::string name = prefix + std::to_string(i);
        std::string entry(25, '#');
        entry[0] = static_cast<char>(name.size());
        entry.replace(1, name.size(), name);
        bytes += entry;
    }
    return bytes;
}

}  // namespace

TEST_F(ProgramFolder, LoadCodeSetTableReadsTheFileOfEachKind) {
    write("bin/g_k1.dat", codeSetRecord("k"));
    write("bin/G_GI.DAT", codeSetRecord("gi"));
    write("bin/g_deu.dat", codeSetRecord("de") + "trailing records are ignored");

    LoadCodeSetTable(0);
    EXPECT_EQ(CodeSetGroupName(0), "k0");
    EXPECT_EQ(CodeSetGroupName(52), "k52");
    LoadCodeSetTable(1);
    EXPECT_EQ(CodeSetGroupName(7), "gi7");
    LoadCodeSetTable(3);
    EXPECT_EQ(CodeSetGroupName(7), "de7");
    LoadCodeSetTable(2);
    EXPECT_EQ(CodeSetGroupName(7), "gi7");
    // Any other kind leaves the names alone.
    LoadCodeSetTable(4);
    EXPECT_EQ(CodeSetGroupName(7), "gi7");

    EXPECT_EQ(CodeSetGroupName(53), "");
    EXPECT_EQ(CodeSetGroupName(-1), "");
    EXPECT_EQ(CodeSetGroupName(1000), "");
}

TEST_F(ProgramFolder, GroupNamesAreCodePage1250AndAtMost24Characters) {
    std::string bytes = codeSetRecord("x");
    // Entry 1: "Budynki ł" with ł as 0xB3 in code page 1250.
    const std::string name = "Budynki \xB3";
    bytes[25] = static_cast<char>(name.size());
    bytes.replace(26, name.size(), name);
    // Entry 2: a broken length byte of 200 reads no further than its 24 characters.
    bytes[50] = static_cast<char>(200);
    bytes.replace(51, 24, std::string(24, 'a'));
    write("bin/g_k1.dat", bytes);

    LoadCodeSetTable(0);
    EXPECT_EQ(CodeSetGroupName(1), "Budynki ł");
    EXPECT_EQ(CodeSetGroupName(2), std::string(24, 'a'));
    EXPECT_EQ(CodeSetGroupName(3), "x3");
}

TEST_F(ProgramFolder, MissingOrShortFileRaisesAndKeepsTheOldNames) {
    write("bin/g_k1.dat", codeSetRecord("old"));
    LoadCodeSetTable(0);

    EXPECT_THROW(LoadCodeSetTable(3), std::runtime_error);  // no g_deu.dat
    write("bin/g_gi.dat", codeSetRecord("new").substr(0, 1324));
    EXPECT_THROW(LoadCodeSetTable(1), std::runtime_error);
    // A folder in place of the file cannot be read.
    std::filesystem::create_directory(dir_ + "/bin/g_deu.dat");
    EXPECT_THROW(LoadCodeSetTable(3), std::runtime_error);

    EXPECT_EQ(CodeSetGroupName(0), "old0");
    EXPECT_EQ(CodeSetGroupName(52), "old52");
}

TEST_F(ProgramFolder, AGroupFileThatIsNotInstalledLeavesNoNames) {
    write("bin/g_k1.dat", codeSetRecord("old"));
    LoadCodeSetTable(0);

    EXPECT_FALSE(LoadCodeSetTableIfPresent(3));  // no g_deu.dat: no names, no error
    EXPECT_EQ(CodeSetGroupName(0), "");
    EXPECT_TRUE(LoadCodeSetTableIfPresent(0));
    EXPECT_EQ(CodeSetGroupName(5), "old5");
    EXPECT_FALSE(LoadCodeSetTableIfPresent(4));  // no file for that kind: the names stay
    EXPECT_EQ(CodeSetGroupName(5), "old5");
    // A file that is there but damaged is still an error.
    write("bin/g_gi.dat", "short");
    EXPECT_THROW(LoadCodeSetTableIfPresent(1), std::runtime_error);
    EXPECT_EQ(CodeSetGroupName(5), "old5");
}
