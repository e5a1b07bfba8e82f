/*
 * Checks where task files go: in the project folder itself, or in a .zad subfolder named after the
 * work table. The tests change the options step by step and look at both the path returned and
 * what appeared on disk.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "core/services/taskfolder.h"
#include "core/services/tests/services_fixture.h"
#include "platform/fs/fs.h"

namespace {

class TaskFolderTest : public services_test::ProjectFixture {};

std::string currentDir() { return std::filesystem::current_path().string(); }

}  // namespace

TEST_F(TaskFolderTest, ProjectFolderUnlessTaskFoldersPerTable) {
    // A table name alone is not enough while the setting is off; below, the setting alone is not
    // enough without a table.
    options_.WorkTableName = "pkt1";
    EXPECT_EQ(GetTaskFolder(options_, ProjectsDir), projectDir());
    options_.TaskFoldersPerTable = true;
    options_.WorkTableName.clear();
    EXPECT_EQ(GetTaskFolder(options_, ProjectsDir), projectDir());
    // An iterator equal to the end iterator means the folder is empty, so neither call created
    // anything.
    EXPECT_EQ(std::filesystem::directory_iterator(projectDir()), std::filesystem::directory_iterator());
}

TEST_F(TaskFolderTest, CreatesTheWorkTablesFolderWithoutChangingDirectory) {
    options_.TaskFoldersPerTable = true;
    options_.WorkTableName = "pkt1";
    const std::string before = currentDir();

    EXPECT_EQ(GetTaskFolder(options_, ProjectsDir), projectDir() + "/pkt1.zad");
    EXPECT_TRUE(std::filesystem::is_directory(projectDir() + "/pkt1.zad"));
    EXPECT_EQ(GetTaskFolder(options_, ProjectsDir), projectDir() + "/pkt1.zad");  // second call finds it
    // The directory is shared by the whole process, so a change here would upset relative paths
    // elsewhere.
    EXPECT_EQ(currentDir(), before);

    // An existing folder in another case is used.
    std::filesystem::create_directory(projectDir() + "/ROB.ZAD");
    options_.WorkTableName = "rob";
    // The name found on disk is returned, not the one built from the options, so no second folder
    // differing only in case appears.
    EXPECT_EQ(GetTaskFolder(options_, ProjectsDir), projectDir() + "/ROB.ZAD");
}

TEST_F(TaskFolderTest, FailureToCreateRaises) {
    options_.TaskFoldersPerTable = true;
    options_.WorkTableName = "pkt1";
    write(projectDir() + "/pkt1.zad", "a file in the way");
    EXPECT_THROW(GetTaskFolder(options_, ProjectsDir), kavro::fs::FsError);
}
