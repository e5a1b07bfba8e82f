/*
 * Follows the azimuth page and the angle page through computing, saving, reading back, parking as
 * bytes, reporting and sketching. Helpers build records and lay them over an empty table, so the
 * functions meet a table with unused rows after the filled ones. A record serves both pages: a
 * line uses two points, an angle also a third as its vertex. Computing writes into the records,
 * and the report prints what it finds there, so computation has to come first. Tests that need
 * files run in a scratch folder.
 */
#include "compute/basic/azimuths.h"
#include "compute/basic/oldtaskfile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "compute/basic/tests/azimuths_test_support.h"
#include "core/reports/rtfconvert.h"
#include "platform/ini/bigini.h"
#include "settings/reportoutput.h"

using namespace kavro::calc;
using calc_test::pt;
using calc_test::RecordingStore;

namespace {

// The value that marks a coordinate, height or result as absent in these records.
constexpr double No = 1e20;

AzimuthRecord line(PointRecord a, PointRecord b) {
    AzimuthRecord r;
    r.point1 = std::move(a);
    r.point2 = std::move(b);
    return r;
}

// The vertex comes last and goes to point3, while the arms take the places of a line's two ends.
AzimuthRecord angle(PointRecord left, PointRecord right, PointRecord vertex) {
    AzimuthRecord r;
    r.point1 = std::move(left);
    r.point2 = std::move(right);
    r.point3 = std::move(vertex);
    return r;
}

// The list is copied over the start of the empty table and must not be longer than it; the rows
// behind it stay empty.
std::vector<AzimuthRecord> records(std::initializer_list<AzimuthRecord> list) {
    std::vector<AzimuthRecord> r = EmptyAzimuthRecords();
    std::copy(list.begin(), list.end(), r.begin());
    return r;
}

// Copies the eight bytes as they lie in memory. The string must already be long enough, as neither
// this helper nor putText makes it grow.
void putDouble(std::string& out, std::size_t at, double v) { std::memcpy(&out[at], &v, 8); }
// A length byte followed by the characters; the rest of the field keeps the zeros it was filled
// with. The width of the field is not checked here.
void putText(std::string& out, std::size_t at, const std::string& t) {
    out[at] = static_cast<char>(t.size());
    std::memcpy(&out[at + 1], t.data(), t.size());
}

class AzimuthFiles : public calc_test::ScratchFolder {};

}  // namespace

// Azimuths run from X towards Y, so a step of 100 in Y alone is 100 grads or 90 degrees. The
// return value counts the computed records. Coincident points have no direction, yet the result is
// fixed: 300 with length 0.
TEST(Azimuths, AzimuthAndLengthOfLines) {
    struct Case {
        double X2, Y2;
        bool grads;
        double azimuth, length;
    } cases[] = {
        {0, 100, true, 100, 100},    // due east
        {0, 100, false, 90, 100},    // the same in degrees
        {-10, 0, true, 200, 10},     // due south
        {0, -10, true, 300, 10},     // due west
        {10, 10, true, 50, std::sqrt(200.0)},
        {-10, -10, true, 250, std::sqrt(200.0)},
        {0, 0, true, 300, 0},        // coincident points
    };
    for (const Case& c : cases) {
        AzimuthSettings s;
        s.geometry.AnglesInGrads = c.grads;
        auto r = records({line(pt("1", 0, 0), pt("2", c.X2, c.Y2))});
        ASSERT_EQ(ComputeAzimuths(r, false, s, {}), 1);
        EXPECT_NEAR(r[0].value, c.azimuth, 1e-9) << c.X2 << " " << c.Y2;
        EXPECT_NEAR(r[0].length, c.length, 1e-9) << c.X2 << " " << c.Y2;
    }
}

// A rise of 30 over 40 gives the spatial length 50. The second line has one height only and falls
// back to the plane length 40, even though spatial lengths are asked for. The last run shows that
// a new computation replaces the earlier length.
TEST(Azimuths, SpatialLengthsNeedBothHeights) {
    AzimuthSettings s;
    auto r = records({line(pt("1", 0, 0, 10), pt("2", 40, 0, 40)), line(pt("3", 0, 0, 10), pt("4", 40, 0))});
    ComputeAzimuths(r, true, s, {});
    EXPECT_NEAR(r[0].length, 50, 1e-9);
    EXPECT_NEAR(r[1].length, 40, 1e-9);
    ComputeAzimuths(r, false, s, {});
    EXPECT_NEAR(r[0].length, 40, 1e-9);
}

// Five records, of which the second and fourth are complete. A missing point is named once, in
// order of appearance, so 9 is listed a single time although two records use it, and an end
// without a number is not named. Points of incomplete records are not stored either, even those
// with coordinates, such as 2 and 5.
TEST(Azimuths, IncompleteRecordsAreLeftOutAndTheirPointsNamed) {
    AzimuthSettings s;
    auto r = records({line(pt("9", No, No), pt("2", 0, 100)), line(pt("3", 5, 5), pt("4", 6, 6)),
                      line(pt("5", 0, 0), pt("6", No, 3)), line(pt("7", 0, 0), pt("8", 0, 1)),
                      line(pt("9", No, No), pt("", No, No))});
    r[0].value = r[0].length = 1;  // results of an earlier run go
    RecordingStore store;
    store.renumber = {"4"};
    std::vector<std::string> missing;
    // std::ref passes the store itself; a copy would collect the points and leave this one empty.
    EXPECT_EQ(ComputeAzimuths(r, false, s, std::ref(store), &missing), 2);
    EXPECT_EQ(missing, (std::vector<std::string>{"9", "6"}));
    EXPECT_EQ(store.numbers(), (std::vector<std::string>{"3", "4a", "7", "8"}));
    EXPECT_EQ(r[1].point2.number, "4a");  // the number it was stored under
    EXPECT_EQ(r[0].value, No);
    EXPECT_EQ(r[0].length, No);
    EXPECT_EQ(r[2].value, No);
    EXPECT_NEAR(r[3].value, 100, 1e-9);  // beyond the incomplete records
    EXPECT_NEAR(r[3].length, 1, 1e-9);
    // An aborted batch stores nothing more but still computes.
    RecordingStore aborted;
    aborted.aborted = true;
    auto again = records({line(pt("1", 0, 0), pt("2", 0, 100))});
    EXPECT_EQ(ComputeAzimuths(again, false, s, std::ref(aborted)), 1);
    EXPECT_TRUE(aborted.stored.empty());
    EXPECT_NEAR(again[0].value, 100, 1e-9);
}

// The plane length is divided by the factor: 100 / 0.5 = 200.
TEST(Azimuths, LengthsGoBackToTheTerrainWithReductions) {
    AzimuthSettings s;
    s.geometry.ProjectionReductions = true;
    s.geometry.Projection = 2;  // a fixed factor
    s.geometry.ProjectionFactor = 0.5;
    auto r = records({line(pt("1", 0, 0), pt("2", 0, 100))});
    ComputeAzimuths(r, false, s, {});
    EXPECT_NEAR(r[0].length, 200, 1e-9);
}

// The angle is the direction to the right arm minus that to the left, brought into one full
// circle: 100 - 0 = 100, and 0 - 100 becomes 300 when the arms are swapped.
TEST(Azimuths, AnglesAtAVertexAndArmLengths) {
    struct Case {
        PointRecord left, right;
        double angle;
    } cases[] = {
        {pt("L", 10, 0), pt("P", 0, 20), 100},   // left north, right east
        {pt("L", 0, 20), pt("P", 10, 0), 300},   // swapped
        {pt("L", 10, 0), pt("P", -10, 0), 200},
        {pt("L", 10, 0), pt("P", 10, 10), 50},
    };
    AzimuthSettings s;
    for (const Case& c : cases) {
        auto r = records({angle(c.left, c.right, pt("C", 0, 0))});
        EXPECT_EQ(ComputeAngles(r, s), 1);
        EXPECT_NEAR(r[0].value, c.angle, 1e-9);
        // The arm lengths come back in the H fields of the two arm points, so computing overwrites
        // their heights. The vertex lies at the origin, which makes each length the hypotenuse of
        // the arm's own coordinates.
        EXPECT_NEAR(r[0].point1.H, std::hypot(c.left.X, c.left.Y), 1e-9);
        EXPECT_NEAR(r[0].point2.H, std::hypot(c.right.X, c.right.Y), 1e-9);
    }
    // A record without its vertex is left out and the vertex named; the next is computed.
    auto r = records({angle(pt("L", 10, 0), pt("P", 0, 20), pt("C", No, No)), angle(pt("L", 10, 0), pt("P", 0, 20), pt("C", 0, 0))});
    // An old arm length in a record that cannot be computed has to go back to absent, not stay
    // looking like a result.
    r[0].point1.H = 5;
    std::vector<std::string> missing;
    EXPECT_EQ(ComputeAngles(r, s, &missing), 1);
    EXPECT_EQ(missing, std::vector<std::string>{"C"});
    EXPECT_EQ(r[0].value, No);
    EXPECT_EQ(r[0].point1.H, No);
    EXPECT_NEAR(r[1].value, 100, 1e-9);
}

TEST_F(AzimuthFiles, TaskRoundTripGivesTheSameResults) {
    AzimuthSettings s;
    s.hDecimals = 3;
    auto original = records({line(pt("101", 5512345.6789012, 4612345.1234567, 101.25, "KOD"), pt("102", 5512400.5, 4612300.25)),
                             line(pt("103", 10, 20), pt("104", -30.125, 40.5, 2.5))});
    SaveAzimuthTaskFile(path("zad.azd"), original, "T1", s);
    const std::string text = read("zad.azd");
    EXPECT_NE(text.find("[TAB]\r\nR=T1"), std::string::npos);
    // The search stops after seven decimals, since at this size a double no longer holds the tenth
    // and the digits behind are not worth testing.
    EXPECT_NE(text.find("3=5512345.6789012"), std::string::npos);  // 10 decimals without rounding
    // Just the two filled records get a section; the empty rows of the table are not written.
    EXPECT_EQ(text.find("[3]"), std::string::npos);
    // Computed on a copy, so that the original stays as it was saved and can be saved again below.
    std::vector<AzimuthRecord> computed = original;
    ComputeAzimuths(computed, false, s, {});

    std::vector<AzimuthRecord> back = ReadAzimuthTaskFile(path("zad.azd"));
    EXPECT_EQ(back[0].point1.number, "101");
    EXPECT_EQ(back[0].point1.code, "KOD");
    EXPECT_DOUBLE_EQ(back[0].point1.H, 101.25);
    EXPECT_DOUBLE_EQ(back[1].point2.H, 2.5);
    EXPECT_EQ(back[0].value, No);  // results are not kept
    EXPECT_EQ(FilledAzimuthRecords(back), 2);
    ComputeAzimuths(back, false, s, {});
    for (int i = 0; i < 2; ++i) {
        EXPECT_NEAR(back[i].value, computed[i].value, 1e-9);
        EXPECT_NEAR(back[i].length, computed[i].length, 1e-9);
    }
    // Rounded coordinates with the XY decimals.
    s.roundCoordinates = true;
    SaveAzimuthTaskFile(path("r.azd"), original, "T1", s);
    // .6789012 rounds to .68. Rounding applies to the file alone; the records keep their full
    // values.
    EXPECT_NE(read("r.azd").find("3=5512345.68"), std::string::npos);
}

// A record takes 148 bytes. A point fills 44 of them: number at 0, X at 12, Y at 20, H at 28 and
// code at 36. The second point starts at 44, the length stands at 132 and the value at 140; the
// bytes from 88 to 131 stay zero here.
TEST_F(AzimuthFiles, OlderBinaryTasksAreReadWhenTheFileHoldsNoSections) {
    std::string bytes(2 * 148, '\0');
    for (int i = 0; i < 2; ++i) {
        const std::size_t at = i * 148;
        putText(bytes, at, "P" + std::to_string(i) + "1");
        putDouble(bytes, at + 12, 100.0 + i);
        putDouble(bytes, at + 20, 200.0);
        putDouble(bytes, at + 28, No);
        putText(bytes, at + 36, "ABC");
        putText(bytes, at + 44, "P" + std::to_string(i) + "2");
        putDouble(bytes, at + 44 + 12, 300.0);
        putDouble(bytes, at + 44 + 20, 400.0);
        putDouble(bytes, at + 44 + 28, 5.0);
        putDouble(bytes, at + 132, 7.0);
        putDouble(bytes, at + 140, std::nan(""));  // damaged values do not come through
    }
    bytes += "tail";  // a short tail is ignored
    write("old.azd", bytes);
    std::vector<AzimuthRecord> r = ReadAzimuthTaskFile(path("old.azd"));
    ASSERT_EQ(FilledAzimuthRecords(r), 2);
    // The digit after P is the record and the last one the end of the line, so P11 is the first
    // point of the second record.
    EXPECT_EQ(r[1].point1.number, "P11");
    EXPECT_EQ(r[1].point1.code, "ABC");
    EXPECT_DOUBLE_EQ(r[1].point1.X, 101);
    EXPECT_DOUBLE_EQ(r[0].point2.H, 5);
    EXPECT_DOUBLE_EQ(r[0].length, 7);
    EXPECT_EQ(r[0].value, No);
    // A missing file gives empty records.
    EXPECT_EQ(FilledAzimuthRecords(ReadAzimuthTaskFile(path("none.azd"))), 0);
    // Bytes that are no task give no numbers holding line ends that a save
    // would write into the task: a text task with no readable record (here
    // one whose first byte makes a 91-character "number") gives empty
    // records, bytes without sections are refused.
    std::string text = "[TAB]\r\nR=T1\r\n[1]\r\n1=101\r\n";
    // Padded to exactly two records, so that its length alone does not tell it from a binary task.
    text.resize(2 * 148, 'x');
    write("text.azd", text);
    EXPECT_EQ(FilledAzimuthRecords(ReadAzimuthTaskFile(path("text.azd"))), 0);
    std::string control = bytes;
    // Byte 44 is the length of the second number, so 45 is its first character.
    control[45] = '\n';  // a line end inside record 1's second number
    write("control.azd", control);
    EXPECT_THROW(ReadAzimuthTaskFile(path("control.azd")), kavro::calc::TaskFileRefused);
}

// Unlike a saved task, the parked bytes keep length and value, and the comparisons are exact
// because nothing passes through decimal text. Just the filled records are encoded, hence the size
// of two. Encoding the decoded table again must give the same bytes, so the empty rows add
// nothing.
TEST(Azimuths, ParkedPageComesBackExactly) {
    auto r = records({line(pt("101", 1.25, 2.5, 3.75, "ŁĄKA"), pt("102", 4, 5)),
                      angle(pt("L", 1, 2, 3), pt("P", 4, 5, 6), pt("C", 7, 8, 9))});
    r[0].length = 12.5;
    r[0].value = 33.3;
    const std::string bytes = EncodeAzimuthScratch(r);
    ASSERT_EQ(bytes.size(), 2 * kAzimuthScratchRecordSize);
    const std::vector<AzimuthRecord> back = DecodeAzimuthScratch(bytes);
    EXPECT_EQ(back[0].point1.code, "ŁĄKA");
    EXPECT_EQ(back[0].point1.H, 3.75);
    EXPECT_EQ(back[0].length, 12.5);
    EXPECT_EQ(back[0].value, 33.3);
    EXPECT_EQ(back[1].point3.number, "C");
    EXPECT_EQ(back[1].point3.Y, 8);
    EXPECT_EQ(FilledAzimuthRecords(back), 2);
    EXPECT_EQ(EncodeAzimuthScratch(back), bytes);
}

TEST_F(AzimuthFiles, ReportOfAzimuthsAndOfAngles) {
    AzimuthSettings s;
    TReportOutput out;
    auto az = records({line(pt("1", 0, 0), pt("2", 0, 100)), line(pt("3", 0, 0), pt("4", -10, 0)),
                       line(pt("5", 1, 1), pt("", No, No))});
    ComputeAzimuths(az, true, s, {});
    // The third line has no end point, so it is neither counted nor printed.
    EXPECT_EQ(ReportedAzimuthRecords(az, AzimuthPage::Azimuths), 2);
    {
        TReportFile f;
        f.Rewrite(path("az.tmp"));
        int sketches = 0;
        // The callback stands in for the drawing and merely counts its calls: one sketch for the
        // whole report, not one per record.
        WriteAzimuthReport(f, out, AzimuthPage::Azimuths, az, true, s, [&](TReportFile&) { ++sketches; });
        f.Close();
        EXPECT_EQ(sketches, 1);
    }
    const auto lines = reportLines("az.tmp");
    ASSERT_GE(lines.size(), 12u);
    EXPECT_EQ(lines[0].text, "^j\"0\"b\"1\"h\"3\"t\"1\"^DŁUGOŚĆ I AZYMUT");
    EXPECT_EQ(lines[0].kind, kReportTitle);
    EXPECT_EQ(lines[1].text, "^b\"0\"h\"2.2\"^");
    EXPECT_EQ(lines[2].text, "(odległości przestrzenne)");
    EXPECT_EQ(lines[3].text, std::string(72, '-'));
    EXPECT_EQ(lines[4].text, "^j\"1\"b\"1\"^|     Nr     |        X       |        Y       |  Długość   |Azymut (g)|");
    EXPECT_EQ(lines[4].kind, kReportHead);
    // Length and azimuth are printed in the row of the first point, and the row of the second
    // leaves these cells blank. The columns of 12, 16, 16, 12 and 10 characters and six separators
    // add up to the 72 of the ruled line.
    EXPECT_EQ(lines[7].text, "|           1|           0.00 |           0.00 |     100.00 | 100.0000 |");
    EXPECT_EQ(lines[8].text, "|           2|           0.00 |         100.00 |            |          |");
    EXPECT_EQ(lines[9].text, std::string(72, '-'));  // between two blocks
    EXPECT_EQ(lines[11].text.substr(0, 13), "|           4");
    EXPECT_EQ(lines.back().kind, kReportEnd);
    EXPECT_EQ(lines.size(), 13u);  // record 3 lacks its end point

    auto an = records({angle(pt("L", 10, 0), pt("P", 0, 20), pt("C", 0, 0))});
    ComputeAngles(an, s);
    // Switched after computing. The heading takes its unit from the setting, while the stored
    // value is printed without conversion, so 100.0000 appears under degrees. A page must
    // therefore be computed again when the unit changes.
    s.geometry.AnglesInGrads = false;
    {
        TReportFile f;
        f.Rewrite(path("an.tmp"));
        TReportOutput star;
        star.CellSeparator = '!';
        WriteAzimuthReport(f, star, AzimuthPage::Angles, an, false, s, {});
    }
    const auto alines = reportLines("an.tmp");
    EXPECT_EQ(alines[0].text, "^j\"0\"b\"1\"h\"3\"t\"1\"^OBLICZENIE KĄTA ZE WSPÓŁRZĘDNYCH");
    // Another separator keeps the box characters (code page 852 bytes).
    EXPECT_NE(alines[2].text, std::string(72, '-'));
    EXPECT_EQ(alines[2].kind, kReportHead);
    EXPECT_EQ(alines[3].text, "^j\"1\"b\"1\"^! Nr (L,P,C) !        X       !        Y       !  Kąt (°) !  L-C, P-C  !");
    // The row of an arm shows its length from the H field, here 10.00; the angle stands in the row
    // of the vertex.
    EXPECT_EQ(alines[6].text, "!           L!          10.00 !           0.00 !          !      10.00 !");
    EXPECT_EQ(alines[8].text, "!           C!           0.00 !           0.00 ! 100.0000 !            !");

    // The markup converts to RTF with the report's title.
    std::string title;
    StyleState state;
    // Converts the azimuth report, the first of the two files, and hands its title back through
    // the last argument.
    const std::string rtf = ConvertMarkupToRtf(ReadReportFile(path("az.tmp")), par_wptools_t{}, state, &title);
    EXPECT_EQ(rtf.rfind("{\\rtf", 0), 0u);
    EXPECT_NE(title.find("AZYMUT"), std::string::npos);
}

// A record with an incomplete point adds nothing to the sketch, not even its complete end: point 3
// is missing along with 4. On the angle page the points come as left, right, vertex, and two lines
// run from the vertex to the arms, the left one first.
TEST(Azimuths, SketchOfBothPages) {
    auto az = records({line(pt("1", 0, 0), pt("2", 0, 100)), line(pt("3", 5, 5), pt("4", No, 1))});
    auto d = AzimuthSketch(AzimuthPage::Azimuths, az);
    ASSERT_EQ(d.points.size(), 2u);
    EXPECT_EQ(d.points[1].code, "1");
    ASSERT_EQ(d.lines.size(), 1u);
    EXPECT_EQ(d.lines[0].Y2, 100);

    auto an = records({angle(pt("L", 10, 0), pt("P", 0, 20), pt("C", 0, 0))});
    d = AzimuthSketch(AzimuthPage::Angles, an);
    ASSERT_EQ(d.points.size(), 3u);
    EXPECT_EQ(d.points[2].number, "C");
    EXPECT_EQ(d.points[2].code, "2");
    ASSERT_EQ(d.lines.size(), 2u);
    EXPECT_EQ(d.lines[0].X1, 0);  // from the vertex
    EXPECT_EQ(d.lines[0].X2, 10);
}
