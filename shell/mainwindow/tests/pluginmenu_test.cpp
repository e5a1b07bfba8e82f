// The main window's "Wtyczki" menu and "&Pomoc Kavro": the plug-ins of the
// program folder listed and started with the project's three arguments (a
// real script on the sample project among them), the help opened or said to
// be missing.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "settings/paths.h"
#include "shell/mainwindow/commandswidgets.h"
#include "shell/mainwindow/mapform.h"
#include "shell/mainwindow/pluginmenu.h"
#include "shell/mainwindow/projectdock.h"
#include "shell/mainwindow/routing.h"
#include "shell/mainwindow/tests/mainform_fixture.h"
#include "shell/mainwindow/windowopeners.h"
#include "shell/session/session.h"
#include "tools/sampleproject/sampleproject.h"

namespace pluginmenu_test {

namespace fs = std::filesystem;
using kavro::mainwindow::CommandAction;
using kavro::mainwindow::CommandId;
using kavro::mainwindow::PluginMenu;

// Writes its argument count and arguments, one a line, beside the folder.
constexpr const char* kRecorder =
    "#!/bin/sh\n"
    "out=\"$(dirname \"$0\")/../argv.txt\"\n"
    "{ echo \"$#\"; for a in \"$@\"; do echo \"$a\"; done; } > \"$out.part\" && mv \"$out.part\" \"$out\"\n";

// One caught start, kept as plain values so that a test can compare the program and its arguments
// after the click.
struct Started {
    std::string program;
    std::vector<std::string> args;
};

// Plug-in files are written before start(), and the window under test is then reached through its
// menu. Starts are either caught in a list or left to run for real, in which case the recorder
// script reports what it received.
class PluginMenuTest : public MainFormFixture {
protected:
    // The window goes first, while the hooks it may call are still in place. The hooks outlive a
    // single test and the starter captures this fixture, so they are cleared before the next test
    // runs.
    void TearDown() override {
        form.reset();
        kavro::mainwindow::SetProgramStarter({});
        RegisterWindowOpener(LayoutKind::Map, {});
        kavro::mainwindow::UnregisterProjectPanel();
        MainFormFixture::TearDown();
    }
    // The permissions replace those the file was created with, so a file that is not executable
    // surely has no execute bit, whatever the umask.
    void plugin(const std::string& name, const std::string& text, bool executable) {
        program.write("wtyczki/" + name, text);
        fs::permissions(program / ("wtyczki/" + name),
                        executable ? fs::perms::owner_all : fs::perms::owner_read | fs::perms::owner_write);
    }
    // Replaces the real start, so no process runs. Tests that need the script's own output leave
    // this call out.
    void catchStarts() {
        kavro::mainwindow::SetProgramStarter([this](const std::string& p, const std::vector<std::string>& a) {
            started.push_back({p, a});
        });
    }
    // Gives null both when there is no menu and when no caption matches exactly, so callers assert
    // on the result before triggering it.
    QAction* item(const char* caption) {
        QMenu* menu = PluginMenu(*form);
        if (!menu) return nullptr;
        for (QAction* a : menu->actions())
            if (a->text() == caption) return a;
        return nullptr;
    }
    // Keeps the menu's order, so comparing the result also checks the sorting. No menu gives an
    // empty list, the same as an empty menu.
    std::vector<std::string> captions() {
        std::vector<std::string> out;
        if (QMenu* menu = PluginMenu(*form))
            for (QAction* a : menu->actions()) out.push_back(a->text().toStdString());
        return out;
    }
    // The recorder's lines, once it has written them.
    std::vector<std::string> recorded() {
        // The script runs in its own process, so events are pumped for up to 20 seconds until its
        // file appears. The script writes to a ".part" file and renames it, so once argv.txt
        // exists it is complete.
        QElapsedTimer clock;
        clock.start();
        while (!program.exists("argv.txt") && clock.elapsed() < 20000) QApplication::processEvents();
        std::vector<std::string> lines;
        std::string text = program.read("argv.txt");
        // Splits at line feeds. The final line feed adds no empty entry: "3\n'a'\n" gives two
        // lines. A last line without one is still taken.
        for (std::size_t at = 0; at < text.size();) {
            const std::size_t end = text.find('\n', at);
            lines.push_back(text.substr(at, end - at));
            if (end == std::string::npos) break;
            at = end + 1;
        }
        return lines;
    }
    std::unique_ptr<TMainForm> form;
    std::vector<Started> started;
};

// A missing folder gives a null menu, not an empty one.
TEST_F(PluginMenuTest, NoFolderNoMenu) {
    form = start();
    ASSERT_TRUE(form->Usable());
    EXPECT_EQ(PluginMenu(*form), nullptr);
}

TEST_F(PluginMenuTest, ARecordingScriptGetsThreeArgumentsWithNoProject) {
    plugin("konwerter", "#!/bin/sh\n", true);
    // Not executable, yet it must be listed and started because of its suffix.
    plugin("zapis.sh", kRecorder, false);
    // Writing the .keep file creates a folder named x.sh, which must not be taken for a script.
    program.write("wtyczki/x.sh/.keep", "");
    form = start();
    ASSERT_TRUE(form->Usable());
    ASSERT_NE(PluginMenu(*form), nullptr);
    EXPECT_EQ(PluginMenu(*form)->title(), "Wtyczki");
    EXPECT_EQ(captions(), (std::vector<std::string>{"Konwerter", "Zapis"}));
    ASSERT_TRUE(GlobalOptions->ProjectFolder.empty());
    QAction* zapis = item("Zapis");
    ASSERT_NE(zapis, nullptr);
    zapis->trigger();
    // The first line is the argument count. The apostrophes belong to the arguments themselves, so
    // the script sees them. Without a project the first value is the projects folder with a
    // closing slash, and the other two are an empty pair of apostrophes.
    EXPECT_EQ(recorded(), (std::vector<std::string>{"3", "'" + ProjectsDir + "/'", "''", "''"}));
}

TEST_F(PluginMenuTest, TheItemStartsItsOwnFileWithTheActiveWindowsTable) {
    plugin("konwerter", "#!/bin/sh\n", true);
    catchStarts();
    form = start();
    ASSERT_TRUE(form->Usable());
    QAction* konwerter = item("Konwerter");
    ASSERT_NE(konwerter, nullptr);
    // These values are set after the menu has been built, so the test also shows that they are
    // read at the click and not when the window starts.
    GlobalOptions->ProjectFolder = "budowa";
    GlobalOptions->WorkTableName = "pomiar";
    const std::string project = "'" + ProjectsDir + "/budowa'";

    struct Case {
        // Kinds 0 and 1 pass their table as the third argument. Kind 16 does not, even though it
        // has one, and neither does the case without a window.
        int kind;  // -1: no window
        const char* table;
        const char* third;
    } cases[] = {{-1, "", "''"}, {0, "działki", "'działki'"}, {1, "osnowa", "'osnowa'"},
                 {16, "pomiar", "''"}, {0, "O'Brien", "'O''Brien'"}};
    for (const Case& c : cases) {
        // Closing the earlier windows leaves the new one as the sole candidate for the active
        // window.
        form->FreeAllWindows();
        if (c.kind >= 0) form->AddChild(new KindWindow(c.kind, ProjectsDir + "/budowa", c.table));
        QApplication::processEvents();
        // Emptied before each click, so a size of one proves exactly one start for this case.
        started.clear();
        konwerter->trigger();
        ASSERT_EQ(started.size(), 1u) << c.kind << " " << c.table;
        // Not the caption's "Konwerter": that file does not exist.
        EXPECT_EQ(started[0].program, program / "wtyczki/konwerter");
        // The second argument stays the work table whichever window is active; just the third
        // follows the window. O'Brien becomes 'O''Brien', with the inner apostrophe doubled.
        EXPECT_EQ(started[0].args, (std::vector<std::string>{project, "'pomiar'", c.third})) << c.kind << " " << c.table;
    }
    // A double quote in a value: not started.
    GlobalOptions->WorkTableName = "a\"b";
    started.clear();
    konwerter->trigger();
    EXPECT_TRUE(started.empty());
}

TEST_F(PluginMenuTest, TheSampleProjectsFolderAndTableReachAScript) {
    // The project and both registrations come before start(), which opens the sample project
    // itself; the check on ProjectFolder below confirms it.
    MakeSampleProject(program.path());
    kavro::mainwindow::RegisterProjectPanel();
    kavro::mainwindow::RegisterMapWindow();
    plugin("zapis.sh", kRecorder, true);
    form = start();
    ASSERT_TRUE(form->Usable());
    ASSERT_EQ(GlobalOptions->ProjectFolder, SampleProjectName);
    ASSERT_TRUE(kavro::mainwindow::OpenMapWindow(*form, ProjectsDir + "/" + SampleProjectName, SampleTableName));
    QApplication::processEvents();
    QAction* zapis = item("Zapis");
    ASSERT_NE(zapis, nullptr);
    zapis->trigger();
    // The second and third values are equal here because the map window shows the work table: one
    // comes from the options, the other from the window.
    EXPECT_EQ(recorded(), (std::vector<std::string>{"3", "'" + ProjectsDir + "/" + SampleProjectName + "'",
                                               std::string("'") + SampleTableName + "'",
                                               std::string("'") + SampleTableName + "'"}));
}

// Addresses to be opened are collected in a list instead of reaching the browser, so a test can
// tell an opened page from a shown message.
class HelpTest : public MainFormFixture {
protected:
    void SetUp() override {
        MainFormFixture::SetUp();
        kavro::mainwindow::SetUrlOpener([this](const std::string& url) { opened.push_back(url); });
    }
    // The opener captures this fixture, so it is cleared after the window is destroyed and before
    // the fixture itself goes.
    void TearDown() override {
        form.reset();
        kavro::mainwindow::SetUrlOpener({});
        MainFormFixture::TearDown();
    }
    std::unique_ptr<TMainForm> form;
    std::vector<std::string> opened;
};

TEST_F(HelpTest, TheHelpPageOpensInTheBrowser) {
    program.write(kavro::mainwindow::HelpFileName, "<html></html>");
    form = start();
    ASSERT_TRUE(form->Usable());
    QAction* help = CommandAction(*form, CommandId::Contekst1);
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isEnabled());
    help->trigger();
    EXPECT_EQ(opened, (std::vector<std::string>{"file://" + program / kavro::mainwindow::HelpFileName}));
    EXPECT_TRUE(shownTexts().empty());
}

TEST_F(HelpTest, AMissingHelpPageIsSaidInTheInterfacesLanguage) {
    form = start();
    ASSERT_TRUE(form->Usable());
    QAction* help = CommandAction(*form, CommandId::Contekst1);
    ASSERT_NE(help, nullptr);
    const std::string file = program / kavro::mainwindow::HelpFileName;
    // The same action is triggered twice with the language switched in between, so the text must
    // be chosen at the click and not when the window is built.
    help->trigger();
    GlobalOptions->EnglishInterface = true;
    help->trigger();
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(shownTexts(), (std::vector<std::string>{"Brak pliku pomocy " + file + ".",
                                                      "The help file " + file + " is missing."}));
}

}  // namespace pluginmenu_test
