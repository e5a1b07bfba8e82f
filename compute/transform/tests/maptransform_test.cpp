// Map transformation: the fits and their text, the angle rules, and the
// rewriting of a whole map in one transaction (absent values, cancel).
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "compute/transform/maptransform.h"
#include "core/store/testsupport/mapconsistency.h"
#include "core/store/testsupport/sweepmap.h"
#include "core/store/tests/store_fixture.h"

namespace {

using namespace kavro::transform;
using kavro::db::OpenMode;
using kavro::db::Table;
using kavro::db::Value;

// Fills the row by position: the two text fields stay empty, and the primary pair comes before the
// secondary one.
MapAdjustmentRow row(double xp, double yp, double xw, double yw) { return {"", xp, yp, "", xw, yw}; }

// Secondary points made from primary ones by a known affine map.
std::vector<MapAdjustmentRow> mapped(const std::vector<std::pair<double, double>>& primary, double a1, double a2,
                                     double a3, double b1, double b2, double b3) {
    // No noise is added, so a correct affine fit has to return the six coefficients up to
    // rounding. The arguments come as all a, then all b, not in pairs as in the fit's text.
    std::vector<MapAdjustmentRow> rows;
    for (auto [x, y] : primary) rows.push_back(row(x, y, a1 + a2 * x + a3 * y, b1 + b2 * x + b3 * y));
    return rows;
}

// A failed fit must carry its status, report not ok and leave its text empty, so that
// half-finished parameters are never shown. The user's message comes from the status instead.
TEST(MapFitTest, FailuresTransformNothingAndAreNamed) {
    struct Case {
        const char* what;
        MapFitKind kind;
        std::vector<MapAdjustmentRow> rows;
        FitStatus status;
    };
    // One absent coordinate out of four is enough to drop the row. In the case that uses it a
    // single complete point remains, too few for Helmert.
    MapAdjustmentRow incomplete = row(1, 2, 3, NoValue);
    const std::vector<Case> cases = {
        {"no rows", MapFitKind::Helmert, {}, FitStatus::TooFewPoints},
        {"one Helmert point", MapFitKind::Helmert, {row(0, 0, 1, 1)}, FitStatus::TooFewPoints},
        {"incomplete rows do not count", MapFitKind::Helmert, {row(0, 0, 1, 1), incomplete}, FitStatus::TooFewPoints},
        {"coincident Helmert points", MapFitKind::Helmert, {row(5, 5, 1, 1), row(5, 5, 2, 2), row(5, 5, 3, 1)},
         FitStatus::Singular},
        {"two affine points", MapFitKind::Affine, {row(0, 0, 1, 1), row(10, 0, 11, 1)}, FitStatus::TooFewPoints},
        {"collinear affine points", MapFitKind::Affine,
         {row(0, 0, 1, 1), row(10, 10, 11, 11), row(20, 20, 21, 21), row(30, 30, 31, 31)}, FitStatus::Singular},
    };
    // The collinear case has four points, more than an affine fit needs, but all on the line X =
    // Y, so it must be told apart from having too few.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const MapFit fit = FitMapTransformation(c.rows, c.kind);
        EXPECT_EQ(fit.status, c.status);
        EXPECT_FALSE(fit.ok());
        EXPECT_EQ(fit.text, "");
        EXPECT_FALSE(MapFitFailureText(fit.status).empty());
    }
    // The two causes call for different action from the user, so their messages must differ.
    EXPECT_NE(MapFitFailureText(FitStatus::Singular), MapFitFailureText(FitStatus::TooFewPoints));
}

TEST(MapFitTest, TwoHelmertPointsPassExactlyWithZeroErrors) {
    // A quarter turn and a shift: u = 1, v = 0.
    const std::vector<MapAdjustmentRow> rows = {row(100, 200, 5000, 7000), row(110, 200, 5000, 7010)};
    const MapFit fit = FitMapTransformation(rows, MapFitKind::Helmert);
    ASSERT_TRUE(fit.ok());
    EXPECT_NEAR(fit.helmert.u, 1, 1e-15);
    EXPECT_NEAR(fit.helmert.v, 0, 1e-15);
    for (const MapAdjustmentRow& r : rows) {
        // The Helmert fit also fills fit.affine, so code applying a fit needs only this form for
        // both kinds. Here the map is X = 5000 - (y - 200) and Y = 7000 + (x - 100).
        const PlanePoint p = ApplyAffine(fit.affine, {r.Xp, r.Yp});
        EXPECT_NEAR(p.X, r.Xw, 1e-9);
        EXPECT_NEAR(p.Y, r.Yw, 1e-9);
    }
    // The text is compared whole: a rule of 59 dashes, tabs between the columns, CRLF line ends,
    // five decimals and no line break after the last value. The errors print as zero because two
    // points leave no residuals.
    EXPECT_EQ(fit.text,
              "PARAMETRY TRANSFORMACJI:\r\n" + std::string(59, '-') +
                  "\r\nu = 1.00000\tv = 0.00000\r\nmx = 0.00000\tmy = 0.00000\r\nmt = 0.00000");
}

TEST(MapFitTest, HelmertMeanErrorsUseNMinusTwo) {
    // Identity with one point off by 0.03 in X: residuals computed minus given.
    const std::vector<MapAdjustmentRow> rows = {row(0, 0, 0, 0), row(100, 0, 100, 0), row(0, 100, 0, 100),
                                                row(100, 100, 100.03, 100)};
    const MapFit fit = FitMapTransformation(rows, MapFitKind::Helmert);
    ASSERT_TRUE(fit.ok());
    // The sums are rebuilt from the images, independently of the errors the fit reports.
    double sx = 0, sy = 0;
    for (const MapAdjustmentRow& r : rows) {
        const PlanePoint p = ApplyAffine(fit.affine, {r.Xp, r.Yp});
        sx += (p.X - r.Xw) * (p.X - r.Xw);
        sy += (p.Y - r.Yw) * (p.Y - r.Yw);
    }
    // Without this the checks below could pass with every error at zero.
    EXPECT_GT(sx, 0);
    // Four points give the divisor 2. The X residuals are 0, 0.0075, 0.0075 and -0.015, their
    // squares add up to 0.0003375, and mx is about 0.0130; dividing by 4 would give 0.0092.
    EXPECT_NEAR(fit.helmert.mx, std::sqrt(sx / 2), 1e-12);
    EXPECT_NEAR(fit.helmert.my, std::sqrt(sy / 2), 1e-12);
    EXPECT_NEAR(fit.helmert.mt, std::hypot(fit.helmert.mx, fit.helmert.my), 1e-15);
}

// Fits one affine map twice, in small local coordinates and in the same coordinates moved by (X0,
// Y0), and requires the same coefficients and images.
TEST(MapFitTest, AffineInNationalCoordinatesIsAsExactAsAtTheOrigin) {
    const std::vector<std::pair<double, double>> local = {{0, 0}, {812.5, 13.25}, {25.75, 640.5}, {790, 655}, {400, 333}};
    const double a2 = 1.000123, a3 = -0.0021, b2 = 0.0019, b3 = 0.999877;
    const double X0 = 5500000, Y0 = 7500000;
    std::vector<std::pair<double, double>> far;
    for (auto [x, y] : local) far.push_back({x + X0, y + Y0});
    // The same map: at the origin its constant terms absorb the offset.
    const double a1 = 12.5, b1 = -7.25;
    // The local system subtracts the offset on both sides, so its constants must absorb what the
    // linear part makes of it: a1o = 12.5 + 5500676.5 - 15750 - 5500000 = -15061, and likewise b1o
    // = 9520.25.
    const double a1o = a1 + a2 * X0 + a3 * Y0 - X0, b1o = b1 + b2 * X0 + b3 * Y0 - Y0;
    const MapFit nearFit = FitMapTransformation(mapped(local, a1o, a2, a3, b1o, b2, b3), MapFitKind::Affine);
    std::vector<MapAdjustmentRow> farRows = mapped(far, a1, a2, a3, b1, b2, b3);
    const MapFit farFit = FitMapTransformation(farRows, MapFitKind::Affine);
    ASSERT_TRUE(nearFit.ok());
    ASSERT_TRUE(farFit.ok());
    EXPECT_NEAR(farFit.affine.a2, a2, 1e-12);
    EXPECT_NEAR(farFit.affine.a3, a3, 1e-12);
    EXPECT_NEAR(farFit.affine.b2, b2, 1e-12);
    EXPECT_NEAR(farFit.affine.b3, b3, 1e-12);
    EXPECT_LT(farFit.affine.m, 1e-6);
    // Both points lie outside the area of the five adjustment points, where errors in the
    // coefficients grow with distance.
    for (auto [x, y] : {std::pair{-200.0, 50.0}, std::pair{1500.0, 1200.0}}) {
        const PlanePoint n = ApplyAffine(nearFit.affine, {x, y});
        const PlanePoint f = ApplyAffine(farFit.affine, {x + X0, y + Y0});
        EXPECT_NEAR(f.X - X0, n.X, 1e-6);
        EXPECT_NEAR(f.Y - Y0, n.Y, 1e-6);
        // The far fit is also held against the defining map itself, so an error common to both
        // fits would not go unnoticed.
        EXPECT_NEAR(f.X, a1 + a2 * (x + X0) + a3 * (y + Y0), 1e-6);
    }
}

TEST(MapFitTest, AffineTextWritesLargeConstantsWhole) {
    const std::vector<std::pair<double, double>> p = {{0, 0}, {100, 0}, {0, 100}};
    // The linear part is the identity, which leaves only the two large shifts to be formatted.
    // Three points fix an affine map exactly, hence the zero error.
    const MapFit fit = FitMapTransformation(mapped(p, 5512345.5, 1, 0, 7412345.25, 0, 1), MapFitKind::Affine);
    ASSERT_TRUE(fit.ok());
    // The constants must appear with all their digits, without an exponent or grouping. The rule
    // has 60 dashes here, one more than in the Helmert text. The last line holds Polish letters,
    // so the comparison also depends on the encoding of this source file.
    EXPECT_EQ(fit.text, "PARAMETRY TRANSFORMACJI:\r\n" + std::string(60, '-') +
                            "\r\na1 = 5512345.50000\tb1 = 7412345.25000\r\na2 = 1.00000\tb2 = 0.00000\r\n"
                            "a3 = 0.00000\tb3 = 1.00000\r\nBłąd liniowy transformacji: mt = 0.00000");
}

// Maps (x, y) to (-y, x). a1 and b1 are left at their defaults.
AffineParameters quarterTurn() {  // Helmert u = 1, v = 0 about the origin
    AffineParameters a;
    a.a2 = 0;
    a.a3 = -1;
    a.b2 = 1;
    a.b3 = 0;
    return a;
}

// Text angles are whole tenths of a degree, so a half turn is 1800; point angles are degrees in
// floating point. In both, a negative angle follows the map by itself.
TEST(MapAngleTest, TextAndPointAnglesFollowTheLinearPart) {
    AffineParameters identity;
    identity.a2 = identity.b3 = 1;
    AffineParameters halfTurn;
    halfTurn.a2 = halfTurn.b3 = -1;
    struct TextCase {
        const char* what;
        AffineParameters a;
        std::int32_t kat;
        bool rotate;
        std::int32_t expected;
    };
    // The turn is subtracted. A quarter turn takes 0 to -900, which is brought into the positive
    // range as 2700; -900 becomes -1800 and stays negative. A non-negative angle turns only when
    // asked to, a negative one in either case.
    const std::vector<TextCase> texts = {
        {"quarter turn, rotated", quarterTurn(), 0, true, 2700},
        {"quarter turn, not rotated", quarterTurn(), 0, false, 0},
        {"negative stays negative", quarterTurn(), -900, false, -1800},
        {"negative, rotated as well", quarterTurn(), -900, true, -1800},
        {"half turn", halfTurn, 450, true, 2250},
        {"half turn of a negative", halfTurn, -450, false, -2250},
    };
    for (const TextCase& c : texts) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(TransformTextAngle(c.a, c.kat, c.rotate), c.expected);
    }
    // Goes through every whole tenth of a circle, because a conversion through radians that cut
    // off instead of rounding could lose a tenth at some values only.
    for (std::int32_t k = 0; k < 3600; ++k) {
        ASSERT_EQ(TransformTextAngle(identity, k, true), k);
        ASSERT_EQ(TransformTextAngle(identity, k, false), k);
    }
    // The sign decides here too: -90 turns to -180, while 45 is kept although the map makes a
    // quarter turn.
    EXPECT_DOUBLE_EQ(TransformPointAngle(quarterTurn(), -90), -180);
    EXPECT_DOUBLE_EQ(TransformPointAngle(quarterTurn(), 45), 45);
    EXPECT_NEAR(TransformPointAngle(halfTurn, -10), -190, 1e-12);
    // A pure rotation must leave sizes alone, so its scale is 1.
    EXPECT_DOUBLE_EQ(MeanScale(quarterTurn()), 1);
}

// The sweep map plus rows that show each rule.
class MapTransformTest : public store_test::StoreFixture {
protected:
    // The base fixture has to be up before the table can be made and acquired. The sweep map is
    // filled first, then come rows with known values whose keys are kept, so that tests can look
    // each one up again.
    void SetUp() override {
        StoreFixture::SetUp();
        makeTableWithMap();
        table_ = list().AcquireTable("T1");
        ASSERT_TRUE(table_);
        sweep_ = kavro::store::testing::FillSweepMap(*table_);
        // The box is centred at (10, 10) with a half width of 2, numbers that make the transformed
        // box easy to work out.
        circle_ = insert(mapFile("o"), {{"Typ", Value("e")}, {"Id", Value(std::int64_t{0})}, {"Min_x", Value(8.0)},
                                        {"Max_x", Value(12.0)}, {"Min_y", Value(8.0)}, {"Max_y", Value(12.0)}});
        // For a straight segment Id serves as the diagonal flag: the box alone does not tell which
        // pair of its corners the segment joins.
        line_ = insert(mapFile("o"), {{"Typ", Value("l")}, {"Id", Value(std::int64_t{1})}, {"Min_x", Value(0.0)},
                                      {"Max_x", Value(10.0)}, {"Min_y", Value(0.0)}, {"Max_y", Value(20.0)}});
        // The anchor (5, 5) is also the lower corner of the box. The negative Kat makes this text
        // turn with the map even when texts are not to be rotated.
        text_ = insert(mapFile("n"), {{"X", Value(5.0)}, {"Y", Value(5.0)}, {"W", Value(2.5)}, {"D", Value(4.0)},
                                      {"Kat", Value(std::int64_t{-900})}, {"Min_x", Value(5.0)}, {"Max_x", Value(9.0)},
                                      {"Min_y", Value(5.0)}, {"Max_y", Value(6.0)}, {"Typ_o", Value("")}});
        // A vertex with y but no x; the transformation must leave both fields as they are.
        absentVertex_ = insert(mapFile("l"), {{"Id_p", Value(std::int64_t{0})}, {"x", Value(NoValue)},
                                              {"y", Value(3.0)}, {"Next", Value(std::int64_t{0})}});
        // This point and the next differ in the sign of kat: the negative angle follows the map,
        // the positive one is kept.
        turnedPoint_ = insert(pointFile(), {{"Numer", Value("A1")}, {"X", Value(1.0)}, {"Y", Value(2.0)},
                                            {"H", Value(123.45)}, {"kat", Value(-90.0)}, {"pomoc", Value(std::int64_t{0})}});
        keptAnglePoint_ = insert(pointFile(), {{"Numer", Value("A2")}, {"X", Value(3.0)}, {"Y", Value(4.0)},
                                               {"H", Value(NoValue)}, {"kat", Value(45.0)}, {"pomoc", Value(std::int64_t{0})}});
        // Has a height and a Y but no X, to show that a point lacking one coordinate is not half
        // transformed.
        absentPoint_ = insert(pointFile(), {{"Numer", Value("A3")}, {"X", Value(NoValue)}, {"Y", Value(4.0)},
                                            {"H", Value(7.5)}, {"pomoc", Value(std::int64_t{0})}});
    }
    // The consistency check runs after each test, including the cancelled runs. All faults are
    // joined into one string, so a failure lists them together. The table is null if SetUp stopped
    // early, and it is released before the base fixture goes down.
    void TearDown() override {
        if (table_) {
            std::string all;
            for (const std::string& f : kavro::store::testing::MapConsistencyFaults(*table_)) all += f + "\n";
            EXPECT_EQ(all, "");
        }
        table_.reset();
        StoreFixture::TearDown();
    }

    // The values of a row stand in the order in which the fields were asked for, so tests index
    // them by that order.
    struct Rows {
        std::map<std::int64_t, std::vector<Value>> byKey;
    };
    // Every row of a table file by its first field, with the named fields.
    Rows rows(const std::string& file, const std::vector<std::string>& fields) {
        Table t = Table::open(file, OpenMode::ReadOnly);
        Rows out;
        // hasCurrent keeps an empty table out of the loop, and the eof test after next ends the
        // walk behind the last row.
        for (t.first(); t.hasCurrent();) {
            // The entry is created even when no fields are named, so a call with an empty list
            // still counts the rows.
            std::vector<Value>& r = out.byKey[t.field(0).asInteger()];
            for (const std::string& f : fields) r.push_back(t[f].value());
            t.next();
            if (t.eof()) break;
        }
        return out;
    }

    // Quarter turn, scale 2, shift (1000, 500): (x, y) -> (1000 - 2y, 500 + 2x).
    static AffineParameters turnScaleShift() {
        AffineParameters a;
        a.a1 = 1000;
        a.a2 = 0;
        a.a3 = -2;
        a.b1 = 500;
        a.b2 = 2;
        a.b3 = 0;
        return a;
    }

    // Null until SetUp has acquired the table, which is why TearDown tests it first.
    std::shared_ptr<Ttabele> table_;
    kavro::store::testing::SweepMap sweep_;
    // Keys of the rows added in SetUp, the same values under which rows() files them.
    std::int64_t circle_ = 0, line_ = 0, text_ = 0, absentVertex_ = 0, turnedPoint_ = 0, keptAnglePoint_ = 0,
                 absentPoint_ = 0;
};

TEST_F(MapTransformTest, EveryTableIsRewrittenByTheTransformation) {
    const AffineParameters a = turnScaleShift();
    // Expected images, written out by hand instead of calling ApplyAffine, so that the test does
    // not repeat the code it checks. Both take x and y to be called alike, though each uses only
    // one.
    auto fx = [](double x, double y) { (void)x; return 1000 - 2 * y; };
    auto fy = [](double x, double y) { (void)y; return 500 + 2 * x; };
    // The tables are rewritten in place, so the old values have to be read before the
    // transformation runs.
    const Rows points0 = rows(pointFile(), {"X", "Y", "H", "kat"});
    const Rows vertices0 = rows(mapFile("l"), {"X", "Y"});
    const Rows segments0 = rows(mapFile("cz"), {"x1", "y1", "x2", "y2"});
    const Rows texts0 = rows(mapFile("n"), {"X", "Y", "W", "D", "Min_x", "Max_x", "Min_y", "Max_y"});
    const Rows objects0 = rows(mapFile("o"), {"Typ", "Min_x", "Max_x", "Min_y", "Max_y", "Warstwa"});

    const MapTransformResult r = ApplyMapTransformation(*table_, a, false);
    ASSERT_EQ(r.status, MapTransformStatus::Done);
    // The counts tell how many rows were transformed, not how many were visited: the point without
    // X is left out here, and the vertex without x below.
    EXPECT_EQ(r.counts.points, static_cast<std::int64_t>(points0.byKey.size()) - 1);  // one without X
    EXPECT_EQ(r.counts.vertices, static_cast<std::int64_t>(vertices0.byKey.size()) - 1);
    EXPECT_EQ(r.counts.segments, static_cast<std::int64_t>(segments0.byKey.size()));
    EXPECT_EQ(r.counts.objects, static_cast<std::int64_t>(objects0.byKey.size()));
    // The progress display has to be closed after a successful run as well.
    EXPECT_FALSE(ui_.progressVisible());

    const Rows points1 = rows(pointFile(), {"X", "Y", "H", "kat"});
    ASSERT_EQ(points1.byKey.size(), points0.byKey.size());
    for (const auto& [id, v] : points0.byKey) {
        SCOPED_TRACE("point " + std::to_string(id));
        const std::vector<Value>& w = points1.byKey.at(id);
        // Exact equality: the scale of 2 applies to the plane only, and the height must not even
        // be recomputed.
        EXPECT_EQ(w[2].asFloat(), v[2].asFloat());  // height untouched
        if (id == absentPoint_) {
            // The Y that is present stays 4.0; transforming it without an X would leave the row
            // mixing two systems.
            EXPECT_EQ(w[0].asFloat(), NoValue);
            EXPECT_EQ(w[1].asFloat(), 4.0);
            continue;
        }
        EXPECT_NEAR(w[0].asFloat(), fx(v[0].asFloat(), v[1].asFloat()), 1e-9);
        EXPECT_NEAR(w[1].asFloat(), fy(v[0].asFloat(), v[1].asFloat()), 1e-9);
    }
    // The quarter turn takes -90 to -180. The neighbouring point shows that 45 stays as it was.
    EXPECT_NEAR(points1.byKey.at(turnedPoint_)[3].asFloat(), -180, 1e-12);
    EXPECT_EQ(points1.byKey.at(keptAnglePoint_)[3].asFloat(), 45);

    const Rows vertices1 = rows(mapFile("l"), {"X", "Y"});
    for (const auto& [id, v] : vertices0.byKey) {
        const std::vector<Value>& w = vertices1.byKey.at(id);
        if (id == absentVertex_) {
            EXPECT_EQ(w[0].asFloat(), NoValue);
            EXPECT_EQ(w[1].asFloat(), 3.0);
            continue;
        }
        EXPECT_NEAR(w[0].asFloat(), fx(v[0].asFloat(), v[1].asFloat()), 1e-9);
        EXPECT_NEAR(w[1].asFloat(), fy(v[0].asFloat(), v[1].asFloat()), 1e-9);
    }
    const Rows segments1 = rows(mapFile("cz"), {"x1", "y1", "x2", "y2"});
    // Without segments the loop below would check nothing.
    ASSERT_FALSE(segments0.byKey.empty());
    for (const auto& [id, v] : segments0.byKey) {
        const std::vector<Value>& w = segments1.byKey.at(id);
        // Steps through the two ends of a segment, fields 0 and 1, then 2 and 3.
        for (int e = 0; e < 4; e += 2) {
            EXPECT_NEAR(w[e].asFloat(), fx(v[e].asFloat(), v[e + 1].asFloat()), 1e-9);
            EXPECT_NEAR(w[e + 1].asFloat(), fy(v[e].asFloat(), v[e + 1].asFloat()), 1e-9);
        }
    }

    // Texts: anchor transformed, box moved with it, size untouched.
    const Rows texts1 = rows(mapFile("n"), {"X", "Y", "W", "D", "Min_x", "Max_x", "Min_y", "Max_y"});
    for (const auto& [id, v] : texts0.byKey) {
        const std::vector<Value>& w = texts1.byKey.at(id);
        // The box is shifted by the anchor's displacement, not transformed, because a text keeps
        // its size on the map.
        const double dX = fx(v[0].asFloat(), v[1].asFloat()) - v[0].asFloat();
        const double dY = fy(v[0].asFloat(), v[1].asFloat()) - v[1].asFloat();
        EXPECT_NEAR(w[4].asFloat(), v[4].asFloat() + dX, 1e-9);
        EXPECT_NEAR(w[5].asFloat(), v[5].asFloat() + dX, 1e-9);
        EXPECT_NEAR(w[6].asFloat(), v[6].asFloat() + dY, 1e-9);
        EXPECT_NEAR(w[7].asFloat(), v[7].asFloat() + dY, 1e-9);
        EXPECT_EQ(w[2].asFloat(), v[2].asFloat());
        EXPECT_EQ(w[3].asFloat(), v[3].asFloat());
    }
    // The call passed false, and the angle of -900 still has to turn to -1800.
    EXPECT_EQ(rows(mapFile("n"), {"Kat"}).byKey.at(text_)[0].asInteger(), -1800);
    const std::vector<Value>& text = texts1.byKey.at(text_);
    // The anchor (5, 5) goes to (1000 - 10, 500 + 10), a move of 985 in X. The box from 5 to 9
    // becomes 990 to 994 and keeps its width of 4 in spite of the scale of 2.
    EXPECT_DOUBLE_EQ(text[0].asFloat(), 990);
    EXPECT_DOUBLE_EQ(text[1].asFloat(), 510);
    EXPECT_DOUBLE_EQ(text[4].asFloat(), 990);
    EXPECT_DOUBLE_EQ(text[5].asFloat(), 994);

    // Objects: a circle scales its box about the centre, a straight segment
    // flips its diagonal flag, others take the box of their corners' images.
    const Rows objects1 = rows(mapFile("o"), {"Typ", "Min_x", "Max_x", "Min_y", "Max_y", "Warstwa", "Id"});
    for (const auto& [id, v] : objects0.byKey) {
        SCOPED_TRACE("object " + std::to_string(id) + " " + v[0].asString());
        const std::vector<Value>& w = objects1.byKey.at(id);
        EXPECT_EQ(w[5].asInteger(), v[5].asInteger());
        // Circles and straight segments follow rules of their own and are checked below on the
        // rows with known values.
        if (v[0].asString() == "e" || v[0].asString() == "l") continue;
        // (x, y) -> (1000 - 2y, 500 + 2x): X from the Y range, Y from the X range.
        EXPECT_NEAR(w[1].asFloat(), 1000 - 2 * v[4].asFloat(), 1e-9);
        // X falls as y grows, so the old minimum of Y gives the new maximum of X. Without this
        // swap the box would be inverted.
        EXPECT_NEAR(w[2].asFloat(), 1000 - 2 * v[3].asFloat(), 1e-9);
        EXPECT_NEAR(w[3].asFloat(), 500 + 2 * v[1].asFloat(), 1e-9);
        EXPECT_NEAR(w[4].asFloat(), 500 + 2 * v[2].asFloat(), 1e-9);
    }
    // The centre (10, 10) goes to (980, 520) and the half width of 2 doubles to 4, giving 976 to
    // 984 and 516 to 524.
    const std::vector<Value>& circle = objects1.byKey.at(circle_);
    EXPECT_DOUBLE_EQ(circle[1].asFloat(), 976);
    EXPECT_DOUBLE_EQ(circle[2].asFloat(), 984);
    EXPECT_DOUBLE_EQ(circle[3].asFloat(), 516);
    EXPECT_DOUBLE_EQ(circle[4].asFloat(), 524);
    // The Y range 0 to 20 gives X from 960 to 1000, and the X range 0 to 10 gives Y from 500 to
    // 520. A quarter turn makes a rising diagonal a falling one, so the flag goes from 1 to 0.
    const std::vector<Value>& line = objects1.byKey.at(line_);
    EXPECT_DOUBLE_EQ(line[1].asFloat(), 960);
    EXPECT_DOUBLE_EQ(line[2].asFloat(), 1000);
    EXPECT_DOUBLE_EQ(line[3].asFloat(), 500);
    EXPECT_DOUBLE_EQ(line[4].asFloat(), 520);
    EXPECT_EQ(line[6].asInteger(), 0);
}

// A half turn maps each diagonal of the box onto one of the same direction, so the flag stays 1.
// The quarter turn is then applied to the map already turned and flips it to 0.
TEST_F(MapTransformTest, StraightSegmentFlagUnderTurns) {
    AffineParameters halfTurn;
    halfTurn.a2 = halfTurn.b3 = -1;
    ASSERT_EQ(ApplyMapTransformation(*table_, halfTurn, false).status, MapTransformStatus::Done);
    EXPECT_EQ(rows(mapFile("o"), {"Id"}).byKey.at(line_)[0].asInteger(), 1);
    ASSERT_EQ(ApplyMapTransformation(*table_, quarterTurn(), false).status, MapTransformStatus::Done);
    EXPECT_EQ(rows(mapFile("o"), {"Id"}).byKey.at(line_)[0].asInteger(), 0);
}

// The fit is determined millions of units away from rows near the origin, such as the text at (5,
// 5). An error of only 1e-12 in the scale would shift those by about 5.5e-6.
TEST_F(MapTransformTest, IdentityFitChangesNothing) {
    // Helmert from points that coincide in both systems, far from the origin.
    const std::vector<MapAdjustmentRow> adj = {row(5500000.12, 7500000.34, 5500000.12, 7500000.34),
                                               row(5500100.5, 7500020.25, 5500100.5, 7500020.25),
                                               row(5500030.75, 7500090.5, 5500030.75, 7500090.5)};
    const MapFit fit = FitMapTransformation(adj, MapFitKind::Helmert);
    ASSERT_TRUE(fit.ok());
    // A square circle box and a text angle that identity keeps.
    const std::string before = kavro::store::testing::MapRowsDigest(project());
    // The transformation still runs in full and reports Done; the digest has to come out the same
    // from rewritten rows.
    ASSERT_EQ(ApplyMapTransformation(*table_, fit.affine, true).status, MapTransformStatus::Done);
    EXPECT_EQ(kavro::store::testing::MapRowsDigest(project()), before);
}

// A cancelled run must undo everything, including tables it has already finished.
TEST_F(MapTransformTest, CancelLeavesTheMapAsItWas) {
    const std::string before = kavro::store::testing::MapRowsDigest(project());
    // Early, in the middle, and on the last row of the last table.
    int total = 0;
    // Adds up the rows of all the tables that are rewritten, so that the last cancel point falls
    // on the final row. This relies on one progress step for each row; a further table in the
    // transformation would have to be added here.
    for (const char* f : {"n", "o", "l", "cz"}) total += static_cast<int>(rows(mapFile(f), {}).byKey.size());
    total += static_cast<int>(rows(pointFile(), {}).byKey.size());
    for (int at : {1, 20, total}) {
        SCOPED_TRACE(at);
        ui_.cancelAtProgress(at);
        const MapTransformResult r = ApplyMapTransformation(*table_, turnScaleShift(), true);
        EXPECT_EQ(r.status, MapTransformStatus::Cancelled);
        // Cancelling must close the progress display too, or it would stay open for the next run.
        EXPECT_FALSE(ui_.progressVisible());
        EXPECT_EQ(kavro::store::testing::MapRowsDigest(project()), before);
    }
    // A negative position switches cancelling off. The full run then shows that the cancelled ones
    // left the table in a state that can still be transformed.
    ui_.cancelAtProgress(-1);
    ASSERT_EQ(ApplyMapTransformation(*table_, turnScaleShift(), true).status, MapTransformStatus::Done);
    // Confirms that the digest reacts to a transformation, without which the equality checks above
    // would prove little.
    EXPECT_NE(kavro::store::testing::MapRowsDigest(project()), before);
}

}  // namespace
