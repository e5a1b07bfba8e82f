/*
 * Checks how an adjustment task is stored: the text form of numbers, the sectioned task file,
 * appending to a filled task, the older layout with companion files, damaged input and the import
 * of plain text tables. The tests on files work in the fixture's folder, through path(), write()
 * and read(). The round trip builds a task with sample(), writes it, reads it into a second object
 * and hands both to expectSame(), which goes through the six tables with expectRows(). Doubles are
 * compared there by their bits, so a single lost digit fails the test.
 */
#include "compute/adjust/wyrtask.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <fstream>
#include <string>

#include "platform/testsupport/temp_folder.h"

namespace kavro::adjust {
namespace {

using WyrTaskTest = kavro::testing::TempFolderTest;

// The stream is a temporary, so the file is flushed and closed when the statement ends, and the
// reader called next finds the whole text. Binary mode keeps "\n" and "\r\n" exactly as the tests
// spell them.
void write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Stricter than ==: 0.0 and -0.0 differ here, while a NaN matches another NaN with the same bits.
bool same(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The row in the message counts from 1, like the sections of the file: a difference at index 4 of
// Points reads "W row 5" and belongs to [W5].
template <typename Row, typename Eq>
void expectRows(const std::vector<Row>& a, const std::vector<Row>& b, Eq eq, const char* table) {
    // Keeps b[i] from running past the end. ASSERT_EQ leaves this helper only, so expectSame()
    // still goes on to the remaining tables.
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) EXPECT_TRUE(eq(a[i], b[i])) << table << " row " << i + 1;
}

// The fields are listed by hand, so a field added to a row type goes unchecked until it is added
// here as well.
void expectSame(const Twyrownania& a, const Twyrownania& b) {
    expectRows(a.Points, b.Points, [](const TAdjPoint& x, const TAdjPoint& y) {
        return x.Number == y.Number && same(x.X, y.X) && same(x.Y, y.Y) && same(x.MX, y.MX) && same(x.MY, y.MY) &&
               same(x.MP, y.MP) && same(x.XAdj, y.XAdj) && same(x.YAdj, y.YAdj) && same(x.MXAdj, y.MXAdj) &&
               same(x.MYAdj, y.MYAdj) && same(x.MPAdj, y.MPAdj) && same(x.EllipseA, y.EllipseA) &&
               same(x.EllipseB, y.EllipseB) && same(x.EllipseAz, y.EllipseAz) && x.IsControl == y.IsControl;
    }, "W");
    expectRows(a.Angles, b.Angles, [](const TAdjAngle& x, const TAdjAngle& y) {
        return x.LeftTarget == y.LeftTarget && x.Station == y.Station && x.RightTarget == y.RightTarget &&
               same(x.Value, y.Value) && same(x.M, y.M) && same(x.Correction, y.Correction) &&
               same(x.ValueAdj, y.ValueAdj) && same(x.MAdj, y.MAdj);
    }, "K");
    expectRows(a.Directions, b.Directions, [](const TAdjDirection& x, const TAdjDirection& y) {
        return x.Station == y.Station && x.Target == y.Target && same(x.Value, y.Value) && same(x.M, y.M) &&
               same(x.Correction, y.Correction) && same(x.ValueAdj, y.ValueAdj) && same(x.MAdj, y.MAdj);
    }, "R");
    expectRows(a.Distances, b.Distances, [](const TAdjDistance& x, const TAdjDistance& y) {
        return x.FromPoint == y.FromPoint && x.ToPoint == y.ToPoint && same(x.Value, y.Value) && same(x.M, y.M) &&
               same(x.Reduced, y.Reduced) && same(x.Correction, y.Correction) && same(x.ValueAdj, y.ValueAdj) &&
               same(x.MAdj, y.MAdj);
    }, "O");
    expectRows(a.Heights, b.Heights, [](const TAdjHeight& x, const TAdjHeight& y) {
        return x.Number == y.Number && same(x.H, y.H) && same(x.MH, y.MH) && same(x.Correction, y.Correction) &&
               same(x.HAdj, y.HAdj) && same(x.MHAdj, y.MHAdj) && x.IsBenchmark == y.IsBenchmark;
    }, "H");
    expectRows(a.HeightDiffs, b.HeightDiffs, [](const TAdjHeightDiff& x, const TAdjHeightDiff& y) {
        return x.FromPoint == y.FromPoint && x.ToPoint == y.ToPoint && same(x.Value, y.Value) && same(x.M, y.M) &&
               same(x.Correction, y.Correction) && same(x.ValueAdj, y.ValueAdj) && same(x.MAdj, y.MAdj);
    }, "D");
}

TEST(WyrNumberTest, ShortestTextThatReadsBack) {
    // 0.1 + 0.2 needs 17 significant digits to read back, 12.5 only three. NoValue is written out
    // without an exponent, and minus zero loses its sign.
    const struct {
        double v;
        const char* text;
    } cases[] = {{12.5, "12.5"}, {100, "100"}, {0, "0"}, {-0.0, "0"}, {0.0023, "0.0023"},
                 {-7.348, "-7.348"}, {NoValue, "100000000000000000000"}, {0.1 + 0.2, "0.30000000000000004"}};
    for (const auto& c : cases) EXPECT_EQ(FormatTaskNumber(c.v), c.text) << c.v;
}

// A task with results, gaps between rows, a point without Y and height rows
// with an adjusted but no given height.
Twyrownania sample() {
    // Holds no negative zero: it would be written as "0", come back with other bits and fail
    // same().
    Twyrownania w;
    w.Points[0] = {"1", 1000, 0};
    w.Points[0].IsControl = 1;
    w.Points[1] = {"2", 1000.123456789, 1000.1 + 0.2};
    w.Points[1].MXAdj = 0.00228117;
    w.Points[1].EllipseAz = 132.30177890123;
    // The blank at the end of "3 " is part of the number and has to survive the file, since the
    // angles name the point with it.
    w.Points[2] = {"3 ", 0.1, NoValue};
    // Index 3 stays empty, so the file goes from [W3] to [W5]. The number has 15 characters, the
    // most the reader keeps, as the cut in the bad file test shows.
    w.Points[4] = {"123456789012345", -5.5, 7};
    w.Angles[0] = {"1", "3 ", "2", 49.99912345678, 0.0015};
    w.Angles[3] = {"2", "1", "3 ", 0.0001, NoValue, -0.00002};
    w.Directions[1] = {"1", "2", 399.9999, 0.001, 1e-7, 400, 0.00034487928706};
    w.Distances[0] = {"1", "2", 1414.2136, 0.005, 1414.2009871};
    w.Heights[0] = {"A", 437.596, NoValue, NoValue, NoValue, NoValue, 1};
    w.Heights[2] = {"C", NoValue, NoValue, 0.0012, 453.46846778, 0.0023};
    w.Heights[3] = {"D", NoValue, NoValue, NoValue, 444.9, 0.0017606986624634454};
    w.HeightDiffs[0] = {"A", "C", 15.881, 0.012, -0.0085322165, 15.8724677835, 0.0026362849932};
    w.HeightDiffs[999] = {"C", "D", -8.523, 0.005};
    return w;
}

TEST_F(WyrTaskTest, WrittenTaskReadsBackRowForRowAndBitForBit) {
    const Twyrownania w = sample();
    const std::string file = path("net.wyr");
    WriteWyrTask(file, w);
    const std::string text = read(file);
    EXPECT_NE(text.find("[W1]"), std::string::npos);
    EXPECT_NE(text.find("All=1"), std::string::npos);
    EXPECT_EQ(text.find("[W4]"), std::string::npos);      // the gap is not written
    EXPECT_NE(text.find("[W5]"), std::string::npos);
    const std::size_t mh = text.find("6=0.0023");  // MHAdj, not rounded to the height decimals
    ASSERT_NE(mh, std::string::npos);
    // "6=0.0023" is 8 characters long, so mh + 8 is the character right after it. A digit there
    // would mean a tail such as 0.00230001.
    EXPECT_FALSE(std::isdigit(static_cast<unsigned char>(text[mh + 8])));
    EXPECT_NE(text.find("3=100000000000000000000"), std::string::npos);
    Twyrownania back;
    // The file has no section for index 7. Reading without append must clear this row, or
    // expectSame() reports row 8.
    back.Points[7].Number = "stale";
    const WyrReadResult r = ReadWyrTask(file, back, false);
    EXPECT_FALSE(r.OlderLayout);
    EXPECT_EQ(r.RowsDropped, 0);
    expectSame(w, back);
}

TEST_F(WyrTaskTest, AppendPutsTheRowsAfterTheLastHeld) {
    Twyrownania ten;
    for (int i = 0; i < 10; ++i) ten.Points[static_cast<std::size_t>(i)] = {"N" + std::to_string(i + 1), 1.0 * i, 2.0};
    const std::string file = path("ten.wyr");
    WriteWyrTask(file, ten);
    Twyrownania w;
    for (int i = 0; i < 5; ++i) w.Points[static_cast<std::size_t>(i)] = {"O" + std::to_string(i + 1), 5.0, 5.0};
    // O1 to O5 hold indexes 0 to 4, so the ten rows read land at 5 to 14 and index 15 stays empty.
    EXPECT_EQ(ReadWyrTask(file, w, true).RowsDropped, 0);
    EXPECT_EQ(w.Points[4].Number, "O5");
    EXPECT_EQ(w.Points[5].Number, "N1");
    EXPECT_EQ(w.Points[14].Number, "N10");
    EXPECT_EQ(w.Points[15].Number, "");
    // A table holding its last row receives nothing and says how much.
    Twyrownania full;
    // The rows before it are free, but appending does not fill gaps: it starts after the last held
    // index, which leaves no room for any of the ten.
    full.Points.back().Number = "Z";
    EXPECT_EQ(ReadWyrTask(file, full, true).RowsDropped, 10);
    EXPECT_EQ(full.Points[0].Number, "");
}

TEST_F(WyrTaskTest, OlderLayoutReadsTheCompanionFiles) {
    // There is no All=1 here, unlike in the file WriteWyrTask() makes. The reader then takes the
    // other tables from files with the same base name: .wy1 angles, .wy2 directions, .wy3
    // distances and .wy4 height differences.
    write(path("old.wyr"), "[W1]\n1=A\n2=10\n3=20\n15=1\n[H1]\n1=A\n2=100.5\n7=1\n");
    write(path("old.wy1"), "[K1]\n1=A\n2=B\n3=C\n4=50.5\n5=0.001\n");
    write(path("old.wy2"), "[R2]\n1=A\n2=B\n3=12.25\n4=0.001\n");
    write(path("old.wy3"), "[O1]\n1=A\n2=B\n3=99.99\n4=0.01\n");
    write(path("old.wy4"), "[D1]\n1=A\n2=B\n3=-1.25\n4=0.002\n");
    Twyrownania w;
    const WyrReadResult r = ReadWyrTask(path("old.wyr"), w, false);
    EXPECT_TRUE(r.OlderLayout);
    EXPECT_EQ(w.Points[0].IsControl, 1);
    EXPECT_EQ(w.Heights[0].H, 100.5);
    EXPECT_EQ(w.Angles[0].Value, 50.5);
    EXPECT_EQ(w.Directions[1].Value, 12.25);
    // The section number chooses the row, not the order in the file: [R2] fills index 1 and leaves
    // index 0 empty.
    EXPECT_EQ(w.Directions[0].Station, "");
    EXPECT_EQ(w.Distances[0].Value, 99.99);
    EXPECT_EQ(w.HeightDiffs[0].Value, -1.25);
    // Without companions only points and heights come in.
    write(path("alone.wyr"), "[W1]\nAll=0\n1=A\n2=10\n3=20\n[K1]\n1=A\n2=B\n3=C\n4=1\n");
    Twyrownania a;
    ReadWyrTask(path("alone.wyr"), a, false);
    EXPECT_EQ(a.Points[0].Number, "A");
    // With All=0 the [K1] of the main file is passed over, so the angle keeps its default.
    EXPECT_EQ(a.Angles[0].Value, NoValue);
}

TEST_F(WyrTaskTest, MissingFileAndBadNumbersReadAsEmpty) {
    Twyrownania w = sample();
    // The task is filled beforehand, which shows that a missing file empties it and does not leave
    // the old rows in place.
    ReadWyrTask(path("none.wyr"), w, false);
    EXPECT_EQ(w.Points[0].Number, "");
    // "abc" is no number, "nan" is not finite and 1e400 overflows a double, so each reads as
    // NoValue. Rows count from 1 and need a numeric index, so [W0] and [Wx] must not add any.
    write(path("bad.wyr"), "[W1]\nAll=1\n1=A very long point number\n2=abc\n3=nan\n4=1e400\n[W0]\n1=X\n[Wx]\n1=Y\n");
    ReadWyrTask(path("bad.wyr"), w, false);
    EXPECT_EQ(w.Points[0].Number, "A very long poi");
    EXPECT_EQ(w.Points[0].X, NoValue);
    EXPECT_EQ(w.Points[0].Y, NoValue);
    EXPECT_EQ(w.Points[0].MX, NoValue);
    EXPECT_EQ(w.Points[1].Number, "");
}

TEST_F(WyrTaskTest, TextImportSplitsFieldsAndStopsAtTheCapacity) {
    // Four lines give four rows: the empty one takes index 1, and the line end after the last does
    // not open a fifth.
    write(path("p.txt"), "1 100.5\t200.25\n\n  2;;300,400 0.01\r\n3, 5.5, 6\n");
    Twyrownania w;
    w.Points[9].Number = "old";
    TextImportResult r;
    ASSERT_TRUE(ImportTextTable(path("p.txt"), AdjTable::Points, w, r));
    EXPECT_EQ(r.Rows, 4);
    EXPECT_EQ(r.LinesLeft, 0);
    EXPECT_EQ(w.PointCount, 4);
    EXPECT_EQ(w.Points[0].Number, "1");
    EXPECT_EQ(w.Points[0].X, 100.5);
    EXPECT_EQ(w.Points[0].Y, 200.25);
    EXPECT_FALSE(w.Points[1].HasData());
    // "2;;300,400 0.01": blank first, so "2;;300,400" is one field.
    EXPECT_EQ(w.Points[2].Number, "2;;300,400");
    EXPECT_EQ(w.Points[2].X, 0.01);
    // A comma followed by a blank splits at the blanks; "5.5," is no number.
    EXPECT_EQ(w.Points[3].Number, "3,");
    EXPECT_EQ(w.Points[3].X, NoValue);
    EXPECT_EQ(w.Points[3].Y, 6);
    EXPECT_EQ(w.Points[9].Number, "");

    std::string many;
    for (int i = 0; i < 1005; ++i) many += "A B " + std::to_string(i) + " 0.001\n";
    write(path("d.txt"), many);
    ASSERT_TRUE(ImportTextTable(path("d.txt"), AdjTable::HeightDiffs, w, r));
    EXPECT_EQ(r.Rows, kHeightDiffRows);
    EXPECT_EQ(r.LinesLeft, 5);
    EXPECT_EQ(w.HeightDiffs[999].Value, 999);
    EXPECT_EQ(RowsLeftMessage(5), "Nie zmieściło się 5 wierszy: tabela jest pełna.");
    EXPECT_FALSE(ImportTextTable(path("missing.txt"), AdjTable::Angles, w, r));
}

}  // namespace
}  // namespace kavro::adjust
