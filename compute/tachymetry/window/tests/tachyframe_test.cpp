// The tachymetry window's controller on a project with a work table: a
// station typed, computed and stored, its misclosures, its task saved and
// reopened, its report and its settings.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "compute/tachymetry/window/tachbrowser.h"
#include "compute/tachymetry/window/tachyframe.h"
#include "core/pointstore/tests/pointstore_fixture.h"
#include "core/reports/markup.h"
#include "core/services/textformat.h"
#include "platform/testsupport/qt_gui_environment.h"
#include "settings/paths.h"
#include "settings/reportoutput.h"

namespace {

using kavro::tachy::TachyFrame;
using namespace kavro::tachy;

// Grads in one radian, 200 / pi. Directions and zenith angles in these tests are in grads, so they
// are divided by this before cos, sin or tan.
constexpr double kRho = 63.66197724;

// One observed picket: a reduced (horizontal) distance, a direction and a zenith angle, both in
// grads. A zenith of 100 is a level sight, and less than 100 looks upwards.
struct Picket {
    const char* number;
    double distance, direction, zenith;
};
// Ten pickets around the station.
const Picket kPickets[] = {
    {"P1", 12.5, 7.25, 98.5},    {"P2", 20.0, 45.0, 101.2},  {"P3", 33.3, 88.8, 99.0},
    {"P4", 41.0, 130.0, 100.0},  {"P5", 18.75, 177.7, 97.5}, {"P6", 55.5, 210.0, 102.0},
    {"P7", 27.0, 260.3, 100.4},  {"P8", 64.2, 301.0, 99.7},  {"P9", 9.9, 349.99, 103.3},
    {"P10", 72.25, 395.5, 98.9},
};

// Fixture with one frame attached to a project that holds three known points. Tests type rows
// straight into the frame, run a command and then look at the rows, the point table, the task
// files or the messages shown.
class TachyFrameTest : public pointstore_test::PointStoreFixture {
protected:
    void SetUp() override {
        PointStoreFixture::SetUp();
        // The station and two references, each 100 m away: A along X (direction 0), B along Y
        // (direction 100 grads). Their heights are 0.25 above and 0.25 below the station, so level
        // sights to them give height differences that cancel in an equal mean.
        store("ST1", 1000, 2000, 100);
        store("A", 1100, 2000, 100.25);
        store("B", 1000, 2100, 99.75);
        // The stored points are finished before prepare attaches the frame to the point tables.
        EndPointStore(store_, &t());
        prepare(frame_);
    }
    void TearDown() override {
        // The frame lets go of the point tables before the base fixture tears the project down.
        frame_.ReleasePointTables();
        // The dialog hook is shared by the whole program and one test sets it to a lambda holding
        // a reference to its own local variable. Left in place, it would dangle in the next test.
        kavro::calc::TaskFileDialog() = nullptr;
        PointStoreFixture::TearDown();
    }
    // Connects a frame to the fixture's project and hooks. It takes the frame as a parameter
    // because a test may need a second one to reopen a task. That frame must also release its
    // point tables before the fixture ends.
    void prepare(TachyFrame& f) {
        f.Env.Options = options_;
        f.Env.Options.WorkTableName = "T1";
        f.Env.ProjectsDir = ProjectsDir;
        f.Env.Output = &output_;
        f.AttachPointTables(&list());
        // Each opening of the misclosure window is recorded, so a test can check both what was
        // shown and whether it was shown at all. The answer is read at call time, so a test may
        // change misclosureAnswer_ after SetUp.
        f.ShowMisclosures = [this](const kavro::side::Misclosures& m) {
            shownMisclosures_.push_back(m);
            return misclosureAnswer_;
        };
    }
    // Fills the observed part of a row. Code, offset and the results X, Y, H are left as they
    // were, so a test that reuses rows must clear them first.
    void setRow(int i, const std::string& number, double d, double hz, double v, double hc, bool reference) {
        auto& r = frame_.Rows[i];
        r.Number = number;
        r.Values[VDistance] = d;
        r.Values[VDirection] = hz;
        r.Values[VVertical] = v;
        r.Values[VTarget] = hc;
        // A picket has no value here rather than 0. The tests take a flag below 1e10 as set.
        r.Values[VReference] = reference ? 1.0 : NoValue;
    }
    // Station ST1 with i 1.5 on references A (north) and B (east), then the pickets.
    void typeStation() {
        frame_.Data.Number = "ST1";
        frame_.Data.InstrumentHeight = 1.5;
        frame_.Distances = DistanceMode::Reduced;
        frame_.Verticals = VerticalMode::Zenith;
        // The readings agree with the stored coordinates: 100 m at direction 0 to A and 100 m at
        // 100 grads to B. Orientation and linear misclosures must therefore come out as 0.
        setRow(0, "A", 100.0, 0.0, 100.0, 1.5, true);
        setRow(1, "B", 100.0, 100.0, 100.0, 1.5, true);
        for (int k = 0; k < 10; ++k)
            setRow(2 + k, kPickets[k].number, kPickets[k].distance, kPickets[k].direction, kPickets[k].zenith,
                   NoValue, false);
        // Writing to Rows directly does not go through a command of the frame, so the change is
        // marked by hand. The save question and AutoSave depend on this mark.
        frame_.MarkModified();
    }
    // Where a picket must land: orientation 0, HI 101.5, target 1.5 carried down.
    static void expected(const Picket& p, double& x, double& y, double& h) {
        x = 1000 + p.distance * std::cos(p.direction / kRho);
        y = 2000 + p.distance * std::sin(p.direction / kRho);
        // The zenith angle becomes an elevation. P1 at 98.5 is 1.5 grads above level, so over 12.5
        // m it rises about 0.295 m.
        const double alpha = (100 - p.zenith) / kRho;
        h = 100 + 1.5 + p.distance * std::tan(alpha) - 1.5;
    }
    std::string task(const std::string& name) const { return project() + "/" + name; }

    TachyFrame frame_;
    TReportOutput output_;
    bool misclosureAnswer_ = true;
    std::vector<kavro::side::Misclosures> shownMisclosures_;
};

TEST_F(TachyFrameTest, ATypedStationIsComputedShownAndStored) {
    typeStation();
    frame_.OblBtnClick();
    ASSERT_EQ(frame_.LastOutcome.Outcome, CalcOutcome::Stored);
    EXPECT_TRUE(frame_.Results.Computed);
    // The misclosure window came from the computation in memory: both
    // references with their linear misclosure (0: distances agree).
    ASSERT_EQ(shownMisclosures_.size(), 1u);
    const kavro::side::Misclosures& m = shownMisclosures_[0];
    // Stops the test before the entries are indexed; an EXPECT would go on and read past the end.
    ASSERT_GE(m.linear.size(), 2u);
    EXPECT_EQ(m.linear[0].side, "ST1-A");
    EXPECT_NEAR(m.linear[0].misclosure, 0, 1e-9);
    EXPECT_NEAR(m.orientation, 0, 1e-9);
    for (int k = 0; k < 10; ++k) {
        SCOPED_TRACE(kPickets[k].number);
        double x, y, h;
        expected(kPickets[k], x, y, h);
        const auto& v = frame_.Rows[2 + k].Values;
        EXPECT_NEAR(v[VX], x, 1e-4);
        EXPECT_NEAR(v[VY], y, 1e-4);
        EXPECT_NEAR(v[VH], h, 1e-4);
        EXPECT_EQ(v[VTarget], 1.5);  // carried down from row 1
        // The stored point is compared more loosely than the row in memory: 0.006 leaves room for
        // coordinates rounded to two decimals, which are off by up to 0.005.
        const pointstore_test::Row stored = only(kPickets[k].number);
        EXPECT_NEAR(stored.x, x, 0.006);
        EXPECT_NEAR(stored.y, y, 0.006);
    }
    // The reference rows take their given points.
    EXPECT_EQ(frame_.Rows[0].Values[VX], 1100);
    EXPECT_EQ(frame_.Rows[1].Values[VY], 2100);
}

// Cancel comes after the computation, so the rows already carry their results while the point
// table must stay without the pickets.
TEST_F(TachyFrameTest, CancelInTheMisclosureWindowStoresNothing) {
    typeStation();
    misclosureAnswer_ = false;
    frame_.OblBtnClick();
    EXPECT_EQ(frame_.LastOutcome.Outcome, CalcOutcome::NotStored);
    EXPECT_LT(frame_.Rows[2].Values[VX], 1e10);  // computed and shown
    for (const auto& r : rows()) EXPECT_NE(r.numer, "P1");
}

TEST_F(TachyFrameTest, ReportAndSketchComputeWithoutTheMisclosureWindow) {
    typeStation();
    // Switch 14 makes the report compute first, and its key is shifted by one because the array
    // starts at key -1. No OblBtnClick comes before, so the results checked below can come from
    // the report alone.
    frame_.ReportSwitches[14 + 1] = true;
    frame_.FileReport();
    EXPECT_TRUE(frame_.Results.Computed);
    EXPECT_TRUE(shownMisclosures_.empty());
}

TEST_F(TachyFrameTest, ASavedStationReopensAndComputesTheSame) {
    typeStation();
    // The tilde and the line break are there to show that neither is lost or swapped for the other
    // on the way through the task file.
    frame_.Data.Remarks = "las~pole\ndruga linia";
    frame_.OblBtnClick();
    ASSERT_TRUE(frame_.SaveTaskTo(task("ST1.tch")));
    EXPECT_FALSE(frame_.Modified);

    // A second frame starts with no rows or results of the first, so whatever it shows after
    // opening came from the file.
    TachyFrame again;
    prepare(again);
    again.OpenTask(task("ST1.tch"));
    EXPECT_EQ(again.Caption(), "Tachimetria (ST1.tch)");
    // The task brings back observations, not a computed state; the results exist again after
    // OblBtnClick.
    EXPECT_FALSE(again.Results.Computed);
    EXPECT_EQ(again.Data.Number, "ST1");
    EXPECT_EQ(again.Data.InstrumentHeight, 1.5);
    EXPECT_EQ(again.Data.Remarks, "las~pole\ndruga linia");
    // Twelve rows with data (two references and ten pickets) plus one empty row to type in.
    EXPECT_EQ(again.ShownRows(), 13);
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(again.Rows[i].Number, frame_.Rows[i].Number);
        // For pickets VReference has no value in either frame, so this also checks that no picket
        // turns into a reference on reading.
        for (int v : {VDistance, VDirection, VVertical, VReference})
            EXPECT_NEAR(again.Rows[i].Values[v], frame_.Rows[i].Values[v], 1e-9);
    }
    again.OblBtnClick();
    ASSERT_TRUE(again.Results.Computed);
    for (int i = 2; i < 12; ++i) {
        EXPECT_NEAR(again.Rows[i].Values[VX], frame_.Rows[i].Values[VX], 1e-6);
        EXPECT_NEAR(again.Rows[i].Values[VH], frame_.Rows[i].Values[VH], 1e-6);
    }
    again.ReleasePointTables();
}

// A text task: the question says whether its lines hold codes.
TEST_F(TachyFrameTest, ATextTaskIsReadAfterTheCodesQuestion) {
    // Station, instrument height, then one line per sight: number, code, distance, direction,
    // vertical, target height. The leading $ makes A a reference and is not part of its number.
    store_test::writeFile(task("ST9.txt"), "ST9\n1.45\n$A KOD 100.00 0.0000 100.0000 1.50\n11 K2 12.5 50.0 99.5 1.5\n");
    ui_.clear();
    // The answer is queued before opening because the question is asked while OpenTask runs.
    ui_.queueAnswer(kavro::ui::Button::Yes);
    frame_.OpenTask(task("ST9.txt"));
    ASSERT_FALSE(ui_.shown().empty());
    EXPECT_EQ(ui_.shown().front().message.text, kAskTextCodes);
    EXPECT_EQ(frame_.Data.Number, "ST9");
    EXPECT_DOUBLE_EQ(frame_.Data.InstrumentHeight, 1.45);
    EXPECT_EQ(frame_.Rows[0].Number, "A");
    EXPECT_LT(frame_.Rows[0].Values[VReference], 1e10);
    EXPECT_EQ(frame_.Rows[1].Code, "K2");
    EXPECT_DOUBLE_EQ(frame_.Rows[1].Values[VDistance], 12.5);
    // Reading a task is not an edit, so closing straight afterwards must not ask to save.
    EXPECT_FALSE(frame_.Modified);
}

// Opening or clearing a task leaves no results of the station before.
TEST_F(TachyFrameTest, OpenAndClearForgetThePreviousResults) {
    typeStation();
    frame_.OblBtnClick();
    ASSERT_TRUE(frame_.SaveTaskTo(task("ST1.tch")));
    ASSERT_TRUE(frame_.Results.Computed);
    frame_.OpenTask(task("ST1.tch"));
    EXPECT_FALSE(frame_.Results.Computed);
    EXPECT_TRUE(frame_.Results.References.empty());
    frame_.OblBtnClick();
    ASSERT_TRUE(frame_.Results.Computed);
    ASSERT_TRUE(frame_.ClearCommand());
    EXPECT_FALSE(frame_.Results.Computed);
    EXPECT_EQ(frame_.Rows[0].Number, "");
    EXPECT_EQ(frame_.Data.Number, "");
}

TEST_F(TachyFrameTest, TheReportListsTheStationItsPicketsAndItsMisclosures) {
    typeStation();
    // Both switches are off by default, so the misclosure table looked for below needs them turned
    // on here.
    frame_.ReportSwitches[10 + 1] = true;  // linear misclosures
    frame_.ReportSwitches[11 + 1] = true;  // height misclosures
    frame_.OblBtnClick();
    ASSERT_TRUE(frame_.WriteReport());
    std::vector<std::string> texts;
    std::vector<std::uint8_t> kinds;
    for (const std::string& l : ReadReportFile(ReportTempFile())) {
        std::string t;
        std::uint8_t k = 0;
        // Lines that do not decode are left out, so texts and kinds stay parallel and share one
        // index.
        if (DecodeReportLine(l, t, k)) {
            texts.push_back(t);
            kinds.push_back(k);
        }
    }
    ASSERT_GE(texts.size(), 20u);
    EXPECT_EQ(kinds[0], kReportTitle);
    EXPECT_NE(texts[0].find("TACHIMETRIA - ST1"), std::string::npos);
    auto has = [&](const std::string& part) {
        for (const std::string& t : texts)
            if (t.find(part) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(has("Stanowisko : Nr = ST1;   X = 1000.00;   Y = 2000.00;   H = 100.00"));
    EXPECT_TRUE(has("Punkty nawiązania : A, B"));
    EXPECT_TRUE(has("Hst = 100.00,     i = 1.500,"));
    EXPECT_TRUE(has("| Nr pkt naw. | Odch. liniowa | Odch. wys. |"));
    // A picket row: its number and its X.
    double x, y, h;
    expected(kPickets[3], x, y, h);
    bool row = false;
    // Number and X must stand in the same line. P4 has X = 981.39 at two decimals; finding the two
    // in different lines would prove nothing about the row.
    for (const std::string& t : texts)
        row = row || (t.find("P4") != std::string::npos && t.find(FloatToText(2, x)) != std::string::npos);
    EXPECT_TRUE(row);
    // The table's rules are '-' only with the '|' separator.
    for (std::size_t i = 0; i < texts.size(); ++i)
        if (kinds[i] == kReportHead && texts[i].find("Nr celu") == std::string::npos) {
            EXPECT_EQ(texts[i].find_first_not_of('-'), std::string::npos) << texts[i];
        }
}

TEST_F(TachyFrameTest, SettingsAndTheirDefaults) {
    const std::string ini = ProgramBinFile("init.INI");
    // With the file gone each read falls back to its default.
    std::filesystem::remove(ini);
    TachySettings s = ReadTachySettings(ini);
    for (int k = -1; k <= 21; ++k) {
        // Expected defaults at creation: keys 0 to 9 and 12 on; -1, 10, 11 and 13 to 21 off.
        const bool on = k >= 0 && k <= 12 && k != 10 && k != 11;
        EXPECT_EQ(s.Switches[static_cast<std::size_t>(k + 1)], on) << k;
    }
    EXPECT_EQ(s.M0, 0);
    EXPECT_FALSE(s.Reduced);
    EXPECT_TRUE(s.Zenith);
    // After the report dialog a missing key is on.
    for (bool on : ReadReportSwitchesAfterDialog(ini)) EXPECT_TRUE(on);

    // A value that is not a number reads as 0 for m0 and does not disturb the keys after it. A
    // stored 0 wins over a default of on, as for switch 3.
    store_test::writeFile(ini, "[Tachimetria]\nm0=abc\nD_zred=1\n3=0\n");
    s = ReadTachySettings(ini);
    EXPECT_EQ(s.M0, 0);
    EXPECT_TRUE(s.Reduced);
    EXPECT_FALSE(s.Switches[3 + 1]);
    store_test::writeFile(ini, "[Tachimetria]\nm0=0.0012\n");
    EXPECT_DOUBLE_EQ(ReadTachySettings(ini).M0, 0.0012);

    // The three modes are written opposite to their defaults, so reading them back cannot pass by
    // falling back to a default.
    WriteTachyModes(ini, true, false, true, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    s = ReadTachySettings(ini);
    EXPECT_TRUE(s.Reduced);
    EXPECT_FALSE(s.Zenith);
    EXPECT_TRUE(s.AlwaysStationHeight);
}

// With AutoSave a modified task is saved without a question; a save that
// writes nothing (dialog cancelled) keeps the data and stops the command.
TEST_F(TachyFrameTest, AutoSaveSavesWithoutAskingAndACancelledSaveKeepsTheData) {
    // The dialog lambda captures this by reference: empty, it acts as a cancelled dialog; once a
    // path is assigned, the same dialog saves there.
    std::optional<std::string> answer;
    kavro::calc::TaskFileDialog() = [&](const kavro::calc::FileDialogRequest&) { return answer; };
    frame_.AutoSave = true;
    typeStation();
    ui_.clear();
    // The save writes nothing, so Modyfikacja returns 3 and the command stops before clearing.
    // MayClose goes through the same path and refuses for the same reason.
    EXPECT_FALSE(frame_.NewDataCommand());
    EXPECT_EQ(frame_.Rows[0].Number, "A");
    EXPECT_TRUE(frame_.Modified);
    EXPECT_FALSE(frame_.MayClose());
    answer = task("AUTO.tch");
    EXPECT_TRUE(frame_.NewDataCommand());
    EXPECT_TRUE(std::filesystem::exists(task("AUTO.tch")));
    EXPECT_EQ(frame_.Rows[0].Number, "");
    EXPECT_FALSE(frame_.Modified);
    for (const auto& s : ui_.shown()) EXPECT_NE(s.message.text, "Dane zostały zmienione. Zapisać zmiany ?");
    // Without AutoSave the question decides.
    frame_.AutoSave = false;
    typeStation();
    ui_.queueAnswer(kavro::ui::Button::Cancel);
    EXPECT_FALSE(frame_.NewDataCommand());
    EXPECT_EQ(frame_.Rows[0].Number, "A");
    // No throws the changes away and goes on, where Cancel just above kept them and stopped.
    ui_.queueAnswer(kavro::ui::Button::No);
    EXPECT_TRUE(frame_.NewDataCommand());
    EXPECT_EQ(frame_.Rows[0].Number, "");
}

TEST_F(TachyFrameTest, TheAngleTaskNeedsAComputedStationWithTwoReferences) {
    // Nothing has been computed yet, so there are no references to take angles from: the outcome
    // and its message say so and no file appears.
    ui_.clear();
    EXPECT_EQ(frame_.AngleTaskCommand("KATY"), AngleTaskOutcome::TooFewReferences);
    EXPECT_FALSE(std::filesystem::exists(task("KATY.kty")));
    ASSERT_FALSE(ui_.shown().empty());
    EXPECT_EQ(ui_.shown().back().message.text, kAngleTaskTooFewReferences);
    typeStation();
    frame_.OblBtnClick();
    EXPECT_EQ(frame_.AngleTaskCommand("KATY"), AngleTaskOutcome::Written);
    ASSERT_TRUE(std::filesystem::exists(task("KATY.kty")));
    const std::string text = store_test::readFile(task("KATY.kty"));
    EXPECT_NE(text.find("11=ST1"), std::string::npos) << text;
    // The name is already taken by the task just written, and the command reports that instead of
    // Written.
    EXPECT_EQ(frame_.AngleTaskCommand("KATY"), AngleTaskOutcome::Exists);
    // Opening another task forgets the station: no angle task from it.
    frame_.OpenTask(task("KATY.kty"));
    EXPECT_EQ(frame_.AngleTaskCommand("INNE"), AngleTaskOutcome::TooFewReferences);
}

// The conversions change rows through the station model and mark the data.
TEST_F(TachyFrameTest, ConversionsMarkTheDataAndRefuseBadValues) {
    setRow(0, "1", 20.0, 100.0, 100.0, 1.5, false);
    frame_.Modified = false;
    ui_.clear();
    EXPECT_FALSE(frame_.OffsetCommand(0, "abc"));
    EXPECT_EQ(ui_.shown().back().message.text, "Wprowadzono złą wartość !");
    EXPECT_FALSE(frame_.Modified);
    // An offset of 2 at right angles to a 20 m sight: the direction turns by atan(2 / 20) = 6.3451
    // grads to 106.3451 and the distance becomes sqrt(400 + 4), about 20.10. The comma is taken as
    // a decimal point.
    ASSERT_TRUE(frame_.OffsetCommand(0, "2,0"));
    EXPECT_NEAR(frame_.Rows[0].Values[VDirection], 106.3451, 1e-4);
    EXPECT_NEAR(frame_.Rows[0].Values[VDistance], std::sqrt(404.0), 1e-9);
    EXPECT_TRUE(frame_.Modified);
    frame_.Modified = false;
    ASSERT_TRUE(frame_.AddToColumnCommand(Column::TargetHeight, "0.25"));
    EXPECT_DOUBLE_EQ(frame_.Rows[0].Values[VTarget], 1.75);
    EXPECT_TRUE(frame_.Modified);
    frame_.Distances = DistanceMode::Reduced;
    frame_.ConvertDistancesCommand();
    // The conversion switches the mode together with the values, since a spatial distance read in
    // reduced mode would give wrong coordinates.
    EXPECT_EQ(frame_.Distances, DistanceMode::Spatial);
}

// Rows numbered 1, 10, a reference ST1, 2, 3a, 3 sort to 1, 2, ST1, 3, 3a,
// 10; rows move whole (results too) and keep their numbers as typed.
TEST_F(TachyFrameTest, SortingMovesWholeRowsAroundTheReferences) {
    const char* numbers[] = {"1", "10", "ST1", "2", "3a", "3"};
    for (int i = 0; i < 6; ++i) {
        setRow(i, numbers[i], 10 + i, 50 + i, 100, 1.5, i == 2);
        // Distance and X both carry the original row index, so after sorting they tell which row
        // each one came from.
        frame_.Rows[i].Values[VX] = 1000 + i;
    }
    // Row 6 stays empty and ends the leading block. The 0 would sort first if the rows beyond the
    // gap took part.
    frame_.Rows[7].Number = "0";  // after the gap: not sorted
    frame_.Modified = false;
    frame_.SortPickets();
    const char* sorted[] = {"1", "2", "ST1", "3", "3a", "10"};
    const double from[] = {0, 3, 2, 5, 4, 1};  // the row each came from
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(frame_.Rows[i].Number, sorted[i]);
        EXPECT_EQ(frame_.Rows[i].Values[VDistance], 10 + from[i]);
        EXPECT_EQ(frame_.Rows[i].Values[VX], 1000 + from[i]);
    }
    EXPECT_EQ(frame_.Rows[7].Number, "0");
    EXPECT_TRUE(frame_.Modified);
    struct Case {
        const char* a;
        // Parts compare as right-aligned text: in 2/5 and 10/1 the front decides (2 before 10), in
        // 1.2 and 1.10 the fronts are equal and the back decides. An empty back part comes before
        // a letter, so 12 precedes 12a.
        const char* b;
    } less[] = {{"9", "10"}, {"2/5", "10/1"}, {"12", "12a"}, {"3", "3a"}, {"1.2", "1.10"}};
    for (const Case& c : less) EXPECT_LT(PicketSortKey(c.a), PicketSortKey(c.b)) << c.a << " " << c.b;
}

TEST_F(TachyFrameTest, RenumberingByThePattern) {
    // Each case renumbers the rows 11, R (a reference) and 13. With pickets alone, the reference
    // keeps its name and uses up no number: 100, then 102, not 104. An empty step keeps the old
    // numbers and adds the prefix, while a step of 0 gives every row the first number.
    struct Case {
        const char* name;
        RenumberRequest request;
        const char* expected[3];
    } cases[] = {
        {"only pickets", {"100", "2", "P", "", true}, {"P100", "R", "P102"}},
        {"references too", {"7", "1", "", "x", false}, {"7x", "8x", "9x"}},
        {"no step keeps the numbers", {"", "", "A", "", true}, {"A11", "R", "A13"}},
        {"step 0", {"5", "0", "", "", false}, {"5", "5", "5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frame_.Rows.Clear();
        setRow(0, "11", 10, 1, 100, 1.5, false);
        setRow(1, "R", 10, 2, 100, 1.5, true);
        setRow(2, "13", 10, 3, 100, 1.5, false);
        frame_.Modified = false;
        frame_.Renumber(c.request);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(frame_.Rows[i].Number, c.expected[i]) << i;
        EXPECT_TRUE(frame_.Modified);
    }
    const std::string ini = ProgramBinFile("init.INI");
    WriteRenumberSettings(ini, {"3", "", "K", "z", false});
    const RenumberRequest back = ReadRenumberSettings(ini);
    EXPECT_EQ(back.First, "3");
    // An empty step has to come back empty: read as 0 it would give all rows the same number
    // instead of keeping the old ones.
    EXPECT_EQ(back.Step, "");
    EXPECT_EQ(back.Prefix, "K");
    EXPECT_FALSE(back.OnlyPickets);
}

TEST_F(TachyFrameTest, InsertingRefusesToPushOutAFilledLastRow) {
    setRow(0, "1", 10, 1, 100, 1.5, false);
    frame_.Rows[0].Values[VX] = 5;
    frame_.Modified = false;
    ASSERT_TRUE(frame_.InsertObservationRow(0));
    EXPECT_TRUE(frame_.Modified);
    EXPECT_EQ(frame_.Rows[0].Number, "");
    EXPECT_EQ(frame_.Rows[1].Number, "1");
    EXPECT_EQ(frame_.Rows[1].Values[VX], 5);  // the results move with their row
    // With the last row filled, one more insertion would push it off the table. The refusal must
    // leave all rows in place, so row 1 is checked as well as the last.
    frame_.Rows[kMaxRows - 1].Number = "last";
    EXPECT_FALSE(frame_.InsertObservationRow(0));
    EXPECT_EQ(frame_.Rows[kMaxRows - 1].Number, "last");
    EXPECT_EQ(frame_.Rows[1].Number, "1");
}

TEST_F(TachyFrameTest, TheIndexErrorTakesANumberAndKeepsIt) {
    EXPECT_TRUE(frame_.SetIndexError("0.0015"));
    EXPECT_DOUBLE_EQ(frame_.M0, 0.0015);
    // Read back from the file rather than the frame, which shows that SetIndexError also saved the
    // value for the next start.
    EXPECT_DOUBLE_EQ(ReadTachySettings(ProgramBinFile("init.INI")).M0, 0.0015);
    ui_.clear();
    // Unlike the offset and column commands, which take a comma as a point. The refused text
    // leaves the earlier m0 in force.
    EXPECT_FALSE(frame_.SetIndexError("0,002"));  // a decimal comma is refused
    EXPECT_DOUBLE_EQ(frame_.M0, 0.0015);
    ASSERT_FALSE(ui_.shown().empty());
    EXPECT_EQ(ui_.shown().back().message.text, "Wprowadzono złą wartość błędu indeksu !");
}

// The browser lists a folder's station files with station, date and picket
// range, shows their notes, and exports the chosen ones for GEONET.
TEST_F(TachyFrameTest, TheBrowserListsStationFilesAndExportsThem) {
    typeStation();
    frame_.Data.Date = "2026-12-01";
    frame_.Data.Time = "09:30";
    frame_.Data.Remarks = "a~b\nc";
    // The first row is a reference: the range starts at the first picket.
    frame_.Rows[11].Values[VTarget] = 99;
    // Row 10 is P9 and row 11 is P10. Their values are set to the two special cases that the
    // export lines are checked for below.
    frame_.Rows[10].Values[VVertical] = -1;
    ASSERT_TRUE(frame_.SaveTaskTo(task("ST1.tch")));
    store_test::writeFile(task("other.txt"), "x\n");
    // The upper-case extension must still match *.tch, while other.txt must not. With one picket,
    // 7, the range begins and ends at the same number.
    store_test::writeFile(task("B.TCH"), "[0]\nST=B7\n[1]\n1=7\n3=1\n");

    const std::vector<StationFileInfo> files = ListStationFiles(project(), "*.tch");
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0].Name, "B.TCH");
    EXPECT_EQ(files[0].Range, "7 do 7");
    EXPECT_EQ(files[1].Name, "ST1.tch");
    EXPECT_EQ(files[1].Station, "         ST1");
    EXPECT_EQ(files[1].Measured, "2026-12-01 09:30");
    EXPECT_EQ(files[1].Range, "P1 do P10");
    EXPECT_GT(files[1].Size, 0u);
    EXPECT_EQ(StationFileNotes(task("ST1.tch")), "a~b\nc");

    const std::vector<std::string> lines = GeonetLines(task("ST1.tch"));
    // One line for the station and one for each of the twelve rows, so row i is found in lines[i +
    // 1].
    ASSERT_EQ(lines.size(), 13u);
    EXPECT_EQ(lines[0], "ST1\t41");
    EXPECT_EQ(lines[1].substr(0, 2), "A\t");
    EXPECT_EQ(lines[1].substr(lines[1].rfind('\t') + 1), "0.000000");  // hc - i
    // A vertical of -1 is exported as -1.0001, and in the next line a target height of 99 as -1
    // instead of the difference 99 - 1.5.
    EXPECT_NE(lines[11].find("\t-1.0001\t"), std::string::npos) << lines[11];
    EXPECT_EQ(lines[12].substr(lines[12].rfind('\t') + 1), "-1");  // hc 99
    ASSERT_TRUE(ExportGeonet(task("obsbieg.txt"), {task("ST1.tch"), task("B.TCH")}));
    const std::string out = store_test::readFile(task("obsbieg.txt"));
    // Searching backwards from position 0 can match at the start alone, so this means "begins
    // with". Lines end in CR LF.
    EXPECT_EQ(out.rfind("ST1\t41\r\n", 0), 0u);
    EXPECT_NE(out.find("B7\t41\r\n"), std::string::npos);
    // The last 11 characters are five zeros, four tabs and the CR LF: the export closes with a
    // line of zeros after the last station.
    EXPECT_EQ(out.substr(out.size() - 11), "0\t0\t0\t0\t0\r\n");
}

TEST(TachyAllowedMisclosure, ByTheRuleOfTheOptions) {
    // Rule 1 at 100 m is the root of 0.1 squared plus 0.059 squared, about 0.116 m; rule 2 gives
    // the 0.059 alone. Rule 3 sets no limit, and neither does a distance as large as 1e20.
    EXPECT_NEAR(AllowedLinearMisclosure(1, 100), std::sqrt(0.01 + 3.481e-3), 1e-12);
    EXPECT_NEAR(AllowedLinearMisclosure(2, 100), 0.059, 1e-12);
    EXPECT_EQ(AllowedLinearMisclosure(3, 100), NoValue);
    EXPECT_EQ(AllowedLinearMisclosure(1, 1e20), NoValue);
}

}  // namespace
