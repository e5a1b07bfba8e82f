// The intersections window's controller: dispatch and storing, clearing,
// the modified flag, task files and the sketch.
#include "compute/basic/isectframe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "core/pointstore/tests/pointstore_fixture.h"
#include "core/reports/markup.h"
#include "platform/ini/inifile.h"
#include "platform/testsupport/qt_gui_environment.h"
#include "settings/paths.h"
#include "settings/reportoutput.h"

namespace {

using kavro::calc::IsectFrame;
using kavro::isect::Notice;
using kavro::isect::NoValue;

// Runs the controller against a point store, with notices collected in notices_ instead of being
// shown. Points are typed into the grid of a page and measured values into Data, and Page picks
// which of them are computed. ComputeCommand also stores the points, which rows() and only() read
// back.
class IsectFrameTest : public pointstore_test::PointStoreFixture {
protected:
    void SetUp() override {
        // The base goes first, because the lines below copy its options_ and attach its point
        // list.
        PointStoreFixture::SetUp();
        frame_.Env.Options = options_;
        frame_.Env.ProjectsDir = ProjectsDir;
        frame_.Env.Output = &output_;
        // Set after Options has been copied, or the copy would overwrite it.
        frame_.Env.Options.WorkTableName = "T1";
        frame_.ShowNotice = [this](const Notice& n) { notices_.push_back(n); };
        frame_.AttachPointTables(&list());
    }
    void TearDown() override {
        // The frame lets go of the point tables before the base takes the store down.
        frame_.ReleasePointTables();
        PointStoreFixture::TearDown();
    }
    // Sets the number, X and Y; the other columns keep their values.
    static void SetRow(kavro::calc::CalcRow& r, const std::string& n, double x, double y) {
        r.Number = n;
        r.Values[IsectFrame::kX] = x;
        r.Values[IsectFrame::kY] = y;
    }

    IsectFrame frame_;
    TReportOutput output_;
    std::vector<Notice> notices_;
};

TEST_F(IsectFrameTest, LinearPageStoresItsThreePoints) {
    SetRow(frame_.Grid0[0], "L", 0, 0);
    SetRow(frame_.Grid0[1], "P", 100, 0);
    frame_.Grid0[2].Number = "W";
    frame_.Data.linear.lewy = 60;
    frame_.Data.linear.prawy = 80;
    frame_.Page = 0;
    // Sides 60 and 80 over a base of 100 make a right triangle, so W is (36, -48). L and P are
    // stored along with it, which makes three rows.
    frame_.ComputeCommand();
    EXPECT_TRUE(notices_.empty());
    EXPECT_EQ(frame_.Grid0[2].Values[IsectFrame::kX], 36);
    EXPECT_EQ(only("W").x, 36);
    EXPECT_EQ(only("W").y, -48);
    EXPECT_EQ(rows().size(), 3u);
}

TEST_F(IsectFrameTest, DegenerateAnglesAreReportedAndNothingIsStored) {
    // Either angle lays the first ray along the base. Not even the sound points L and P may be
    // stored then.
    for (double angle : {0.0, 200.0}) {
        SetRow(frame_.Grid1[0], "L", 0, 0);
        SetRow(frame_.Grid1[1], "P", 100, 0);
        frame_.Grid1[2].Number = "W";
        frame_.Data.angular.lewy_kat = angle;
        frame_.Data.angular.prawy_kat = 50;
        frame_.Page = 1;
        // Without this the second pass would count the notice of the first as well.
        notices_.clear();
        frame_.ComputeCommand();
        ASSERT_EQ(notices_.size(), 1u) << angle;
        EXPECT_EQ(notices_[0].text, "Złe dane !");
        EXPECT_EQ(frame_.Grid1[2].Values[IsectFrame::kX], NoValue);
        EXPECT_TRUE(rows().empty()) << angle;
    }
    // The same page with sound angles stores all three.
    frame_.Data.angular.lewy_kat = 50;
    frame_.ComputeCommand();
    EXPECT_EQ(rows().size(), 3u);
    EXPECT_NEAR(only("W").x, 50, 1e-6);
}

TEST_F(IsectFrameTest, EditsOutsideTheGridsSetModified) {
    EXPECT_FALSE(frame_.Modified);
    frame_.Data.combined.hi_sf = 1.5;
    // The frame cannot see a direct write to a field, so Edited() has to report it.
    frame_.Edited();
    EXPECT_TRUE(frame_.Modified);
    EXPECT_EQ(frame_.ModifiedText(), "Zmieniono");
}

TEST_F(IsectFrameTest, ClearingPageThreeReadsTheErrorsOfInitIni) {
    std::filesystem::create_directories(ProgramDir + "/bin");
    {
        // The block ends the ini object before ClearData reads the same file.
        TIniFile ini(ProgramBinFile("init.INI"));
        ini.WriteString("Wciecia", "md", "0.003");
        ini.WriteString("Wciecia", "mk", "0.0025");
        // 1e20 is the text of NoValue, so mkz is expected to come back empty.
        ini.WriteString("Wciecia", "mkp", "1e20");
    }
    frame_.Page = 3;
    frame_.Data.combined.hi_sf = 1.5;
    frame_.ClearData(false);
    EXPECT_EQ(frame_.Data.adjusted.md, 0.003);
    EXPECT_EQ(frame_.Data.adjusted.mk, 0.0025);
    EXPECT_EQ(frame_.Data.adjusted.mkz, NoValue);
    EXPECT_EQ(frame_.Data.combined.hi_sf, 1.5);  // another page is kept

    frame_.Data.adjusted.md = NoValue;
    // An empty error is written as 1e20 and not left out: the "" default below would show a
    // missing key.
    frame_.WriteAprioriErrors();
    EXPECT_EQ(TIniFile(ProgramBinFile("init.INI")).ReadString("Wciecia", "md", ""), "1e20");
}

TEST_F(IsectFrameTest, TaskSavedAndOpenedComputesTheSame) {
    auto& g = frame_.Grid4;
    const double SX = 1000, SY = 2000;
    const std::pair<double, double> refs[] = {{1100, 2050}, {960, 2120}, {1010, 1900}};
    for (int i = 0; i < 3; ++i) {
        SetRow(g[i], std::to_string(i + 1), refs[i].first, refs[i].second);
        const double dx = refs[i].first - SX, dy = refs[i].second - SY;
        // Distances are rounded to 0.01 and directions to 0.0001, so the task file can hold them
        // and both frames compute from the same numbers. For the first reference they are 111.80
        // and 29.5167. The rounding is also why the station is held to 0.01 only.
        g[i].Values[IsectFrame::kDist] = std::round(std::hypot(dx, dy) * 100) / 100;
        double az = std::atan2(dy, dx) * kavro::geometry::Rho;
        // One step is enough, since atan2 gives no less than -200 grads: the third reference goes
        // from -93.65 to 306.35.
        if (az < 0) az += 400;
        g[i].Values[IsectFrame::kDir] = std::round(az * 1e4) / 1e4;
    }
    g[1].Code = "SLUP";
    g[5].Number = "S";
    frame_.Data.combined.hi_sf = 1.55;
    frame_.Page = 4;
    frame_.MarkModified();
    const std::string path = project() + "/ZAD1.WCA";
    // Saved before computing, so the file holds the station without coordinates and the second
    // frame has to work them out itself.
    ASSERT_TRUE(frame_.SaveTaskTo(path));
    EXPECT_FALSE(frame_.Modified);
    frame_.ComputeCommand();
    const double X = g[5].Values[IsectFrame::kX], Y = g[5].Values[IsectFrame::kY];
    EXPECT_NEAR(X, SX, 0.01);
    EXPECT_NEAR(Y, SY, 0.01);

    IsectFrame other;
    other.Env = frame_.Env;
    other.Page = 4;
    other.OpenTask(path);
    EXPECT_EQ(other.Caption(), "Wcięcia (ZAD1.WCA)");
    EXPECT_EQ(other.Grid4[1].Code, "SLUP");
    EXPECT_EQ(other.Data.combined.hi_sf, 1.55);
    other.ShowNotice = [](const Notice&) {};
    // No point list was attached to this frame, so computing must work without one. The results
    // are compared exactly, as the inputs are the same.
    other.ComputeAll();
    EXPECT_EQ(other.Grid4[5].Values[IsectFrame::kX], X);
    EXPECT_EQ(other.Grid4[5].Values[IsectFrame::kY], Y);
    other.ReleasePointTables();
}

TEST_F(IsectFrameTest, SketchOfTheResectionPage) {
    frame_.Page = 2;
    const double pts[3][2] = {{200, 50}, {120, 300}, {-80, 260}};
    for (int i = 0; i < 3; ++i) SetRow(frame_.Grid2[i], std::to_string(i + 1), pts[i][0], pts[i][1]);
    frame_.Grid2[3].Number = "W";
    EXPECT_TRUE(frame_.BuildSketch().empty());  // nothing before W is computed
    frame_.Data.resection.kat_a = 66.19959673;
    frame_.Data.resection.kat_b = 112.87046512;
    frame_.ComputeAll();
    const kavro::sketch::SketchData s = frame_.BuildSketch();
    ASSERT_EQ(s.points.size(), 4u);
    // Code 2 marks a given point and code 1 the computed one. A line goes with each given point,
    // and the last one is seen to end at W, (10, 20).
    EXPECT_EQ(s.points[0].code, "2");
    EXPECT_EQ(s.points[3].code, "1");
    ASSERT_EQ(s.lines.size(), 3u);
    EXPECT_NEAR(s.lines[2].X2, 10, 1e-6);
    EXPECT_NEAR(s.lines[2].Y2, 20, 1e-6);
}

TEST_F(IsectFrameTest, ReportWithSketchHoldsOneSketchAfterTheTitle) {
    frame_.PrintSketch = true;
    frame_.Page = 0;
    SetRow(frame_.Grid0[0], "L", 0, 0);
    SetRow(frame_.Grid0[1], "P", 100, 0);
    frame_.Grid0[2].Number = "W";
    frame_.Data.linear.lewy = 60;
    frame_.Data.linear.prawy = 80;
    frame_.ReportCommand();
    // ReportCommand has to leave this flag off when it is done, or it would still be set for
    // whatever comes next.
    EXPECT_FALSE(kavro::sketch::SketchForReport);
    std::vector<std::string> texts;  // "<sketch>" for a picture
    for (const std::string& l : ReadReportFile(ReportTempFile())) {
        std::string text;
        std::uint8_t kind = 0;
        // A picture gives one entry, for the line that starts with @RYS{\pict; other @RYS lines
        // are dropped. The longer prefix is tested first, because such a line matches the shorter
        // one too.
        if (l.rfind("@RYS{\\pict", 0) == 0) texts.push_back("<sketch>");
        else if (l.rfind("@RYS", 0) != 0 && DecodeReportLine(l, text, kind)) texts.push_back(text);
    }
    ASSERT_GE(texts.size(), 4u);
    EXPECT_NE(texts[1].find("WCIĘCIE LINIOWE"), std::string::npos);
    EXPECT_EQ(texts[3], "<sketch>");
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "<sketch>"), 1);
}

}  // namespace
