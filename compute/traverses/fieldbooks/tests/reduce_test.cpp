// The field-book reductions: angle book, side book and direction book.
#include <gtest/gtest.h>

#include <cmath>

#include "compute/traverses/fieldbooks/reduce.h"

namespace {

using namespace kavro::fieldbook;
using kavro::geometry::GeometryOptions;

// A full circle is 400 in this unit, and the two faces of one sight differ by 200.
GeometryOptions Grads() {
    GeometryOptions o;
    o.AnglesInGrads = true;
    return o;
}

GeometryOptions DecimalDegrees() {
    GeometryOptions o;
    o.AnglesInGrads = false;
    o.DecimalDegrees = true;
    return o;
}

// Lists the readings face by face, left then right. The record itself keeps both left readings
// together, so the test assigns the fields by name.
struct AngleCase {
    const char* name;
    double li, ri, lii, rii;
    double angle, fk;
};

TEST(FieldBookAngleTest, FacesAreMeanedAcrossZero) {
    const AngleCase cases[] = {
        {"two faces", 10.0, 60.0, 210.0002, 260.0, 49.9999, 0.0002},
        {"right below left", 350.0, 50.0, 150.0, 250.0, 100.0, 0.0},
        {"faces either side of 0", 0.0, 399.9990, 200.0, 200.0010, 0.0, -0.0020},
        {"mean just below 400", 10.0, 9.9990, 210.0, 209.9996, 399.9993, -0.0006},
        {"face I alone", 10.0, 60.0, NoValue, NoValue, 50.0, NoValue},
        {"face II alone", NoValue, 60.0, 210.0, 260.0003, 50.0003, NoValue},
    };
    for (const AngleCase& c : cases) {
        SCOPED_TRACE(c.name);
        AngleStationRecord r;
        r.LeftI = c.li;
        r.RightI = c.ri;
        r.LeftII = c.lii;
        r.RightII = c.rii;
        ReduceAngleStation(r, Grads());
        // Compares around the circle, so a result a hair under 400 still matches an expected 0.
        EXPECT_NEAR(std::remainder(r.Angle - c.angle, 400.0), 0.0, 1e-9);
        // A single face gives an angle but nothing to check it against, so fk stays empty.
        if (c.fk == NoValue)
            EXPECT_EQ(r.Misclosure, NoValue);
        else
            EXPECT_NEAR(r.Misclosure, c.fk, 1e-9);
        EXPECT_EQ(r.LeftI, c.li);  // readings stay as typed
    }
}

TEST(FieldBookAngleTest, NoFacePairKeepsWhatStood) {
    AngleStationRecord r;
    r.LeftI = 10;
    r.RightII = 20;
    r.Angle = 123.4;
    r.Misclosure = 0.5;
    ReduceAngleStation(r, Grads());
    EXPECT_EQ(r.Angle, 123.4);
    EXPECT_EQ(r.Misclosure, 0.5);
}

TEST(FieldBookAngleTest, ResultsInTheUsersUnit) {
    // 9.0000, 54.0000, 189.0002, 234.0000 degrees: the grads case above.
    AngleStationRecord r;
    r.LeftI = 9;
    r.RightI = 54;
    r.LeftII = 189.00018;
    r.RightII = 234;
    ReduceAngleStation(r, DecimalDegrees());
    EXPECT_NEAR(r.Angle, 44.99991, 1e-9);
    EXPECT_NEAR(r.Misclosure, 0.00018, 1e-9);
}

// A blank record must not end the loop, and must not gain an angle of its own either.
TEST(FieldBookAngleTest, TheBookReducesEveryRecordPastAGap) {
    FieldBooks b;
    b.Angles[0] = {"S1", "L", "P", 0, NoValue, 10, NoValue};
    b.Angles[2] = {"S3", "L", "P", 0, NoValue, 30, NoValue};
    ReduceAngleBook(b, Grads());
    EXPECT_NEAR(b.Angles[0].Angle, 10, 1e-9);
    EXPECT_EQ(b.Angles[1].Angle, NoValue);
    EXPECT_NEAR(b.Angles[2].Angle, 30, 1e-9);
}

// V is measured from the zenith, so 100 grads is level. Dzred is Dp times the sine of V, taken
// positive on both faces, and dH is Dp times its cosine: 95 grads and 100 give 99.6917 and 7.8459.
// DH then adds Hi and takes off Hc: 7.8459 + 1.5 - 2 = 7.3459. A missing height counts as zero,
// which is why the last case gives -1.
TEST(FieldBookSideTest, ZenithAnglesGiveDistanceAndHeights) {
    struct Case {
        const char* name;
        double v, dp, hi, hc, dzred, dh, DH;
    };
    const Case cases[] = {
        {"elevated sight", 95, 100, 1.5, 2, 99.69173337, 7.84590957, 7.34590957},
        {"face II", 305, 100, 1.5, 2, 99.69173337, 7.84590957, 7.34590957},
        {"depressed sight", 105, 50, NoValue, NoValue, 49.84586669, -3.92295478, -3.92295478},
        {"horizontal face I", 100, 100, 1.5, 1.2, 100, 0, 0.3},
        {"horizontal face II", 300, 100, NoValue, 1, 100, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SideRecord r;
        r.V = c.v;
        r.Dp = c.dp;
        r.Hi = c.hi;
        r.Hc = c.hc;
        r.dH = 55;  // a stale value is replaced
        ReduceSide(r, Grads());
        EXPECT_NEAR(r.Dzred, c.dzred, 1e-7);
        EXPECT_NEAR(r.dH, c.dh, 1e-7);
        EXPECT_NEAR(r.DH, c.DH, 1e-7);
        EXPECT_EQ(r.V, c.v);
    }
}

// Without V there is nothing to derive Dzred and dH from, so typed values are kept and still feed
// DH: 2.5 + 1.5 = 4. A slope distance alone yields no result at all.
TEST(FieldBookSideTest, WithoutZenithTheTypedValuesStay) {
    SideRecord r;
    r.Dzred = 80;
    r.dH = 2.5;
    r.Hi = 1.5;
    ReduceSide(r, Grads());
    EXPECT_EQ(r.Dzred, 80);
    EXPECT_EQ(r.dH, 2.5);
    EXPECT_DOUBLE_EQ(r.DH, 4.0);
    SideRecord none;
    none.Dp = 100;
    ReduceSide(none, Grads());
    EXPECT_EQ(none.Dzred, NoValue);
    EXPECT_EQ(none.DH, NoValue);
}

TEST(FieldBookSideTest, DegreesAreConvertedFirst) {
    SideRecord r;
    r.V = 85.5;  // 95 grads
    r.Dp = 100;
    // Were 85.5 taken as grads, Dzred would come out near 97.4, so this fails if the unit is
    // ignored.
    ReduceSide(r, DecimalDegrees());
    EXPECT_NEAR(r.Dzred, 99.69173337, 1e-7);
    EXPECT_NEAR(r.dH, 7.84590957, 1e-7);
}

// Copies the names into the row, so callers may pass text from a temporary string. Fk keeps its
// default until the reduction fills it.
DirectionRow Dir(const char* station, const char* target, double k1, double k2, double o1 = NoValue,
                 double o2 = NoValue) {
    DirectionRow r;
    r.Station = station;
    r.Target = target;
    r.K1 = k1;
    r.K2 = k2;
    r.O1 = o1;
    r.O2 = o2;
    return r;
}

// The second face is brought back by 200 and averaged with the first, giving 0.0002, 50 and
// 120.0008. The first target's mean is then taken off all three, hence 49.9998 and 120.0006.
// Angles run between neighbouring targets: 120.0006 - 49.9998 = 70.0008. Fk here is second face
// less 200 less first face, so T1 gets +0.0004 and T3 -0.0004.
TEST(FieldBookDirectionTest, OneSetGivesMeanDirectionsAnglesAndFk) {
    FieldBooks b;
    b.Directions[0] = Dir("S1", "T1", 0.0, 200.0004, 100.0, 100.02);
    b.Directions[1] = Dir("", "T2", 50.0, 250.0, NoValue, 80.0);
    b.Directions[2] = Dir("", "T3", 120.0010, 320.0006);
    const auto st = ReduceDirectionBook(b, Grads());
    ASSERT_EQ(st.size(), 1u);
    ASSERT_EQ(st[0].Sets.size(), 1u);
    ASSERT_EQ(st[0].Targets, (std::vector<std::string>{"T1", "T2", "T3"}));
    EXPECT_NEAR(st[0].MeanDirections[0], 0.0, 1e-9);
    EXPECT_NEAR(st[0].MeanDirections[1], 49.9998, 1e-9);
    EXPECT_NEAR(st[0].MeanDirections[2], 120.0006, 1e-9);
    ASSERT_EQ(st[0].Angles.size(), 2u);
    EXPECT_NEAR(st[0].Angles[0], 49.9998, 1e-9);
    EXPECT_NEAR(st[0].Angles[1], 70.0008, 1e-9);
    EXPECT_NEAR(b.Directions[0].Fk, 0.0004, 1e-9);
    EXPECT_NEAR(b.Directions[1].Fk, 0.0, 1e-9);
    EXPECT_NEAR(b.Directions[2].Fk, -0.0004, 1e-9);
    EXPECT_NEAR(st[0].MeanDistances[0], 100.01, 1e-9);
    EXPECT_NEAR(st[0].MeanDistances[1], 80.0, 1e-9);  // an empty O1 takes O2
    EXPECT_EQ(st[0].MeanDistances[2], NoValue);
}

// The second C starts set 2 and the second A in that set starts set 3, with no marker in the rows.
// Relative to A, B is 50 and 50.0006, mean 50.0003, and C is 100, 100.0004 and 100.0002, mean
// 100.0002. A target missing from a set is left out of its mean and does not count as zero.
TEST(FieldBookDirectionTest, SetsEndWhereATargetRecurs) {
    FieldBooks b;
    // Set 1: A B C; set 2 lacks B and lists C first; set 3: A B C again.
    const DirectionRow rows[] = {
        Dir("S1", "A", 10.0, 210.0), Dir("", "B", 60.0, 260.0), Dir("", "C", 110.0, 310.0),
        Dir("", "C", 110.0004, 310.0004), Dir("", "A", 10.0, 210.0),
        Dir("", "A", 20.0, 220.0), Dir("", "B", 70.0006, 270.0006), Dir("", "C", 120.0002, 320.0002),
    };
    for (std::size_t i = 0; i < std::size(rows); ++i) b.Directions[i] = rows[i];
    const auto st = ReduceDirectionBook(b, Grads());
    ASSERT_EQ(st.size(), 1u);
    ASSERT_EQ(st[0].Sets.size(), 3u);
    ASSERT_EQ(st[0].Sets[1].size(), 2u);
    EXPECT_EQ(st[0].Sets[1][0].Target, "A");  // put into the first set's order
    EXPECT_EQ(st[0].Sets[1][1].Target, "C");
    // B over the two sets holding it, C over all three.
    EXPECT_NEAR(st[0].MeanDirections[1], 50.0003, 1e-9);
    EXPECT_NEAR(st[0].MeanDirections[2], 100.0002, 1e-9);
}

TEST(FieldBookDirectionTest, DirectionsAcrossZeroAndStationBlocks) {
    FieldBooks b;
    // B - A is 399.9990 in the first set (face I alone) and 0.0010 in the second.
    b.Directions[0] = Dir("S1", "A", 0.0010, 200.0010);
    // With one face read, that reading stands for the mean, so B lies 0.0010 before A. Averaged
    // with +0.0010 from the second set, this must give 0 and not 200.
    b.Directions[1] = Dir("", "B", 0.0, NoValue);
    b.Directions[2] = Dir("S1", "A", 100.0, 300.0);  // the name repeats: the same block
    b.Directions[3] = Dir("", "B", 100.0010, 300.0010);
    b.Directions[5] = Dir("S2", "X", 0.0, 200.0);        // a blank row before it
    b.Directions[6] = Dir("", "Y", 300.0, 100.0);
    const auto st = ReduceDirectionBook(b, Grads());
    ASSERT_EQ(st.size(), 2u);
    // The reduction edits the book itself: a repeated station name is blanked, and the rows
    // continue the block above.
    EXPECT_EQ(b.Directions[2].Station, "");
    EXPECT_EQ(st[0].Sets.size(), 2u);
    EXPECT_NEAR(st[0].MeanDirections[1], 0.0, 1e-9);
    EXPECT_EQ(st[1].Name, "S2");
    EXPECT_NEAR(st[1].MeanDirections[1], 300.0, 1e-9);
    EXPECT_NEAR(st[1].Angles[0], 300.0, 1e-9);
}

TEST(FieldBookDirectionTest, TooManySetsOrTargetsAreRefused) {
    for (const bool sets : {true, false}) {
        SCOPED_TRACE(sets ? "sets" : "targets");
        FieldBooks b;
        // The same target in every row opens a new set each time, while distinct targets pile up
        // in one set. Either way the count ends one over its limit.
        const int n = sets ? kMaxSets + 1 : kMaxTargets + 1;
        for (int i = 0; i < n; ++i)
            b.Directions[static_cast<std::size_t>(i)] =
                Dir(i == 0 ? "S1" : "", sets ? "A" : ("T" + std::to_string(i)).c_str(), i, 200 + i);
        // A second station follows directly, to show that the refusal stops at the end of the
        // first block.
        b.Directions[static_cast<std::size_t>(n)] = Dir("S2", "A", 0, 200);
        b.Directions[static_cast<std::size_t>(n + 1)] = Dir("", "B", 10, 210);
        const auto st = ReduceDirectionBook(b, Grads());
        ASSERT_EQ(st.size(), 2u);
        EXPECT_NE(st[0].Refused.find("S1"), std::string::npos);
        EXPECT_TRUE(st[0].Sets.empty());
        EXPECT_TRUE(st[1].Refused.empty());  // the next station is still reduced
        EXPECT_NEAR(st[1].MeanDirections[1], 10.0, 1e-9);
    }
    // At the limits: reduced.
    FieldBooks b;
    // Fills the rows without a gap, set after set, and names the station in the first row alone.
    // The product of the two limits has to fit in the direction table.
    for (int s = 0; s < kMaxSets; ++s)
        for (int t = 0; t < kMaxTargets; ++t)
            b.Directions[static_cast<std::size_t>(s * kMaxTargets + t)] =
                Dir(s + t == 0 ? "S1" : "", ("T" + std::to_string(t)).c_str(), t, 200 + t);
    const auto st = ReduceDirectionBook(b, Grads());
    ASSERT_EQ(st.size(), 1u);
    EXPECT_TRUE(st[0].Refused.empty());
    EXPECT_EQ(st[0].Sets.size(), static_cast<std::size_t>(kMaxSets));
    EXPECT_NEAR(st[0].MeanDirections[kMaxTargets - 1], kMaxTargets - 1, 1e-9);
}

}  // namespace
