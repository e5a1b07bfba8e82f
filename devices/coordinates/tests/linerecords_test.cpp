// The records of the line-record senders: each device's bytes for the same
// points, the empty list, missing values, and the points that do not fit.
#include "devices/coordinates/linerecords.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace coordinates_records_test {

using namespace kavro::coordinates;

// Stands for a missing value. The table below shows how differently it goes out: -99999 for
// WorkAbout, the text 1e20 for the organiser, an empty field for Nikon DTM 500, 0 for TerMap.
constexpr double No = 1e20;

PreparedPoint pt(std::string number, double x, double y, double h, std::string code = "",
                 std::string numeric = "") {
    PreparedPoint p;
    p.Number = std::move(number);
    p.X = x;
    p.Y = y;
    p.H = h;
    p.Code = std::move(code);
    p.NumericCode = std::move(numeric);
    return p;
}

// A full point with blanks around its number, and one with X and H missing.
const std::vector<PreparedPoint> kPoints = {
    pt(" 12 ", 5706358.79, 7580269.413, 153.782, "PKT", "201"),
    pt("A1", No, -20.5, No),
};
// Three decimals for X and Y, two for H: 153.782 becomes 153.78. Topcon SSS and TerMap take no
// options and write four decimals; the Geodimeter port form writes H with three all the same.
const RecordOptions kOptions{3, 2};

using Build = std::function<DeviceRecords(const std::vector<PreparedPoint>&)>;

struct DeviceCase {
    const char* device;
    Build build;
    std::string points;  // the two points' records
    std::string empty;   // all bytes without any point
};

// The rows pin down differences that are easy to lose in a change: the Geodimeter port form keeps
// the blanks of " 12 " while the file form trims them, Topcon SSS puts Y before X, and Nikon DTM
// 300 sends no H. A missing X is left out of the Geodimeter file but goes to the port as an empty
// "37=".
const DeviceCase kDevices[] = {
    {"WorkAbout", [](const auto& p) { return WorkAboutRecords(p, kOptions); },
     "1 1 1 1 1\r12 PKT 5706358.790 7580269.413 153.78\rA1  -99999 -20.500 -99999\r\r\x1b\r\x1b\r\x1b\r",
     "1 1 1 1 1\r\r\x1b\r\x1b\r\x1b\r"},
    {"organiser", [](const auto& p) { return OrganiserRecords(p, kOptions); },
     "12\r\n5706358.790\r\n7580269.413\r\n153.78\r\nA1\r\n1e20\r\n-20.500\r\n1e20\r\n"
     "\r\n1e20\r\n1e20\r\n1e20\r\n\t1e20\t1e20\t1e20!",
     "\r\n1e20\r\n1e20\r\n1e20\r\n\t1e20\t1e20\t1e20!"},
    {"Nikon DTM 300", [](const auto& p) { return NikonThreeLineRecords(p, kOptions); },
     " 12 \r\n 5706358.790 \r\n 7580269.413 \r\n A1 \r\n  \r\n -20.500 \r\n", ""},
    {"Nikon DTM 500", [](const auto& p) { return NikonLineRecords(p, kOptions); },
     "12,5706358.790,7580269.413,153.78,PKT\r\nA1,,-20.500,,\r\n", ""},
    {"Geodimeter file", [](const auto& p) { return GeodimeterFileRecords(p, kOptions); },
     "5=12\r\n37=5706358.790\r\n38=7580269.413\r\n39=153.78\r\n5=A1\r\n38=-20.500\r\n>\r\n", ">\r\n"},
    {"Geodimeter port", [](const auto& p) { return GeodimeterSerialRecords(p, kOptions, "JOB"); },
     "15=JOB\r\n5= 12 \r\n37=5706358.790\r\n38=7580269.413\r\n39=153.782\r\n5=A1\r\n37=\r\n38=-20.500\r\n39=\r\n>\r\n",
     "15=JOB\r\n>\r\n"},
    {"Topcon SSS", [](const auto& p) { return TopconSssRecords(p); },
     "12,7580269.4130,5706358.7900,153.7820,201\r\nA1,-20.5000,,,\r\n\x04\r\n", "\x04\r\n"},
    {"TerMap", [](const auto& p) { return TerMapRecords(p); },
     "12 5706358.7900 7580269.4130 153.7820 PKT\r\nA1 0 -20.5000 0 \r\n", ""},
    {"Pentax", [](const auto& p) { return PentaxRecords(p, kOptions); },
     "12,5706358.79,7580269.41,153.78,PKT\r\nA1,0,-20.500,0,\r\n", ""},
    {"GSI8", [](const auto& p) { return GsiRecords(p, false); }, "", ""},  // see GsiLines
};

TEST(LineRecords, EachDeviceWritesItsForm) {
    for (const DeviceCase& c : kDevices) {
        if (c.points.empty()) continue;  // GSI: the blanks of " 12 " do not fit its word
        SCOPED_TRACE(c.device);
        const DeviceRecords r = c.build(kPoints);
        EXPECT_EQ(r.Bytes(), c.points);
        EXPECT_TRUE(r.Refused.empty());
        EXPECT_EQ(r.Points.size(), 2u);
    }
}

TEST(LineRecords, WithoutPointsOnlyTheProtocolsOwnRecords) {
    for (const DeviceCase& c : kDevices) {
        SCOPED_TRACE(c.device);
        const DeviceRecords r = c.build({});
        EXPECT_EQ(r.Bytes(), c.empty);
        EXPECT_TRUE(r.Points.empty());
    }
}

TEST(LineRecords, NumbersAreTrimmedAndCutToTheDevicesWidth) {
    // Trimming comes before cutting. The other way round, the two leading blanks would use up two
    // of WorkAbout's ten places and leave ABCDEFGH. Its code is cut to five characters, LONGCODE10
    // to LONGC.
    const std::vector<PreparedPoint> p = {pt("  ABCDEFGHIJKLMNO", 1, 2, 3, "  LONGCODE10")};
    EXPECT_EQ(WorkAboutRecords(p, kOptions).Points, std::vector<std::string>{"ABCDEFGHIJ LONGC 1.000 2.000 3.00\r"});
    EXPECT_EQ(GeodimeterFileRecords(p, kOptions).Points.at(0).substr(0, 16), "5=ABCDEFGHIJKL\r\n");
    EXPECT_EQ(TerMapRecords({p}).Points.at(0), "ABCDEFGHIJKLMNO 1.0000 2.0000 3.0000 LONGCODE10\r\n");
    // Polish letters go out as one byte each, code page 1250.
    EXPECT_EQ(NikonLineRecords({pt("Łąka", 1, 2, No, "ŻÓŁ")}, kOptions).Points.at(0),
              "\xA3\xB9ka,1.000,2.000,,\xAF\xD3\xA3\r\n");
}

TEST(LineRecords, AValueThatLosesDigitsBeforeItsPointIsRefused) {
    // 15 characters before the point do not fit 14: the point is left out,
    // the next one goes on. Decimals beyond the width are the device's own.
    const std::vector<PreparedPoint> p = {
        pt("BIG", 100000000000000.0, 1, 1),
        pt("OK", 99999999999.999, 1, 1),
    };
    // BIG has 15 digits before its point, so 14 characters would hold a number ten times too
    // small. OK has 11 digits, the point and decimals, so cutting it costs only precision.
    for (const auto& [device, r] :
         {std::pair<const char*, DeviceRecords>{"WorkAbout", WorkAboutRecords(p, kOptions)},
          {"organiser", OrganiserRecords(p, kOptions)},
          {"Nikon", NikonLineRecords(p, kOptions)},
          {"Geodimeter port", GeodimeterSerialRecords(p, kOptions, "J")},
          {"Topcon SSS", TopconSssRecords(p)}}) {
        SCOPED_TRACE(device);
        ASSERT_EQ(r.Refused.size(), 1u);
        EXPECT_EQ(r.Refused[0].Number, "BIG");
        EXPECT_NE(r.Refused[0].Reason.find("14"), std::string::npos);
        ASSERT_EQ(r.Points.size(), 1u);
        EXPECT_EQ(r.Bytes().find("BIG"), std::string::npos);
    }
    // 99999999999.999 has 15 characters and loses the last one. The value is cut, not rounded:
    // rounding to two decimals would give 100000000000.00, which is again too long.
    EXPECT_EQ(NikonLineRecords(p, kOptions).Points[0], "OK,99999999999.99,1.000,1.00,\r\n");
    // Pentax takes ten characters.
    const DeviceRecords pentax = PentaxRecords({pt("P", 12345678901.5, 1, 1), pt("Q", -5706358.79, 1, 1)}, kOptions);
    ASSERT_EQ(pentax.Refused.size(), 1u);
    EXPECT_EQ(pentax.Refused[0].Number, "P");
    // The minus sign takes one of the ten places: -5706358.790 keeps "-5706358.7", one decimal
    // less than the same value without a sign.
    EXPECT_EQ(pentax.Points, std::vector<std::string>{"Q,-5706358.7,1.000,1.00,\r\n"});
}

// A value goes out in thousandths without a point: Y 80269.413 becomes 80269413 in word 81, X
// 6358.79 becomes 06358790 in word 82. The first word holds the four-digit line counter after 11,
// then the point's number. Each word is followed by a blank, which is why one stands before CR LF.
TEST(GsiLines, WordsOfBothWidths) {
    const struct {
        PreparedPoint point;
        bool longWords;
        const char* line;
    } cases[] = {
        // A three-character number is filled with five zeros.
        {pt("123", 6358.79, 80269.413, 153.782), false,
         "110001+00000123 81..00+80269413 82..00+06358790 83..00+00153782 \r\n"},
        {pt("7", 5706358.79, 6543210.456, No), true,
         "*110001+0000000000000007 81..00+0000006543210456 82..00+0000005706358790 \r\n"},
        // Missing X: no word 82; a negative value carries "-".
        {pt("P1", No, -12.5, 0), false, "110001+000000P1 81..00-00012500 83..00+00000000 \r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const DeviceRecords r = GsiRecords({c.point}, c.longWords);
        EXPECT_TRUE(r.Refused.empty());
        EXPECT_EQ(r.Bytes(), c.line);
    }
}

TEST(GsiLines, PointsThatDoNotFitAreReturnedNotCut) {
    // GSI8: a Y of 6543210.456 would keep only its last 8 digits, a number of
    // nine characters would shift the later words.
    const std::vector<PreparedPoint> p = {
        pt("1", 1, 6543210.456, No),
        pt("ABCDEFGHI", 1, 2, No),
        pt("A B", 1, 2, No),
        pt("2", 1, 2, No),
    };
    // Refused points keep the order of the list. The first fails by its Y, which needs ten digits,
    // the second by the length of its number, the third by the blank in it, since a blank
    // separates words.
    const DeviceRecords r8 = GsiRecords(p, false);
    ASSERT_EQ(r8.Refused.size(), 3u);
    EXPECT_EQ(r8.Refused[0].Number, "1");
    EXPECT_NE(r8.Refused[0].Reason.find("Y"), std::string::npos);
    EXPECT_EQ(r8.Refused[1].Number, "ABCDEFGHI");
    EXPECT_EQ(r8.Refused[2].Number, "A B");
    // The line counter counts the written points only.
    EXPECT_EQ(r8.Bytes(), "110001+00000002 81..00+00002000 82..00+00001000 \r\n");
    // 43210456 is what cutting 6543210456 to eight digits would leave, and it would read as a
    // plausible Y of 43210.456.
    EXPECT_EQ(r8.Bytes().find("43210456"), std::string::npos);
    // All but the blank fit 16 characters.
    const DeviceRecords r16 = GsiRecords(p, true);
    ASSERT_EQ(r16.Refused.size(), 1u);
    EXPECT_EQ(r16.Refused[0].Number, "A B");
    EXPECT_EQ(r16.Points.size(), 3u);
}

TEST(GsiLines, TheCounterStartsAgainAfter9999) {
    // Two points more than the four-digit counter can number, so the test sees it start again at
    // 0001 and also run on afterwards.
    const std::vector<PreparedPoint> p(10001, pt("1", 1, 2, No));
    const DeviceRecords r = GsiRecords(p, false);
    ASSERT_EQ(r.Points.size(), 10001u);
    EXPECT_EQ(r.Points[9998].substr(0, 7), "119999+");
    EXPECT_EQ(r.Points[9999].substr(0, 7), "110001+");
    EXPECT_EQ(r.Points[10000].substr(0, 7), "110002+");
    // A fifth counter digit would shift the words behind it and make the line longer. ASSERT stops
    // at the first such line instead of reporting thousands.
    for (const std::string& line : r.Points) ASSERT_EQ(line.size(), r.Points[0].size());
}

// The fixture points of tos_reference.py.
const std::vector<PreparedPoint> kTosPoints8 = {
    pt("123", 6358.790, 80269.413, 153.782),
    pt("A", -0.001, 99999.999, No),
    pt("PKT9", 42.0, -7.5, -0.25),
};
// These need long words: Y 6543210.456 has ten digits in thousandths, and the third number fills
// its 16 characters without zeros. The second point of both sets has no H, and the reading test
// relies on its place.
const std::vector<PreparedPoint> kTosPoints16 = {
    pt("7", 5706358.790, 6543210.456, 210.5),
    pt("P1", -5500000.001, 7580269.413, No),
    pt("1234567890123456", 0.0, 1.0, 99999.999),
};

std::string data(const std::string& name) {
    // Binary mode keeps CR LF as stored for the byte comparison. A file that does not open gives
    // an empty string, which shows as a mismatch in the test.
    std::ifstream in(std::string(KAVRO_SOURCE_DIR) + "/devices/coordinates/tests/data/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The cells of a CSV file without quotes, header first.
std::vector<std::vector<std::string>> csvRows(const std::string& text) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        std::vector<std::string> cells;
        std::istringstream cellsIn(line);
        // An empty cell between commas is kept, one after the last comma is not: "a,,b" gives
        // three cells, "a,b," two. A row can therefore be shorter than the header.
        for (std::string cell; std::getline(cellsIn, cell, ',');) {
            if (cell.size() >= 2 && cell.front() == '"') cell = cell.substr(1, cell.size() - 2);
            cells.push_back(cell);
        }
        rows.push_back(cells);
    }
    return rows;
}

TEST(GsiLines, TotalOpenStationReadsTheLines) {
    const struct {
        const char* gsi;
        const char* csv;
        bool longWords;
        const std::vector<PreparedPoint>& points;
    } cases[] = {{"gsi8.gsi", "gsi8.csv", false, kTosPoints8}, {"gsi16.gsi", "gsi16.csv", true, kTosPoints16}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gsi);
        const DeviceRecords r = GsiRecords(c.points, c.longWords);
        EXPECT_TRUE(r.Refused.empty());
        // The stored CSV belongs to the stored GSI file, so the checks below speak for the sender
        // only while its bytes equal that file. A change of the format needs both files made anew.
        EXPECT_EQ(r.Bytes(), data(c.gsi));
        // Its rows: pid, type, point_name, x (our Y), y (our X), z. It leaves
        // out a line without word 83; the line after it is read.
        const auto rows = csvRows(data(c.csv));
        ASSERT_EQ(rows.size(), 3u);
        ASSERT_EQ(rows[0].size(), 13u);
        EXPECT_EQ(rows[0][2], "point_name");
        for (std::size_t i = 1; i < rows.size(); ++i) {
            // Row 1 is point 0 and row 2 is point 2; point 1 has no H, so its line has no word 83.
            const PreparedPoint& p = c.points[i == 1 ? 0 : 2];
            ASSERT_GE(rows[i].size(), 6u);
            EXPECT_EQ(rows[i][2], p.Number);
            EXPECT_NEAR(std::strtod(rows[i][3].c_str(), nullptr), p.Y, 0.001);
            EXPECT_NEAR(std::strtod(rows[i][4].c_str(), nullptr), p.X, 0.001);
            EXPECT_NEAR(std::strtod(rows[i][5].c_str(), nullptr), p.H, 0.001);
        }
    }
}

}  // namespace coordinates_records_test
