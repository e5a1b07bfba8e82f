/*
 * Runs the batch transformation of RCF rasters from a source folder to a target folder and checks
 * the files, the report lines and the overwrite questions. The fixture makes small rasters with
 * Trcf, RunBatch transforms them under a Settings object, and RcfReader reads the results back.
 * The parts are also tested alone: corners between map systems, the similarity fit, saved
 * settings, the choice of systems, and the file list. Hooks pass the report and the questions back
 * into fields of the fixture.
 */
#include "raster/rasterbatch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "compute/coords/Ttransf_m_ukladami.h"
#include "compute/coords/tests/coords_fixture.h"
#include "platform/ini/bigini.h"
#include "raster/rcf.h"
#include "raster/rcfbmp.h"

namespace fs = std::filesystem;
namespace rb = kavro::rasterbatch;

namespace {
// Source and target folders are made anew for each test, and s points to them. A test fills in
// only the settings it needs and leaves the others at their defaults.
class Batch : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::path(KAVRO_TEST_BINARY_DIR) / "rasterbatch-scratch" /
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(dir);
        fs::create_directories(dir / "src");
        fs::create_directories(dir / "dst");
        s.sourceDir = (dir / "src").string();
        s.targetDir = (dir / "dst").string();
    }
    // A 256-grey RCF of w x h pixels with a pattern, placed at (xTop, yLeft).
    std::string makeRcf(const std::string& name, int w, int h, double xTop, double yLeft, double px) {
        const std::string f = (dir / "src" / name).string();
        Trcf t(f, "", 3);
        // Placement and pixel counts are set before BeginWrite, each row is closed by NextRow, and
        // Finish comes before any reader opens the file. px is the ground size of a pixel, so 11
        // rows of 0.5 give a height of 5.5.
        t.XTop = xTop;
        t.YLeft = yLeft;
        t.Height = h * px;
        t.Width = w * px;
        t.SetWidth(w);
        t.SetRowCount(h);
        t.BeginWrite();
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                // 37 has no common factor with 256, so no grey repeats within the first 256 pixels
                // of a row, and a shifted or mirrored result cannot pass for the original.
                const TColor g = TColor((x * 37 + y * 11) % 256);
                t.SetPixel(x, g | g << 8 | g << 16);
            }
            t.NextRow();
        }
        t.Finish();
        return f;
    }
    // Returns the rows as stored bytes, not as colours. It uses EXPECT because ASSERT cannot be
    // used in a function that returns a value.
    static std::vector<std::vector<std::uint8_t>> rows(const std::string& file) {
        RcfReader r(file);
        EXPECT_TRUE(r.valid()) << r.error();
        std::vector<std::vector<std::uint8_t>> out;
        for (int y = 0; y < r.rows(); ++y) {
            std::vector<std::uint8_t> row(std::size_t(r.rowBytes()));
            r.readRow(y, row.data());
            out.push_back(row);
        }
        return out;
    }
    // The lambdas capture the fixture, and answer is read when the question is asked, so a test
    // can change it between runs. report and questions are not cleared and keep growing over
    // several runs in one test.
    rb::Hooks hooks() {
        rb::Hooks h;
        h.report = [this](const std::string& l) { report.push_back(l); };
        h.overwrite = [this](const std::string& q) {
            questions.push_back(q);
            return answer;
        };
        return h;
    }
    fs::path dir;
    rb::Settings s;
    std::vector<std::string> report, questions;
    bool answer = true;
};

TEST_F(Batch, IdentityHelmertGivesTheRasterBack) {
    const std::string src = makeRcf("a.rcf", 23, 11, 5000.5, 7000.25, 0.5);
    s.betweenSystems = false;
    s.Xbp = s.Xbw = 5000;
    s.Ybp = s.Ybw = 7000;
    // With u = 0 and v = 1, and the same base point on both sides, the transformation neither
    // turns, scales nor moves.
    s.u = 0;
    s.v = 1;
    s.prefix = "t_";
    // RunBatch returns the number of files transformed, not the number given.
    EXPECT_EQ(rb::RunBatch(s, {"a.rcf"}, hooks()), 1);
    const std::string out = (dir / "dst" / "t_a.rcf").string();
    RcfReader a(src), b(out);
    ASSERT_TRUE(b.valid());
    EXPECT_EQ(b.width(), a.width());
    EXPECT_EQ(b.rows(), a.rows());
    EXPECT_EQ(b.rcfType(), 3);
    EXPECT_NEAR(b.placement().XTop, a.placement().XTop, 1e-6);
    EXPECT_NEAR(b.placement().YLeft, a.placement().YLeft, 1e-6);
    EXPECT_NEAR(b.placement().Height, a.placement().Height, 1e-6);
    EXPECT_NEAR(b.placement().Width, a.placement().Width, 1e-6);
    // Not only the placement but each stored byte must come back, so resampling on an unchanged
    // grid may not blur or shift anything.
    EXPECT_EQ(rows(out), rows(src));
    EXPECT_EQ(report, (std::vector<std::string>{"[1/1] a.rcf", "==Transformacja zakończona=="}));
}

TEST_F(Batch, HelmertRotationMovesTheCorners) {
    // Forty pixels wide and twenty high, with the top at 1020, so the raster covers X from 1000 to
    // 1020 and Y from 2000 to 2040.
    makeRcf("a.rcf", 40, 20, 1020, 2000, 1);
    s.betweenSystems = false;
    // A quarter turn about (1000, 2000), to (0, 0).
    s.Xbp = 1000;
    s.Ybp = 2000;
    s.u = 1;
    s.v = 0;
    ASSERT_EQ(rb::RunBatch(s, {"a.rcf"}, hooks()), 1);
    RcfReader b((dir / "dst" / "a.rcf").string());
    // Corners (1000..1020, 2000..2040) become X = -(Y - 2000), Y = X - 1000.
    EXPECT_NEAR(b.placement().XTop, 0, 1e-6);
    EXPECT_NEAR(b.placement().Height, 40, 1e-6);
    EXPECT_NEAR(b.placement().YLeft, 0, 1e-6);
    EXPECT_NEAR(b.placement().Width, 20, 1e-6);
    // The quarter turn swaps the sides: 40 columns of the source become 40 rows and its 20 rows
    // become 20 columns.
    EXPECT_EQ(b.rows(), 40);
    EXPECT_EQ(b.width(), 20);
}

TEST_F(Batch, EveryFileIsReportedAndFailuresAreFailures) {
    makeRcf("a.rcf", 8, 4, 100, 200, 1);
    std::ofstream(dir / "src" / "b.rcf") << "not a raster";
    makeRcf("c.rcf", 8, 4, 100, 200, 1);
    s.betweenSystems = false;
    s.v = 1;
    // The broken b.rcf must not stop c.rcf after it. Two of the four files succeed, and the result
    // counts only those.
    EXPECT_EQ(rb::RunBatch(s, {"a.rcf", "b.rcf", "c.rcf", "none.rcf"}, hooks()), 2);
    // The closing line follows a failed file as well as a good one. The message for none.rcf is
    // not fixed here; the size check only asks for at least one more line after these ten.
    const std::vector<std::string> want{
        "[1/4] a.rcf", "==Transformacja zakończona==",
        "[2/4] b.rcf", "***Błąd (plik: b.rcf)", "To nie jest plik RCF", "==Transformacja zakończona==",
        "[3/4] c.rcf", "==Transformacja zakończona==",
        "[4/4] none.rcf", "***Błąd (plik: none.rcf)"};
    ASSERT_GE(report.size(), want.size() + 1);
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ(report[i], want[i]) << i;
    EXPECT_EQ(report.back(), "==Transformacja zakończona==");
    EXPECT_FALSE(fs::exists(dir / "dst" / "b.rcf"));
    EXPECT_TRUE(fs::exists(dir / "dst" / "c.rcf"));
    // No scratch left behind in the target.
    int files = 0;
    for (const auto& e : fs::directory_iterator(dir / "dst")) files += e.is_regular_file();
    EXPECT_EQ(files, 2);
}

TEST_F(Batch, AnExistingTargetIsReplacedOnlyWhenTheUserSaysSo) {
    makeRcf("a.rcf", 8, 4, 100, 200, 1);
    s.betweenSystems = false;
    s.v = 1;
    s.targetDir = s.sourceDir;  // same folder, empty prefix: asked for every file
    const auto before = fs::file_size(dir / "src" / "a.rcf");
    answer = false;
    // A refusal counts as no file done but is not an error: the report has the usual two lines and
    // no message.
    EXPECT_EQ(rb::RunBatch(s, {"a.rcf"}, hooks()), 0);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0], "Plik " + s.sourceDir + "/a.rcf istnieje! Czy nadpisać ten plik?");
    EXPECT_EQ(report, (std::vector<std::string>{"[1/1] a.rcf", "==Transformacja zakończona=="}));
    answer = true;
    s.u = 0.1;  // a little turn: the file changes
    // Source and target are the same path, so the raster is replaced by its own transformed
    // result. The file size serves as the sign that this happened; without the turn it could stay
    // the same and prove nothing.
    EXPECT_EQ(rb::RunBatch(s, {"a.rcf"}, hooks()), 1);
    EXPECT_EQ(questions.size(), 2u);
    EXPECT_NE(fs::file_size(dir / "src" / "a.rcf"), before);
}

TEST_F(Batch, CornersBetweenSystemsWithAndWithoutCorrections) {
    const coords_test::SyntheticSet set{0.04L, -0.02L, 0, 0};
    // The object is not used again but needs a name: a temporary would be destroyed at the end of
    // this statement and not at the end of the test.
    coords_test::ScopedCorrections installed(set);
    const rb::Corners c = {rb::Point{5950000, 3550000}, rb::Point{5950000, 3550200}, rb::Point{5950100, 3550200},
                           rb::Point{5950100, 3550000}};
    s.source = rb::System::S1965;
    s.sourceZone = 2;  // zone 3
    s.target = rb::System::S2000;
    s.targetZone = 1;  // 18
    // The expected corners come from the transformation class directly, set up with the same
    // source and target systems as s.
    Ttransf_m_ukladami t;
    t.SetSystem(true, 1, 2);
    t.SetSystem(false, 3, 1);
    for (bool on : {false, true}) {
        s.corrections = on;
        const rb::Corners got = rb::SystemCorners(s, c);
        for (std::size_t k = 0; k < 4; ++k) {
            long double x = c[k].X, y = c[k].Y;
            // A correction belongs to the source coordinates: the point is corrected first and
            // then transformed. Without corrections x and y stay as they are.
            if (on) coords_test::syntheticExpected(1, 3, set, c[k].X, c[k].Y, x, y);
            TPunkt3 want;
            ASSERT_TRUE(t.TransformPoint({double(x), double(y), kavro::coords::NoValue}, want));
            EXPECT_NEAR(got[k].X, want.X, 1e-6) << on << k;
            EXPECT_NEAR(got[k].Y, want.Y, 1e-6) << on << k;
        }
    }
    // Between 1992 and 2000 never a correction.
    s.source = rb::System::S1992;
    // Corrections are switched on while the expected point is computed without them, so the
    // setting must have no effect for this pair of systems.
    s.corrections = true;
    Ttransf_m_ukladami u;
    u.SetSystem(true, 2, 0);
    u.SetSystem(false, 3, 1);
    const rb::Corners c92 = {rb::Point{500000, 400000}, rb::Point{500000, 400100}, rb::Point{500100, 400100},
                             rb::Point{500100, 400000}};
    const rb::Corners got = rb::SystemCorners(s, c92);
    TPunkt3 want;
    ASSERT_TRUE(u.TransformPoint({500000, 400000, kavro::coords::NoValue}, want));
    EXPECT_NEAR(got[0].X, want.X, 1e-6);
    EXPECT_NEAR(got[0].Y, want.Y, 1e-6);
    s.target = rb::System::S1992;
    // Equal source and target systems are refused with an exception.
    EXPECT_THROW(rb::SystemCorners(s, c92), kavro::RasterError);
}

TEST_F(Batch, SimilarityFitReproducesAnExactSimilarity) {
    // Corner 2 is the one opposite the origin; X holds the column count and Y the row count.
    const rb::Corners px = rb::PixelCorners(10, 20);
    EXPECT_DOUBLE_EQ(px[2].X, 10);
    EXPECT_DOUBLE_EQ(px[2].Y, 20);
    // X = 100 + 0.8 i - 0.6 j, Y = 200 + 0.6 i + 0.8 j.
    rb::Corners map;
    // Corner 2 (10, 20), for example, lands on X = 100 + 8 - 12 = 96 and Y = 200 + 6 + 16 = 222.
    for (std::size_t k = 0; k < 4; ++k)
        map[k] = {100 + 0.8 * px[k].X - 0.6 * px[k].Y, 200 + 0.6 * px[k].X + 0.8 * px[k].Y};
    const ResampleCoefficients f = rb::FitSimilarity(px, map);
    // The order is the two constants, then the X and Y steps for i, then those for j.
    const double want[6] = {100, 200, 0.8, 0.6, -0.6, 0.8};
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(f.c[i], want[i], 1e-12) << i;
    // A raster of 0 x 0 has four equal corners, from which neither scale nor turn can be found.
    EXPECT_THROW(rb::FitSimilarity(rb::PixelCorners(0, 0), map), kavro::RasterError);
}

TEST_F(Batch, SettingsAndTaskParameters) {
    const std::string ini = (dir / "init.INI").string();
    s.prefix = "n_";
    // These numbers need more than the six digits a stream prints by default; a base point cut to
    // that would be metres off after loading.
    s.Xbp = 5500000.125;
    s.Ybp = 7500000.5;
    s.Xbw = -1;
    s.Ybw = 2;
    s.u = 0.00012345678901;
    s.v = 0.99999999;
    rb::SaveSettings(ini, s);
    rb::Settings back;
    rb::LoadSettings(ini, back);
    EXPECT_EQ(back.sourceDir, s.sourceDir);
    EXPECT_EQ(back.targetDir, s.targetDir);
    EXPECT_EQ(back.prefix, "n_");
    EXPECT_DOUBLE_EQ(back.Xbp, s.Xbp);
    EXPECT_DOUBLE_EQ(back.u, s.u);
    EXPECT_DOUBLE_EQ(back.v, s.v);
    {
        TBigIniFile f(ini);
        // The value is stored as a plain decimal with all its digits, not in exponent form.
        EXPECT_EQ(f.ReadString("opcje", "trf_ras_b2", ""), "0.00012345678901");
    }
    const std::string trf = (dir / "t.trf").string();
    std::ofstream(trf) << "[T]\nu_obl=0.5\nv_obl=0.25\nxbp_obl=1\nybp_obl=2\nxbw_obl=3\nybw_obl=4\n";
    rb::Settings t;
    // Six different values, so that two keys read into each other's fields would show.
    rb::ReadHelmertFromTask(trf, t);
    EXPECT_EQ((std::vector<double>{t.u, t.v, t.Xbp, t.Ybp, t.Xbw, t.Ybw}),
              (std::vector<double>{0.5, 0.25, 1, 2, 3, 4}));
}

TEST_F(Batch, SystemChoiceNeverLetsTargetEqualSource) {
    rb::SystemChoice c;
    rb::ChooseSource(c, rb::System::S2000);
    // Choosing 2000 as the source switches it off in the target list and leaves 1965 as the
    // target. The label follows the system: zones for 1965, meridians for 2000.
    EXPECT_EQ(c.target, rb::System::S1965);
    EXPECT_FALSE(c.targetEnabled[int(rb::System::S2000)]);
    EXPECT_EQ(c.sourceLabel, "południk:");
    EXPECT_EQ(c.targetLabel, "strefa:");
    rb::ChooseTarget(c, rb::System::S1992);
    // 1992 has no zone or meridian to choose, so its list is disabled.
    EXPECT_FALSE(c.targetListEnabled);
    rb::ChooseSource(c, rb::System::S1992);
    // The new source is the system that was the target, so the target has to give way and moves to
    // 2000.
    EXPECT_EQ(c.target, rb::System::S2000);
    EXPECT_FALSE(c.sourceListEnabled);
    EXPECT_FALSE(c.targetEnabled[int(rb::System::S1992)]);
    EXPECT_EQ(c.targetLabel, "poludnik:");
    rb::ChooseSource(c, rb::System::S1965);
    // There is no clash this time, so the target stays as it was, and the source list comes back
    // because 1965 has zones.
    EXPECT_EQ(c.target, rb::System::S2000);
    EXPECT_TRUE(c.sourceListEnabled);
    EXPECT_FALSE(c.targetEnabled[int(rb::System::S1965)]);
    EXPECT_EQ(c.targetLabel, "południk:");
}

TEST_F(Batch, FileListAndRasterInfo) {
    makeRcf("b.RCF", 8, 4, 1000, 2000, 0.5);
    makeRcf("a.rcf", 8, 4, 1000, 2000, 0.5);
    std::ofstream(dir / "src" / "c.bmp") << "x";
    fs::create_directories(dir / "src" / "d.rcf");
    // The extension matches in either case, the result is ordered by name although b was made
    // first, and a folder called d.rcf is not listed.
    const auto files = rb::ListRcfFiles(s.sourceDir);
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0].name, "a.rcf");
    EXPECT_EQ(files[1].name, "b.RCF");
    EXPECT_EQ(files[1].type, "RCF");
    EXPECT_EQ(files[0].size, fs::file_size(dir / "src" / "a.rcf"));
    // Only the length of the date is checked, because its value depends on when the test runs.
    EXPECT_EQ(files[0].modified.size(), 10u);
    // The second argument is the number of decimals. Four rows of 0.5 below 1000 give 998, and
    // eight columns of 0.5 from 2000 give 2004.
    EXPECT_EQ(rb::RasterInfoText(s.sourceDir + "/a.rcf", 2),
              "Zakres X: (998.00, 1000.00) Y: (2000.00, 2004.00)\n\r256 odcieni szarości");
    // A file that is no raster gives zero ranges and an empty colour text, not an exception.
    EXPECT_EQ(rb::RasterInfoText(s.sourceDir + "/c.bmp", 1), "Zakres X: (0.0, 0.0) Y: (0.0, 0.0)\n\r");
}
}  // namespace
