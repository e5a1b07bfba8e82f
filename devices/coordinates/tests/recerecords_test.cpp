// The fixed-column records of the Zeiss senders: the fields and their
// widths, missing values, the empty list, and numbers and values that would
// be cut into another point's.
#include "devices/coordinates/recerecords.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace coordinates_rece_test {

using namespace kavro::coordinates;

// Marks a missing coordinate. A point with this height comes out differently by device: RecElta
// writes 0.000, the Elta 50R blanks the whole Z column with its letter and unit, and the others
// keep the letter and the unit around 14 blanks.
constexpr double No = 1e20;

// The code may be left out, since the tests of number and value widths don't depend on it. Fields
// not set here keep the defaults of PreparedPoint.
PreparedPoint pt(std::string number, double x, double y, double h, std::string code = "") {
    PreparedPoint p;
    p.Number = std::move(number);
    p.X = x;
    p.Y = y;
    p.H = h;
    p.Code = std::move(code);
    return p;
}

// Spells out runs of blanks so that column widths can be added up from the expected text: B(9) +
// "7" and B(8) + "12" are both a number set right in ten columns.
const std::string B(std::size_t n) { return std::string(n, ' '); }

TEST(ReceRecords, EachDeviceWritesItsColumns) {
    // The second point gathers the edge cases: blanks around the number, which the records drop, a
    // negative X, a missing height, and a code with Polish letters. Those letters are two bytes
    // each in UTF-8 but one byte each in the records (\xA3\xB9 in Windows-1250), so the columns
    // after them stay in place.
    const std::vector<PreparedPoint> points = {pt("7", 5706358.79, 7580269.413, 153.782, "ab"),
                                               pt(" 12 ", -12.5, 0.001, No, "Łąka12")};
    // The Elta R, C and S write the code in capitals, RecElta as it is given, and the Elta 50R and
    // DiNi records have no code at all. The Elta R cuts it to five characters: six-character
    // Łąka12 ends as ŁĄKA1.
    const struct {
        const char* device;
        DeviceRecords records;
        std::vector<std::string> expected;
        std::vector<std::size_t> lengths;  // of the records, their line ends included
    } cases[] = {
        {"RecElta", RecEltaRecords(points),
         {B(12) + B(9) + "7" + B(4) + "ab" + "        Y" + "  7580269.413" + " X " + "  5706358.790" + " Z" +
              "   153.782\r\n",
          B(12) + B(8) + "12" + "\xA3\xB9ka12" + "        Y" + "        0.001" + " X " + "      -12.500" + " Z" +
              "     0.000\r\n"},
         {80, 80}},
        {"Elta 50R", Elta50RRecords(points),
         {"For R5|Adr 0000|KR 0000007|X  5706358.790 m   |Y  7580269.413 m   |Z      153.782 m   |\r\n",
          "For R5|Adr 0000|KR 0000012|X      -12.500 m   |Y        0.001 m   |" + B(19) + "|\r\n"},
         {89, 89}},
        {"Elta R", EltaRRecords(points),
         {"For M5|Adr     2|PI1 " + B(11) + "7 " + B(3) + "AB" + "         |X  " + "   5706358.790" + " m   |Y  " +
              "   7580269.413" + " m   |Z  " + "       153.782" + " m   | \r\n\r\n",
          "For M5|Adr     2|PI1 " + B(10) + "12 " + "\xA3\xA5KA1" + "         |X  " + "       -12.500" + " m   |Y  " +
              "         0.001" + " m   |Z  " + B(14) + " m   | \r\n\r\n"},
         {123, 123}},
        {"Elta C", EltaCSRecords(points, EltaLayout::C),
         {"For M5|Adr     1|PI1" + B(14) + "7 " + "AB   " + "       |Y  " + "  7580269.4130" + " m   |X  " +
              "  5706358.7900" + " m   |Z  " + "      153.7820" + " m   | \r\n",
          "For M5|Adr     2|PI1" + B(13) + "12 " + "\xA3\xA5KA12" + "       |Y  " + "        0.0010" + " m   |X  " +
              "      -12.5000" + " m   |Z  " + B(14) + " m   | \r\n"},
         {121, 122}},  // a code of more than 4 characters stays whole
        {"Elta S", EltaCSRecords(points, EltaLayout::S),
         {"For M5|Adr     1|PI1 7" + B(10) + "AB   " + "           |Y  " + "  7580269.4130" + " m   |X  " +
              "  5706358.7900" + " m   |Z  " + "      153.7820" + " m   | \r\n",
          "For M5|Adr     2|PI1 12" + B(9) + "\xA3\xA5KA12" + "           |Y  " + "        0.0010" + " m   |X  " +
              "      -12.5000" + " m   |Z  " + B(14) + " m   | \r\n"},
         {121, 122}},  // a code of more than 4 characters stays whole
        {"DiNi", DiNiRecords(points),
         {"For M5|Adr     2|KD1 " + B(7) + "7" + "    1             1|" + B(22) + "|" + B(22) + "|Z  " +
              "      153.7820" + " m   | \r",
          "For M5|Adr     2|KD1 " + B(6) + "12" + "    1             1|" + B(22) + "|" + B(22) + "|Z  " + B(14) +
              " m   | \r"},
         {120, 120}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device);
        EXPECT_TRUE(c.records.Refused.empty());
        // The fatal check comes first because the loop below indexes Points by the size of the
        // expected list. Records of another count end the test here instead of reading past the
        // end.
        ASSERT_EQ(c.records.Points, c.expected);
        for (std::size_t i = 0; i < c.expected.size(); ++i) EXPECT_EQ(c.records.Points[i].size(), c.lengths[i]);
    }
}

// The closing bytes differ by device and are easy to mix up: the Elta C and S end with a bare line
// end and no END, and the DiNi ends its lines with CR alone.
TEST(ReceRecords, WithoutPointsOnlyTheEndMarker) {
    const struct {
        const char* device;
        DeviceRecords records;
        const char* bytes;
    } cases[] = {
        {"RecElta", RecEltaRecords({}), "END\r\n"},
        {"Elta 50R", Elta50RRecords({}), "END\r\n"},
        {"Elta R", EltaRRecords({}), "END\r\n"},
        {"Elta C", EltaCSRecords({}, EltaLayout::C), "\r\n"},
        {"Elta S", EltaCSRecords({}, EltaLayout::S), "\r\n"},
        {"DiNi", DiNiRecords({}), "END\r"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device);
        EXPECT_EQ(c.records.Bytes(), c.bytes);
    }
}

TEST(ReceRecords, NumbersTheDeviceWouldCutAreRefused) {
    // Cut to 7 (Elta 50R) or 8 (DiNi) characters, 12345678 and 12345679
    // would become one point.
    const std::vector<PreparedPoint> points = {pt("12345678", 1, 2, 3), pt("1234567", 1, 2, 3),
                                               pt("123456789", 1, 2, 3), pt("12345679", 1, 2, 3)};
    // Of the four numbers only 1234567 has seven characters, so the two of eight and the one of
    // nine are refused, in the order they were given.
    const DeviceRecords r50 = Elta50RRecords(points);
    ASSERT_EQ(r50.Refused.size(), 3u);
    EXPECT_EQ(r50.Refused[0].Number, "12345678");
    EXPECT_NE(r50.Refused[0].Reason.find("7"), std::string::npos);
    ASSERT_EQ(r50.Points.size(), 1u);
    // The number starts at column 19: 7 characters of "For R5|", 9 of "Adr 0000|" and 3 of "KR ".
    EXPECT_EQ(r50.Points[0].substr(19, 7), "1234567");
    const DeviceRecords dini = DiNiRecords(points);
    ASSERT_EQ(dini.Refused.size(), 1u);
    EXPECT_EQ(dini.Refused[0].Number, "123456789");
    ASSERT_EQ(dini.Points.size(), 3u);
    // A refused point leaves no gap, so the fourth point given is the third record. Its number
    // starts at column 21, after "For M5|" (7), "Adr     2|" (10) and "KD1 " (4).
    EXPECT_EQ(dini.Points[2].substr(21, 8), "12345679");
    // The numbers the other forms take whole.
    EXPECT_TRUE(EltaRRecords(points).Refused.empty());
    EXPECT_TRUE(EltaCSRecords(points, EltaLayout::C).Refused.empty());
}

TEST(ReceRecords, ValuesWiderThanTheirFieldAreRefused) {
    // Eleven characters hold the Elta 50R's values up to 9999999.999; the
    // RecElta's ten its height up to 999999.999, thirteen X and Y; the Elta
    // C's fourteen with four decimals up to 999999999.9999.
    const std::vector<PreparedPoint> points = {pt("1", 10000000.0, 1, 1), pt("2", 9999999.999, 1, 1000000.0),
                                               pt("3", 1, 1000000000.0, No)};
    // 10000000.000 takes twelve characters and 1000000000.000 fourteen, so points 1 and 3 don't
    // fit in eleven. Point 2 does: its X and its height of 1000000.000 take exactly eleven.
    const DeviceRecords r50 = Elta50RRecords(points);
    ASSERT_EQ(r50.Refused.size(), 2u);
    EXPECT_EQ(r50.Refused[0].Number, "1");
    EXPECT_EQ(r50.Refused[1].Number, "3");
    EXPECT_EQ(r50.Points.size(), 1u);
    // Here point 1 passes, as twelve characters fit the thirteen of X. Point 2 fails on its
    // height, eleven characters in a field of ten, and point 3 on its Y, fourteen in thirteen.
    const DeviceRecords rec = RecEltaRecords(points);
    ASSERT_EQ(rec.Refused.size(), 2u);
    EXPECT_EQ(rec.Refused[0].Number, "2");
    EXPECT_EQ(rec.Refused[1].Number, "3");
    for (const std::string& r : rec.Points) EXPECT_EQ(r.size(), 80u);
    // With four decimals point 3's Y becomes 1000000000.0000, fifteen characters in a field of
    // fourteen. The largest value of the other two, 10000000.0000, takes thirteen.
    const DeviceRecords c = EltaCSRecords(points, EltaLayout::C);
    ASSERT_EQ(c.Refused.size(), 1u);
    EXPECT_EQ(c.Refused[0].Number, "3");
    // The address counts the written points.
    const DeviceRecords s = EltaCSRecords({points[2], points[0]}, EltaLayout::S);
    // The refused point comes first in the list, yet the one written after it gets address 1 and
    // not 2.
    ASSERT_EQ(s.Points.size(), 1u);
    EXPECT_EQ(s.Points[0].substr(0, 16), "For M5|Adr     1");
}

// The fixture points of tos_reference.py.
const std::vector<PreparedPoint> kTosElta50R = {
    pt("7", 5706358.790, 7580269.413, 153.782),
    pt("1234", -12.5, 0.001, No),
    pt("42", 9999999.999, -999999.999, -0.5),
};

// Binary mode keeps the CR LF line ends, which the byte comparison needs. A file that can't be
// opened gives an empty text, so the caller's comparison fails rather than this function.
std::string data(const std::string& name) {
    std::ifstream in(std::string(KAVRO_SOURCE_DIR) + "/devices/coordinates/tests/data/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(ReceRecords, TotalOpenStationReadsTheElta50RRecords) {
    // 9999999.999 and -999999.999 both fill the eleven characters of the field, the widest values
    // of each sign, and still nothing may be refused.
    const DeviceRecords r = Elta50RRecords(kTosElta50R);
    EXPECT_TRUE(r.Refused.empty());
    // This ties the records to the stored input file. The rows checked below belong to that file,
    // so they say something about our records only while the bytes are equal.
    EXPECT_EQ(r.Bytes(), data("elta50r.r5"));
    // Its rows: pid (the number's last four digits), type, point_name, x (our
    // X), y (our Y), z (empty when missing).
    std::istringstream in(data("elta50r.csv"));
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    EXPECT_EQ(line.substr(0, 6), "\"pid\",");
    // Rows and points are paired by position, so the rows must stand in the order of the points.
    for (const PreparedPoint& p : kTosElta50R) {
        SCOPED_TRACE(p.Number);
        ASSERT_TRUE(std::getline(in, line));
        std::vector<std::string> cells;
        std::istringstream cellsIn(line);
        // A plain split at commas, which holds as long as no cell has a comma inside its quotes. A
        // quoted empty cell has length 2 and becomes an empty text.
        for (std::string cell; std::getline(cellsIn, cell, ',');) {
            if (cell.size() >= 2 && cell.front() == '"') cell = cell.substr(1, cell.size() - 2);
            cells.push_back(cell);
        }
        ASSERT_GE(cells.size(), 6u);
        // Compared as integers, so leading zeros make no difference: 0007 and 7 are equal.
        EXPECT_EQ(std::atoi(cells[0].c_str()), std::atoi(p.Number.c_str()));
        EXPECT_NEAR(std::strtod(cells[3].c_str(), nullptr), p.X, 0.001);
        EXPECT_NEAR(std::strtod(cells[4].c_str(), nullptr), p.Y, 0.001);
        // The missing height has to be told apart before the comparison, because its row holds an
        // empty cell and not a number.
        if (p.H < No) EXPECT_NEAR(std::strtod(cells[5].c_str(), nullptr), p.H, 0.001);
        else EXPECT_EQ(cells[5], "");
    }
}

}  // namespace coordinates_rece_test
