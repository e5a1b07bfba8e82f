// The layout file c.INI: reopening the project and the windows of the last
// run, writing the layout at close, and the project's base tables.
#include "platform/testsupport/run_command.h"
#include "shell/mainwindow/layout.h"

#include <sys/resource.h>

#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <map>

#include "platform/ini/inifile.h"
#include "shell/mainwindow/tests/mainform_fixture.h"
#include "shell/mainwindow/windowopeners.h"
#include "shell/session/session.h"

namespace {

std::string run(const std::string& command) { return kavro::testing::runCommand(command); }

// Openers of test windows for every recorded kind; what they were asked
// to open is kept per kind.
class LayoutTest : public MainFormFixture {
protected:
    // Filled by the openers that registerOpener installs, in the order they are called. Windows
    // made through add() go around the openers and leave no entry here.
    std::map<LayoutKind, std::vector<LayoutEntry>> opened;
    std::unique_ptr<TMainForm> form;

    // These numbers become the ModuleKind of the test windows, so a test can tell from a reopened
    // window which LayoutKind it came from. The order test compares them directly: Polar gives 14,
    // Traverse 17. A value outside the six kinds gives -1.
    static int moduleKind(LayoutKind k) {
        switch (k) {
            case LayoutKind::Map: return 0;
            case LayoutKind::Table: return 1;
            case LayoutKind::FormSheet: return 6;
            case LayoutKind::Orthogonal: return 13;
            case LayoutKind::Polar: return 14;
            case LayoutKind::Traverse: return 17;
        }
        return -1;
    }
    // The opener notes the entry before it builds the window, so an entry counts as asked for even
    // if the window does not end up among the frame's children. The lambda holds this fixture's
    // address, so the registration must not outlive the test; TearDown replaces it with an empty
    // one.
    void registerOpener(LayoutKind k) {
        RegisterWindowOpener(k, [this, k](const LayoutEntry& e) -> TFormKavroMDI* {
            opened[k].push_back(e);
            return new KindWindow(moduleKind(k), e.TableFolder, e.TableName, e.FormFile);
        });
    }
    // The openers are registered before the form starts, so a window reopened during the start
    // would already go through them.
    void SetUp() override {
        MainFormFixture::SetUp();
        for (LayoutKind k : {LayoutKind::Map, LayoutKind::Table, LayoutKind::FormSheet, LayoutKind::Orthogonal,
                             LayoutKind::Polar, LayoutKind::Traverse})
            registerOpener(k);
        program.write("projekty/Proj/projekt.INI", "[main]\r\nopis=\r\n");
        // The start itself reopens nothing: no layout yet.
        form = start();
        ASSERT_TRUE(form->Usable());
        // Counts of opener calls in the tests begin at zero from here.
        opened.clear();
        // A caption that no test expects, so a later check of title() proves that the reopening
        // set it.
        form->setWindowTitle("KAVRO dla Windows");
    }
    // The form and its windows go first, then the openers that point into this fixture, and the
    // base fixture last.
    void TearDown() override {
        form.reset();
        for (LayoutKind k : {LayoutKind::Map, LayoutKind::Table, LayoutKind::FormSheet, LayoutKind::Orthogonal,
                             LayoutKind::Polar, LayoutKind::Traverse})
            RegisterWindowOpener(k, {});
        MainFormFixture::TearDown();
    }
    std::string title() const { return form->windowTitle().toStdString(); }
    std::string layout() const { return program.read("bin/c.INI"); }
    std::string key(const std::string& section, const std::string& key) const {
        return TIniFile(program / "bin/c.INI").ReadString(section, key, "<none>");
    }
    // Puts a window into the frame directly, as if it had been opened by hand. The folder is
    // always that of Proj; the table name may stay empty for kinds where the test does not need
    // one.
    QMdiSubWindow* add(int kind, const std::string& table = {}) {
        return form->AddChild(new KindWindow(kind, program / "projekty/Proj", table));
    }
    // A snapshot in the order of ChildWindows(). It does not follow later changes and its pointers
    // must not be used once the windows are freed, so tests take it again after closing or
    // reopening.
    std::vector<QMdiSubWindow*> children() const {
        std::vector<QMdiSubWindow*> list;
        for (const auto& p : form->ChildWindows()) list.push_back(p.data());
        return list;
    }
};

TEST_F(LayoutTest, OpensTheProjectOfTheLastRun) {
    // An old project: its map scales are still in idt.db.
    {
        // The inner block ends the life of idt before the project is opened, since the opening is
        // expected to read this table and then remove its file.
        kavro::db::TableDef def;
        def.fields = {{"nazwa", kavro::db::FieldType::Text, 20}, {"skala", kavro::db::FieldType::Float}};
        kavro::db::createTable(program / "projekty/Proj/idt.db", def);
        kavro::db::Table idt = kavro::db::Table::open(program / "projekty/Proj/idt.db");
        idt.append();
        idt["nazwa"].setString("pomiar");
        idt["skala"].setFloat(1000);
        idt.post();
    }
    program.write("projekty/Proj/opcje.INI", "[dok]\r\nodwzorowanie=3\r\npoludnik=2\r\n");
    // A recorded count of 0 asks for no window, so this test sees the opening of the project
    // alone.
    program.write("bin/c.INI", "[ile]\r\nmapa=0\r\n[projekt]\r\nprojekt=Proj\r\n");
    const auto cwd = std::filesystem::current_path();

    ReopenLastWindows(*form);
    EXPECT_EQ(title(), "Bieżący projekt: Proj [odwzorowanie: 2000/21; zestaw kodów: K-1]");
    ASSERT_TRUE(ProjectTableList);
    EXPECT_EQ(ProjectTableList->ProjectFolder(), program / "projekty/Proj");
    EXPECT_EQ(GlobalOptions->ProjectFolder, "Proj");
    EXPECT_EQ(std::filesystem::current_path(), cwd) << "the current folder stays";
    EXPECT_FALSE(program.exists("projekty/Proj/idt.db"));
    EXPECT_TRUE(ui.shown().empty());
    // The content of projekt.INI is checked only where this interpreter is installed; the checks
    // above run everywhere.
    if (std::filesystem::exists("/usr/bin/python3")) {
        // A second INI reader, independent of TIniFile, confirms that the file is well formed. The
        // optionxform setting keeps the case of the keys, which configparser would otherwise
        // lower, and switching interpolation off lets a percent sign pass as plain text. The scale
        // set as the float 1000 must come out as "1000", without decimals.
        const std::string read = run(
            "/usr/bin/python3 -c \"import configparser,sys;c=configparser.ConfigParser(interpolation=None);"
            "c.optionxform=str;c.read(sys.argv[1],encoding='cp1250');"
            "print(c['Dane mapy']['pomiar'], 'data_mod' in c['main'])\" '" +
            (program / "projekty/Proj/projekt.INI") + "'");
        EXPECT_EQ(read, "1000 True\n") << "scales migrated, the opening stamped";
    }
}

TEST_F(LayoutTest, WithoutAProjectToOpenTheCaptionNamesNone) {
    struct Case {
        const char* name;
        const char* layout;  // nullptr: no c.INI
        // Runs after the layout is written and may be empty, in which case the loop skips it.
        std::function<void(ScratchFolder&)> prepare;
    };
    // In the case with "../" the path leads back to the existing Proj, which even has a table. The
    // refusal therefore comes from the form of the name and not from a folder that cannot be
    // found.
    const Case cases[] = {
        {"no layout file", nullptr, {}},
        {"no project recorded", "[projekt]\r\nprojekt=\r\n[ile]\r\nbaza=1\r\n", {}},
        {"the folder is gone", "[projekt]\r\nprojekt=Stary\r\n", {}},
        {"a file in place of the folder", "[projekt]\r\nprojekt=Plik\r\n",
         [](ScratchFolder& p) { p.write("projekty/Plik", "x"); }},
        {"a name outside the projects folder", "[projekt]\r\nprojekt=../projekty/Proj\r\n", {}},
        {"an unreadable layout file", nullptr,
         [](ScratchFolder& p) { std::filesystem::create_directories(p / "bin/c.INI"); }},
    };
    makeTable("projekty/Proj", "pomiar");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Works whether c.INI is a file, a folder or absent, so the cases with nullptr begin with
        // no layout at all.
        std::filesystem::remove_all(program / "bin/c.INI");
        if (c.layout) program.write("bin/c.INI", c.layout);
        if (c.prepare) c.prepare(program);
        form->setWindowTitle("KAVRO dla Windows");
        // A leftover name from an earlier project: the reopening must clear it, not merely leave
        // it alone.
        GlobalOptions->ProjectFolder = "Poprzedni";
        ReopenLastWindows(*form);
        EXPECT_EQ(title(), "Bieżący projekt: ");
        EXPECT_FALSE(ProjectTableList);
        EXPECT_EQ(GlobalOptions->ProjectFolder, "");
        EXPECT_TRUE(form->ChildWindows().empty()) << "no window without a project";
    }
    EXPECT_TRUE(ui.shown().empty());

    // The folder made by the last case still stands in place of c.INI, so this is again a start
    // without a project, now with the English caption.
    GlobalOptions->EnglishInterface = true;
    ReopenLastWindows(*form);
    EXPECT_EQ(title(), "Project: ");
}

TEST_F(LayoutTest, AProjectThatCannotBeOpenedIsReported) {
    program.write("bin/c.INI", "[projekt]\r\nprojekt=Proj\r\n");
    // The project folder itself exists, so the failure comes from a table in it that cannot be
    // read. The outcome matches a start without a project, plus one message.
    program.write("projekty/Proj/pkt/pomiar.db", "to nie jest tabela");
    ReopenLastWindows(*form);
    EXPECT_EQ(title(), "Bieżący projekt: ");
    EXPECT_FALSE(ProjectTableList);
    EXPECT_EQ(GlobalOptions->ProjectFolder, "");
    ASSERT_EQ(ui.shown().size(), 1u);
    // rfind with position 0 tests for a prefix; the cause that follows in the message is left
    // open.
    EXPECT_EQ(ui.shown()[0].message.text.rfind("Nie można otworzyć projektu.", 0), 0u) << ui.shown()[0].message.text;
}

TEST_F(LayoutTest, TwoMaximisedTablesAndANormalOneComeBackAsTheyWere) {
    for (const char* t : {"a", "b", "c"}) makeTable("projekty/Proj", t);
    // No project was opened here. The layout takes the project's name from this option, so setting
    // it is enough.
    GlobalOptions->ProjectFolder = "Proj";
    add(1, "a")->showMaximized();
    add(1, "b")->showMaximized();
    QMdiSubWindow* third = add(1, "c");
    third->showNormal();
    third->setGeometry(15, 25, 320, 210);
    // Checks the starting point: showing one window in an MDI area can change the state of
    // another, and the layout can only record what is really there.
    ASSERT_TRUE(children()[0]->isMaximized());
    ASSERT_TRUE(children()[1]->isMaximized());
    ASSERT_FALSE(third->isMaximized());

    ASSERT_TRUE(WriteWindowLayout(*form));
    EXPECT_EQ(key("ile", "baza"), "3");
    EXPECT_EQ(key("projekt", "projekt"), "Proj");
    EXPECT_EQ(key("baza1", "tabela"), "a");
    EXPECT_EQ(key("baza1", "baza"), program / "projekty/Proj");
    EXPECT_EQ(key("baza1", "state"), "wsmaximized");
    EXPECT_EQ(key("baza2", "state"), "wsmaximized");
    // A normal window has its state key written, but empty; only its place and size are needed to
    // bring it back.
    EXPECT_EQ(key("baza3", "state"), "");
    EXPECT_EQ(key("baza3", "left"), "15");
    EXPECT_EQ(key("baza3", "top"), "25");
    EXPECT_EQ(key("baza3", "width"), "320");
    EXPECT_EQ(key("baza3", "height"), "210");
    EXPECT_EQ(key("ile", "mapa"), "<none>") << "a kind without windows writes no count";
    const std::string written = layout();

    // The windows must be gone before the reopening, or the old three would be counted together
    // with the new ones.
    form->FreeAllWindows();
    ASSERT_TRUE(form->ChildWindows().empty());
    ReopenLastWindows(*form);
    ASSERT_EQ(opened[LayoutKind::Table].size(), 3u);
    const auto list = children();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_TRUE(list[0]->isMaximized());
    EXPECT_TRUE(list[1]->isMaximized());
    EXPECT_FALSE(list[2]->isMaximized());
    EXPECT_EQ(list[2]->geometry(), QRect(15, 25, 320, 210));
    EXPECT_EQ(qobject_cast<TFormKavroMDI*>(list[2]->widget())->TableName(), "c");

    // Written again, the layout is the same.
    ASSERT_TRUE(WriteWindowLayout(*form));
    EXPECT_EQ(layout(), written);
}

TEST_F(LayoutTest, NoWindowAtExitLeavesOnlyTheProject) {
    GlobalOptions->ProjectFolder = "Proj";
    // A kind that is not recorded (the code table) writes nothing either.
    add(4);
    ASSERT_TRUE(WriteWindowLayout(*form));
    EXPECT_EQ(layout(), "[projekt]\r\nprojekt=Proj\r\n\r\n");
    // Without a project the key is still written, with an empty value, and again there is no
    // section of counts.
    GlobalOptions->ProjectFolder.clear();
    form->FreeAllWindows();
    ASSERT_TRUE(WriteWindowLayout(*form));
    EXPECT_EQ(layout(), "[projekt]\r\nprojekt=\r\n\r\n");
}

TEST_F(LayoutTest, RecordedWindowsThatCannotBeOpenedAreSkipped) {
    makeTable("projekty/Proj", "pomiar");
    // This folder lies outside the project. A recorded table is looked up in its own folder, so it
    // opens all the same.
    makeTable("inne", "stara");
    program.write("bin/c.INI",
                  "[projekt]\r\nprojekt=Proj\r\n"
                  "[ile]\r\nmapa=2\r\nbaza=3\r\n"
                  "[mapa1]\r\nbaza=" + (program / "projekty/Proj") + "\r\ntabela=pomiar\r\n"
                  // [mapa2] is missing: its table name is empty.
                  "[baza1]\r\nbaza=" + (program / "projekty/Proj") + "\r\ntabela=zniknela\r\n"
                  "[baza2]\r\nbaza=" + (program / "brak") + "\r\ntabela=pomiar\r\n"
                  "[baza3]\r\nbaza=" + (program / "inne") + "\r\ntabela=stara\r\n");
    ReopenLastWindows(*form);
    // Of mapa=2 only mapa1 names a table. Of baza=3 the first names a table that does not exist
    // and the second a folder that does not exist, so only baza3 remains. That makes one map and
    // one table, two children in all.
    ASSERT_EQ(opened[LayoutKind::Map].size(), 1u);
    EXPECT_EQ(opened[LayoutKind::Map][0].TableName, "pomiar");
    ASSERT_EQ(opened[LayoutKind::Table].size(), 1u) << "a missing .db or folder is skipped";
    EXPECT_EQ(opened[LayoutKind::Table][0].TableName, "stara");
    EXPECT_EQ(children().size(), 2u);
    EXPECT_TRUE(ui.shown().empty()) << "skipped silently";

    // A kind whose window class has not registered an opener is skipped too.
    form->FreeAllWindows();
    RegisterWindowOpener(LayoutKind::Map, {});
    ReopenLastWindows(*form);
    // The entry counted here is still the one from the first reopening, as opened was not cleared.
    // The single child is the table window stara.
    EXPECT_EQ(opened[LayoutKind::Map].size(), 1u);
    EXPECT_EQ(children().size(), 1u);
}

TEST_F(LayoutTest, WindowsComeBackInTheirOrderWithTheirPlaces) {
    makeTable("projekty/Proj", "pomiar");
    const std::string folder = program / "projekty/Proj";
    // The order of the counts under [ile] differs on purpose from the order in which the windows
    // are expected back. Form sheets have one common section with a file name per number, while
    // the other kinds have a section for each window.
    program.write("bin/c.INI",
                  "[projekt]\r\nprojekt=Proj\r\n"
                  "[ile]\r\nbaza=1\r\nmapa=1\r\nformularz=2\r\nortogonalne=1\r\nbiegunowe=2\r\npoligon=1\r\n"
                  "[baza1]\r\nbaza=" + folder + "\r\ntabela=pomiar\r\ntop=30\r\nleft=40\r\nwidth=200\r\nheight=150\r\n"
                  "[mapa1]\r\nbaza=" + folder + "\r\ntabela=pomiar\r\n"
                  "[formularz]\r\n1=a.frm\r\n2=b.frm\r\n"
                  "[ortogonalne1]\r\ntop=5\r\nleft=6\r\nwidth=210\r\nheight=160\r\nstate=\r\n"
                  "[biegunowe1]\r\nstate=wsminimized\r\n"
                  "[biegunowe2]\r\nstate=wsmaximized\r\n"
                  "[poligon1]\r\ntop=1\r\nleft=2\r\nwidth=220\r\nheight=170\r\n");
    ReopenLastWindows(*form);
    std::vector<int> kinds;
    for (QMdiSubWindow* sub : children()) kinds.push_back(qobject_cast<TFormKavroMDI*>(sub->widget())->ModuleKind);
    // The kinds return in a fixed order: polar, traverse, orthogonal, map, table, form sheet.
    // Within a kind the recorded numbering holds, so biegunowe1 is list[0] and biegunowe2 is
    // list[1].
    EXPECT_EQ(kinds, (std::vector<int>{14, 14, 17, 13, 0, 1, 6, 6}));
    const auto list = children();
    ASSERT_EQ(list.size(), 8u);
    EXPECT_TRUE(list[0]->isMinimized());
    EXPECT_TRUE(list[1]->isMaximized());
    EXPECT_EQ(list[2]->geometry(), QRect(2, 1, 220, 170));
    EXPECT_EQ(list[3]->geometry(), QRect(6, 5, 210, 160));
    // QRect takes left before top, the file lists top first: top=30 and left=40 become QRect(40,
    // 30, 200, 150). The index 5 is the table, after two polar windows, a traverse, an orthogonal
    // and a map.
    EXPECT_EQ(list[5]->geometry(), QRect(40, 30, 200, 150));
    ASSERT_EQ(opened[LayoutKind::FormSheet].size(), 2u);
    EXPECT_EQ(opened[LayoutKind::FormSheet][1].FormFile, "b.frm");
    EXPECT_EQ(opened[LayoutKind::Polar][1].State, "wsmaximized");
    EXPECT_EQ(opened[LayoutKind::Traverse][0].State, "wsnormal") << "no state reads as normal";

    // At the next close form sheets are closed first and recorded by file.
    ASSERT_TRUE(WriteWindowLayout(*form));
    EXPECT_EQ(key("ile", "formularz"), "2");
    EXPECT_EQ(key("formularz", "1"), "a.frm");
    EXPECT_EQ(key("formularz", "2"), "b.frm");
    EXPECT_EQ(key("ile", "biegunowe"), "2");
    EXPECT_EQ(key("biegunowe1", "state"), "wsminimized");
    EXPECT_EQ(key("poligon1", "left"), "2");
    EXPECT_EQ(key("mapa1", "tabela"), "pomiar");
    EXPECT_EQ(key("mapa1", "top"), "<none>") << "a map's place is not recorded";
    // Lets pending events run before the count: eight windows less the two form sheets leave six.
    QApplication::processEvents();
    EXPECT_EQ(children().size(), 6u) << "the form sheets were closed";
}

TEST_F(LayoutTest, ATableWindowWithStylStaysOnTopOutsideTheFrame) {
    makeTable("projekty/Proj", "pomiar");
    program.write("bin/c.INI",
                  "[projekt]\r\nprojekt=Proj\r\n[ile]\r\nbaza=1\r\n"
                  "[baza1]\r\nbaza=" + (program / "projekty/Proj") +
                  "\r\ntabela=pomiar\r\ntop=30\r\nleft=40\r\nwidth=200\r\nheight=150\r\nstyl=1\r\n");
    ReopenLastWindows(*form);
    EXPECT_TRUE(children().empty());
    // Found as a descendant of the form although it is no MDI child, so it is still destroyed
    // together with the form.
    const auto windows = form->findChildren<KindWindow*>();
    ASSERT_EQ(windows.size(), 1);
    EXPECT_TRUE(windows[0]->isWindow());
    EXPECT_TRUE(windows[0]->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(windows[0]->isVisible());
}

TEST_F(LayoutTest, AnOpenerThatFailsIsReportedAndTheOthersStillOpen) {
    makeTable("projekty/Proj", "pomiar");
    // Replaces the opener from SetUp. Polar windows are reopened before maps, so the map that
    // appears afterwards shows that the exception did not end the run.
    RegisterWindowOpener(LayoutKind::Polar, [](const LayoutEntry&) -> TFormKavroMDI* {
        throw std::runtime_error("Nie można otworzyć zadania.");
    });
    program.write("bin/c.INI",
                  "[projekt]\r\nprojekt=Proj\r\n[ile]\r\nbiegunowe=1\r\nmapa=1\r\n"
                  "[mapa1]\r\nbaza=" + (program / "projekty/Proj") + "\r\ntabela=pomiar\r\n");
    ReopenLastWindows(*form);
    EXPECT_EQ(shownTexts(), std::vector<std::string>{"Nie można otworzyć zadania."});
    EXPECT_EQ(children().size(), 1u);
    EXPECT_TRUE(ProjectTableList);
}

TEST_F(LayoutTest, AFailedWriteKeepsTheOldLayoutAndStillFreesTheWindows) {
    program.write("bin/c.INI", "[projekt]\r\nprojekt=Stary\r\n");
    const std::string old = layout();
    GlobalOptions->ProjectFolder = "Proj";
    // The windows are there to be freed at the close; the project section alone would already
    // exceed the 10 bytes.
    for (int i = 0; i < 5; ++i) add(14);

    // Files may grow to 10 bytes: the new layout cannot be written.
    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default SIGXFSZ ends the process when a write passes the limit. Ignored, it lets the
    // write fail with an error that the program can report.
    auto* previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Only the soft limit is lowered. The hard limit stays as it was, so the process may raise the
    // soft one again afterwards.
    small.rlim_cur = 10;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The close both writes the layout and frees the windows. No check stands between this call
    // and the restoring of the limit, because a failing ASSERT would return from the test with the
    // limit still in force for the whole process.
    form->close();
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);

    EXPECT_EQ(layout(), old);
    EXPECT_TRUE(form->ChildWindows().empty()) << "the windows are freed anyway";
    ASSERT_EQ(ui.shown().size(), 1u);
    EXPECT_EQ(ui.shown()[0].message.text.rfind("Nie można zapisać układu okien", 0), 0u);
    // No partly written temporary file may remain beside the layout.
    for (const auto& entry : std::filesystem::directory_iterator(program / "bin"))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

TEST_F(LayoutTest, TheProjectsBaseTablesAreReadAndAMissingOneIsCleared) {
    makeTable("bazy", "osnowa");
    const std::string projekt = "projekty/Proj/projekt.INI";
    struct Case {
        const char* name;
        std::string folder, table;
        bool kept;
    };
    // One wrong part is enough to clear both: with the table gone the folder is dropped too, and
    // the reverse.
    const Case cases[] = {
        {"an existing base table", program / "bazy", "osnowa", true},
        {"a table that is gone", program / "bazy", "zniknela", false},
        {"a folder that is gone", program / "brak", "osnowa", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        program.write(projekt, "[main]\r\nopis=x\r\n[Dane podstawowe]\r\nNazwa roboczego=pomiar\r\n"
                               "Nazwa podstawowego=" + c.table + "\r\nBaza podstawowego=" + c.folder + "\r\n");
        Topcja o;
        ReadProjectBaseTables(o, program / "projekty/Proj");
        // No table named pomiar was made in this test, so the name of the work table is taken over
        // without looking for the table.
        EXPECT_EQ(o.WorkTableName, "pomiar");
        EXPECT_EQ(o.BaseTableName, c.kept ? c.table : "");
        EXPECT_EQ(o.BaseTableFolder, c.kept ? c.folder : "");
        const TIniFile ini(program / projekt);
        // The default "?" would show up if the key had been removed. Clearing keeps the key and
        // empties its value, and the other keys of the file stay as they were.
        EXPECT_EQ(ini.ReadString("Dane podstawowe", "Nazwa podstawowego", "?"), c.kept ? c.table : "");
        EXPECT_EQ(ini.ReadString("Dane podstawowe", "Baza podstawowego", "?"), c.kept ? c.folder : "");
        EXPECT_EQ(ini.ReadString("Dane podstawowe", "Nazwa roboczego", "?"), "pomiar");
        EXPECT_EQ(ini.ReadString("main", "opis", "?"), "x");
    }
    // A project that names no base table is not written.
    program.write(projekt, "[main]\r\nopis=x\r\n");
    Topcja o;
    // A value from an earlier project must not survive in the options when the new one names no
    // base table, even though the file is left untouched.
    o.BaseTableName = "stale";
    ReadProjectBaseTables(o, program / "projekty/Proj");
    EXPECT_EQ(o.BaseTableName, "");
    EXPECT_EQ(program.read(projekt), "[main]\r\nopis=x\r\n");
}

TEST_F(LayoutTest, ClosingAllWindowsRunsTheirCloseHandlers) {
    class Refusing : public KindWindow {
    public:
        Refusing() : KindWindow(14) {}
        bool refuse = true;
        int asked = 0;

    protected:
        // A close event arrives accepted, so doing nothing agrees to the close and only ignore()
        // refuses it. The counter shows how often the window was asked.
        void closeEvent(QCloseEvent* e) override {
            ++asked;
            if (refuse) e->ignore();
        }
    };
    add(13);
    auto* refusing = new Refusing;
    // Placed between two willing windows, so the test shows that a refusal does not stop the
    // closing of those that follow.
    form->AddChild(refusing);
    add(17);
    EXPECT_FALSE(form->CloseAllWindows());
    ASSERT_EQ(children().size(), 1u) << "the one that refused stays";
    EXPECT_EQ(refusing->asked, 1);
    refusing->refuse = false;
    // From here on refusing must not be used, since its window may already have been destroyed.
    EXPECT_TRUE(form->CloseAllWindows());
    EXPECT_TRUE(form->ChildWindows().empty());
}

}  // namespace

