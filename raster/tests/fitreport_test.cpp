/*
 * Checks the report of a raster fit as a list of lines, where a line is a text and a kind number.
 * One set of sample rows feeds the table, parameter and file tests, while the fixed-width number
 * fields are tried on their own. The parameter lines at the end are compared for no fit, a Helmert
 * fit and an affine fit. The last test sends the report through WriteFitReport into a scratch
 * program folder, reads it back, decodes it and expects the very lines FitReportLines gives in
 * memory.
 */
#include "raster/fitreport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "core/reports/markup.h"
#include "settings/paths.h"
#include "settings/reportoutput.h"
#include "settings/testsupport/programfolders.h"

namespace {

using namespace kavro::raster;

// Only the first five rows are filled; the rest stay as EmptyFitRows made them and must not reach
// the table either. The table test counts on these exact values, so a change here means new
// expected lines there.
FitRows sampleRows() {
    FitRows rows = EmptyFitRows();
    auto set = [&](int i, const char* tn, double X, double Y, const char* rn, double x, double y, bool active) {
        TFitPoint& r = rows[static_cast<std::size_t>(i)];
        r.TerrainNumber = tn;
        r.TerrainX = X;
        r.TerrainY = Y;
        r.RasterNumber = rn;
        r.RasterX = x;
        r.RasterY = y;
        r.Active = active;
    };
    set(0, "101", 5795412.318, 7502236.774, "1", 3102.4, 188.0, true);
    set(1, "102", 5795398.062, 7502706.221, "2", 2987.6, 3890.5, false);
    set(2, "103", 5795075.457, FitNoValue, "3", 412.7, 3955.2, true);   // no terrain Y: left out
    set(3, "104", 5795067.290, 7502233.861, "", 355.1, 240.9, true);      // no raster number: left out
    set(4, "12345678901", 1.5, -2.25, "7", FitNoValue, FitNoValue, true);  // listed, raster part blank
    // Only this row gets residuals. The other rows keep what EmptyFitRows gave them, which the
    // table test expects to print as blank fields.
    rows[0].ResidualX = 0.0123;
    rows[0].ResidualY = -0.5;
    return rows;
}

TEST(FitReport, Fields) {
    struct Case {
        double v;
        int decimals, width;
        const char* want;
    };
    // Covers right alignment (1.5 with 2 decimals fills 8 places as four blanks and 1.50), a
    // number too long for its field (5795412.32 needs 10 places, so 9 are kept: 5795412.3) and the
    // no-value mark, which gives blanks of the full width instead of a number.
    for (const Case& c : {Case{1.5, 2, 8, "    1.50"}, Case{-2.125, 0, 4, "  -2"}, Case{5795412.318, 2, 9, "5795412.3"},
                          Case{FitNoValue, 2, 5, "     "}, Case{0.0123, 3, 9, "    0.012"}}) {
        EXPECT_EQ(FitReportField(c.v, c.decimals, c.width), c.want) << c.v;
    }
}

TEST(FitReport, TableListsNumberedRowsWithTerrainCoordinates) {
    const FitRows rows = sampleRows();
    FitReportData d;
    d.rows = &rows;
    d.rasterName = "arkusz12";
    d.decimals = 3;
    const auto lines = FitReportLines(d);
    ASSERT_GE(lines.size(), 10u);
    EXPECT_EQ(lines[0].text, "^j\"0\"b\"1\"h\"3\"t\"1\"^WPASOWANIE RASTRA (arkusz12)");
    EXPECT_EQ(lines[0].kind, 10);
    EXPECT_EQ(lines[1].text, "^b\"0\"h\"2.2\"^Punkty dostosowania");
    EXPECT_EQ(lines[2].text, std::string(89, '-'));
    EXPECT_EQ(lines[2].kind, 1);
    EXPECT_EQ(lines[3].kind, 1);
    EXPECT_EQ(lines[5].text, "^j\"2\"b\"0\"^");
    // Three rows: 101 (active), 102 (inactive), 12345678901 (no raster point).
    EXPECT_EQ(lines[6].text, "|        101| 5795412.318| 7502236.774|      1|      3102|       188|    0.012|   -0.500|");
    // The star marks the inactive row. Raster coordinates are whole numbers although decimals is
    // 3, and halves go up: 3890.5 becomes 3891, where rounding to even would give 3890.
    EXPECT_EQ(lines[7].text, "|*       102| 5795398.062| 7502706.221|      2|      2988|      3891|         |         |");
    // An 11-digit number is printed whole, not cut to the column.
    EXPECT_EQ(lines[8].text, "| 12345678901|       1.500|      -2.250|      7|          |          |         |         |");
    for (int i = 6; i <= 8; ++i) EXPECT_EQ(lines[static_cast<std::size_t>(i)].kind, 5);
    EXPECT_EQ(lines[9].text, std::string(89, '-'));
    EXPECT_EQ(lines[10].text, "^j\"0\"^");
}

TEST(FitReport, ParametersAreThoseOfTheWindowsOwnFit) {
    FitRows rows = sampleRows();
    // A Helmert fit has four unknowns and needs two points, so row 102 is switched on next to row
    // 101. An affine fit has six and needs three points not on one line, which is why row 103 gets
    // its terrain Y before the second fit.
    rows[1].Active = true;
    RasterFit h;
    ASSERT_EQ(ComputeRasterFit(rows, FitKind::Helmert, h), FitOutcome::Ok);
    rows[2].TerrainY = 7502701.930;
    RasterFit a;
    ASSERT_EQ(ComputeRasterFit(rows, FitKind::Affine, a), FitOutcome::Ok);

    // Keeps the lines from the parameter heading to the end of the report, so the comparisons also
    // prove that nothing follows the last parameter. rfind with position 0 is a test for how the
    // line begins.
    auto tail = [&](const RasterFit* fit) {
        FitReportData d;
        d.rows = &rows;
        d.fit = fit;
        auto lines = FitReportLines(d);
        std::vector<std::string> out;
        bool on = false;
        for (const auto& l : lines) {
            if (l.text.rfind("Parametry transformacji", 0) == 0) on = true;
            if (on) out.push_back(l.text);
        }
        return out;
    };
    // Without a fit the report still has the Helmert heading and the parameter names, with nothing
    // after the equals signs.
    EXPECT_EQ(tail(nullptr), (std::vector<std::string>{"Parametry transformacji (transformacja Helmerta)", "u=", "v=",
                                                       "mx=", "my=", "mt="}));
    // h was computed before row 103 was completed, and rows is shared by reference. The values
    // match only if the report prints the fit it is handed and does not compute one again from the
    // rows.
    EXPECT_EQ(tail(&h), (std::vector<std::string>{"Parametry transformacji (transformacja Helmerta)",
                                                  "u=" + FitNumberText(h.u), "v=" + FitNumberText(h.v),
                                                  "mx=" + FitNumberText(h.mx), "my=" + FitNumberText(h.my),
                                                  "mt=" + FitNumberText(h.mt)}));
    EXPECT_EQ(tail(&a), (std::vector<std::string>{"Parametry transformacji (transformacja afiniczna)",
                                                  "a1=" + FitNumberText(a.a1), "a2=" + FitNumberText(a.a2),
                                                  "a3=" + FitNumberText(a.a3), "b1=" + FitNumberText(a.b1),
                                                  "b2=" + FitNumberText(a.b2), "b3=" + FitNumberText(a.b3),
                                                  "mt=" + FitNumberText(a.meanError)}));
}

class FitReportFile : public ::testing::Test {
protected:
    // mkdtemp writes the unique name over the X characters, so it needs the string's own writable
    // buffer. ProgramDir is global; folders_ is a member and therefore exists before SetUp changes
    // it and until after TearDown.
    void SetUp() override {
        std::string tmpl = std::string(KAVRO_TEST_BINARY_DIR) + "/fitrep-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        std::filesystem::create_directories(dir_ + "/bin");
        ProgramDir = dir_;
    }
    void TearDown() override {
        std::filesystem::remove_all(dir_);
    }
    std::string dir_;
    ScopedProgramFolders folders_;
};

TEST_F(FitReportFile, GoesThroughTheReportPipelineIntoWynikiTmp) {
    const FitRows rows = sampleRows();
    FitReportData d;
    d.rows = &rows;
    d.rasterName = "mapa";
    TReportOutput out;
    out.ResultsJournal = false;
    WriteFitReport(d, out, dir_ + "/projekt");
    const auto stored = ReadReportFile(ReportTempFile());
    // The same d is used for both sides, so defaults such as the number of decimals cannot make
    // them differ. The sizes are asserted first because the loop indexes want by the length of
    // stored.
    const auto want = FitReportLines(d);
    ASSERT_EQ(stored.size(), want.size());
    for (std::size_t i = 0; i < stored.size(); ++i) {
        std::string text;
        std::uint8_t kind = 0;
        ASSERT_TRUE(DecodeReportLine(stored[i], text, kind));
        EXPECT_EQ(text, want[i].text);
        EXPECT_EQ(kind, want[i].kind);
    }
}

}  // namespace
