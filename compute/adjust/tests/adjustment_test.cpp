/*
 * Runs horizontal and levelling adjustments on small networks and checks the results against numpy
 * values read from text files, against literals and against the Polish status messages. A network
 * builder fills the engine's tables by row, go() counts the rows and runs one engine method, and
 * the results land in the same tables. Because a run overwrites its own input, tests that compare
 * with an earlier state copy the engine first. Stop and the last message are looked at before the
 * numbers, since a stopped run leaves no results to compare.
 */
#include "compute/adjust/adjustment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace kavro::adjust {
namespace {

// Gon per radian, about 63.662: dividing an angle in gon by it gives the radians that std::cos and
// std::sin take.
constexpr double kRhoG = 200.0 / 3.14159265358979323846;

// Values written by adjust_reference.py (numpy), keyed "case key".
const std::map<std::string, double>& reference() {
    // A function-local static, so the file is read once, at the first lookup, and shared by all
    // tests of the run. If the file cannot be opened the map stays empty and each lookup in refv()
    // fails with its key.
    static const std::map<std::string, double> values = [] {
        std::map<std::string, double> m;
        std::ifstream in(std::string(KAVRO_SOURCE_DIR) + "/compute/adjust/tests/data/adjust_reference.txt");
        std::string line;
        while (std::getline(in, line)) {
            if (line.empty() || line[0] == '#') continue;
            std::istringstream s(line);
            std::string c, k;
            double v = 0;
            // Fields are split at whitespace, so neither the case nor the key may contain a blank.
            // The two are joined by one blank, which gives lookups such as "ghilani m0"; a
            // repeated pair keeps the later value.
            s >> c >> k >> v;
            m[c + " " + k] = v;
        }
        return m;
    }();
    return values;
}

// A missing key is reported by name, and the NAN returned makes the EXPECT_NEAR that uses it fail
// as well, because no difference to NAN is within a tolerance. The test goes on, so several
// missing keys show up in one run.
double refv(const std::string& key) {
    const auto it = reference().find(key);
    EXPECT_NE(it, reference().end()) << key;
    return it == reference().end() ? NAN : it->second;
}

// One engine with the messages it has shown. The row helpers take Lp, the 1-based number the
// messages use, while the tables are 0-based: Lp 3 is index 2. They set just the fields passed in
// and return the row, so a test can add an error or another field to it.
struct Net {
    Twyrownania w;
    std::vector<std::string> messages;
    Net() {
        // The handler holds a pointer to this Net. Copying w into another Net copies the handler
        // along with it, so the copy would report into the first Net's list until its ShowMessage
        // is set anew.
        w.ShowMessage = [this](const std::string& m) { messages.push_back(m); };
    }
    TAdjPoint& point(int lp, const std::string& n, double x, double y, bool control = false) {
        TAdjPoint& p = w.Points[static_cast<std::size_t>(lp - 1)];
        p.Number = n;
        p.X = x;
        p.Y = y;
        p.IsControl = control ? 1 : 0;
        return p;
    }
    TAdjDistance& distance(int lp, const std::string& f, const std::string& t, double v, double m) {
        TAdjDistance& d = w.Distances[static_cast<std::size_t>(lp - 1)];
        d.FromPoint = f;
        d.ToPoint = t;
        d.Value = v;
        d.M = m;
        return d;
    }
    TAdjDirection& direction(int lp, const std::string& s, const std::string& t, double v, double m) {
        TAdjDirection& d = w.Directions[static_cast<std::size_t>(lp - 1)];
        d.Station = s;
        d.Target = t;
        d.Value = v;
        d.M = m;
        return d;
    }
    TAdjAngle& angle(int lp, const std::string& l, const std::string& s, const std::string& r, double v, double m) {
        TAdjAngle& a = w.Angles[static_cast<std::size_t>(lp - 1)];
        a.LeftTarget = l;
        a.Station = s;
        a.RightTarget = r;
        a.Value = v;
        a.M = m;
        return a;
    }
    TAdjHeight& height(int lp, const std::string& n, double h, bool benchmark = false) {
        TAdjHeight& r = w.Heights[static_cast<std::size_t>(lp - 1)];
        r.Number = n;
        r.H = h;
        r.IsBenchmark = benchmark ? 1 : 0;
        return r;
    }
    TAdjHeightDiff& diff(int lp, const std::string& f, const std::string& t, double v, double m) {
        TAdjHeightDiff& d = w.HeightDiffs[static_cast<std::size_t>(lp - 1)];
        d.FromPoint = f;
        d.ToPoint = t;
        d.Value = v;
        d.M = m;
        return d;
    }
    const TAdjPoint& P(int lp) const { return w.Points[static_cast<std::size_t>(lp - 1)]; }
    const TAdjHeight& H(int lp) const { return w.Heights[static_cast<std::size_t>(lp - 1)]; }
    // Messages pile up over several runs and are not cleared by go(), so this is the text of the
    // latest run that showed one.
    std::string last() const { return messages.empty() ? "" : messages.back(); }
    // The rows are counted before each run because tests add, empty and move rows directly in the
    // tables, and the counts would otherwise describe the state before the change.
    void go(void (Twyrownania::*run)()) {
        w.CountRows();
        (w.*run)();
    }
};

// Ghilani (2010) Ex. 12.6: A fixed, B, C, D from six height differences.
void ghilani(Net& r) {
    // The given heights follow from the first three differences, e.g. B = 437.596 + 10.509 =
    // 448.105. The loops do not close exactly: A-B-C gives 10.509 + 5.360 = 15.869 against 15.881
    // observed directly, so there are 12 mm to distribute and the corrections are not zero.
    r.height(1, "A", 437.596, true);
    r.height(2, "B", 448.105);
    r.height(3, "C", 453.465);
    r.height(4, "D", 444.942);
    r.diff(1, "A", "B", 10.509, 0.006);
    r.diff(2, "B", "C", 5.360, 0.004);
    r.diff(3, "C", "D", -8.523, 0.005);
    r.diff(4, "D", "A", -7.348, 0.003);
    r.diff(5, "B", "D", -3.167, 0.004);
    r.diff(6, "A", "C", 15.881, 0.012);
}

// Benning (2011) Ex. 8-3: 1 and 2 fixed; X north, Y east.
void benning(Net& r) {
    // The points form a square of side 1000, and directions are in gon with a zero of their own at
    // each station. From 1 the azimuth is 150 to point 4 and 200 to point 3, hence the readings
    // near 0 and 50; from 3 the azimuths to 1, 2 and 4 are 0, 50 and 100.
    r.point(1, "1", 1000, 0, true);
    r.point(2, "2", 1000, 1000, true);
    r.point(3, "3", 0, 0);
    r.point(4, "4", 0, 1000);
    const double md = 0.001, ms = 0.01;
    r.direction(1, "1", "3", 50.001, md);
    r.direction(2, "1", "4", 0.000, md);
    r.direction(3, "2", "3", 49.998, md);
    r.direction(4, "2", "4", 0.000, md);
    r.direction(5, "3", "1", 0.000, md);
    r.direction(6, "3", "2", 49.999, md);
    r.direction(7, "3", "4", 99.997, md);
    r.distance(1, "1", "3", 1000.02, ms);
    r.distance(2, "1", "4", 1414.20, ms);
    r.distance(3, "2", "3", 1414.24, ms);
    r.distance(4, "2", "4", 999.98, ms);
    r.distance(5, "3", "4", 1000.00, ms);
}

TEST(AdjustReferenceTest, GhilaniLevellingMatchesTheReference) {
    Net r;
    ghilani(r);
    r.go(&Twyrownania::AdjustLevelling);
    ASSERT_FALSE(r.w.Stop) << r.last();
    // The tolerance is relative, one millionth of the reference value, so it keeps its meaning
    // whatever the size of m0.
    EXPECT_NEAR(r.w.M0, refv("ghilani m0"), 1e-6 * refv("ghilani m0"));
    EXPECT_EQ(r.last(), "Wyrównanie sieci niwelacyjnej zakończone. Ogólny test sieci: mo=      0.651 (powinno być mo=1)");
    const char* names[] = {"B", "C", "D"};
    // The text is compared whole, including the padding in front of m0 and its three decimals, so
    // a change of number format fails here.
    for (int i = 0; i < 3; ++i) {
        const TAdjHeight& h = r.H(i + 2);
        EXPECT_NEAR(h.HAdj, refv(std::string("ghilani H_") + names[i]), 1e-6) << names[i];
        EXPECT_NEAR(h.MHAdj, refv(std::string("ghilani mH_") + names[i]), 1e-7) << names[i];
        // Exact equality: the run copies the adjusted height into H of a free point. The bench
        // mark below keeps the typed height in H, and its HAdj only comes close to it.
        EXPECT_EQ(h.H, h.HAdj);
    }
    EXPECT_NEAR(r.H(1).HAdj, 437.596, 1e-6);
    EXPECT_EQ(r.H(1).H, 437.596);
    // In levelling the error of a bench mark given without one comes out tiny but not zero. Fixed
    // points of the horizontal network give exactly 0, so the two must not be tested alike.
    EXPECT_GT(r.H(1).MHAdj, 0);
    EXPECT_LT(r.H(1).MHAdj, 1e-4);
    for (int i = 0; i < 6; ++i) {
        const TAdjHeightDiff& d = r.w.HeightDiffs[static_cast<std::size_t>(i)];
        EXPECT_NEAR(d.Correction, refv("ghilani v_" + std::to_string(i + 1)), 1e-6);
        // Fixes the sign of the correction: it is added to the observed value to give the adjusted
        // one.
        EXPECT_NEAR(d.ValueAdj, d.Value + d.Correction, 1e-12);
        EXPECT_NEAR(d.MAdj, refv("ghilani mDh_" + std::to_string(i + 1)), 1e-7);
    }
}

TEST(AdjustReferenceTest, BenningAfterOneIterationMatchesTheReference) {
    Net r;
    benning(r);
    r.go(&Twyrownania::AdjustHorizontal);
    ASSERT_FALSE(r.w.Stop) << r.last();
    // The engine replaced the free points' coordinates; the window puts the
    // approximate ones back, then "Kolejna iteracja" takes the results.
    r.w.Points[2].X = 0;
    r.w.Points[2].Y = 0;
    r.w.Points[3].X = 0;
    r.w.Points[3].Y = 1000;
    // True means that results were copied into the free rows. The second run therefore linearises
    // at the first run's solution instead of at the round coordinates just restored.
    ASSERT_TRUE(r.w.NextIteration());
    EXPECT_TRUE(r.w.Modified);
    r.go(&Twyrownania::AdjustHorizontal);
    ASSERT_FALSE(r.w.Stop) << r.last();
    // Control points count as parameters too: 4 points with 2 coordinates each, plus one
    // orientation for each of the stations 1, 2 and 3, make 11.
    EXPECT_EQ(r.w.ParameterCount, 2 * 4 + 3);
    // Seven directions, five distances and one equation for each coordinate of the two control
    // points make 16, which leaves 16 - 11 = 5 redundant observations for m0.
    EXPECT_EQ(r.w.EquationCount, 7 + 5 + 4);
    EXPECT_NEAR(r.w.M0, refv("benning m0"), 1e-6 * refv("benning m0"));
    // Repeats the check against a literal, so that a reference file regenerated with another value
    // does not pass unnoticed. The coordinates further down are pinned in the same way.
    EXPECT_NEAR(r.w.M0, 0.457458, 1e-6 * 0.457458);
    for (int lp : {3, 4}) {
        const std::string p = std::to_string(lp);
        const TAdjPoint& q = r.P(lp);
        EXPECT_NEAR(q.XAdj, refv("benning X_" + p), 1e-6) << p;
        EXPECT_NEAR(q.YAdj, refv("benning Y_" + p), 1e-6) << p;
        EXPECT_NEAR(q.MXAdj, refv("benning mx_" + p), 1e-7) << p;
        EXPECT_NEAR(q.MYAdj, refv("benning my_" + p), 1e-7) << p;
        EXPECT_NEAR(q.MPAdj, std::hypot(q.MXAdj, q.MYAdj), 1e-12);
        EXPECT_NEAR(q.EllipseA, refv("benning A_" + p), 1e-7) << p;
        EXPECT_NEAR(q.EllipseB, refv("benning B_" + p), 1e-7) << p;
        EXPECT_NEAR(q.EllipseAz, refv("benning Az_" + p), 1e-5) << p;
    }
    EXPECT_NEAR(r.P(3).XAdj, -0.0231397, 1e-6);
    EXPECT_NEAR(r.P(3).YAdj, -0.0100855, 1e-6);
    EXPECT_NEAR(r.P(4).XAdj, 0.0163266, 1e-6);
    EXPECT_NEAR(r.P(4).YAdj, 999.9904101, 1e-6);
    for (int lp : {1, 2}) {
        const TAdjPoint& q = r.P(lp);
        // Control points without a given error are held fixed, so their errors and ellipse are
        // exactly 0, while the adjusted coordinates may still differ from the given ones by
        // rounding.
        EXPECT_EQ(q.MXAdj, 0);
        EXPECT_EQ(q.EllipseA, 0);
        EXPECT_NEAR(q.XAdj, q.X, 1e-8);
    }
    for (int i = 0; i < 7; ++i) {
        const TAdjDirection& d = r.w.Directions[static_cast<std::size_t>(i)];
        EXPECT_NEAR(d.Correction, refv("benning vdir_" + std::to_string(i + 1)), 1e-8);
        EXPECT_NEAR(d.MAdj, refv("benning mdir_" + std::to_string(i + 1)), 1e-8);
    }
    for (int i = 0; i < 5; ++i) {
        const TAdjDistance& d = r.w.Distances[static_cast<std::size_t>(i)];
        EXPECT_NEAR(d.Correction, refv("benning vdist_" + std::to_string(i + 1)), 1e-7);
        EXPECT_NEAR(d.ValueAdj, d.Value + d.Correction, 1e-9);
        EXPECT_NEAR(d.MAdj, refv("benning mdist_" + std::to_string(i + 1)), 1e-7);
    }
}

// A network of directions, distances and angles around six points.
void mixed(Net& r) {
    // The observed values do not fit these coordinates: every distance is entered as 100, though
    // A-E is hypot(105.27, 222.98), about 246.58. The network therefore serves to compare one run
    // with another, to test coefficients and to provoke messages, not to give meaningful
    // coordinates.
    r.point(1, "A", 5000.00, 3000.00, true);
    r.point(2, "B", 5400.31, 3150.77, true);
    r.point(3, "C", 5210.44, 3480.12);
    r.point(4, "D", 4870.91, 3390.56);
    r.point(5, "E", 5105.27, 3222.98);
    r.point(6, "F", 5350.66, 2820.40);
    const char* d[][2] = {{"A", "E"}, {"B", "E"}, {"C", "E"}, {"D", "E"}, {"A", "D"}, {"B", "C"}, {"B", "F"}, {"A", "F"}};
    for (int i = 0; i < 8; ++i) r.distance(i + 1, d[i][0], d[i][1], 100, 0.005);
    // Directions are observed from E, C and F only, so the network has three orientation
    // parameters and 2 * 6 + 3 = 15 parameters in all. Tests that add points or look up an
    // orientation rely on this.
    const char* s[][2] = {{"E", "A"}, {"E", "B"}, {"E", "C"}, {"E", "D"}, {"C", "B"}, {"C", "E"}, {"F", "A"}, {"F", "B"}};
    for (int i = 0; i < 8; ++i) r.direction(i + 1, s[i][0], s[i][1], 10.0 * i, 0.001);
    r.angle(1, "A", "D", "E", 50, 0.0015);
    r.angle(2, "C", "B", "F", 300, 0.0015);
    r.angle(3, "D", "C", "B", 100, 0.0015);
}

TEST(AdjustEquationTest, CoefficientsAreCentralDifferencesOfTheComputedValues) {
    Net r;
    mixed(r);
    r.w.CountRows();
    // No adjustment runs in this test, so the parameter layout is prepared by hand before any
    // equation is built and before OrientParam() is asked.
    ASSERT_TRUE(r.w.PrepareHorizontalLayout());
    // Takes each coordinate coefficient of one equation and compares it with the slope of
    // Computed, found by moving that coordinate 1 mm up and down and building the equation again
    // at both places.
    auto check = [&](const char* kind, int row, auto build) {
        const Equation e = build(row);
        for (const Term& t : e.Terms) {
            if (t.Param >= 2 * 6) continue;  // the orientation's -1
            TAdjPoint& p = r.w.Points[static_cast<std::size_t>(t.Param / 2)];
            // Coordinates come first in the numbering, two per table row: an even number is X, an
            // odd one Y. Parameter 9 is row index 9 / 2 = 4 with remainder 1, the Y of point E.
            double& c = t.Param % 2 == 0 ? p.X : p.Y;
            const double keep = c, h = 1e-3;
            c = keep + h;
            const double up = build(row).Computed;
            c = keep - h;
            const double down = build(row).Computed;
            // The coordinate is put back before the next term, because c refers to the engine's
            // own table and every later equation would otherwise be built from shifted points.
            c = keep;
            EXPECT_NEAR(t.Coef, (up - down) / (2 * h), 1e-9) << kind << " " << row + 1 << " parameter " << t.Param;
        }
    };
    for (int i = 0; i < 8; ++i) check("distance", i, [&](int k) { return r.w.DistanceEquation(k); });
    for (int i = 0; i < 8; ++i) check("direction", i, [&](int k) { return r.w.DirectionEquation(k); });
    for (int i = 0; i < 3; ++i) check("angle", i, [&](int k) { return r.w.AngleEquation(k); });
    EXPECT_EQ(r.w.DirectionEquation(0).Terms.back().Coef, -1.0);
    // OrientParam() takes the 0-based row of a point: 4 is E, the station of the first direction.
    // Row 0 is A, from which no direction is observed, so it has no orientation and gives -1.
    EXPECT_EQ(r.w.DirectionEquation(0).Terms.back().Param, r.w.OrientParam(4));
    EXPECT_EQ(r.w.OrientParam(0), -1);
}

TEST(AdjustEquationTest, AngleFreeTermIsBroughtIntoHalfACircle) {
    Net r;
    r.point(1, "S", 0, 0, true);
    r.point(2, "L", 100, 0, true);
    r.point(3, "R", 100 * std::cos(0.001 / kRhoG), 100 * std::sin(0.001 / kRhoG));
    // Seen from S, L lies at azimuth 0 and R at 0.001 gon, so the computed angle is 0.001.
    // Observed minus computed is 399.9990 - 0.001 = 399.998, and taking off a full circle of 400
    // leaves -0.0020, the free term expected below.
    r.angle(1, "L", "S", "R", 399.9990, 0.001);
    r.distance(1, "S", "R", 100, 0.01);
    r.go(&Twyrownania::CheckHorizontal);
    ASSERT_FALSE(r.w.Stop) << r.last();
    EXPECT_NEAR(r.w.Angles[0].Correction, -0.0020, 1e-9);
    EXPECT_EQ(r.last(), "Kontrola danych sieci poziomej zakończona pomyślnie. Patrz \"wyrazy wolne\" w kolumnach \"popr\"");
    // The check writes the free terms into the correction columns but leaves the reduced distances
    // and the adjusted coordinates empty.
    EXPECT_EQ(r.w.Distances[0].Reduced, NoValue);
    EXPECT_EQ(r.P(3).XAdj, NoValue);
}

// One change to a fresh mixed() network and the message it must lead to. Because the network is
// built anew for each case, no change carries over into the next.
struct CheckCase {
    const char* name;
    std::function<void(Net&)> change;
    std::string message;  // empty: the check passes
};

TEST(AdjustCheckTest, HorizontalChecksNameTheRow) {
    // The limits are tested from both sides where it matters: a direction of 400 is accepted and
    // 400.0001 is not. Messages are compared letter for letter, with their case, double blanks and
    // uneven spacing after "Lp", so they must be kept exactly as the engine shows them.
    const std::vector<CheckCase> cases = {
        {"direction of 400 passes", [](Net& r) { r.w.Directions[0].Value = 400; }, ""},
        {"direction of 400.0001 fails", [](Net& r) { r.w.Directions[1].Value = 400.0001; },
         "BŁĄD: Wczytaj kierunek Lp= 2"},
        {"distance of 1000000 passes", [](Net& r) { r.w.Distances[0].Value = 1000000; }, ""},
        {"distance of 0 fails", [](Net& r) { r.w.Distances[2].Value = 0; }, "BŁĄD: Wczytaj odległość Lp= 3"},
        {"angle above 400 fails", [](Net& r) { r.w.Angles[0].Value = 400.5; }, "BŁĄD: Wczytaj kąt Lp= 1"},
        {"direction error of 1 passes", [](Net& r) { r.w.Directions[0].M = 1; }, ""},
        {"empty direction error fails", [](Net& r) { r.w.Directions[3].M = NoValue; },
         "BŁĄD: Wczytaj wartość błędu \"kierunku\" Lp= 4"},
        {"distance error above 10 fails", [](Net& r) { r.w.Distances[1].M = 10.5; },
         "BŁĄD: Wczytaj wartość błędu \"odległości\" Lp= 2"},
        {"negative my fails", [](Net& r) { r.w.Points[4].MY = -0.001; }, "BŁĄD: Ujemna wartość błędu punktu : Lp= 5"},
        {"points A, B, A",
         [](Net& r) {
             // All tables this network uses are emptied first, which leaves three points and one
             // distance. The repeated number is then found between rows 1 and 3 although row 2
             // lies between them, and the message names both.
             for (auto& p : r.w.Points) p = {};
             for (auto& d : r.w.Distances) d = {};
             for (auto& d : r.w.Directions) d = {};
             for (auto& a : r.w.Angles) a = {};
             r.point(1, "A", 0, 0, true);
             r.point(2, "B", 0, 100, true);
             r.point(3, "A", 50, 50);
             r.distance(1, "A", "B", 100, 0.01);
         },
         "BŁĄD: Identyczne punkty w tabeli \"współrzędne\" Lp = 1 oraz 3"},
        {"distance to itself", [](Net& r) { r.w.Distances[1].ToPoint = r.w.Distances[1].FromPoint; },
         "BŁĄD: Identyczne punkty w tabeli \"odległości\",  Lp= 2"},
        {"angle with a repeated point", [](Net& r) { r.w.Angles[1].RightTarget = r.w.Angles[1].LeftTarget; },
         "BŁĄD: Identyczne punkty w tabeli \"kąty\",  Lp= 2"},
        {"unknown right target", [](Net& r) { r.w.Angles[2].RightTarget = "Z"; },
         "BŁĄD: W tablicy \"współrzędne\" brak punktu zamieszczonego w tablicy \"kąty\" w polu \"cel prawy\" Lp = 3"},
        {"unknown station", [](Net& r) { r.w.Directions[5].Station = "Z"; },
         "BŁĄD: W tablicy \"współrzędne\" brak punktu zamieszczonego w tablicy \"kierunki\" w polu \"od punktu\" Lp = 6"},
        {"\"12\" and \"12 \" are two points", [](Net& r) { r.w.Distances[7].ToPoint = "F "; },
         "BŁĄD: W tablicy \"współrzędne\" brak punktu zamieszczonego w tablicy \"odległości\" w polu \"do punktu\" Lp= 8"},
        {"an unobserved point", [](Net& r) { r.point(7, "G", 1, 1); },
         "BłĄD: W tablicach \"obserwacji\" nie występuje punkt zamieszczony w tablicy \"współrzędne\" Lp = 7"},
        {"one control point", [](Net& r) { r.w.Points[1].IsControl = 0; },
         "BŁĄD: Zaznacz punkty dowiązania sieci poziomej,  minimum 2. Możesz również wpisać ich błędy: mp lub mx,my"},
    };
    for (const CheckCase& c : cases) {
        Net r;
        mixed(r);
        c.change(r);
        // Copied after the change but before the run, so that any difference found later was made
        // by the check itself.
        const Twyrownania before = r.w;
        r.go(&Twyrownania::CheckHorizontal);
        if (c.message.empty()) {
            EXPECT_FALSE(r.w.Stop) << c.name << ": " << r.last();
        } else {
            EXPECT_TRUE(r.w.Stop) << c.name;
            EXPECT_EQ(r.last(), c.message) << c.name;
            // The check stops at the first failure: one message, and no free terms written into
            // the distances.
            EXPECT_EQ(r.messages.size(), 1u) << c.name;
            for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(r.w.Distances[i].Correction, before.Distances[i].Correction);
        }
    }
}

TEST(AdjustCheckTest, TwoNumbersDifferingByABlankAreTwoPoints) {
    Net r;
    mixed(r);
    // The old point F in row 6 becomes "F " together with the observations that name it, and a new
    // "F" in row 7 gets three distances of its own. If numbers were trimmed before comparing, rows
    // 6 and 7 would be refused as identical points.
    r.point(7, "F", 5300, 2800);
    r.w.Points[5].Number = "F ";
    r.w.Distances[6].ToPoint = "F ";
    r.w.Distances[7].ToPoint = "F ";
    r.w.Directions[6].Station = "F ";
    r.w.Directions[7].Station = "F ";
    r.w.Angles[1].RightTarget = "F ";
    r.distance(9, "F", "A", 300, 0.01);
    r.distance(10, "F", "B", 300, 0.01);
    r.distance(11, "F", "C", 300, 0.01);
    r.go(&Twyrownania::AdjustHorizontal);
    EXPECT_FALSE(r.w.Stop) << r.last();
    // Seven points and still three stations with directions: E, C and "F ".
    EXPECT_EQ(r.w.ParameterCount, 2 * 7 + 3);
}

TEST(AdjustCheckTest, EmptyTablesSayWhatIsMissing) {
    Net r;
    r.go(&Twyrownania::AdjustHorizontal);
    // Points are asked for before observations, so adding a single point moves the same call on to
    // its next message.
    EXPECT_EQ(r.last(), "Brak współrzędnych !");
    r.point(1, "A", 0, 0, true);
    r.go(&Twyrownania::AdjustHorizontal);
    EXPECT_EQ(r.last(), "Brak obserwacji !");
    // Adjusting and checking word the lack of heights differently, so both texts are pinned here
    // with the height table still empty.
    r.go(&Twyrownania::AdjustLevelling);
    EXPECT_EQ(r.last(), "Brak wysokości punktów dowiązania !");
    r.go(&Twyrownania::CheckLevelling);
    EXPECT_EQ(r.last(), "Brak punktów dowiązania !");
    r.height(1, "A", 100, true);
    r.go(&Twyrownania::DesignLevelling);
    EXPECT_EQ(r.last(), "Brak przewyższeń !");
}

TEST(AdjustHorizontalTest, NoRedundancyClosesWithoutM0) {
    Net r;
    r.point(1, "A", 0, 0, true);
    r.point(2, "B", 0, 100, true);
    r.point(3, "P", 50, 50);
    r.distance(1, "A", "P", 70.7, 0.01);
    r.distance(2, "B", "P", 70.72, 0.01);
    // Set beforehand so that the comparison below does not depend on the value a new engine starts
    // with.
    r.w.M0 = 0;
    r.go(&Twyrownania::AdjustHorizontal);
    ASSERT_FALSE(r.w.Stop) << r.last();
    EXPECT_EQ(r.last(), "Wyrównanie sieci poziomej zakończone.");
    EXPECT_EQ(r.w.M0, 0);
    // Two distances and four control coordinates face 2 * 3 = 6 parameters. With no redundancy m0
    // would be a division by zero, so the run closes with the shorter message and shows no m0.
    EXPECT_EQ(r.w.EquationCount, r.w.ParameterCount);
    // Unit weight: the mean error of the distance is its a-priori error.
    EXPECT_NEAR(r.w.Distances[0].MAdj, 0.01, 1e-6);
    // The starting point (50, 50) lies 70.7107 from A; after the run P satisfies the observed
    // 70.7, which two distances alone can do exactly.
    EXPECT_NEAR(std::hypot(r.P(3).X - 0, r.P(3).Y - 0), 70.7, 1e-6);
}

TEST(AdjustHorizontalTest, DesignGivesTheAdjustmentsErrorsAtUnitM0) {
    Net a;
    benning(a);
    a.go(&Twyrownania::AdjustHorizontal);
    ASSERT_FALSE(a.w.Stop);
    // Errors scaled by m0 give m0 = 1 at the adjusted coordinates.
    const double m0 = a.w.M0;
    // Weights go with 1/m², so multiplying every given error by m0 divides [pvv] by m0² and brings
    // the new m0 to 1. With m0 = 0.5, errors of 0.01 become 0.005 and the weights grow fourfold.
    for (auto& d : a.w.Directions) d.M *= m0;
    for (auto& d : a.w.Distances) d.M *= m0;
    Net again;
    again.w = a.w;
    // The handler copied with a.w would still write into the messages of a, so it is removed here
    // and replaced by one of design's own further down.
    again.w.ShowMessage = nullptr;
    again.go(&Twyrownania::AdjustHorizontal);
    ASSERT_NEAR(again.w.M0, 1.0, 1e-3);
    Net design;
    design.w = a.w;
    design.w.ShowMessage = [&](const std::string& m) { design.messages.push_back(m); };
    // An adjustment would refuse a distance of -5. The design needs the geometry and the given
    // errors, not observed values, so it goes through, and the value stands at 0 afterwards.
    design.w.Distances[2].Value = -5;
    design.go(&Twyrownania::DesignHorizontal);
    ASSERT_FALSE(design.w.Stop) << design.last();
    EXPECT_EQ(design.last(),
              "Ocena projektu sieci poziomej zakończona. Zobacz wartości błędów w tabelach obserwacji i współrzędnych.");
    EXPECT_EQ(design.w.Distances[2].Value, 0);
    for (int k = 2; k < 4; ++k) {
        // The errors of an adjustment are scaled by its m0 and those of a design are not. Dividing
        // by the remaining m0, which is within 0.001 of 1, makes the two comparable to 1e-9.
        EXPECT_NEAR(design.w.Points[k].MXAdj, again.w.Points[k].MXAdj / again.w.M0, 1e-9);
        EXPECT_NEAR(design.w.Points[k].EllipseA, again.w.Points[k].EllipseA / again.w.M0, 1e-9);
        EXPECT_EQ(design.w.Points[k].XAdj, NoValue);
    }
    for (int i = 0; i < 7; ++i) {
        EXPECT_NEAR(design.w.Directions[i].MAdj, again.w.Directions[i].MAdj / again.w.M0, 1e-9);
        EXPECT_EQ(design.w.Directions[i].Correction, NoValue);
    }
    EXPECT_EQ(design.w.Distances[0].Reduced, NoValue);
}

TEST(AdjustHorizontalTest, OnlyControlPointsWithoutErrorsAreFixed) {
    Net r;
    r.point(1, "A", 0, 0, true);
    // Marked as control but given errors, so B may move within them and gets an error of its own,
    // whereas A without errors stays fixed with exactly 0.
    r.point(2, "B", 0, 100, true).MX = 0.00002;
    r.w.Points[1].MY = 0.00002;
    r.point(3, "P", 50, 50);
    r.distance(1, "A", "P", 70.7107, 0.00001);
    r.distance(2, "B", "P", 70.7107, 0.00001);
    r.distance(3, "A", "B", 100.00001, 0.00001);
    r.go(&Twyrownania::AdjustHorizontal);
    ASSERT_FALSE(r.w.Stop) << r.last();
    EXPECT_EQ(r.P(1).MXAdj, 0);
    EXPECT_GT(r.P(2).MXAdj, 0);
    EXPECT_GT(r.P(3).MXAdj, 0);
    EXPECT_LT(r.P(3).MXAdj, 1e-4);
    EXPECT_GT(r.P(3).EllipseA, 0);
}

TEST(AdjustHorizontalTest, ControlPointWithMpOnlyTakesItsWeightFromMp) {
    Net r;
    mixed(r);
    // The point error splits evenly over both coordinates: mx = my = mp / sqrt(2) = 0.01. The
    // second network enters these two values directly and must give the same [pvv] and errors.
    r.w.Points[1].MP = 0.01 * std::sqrt(2.0);
    r.go(&Twyrownania::AdjustHorizontal);
    ASSERT_FALSE(r.w.Stop) << r.last();
    // The pseudo-observations of B add their squared corrections with m = 0.01.
    Net same;
    mixed(same);
    same.w.Points[1].MX = same.w.Points[1].MY = 0.01;
    same.go(&Twyrownania::AdjustHorizontal);
    EXPECT_NEAR(r.w.SumPVV, same.w.SumPVV, 1e-9 * same.w.SumPVV);
    EXPECT_NEAR(r.P(2).MXAdj, same.P(2).MXAdj, 1e-12);
    EXPECT_GT(r.P(2).MXAdj, 0);
}

TEST(AdjustHorizontalTest, RowsAreUsedWhereTheyStand) {
    Net plain;
    mixed(plain);
    plain.go(&Twyrownania::AdjustHorizontal);
    ASSERT_FALSE(plain.w.Stop) << plain.last();
    Net r;
    mixed(r);
    // Point F moves from row 6 to row 8, rows 6 and 7 left empty; a distance
    // row in the middle moves to the end.
    r.w.Points[7] = r.w.Points[5];
    r.w.Points[5] = TAdjPoint{};
    r.w.Points[6].MX = 0.1;  // not a point: no number, no coordinates
    r.w.Distances[9] = r.w.Distances[2];
    r.w.Distances[2] = TAdjDistance{};
    r.w.CountRows();
    // The count reaches to the last used row rather than telling how many rows are filled: 8 for
    // six points, 10 for eight distances. Loops over a table therefore meet empty rows and have to
    // pass over them.
    EXPECT_EQ(r.w.PointCount, 8);
    EXPECT_EQ(r.w.DistanceCount, 10);
    // Called directly, as the rows were counted just above so that the counts could be looked at.
    r.w.AdjustHorizontal();
    ASSERT_FALSE(r.w.Stop) << r.last();
    // Empty rows take no parameters, so the number stays at 15 although the points now reach to
    // row 8. Results are written to the rows where the points stand, and rows 6 and 7 stay empty.
    EXPECT_EQ(r.w.ParameterCount, plain.w.ParameterCount);
    EXPECT_NEAR(r.w.M0, plain.w.M0, 1e-9 * plain.w.M0);
    EXPECT_NEAR(r.P(8).XAdj, plain.P(6).XAdj, 1e-9);
    EXPECT_NEAR(r.P(8).MXAdj, plain.P(6).MXAdj, 1e-9);
    EXPECT_EQ(r.P(6).XAdj, NoValue);
    EXPECT_EQ(r.P(7).XAdj, NoValue);
    EXPECT_NEAR(r.w.Distances[9].MAdj, plain.w.Distances[2].MAdj, 1e-9);
    EXPECT_EQ(r.w.Distances[2].MAdj, NoValue);
}

TEST(AdjustHorizontalTest, SingularMatrixNamesThePointOrTheStation) {
    {
        // P is reached by one distance only.
        Net r;
        r.point(1, "A", 0, 0, true);
        r.point(2, "B", 0, 100, true);
        r.point(3, "P", 50, 50);
        r.point(4, "Q", 80, 20);
        r.distance(1, "A", "B", 100, 0.01);
        r.distance(2, "A", "P", 70.7, 0.01);
        r.distance(3, "A", "Q", 82.46, 0.01);
        r.distance(4, "B", "Q", 120.4, 0.01);
        r.go(&Twyrownania::AdjustHorizontal);
        EXPECT_TRUE(r.w.Stop);
        // One distance cannot fix the two coordinates of P. Q with two distances is determined, so
        // row 3 is the one named, and no result is written.
        EXPECT_EQ(r.last(), "Układ normalny jest osobliwy. Sprawdź czy punkt Lp= 3 jest powiązany obserwacjami!");
        EXPECT_EQ(r.P(3).XAdj, NoValue);
    }
    {
        // Station S sees two control points only: its orientation is not fixed.
        Net r;
        r.point(1, "A", 0, 0, true);
        r.point(2, "B", 0, 100, true);
        r.point(3, "S", 60, 40);
        // Two directions stand against three unknowns: X, Y and the orientation of S. An
        // orientation has no row in the point table, so the message gives the row of the station.
        r.direction(1, "S", "A", 0, 0.001);
        r.direction(2, "S", "B", 70, 0.001);
        r.go(&Twyrownania::AdjustHorizontal);
        EXPECT_TRUE(r.w.Stop);
        EXPECT_EQ(r.last(), "Układ normalny jest osobliwy. Sprawdź czy punkt Lp= 3 jest powiązany obserwacjami!");
    }
}

TEST(AdjustLevellingTest, MissingPointsAreAppendedAndCheckRemovesThem) {
    Net r;
    ghilani(r);
    r.w.Heights[2] = TAdjHeight{};  // C
    r.w.Heights[3] = TAdjHeight{};  // D
    r.w.Heights[4].MH = 0.1;        // a row holding data is not taken
    const Twyrownania before = r.w;
    r.go(&Twyrownania::CheckLevelling);
    ASSERT_FALSE(r.w.Stop) << r.last();
    EXPECT_EQ(r.last(), "Kontrola danych sieci niwelacyjnej zakończona pomyślnie.");
    // The check needs C and D as well, but afterwards takes out the rows it added, so the height
    // table looks as the user left it.
    for (std::size_t k = 0; k < 8; ++k) {
        EXPECT_EQ(r.w.Heights[k].Number, before.Heights[k].Number);
        EXPECT_EQ(r.w.Heights[k].H, before.Heights[k].H);
    }
    r.go(&Twyrownania::AdjustLevelling);
    ASSERT_FALSE(r.w.Stop) << r.last();
    // C first appears as a FromPoint (row 2), D only as a FromPoint later.
    EXPECT_EQ(r.H(3).Number, "C");
    EXPECT_EQ(r.H(4).Number, "D");
    // Adjusting keeps the appended rows. C and D took the two empty rows 3 and 4, row 5 was
    // skipped for its error value, and nothing was added after it.
    EXPECT_EQ(r.H(6).Number, "");
    EXPECT_NEAR(r.H(3).HAdj, refv("ghilani H_C"), 1e-6);
    EXPECT_NEAR(r.H(4).MHAdj, refv("ghilani mH_D"), 1e-7);
}

TEST(AdjustLevellingTest, AppendingPastTheTableIsRefusedNamingIt) {
    Net r;
    ghilani(r);
    // An error value in every remaining row means that none counts as empty, so there is no place
    // left to append D.
    for (std::size_t k = 4; k < r.w.Heights.size(); ++k) r.w.Heights[k].MH = 0.001;
    r.w.Heights[3] = TAdjHeight{};
    r.w.Heights[3].MH = 0.001;
    const Twyrownania before = r.w;
    r.go(&Twyrownania::AdjustLevelling);
    EXPECT_TRUE(r.w.Stop);
    // Only the name of the table is looked for; the rest of the wording is left open. The refusal
    // must also leave the heights and corrections untouched.
    EXPECT_NE(r.last().find("\"wysokości\""), std::string::npos) << r.last();
    EXPECT_EQ(r.w.Heights[3].Number, "");
    EXPECT_EQ(r.w.HeightDiffs[0].Correction, before.HeightDiffs[0].Correction);
}

TEST(AdjustLevellingTest, ChecksAndSingularNetwork) {
    {
        Net r;
        ghilani(r);
        r.w.HeightDiffs[3].Value = 10000.5;
        r.go(&Twyrownania::AdjustLevelling);
        EXPECT_EQ(r.last(), "BŁĄD: Wczytaj przewyższenie Lp= 4");
    }
    {
        Net r;
        ghilani(r);
        r.w.Heights[0].IsBenchmark = 0;
        r.go(&Twyrownania::AdjustLevelling);
        EXPECT_EQ(r.last(),
                  "BŁĄD: Zaznacz punkty dowiązania sieci niwelacyjnej,  minimum 1. Możesz również wpisać ich błędy: mh");
    }
    {
        Net r;
        ghilani(r);
        r.w.HeightDiffs[4].ToPoint = "B";
        r.go(&Twyrownania::AdjustLevelling);
        EXPECT_EQ(r.last(), "BŁĄD: Identyczne punkty w tabeli \"przewyższnia\",  Lp= 5");
    }
    {
        // E and F hang together but reach no bench mark.
        Net r;
        // Both points are appended, E in row 5 and F in row 6. With weight p their normal
        // equations are p, -p, -p, p: eliminating E leaves p - p = 0 for F, which is why row 6 is
        // named and not row 5.
        ghilani(r);
        r.diff(7, "E", "F", 1.0, 0.005);
        r.go(&Twyrownania::AdjustLevelling);
        EXPECT_TRUE(r.w.Stop);
        EXPECT_EQ(r.last(), "Układ normalny jest osobliwy. Sprawdź czy punkt Lp= 6 jest powiązany obserwacjami!");
        EXPECT_EQ(r.H(5).Number, "E");  // appended rows stay
        EXPECT_EQ(r.H(2).HAdj, NoValue);
    }
}

TEST(AdjustLevellingTest, BenchmarkErrorWeighsAndDesignMatchesAtUnitM0) {
    Net r;
    ghilani(r);
    r.w.Heights[0].MH = 0.005;
    r.go(&Twyrownania::AdjustLevelling);
    ASSERT_FALSE(r.w.Stop);
    // The datum defect is taken up by the bench mark: its correction enters [pvv].
    EXPECT_GT(r.H(1).MHAdj, 0.001);
    const double m0 = r.w.M0;
    Net a;
    a.w = r.w;
    a.w.ShowMessage = nullptr;
    // The same scaling as in the horizontal test, here including the bench mark's own error,
    // because it enters as a weight like the others. m0 becomes 1 and the design errors can be
    // compared without dividing.
    for (auto& d : a.w.HeightDiffs) d.M *= m0;
    a.w.Heights[0].MH *= m0;
    a.go(&Twyrownania::AdjustLevelling);
    ASSERT_NEAR(a.w.M0, 1.0, 1e-6);
    Net design;
    design.w = a.w;
    design.go(&Twyrownania::DesignLevelling);
    ASSERT_FALSE(design.w.Stop);
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_NEAR(design.w.Heights[k].MHAdj, a.w.Heights[k].MHAdj, 1e-9);
        EXPECT_EQ(design.w.Heights[k].HAdj, NoValue);
    }
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_NEAR(design.w.HeightDiffs[i].MAdj, a.w.HeightDiffs[i].MAdj, 1e-9);
        EXPECT_EQ(design.w.HeightDiffs[i].Correction, NoValue);
    }
}

TEST(AdjustLevellingTest, DesignEmptiesTheHeightsOfAppendedPoints) {
    Net r;
    ghilani(r);
    r.w.Heights[3] = TAdjHeight{};
    r.go(&Twyrownania::DesignLevelling);
    ASSERT_FALSE(r.w.Stop) << r.last();
    EXPECT_EQ(r.H(4).Number, "D");
    // The design appends D to obtain its error, but no observed height stands behind the point, so
    // its H is left empty instead of showing a working value.
    EXPECT_EQ(r.H(4).H, NoValue);
    EXPECT_GT(r.H(4).MHAdj, 0);
    EXPECT_LT(r.H(4).MHAdj, 0.01);
    // Run again, the row that names D takes it: no second D.
    const double mh = r.H(4).MHAdj;
    r.go(&Twyrownania::DesignLevelling);
    ASSERT_FALSE(r.w.Stop) << r.last();
    EXPECT_EQ(r.H(5).Number, "");
    EXPECT_NEAR(r.H(4).MHAdj, mh, 1e-12);
    r.go(&Twyrownania::CheckLevelling);
    // The check removes only rows it appended itself. D was already in the table when it started,
    // so the row stays, while the error of the earlier run is cleared.
    EXPECT_EQ(r.H(4).Number, "D");
    EXPECT_EQ(r.H(4).H, NoValue);
    EXPECT_EQ(r.H(4).MHAdj, NoValue);
}

TEST(AdjustIterationTest, NextIterationCopiesOnlyResultsOfFreeRows) {
    Net r;
    benning(r);
    ghilani(r);
    // Checks leave free terms but no adjusted coordinates or heights, so there is nothing to take
    // over: NextIteration() returns false and does not mark the data as modified.
    r.go(&Twyrownania::CheckHorizontal);
    r.go(&Twyrownania::CheckLevelling);
    const Twyrownania before = r.w;
    EXPECT_FALSE(r.w.NextIteration());
    EXPECT_FALSE(r.w.Modified);
    EXPECT_EQ(r.P(3).X, before.Points[2].X);
    r.go(&Twyrownania::AdjustHorizontal);
    r.go(&Twyrownania::AdjustLevelling);
    // Planted results in a control point and a bench mark: had they been copied, the given values
    // 1000 and 437.596 checked below would be lost.
    r.w.Points[0].XAdj = 999;  // a control point keeps its coordinates
    r.w.Heights[0].HAdj = 1;
    // The run has already put the adjusted X into this field, so it is set to something else
    // first; otherwise the copy could not be seen.
    r.w.Points[2].X = 0;
    EXPECT_TRUE(r.w.NextIteration());
    EXPECT_TRUE(r.w.Modified);
    EXPECT_EQ(r.P(1).X, 1000);
    EXPECT_EQ(r.H(1).H, 437.596);
    EXPECT_EQ(r.P(3).X, r.P(3).XAdj);
    EXPECT_EQ(r.P(10).X, NoValue);
}

// A grid network with weighted control points (iterated_reference.py): the
// adjustment and its further iterations reach numpy's converged solution,
// control points too, whose given coordinates stay as typed.
TEST(AdjustIterationTest, WeightedControlPointsIterateToTheLeastSquaresSolution) {
    Net r;
    struct Adjusted {
        double x, y, mx, my;
    };
    std::map<std::string, Adjusted> expected;
    std::map<std::string, std::pair<double, double>> givenControl;
    double m0 = NAN;
    std::ifstream in(std::string(KAVRO_SOURCE_DIR) + "/compute/adjust/tests/data/iterated_network.txt");
    ASSERT_TRUE(in) << "iterated_network.txt";
    int points = 0, distances = 0, directions = 0;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream f(line);
        std::string kind, a, b;
        f >> kind;
        // The first word of a line selects its kind: P a point with its errors and control flag, D
        // a distance, R a direction, A the expected result of a point, M0 the expected m0. Rows
        // are filled in file order and lines of another kind are passed over.
        if (kind == "P") {
            double x, y, mx, my;
            int control;
            f >> a >> x >> y >> mx >> my >> control;
            TAdjPoint& p = r.point(++points, a, x, y, control == 1);
            p.MX = mx;
            p.MY = my;
            if (control == 1) givenControl[a] = {x, y};
        } else if (kind == "D" || kind == "R") {
            double v, m;
            f >> a >> b >> v >> m;
            if (kind == "D") r.distance(++distances, a, b, v, m);
            else r.direction(++directions, a, b, v, m);
        } else if (kind == "A") {
            Adjusted e{};
            f >> a >> e.x >> e.y >> e.mx >> e.my;
            expected[a] = e;
        } else if (kind == "M0") {
            f >> m0;
        }
    }
    // Guards against a cut-off file, with which the loops below would compare too few points and
    // still pass.
    ASSERT_EQ(points, 64);
    ASSERT_EQ(givenControl.size(), 6u);

    r.go(&Twyrownania::AdjustHorizontal);
    ASSERT_FALSE(r.w.Stop) << r.last();
    // At most six further runs follow the first, each starting from the results of the one before.
    // The results must then agree with the converged solution to 1e-7.
    for (int i = 0; i < 6 && r.w.NextIteration(); ++i) {
        r.go(&Twyrownania::AdjustHorizontal);
        ASSERT_FALSE(r.w.Stop) << r.last();
    }
    EXPECT_NEAR(r.w.M0, m0, 1e-7 * m0);
    for (int lp = 1; lp <= points; ++lp) {
        const TAdjPoint& p = r.P(lp);
        const Adjusted& e = expected.at(p.Number);
        EXPECT_NEAR(p.XAdj, e.x, 1e-7) << p.Number;
        EXPECT_NEAR(p.YAdj, e.y, 1e-7) << p.Number;
        if (e.mx > 1e-4) {  // the fixed points' errors are the engine's own zero
            EXPECT_NEAR(p.MXAdj, e.mx, 1e-7 * e.mx) << p.Number;
            EXPECT_NEAR(p.MYAdj, e.my, 1e-7 * e.my) << p.Number;
        }
        // A control point with errors gets adjusted coordinates different from the given ones, but
        // the typed X and Y stay unchanged through all iterations, hence the exact comparison.
        if (const auto g = givenControl.find(p.Number); g != givenControl.end()) {
            EXPECT_EQ(p.X, g->second.first) << p.Number;
            EXPECT_EQ(p.Y, g->second.second) << p.Number;
        }
    }
    // A changed given coordinate is linearised at itself again.
    TAdjPoint& moved = r.w.Points[7];
    // After the iterations row 8 must be linearised at coordinates other than its typed ones, or
    // the change below would show nothing.
    ASSERT_TRUE(moved.LinearisedApart());
    moved.X += 0.01;
    // No engine method runs between the change and this question, so the answer depends on the
    // current X itself: editing the field is enough to make LinX() return the typed value again.
    EXPECT_FALSE(moved.LinearisedApart());
    EXPECT_EQ(moved.LinX(), moved.X);
}

}  // namespace
}  // namespace kavro::adjust
