/*
 * Runs station text through an SssReader and a TaskWriter and compares the task files, read back,
 * with values worked out from the input. An STN line opens a station, an SS or FS line names a
 * target, and the measurement line after it, with an OFFSET line if there is one, completes the
 * row. The first HD or SD line of a station settles how its distances and verticals are stored,
 * and later lines of the other kind are converted to match.
 */
#include "devices/tachymetry/sss.h"

#include <gtest/gtest.h>

#include <cmath>

#include "devices/tachymetry/tests/transferfixture.h"

namespace kavro::transfer {
namespace {

using testing::TaskFolderTest;

TEST(SssFields, FieldsAndRests) {
    // Fields count from 1 and lose the blanks around them, and past the last one both functions
    // give an empty string. SssRest keeps the commas, so from field 3 it returns "c,d".
    const std::string list = "a, b ,c,d";
    EXPECT_EQ(SssField(list, 1), "a");
    EXPECT_EQ(SssField(list, 2), "b");
    EXPECT_EQ(SssField(list, 4), "d");
    EXPECT_EQ(SssField(list, 5), "");
    EXPECT_EQ(SssRest(list, 3), "c,d");
    EXPECT_EQ(SssRest("x", 2), "");
}

class SssReaderTest : public TaskFolderTest {
protected:
    int convert(const std::string& bytes, std::size_t piece) {
        TaskWriter writer(dir_);
        SssReader reader(writer, AngleUnit{});
        run(reader, bytes, piece);
        return stations_;
    }
};

// HD carries direction, horizontal distance and height difference; SD carries direction, vertical
// angle and slope distance; HV has no distance. Station 1 starts with HD and station 2 with SD, so
// conversion is tried both ways. An OFFSET line follows the measurement it corrects.
const std::string kSss =
    "DATE 07-03-05, 09:05\r\n"
    "STN 1,1.550,\r\n"
    "BKB 2,,50.0000\r\n"
    "SS 101,1.500,KOD\r\n"
    "HD 100.0000,10.000,1.000\r\n"
    "OFFSET 0.000,0.500,0.000\r\n"
    "SS 102,1.500,\r\n"
    "SD 100.0000,95.0000,20.000\r\n"
    "STN 2,1.600,\r\n"
    "SS 201,1.500,\r\n"
    "SD 10.0000,100.0000,10.000\r\n"
    "SS 202,1.500,\r\n"
    "HD 20.0000,30.000,4.000\r\n"
    "OFFSET 1.000,0.000,0.200\r\n"
    "FS 203,1.4,PK\r\n"
    "HV 30.0000,99.0000\r\n";

TEST_F(SssReaderTest, TheSameTasksInAnyPieces) {
    std::map<std::string, std::string> first;
    for (const std::size_t piece : {std::size_t{0}, std::size_t{1}, std::size_t{7}}) {
        clearFolder();
        EXPECT_EQ(convert(kSss, piece), 2) << piece;
        if (piece == 0)
            first = files();
        else
            EXPECT_EQ(files(), first) << piece;
    }
    EXPECT_TRUE(problems_.empty());
    // An HD first: horizontal distances and height differences.
    const tachy::Station one = station("1.tch");
    // The input is day-month-year, so 07-03-05 becomes 2005-03-07, and the hour loses its leading
    // zero. The DATE line stands before the first STN and must still reach station 1.
    EXPECT_EQ(one.Data.Date, "2005-03-07");
    EXPECT_EQ(one.Data.Time, "9:05");
    EXPECT_EQ(one.Distances, tachy::DistanceMode::Reduced);
    EXPECT_EQ(one.Verticals, tachy::VerticalMode::HeightDifference);
    EXPECT_DOUBLE_EQ(one.Data.InstrumentHeight, 1.55);
    EXPECT_EQ(one.Rows[1].Number, "2");  // the bearing, at once, a reference
    EXPECT_TRUE(one.Rows[1].Reference);
    EXPECT_DOUBLE_EQ(one.Rows[1].Direction, 50);
    EXPECT_EQ(one.Rows[2].Number, "101");
    EXPECT_EQ(one.Rows[2].Code, "KOD");
    // An offset of 0.5 across a 10 m line gives sqrt(100 + 0.25) = 10.0125 and turns the direction
    // by atan(0.05), 3.1805 grads, from 100 to 103.1805.
    EXPECT_NEAR(one.Rows[2].Distance, 10.0125, 1e-4);  // the transverse offset 0.5
    EXPECT_NEAR(one.Rows[2].Direction, 103.1805, 1e-4);
    // A later SD line written as horizontal distance and height difference.
    EXPECT_NEAR(one.Rows[3].Distance, 20 * std::sin(95 / 63.66197724), 1e-4);
    EXPECT_NEAR(one.Rows[3].Vertical, 20 * std::cos(95 / 63.66197724), 1e-4);

    // An SD first: slope; the HD 30 m / 4 m line brought to it, and its
    // offsets applied in slope mode too.
    const tachy::Station two = station("2.tch");
    EXPECT_EQ(two.Distances, tachy::DistanceMode::Spatial);
    EXPECT_EQ(two.Verticals, tachy::VerticalMode::Zenith);
    // The offsets are added before the conversion: 30 + 1 and 4 + 0.2. That gives a slope distance
    // of 31.2832 and a zenith angle of 100 - 8.5730 = 91.4270.
    const double hd = 31, dh = 4.2;
    EXPECT_NEAR(two.Rows[2].Distance, std::sqrt(hd * hd + dh * dh), 1e-4);
    EXPECT_NEAR(two.Rows[2].Vertical, 100 - std::atan(dh / hd) * 63.66197724, 1e-4);
    EXPECT_EQ(two.Rows[3].Number, "203");
    EXPECT_TRUE(two.Rows[3].Reference);
    EXPECT_DOUBLE_EQ(two.Rows[3].Vertical, 99);
    EXPECT_FALSE(tachy::Present(two.Rows[3].Distance));
}

TEST_F(SssReaderTest, TheSlopeReductionOfTheSpecimen) {
    // Target 1 is there to put the station in slope mode. The HD line of target 2 then becomes
    // sqrt(900 + 16) = 30.2655 at 100 - 8.4385 = 91.5615 grads.
    convert("STN 9,1.5,\nSS 1,1.5,\nSD 0.0000,100.0000,10.000\nSS 2,1.5,\nHD 0.0000,30.000,4.000\n", 0);
    const tachy::Station s = station("9.tch");
    EXPECT_NEAR(s.Rows[2].Distance, 30.2655, 1e-4);
    EXPECT_NEAR(s.Rows[2].Vertical, 91.5615, 1e-4);
}

TEST_F(SssReaderTest, NothingBeforeTheFirstStationAndBadDatesAreNoDates) {
    EXPECT_EQ(convert("DATE 32-13-05, 25:99\nSS 1,1.5,\nSD 0,100,10\nSTN 3,1.5,\nSS 2,1.5,\nSD 0,100,10\n", 0), 1);
    const tachy::Station s = station("3.tch");
    EXPECT_EQ(s.Rows.LastDataRow(), 1);
    EXPECT_EQ(s.Rows[1].Number, "2");
    // The check looks for digits alone, so it accepts whatever text stands for a missing date or
    // time.
    EXPECT_EQ(s.Data.Date.find_first_of("0123456789"), std::string::npos) << s.Data.Date;
    EXPECT_EQ(s.Data.Time.find_first_of("0123456789"), std::string::npos) << s.Data.Time;
}

// A file cut short in a measurement or offset line, or right after a target:
// the target is not written and its line is named; a whole last line
// without a line end is read.
TEST_F(SssReaderTest, ACutLastRecordIsReported) {
    struct Case {
        std::string tail;
        std::string problem;  // none: the target is written
    };
    const std::string head = "STN 1,1.550,\r\nSS 101,1.500,KOD\r\n";
    const std::vector<Case> cases = {
        {"SD 100.0000,95.0000,20.000", ""},
        {"SD 100.0000,95.0000,", "wiersz 3: niepełny zapis"},
        {"SD 100.0000,95.00", "wiersz 3: niepełny zapis"},
        {"HV 100.0000,95.0000", ""},
        {"HV 100.0000", "wiersz 3: niepełny zapis"},
        {"SD 100.0000,95.0000,20.000\r\nOFFSET 0.000,0.500", "wiersz 4: niepełny zapis"},
        {"SD 100.0000,95.0000,20.000\r\nOFFSET 0.000,0.500,0.000", ""},
        {"", "wiersz 2: niepełny zapis"},
    };
    for (const Case& c : cases) {
        for (const std::size_t piece : {std::size_t{0}, std::size_t{7}}) {
            clearFolder();
            convert(head + c.tail, piece);
            const int rows = station("1.tch").Rows.LastDataRow();
            if (c.problem.empty()) {
                EXPECT_TRUE(problems_.empty()) << c.tail;
                EXPECT_EQ(rows, 1) << c.tail;
            } else {
                EXPECT_EQ(problems_, std::vector<std::string>{c.problem}) << c.tail;
                EXPECT_EQ(rows, 0) << c.tail;
            }
        }
    }
}

}  // namespace
}  // namespace kavro::transfer
