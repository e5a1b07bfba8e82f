/*
 * Writes reports of the intersection pages to a temporary file and checks the decoded lines and
 * their conversion to RTF. The Report helper makes the whole trip: write, close, read back,
 * decode. Expected line numbers count decoded lines from 0, so one more heading line or table row
 * moves all the later ones.
 */
#include "compute/basic/isectreport.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "core/reports/markup.h"
#include "core/reports/rtfconvert.h"
#include "settings/reportoutput.h"

namespace kavro::isect {
namespace {

class IsectReportTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = std::string(KAVRO_TEST_BINARY_DIR) + "/isectreport-XXXXXX";
        // mkdtemp puts the unique letters into the buffer itself, so dir_ is taken from tmpl after
        // the call.
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::vector<std::string> Report(const IsectData& d, int page, std::vector<std::uint8_t>* kinds = nullptr) {
        TReportOutput out;
        TReportFile f;
        f.Rewrite(dir_ + "/wyniki.tmp");
        WriteIsectReport(f, out, d, page, IsectReportSettings{});
        // Closed before reading, so that all lines have reached the file.
        f.Close();
        std::vector<std::string> lines;
        for (const std::string& raw : ReadReportFile(dir_ + "/wyniki.tmp")) {
            std::string text;
            std::uint8_t kind = 0;
            if (!DecodeReportLine(raw, text, kind)) continue;
            lines.push_back(text);
            // Filled for kept lines only, so that kinds[i] belongs to lines[i].
            if (kinds) kinds->push_back(kind);
        }
        return lines;
    }
    std::string dir_;
};

PointRecord Pt(const std::string& n, double x, double y) {
    PointRecord p;
    p.number = n;
    p.X = x;
    p.Y = y;
    return p;
}

TEST_F(IsectReportTest, LinearPageTablesComeOutInAsciiBoxes) {
    IsectData d;
    d.linear.L = Pt("L", 0, 0);
    d.linear.P = Pt("P", 100, 0);
    d.linear.W.number = "W";
    d.linear.lewy = 60;
    d.linear.prawy = 80;
    // The report prints what the data hold, so W has to be computed before it is written.
    LinearIntersection(GeometryOptions{}, d.linear);
    std::vector<std::uint8_t> kinds;
    const auto lines = Report(d, kLinearPage, &kinds);
    ASSERT_GE(lines.size(), 14u);
    EXPECT_EQ(lines[1], "^j\"0\"b\"1\"h\"3\"t\"1\"^WCIĘCIE LINIOWE");
    EXPECT_EQ(kinds[1], kReportTitle);
    // 15 + 16 + 16 dashes for the cells and four for the column lines make 51, the width of the
    // rows below.
    EXPECT_EQ(lines[3], "-" + std::string(15, '-') + "-" + std::string(16, '-') + "-" + std::string(16, '-') + "-");
    EXPECT_EQ(lines[4], "^j\"1\"b\"1\"^|      Nr       |        X       |        Y       |");
    EXPECT_EQ(lines[7], "|              L|           0.00 |           0.00 |");
    EXPECT_EQ(lines[10], "|              W|          36.00 |         -48.00 |");
    EXPECT_EQ(kinds[11], kReportEnd);
    EXPECT_EQ(lines[13], "Długość : L-W = 60.00");
    EXPECT_EQ(lines[14], "Długość : P-W = 80.00");
}

TEST_F(IsectReportTest, UncomputedPointPrintsBlankCoordinates) {
    IsectData d;
    // W is left empty here, and NoValue has to print as blanks that keep the columns in place, not
    // as 1e20.
    d.resection.points = {Pt("1", 200, 50), Pt("2", 120, 300), Pt("3", -80, 260), Pt("W", NoValue, NoValue)};
    const auto lines = Report(d, kResectionPage);
    ASSERT_GE(lines.size(), 12u);
    EXPECT_EQ(lines[11], "|           W|                |                |");
    EXPECT_EQ(lines.back(), "Kąt beta =         ");
}

TEST_F(IsectReportTest, EveryPageConvertsToRtf) {
    IsectData d;
    d.adjusted.points[0] = Pt("1", 1100, 1950);
    d.adjusted.angles[0] = {Pt("2", 0, 0), Pt("W", 0, 0), Pt("1", 0, 0), 46.261};
    d.combined.rows[0].point = Pt("10", 5, 6);
    d.combined.labels = {"0.10000", "0.99000", "0.00100", "0.00200", "0.00224"};
    d.spatial.rows[0].point = Pt("S1", 1, 2);
    for (int page = 0; page < 6; ++page) {
        TReportOutput out;
        TReportFile f;
        f.Rewrite(dir_ + "/wyniki.tmp");
        WriteIsectReport(f, out, d, page, IsectReportSettings{});
        f.Close();
        // A new state for each page, so that no style carries over from the page before.
        StyleState state;
        std::string rtf;
        const std::string title = ConvertReportToRtf(dir_ + "/rap.rtf", dir_ + "/wyniki.tmp", par_wptools_t{}, state, &rtf);
        // The letters before Ę are enough, so the check does not depend on how the title encodes
        // that letter.
        EXPECT_NE(title.find("WCI"), std::string::npos) << page << title;
        EXPECT_EQ(rtf.rfind("{\\rtf", 0), 0u) << page;
        EXPECT_TRUE(std::filesystem::exists(dir_ + "/rap.rtf"));
    }
}

}  // namespace
}  // namespace kavro::isect
