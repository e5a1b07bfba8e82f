/*
 * Checks AdjustedIntersection, which finds an unknown point from angles and distances, against
 * stored reference results and against observations worked out from a chosen position. A page
 * carries the known points in slots 0 to 2 and the wanted point in slot 3; the observations name
 * their points by number, without coordinates, and the results are written back into the same
 * page. ReadFixtures supplies the reference cases, TwoPoints the base page that several later
 * tests complete or spoil. An empty notice list alone does not prove a result, since an
 * unsupported set of observations is silent too.
 */
#include "compute/basic/adjusted.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

namespace kavro::isect {
namespace {

using kavro::geometry::Rho;

// Coordinates left out stay NoValue, so Pt("1") is a bare reference by number, as the observations
// use it.
PointRecord Pt(const std::string& n, double x = NoValue, double y = NoValue, double h = NoValue) {
    PointRecord p;
    p.number = n;
    p.X = x;
    p.Y = y;
    p.H = h;
    return p;
}

// The angle at C from the left arm to the right one, in grads from 0 up to 400. X is the first
// atan2 difference, so directions run from X towards Y. With C at the origin, L = (10, 0) and R =
// (0, 20) give 100; swapped they give -100, raised to 300.
double Angle(double XL, double YL, double XR, double YR, double XC, double YC) {
    double g = (std::atan2(YR - YC, XR - XC) - std::atan2(YL - YC, XL - XC)) * Rho;
    while (g < 0) g += 400;
    return g;
}

// The page is the input of a case; the numbers beside it are the expected results, kept apart
// because the computation overwrites the page.
struct Fixture {
    std::string name;
    AdjustedPage page;
    double X = 0, Y = 0, m0 = 0, mx = 0, my = 0;
};

// Cases and reference results of adjusted_lstsq.py (numpy lstsq, iterated).
std::vector<Fixture> ReadFixtures() {
    // A file that does not open yields no cases, which the count check in the test below turns
    // into a failure.
    std::ifstream in(std::string(KAVRO_SOURCE_DIR) + "/compute/basic/tests/data/adjusted_lstsq.txt");
    std::vector<Fixture> out;
    std::string line;
    Fixture f;
    int na = 0, nd = 0;
    while (std::getline(in, line)) {
        std::istringstream s(line);
        std::string word;
        s >> word;
        if (word == "case") {
            // Starts from a blank case, so no observation of the previous one lingers in the slots
            // this one leaves unused. The case line must therefore come before its data lines.
            f = Fixture{};
            s >> f.name;
            na = nd = 0;
            f.page.points[3].number = "W";
            f.page.hci.fill(NoValue);
        } else if (word == "errors") {
            s >> f.page.md >> f.page.mk;
        } else if (word == "known") {
            std::string n;
            double x, y;
            s >> n >> x >> y;
            // Point number n goes to slot n - 1, so the known points must be numbered 1 to 3. The
            // residual check below finds points by the same rule.
            f.page.points[std::stoi(n) - 1] = Pt(n, x, y);
        } else if (word == "angle") {
            std::string l, r, c;
            double g;
            s >> l >> r >> c >> g;
            // na and nd give the next free slot, so the observations keep the order of the file.
            f.page.angles[na++] = AdjustedAngle{Pt(l), Pt(r), Pt(c), g};
        } else if (word == "distance") {
            std::string a, b;
            double d;
            s >> a >> b >> d;
            f.page.distances[nd++] = AdjustedDistance{Pt(a), Pt(b), d, NoValue};
        } else if (word == "result") {
            s >> f.X >> f.Y >> f.m0 >> f.mx >> f.my;
        } else if (word == "end") {
            out.push_back(f);
        }
    }
    return out;
}

TEST(AdjustedIntersection, AgreesWithNumpyLeastSquares) {
    const std::vector<Fixture> cases = ReadFixtures();
    ASSERT_EQ(cases.size(), 3u);
    // Taken by value, because the computation writes its results into the page.
    for (Fixture f : cases) {
        const Notices n = AdjustedIntersection(GeometryOptions{}, f.page);
        EXPECT_TRUE(n.empty()) << f.name;
        EXPECT_NEAR(f.page.points[3].X, f.X, 1e-4) << f.name;
        EXPECT_NEAR(f.page.points[3].Y, f.Y, 1e-4) << f.name;
        // The tolerance is relative, a thousandth of the expected m0, while the coordinates and
        // their errors are held to fixed limits.
        EXPECT_NEAR(f.page.m0, f.m0, 1e-3 * f.m0) << f.name;
        EXPECT_NEAR(f.page.mx, f.mx, 1e-4) << f.name;
        EXPECT_NEAR(f.page.my, f.my, 1e-4) << f.name;
        EXPECT_NEAR(f.page.mp, std::hypot(f.mx, f.my), 1e-4) << f.name;
        // Residuals: computed at W minus observed, distances first.
        int k = 0;
        for (const auto& d : f.page.distances)
            if (d.distance < NoValue) {
                const PointRecord& a = d.from.number == "W" ? f.page.points[3] : f.page.points[std::stoi(d.from.number) - 1];
                const PointRecord& b = d.to.number == "W" ? f.page.points[3] : f.page.points[std::stoi(d.to.number) - 1];
                // k moves on just for distances that are present, so the residuals are packed
                // without gaps even when a distance slot is empty.
                EXPECT_NEAR(f.page.residuals[k++], std::hypot(a.X - b.X, a.Y - b.Y) - d.distance, 1e-9) << f.name;
            }
    }
}

// Two known points and the exact observations of W = (1000, 2000).
AdjustedPage TwoPoints() {
    // Slot 2 is left as constructed, which makes this a page with two known points. The lengths to
    // W are sqrt(100² + 50²) = 111.80 from point 1 and sqrt(20² + 150²) = 151.33 from point 2.
    AdjustedPage p;
    p.points[0] = Pt("1", 1100, 1950, 210.0);
    p.points[1] = Pt("2", 1020, 2150, 205.0);
    p.points[3] = Pt("W");
    return p;
}

// Two observations fix the two coordinates with nothing to spare. In the codes expected here the
// hundreds digit equals the number of distances and the tens digit the number of angles: two
// distances give 201, one of each 111.
TEST(AdjustedIntersection, DirectSolutionsGiveThePointWithoutErrors) {
    const double WX = 1000, WY = 2000;
    const double a1 = Angle(1020, 2150, WX, WY, 1100, 1950);  // at 1 from 2 to W
    const double a2 = Angle(WX, WY, 1100, 1950, 1020, 2150);  // at 2 from W to 1
    const double d1 = std::hypot(1100 - WX, 1950 - WY), d2 = std::hypot(1020 - WX, 2150 - WY);
    struct Case {
        const char* what;
        int code;
        std::function<void(AdjustedPage&)> fill;
        bool twoSolutions = false;
    } cases[] = {
        {"angles, at point 1 first", 21,
         [&](AdjustedPage& p) {
             p.angles[0] = {Pt("2"), Pt("W"), Pt("1"), a1};
             p.angles[1] = {Pt("W"), Pt("1"), Pt("2"), a2};
         }},
        {"angles, at point 2 first", 21,
         [&](AdjustedPage& p) {
             p.angles[0] = {Pt("W"), Pt("1"), Pt("2"), a2};
             p.angles[1] = {Pt("2"), Pt("W"), Pt("1"), a1};
         }},
        {"angles taken the other way round", 21,
         [&](AdjustedPage& p) {
             // Exchanging the arms turns an angle g into 400 - g. Here a1 is about 46.26, so the
             // reversed angle is about 353.74 and must lead to the same W.
             p.angles[0] = {Pt("W"), Pt("2"), Pt("1"), 400 - a1};
             p.angles[1] = {Pt("1"), Pt("W"), Pt("2"), 400 - a2};
         }},
        {"two distances", 201,
         [&](AdjustedPage& p) {
             p.distances[0] = {Pt("1"), Pt("W"), d1, NoValue};
             p.distances[1] = {Pt("W"), Pt("2"), d2, NoValue};
         }},
        {"polar from point 1", 111,
         [&](AdjustedPage& p) {
             p.angles[0] = {Pt("2"), Pt("W"), Pt("1"), a1};
             p.distances[0] = {Pt("1"), Pt("W"), d1, NoValue};
         }},
        {"angle at 1, distance from 2", 111,
         [&](AdjustedPage& p) {
             // The 151.33 from point 2 is shorter than the 215.41 between the known points but
             // longer than the 143.11 from point 2 to the ray, so both crossings lie ahead of
             // point 1.
             p.angles[0] = {Pt("2"), Pt("W"), Pt("1"), a1};
             p.distances[0] = {Pt("2"), Pt("W"), d2, NoValue};
         },
         true},
        {"angle at W, distance to 1", 111,
         [&](AdjustedPage& p) {
             // The angle at W is about 121.08 grads, more than a right angle, so one sight length
             // and the base 1-2 leave a single triangle. The order of the arms decides on which
             // side of the base it lies.
             p.angles[0] = {Pt("1"), Pt("2"), Pt("W"), Angle(1100, 1950, 1020, 2150, WX, WY)};
             p.distances[0] = {Pt("W"), Pt("1"), d1, NoValue};
         }},
        {"angle at W, distance to 2", 111,
         [&](AdjustedPage& p) {
             p.angles[0] = {Pt("1"), Pt("2"), Pt("W"), Angle(1100, 1950, 1020, 2150, WX, WY)};
             p.distances[0] = {Pt("W"), Pt("2"), d2, NoValue};
         }},
    };
    for (const Case& c : cases) {
        AdjustedPage p = TwoPoints();
        c.fill(p);
        p.mx = 5;  // a direct solution computes no errors
        const Notices n = AdjustedIntersection(GeometryOptions{}, p);
        EXPECT_TRUE(n.empty()) << c.what;
        EXPECT_EQ(p.ObservationCode, c.code) << c.what;
        if (c.twoSolutions) {
            // The circle about 2 crosses the ray from 1 twice: either
            // crossing fits the observations.
            const PointRecord& W = p.points[3];
            EXPECT_NEAR(std::hypot(W.X - 1020, W.Y - 2150), d2, 1e-6);
            EXPECT_NEAR(Angle(1020, 2150, W.X, W.Y, 1100, 1950), a1, 1e-7);
            continue;
        }
        EXPECT_NEAR(p.points[3].X, WX, 1e-6) << c.what;
        EXPECT_NEAR(p.points[3].Y, WY, 1e-6) << c.what;
        EXPECT_EQ(p.mx, NoValue) << c.what;
    }
}

// Both angles are taken at W itself and share the arm to point 2. The second is the difference of
// two directions counted from point 1: 112.87 - 66.20 = 46.67.
TEST(AdjustedIntersection, ResectionFromThreePoints) {
    AdjustedPage p;
    p.points[0] = Pt("1", 200, 50);
    p.points[1] = Pt("2", 120, 300);
    p.points[2] = Pt("3", -80, 260);
    p.points[3] = Pt("W");
    p.angles[0] = {Pt("1"), Pt("2"), Pt("W"), 66.19959673};
    p.angles[1] = {Pt("2"), Pt("3"), Pt("W"), 112.87046512 - 66.19959673};
    EXPECT_TRUE(AdjustedIntersection(GeometryOptions{}, p).empty());
    EXPECT_EQ(p.ObservationCode, 22);
    EXPECT_NEAR(p.points[3].X, 10, 1e-6);
    EXPECT_NEAR(p.points[3].Y, 20, 1e-6);
}

// Each entry spoils a fresh two-point page in one respect and expects exactly one notice. The
// untouched X of W shows that the check came before any result was written.
TEST(AdjustedIntersection, ValidationMessagesStopTheComputation) {
    struct Case {
        const char* text;
        std::function<void(AdjustedPage&)> fill;
    } cases[] = {
        {"Brak współrzędnych pierwszego punktu", [](AdjustedPage& p) { p.points[0].X = NoValue; }},
        {"Brak współrzędnych drugiego punktu", [](AdjustedPage& p) { p.points[1].Y = NoValue; }},
        {"Zła konstrukcja sieci lub brak danych",
         [](AdjustedPage& p) { p.angles[0] = {Pt("2"), Pt("W"), Pt("1"), 30}; }},
        {"Nie podano pierwszych dwóch kątów poziomych",
         [](AdjustedPage& p) {
             // With a third known point, a lone angle at W brings up the missing second angle
             // instead of the faulty network reported in the entry before.
             p.points[2] = Pt("3", 900, 2100);
             p.angles[0] = {Pt("1"), Pt("2"), Pt("W"), 30};
         }},
        {"Jeden z boków nie jest oparty na punkcie wyznaczanym",
         [](AdjustedPage& p) { p.distances[0] = {Pt("1"), Pt("2"), 100, NoValue}; }},
        {"Długość pomierzona mniejsza lub równa 0",
         [](AdjustedPage& p) { p.distances[0] = {Pt("1"), Pt("W"), 0, NoValue}; }},
        {"Jeden z kątów zenitalnych jest równy 0 g lub 200 g",
         [](AdjustedPage& p) { p.distances[0] = {Pt("1"), Pt("W"), 100, 200}; }},
        {"Błędne dane", [](AdjustedPage& p) { p.angles[0] = {Pt("2"), Pt("W"), Pt("1"), -5}; }},
        {"Błędnie podane numery punktów w jednym z kątów",
         [](AdjustedPage& p) {
             // X is not a number on the page. The second angle is well formed, so the count of
             // observations is not what fails.
             p.angles[0] = {Pt("2"), Pt("X"), Pt("1"), 30};
             p.angles[1] = {Pt("W"), Pt("1"), Pt("2"), 30};
         }},
        {"Błędnie podane numery początku lub końca jednego z boków",
         [](AdjustedPage& p) {
             p.distances[0] = {Pt("W"), Pt("W"), 100, NoValue};
             p.distances[1] = {Pt("1"), Pt("W"), 100, NoValue};
         }},
        {"Conajmniej dwa punkty wcinające są identyczne",
         [](AdjustedPage& p) {
             // The numbers still differ; it is the equal coordinates that make the two points
             // identical.
             p.points[1].X = p.points[0].X;
             p.points[1].Y = p.points[0].Y;
             p.distances[0] = {Pt("1"), Pt("W"), 100, NoValue};
             p.distances[1] = {Pt("2"), Pt("W"), 100, NoValue};
         }},
        {"Numer punktu wcinanego jest równy numerowi punktu wcinającego",
         [](AdjustedPage& p) {
             p.points[2] = Pt("3", 900, 2100);
             p.points[3].number = "3";
             p.angles[0] = {Pt("1"), Pt("2"), Pt("3"), 30};
             p.angles[1] = {Pt("2"), Pt("1"), Pt("3"), 30};
         }},
        {"Brak błędów kąta lub boku",
         [](AdjustedPage& p) {
             // Three observations for two unknowns need an adjustment, and that cannot weigh
             // angles against distances without their errors.
             p.md = NoValue;
             p.angles[0] = {Pt("2"), Pt("W"), Pt("1"), 30};
             p.angles[1] = {Pt("W"), Pt("1"), Pt("2"), 30};
             p.distances[0] = {Pt("1"), Pt("W"), 100, NoValue};
         }},
    };
    for (const Case& c : cases) {
        AdjustedPage p = TwoPoints();
        c.fill(p);
        const Notices n = AdjustedIntersection(GeometryOptions{}, p);
        // An assertion that ends the test, because n[0] is read next.
        ASSERT_EQ(n.size(), 1u) << c.text;
        EXPECT_EQ(n[0].kind, Notice::Information);
        EXPECT_EQ(n[0].text, c.text);
        EXPECT_EQ(p.points[3].X, NoValue) << c.text;
    }
}

TEST(AdjustedIntersection, CodesOutsideTheTableComputeNothingAndSayNothing) {
    AdjustedPage p = TwoPoints();
    // Lengths 100, 101 and 102, the first and third both from point 1. The code 301 is still set
    // although no position follows.
    for (int i = 0; i < 3; ++i) p.distances[i] = {Pt(i == 1 ? "2" : "1"), Pt("W"), 100.0 + i, NoValue};
    const Notices n = AdjustedIntersection(GeometryOptions{}, p);
    EXPECT_TRUE(n.empty());
    EXPECT_EQ(p.ObservationCode, 301);
    EXPECT_EQ(p.points[3].X, NoValue);
}

TEST(AdjustedIntersection, HeightWeightsFallWithTheDistance) {
    // W = (1000, 2000) at H 200; from point 1 (112 m) the height difference
    // says 200.00, from point 2 (151 m) 200.10: the nearer sight weighs more,
    // by the inverse square of the lengths.
    AdjustedPage p = TwoPoints();
    // With Zenit at 0 the last field of a distance is read as a height difference, not as a zenith
    // angle.
    p.Zenit = 0;
    p.hci = {1.5, 1.6, NoValue, 1.7};
    const double d1 = std::hypot(100.0, 50.0), d2 = std::hypot(20.0, 150.0);
    // Worked backwards from the wanted height: the difference is -9.8, and 210 + 1.5 - 9.8 - 1.7
    // gives 200.00. The next sight runs from W, so its difference of 4.8 is subtracted: 205 + 1.6
    // - 4.8 - 1.7 = 200.10.
    p.distances[0] = {Pt("1"), Pt("W"), d1, 200.00 - 210.0 - 1.5 + 1.7};
    p.distances[1] = {Pt("W"), Pt("2"), d2, 205.0 + 1.6 - 200.10 - 1.7};
    EXPECT_TRUE(AdjustedIntersection(GeometryOptions{}, p).empty());
    const double w1 = 1 / (d1 * d1), w2 = 1 / (d2 * d2);
    // The weights are 1/12500 and 1/22900, which puts the height near 200.035; equal weights would
    // give 200.05, the bound tested next.
    EXPECT_NEAR(p.points[3].H, (w1 * 200.00 + w2 * 200.10) / (w1 + w2), 1e-9);
    EXPECT_LT(p.points[3].H, 200.05);
    EXPECT_LT(p.mh, NoValue);
    // The observations come back as typed.
    EXPECT_EQ(p.distances[0].distance, d1);
}

TEST(AdjustedIntersection, SlopeDistancesWithZenithAnglesAreReduced) {
    AdjustedPage p = TwoPoints();
    p.Poziom = 0;
    const double d1 = std::hypot(100.0, 50.0), d2 = std::hypot(20.0, 150.0);
    const double z = 95.0;
    // Dividing by the sine makes a slope length whose horizontal part is exactly d1: 111.80
    // becomes about 112.15 at 95 grads. Poziom at 0 asks for the reduction back.
    p.distances[0] = {Pt("1"), Pt("W"), d1 / std::sin(z / Rho), z};
    p.distances[1] = {Pt("W"), Pt("2"), d2 / std::sin(z / Rho), z};
    EXPECT_TRUE(AdjustedIntersection(GeometryOptions{}, p).empty());
    EXPECT_NEAR(p.points[3].X, 1000, 1e-6);
    EXPECT_NEAR(p.points[3].Y, 2000, 1e-6);
    EXPECT_EQ(p.distances[0].zenith, z);
}

TEST(AdjustedGeometry, SmallFunctions) {
    EXPECT_EQ(AzimuthFromDifferences(0, 5), 100);
    EXPECT_EQ(AzimuthFromDifferences(0, -5), 300);
    EXPECT_NEAR(AzimuthFromDifferences(-1, -1), 250, 1e-12);
    EXPECT_EQ(AngleBetweenVectors(1, 0, 0, 1), 100);
    EXPECT_EQ(AngleBetweenVectors(0, 1, 1, 0), 300);
    // The second vector lies a hair past the direction where an arctangent jumps from 200 to -200;
    // the result must stay near 200.
    EXPECT_NEAR(AngleBetweenVectors(1, 0, -1, -1e-12), 200, 1e-6);
    EXPECT_NEAR(ArcSine(0.5), M_PI / 6, 1e-15);
    // Compared exactly, since at 1 and -1 the usual form x / sqrt(1 - x²) would divide by zero.
    EXPECT_EQ(ArcSine(1), M_PI / 2);
    EXPECT_EQ(ArcSine(-1), -M_PI / 2);
}

}  // namespace
}  // namespace kavro::isect
