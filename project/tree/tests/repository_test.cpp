// The repository of archived versions: the folder setting and its status
// panel, adding, replacing, deleting and restoring versions through the
// tree's actions, their comments and information, and fetching projects
// that are missing here.
#include <QFont>
#include <algorithm>
#include <map>

#include "platform/ini/inifile.h"
#include "project/tree/tests/tree_fixture.h"
#include "project/tree/tests/zip_helpers.h"

namespace kavro::project::testing {
namespace {

namespace stdfs = std::filesystem;
using kavro::ui::Button;

// The set-up writes only the folder and the setting. No tree exists until a test calls open(), so
// a test can lay out projects and versions on disk first and then see how a fresh tree reads them.
class RepositoryTest : public TreeFixture {
protected:
    std::string repo;
    // Keeps the last text written to a status panel, by panel number. open() does not clear it, so
    // a text from an earlier tree stays until the next one overwrites it.
    std::map<int, std::string> status;

    void SetUp() override {
        TreeFixture::SetUp();
        repo = scratch.path().toStdString() + "/repozytorium";
        stdfs::create_directories(repo);
        setRepositoryIni(repo);
    }
    // Changes the file alone. The tests call open() afterwards, so that a new tree starts from the
    // new value.
    void setRepositoryIni(const std::string& path) {
        TIniFile(program + "/bin/init.INI").WriteString("sciezka_repozytorium", "sciezka", path);
    }
    std::string repositoryIni() {
        // The default "?" keeps a missing key apart from a cleared one, which reads as an empty
        // string.
        return TIniFile(program + "/bin/init.INI").ReadString("sciezka_repozytorium", "sciezka", "?");
    }
    ProjectTree& open() {
        // The old tree is destroyed before the new context is made, so TreeRow and node pointers
        // taken before open() are dead afterwards and have to be looked up again.
        tree.reset();
        TreeContext c = context();
        c.Status = [this](int panel, const std::string& text) { status[panel] = text; };
        tree = std::make_unique<ProjectTree>(std::move(c));
        // Makes every path count as writable. It is set before CreateRoot(), so it already holds
        // while the rows are being built.
        tree->IsWritable = [](const std::string&) { return true; };
        tree->CreateRoot();
        return *tree;
    }
    // A project with files in sub-folders, an empty folder and binary data.
    void makeRichProject(const std::string& name) {
        const std::string p = projects + "/" + name;
        write(p + "/projekt.ini", "[main]\r\nuser=jan\r\n");
        write(p + "/opis.txt", "opis\r\n");
        std::string binary;
        // The bytes run 0, 138, 25 and so on, and repeat after 251 of them. They include zero
        // bytes and values above 127, and 70000 bytes is more than 64 KiB, so text handling or a
        // single small buffer would spoil the copy.
        for (int i = 0; i < 70000; ++i) binary += static_cast<char>((i * 7919) % 251);
        write(p + "/pomiar.db", binary);
        write(p + "/pomiar.map/obiekty.db", "obiekty");
        // A name outside ASCII, which has to come back unchanged from the archive.
        write(p + "/Łąka.bgn", "zadanie");
        // No file inside implies this folder, so it survives a round trip only if the archive has
        // an entry of its own for it.
        stdfs::create_directories(p + "/pusty");
    }
    TreeRow* projectRow(const std::string& name) { return tree->FindProjectRow(name); }
    // Gives null both for a null row and for a row of another node type, so the result of a failed
    // lookup can be passed straight in.
    static TProjectNodeClass* projectNode(TreeRow* row) {
        return row ? dynamic_cast<TProjectNodeClass*>(row->Node()) : nullptr;
    }
    TreeRow* head(const std::string& project) {
        TreeRow* p = projectRow(project);
        if (!p) return nullptr;
        // The project row is expanded before its node is asked for the repository row, so this
        // lookup also changes the tree's state.
        tree->Model.Expand(p);
        auto* node = projectNode(p);
        return node ? node->RepositoryRow() : nullptr;
    }
    // The version rows under the project's head, after its first expansion.
    std::vector<std::string> versions(const std::string& project) {
        TreeRow* h = head(project);
        // A marker text keeps a missing head apart from a head without versions, which gives an
        // empty list.
        if (!h) return {"<no head>"};
        tree->Model.Expand(h);
        return texts(h);
    }
    // Finds the row by its exact text, case included, and gives null when there is none. The tests
    // fetch the row again for an action instead of keeping it, because adding, deleting and
    // restoring may change the rows.
    TreeRow* version(const std::string& project, const std::string& name) {
        TreeRow* h = head(project);
        if (!h) return nullptr;
        tree->Model.Expand(h);
        for (int i = 0; i < h->Count(); ++i)
            if (h->Child(i)->Text == name) return h->Child(i);
        return nullptr;
    }
    // The name is queued first because the action asks for it while it runs. The result says that
    // the action ran, not that a version was added: it is true for refused names and cancelled
    // writes as well.
    bool addVersion(const std::string& project, const std::string& name) {
        ui.queueText(name);
        return runAction(projectRow(project), "Dodaj projekt do repozytorium");
    }
    std::string zipOf(const std::string& project, const std::string& name) const {
        return repo + "/" + project + "/" + name + ".zip";
    }
    // The ASSERT macros return from this helper alone, not from the calling test, and they need a
    // function returning void.
    void makeCurrent(const std::string& name) {
        auto* p = projectNode(projectRow(name));
        ASSERT_NE(p, nullptr);
        ASSERT_TRUE(p->MakeCurrent());
    }
    // Hidden folders left beside the projects (unfinished restores).
    std::vector<std::string> leftovers() const {
        std::vector<std::string> l;
        // Looks at the top level only, which is where the project folders lie, and takes a leading
        // dot as the sign of a hidden one.
        for (const auto& e : stdfs::directory_iterator(projects))
            if (e.path().filename().string().starts_with(".")) l.push_back(e.path().filename().string());
        return l;
    }
};

// An existing folder is kept, an empty setting passes without a message, and a folder that is gone
// is reported and also wiped from the file. For example repo + "/zniknal" is stored, but
// afterwards both the panel and the setting hold an empty path.
TEST_F(RepositoryTest, ThePathComesFromInitIniAndALostOneIsCleared) {
    struct Case {
        std::string stored;
        std::string shownPath;
        bool lost;
    } cases[] = {
        {repo, repo, false},
        {"", "", false},
        {repo + "/zniknal", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        setRepositoryIni(c.stored);
        // Cleared before open(), because the message about the lost path comes up while the tree
        // is being built.
        ui.clear();
        open();
        EXPECT_EQ(status[1], "Scieżka repozytorium : " + c.shownPath);
        EXPECT_EQ(tree->Root()->Repository->RepositoryDir, c.shownPath);
        EXPECT_EQ(shown("Scieżka repozytorium została utracona"), c.lost);
        EXPECT_EQ(repositoryIni(), c.lost ? "" : c.stored);
    }
}

TEST_F(RepositoryTest, ChangingThePathStoresItAndRefusesAFolderOfTheProjects) {
    makeProject("p");
    setRepositoryIni("");
    open();
    const std::string other = scratch.path().toStdString() + "/inne repozytorium";
    stdfs::create_directories(other);
    // The chosen folder ends in a slash and is stored without it, as the comparisons with the
    // plain path below show.
    dialogs.folders.push_back(other + "/");
    ASSERT_TRUE(runAction(tree->RootRow, "Zmień scieżkę repozytorium"));
    EXPECT_EQ(repositoryIni(), other);
    EXPECT_EQ(status[1], "Scieżka repozytorium : " + other);
    EXPECT_EQ(tree->Root()->Repository->RepositoryDir, other);
    // Versions would be written into a project: refused, the setting stays.
    for (const std::string& bad : {projects, projects + "/p", projects + "/p/archiwum", projects + "/./p/"}) {
        // The refused paths are the projects folder itself, a project, a folder in a project that
        // does not exist yet, and a spelling with "./" and a closing slash. The last one is caught
        // only if paths are compared by meaning and not letter by letter.
        SCOPED_TRACE(bad);
        ui.clear();
        dialogs.folders.push_back(bad);
        ASSERT_TRUE(runAction(tree->RootRow, "Zmień scieżkę repozytorium"));
        EXPECT_TRUE(shown("Repozytorium nie może leżeć w folderze projektu")) << ::testing::PrintToString(shownTexts());
        EXPECT_EQ(repositoryIni(), other);
        EXPECT_EQ(tree->Root()->Repository->RepositoryDir, other);
    }
    // Cancel changes nothing.
    ASSERT_TRUE(runAction(tree->RootRow, "Zmień scieżkę repozytorium"));
    // No folder was queued for this last run, which stands for a cancelled dialog.
    EXPECT_EQ(repositoryIni(), other);
}

TEST_F(RepositoryTest, AVersionHoldsTheProjectFolderWithRelativePathsAndItsInformation) {
    makeRichProject("p");
    open();
    // Besides checking for an empty list, this expands the branch before the first version exists.
    // The check after the adding therefore covers a branch already listed, not one read from disk
    // for the first time.
    EXPECT_EQ(versions("p"), std::vector<std::string>{});
    ASSERT_TRUE(addVersion("p", "wersja 1"));
    EXPECT_EQ(ui.prompts().back(), "Podaj nazwę");
    EXPECT_TRUE(shown("Projekt p został dodany jako wersja 1 do repozytorium")) << ::testing::PrintToString(shownTexts());
    ASSERT_TRUE(exists(zipOf("p", "wersja 1")));
    // The already listed branch shows the new version at once.
    EXPECT_EQ(texts(head("p")), std::vector<std::string>{"wersja 1"});

    // unzip names every file and folder as it stands below the project folder.
    std::string listed = run("unzip -Z1 '" + zipOf("p", "wersja 1") + "' 2>&1");
    std::vector<std::string> names;
    // Cuts the output at line ends. For "a\nb\n" it takes "a" from 0 to 1, then "b" from 2 to 3,
    // and stops when no further line end is found; text after the last one would be dropped.
    for (std::size_t at = 0, nl; (nl = listed.find('\n', at)) != std::string::npos; at = nl + 1)
        names.push_back(listed.substr(at, nl - at));
    // Both lists are sorted, since the order of entries in the archive is not part of what is
    // checked.
    std::sort(names.begin(), names.end());
    std::vector<std::string> expected;
    // The keys are paths relative to the project folder, so an entry with a leading folder or an
    // absolute path would make the lists differ.
    for (const auto& [name, sum] : checksums(projects + "/p")) expected.push_back(name);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected) << listed;
    EXPECT_NE(run("unzip -tq '" + zipOf("p", "wersja 1") + "' 2>&1").find("No errors"), std::string::npos);

    TIniFile ini(repo + "/p/wersja 1.ini");
    EXPECT_EQ(ini.ReadString("main", "user", ""), "jan");
    const std::string data = ini.ReadString("main", "data", "");
    // The date is written with a decimal point whatever the locale, although reading accepts a
    // comma too.
    EXPECT_EQ(data.find(','), std::string::npos) << data;
    const double written = ParseVersionDate(data);
    // Dates count in days, so 1.0 / 24 allows one hour between the writing and this check.
    EXPECT_NEAR(written, Now(), 1.0 / 24) << data;
    // The version's inspector and its comment file.
    TRepertoriumNodeClass* v = dynamic_cast<TRepertoriumNodeClass*>(version("p", "wersja 1")->Node());
    ASSERT_NE(v, nullptr);
    auto rows = v->ShowInfo();
    ASSERT_TRUE(rows);
    // The size is asserted before the rows are indexed, as reading past the end would be
    // undefined.
    ASSERT_EQ(rows->size(), 2u);
    EXPECT_EQ((*rows)[0].Caption, "Przeniósł ");
    EXPECT_EQ((*rows)[0].Value, "jan");
    EXPECT_EQ((*rows)[1].Caption, "Data ");
    EXPECT_EQ((*rows)[1].Value, FormatDateTime(written));
    // There is no comment file yet, and that reads as an empty list rather than as an error.
    EXPECT_EQ(v->LoadComments(), std::vector<std::string>{});
    v->SaveComments({"pierwsza", "druga"});
    // Each comment line is closed with CR LF on disk, the last one included. Loading takes the
    // line ends off again, so what was saved comes back equal.
    EXPECT_EQ(read(repo + "/p/wersja 1.txt"), "pierwsza\r\ndruga\r\n");
    EXPECT_EQ(v->LoadComments(), (std::vector<std::string>{"pierwsza", "druga"}));
}

TEST_F(RepositoryTest, TheAddingDateReadsWithPointOrComma) {
    struct Case {
        const char* text;
        double value;
    } cases[] = {{"45000.5", 45000.5}, {"45000,5", 45000.5}, {" 45123 ", 45123}, {"", 0}, {"jutro", 0}};
    // Point and comma both give 45000.5 and blanks around the number are ignored. An empty text or
    // a word gives 0 instead of an error, so a damaged date cannot stop the reading.
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(ParseVersionDate(c.text), c.value) << c.text;
    makeProject("p");
    // An empty archive is enough here: the version is listed by its file name, and its information
    // comes from the ini beside it.
    write(repo + "/p/v.zip", "");
    write(repo + "/p/v.ini", "[main]\r\nuser=ola\r\ndata=45000,5\r\n");
    open();
    auto* v = dynamic_cast<TRepertoriumNodeClass*>(version("p", "v")->Node());
    ASSERT_NE(v, nullptr);
    auto rows = v->ShowInfo();
    ASSERT_TRUE(rows);
    EXPECT_EQ((*rows)[1].Value, FormatDateTime(45000.5));
    // Without this the line above would also pass if the formatting gave an empty text on both
    // sides.
    EXPECT_FALSE((*rows)[1].Value.empty());
}

TEST_F(RepositoryTest, ReplacingAVersionAsksAndNoLeavesTheOldArchive) {
    makeRichProject("p");
    open();
    ASSERT_TRUE(addVersion("p", "v"));
    const std::string before = read(zipOf("p", "v"));
    const std::string iniBefore = read(repo + "/p/v.ini");
    // Makes the project differ from its archive, so a replacement would change the archive's bytes
    // and show up in the comparisons.
    write(projects + "/p/nowy.txt", "później");
    ui.clear();
    // The answer is queued before the action, because the question is asked while the action runs.
    ui.queueAnswer(Button::No);
    ASSERT_TRUE(addVersion("p", "v"));
    ASSERT_FALSE(ui.shown().empty());
    EXPECT_EQ(ui.shown()[0].message.text,
              "Projekt pod nazwą v istnieje już w repozytorium. Czy napewno chesz go zastąpić?");
    // The archive and its ini are compared byte by byte, as an ini rewritten before the question
    // would carry a new date beside the old archive.
    EXPECT_EQ(read(zipOf("p", "v")), before);
    EXPECT_EQ(read(repo + "/p/v.ini"), iniBefore);
    EXPECT_EQ(ui.shown().size(), 1u) << "nothing more is said";
    // A cancelled write leaves it too.
    ui.clear();
    ui.queueAnswer(Button::Yes);
    // Yes has been answered and the writing has begun when it is cancelled. The old archive must
    // still be whole, so it may not be overwritten or removed before the new one is finished.
    ui.cancelAtProgress(1);
    ASSERT_TRUE(addVersion("p", "v"));
    EXPECT_EQ(read(zipOf("p", "v")), before);
    EXPECT_TRUE(shown("Projekt p nie został dodany do repozytorium")) << ::testing::PrintToString(shownTexts());
    EXPECT_FALSE(shown("został dodany jako"));
    // Turns the cancelling off again; otherwise the replacement below could be stopped as well.
    ui.cancelAtProgress(-1);
    // Yes replaces it with the later state.
    ui.clear();
    ui.queueAnswer(Button::Yes);
    ASSERT_TRUE(addVersion("p", "v"));
    EXPECT_NE(run("unzip -Z1 '" + zipOf("p", "v") + "'").find("nowy.txt"), std::string::npos);
    // Replacing must not add a second row with the same name.
    EXPECT_EQ(versions("p"), std::vector<std::string>{"v"});
}

TEST_F(RepositoryTest, TypedVersionNamesThatCannotBeFileNamesAreRefused) {
    makeProject("p");
    open();
    ASSERT_TRUE(addVersion("p", "v1"));
    // The first three carry a path separator or name the parent folder. "V1" is a usable file name
    // but differs from the existing "v1" only in case, and it is refused outright instead of
    // leading to the question about replacing.
    for (const char* bad : {"a/b", "..", "x\\y", "V1"}) {
        SCOPED_TRACE(bad);
        ui.clear();
        ASSERT_TRUE(addVersion("p", bad));
        ASSERT_FALSE(ui.shown().empty());
        EXPECT_EQ(ui.shown()[0].message.icon, kavro::ui::Icon::Error) << ui.shown()[0].message.text;
    }
    // Lists whatever lies below the repository, folders included. One comparison thus shows that
    // v1 is complete and that none of the refused names left a file or folder behind.
    std::vector<std::string> files;
    for (const auto& e : stdfs::recursive_directory_iterator(repo))
        files.push_back(stdfs::relative(e.path(), repo).generic_string());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"p", "p/v1.ini", "p/v1.zip"}));
    EXPECT_FALSE(exists(projects + "/b.zip"));
    EXPECT_FALSE(exists(repo + "/a"));
}

TEST_F(RepositoryTest, WithoutARepositoryOrWithOneInsideTheProjectNothingIsWritten) {
    makeProject("p");
    struct Case {
        std::string path;
        const char* message;
    } cases[] = {
        {"", "Brak ustawionej scieżki repozytorium"},
        {projects + "/p/repo", "Repozytorium nie może leżeć w folderze projektu p"},
        {projects, "Repozytorium nie może leżeć w folderze projektu p"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // The folder has to exist, or open() would report it as lost and clear the setting before
        // the adding could be tried. The empty path stands for no setting and has no folder to
        // make.
        if (!c.path.empty()) stdfs::create_directories(c.path);
        setRepositoryIni(c.path);
        open();
        // Cleared after open(), so the checks see only what the adding itself says.
        ui.clear();
        // Taken after the repository folder was made, because in two of the cases that folder lies
        // among the projects and would count as a change.
        const auto before = checksums(projects);
        ASSERT_TRUE(addVersion("p", "v"));
        EXPECT_TRUE(shown(c.message)) << ::testing::PrintToString(shownTexts());
        // addVersion() had a name ready, yet none was asked for: the place is checked before the
        // user has to type.
        EXPECT_EQ(ui.prompts().size(), 0u) << "no name is asked";
        EXPECT_EQ(checksums(projects), before);
    }
}

TEST_F(RepositoryTest, DeletingRemovesTheArchiveAndRowAndKeepsIniAndTxt) {
    makeProject("p");
    open();
    ASSERT_TRUE(addVersion("p", "v1"));
    ASSERT_TRUE(addVersion("p", "v2"));
    write(repo + "/p/v1.txt", "komentarz\r\n");
    ui.clear();
    ui.queueAnswer(Button::No);
    ASSERT_TRUE(runAction(version("p", "v1"), "Usuń projekt z repozytorium"));
    EXPECT_EQ(ui.shown().at(0).message.text, "Czy napewno chcesz usunąć projekt z repozytorium?");
    EXPECT_TRUE(exists(zipOf("p", "v1")));
    // The row is looked up anew for the second run, now with the answer that lets the deletion go
    // through.
    ui.queueAnswer(Button::Yes);
    ASSERT_TRUE(runAction(version("p", "v1"), "Usuń projekt z repozytorium"));
    EXPECT_FALSE(exists(zipOf("p", "v1")));
    // Only the archive goes. The information and the comment stay on disk but make no row of their
    // own, as the list below holds v2 alone.
    EXPECT_TRUE(exists(repo + "/p/v1.ini"));
    EXPECT_EQ(read(repo + "/p/v1.txt"), "komentarz\r\n");
    EXPECT_EQ(texts(head("p")), std::vector<std::string>{"v2"});
    // An archive gone meanwhile: the row stays.
    stdfs::remove(zipOf("p", "v2"));
    ui.queueAnswer(Button::Yes);
    ASSERT_TRUE(runAction(version("p", "v2"), "Usuń projekt z repozytorium"));
    EXPECT_EQ(texts(head("p")), std::vector<std::string>{"v2"});
}

TEST_F(RepositoryTest, RestoringReplacesTheProjectFolderWithTheArchivedOneAndReopensIt) {
    makeRichProject("p");
    open();
    const auto archived = checksums(projects + "/p");
    ASSERT_TRUE(addVersion("p", "v"));
    // Later work: a new file, a changed one and a removed one.
    write(projects + "/p/później.db", "nowe");
    write(projects + "/p/opis.txt", "zmieniony");
    stdfs::remove(projects + "/p/Łąka.bgn");
    // The files were changed directly on disk, so the tree is built again before the restore.
    open();
    ui.clear();
    ui.queueAnswer(Button::Yes);
    ASSERT_TRUE(runAction(version("p", "v"), "Przywróć tę wersje projektu"));
    EXPECT_EQ(ui.shown().at(0).message.text,
              "Istniejący projekt zostanie usunięty. Czy napewno chcesz przywrócić tę wersję projektu?");
    EXPECT_TRUE(shown("Projekt pobrany z repozytorium"));
    // Equal sums cover the three changes at once: the added file is gone, the changed one has its
    // old content and the removed one is back.
    EXPECT_EQ(checksums(projects + "/p"), archived);
    // The archive may be unpacked into a hidden folder first, and nothing of it may remain after a
    // finished restore.
    EXPECT_EQ(leftovers(), std::vector<std::string>{});
    // The project's rows are built again from the restored folder.
    EXPECT_EQ(tree->Model.Focused(), projectRow("p"));
    EXPECT_EQ(versions("p"), std::vector<std::string>{"v"});
    // The open project is closed for the restore and opened again.
    write(projects + "/p/później.db", "nowe");
    makeCurrent("p");
    // Cleared after the project was opened, so that the captions below come from the restore
    // alone.
    captions.clear();
    ui.queueAnswer(Button::Yes);
    ASSERT_TRUE(runAction(version("p", "v"), "Przywróć tę wersje projektu"));
    EXPECT_FALSE(exists(projects + "/p/później.db"));
    ASSERT_FALSE(captions.empty());
    // An empty caption marks the closing and the project's name the reopening. The closing has to
    // come first, as the folder is replaced in between.
    EXPECT_EQ(captions.front(), "");
    EXPECT_EQ(captions.back(), "p");
    EXPECT_EQ(options.ProjectFolder, "p");
    // No, and a restore cancelled while it reads, leave the folder as it is.
    write(projects + "/p/później.db", "nowe");
    // Taken after the extra file was written, so this is the state that both unfinished restores
    // must leave.
    const auto later = checksums(projects + "/p");
    ui.queueAnswer(Button::No);
    ASSERT_TRUE(runAction(version("p", "v"), "Przywróć tę wersje projektu"));
    EXPECT_EQ(checksums(projects + "/p"), later);
    ui.clear();
    // The user has already agreed here, so it is the unfinished reading that must not touch the
    // project folder.
    ui.cancelAtProgress(1);
    ui.queueAnswer(Button::Yes);
    // Takes the first version without expanding anything; this works because the branch was listed
    // before and holds one version.
    ASSERT_TRUE(runAction(projectNode(projectRow("p"))->RepositoryRow()->Child(0), "Przywróć tę wersje projektu"));
    EXPECT_TRUE(shown("Przerwano")) << ::testing::PrintToString(shownTexts());
    EXPECT_FALSE(shown("Projekt pobrany z repozytorium"));
    // Opening the project again stamps projekt.ini; the rest is as it was.
    auto unstamped = [](std::map<std::string, std::string> sums) {
        // The map comes in by value, so the entry is dropped from a copy and the caller's sums
        // stay complete.
        sums.erase("projekt.ini");
        return sums;
    };
    EXPECT_EQ(unstamped(checksums(projects + "/p")), unstamped(later));
    EXPECT_TRUE(exists(projects + "/p/później.db"));
    EXPECT_EQ(leftovers(), std::vector<std::string>{});
    EXPECT_EQ(options.ProjectFolder, "p") << "opened again";
}

TEST_F(RepositoryTest, RestoringAsANewProjectCreatesAddsAndFocusesIt) {
    makeRichProject("p");
    open();
    const auto archived = checksums(projects + "/p");
    ASSERT_TRUE(addVersion("p", "v"));
    ui.clear();
    ui.queueText("p2");
    ASSERT_TRUE(runAction(version("p", "v"), "Przywróć tę wersje projektu jako inny projekt"));
    // Exactly one question is asked: a new name replaces nothing, so there is nothing to confirm.
    EXPECT_EQ(ui.prompts(), std::vector<std::string>{"Podaj nazwę projektu"});
    EXPECT_EQ(checksums(projects + "/p2"), archived);
    // The project the version came from must not change when it is restored under another name.
    EXPECT_EQ(checksums(projects + "/p"), archived);
    TreeRow* row = projectRow("p2");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(tree->Model.Focused(), row);
    EXPECT_EQ(texts(tree->RootRow), (std::vector<std::string>{"p", "p2"}));
    EXPECT_EQ(leftovers(), std::vector<std::string>{});
    // A typed name that cannot be a folder name.
    for (const char* bad : {"../x", "P2", ".."}) {
        // "P2" differs from the project just made only in case and is refused as an error, not
        // offered for replacing. The other two would lead out of the projects folder.
        SCOPED_TRACE(bad);
        ui.clear();
        ui.queueText(std::string(bad));
        ASSERT_TRUE(runAction(version("p", "v"), "Przywróć tę wersje projektu jako inny projekt"));
        EXPECT_EQ(ui.shown().at(0).message.icon, kavro::ui::Icon::Error);
    }
    EXPECT_FALSE(exists(scratch.path().toStdString() + "/x"));
}

TEST_F(RepositoryTest, RestoringOverTheCurrentProjectOfAnotherNameClosesIt) {
    makeRichProject("p");
    makeProject("Q");
    // A file that p does not have, so its absence later shows that the folder was replaced and not
    // merged with the archive.
    write(projects + "/Q/stary.db", "stary");
    open();
    ASSERT_TRUE(addVersion("p", "v"));
    makeCurrent("Q");
    captions.clear();
    ui.clear();
    // The open project is not the version's own.
    ui.queueText(std::string("Q"));
    // The typed name matches an existing project exactly, so the action asks about replacing it
    // and needs this second answer.
    ui.queueAnswer(Button::Yes);
    ASSERT_TRUE(runAction(version("p", "v"), "Przywróć tę wersje projektu jako inny projekt"));
    EXPECT_TRUE(shown("Istniejący projekt zostanie usunięty"));
    // Asserted first, because front() and back() of an empty list are undefined.
    ASSERT_FALSE(captions.empty()) << "Q was never closed";
    EXPECT_EQ(captions.front(), "");
    EXPECT_EQ(captions.back(), "Q");
    EXPECT_FALSE(exists(projects + "/Q/stary.db"));
    EXPECT_TRUE(exists(projects + "/Q/pomiar.map/obiekty.db"));
    // A window that refuses to close stops the restore.
    refuseClose = true;
    // Written again after the first restore removed it. If it is still there at the end, the
    // refused closing stopped the work before the folder was touched.
    write(projects + "/Q/stary.db", "stary");
    ui.queueText(std::string("Q"));
    ui.queueAnswer(Button::Yes);
    ASSERT_TRUE(runAction(version("p", "v"), "Przywróć tę wersje projektu jako inny projekt"));
    EXPECT_EQ(read(projects + "/Q/stary.db"), "stary");
}

TEST_F(RepositoryTest, AVersionWithEntriesLeavingTheFolderIsRefusedByBothRestoresAndWritesNothing) {
    makeRichProject("p");
    open();
    const std::string outside = scratch.path().toStdString() + "/x";
    // An absolute path outside the scratch folder. It carries the scratch folder's own name, so
    // that test runs side by side do not see each other's file.
    const std::string tmpName = "/tmp/kavro-slip-" + stdfs::path(scratch.path().toStdString()).filename().string();
    struct Case {
        std::string entry;
        bool symlink;
    } cases[] = {
        {"../x", false}, {tmpName, false}, {"C:\\x", false}, {"..\\x", false}, {"a/../../x", false}, {"link", true},
    };
    // Taken once, before the loop: no case may change the projects, so one state serves for all of
    // them.
    const auto before = checksums(projects);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        stdfs::create_directories(repo + "/p");
        // A good projekt.ini comes before the bad entry. Unpacking entry by entry without checking
        // would have written it by the time the bad one is met. In "a/../../x" the first ".."
        // cancels "a" and the second leaves the folder.
        if (c.symlink) writeZip(zipOf("p", "zla"), {{"projekt.ini", "[main]\r\n"}}, c.entry);
        else writeZip(zipOf("p", "zla"), {{"projekt.ini", "[main]\r\n"}, {c.entry, "zło"}});
        // The archive keeps its name but has new content, so the tree is opened again for each
        // entry.
        open();
        for (const char* caption : {"Przywróć tę wersje projektu", "Przywróć tę wersje projektu jako inny projekt"}) {
            SCOPED_TRACE(caption);
            ui.clear();
            // Only the second caption ends in "projekt"; the first ends in "projektu". The restore
            // under a new name needs a text, the one in place needs a Yes.
            if (std::string(caption).ends_with("projekt")) ui.queueText(std::string("nowy"));
            else ui.queueAnswer(Button::Yes);
            TreeRow* v = version("p", "zla");
            ASSERT_NE(v, nullptr);
            ASSERT_TRUE(runAction(v, caption));
            EXPECT_FALSE(shown("Projekt pobrany z repozytorium"));
            // The last message is checked, not the first, since the restore in place asks its
            // question before it fails.
            EXPECT_EQ(ui.shown().back().message.icon, kavro::ui::Icon::Error) << ui.shown().back().message.text;
            EXPECT_EQ(checksums(projects), before);
            EXPECT_FALSE(exists(outside));
            EXPECT_FALSE(exists(tmpName));
            EXPECT_EQ(projectRow("nowy"), nullptr);
        }
    }
}

TEST_F(RepositoryTest, VersionActionsFollowTheProjectAndTheCurrentNameIsMarked) {
    makeProject("p");
    makeProject("q");
    open();
    // The version is called "Q" and the project "q", so the match further down holds only if case
    // is ignored.
    ASSERT_TRUE(addVersion("p", "Q"));
    ASSERT_TRUE(addVersion("p", "inna"));
    TreeRow* h = head("p");
    EXPECT_EQ(h->Text, "Repozytorium");
    EXPECT_EQ(h->ImageIndex, 101);
    EXPECT_TRUE(h->Node()->GetActions().empty());
    TreeRow* v = version("p", "Q");
    EXPECT_EQ(v->ImageIndex, 164);
    std::vector<std::string> captionsOf;
    for (const TMyAction& a : v->Node()->GetActions()) captionsOf.push_back(a.Caption);
    // The order counts as well, with "-" as the separator that sets the deletion apart from the
    // restores.
    EXPECT_EQ(captionsOf, (std::vector<std::string>{"Przywróć tę wersje projektu",
                                                    "Przywróć tę wersje projektu jako inny projekt", "-",
                                                    "Usuń projekt z repozytorium"}));
    auto* node = dynamic_cast<TRepertoriumNodeClass*>(v->Node());
    auto* other = dynamic_cast<TRepertoriumNodeClass*>(version("p", "inna")->Node());
    // No project is open yet, and that must not count as a match.
    EXPECT_FALSE(node->NamedLikeCurrent());
    makeCurrent("q");
    EXPECT_TRUE(node->NamedLikeCurrent());
    EXPECT_FALSE(other->NamedLikeCurrent());
    // A project marked deleted offers nothing on its versions.
    projectNode(projectRow("p"))->SetState(1);
    // The same node offered four entries above, so the list is worked out from the project's state
    // on each call and is not kept from the first one.
    EXPECT_TRUE(v->Node()->GetActions().empty());
}

TEST_F(RepositoryTest, FetchingMakesEmptyProjectsOfTheChosenMissingNames) {
    makeProject("p");
    // Three folders in the repository, of which p also exists locally. Together with the loose
    // file below, this leaves r and s to be offered.
    for (const char* n : {"p", "r", "s"}) stdfs::create_directories(repo + "/" + n);
    write(repo + "/plik.zip", "");
    open();
    dialogs.choices.push_back(std::vector<std::string>{"r"});
    ASSERT_TRUE(runAction(tree->RootRow, "Pobierz z repozytorium projekty których nie ma lokalnie"));
    EXPECT_EQ(dialogs.offeredProjects, (std::vector<std::string>{"r", "s"}));
    EXPECT_EQ(read(projects + "/r/projekt.ini"), "");
    EXPECT_FALSE(exists(projects + "/s"));
    EXPECT_NE(projectRow("r"), nullptr);
    EXPECT_TRUE(shown("Pobrano : 1"));
    // Cancel fetches none.
    ui.clear();
    // An empty optional stands for a cancelled dialog, as opposed to a list of chosen names.
    dialogs.choices.push_back(std::nullopt);
    ASSERT_TRUE(runAction(tree->RootRow, "Pobierz z repozytorium projekty których nie ma lokalnie"));
    // r became a local project in the first run and is no longer offered.
    EXPECT_EQ(dialogs.offeredProjects, std::vector<std::string>{"s"});
    EXPECT_FALSE(exists(projects + "/s"));
    // The count is reported after a cancel too.
    EXPECT_TRUE(shown("Pobrano : 0"));
}

}  // namespace
}  // namespace kavro::project::testing
