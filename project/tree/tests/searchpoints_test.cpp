// The point search over the projects: counts against the stock sqlite3
// shell on the sample project (search_counts.txt, make_search_counts.sh),
// helper points, exclusive bounds, codes per instruction, "Szukaj dalej",
// "Przerwij", the marks, the clipboard, "Otwórz tabele" and the window
// reached from the root's menu.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <map>

#include "core/codes/tkodk.h"
#include "core/pointstore/TPolStr.h"
#include "core/store/pointtable.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "platform/registry/registry.h"
#include "platform/testsupport/keytyping.h"
#include "project/tree/TTreeViewProject.h"
#include "project/tree/Tfrmprojekf.h"
#include "project/tree/Tfrmsearchpoint.h"
#include "project/tree/searchpoints.h"
#include "project/tree/tests/tree_fixture.h"
#include "tools/sampleproject/sampleproject.h"

namespace kavro::project::testing {
namespace {

namespace fs = std::filesystem;

// Every test starts from one copy of the sample project, with its code dictionary loaded. The
// dictionary belongs to the fixture and is handed to the searches by address, so it outlives them.
class SearchPointsTest : public TreeFixture {
protected:
    tkodk codes;

    void SetUp() override {
        TreeFixture::SetUp();
        MakeSampleProject(program);
        // The search runs on a copy below the tree's own projects folder, and the generated sample
        // stays as it was.
        fs::copy(program + "/projekty/przyklad", projects + "/przyklad", fs::copy_options::recursive);
        // The name and the folder have to be set before Load(), which takes no arguments and has
        // nothing else to go by.
        codes.TableName = "i_k1";
        codes.Folder = program + "/bin";
        codes.Load();
    }
    TSearchPoints search() { return TSearchPoints(projects, &codes, true); }
    // A second project under another instruction, whose dictionary is not
    // there: no code is known in it.
    void addCopyUnderOtherInstruction() {
        fs::copy(projects + "/przyklad", projects + "/kopia", fs::copy_options::recursive);
        // Overwrites the copied options, so the copy differs from the original in its instruction
        // and not in its points.
        write(projects + "/kopia/opcje.INI", "[Instrukcja]\r\nnumer=1\r\n");
    }
    // Joins the bytes of both files, so that a change in either of them shows in one comparison.
    std::string dictionaryFiles() { return read(program + "/bin/i_k1") + read(program + "/bin/i_k1.db"); }
};

TEST_F(SearchPointsTest, EachConditionFindsWhatTheSqliteShellCounts) {
    std::map<std::string, std::int64_t> expected;
    {
        std::istringstream ref(read(std::string(std::getenv("KAVRO_SOURCE_DIR")) +
                                    "/project/tree/tests/data/search_counts.txt"));
        std::string label;
        // Reads pairs of a label and a count and stops at the first pair that does not parse. The
        // labels must therefore hold no blanks.
        for (std::int64_t n; ref >> label >> n;) expected[label] = n;
    }
    // One count for each of the eight cases. It also catches a reference file that is missing or
    // cut short.
    ASSERT_EQ(expected.size(), 8u);
    struct Case {
        const char* label;
        SearchCriteria c;
    };
    // Starts from default criteria and lets the case set only what it is about, so the other
    // conditions stay off.
    auto with = [](auto set) {
        SearchCriteria c;
        set(c);
        return c;
    };
    const Case cases[] = {
        {"all", {}},
        {"window", with([](SearchCriteria& c) {
             c.XMin = 5789200;
             c.XMax = 5789240;
             c.YMin = 7503400;
             c.YMax = 7503460;
         })},
        {"height", with([](SearchCriteria& c) {
             c.HMin = 112.8;
             c.HMax = 113.0;
         })},
        {"code_PGR", with([](SearchCriteria& c) { c.Code = "pgr"; })},
        {"code_210", with([](SearchCriteria& c) { c.Code = "210"; })},
        {"number_10%", with([](SearchCriteria& c) { c.NumberPattern = "10%"; })},
        {"number_2_1", with([](SearchCriteria& c) { c.NumberPattern = "2_1"; })},
        {"code_PGR_window", with([](SearchCriteria& c) {
             // The code is in capitals here and in small letters in the case for the code alone,
             // so both spellings have to match.
             c.Code = "PGR";
             c.XMin = 5789200;
         })},
    };
    const std::string before = dictionaryFiles();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.label);
        TSearchPoints s = search();
        s.Criteria = k.c;
        s.RunSearch(true);
        // at() throws on an unknown label, whereas the index operator would quietly add it with a
        // count of 0.
        EXPECT_EQ(s.ResultCount(), expected.at(k.label));
        for (const SearchResult& r : s.Rows()) {
            // Finds come out marked, so a copy made right after a search takes them all.
            EXPECT_TRUE(r.Ozn);
            EXPECT_EQ(r.Tabela, "pomiar");
            EXPECT_EQ(r.Projekt, "przyklad");
            EXPECT_EQ(r.Sciezka, projects);
        }
    }
    EXPECT_EQ(dictionaryFiles(), before) << "the search writes no dictionary";
}

TEST_F(SearchPointsTest, HelperPointsBoundsCodesAndFolders) {
    addCopyUnderOtherInstruction();
    {
        // The block ends the life of the table object before the project is copied and searched.
        db::Table points = db::Table::open(projects + "/przyklad/pomiar.db");
        store::AppendHelperPoint(points, 5789200.0, 7503400.0);
    }
    // Not projects: a hidden folder, a link to a project; not a point table.
    fs::copy(projects + "/przyklad", projects + "/.ukryty", fs::copy_options::recursive);
    // The link leads to a project already in the list; if it were followed, the points would be
    // counted twice.
    fs::create_directory_symlink(projects + "/przyklad", projects + "/dowiazanie");
    // A table in a real project but without the fields of points. The search has to pass over it
    // without failing or adding to the counts.
    db::createTable(projects + "/kopia/inne.db", db::TableDef{{{"a", db::FieldType::Int32}}, {}});
    EXPECT_EQ(TSearchPoints::ProjectFolders(projects), (std::vector<std::string>{"kopia", "przyklad"}));

    TSearchPoints s = search();
    s.RunSearch(true);
    // Two projects of 30 points each. The helper point went into one of them after the copy was
    // made, so asking for helper points adds 1 and not 2.
    EXPECT_EQ(s.ResultCount(), 60);
    s.Criteria.WithHelperPoints = true;
    s.RunSearch(true);
    EXPECT_EQ(s.ResultCount(), 61);
    s.Criteria.WithHelperPoints = false;

    // Bounds are exclusive: the westmost points are left out by their own x.
    double minX = 0;
    std::int64_t atMin = 0;
    {
        db::Query q(projects + "/przyklad");
        q.exec("SELECT min(x) FROM \"pomiar.db\" WHERE pomoc <> 2147483647");
        ASSERT_TRUE(q.next());
        minX = q.asFloat(0);
        // The bound value is the very number read from the table, so the comparison is exact and
        // loses nothing through text.
        q.exec("SELECT count(*) FROM \"pomiar.db\" WHERE x = ?", {db::Value(minX)});
        ASSERT_TRUE(q.next());
        atMin = q.asInteger(0);
    }
    // With no point on the bound, the exclusive check below would prove nothing.
    ASSERT_GT(atMin, 0);
    s.Criteria.XMin = minX;
    s.RunSearch(true);
    // Both projects hold the same points, so each of them loses atMin finds.
    EXPECT_EQ(s.ResultCount(), 60 - 2 * atMin);
    // Stands for no lower bound: taken literally it would exclude everything, yet the next search
    // has six finds.
    s.Criteria.XMin = 1e20;

    // A code the other instruction's dictionary lacks finds nothing there.
    s.Criteria.Code = "PGR";
    s.RunSearch(true);
    EXPECT_EQ(s.ResultCount(), 6);
    for (const SearchResult& r : s.Rows()) {
        EXPECT_EQ(r.Projekt, "przyklad");
        EXPECT_EQ(r.Kod, "PGR");
    }
    // "Szukaj dalej" appends the same finds again.
    s.RunSearch(false);
    // The earlier finds are kept and duplicates are not removed, so 6 and 6 give 12.
    EXPECT_EQ(s.ResultCount(), 12);

    // "Przerwij" in the first project: no other project, no extra folder.
    const std::string extra = scratch.path().toStdString() + "/inne_projekty";
    fs::create_directories(extra);
    fs::copy(projects + "/przyklad", extra + "/przyklad", fs::copy_options::recursive);
    s.Criteria.Code.clear();
    s.Criteria.ExtraFolders = {extra};
    std::vector<SearchProgress> steps;
    // Returning false from the callback stops the search, which is how the test presses
    // "Przerwij".
    s.RunSearch(true, [&](const SearchProgress& p) {
        steps.push_back(p);
        return false;
    });
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].ProjectsDone, 1);
    // The total is known from the start and includes the extra folder: kopia, przyklad and the
    // second przyklad.
    EXPECT_EQ(steps[0].ProjectsTotal, 3);
    // The step is reported once a project is done, so the 30 finds of kopia, first by name, are
    // kept after the stop.
    EXPECT_EQ(s.ResultCount(), 30);
    for (const SearchResult& r : s.Rows()) EXPECT_EQ(r.Projekt, "kopia");
    // Run through: the extra folder's project too.
    s.RunSearch(true);
    // Three projects with 30 points each. The extra folder is searched last, so the last row comes
    // from it.
    EXPECT_EQ(s.ResultCount(), 90);
    EXPECT_EQ(s.Rows().back().Sciezka, extra);
}

TEST_F(SearchPointsTest, MarksCopyAndOpenTable) {
    const std::string extra = scratch.path().toStdString() + "/inne_projekty";
    fs::create_directories(extra);
    fs::copy(projects + "/przyklad", extra + "/obcy", fs::copy_options::recursive);
    TSearchPoints s = search();
    s.Criteria.Code = "PGR";
    s.Criteria.ExtraFolders = {extra};
    s.RunSearch(true);
    // Six finds in each of the two projects; rows 0 to 5 come from the tree's folder and 6 to 11
    // from the extra one.
    ASSERT_EQ(s.ResultCount(), 12);
    s.SetAllMarks(false);
    s.SetMark(0, true);
    // Row 1 is left unmarked between two marked ones, so the second copied point must be row 2.
    // Copying by position would give row 1 instead.
    s.SetMark(2, true);
    TPolStr clipboard(scratch.path().toStdString() + "/kody.q");
    s.CopyMarkedToStore(clipboard);
    const std::vector<SearchResult> rows = s.Rows();
    ASSERT_EQ(clipboard.Count(), 2u);
    EXPECT_EQ(clipboard.Point(0).Numer, rows[0].Numer);
    EXPECT_EQ(clipboard.Point(1).Numer, rows[2].Numer);
    EXPECT_DOUBLE_EQ(clipboard.Point(1).X, rows[2].X);
    EXPECT_DOUBLE_EQ(clipboard.Point(1).H, rows[2].H);
    EXPECT_EQ(clipboard.Point(1).Code, "PGR");

    ProjectTree& t = build();
    EXPECT_TRUE(s.OpenTable(0, t));
    // The entry is made of the project folder and the table name, with a bar between them.
    EXPECT_EQ(opened, std::vector<std::string>{projects + "/przyklad|pomiar"});
    EXPECT_FALSE(s.OpenTable(11, t)) << "a project of an extra folder is not in the tree";
    // The refused row must not have opened anything on the way.
    EXPECT_EQ(opened.size(), 1u);
}

TEST_F(SearchPointsTest, TheWindowFromTheRootMenuTypedIntoByKeys) {
    TreeContext c = context();
    c.Dialogs = nullptr;  // the frame's own: the search window itself
    c.Codes = &codes;
    c.CharacterCodes = true;
    // Declared before the frame, so it is destroyed after it. The context keeps a function that
    // returns this object's address.
    TPolStr clipboard(scratch.path().toStdString() + "/kody.q");
    c.Clipboard = [&clipboard] { return &clipboard; };
    auto frame = std::make_unique<Tfrmprojekf>(std::move(c));
    frame->show();
    TTreeViewProject* view = frame->View();
    // The menu is filled for the current item, so the root has to be selected first.
    view->setCurrentItem(view->ItemOf(frame->Tree().RootRow));
    QMenu menu;
    view->FillActionMenu(menu);
    QAction* item = nullptr;
    for (QAction* a : menu.actions())
        if (a->text() == "Wyszukaj punkty") item = a;
    ASSERT_NE(item, nullptr);

    bool worked = false;
    // trigger() does not return while the modal window is open. The steps are therefore queued
    // beforehand and run inside the window's own event loop.
    QTimer::singleShot(0, [&] {
        auto* window = qobject_cast<Tfrmsearchpoint*>(QApplication::activeModalWidget());
        ASSERT_NE(window, nullptr);
        // Typed keys go to the widget with the focus, and setFocus() takes effect only in the
        // active window.
        QApplication::setActiveWindow(window);
        window->findChild<QLineEdit*>("kod")->setFocus();
        kavro::testing::typeText("PGR");
        window->findChild<QLineEdit*>("xmin")->setFocus();
        kavro::testing::typeText("5789200");
        window->findChild<QPushButton*>("Button1")->click();
        EXPECT_EQ(window->findChild<QLabel*>("status")->text(), "Znaleziono : 5");
        window->findChild<QPushButton*>("Button2")->click();  // "Szukaj dalej"
        // Another 5 finds are appended to the first 5, as in the search without a window.
        EXPECT_EQ(window->findChild<QLabel*>("status")->text(), "Znaleziono : 10");
        Tfrmsearchf* f = window->Frame();
        f->MarkAll(false);
        f->CopyMarked();
        // With nothing marked the copy leaves the clipboard empty.
        EXPECT_EQ(clipboard.Count(), 0u);
        f->MarkAll(true);
        f->CopyMarked();
        EXPECT_EQ(clipboard.Count(), 10u);
        // A failed ASSERT in this lambda returns from the lambda alone. The flag is set near the
        // end, so the test can tell whether the steps were run through.
        worked = true;
        // Closes the window and so lets trigger() return; it has to be the last step.
        window->reject();
    });
    item->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(worked);
    // One closing message for each of the two searches, and none for marking or copying.
    EXPECT_EQ(shownTexts(), (std::vector<std::string>{"Operacja zakończona", "Operacja zakończona"}));
}

}  // namespace
}  // namespace kavro::project::testing
