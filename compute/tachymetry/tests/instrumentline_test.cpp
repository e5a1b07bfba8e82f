// On-line instrument input: the line reader, the field readers and the
// station file written in the tachymetry task form.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "compute/tachymetry/instrumentline.h"
#include "compute/tachymetry/tachtask.h"
#include "platform/testsupport/temp_folder.h"

namespace {

using namespace kavro::tachy;

// Feed returns what a carriage return has ended and keeps the rest for the next call. A line may
// therefore arrive in several chunks, and one chunk may end several lines.
TEST(InstrumentLineReaderTest, SplitsAtCarriageReturnAndBoundsLongRuns) {
    InstrumentLineReader r;
    // The chunk stops inside the second line. Its line feed and "|KR 2" stay buffered until the
    // next Feed brings the carriage return.
    auto lines = r.Feed("|KR 1 |X 1|Y 2\r\n|KR 2");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].Text, "|KR 1 |X 1|Y 2");
    lines = r.Feed(" |X 3 |Y 4\r");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].Text, "\n|KR 2 |X 3 |Y 4");  // the LF is dropped when read
    EXPECT_EQ(ReadInstrumentLine(lines[0].Text).Point.number, "2");
    // 100 kB without a CR: handed on in bounded pieces, never as a line.
    std::size_t overflowBytes = 0;
    // After each chunk the buffer must be back within kMaxLine, however long the run without a
    // carriage return becomes. The bytes are summed to show that none get lost.
    for (int i = 0; i < 100; ++i) {
        for (const auto& p : r.Feed(std::string(1000, 'A'))) {
            EXPECT_TRUE(p.Overflow);
            overflowBytes += p.Text.size();
        }
        EXPECT_LE(r.Buffered(), InstrumentLineReader::kMaxLine);
    }
    // The carriage return ends the long run. Its tail still comes out as Overflow, since it is
    // only the end of something cut up, and the next line is normal again.
    lines = r.Feed("\r|KR 5 |X 1 |Y 1\r");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(lines[0].Overflow);
    EXPECT_EQ(overflowBytes + lines[0].Text.size(), 100000u);
    EXPECT_FALSE(lines[1].Overflow);
    EXPECT_EQ(lines[1].Text, "|KR 5 |X 1 |Y 1");
}

TEST(InstrumentLineTest, CoordinateLines) {
    // 1e20 stands for a value that was not read. A point is storable with a number, X and Y; the
    // height may be missing.
    struct Case {
        const char* line;
        bool storable;
        const char* number;
        double x, y, h;
    };
    const Case cases[] = {
        {"|KR 000123 |X 5012.345 |Y 6020.5 |Z 101.25", true, "123", 5012.345, 6020.5, 101.25},
        {"|kr 000123 |x 5012.345 |y 6020.5 |h 101.25", true, "123", 5012.345, 6020.5, 101.25},
        {"|PI 77 |X 1.5 |Y 2.5", true, "77", 1.5, 2.5, 1e20},
        {"|KR 12 A |X 1 |Y 2", true, "12 A", 1, 2, 1e20},
        {"|KR 5 |X 12,5 |Y 2", false, "5", 1e20, 2, 1e20},    // X does not convert
        {"|KR 5 |X 12.5x |Y 2", false, "5", 1e20, 2, 1e20},
        {"|X 12.5 |Y 2", false, "", 12.5, 2, 1e20},           // no number
        {"INSTRUMENT READY", false, "", 1e20, 1e20, 1e20},    // no tags
    };
    for (const Case& c : cases) {
        const InstrumentLine l = ReadInstrumentLine(c.line);
        // Even text without tags is classed as Coordinates, so a caller must look at Storable
        // before using the point.
        EXPECT_EQ(l.Kind, InstrumentLineKind::Coordinates) << c.line;
        EXPECT_EQ(l.Storable, c.storable) << c.line;
        EXPECT_EQ(l.Point.number, c.number) << c.line;
        EXPECT_DOUBLE_EQ(l.Point.X, c.x) << c.line;
        EXPECT_DOUBLE_EQ(l.Point.Y, c.y) << c.line;
        EXPECT_DOUBLE_EQ(l.Point.H, c.h) << c.line;
    }
}

TEST(InstrumentLineTest, ObservationAndTargetHeightLines) {
    const InstrumentLine o = ReadInstrumentLine("|KR 0000000000042 |SD 123.456 |HZ 100.1234 |V1 95.4321");
    ASSERT_EQ(o.Kind, InstrumentLineKind::Observation);
    // Zeros are stripped before the number is cut to ten characters. The other way round, this one
    // would lose its 42, as its first ten characters are all zeros.
    EXPECT_EQ(o.Observation.Number, "42");
    EXPECT_DOUBLE_EQ(o.Observation.Distance, 123.456);
    EXPECT_DOUBLE_EQ(o.Observation.Direction, 100.1234);
    EXPECT_DOUBLE_EQ(o.Observation.Vertical, 95.4321);
    // The flag is optional and must be known to be set before it is dereferenced. SD sets it to
    // false and HD to true.
    ASSERT_TRUE(o.HorizontalDistances);
    EXPECT_FALSE(*o.HorizontalDistances);
    const InstrumentLine hd = ReadInstrumentLine("|KR 12345678901234 |HD 10.5 |HZ 1.5 |DH -0.25");
    EXPECT_EQ(hd.Observation.Number, "1234567890");
    EXPECT_TRUE(*hd.HorizontalDistances);
    // DH fills the same Vertical field as V1; only the kind of value differs.
    EXPECT_DOUBLE_EQ(hd.Observation.Vertical, -0.25);
    const InstrumentLine t = ReadInstrumentLine("|TH 1.600 |IH 1.4567");
    ASSERT_EQ(t.Kind, InstrumentLineKind::TargetHeight);
    EXPECT_DOUBLE_EQ(t.TargetHeight, 1.6);
    EXPECT_DOUBLE_EQ(t.InstrumentHeight, 1.4567);
}

class InstrumentStationTest : public kavro::testing::TempFolderTest {};

TEST_F(InstrumentStationTest, ObservationsGoIntoATaskTheTachymetryReads) {
    InstrumentStation st;
    EXPECT_FALSE(st.Take(ReadInstrumentLine("|KR 1 |SD 1 |HZ 1 |V1 1")));  // no station
    // The instrument height may be typed with a decimal comma. The later IH of 1.6789 replaces it
    // and is read back as 1.679.
    ASSERT_TRUE(st.Open(dir_, "S7", "S7", "1,52", TaskFormat{2, 3}));
    EXPECT_TRUE(st.Take(ReadInstrumentLine("|KR 0001 |SD 10.00 |HZ 0.0000 |V1 100.0000")));
    // A target height makes no row of its own but applies to the observations after it. Row 2 gets
    // 1.75, row 1 stays without one, and 1.8 comes too late for either.
    EXPECT_TRUE(st.Take(ReadInstrumentLine("|TH 1.750")));
    EXPECT_TRUE(st.Take(ReadInstrumentLine("|KR 0002 |HD 20.50 |HZ 50.5000 |V1 1.2500")));
    EXPECT_TRUE(st.Take(ReadInstrumentLine("|TH 1.8 |IH 1.6789")));
    st.Close();
    EXPECT_FALSE(st.Take(ReadInstrumentLine("|KR 3 |SD 1 |HZ 1 |V1 1")));
    Station back;
    ASSERT_TRUE(ReadTchTask(dir_ + "/S7.tch", back).ok());
    EXPECT_EQ(back.Data.Number, "S7");
    EXPECT_NEAR(back.Data.InstrumentHeight, 1.679, 1e-9);
    // A station file has one distance mode and one vertical mode for all its rows. Row 1 came in
    // as SD, and its 10 is kept as it was, not converted.
    EXPECT_EQ(back.Distances, DistanceMode::Reduced);  // the last line said HD
    EXPECT_EQ(back.Verticals, VerticalMode::HeightDifference);
    EXPECT_EQ(back.Rows[1].Number, "1");
    EXPECT_DOUBLE_EQ(back.Rows[1].Distance, 10);
    EXPECT_GT(back.Rows[1].TargetHeight, 1e15);  // before any target height
    EXPECT_EQ(back.Rows[2].Number, "2");
    EXPECT_DOUBLE_EQ(back.Rows[2].Direction, 50.5);
    EXPECT_DOUBLE_EQ(back.Rows[2].TargetHeight, 1.75);
    // Neither the refused observations nor the target height lines may take up a row.
    EXPECT_TRUE(back.Rows[3].Number.empty());
}

TEST_F(InstrumentStationTest, NamesAreCheckedAndAReplacedFileKeepsItsBackup) {
    // Path parts, blanks, dots, the empty name and nine characters are refused; eight characters
    // still pass below. Open makes the same check itself, so it does not rely on its caller.
    for (const char* bad : {"..", "../x", "a/b", "a b", "a.b", "123456789", "", "a\\b"}) {
        EXPECT_FALSE(IsStationFileName(bad)) << bad;
        InstrumentStation st;
        EXPECT_FALSE(st.Open(dir_, bad, bad, "1.5", TaskFormat{})) << bad;
        EXPECT_EQ(st.Error(), kBadFileName);
    }
    EXPECT_TRUE(IsStationFileName("12345678"));
    {
        // The temporary stream closes at the end of the statement, so the old file is complete on
        // disk before Open replaces it.
        std::ofstream(dir_ + "/S1.tch") << "[0]\nST=OLD\n";
    }
    InstrumentStation st;
    ASSERT_TRUE(st.Open(dir_, "S1", "S1", "1.5", TaskFormat{}));
    // The old file moves to the extension "tc~". Its first line is the section header, hence the
    // second getline for the ST entry.
    std::ifstream old(dir_ + "/S1.tc~");
    std::string first, second;
    std::getline(old, first);
    std::getline(old, second);
    EXPECT_EQ(second, "ST=OLD");
    Station back;
    // No observation has been taken and the station is still open, so Open itself must have
    // written the station data.
    ASSERT_TRUE(ReadTchTask(dir_ + "/S1.tch", back).ok());
    EXPECT_EQ(back.Data.Number, "S1");
}

}  // namespace
