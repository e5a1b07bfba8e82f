// The crane-rail computation: preliminary adjustment, rail fits, heights,
// pairing of the result rows and the failures that leave no results.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "compute/special/cranecalc.h"

using namespace kavro::crane;

namespace {

// Feeds small hand-made tracks to the crane computation and compares the results with values that
// can be worked out on paper. Section, Rails and Answers build the input: section rows in
// millimetres, coordinate rows in metres, and replies looked up by the exact prompt text. The
// cases go from the bare rail fit through ComputeCrane, which changes both the task and the
// results passed to it, to the editing of grid rows. Where one case computes several times, it
// reuses the same task, so later expectations depend on the earlier steps.
CraneSectionRow Section(const std::string& nr, double x, double a, double R, double b, double hl = NoValue,
                        double hp = NoValue) {
    CraneSectionRow r;
    r.numer = nr;
    r.chainage = x;
    r.a = a;
    r.R = R;
    r.b = b;
    r.Hl = hl;
    r.Hp = hp;
    return r;
}

// Answers the prompts from a table; a prompt not in it is cancelled.
AskFn Answers(std::map<std::string, std::string> a) {
    // The map is captured by value because the returned function outlives this call. The lookup
    // needs the exact prompt, unit included.
    return [a](const std::string& p) -> std::optional<std::string> {
        auto it = a.find(p);
        if (it == a.end()) return std::nullopt;
        return it->second;
    };
}

// Two straight parallel rails `span` m apart along direction `ang` (radians).
std::vector<CraneCoordRow> Rails(double ang, double span, int perRail, double length) {
    // Point i lies t metres along (dx, dy) from (1000, 2000), and the right rail is shifted by
    // span along (-dy, dx). With ang 0 and span 20 the left rail runs at Y = 2000 and the right
    // one at Y = 2020.
    std::vector<CraneCoordRow> rows;
    const double dx = std::cos(ang), dy = std::sin(ang);
    // Left rail first, so with perRail 4 the rows 0-3 are L1-L4 and the rows 4-7 are P1-P4. Tests
    // that index the rows rely on this order.
    for (int l = 1; l >= 0; --l)
        for (int i = 0; i < perRail; ++i) {
            // Needs perRail of at least 2, or the division is 0/0. Seven points over 60 m stand 10
            // m apart.
            const double t = length * i / (perRail - 1), o = l ? 0.0 : span;
            CraneCoordRow r;
            r.numer = (l ? "L" : "P") + std::to_string(i + 1);
            r.X = 1000 + t * dx - o * dy;
            r.Y = 2000 + t * dy + o * dx;
            r.H = 10.0;
            r.left = l != 0;
            rows.push_back(r);
        }
    return rows;
}

}  // namespace

TEST(CraneFitTest, ParallelRailsInAnyDirection) {
    // Slope 0.1 is atan(0.1); a track along Y was singular in a Y = f(X) fit.
    struct Case {
        const char* what;
        double ang;
        int degree;
    } cases[] = {
        {"along X, degree 2", 0.0, 2},        {"slope 0.1, degree 2", std::atan(0.1), 2},
        {"slope 0.1, degree 3", std::atan(0.1), 3}, {"slope 0.1, degree 4", std::atan(0.1), 4},
        {"along Y, degree 3", M_PI / 2, 3},   {"backwards, degree 4", M_PI + 0.3, 4},
    };
    for (const Case& c : cases) {
        std::vector<RailPoint> pts;
        for (const CraneCoordRow& r : Rails(c.ang, 20.0, 7, 60.0)) pts.push_back({r.X, r.Y, r.left});
        // The optimal fit finds the span itself and returns it in ROpt, so 0 is passed here and 20
        // still has to come out.
        const RailFit opt = FitRails(pts, c.degree, true, 0);
        ASSERT_TRUE(opt.ok) << c.what;
        EXPECT_NEAR(opt.ROpt, 20.0, 1e-9) << c.what;
        const RailFit given = FitRails(pts, c.degree, false, 20.0);
        ASSERT_TRUE(given.ok) << c.what;
        for (std::size_t i = 0; i < pts.size(); ++i) {
            EXPECT_NEAR(opt.dev[i], 0, 1e-9) << c.what << " " << i;
            EXPECT_NEAR(given.dev[i], 0, 1e-9) << c.what << " " << i;
        }
    }
}

TEST(CraneFitTest, DeviationsHaveTheSignOfFittedMinusMeasured) {
    // The right rail's middle point 5 mm further right than the straight line.
    std::vector<RailPoint> pts = {{0, 0, true}, {10, 0, true}, {20, 0, true},
                                  {0, 20, false}, {10, 20.005, false}, {20, 20, false}};
    const RailFit f = FitRails(pts, 2, false, 20.0);
    ASSERT_TRUE(f.ok);
    EXPECT_LT(f.dev[4], 0);
    EXPECT_GT(f.dev[3], 0);
}

TEST(CraneFitTest, SingularFitsAreRefused) {
    // Each rail measured at one place only: no direction along the track.
    std::vector<RailPoint> same = {{5, 0, true}, {5, 0, true}, {5, 20, false}, {5, 20, false}};
    EXPECT_FALSE(FitRails(same, 2, false, 20).ok);
    EXPECT_FALSE(FitRails(same, 2, true, 0).ok);
    // Degree 4 with the optimal span needs five unknowns from four points.
    std::vector<RailPoint> few = {{0, 0, true}, {10, 0, true}, {0, 20, false}, {10, 20, false}};
    EXPECT_FALSE(FitRails(few, 4, true, 0).ok);
}

// Takes the coordinate path (DataKind 1) with exact rails, so the horizontal deviations must
// vanish and the heights alone differ. The same task is then computed again with the optimal span.
TEST(CraneComputeTest, CoordinatesGiveSpanAndHeightDeviations) {
    CraneTask t;
    t.options.DataKind = 1;
    std::vector<CraneCoordRow> rows = Rails(std::atan(0.1), 20.0, 4, 30.0);
    rows[1].H = 9.98;   // left rail 20 mm low
    rows[6].H = 10.05;  // right rail's highest point
    // Overwrites the first eight rows of the coordinate grid in place; the rest stay blank, and
    // the computation has to pass over them.
    std::copy(rows.begin(), rows.end(), t.coords.begin());
    CraneResults res;
    CraneOutcome out = ComputeCrane(t, res, Answers({{"R zadane [mm]", "20000"}}));
    ASSERT_TRUE(out.ok) << out.message;
    EXPECT_EQ(out.message, "Operacja zakończona");
    // Eight points give eight result rows although they form four pairs, which is why the loop
    // below stops at 4 and FindExtremes counts 4.
    ASSERT_EQ(res.rows.size(), 8u);
    EXPECT_EQ(res.rows[0].leftNumber, "L1");
    EXPECT_EQ(res.rows[0].rightNumber, "P1");
    EXPECT_NEAR(res.rows[0].R, 20.0, 1e-12);
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(res.rows[k].vL, 0, 1e-6) << k;
        EXPECT_NEAR(res.rows[k].vP, 0, 1e-6) << k;
    }
    // Heights are metres, deviations are millimetres below the highest point of the same rail: L2
    // gives 10.00 - 9.98 = 20 mm, P1 gives 10.05 - 10.00 = 50 mm, and P3, the highest, gives 0.
    EXPECT_NEAR(res.rows[1].dHL, 20.0, 1e-9);
    EXPECT_NEAR(res.rows[0].dHL, 0.0, 1e-9);
    EXPECT_NEAR(res.rows[0].dHP, 50.0, 1e-9);
    EXPECT_NEAR(res.rows[2].dHP, 0.0, 1e-9);
    const CraneExtremes e = FindExtremes(res.rows);
    EXPECT_EQ(e.rows, 4);
    EXPECT_NEAR(e.maxHeight, 50.0, 1e-9);

    t.options.FitToGivenSpan = false;
    t.options.FitToOptimalSpan = true;
    // No prompt function is needed here, because the span is computed and not asked for.
    out = ComputeCrane(t, res, nullptr);
    ASSERT_TRUE(out.ok) << out.message;
    EXPECT_NEAR(res.ROpt, 20.0, 1e-9);
    EXPECT_NEAR(res.rows[3].R, 20.0, 1e-9);
}

TEST(CraneComputeTest, SectionsPreliminaryAdjustment) {
    CraneTask t;
    // The sums a + R + b are 20980 and 20990 mm. Two sections fix a straight line with nothing
    // left over, so m0 is exactly 0, hence the comparison without a tolerance.
    t.sections = {Section("1", 0, 500, 20000, 480), Section("2", 30, 510, 20000, 480)};
    CraneResults res;
    ASSERT_TRUE(ComputeCrane(t, res, Answers({{"R zadane [mm]", "20000"}})).ok);
    EXPECT_EQ(res.m0, 0.0);

    // a + R + b exactly linear in the chainage: no misclosure; parallel rails.
    t.sections = {Section("1", 0, 500, 20000, 480), Section("2", 10, 500, 20000, 490),
                  Section("3", 20, 500, 20000, 500)};
    ASSERT_TRUE(ComputeCrane(t, res, Answers({{"R zadane [mm]", "20000"}})).ok);
    EXPECT_NEAR(res.m0, 0, 1e-9);
    ASSERT_EQ(res.sectionFits.size(), 3u);
    for (const CraneSectionFit& f : res.sectionFits) {
        EXPECT_NEAR(f.v, 0, 1e-12);
        EXPECT_NEAR(f.YP - f.YL, 20.0, 1e-12);
    }
    for (const CraneResultRow& r : res.rows) {
        EXPECT_NEAR(r.vL, 0, 1e-9);
        EXPECT_NEAR(r.vP, 0, 1e-9);
    }
    // The grid keeps millimetres and the status marks; coordinate rows hold the rail points.
    EXPECT_EQ(t.sections[1].a, 500);
    // The computation writes back into the task: a section with a, R and b all present is marked
    // "a", an incomplete one "b".
    EXPECT_EQ(t.sections[2].status, "a");
    // Numbers copied to the coordinate rows are padded with blanks to ten characters, so a
    // comparison with plain "1" would fail.
    EXPECT_EQ(t.coords[0].numer, "1         ");
    EXPECT_TRUE(t.coords[0].left);
    // Left and right points alternate in the coordinate rows, so row 1 is the right point of
    // section 1: 500 + 20000 mm = 20.5 m.
    EXPECT_NEAR(t.coords[1].Y, 20.5, 1e-12);
    EXPECT_FALSE(t.coords[1].left);
}

// Mixes complete sections with two incomplete ones: section 2 has only b, section 4 lacks R.
// Neither may shift the others, so result row k must still belong to section k + 1.
TEST(CraneComputeTest, IncompleteSectionsKeepTheirOwnRow) {
    CraneTask t;
    CraneSectionRow noLeft = Section("2", 10, NoValue, NoValue, 480);
    t.sections = {Section("1", 0, 500, 20000, 480, 100, 110), noLeft, Section("3", 20, 500, 20000, 480, 90, 100),
                  Section("4", 30, 520, NoValue, 470), Section("5", 40, 500, 20000, 480, 100, 105)};
    CraneResults res;
    ASSERT_TRUE(ComputeCrane(t, res, Answers({{"R zadane [mm]", "20000"}})).ok);
    EXPECT_EQ(t.sections[1].status, "b");
    EXPECT_EQ(t.sections[3].status, "b");
    // Section 4: left offset a, right offset D - b, D the mean distance of the reference lines.
    EXPECT_NEAR(res.sectionFits[3].YL, 0.520, 1e-12);
    // The complete sections all sum to 500 + 20000 + 480 = 20980 mm, so D is 20.980 m and the
    // right offset is 20.510 m.
    EXPECT_NEAR(res.sectionFits[3].YP, 20.980 - 0.470, 1e-9);
    ASSERT_EQ(res.rows.size(), 5u);
    // Compares the first character only, which is enough for the one-digit section numbers used
    // here.
    for (int k = 0; k < 5; ++k) EXPECT_EQ(res.rows[k].rightNumber.substr(0, 1), std::to_string(k + 1)) << k;
    EXPECT_TRUE(res.rows[1].leftNumber.empty());
    EXPECT_FALSE(Present(res.rows[1].dHL));
    // Sections without a height are left out of the maximum. The right heights are 110, 100 and
    // 105, so section 5 lies 110 - 105 = 5 mm low; on the left, section 3 lies 100 - 90 = 10 mm
    // low.
    EXPECT_NEAR(res.rows[4].dHP, 5.0, 1e-9);
    EXPECT_NEAR(res.rows[2].dHL, 10.0, 1e-9);
}

// Treats Hl and Hp as staff readings, where a larger reading means a lower point. The first run
// measures each rail from its own highest point, the second measures both from a common one.
TEST(CraneComputeTest, StaffReadingsAndRailsInOnePlane) {
    CraneTask t;
    t.options.StaffReadings = true;
    t.sections = {Section("1", 0, 500, 20000, 480, 1200, 1100), Section("2", 10, 500, 20000, 480, 1150, 1100)};
    CraneResults res;
    ASSERT_TRUE(ComputeCrane(t, res,
                             Answers({{"R zadane [mm]", "20000"}, {"Wys hor L[mm]", "1500"}, {"Wys hor P[mm]", "1500"}}))
                    .ok);
    // The height is the horizon less the reading, stored in metres: 1500 - 1200 = 300 mm.
    EXPECT_NEAR(t.coords[0].H, 0.300, 1e-12);
    EXPECT_NEAR(res.rows[0].dHL, 50.0, 1e-9);  // reading 1200 lies 50 mm under reading 1150
    t.options.RailsInOnePlane = true;
    ASSERT_TRUE(ComputeCrane(t, res,
                             Answers({{"R zadane [mm]", "20000"},
                                      {"Wys hor L[mm]", "1500"},
                                      {"Wys hor P[mm]", "1500"},
                                      {"Teor. różnica Wysok. szyn (Hl-Hp)[mm]", "0"}}))
                    .ok);
    // One reference height for both rails: the highest point, 0.400 of the right rail.
    EXPECT_NEAR(res.rows[0].dHL, 100.0, 1e-9);
    EXPECT_NEAR(res.rows[0].dHP, 0.0, 1e-9);
}

// Runs inputs that must be refused and checks the message as well as the cleared results. A
// cancelled prompt gives an empty message, unlike a span that cannot be read as a number.
TEST(CraneComputeTest, FailuresKeepNoResults) {
    const AskFn r20 = Answers({{"R zadane [mm]", "20000"}});
    struct Case {
        const char* what;
        std::vector<CraneSectionRow> rows;
        AskFn ask;
        std::string message;
    } cases[] = {
        {"equal chainages", {Section("1", 5, 500, 20000, 480), Section("2", 5, 501, 20000, 480)}, r20,
         "Wszystkie przekroje mają tę samą bieżącą X - nie obliczono odchyłek."},
        {"one complete section", {Section("1", 0, 500, 20000, 480), Section("2", 5, 501, NoValue, 480)}, r20,
         "Do obliczeń potrzebne są przynajmniej 2 przekroje."},
        {"span cancelled", {Section("1", 0, 500, 20000, 480), Section("2", 5, 501, 20000, 480)}, nullptr, ""},
        {"span invalid", {Section("1", 0, 500, 20000, 480), Section("2", 5, 501, 20000, 480)},
         Answers({{"R zadane [mm]", "20 m"}}), "Nieprawidłowe dane"},
    };
    for (Case& c : cases) {
        CraneTask t;
        t.sections = c.rows;
        CraneResults res;
        // Leftovers of an earlier computation are faked, so the checks below show that a failure
        // clears them and not merely that nothing was added.
        res.valid = true;
        res.rows.resize(3);
        const CraneOutcome out = ComputeCrane(t, res, c.ask);
        EXPECT_FALSE(out.ok) << c.what;
        EXPECT_EQ(out.message, c.message) << c.what;
        EXPECT_FALSE(res.valid) << c.what;
        EXPECT_TRUE(res.rows.empty()) << c.what;
    }
    // A singular fit of coordinates: each rail at one place.
    CraneTask t;
    t.options.DataKind = 1;
    t.options.FitToGivenSpan = false;
    t.options.FitToOptimalSpan = true;
    // Both left points fall on (5, 0) and both right points on (5, 20), so the points give no
    // direction along the track. The optimal span is chosen so that no prompt comes before the
    // fit.
    for (int i = 0; i < 4; ++i) {
        t.coords[i].numer = std::to_string(i);
        t.coords[i].X = 5;
        t.coords[i].Y = i < 2 ? 0 : 20;
        t.coords[i].left = i < 2;
    }
    CraneResults res;
    const CraneOutcome out = ComputeCrane(t, res, nullptr);
    EXPECT_FALSE(out.ok);
    EXPECT_EQ(out.message, "Układ równań jest osobliwy - nie obliczono odchyłek.");
    EXPECT_TRUE(res.rows.empty());
}

// Checks both sides of the limit: 301 sections are refused, and after one is removed the remaining
// 300 are computed with one result row for each.
TEST(CraneComputeTest, RowLimits) {
    CraneTask t;
    t.sections.clear();
    for (int i = 0; i < 301; ++i) t.sections.push_back(Section(std::to_string(i + 1), i, 500, 20000, 480));
    CraneResults res;
    const CraneOutcome out = ComputeCrane(t, res, Answers({{"R zadane [mm]", "20000"}}));
    EXPECT_FALSE(out.ok);
    EXPECT_EQ(out.message, "Przekroczona ilość punktów - max. 300 punktów.");
    t.sections.pop_back();
    EXPECT_TRUE(ComputeCrane(t, res, Answers({{"R zadane [mm]", "20000"}})).ok);
    EXPECT_EQ(res.rows.size(), 300u);
}

// Works on the section grid first, which starts with ten rows and changes its length, then on the
// coordinate grid, which keeps 600 rows throughout. DataKind decides which of the two DeleteRow
// works on.
TEST(CraneRowsTest, InsertDeleteGrowAndPaste) {
    CraneTask t;
    t.sections[0].numer = "1";
    t.sections[1].numer = "2";
    ASSERT_TRUE(InsertSectionRow(t, 1));
    EXPECT_EQ(t.sections.size(), 11u);
    EXPECT_TRUE(t.sections[1].Empty());
    EXPECT_EQ(t.sections[2].numer, "2");
    ASSERT_TRUE(DeleteRow(t, 1));
    EXPECT_EQ(t.sections[1].numer, "2");
    t.sections.resize(1);
    ASSERT_TRUE(DeleteRow(t, 0));
    ASSERT_EQ(t.sections.size(), 1u);  // the only row is emptied
    EXPECT_TRUE(t.sections[0].Empty());

    // Down arrow: row 298 (0-based 297) grows to 299 rows, row 299 does not.
    t.sections.resize(298);
    // Growing works from the last row only; row 100 is inside the grid, so nothing is added.
    EXPECT_FALSE(GrowSections(t, 100));
    EXPECT_TRUE(GrowSections(t, 297));
    EXPECT_EQ(t.sections.size(), 299u);
    EXPECT_FALSE(GrowSections(t, 298));

    t.options.DataKind = 1;
    for (int i = 0; i < 5; ++i) t.coords[i] = {"R" + std::to_string(i + 1), 1.0 * i, 2, 3, i % 2 == 0};
    std::vector<PastedPoint> three = {{"A", 10, 20, 30}, {"B", 11, 21, NoValue}, {"C23456789012", 12, 22, 32}};
    // The pasted points go in before row 1 and push R2-R5 down. The third number is cut to ten
    // characters, so "C23456789012" becomes "C234567890".
    ASSERT_TRUE(PasteCoordRows(t, 1, three));
    const char* order[] = {"R1", "A", "B", "C234567890", "R2", "R3", "R4", "R5"};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(t.coords[i].numer, order[i]) << i;
    EXPECT_EQ(t.coords.size(), 600u);
    // Below the filled rows: straight after them.
    ASSERT_TRUE(PasteCoordRows(t, 40, {{"D", 1, 1, 1}}));
    EXPECT_EQ(t.coords[8].numer, "D");
    // More than fit: nothing.
    EXPECT_FALSE(PasteCoordRows(t, 0, std::vector<PastedPoint>(592)));
    EXPECT_EQ(t.coords[0].numer, "R1");
    // Deleting moves the rows up, but the length stays 600, unlike the section grid above.
    ASSERT_TRUE(DeleteRow(t, 0));
    EXPECT_EQ(t.coords[0].numer, "A");
    EXPECT_EQ(t.coords.size(), 600u);
}
