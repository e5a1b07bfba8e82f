// The polar window's controller on a real work table: compute and store,
// task files through the frame, report.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <filesystem>

#include "compute/basic/polardraw.h"
#include "compute/basic/polarframe.h"
#include "core/pointstore/tests/pointstore_fixture.h"
#include "core/reports/markup.h"
#include "core/store/Ttabele.h"
#include "platform/db/table.h"
#include "settings/paths.h"
#include "settings/reportoutput.h"

namespace {

using namespace kavro::polar;
using kavro::calc::FileDialogRequest;

// Runs the controller against the point store fixture's tables. File dialogs are answered from the
// answers_ queue, so a test lists its paths in the order the dialogs will ask; an empty queue acts
// as a cancelled dialog.
class PolarFrameTest : public pointstore_test::PointStoreFixture {
protected:
    void SetUp() override {
        // The base comes first because options_, ProjectsDir and the table list used below belong
        // to it.
        PointStoreFixture::SetUp();
        frame_.Env.Options = options_;
        frame_.Env.Options.WorkTableName = "T1";
        frame_.Env.ProjectsDir = ProjectsDir;
        frame_.Env.Output = &output_;
        frame_.AttachPointTables(&list());
        // TaskFileDialog returns a reference to a shared function. The lambda captures this
        // fixture, so TearDown has to clear it before the object is destroyed.
        kavro::calc::TaskFileDialog() = [this](const FileDialogRequest&) -> std::optional<std::string> {
            if (answers_.empty()) return std::nullopt;
            std::string a = answers_.front();
            answers_.pop_front();
            return a;
        };
    }
    void TearDown() override {
        kavro::calc::TaskFileDialog() = nullptr;
        // The frame lets go of the tables before the base fixture tears them down.
        frame_.ReleasePointTables();
        PointStoreFixture::TearDown();
    }
    // Places the reference at 45 degrees, or 50 grads, and 100 m away, with a reading of 0. Point
    // 101 at direction 100 and distance 100 therefore comes out at X = 929.2893 and Y = 2070.7107.
    void textbook() {
        PolarTask& t = frame_.Task;
        t.Control[Station].Number = "S";
        t.Control[Station].Values[V3] = 1000;
        t.Control[Station].Values[V4] = 2000;
        t.Control[Reference1].Number = "R";
        t.Control[Reference1].Values[V3] = 1000 + 100 * std::cos(M_PI / 4);
        t.Control[Reference1].Values[V4] = 2000 + 100 * std::sin(M_PI / 4);
        t.Control[Reference1].Values[V6] = 0;
        t.Points[0].Number = "101";
        t.Points[0].Values[V3] = 100;
        t.Points[0].Values[V4] = 100;
        // The task was filled directly, past the frame's own editing methods, so the change has to
        // be reported by hand.
        frame_.MarkModified();
    }

    PolarFrame frame_;
    TReportOutput output_;
    std::deque<std::string> answers_;
};

TEST_F(PolarFrameTest, TextbookPointIsStoredInTheWorkTable) {
    textbook();
    frame_.ComputeCommand();
    EXPECT_NEAR(frame_.Task.Points[0].Values[V6], 1000 - 70.7107, 5e-5);
    EXPECT_NEAR(frame_.Task.Points[0].Values[V7], 2000 + 70.7107, 5e-5);
    // Compared exactly: the table must hold the computed double itself, not the rounded value
    // shown on screen.
    EXPECT_EQ(only("101").x, frame_.Task.Points[0].Values[V6]);
    EXPECT_EQ(only("101").y, frame_.Task.Points[0].Values[V7]);
    EXPECT_EQ(only("S").x, 1000);
    EXPECT_EQ(only("R").y, frame_.Task.Control[Reference1].Values[V4]);
    EXPECT_TRUE(frame_.ShownMisclosure.empty());
}

TEST_F(PolarFrameTest, SavedTaskReopensAndComputesTheSameWithOneBackup) {
    textbook();
    frame_.ComputeCommand();
    const double x = frame_.Task.Points[0].Values[V6], y = frame_.Task.Points[0].Values[V7];
    const std::string task = project() + "/ZAD1.BGN";
    // Answers the one dialog that saving an unnamed task opens.
    answers_ = {task};
    ASSERT_TRUE(frame_.SaveCommand());
    EXPECT_EQ(frame_.Caption(), "Biegunowe (ZAD1.BGN)");

    PolarFrame again;
    // Shares the environment but attaches no point tables, which is why ComputeAll is used below
    // instead of the command that also stores.
    again.Env = frame_.Env;
    again.OpenTask(task);
    EXPECT_EQ(again.Task.Points[0].Values[V6], kavro::calc::NoValue);  // results are not kept
    again.ComputeAll();
    // Exact equality means that the inputs, including the irrational reference coordinates, must
    // survive the file without a loss that reaches the result.
    EXPECT_EQ(again.Task.Points[0].Values[V6], x);
    EXPECT_EQ(again.Task.Points[0].Values[V7], y);

    // Opened and saved again, twice: one backup, of the version before.
    for (int i = 0; i < 2; ++i) {
        again.OpenTask(task);
        // The rounds save the numbers 102 and then 103. The backup made in the second round
        // replaces the one holding 101, so it must contain 102.
        again.Task.Points[0].Number = "10" + std::to_string(i + 2);
        again.MarkModified();
        ASSERT_TRUE(again.SaveTaskTo(task));
    }
    EXPECT_NE(store_test::readFile(project() + "/ZAD1.BG~").find("1=102"), std::string::npos);
    EXPECT_NE(store_test::readFile(task).find("1=103"), std::string::npos);
    int copies = 0;
    // Adds 1 for a name starting with ZAD1. and 0 otherwise; the two expected are the task and its
    // single backup.
    for (const auto& e : std::filesystem::directory_iterator(project()))
        copies += e.path().filename().string().rfind("ZAD1.", 0) == 0;
    EXPECT_EQ(copies, 2);
}

TEST_F(PolarFrameTest, PrintedReportConvertsToRtfAndOpensTheEditor) {
    int editors = 0;
    frame_.Env.OpenReportEditor = [&] { ++editors; };
    textbook();
    // No compute command comes before it, so printing has to compute by itself; 929.29 in the RTF
    // proves that it did.
    frame_.PrintCommand();
    EXPECT_EQ(editors, 1);
    const std::string rtf = store_test::readFile(ProgramBinFile("rap.rtf"));
    EXPECT_EQ(rtf.rfind("{\\rtf", 0), 0u);
    EXPECT_NE(rtf.find("929.29"), std::string::npos);
    std::vector<std::string> lines = ReadReportFile(ReportTempFile());
    std::string text;
    std::uint8_t kind = 0;
    ASSERT_FALSE(lines.empty());
    // Lines in the temporary file are encoded, so the title has to be decoded before its text can
    // be searched.
    ASSERT_TRUE(DecodeReportLine(lines[0], text, kind));
    EXPECT_NE(text.find("MIARY BIEGUNOWE -> WSPÓŁRZĘDNE - S"), std::string::npos);
}

TEST_F(PolarFrameTest, ModeSwitchIsNotAnEditButRenumberingIs) {
    textbook();
    frame_.ComputeCommand();
    // Cleared so that the next check shows the effect of the mode switch alone.
    frame_.Modified = false;
    frame_.SetMode(0);
    EXPECT_FALSE(frame_.Modified);
    EXPECT_EQ(frame_.ValueCaption(), "Długość ze wsp.:");
    // The distance from the station to the reference, taken from their coordinates.
    EXPECT_EQ(frame_.ShownLength, "100.00");
    // The computed X has become an input after the switch.
    EXPECT_NEAR(frame_.Task.Points[0].Values[V3], 929.2893, 1e-4);
    frame_.Renumber(1, 1, "N", "");
    EXPECT_TRUE(frame_.Modified);
    EXPECT_EQ(frame_.Task.Points[0].Number, "N1");
}

TEST_F(PolarFrameTest, DrawingIntoTheMapTwiceDrawsTwice) {
    textbook();
    // A point on the station gets no line.
    frame_.Task.Points[1].Number = "102";
    // Distance 0 puts the point on the station, where a line would have no length, so just two of
    // the three candidates are drawn.
    frame_.Task.Points[1].Values[V3] = 50;
    frame_.Task.Points[1].Values[V4] = 0;
    int redraws = 0;
    frame_.RedrawMap = [&] { ++redraws; };
    Ttabele& t = *frame_.WorkTable();
    // The table may already hold records, so the checks below compare growth from here. Drawing
    // twice adds 2 and then 2 more objects, since earlier lines are not replaced.
    const auto objects = t.O.recordCount(), texts = t.N.recordCount();
    ASSERT_TRUE(frame_.DrawIntoMapCommand());
    EXPECT_EQ(redraws, 1);
    EXPECT_EQ(t.O.recordCount() - objects, 2);  // to the reference and to point 101
    EXPECT_EQ(t.N.recordCount() - texts, 2);
    ASSERT_TRUE(frame_.DrawIntoMapCommand());
    EXPECT_EQ(t.O.recordCount() - objects, 4);
}

// The lines and their texts are one edit: a text refused leaves no line.
TEST_F(PolarFrameTest, ADrawingRefusedLeavesNeitherLinesNorTexts) {
    textbook();
    Ttabele& t = *frame_.WorkTable();
    {
        // Removes layer 1 through a second handle, so the position and index of the frame's own
        // handle stay as they were. The block closes it before the drawing starts.
        kavro::db::Table opis = t.Opis.openAnother();
        opis.setIndex("");
        ASSERT_TRUE(opis.findKey({kavro::db::Value(1)}));
        opis.deleteRow();
    }
    // A line is spread over objects and vertices, so both tables and the texts are counted: a
    // partial rollback would show in one of them.
    const auto objects = t.O.recordCount(), vertices = t.L.recordCount(), texts = t.N.recordCount();
    EXPECT_FALSE(frame_.DrawIntoMapCommand());
    EXPECT_EQ(t.O.recordCount(), objects);
    EXPECT_EQ(t.L.recordCount(), vertices);
    EXPECT_EQ(t.N.recordCount(), texts);
    ASSERT_FALSE(ui_.shown().empty());
    EXPECT_EQ(ui_.shown().back().message.text, "Warstwa 1 nie istnieje. Rysunek nie został zapisany.");
}

TEST_F(PolarFrameTest, DrawingNeedsAWorkTable) {
    // TearDown releases the tables again, so a second release has to be harmless.
    frame_.ReleasePointTables();
    textbook();
    EXPECT_FALSE(frame_.DrawIntoMapCommand());
    ASSERT_EQ(ui_.shown().size(), 1u);
    EXPECT_EQ(ui_.shown()[0].message.text, "Brak zbioru roboczego. Opcja niedostępna !");
}

// Planning needs no table, so it is tested on plain values. The reference lies 100 m along X and
// the point 50 m along Y, which makes each label's middle and side easy to predict.
TEST(PolarDrawingPlan, LabelsAnglesAndSides) {
    PolarTask t;
    t.Control[Station].Number = "S";
    t.Control[Station].Values[V3] = 0;
    t.Control[Station].Values[V4] = 0;
    t.Control[Reference1].Number = "R";
    t.Control[Reference1].Values[V3] = 100;  // due north: along X
    t.Control[Reference1].Values[V4] = 0;
    t.Control[Reference1].Values[V6] = 0;
    t.Points[0].Number = "1";
    t.Points[0].Values[V3] = 100;  // east, 50 m
    t.Points[0].Values[V4] = 50;
    ComputePolar(t, {}, {});
    PolarDrawOptions o;
    o.scale = 1000;
    const auto lines = PlanPolarDrawing(t, o);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].lineType, 37);
    // The label joins the length and the direction k, with two and four decimals.
    EXPECT_EQ(lines[0].text, "-100.00-, k=0.0000");
    // The text follows its line: 900 for one along X, 0 for one along Y.
    EXPECT_EQ(lines[0].angle, 900);  // no change of Y
    EXPECT_NEAR(lines[0].textX, 50, 1e-9);
    // The label stands 1.2 off the middle of the line at scale 1000. The side is left open here,
    // hence the absolute value.
    EXPECT_NEAR(std::fabs(lines[0].textY), 1.2, 1e-9);
    EXPECT_EQ(lines[1].lineType, 39);
    EXPECT_EQ(lines[1].to.number, "1");
    EXPECT_EQ(lines[1].text, "-50.00-, k=100.0000");
    EXPECT_EQ(lines[1].angle, 0);
    // Beside the middle (0, 25), on the side of the larger X.
    EXPECT_NEAR(lines[1].textX, 1.2, 1e-9);
    EXPECT_NEAR(lines[1].textY, 25, 1e-9);
}

}  // namespace
