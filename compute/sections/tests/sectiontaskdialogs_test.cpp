/*
 * Checks the models behind the open and save dialogs for section tasks, and the window settings
 * kept in an INI file. The tests write small files into a temporary folder, drive a model as a
 * user would by clicking rows, typing names and accepting, and read its result, information and
 * messages. A scripted user interface records what would have been shown. The settings test passes
 * one file between several frames, so its writes must come before the reads that depend on them.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>

#include "compute/sections/sectiondata.h"
#include "compute/sections/sectionframe.h"
#include "compute/sections/sectiontaskdialogs.h"
#include "platform/ui/ui.h"

using namespace kavro::sections;

namespace {

void writeText(const std::string& path, const std::string& text) {
    std::ofstream f(path, std::ios::binary);
    f << text;
}

class SectionTaskDialogsTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    std::string folder() const { return dir.path().toStdString(); }
    // Must stay above scope_, which is given its address and has to be destroyed first.
    kavro::ui::ScriptedUi ui_;
    kavro::ui::ScopedInstall scope_{&ui_};
};

// Pairs of description and pattern, split by bars: filter 0 lists *.prt, filter 1 *.prk.
const char* const kFilter = "Przekroje|*.prt|Przekroje wersja 3.0 (*.prk)|*.prk";

}  // namespace

TEST_F(SectionTaskDialogsTest, ThePreviewShowsTheClickedTask) {
    writeText(folder() + "/Km3.prt", "[Ustawienia]\nHekt2=3\nMetr=25500\nData=2026-12-17\nUwagi=przepust\n");
    writeText(folder() + "/km4.prt", "[Ustawienia]\nHekt2=4\n");
    writeText(folder() + "/stary.prk", "");
    SectionOpenModel m(TaskInfo{9, 1.5, "x", "y"}, kFilter, 0, "prt");
    m.OpenFolder(folder());
    ASSERT_EQ(m.Files.size(), 2u);
    EXPECT_EQ(m.Info.Hekt2, 9) << "the window's information until a row is clicked";
    m.Preview(0);
    EXPECT_EQ(m.NameBox, "Km3.prt");
    EXPECT_EQ(m.Info, (TaskInfo{3, 25.5, "2026-12-17", "przepust"}));
    m.Preview(1);
    // km4.prt has no Metr, so the 0 shows that nothing of the row clicked before is carried over.
    EXPECT_EQ(m.Info, (TaskInfo{4, 0, "", ""}));
    // OK on a row keeps the name as the disk has it.
    ASSERT_TRUE(m.Accept(0));
    EXPECT_EQ(m.Result, folder() + "/Km3.prt");
    // A typed name takes the extension; a missing one is said and stays.
    m.Result.clear();
    m.NameBox = "km4";
    // -1 stands for no row, and the name box decides. With row 0 above, the row decided, although
    // row 1 was previewed last.
    ASSERT_TRUE(m.Accept(-1));
    EXPECT_EQ(m.Result, folder() + "/km4.prt");
    m.Result.clear();
    m.NameBox = "km5";
    EXPECT_FALSE(m.Accept(-1));
    ASSERT_FALSE(ui_.shown().empty());
    EXPECT_EQ(ui_.shown().back().message.text, "Brak pliku km5.prt");
    m.SetFilter(1);
    ASSERT_EQ(m.Files.size(), 1u);
    EXPECT_EQ(m.Files[0].FileName, "stary.prk");
}

TEST_F(SectionTaskDialogsTest, TheFolderDescriptionPrefersObiektGeo) {
    EXPECT_EQ(FolderDescription(folder()), "");
    writeText(folder() + "/opis.txt", "Opis folderu");
    EXPECT_EQ(FolderDescription(folder()), "Opis folderu");
    // opis.txt is still in the folder, so this file has to win over it. Byte B9 is ą in that code
    // page.
    writeText(folder() + "/OBIEKT.GEO", "Droga \xb9 gminna");  // code page 1250
    EXPECT_EQ(FolderDescription(folder()), "Droga ą gminna");
    SectionOpenModel m(TaskInfo{}, kFilter, 0, "prt");
    m.OpenFolder(folder());
    EXPECT_EQ(m.Description, "Droga ą gminna");
}

TEST_F(SectionTaskDialogsTest, TheSaveDialogNamesAndInformation) {
    SectionSaveModel m(TaskInfo{1, 2, "d", "u"}, folder(), "prt");
    EXPECT_FALSE(m.Accept(5, 1.25, "2026", "r")) << "the first text \"*.prk\" is no name";
    // A refused name leaves the earlier information untouched.
    EXPECT_EQ(m.Info, (TaskInfo{1, 2, "d", "u"}));
    m.NameBox = "../poza";
    EXPECT_FALSE(m.Accept(5, 1.25, "2026", "r")) << "a name, not a path";
    m.NameBox = "Km12";
    ASSERT_TRUE(m.Accept(12, 25.5, "17.12.2026 r.", std::string(300, 'u')));
    EXPECT_EQ(m.Result, folder() + "/Km12.prt");
    EXPECT_EQ(m.Info.Hekt2, 12);
    EXPECT_DOUBLE_EQ(m.Info.Metr, 25.5);
    // The date is cut to its first 10 characters, which drops " r.", and the remarks below to 255
    // bytes.
    EXPECT_EQ(m.Info.Data, "17.12.2026");
    EXPECT_EQ(m.Info.Uwagi.size(), 255u);
    m.NameBox = "km12.PRK";
    ASSERT_TRUE(m.Accept(0, 0, "", "ąąą"));
    EXPECT_EQ(m.Result, folder() + "/km12.PRK");
    // Remarks cut at a whole character.
    m.NameBox = "a";
    // ą takes two bytes in UTF-8, so the text has 256; a cut at 255 would split the letter, and it
    // goes as a whole.
    ASSERT_TRUE(m.Accept(0, 0, "", std::string(254, 'u') + "ą"));
    EXPECT_EQ(m.Info.Uwagi.size(), 254u);
}

TEST_F(SectionTaskDialogsTest, WindowSettingsOfInitIni) {
    const std::string ini = folder() + "/init.INI";
    SectionFrame a;
    a.ReadWindowSettings(ini);  // no file: the defaults
    for (std::size_t i = 0; i < a.ColumnEditable.size(); ++i) EXPECT_EQ(a.ColumnEditable[i], i <= 6) << i;
    EXPECT_TRUE(a.Form);
    EXPECT_TRUE(a.RapVer1);
    EXPECT_FALSE(a.Task.hekt);
    // One flag changes on each side of the default limit, column 6, so b can match a only through
    // the file.
    a.ColumnEditable[12] = true;
    a.ColumnEditable[3] = false;
    a.Form = false;
    a.WriteWindowSettings(ini);
    writeText(folder() + "/other.INI", "[Przekroje]\nHekt=1\nRap_ver1=0\n");
    SectionFrame b;
    b.ReadWindowSettings(ini);
    EXPECT_EQ(b.ColumnEditable, a.ColumnEditable);
    EXPECT_FALSE(b.Form);
    SectionFrame c;
    c.ReadWindowSettings(folder() + "/other.INI");
    EXPECT_TRUE(c.Task.hekt) << "a new task's chainage form";
    EXPECT_FALSE(c.RapVer1);
    // "Hekt" is only read.
    c.WriteWindowSettings(folder() + "/other.INI");
    SectionFrame d;
    d.ReadWindowSettings(folder() + "/other.INI");
    // The key survived c's write, so writing must leave it in the file.
    EXPECT_TRUE(d.Task.hekt);
}
