/*
 * Checks the tablet calibration from packet bytes to transform coefficients. Rows are filled
 * either through ReadTablet, with bytes built by packet6, or directly by setRow; Calculate's
 * coefficients are then applied to points and compared with a known transform. Other tests cover
 * the cursor's jump, the terrain lookup and the saved files, which live in a directory of their
 * own for each test. The last test runs the chain over a pseudo-terminal and needs a
 * QCoreApplication. Throughout, the tablet's second value v is X and its first value u is Y.
 */
#include "compute/digitiser/calibration.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "compute/digitiser/serialport.h"
#include "compute/digitiser/testsupport/ptytablet.h"

namespace kavro::digitiser {
namespace {

namespace fs = std::filesystem;
using kavro::transform::present;
using testsupport::Packet;

std::string dataPath(const std::string& name) {
    return std::string(KAVRO_SOURCE_DIR) + "/compute/digitiser/tests/data/" + name;
}

// The terrain points of the recorded calibration: a similarity of scale
// 0.025 and rotation 30 degrees from tablet (X = v, Y = u) to terrain in the
// 2000 system.
constexpr double S = 0.025, X0 = 5500100.0, Y0 = 7500200.0;
// For u = 1000, v = 2000 the X shift is 0.02165 * 2000 - 0.0125 * 1000 = 30.80, giving X of about
// 5500130.80.
std::array<double, 2> terrainOf(double u, double v) {
    const double c = S * std::cos(M_PI / 6), s = S * std::sin(M_PI / 6);
    return {X0 + c * v - s * u, Y0 + s * v + c * u};
}

// The inverse of DecodePacket for type 0, for u and v from 0 to 65535. The button flags start at
// bit 1, so one shift puts them in bits 2 to 5, clear of the two top bits of u; 0x80 marks the
// packet as in step. For u = 30000 without buttons the first three bytes are 0x81, 106 and 48:
// 16384 + 106 * 128 + 48.
Packet packet6(int u, int v, DigitizerButtons buttons) {
    return {static_cast<std::uint8_t>(0x80 | ((u >> 14) & 3) | (buttons << 1)), static_cast<std::uint8_t>((u >> 7) & 0x7F),
            static_cast<std::uint8_t>(u & 0x7F), static_cast<std::uint8_t>((v >> 14) & 3),
            static_cast<std::uint8_t>((v >> 7) & 0x7F), static_cast<std::uint8_t>(v & 0x7F)};
}

// Fixes the coefficient order the tests rely on: the two shifts, then the factors of v, then those
// of u, each pair giving X before Y.
std::array<double, 2> apply(const DigitizerCoefficients& c, double u, double v) {
    return {c[0] + c[2] * v + c[4] * u, c[1] + c[3] * v + c[5] * u};
}

// Fills both sides of row `i`, numbering it from 1. The tablet number matters as well as the
// values: a row whose NumberD is empty takes no part in a fit.
void setRow(DigitizerCalibration& cal, int i, double u, double v, std::array<double, 2> t) {
    CalibrationRow& r = cal.Rows[static_cast<std::size_t>(i)];
    r.NumberD = std::to_string(i + 1);
    r.Xd = v;
    r.Yd = u;
    r.NumberT = "T" + std::to_string(i + 1);
    r.Xt = t[0];
    r.Yt = t[1];
}

TEST(DigitizerCalibration, ReadingsGoToTheFirstFreeRowOrRow100) {
    DigitizerCalibration cal;
    EXPECT_FALSE(cal.HasParameters());
    EXPECT_EQ(cal.AppendDigitizerPoint(11, 22), 0);
    EXPECT_EQ(cal.Rows[0].NumberD, "1");
    EXPECT_EQ(cal.Rows[0].Xd, 22);  // the second value is X
    EXPECT_EQ(cal.Rows[0].Yd, 11);
    EXPECT_EQ(cal.AppendDigitizerPoint(1, 2), 1);
    // Clearing the number alone frees the row, though its old coordinates are still there.
    cal.Rows[0].NumberD.clear();
    EXPECT_EQ(cal.AppendDigitizerPoint(3, 4), 0);
    // Leaves no free row, so the next reading must replace the tablet side of the last one,
    // including the number "keep".
    for (int i = 0; i < CalibrationRowCount - 1; ++i) cal.Rows[static_cast<std::size_t>(i)].NumberD = "x";
    cal.Rows[99].NumberD = "keep";
    cal.Rows[99].NumberT = "500";
    EXPECT_EQ(cal.AppendDigitizerPoint(5, 6), 99);
    EXPECT_EQ(cal.Rows[99].NumberD, "100");
    EXPECT_EQ(cal.Rows[99].Xd, 6);
    EXPECT_EQ(cal.Rows[99].NumberT, "500");  // the terrain side of row 100 stays
    cal.zeruj();
    for (const CalibrationRow& r : cal.Rows) {
        EXPECT_TRUE(r.NumberD.empty() && r.NumberT.empty());
        EXPECT_FALSE(present(r.Xd) || present(r.Yd) || present(r.Xt) || present(r.Yt));
    }
}

TEST(DigitizerCalibration, AHeldButtonAddsOneRow) {
    DigitizerCalibration cal;
    ByteQueue port;
    // Each packet is paired with the row index ReadTablet should return, or -1 for none. A row is
    // due only when button 1 goes from up to down: the sixth packet adds one although button 2 was
    // down just before, and button 3 on its own adds none.
    const std::vector<std::pair<Packet, int>> steps = {
        {packet6(100, 200, 0), -1},
        {packet6(100, 200, ButtonFlag(1)), 0},
        {packet6(101, 200, ButtonFlag(1)), -1},
        {packet6(102, 200, ButtonFlag(1) | ButtonFlag(2)), -1},
        {packet6(102, 200, ButtonFlag(2)), -1},
        {packet6(300, 400, ButtonFlag(1)), 1},
        {packet6(300, 400, ButtonFlag(3)), -1},
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        port.push(steps[i].first);
        EXPECT_EQ(cal.ReadTablet(port, TabletType::Kurta6Byte), steps[i].second);
    }
    EXPECT_EQ(cal.Rows[1].Xd, 400);
    EXPECT_EQ(cal.Rows[1].Yd, 300);
    EXPECT_TRUE(cal.Rows[2].NumberD.empty());
    // An incomplete packet changes nothing; its rest completes a press.
    port.push(packet6(0, 0, 0));
    // Leaves all buttons up, so that the packet below counts as a new press.
    cal.ReadTablet(port, TabletType::Kurta6Byte);
    const Packet press = packet6(7, 8, ButtonFlag(1));
    port.push(press.data(), 4);
    EXPECT_EQ(cal.ReadTablet(port, TabletType::Kurta6Byte), -1);
    // The last two bytes complete the six of the packet, and the press goes to index 2, after the
    // two rows the steps filled.
    port.push(press.data() + 4, 2);
    EXPECT_EQ(cal.ReadTablet(port, TabletType::Kurta6Byte), 2);
}

// Two points give four equations for the four unknowns of a Helmert transform, so the fit has no
// residuals and the errors in the memo must read zero.
TEST(DigitizerCalibration, TwoPointHelmertIsExact) {
    DigitizerCalibration cal;
    setRow(cal, 0, 1000, 2000, terrainOf(1000, 2000));
    setRow(cal, 1, 30000, 4000, terrainOf(30000, 4000));
    ASSERT_TRUE(cal.Calculate());
    ASSERT_TRUE(cal.HasParameters());
    const DigitizerCoefficients c = cal.Coefficients();
    // The third pair is not a fitting point, so it tests the transform away from the points it was
    // made from.
    for (const auto& [u, v] : {std::pair{1000, 2000}, std::pair{30000, 4000}, std::pair{15000, 40000}}) {
        const auto want = terrainOf(u, v), got = apply(c, u, v);
        EXPECT_NEAR(got[0], want[0], 1e-6);
        EXPECT_NEAR(got[1], want[1], 1e-6);
    }
    // Finding the text at position 0 with rfind is a test that the memo starts with it.
    EXPECT_EQ(cal.MemoText().rfind("PARAMETRY WPASOWANIA DIGITAIZERA:\r\n", 0), 0u) << cal.MemoText();
    for (const char* zero : {"mx = 0.00000", "my = 0.00000", "mt = 0.00000"})
        EXPECT_NE(cal.MemoText().find(zero), std::string::npos) << zero;
}

// Four points give eight equations for six unknowns. The terrain points come from an exact affine
// transform, so the least squares solution must still equal it.
TEST(DigitizerCalibration, AffineRecoversItsCoefficients) {
    // Different scales along the axes and a shear.
    auto t = [](double u, double v) -> std::array<double, 2> {
        return {5500000.0 + 0.02 * v + 0.003 * u, 7500000.0 - 0.001 * v + 0.03 * u};
    };
    DigitizerCalibration cal;
    cal.Helmert = false;
    const int pts[4][2] = {{1000, 2000}, {30000, 4000}, {15000, 40000}, {50000, 50000}};
    for (int i = 0; i < 4; ++i) setRow(cal, i, pts[i][0], pts[i][1], t(pts[i][0], pts[i][1]));
    ASSERT_TRUE(cal.Calculate());
    const DigitizerCoefficients c = cal.Coefficients();
    const double want[6] = {5500000.0, 7500000.0, 0.02, -0.001, 0.003, 0.03};
    // The tolerance is relative for large values and absolute for small ones: 0.55 for the shift
    // of 5500000, but 1e-7 for the factor 0.02.
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(c[static_cast<std::size_t>(i)], want[i], 1e-7 * std::max(1.0, std::abs(want[i]))) << i;
    EXPECT_NE(cal.MemoText().find("Błąd liniowy transformacji: mt = "), std::string::npos);
    EXPECT_EQ(cal.MemoText().rfind("PARAMETRY WPASOWANIA DIGITAIZERA:", 0), 0u);
}

TEST(DigitizerCalibration, AFailedFitGivesNoCoefficients) {
    struct Case {
        const char* name;
        bool helmert;
        std::vector<std::array<double, 4>> rows;  // u, v, Xt, Yt
        bool dropTabletNumbers = false;
    };
    // A Helmert fit needs two distinct tablet points and an affine fit three that are not on one
    // line. In the last case each row lacks a different terrain coordinate, which shows that one
    // missing value is enough to drop a row.
    const std::vector<Case> cases = {
        {"Helmert on one point", true, {{1, 2, 100, 200}}},
        {"Helmert on coincident tablet points", true, {{5, 5, 100, 200}, {5, 5, 300, 400}}},
        {"affine on two points", false, {{1, 2, 100, 200}, {3, 9, 300, 400}}},
        {"affine on collinear points", false, {{0, 0, 0, 0}, {1, 1, 10, 10}, {2, 2, 20, 20}}},
        {"rows without tablet numbers", true, {{1, 2, 100, 200}, {3, 9, 300, 400}}, true},
        {"terrain absent", true, {{1, 2, NoValue, 200}, {3, 9, 300, NoValue}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh object for each case, so that HasParameters cannot be true from an earlier fit.
        DigitizerCalibration cal;
        cal.Helmert = c.helmert;
        for (std::size_t i = 0; i < c.rows.size(); ++i) {
            setRow(cal, static_cast<int>(i), c.rows[i][0], c.rows[i][1], {c.rows[i][2], c.rows[i][3]});
            if (c.dropTabletNumbers) cal.Rows[i].NumberD.clear();
        }
        EXPECT_FALSE(cal.Calculate());
        EXPECT_EQ(cal.MemoText(), CalculationErrorText);
        EXPECT_FALSE(cal.HasParameters());
    }
    // A failure after a success keeps the earlier coefficients out of the memo only.
    DigitizerCalibration cal;
    setRow(cal, 0, 0, 0, {0, 0});
    setRow(cal, 1, 10, 0, {0, 10});
    ASSERT_TRUE(cal.Calculate());
    // Both tablet points are now the same while their terrain points still differ, so no Helmert
    // transform fits.
    cal.Rows[1].Xd = cal.Rows[0].Xd;
    cal.Rows[1].Yd = cal.Rows[0].Yd;
    EXPECT_FALSE(cal.Calculate());
    EXPECT_EQ(cal.MemoText(), CalculationErrorText);
}

TEST(CalibrationCursor, NextCellAndTheJumpAfterAFetch) {
    using kavro::digitiser::CalibrationCursor;
    using Cell = std::pair<int, int>;
    // Columns run from 0 to 5 and wrap to the next row; the last cell of the last row has nowhere
    // to go and stays.
    const struct {
        Cell from, next;
    } cells[] = {{{0, 0}, {0, 1}}, {{0, 4}, {0, 5}}, {{0, 5}, {1, 0}}, {{98, 5}, {99, 0}}, {{99, 5}, {99, 5}}};
    for (const auto& c : cells)
        EXPECT_EQ(CalibrationCursor::NextCell(c.from.first, c.from.second), c.next) << c.from.first << " " << c.from.second;

    // Moved takes the cell being left and the cell the move leads to, and returns where the cursor
    // should really go. Fetched arms one jump, which is used up when the cursor leaves column 1,
    // the X column.
    CalibrationCursor cursor;
    EXPECT_EQ(cursor.Moved(3, 1, {3, 2}), Cell(3, 2));  // no fetch: as moved
    cursor.Fetched();
    EXPECT_EQ(cursor.Moved(3, 0, {3, 1}), Cell(3, 1));  // into X: as moved, still pending
    EXPECT_TRUE(cursor.JumpPending());
    EXPECT_EQ(cursor.Moved(3, 1, {3, 2}), Cell(4, 0));  // out of X: the next row's number
    EXPECT_FALSE(cursor.JumpPending());
    EXPECT_EQ(cursor.Moved(4, 1, {4, 2}), Cell(4, 2));  // once only
    cursor.Fetched();
    // The jump targets the row after the one left, 7 + 1 = 8. The move already leads to that row,
    // so only the column changes.
    EXPECT_EQ(cursor.Moved(7, 1, {8, 1}), Cell(8, 0));  // any move out of X, also a row down
    cursor.Fetched();
    EXPECT_EQ(cursor.Moved(99, 1, {99, 2}), Cell(99, 2));  // no row after the last
}

TEST(DigitizerCalibration, FetchesTerrainPointsByNumber) {
    const std::map<std::string, std::array<double, 2>> points = {{"101", {5500000.25, 7500000.5}},
                                                                 {"12345678901", {1, 2}}};
    const TerrainLookup lookup = [&](const std::string& n) -> std::optional<std::array<double, 2>> {
        const auto it = points.find(n);
        if (it == points.end()) return std::nullopt;
        return it->second;
    };
    DigitizerCalibration cal;
    EXPECT_TRUE(cal.FetchTerrain(0, "101", lookup));
    EXPECT_EQ(cal.Rows[0].NumberT, "101");
    EXPECT_EQ(cal.Rows[0].Xt, 5500000.25);
    EXPECT_EQ(cal.Rows[0].Yt, 7500000.5);
    EXPECT_FALSE(cal.FetchTerrain(0, "999", lookup));
    EXPECT_EQ(cal.Rows[0].NumberT, "101");  // left as it was
    EXPECT_TRUE(cal.FetchTerrain(99, "12345678901", lookup));
    EXPECT_EQ(cal.Rows[99].NumberT, "12345678901");
    // The number exists in the lookup, so these two refusals can only come from the row index,
    // which must be 0 to 99.
    EXPECT_FALSE(cal.FetchTerrain(100, "101", lookup));
    EXPECT_FALSE(cal.FetchTerrain(-1, "101", lookup));
}

class CalibrationFile : public ::testing::Test {
protected:
    void SetUp() override {
        // Naming the directory after the running test keeps the files of different tests apart.
        dir_ = fs::path(KAVRO_TEST_BINARY_DIR) / ("kal_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears what an interrupted run may have left behind, since TearDown would not have run
        // then.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string path(const std::string& n) const { return (dir_ / n).string(); }
    // Reads in binary mode, so the text searched is exactly the bytes on disk, line ends included.
    static std::string slurp(const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    fs::path dir_;
};

TEST_F(CalibrationFile, SavedRowsLoadBackUpToTheFirstWithoutTabletX) {
    DigitizerCalibration cal;
    cal.Helmert = false;
    setRow(cal, 0, 1000, 2000, {5500001.234, 7500002.5});
    // This row has a tablet point but no terrain point. It must still be saved, since only a
    // missing tablet X ends the list.
    setRow(cal, 1, 30000, 4000, {NoValue, NoValue});
    cal.Rows[1].NumberT.clear();
    setRow(cal, 2, 15000, 40000, {12345678.91, -0.5});
    setRow(cal, 4, 1, 1, {1, 1});  // beyond the empty row 4: not saved
    ASSERT_TRUE(cal.Save(path("a.kal"), 2));
    const std::string text = slurp(path("a.kal"));
    EXPECT_NE(text.find("Helm=0"), std::string::npos) << text;
    // An absent coordinate is written as 1e20; key 2 of a section is the terrain X.
    EXPECT_NE(text.find("2=1e20"), std::string::npos) << text;
    // Section numbers are the row index plus one, so [5] would be the row set beyond the gap.
    EXPECT_EQ(text.find("[5]"), std::string::npos) << text;

    DigitizerCalibration back;
    setRow(back, 7, 1, 1, {1, 1});  // cleared by the load
    ASSERT_TRUE(back.Load(path("a.kal")));
    EXPECT_FALSE(back.Helmert);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const CalibrationRow &a = cal.Rows[static_cast<std::size_t>(i)], &b = back.Rows[static_cast<std::size_t>(i)];
        EXPECT_EQ(b.NumberT, a.NumberT);
        EXPECT_EQ(b.NumberD, a.NumberD);
        EXPECT_EQ(b.Xd, a.Xd);
        EXPECT_EQ(b.Yd, a.Yd);
        EXPECT_EQ(present(b.Xt), present(a.Xt));
        if (present(a.Xt)) {
            // The tolerance is half a unit of the second decimal: 5500001.234 rounded to
            // 5500001.23 is 0.004 off.
            EXPECT_NEAR(b.Xt, a.Xt, 0.005);
            EXPECT_NEAR(b.Yt, a.Yt, 0.005);
        }
    }
    EXPECT_TRUE(back.Rows[3].NumberD.empty());
    EXPECT_FALSE(present(back.Rows[4].Xd));
    EXPECT_FALSE(present(back.Rows[7].Xd));

    // Helmert writes no Helm key and reads as Helmert; a save replaces the file.
    back.Helmert = true;
    ASSERT_TRUE(back.Save(path("a.kal"), 2));
    EXPECT_EQ(slurp(path("a.kal")).find("Helm"), std::string::npos);
    DigitizerCalibration again;
    // Starts from the opposite value, so that the check below shows Load setting the flag even
    // when the key is missing.
    again.Helmert = false;
    ASSERT_TRUE(again.Load(path("a.kal")));
    EXPECT_TRUE(again.Helmert);
}

TEST_F(CalibrationFile, OldFilesAndOddValues) {
    // The unnamed stream closes at the end of this statement, so the file is complete before Load
    // opens it. Keys 1 to 3 are the terrain number, X and Y, and 4 to 6 the same for the tablet.
    // Section 2 has 1e20 as its tablet X, which counts as absent and ends the reading before
    // section 3.
    std::ofstream(path("b.kal"), std::ios::binary)
        << "[T]\r\nHelm=1\r\n[1]\r\n1=A2345678901234\r\n2=10.5\r\n3=x\r\n4=123456789\r\n5=7\r\n6=8\r\n"
           "[2]\r\n1=B\r\n5=1e20\r\n[3]\r\n1=C\r\n2=1\r\n3=2\r\n4=3\r\n5=4\r\n6=5\r\n";
    DigitizerCalibration cal;
    ASSERT_TRUE(cal.Load(path("b.kal")));
    EXPECT_TRUE(cal.Helmert);
    // Terrain numbers are cut to 11 characters, and tablet numbers to 7.
    EXPECT_EQ(cal.Rows[0].NumberT, "A2345678901");
    EXPECT_EQ(cal.Rows[0].NumberD, "1234567");
    EXPECT_EQ(cal.Rows[0].Xt, 10.5);
    // The text "x" is no number, so the coordinate counts as absent.
    EXPECT_FALSE(present(cal.Rows[0].Yt));
    // The terrain number of the section that ends the reading is still taken over.
    EXPECT_EQ(cal.Rows[1].NumberT, "B");
    EXPECT_TRUE(cal.Rows[2].NumberT.empty());  // reading stopped at row 2
    DigitizerCalibration none;
    // Accepts either outcome for a missing file: Load returns false, or it returns true and leaves
    // the first row without a tablet X.
    EXPECT_FALSE(none.Load(path("missing.kal")) && present(none.Rows[0].Xd));
}

class CalibrationSession : public ::testing::Test {
protected:
    // Qt allows one application object per process, hence the check for an existing one. It keeps
    // references to argc and argv, so these are static and outlive this function.
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "kavro_tests";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
    }
};

// The recorded calibration played through a pseudo-terminal: three fitting
// points read from the tablet, their terrain points typed by number.
TEST_F(CalibrationSession, RecordedPacketsCalibrateTheTablet) {
    const std::vector<Packet> session = testsupport::ReadSession(dataPath("calibration_6byte.hex"));
    ASSERT_EQ(session.size(), 1u + 3 * 6);
    const std::map<std::string, std::array<double, 2>> terrain = {
        {"101", terrainOf(1000, 2000)}, {"102", terrainOf(30000, 4000)}, {"103", terrainOf(15000, 40000)}};
    const TerrainLookup lookup = [&](const std::string& n) -> std::optional<std::array<double, 2>> {
        const auto it = terrain.find(n);
        if (it == terrain.end()) return std::nullopt;
        return it->second;
    };

    testsupport::PtyTablet tablet;
    ASSERT_TRUE(tablet.ok());
    TabletPort port;
    PortSettings s = PortSettingsFromOptions(1, 9600, 0, 1);
    // The device derived from port number 1 is replaced by the pseudo-terminal's; the other
    // settings stay as the options gave them.
    s.device = tablet.Device();
    port.Configure(s);
    ASSERT_TRUE(port.Open());
    DigitizerCalibration cal;
    std::size_t arrived = 0, sent = 0;
    std::vector<int> appended;
    // The callback counts the bytes ReadTablet consumed as the drop in the waiting count. Each new
    // row then fetches the terrain point numbered 101 plus its index, so the points must be
    // recorded in the order of the terrain table.
    port.DataAvailable = [&] {
        const std::size_t before = port.waiting();
        const int row = cal.ReadTablet(port, TabletType::Kurta6Byte);
        arrived += before - port.waiting();
        if (row >= 0) {
            appended.push_back(row);
            cal.FetchTerrain(row, std::to_string(101 + row), lookup);
        }
    };
    for (const Packet& p : session) {
        ASSERT_TRUE(tablet.Send(p));
        sent += p.size();
        // Consumed and still waiting bytes are added up, so the condition holds once the packet
        // has crossed the terminal, whether or not the callback has taken it.
        ASSERT_TRUE(testsupport::ProcessUntil([&] { return arrived + port.waiting() == sent; }));
    }
    EXPECT_EQ(appended, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(cal.Rows[1].Xd, 4000);
    EXPECT_EQ(cal.Rows[1].Yd, 30000);
    ASSERT_TRUE(cal.Calculate()) << cal.MemoText();
    const DigitizerCoefficients c = cal.Coefficients();
    // The last pair lies outside the fitting points, so it also tests extrapolation.
    for (const auto& [u, v] : {std::pair{1000, 2000}, std::pair{15000, 40000}, std::pair{60000, 123}}) {
        const auto want = terrainOf(u, v), got = apply(c, u, v);
        EXPECT_NEAR(got[0], want[0], 1e-6);
        EXPECT_NEAR(got[1], want[1], 1e-6);
    }
}

}  // namespace
}  // namespace kavro::digitiser
