// The transformation window's logic: compute in each mode, failures, the
// store, between systems and text files, numbering, swap and tasks.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "compute/coords/Ttransf_m_ukladami.h"
#include "compute/transform/transformcontroller.h"
#include "core/pointstore/TPolStr.h"
#include "core/pointstore/tests/pointstore_fixture.h"
#include "core/reports/markup.h"
#include "core/reports/rtfconvert.h"
#include "settings/reportoutput.h"
#include "platform/ui/ui.h"
#include "settings/paths.h"

namespace {

using namespace kavro::transform;
using kavro::ui::Button;

// Drives a TransformController without a window: the fixture's ui_ records the messages shown,
// codes_ collects the codes sent to ErrorByCode, and rows() and only() look into the point store.
class TransformControllerTest : public pointstore_test::PointStoreFixture {
protected:
    void SetUp() override {
        PointStoreFixture::SetUp();
        c_.Env.Options = options_;
        // Set after the options are copied; the other way round the copy would overwrite the table
        // name.
        c_.Env.Options.WorkTableName = "T1";
        c_.Env.ProjectsDir = ProjectsDir;
        c_.ErrorByCode = [this](std::uint16_t code) { codes_.push_back(code); };
    }
    void TearDown() override {
        // The controller lets go of the point tables while the store they were attached from still
        // exists; the base class tears that down next.
        c_.ReleasePointTables();
        PointStoreFixture::TearDown();
    }
    // Fills an existing row of the grid and does not grow it. The secondary number is the primary
    // one with "w" added, so both sides can be told apart in the store.
    void adj(int i, const std::string& n, double xp, double yp, double xw, double yw) {
        c_.Task.adjustment[static_cast<std::size_t>(i)].p = {n, xp, yp, NoValue, ""};
        c_.Task.adjustment[static_cast<std::size_t>(i)].w = {n + "w", xw, yw, NoValue, ""};
    }
    // Touches only the primary side, so a secondary number or result set before stays in the row.
    void point(int i, const std::string& n, double x, double y, double h = NoValue) {
        c_.Task.transformed[static_cast<std::size_t>(i)].p = {n, x, y, h, ""};
    }
    std::vector<std::string> messages() const {
        std::vector<std::string> out;
        for (const auto& m : ui_.shown()) out.push_back(m.message.text);
        return out;
    }

    TransformController c_;
    std::vector<std::uint16_t> codes_;
};

TEST_F(TransformControllerTest, HelmertComputesShowsParametersAndStoresBothSides) {
    // A shift by (1000, 2000) and a rotation of 100 grads.
    adj(0, "1", 0, 0, 1000, 2000);
    // The primary X axis maps onto the secondary Y axis and the primary Y axis onto minus X. The
    // point (50, 50) therefore lands at (1000 - 50, 2000 + 50), which is (950, 2050).
    adj(1, "2", 100, 0, 1000, 2100);
    adj(2, "3", 0, 100, 900, 2000);
    point(0, "10", 50, 50, 12.5);
    // The computed point is looked up in the store by this number below.
    c_.Task.transformed[0].w.number = "10w";
    c_.AttachPointTables(&list());
    c_.ComputeCommand();
    EXPECT_NEAR(c_.Task.transformed[0].w.X, 950, 1e-9);
    EXPECT_NEAR(c_.Task.transformed[0].w.Y, 2050, 1e-9);
    EXPECT_NEAR(c_.Helmert.E, 100, 1e-7);  // rho has ten digits
    EXPECT_NEAR(c_.Residuals[0].vX, 0, 1e-9);
    ASSERT_FALSE(ui_.shown().empty());
    EXPECT_EQ(ui_.shown().front().message.caption, "Parametry transformacji");
    EXPECT_NE(ui_.shown().front().message.text.find("r = 1.0000000000; E = 100.00000000"), std::string::npos)
        << ui_.shown().front().message.text;
    EXPECT_NE(ui_.shown().front().message.text.find("dx = 1000.0000000000"), std::string::npos);
    // Adjustment points on both sides and the transformed point with its primary H.
    for (const char* n : {"1", "1w", "2", "2w", "3", "3w", "10"}) EXPECT_EQ(only(n).numer, n);
    const auto w = only("10w");
    EXPECT_NEAR(w.x, 950, 1e-6);
    EXPECT_NEAR(w.h, 12.5, 1e-9);
}

// Runs each failing fit against one controller and checks which channel reports it: a code through
// ErrorByCode, a message box, or neither. In every case the store has to stay empty.
TEST_F(TransformControllerTest, FitsThatCannotBeMadeReportAndStoreNothing) {
    struct Case {
        const char* name;
        TransformMode mode;
        int points;   // collinear adjustment points
        double u, v;  // given parameters
        bool error100, message;
    };
    const Case cases[] = {
        {"affine with two points", TransformMode::Affine, 2, 0, 0, true, false},
        {"affine on a line", TransformMode::Affine, 4, 0, 0, false, true},
        {"helmert with one point, no given parameters", TransformMode::Helmert, 1, 0, 0, false, false},
    };
    for (const Case& k : cases) {
        // State, messages and codes from the previous case would otherwise be counted in this one.
        c_.ClearData(true);
        ui_.clear();
        codes_.clear();
        c_.Task.mode = k.mode;
        c_.Task.givenU = k.u;
        c_.Task.givenV = k.v;
        // Point i lies at (10i, 10i) and maps to (5i, 5i), so all points are on one line, which
        // leaves an affine fit undetermined.
        for (int i = 0; i < k.points; ++i) adj(i, std::to_string(i + 1), 10.0 * i, 10.0 * i, 5.0 * i, 5.0 * i);
        point(0, "P", 1, 2);
        // The value 777 shows whether a failed fit clears an old result or leaves it in place.
        c_.Task.transformed[0].w.X = 777;  // a stale result
        c_.AttachPointTables(&list());
        c_.ComputeCommand();
        EXPECT_EQ(codes_.size(), k.error100 ? 1u : 0u) << k.name;
        EXPECT_EQ(ui_.shown().size(), k.message ? 1u : 0u) << k.name;
        if (k.message) {
            EXPECT_EQ(c_.Task.transformed[0].w.X, NoValue) << k.name;
            EXPECT_EQ(ui_.shown().front().message.icon, kavro::ui::Icon::Error);
        }
        EXPECT_TRUE(rows().empty()) << k.name;
    }
    // Coinciding Helmert points (two and three): reported, nothing stored.
    for (int n : {2, 3}) {
        c_.ClearData(true);
        ui_.clear();
        c_.Task.mode = TransformMode::Helmert;
        // The primary points are all the same while the secondary ones differ, so there is no
        // distance from which scale and rotation could be found.
        for (int i = 0; i < n; ++i) adj(i, std::to_string(i + 1), 5500000.5, 7500000.5, 1.0 * i, 2.0 * i);
        point(0, "P", 1, 2);
        c_.ComputeCommand();
        EXPECT_EQ(messages().size(), 1u) << n;
        EXPECT_EQ(c_.Task.transformed[0].w.X, NoValue);
        EXPECT_TRUE(rows().empty());
    }
}

TEST_F(TransformControllerTest, OnePointWithGivenParametersShifts) {
    c_.Task.givenU = 0;
    // With u = 0 and v = 1 the transformation has no rotation and a scale of 1, so a single point
    // fixes the shift. It is (1000, 2000), and (15, 25) becomes (1015, 2025).
    c_.Task.givenV = 1;
    adj(0, "1", 10, 20, 1010, 2020);
    adj(2, "3", 1, 1, NoValue, 1);  // incomplete: not a point of the fit
    point(0, "P", 15, 25);
    // Keeps the parameter box from being shown, which the empty message list confirms.
    c_.SilentCompute = true;
    c_.ComputeCommand();
    EXPECT_TRUE(ui_.shown().empty());
    EXPECT_DOUBLE_EQ(c_.Task.transformed[0].w.X, 1015);
    EXPECT_DOUBLE_EQ(c_.Task.transformed[0].w.Y, 2025);
}

TEST_F(TransformControllerTest, SystemChecksInOrder) {
    struct Case {
        SystemChoice p, w;
        const char* message;
    };
    // The values in braces follow the order main, m42, z65, m20, geo, local, so {3, -1, -1, 2} is
    // system 2000 with meridian choice 2. The choice {2}, system 1992, needs no sub-choice and
    // serves as the valid side.
    const Case cases[] = {
        {{}, {2}, "Nie wybrano układu pierwotnego"},
        {{0}, {2}, "Nie wybrano południka osiowego pierwotnego układu 1942"},
        {{1}, {2}, "Nie wybrano strefy pierwotnego układu 1965"},
        {{3}, {2}, "Nie wybrano południka osiowego pierwotnego układu 2000"},
        {{4}, {2}, "Nie wybrano typu pierwotnego układu geograficznego"},
        {{5, -1, -1, -1, -1, 0}, {2}, "Nie wybrano pierwotnego układu lokalnego"},  // no local systems loaded
        {{2}, {}, "Nie wybrano układu wtórnego"},
        {{2}, {1}, "Nie wybrano strefy wtórnego układu 1965"},
        {{2}, {2}, "Wybrano identyczne układy pierwotny i wtórny"},
        {{3, -1, -1, 2}, {3, -1, -1, 2}, "Wybrano identyczne układy pierwotny i wtórny"},
    };
    for (const Case& k : cases) {
        ui_.clear();
        c_.Task.primary = k.p;
        c_.Task.secondary = k.w;
        EXPECT_FALSE(c_.CheckSystems()) << k.message;
        // Exactly one message: checking stops at the first problem, and the primary side comes
        // before the secondary one.
        ASSERT_EQ(messages().size(), 1u) << k.message;
        EXPECT_EQ(messages().front(), k.message);
    }
    // The same main group on both sides is allowed as long as the sub-choice differs.
    c_.Task.primary = {3, -1, -1, 2};
    c_.Task.secondary = {3, -1, -1, 1};
    EXPECT_TRUE(c_.CheckSystems());
}

TEST_F(TransformControllerTest, BetweenSystemsConvertsAndAsksAboutDegrees) {
    c_.Task.mode = TransformMode::BetweenSystems;
    c_.Task.primary = {4, -1, -1, -1, 0};  // blh GRS-80
    c_.Task.secondary = {2};               // 1992
    point(0, "G", 52.0866, 21.0123);  // no height: no quasi-geoid needed
    c_.Task.transformed[0].w.number = "G92";
    // The answer has to be queued before the command runs, because the question comes up inside
    // ComputeCommand.
    ui_.queueAnswer(Button::No);  // not in degrees: only the 1992 points
    c_.AttachPointTables(&list());
    c_.ComputeCommand();
    // The expected point comes from the converter itself with the same two systems. What is
    // checked is how the controller sets it up and passes the point on, not the projection
    // formulas.
    Ttransf_m_ukladami conv;
    conv.SetSystem(true, 4, 0);
    conv.SetSystem(false, 2, -1);
    TPunkt3 want;
    ASSERT_TRUE(conv.TransformPoint({52.0866, 21.0123, NoValue}, want));
    EXPECT_NEAR(c_.Task.transformed[0].w.X, want.X, 1e-9);
    EXPECT_NEAR(c_.Task.transformed[0].w.Y, want.Y, 1e-9);
    // One row and not two: after the answer No the geographic point is not stored.
    EXPECT_EQ(rows().size(), 1u);
    EXPECT_NEAR(only("G92").x, want.X, 0.01);
}

TEST_F(TransformControllerTest, TextFileOfZone5IsConverted) {
    // A point of 1965 zone 5 (Upper Silesia) from its geographic position.
    Ttransf_m_ukladami toZone5;
    toZone5.SetSystem(true, 4, 1);  // blh Krasowski
    toZone5.SetSystem(false, 1, 4);
    // The zone choice counts from 0, so 4 stands for zone 5.
    TPunkt3 z5;
    ASSERT_TRUE(toZone5.TransformPoint({50.26, 19.02, NoValue}, z5));
    ASSERT_LT(z5.X, 5000000);  // the reason values above 5 000 000 cannot tell X here
    Ttransf_m_ukladami to2000;
    to2000.SetSystem(true, 1, 4);
    to2000.SetSystem(false, 3, 1);
    TPunkt3 want;
    ASSERT_TRUE(to2000.TransformPoint({z5.X, z5.Y, 0}, want));

    const std::string file = project() + "/punkty.txt";
    char line[200];
    // The first line has coordinates between a number, a height and a remark; the second has no
    // numbers and has to come through unchanged. Both end in CR LF, which must also survive.
    std::snprintf(line, sizeof line, "P1 %.3f %.3f 250.5 uwaga\r\nnaglowek bez liczb\r\n", z5.X, z5.Y);
    std::ofstream(file, std::ios::binary) << line;
    c_.Task.mode = TransformMode::BetweenSystems;
    c_.Task.primary = {1, -1, 4};
    c_.Task.secondary = {3, -1, -1, 1};
    c_.TextFileMode = true;
    c_.TextFile = file;
    c_.ComputeCommand();
    // The result is written beside the input under its name with "_" added.
    std::ifstream in(file + "_", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    char expect[200];
    // Only the two coordinates change, and they come out with 2 decimals although the input has 3.
    // The height and the remark keep their text.
    std::snprintf(expect, sizeof expect, "P1 %.2f %.2f 250.5 uwaga\r\nnaglowek bez liczb\r\n", want.X, want.Y);
    EXPECT_EQ(s.str(), expect);
    EXPECT_EQ(messages(), std::vector<std::string>{"Transformacja pliku zakończona."});
    EXPECT_TRUE(rows().empty());

    // Zones 1-4 keep the plain rule.
    auto ident = [](double x, double y, double& X, double& Y) {
        X = x + 1;
        Y = y + 2;
        return true;
    };
    EXPECT_EQ(ConvertTextLine("a 5500000.00 4600000.00 7", TextFileRangesFor1965Zone(2), 2, ident),
              "a 5500001.00 4600002.00 7");
    EXPECT_EQ(ConvertTextLine("a 5500000.00\t4600000.00", TextFileRangesFor1965Zone(2), 2, ident),
              "a 5500000.00\t4600000.00");  // a tab does not separate
}

// Follows one controller through several edits, so each step builds on the rows and numbers left
// by the one before.
TEST_F(TransformControllerTest, NumberingSwapAndImport) {
    EXPECT_FALSE(c_.NumberFrom("1"));
    EXPECT_EQ(messages(), std::vector<std::string>{"Wprowadź punkty do transformacji w układzie pierwotnym"});
    point(0, "A", 1, 1);
    point(1, "B", 2, 2);
    EXPECT_FALSE(c_.NumberFrom("12a"));
    // A start number that is not a plain number is refused before any row is changed.
    EXPECT_EQ(c_.Task.transformed[0].w.number, "");
    EXPECT_TRUE(c_.NumberFrom("99"));
    // Numbers go up by one per point: the first row gets 99 and the second 100.
    EXPECT_EQ(c_.Task.transformed[1].w.number, "100");
    EXPECT_TRUE(c_.AddSuffix("_x"));
    EXPECT_EQ(c_.Task.transformed[0].w.number, "99_x");
    EXPECT_TRUE(c_.CopyNumbersWithSuffix("12345678901234567"));
    // Built from the primary number "B" and the suffix, replacing the earlier "100_x"; 1 + 17
    // characters are cut to 15.
    EXPECT_EQ(c_.Task.transformed[1].w.number, "B12345678901234");  // cut to 15
    // Renumbering the secondary side does not count as an unsaved change, while the import further
    // down does.
    EXPECT_FALSE(c_.Modified);

    adj(0, "1", 1, 2, 3, 4);
    c_.Residuals[0] = {0.1, 0.2};
    c_.SwapAdjustmentSides();
    EXPECT_EQ(c_.Task.adjustment[0].p.number, "1w");
    EXPECT_EQ(c_.Task.adjustment[0].p.X, 3);
    // Residuals belong to the fit in the old direction, so swapping the sides discards them.
    EXPECT_EQ(c_.Residuals[0].vX, NoValue);

    const std::string file = project() + "/transm.txt";
    // The fields sit in fixed columns: the number from 5, latitude from 21, longitude from 37 and
    // height from 53. The spaces in this text are therefore part of the data.
    std::ofstream(file, std::ios::binary) << "57SI1.8\r\n54TPT1              52.3            21.4            123.456\r\n";
    EXPECT_EQ(c_.ImportReceivedPoints(file), 1);
    EXPECT_EQ(c_.Task.transformed[0].p.number, "T1");
    // The height less the reduction of the 57SI line: 123.456 - 1.8 = 121.656.
    EXPECT_NEAR(c_.Task.transformed[0].p.H, 121.656, 1e-9);
    // This row held point B; the import replaces the whole list and does not append to it.
    EXPECT_EQ(c_.Task.transformed[1].p.X, NoValue);
    EXPECT_TRUE(c_.Modified);
}

TEST_F(TransformControllerTest, TaskRoundTripThroughTheWindow) {
    c_.Task.mode = TransformMode::Affine;
    // System choices are written only in the between-systems mode, so this one does not reach the
    // file.
    c_.Task.primary = {3, -1, -1, 2};
    adj(0, "1", 1, 2, 3, 4);
    point(0, "P", 5, 6, 7);
    const std::string path = project() + "/z.trf";
    c_.WriteTaskFile(path);
    TransformController r;
    // A second controller reads the file, so nothing can be left over from the one that wrote it.
    r.Task.primary = {2};
    r.ReadTaskFile(path);
    EXPECT_EQ(r.Task.mode, TransformMode::Affine);
    EXPECT_EQ(r.Task.primary.main, 2);    // the primary choice stays
    EXPECT_EQ(r.Task.secondary.main, 1);  // plain X, Y columns
    // The reader returns only the saved rows and one closing row. The controller has to extend
    // both lists to full size, because edits address rows by index.
    EXPECT_EQ(r.Task.adjustment.size(), static_cast<std::size_t>(MaxAdjustmentRows));
    EXPECT_EQ(r.Task.transformed.size(), static_cast<std::size_t>(MaxTransformedRows));
    EXPECT_EQ(r.Task.adjustment[0].w.X, 3);
    EXPECT_EQ(r.Task.transformed[0].p.H, 7);
    const kavro::sketch::SketchData s = r.BuildSketch();
    ASSERT_EQ(s.points.size(), 3u);
    EXPECT_EQ(s.points[0].code, "2");
    EXPECT_EQ(s.points[1].code, "1");
}

TEST_F(TransformControllerTest, ReportOfAnAffineComputation) {
    TReportOutput output;
    c_.Env.Output = &output;
    c_.Task.mode = TransformMode::Affine;
    // The three points describe a plain shift by (10, 20), so (50, 50) is expected at X = 60.
    adj(0, "1", 0, 0, 10, 20);
    adj(1, "2", 100, 0, 110, 20);
    adj(2, "3", 0, 100, 10, 120);
    point(0, "P", 50, 50);
    c_.ReportCommand();  // computes without the parameter box, then writes the report
    EXPECT_TRUE(std::none_of(ui_.shown().begin(), ui_.shown().end(),
                             [](const auto& m) { return m.message.caption == "Parametry transformacji"; }));
    std::vector<std::string> texts;
    // Reads the report back from its temporary file and keeps the text of the lines that can be
    // decoded.
    for (const std::string& line : ReadReportFile(ReportTempFile())) {
        std::string text;
        std::uint8_t kind = 0;
        if (DecodeReportLine(line, text, kind)) texts.push_back(text);
    }
    ASSERT_FALSE(texts.empty());
    EXPECT_NE(texts.front().find("TRANSFORMACJA WSPÓŁRZĘDNYCH (AFINICZNA)"), std::string::npos) << texts.front();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Parametry transformacji"), texts.end());
    EXPECT_NE(std::find_if(texts.begin(), texts.end(),
                           [](const std::string& t) { return t.rfind("a1 =        10.0000000000", 0) == 0; }),
              texts.end());
    EXPECT_NEAR(c_.Task.transformed[0].w.X, 60, 1e-9);

    // The printout computes without the box too, and opens the editor on the RTF.
    ui_.clear();
    c_.Task.mode = TransformMode::Helmert;
    int editors = 0;
    // A counter stands in for the editor, so the number of times it is opened can be checked.
    c_.Env.OpenReportEditor = [&] { ++editors; };
    c_.PrintResults();
    EXPECT_EQ(editors, 1);
    // Printing turns the parameter box off only for its own computation; the flag has to be back
    // at false afterwards.
    EXPECT_FALSE(c_.SilentCompute);
    EXPECT_TRUE(std::none_of(ui_.shown().begin(), ui_.shown().end(),
                             [](const auto& m) { return m.message.caption == "Parametry transformacji"; }));
    EXPECT_TRUE(std::filesystem::exists(ReportRtfFile()));
    // output is local to this function while the controller lives on into TearDown, so the pointer
    // is cleared before it dangles.
    c_.Env.Output = nullptr;
}

}  // namespace

namespace {

// Adds a point clipboard and the transmission log to the controller fixture, for edits that work
// on whole rows.
class TransformRowEdits : public TransformControllerTest {
protected:
    void TearDown() override {
        unclip();
        std::error_code ec;
        // A log left behind would be found by a later transmission. The error code keeps a missing
        // file from throwing.
        std::filesystem::remove(ProgramBinFile("transm.log"), ec);
        TransformControllerTest::TearDown();
    }
    void clip(std::initializer_list<ClipboardPoint> points) {
        clipboard_ = std::make_unique<TPolStr>(ProgramBinFile("kody.q"));
        for (const ClipboardPoint& p : points) clipboard_->AddPoint(p);
        // The controller gets a plain pointer; the fixture keeps ownership in clipboard_.
        c_.Env.Clipboard = clipboard_.get();
    }
    void unclip() {
        // The controller's pointer is cleared first, so it does not point to a destroyed clipboard
        // even for a moment.
        c_.Env.Clipboard = nullptr;
        clipboard_.reset();
    }

    std::unique_ptr<TPolStr> clipboard_;
};

TEST_F(TransformRowEdits, PasteFillsTheChosenSideAfterItsLastPoint) {
    clip({{"P1", "", 5, 6, 7, "KOD", 0}, {"1234567890123456789", "", 8, 9, 1e20, "AB", 0}});
    // Transformed page: from the first row without a primary X, with H.
    point(0, "10", 1, 2);
    EXPECT_EQ(c_.PasteTransformed(), 2);
    EXPECT_EQ(c_.Task.transformed[1].p.number, "P1");
    EXPECT_EQ(c_.Task.transformed[1].p.code, "KOD");
    EXPECT_EQ(c_.Task.transformed[1].p.H, 7);
    EXPECT_EQ(c_.Task.transformed[2].p.number, "123456789012345");  // 15 characters
    EXPECT_EQ(c_.Task.transformed[2].p.Y, 9);
    // Pasting fills the primary side only and leaves the result side empty.
    EXPECT_EQ(c_.Task.transformed[1].w.X, NoValue);
    EXPECT_TRUE(c_.Modified);

    // Adjustment page: after the last row whose X on that side is present,
    // gaps before it kept; no heights.
    adj(0, "1", 1, 2, 3, 4);
    // Row 2 has a secondary X while row 1 has none. The search goes by the last filled row, so the
    // paste starts at row 3 and row 1 stays a gap.
    c_.Task.adjustment[2].w = {"3w", 30, 40, NoValue, ""};
    EXPECT_EQ(c_.PasteAdjustment(true), 2);
    EXPECT_EQ(c_.Task.adjustment[1].w.X, NoValue);
    EXPECT_EQ(c_.Task.adjustment[3].w.number, "P1");
    EXPECT_EQ(c_.Task.adjustment[3].w.X, 5);
    EXPECT_EQ(c_.Task.adjustment[3].w.H, NoValue);
    EXPECT_EQ(c_.Task.adjustment[3].p.X, NoValue);
    // The primary side is filled only in row 0, so the same clipboard now starts at row 1. Each
    // side has its own end.
    EXPECT_EQ(c_.PasteAdjustment(false), 2);
    EXPECT_EQ(c_.Task.adjustment[1].p.number, "P1");
    EXPECT_EQ(c_.Task.adjustment[2].p.Y, 9);

    // A full side takes nothing; an empty clipboard neither.
    for (TransformRow& r : c_.Task.adjustment) r.p.X = 1;
    EXPECT_EQ(c_.PasteAdjustment(false), 0);
    c_.Task.adjustment[MaxAdjustmentRows - 1].p.X = NoValue;
    EXPECT_EQ(c_.PasteAdjustment(false), 1);  // only the last row was free
    EXPECT_EQ(c_.Task.adjustment.size(), static_cast<std::size_t>(MaxAdjustmentRows));
    unclip();
    EXPECT_EQ(c_.PasteTransformed(), 0);
}

TEST_F(TransformRowEdits, InsertAndDeleteRowsOfThePageResidualsStay) {
    adj(0, "1", 1, 2, 3, 4);
    adj(1, "2", 5, 6, 7, 8);
    // Marks the last row, so that its loss on inserting can be seen.
    c_.Task.adjustment[MaxAdjustmentRows - 1].p.number = "last";
    c_.Residuals[1] = {0.1, 0.2};
    point(0, "10", 1, 2);
    c_.InsertRowAt(0, 1);
    EXPECT_EQ(c_.Task.adjustment[1].p.number, "");
    EXPECT_EQ(c_.Task.adjustment[2].p.number, "2");
    EXPECT_EQ(c_.Task.adjustment[MaxAdjustmentRows - 1].p.number, "");  // the last row is lost
    EXPECT_EQ(c_.Task.adjustment.size(), static_cast<std::size_t>(MaxAdjustmentRows));
    // Point "2" has moved to row 2, but its residual stays at index 1: inserting shifts the rows
    // and not the residuals.
    EXPECT_EQ(c_.Residuals[1].vX, 0.1);
    EXPECT_EQ(c_.Task.transformed[0].p.number, "10");  // the other page untouched
    c_.DeleteRowAt(0, 0);
    // The blank row inserted above moves up to row 0 and "2" returns to row 1, while a blank row
    // fills the end so the size stays the same.
    EXPECT_EQ(c_.Task.adjustment[0].p.number, "");
    EXPECT_EQ(c_.Task.adjustment[1].p.number, "2");
    EXPECT_EQ(c_.Task.adjustment[MaxAdjustmentRows - 1].p.X, NoValue);

    // The first argument is the page, 0 for adjustment and 1 for transformed points; the second is
    // the row, counted from 0.
    c_.InsertRowAt(1, 0);
    EXPECT_EQ(c_.Task.transformed[1].p.number, "10");
    EXPECT_EQ(c_.Task.transformed.size(), static_cast<std::size_t>(MaxTransformedRows));
    c_.DeleteRowAt(1, 0);
    EXPECT_EQ(c_.Task.transformed[0].p.number, "10");
    // Rows outside the grid change nothing.
    c_.DeleteRowAt(1, MaxTransformedRows);
    c_.InsertRowAt(0, -1);
    EXPECT_EQ(c_.Task.transformed[0].p.number, "10");
    EXPECT_EQ(c_.Task.adjustment[1].p.number, "2");
}

// Column 0 has no meaning text on either page. The adjustment page describes columns 1 to 8 and
// the transformed page 1 to 10, where each side has an extra Z column. Other columns and pages
// give a null pointer.
TEST_F(TransformRowEdits, CellMeaningsByPageAndColumn) {
    struct Case {
        int page, column;
        const char* text;
    } cases[] = {
        {0, 0, nullptr},
        {0, 1, "Numer punktu dostosowania - układ pierwotny"},
        {0, 4, "Współrzędna Y punktu dostosowania - układ pierwotny"},
        {0, 6, "Kod punktu dostosowania - układ wtórny"},
        {0, 8, "Współrzędna Y punktu dostosowania - układ wtórny"},
        {0, 9, nullptr},
        {1, 5, "Współrzędna Z punktu transformowanego - układ pierwotny"},
        {1, 6, "Numer punktu transformowanego - układ wtórny"},
        {1, 10, "Współrzędna Z punktu transformowanego - układ wtórny"},
        {1, 11, nullptr},
        {2, 1, nullptr},
    };
    for (const Case& c : cases) {
        const char* got = TransformController::CellMeaning(c.page, c.column);
        if (!c.text) EXPECT_EQ(got, nullptr) << c.page << "/" << c.column;
        else EXPECT_STREQ(got, c.text) << c.page << "/" << c.column;
    }
}

TEST_F(TransformRowEdits, TransmissionFromTheInstrumentReadsItsLog) {
    // No terminal dialog in this build: a message, the rows kept.
    point(0, "10", 1, 2);
    EXPECT_EQ(c_.TransmitFromInstrument(), -1);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(c_.Task.transformed[0].p.number, "10");

    int dialogs = 0;
    bool ok = false;
    // Stands in for the terminal dialog: it writes a log on each call and returns ok, which is
    // captured by reference and so can be changed between calls.
    c_.RunTerminalDialog = [&] {
        ++dialogs;
        std::ofstream(ProgramBinFile("transm.log"), std::ios::binary)
            << "57SI1.8\r\n54TPT1              52.3            21.4            123.456\r\n";
        return ok;
    };
    // Cancelled: the log it left is not read.
    EXPECT_EQ(c_.TransmitFromInstrument(), -1);
    EXPECT_EQ(c_.Task.transformed[0].p.number, "10");
    // OK: the log is read into the rows.
    ok = true;
    EXPECT_EQ(c_.TransmitFromInstrument(), 1);
    EXPECT_EQ(c_.Task.transformed[0].p.number, "T1");
    EXPECT_NEAR(c_.Task.transformed[0].p.H, 121.656, 1e-9);
    EXPECT_EQ(dialogs, 2);
    // OK without a log: nothing happens. Unsaved changes first ask; Cancel stops.
    c_.RunTerminalDialog = [&] {
        ++dialogs;
        std::filesystem::remove(ProgramBinFile("transm.log"));
        return true;
    };
    // The import above set the flag; without this reset the question about unsaved changes would
    // come first.
    c_.Modified = false;
    EXPECT_EQ(c_.TransmitFromInstrument(), -1);
    EXPECT_EQ(c_.Task.transformed[0].p.number, "T1");
    c_.Modified = true;
    ui_.queueAnswer(Button::Cancel);
    EXPECT_EQ(c_.TransmitFromInstrument(), -1);
    // Two calls of the first dialog and one of the second. The count stays at 3 because Cancel
    // stops the command before the dialog is opened.
    EXPECT_EQ(dialogs, 3);
}

TEST_F(TransformRowEdits, ColumnWidthsFollowTheFontSizeCodesAndH) {
    c_.Env.Options.EditorFontHeight = 10;
    // Widths are multiples of the font height: 3.5 for the row column, 10 for numbers, 11 for
    // coordinates and 8 for the last two. The code columns have width 0 while codes are not
    // edited.
    EXPECT_EQ(c_.ColumnWidths(0), (std::vector<int>{35, 100, 0, 110, 110, 100, 0, 110, 110, 80, 80}));
    EXPECT_EQ(c_.ColumnWidths(1), (std::vector<int>{35, 100, 0, 110, 110, 0, 100, 0, 110, 110, 0}));
    c_.EditCodes = true;
    c_.Env.Options.EditorFontHeight = 9;  // 3.5 x 9 rounds to 32
    // With codes on, their columns get 5 times the font height: 5 x 9 = 45.
    EXPECT_EQ(c_.ColumnWidths(0), (std::vector<int>{32, 90, 45, 99, 99, 90, 45, 99, 99, 72, 72}));
    // Between systems an xyz side shows its H column without the toggle.
    c_.Task.mode = TransformMode::BetweenSystems;
    // Sub-choice 2 of group 4 is geocentric. Only the secondary side is set, so index 10 gets a
    // width while index 5, the primary H, stays at 0.
    c_.Task.secondary = {4, -1, -1, -1, 2};
    const std::vector<int> xyz = c_.ColumnWidths(1);
    EXPECT_EQ(xyz[5], 0);
    EXPECT_EQ(xyz[10], 99);
    // The toggle shows H on a side whatever its system is.
    c_.ShowH = true;
    EXPECT_EQ(c_.ColumnWidths(1)[5], 99);
}

}  // namespace
