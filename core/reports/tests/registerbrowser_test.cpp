/*
 * Files real reports into a scratch project's register table and checks what ReportRegisterBrowser
 * shows and changes. Reports enter through SaveReportToRegistry, so the rows under test come from
 * the normal save path. The browser works on a loaded set of rows: a new sort or filter is
 * followed by Refresh before the rows are read, whereas moves and deletions show at once. Marks
 * stay in the browser until StoreMarks writes them to the table.
 */
#include <gtest/gtest.h>

#include "core/reports/markup.h"
#include "core/reports/register.h"
#include "core/reports/registerbrowser.h"
#include "core/reports/tests/reports_fixture.h"
#include "platform/db/table.h"
#include "platform/ui/ui.h"

namespace {

namespace db = kavro::db;

class RegisterBrowserTest : public reports_test::ReportsFixture {
protected:
    // The base SetUp has to run first, since projectDir() is built from folders it sets. ctx_
    // keeps a pointer to options_, so later changes to the options reach the save.
    void SetUp() override {
        ReportsFixture::SetUp();
        installed_ = std::make_unique<kavro::ui::ScopedInstall>(&ui_);
        options_.ConfirmReportSave = false;
        ctx_.projectDir = projectDir();
        ctx_.options = &options_;
        ctx_.user = "Jan";
    }
    void TearDown() override {
        installed_.reset();
        ReportsFixture::TearDown();
    }
    // Files one report and returns its row id. The name argument is empty, so the row takes its
    // name from the title line, which is what names() is compared with.
    std::int64_t file(const std::string& title, const std::string& table, const std::string& body = "tekst") {
        write(bin("wyniki.tmp"), EncodeReportLine(title, kReportTitle) + "\r\n" + EncodeReportLine(body, kReportBody) + "\r\n");
        return SaveReportToRegistry(0, "", table, ctx_);
    }
    std::vector<std::string> names(const ReportRegisterBrowser& b) const {
        std::vector<std::string> out;
        for (const ReportRow& r : b.Rows()) out.push_back(r.nazwa);
        return out;
    }
    using V = std::vector<std::string>;
    kavro::ui::ScriptedUi ui_;
    std::unique_ptr<kavro::ui::ScopedInstall> installed_;
    ReportSaveContext ctx_;
};

TEST_F(RegisterBrowserTest, AnEmptyProjectGetsAnEmptyRegister) {
    ReportRegisterBrowser b(projectDir());
    b.Refresh();
    EXPECT_TRUE(b.Rows().empty());
    // Refresh created the registry table, as nothing had been filed before it.
    EXPECT_TRUE(db::tableExists(ReportRegistryFile(projectDir())));
    EXPECT_EQ(b.GroupItems(), V{"Wszystkie"});
    EXPECT_EQ(b.TableItems(), V{"Wszystkie"});
    EXPECT_FALSE(b.MoveUp(1));
}

TEST_F(RegisterBrowserTest, FiltersAndOrders) {
    file("WCIĘCIE WSTECZ b", "t2");
    file("NIWELACJA a", "t1");
    file("WCIĘCIE WSTECZ a", "t1");
    ReportRegisterBrowser b(projectDir());
    b.Refresh();
    EXPECT_EQ(names(b), (V{"WCIĘCIE WSTECZ b", "NIWELACJA a", "WCIĘCIE WSTECZ a"}));
    EXPECT_EQ(b.GroupItems(), (V{"Wszystkie", "NIWELACJA", "WCIĘCIE WSTECZ"}));
    EXPECT_EQ(b.TableItems(), (V{"Wszystkie", "t1", "t2"}));
    b.SetSort(ReportRegisterBrowser::ByName);
    b.Refresh();
    EXPECT_EQ(names(b), (V{"NIWELACJA a", "WCIĘCIE WSTECZ a", "WCIĘCIE WSTECZ b"}));
    b.SetSort(ReportRegisterBrowser::ByTable);
    b.Refresh();
    // Two rows share t1 and their mutual order is not checked, so the test looks at the last row
    // alone.
    EXPECT_EQ(b.Rows().back().tabela, "t2");
    b.SetSort(ReportRegisterBrowser::UserOrder);
    b.SetGroupFilter(32);
    b.Refresh();
    EXPECT_EQ(names(b), (V{"WCIĘCIE WSTECZ b", "WCIĘCIE WSTECZ a"}));
    // The two filters combine: group 32 leaves two rows, and t1 then leaves one of them.
    b.SetTableFilter("t1");
    b.Refresh();
    EXPECT_EQ(names(b), V{"WCIĘCIE WSTECZ a"});
    // A table name is a value, never part of a statement.
    b.SetGroupFilter(0);
    b.SetTableFilter("t1' OR '1'='1");
    b.Refresh();
    EXPECT_TRUE(b.Rows().empty());
}

TEST_F(RegisterBrowserTest, MarksAreStoredAndReadBack) {
    const std::int64_t a = file("A", "t"), c = file("C", "t");
    file("B", "t");
    ReportRegisterBrowser b(projectDir());
    b.Refresh();
    b.SetMarked(a, true);
    b.InvertMarks();
    // Inverting unmarks a and marks the other two rows, hence the count of 2.
    EXPECT_FALSE(b.Marked(a));
    EXPECT_EQ(b.MarkedIds().size(), 2u);
    // Marks only live in the window until they are stored.
    b.Refresh();
    EXPECT_TRUE(b.MarkedIds().empty());
    b.SetMarked(c, true);
    b.SetMarked(a, true);
    // The ids come back in row order, not in the order of marking: c was marked first.
    EXPECT_EQ(b.MarkedIds(), (std::vector<std::int64_t>{a, c}));
    EXPECT_EQ(b.StoreMarks(), 2);
    b.MarkAll(false);
    b.Refresh();
    EXPECT_EQ(b.MarkedIds(), (std::vector<std::int64_t>{a, c}));
    b.SetMarked(a, false);
    // StoreMarks counts the rows whose stored mark changes. The mark of c is already in the table,
    // so clearing a counts as 1.
    EXPECT_EQ(b.StoreMarks(), 1);
    ReportRegisterBrowser again(projectDir());
    again.Refresh();
    EXPECT_EQ(again.MarkedIds(), std::vector<std::int64_t>{c});
}

TEST_F(RegisterBrowserTest, DeletesAndMovesInTheUserOrder) {
    const std::int64_t a = file("A", "t"), bId = file("B", "t"), c = file("C", "t"), d = file("D", "t");
    ReportRegisterBrowser b(projectDir());
    b.Refresh();
    // Looks the row up again on each call, because a move changes the row positions.
    auto userDef = [&](std::int64_t id) { return b.Rows()[b.IndexOf(id)].userDef; };
    // The four rows start with the order values 10, 20, 30 and 40. Moving a row rewrites its own
    // value and leaves its neighbours alone: C goes to 40 + 5 = 45, B to 10 / 2 = 5, and D between
    // 5 and 10 to 7.5.
    EXPECT_TRUE(b.MoveUp(a));  // the first row stays
    EXPECT_TRUE(b.MoveDown(d));  // so does the last
    EXPECT_EQ(names(b), (V{"A", "B", "C", "D"}));
    EXPECT_TRUE(b.MoveDown(c));  // last but one: the last's value + 5
    EXPECT_EQ(userDef(c), 45);
    EXPECT_EQ(names(b), (V{"A", "B", "D", "C"}));
    EXPECT_TRUE(b.MoveUp(bId));  // second: half the first's value
    EXPECT_EQ(userDef(bId), 5);
    EXPECT_EQ(names(b), (V{"B", "A", "D", "C"}));
    EXPECT_TRUE(b.MoveUp(d));  // between B and A
    EXPECT_EQ(userDef(d), 7.5);
    b.SetSort(ReportRegisterBrowser::ByName);
    b.Refresh();
    // Moves are refused while the rows are sorted by anything but the user order.
    EXPECT_FALSE(b.MoveUp(d));

    b.Delete(a);
    EXPECT_EQ(names(b), (V{"B", "C", "D"}));
    b.SetMarked(bId, true);
    b.SetMarked(d, true);
    EXPECT_EQ(b.DeleteMarked(), 2);
    EXPECT_EQ(names(b), V{"C"});
}

TEST_F(RegisterBrowserTest, StoredRtfReadAndReplaced) {
    const std::int64_t id = file("TYTUŁ", "t", "zawartość {x}");
    ReportRegisterBrowser b(projectDir());
    b.Refresh();
    // The search stops before the "ś", which RTF text holds as an escape and not as a letter.
    EXPECT_NE(b.ReportRtf(id).find("zawarto"), std::string::npos);
    b.StoreReportRtf(id, "{\\rtf1 nowy}");
    EXPECT_EQ(b.ReportRtf(id), "{\\rtf1 nowy}");
    // An id without a row gives empty text, while a damaged row throws.
    EXPECT_EQ(b.ReportRtf(id + 100), "");
    // A damaged record is reported to the caller.
    {
        // The inner block closes this table handle before the browser reads the record again.
        db::Table t = db::Table::open(ReportRegistryFile(projectDir()), db::OpenMode::Shared);
        ASSERT_TRUE(t.findRowId(id));
        t.edit();
        t["tekst"].setBlob("nie deflate");
        t.post();
    }
    EXPECT_THROW(b.ReportRtf(id), std::runtime_error);
}

}  // namespace
