// GSI and Topcon point files: the words written for 8 and 16 characters, the
// words read back, coded GSI, the Topcon GTS stream and SSS lines, and the
// files through a project's table (export, import, round trip, the "attr"
// column).
#include "exchange/points/gsipoints.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/pointstore/tests/pointstore_fixture.h"
#include "exchange/points/pointtext.h"
#include "platform/db/table.h"

namespace gsipoints_test {

using namespace kavro::exchange;

// Stands for a missing coordinate or height. The tests compare with it exactly, or with >= where a
// table column may hold it instead of null.
constexpr double No = 1e20;

// Takes X before Y, while a GSI line puts Y first (word 81) and X second (word 82). Expected lines
// therefore show the two values in the opposite order to the arguments. The point's code stays
// empty.
PointRecord pt(std::string n, double x, double y, double h) { return PointRecord{std::move(n), x, y, h, ""}; }

// Point 12, first in the file.
const PointRecord kPoint12 = pt("12", 5706358.790, 7580269.413, 153.782);

TEST(GsiFiles, SixteenCharacterWords) {
    // Values are whole millimetres padded to 16 digits: Y 7580269.413 becomes 0000007580269413.
    // The first word is 11, the block number in four digits, a sign and the point number padded
    // with zeros. The blank after the last word and the CRLF belong to the line.
    EXPECT_EQ(FormatGsiLine16(kPoint12, 1),
              "*110001+0000000000000012 81..00+0000007580269413 82..00+0000005706358790 83..00+0000000000153782 \r\n");
    // A negative Y carries its sign; missing values write no word.
    EXPECT_EQ(FormatGsiLine16(pt("A1", No, -20.5, No), 42), "*110042+00000000000000A1 81..00-0000000000020500 \r\n");
    // Sixteen characters fill the number's word with no padding. One more, as in the next check,
    // and the whole line is refused; the number is not shortened, which could make two points look
    // the same.
    EXPECT_EQ(FormatGsiLine16(pt("1234567890123456", 1, 2, No), 1),
              "*110001+1234567890123456 81..00+0000000000002000 82..00+0000000000001000 \r\n");
    EXPECT_FALSE(FormatGsiLine16(pt("12345678901234567", 1, 2, 3), 1));
}

TEST(GsiFiles, EightCharacterWordsRefuseWhatDoesNotFit) {
    // Ten-digit millimetre values would lose their leading digits.
    EXPECT_FALSE(FormatGsiLine8(kPoint12, 1));
    // The refusal text names the value that does not fit, and an empty text means the point can be
    // written. The second argument chooses the 16-character words, so the same point is refused
    // with false and accepted with true.
    EXPECT_NE(GsiRefusal(kPoint12, false).find("Y"), std::string::npos);
    EXPECT_EQ(GsiRefusal(kPoint12, true), "");
    // 80269.413 m is 80269413 mm, exactly eight digits, so the point fits once the leading digits
    // of its coordinates are gone.
    EXPECT_EQ(FormatGsiLine8(pt("12", 6358.790, 80269.413, 153.782), 1),
              "110001+00000012 81..00+80269413 82..00+06358790 83..00+00153782 \r\n");
    // The limits of the short word: 99999.999 m gives 99999999, the largest value of eight digits,
    // and -0.001 m gives one millimetre with the sign in front of the padding. Block 9999 is the
    // last that fits in four digits.
    EXPECT_EQ(FormatGsiLine8(pt("P", -0.001, 99999.999, No), 9999), "119999+0000000P 81..00+99999999 82..00-00000001 \r\n");
    // Eight characters of a number fit, nine do not.
    EXPECT_EQ(FormatGsiLine8(pt("ABCDEFGH", 1, 2, No), 3), "110003+ABCDEFGH 81..00+00002000 82..00+00001000 \r\n");
    EXPECT_FALSE(FormatGsiLine8(pt("ABCDEFGHI", 1, 2, No), 3));
    // Blanks separate the words of a line, so a number with a blank inside is refused even though
    // it is short enough.
    EXPECT_FALSE(FormatGsiLine8(pt("A B", 1, 2, No), 3));
    // Block numbers run to 9999 and start again.
    EXPECT_EQ(GsiBlockNumber(1), 1);
    EXPECT_EQ(GsiBlockNumber(9999), 9999);
    EXPECT_EQ(GsiBlockNumber(10000), 1);
    EXPECT_EQ(GsiBlockNumber(20000), 2);
    // One point more than there are block numbers, so the last line has to start the cycle again.
    std::vector<PointRecord> many(10000, pt("1", 1, 2, No));
    const std::string file = FormatGsiFile(many, false);
    // rfind lands on the line end before the last line, because the CRLF that closes the file has
    // no 11 after it. The substring is therefore the whole last line, which must carry block 0001
    // again.
    EXPECT_EQ(file.substr(file.rfind("\r\n11")), "\r\n110001+00000001 81..00+00002000 82..00+00001000 \r\n");
    EXPECT_NE(file.find("\r\n119999+"), std::string::npos);
}

TEST(GsiFiles, WordValuesByTheirUnits) {
    struct Case {
        const char* line;
        const char* marker;
        double value;
    };
    // The digit after the two dots is the unit, and the marker leaves it out so that any unit is
    // found. The digits 56789 read as 56.789 with unit 0 (thousandths), 5.6789 with unit 6
    // (ten-thousandths) and 0.56789 with unit 8 (hundred-thousandths). A word that is absent, or
    // holds something other than digits, gives No.
    const Case cases[] = {
        {"110001+00000001 81..06+00056789", "81..", 5.6789},
        {"110001+00000001 81..08+00056789", "81..", 0.56789},
        {"110001+00000001 81..00+00056789", "81..", 56.789},
        {"110001+00000001 81..00-00056789", "81..", -56.789},
        {"110001+00000001 81..00+00056789", "82..", No},
        {"*110001+0000000000000001 82..06+0000000000056789", "82..", 5.6789},
        {"110001+00000001 81..00+000x6789", "81..", No},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(GsiWordValue(c.line, c.marker), c.value) << c.line;
}

// Unit codes 1 (thousandths of a foot) and 7 (ten-thousandths) are feet;
// the points come out in metres.
TEST(GsiFiles, PointsInFeetReadInMetres) {
    const std::string file =
        "110001+00000001 81..01+00010000 82..07+00050000 83..01-00001000 \r\n"
        "*110002+0000000000000002 81..07+0000000000012345 82..01+0000000000000001 \r\n";
    const auto points = ParseGsiPoints(file);
    ASSERT_EQ(points.size(), 2u);
    EXPECT_NEAR(points[0].Y, 3.048, 1e-12);
    EXPECT_NEAR(points[0].X, 1.524, 1e-12);
    EXPECT_NEAR(points[0].H, -0.3048, 1e-12);
    // Unit 7 in a long word: 12345 ten-thousandths are 1.2345 ft. The factor to metres is applied
    // after the decimal point is placed.
    EXPECT_NEAR(points[1].Y, 1.2345 * 0.3048, 1e-12);
    EXPECT_NEAR(points[1].X, 0.0003048, 1e-12);
}

TEST(GsiFiles, PointsRead) {
    // Long and short lines stand in one file, so the width has to be found line by line. The empty
    // line and the 41 line give no point and do not stop the reading.
    const std::string file =
        "*110001+0000000000000012 81..00+0000007580269413 82..00+0000005706358790 83..00+0000000000153782 \r\n"
        "*110002+0000000000000000 81..00+0000000000001000 82..00+0000000000002000 \r\n"
        "\r\n"
        "410003+00000301 42....+00000000 \r\n"
        "110004+000000P7 81..06+00056789 82..08+00056789 \r\n"
        "110005+00000009 81..00+00001000 \r\n";  // no X
    const auto points = ParseGsiPoints(file);
    // Points 12, 0 and P7 remain. X and Y are both required, so number 9 is dropped for its
    // missing word 82, while a missing height only leaves H at No.
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points[0].number, "12");
    EXPECT_DOUBLE_EQ(points[0].X, 5706358.790);
    EXPECT_DOUBLE_EQ(points[0].Y, 7580269.413);
    EXPECT_DOUBLE_EQ(points[0].H, 153.782);
    // A number of zeros only keeps one of them here, and the point is stored. ParseCodedGsi
    // differs: it leaves such a point out.
    EXPECT_EQ(points[1].number, "0");
    EXPECT_EQ(points[1].H, No);
    EXPECT_EQ(points[2].number, "P7");
    // The units differ within the line: the same digits 56789 give Y 5.6789 with unit 6 and X
    // 0.56789 with unit 8.
    EXPECT_DOUBLE_EQ(points[2].Y, 5.6789);
    EXPECT_DOUBLE_EQ(points[2].X, 0.56789);
}

TEST(GsiFiles, CodedPointsTakeTheLastCodeLine) {
    // A code line (41) belongs to the point written before it. Its text loses the leading zeros
    // and becomes the attribute, and its first three digits are the code: 00012390 gives attribute
    // 12390 and code 123. The last code and attribute are kept from line to line, so 00000045,
    // with only two digits, changes the attribute to 45 and leaves the code at 123, and a line of
    // zeros repeats both for point 5.
    const std::string file =
        "110001+00000001 81..00+00001000 82..00+00002000 \r\n"   // before any code line
        "110002+00000002 81..00+00001000 82..00+00002000 \r\n"
        "410002+00012390 \r\n"                                   // code 123, attribute 12390
        "110003+00000003 81..00+00001000 82..00+00002000 \r\n"   // a point after a point
        "410003+00000045 \r\n"                                   // too short: code stays, attribute 45
        "110004+00000000 81..00+00001000 82..00+00002000 \r\n"   // zeros only: not stored
        "*110005+0000000000000005 81..00+0000000000001000 82..00+0000000000002000 \r\n"
        "*410005+0000000000000000 \r\n"                          // zeros repeat the last code text
        "110006+00000006 81..00+00001000 82..00+00002000 \r\n"
        "410006+00000301 \r\n";
    const auto points = ParseCodedGsi(file);
    // Six point lines give five points, since the one numbered with zeros is left out. The loop
    // below relies on this check: it indexes want by the position in points.
    ASSERT_EQ(points.size(), 5u);
    struct Want {
        const char* number;
        // Empty means that no code was set at all, as for point 1, which is followed by another
        // point before any code line has been read.
        std::optional<int> code;
        const char* attribute;
    };
    const Want want[] = {
        {"1", std::nullopt, ""}, {"2", 123, "12390"}, {"3", 123, "45"}, {"5", 123, "45"}, {"6", 301, "301"},
    };
    for (std::size_t i = 0; i < points.size(); ++i) {
        EXPECT_EQ(points[i].Point.number, want[i].number) << i;
        EXPECT_EQ(points[i].CodeNumber, want[i].code) << i;
        EXPECT_EQ(points[i].Attribute, want[i].attribute) << i;
        // All the point lines carry the same coordinates, so a swap of words 81 and 82 would show
        // here as X 1 and Y 2.
        EXPECT_DOUBLE_EQ(points[i].Point.X, 2.0);
        EXPECT_DOUBLE_EQ(points[i].Point.Y, 1.0);
    }
    // Text of zeros only becomes empty, unlike withoutZeros below, which keeps the last zero.
    EXPECT_EQ(StripAllLeadingZeros("000"), "");
    EXPECT_EQ(StripAllLeadingZeros("0102"), "102");
}

TEST(TopconFiles, GtsStream) {
    // Values are whole millimetres without a decimal point, so 5706358790 is X 5706358.790. The
    // line break inside the first record does not end it, and the letter m after the height is not
    // part of the number. In the second record the ETX goes together with the four characters
    // before it, which turns P12345 into P1.
    const std::string stream = std::string("+12_\r\n/+5706358790_ y+7580269413_z+153782m_") +  // "/" group
                               "+P12345\x03_x-1000_y+2000_z-500_" +                            // ETX drops four
                               "+Q1_Ux1000_y+2000_z+1_" +  // X no number: left out
                               "+R2_x+1_y+2";              // cut off by the end
    const auto points = ParseTopconGts(stream);
    // Of four records two are left. A record counts only when x, y and z are all read, so neither
    // the one with a bad x nor the one that ends before its z leaves a partial point.
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0].number, "12");
    EXPECT_DOUBLE_EQ(points[0].X, 5706358.790);
    EXPECT_DOUBLE_EQ(points[0].Y, 7580269.413);
    EXPECT_DOUBLE_EQ(points[0].H, 153.782);
    EXPECT_EQ(points[1].number, "P1");
    EXPECT_DOUBLE_EQ(points[1].X, -1);
    EXPECT_DOUBLE_EQ(points[1].Y, 2);
    EXPECT_DOUBLE_EQ(points[1].H, -0.5);
}

TEST(TopconFiles, SssLines) {
    // The fields are number, X, Y and H, already in metres, so nothing is divided by 1000. The
    // line "ab" has no coordinates and gives no point. P3 has no fourth field and still counts,
    // with H missing.
    const auto points = ReadTopconSssLines("P1, 100.5, 200.25, 10\r\nP2, 100.5 , 200, 1\r\nab\r\nP3,1,2\r\n");
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0].number, "P1");
    EXPECT_DOUBLE_EQ(points[0].X, 100.5);
    EXPECT_DOUBLE_EQ(points[0].Y, 200.25);
    EXPECT_DOUBLE_EQ(points[0].H, 10);
    // A field with a blank before its comma is no number.
    EXPECT_EQ(points[1].number, "P3");
    EXPECT_EQ(points[1].H, No);
    std::string rest = "a,  b";
    // The function returns the first field and cuts it from its argument, together with the comma
    // and the blanks after it. Blanks before a comma stay in the field, which is why P2 above has
    // the text "100.5 " for X and is lost. After the last field the argument is empty.
    EXPECT_EQ(NextCommaField(rest), "a");
    EXPECT_EQ(rest, "b");
    EXPECT_EQ(NextCommaField(rest), "b");
    EXPECT_EQ(rest, "");
}

// The fixture points of tos_reference.py, the files it wrote and what Total
// Open Station read from them.
struct TosCase {
    const char* gsi;
    const char* csv;
    // Chooses the 16-character words for the export. It has to match the width used in the gsi
    // file, since the two are compared byte for byte.
    bool longWords;
    // In the order of the lines in the gsi file and of the rows in the csv file, because the test
    // pairs them by position alone.
    std::vector<PointRecord> points;
};
// The points reach for the limits of each width: a number of 16 characters for the long words, and
// one of eight characters with coordinates of 99999.999 and -99999.999 for the short ones. 007
// shows what happens to leading zeros. Changing a point here means that both of its data files
// have to change too.
const TosCase kTosCases[] = {
    {"points16.gsi", "points16.csv", true,
     {pt("12", 5706358.790, 7580269.413, 153.782), pt("A1", 1.0, -20.5, 1.0), pt("007", -12.5, 0.01, -3.25),
      pt("P100", 5500000.001, 6500000.999, 0.0), pt("1234567890123456", 123.456, 654.321, 99.999)}},
    {"points8.gsi", "points8.csv", false,
     {pt("12", 6358.790, 80269.413, 153.782), pt("A1", 1.0, -20.5, 1.0), pt("007", -12.5, 0.01, -3.25),
      pt("ABCDEFGH", 99999.999, -99999.999, 0.5)}},
};

// Reads from the source tree, not from the project's scratch folder. The gsi files must keep their
// CRLF line ends, as they are compared with the exported text as a whole.
std::string data(const std::string& name) {
    return store_test::readFile(std::string(KAVRO_SOURCE_DIR) + "/exchange/points/tests/data/" + name);
}

// Gives the number as it looks after a trip through a padded word: 007 becomes 7. The last
// character always stays, so 000 becomes 0 and not an empty text.
std::string withoutZeros(std::string n) {
    while (n.size() > 1 && n.front() == '0') n.erase(0, 1);
    return n;
}

TEST(GsiFiles, TotalOpenStationReadsTheExportedPoints) {
    for (const TosCase& c : kTosCases) {
        std::vector<std::string> refused;
        // The first of three checks on each case: our export equals the reference file. The rows
        // of the csv and then our own reader are compared with the same points below.
        EXPECT_EQ(FormatGsiFile(c.points, c.longWords, &refused), data(c.gsi)) << c.gsi;
        EXPECT_TRUE(refused.empty());
        // Total Open Station: point_name, x (our Y), y (our X), z.
        std::vector<std::vector<std::string>> rows;
        std::string csv = data(c.csv);
        for (const std::string& l : SplitTextLines(csv)) {
            std::vector<std::string> cells;
            std::string rest = l;
            while (true) {
                const std::size_t comma = rest.find(',');
                // For the last cell comma is npos, and substr then takes the whole rest. The cell
                // has to be pushed before the loop breaks, or each row would lose its last column.
                std::string cell = rest.substr(0, comma);
                // Quotes are removed only after the cut at the commas, so a quoted cell with a
                // comma inside would come apart. The reference files must not contain one.
                if (cell.size() >= 2 && cell.front() == '"') cell = cell.substr(1, cell.size() - 2);
                cells.push_back(cell);
                if (comma == std::string::npos) break;
                rest.erase(0, comma + 1);
            }
            rows.push_back(cells);
        }
        // The extra row is the header. The match in size also keeps rows[i + 1] below within
        // range.
        ASSERT_EQ(rows.size(), c.points.size() + 1) << c.csv;
        EXPECT_EQ(rows[0][2], "point_name");
        const auto ours = ParseGsiPoints(data(c.gsi));
        ASSERT_EQ(ours.size(), c.points.size());
        for (std::size_t i = 0; i < c.points.size(); ++i) {
            const PointRecord& p = c.points[i];
            const auto& r = rows[i + 1];
            EXPECT_EQ(r[2], withoutZeros(p.number));
            // Half a millimetre is allowed, since the files hold whole millimetres. Column 3 is
            // called x there and holds our Y; column 4 holds our X.
            EXPECT_NEAR(std::stod(r[3]), p.Y, 5e-4) << p.number;
            EXPECT_NEAR(std::stod(r[4]), p.X, 5e-4) << p.number;
            EXPECT_NEAR(std::stod(r[5]), p.H, 5e-4) << p.number;
            // And our reader agrees (numbers hold at most 15 characters).
            EXPECT_EQ(ours[i].number, withoutZeros(p.number).substr(0, 15));
            // A closer comparison than the one with the points: both readers start from the same
            // digits in the file, so no rounding to millimetres lies between them.
            EXPECT_DOUBLE_EQ(ours[i].X, std::stod(r[4]));
            EXPECT_DOUBLE_EQ(ours[i].Y, std::stod(r[3]));
            EXPECT_DOUBLE_EQ(ours[i].H, std::stod(r[5]));
        }
    }
}

class GsiTable : public pointstore_test::PointStoreFixture {
protected:
    // Sets Ozn, the mark by which the export picks its points. A number that is not found stops
    // only this helper: ASSERT_TRUE in a void function returns from it, and the calling test goes
    // on with the points marked so far.
    void mark(const std::vector<std::string>& numbers) {
        kavro::db::Table p = kavro::db::Table::open(pointFile());
        // findKey searches by the index that is set, so this has to come before the loop.
        p.setIndex("numer");
        for (const std::string& n : numbers) {
            ASSERT_TRUE(p.findKey({kavro::db::Value(n)})) << n;
            p.edit();
            p["Ozn"].setBool(true);
            p.post();
        }
    }
    std::string scratch(const std::string& name) const { return root_ + "/" + name; }
};

TEST_F(GsiTable, EightCharactersOfferSixteenForPointsThatDoNotFit) {
    store("12", 5706358.790, 7580269.413, 153.782);
    store("5", 100, 200, 3);
    mark({"12", "5"});
    const std::string path = scratch("out.gsi");
    using kavro::ui::Button;
    // Answers are queued before the call, because the question is asked inside the export. Cancel
    // gives an empty result and leaves no file, not even one with the points that would fit.
    ui_.queueAnswer(Button::Cancel);
    EXPECT_FALSE(ExportPointsToGsi(t(), path, false));
    EXPECT_FALSE(std::filesystem::exists(path));
    ASSERT_FALSE(ui_.shown().empty());
    EXPECT_NE(ui_.shown().back().message.text.find("12: "), std::string::npos) << ui_.shown().back().message.text;

    // No writes the points that fit eight characters and leaves out the rest, so only point 5 is
    // counted.
    ui_.queueAnswer(Button::No);
    EXPECT_EQ(ExportPointsToGsi(t(), path, false), std::optional<std::size_t>(1));
    EXPECT_EQ(store_test::readFile(path), "110001+00000005 81..00+00200000 82..00+00100000 83..00+00003000 \r\n");

    // Yes changes the whole file to 16-character words, not just the line of point 12. It also
    // replaces the one-line file that the previous export left at the same path.
    ui_.queueAnswer(Button::Yes);
    EXPECT_EQ(ExportPointsToGsi(t(), path, false), std::optional<std::size_t>(2));
    const auto back = ParseGsiPoints(store_test::readFile(path));
    ASSERT_EQ(back.size(), 2u);
    EXPECT_TRUE(IsGsi16Line(store_test::readFile(path)));
}

TEST_F(GsiTable, RoundTripThroughSixteenCharacters) {
    store("12", 5706358.790, 7580269.413, 153.782);
    store("007", -12.5, 0.01, No);
    store("Ł5", 100, 200, 0);
    store("unmarked", 1, 1, 1);
    mark({"12", "007", "Ł5"});
    const std::string path = scratch("out.gsi");
    ASSERT_EQ(ExportPointsToGsi(t(), path, true), std::optional<std::size_t>(3));
    // Ł is one byte in code page 1250, so 14 zeros fill the word to 16; counted as two UTF-8 bytes
    // it would get 13. The literal is split after \xa3 because the digit 5 would otherwise be read
    // as part of the hex escape.
    EXPECT_NE(store_test::readFile(path).find("+00000000000000\xa3" "5 "), std::string::npos);  // code page 1250

    // The import goes into a second table, so its points cannot meet the originals under the same
    // numbers, and the count of stored points is the count of the file.
    makeTableWithMap("T2");
    auto other = list().AcquireTable("T2");
    ASSERT_TRUE(other);
    const auto result = ImportPointFile(path, PointFileKind::Gsi, *other, store_.Hooks);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->Stored, 3u);
    kavro::db::Table p = kavro::db::Table::open(pointFile("T2"), kavro::db::OpenMode::ReadOnly);
    p.setIndex("numer");
    struct Want {
        const char* number;
        double x, y, h;
    };
    // Leading zeros do not come back.
    for (const Want& w : {Want{"12", 5706358.790, 7580269.413, 153.782}, Want{"7", -12.5, 0.01, No},
                          Want{"Ł5", 100, 200, 0}}) {
        ASSERT_TRUE(p.findKey({kavro::db::Value(w.number)})) << w.number;
        EXPECT_DOUBLE_EQ(p["x"].asFloat(), w.x);
        EXPECT_DOUBLE_EQ(p["y"].asFloat(), w.y);
        // An absent height may be stored as null or as the large value, and both count as missing.
        // Comparing with w.h alone would fail on null.
        if (w.h >= No)
            EXPECT_TRUE(p["h"].isNull() || p["h"].asFloat() >= No);
        else
            EXPECT_DOUBLE_EQ(p["h"].asFloat(), w.h);
    }
    ForgetPointState(*other);
}

TEST_F(GsiTable, NoMarkedPointWritesNothing) {
    store("5", 1, 2, 3);
    const std::string path = scratch("none.gsi");
    // With nothing marked the result is empty, not a count of 0, and no empty file is created. The
    // user gets a message instead.
    EXPECT_FALSE(ExportPointsToGsi(t(), path, true));
    EXPECT_FALSE(std::filesystem::exists(path));
    ASSERT_FALSE(ui_.shown().empty());
    EXPECT_EQ(ui_.shown().back().message.text, "Brak zaznaczonych punktów");
}

TEST_F(GsiTable, CodedFilesFillTheAttributeColumn) {
    const std::string a = scratch("a.gsi"), b = scratch("b.gsi");
    // In both lines X is 1 m more than Y, and so it is in the second file; the loop below uses
    // that to check the coordinates without listing them.
    store_test::writeFile(a, "110001+00000001 81..00+00001000 82..00+00002000 \r\n410001+00030190 \r\n"
                             "110002+00000002 81..00+00003000 82..00+00004000 \r\n410002+00012390 \r\n");
    store_test::writeFile(b, "110001+00000003 81..00+00005000 82..00+00006000 \r\n");
    // Each file starts without a code. Point 3 opens the second file and has no code line, and it
    // does not inherit 123 or 12390 from the end of the first.
    auto result = ImportCodedGsiFiles({a, b}, t(), store_.Hooks);
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->ColumnAdded);
    EXPECT_EQ(result->Files, 2u);
    EXPECT_EQ(result->Stored, 3u);
    kavro::db::Table p = kavro::db::Table::open(pointFile(), kavro::db::OpenMode::ReadOnly);
    p.setIndex("numer");
    struct Want {
        const char* number;
        std::int64_t code;
        const char* attribute;
    };
    // 301 is SLP of the sample codes; 123 is no code.
    for (const Want& w : {Want{"1", 20, "30190"}, Want{"2", -1, "12390"}, Want{"3", -1, ""}}) {
        ASSERT_TRUE(p.findKey({kavro::db::Value(w.number)})) << w.number;
        // The column holds the number 20 that belongs to code 301, not 301 itself. Code 123 is
        // unknown and leaves the column null, shown here as -1, but its full text is still kept in
        // attr.
        EXPECT_EQ(p["kod"].isNull() ? -1 : p["kod"].asInteger(), w.code) << w.number;
        EXPECT_EQ(p["attr"].asString(), w.attribute) << w.number;
        EXPECT_DOUBLE_EQ(p["x"].asFloat(), p["y"].asFloat() + 1);
    }
    // Twice: the column is there already.
    result = ImportCodedGsiFiles({b}, t(), store_.Hooks);
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->ColumnAdded);
}

TEST_F(GsiTable, TheAttributeColumnGoesIntoATableWhoseNameHoldsAQuote) {
    // The quote in the name would end a quoted identifier early if the name went into an SQL
    // statement as it stands, and the rest would be read as further SQL.
    const std::string name = "a\"b; DROP TABLE x";
    makeTableWithMap(name);
    auto other = list().AcquireTable(name);
    ASSERT_TRUE(other);
    EXPECT_TRUE(AddAttributeColumn(*other));
    EXPECT_TRUE(other->Points.hasField("attr"));
    // The table object must be usable after the change of its columns, without the caller opening
    // it again.
    EXPECT_TRUE(other->Points.isOpen());
    // False says that the column was there already, so calling it twice does no harm.
    // ImportCodedGsiFiles reports the same thing as ColumnAdded.
    EXPECT_FALSE(AddAttributeColumn(*other));
    ForgetPointState(*other);
}

}  // namespace gsipoints_test
