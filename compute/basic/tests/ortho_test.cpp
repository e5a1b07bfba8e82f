/*
 * Checks the orthogonal survey computation on plain OrthoTask values, without a window or a
 * database. A test fills the ends of the line and some rows, lets ComputeOrtho write c5 and c6
 * back into those rows, and compares them with values worked out by hand. A callback takes the
 * place of point storage and records or refuses points; an empty one computes without storing.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "compute/basic/orthogonal.h"

using namespace kavro::ortho;
using kavro::geometry::GeometryOptions;

namespace {

// A line of 100 m from (1000, 2000) with cos 0.6 and sin 0.8 of its azimuth.
OrthoTask textbookLine() {
    OrthoTask t;
    // The ends differ by 60 in X and 80 in Y, so the length is exactly 100. Neither end has a
    // measured length; the heights 100 and 101 are there to show that they are not passed on when
    // the ends are stored.
    t.start = {"1", "", 1000, 2000, 100.0, NoValue};
    t.end = {"2", "", 1060, 2080, 101.0, NoValue};
    return t;
}

OrthoRow row(const std::string& number, double c3, double c4) {
    OrthoRow r;
    r.number = number;
    r.c3 = c3;
    r.c4 = c4;
    return r;
}

}  // namespace

TEST(OrthoCompute, OffsetsToCoordinatesAndBackOnATextbookLine) {
    // X = 1000 + 0.6 * running - 0.8 * offset and Y = 2000 + 0.8 * running + 0.6 * offset, so (50,
    // 10) gives 1000 + 30 - 8 = 1022 and 2000 + 40 + 6 = 2046. A positive offset lies to the right
    // of the line; -20 and 150 fall before its start and past its end.
    struct Case {
        double running, offset, X, Y;
    } cases[] = {
        {0, 0, 1000, 2000},       {100, 0, 1060, 2080},   {50, 10, 1022, 2046},
        {50, -10, 1038, 2034},    {-20, 5, 984, 1987},    {150, 25, 1070, 2135},
    };
    OrthoTask t = textbookLine();
    for (std::size_t i = 0; i < std::size(cases); ++i) t.rows[i] = row("p" + std::to_string(i), cases[i].running, cases[i].offset);
    const GeometryOptions o;
    const OrthoLengths len = ComputeOrtho(t, o, {});
    EXPECT_NEAR(len.computed, 100, 1e-9);
    // With no measured length the reduced length equals the computed one, and the deviation is 0.
    EXPECT_NEAR(len.reduced, 100, 1e-9);
    EXPECT_NEAR(len.deviation, 0, 1e-9);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(t.rows[i].c5, cases[i].X, 1e-9);
        EXPECT_NEAR(t.rows[i].c6, cases[i].Y, 1e-9);
    }
    // The other direction: the results become the inputs and give the
    // measures back.
    SwitchDirection(t, false);
    ComputeOrtho(t, o, {});
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(t.rows[i].c3, cases[i].X, 1e-9);
        EXPECT_NEAR(t.rows[i].c5, cases[i].running, 1e-9);
        EXPECT_NEAR(t.rows[i].c6, cases[i].offset, 1e-9);
    }
}

TEST(OrthoCompute, MeasuredLengthScalesTheRunningMeasures) {
    OrthoTask t = textbookLine();
    t.end.length = 100.05;
    // Running measures are scaled by 100 / 100.05, so 50.025 becomes 50 and lands on the middle of
    // the line.
    t.rows[0] = row("a", 100.05, 0);
    t.rows[1] = row("b", 50.025, 0);
    GeometryOptions o;
    o.MisclosureRule = 1;
    const OrthoLengths len = ComputeOrtho(t, o, {});
    EXPECT_NEAR(len.reduced, 100.05, 1e-9);
    EXPECT_NEAR(len.computed, 100, 1e-9);
    EXPECT_NEAR(len.deviation, 0.05, 1e-9);
    // Rule 1 gives about 0.116. The 100 under the root is the length from coordinates; using the
    // measured 100.05 would change the result by about 7.5e-6, far beyond the tolerance.
    EXPECT_NEAR(len.allowed, std::sqrt(0.0059 * 0.0059 * 100 + 0.01), 1e-9);
    // The measured end of the line is the end point; its middle the middle.
    EXPECT_NEAR(t.rows[0].c5, 1060, 1e-9);
    EXPECT_NEAR(t.rows[0].c6, 2080, 1e-9);
    EXPECT_NEAR(t.rows[1].c5, 1030, 1e-9);
    EXPECT_NEAR(t.rows[1].c6, 2040, 1e-9);
    o.MisclosureRule = 2;
    // Rule 2 is proportional to the root of the length alone, 0.0059 * 10 = 0.059. LineLengths
    // gives it without computing the rows again.
    EXPECT_NEAR(LineLengths(t, o).allowed, 0.0059 * 10, 1e-12);
}

TEST(OrthoCompute, TransferredStartPointMeasure) {
    // Start measure 12, measured length 112, 100 between the points.
    OrthoTask t;
    t.start = {"1", "", 0, 0, NoValue, 12};
    t.end = {"2", "", 0, 100, NoValue, 112};
    // The start measure is taken off first: 62 - 12 = 50 m along a line running due east, hence Y
    // = 50. The computed length includes the same 12, so it compares directly with the measured
    // 112.
    t.rows[0] = row("3", 62, 0);
    const OrthoLengths len = ComputeOrtho(t, GeometryOptions{}, {});
    EXPECT_NEAR(len.deviation, 0, 1e-9);
    EXPECT_NEAR(len.computed, 112, 1e-9);
    EXPECT_NEAR(t.rows[0].c5, 0, 1e-9);
    EXPECT_NEAR(t.rows[0].c6, 50, 1e-9);
}

TEST(OrthoCompute, StopsAtTheFirstRowWithoutRunningMeasureAndStoresInOrder) {
    OrthoTask t = textbookLine();
    t.rows[0] = row("10", 50, NoValue);  // no offset: offset 0
    t.rows[1] = row("11", 20, 5);
    t.rows[2].number = "12";               // no running measure: the end
    t.rows[3] = row("13", 30, 1);
    std::vector<PointRecord> stored;
    auto store = [&](const PointRecord& p) -> std::optional<std::string> {
        stored.push_back(p);
        return p.number + "x";
    };
    ComputeOrtho(t, GeometryOptions{}, store);
    // Both ends come first, then the rows before the gap. Row 13 has a running measure but lies
    // behind row 12, so it is neither computed nor stored.
    ASSERT_EQ(stored.size(), 4u);
    EXPECT_EQ(stored[0].number, "1");
    EXPECT_EQ(stored[1].number, "2");
    EXPECT_EQ(stored[2].number, "10");
    EXPECT_EQ(stored[3].number, "11");
    EXPECT_EQ(stored[1].H, NoValue);  // reference points go without heights
    EXPECT_EQ(stored[2].H, NoValue);
    EXPECT_NEAR(stored[2].X, 1030, 1e-9);
    EXPECT_NEAR(stored[2].Y, 2040, 1e-9);
    // The number returned by the callback replaces the one in the task, for the ends as well as
    // the rows.
    EXPECT_EQ(t.start.number, "1x");
    EXPECT_EQ(t.rows[0].number, "10x");
    EXPECT_EQ(t.rows[2].number, "12");
    EXPECT_FALSE(present(t.rows[3].c5));
}

TEST(OrthoCompute, StoppedBatchStillComputes) {
    OrthoTask t = textbookLine();
    t.rows[0] = row("10", 50, 10);
    t.rows[1] = row("11", 60, 0);
    int calls = 0;
    auto store = [&](const PointRecord&) -> std::optional<std::string> {
        ++calls;
        // An empty answer ends the storing but not the computation: row 10 keeps its number, and
        // row 11 still gets X = 1000 + 60 * 0.6 = 1036.
        return std::nullopt;  // stopped
    };
    ComputeOrtho(t, GeometryOptions{}, store);
    EXPECT_EQ(t.rows[0].number, "10");
    EXPECT_NEAR(t.rows[0].c5, 1022, 1e-9);
    EXPECT_NEAR(t.rows[1].c5, 1036, 1e-9);
}

TEST(OrthoCompute, NoRowsStillGivesTheLengthsAndAllRowsAreComputed) {
    OrthoTask t = textbookLine();
    EXPECT_NEAR(ComputeOrtho(t, GeometryOptions{}, {}).computed, 100, 1e-9);
    // The first running measure is 0, which counts as a value and must not end the computation as
    // a missing one does.
    for (int i = 0; i < kRows; ++i) t.rows[i] = row(std::to_string(i + 1), i * 0.1, 1);
    ComputeOrtho(t, GeometryOptions{}, {});
    EXPECT_EQ(ComputedRowCount(t), kRows);
    EXPECT_TRUE(present(t.rows[kRows - 1].c5));
}

TEST(OrthoCompute, SwitchingTwiceRestoresEveryRow) {
    OrthoTask t = textbookLine();
    t.rows[0] = row("1", 5, 6);
    t.rows[0].c5 = 7;
    // This row lies behind empty ones and has no offset; the exchange must reach it too, and carry
    // the missing value back.
    t.rows[7] = row("8", 1, NoValue);
    const OrthoTask before = t;
    SwitchDirection(t, false);
    EXPECT_FALSE(t.forward);
    EXPECT_EQ(t.rows[0].c3, 7);
    EXPECT_EQ(t.rows[0].c5, 5);
    SwitchDirection(t, true);
    EXPECT_EQ(t, before);
}

TEST(OrthoCompute, HeightFromDifference) {
    // H = start height + dh - target, as in 100 - 2 - 1 = 97. A missing start height or target
    // counts as 0, but without dh there is no height. The values are exact in binary, so plain
    // equality holds.
    struct Case {
        double startH, dh, target, H;
    } cases[] = {
        {100, 1.5, 0.5, 101},      {100, 1.5, NoValue, 101.5}, {NoValue, 1.5, 0.5, 1},
        {100, NoValue, 0.5, NoValue}, {100, -2, 1, 97},
    };
    for (const Case& c : cases) {
        OrthoTask t;
        t.start.H = c.startH;
        OrthoRow r;
        r.dh = c.dh;
        r.hTarget = c.target;
        ApplyHeightDifference(t, r);
        EXPECT_EQ(r.H, c.H);
    }
}

TEST(OrthoCompute, InsertDeleteAndPasteRows) {
    OrthoTask t;
    t.rows[0] = row("a", 1, 1);
    t.rows[1] = row("b", 2, 2);
    t.rows[kRows - 1] = row("last", 9, 9);
    InsertRow(t, 1);
    EXPECT_EQ(t.rows.size(), std::size_t(kRows));
    EXPECT_TRUE(t.rows[1].empty());
    EXPECT_EQ(t.rows[2].number, "b");
    EXPECT_TRUE(t.rows[kRows - 1].empty());  // the last row is lost
    // The rows were a, empty, b; deleting the first moves the empty one to the top and b to index
    // 1.
    DeleteRow(t, 0);
    EXPECT_EQ(t.rows.size(), std::size_t(kRows));
    EXPECT_TRUE(t.rows[0].empty());
    EXPECT_EQ(t.rows[1].number, "b");
    DeleteRow(t, 0);
    EXPECT_EQ(t.rows[0].number, "b");

    PointRecord p;
    p.number = "100";
    p.code = "ABCDEFG";
    p.X = 5;
    p.Y = 6;
    // Pasting goes on after the filled row b, puts X and Y into c3 and c4, and cuts the code to
    // five characters.
    EXPECT_EQ(PastePoints(t, {p, p}), 2);
    EXPECT_EQ(t.rows[1].number, "100");
    EXPECT_EQ(t.rows[1].code, "ABCDE");
    EXPECT_EQ(t.rows[2].c4, 6);
    for (int i = 0; i < kRows; ++i) t.rows[i] = row("r", 1, 1);
    EXPECT_EQ(PastePoints(t, {p}), 0);
    // Without c3 the last row takes a point although it still has a number; the other two find no
    // room, so the count is 1.
    t.rows[kRows - 1].c3 = NoValue;
    EXPECT_EQ(PastePoints(t, {p, p, p}), 1);
}

TEST(OrthoCompute, SketchLeavesOutRowsThatWereNotComputed) {
    OrthoTask t = textbookLine();
    t.rows[0] = row("10", 50, 10);
    t.rows[2] = row("12", 60, 5);
    ComputeOrtho(t, GeometryOptions{}, {});
    // Set after the computation, so a present c5 alone must not bring the row into the sketch; the
    // empty row 1 before it decides.
    t.rows[2].c5 = 1e3;  // stale result of an earlier computation
    t.rows[2].c6 = 2e3;
    const auto s = OrthoSketch(t, GeometryOptions{});
    ASSERT_EQ(s.points.size(), 3u);
    EXPECT_EQ(s.points[0].code, "2");
    EXPECT_EQ(s.points[2].number, "10");
    EXPECT_EQ(s.points[2].code, "1");
    // The measuring line has style 1 and the offset line of point 10 style 2.
    ASSERT_EQ(s.lines.size(), 2u);
    EXPECT_EQ(s.lines[0].style, 1);
    EXPECT_EQ(s.lines[1].style, 2);
    // From the foot at 50 m to the point.
    EXPECT_NEAR(s.lines[1].X1, 1030, 1e-9);
    EXPECT_NEAR(s.lines[1].Y1, 2040, 1e-9);
    EXPECT_NEAR(s.lines[1].X2, 1022, 1e-9);
    EXPECT_NEAR(s.lines[1].Y2, 2046, 1e-9);
}
