// The Topcon GTS upload (point lines, header, numbered blocks) and the SDR
// records of the file and the port.
#include "devices/coordinates/blockrecords.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devices/serial/topconblocks.h"

namespace coordinates_block_test {

using namespace kavro::coordinates;

// Compares whole records and frames byte for byte with what two instrument families expect. Points
// built by `pt` go through the record makers; the Topcon tests then cut single frames with
// `blockData` and `blockDigit`, or join the frames and run them through `CleanTopconStream`, so
// that the writer is held to the project's own reader. The SDR tests compare opening, point
// records and closing, for the file, the port and the port's file copy. The constant here marks a
// missing coordinate, which must come out as zeros (Topcon) or blanks (SDR).
constexpr double No = 1e20;

PreparedPoint pt(std::string number, double x, double y, double h) {
    PreparedPoint p;
    p.Number = std::move(number);
    p.X = x;
    p.Y = y;
    p.H = h;
    return p;
}

// The 128 data characters of a block frame, and its block digit.
std::string blockData(const std::string& frame) { return frame.substr(1, 128); }
// Index 0 is the frame's start byte and 1 to 128 the data, so the digit sits at 129; `at` throws
// on a shorter frame instead of reading past its end.
char blockDigit(const std::string& frame) { return frame.at(129); }

// Values go out in millimetres, ten characters each: 456.789 m is 456789, filled up to nine digits
// behind its sign. From a million metres the tenth digit takes the sign's place, so 9999999 m is
// 9999999000. 0.0005 m comes out as 1. The point number is trimmed, upper-cased and padded to ten
// characters, but a longer one is not cut and lengthens the line.
TEST(TopconUpload, PointLineValues) {
    const struct {
        PreparedPoint point;
        const char* line;
    } cases[] = {
        // Over a million metres: ten digits, no sign; a few hundred: "+" and
        // nine digits; negative: "-".
        {pt("p1", 1234567.891, 456.789, -12.5), "+P1        _ x1234567891_ y+000456789_ z-000012500"},
        // Missing or above 9999999 m: "+" and nine zeros.
        {pt(" 7 ", No, 10000000.0, 0), "+7         _ x+000000000_ y+000000000_ z+000000000"},
        {pt("ABCDEFGHIJKLMNO", 0.0005, 9999999, 1), "+ABCDEFGHIJKLMNO_ x+000000001_ y9999999000_ z+000001000"},
    };
    for (const auto& c : cases) EXPECT_EQ(TopconPointLine(c.point), c.line);
}

TEST(TopconUpload, OnePointAndNone) {
    const TopconUpload one = TopconUploadFrames({pt("P1", 1, 2, 3)});
    // The literal is split because F and 0 are hex digits: written in one piece, the escape \x02
    // would swallow the characters after it.
    EXPECT_EQ(one.Handshake, "\x02"
                             "F00F000\x03\r\n");
    // The four digits before the S are the number of points: 0001 here, 0000 for the empty list
    // below.
    EXPECT_EQ(one.Header, kavro::devices::TopconFrame("          +00001.000000100010-200001S"));
    ASSERT_EQ(one.Blocks.size(), 1u);
    const std::string line = "_" + TopconPointLine(pt("P1", 1, 2, 3));
    // The line with its leading "_" is 51 characters, so 77 blanks fill the block.
    EXPECT_EQ(blockData(one.Blocks[0]), line + std::string(128 - line.size(), ' '));
    EXPECT_EQ(blockDigit(one.Blocks[0]), '0');
    EXPECT_EQ(one.End, "\x02\x04\x03\r\n");

    const TopconUpload none = TopconUploadFrames({});
    EXPECT_EQ(none.Header, kavro::devices::TopconFrame("          +00001.000000100010-200000S"));
    // Even without points one block goes out, all blanks.
    ASSERT_EQ(none.Blocks.size(), 1u);
    EXPECT_EQ(blockData(none.Blocks[0]), std::string(128, ' '));
}

TEST(TopconUpload, BlocksCarryTheStreamAndCountTheirDigits) {
    std::vector<PreparedPoint> points;
    std::string stream;
    for (int i = 1; i <= 30; ++i) {
        points.push_back(pt(std::to_string(i), 5706358.79 + i, 7580269.413, i * -0.5));
        stream += "_" + TopconPointLine(points.back());
    }
    const TopconUpload up = TopconUploadFrames(points);
    // Division rounding up: 30 lines of 51 characters make 1530, so 12 blocks, the last one with 6
    // blanks. More than ten blocks are needed to see the digit go from 9 back to 0.
    ASSERT_EQ(up.Blocks.size(), (stream.size() + 127) / 128);
    ASSERT_GE(up.Blocks.size(), 11u);
    EXPECT_EQ(blockDigit(up.Blocks[9]), '9');
    EXPECT_EQ(blockDigit(up.Blocks[10]), '0');
    // The spine's reader finds every check good and the stream whole.
    std::string all;
    for (const std::string& b : up.Blocks) all += b;
    const auto cleaned = kavro::devices::CleanTopconStream(all);
    EXPECT_EQ(cleaned.badBlocks, 0);
    EXPECT_EQ(cleaned.blocks, static_cast<int>(up.Blocks.size()));
    EXPECT_EQ(cleaned.data, stream + std::string(up.Blocks.size() * 128 - stream.size(), ' '));
}

TEST(TopconUpload, AStreamOfWholeBlocksEndsWithoutABlankBlock) {
    // Four lines of 51 characters and one of 52: two blocks exactly.
    std::vector<PreparedPoint> points;
    for (const char* n : {"1", "2", "3", "4", "ABCDEFGHIJK"}) points.push_back(pt(n, 1, 2, 3));
    const TopconUpload up = TopconUploadFrames(points);
    // The stream is 256 characters; a maker that added a last block regardless of the remainder
    // would give three.
    ASSERT_EQ(up.Blocks.size(), 2u);
    EXPECT_EQ(blockData(up.Blocks[1]).substr(128 - 52), "_" + TopconPointLine(points.back()));
}

TEST(TopconUpload, PointsPastTheHeadersCountAreReturned) {
    // All the points share one number, so a single search pattern can count their lines further
    // down.
    const std::vector<PreparedPoint> points(10001, pt("1", 1, 2, 3));
    const TopconUpload up = TopconUploadFrames(points);
    EXPECT_EQ(up.Header, kavro::devices::TopconFrame("          +00001.000000100010-209999S"));
    // The count has four digits and stops at 9999, so the last two of the 10001 points come back
    // as refused.
    ASSERT_EQ(up.Refused.size(), 2u);
    std::string all;
    for (const std::string& b : up.Blocks) all += b;
    const std::string data = kavro::devices::CleanTopconStream(all).data;
    std::size_t lines = 0;
    // Only the start of a line matches, as the coordinates follow "_ " and a letter. The search
    // runs on the cleaned data because a line may be split between two blocks.
    for (std::size_t i = data.find("_+1 "); i != std::string::npos; i = data.find("_+1 ", i + 1)) ++lines;
    EXPECT_EQ(lines, 9999u);
}

TEST(SdrRecords, FileForTheTransferProgram) {
    const std::vector<PreparedPoint> points = {pt(" 12 ", 5706358.79, -7580269.413, 153.782), pt("A1", No, 1, No)};
    const DeviceRecords r = SdrFileRecords(points, "OBIEKT1");
    EXPECT_EQ(r.Opening,
              "00EDSDR33    V04    000013-Feb-97 08:34 112211\r\n"
              "10NMOBIEKT          111111\r\n");
    ASSERT_EQ(r.Points.size(), 2u);
    EXPECT_EQ(r.Points[0], "08" + std::string(10, ' ') + "      12" + "5706358.7900    " + "-7580269.4130   " +
                               "153.7820\r\n");
    // A missing value is 17 blanks here, while a given one takes 16 characters; the port's records
    // below use 16 for both.
    EXPECT_EQ(r.Points[1], "08" + std::string(10, ' ') + "      A1" + std::string(17, ' ') + "1.0000          " +
                               std::string(17, ' ') + "\r\n");
    EXPECT_EQ(r.Closing, "");
    EXPECT_EQ(SdrFileRecords({}, "AB").Bytes(),
              "00EDSDR33    V04    000013-Feb-97 08:34 112211\r\n10NMAB              111111\r\n");
}

TEST(SdrRecords, PortAndItsFileCopy) {
    const std::vector<PreparedPoint> points = {pt("7", No, 2.5, -1)};
    const std::string opening = "\x02\r\n00EDSDR33    V04    000013-Feb-97 08:34 211111\r\n10NMABC             121111\r\n";
    const std::string record = "08NM" + std::string(15, ' ') + "7" + std::string(16, ' ') + "2.5000          " + "-1.0000";
    const DeviceRecords port = SdrSerialRecords(points, false);
    // The port's record is filled to 84 characters and a further start byte follows the closing
    // digits. The literal is split after \x03 so that the zeros do not join the escape.
    EXPECT_EQ(port.Bytes(), opening + record + std::string(84 - record.size(), ' ') + "\r\n\x03" "00000\r\n\x02\r\n");
    const DeviceRecords file = SdrSerialRecords(points, true);
    EXPECT_EQ(file.Bytes(), opening + record + std::string(85 - record.size(), ' ') + "\r\n\x03" "11111\r\n");
    // A number longer than its field stays whole.
    EXPECT_EQ(SdrSerialRecords({pt("12345678901234567", 1, 1, 1)}, false).Points.at(0).substr(4, 17),
              "12345678901234567");
}

TEST(SdrRecords, ValuesWiderThanTheirFieldAreRefused) {
    // With four decimals the first value needs 17 characters, one more than its field; the second
    // has exactly 16 and must pass. One refused point does not stop the others.
    const std::vector<PreparedPoint> points = {pt("BIG", 123456789012.5, 1, 1), pt("OK", 12345678901.5, 1, 1)};
    for (const DeviceRecords& r : {SdrFileRecords(points, "J"), SdrSerialRecords(points, false)}) {
        ASSERT_EQ(r.Refused.size(), 1u);
        EXPECT_EQ(r.Refused[0].Number, "BIG");
        ASSERT_EQ(r.Points.size(), 1u);
        EXPECT_NE(r.Points[0].find("12345678901.5000"), std::string::npos);
    }
}

}  // namespace coordinates_block_test
