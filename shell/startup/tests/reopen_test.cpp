// Reopening the last project when the main window is first shown.
#include "shell/startup/reopen.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QWidget>
#include <cstdio>
#include <filesystem>

#include "core/store/Tlisttabele.h"
#include "platform/db/table.h"
#include "platform/ui/ui.h"
#include "settings/options.h"
#include "shell/session/session.h"
#include "shell/startup/startup.h"
#include "shell/startup/tests/scratch.h"

namespace {

// Collects the command's standard output in chunks of up to 512 bytes. A command that cannot be
// started gives an empty string, and the exit status is dropped, so callers notice a failure only
// through the text they compare.
std::string run(const std::string& command) {
    std::string out;
    FILE* p = ::popen(command.c_str(), "r");
    if (!p) return out;
    char buf[512];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    ::pclose(p);
    return out;
}

class ReopenTest : public ::testing::Test {
protected:
    // Members are destroyed in reverse order: the window goes first, then the installed UI hook,
    // then the ui it points to, and the folder last.
    ScratchFolder program;
    kavro::ui::ScriptedUi ui;
    kavro::ui::ScopedInstall installed{&ui};
    QWidget window;

    void SetUp() override {
        // InitializeShellGlobals does nothing once it has succeeded, so state left by an earlier
        // test must go before this test's folder can take effect.
        ReleaseShellGlobals();
        ASSERT_TRUE(InitializeShellGlobals(program.path()));
        window.setWindowTitle("KAVRO dla Windows");
        program.write("projekty/Proj/projekt.INI", "[main]\r\nopis=\r\n");
    }
    void TearDown() override {
        // Runs while the scratch folder still exists, so the open project is let go before the
        // globals and before its files are deleted.
        ProjectTableList.reset();
        ReleaseShellGlobals();
    }
    std::string title() const { return window.windowTitle().toStdString(); }
};

TEST_F(ReopenTest, OpensTheProjectOfTheLastRun) {
    // An old project: its map scales are still in idt.db.
    {
        // The inner block closes the table before ReopenLastWindows needs the file, which the test
        // expects to be gone afterwards.
        kavro::db::TableDef def;
        def.fields = {{"nazwa", kavro::db::FieldType::Text, 20}, {"skala", kavro::db::FieldType::Float}};
        kavro::db::createTable(program / "projekty/Proj/idt.db", def);
        kavro::db::Table idt = kavro::db::Table::open(program / "projekty/Proj/idt.db");
        idt.append();
        idt["nazwa"].setString("pomiar");
        idt["skala"].setFloat(1000);
        idt.post();
    }
    program.write("bin/c.INI", "[ile]\r\nmapa=0\r\n[projekt]\r\nprojekt=Proj\r\n");
    const auto cwd = std::filesystem::current_path();

    ReopenLastWindows(window);
    EXPECT_EQ(title(), "Bieżący projekt: Proj [odwzorowanie: Brak; zestaw kodów: K-1]");
    // An assertion rather than an expectation, because the next line dereferences the pointer.
    ASSERT_TRUE(ProjectTableList);
    EXPECT_EQ(ProjectTableList->ProjectFolder(), program / "projekty/Proj");
    // The options keep the bare folder name, while the table list keeps the full path.
    EXPECT_EQ(GlobalOptions->ProjectFolder, "Proj");
    EXPECT_EQ(std::filesystem::current_path(), cwd) << "the current folder stays";
    EXPECT_FALSE(program.exists("projekty/Proj/idt.db"));
    EXPECT_TRUE(ui.shown().empty());
    if (std::filesystem::exists("/usr/bin/python3")) {
        // The Python parser is an independent reader of the written file. optionxform=str keeps
        // the case of the keys. The row pomiar with scale 1000 must come back as the key pomiar
        // under [Dane mapy]. A missing key raises an error and leaves the output without the
        // expected line.
        const std::string read = run(
            "/usr/bin/python3 -c \"import configparser,sys;c=configparser.ConfigParser(interpolation=None);"
            "c.optionxform=str;c.read(sys.argv[1],encoding='cp1250');"
            "print(c['Dane mapy']['pomiar'], 'data_mod' in c['main'])\" '" +
            (program / "projekty/Proj/projekt.INI") + "'");
        EXPECT_EQ(read, "1000 True\n") << "scales migrated, the opening stamped";
    }
}

TEST_F(ReopenTest, WithoutAProjectToOpenTheCaptionNamesNone) {
    struct Case {
        const char* name;
        const char* layout;  // nullptr: no c.INI
        std::function<void(ScratchFolder&)> prepare;
    };
    // The name ../projekty/Proj leads to a folder that SetUp did create, so that case is refused
    // for the form of the name and not because nothing is there.
    const Case cases[] = {
        {"no layout file", nullptr, {}},
        {"no project recorded", "[projekt]\r\nprojekt=\r\n", {}},
        {"the folder is gone", "[projekt]\r\nprojekt=Stary\r\n", {}},
        {"a file in place of the folder", "[projekt]\r\nprojekt=Plik\r\n",
         [](ScratchFolder& p) { p.write("projekty/Plik", "x"); }},
        {"a name outside the projects folder", "[projekt]\r\nprojekt=../projekty/Proj\r\n", {}},
        {"an unreadable layout file", nullptr,
         [](ScratchFolder& p) { std::filesystem::create_directories(p / "bin/c.INI"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A nullptr layout must not find the file written for the case before it. remove_all
        // accepts a missing path.
        std::filesystem::remove_all(program / "bin/c.INI");
        if (c.layout) program.write("bin/c.INI", c.layout);
        if (c.prepare) c.prepare(program);
        window.setWindowTitle("KAVRO dla Windows");
        // Stale values are planted first, so an empty name afterwards proves that the call cleared
        // it.
        GlobalOptions->ProjectFolder = "Poprzedni";
        ReopenLastWindows(window);
        EXPECT_EQ(title(), "Bieżący projekt: ");
        EXPECT_FALSE(ProjectTableList);
        EXPECT_EQ(GlobalOptions->ProjectFolder, "");
    }
    // The ui is not cleared between cases, so this covers the whole loop: having nothing to reopen
    // is no error for the user.
    EXPECT_TRUE(ui.shown().empty());
}

TEST_F(ReopenTest, KeepsToTheSettings) {
    program.write("bin/c.INI", "[projekt]\r\nprojekt=Proj\r\n");
    // Written after the globals were set up, and changed again below without a new set-up, so the
    // setting has to be read at each call.
    program.write("bin/init.INI", "[zachowanie]\r\nzach=0\r\n");
    ReopenLastWindows(window);
    // With reopening switched off even the caption stays, unlike the cases above, where it changes
    // to one with an empty project name.
    EXPECT_EQ(title(), "KAVRO dla Windows");
    EXPECT_FALSE(ProjectTableList);

    program.write("bin/init.INI", "[zachowanie]\r\nzach=1\r\n");
    GlobalOptions->EnglishInterface = true;
    ReopenLastWindows(window);
    EXPECT_EQ(title(), "Project: Proj");
    EXPECT_TRUE(ProjectTableList);
}

TEST_F(ReopenTest, AProjectThatCannotBeOpenedIsReported) {
    program.write("bin/c.INI", "[projekt]\r\nprojekt=Proj\r\n");
    // The project folder is there, but plain text stands where a table is expected, so the failure
    // comes during opening and is reported, unlike a missing folder.
    program.write("projekty/Proj/pkt/pomiar.db", "to nie jest tabela");
    ReopenLastWindows(window);
    EXPECT_EQ(title(), "Bieżący projekt: ");
    EXPECT_FALSE(ProjectTableList);
    EXPECT_EQ(GlobalOptions->ProjectFolder, "");
    ASSERT_EQ(ui.shown().size(), 1u);
    // rfind with position 0 matches only at the start, so the message may go on with details of
    // the cause.
    EXPECT_EQ(ui.shown()[0].message.text.rfind("Nie można otworzyć projektu.", 0), 0u) << ui.shown()[0].message.text;
}

}  // namespace

// The fixture holds a QWidget, which needs a living QApplication, so the application is built
// before the tests run. The platform variable has to be set earlier still, as Qt reads it while
// constructing the application.
int main(int argc, char** argv) {
    // Test discovery runs the binary without the test environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
