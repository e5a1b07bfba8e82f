/*
 * Checks the fit of raster points to terrain points against reference numbers and against cases
 * whose answer can be worked out by hand. Points from a data file become table rows in rowsOf,
 * ComputeRasterFit turns the rows into a RasterFit, and the tests look at its coefficients,
 * residuals and texts. RefillResiduals carries the residuals back to the rows, and WriteFitResults
 * stores a fit in an ini file. The test of that file works in a temporary folder which its fixture
 * makes and removes.
 */
#include "raster/rasterfit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <unistd.h>

#include "platform/ini/inifile.h"

namespace {

using namespace kavro::raster;

const std::string kData = std::string(KAVRO_SOURCE_DIR) + "/raster/tests/data/rasterfit/";

// One control point: the lower-case pair is its raster position, the upper-case pair the terrain
// position it should be mapped to.
struct XY {
    double x, y, X, Y;
};

std::vector<XY> fixturePoints() {
    std::ifstream in(kData + "points.csv");
    std::vector<XY> out;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream s(line);
        XY p{};
        char c;
        // c takes the separator character between two numbers, so the reads must stay in the
        // column order of the file.
        s >> p.x >> c >> p.y >> c >> p.X >> c >> p.Y;
        out.push_back(p);
    }
    return out;
}

// case -> key -> value, from numpy's least squares (reference.py).
std::map<std::string, std::map<std::string, double>> expected() {
    std::ifstream in(kData + "expected.txt");
    // The file is a list of name, key and value split by white space. Reading ends at the first
    // triple that does not parse, and a repeated key keeps its last value.
    std::map<std::string, std::map<std::string, double>> out;
    std::string name, key;
    double v;
    while (in >> name >> key >> v) out[name][key] = v;
    return out;
}

// Fills the first count rows of an empty table with complete points. count must not exceed
// pts.size(), since the index is not checked. The raster numbers matter: a row without one takes
// no part in the fit.
FitRows rowsOf(const std::vector<XY>& pts, std::size_t count) {
    FitRows rows = EmptyFitRows();
    for (std::size_t i = 0; i < count; ++i) {
        TFitPoint& r = rows[i];
        r.TerrainNumber = "P" + std::to_string(i + 1);
        r.RasterNumber = std::to_string(i + 1);
        r.RasterX = pts[i].x;
        r.RasterY = pts[i].y;
        r.TerrainX = pts[i].X;
        r.TerrainY = pts[i].Y;
    }
    return rows;
}

// Relative check: a wanted value of 4500000 allows a difference of 0.0045. The floor of 1e-300
// serves a wanted value of 0, where the tolerance becomes so small that the result must be
// practically 0 too.
void expectRel(double got, double want, const std::string& what) {
    EXPECT_LE(std::fabs(got - want), 1e-9 * std::max(std::fabs(want), 1e-300)) << what << " got " << got << " want " << want;
}

TEST(RasterFit, AgreesWithNumpyLeastSquares) {
    const auto pts = fixturePoints();
    ASSERT_EQ(pts.size(), 6u);
    const auto ref = expected();
    struct Case {
        const char* name;
        FitKind kind;
        std::size_t count;
    };
    // A Helmert fit has four unknowns and an affine fit six, and a point gives two equations. So
    // helmert2 and affine3 have just enough points and fit exactly, while the six-point cases are
    // true least-squares problems.
    for (const Case c : {Case{"helmert6", FitKind::Helmert, 6}, Case{"helmert2", FitKind::Helmert, 2},
                         Case{"affine6", FitKind::Affine, 6}, Case{"affine3", FitKind::Affine, 3}}) {
        SCOPED_TRACE(c.name);
        // Ends the test with a plain failure if the reference lacks this case; at() below would
        // throw instead.
        ASSERT_TRUE(ref.count(c.name));
        const auto& e = ref.at(c.name);
        RasterFit f;
        ASSERT_EQ(ComputeRasterFit(rowsOf(pts, c.count), c.kind, f), FitOutcome::Ok);
        EXPECT_EQ(f.n, static_cast<int>(c.count));
        expectRel(f.a1, e.at("a1"), "a1");
        expectRel(f.b1, e.at("b1"), "b1");
        expectRel(f.a2, e.at("a2"), "a2");
        expectRel(f.b2, e.at("b2"), "b2");
        expectRel(f.a3, e.at("a3"), "a3");
        expectRel(f.b3, e.at("b3"), "b3");
        if (c.kind == FitKind::Helmert) {
            expectRel(f.u, e.at("u"), "u");
            expectRel(f.v, e.at("v"), "v");
        }
        // Exact fits give exactly 0 mean errors; the others agree closely
        // (their residuals are differences of large coordinates).
        if (e.at("mean") == 0)
            EXPECT_EQ(f.meanError, 0.0);
        else
            EXPECT_NEAR(f.meanError, e.at("mean"), 1e-8);
        // A wrong size has to stop the test here, because the loop indexes residuals up to
        // c.count.
        ASSERT_EQ(f.residuals.size(), c.count);
        for (std::size_t i = 0; i < c.count; ++i) {
            EXPECT_NEAR(f.residuals[i].dX, e.at("dX" + std::to_string(i)), 1e-6);
            EXPECT_NEAR(f.residuals[i].dY, e.at("dY" + std::to_string(i)), 1e-6);
        }
    }
}

TEST(RasterFit, FailuresLeaveThePreviousFit) {
    const auto pts = fixturePoints();
    RasterFit kept;
    ASSERT_EQ(ComputeRasterFit(rowsOf(pts, 6), FitKind::Helmert, kept), FitOutcome::Ok);
    // Copies of the good fit's values, against which the fit is compared after every failing call.
    const double a1 = kept.a1;
    const std::string text = kept.text;

    // Only the raster side is made to coincide; the terrain points are left as they were. The fit
    // is singular because one raster position cannot determine scale or rotation.
    FitRows coincident = rowsOf(pts, 3);
    for (int i = 1; i < 3; ++i) {
        coincident[i].RasterX = coincident[0].RasterX;
        coincident[i].RasterY = coincident[0].RasterY;
    }
    FitRows twoCoincident = rowsOf(pts, 2);
    twoCoincident[1].RasterX = twoCoincident[0].RasterX;
    twoCoincident[1].RasterY = twoCoincident[0].RasterY;
    // The points (100, 50), (110, 70), (120, 90) and (130, 110) lie on one line. Four points are
    // enough in number for an affine fit, but nothing fixes its behaviour across that line.
    FitRows collinear = rowsOf(pts, 4);
    for (int i = 0; i < 4; ++i) {
        collinear[i].RasterX = 100.0 + 10.0 * i;
        collinear[i].RasterY = 50.0 + 20.0 * i;
    }
    // Three rows, of which one is inactive and one has no raster number. One usable point remains,
    // below the two that Helmert needs.
    FitRows oneActive = rowsOf(pts, 3);
    oneActive[1].Active = false;
    oneActive[2].RasterNumber.clear();
    // These three points are neither coincident nor collinear, but their squared distances of
    // about 1e-600 underflow to 0 in a double. The fit must report Singular rather than divide by
    // that 0 and hand out infinities.
    FitRows notFinite = rowsOf(pts, 3);
    notFinite[0].RasterX = 1e-300;
    notFinite[0].RasterY = 0;
    notFinite[1].RasterX = 0;
    notFinite[1].RasterY = 0;
    notFinite[2].RasterX = 0;
    notFinite[2].RasterY = 1e-300;

    struct Case {
        const char* name;
        FitRows rows;
        FitKind kind;
        FitOutcome want;
    };
    const std::vector<Case> cases = {
        {"no rows", EmptyFitRows(), FitKind::Helmert, FitOutcome::TooFewPoints},
        {"one Helmert point", rowsOf(pts, 1), FitKind::Helmert, FitOutcome::TooFewPoints},
        {"two affine points", rowsOf(pts, 2), FitKind::Affine, FitOutcome::TooFewPoints},
        {"inactive and unnumbered rows do not count", oneActive, FitKind::Helmert, FitOutcome::TooFewPoints},
        {"two coincident raster points", twoCoincident, FitKind::Helmert, FitOutcome::Singular},
        {"coincident raster points", coincident, FitKind::Helmert, FitOutcome::Singular},
        {"coincident raster points, affine", coincident, FitKind::Affine, FitOutcome::Singular},
        {"collinear raster points, affine", collinear, FitKind::Affine, FitOutcome::Singular},
        {"tiny raster spread, affine", notFinite, FitKind::Affine, FitOutcome::Singular},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from its own copy of the good fit, so a change made by one failing
        // call cannot hide or cause a failure in the next.
        RasterFit f = kept;
        EXPECT_EQ(ComputeRasterFit(c.rows, c.kind, f), c.want);
        EXPECT_EQ(f.a1, a1);
        EXPECT_EQ(f.text, text);
        EXPECT_TRUE(std::isfinite(f.a2) && std::isfinite(f.b3));
    }
}

// Builds terrain points from known coefficients and expects the affine fit to find them again. The
// corner (1000, 1000), for example, maps to X = 5600000 + 100 + 20 = 5600120 and Y = 4500000 - 10
// + 120 = 4500110.
TEST(RasterFit, ExactFitsHaveZeroResiduals) {
    // Four corners of a square onto a sheared, scaled, shifted image of it.
    FitRows rows = EmptyFitRows();
    const double sq[4][2] = {{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}};
    for (int i = 0; i < 4; ++i) {
        TFitPoint& r = rows[static_cast<std::size_t>(i)];
        r.RasterNumber = std::to_string(i + 1);
        r.RasterX = sq[i][0];
        r.RasterY = sq[i][1];
        r.TerrainX = 5600000.0 + 0.1 * r.RasterX + 0.02 * r.RasterY;
        r.TerrainY = 4500000.0 - 0.01 * r.RasterX + 0.12 * r.RasterY;
    }
    RasterFit f;
    ASSERT_EQ(ComputeRasterFit(rows, FitKind::Affine, f), FitOutcome::Ok);
    EXPECT_NEAR(f.a2, 0.1, 1e-12);
    EXPECT_NEAR(f.a3, 0.02, 1e-12);
    EXPECT_NEAR(f.b2, -0.01, 1e-12);
    EXPECT_NEAR(f.b3, 0.12, 1e-12);
    EXPECT_NEAR(f.a1, 5600000.0, 1e-6);
    // Not compared with exactly 0: terrain coordinates of several millions leave rounding
    // remainders in the residuals.
    EXPECT_NEAR(f.meanError, 0, 1e-6);
    for (const FitResidual& e : f.residuals) {
        EXPECT_NEAR(e.dX, 0, 1e-6);
        EXPECT_NEAR(e.dY, 0, 1e-6);
    }
    // Two points: an exact Helmert fit with zero mean errors.
    RasterFit h;
    // A Helmert fit cannot reproduce the shear, so this one leaves real mean errors in h. The
    // two-point fit into the same h then has to overwrite them with 0.
    ASSERT_EQ(ComputeRasterFit(rows, FitKind::Helmert, h), FitOutcome::Ok);
    FitRows two(rows.begin(), rows.begin() + 2);
    ASSERT_EQ(ComputeRasterFit(two, FitKind::Helmert, h), FitOutcome::Ok);
    EXPECT_EQ(h.mx, 0.0);
    EXPECT_EQ(h.my, 0.0);
    EXPECT_EQ(h.mt, 0.0);
    EXPECT_NEAR(h.residuals[1].dX, 0, 1e-6);
}

// Residuals come as a compact list, one entry per fitted row in row order, so RefillResiduals has
// to skip the same rows as the fit did. It stops at the first row with an incomplete point, even
// if fitted rows follow.
TEST(RasterFit, ResidualsGoToTheRowsThatTookPart) {
    const auto pts = fixturePoints();
    FitRows rows = rowsOf(pts, 6);
    rows[1].Active = false;           // inactive between active rows
    rows[3].RasterNumber.clear();     // complete but unnumbered: not fitted
    rows[5].RasterX = FitNoValue;     // ends the refill
    rows[6] = rows[0];                // fitted, but after the end of the refill
    rows[6].RasterNumber = "7";
    RasterFit f;
    ASSERT_EQ(ComputeRasterFit(rows, FitKind::Helmert, f), FitOutcome::Ok);
    ASSERT_EQ(f.residuals.size(), 4u);  // rows 1, 3, 5, 7
    // A marker that is neither a residual nor FitNoValue, so that a row the refill leaves
    // untouched shows up below.
    for (auto& r : rows) r.ResidualX = r.ResidualY = 123;
    RefillResiduals(rows, f.residuals);
    EXPECT_EQ(rows[0].ResidualX, f.residuals[0].dX);
    EXPECT_EQ(rows[1].ResidualX, FitNoValue);
    EXPECT_EQ(rows[2].ResidualX, f.residuals[1].dX);
    EXPECT_EQ(rows[2].ResidualY, f.residuals[1].dY);
    EXPECT_EQ(rows[3].ResidualX, FitNoValue);
    EXPECT_EQ(rows[4].ResidualY, f.residuals[2].dY);
    // Row 7 was fitted and has the fourth residual, yet it is blanked like the empty rows, because
    // row 6 ended the refill.
    for (std::size_t i = 5; i < rows.size(); ++i) EXPECT_EQ(rows[i].ResidualX, FitNoValue) << i;
    // A residual list shorter than the rows (kept from an earlier fit) fills what it has.
    RefillResiduals(rows, {{1, 2}});
    EXPECT_EQ(rows[0].ResidualX, 1);
    // Row 3 would take the second entry, which this list does not have, so it is blanked instead
    // of keeping its old residual.
    EXPECT_EQ(rows[2].ResidualX, FitNoValue);
}

TEST(RasterFit, ParameterTexts) {
    const auto pts = fixturePoints();
    RasterFit h;
    ASSERT_EQ(ComputeRasterFit(rowsOf(pts, 6), FitKind::Helmert, h), FitOutcome::Ok);
    EXPECT_EQ(h.text, "PARAMETRY WPASOWANIA RASTRA:\r\n" + std::string(59, '-') + "\r\nu = " + FitNumberText(h.u) +
                          "\tv = " + FitNumberText(h.v) + "\r\nmx = " + FitNumberText(h.mx) + "\tmy = " +
                          FitNumberText(h.my) + "\r\nmt = " + FitNumberText(h.mt));
    // The heading has 28 characters and its line break two, so the rule starts at 30. The \r after
    // 55 dashes proves that the box text has a shorter rule than the 59 dashes of text.
    EXPECT_EQ(h.boxText.substr(30, 56), std::string(55, '-') + "\r");
    EXPECT_EQ(FitNumberText(0.12589047849178314), "0.12589");
    EXPECT_EQ(FitNumberText(-1.5), "-1.50000");

    RasterFit a;
    ASSERT_EQ(ComputeRasterFit(rowsOf(pts, 6), FitKind::Affine, a), FitOutcome::Ok);
    const std::string a1 = FitNumberText(a.a1), b1 = FitNumberText(a.b1);
    // The affine text cuts a1 and b1 to 11 characters, so 5600000.12345 would appear as
    // 5600000.123. The checks below tell cut from uncut only if the full number is longer than
    // that.
    ASSERT_GT(a1.size(), 11u);
    EXPECT_NE(a.text.find("\r\na1 = " + a1.substr(0, 11) + "\tb1 = " + b1.substr(0, 11) + "\r\na2 = "),
              std::string::npos);
    EXPECT_EQ(a.text.find(a1), std::string::npos);
    EXPECT_NE(a.boxText.find("a1 = " + a1 + "\tb1 = " + b1 + "\r\n"), std::string::npos);
    EXPECT_NE(a.text.find(std::string(60, '-')), std::string::npos);
    const std::string tail = "\r\nBłąd liniowy transformacji: mt = " + FitNumberText(a.meanError);
    // Compares the very end of the text, so a line break after the mean error would fail too.
    EXPECT_EQ(a.text.substr(a.text.size() - tail.size()), tail);
}

class FitResultsFile : public ::testing::Test {
protected:
    // mkdtemp replaces the six X characters in place, which is why it gets the string's writable
    // buffer and dir_ is set from tmpl afterwards.
    void SetUp() override {
        std::string tmpl = std::string(KAVRO_TEST_BINARY_DIR) + "/rasfit-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string dir_;
};

// WriteFitResults merges into the file. Writing affine and then Helmert to one path leaves T at H,
// while the affine coefficients and their mean error, kept under mta rather than mt, survive.
TEST_F(FitResultsFile, KeysOfBothKindsAndWhatTheFileHeld) {
    const auto pts = fixturePoints();
    const std::string path = dir_ + "/wyniki.ras";
    RasterFit a, h;
    ASSERT_EQ(ComputeRasterFit(rowsOf(pts, 6), FitKind::Affine, a), FitOutcome::Ok);
    ASSERT_EQ(ComputeRasterFit(rowsOf(pts, 6), FitKind::Helmert, h), FitOutcome::Ok);
    ASSERT_TRUE(WriteFitResults(path, a));
    ASSERT_TRUE(WriteFitResults(path, h));
    TIniFile ini(path);
    EXPECT_EQ(ini.ReadString("RAS", "T", ""), "H");
    EXPECT_EQ(ini.ReadString("RAS", "u", ""), FitNumberText(h.u));
    EXPECT_EQ(ini.ReadString("RAS", "mt", ""), FitNumberText(h.mt));
    // The affine keys of the earlier fit stay.
    EXPECT_EQ(ini.ReadString("RAS", "a1", ""), FitNumberText(a.a1));
    EXPECT_EQ(ini.ReadString("RAS", "mta", ""), FitNumberText(a.meanError));
    // Folders that do not exist are not created; the write reports failure through its result.
    EXPECT_FALSE(WriteFitResults(dir_ + "/missing/folder/wyniki.ras", h));
}

}  // namespace
