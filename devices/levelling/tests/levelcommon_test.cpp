// The tasks of a conversion: replacing, names from the data, names met
// twice in one run, rows past the book, and files that cannot be written.
#include "devices/levelling/levelcommon.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "devices/levelling/levelreaders.h"
#include "devices/levelling/tests/levelfixture.h"

namespace kavro::levtransfer {
namespace {

using testing::LevelFolderTest;

std::string sdlLine(const std::string& name, int rows) {
    std::string text = "SDL30,1,2," + name + "\r\n";
    for (int i = 1; i <= rows; ++i) text += "1," + std::to_string(i) + ",,,1,10.000,1.50000\r\n";
    return text;
}

TEST_F(LevelFolderTest, FiveRowsReplacingTwentyLeaveFive) {
    ConvertSdl(sdlLine("T", 20), options_);
    ASSERT_EQ(task("T.niw").size(), 20u);
    options_.askClash = [](const std::string&) { return ClashReply{ClashChoice::Replace, ""}; };
    const LevelConversion c = ConvertSdl(sdlLine("T", 5), options_);
    EXPECT_TRUE(c.messages.empty());
    EXPECT_EQ(task("T.niw").size(), 5u);
    EXPECT_EQ(read(path("T.niw")).find("[6]"), std::string::npos);
}

// "..", "/" and "\" in a name from the data keep the task in the folder.
TEST_F(LevelFolderTest, NamesFromTheDataStayInTheFolder) {
    std::filesystem::create_directories(path("sub"));
    const LevelConversion c = ConvertSdl(sdlLine("../up", 1) + sdlLine("sub/in", 1) + sdlLine("a\\b", 1), options_);
    ASSERT_EQ(c.tasks.size(), 3u);
    for (const std::string& t : c.tasks) EXPECT_EQ(std::filesystem::path(t).parent_path(), std::filesystem::path(dir_)) << t;
    EXPECT_TRUE(std::filesystem::is_empty(path("sub")));
}

// A name met again in one run never overwrites the task made before: the
// user is asked for another, even after answering to replace.
TEST_F(LevelFolderTest, ANameTwiceInOneRun) {
    std::vector<std::string> asked;
    options_.askClash = [&](const std::string& name) {
        asked.push_back(name);
        if (asked.size() == 1) return ClashReply{ClashChoice::Replace, ""};
        return ClashReply{ClashChoice::Rename, "T2"};
    };
    const LevelConversion c = ConvertSdl(sdlLine("T", 2) + sdlLine("T", 3), options_);
    EXPECT_EQ(asked, (std::vector<std::string>{"T", "T"}));
    ASSERT_EQ(c.tasks.size(), 2u);
    EXPECT_EQ(task("T.niw").size(), 2u);
    EXPECT_EQ(task("T2.niw").size(), 3u);
    // Without questions the later line gets "_1".
    options_.askClash = {};
    std::filesystem::remove(path("T.niw"));
    std::filesystem::remove(path("T2.niw"));
    ConvertSdl(sdlLine("T", 2) + sdlLine("T", 3), options_);
    EXPECT_EQ(task("T_1.niw").size(), 3u);
}

// A line without a name is asked for one, "BezNazwy" proposed; a cancel
// leaves it out, and says so.
TEST_F(LevelFolderTest, ALineWithoutANameIsAskedForOne) {
    std::vector<std::string> asked;
    options_.askName = [&](const std::string& proposed) -> std::optional<std::string> {
        asked.push_back(proposed);
        if (asked.size() == 1) return std::string("N1");
        return std::nullopt;
    };
    const LevelConversion c = ConvertSdl(sdlLine("", 2) + sdlLine(" ", 3), options_);
    EXPECT_EQ(asked, (std::vector<std::string>{"BezNazwy", "BezNazwy"}));
    ASSERT_EQ(c.tasks.size(), 1u);
    EXPECT_EQ(task("N1.niw").size(), 2u);
    EXPECT_EQ(c.messages.size(), 1u);
}

// Rows past the book's 3000 are named, not dropped unsaid.
TEST_F(LevelFolderTest, RowsPastTheBookAreNamed) {
    const LevelConversion c = ConvertSdl(sdlLine("Big", levelling::kRows + 2), options_);
    ASSERT_EQ(c.messages.size(), 1u);
    EXPECT_NE(c.messages[0].find("3001 - 3002"), std::string::npos) << c.messages[0];
    EXPECT_NE(c.messages[0].find("3001 - 3002 (punkty 3001 - 3002)"), std::string::npos) << c.messages[0];
    EXPECT_EQ(c.rows, levelling::kRows);
    EXPECT_EQ(task("Big.niw").size(), static_cast<std::size_t>(levelling::kRows));
}

TEST_F(LevelFolderTest, ATaskThatCannotBeWrittenIsSaid) {
    options_.folder = path("missing");
    const LevelConversion c = ConvertSdl(sdlLine("T", 1), options_);
    ASSERT_EQ(c.messages.size(), 1u);
    EXPECT_NE(c.messages[0].find("T"), std::string::npos);
    EXPECT_TRUE(c.tasks.empty());
    EXPECT_EQ(c.rows, 0);
    EXPECT_FALSE(std::filesystem::exists(path("missing/T.niw")));
}

}  // namespace
}  // namespace kavro::levtransfer
