// A task file name that holds something else: a link to a text file (a
// system file given the task's extension) or to a folder. Each reader
// refuses it with a Polish message and keeps nothing of it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "compute/basic/azimuths.h"
#include "compute/basic/lineintersect.h"
#include "compute/basic/oldtaskfile.h"
#include "compute/basic/orthotask.h"
#include "compute/basic/polartask.h"
#include "platform/testsupport/temp_folder.h"

namespace {

// Lines of a system account list: long enough for several records of every
// old layout, and no record of any.
std::string accountList() {
    std::string text;
    for (int i = 0; i < 12; ++i)
        text += "s:x:" + std::to_string(101 + i) + ":10" + std::to_string(i) +
                "::/nonexistent:/usr/sbin/nologin\nroot:x:0:0:root:/root:/bin/bash\n";
    return text;
}

struct Kind {
    const char* name;
    const char* extension;
    bool textLayout;  // the kind has an INI layout besides the binary one
    // Reads the file; the refusal's message, or empty when it was read. Also
    // says whether anything of the file was kept.
    std::function<std::string(const std::string& path, bool& kept)> read;
};

const Kind kKinds[] = {
    {"Azymuty", ".azd", true,
     [](const std::string& path, bool& kept) -> std::string {
         try {
             kept = kavro::calc::FilledAzimuthRecords(kavro::calc::ReadAzimuthTaskFile(path)) > 0;
         } catch (const kavro::calc::TaskFileRefused& e) {
             kept = false;
             return e.what();
         }
         return {};
     }},
    {"Biegunowe", ".bgn", true,
     [](const std::string& path, bool& kept) -> std::string {
         kavro::polar::PolarTask t;
         try {
             kavro::polar::ReadPolarTextTask(path, t);
         } catch (const kavro::calc::TaskFileRefused& e) {
             kept = !t.Control[0].Number.empty() || !t.Points[0].Number.empty();
             return e.what();
         }
         kept = true;
         return {};
     }},
    {"Biegunowe DOS", ".bg1", false,
     [](const std::string& path, bool& kept) -> std::string {
         kavro::polar::PolarTask t;
         try {
             kavro::polar::ReadPolarTask(path, t);
         } catch (const kavro::calc::TaskFileRefused& e) {
             kept = !t.Control[0].Number.empty() || !t.Points[0].Number.empty();
             return e.what();
         }
         kept = true;
         return {};
     }},
    {"Ortogonalne", ".ort", true,
     [](const std::string& path, bool& kept) -> std::string {
         try {
             kavro::ortho::ReadOrthoTask(path);
         } catch (const kavro::ortho::OrthoTaskError& e) {
             kept = false;
             return e.what();
         }
         kept = true;
         return {};
     }},
    {"Ortogonalne DOS", ".or1", false,
     [](const std::string& path, bool& kept) -> std::string {
         try {
             kavro::ortho::ReadOrthoDosTaskFile(path);
         } catch (const kavro::ortho::OrthoTaskError& e) {
             kept = false;
             return e.what();
         }
         kept = true;
         return {};
     }},
    {"Przecięcia", ".prz", true,
     [](const std::string& path, bool& kept) -> std::string {
         kavro::calc::IntersectionTask t;
         try {
             kavro::calc::ReadIntersectionTaskFile(path, t);
         } catch (const kavro::calc::TaskFileRefused& e) {
             kept = !t.LineRows[0].StartNumber1.empty() || !t.Frame.LineStart.number.empty();
             return e.what();
         }
         kept = true;
         return {};
     }},
};

class TaskRefusalTest : public kavro::testing::TempFolderTest {};

TEST_F(TaskRefusalTest, ALinkToAnotherFileOrAFolderIsNoTask) {
    const std::string text = path("passwd");
    std::ofstream(text, std::ios::binary) << accountList();
    const std::string folder = path("folder");
    std::filesystem::create_directories(folder + "/inside");
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.name);
        const std::string toText = path(std::string("text") + k.extension);
        const std::string toFolder = path(std::string("folder") + k.extension);
        std::filesystem::create_symlink(text, toText);
        std::filesystem::create_directory_symlink(folder, toFolder);

        bool kept = true;
        const std::string other = k.read(toText, kept);
        EXPECT_NE(other.find("nie jest zadaniem tego rodzaju"), std::string::npos) << other;
        EXPECT_NE(other.find(toText), std::string::npos) << other;
        EXPECT_FALSE(kept);

        kept = true;
        const std::string dir = k.read(toFolder, kept);
        EXPECT_NE(dir.find("(to jest folder)"), std::string::npos) << dir;
        EXPECT_EQ(dir.find("Is a directory"), std::string::npos) << dir;
        EXPECT_FALSE(kept);
    }
}

// A text task with sections but no data (an emptied task saved) is no
// binary task: it opens empty, without a refusal.
TEST_F(TaskRefusalTest, ATextTaskWithoutDataIsNoRefusal) {
    for (const Kind& k : kKinds) {
        if (!k.textLayout) continue;
        SCOPED_TRACE(k.name);
        const std::string file = path(std::string("empty") + k.extension);
        // Long enough for two records of every old layout.
        std::ofstream(file, std::ios::binary) << "[0]\r\nTyp=1\r\n\r\n[Opcje]\r\nrobocza=T1\r\nopis="
                                              << std::string(400, 'x') << "\r\n";
        bool kept = true;
        EXPECT_EQ(k.read(file, kept), "");
    }
}

}  // namespace
