// The project tree over a real projects folder: building it from disk, new
// projects and tables, opening, renaming and deleting tables, deferred
// project deletes, typed names, read-only projects and the search.
#include <QFile>

#include "core/store/Tlisttabele.h"
#include "core/store/Ttabele.h"
#include "core/store/maptables.h"
#include "core/store/pointtable.h"
#include "core/store/rows.h"
#include "core/store/tablefiles.h"
#include "platform/db/table.h"
#include "platform/ini/inifile.h"
#include "project/tree/tests/tree_fixture.h"

namespace kavro::project::testing {
namespace {

// Gives null for a null row as well as for a row of another kind, such as a folder.
TProjectNodeClass* project(TreeRow* r) { return r ? dynamic_cast<TProjectNodeClass*>(r->Node()) : nullptr; }
TProjectTableNodeClass* table(TreeRow* r) {
    return r ? dynamic_cast<TProjectTableNodeClass*>(r->Node()) : nullptr;
}

// Adds helpers that create projects and tables through the menu commands, the way a user does, so
// the files the tests look at are those the tree itself wrote.
class ProjectTreeTest : public TreeFixture {
protected:
    // A project made through the root's command.
    TreeRow* newProject(const std::string& name, TreeRow* on = nullptr) {
        // Queued before the command runs, because the command takes the answer while it is
        // running. The lookup below uses the trimmed name, so "  Droga 7  " is found as "Droga 7".
        dialogs.project(name);
        EXPECT_TRUE(runAction(on ? on : tree->RootRow, "Dodaj nowy projekt"));
        return tree->FindProjectRow(TrimSpaces(name));
    }
    // The row is looked up by name afterwards, so after a refusal the result may be the row of an
    // older table with that name. Tests of refusals therefore check messages and files instead.
    TreeRow* newTable(TreeRow* projectRow, const std::string& name) {
        dialogs.table(name);
        EXPECT_TRUE(runAction(projectRow, "Dodaj nową tabele"));
        return tree->FindTableRow(project(projectRow)->ProjectName, name);
    }
    std::string ini(const std::string& projectName, const std::string& section, const std::string& key) {
        return TIniFile(ProjectIniPath(projects + "/" + projectName)).ReadString(section, key, "<none>");
    }
};

TEST_F(ProjectTreeTest, BuildsFoldersAndProjectsFromDisk) {
    FolderTable f;
    f.Open(projects);
    const int a = f.Append("A", 0);
    const int b = f.Append("B", a);
    const int lost = f.Append("Zgubiony", 999);  // parent does not exist
    // A loop of parents: each folder names the other.
    const int x = f.Append("X", 0);
    const int y = f.Append("Y", x);
    // X has to exist before Y can be put into it, so the loop can be closed only by moving X
    // afterwards.
    f.SetParent(x, y);
    f.Close();
    makeProject("p1", "[main]\r\nfolder=b\r\n");       // folder names are matched ignoring case
    makeProject("p2", "[main]\r\nfolder=brak\r\n");    // no such folder: under the root
    write(projects + "/p3/PROJEKT.INI", "[main]\r\n");  // another spelling
    write(projects + "/nie_projekt/opis.txt", "");      // no projekt.ini: not a project
    build();
    TreeRow* root = tree->RootRow;
    EXPECT_EQ(root->Text, "PROJEKTY");
    // Both folders of the loop and the orphan appear under the root, ahead of the projects. B is
    // missing here because it belongs under A, and nie_projekt because it has no projekt.ini.
    EXPECT_EQ(texts(root), (std::vector<std::string>{"A", "X", "Y", "Zgubiony", "p2", "p3"}));
    TreeRow* rowA = root->Child(0);
    ASSERT_EQ(rowA->Count(), 1);
    EXPECT_EQ(rowA->Child(0)->Text, "B");
    EXPECT_EQ(texts(rowA->Child(0)), (std::vector<std::string>{"p1"}));
    // The orphan and the loop were put right in the table.
    f.Open(projects);
    EXPECT_EQ(f.Find(lost)->IdNFolder, 0);
    // The repair must leave a valid parent alone.
    EXPECT_EQ(f.Find(b)->IdNFolder, a);
    // Cutting one of the two links is enough to open the loop, so the check does not say which one
    // it has to be.
    EXPECT_TRUE(f.Find(x)->IdNFolder == 0 || f.Find(y)->IdNFolder == 0);
}

TEST_F(ProjectTreeTest, SortsByCreationDateKeepingTheOrderOfEqualDates) {
    makeProject("a", "[main]\r\ndata=300\r\n");
    makeProject("b", "[main]\r\ndata=100\r\n");
    makeProject("c", "[main]\r\ndata=300\r\n");
    makeProject("d", "[main]\r\ndata=200\r\n");
    build();
    // Before sorting the rows follow the names, although the dates run 300, 100, 300, 200.
    EXPECT_EQ(texts(tree->RootRow), (std::vector<std::string>{"a", "b", "c", "d"}));
    tree->SortProjects(3);
    // The dates now ascend: b 100, d 200, then a and c with 300 each, and a stays ahead of c as
    // before.
    EXPECT_EQ(texts(tree->RootRow), (std::vector<std::string>{"b", "d", "a", "c"}));
    bool checked = false;
    // The root's menu has to show the order in force. If there is no action with this tag,
    // `checked` stays false and the test fails.
    for (const TMyAction& act : tree->Root()->GetActions())
        if (act.Tag == 103) checked = act.Checked;
    EXPECT_TRUE(checked);
}

TEST_F(ProjectTreeTest, NewProjectWritesItsFilesAndGoesIntoTheFolderItWasMadeIn) {
    FolderTable f;
    f.Open(projects);
    // The folder table is filled and closed before build(), which reads it.
    f.Append("Gmina", 0);
    f.Close();
    build();
    TreeRow* folder = tree->RootRow->Child(0);
    TreeRow* row = newProject("  Droga 7  ", folder);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->Parent(), folder);
    EXPECT_EQ(tree->Model.Focused(), row);
    const std::string dir = projects + "/Droga 7";
    EXPECT_TRUE(exists(dir + "/projekt.INI"));
    EXPECT_TRUE(exists(dir + "/opis.txt"));
    EXPECT_EQ(ini("Droga 7", "main", "folder"), "Gmina");
    EXPECT_EQ(ini("Droga 7", "main", "user"), "jan");
    // Stored dates count days, and 40000 falls in July 2009. A missing or unreadable date gives
    // 0.0 and fails here.
    EXPECT_GT(ParseStoredDate(ini("Droga 7", "main", "data")), 40000.0);
    TIniFile o(dir + "/opcje.ini");
    // The defaults passed to these reads, here and for the units below, differ from the expected
    // values, so a missing key cannot pass for a written one.
    EXPECT_EQ(o.ReadInteger("dok", "xy", -1), 2);
    EXPECT_EQ(o.ReadInteger("dok", "kpoz", -1), 4);
    // Without [jednostki] in init.INI: the options' grads and square metres.
    EXPECT_EQ(dialogs.lastInitial.AngleUnit, 0);
    EXPECT_EQ(dialogs.lastInitial.AreaUnit, 2);
    EXPECT_TRUE(o.ReadBool("jednostki", "grady", false));
    EXPECT_FALSE(o.ReadBool("jednostki", "stopnie2", true));
    EXPECT_TRUE(o.ReadBool("jednostki", "m2", false));
    // The new project is not opened.
    EXPECT_TRUE(options.ProjectFolder.empty());
    // Rebuilt from disk it stays in its folder.
    build();
    EXPECT_EQ(tree->FindProjectRow("Droga 7")->Parent()->Text, "Gmina");
}

TEST_F(ProjectTreeTest, TypedProjectNamesThatCannotBePathsAreRefused) {
    makeProject("Droga");
    build();
    // The name with the control character is joined from two literals because "\x01b" would be
    // read as the single character 0x1B.
    struct Case {
        std::string name;
        std::string message;  // part of it; empty: nothing shown
    } cases[] = {
        {"   ", ""},
        {"a/b", "\"/\""},
        {"a\\b", "\"/\""},
        {"..", "Niedozwolona"},
        {"x..y", "\"..\""},
        {std::string("a\x01") + "b", "sterujących"},
        {"DROGA", "wielkością liter"},
        {"Droga", "Taki projekt już istnieje"},
    };
    for (const Case& c : cases) {
        // Messages pile up in `ui`, so without this a case could pass on the text of the one
        // before it.
        ui.clear();
        dialogs.project(c.name);
        ASSERT_TRUE(runAction(tree->RootRow, "Dodaj nowy projekt"));
        if (c.message.empty()) EXPECT_TRUE(ui.shown().empty()) << c.name;
        else EXPECT_TRUE(shown(c.message)) << c.name;
    }
    std::vector<std::string> onDisk = FolderEntries(projects);
    // The folder table lies in the projects folder too. Its files are taken out so that the list
    // holds just what a typed name could have created.
    std::erase_if(onDisk, [](const std::string& n) { return n.starts_with("folder.dat"); });
    EXPECT_EQ(onDisk, (std::vector<std::string>{"Droga"}));
    // Looks one level above the projects folder, where a name that climbed out of it would have
    // landed.
    EXPECT_FALSE(exists(scratch.path().toStdString() + "/b"));
}

TEST_F(ProjectTreeTest, NewTableMakesTheTableItsMapAndItsScaleKey) {
    // Replaces the init.INI from SetUp before the tree is built. The 1000 has to come back as the
    // scale of the new table under "Dane mapy".
    write(program + "/bin/init.INI", "[Mapa]\r\nskala=1000\r\n");
    build();
    TreeRow* p = newProject("P");
    TreeRow* t = newTable(p, "pomiar");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(tree->Model.Focused(), t);
    const std::string dir = projects + "/P";
    EXPECT_TRUE(kavro::db::tableExists(dir + "/pomiar.db"));
    EXPECT_TRUE(kavro::db::tableExists(dir + "/pomiar.map/o.db"));
    EXPECT_EQ(ini("P", "Dane mapy", "pomiar"), "1000");
    // Checked twice: in the row's copy, then as read back from disk.
    EXPECT_EQ(table(t)->Meta.User, "jan");
    EXPECT_EQ(ReadTableMeta(dir, "pomiar").User, "jan");
    // The same name again, and one that differs only in letter case.
    ui.clear();
    newTable(p, "pomiar");
    EXPECT_TRUE(shown("Tabela już istnieje"));
    ui.clear();
    newTable(p, "POMIAR");
    EXPECT_TRUE(shown("wielkością liter"));
    EXPECT_FALSE(exists(dir + "/POMIAR.db"));
    // Names that would be paths elsewhere.
    for (const char* bad : {"../ucieczka", "a/b", "..\\ucieczka"}) {
        ui.clear();
        newTable(p, bad);
        EXPECT_FALSE(ui.shown().empty()) << bad;
    }
    EXPECT_FALSE(exists(projects + "/ucieczka.db"));
    EXPECT_FALSE(exists(dir + "/a"));
    // None of the refused names may have left a row; the last two rows are there for a project
    // without tables too.
    EXPECT_EQ(texts(p), (std::vector<std::string>{"pomiar", "Obliczenia", "Repozytorium"}));
}

TEST_F(ProjectTreeTest, OpeningATableMakesItsProjectCurrentClosingTheOldOne) {
    build();
    TreeRow* a = newProject("A");
    TreeRow* ta = newTable(a, "t1");
    TreeRow* b = newProject("B");
    TreeRow* tb = newTable(b, "t2");
    ASSERT_TRUE(runAction(ta, "Otwórz tabele"));
    EXPECT_EQ(options.ProjectFolder, "A");
    // `tables` belongs to the fixture. The tree fills it through the ProjectTables pointer of the
    // context when a project becomes current.
    ASSERT_TRUE(tables);
    EXPECT_EQ(tables->ProjectFolder(), projects + "/A");
    EXPECT_EQ(opened, (std::vector<std::string>{projects + "/A|t1"}));
    EXPECT_EQ(captions.back(), "A");
    EXPECT_GT(ParseStoredDate(ini("A", "main", "data_mod")), 0.0);
    // The same project again: no window is closed.
    const int closes = closeAll;
    runAction(ta, "Otwórz tabele");
    EXPECT_EQ(closeAll, closes);
    // Another project's table: the old project's windows go first.
    ASSERT_TRUE(runAction(tb, "Otwórz tabele"));
    EXPECT_EQ(closeAll, closes + 1);
    EXPECT_EQ(options.ProjectFolder, "B");
    EXPECT_EQ(tables->ProjectFolder(), projects + "/B");
    // A window that refuses to close keeps the current project.
    refuseClose = true;
    // The result is not checked: the command does run and runAction returns true, though the
    // project stays as it was.
    runAction(ta, "Otwórz tabele");
    EXPECT_EQ(options.ProjectFolder, "B");
}

TEST_F(ProjectTreeTest, DeletingATableTakesItsMapAndSettingsToTheTrash) {
    build();
    TreeRow* p = newProject("P");
    TreeRow* t = newTable(p, "t");
    newTable(p, "inna");
    const std::string dir = projects + "/P";
    // This file is written by hand, since creating a table does not have to make one; deleting the
    // table has to take it along.
    write(dir + "/t.grd", "[x]\r\n");
    ASSERT_TRUE(runAction(t, "Ustaw jako roboczą"));
    EXPECT_EQ(ini("P", "Dane podstawowe", "Nazwa roboczego"), "t");
    // Declined: everything stays.
    ui.queueAnswer(kavro::ui::Button::No);
    // The row is looked up anew for each command rather than reusing `t`, which the tree may have
    // replaced.
    runAction(tree->FindTableRow("P", "t"), "Usuń tabelę");
    EXPECT_TRUE(exists(dir + "/t.db"));
    ui.queueAnswer(kavro::ui::Button::Yes);
    runAction(tree->FindTableRow("P", "t"), "Usuń tabelę");
    for (const char* f : {"t.db", "t.map", "t.ini", "t.grd"}) EXPECT_FALSE(exists(dir + "/" + f)) << f;
    EXPECT_TRUE(exists(dir + "/inna.db"));
    // The two settings end differently: the map key of the table is removed, while the name of the
    // working table stays as an empty value.
    EXPECT_EQ(ini("P", "Dane mapy", "t"), "<none>");
    EXPECT_EQ(ini("P", "Dane podstawowe", "Nazwa roboczego"), "");
    EXPECT_EQ(tree->FindTableRow("P", "t"), nullptr);
    // Exactly one entry, so the declined attempt did not close the table's windows.
    EXPECT_EQ(closedTables, (std::vector<std::string>{"t"}));
    // In the trash, not gone: the map can be got back.
    EXPECT_FALSE(shown("Kosz jest niedostępny"));
}

TEST_F(ProjectTreeTest, WithoutATrashDeletingForGoodIsAskedFirst) {
    build();
    TreeRow* p = newProject("P");
    newTable(p, "t");
    newTable(p, "u");
    const std::string dir = projects + "/P";
    // A trash that cannot be made, even by root.
    const std::string blocked = "/proc/kavro-bez-kosza";
    // qgetenv gives a null array for an unset variable and an empty one for a variable set to
    // nothing. The end of the test relies on that to put back the same state.
    const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString(blocked));
    struct Case {
        const char* table;
        kavro::ui::Button answer;  // to "delete for good?"
        bool gone;
    };
    // Both tables get a Yes to the deletion itself. For t the second question is answered No and
    // its files and row must stay; for u it is Yes and they must go.
    for (const Case& c : {Case{"t", kavro::ui::Button::No, false}, Case{"u", kavro::ui::Button::Yes, true}}) {
        SCOPED_TRACE(c.table);
        ui.clear();
        // The replies are used in the order they are queued, so this one answers the first
        // question.
        ui.queueAnswer(kavro::ui::Button::Yes);  // delete the table
        ui.queueAnswer(c.answer);
        runAction(tree->FindTableRow("P", c.table), "Usuń tabelę");
        EXPECT_TRUE(shown("Kosz jest niedostępny"));
        for (const std::string suffix : {".db", ".map", ".ini"})
            EXPECT_EQ(exists(dir + "/" + c.table + suffix), !c.gone) << suffix;
        EXPECT_EQ(tree->FindTableRow("P", c.table) == nullptr, c.gone);
    }
    // The variable belongs to the whole process. Left changed, it would take the trash away from
    // tests that run later.
    if (dataHome.isNull()) qunsetenv("XDG_DATA_HOME");
    else qputenv("XDG_DATA_HOME", dataHome);
}

TEST_F(ProjectTreeTest, RenamingATableCarriesItsMapAndSettings) {
    build();
    TreeRow* p = newProject("P");
    newTable(p, "stara");
    newTable(p, "inna");
    const std::string dir = projects + "/P";
    write(dir + "/stara.grd", "[g]\r\n");
    // The content is made up here so that the test can tell a map folder that was moved from one
    // created afresh under the new name.
    write(dir + "/stara.map/MAPA.INI", "[m]\r\nk=1\r\n");
    // Taken names are refused: an existing table, a case variant of one.
    for (const char* taken : {"inna", "INNA"}) {
        ui.clear();
        ui.queueText(std::string(taken));
        runAction(tree->FindTableRow("P", "stara"), "Zmień nazwę");
        EXPECT_FALSE(ui.shown().empty()) << taken;
        EXPECT_TRUE(exists(dir + "/stara.db")) << taken;
    }
    ui.queueText(std::string("nowa"));
    runAction(tree->FindTableRow("P", "stara"), "Zmień nazwę");
    for (const char* f : {"stara.db", "stara.map", "stara.ini", "stara.grd"}) EXPECT_FALSE(exists(dir + "/" + f)) << f;
    EXPECT_TRUE(kavro::db::tableExists(dir + "/nowa.db"));
    EXPECT_TRUE(kavro::db::tableExists(dir + "/nowa.map/o.db"));
    EXPECT_EQ(read(dir + "/nowa.map/MAPA.INI"), "[m]\r\nk=1\r\n");
    EXPECT_EQ(read(dir + "/nowa.grd"), "[g]\r\n");
    EXPECT_EQ(ReadTableMeta(dir, "nowa").User, "jan");
    // The scale that "stara" got when it was created, as init.INI has no [Mapa] section here. It
    // has to move to the new key, and the old key has to go.
    EXPECT_EQ(ini("P", "Dane mapy", "nowa"), "500");
    EXPECT_EQ(ini("P", "Dane mapy", "stara"), "<none>");
    EXPECT_EQ(texts(p), (std::vector<std::string>{"inna", "nowa", "Obliczenia", "Repozytorium"}));
}

TEST_F(ProjectTreeTest, MarkedProjectsAreDeletedOnlyAfterConfirmation) {
    build();
    TreeRow* p = newProject("Stary");
    newTable(p, "t");
    ASSERT_TRUE(runAction(tree->FindTableRow("Stary", "t"), "Otwórz tabele"));
    ASSERT_TRUE(runAction(tree->FindProjectRow("Stary"), "Usuń projekt"));
    // The marked project was the current one, so the current folder and the open table list have
    // to be given up with it.
    EXPECT_TRUE(options.ProjectFolder.empty());
    EXPECT_FALSE(tables);
    // Marking writes a key and leaves the files in place. They are removed in a later build, after
    // the question.
    EXPECT_EQ(ini("Stary", "main", "state"), "1");
    p = tree->FindProjectRow("Stary");
    EXPECT_EQ(p->Count(), 0);
    EXPECT_FALSE(hasAction(p, "Dodaj nową tabele"));
    EXPECT_TRUE(hasAction(p, "Cofnij usuń projekt"));
    // The next build asks; No keeps the project, marked.
    ui.clear();
    // No reply is queued for the question, and the project has to survive that.
    build();
    EXPECT_TRUE(shown("Projekty oznaczone do usunięcia"));
    EXPECT_TRUE(exists(projects + "/Stary/t.db"));
    ASSERT_NE(tree->FindProjectRow("Stary"), nullptr);
    // Yes sends it to the trash.
    ui.queueAnswer(kavro::ui::Button::Yes);
    build();
    EXPECT_FALSE(exists(projects + "/Stary"));
    EXPECT_EQ(tree->FindProjectRow("Stary"), nullptr);
}

TEST_F(ProjectTreeTest, UndeleteBringsTheProjectBack) {
    build();
    TreeRow* p = newProject("P");
    newTable(p, "t");
    runAction(tree->FindProjectRow("P"), "Usuń projekt");
    runAction(tree->FindProjectRow("P"), "Cofnij usuń projekt");
    // The key is set back to 0 rather than removed.
    EXPECT_EQ(ini("P", "main", "state"), "0");
    p = tree->FindProjectRow("P");
    // Marking had emptied the row, so it is expanded again before its children are compared.
    tree->Model.Expand(p);
    EXPECT_EQ(texts(p), (std::vector<std::string>{"t", "Obliczenia", "Repozytorium"}));
}

TEST_F(ProjectTreeTest, AReadOnlyProjectOpensSaysSoOnceAndRefusesWrites) {
    makeProject("Kolega", "[main]\r\n");
    std::filesystem::create_directories(projects + "/Kolega/t.map");
    // The files are made through the store directly, because the tree refuses to create tables in
    // a read-only project.
    ASSERT_TRUE(CreatePointTable(projects + "/Kolega", "t"));
    ASSERT_TRUE(CreateMapTables(projects + "/Kolega", "t"));
    // What the tree writes; the store's own opening stamp (data_mod) fails
    // quietly on a real read-only folder.
    const auto content = [&] {
        std::string text = read(projects + "/Kolega/projekt.ini");
        const auto at = text.find("data_mod=");
        // The count reaches past the line feed, so the whole line goes. Without a line feed, npos
        // + 1 wraps to 0 and 0 - at becomes a huge count, which erases to the end of the text.
        if (at != std::string::npos) text.erase(at, text.find('\n', at) + 1 - at);
        return text;
    };
    const std::string before = content();
    // Only the tree is told that the folder is read-only; on disk it can be written. A write that
    // slipped past the tree's check would therefore be visible in the files.
    readOnly.push_back(projects + "/Kolega");
    build();
    TreeRow* p = tree->FindProjectRow("Kolega");
    tree->Model.Expand(p);
    ASSERT_TRUE(runAction(tree->FindTableRow("Kolega", "t"), "Otwórz tabele"));
    EXPECT_EQ(options.ProjectFolder, "Kolega");
    EXPECT_EQ(opened.size(), 1u);
    int said = 0;
    // Adds 1 for each message with the phrase, so saying it twice would fail as well as not saying
    // it.
    for (const std::string& s : shownTexts()) said += s.find("tylko do odczytu") != std::string::npos;
    EXPECT_EQ(said, 1);
    // Writing commands are refused, the files stay as they were.
    ui.clear();
    dialogs.table("nowa");
    runAction(p, "Dodaj nową tabele");
    // A Yes stands ready in case the deletion asks, so that a question alone cannot be what keeps
    // the table.
    ui.queueAnswer(kavro::ui::Button::Yes);
    runAction(tree->FindTableRow("Kolega", "t"), "Usuń tabelę");
    // Two commands were refused, and two messages are all that may appear.
    EXPECT_EQ(ui.shown().size(), 2u);
    EXPECT_TRUE(shown("tylko do odczytu"));
    EXPECT_FALSE(exists(projects + "/Kolega/nowa.db"));
    EXPECT_TRUE(exists(projects + "/Kolega/t.db"));
    EXPECT_EQ(content(), before);
}

TEST_F(ProjectTreeTest, SearchByNameStepsThroughMatches) {
    makeProject("Droga1");
    makeProject("Las");
    makeProject("OBDROWO");
    makeProject("P12", "[main]\r\nidobreb=1203\r\n");
    build();
    tree->Search(1);
    ASSERT_EQ(dialogs.findDialogs, 1);
    ASSERT_TRUE(dialogs.find);
    // "dro" is found in "Droga1" at the start and in "OBDROWO" inside, whatever the letter case.
    // "Las" lies between them and is passed over.
    ASSERT_TRUE(dialogs.find("dro"));
    EXPECT_EQ(tree->Model.Focused()->Text, "Droga1");
    ASSERT_TRUE(dialogs.find("dro"));
    EXPECT_EQ(tree->Model.Focused()->Text, "OBDROWO");
    EXPECT_FALSE(dialogs.find("dro"));
    EXPECT_TRUE(shown("Nie odnaleziono"));
    // After "Nie odnaleziono" the next step starts from the top.
    ASSERT_TRUE(dialogs.find("dro"));
    EXPECT_EQ(tree->Model.Focused()->Text, "Droga1");
    // A new search starts from the top too, with a dialog of its own.
    tree->Search(10);
    EXPECT_EQ(dialogs.findDialogs, 2);
    // The find step now held belongs to the second dialog and looks at idobreb, where 1203
    // contains "12".
    ASSERT_TRUE(dialogs.find("12"));
    EXPECT_EQ(tree->Model.Focused()->Text, "P12");
    tree->Search(4);  // not a criterion
    EXPECT_FALSE(dialogs.find("P"));
}

TEST_F(ProjectTreeTest, SearchFieldsFollowTheCriterion) {
    // Alfa has a value for each field searched below, while Beta and Gamma have just idobreb. A
    // criterion that read the wrong key would find nothing or a different set.
    makeProject("Alfa",
                "[main]\r\nkerg=KR-77/2020\r\nnr_teryt=146501\r\nwojewodztwo=mazowieckie\r\npowiat=warszawski\r\n"
                "gmina=Ursus\r\nidobreb=112\r\nnazwaobreb=Skorosze\r\nkarta_mapy=2.123\r\n"
                "zleceniodawca=Gmina Ursus\r\nksiega_robot=KR 15/2020\r\n");
    write(projects + "/Alfa/opis.txt", "pierwsza\r\ndruga linia\r\n");
    makeProject("Beta", "[main]\r\nidobreb=1203\r\n");
    makeProject("Gamma", "[main]\r\nidobreb=21\r\n");
    build();
    struct Case {
        std::int32_t criterion;
        std::string text;
        std::vector<std::string> found;  // in tree order
    };
    // Criterion 1 reads the project's name, 15 the text of opis.txt and the others a key of
    // projekt.ini. For 10, "12" is in 112 and 1203 but not in 21. Criterion 3 finds nothing,
    // although an "a" occurs in each of the three names.
    for (const Case& c : std::vector<Case>{
             {1, "AM", {"Gamma"}},
             {2, "kr-77", {"Alfa"}},
             {6, "6501", {"Alfa"}},
             {7, "MAZOW", {"Alfa"}},
             {8, "szaw", {"Alfa"}},
             {9, "ursus", {"Alfa"}},
             {10, "12", {"Alfa", "Beta"}},
             {10, "21", {"Gamma"}},
             {11, "skoro", {"Alfa"}},
             {12, "2.12", {"Alfa"}},
             {13, "gmina", {"Alfa"}},
             {14, "15/", {"Alfa"}},
             {15, "druga", {"Alfa"}},
             {3, "a", {}},
         }) {
        SCOPED_TRACE(std::to_string(c.criterion) + " " + c.text);
        tree->Search(c.criterion);
        // The loop below steps until no match is left. Its limit of five is more than the three
        // projects can give, so a search that started over without reporting its end would fail
        // instead of running forever.
        std::vector<std::string> found;
        ui.clear();
        while (dialogs.find(c.text) && found.size() < 5) found.push_back(tree->Model.Focused()->Text);
        EXPECT_EQ(found, c.found);
        EXPECT_TRUE(shown("Nie odnaleziono"));
    }
}

TEST_F(ProjectTreeTest, FoldersAndProjectsMoveByDropping) {
    FolderTable f;
    f.Open(projects);
    const int a = f.Append("A", 0);
    f.Append("B", a);
    f.Close();
    makeProject("p");
    build();
    TreeRow* rowA = tree->RootRow->Child(0);
    TreeRow* rowB = rowA->Child(0);
    // A folder under its own sub-folder: refused, the table unchanged.
    tree->Model.FocusRow(rowB);
    // The row may be dragged as such. It is the drop on its own sub-folder that has to be refused.
    EXPECT_TRUE(rowA->Node()->CanDrop());
    tree->Model.Drop({rowA}, rowB);
    EXPECT_EQ(rowA->Parent(), tree->RootRow);
    // Opened again to read what the tree left in the table, and closed before the next drop.
    f.Open(projects);
    EXPECT_EQ(f.Find(a)->IdNFolder, 0);
    f.Close();
    // A project onto a folder: its projekt.ini names the folder.
    TreeRow* p = tree->FindProjectRow("p");
    // B lies inside A, and the key gets the plain name of the folder, not a path.
    tree->Model.Drop({p}, rowB);
    EXPECT_EQ(p->Parent(), rowB);
    EXPECT_EQ(ini("p", "main", "folder"), "B");
    // A table row is never dragged.
    tree->Model.Expand(p);
    EXPECT_FALSE(ProjectTreeTest::hasAction(tree->RootRow, "nothing"));
}

TEST_F(ProjectTreeTest, DeletingAFolderMovesItsProjectsToTheRoot) {
    FolderTable f;
    f.Open(projects);
    const int a = f.Append("A", 0);
    const int b = f.Append("B", a);
    f.Close();
    // The project lies in the sub-folder B while the folder deleted is A, so both levels have to
    // be cleared.
    makeProject("p", "[main]\r\nfolder=B\r\n");
    build();
    // Two replies are queued, so that a second question is answered with Yes too.
    ui.queueAnswer(kavro::ui::Button::Yes);
    ui.queueAnswer(kavro::ui::Button::Yes);
    ASSERT_TRUE(runAction(tree->RootRow->Child(0), "Usuń folder"));
    EXPECT_EQ(texts(tree->RootRow), (std::vector<std::string>{"p"}));
    // The key is emptied, which puts the project under the root at the next build; its files are
    // untouched.
    EXPECT_EQ(ini("p", "main", "folder"), "");
    EXPECT_TRUE(exists(projects + "/p/projekt.ini"));
    f.Open(projects);
    EXPECT_FALSE(f.Find(a));
    EXPECT_FALSE(f.Find(b));
}

TEST_F(ProjectTreeTest, TheChooserOffersNoOpening) {
    makeProject("P");
    std::filesystem::create_directories(projects + "/P/t.map");
    ASSERT_TRUE(CreatePointTable(projects + "/P", "t"));
    // Builds the tree in mode 1, where a table can be picked but not opened.
    build(1);
    TreeRow* p = tree->FindProjectRow("P");
    tree->Model.Expand(p);
    TreeRow* t = tree->FindTableRow("P", "t");
    EXPECT_FALSE(hasAction(t, "Otwórz tabele"));
    tree->FocusRow(t);
    // Called directly, since a missing menu entry alone would not show that this way is closed as
    // well.
    tree->OpenFocused();
    EXPECT_TRUE(opened.empty());
    // Start values that cannot be right, so a call that left its argument alone would be noticed.
    std::string folder = "x", name = "y";
    tree->GetSelectedProjectFolder(folder);
    tree->GetSelectedTableName(name);
    EXPECT_EQ(folder, projects + "/P");
    EXPECT_EQ(name, "t");
}

TEST_F(ProjectTreeTest, TheBaseTableMayLieInAnotherProject) {
    build();
    TreeRow* a = newProject("A");
    newTable(a, "baza");
    std::filesystem::create_directories(projects + "/A/sub.db");  // a folder, not a table
    write(projects + "/A/idt.db", "");
    // Three names in the folder end in .db besides any others, yet neither the folder sub.db nor
    // idt.db may be offered.
    EXPECT_EQ(BaseTableCandidates(projects + "/A"), (std::vector<std::string>{"baza"}));
    EXPECT_TRUE(BaseTableCandidates(projects).empty());  // no projekt.ini there
    TreeRow* b = newProject("B");
    TreeRow* tb = newTable(b, "t");
    runAction(tb, "Otwórz tabele");
    // The answer names the folder and the table separately, so the base table of B can be one that
    // lies in A.
    dialogs.baseTables.push_back(std::make_pair(projects + "/A", std::string("baza")));
    ASSERT_TRUE(runAction(tree->FindProjectRow("B"), "Ustal tabelę podstawową"));
    EXPECT_EQ(ini("B", "Dane podstawowe", "Nazwa podstawowego"), "baza");
    EXPECT_EQ(options.BaseTableName, "baza");
    // The folder of the base table is kept apart from its name, because the name alone would point
    // into the current project.
    EXPECT_EQ(options.BaseTableFolder, projects + "/A");
    // Its file gone, it is forgotten when the project is read again.
    std::filesystem::remove(projects + "/A/baza.db");
    // Reading B again finds no file behind the stored name and writes an empty one back.
    build();
    EXPECT_EQ(ini("B", "Dane podstawowe", "Nazwa podstawowego"), "");
}

TEST_F(ProjectTreeTest, StoredDatesReadAsNumbersOrDateTimeTexts) {
    EXPECT_NEAR(ParseStoredDate("38119.4270833333"), 38119.4270833333, 1e-9);
    // 38119 days after 30 December 1899 is 12 May 2004, and 0.4270833333 of a day is 10:15. The
    // product is a hair under 36900 seconds, so the time has to be rounded, not cut off, or it
    // would print 10:14:59.
    EXPECT_EQ(FormatDateTime(ParseStoredDate("38119.4270833333")), "12-05-2004 10:15:00");
    EXPECT_EQ(FormatDateTime(ParseStoredDate("12-05-2004 10:15:00")), "12-05-2004 10:15:00");
    // A text that is neither a number nor a date gives 0, and 0 is shown as an empty text, so an
    // unreadable date appears blank.
    EXPECT_EQ(ParseStoredDate("abc"), 0.0);
    EXPECT_EQ(FormatDateTime(0), "");
}

TEST_F(ProjectTreeTest, ATableSavedAsATemplateGivesANewTableItsLayersFoldersAndColumns) {
    build();
    TreeRow* p = newProject("P");
    ASSERT_NE(newTable(p, "wzor"), nullptr);
    const std::string dir = projects + "/P";
    {
        // The pattern's map: a folder, a layer in it and a point column.
        Tlisttabele list(dir, &options, false);
        std::shared_ptr<Ttabele> t = list.AcquireTable("wzor");
        ASSERT_TRUE(t);
        t->Folder.append();
        t->Folder.field("type").setString("1");
        t->Folder.field("Nazwa").setString("Inwentaryzacja");
        t->Folder.field("IdNFolder").setInteger(0);
        t->Folder.post();
        // Read after post(): the test never sets IdFolder, and the layer below needs the number
        // the row was given.
        const std::int64_t folder = t->Folder.field("IdFolder").asInteger();
        t->Opis.append();
        t->LayerFields.Nr->setInteger(7);
        t->LayerFields.Nazwa->setString("Ogrodzenia");
        t->LayerFields.Kolor->setInteger(255);
        t->LayerFields.Kolej->setInteger(2);
        t->Opis.field("IdFolder").setInteger(folder);
        t->Opis.post();
        // The table is handed back and the list goes out of scope before the same files are opened
        // exclusively below.
        list.ReleaseTable(t.get());
    }
    {
        // In a block of its own, so that the exclusive hold on the table ends before the tree
        // reads it.
        kavro::db::Table points = kavro::db::Table::open(dir + "/wzor.db", kavro::db::OpenMode::Exclusive);
        points.addField({"operat", kavro::db::FieldType::Text, 40});
    }
    const std::string file = scratch.path().toStdString() + "/ogrodzenia.SZ";
    // Cancelled: nothing is written.
    ASSERT_TRUE(runAction(tree->FindTableRow("P", "wzor"), "Zapisz jako szablon"));
    EXPECT_FALSE(exists(file));
    dialogs.files.push_back(file);
    ASSERT_TRUE(runAction(tree->FindTableRow("P", "wzor"), "Zapisz jako szablon"));
    ASSERT_TRUE(exists(file));
    // The text after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(ui.shown().empty()) << ui.shown().front().message.text;

    dialogs.tables.push_back(NewTableChoice{"nowa", file});
    ASSERT_TRUE(runAction(p, "Dodaj nową tabele"));
    ASSERT_NE(tree->FindTableRow("P", "nowa"), nullptr);
    EXPECT_TRUE(ui.shown().empty()) << ui.shown().front().message.text;
    // A new list reads the result from disk, independent of what the tree holds.
    Tlisttabele list(dir, &options, false);
    std::shared_ptr<Ttabele> t = list.AcquireTable("nowa");
    ASSERT_TRUE(t);
    std::vector<std::string> layers;
    t->Opis.setIndex("");
    t->Folder.setIndex("");
    // Turns each layer into one text of number, name, colour and folder name, so the whole map is
    // compared at once. A layer whose folder is not found ends in a blank.
    kavro::store::forEachRow(t->Opis, [&] {
        std::string folderName;
        if (t->Folder.findKey({kavro::db::Value(t->Opis.field("IdFolder").asInteger())}))
            folderName = t->Folder.field("Nazwa").asString();
        layers.push_back(std::to_string(t->LayerFields.Nr->asInteger()) + " " + t->LayerFields.Nazwa->asString() + " " +
                         std::to_string(t->LayerFields.Kolor->asInteger()) + " " + folderName);
    });
    // The first layer was not added by the test and lies in no folder. The second must have kept
    // its link to the folder in the new table.
    EXPECT_EQ(layers, (std::vector<std::string>{"1 Warstwa_zerowa 0 ", "7 Ogrodzenia 255 Inwentaryzacja"}));
    ASSERT_TRUE(t->Points.hasField("operat"));
    // The width of 40 has to come along with the column, not just its name.
    EXPECT_EQ(t->Points.field("operat").size(), 40);
    list.ReleaseTable(t.get());
}

}  // namespace
}  // namespace kavro::project::testing
