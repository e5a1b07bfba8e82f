// Archive copies: entry names that would leave the target are refused, a
// whole folder goes out and comes back byte for byte, a damaged or cancelled
// archive changes nothing, and the tree's copy commands.
#include <sys/stat.h>
#include <zip.h>

#include <QCryptographicHash>
#include <QFile>
#include <cstdio>
#include <map>

#include "project/archive/archive.h"
#include "platform/ini/inifile.h"
#include "project/tree/tests/tree_fixture.h"
#include "project/tree/tests/zip_helpers.h"

namespace kavro::project::testing {
namespace {

namespace stdfs = std::filesystem;

// These tests call ZipFolder and ArchiveReader directly on files under base(), the fixture's
// scratch folder, and never build a tree.
class ArchiveTest : public TreeFixture {
protected:
    std::string base() const { return scratch.path().toStdString(); }
};

TEST_F(ArchiveTest, EntriesLeavingTheTargetAreRefusedAndWriteNothing) {
    const std::string outside = base() + "/x";
    // An absolute entry name is tried against a path outside the scratch folder. The scratch
    // folder's own last component is part of the name, so runs with different scratch folders
    // don't see each other's leftovers.
    const std::string tmpName = "/tmp/kavro-slip-" + stdfs::path(base()).filename().string();
    // Each case pairs an entry name with a piece of the message its refusal must contain. From
    // base()/target both "../x" and "a/../../x" lead to base()/x: in the second the first ".."
    // only cancels "a", and the next one leaves the target.
    struct Case {
        std::string entry;
        bool symlink;
        std::string message;
    } cases[] = {
        {"../x", false, "poza folder"},
        {tmpName, false, "bezwzględną"},
        {"C:\\x", false, "literą dysku"},
        {"..\\x", false, "poza folder"},
        {"a/../../x", false, "poza folder"},
        {"link", true, "dowiązanie symboliczne"},
    };
    for (const Case& c : cases) {
        const std::string zip = base() + "/bad.zip";
        // The harmless ok.txt goes in ahead of the bad entry. If extraction wrote entries as it
        // met them, ok.txt would already be in the target when the bad one is refused, and the
        // check below would catch it.
        if (c.symlink) writeZip(zip, {{"ok.txt", "ok"}}, c.entry);
        else writeZip(zip, {{"ok.txt", "ok"}, {c.entry, "zło"}});
        const std::string target = base() + "/target";
        std::string message;
        try {
            // Opening and extracting share one try block, so the test accepts the refusal from
            // either of them.
            ArchiveReader r = ArchiveReader::Open(zip);
            r.ExtractTo(target);
        } catch (const ArchiveError& e) {
            message = e.what();
        }
        // When nothing is thrown, message stays empty and find returns npos, so a missing refusal
        // fails here too.
        EXPECT_NE(message.find(c.message), std::string::npos) << c.entry << ": " << message;
        EXPECT_FALSE(exists(outside)) << c.entry;
        EXPECT_FALSE(exists(tmpName)) << c.entry;
        EXPECT_FALSE(exists(target + "/ok.txt")) << c.entry;
        EXPECT_FALSE(exists(target + "/link")) << c.entry;
    }
}

// Both directions are covered: a new archive placed inside the folder being packed, and an
// existing archive with an entry that would land on the archive itself.
TEST_F(ArchiveTest, AnArchiveIsNeverItsOwnTarget) {
    write(base() + "/p/a.txt", "a");
    try {
        ZipFolder(base() + "/p", base() + "/p/kopia.zip");
        // Reached only when ZipFolder returns normally. The failure is not fatal, so the check for
        // a leftover file still runs.
        ADD_FAILURE() << "written into itself";
    } catch (const ArchiveError& e) {
        EXPECT_NE(std::string(e.what()).find("nie może być zapisane"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(exists(base() + "/p/kopia.zip"));
    // An entry whose place is the archive being read.
    writeZip(base() + "/p/k.zip", {{"k.zip", "nowa treść"}});
    // The bytes are kept before extraction because the entry carries different text for the same
    // path; equality afterwards shows that the archive was not overwritten, not even in part.
    const std::string before = read(base() + "/p/k.zip");
    try {
        ArchiveReader r = ArchiveReader::Open(base() + "/p/k.zip");
        r.ExtractTo(base() + "/p");
        ADD_FAILURE() << "read over itself";
    } catch (const ArchiveError& e) {
        EXPECT_NE(std::string(e.what()).find("samo siebie"), std::string::npos) << e.what();
    }
    EXPECT_EQ(read(base() + "/p/k.zip"), before);
}

TEST_F(ArchiveTest, AWholeFolderGoesOutAndComesBackByteForByte) {
    const std::string src = base() + "/src";
    write(src + "/folder.dat", std::string(1000, 'f'));
    write(src + "/Droga/projekt.ini", "[main]\r\nuser=jan\r\n");
    std::string binary;
    // The product needs a type wider than 32 bits: at i = 299999 it is 2375692081, above the
    // 32-bit signed limit of 2147483647. The pattern takes values from 0 to 250, so the table
    // holds zero bytes and bytes above 127, which text handling would spoil.
    for (long i = 0; i < 300000; ++i) binary += static_cast<char>((i * 7919) % 251);
    write(src + "/Droga/t.db", binary);
    write(src + "/Droga/t.map/o.db", "objects");
    write(src + "/Łąka/projekt.ini", "[main]\r\n");
    // An empty folder has no file to imply it, so it survives only if the archive holds an entry
    // for the folder itself. The listing is searched for "Łąka/pusty/" with the closing slash for
    // that reason.
    stdfs::create_directories(src + "/Łąka/pusty");
    const std::string zip = base() + "/all.zip";
    int calls = 0;
    // Returning true from the callback lets the copy go on; the cancel test below returns false.
    // Only the fact that it is called is checked, not how often.
    ZipFolder(src, zip, [&](int) {
        ++calls;
        return true;
    });
    EXPECT_GT(calls, 0);
    const std::string listing = run("unzip -l '" + zip + "' 2>&1");
    for (const char* name : {"folder.dat", "Droga/projekt.ini", "Droga/t.db", "Droga/t.map/o.db", "Łąka/pusty/"})
        EXPECT_NE(listing.find(name), std::string::npos) << name << "\n" << listing;
    const std::string dst = base() + "/dst";
    ArchiveReader r = ArchiveReader::Open(zip);
    r.ExtractTo(dst);
    EXPECT_EQ(checksums(dst), checksums(src));
    // zip's own test of the archive.
    EXPECT_NE(run("unzip -tq '" + zip + "' 2>&1").find("No errors"), std::string::npos);
}

TEST_F(ArchiveTest, ADamagedArchiveChangesNothingInTheTarget) {
    const std::string src = base() + "/src";
    std::string data;
    for (int i = 0; i < 200000; ++i) data += static_cast<char>(i % 256);
    write(src + "/a.bin", data);
    write(src + "/b.txt", "b");
    const std::string zip = base() + "/a.zip";
    ZipFolder(src, zip);
    std::string bytes = read(zip);
    // XOR with a non-zero value is certain to change the byte, while the file keeps its length.
    // The entries therefore stay at their recorded offsets and only content is damaged.
    bytes[bytes.size() / 3] ^= 0x55;  // inside a.bin's data
    write(zip, bytes);
    const std::string dst = base() + "/dst";
    // b.txt is intact in the archive, so an extractor that replaced files one by one could
    // overwrite this older copy before or after failing on a.bin. Its old text must survive.
    write(dst + "/b.txt", "stare");
    // The whole block is the tested statement, so the error may come from Open or from ExtractTo.
    EXPECT_THROW(
        {
            ArchiveReader r = ArchiveReader::Open(zip);
            r.ExtractTo(dst);
        },
        ArchiveError);
    EXPECT_EQ(read(dst + "/b.txt"), "stare");
    EXPECT_FALSE(exists(dst + "/a.bin"));
    // No scratch folder stays beside the target.
    for (const auto& e : stdfs::directory_iterator(base()))
        EXPECT_EQ(e.path().filename().string().find(".kavro-"), std::string::npos) << e.path();
}

// The callback refuses at its first call, with 2000000 bytes to pack. The file already standing at
// the destination is plain text, not a real archive, since only its survival matters.
TEST_F(ArchiveTest, ACancelledCopyKeepsTheOlderArchive) {
    const std::string src = base() + "/src";
    std::string data;
    for (long i = 0; i < 2000000; ++i) data += static_cast<char>((i * 31) % 253);
    write(src + "/big.bin", data);
    const std::string zip = base() + "/a.zip";
    write(zip, "older");
    std::string message;
    try {
        ZipFolder(src, zip, [](int) { return false; });
    } catch (const ArchiveError& e) {
        message = e.what();
    }
    EXPECT_EQ(message, "Przerwano");
    EXPECT_EQ(read(zip), "older");
    // "a.zip" itself does not contain "a.zip." with the closing dot, so this finds only leftovers
    // whose names extend the archive's name.
    for (const auto& e : stdfs::directory_iterator(base()))
        EXPECT_EQ(e.path().filename().string().find("a.zip."), std::string::npos) << e.path();
}

// ---- The tree's copy commands -------------------------------------------------

class ArchiveTreeTest : public TreeFixture {
protected:
    // The dialog's answer has to be queued before the action runs, because the action asks for it.
    // With no row given, the project is added on the root. The checks are EXPECT, as a fatal
    // ASSERT can't be used in a function that returns a value.
    TreeRow* newProject(const std::string& name, TreeRow* on = nullptr) {
        dialogs.project(name);
        EXPECT_TRUE(runAction(on ? on : tree->RootRow, "Dodaj nowy projekt"));
        return tree->FindProjectRow(name);
    }
    // projectRow must be the row of a project: its node supplies the project name by which the new
    // table's row is then found.
    TreeRow* newTable(TreeRow* projectRow, const std::string& name) {
        dialogs.table(name);
        EXPECT_TRUE(runAction(projectRow, "Dodaj nową tabele"));
        return tree->FindTableRow(dynamic_cast<TProjectNodeClass*>(projectRow->Node())->ProjectName, name);
    }
    std::string zipDir() {
        // create_directories accepts a folder that already exists, so the tests can call this each
        // time they need a path.
        const std::string d = scratch.path().toStdString() + "/kopie";
        stdfs::create_directories(d);
        return d;
    }
};

TEST_F(ArchiveTreeTest, AProjectCopyRestoresUnderANewName) {
    build();
    TreeRow* p = newProject("Droga");
    newTable(p, "t");
    write(projects + "/Droga/opis.txt", "opis\r\n");
    const auto before = checksums(projects + "/Droga");
    dialogs.files.push_back(zipDir() + "/projekt1");  // no extension: .tvp
    ASSERT_TRUE(runAction(tree->FindProjectRow("Droga"), "Zapisz kopię projektu"));
    const std::string tvp = zipDir() + "/projekt1.tvp";
    ASSERT_TRUE(exists(tvp));
    EXPECT_TRUE(shown("Kopia zapasowa zapisana !"));
    // A successful save stamps data_arch in projekt.INI. The empty default would be read if the
    // key were missing, so a positive parsed date shows that it was written.
    EXPECT_GT(ParseStoredDate(TIniFile(ProjectIniPath(projects + "/Droga")).ReadString("main", "data_arch", "")), 0);
    // Restoring proposes the archive's name; an existing name is asked again.
    ui.clear();
    dialogs.files.push_back(tvp);
    // Two names are queued: "Droga" is taken and brings the message that the project exists, then
    // "Kopia" answers the repeated question.
    ui.queueText(std::string("Droga"));
    ui.queueText(std::string("Kopia"));
    ASSERT_TRUE(runAction(tree->RootRow, "Wczytaj kopię projektu "));
    ASSERT_GE(ui.prompts().size(), 1u);
    EXPECT_TRUE(shown("Taki projekt już istnieje"));
    TreeRow* copy = tree->FindProjectRow("Kopia");
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(tree->FindTableRow("Kopia", "t"), nullptr);
    auto after = checksums(projects + "/Kopia");
    auto expected = before;
    // The copy's projekt.ini gets its folder key; compare the rest.
    after.erase("projekt.INI");
    expected.erase("projekt.INI");
    EXPECT_EQ(after, expected);
    // projekt.INI was left out of the comparison above, so this key is checked separately to show
    // that the file's content came across.
    EXPECT_EQ(TIniFile(ProjectIniPath(projects + "/Kopia")).ReadString("main", "user", ""), "jan");
}

TEST_F(ArchiveTreeTest, SavingACopyOfTheCurrentProjectReopensItsTables) {
    build();
    TreeRow* p = newProject("P");
    TreeRow* t = newTable(p, "t");
    runAction(t, "Otwórz tabele");
    ASSERT_TRUE(tables);
    // The counter is read after the table is opened, so that only closings caused by the save are
    // counted. One more closing, with tables set again afterwards, shows the close and reopen
    // around the copy.
    const int closes = closeAll;
    dialogs.files.push_back(zipDir() + "/p.zip");
    runAction(tree->FindProjectRow("P"), "Zapisz kopię projektu");
    EXPECT_EQ(closeAll, closes + 1);
    ASSERT_TRUE(tables);
    EXPECT_EQ(options.ProjectFolder, "P");
    EXPECT_TRUE(exists(zipDir() + "/p.zip"));
    // Declining to overwrite keeps the old file.
    write(zipDir() + "/p.zip", "stara");
    // The archive from the first save is still there under this name, so the second save asks
    // before overwriting and takes this answer.
    ui.queueAnswer(kavro::ui::Button::No);
    dialogs.files.push_back(zipDir() + "/p.zip");
    runAction(tree->FindProjectRow("P"), "Zapisz kopię projektu");
    EXPECT_EQ(read(zipDir() + "/p.zip"), "stara");
}

TEST_F(ArchiveTreeTest, AFailedCopyLeavesTheProjectAsItWasAndADamagedOneOpensNothing) {
    build();
    TreeRow* p = newProject("P");
    TreeRow* t = newTable(p, "t");
    ASSERT_TRUE(runAction(t, "Otwórz tabele"));
    const auto before = checksums(projects + "/P");
    const std::string archivedBefore =
        TIniFile(ProjectIniPath(projects + "/P")).ReadString("main", "data_arch", "<none>");
    // The chosen file is a folder: the copy cannot be written.
    const std::string blocked = zipDir() + "/p.tvp";
    stdfs::create_directories(blocked);
    ui.queueAnswer(kavro::ui::Button::Yes);  // "already exists": go on
    dialogs.files.push_back(blocked);
    runAction(tree->FindProjectRow("P"), "Zapisz kopię projektu");
    EXPECT_FALSE(shown("Kopia zapasowa zapisana !"));
    EXPECT_GE(ui.shown().size(), 2u);  // the question, then the reason
    // Reopened, the project stamps data_mod in projekt.INI; the rest is untouched.
    auto after = checksums(projects + "/P");
    auto expected = before;
    after.erase("projekt.INI");
    expected.erase("projekt.INI");
    EXPECT_EQ(after, expected);
    EXPECT_EQ(TIniFile(ProjectIniPath(projects + "/P")).ReadString("main", "data_arch", "<none>"), archivedBefore);
    // The project stays current with its tables open.
    EXPECT_EQ(options.ProjectFolder, "P");
    ASSERT_TRUE(tables);
    EXPECT_TRUE(stdfs::is_directory(blocked));
    // The distance between a directory iterator and its end is the number of entries. One entry,
    // the blocking folder itself, means that no partly written archive was left beside it.
    EXPECT_EQ(std::distance(stdfs::directory_iterator(zipDir()), stdfs::directory_iterator()), 1);

    // A damaged copy restores to nothing: no folder, no row.
    dialogs.files.push_back(zipDir() + "/dobra.tvp");
    runAction(tree->FindProjectRow("P"), "Zapisz kopię projektu");
    ASSERT_TRUE(shown("Kopia zapasowa zapisana !"));
    std::string bytes = read(zipDir() + "/dobra.tvp");
    ASSERT_GT(bytes.size(), 100u);
    // A zip file keeps its directory of entries at the end, so cutting the file in half removes
    // what a reader needs to find them.
    bytes.resize(bytes.size() / 2);
    write(zipDir() + "/zla.tvp", bytes);
    ui.clear();
    dialogs.files.push_back(zipDir() + "/zla.tvp");
    ui.queueText(std::string("Odtworzony"));
    runAction(tree->RootRow, "Wczytaj kopię projektu ");
    EXPECT_FALSE(ui.shown().empty());
    EXPECT_FALSE(exists(projects + "/Odtworzony"));
    EXPECT_EQ(tree->FindProjectRow("Odtworzony"), nullptr);
    EXPECT_EQ(options.ProjectFolder, "P");
}

TEST_F(ArchiveTreeTest, ChosenProjectsOfAWholeFolderCopyAreRestored) {
    // The folder table is filled through a separate handle and closed before build(), so the tree
    // finds "Gmina" when it opens the table.
    FolderTable f;
    f.Open(projects);
    f.Append("Gmina", 0);
    f.Close();
    build();
    TreeRow* a = newProject("A");
    newTable(a, "ta");
    newProject("B");
    newProject("C");
    dialogs.files.push_back(zipDir() + "/all");
    ASSERT_TRUE(runAction(tree->RootRow, "Zapisz kopię wszystkich projektów "));
    const std::string zip = zipDir() + "/all.zip";
    ASSERT_TRUE(exists(zip));
    EXPECT_TRUE(shown("Kopia zapasowa zapisana !"));
    EXPECT_NE(run("unzip -l '" + zip + "'").find("A/ta.db"), std::string::npos);
    // A changes after the copy; B is deleted; a new folder is added.
    write(projects + "/A/opis.txt", "zmieniony");
    // B is removed straight from the disk, without the tree knowing; the second build() makes the
    // tree read the folder again. After it rows are looked up by name, not through the pointer a,
    // which comes from the earlier tree.
    stdfs::remove_all(projects + "/B");
    ui.queueText(std::string("Nowy"));
    runAction(tree->RootRow, "Dodaj nowy folder");
    build();
    // Open A: restoring over it closes its tables first.
    tree->Model.Expand(tree->FindProjectRow("A"));
    runAction(tree->FindTableRow("A", "ta"), "Otwórz tabele");
    const int closes = closeAll;
    ui.clear();
    dialogs.files.push_back(zip);
    // Only A and B are chosen. B no longer exists on disk, so just one overwrite answer is queued,
    // the one for A.
    dialogs.choices.push_back(std::vector<std::string>{"A", "B"});
    ui.queueAnswer(kavro::ui::Button::Yes);  // A exists: restore over it
    ASSERT_TRUE(runAction(tree->RootRow, "Wczytaj kopię wszystkich projektów "));
    // The offer follows the archive and not the disk: B is in it although its folder was deleted,
    // and C is in it although it is not chosen.
    EXPECT_EQ(dialogs.offeredProjects, (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(read(projects + "/A/opis.txt"), "");
    EXPECT_TRUE(exists(projects + "/B/projekt.INI"));
    EXPECT_EQ(closeAll, closes + 1);
    EXPECT_TRUE(tables);
    // The archive's folder table replaced the local one.
    FolderTable g;
    g.Open(projects);
    EXPECT_TRUE(g.FindByName("Gmina"));
    EXPECT_FALSE(g.FindByName("Nowy"));
    g.Close();
    EXPECT_NE(tree->FindProjectRow("B"), nullptr);
}

// The folder table is closed while an archive of the whole folder is written
// and while one that carries it is restored over it; afterwards the tree works
// on the restored file.
TEST_F(ArchiveTreeTest, TheFolderTableIsClosedWhileItIsArchivedOrReplaced) {
    FolderTable f;
    f.Open(projects);
    f.Append("Gmina", 0);
    f.Close();
    build();
    newProject("A");
    ASSERT_TRUE(tree->Folders.IsOpen());
    int steps = 0, openDuring = 0;
    // Progress is called from inside the copy and the restore, which makes it the place to sample
    // whether the folder table is open. The counter of steps matters as well: if it stayed at 0,
    // openDuring would be 0 without proving anything.
    tree->Context.Progress = [&](int) {
        ++steps;
        if (tree->Folders.IsOpen()) ++openDuring;
        return true;
    };
    dialogs.files.push_back(zipDir() + "/all");
    ASSERT_TRUE(runAction(tree->RootRow, "Zapisz kopię wszystkich projektów "));
    EXPECT_GT(steps, 0);
    EXPECT_EQ(openDuring, 0);
    EXPECT_TRUE(tree->Folders.IsOpen());

    // A folder added after the copy; the restore brings back the copy's table.
    ui.queueText(std::string("Nowy"));
    ASSERT_TRUE(runAction(tree->RootRow, "Dodaj nowy folder"));
    // Both counters start again from zero, so the restore is judged without the steps of the save.
    steps = openDuring = 0;
    dialogs.files.push_back(zipDir() + "/all.zip");
    dialogs.choices.push_back(std::vector<std::string>{"A"});
    ui.queueAnswer(kavro::ui::Button::Yes);
    ASSERT_TRUE(runAction(tree->RootRow, "Wczytaj kopię wszystkich projektów "));
    EXPECT_GT(steps, 0);
    EXPECT_EQ(openDuring, 0);
    ASSERT_TRUE(tree->Folders.IsOpen());
    EXPECT_TRUE(tree->Folders.FindByName("Gmina"));
    EXPECT_FALSE(tree->Folders.FindByName("Nowy"));
    // What the tree writes now reaches the restored file.
    ui.queueText(std::string("Po"));
    ASSERT_TRUE(runAction(tree->RootRow, "Dodaj nowy folder"));
    // The tree's own handle is closed before g opens the table, so the checks below read what is
    // stored in the file.
    tree->Folders.Close();
    FolderTable g;
    g.Open(projects);
    EXPECT_TRUE(g.FindByName("Gmina"));
    EXPECT_TRUE(g.FindByName("Po"));
    EXPECT_FALSE(g.FindByName("Nowy"));
}

TEST_F(ArchiveTreeTest, AnsweringNoSkipsOnlyThatProjectAndAllAsksNoMore) {
    build();
    newProject("A");
    newProject("B");
    newProject("C");
    dialogs.files.push_back(zipDir() + "/all.zip");
    runAction(tree->RootRow, "Zapisz kopię wszystkich projektów ");
    // The archive was made before these files existed, so "nowszy" marks a project that was left
    // alone, and its absence one that was restored.
    for (const char* p : {"A", "B", "C"}) write(projects + "/" + std::string(p) + "/opis.txt", "nowszy");
    ui.clear();
    dialogs.files.push_back(zipDir() + "/all.zip");
    ui.queueAnswer(kavro::ui::Button::No);  // A stays
    ui.queueAnswer(kavro::ui::Button::Ok);  // B and all that follow
    runAction(tree->RootRow, "Wczytaj kopię wszystkich projektów ");
    int questions = 0;
    // Each comparison yields 0 or 1, so the sum counts the overwrite questions. Three projects
    // exist but two questions are expected: No for A, Ok for B, and none for C.
    for (const std::string& s : shownTexts()) questions += s.find("już istnieje") != std::string::npos;
    EXPECT_EQ(questions, 2);
    EXPECT_EQ(read(projects + "/A/opis.txt"), "nowszy");
    EXPECT_EQ(read(projects + "/B/opis.txt"), "");
    EXPECT_EQ(read(projects + "/C/opis.txt"), "");
}

TEST_F(ArchiveTreeTest, RestoringIntoAFolderPutsTheProjectsThere) {
    FolderTable f;
    f.Open(projects);
    f.Append("Gmina", 0);
    f.Close();
    build();
    newProject("A");
    dialogs.files.push_back(zipDir() + "/all.zip");
    runAction(tree->RootRow, "Zapisz kopię wszystkich projektów ");
    // With A gone from disk the restore has nothing to overwrite, so no answer is queued.
    stdfs::remove_all(projects + "/A");
    build();
    dialogs.files.push_back(zipDir() + "/all.zip");
    // The action runs on the row of "Gmina", not on the root. A was archived while it lay directly
    // under the root, so the folder key and the parent row checked below can come only from the
    // restore.
    ASSERT_TRUE(runAction(tree->RootRow->Child(0), "Wczytaj kopię wszystkich projektów "));
    EXPECT_EQ(TIniFile(ProjectIniPath(projects + "/A")).ReadString("main", "folder", ""), "Gmina");
    EXPECT_EQ(tree->FindProjectRow("A")->Parent()->Text, "Gmina");
}

}  // namespace
}  // namespace kavro::project::testing
