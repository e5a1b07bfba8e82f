// The orthogonal survey window's logic on a project with a work table and
// its map: saving and opening tasks, the modified flag, storing, the report,
// the open command with its batch and the drawing into the map.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "compute/basic/orthocontroller.h"
#include "compute/basic/orthotask.h"
#include "core/pointstore/tests/pointstore_fixture.h"
#include "core/reports/markup.h"
#include "core/reports/rtfconvert.h"
#include "core/store/Ttabele.h"
#include "platform/db/table.h"
#include "platform/testsupport/qt_gui_environment.h"
#include "settings/paths.h"
#include "settings/reportoutput.h"

namespace {

using kavro::calc::FileDialogRequest;
using kavro::ui::Button;
using namespace kavro::ortho;

class OrthoControllerTest : public pointstore_test::PointStoreFixture {
protected:
    void SetUp() override {
        PointStoreFixture::SetUp();
        std::filesystem::create_directories(ProgramDir + "/bin");
        c_.Env.Options = options_;
        c_.Env.ProjectsDir = ProjectsDir;
        c_.Env.Output = &output_;
        c_.Env.Options.WorkTableName = "T1";
        c_.Env.Options.ConfirmReportSave = false;
        kavro::calc::TaskFileDialog() = [this](const FileDialogRequest&) -> std::optional<std::string> {
            if (answers_.empty()) return std::nullopt;
            std::optional<std::string> a = answers_.front();
            answers_.pop_front();
            return a;
        };
    }
    void TearDown() override {
        kavro::calc::TaskFileDialog() = nullptr;
        c_.ReleasePointTables();
        PointStoreFixture::TearDown();
    }
    std::string task(const std::string& name) const { return project() + "/" + name; }

    // A line due north of 100 m and three rows.
    void fill() {
        OrthoTask t;
        t.start = {"100", "", 1000, 2000, 50, NoValue};
        t.end = {"101", "", 1100, 2000, 51, 100.03};
        t.rows[0] = {"1", "", 20, 5, NoValue, NoValue, NoValue, 1.5, 0.5};
        t.rows[1] = {"2", "", 40, 0, NoValue, NoValue, NoValue, NoValue, NoValue};
        t.rows[2] = {"3", "", 60, -7.5, NoValue, NoValue, NoValue, NoValue, NoValue};
        c_.SetTask(t);
    }
    std::int64_t count(kavro::db::Table& table) { return table.recordCount(); }

    OrthoController c_;
    TReportOutput output_;
    std::deque<std::optional<std::string>> answers_;
};

TEST_F(OrthoControllerTest, SavedTaskOpensAgainAndComputesTheSame) {
    fill();
    c_.Reference[0].Values[OrthoController::kLength] = 0.5;  // a transferred start point
    c_.ComputeAll();
    const OrthoTask first = c_.Task();
    const OrthoLengths lengths = c_.Lengths;
    answers_ = {task("ZAD1.ORT")};
    ASSERT_TRUE(c_.SaveCommand());
    EXPECT_EQ(c_.Caption(), "Ortogonalne (ZAD1.ORT)");

    OrthoController other;
    other.Env = c_.Env;
    other.OpenTask(task("ZAD1.ORT"));
    EXPECT_FALSE(other.Modified);
    other.ComputeAll();
    const OrthoTask second = other.Task();
    EXPECT_EQ(second.start.length, 0.5);
    for (int i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(second.rows[i].c5, first.rows[i].c5);
        EXPECT_DOUBLE_EQ(second.rows[i].c6, first.rows[i].c6);
    }
    EXPECT_DOUBLE_EQ(other.Lengths.deviation, lengths.deviation);
}

TEST_F(OrthoControllerTest, EditsSetTheModifiedFlag) {
    fill();
    c_.Modified = false;
    c_.ValueEdited(false, 0, OrthoController::kC4);
    EXPECT_TRUE(c_.Modified);
    c_.Modified = false;
    c_.TextEdited();
    EXPECT_TRUE(c_.Modified);
    c_.Modified = false;
    c_.SetDirection(false);
    EXPECT_TRUE(c_.Modified);
    EXPECT_EQ(c_.Points[0].Values[OrthoController::kC5], 20);  // exchanged
    c_.SetDirection(true);
    EXPECT_EQ(c_.Points[0].Values[OrthoController::kC3], 20);
    // The height follows dh and h celu; the measured length computes.
    EXPECT_FALSE(c_.ValueEdited(false, 0, OrthoController::kDh));
    EXPECT_DOUBLE_EQ(c_.Points[0].Values[OrthoController::kH], 51);
    EXPECT_TRUE(c_.ValueEdited(true, 1, OrthoController::kLength));
    EXPECT_FALSE(c_.ValueEdited(true, 0, OrthoController::kLength));
}

TEST_F(OrthoControllerTest, ComputeStoresPointsAndReportConverts) {
    c_.AttachPointTables(&list());
    ASSERT_NE(c_.WorkTable(), nullptr);
    fill();
    c_.ReportCommand();
    // Both ends of the line and three points.
    EXPECT_EQ(rows().size(), 5u);
    EXPECT_NEAR(c_.Points[0].Values[OrthoController::kC5], 1000 + 20 * 100 / 100.03, 1e-9);
    std::string rtf;
    EXPECT_EQ(ConvertReportToRtf(ReportRtfFile(), ReportTempFile(), project(), &rtf),
              "DOMIARY -> WSPÓŁRZĘDNE - 100; 101");
    EXPECT_NE(rtf.find("zredukowana"), std::string::npos);
}

TEST_F(OrthoControllerTest, OpenCommandWithOneOrSeveralFiles) {
    fill();
    c_.WriteTaskFile(task("A.ORT"));
    c_.Points[0].Number = "other";
    c_.WriteTaskFile(task("B.ORT"));
    c_.Modified = false;

    // Cancel with two files selected: no batch question, nothing read.
    c_.OpenDialog = [&] { return OpenChoice{"", project(), {"A.ORT", "B.ORT"}}; };
    EXPECT_FALSE(c_.OpenOrBatchCommand());
    EXPECT_TRUE(ui_.shown().empty());
    EXPECT_EQ(c_.Points[0].Number, "other");

    // One file: opened.
    c_.OpenDialog = [&] { return OpenChoice{task("A.ORT"), project(), {"A.ORT"}}; };
    EXPECT_TRUE(c_.OpenOrBatchCommand());
    EXPECT_EQ(c_.Points[0].Number, "1");
    EXPECT_EQ(c_.Caption(), "Ortogonalne (A.ORT)");

    // Two files and No: nothing computed, the task name cleared.
    c_.OpenDialog = [&] { return OpenChoice{task("A.ORT"), project(), {"A.ORT", "B.ORT"}}; };
    ui_.queueAnswer(Button::No);
    EXPECT_TRUE(c_.OpenOrBatchCommand());
    ASSERT_EQ(ui_.shown().size(), 1u);
    EXPECT_EQ(ui_.shown()[0].message.text,
              "Wykonać hurtowe obliczenie z zapisaniem raportów dla wybranych zadań (2 szt.)?");
    EXPECT_TRUE(c_.TaskFileName.empty());

    // Yes: both computed and stored, the last one kept.
    c_.AttachPointTables(&list());
    ui_.clear();
    ui_.queueAnswer(Button::Yes);
    EXPECT_TRUE(c_.OpenOrBatchCommand());
    EXPECT_EQ(c_.Points[0].Number, "other");
    EXPECT_TRUE(present(c_.Points[2].Values[OrthoController::kC5]));
    EXPECT_EQ(ui_.shown().back().message.text, "Hurtowe obliczenia zakończone!");
    EXPECT_FALSE(c_.Env.Options.ConfirmReportSave);
    EXPECT_EQ(rows().size(), 6u);  // 100, 101, 1, 2, 3, other
    EXPECT_TRUE(c_.TaskFileName.empty());
}

TEST_F(OrthoControllerTest, BatchStopsAtAFileThatCannotBeRead) {
    fill();
    c_.WriteTaskFile(task("A.ORT"));
    c_.Env.Options.ConfirmReportSave = true;
    EXPECT_FALSE(c_.RunBatch({task("A.ORT"), task("missing/B.ORT"), task("A.ORT")}));
    EXPECT_TRUE(c_.Env.Options.ConfirmReportSave);
    ASSERT_FALSE(ui_.shown().empty());
    EXPECT_NE(ui_.shown().back().message.text.find("B.ORT"), std::string::npos);
}

TEST_F(OrthoControllerTest, BatchStoresInOneBatchYetEachTaskStopsOnItsOwn) {
    c_.AttachPointTables(&list());
    store("1", 5, 5);  // the first task's row 1 exists elsewhere
    fill();
    c_.WriteTaskFile(task("A.ORT"));
    OrthoTask b = c_.Task();
    b.start.number = "200";
    b.end.number = "201";
    for (int i = 0; i < 3; ++i) b.rows[i].number = std::to_string(21 + i);
    c_.SetTask(b);
    c_.WriteTaskFile(task("B.ORT"));
    // "Przerwij" at point 1 stops the rest of A only; B is stored whole.
    dialogs_.queueStore(StoreButton::Stop);
    ASSERT_TRUE(c_.RunBatch({task("A.ORT"), task("B.ORT")}));
    EXPECT_EQ(dialogs_.storeViews.size(), 1u);
    std::vector<std::string> numbers;
    for (const auto& r : rows()) numbers.push_back(r.numer);
    std::sort(numbers.begin(), numbers.end());
    // Read through a connection of its own: the batch is committed.
    EXPECT_EQ(numbers, (std::vector<std::string>{"1", "100", "101", "200", "201", "21", "22", "23"}));
    EXPECT_DOUBLE_EQ(only("1").x, 5);

    // After the batch a computation stores and commits on its own again.
    c_.Points[0].Number = "31";
    c_.ComputeCommand();
    EXPECT_EQ(only("31").numer, "31");
}

TEST_F(OrthoControllerTest, BatchEndingAtAnUnreadableFileKeepsTheStoredTasks) {
    c_.AttachPointTables(&list());
    fill();
    c_.WriteTaskFile(task("A.ORT"));
    EXPECT_FALSE(c_.RunBatch({task("A.ORT"), task("missing/B.ORT")}));
    EXPECT_EQ(rows().size(), 5u);  // 100, 101, 1, 2, 3, committed
    c_.Points[0].Number = "31";
    c_.ComputeCommand();
    EXPECT_EQ(only("31").numer, "31");
}

TEST_F(OrthoControllerTest, DrawingIntoTheMap) {
    c_.AttachPointTables(&list());
    fill();
    c_.Points[3] = {"9", "", {NoValue, 1, 1040, 2001, NoValue, NoValue, NoValue}};
    c_.Points[4] = {"10", "", {50, 3, 1e3, 2e3, NoValue, NoValue, NoValue}};  // after an empty row: stale
    int redraws = 0;
    c_.RedrawMap = [&] { ++redraws; };
    Ttabele& t = *c_.WorkTable();
    const auto objects = count(t.O), texts = count(t.N);
    ASSERT_TRUE(c_.DrawIntoMapCommand());
    EXPECT_EQ(redraws, 1);
    // The measuring line and two offset lines (the point on the line has none).
    EXPECT_EQ(count(t.O) - objects, 3);
    // Two texts of the line, an offset and a running measure for two points,
    // a running measure for the point on the line.
    EXPECT_EQ(count(t.N) - texts, 2 + 2 * 2 + 1);
    // Drawing twice stores everything twice.
    ASSERT_TRUE(c_.DrawIntoMapCommand());
    EXPECT_EQ(count(t.O) - objects, 6);
}

// The measuring line runs between the points of its ends; an offset line
// from its foot, which is no point, to its point.
TEST_F(OrthoControllerTest, TheDrawnLinesLinkTheirEndsToThePointsOfTheirNumbers) {
    c_.AttachPointTables(&list());
    fill();
    Ttabele& t = *c_.WorkTable();
    kavro::db::Table vertices = t.L.openAnother(kavro::db::OpenMode::ReadOnly);
    vertices.setIndex("");
    vertices.last();
    const std::int64_t before = vertices.hasCurrent() ? vertices.rowId() : 0;
    ASSERT_TRUE(c_.DrawIntoMapCommand());
    const auto idOf = [&](const std::string& number) -> std::int64_t {
        kavro::db::Table p = t.Points.openAnother(kavro::db::OpenMode::ReadOnly);
        p.setIndex("numer");
        return p.findKey({kavro::db::Value(number)}) ? p.field("id_p").asInteger() : 0;
    };
    std::vector<std::int64_t> ends;
    vertices.refresh();
    vertices.setIndex("");
    for (vertices.first(); vertices.hasCurrent() && !vertices.eof(); vertices.next())
        if (vertices.rowId() > before) ends.push_back(vertices.field("Id_p").asInteger());
    // The measuring line, then the offset lines of points 1 and 3 (2 lies on the line).
    const std::vector<std::int64_t> expected = {idOf("100"), idOf("101"), -1, idOf("1"), -1, idOf("3")};
    EXPECT_EQ(ends, expected);
    for (std::int64_t id : expected) EXPECT_NE(id, 0);
}

// The lines and their texts are one edit: a text refused leaves no line.
TEST_F(OrthoControllerTest, ADrawingRefusedLeavesNeitherLinesNorTexts) {
    c_.AttachPointTables(&list());
    fill();
    Ttabele& t = *c_.WorkTable();
    {
        kavro::db::Table opis = t.Opis.openAnother();
        opis.setIndex("");
        ASSERT_TRUE(opis.findKey({kavro::db::Value(1)}));
        opis.deleteRow();
    }
    const auto objects = count(t.O), vertices = count(t.L), texts = count(t.N);
    EXPECT_FALSE(c_.DrawIntoMapCommand());
    EXPECT_EQ(count(t.O), objects);
    EXPECT_EQ(count(t.L), vertices);
    EXPECT_EQ(count(t.N), texts);
}

TEST_F(OrthoControllerTest, DrawingNeedsAWorkTableWithAMap) {
    fill();
    EXPECT_FALSE(c_.DrawIntoMapCommand());
    ASSERT_EQ(ui_.shown().size(), 1u);
    EXPECT_EQ(ui_.shown()[0].message.text, "Brak zbioru roboczego. Opcja niedostępna !");
}

TEST(OrthoDrawingPlan, LinesTextsAndAngles) {
    OrthoTask t;
    t.start = {"1", "", 0, 0, NoValue, NoValue};
    t.end = {"2", "", 100, 0, NoValue, NoValue};  // due north
    t.rows[0] = {"3", "", 40, 10, NoValue, NoValue, NoValue, NoValue, NoValue};
    t.rows[1] = {"4", "", 60, -5, NoValue, NoValue, NoValue, NoValue, NoValue};
    t.rows[2] = {"5", "", 80, 0, NoValue, NoValue, NoValue, NoValue, NoValue};
    ComputeOrtho(t, {}, {});
    OrthoDrawOptions o;
    o.scale = 1000;
    const OrthoDrawing d = PlanOrthoDrawing(t, o);
    ASSERT_EQ(d.lines.size(), 3u);
    EXPECT_EQ(d.lines[0].lineType, 39);
    EXPECT_EQ(d.lines[0].p1.number, "1");
    EXPECT_EQ(d.lines[1].lineType, 38);
    EXPECT_EQ(d.lines[1].p1.number, "");
    EXPECT_NEAR(d.lines[1].p1.X, 40, 1e-9);
    EXPECT_NEAR(d.lines[1].p2.Y, 10, 1e-9);
    ASSERT_EQ(d.texts.size(), 7u);
    for (const OrthoMapText& x : d.texts) EXPECT_EQ(x.angle, 0) << x.text;  // a line due north
    EXPECT_EQ(d.texts[0].text, "0.00");
    EXPECT_NEAR(d.texts[0].X, 1, 1e-9);     // 1 mm along
    EXPECT_NEAR(d.texts[0].Y, 0.7, 1e-9);   // 0.7 mm to the right
    EXPECT_EQ(d.texts[1].text, "100.00");
    EXPECT_NEAR(d.texts[1].X, 100.7, 1e-9);
    // The offset of point 3: centred, 1.3 mm beside the middle of its line,
    // on the side further along the line.
    EXPECT_EQ(d.texts[2].text, "10.00");
    EXPECT_TRUE(d.texts[2].centre);
    EXPECT_NEAR(d.texts[2].X, 41.3, 1e-9);
    EXPECT_NEAR(d.texts[2].Y, 5, 1e-9);
    // Its running measure left of the line: 5 characters × 0.95 mm.
    EXPECT_EQ(d.texts[3].text, "40.00");
    EXPECT_NEAR(d.texts[3].X, 41, 1e-9);
    EXPECT_NEAR(d.texts[3].Y, -4.75, 1e-9);
    // Point 4, to the left: its running measure 0.5 mm right of the line.
    EXPECT_EQ(d.texts[5].text, "60.00");
    EXPECT_NEAR(d.texts[5].Y, 0.5, 1e-9);
    // Point 5 on the line: only the running measure.
    EXPECT_EQ(d.texts[6].text, "80.00");

    // Due west: the texts at 90 degrees.
    t.end = {"2", "", 0, -100, NoValue, NoValue};
    ComputeOrtho(t, {}, {});
    for (const OrthoMapText& x : PlanOrthoDrawing(t, o).texts) EXPECT_EQ(x.angle, 900) << x.text;
}

TEST(OrthoDrawingPlan, TextAnchorSides) {
    // Along 2 and across 1 on a line running east: its right is south.
    const PointRecord p1{"", 0, 0, NoValue, ""}, p2{"", 0, 10, NoValue, ""};
    double X, Y;
    OrtoTextAnchor(p1, p2, 2, 1, false, 0, X, Y);
    EXPECT_DOUBLE_EQ(X, -1);
    EXPECT_DOUBLE_EQ(Y, 2);
    // An offset text takes the point or its mirror (1, 2) by the azimuth of
    // the measuring line.
    struct Case {
        double A, X;
    } cases[] = {{0, 1}, {50, 1}, {350, 1}, {100, -1}, {300, -1}, {150, -1}, {250, -1}};
    for (const Case& c : cases) {
        OrtoTextAnchor(p1, p2, 2, 1, true, c.A, X, Y);
        EXPECT_DOUBLE_EQ(X, c.X) << c.A;
        EXPECT_DOUBLE_EQ(Y, 2) << c.A;
    }
    OrtoTextAnchor(p1, p1, 1, 1, false, 0, X, Y);
    EXPECT_EQ(X, NoValue);
}

}  // namespace
