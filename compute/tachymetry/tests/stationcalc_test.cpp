// The station computation over values: orientation, pickets, faces, heights,
// the free station, misclosures; checked against outside references made
// by the scripts beside this file.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

#include "compute/tachymetry/stationcalc.h"
#include "core/services/side/misclosures.h"
#include "core/services/textformat.h"

namespace {

using namespace kavro::tachy;

// KAVRO_TACHY_TEST_DATA is a directory string supplied by the build. If it points elsewhere, the
// first read fails in the tests that assert it, and the polar comparison ends with a count of 0
// instead of 40.
std::string dataFile(const std::string& name) { return std::string(KAVRO_TACHY_TEST_DATA) + "/" + name; }

CalcOptions grads() {
    CalcOptions o;
    o.Geometry.AnglesInGrads = true;
    o.XYDecimals = 3;
    o.HeightDecimals = 3;
    return o;
}

// Left out, hc stays NoValue, which means "take the target height from the row above", not zero.
// The vertical is an angle or a height difference, depending on the station's VerticalMode.
ObservationRow obs(const std::string& number, double d, double hz, double v, double hc = NoValue, bool ref = false) {
    ObservationRow r;
    r.Number = number;
    r.Distance = d;
    r.Direction = hz;
    r.Vertical = v;
    r.TargetHeight = hc;
    r.Reference = ref;
    return r;
}

// Points typed into the coordinate entry; questions answered from a list.
struct ScriptedHost {
    // Keyed by the number without padding, because the entry callback trims the number before the
    // lookup. A key typed with spaces would never be found.
    std::map<std::string, PointRecord> points;
    // A question that is not listed here is answered no, so a test has to opt in to the resection
    // or to the station height from references.
    std::map<std::string, bool> answers;
    std::vector<std::string> asked, warnings, shown;
    std::vector<int> errors;
    bool misclosuresOk = true;
    int misclosureCalls = 0;
    MisclosureFiles files;
    // The callbacks capture this, so the object must stay where it was built. In a copy they would
    // still read and record in the first one.
    StationCalcHost host;

    ScriptedHost() {
        // False stands for a cancelled entry. Erasing a point from the map is therefore how a test
        // cancels the entry of that point.
        host.EnterCoordinates = [this](PointRecord& p, const std::string&) {
            auto it = points.find(TrimSpaces(p.number));
            if (it == points.end()) return false;
            // As the entry grid: typed values over what the record held.
            const double h = p.H;
            p = it->second;
            // The record's height survives only when the typed point has none: 101 held and
            // NoValue typed gives 101, while 101 held and 99 typed gives 99. Values from 1e10 up
            // count as empty.
            if (h < 1e10 && !(p.H < 1e10)) p.H = h;
            return true;
        };
        host.Confirm = [this](const std::string& q) {
            asked.push_back(q);
            // Looks with count first, since answers[q] alone would add an entry for each question
            // asked.
            return answers.count(q) ? answers[q] : false;
        };
        host.ConfirmResection = [this](const std::string& t) {
            shown.push_back(t);
            return true;
        };
        host.Inform = [this](const std::string& t) { shown.push_back(t); };
        host.Warn = [this](const std::string& t) { warnings.push_back(t); };
        host.ShowError = [this](int c) { errors.push_back(c); };
        host.ShowMisclosures = [this](const StationResults&) {
            ++misclosureCalls;
            return misclosuresOk;
        };
        host.WriteMisclosures = [this](const MisclosureFiles& f, bool) { files = f; };
    }
    void point(const std::string& n, double x, double y, double h = NoValue) { points[n] = PointRecord{n, x, y, h, ""}; }
};

TEST(TachyRowFunctions, OffsetsAndAzimuths) {
    const CalcOptions o = grads();
    // The offset turns the direction by atan(2 / 20) = 5.7106 degrees = 6.3451 grads, added for a
    // positive offset and taken off for a negative one.
    EXPECT_NEAR(OffsetCorrectedDirection(o, 2.0, 20.0, 100) - 100, 6.3451, 5e-5);
    EXPECT_NEAR(OffsetCorrectedDistance(2.0, 20.0), std::sqrt(404.0), 1e-12);
    EXPECT_NEAR(OffsetCorrectedDirection(o, -2.0, 20.0, 100), 93.6549, 5e-5);
    // 1 - 6.3451 falls below zero, so the result must come back into the circle as 394.6549.
    EXPECT_NEAR(OffsetCorrectedDirection(o, -2.0, 20.0, 1), 394.6549, 5e-5);
    EXPECT_EQ(OffsetCorrectedDirection(o, 0, 20.0, 100), 100);
    EXPECT_EQ(OffsetCorrectedDistance(0, 20.0), 20.0);
    struct {
        // Azimuths run clockwise from +X (north), and dY comes first in both the table and the
        // call. The diagonals cover the four quadrants, the first two cases dX = 0, where a plain
        // dY / dX would divide by zero.
        double dY, dX, az;
    } cases[] = {{1, 0, 100}, {-1, 0, 300}, {1, 1, 50}, {1, -1, 150}, {-1, -1, 250}, {-1, 1, 350}};
    for (auto c : cases) EXPECT_NEAR(StationAzimuth(c.dY, c.dX), c.az, 1e-9);
}

TEST(TachyRowFunctions, ZenithReadings) {
    CalcOptions o = grads();
    // A reading above the valid range is no reading at all. It must not be reduced by full circles
    // to 201.
    EXPECT_EQ(VerticalToZenith(o, 1001), NoValue);
    // Zenith 300 is a horizontal sight in the second face: 400 - 300 = 100.
    EXPECT_DOUBLE_EQ(FaceOneZenith(o, 300), 100);
    o.Circle = VerticalCircle::VerticalAngle;
    // A vertical angle counts from the horizon, so the zenith is 100 - 10 = 90. The reading 390
    // means -10 and gives 110.
    EXPECT_DOUBLE_EQ(VerticalToZenith(o, 10), 90);
    EXPECT_DOUBLE_EQ(VerticalToZenith(o, 390), 110);
    o = grads();
    o.Geometry.AnglesInGrads = false;
    EXPECT_NEAR(VerticalToZenith(o, 90.0), 100, 1e-12);   // d.mmss
    // 45.3 reads as 45 degrees 30 minutes, that is 45.5 / 0.9 = 50.5556 grads. The decimal reading
    // 45.5 below must give the same angle.
    EXPECT_NEAR(VerticalToZenith(o, 45.3), 50.5555556, 1e-6);
    o.Geometry.DecimalDegrees = true;
    EXPECT_NEAR(VerticalToZenith(o, 45.5), 50.5555556, 1e-6);
}

// The first direction decides the face of the mean. For 250.0000 and 50.0010 the second becomes
// 250.0010 and the mean 250.0005; swapped, the mean is 50.0005. Pairs around zero must not average
// to about 200, so 399.9990 and 0.0010 give 0.
TEST(TachyRowFunctions, FacesMergeInTheKeptFace) {
    struct {
        double a, b, mean;
    } cases[] = {
        {250.0000, 50.0010, 250.0005}, {50.0010, 250.0000, 50.0005}, {399.9990, 0.0010, 0},
        {0.0030, 399.9990, 0.0010},    {399.9990, 200.0030, 0.0010}, {120.0, 120.002, 120.001},
    };
    for (auto c : cases) {
        const double m = MergeReferenceDirections(c.a, c.b);
        // Folds the difference into -200..200, so that a mean of 399.9999999999 counts as equal to
        // 0.
        EXPECT_NEAR(std::fmod(m + 400 - c.mean + 200, 400) - 200, 0, 1e-9) << c.a << " " << c.b;
    }
}

// The vertical column holds dH here, so the horizontal distance is sqrt(100² - 6²) = 99.820. With
// a slope of 5 and dH of 6 there is no such triangle, and the function returns NoValue and sets
// the flag.
TEST(TachyRowFunctions, SlopeWithHeightDifference) {
    Station st;
    st.Distances = DistanceMode::Spatial;
    st.Verticals = VerticalMode::HeightDifference;
    bool over = false;
    EXPECT_NEAR(HorizontalDistance(grads(), st, obs("1", 100.0, 0, 6.0), &over), 99.820, 5e-4);
    EXPECT_FALSE(over);
    EXPECT_EQ(HorizontalDistance(grads(), st, obs("1", 5.0, 0, 6.0), &over), NoValue);
    EXPECT_TRUE(over);
}

TEST(TachyOrientation, MeanOfAllDeviations) {
    const PointRecord s{"S", 0, 0, 0, ""};
    // Constants 399.9990 and 0.0010: o = 0.
    {
        const std::vector<PointRecord> refs{{"A", 100, 0, 0, ""}, {"B", 0, 100, 0, ""}};
        const Orientation o = Orient(s, refs, {0.0010, 99.9990});
        // A reference's constant is its azimuth minus its direction: 0 - 0.0010 wraps to 399.9990.
        // Deviations are counted from this first constant, so B's 0.0010 is 0.0020 away across
        // zero.
        EXPECT_NEAR(o.O1, 399.9990, 1e-9);
        EXPECT_NEAR(o.Deviations[1], 0.0020, 1e-9);
        EXPECT_NEAR(o.MeanDeviation, 0.0020, 1e-9);
        // Accepts a result just under 400 as well as one just over 0.
        EXPECT_NEAR(std::fmod(o.Value + 0.5, 400) - 0.5, 0, 1e-9);
    }
    // Deviations 0, 0.0020, 0.0040: mean deviation 0.0030, o = o1 + 0.0020.
    {
        const std::vector<PointRecord> refs{{"A", 100, 0, 0, ""}, {"B", 0, 100, 0, ""}, {"C", -100, 0, 0, ""}};
        // The constants are 390, 390.0020 and 390.0040. The mean deviation divides by the
        // references after the first, 0.0060 / 2, but the orientation adds the mean over all
        // three, 0.0060 / 3.
        const Orientation o = Orient(s, refs, {10, 110 - 0.0020, 210 - 0.0040});
        EXPECT_NEAR(o.Deviations[2], 0.0040, 1e-9);
        EXPECT_NEAR(o.MeanDeviation, 0.0030, 1e-9);
        EXPECT_NEAR(o.Value, o.O1 + 0.0020, 1e-9);
    }
    // A reference read in face II: its deviation loses 200.
    {
        const std::vector<PointRecord> refs{{"A", 100, 0, 0, ""}, {"B", 0, 100, 0, ""}};
        const Orientation o = Orient(s, refs, {0, 300.0010});
        // B's constant is 100 - 300.0010 = 199.9990 after wrapping, and 200 less leaves -0.0010.
        EXPECT_NEAR(o.Deviations[1], -0.0010 + 0, 1e-9);
    }
    const Orientation one = Orient(s, {{"A", 0, 100, 0, ""}}, {30});
    EXPECT_NEAR(one.Value, 70, 1e-9);
    EXPECT_EQ(one.MeanDeviation, 0);
}

// Station S at (1000, 2000, H 100), references A due north and B due east.
struct Fixture {
    ScriptedHost h;
    Station st;
    StationResults res;
    CalcOptions o = grads();
    // The directions equal the azimuths and both points lie 100 m away, so the orientation is 0
    // and a picket's direction is also its azimuth. Tests change single rows or points before
    // run(), and their expected numbers rest on this base.
    Fixture() {
        h.point("S", 1000, 2000, 100);
        h.point("A", 1100, 2000, 101);
        h.point("B", 1000, 2100, 99);
        st.Data.Number = "S";
        st.Data.InstrumentHeight = 1.5;
        st.Distances = DistanceMode::Spatial;
        // Rows are filled from index 1, and row 1 carries the target height that later rows
        // inherit.
        st.Rows[1] = obs("A", 100, 0, 100, 1.5, true);
        st.Rows[2] = obs("B", 100, 100, 100, NoValue, true);
    }
    // Fills st and res in place. Call it after the test has made its changes.
    CalcReport run() { return ComputeStation(o, st, h.host, res); }
};

TEST(TachyStation, PicketsTargetHeightsAndLeadingRows) {
    Fixture f;
    f.st.Rows[3] = obs("1", 10, 50, 100);
    // A target height of 99 marks a row without a height; it is not a 99 m target.
    f.st.Rows[4] = obs("2", 10, 150, 100, 99);
    f.st.Rows[5] = obs("3", 10, 250, 90, 2.0);
    // Row 6 stays empty on purpose, so this complete row lies behind the end of the leading block.
    f.st.Rows[7] = obs("4", 10, 350, 100, 1.0);
    const CalcReport r = f.run();
    EXPECT_EQ(r.Outcome, CalcOutcome::NotStored);  // no work table
    EXPECT_TRUE(f.res.Computed);
    EXPECT_NEAR(f.res.Orientation, 0, 1e-9);
    EXPECT_NEAR(f.res.AxisHeight, 101.5, 1e-12);
    // Target height carried down from row 1.
    EXPECT_DOUBLE_EQ(f.st.Rows[2].TargetHeight, 1.5);
    EXPECT_DOUBLE_EQ(f.st.Rows[3].TargetHeight, 1.5);
    // Direction 50 grads is 45 degrees, so both coordinates grow by 7.071.
    EXPECT_NEAR(f.st.Rows[3].X, 1000 + 10 * std::cos(M_PI / 4), 1e-9);
    EXPECT_NEAR(f.st.Rows[3].Y, 2000 + 10 * std::sin(M_PI / 4), 1e-9);
    EXPECT_NEAR(f.st.Rows[3].H, 100, 1e-9);
    // Hc 99: X, Y but no H.
    EXPECT_LT(f.st.Rows[4].X, 1e10);
    EXPECT_EQ(f.st.Rows[4].H, NoValue);
    // Zenith 90 is 10 grads above the horizon: 101.5 + 1.564 - 2.0 = 101.064.
    EXPECT_NEAR(f.st.Rows[5].H, 101.5 + 10 * std::sin(10 / kavro::geometry::Rho) - 2.0, 1e-9);
    // Rows after the first without a direction take no part.
    EXPECT_EQ(f.st.Rows[7].X, NoValue);
    EXPECT_EQ(f.st.Rows[6].X, NoValue);
    // References take their points.
    EXPECT_DOUBLE_EQ(f.st.Rows[1].X, 1100);
    EXPECT_DOUBLE_EQ(f.st.Rows[2].H, 99);
}

TEST(TachyStation, PicketOnAReferenceGetsItsHeightBackIn1992) {
    std::ifstream in(dataFile("scale1992.txt"));
    double X, Y, scale;
    ASSERT_TRUE(in >> X >> Y >> scale);
    Fixture f;
    f.o.Geometry.Projection = 4;
    double k = 0;
    ASSERT_TRUE(kavro::geometry::GetScaleDistortion(f.o.Geometry, 0, X, Y, k));
    // GetScaleDistortion gives the departure from 1, so the factor itself is 1 + k.
    EXPECT_NEAR(1 + k, scale, 1e-6);
    // The steeper the sight, the larger dH, and the more a height worked out from the scaled
    // distance would differ. On a level sight that mistake would not show.
    const double zA = 70, d = 10;  // a steep sight
    f.h.point("S", X, Y, 100);
    // A is placed where the observation itself puts it: the horizontal part is multiplied by the
    // scale, the height part is not. The instrument and target heights of 1.5 cancel.
    f.h.point("A", X + d * std::sin(zA / kavro::geometry::Rho) * scale, Y, 100 + 1.5 + d * std::cos(zA / kavro::geometry::Rho) - 1.5);
    f.h.point("B", X, Y + 100, 99);
    f.st.Rows[1] = obs("A", d, 0, zA, 1.5, true);
    // The same observation as A but as a picket, so it must come out at A's coordinates and
    // height.
    f.st.Rows[3] = obs("A1", d, 0, zA, 1.5);
    // ok() also holds for a computation that was not stored, as here, where the host has no work
    // table.
    ASSERT_TRUE(f.run().ok());
    EXPECT_NEAR(f.st.Rows[3].H, f.h.points["A"].H, 1e-9);
    EXPECT_NEAR(f.st.Rows[3].X, f.h.points["A"].X, 1e-6);
    ASSERT_FALSE(f.res.HeightMisclosures.empty());
    EXPECT_NEAR(f.res.HeightMisclosures[0], 0, 1e-9);
}

TEST(TachyStation, FacesOfPicketsAndReferences) {
    Fixture f;
    // All references in face I: a picket at zenith 300 gets 200 on its direction.
    f.st.Rows[3] = obs("1", 10, 150, 300);
    ASSERT_TRUE(f.run().ok());
    // The direction 150 becomes 350, which with orientation 0 is the azimuth.
    EXPECT_NEAR(f.st.Rows[3].X, 1000 + 10 * std::cos(350 / kavro::geometry::Rho), 1e-9);
    EXPECT_NEAR(f.st.Rows[3].Y, 2000 + 10 * std::sin(350 / kavro::geometry::Rho), 1e-9);
    // A reference observed in both faces: merged in the kept face.
    Fixture g;
    // The second sight to A, in the other face: 200.0010 turns to 0.0010 and averages with row 1's
    // 0 to 0.0005. Four flagged rows thus leave three references.
    g.st.Rows[3] = obs("A", 100, 200.0010, 300, NoValue, true);
    g.st.Rows[4] = obs("C", 100, 200, 100, NoValue, true);
    g.h.point("C", 900, 2000, 100);
    ASSERT_TRUE(g.run().ok());
    ASSERT_EQ(g.res.References.size(), 3u);
    EXPECT_NEAR(g.res.References[0].Row.Direction, 0.0005, 1e-9);
    // Merging drops the row from the reference list only. In the station it stays flagged and
    // still receives A's coordinates.
    EXPECT_TRUE(g.st.Rows[3].Reference);
    EXPECT_TRUE(g.st.Rows[3].Code.empty());
    EXPECT_DOUBLE_EQ(g.st.Rows[3].X, 1100);
}

TEST(TachyStation, HeightsOnlyWithAnAxis) {
    // i empty and no reference with a vertical value: X, Y but no H.
    Fixture f;
    // Without i the axis height has to come from the references, and the next two lines take away
    // the verticals it would need. The orientation uses directions only, so X and Y remain.
    f.st.Data.InstrumentHeight = NoValue;
    f.st.Rows[1].Vertical = NoValue;
    f.st.Rows[2].Vertical = NoValue;
    f.st.Rows[3] = obs("1", 10, 50, 100, 1.5);
    ASSERT_TRUE(f.run().ok());
    EXPECT_LT(f.st.Rows[3].X, 1e10);
    EXPECT_EQ(f.st.Rows[3].H, NoValue);
    // Reduced distances, zenith 0: no dH, no H; zenith 100: dH 0.
    Fixture g;
    g.st.Distances = DistanceMode::Reduced;
    // For a reduced distance dH is D / tan(zenith), which has no value at zenith 0.
    g.st.Rows[3] = obs("1", 10, 50, 0, 1.5);
    g.st.Rows[4] = obs("2", 10, 50, 100, 1.5);
    ASSERT_TRUE(g.run().ok());
    EXPECT_LT(g.st.Rows[3].X, 1e10);
    EXPECT_EQ(g.st.Rows[3].H, NoValue);
    EXPECT_NEAR(g.st.Rows[4].H, 100, 1e-9);
    // i 0 and heights of the references: HI is their mean estimate.
    Fixture e;
    // With i empty the axis height is estimated from each reference and averaged: (102.5 + 100.5)
    // / 2 = 101.5.
    e.st.Data.InstrumentHeight = NoValue;
    e.st.Rows[2].TargetHeight = 1.5;
    e.st.Rows[3] = obs("1", 10, 50, 100, 1.5);
    ASSERT_TRUE(e.run().ok());
    // Estimates H - dH + Hc: A 101 + 1.5, B 99 + 1.5.
    EXPECT_NEAR(e.res.AxisHeight, 101.5, 1e-9);
    EXPECT_NEAR(e.st.Rows[3].H, e.res.AxisHeight - 1.5, 1e-9);
}

TEST(TachyStation, Errors) {
    Fixture f;
    f.st.Rows[1].Reference = f.st.Rows[2].Reference = false;
    EXPECT_EQ(f.run().ErrorCode, kErrorNoReferences);
    // The code reaches the user once through ShowError, besides being returned in the report.
    EXPECT_EQ(f.h.errors, std::vector<int>{kErrorNoReferences});
    Fixture g;
    g.st.Verticals = VerticalMode::HeightDifference;
    // The fixture's 100 would be read as a height difference as long as the slope itself. The
    // value 1 keeps the references valid, so only row 3 (6 over 5) raises the error.
    g.st.Rows[1].Vertical = 1;
    g.st.Rows[2].Vertical = 1;
    g.st.Rows[3] = obs("1", 5, 50, 6, 1.5);
    const CalcReport r = g.run();
    EXPECT_EQ(r.ErrorCode, kErrorHeightOverDistance);
    EXPECT_EQ(g.h.misclosureCalls, 0);
    Fixture e;
    EXPECT_EQ(ComputeStation(e.o, e.st, e.h.host, e.res).Outcome, CalcOutcome::NotStored);
    Station empty;
    // A station without any data is told apart from one that was stopped: Nothing, not Stopped.
    EXPECT_EQ(ComputeStation(e.o, empty, e.h.host, e.res).Outcome, CalcOutcome::Nothing);
    // A cancelled entry of a reference stops silently.
    Fixture c;
    c.h.points.erase("B");
    EXPECT_EQ(c.run().Outcome, CalcOutcome::Stopped);
    EXPECT_TRUE(c.h.errors.empty());
}

TEST(TachyStation, MisclosureRecords) {
    Fixture f;
    // C lies at azimuth 200, so its constant is 0.0040. The deviations 0, 0 and 0.0040 give a mean
    // deviation of 0.0040 / 2 = 0.0020, which is the orientation misclosure read back below.
    f.st.Rows[3] = obs("C", 100, 199.9960, 100, NoValue, true);
    f.h.point("C", 900, 2000, 100);
    f.st.Rows[4] = obs("HR", 50, 20, 100, 1.5);
    f.st.Rows[4].HeightReference = true;
    // Stands in for the height typed by the user. The row itself gives 101.5 + 0 - 1.5 = 100, so
    // the height misclosure is 0.25.
    f.h.host.AskHeight = [](const std::string&, double& h) {
        h = 100.25;
        return true;
    };
    ASSERT_TRUE(f.run().ok());
    const kavro::side::Misclosures m = kavro::side::DecodeMisclosures(f.h.files.Fk, f.h.files.Fl, f.h.files.Fh);
    EXPECT_NEAR(m.orientation, 0.0020, 1e-9);
    ASSERT_GE(m.linear.size(), 3u);
    EXPECT_EQ(m.linear[0].side, "S-A");
    EXPECT_NEAR(m.linear[0].misclosure, 0, 1e-9);
    ASSERT_GE(m.angular.size(), 4u);
    EXPECT_NEAR(m.angular[2].fk, 0.0040, 1e-9);
    EXPECT_NEAR(m.angular[0].fh, 1, 1e-9);  // A: 101 - (100 + 1.5 + 0 - 1.5)
    // Height references follow the ordinary references in the angular records, hence index 3 after
    // A, B and C.
    EXPECT_EQ(m.angular[3].number, "HR");
    EXPECT_NEAR(m.angular[3].fh, 0.25, 1e-9);
    // A cancelled height question leaves no height reference behind.
    Fixture g;
    g.st.Rows[3] = f.st.Rows[4];
    g.st.Rows[3].Number = "HR";
    g.h.host.AskHeight = [](const std::string&, double&) { return false; };
    // Unlike a cancelled reference entry, a cancelled height question does not stop the
    // computation.
    ASSERT_TRUE(g.run().ok());
    EXPECT_TRUE(g.res.HeightReferences.empty());
}

TEST(TachyStation, LinearMisclosureOfSlopeWithHeightDifference) {
    // Slope 100.000 and dH 6.000: 99.820 horizontal, as the coordinates give it.
    Fixture f;
    const double h = std::sqrt(100.0 * 100.0 - 36.0);
    // A's height is 100 + 1.5 + 6 - 1.5 = 106, so both the linear and the height misclosure must
    // vanish. Comparing the slope of 100 directly would leave about 0.18.
    f.h.point("A", 1000 + h, 2000, 106);
    f.st.Verticals = VerticalMode::HeightDifference;
    f.st.Rows[1] = obs("A", 100, 0, 6, 1.5, true);
    f.st.Rows[2] = obs("B", 100, 100, 0, 1.5, true);
    ASSERT_TRUE(f.run().ok());
    ASSERT_EQ(f.res.Linear.size(), 2u);
    EXPECT_NEAR(f.res.Linear[0].Measured, 99.820, 5e-4);
    EXPECT_NEAR(f.res.Linear[0].Misclosure, 0, 1e-9);
    EXPECT_NEAR(f.res.HeightMisclosures[0], 0, 1e-9);
}

TEST(TachyMisclosures, RecordsOfOneAndTwoReferences) {
    const CalcOptions o = grads();
    StationResults res;
    // The results are filled in by hand, so only the encoding is tested here, by reading the bytes
    // back.
    res.Station = PointRecord{"S", 0, 0, 100, ""};
    ReferencePoint a;
    a.Point = PointRecord{"              A", 100, 0, 100, ""};
    a.Row = obs("A", 100, 0, 100, 1.5, true);
    res.References = {a};
    res.Deviations = {0};
    res.MeanDeviation = 0;
    res.HeightMisclosures = {0.012};
    res.Linear = {LinearMisclosure{"S-A", 100, 100.004, 0.004}};
    kavro::side::Misclosures m = [&] {
        const MisclosureFiles f = MisclosureFileBytes(o, res);
        return kavro::side::DecodeMisclosures(f.Fk, f.Fl, f.Fh);
    }();
    ASSERT_EQ(m.angular.size(), 1u);
    EXPECT_EQ(m.angular[0].number, "              A");  // right-aligned to 15
    // One reference has nothing to deviate from, so its fk is empty even though Deviations holds
    // 0. The overall orientation misclosure is 0, not empty.
    EXPECT_EQ(m.angular[0].fk, NoValue);
    EXPECT_DOUBLE_EQ(m.angular[0].fh, 0.012);
    EXPECT_EQ(m.orientation, 0);
    ASSERT_EQ(m.linear.size(), 1u);
    EXPECT_DOUBLE_EQ(m.linear[0].misclosure, 0.004);
    // Two: the mean is the second's deviation; the orientation fields stay empty.
    ReferencePoint b = a;
    b.Point.number = "              B";
    res.References.push_back(b);
    res.Deviations = {0, 0.0030};
    res.MeanDeviation = 0.0030;
    // The empty height misclosure must survive the round trip as NoValue, not turn into a zero.
    res.HeightMisclosures = {0.012, NoValue};
    res.Linear.push_back(LinearMisclosure{"S-B", 50, 50.001, 0.001});
    const MisclosureFiles f = MisclosureFileBytes(o, res);
    m = kavro::side::DecodeMisclosures(f.Fk, f.Fl, f.Fh);
    ASSERT_EQ(m.angular.size(), 2u);
    EXPECT_EQ(m.angular[1].fk, NoValue);
    EXPECT_EQ(m.angular[1].fh, NoValue);
    EXPECT_DOUBLE_EQ(m.orientation, 0.0030);
    EXPECT_EQ(m.linear.size(), 2u);
}

TEST(TachyStation, TargetHeight99AndTheNinthReference) {
    Fixture f;
    f.st.Rows[2].TargetHeight = 99;
    ASSERT_TRUE(f.run().ok());
    // The list keeps a place for each reference, even one without a height, so its index still
    // matches References and Linear.
    ASSERT_EQ(f.res.HeightMisclosures.size(), 2u);
    EXPECT_EQ(f.res.HeightMisclosures[1], NoValue);
    EXPECT_LT(f.res.Linear[1].Misclosure, 1e10);
    // Nine flagged references (all different points): the first eight are taken.
    Fixture g;
    // Seven rows join A and B, making nine, at azimuths 30 to 90 that clash with neither. Row 9 is
    // the ninth and gets no coordinates.
    for (int k = 3; k <= 9; ++k) {
        const std::string n = "R" + std::to_string(k);
        const double az = 10.0 * k;
        g.h.point(n, 1000 + 50 * std::cos(az / kavro::geometry::Rho), 2000 + 50 * std::sin(az / kavro::geometry::Rho), 100);
        g.st.Rows[k] = obs(n, 50, az, 100, 1.5, true);
    }
    ASSERT_TRUE(g.run().ok());
    EXPECT_EQ(g.res.References.size(), 8u);
    EXPECT_EQ(g.st.Rows[9].X, NoValue);
    EXPECT_LT(g.st.Rows[8].X, 1e10);
}

TEST(TachyStationHeight, HeightReferenceRows) {
    // A height-reference row gives a station height from its point's height;
    // one without a distance takes no part.
    Fixture f;
    // Target height 99 keeps A and B out, so the result rests on the height-reference row alone:
    // 100.4 - 1.5 + 1.5 - 0.
    f.st.Rows[1].TargetHeight = 99;
    f.st.Rows[2].TargetHeight = 99;
    f.st.Rows[3] = obs("HR", 20, 30, 100, 1.5);
    f.st.Rows[3].HeightReference = true;
    f.st.Rows[3].H = 100.4;
    f.st.Rows[4] = obs("HX", NoValue, 40, 100, 1.5);
    f.st.Rows[4].HeightReference = true;
    // An obviously wrong height: were this row used, the mean would jump to about 300.
    f.st.Rows[4].H = 500;
    const StationHeightResult r =
        ComputeStationHeight(f.o, f.st, PointRecord{"S", 1000, 2000, NoValue, ""}, 1.5, {});
    ASSERT_TRUE(r.Ok);
    EXPECT_NEAR(r.Height, 100.4, 1e-9);
    // With this distance gone no row can give a height, and the result has to say so instead of
    // returning a number.
    f.st.Rows[3].Distance = NoValue;
    EXPECT_FALSE(ComputeStationHeight(f.o, f.st, PointRecord{"S", 1000, 2000, NoValue, ""}, 1.5, {}).Ok);
}

TEST(TachyStation, AgreesWithTotalOpenStation) {
    std::ifstream in(dataFile("polar_reference.txt"));
    std::string unit, type;
    double d, hz, z, ih, th, N, E, H;
    int count = 0;
    while (in >> unit >> type >> d >> hz >> z >> ih >> th >> N >> E >> H) {
        SCOPED_TRACE(unit + " " + std::to_string(count));
        ScriptedHost h;
        h.point("S", 5000, 6000, 100);
        h.point("R", 5100, 6000, 100);
        Station st;
        st.Data.Number = "S";
        st.Data.InstrumentHeight = ih;
        st.Distances = type == "s" ? DistanceMode::Spatial : DistanceMode::Reduced;
        // A direction alone is enough for a reference. R lies due north at direction 0, so the
        // orientation is 0.
        st.Rows[1] = obs("R", NoValue, 0, NoValue, NoValue, true);
        st.Rows[2] = obs("P", d, hz, z, th);
        CalcOptions o = grads();
        // Any unit other than "gon" is read as d.mmss, since DecimalDegrees keeps its default.
        o.Geometry.AnglesInGrads = unit == "gon";
        StationResults res;
        ASSERT_TRUE(ComputeStation(o, st, h.host, res).ok());
        // The file lists northing before easting, which are X and Y here.
        EXPECT_NEAR(st.Rows[2].X, N, 1e-4);
        EXPECT_NEAR(st.Rows[2].Y, E, 1e-4);
        EXPECT_NEAR(st.Rows[2].H, H, 1e-4);
        ++count;
    }
    // The loop also ends quietly on a missing file or a malformed line; the count catches both.
    EXPECT_EQ(count, 40);
}

TEST(TachyResection, AgreesWithLeastSquares) {
    std::ifstream in(dataFile("free_station.txt"));
    double u, v, a, b, X, Y;
    // The first record holds the expected parameters and station, the rest the references, so it
    // must be read before the loop.
    ASSERT_TRUE(in >> u >> v >> a >> b >> X >> Y);
    Station st;
    st.Distances = DistanceMode::Reduced;
    std::vector<ReferencePoint> refs;
    std::string number;
    double rx, ry, hz, d;
    while (in >> number >> rx >> ry >> hz >> d) {
        ReferencePoint p;
        p.Row = obs(number, d, hz, NoValue, NoValue, true);
        p.Point = PointRecord{number, rx, ry, NoValue, ""};
        refs.push_back(p);
    }
    ASSERT_EQ(refs.size(), 4u);
    const ResectionResult r = ComputeResection(grads(), st, refs);
    ASSERT_TRUE(r.Ok);
    EXPECT_NEAR(r.Fit.U, u, 1e-6);
    EXPECT_NEAR(r.Fit.V, v, 1e-6);
    EXPECT_NEAR(r.Fit.X, X, 1e-6);
    EXPECT_NEAR(r.Fit.Y, Y, 1e-6);
    // Four references leave redundant observations that do not fit exactly, so the mean error must
    // be positive.
    EXPECT_GT(r.Fit.Mt, 0);
    EXPECT_EQ(r.ResultTexts[0], "OBLICZENIE WSPÓŁRZĘDNYCH STANOWISKA Z WCIĘCIA NA PUNKTY NAWIĄZANIA");
    EXPECT_EQ(r.ResultTexts[7].substr(0, 6), "101;  ");
    EXPECT_TRUE(r.ResultTexts[11].empty());
}

TEST(TachyResection, ExactAndDegenerateAndNearReference) {
    // Two error-free points: exact, mean errors 0.
    std::vector<ResectionPoint> two{{"1", 0, 0, 110, 200, 10, 0}, {"2", 0, 0, 100, 210, 0, 10}};
    // Two points give four equations for four unknowns, so nothing is left over for a mean error.
    // The last two numbers of a point are its local coordinates, seen from the station at (0, 0).
    SimilarityFit f = FitSimilarityTransform(two);
    ASSERT_TRUE(f.Ok);
    EXPECT_NEAR(f.X, 100, 1e-9);
    EXPECT_NEAR(f.Y, 200, 1e-9);
    EXPECT_NEAR(f.V, 1, 1e-12);
    EXPECT_EQ(f.Mt, 0);
    // Three on a circle with exact observations.
    std::vector<ResectionPoint> three{
        {"1", 0, 0, 110, 200, 10, 0}, {"2", 0, 0, 100, 210, 0, 10}, {"3", 0, 0, 90, 200, -10, 0}};
    f = FitSimilarityTransform(three);
    EXPECT_NEAR(f.X, 100, 1e-9);
    EXPECT_NEAR(f.Mt, 0, 1e-9);
    // All local points equal: no station.
    std::vector<ResectionPoint> same{{"1", 0, 0, 1, 2, 5, 5}, {"2", 0, 0, 3, 4, 5, 5}, {"3", 0, 0, 5, 6, 5, 5}};
    // Coinciding local points fix neither the rotation nor the scale.
    EXPECT_FALSE(FitSimilarityTransform(same).Ok);
    // A reference at the station itself (weight 1000) puts the station on it.
    std::vector<ResectionPoint> near{{"0", 0, 0, 100.02, 199.97, 0, 0},
                                     {"1", 0, 0, 110.01, 200, 10, 0},
                                     {"2", 0, 0, 100, 210.03, 0, 10},
                                     {"3", 0, 0, 90, 200.01, -10, 0}};
    f = FitSimilarityTransform(near);
    // The other three points alone would put X near 100.00 and Y above 200, well outside this
    // tolerance.
    EXPECT_NEAR(f.X, 100.02, 2e-4);
    EXPECT_NEAR(f.Y, 199.97, 2e-4);
}

TEST(TachyResection, FromTheComputation) {
    Fixture f;
    // Entering S now fails, which leads to the resection question, answered yes on the next line.
    f.h.points.erase("S");
    f.h.answers[kAskResection] = true;
    f.st.Data.InstrumentHeight = NoValue;
    f.st.Rows[2].TargetHeight = 1.5;
    f.st.Rows[3] = obs("1", 10, 50, 100);
    ASSERT_TRUE(f.run().ok());
    EXPECT_NEAR(f.res.Station.X, 1000, 1e-9);
    EXPECT_NEAR(f.res.Station.Y, 2000, 1e-9);
    EXPECT_FALSE(f.res.ResultTexts[0].empty());
    // Too few references: the warning, and the computation stops.
    Fixture g;
    g.h.points.erase("S");
    g.h.answers[kAskResection] = true;
    // Leaves A as the only reference, and one point cannot fix a position.
    g.st.Rows[2].Reference = false;
    EXPECT_EQ(g.run().Outcome, CalcOutcome::Stopped);
    EXPECT_EQ(g.h.warnings, std::vector<std::string>{kTooFewForPosition});
}

TEST(TachyStationHeight, FromReferences) {
    Fixture f;
    f.h.point("S", 1000, 2000, NoValue);
    f.h.answers[kAskStationHeight] = true;
    // A zenith other than 100 makes dH 1.571 instead of 0, so a dH left out would show: 101 -
    // 1.571 = 99.429.
    f.st.Rows[1].Vertical = 99;
    f.st.Rows[2].Vertical = 99;
    f.st.Rows[2].TargetHeight = 99;  // takes no part
    ASSERT_TRUE(f.run().ok());
    // Hst = H - i + Hc - dH of A alone, dH from the slope distance.
    EXPECT_NEAR(f.res.Station.H, 101 - 1.5 + 1.5 - 100 * std::cos(99 / kavro::geometry::Rho), 1e-9);
    ASSERT_FALSE(f.h.shown.empty());
    // rfind with position 0 tests that the text starts with this heading; what follows is not
    // checked.
    EXPECT_EQ(f.h.shown.back().rfind("WYSOKOŚCI OBLICZONE Z PKT NAWIĄZANIA", 0), 0u);
}

}  // namespace
