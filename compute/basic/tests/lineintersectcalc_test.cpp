// The controllers of the azimuth and intersection windows on a project with
// the work table T1.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <memory>

#include "compute/basic/azimuthcalc.h"
#include "compute/basic/lineintersectcalc.h"
#include "core/pointstore/tests/pointstore_fixture.h"
#include "map/sheets/sheets.h"
#include "core/reports/markup.h"
#include "core/reports/register.h"
#include "core/reports/rtfconvert.h"
#include "platform/db/table.h"
#include "settings/paths.h"
#include "platform/testsupport/qt_gui_environment.h"
#include "settings/reportoutput.h"

namespace {

using kavro::calc::AzimuthCalc;
using kavro::calc::AzimuthPage;
using kavro::calc::FileDialogRequest;
using kavro::calc::IntersectionCalc;
using kavro::ui::Button;

// Stands in a cell that holds no value. Tests compare it exactly with EXPECT_EQ, so the
// controllers must leave precisely this number in results they could not compute.
constexpr double No = 1e20;

// Serves both controllers, so Calc must offer Env, AttachPointTables and ReleasePointTables under
// the same names.
template <class Calc>
class CalcFixture : public pointstore_test::PointStoreFixture {
protected:
    void SetUp() override {
        PointStoreFixture::SetUp();
        calc_.Env.Options = options_;
        calc_.Env.Options.WorkTableName = "T1";
        calc_.Env.ProjectsDir = ProjectsDir;
        calc_.Env.Output = &output_;
        // The dialog hook is shared by the whole process, so controllers created inside a test are
        // answered here too. Each request is recorded before it is answered. An empty queue and a
        // queued nullopt both act as a cancelled dialog, so a test that forgets its answer gets a
        // cancel, not a hang.
        kavro::calc::TaskFileDialog() = [this](const FileDialogRequest& r) -> std::optional<std::string> {
            requests_.push_back(r);
            if (answers_.empty()) return std::nullopt;
            std::optional<std::string> a = answers_.front();
            answers_.pop_front();
            return a;
        };
        calc_.AttachPointTables(&list());
    }
    void TearDown() override {
        // The lambda holds this fixture's pointer, so it must not outlive the test.
        kavro::calc::TaskFileDialog() = nullptr;
        // The attached tables come from the base fixture's list(), hence the release before the
        // base class tears down.
        calc_.ReleasePointTables();
        PointStoreFixture::TearDown();
    }
    std::string task(const std::string& name) const { return project() + "/" + name; }

    Calc calc_;
    TReportOutput output_;
    std::deque<std::optional<std::string>> answers_;
    std::vector<FileDialogRequest> requests_;
};

using AzimuthCalcTest = CalcFixture<AzimuthCalc>;
using IntersectionCalcTest = CalcFixture<IntersectionCalc>;

// The report's lines; each sketch is one "@RYS" line opening a picture,
// given as "<sketch>" after the text of the line before it.
std::vector<std::string> reportWithSketches(const std::string& path) {
    std::vector<std::string> out;
    for (const std::string& l : ReadReportFile(path)) {
        // The longer prefix has to be tested first. The plain "@RYS" test below matches the
        // opening line as well and would drop it, leaving no sketch to count.
        if (l.rfind("@RYS{\\pict", 0) == 0) {
            out.push_back("<sketch>");
            continue;
        }
        if (l.rfind("@RYS", 0) == 0) continue;
        std::string text;
        std::uint8_t kind = 0;
        // Lines that do not decode are left out, so indices in the result count decoded text lines
        // and sketch markers, not lines of the file.
        if (DecodeReportLine(l, text, kind)) out.push_back(text);
    }
    return out;
}

// Fills the cells directly, as typing would, but sets no modified flag; tests that need the flag
// call MarkModified themselves. Code and the remaining values stay as they were.
void setRow(kavro::calc::CalcRow& row, const std::string& number, double X, double Y) {
    row.Number = number;
    row.Values[0] = X;
    row.Values[1] = Y;
}

}  // namespace

TEST_F(AzimuthCalcTest, ComputedLinesStoreTheirPointsInTheWorkTable) {
    setRow(calc_.AzimuthRows[0], "1", 0, 0);
    // From (0, 0) to (0, 100) X does not change and Y grows, so the azimuth is a right angle, 100
    // in gons, and the length is 100. Both results land in the row of the starting point.
    setRow(calc_.AzimuthRows[1], "2", 0, 100);
    calc_.ComputeCommand();
    EXPECT_NEAR(calc_.AzimuthRows[0].Values[AzimuthCalc::AzAzimuth], 100, 1e-9);
    EXPECT_NEAR(calc_.AzimuthRows[0].Values[AzimuthCalc::AzLength], 100, 1e-9);
    EXPECT_NEAR(only("2").y, 100, 1e-9);
    EXPECT_EQ(rows().size(), 2u);

    // A later fetch by number brings the stored point back into a row.
    calc_.AzimuthRows[2].Number = "2";
    ASSERT_TRUE(calc_.FetchRow(2));
    EXPECT_EQ(calc_.AzimuthRows[2].Values[AzimuthCalc::AzY], 100);
}

// A number the table does not know leaves its line out, is named, and the
// lines after it are computed.
TEST_F(AzimuthCalcTest, UnknownPointIsNamedAndTheOtherLinesComputed) {
    // Rows pair up as 0-1 and 2-3. Row 0 has a number but no coordinates, so the first line fails
    // while the second, from (0, 0) to (100, 0), gives azimuth 0 and length 100.
    calc_.AzimuthRows[0].Number = "77";
    ASSERT_FALSE(calc_.FetchRow(0));
    setRow(calc_.AzimuthRows[1], "2", 0, 100);
    setRow(calc_.AzimuthRows[2], "3", 0, 0);
    setRow(calc_.AzimuthRows[3], "4", 100, 0);
    // Drops whatever was shown so far, so that front() below is the first message of
    // ComputeCommand itself.
    ui_.clear();
    calc_.ComputeCommand();
    EXPECT_EQ(calc_.AzimuthRows[0].Values[AzimuthCalc::AzAzimuth], No);
    EXPECT_NEAR(calc_.AzimuthRows[2].Values[AzimuthCalc::AzAzimuth], 0, 1e-9);
    EXPECT_NEAR(calc_.AzimuthRows[2].Values[AzimuthCalc::AzLength], 100, 1e-9);
    only("4");
    ASSERT_FALSE(ui_.shown().empty());
    EXPECT_EQ(ui_.shown().front().message.text, "Nie odnaleziono punktu o numerze :77");
    EXPECT_EQ(ui_.shown().front().message.icon, kavro::ui::Icon::Error);

    // The angle page names its missing vertex too.
    calc_.ShowPage(AzimuthPage::Angles);
    // An angle record takes three rows: two arms, then the vertex. In the second record L lies at
    // azimuth 0 and P at azimuth 100 seen from C, so the angle is 100, written in the vertex row
    // 5. The first record lacks only the coordinates of its vertex.
    setRow(calc_.AngleRows[0], "L", 10, 0);
    setRow(calc_.AngleRows[1], "P", 0, 20);
    calc_.AngleRows[2].Number = "C";
    setRow(calc_.AngleRows[3], "L", 10, 0);
    setRow(calc_.AngleRows[4], "P", 0, 20);
    setRow(calc_.AngleRows[5], "C", 0, 0);
    ui_.clear();
    calc_.ComputeCommand();
    EXPECT_NEAR(calc_.AngleRows[5].Values[AzimuthCalc::AnAngle], 100, 1e-9);
    ASSERT_FALSE(ui_.shown().empty());
    EXPECT_EQ(ui_.shown().front().message.text, "Nie odnaleziono punktu o numerze :C");
}

TEST_F(AzimuthCalcTest, PagesKeepTheirDataAndFlagsInFilesOfTheirOwn) {
    setRow(calc_.AzimuthRows[0], "1", 0, 0);
    setRow(calc_.AzimuthRows[1], "2", 0, 100);
    calc_.AzimuthRows[0].Code = "AB";
    calc_.MarkModified();
    calc_.ShowPage(AzimuthPage::Angles);
    EXPECT_EQ(calc_.AzimuthRows[0].Number, "");  // one page in the rows at a time
    // Modified speaks for the page shown, PageModified for the page named, so the edit of the
    // azimuths shows only in the latter after the switch.
    EXPECT_FALSE(calc_.Modified);
    EXPECT_TRUE(calc_.PageModified(AzimuthPage::Azimuths));
    setRow(calc_.AngleRows[0], "L", 10, 0);
    calc_.ShowPage(AzimuthPage::Azimuths);
    EXPECT_EQ(calc_.AzimuthRows[0].Code, "AB");
    EXPECT_EQ(calc_.AzimuthRows[1].Values[AzimuthCalc::AzY], 100);
    EXPECT_TRUE(calc_.Modified);

    // Another window parks its pages elsewhere and sees none of these.
    AzimuthCalc other;
    EXPECT_NE(other.ParkedFile(AzimuthPage::Angles), calc_.ParkedFile(AzimuthPage::Angles));
    EXPECT_FALSE(calc_.ParkedFile(AzimuthPage::Angles).empty());
    other.ShowPage(AzimuthPage::Angles);
    EXPECT_EQ(other.AngleRows[0].Number, "");
    calc_.ShowPage(AzimuthPage::Angles);
    EXPECT_EQ(calc_.AngleRows[0].Number, "L");
    const std::string parked = calc_.ParkedFile(AzimuthPage::Azimuths);
    // Held by pointer so that this window can be destroyed in mid-test while calc_ still has its
    // own parked page.
    auto gone = std::make_unique<AzimuthCalc>();
    gone->ShowPage(AzimuthPage::Angles);
    EXPECT_TRUE(std::filesystem::exists(gone->ParkedFile(AzimuthPage::Azimuths)));
    // The path must be taken now, as the controller can no longer be asked once it is reset.
    const std::string dir = std::filesystem::path(gone->ParkedFile(AzimuthPage::Azimuths)).parent_path();
    gone.reset();
    EXPECT_FALSE(std::filesystem::exists(dir));  // removed with its window
    EXPECT_TRUE(std::filesystem::exists(parked));
}

TEST_F(AzimuthCalcTest, ClosingAsksWhenOnlyTheHiddenPageIsModified) {
    calc_.ShowPage(AzimuthPage::Angles);
    setRow(calc_.AngleRows[0], "L", 10, 0);
    calc_.MarkModified();
    calc_.ShowPage(AzimuthPage::Azimuths);
    EXPECT_FALSE(calc_.Modified);
    // Answers are queued before the call that asks, because the question is answered within
    // CanClosePages.
    ui_.queueAnswer(Button::Cancel);
    EXPECT_FALSE(calc_.CanClosePages());
    // Yes saves the angle page through its own dialog.
    ui_.queueAnswer(Button::Yes);
    answers_ = {task("K1.KTY")};
    EXPECT_TRUE(calc_.CanClosePages());
    // One dialog only: the azimuth page has no changes and is not offered for saving. The filter
    // below belongs to the angle page although the azimuth page is the one shown.
    ASSERT_EQ(requests_.size(), 1u);
    EXPECT_EQ(requests_[0].filter, "Kąty|*.KTY");
    EXPECT_TRUE(std::filesystem::exists(task("K1.KTY")));
    EXPECT_FALSE(calc_.AnyModified());
}

TEST_F(AzimuthCalcTest, YesWithACancelledSaveKeepsTheDataAsCancelDoes) {
    // Both pages modified; the angle page is shown.
    setRow(calc_.AzimuthRows[0], "1", 0, 0);
    calc_.MarkModified();
    calc_.ShowPage(AzimuthPage::Angles);
    setRow(calc_.AngleRows[0], "L", 10, 0);
    calc_.MarkModified();

    // The first save dialog cancelled: nothing saved, "Nowe dane" clears nothing.
    ui_.queueAnswer(Button::Yes);
    // One Yes covers both modified pages, and each then asks for its own file. Cancelling the
    // first ends the command with both flags still set.
    answers_ = {std::nullopt};
    EXPECT_FALSE(calc_.NewDataCommand());
    EXPECT_TRUE(calc_.PageModified(AzimuthPage::Azimuths));
    EXPECT_TRUE(calc_.PageModified(AzimuthPage::Angles));
    // The rows hold only the page shown, so each page is brought up in turn to check its data.
    calc_.ShowPage(AzimuthPage::Azimuths);
    EXPECT_EQ(calc_.AzimuthRows[0].Number, "1");
    calc_.ShowPage(AzimuthPage::Angles);
    EXPECT_EQ(calc_.AngleRows[0].Number, "L");

    // The first page saved, the second dialog cancelled: the window stays
    // open with the unsaved page still modified.
    ui_.queueAnswer(Button::Yes);
    // The azimuth page is saved first, so it takes the first answer and the angle page gets the
    // cancel. A page already saved loses its flag even though closing is refused.
    answers_ = {task("A1.AZD"), std::nullopt};
    EXPECT_FALSE(calc_.CanClosePages());
    EXPECT_TRUE(std::filesystem::exists(task("A1.AZD")));
    EXPECT_FALSE(calc_.PageModified(AzimuthPage::Azimuths));
    EXPECT_TRUE(calc_.PageModified(AzimuthPage::Angles));
    EXPECT_EQ(calc_.Page(), AzimuthPage::Angles);
    EXPECT_EQ(calc_.AngleRows[0].Number, "L");
}

TEST_F(AzimuthCalcTest, TasksRoundTripOnTheirPages) {
    setRow(calc_.AzimuthRows[0], "1", 0, 0);
    // Differences of 30 and 40 give a length of 50.
    setRow(calc_.AzimuthRows[1], "2", 30, 40);
    calc_.ComputeCommand();
    const double length = calc_.AzimuthRows[0].Values[AzimuthCalc::AzLength];
    answers_ = {task("ZAD1.AZD")};
    ASSERT_TRUE(calc_.SavePageCommand());
    EXPECT_EQ(requests_.back().filter, "Azymuty i odległości|*.AZD");

    AzimuthCalc again;
    // This controller gets neither Env nor point tables, so the task has to open and compute from
    // its file alone.
    again.OpenTaskOnItsPage(task("ZAD1.AZD"));
    EXPECT_EQ(again.Caption(), "Azymuty i długości (ZAD1.AZD)");
    // Results do not come back with the file: the length is empty until ComputeAll runs.
    EXPECT_EQ(again.AzimuthRows[0].Values[AzimuthCalc::AzLength], No);
    again.ComputeAll();
    EXPECT_NEAR(again.AzimuthRows[0].Values[AzimuthCalc::AzLength], length, 1e-9);

    // An angle task opened from the tree comes up on the angle page.
    calc_.ShowPage(AzimuthPage::Angles);
    setRow(calc_.AngleRows[0], "L", 10, 0);
    setRow(calc_.AngleRows[1], "P", 0, 20);
    setRow(calc_.AngleRows[2], "C", 0, 0);
    // The lower-case extension, unlike the one in the dialog filter, must still lead to the angle
    // page.
    ASSERT_TRUE(calc_.SaveTaskTo(task("k.kty")));
    AzimuthCalc angles;
    angles.OpenTaskOnItsPage(task("k.kty"));
    EXPECT_EQ(angles.Page(), AzimuthPage::Angles);
    angles.ComputeAll();
    EXPECT_NEAR(angles.AngleRows[2].Values[AzimuthCalc::AnAngle], 100, 1e-9);
    // The arm rows carry the distance to the vertex: P (0, 20) to C (0, 0) is 20.
    EXPECT_NEAR(angles.AngleRows[1].Values[AzimuthCalc::AnLength], 20, 1e-9);
}

TEST_F(AzimuthCalcTest, ReportGoesToTheReportFileAndConvertsToRtf) {
    setRow(calc_.AzimuthRows[0], "1", 0, 0);
    setRow(calc_.AzimuthRows[1], "2", 0, 100);
    calc_.ComputeAll();
    ASSERT_TRUE(calc_.WriteReport());
    // The target comes first and the source second; the title found in the report is returned.
    const std::string title = ConvertReportToRtf(ReportRtfFile(), ReportTempFile(), project());
    EXPECT_EQ(title, "DŁUGOŚĆ I AZYMUT");
    EXPECT_EQ(store_test::readFile(ReportRtfFile()).rfind("{\\rtf", 0), 0u);
}

TEST_F(AzimuthCalcTest, ReportsAreFiledUnderTheGroupOfTheirPage) {
    setRow(calc_.AzimuthRows[0], "1", 0, 0);
    setRow(calc_.AzimuthRows[1], "2", 0, 100);
    // Unlike WriteReport alone, the command also enters the report in the project's register, with
    // the group taken from the page shown at that moment.
    calc_.ReportCommand();
    calc_.ShowPage(AzimuthPage::Angles);
    setRow(calc_.AngleRows[0], "L", 10, 0);
    setRow(calc_.AngleRows[1], "P", 0, 20);
    setRow(calc_.AngleRows[2], "C", 0, 0);
    calc_.ReportCommand();
    kavro::db::Table t = kavro::db::Table::open(ReportRegistryFile(project()), kavro::db::OpenMode::ReadOnly);
    ASSERT_EQ(t.recordCount(), 2);
    // Ordered by Id, the two records are expected in the order the commands were given.
    t.setIndex("Id");
    t.first();
    EXPECT_EQ(t["grupa"].asInteger(), 1);  // azimuths
    t.next();
    EXPECT_EQ(t["grupa"].asInteger(), 2);  // angles
}

TEST_F(IntersectionCalcTest, CirclesStoreTheirPointsInTheWorkTable) {
    calc_.Page = kavro::calc::kCirclesPage;
    // Centres 10 apart with radii of 10 cross halfway, at Y = 5, where X is plus or minus the root
    // of 100 - 25, or 8.660254. Rows 2 and 3 name the results: "3" takes the negative X, "4" the
    // positive.
    calc_.Task.CircleRows[0] = {"1", 0, 0, 10, ""};
    calc_.Task.CircleRows[1] = {"2", 0, 10, 10, ""};
    calc_.Task.CircleRows[2].number = "3";
    calc_.Task.CircleRows[3].number = "4";
    calc_.ComputeCommand();
    EXPECT_NEAR(only("3").x, -8.660254, 1e-6);
    EXPECT_NEAR(only("4").x, 8.660254, 1e-6);
    EXPECT_NE(only("1").h, 10);  // a radius is no height
    // Two centres and two intersections.
    EXPECT_EQ(rows().size(), 4u);

    // A stored number fetched on the line page fills the code and coordinates.
    calc_.Page = kavro::calc::kLinesPage;
    calc_.Task.LineRows[0].EndNumber1 = "4";
    // The first argument is a grid row, with three rows to a pair: two for the ends of the lines
    // and one for the intersection.
    ASSERT_TRUE(calc_.FetchLinePoint(0, 5));
    EXPECT_NEAR(calc_.Task.LineRows[0].EndX1, 8.660254, 1e-6);
    EXPECT_FALSE(calc_.FetchLinePoint(2, 5));  // the intersection row has no end point
}

TEST_F(IntersectionCalcTest, EveryEditOfTheTaskMakesClosingAsk) {
    // A radius typed on the two-circle page.
    calc_.Page = kavro::calc::kCirclesPage;
    calc_.Task.CircleRows[0].H = 10;
    calc_.CellEdited(false);
    EXPECT_TRUE(calc_.Modified);
    ui_.queueAnswer(Button::Cancel);
    EXPECT_FALSE(calc_.CanClose());
    EXPECT_EQ(calc_.Task.CircleRows[0].H, 10);

    // Deleting pair 2 of three leaves 1 and 3 and marks the task.
    IntersectionCalc c;
    c.Page = kavro::calc::kLinesPage;
    for (int i = 0; i < 3; ++i) c.Task.LineRows[i].StartNumber2 = std::to_string(i + 1);
    // Takes a grid row, not a pair index: 4 / 3 = 1, the second pair. The pairs below move up and
    // the last one is emptied.
    c.DeleteLinePair(4);
    EXPECT_EQ(c.Task.LineRows[1].StartNumber2, "3");
    EXPECT_EQ(c.Task.LineRows[2].StartNumber2, "");
    EXPECT_TRUE(c.Modified);
    // Not on another page.
    c.Modified = false;
    c.Page = kavro::calc::kCirclesPage;
    c.DeleteLinePair(0);
    EXPECT_EQ(c.Task.LineRows[0].StartNumber2, "1");
    EXPECT_FALSE(c.Modified);
}

TEST_F(IntersectionCalcTest, SheetDesignationGivesTheFrame) {
    // The name is derived from a point, so the frame read back from it must contain that point.
    const std::string name =
        kavro::map::SheetNameAt(kavro::map::SheetScheme::Zones1965, 5451234.5, 4398765.25, 1000, true, true);
    ASSERT_EQ(name.size(), 11u);
    // The blanks around the name must be trimmed, and the trimmed form is written back into the
    // field.
    calc_.Task.Frame.SheetDesignation = " " + name + " ";
    ASSERT_TRUE(calc_.SheetDesignationEdited());
    const auto& f = calc_.Task.Frame;
    EXPECT_EQ(f.SheetDesignation, name);
    // X grows northwards, so the upper corner has the larger X; Y grows to the right.
    EXPECT_TRUE(f.FrameLowerRightX <= 5451234.5 && f.FrameUpperLeftX >= 5451234.5);
    EXPECT_NEAR(f.FrameUpperLeftX - f.FrameLowerRightX, 500, 1e-6);  // a 1:1000 sheet
    EXPECT_NEAR(f.FrameLowerRightY - f.FrameUpperLeftY, 800, 1e-6);
    // Not a sheet: the corners stay.
    const double north = f.FrameUpperLeftX;
    calc_.Task.Frame.SheetDesignation = "xyz";
    EXPECT_FALSE(calc_.SheetDesignationEdited());
    EXPECT_EQ(calc_.Task.Frame.FrameUpperLeftX, north);
}

TEST_F(IntersectionCalcTest, TaskSavedAndOpenedComputesTheSame) {
    calc_.Page = kavro::calc::kLinesPage;
    auto& r = calc_.Task.LineRows[0];
    r = kavro::calc::LineRow{};
    r.StartNumber1 = "1";
    r.StartX1 = 0, r.StartY1 = 0, r.EndX1 = 100, r.EndY1 = 0;
    // On the unshifted first line, Y = 0, the crossing is at X = 45. The second line is slanted,
    // so moving the first sideways by 2.5 changes both X and Y, and an offset lost in the file
    // would show in the comparisons below.
    r.StartX2 = 50, r.StartY2 = -10, r.EndX2 = 40, r.EndY2 = 10;
    r.Offset1 = 2.5;
    r.ResultNumber = "P";
    calc_.Task.ThreePointRows[0] = {"a", 0, 0, No, ""};
    calc_.Task.ThreePointRows[1] = {"b", 1, 1, No, ""};
    calc_.Task.ThreePointRows[2] = {"c", 2, 0, No, ""};
    calc_.ComputeAll();
    // The same name twice: the second save finds the file already there and keeps the earlier one
    // as ZAD1.PR~.
    answers_ = {task("ZAD1.PRZ"), task("ZAD1.PRZ")};
    ASSERT_TRUE(calc_.SaveCommand());
    ASSERT_TRUE(calc_.SaveCommand());
    EXPECT_TRUE(std::filesystem::exists(task("ZAD1.PR~")));

    IntersectionCalc again;
    // Copies the output pointer as well, which the report at the end of the test goes through.
    again.Env = calc_.Env;
    again.OpenTask(task("ZAD1.PRZ"));
    EXPECT_EQ(again.Caption(), "Przecięcia (ZAD1.PRZ)");
    again.Page = kavro::calc::kLinesPage;
    again.ComputeAll();
    EXPECT_NEAR(again.Task.LineRows[0].ResultX, calc_.Task.LineRows[0].ResultX, 1e-9);
    EXPECT_NEAR(again.Task.LineRows[0].ResultY, calc_.Task.LineRows[0].ResultY, 1e-9);
    again.Page = kavro::calc::kThreePointPage;
    again.ComputeAll();
    // The circle through (0, 0), (1, 1) and (2, 0) has its centre at (1, 0) and radius 1.
    EXPECT_EQ(again.RadiusText(), "1.00");

    // The report of the page shown goes through the report file to RTF.
    ASSERT_TRUE(again.WriteReport());
    EXPECT_EQ(ConvertReportToRtf(ReportRtfFile(), ReportTempFile(), project()), "OKRĄG PRZEZ 3 PUNKTY");
}

TEST_F(AzimuthCalcTest, ARecentCodeGoesToThePointOfTheRow) {
    calc_.ShowPage(AzimuthPage::Angles);
    setRow(calc_.AngleRows[0], "L", 10, 0);
    setRow(calc_.AngleRows[1], "P", 0, 20);
    setRow(calc_.AngleRows[2], "C", 0, 0);
    calc_.PutCode(2, "ZNAK1X");  // the third row of the record: the vertex
    // The code is cut to five characters, so the final X is lost.
    EXPECT_EQ(calc_.Records()[0].point3.code, "ZNAK1");
    EXPECT_EQ(calc_.Records()[0].point1.code, "");
    EXPECT_TRUE(calc_.Modified);
}

TEST_F(IntersectionCalcTest, ReportWithSketchHasOneSketchPerTitle) {
    calc_.PrintSketch = true;
    auto line = [](kavro::calc::LineRow& r, double x1, double y1, double x2, double y2) {
        r.StartNumber2 = "S", r.EndNumber2 = "E";
        r.StartX2 = x1, r.StartY2 = y1, r.EndX2 = x2, r.EndY2 = y2;
    };
    auto& r1 = calc_.Task.LineRows[0];
    r1.StartNumber1 = "A", r1.EndNumber1 = "B";
    r1.StartX1 = 0, r1.StartY1 = 0, r1.EndX1 = 100, r1.EndY1 = 0;
    // Only the first row is given a first line; the other two set just their second line and are
    // still expected to get a heading and a sketch each. The crossings lie at X = 50, 30 and 70.
    line(r1, 50, -10, 50, 10);
    line(calc_.Task.LineRows[1], 30, -10, 30, 10);
    line(calc_.Task.LineRows[2], 70, -10, 70, 10);
    calc_.Task.ThreePointRows[0] = {"a", 0, 0, No, ""};
    calc_.Task.ThreePointRows[1] = {"b", 1, 1, No, ""};
    calc_.Task.ThreePointRows[2] = {"c", 2, 0, No, ""};
    struct Case {
        int page;
        int sketches;  // one after each row's heading on the lines page
    } cases[] = {{kavro::calc::kLinesPage, 3}, {kavro::calc::kThreePointPage, 1}};
    for (const Case& c : cases) {
        calc_.Page = c.page;
        ASSERT_TRUE(calc_.WriteReport()) << c.page;
        // The file must be written afresh for each page: sketches left from the lines page would
        // make the second count 4 instead of 1.
        const std::vector<std::string> lines = reportWithSketches(ReportTempFile());
        int sketches = 0;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (lines[i] != "<sketch>") continue;
            ++sketches;
            // Right after the style line that follows a heading.
            ASSERT_GE(i, 2u);
            // A sketch is preceded by a style line starting with "^", and that by the heading,
            // hence the look two lines back.
            EXPECT_EQ(lines[i - 1].rfind("^", 0), 0u) << c.page << " " << lines[i - 1];
            EXPECT_NE(lines[i - 2].find(c.page == kavro::calc::kLinesPage ? "PRZECIĘCIE PROSTYCH" : "OKRĄG PRZEZ 3"),
                      std::string::npos)
                << c.page << " " << lines[i - 2];
        }
        EXPECT_EQ(sketches, c.sketches) << c.page;
    }
    // The sketch handed to the report is global state and must be empty again once writing is
    // done, or it could reach a later report.
    EXPECT_FALSE(kavro::sketch::SketchForReport);
}
