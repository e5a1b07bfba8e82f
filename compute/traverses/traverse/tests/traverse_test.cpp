// Classification, adjustment and misclosures of traverses; the reference
// traverse of traverse_bowditch.py (numpy, pyproj) in the 1992 system.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <fstream>
#include <map>
#include <sstream>

#include "compute/traverses/traverse/traverse.h"
#include "compute/traverses/traverse/traversereport.h"

namespace {

using namespace kavro::traverse;

// A tie's azimuth sits in the same Angle field that holds the measured angle of a station. NoValue
// for X and Y together with an azimuth gives a tie by direction only.
TraverseRow tie(const std::string& n, double X, double Y, double az = NoValue) {
    TraverseRow r;
    r.Number = n;
    r.X = X;
    r.Y = Y;
    r.Angle = az;
    return r;
}

// k counts from 1. Only number, angle and side are set; code and coordinates stay as they were in
// the row.
void station(TraverseData& d, int k, const std::string& n, double angle, double side = NoValue) {
    d.Station(k).Number = n;
    d.Station(k).Angle = angle;
    d.Station(k).Side = side;
}

// Projection 0 and height 0 leave the sides unreduced, so the expected values can be worked out by
// hand: 100 + 100 + 100.02 gives a length of exactly 300.02.
TraverseOptions plain() {
    TraverseOptions o;
    o.Geometry.Projection = 0;
    o.Geometry.HeightAboveSeaLevel = 0;
    o.Geometry.AnglesInGrads = true;
    return o;
}

// A square of 100 m sides walked clockwise from P2 (0, 0) towards the east:
// P1 lies west of P2, K1 is reached after three sides, K2 lies north of K1.
// Angles 100 at every corner make the azimuths 100, 200, 300.
TraverseData square(double disturb = 0) {
    TraverseData d;
    // X grows to the north and Y to the east, so the start azimuth P1 to P2 is 100. Each next
    // azimuth is the last one plus the angle plus 200, less full circles of 400: 100 + 200 + 200 =
    // 500, that is 100.
    d.Ties[P1] = tie("1", 0, -100);
    d.Ties[P2] = tie("P2", 0, 0);
    d.Ties[K1] = tie("K1", -100, 0);
    // K2 has the coordinates of P2, which makes the closing azimuth from K1 exactly 0.
    d.Ties[K2] = tie("2", 0, 0);
    station(d, 1, "P2", 200 + disturb, 100);
    station(d, 2, "11", 300, 100);
    // The extra 2 cm is the only linear error. This side runs at azimuth 300, so the end reached
    // is (-100, -0.02) in place of (-100, 0).
    station(d, 3, "12", 300, 100.02);
    // The first angle is raised by disturb and this one lowered by three times as much, so the
    // angular misclosure is -2 * disturb: 0.003 gives -0.006.
    station(d, 4, "K1", 300 - 3 * disturb);
    return d;
}

TEST(TraverseClassify, KindsByTheTiesGiven) {
    // Some cases differ in one detail only. The same four ties give BothEnds when the last station
    // is "K1" and Hanging when it is "x"; a last station numbered like P1 gives Closed. With K1
    // and K2 known but no direction at the start the kind is None.
    struct Case {
        const char* name;
        TraverseRow p1, p2, k1, k2;
        const char* last;  // the number of the last station with an angle
        TraverseKind kind;
    } cases[] = {
        {"azimuths at both ends", tie("1", NoValue, NoValue, 50), tie("P2", 0, 0), tie("K1", 10, 10, 70), tie("", NoValue, NoValue), "x", TraverseKind::BothEnds},
        {"hanging by azimuth", tie("1", NoValue, NoValue, 50), tie("P2", 0, 0), tie("", NoValue, NoValue), tie("", NoValue, NoValue), "x", TraverseKind::Hanging},
        {"inserted", tie("", NoValue, NoValue), tie("P2", 0, 0), tie("K1", 10, 10), tie("", NoValue, NoValue), "K1", TraverseKind::Inserted},
        {"no start", tie("", NoValue, NoValue), tie("P2", 0, 0), tie("K1", 10, 10), tie("2", 5, 5), "K1", TraverseKind::None},
        {"four ties, ends on K1", tie("1", -5, 0), tie("P2", 0, 0), tie("K1", 10, 10), tie("2", 5, 5), "K1", TraverseKind::BothEnds},
        {"closed on P1", tie("1", -5, 0), tie("P2", 0, 0), tie("", NoValue, NoValue), tie("", NoValue, NoValue, 3), "1", TraverseKind::Closed},
        {"four ties, ends elsewhere", tie("1", -5, 0), tie("P2", 0, 0), tie("K1", 10, 10), tie("2", 5, 5), "x", TraverseKind::Hanging},
        {"three ties by coordinates", tie("1", -5, 0), tie("P2", 0, 0), tie("K1", 10, 10), tie("", NoValue, NoValue), "x", TraverseKind::OneEndAngular},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TraverseData d;
        // The order must match the indices P1, P2, K1, K2, by which the rest of the code reaches
        // the ties.
        d.Ties = {c.p1, c.p2, c.k1, c.k2};
        station(d, 1, "P2", 100, 10);
        // The last station has an angle but no side. Its number is what is compared with those of
        // K1 and P1.
        station(d, 2, c.last, 100);
        EXPECT_EQ(ClassifyTraverse(d), c.kind);
    }
}

TEST(TraverseClassify, AzimuthFromIncrements) {
    // dY comes first, as in atan2: (1, 0) points east and gives 100. Two coinciding points, (0,
    // 0), give 300 and no error, so a caller cannot recognise them by the result.
    struct Case {
        double dY, dX, az;
    } cases[] = {{1, 0, 100}, {-1, 0, 300}, {0, 0, 300}, {0, 1, 0}, {0, -1, 200},
                 {1, 1, 50},  {-1, -1, 250}, {-1, 1, 350}, {1, -1, 150}};
    for (const Case& c : cases) EXPECT_NEAR(AzimuthFromIncrements(c.dY, c.dX), c.az, 1e-7) << c.dY << " " << c.dX;
}

TEST(TraverseCompute, BothEndsClosesOnK1Exactly) {
    TraverseData d = square();
    const TraverseResult r = ComputeTraverse(d, plain());
    ASSERT_TRUE(r.Computed);
    EXPECT_EQ(r.Kind, TraverseKind::BothEnds);
    // N counts the stations, four here, and not the three sides.
    EXPECT_EQ(r.N, 4);
    EXPECT_NEAR(r.L, 300.02, 1e-9);
    EXPECT_NEAR(r.Fk, 0, 1e-9);
    // Compared exactly: the last station takes the coordinates of K1 itself, so no rounding from
    // the summed sides may remain in it.
    EXPECT_EQ(d.Station(4).X, -100);
    EXPECT_EQ(d.Station(4).Y, 0);
    EXPECT_EQ(d.Station(1).X, 0);
    // fx, fy: K1 minus the end reached with corrected angles and unadjusted
    // sides; the third side is 2 cm long, along -Y.
    EXPECT_NEAR(r.Fx, 0, 1e-6);
    EXPECT_NEAR(r.Fy, 0.02, 1e-6);
    EXPECT_NEAR(r.Fl, std::hypot(r.Fx, r.Fy), 1e-12);
    // The compass rule: the corrections grow with the sides walked.
    EXPECT_NEAR(d.Station(2).Y, 100 + r.Fy * 100 / 300.02, 1e-6);
    EXPECT_NEAR(d.Station(3).Y, 100 + r.Fy * 200 / 300.02, 1e-6);
    // 0.018 times the root of the 4 angles, as the traverse is shorter than 1200 m.
    EXPECT_NEAR(r.FkMax, 0.018 * 2, 1e-12);

    // The same with K1's azimuth typed and K2 empty (kind 1 by the azimuths).
    TraverseData a = square(0.003);
    // Zero is a valid azimuth here, straight north, whereas a station angle of zero is refused. An
    // empty tie azimuth has to be NoValue.
    a.Ties[K1].Angle = 0;
    a.Ties[K2] = TraverseRow();
    a.Ties[P1] = tie("1", NoValue, NoValue, 100);
    const TraverseResult ra = ComputeTraverse(a, plain());
    EXPECT_EQ(ra.Kind, TraverseKind::BothEnds);
    // The closing azimuth 399.994 against 0: -0.006, spread as -v on every angle.
    EXPECT_NEAR(ra.Fk, -0.006, 1e-9);
    EXPECT_EQ(a.Station(4).X, -100);
    EXPECT_NEAR(ra.Fl, std::hypot(ra.Fx, ra.Fy), 1e-12);
}

TEST(TraverseCompute, MisclosureAcrossZeroIsSmall) {
    // P2 -> K1 to the east; the closing azimuth comes out 399.99 against 0.
    TraverseData d;
    d.Ties[P1] = tie("1", NoValue, NoValue, 100);
    d.Ties[P2] = tie("P2", 0, 0);
    // The azimuths run 100, then 100 + 200 + 200 = 100 after full circles, then 100 + 99.99 + 200
    // = 399.99. Plain subtraction from 0 would give a misclosure of nearly a full circle, so the
    // difference must be folded to -0.01.
    d.Ties[K1] = tie("K1", 0, 100, 0);
    station(d, 1, "P2", 200, 100);
    station(d, 2, "K1", 99.99);
    const TraverseResult r = ComputeTraverse(d, plain());
    ASSERT_TRUE(r.Computed);
    EXPECT_NEAR(r.Fk, -0.01, 1e-9);
    EXPECT_EQ(FormatMisclosures(r, plain()).Fk, "-0.0100");
    // 0.018 * sqrt(2) = 0.02546, shown with four decimals.
    EXPECT_EQ(FormatMisclosures(r, plain()).FkMax, "±0.0255");
}

TEST(TraverseCompute, ClosedTraverseClosesOnP1AndItsAzimuth) {
    // A square closed on P1: P1 (0, 0), P2 (0, 100), stations P2, 11, 12, 1.
    TraverseData d;
    // K1 and K2 stay empty. The traverse counts as closed because the number of its last station
    // equals that of P1.
    d.Ties[P1] = tie("1", 0, 0);
    d.Ties[P2] = tie("P2", 0, 100);
    station(d, 1, "P2", 300.002, 100);  // azimuth 100 -> 200
    station(d, 2, "11", 300, 100.01);
    station(d, 3, "12", 300, 100);
    station(d, 4, "1", 300);  // back on P1, looking at P2 along 100
    const TraverseResult r = ComputeTraverse(d, plain());
    ASSERT_TRUE(r.Computed);
    EXPECT_EQ(r.Kind, TraverseKind::Closed);
    // The azimuths come out as 200.002, 300.002, 0.002 and finally 100.002 against the 100 from P1
    // to P2, which leaves 0.002.
    EXPECT_NEAR(r.Fk, 0.002, 1e-9);
    EXPECT_EQ(d.Station(4).X, 0);
    EXPECT_EQ(d.Station(4).Y, 0);
    // The second side is 1 cm long and runs along -Y, hence 0.01. The wide tolerance allows for
    // the angular error: 0.002 g over 100 m moves a point by about 3 mm.
    EXPECT_NEAR(r.Fy, 0.01, 3e-3);
}

TEST(TraverseCompute, HangingTraverseHasNoMisclosures) {
    TraverseData d;
    d.Ties[P1] = tie("1", NoValue, NoValue, 100);
    d.Ties[P2] = tie("P2", 0, 0);
    station(d, 1, "P2", 200, 100);
    station(d, 2, "11", 100, 50);
    station(d, 3, "12", NoValue);  // the last station: no angle
    const TraverseResult r = ComputeTraverse(d, plain());
    ASSERT_TRUE(r.Computed);
    EXPECT_EQ(r.Kind, TraverseKind::Hanging);
    // The last station counts in N although it has no angle.
    EXPECT_EQ(r.N, 3);
    // The first side runs at azimuth 100 to (0, 100), the second at 100 + 100 + 200 = 400, that is
    // 0, so 50 m due north.
    EXPECT_NEAR(d.Station(3).X, 50, 1e-6);
    EXPECT_NEAR(d.Station(3).Y, 100, 1e-6);
    const MisclosureTexts t = FormatMisclosures(r, plain());
    EXPECT_EQ(t.Sum, "150.00");
    // Without a closing tie nothing was checked, so the texts are empty. A zero would read as a
    // perfect closure.
    for (const std::string* s : {&t.Fk, &t.FkMax, &t.Fx, &t.Fy, &t.Fl, &t.FlMax}) EXPECT_EQ(*s, "");
}

TEST(TraverseCompute, NegativeAngleTurnsTheOtherWay) {
    // Returns the end of a single 100 m side, so the outcome depends on the angle at P2 alone.
    auto end = [](double angle) {
        TraverseData d;
        d.Ties[P1] = tie("1", NoValue, NoValue, 100);
        d.Ties[P2] = tie("P2", 0, 0);
        station(d, 1, "P2", angle, 100);
        station(d, 2, "11", NoValue);
        ComputeTraverse(d, plain());
        return std::pair{d.Station(2).X, d.Station(2).Y};
    };
    // az + b + 200 for b = -150: 100 - 150 + 200 = 150.
    const auto [x, y] = end(-150);
    // X takes the cosine and Y the sine because azimuths are counted from the X axis; dividing by
    // kRho turns grads into radians.
    EXPECT_NEAR(x, 100 * std::cos(150 / kRho), 1e-9);
    EXPECT_NEAR(y, 100 * std::sin(150 / kRho), 1e-9);
    // -150 and 250 differ by a full circle of 400, so both must lead to the same point.
    const auto [x2, y2] = end(250);
    EXPECT_NEAR(x, x2, 1e-9);
    EXPECT_NEAR(y, y2, 1e-9);
}

TEST(TraverseCompute, PermittedMisclosures) {
    // The factor drops from 0.018 to 0.009 at 1200 m, with 1200 itself already on the stricter
    // side. The root of 9 angles gives the 3.
    EXPECT_DOUBLE_EQ(PermittedAngularMisclosure(9, 1199.99), 0.018 * 3);
    EXPECT_DOUBLE_EQ(PermittedAngularMisclosure(9, 1200), 0.009 * 3);
    // For 2 stations there is no term in the squared length: sqrt(0.017405 + 0.01) = 0.1655.
    EXPECT_NEAR(PermittedLinearMisclosure(2, 500), 0.1655, 5e-5);
    EXPECT_DOUBLE_EQ(PermittedLinearMisclosure(2, 500), std::sqrt(3.481e-5 * 500 + 0.01));
    // For n = 5 the term in the squared length has the factor (n - 1) * n / (12 * (n - 2)) = 20 /
    // 36. The divisor would be zero at n = 2, which is why that case goes without it. The limit
    // here comes to about 0.212.
    const double k = 4.0 * 5 / (12 * 3);
    EXPECT_DOUBLE_EQ(PermittedLinearMisclosure(5, 800),
                     std::sqrt(k * 1.9985948910170457e-08 * 800 * 800 + 3.481e-5 * 800 + 0.01));
}

TEST(TraverseCompute, RefusalsLeaveNoCoordinates) {
    // A refusal sets either an error code with an empty message or, with code 0, a text naming the
    // station. A station without a number is named by its position, "Lp 3". Sides of zero are
    // refused only by their sum, by which the compass rule divides.
    struct Case {
        const char* name;
        std::function<void(TraverseData&)> edit;
        int code;
        std::string message;
    } cases[] = {
        {"no ties", [](TraverseData& d) { d.Ties[P1] = d.Ties[P2] = TraverseRow(); }, kErrorNoTies, ""},
        {"zero angle", [](TraverseData& d) { d.Station(2).Angle = 0; }, kErrorZeroAngle, ""},
        {"missing side", [](TraverseData& d) { d.Station(2).Side = NoValue; }, 0,
         "Błędne dane - brak długości boku od punktu 11"},
        {"missing side, no number", [](TraverseData& d) { d.Station(3).Side = NoValue; d.Station(3).Number.clear(); }, 0,
         "Błędne dane - brak długości boku od punktu Lp 3"},
        {"sides summing to zero", [](TraverseData& d) { for (int k = 1; k <= 3; ++k) d.Station(k).Side = 0; }, kErrorZeroSides, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh square for each case, so that one edit does not carry over into the next.
        TraverseData d = square();
        c.edit(d);
        const TraverseResult r = ComputeTraverse(d, plain());
        EXPECT_FALSE(r.Computed);
        EXPECT_EQ(r.ErrorCode, c.code);
        EXPECT_EQ(r.Message, c.message);
        // The stations start without coordinates, so this shows that a computation stopped halfway
        // has not left partial results in the rows.
        for (int k = 1; k <= 4; ++k) EXPECT_EQ(d.Station(k).X, NoValue);
        // Storing then takes the ties alone.
        std::vector<std::string> stored;
        StoreTraversePoints(d, r, [&](const PointRecord& p, std::string&) { stored.push_back(p.number); return true; });
        // With P1 and P2 emptied nothing is stored, not even K1 and K2, which the square still
        // holds. The other refusals store the four ties and no station.
        EXPECT_EQ(stored.size(), c.code == kErrorNoTies ? 0u : 4u);
    }
}

TEST(TraverseCompute, OneEndAngularClosesLinearlyOnK1) {
    // P1, P2, K1 by coordinates, no K2: no angle at K1 is needed.
    TraverseData d = square(0.003);
    d.Ties[K2] = TraverseRow();
    // This empties the angle at K1 to show that this kind can do without it, while N below still
    // counts the station.
    d.Station(4).Angle = NoValue;
    const TraverseResult r = ComputeTraverse(d, plain());
    ASSERT_TRUE(r.Computed);
    EXPECT_EQ(r.Kind, TraverseKind::OneEndAngular);
    EXPECT_FALSE(r.AngularClosure);
    // Zero here means that no angular check was made. AngularClosure is what tells it from a true
    // zero, and the formatted text is empty.
    EXPECT_EQ(r.Fk, 0);
    EXPECT_EQ(r.N, 4);
    EXPECT_EQ(d.Station(4).X, -100);
    // The angle error of 0.003 g at P2 swings the end 100 m away sideways,
    // adding to the 2 cm of the long side.
    EXPECT_NEAR(r.Fl, 0.02 + 0.003 / kRho * 100, 2e-4);
    const MisclosureTexts t = FormatMisclosures(r, plain());
    EXPECT_EQ(t.Fk, "");
    EXPECT_NE(t.Fl, "");
}

TEST(TraverseCompute, InsertedTraverseIsTurnedAndScaledOntoK1) {
    // Between P2 (0, 0) and K1 (0, 200) by way of 11; the angle at 11 is all
    // that orients it: measured 10 % short, turned by 50 g.
    TraverseData d;
    d.Ties[P2] = tie("P2", 0, 0);
    d.Ties[K1] = tie("K1", 0, 200);
    // The end stations need no angle, since P1 and K2 are empty and there is no direction to
    // measure from. The sides of 90 * sqrt(2) meet at a right angle at 11 and span 180 m, where
    // the ties are 200 m apart.
    station(d, 1, "P2", NoValue, 90 * std::sqrt(2.0));
    station(d, 2, "11", 300, 90 * std::sqrt(2.0));
    station(d, 3, "K1", NoValue);
    const TraverseResult r = ComputeTraverse(d, plain());
    ASSERT_TRUE(r.Computed);
    EXPECT_EQ(r.Kind, TraverseKind::Inserted);
    EXPECT_EQ(r.N, 3);
    // Scaling by 200 / 180 turns the sides into 100 * sqrt(2), which puts 11 at (100, 100).
    EXPECT_NEAR(d.Station(2).X, 100, 1e-6);
    EXPECT_NEAR(d.Station(2).Y, 100, 1e-6);
    EXPECT_EQ(d.Station(3).X, 0);
    EXPECT_EQ(d.Station(3).Y, 200);
    // The linear misclosure of this kind is the difference of the two spans, 200 - 180 = 20.
    EXPECT_NEAR(r.Fl, 20, 1e-6);
    // A missing angle inside is refused.
    d.Station(2).Angle = NoValue;
    const TraverseResult bad = ComputeTraverse(d, plain());
    EXPECT_FALSE(bad.Computed);
    EXPECT_EQ(bad.Message, "Błędne dane - brak kąta na punkcie 11");
}

TEST(TraverseCompute, StoresTiesThenStations) {
    TraverseData d = square(0.003);
    const TraverseResult r = ComputeTraverse(d, plain());
    std::vector<std::string> stored;
    StoreTraversePoints(d, r, [&](const PointRecord& p, std::string& number) {
        stored.push_back(p.number);
        EXPECT_EQ(p.H, NoValue);
        // The callback may change the number through its second argument, and the new one is
        // written back to the station row. Station 1 is not offered again after the ties, because
        // it is P2.
        if (p.number == "11") number = "11a";  // stored under another number
        // The record is pushed before this test, so the sixth is still in the list when false ends
        // the storing. The station K1 is then never offered.
        return stored.size() < 6;              // then aborted
    });
    EXPECT_EQ(stored, (std::vector<std::string>{"1", "P2", "K1", "2", "11", "12"}));
    EXPECT_EQ(d.Station(2).Number, "11a");
}

// KAVRO_TRAVERSE_TEST_DATA is a macro the build has to define as a string with the folder of the
// reference files.
std::string dataFile(const std::string& name) { return std::string(KAVRO_TRAVERSE_TEST_DATA) + "/" + name; }

TEST(TraverseCompute, AgreesWithTheNumpyReferenceIn1992) {
    std::ifstream in(dataFile("bowditch_1992.txt"));
    ASSERT_TRUE(in);
    TraverseData d;
    TraverseOptions o = plain();
    o.Geometry.Projection = 4;
    std::map<std::string, std::pair<double, double>> expected;
    double L = 0, fk = 0, fkmax = 0, fx = 0, fy = 0, fl = 0, flmax = 0;
    double sx = 0, sy = 0, scale = 0;
    int k = 0;
    std::string line;
    // Each line starts with a word that says what follows, and a line with another word is
    // skipped. The order matters for the stations alone, which are numbered as they come.
    while (std::getline(in, line)) {
        std::istringstream s(line);
        std::string what;
        s >> what;
        if (what == "height") s >> o.Geometry.HeightAboveSeaLevel;
        if (what == "scale") s >> sx >> sy >> scale;
        if (what == "tie") {
            std::string name;
            TraverseRow t;
            s >> name >> t.Number >> t.X >> t.Y;
            // A name other than P1, P2 or K1 lands in K2, so a misspelt tie in the data file would
            // silently overwrite that one.
            d.Ties[name == "P1" ? P1 : name == "P2" ? P2 : name == "K1" ? K1 : K2] = t;
        }
        if (what == "station") {
            TraverseRow& r = d.Station(++k);
            s >> r.Number >> r.Angle >> r.Side;
        }
        if (what == "result") s >> L >> fk >> fkmax >> fx >> fy >> fl >> flmax;
        if (what == "xy") {
            std::string n;
            double X, Y;
            s >> n >> X >> Y;
            expected[n] = {X, Y};
        }
    }
    // Without this guard a file with no station lines would leave the loop over the stations with
    // nothing to compare.
    ASSERT_GT(k, 3);
    double dk = 0;
    // The scale is checked before the traverse, so that an error in the projection shows here and
    // not as odd misclosures later. dk is the relative distortion: at 0.9993 a side of 100 m is
    // about 99.93 m on the plane.
    ASSERT_TRUE(kavro::geometry::GetScaleDistortion(o.Geometry, 0, sx, sy, dk));
    EXPECT_NEAR(1 + dk, scale, 1e-7);
    EXPECT_NEAR(1 + dk, 0.9993, 1e-4);

    const TraverseResult r = ComputeTraverse(d, o);
    ASSERT_TRUE(r.Computed);
    EXPECT_EQ(r.Kind, TraverseKind::BothEnds);
    EXPECT_NEAR(r.L, L, 1e-4);
    EXPECT_NEAR(r.Fk, fk, 1e-4);
    EXPECT_NEAR(r.FkMax, fkmax, 1e-4);
    EXPECT_NEAR(r.Fx, fx, 1e-4);
    EXPECT_NEAR(r.Fy, fy, 1e-4);
    EXPECT_NEAR(r.Fl, fl, 1e-4);
    EXPECT_NEAR(r.FlMax, flmax, 1e-4);
    for (int i = 1; i <= k; ++i) {
        // at() throws when the reference has no point of that number, so a station cannot go
        // unchecked.
        const auto& [X, Y] = expected.at(d.Station(i).Number);
        EXPECT_NEAR(d.Station(i).X, X, 1e-4) << d.Station(i).Number;
        EXPECT_NEAR(d.Station(i).Y, Y, 1e-4) << d.Station(i).Number;
    }
}

TEST(TraverseReport, TablesAndMisclosures) {
    TraverseData d = square(0.003);
    d.Ties[K2] = TraverseRow();
    d.Ties[K1].Angle = 0;
    d.Ties[P1] = tie("1", NoValue, NoValue, 100);  // by azimuth: blank X, Y
    const TraverseResult r = ComputeTraverse(d, plain());
    ASSERT_TRUE(r.Computed);
    TraverseReportOptions o;
    o.Traverse = plain();
    const auto title = TraverseReportTitle(r, o);
    ASSERT_EQ(title.size(), 2u);
    EXPECT_EQ(title[0].text, "^j\"0\"b\"1\"h\"3\"t\"1\"^CIĄG DWUSTRONNIE NAWIĄZANY");
    EXPECT_EQ(title[0].kind, 10);
    const auto body = TraverseReportBody(d, r, o);
    std::vector<std::string> texts;
    for (const ReportLine& l : body) texts.push_back(l.text);
    // Whole lines are compared, so the column widths and the padding are part of what these tests
    // hold fixed.
    auto has = [&](const std::string& s) { return std::find(texts.begin(), texts.end(), s) != texts.end(); };
    EXPECT_TRUE(has("|           1|              |              | 100.0000 |"));
    EXPECT_TRUE(has("|          P2|         0.00 |         0.00 |          |"));
    // Row 1 is P2, the last row K1 exactly; the sides as typed, none after K1.
    EXPECT_TRUE(has("|          P2|  200.0030 |     100.00 |         0.00 |         0.00 |"));
    EXPECT_TRUE(has("|          K1|  299.9910 |            |      -100.00 |         0.00 |"));
    EXPECT_TRUE(has("Długość ciągu : 300.02"));
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(),
                            [](const std::string& t) { return t.rfind("fk =   -0.0060,    fl = ", 0) == 0; }));
    // 0.018 * sqrt(4) = 0.036, and for 4 stations over 300.02 m the linear limit is sqrt(0.0213) =
    // 0.146.
    EXPECT_TRUE(has("fk max =    0.0360,    fl max =     0.146,"));
    for (const std::string& t : texts) {
        // The two tables have fixed widths, 55 for the ties and 69 for the stations, so a value
        // that overflows its column shows up here.
        if (t.rfind("|", 0) == 0) {
            EXPECT_TRUE(t.size() == 55 || t.size() == 69) << t;
        }
    }

    // A hanging traverse ends with the station table.
    TraverseData h;
    h.Ties[P1] = tie("1", NoValue, NoValue, 100);
    h.Ties[P2] = tie("P2", 0, 0);
    station(h, 1, "P2", 200, 100);
    station(h, 2, "11", NoValue);
    const TraverseResult rh = ComputeTraverse(h, plain());
    const auto hb = TraverseReportBody(h, rh, o);
    // The closing rule of the station table must be the very last line, so neither the length nor
    // the misclosures follow it.
    EXPECT_EQ(hb.back().text, std::string(69, '-'));
    EXPECT_EQ(hb.back().kind, 2);
}

TEST(TraverseReport, SketchOfStationsTiesAndSides) {
    TraverseData d = square(0.003);
    const TraverseResult r = ComputeTraverse(d, plain());
    const kavro::sketch::SketchData s = TraverseSketch(d, r);
    // Stations 2..4 marked "1", the four ties "2".
    ASSERT_EQ(s.points.size(), 3u + 4u);
    EXPECT_EQ(s.points[0].number, "11");
    EXPECT_EQ(s.points[0].code, "1");
    EXPECT_EQ(s.points[3].code, "2");
    // Three sides, P1-P2 and K1-K2.
    EXPECT_EQ(s.lines.size(), 3u + 2u);
    // The sides come before the tie lines: the first starts at P2 with X = 0 and the third ends at
    // K1 with X = -100.
    EXPECT_EQ(s.lines[0].X1, 0);
    EXPECT_EQ(s.lines[2].X2, -100);
}

}  // namespace
