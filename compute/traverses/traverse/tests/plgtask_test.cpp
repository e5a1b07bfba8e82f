// The .plg task file: written and read back whole (rows after an empty one,
// a side before its angle, a hanging traverse's last station), the backup
// name, and the older record form with its limits.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "compute/traverses/traverse/plgtask.h"
#include "platform/binrec/binrec.h"
#include "platform/ini/bigini.h"
#include "platform/testsupport/temp_folder.h"

namespace {

using namespace kavro::traverse;

// Tests take their file names from the base fixture's path(), so a task goes through a real file
// in the temporary folder. The record form can also be fed to ReadOldPlgLayout as bytes, without a
// file.
class PlgTaskTest : public kavro::testing::TempFolderTest {};

// X and Y default to NoValue because a station's coordinates are not kept in a .plg; rows meant as
// ties pass them and leave the angle or the side empty.
TraverseRow row(const std::string& n, const std::string& code, double angle, double side, double X = NoValue,
                double Y = NoValue) {
    TraverseRow r;
    r.Number = n;
    r.Code = code;
    r.Angle = angle;
    r.Side = side;
    r.X = X;
    r.Y = Y;
    return r;
}

// Compares with EXPECT_EQ, not a tolerance, so test values must survive the decimals they are
// written with: 5000.12 passes with 2 coordinate decimals, 5000.123 would not. A tie's side and a
// station's X and Y are left out of the comparison.
void expectSameRows(const TraverseData& a, const TraverseData& b) {
    for (int t = 0; t < 4; ++t) {
        const TraverseRow &x = a.Ties[static_cast<std::size_t>(t)], &y = b.Ties[static_cast<std::size_t>(t)];
        EXPECT_EQ(x.Number, y.Number) << "tie " << t;
        EXPECT_EQ(x.Code, y.Code) << "tie " << t;
        EXPECT_EQ(x.X, y.X) << "tie " << t;
        EXPECT_EQ(x.Y, y.Y) << "tie " << t;
        EXPECT_EQ(x.Angle, y.Angle) << "tie " << t;
    }
    // Runs to kMaxRows and not to the last row with data, so a row the reader invents past the end
    // is caught too.
    for (int k = 1; k <= kMaxRows; ++k) {
        const TraverseRow &x = a.Station(k), &y = b.Station(k);
        EXPECT_EQ(x.Number, y.Number) << "station " << k;
        EXPECT_EQ(x.Code, y.Code) << "station " << k;
        EXPECT_EQ(x.Angle, y.Angle) << "station " << k;
        EXPECT_EQ(x.Side, y.Side) << "station " << k;
    }
}

TEST_F(PlgTaskTest, RoundTripsEveryRowWithData) {
    // lastSection is the number of rows plus one when the last row has an angle (3 rows give "4"),
    // and the number of rows itself when it has none, since that row already ends the list.
    struct Case {
        const char* name;
        std::vector<TraverseRow> rows;  // stations 1, 2, ...
        const char* lastSection;        // the last section written
    } cases[] = {
        {"all with angles: an empty section ends the list",
         {row("P2", "", 100.1234, 120.5), row("11", "ab", 200, 99.99), row("K1", "", 150.5, NoValue)}, "4"},
        {"hanging: the last station without angle",
         {row("P2", "", 100, 120.5), row("11", "", 200, 99.99), row("12", "", NoValue, NoValue)}, "3"},
        {"an empty row inside",
         {row("P2", "", 100, 120.5), row("", "", NoValue, NoValue), row("12", "", 180, 50), row("K1", "", 190, NoValue)}, "5"},
        {"a side before its angle",
         {row("P2", "", 100, 120.5), row("11", "", NoValue, 80), row("K1", "", 190, NoValue)}, "4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TraverseData d;
        // P1 is tied by azimuth alone, P2 and K1 by coordinates alone, and K2 stays empty, so one
        // task holds the three states of a tie.
        d.Ties[P1] = row("1", "PK", 123.4567, NoValue);
        d.Ties[P2] = row("P2", "", NoValue, NoValue, 5000.12, 6000.34);
        d.Ties[K1] = row("K1", "", NoValue, NoValue, 5100.5, 6200);
        for (std::size_t i = 0; i < c.rows.size(); ++i) d.Rows[i] = c.rows[i];
        // The cases share one file name on purpose. The third leaves a section "5" behind and the
        // fourth expects none, so the writer must replace the old content and not merge into it.
        WritePlgTask(path("a.plg"), d, 2);
        {
            // The inner block ends the life of this ini object before ReadPlgTask opens the same
            // path.
            TBigIniFile ini(path("a.plg"));
            EXPECT_TRUE(ini.SectionExists(c.lastSection));
            EXPECT_FALSE(ini.SectionExists(std::to_string(std::stoi(c.lastSection) + 1)));
            // Key 3 of a station section is the angle and 1e20 the text of an empty one. In all
            // four cases the last section carries it, whether that is the added empty station or
            // the hanging one.
            EXPECT_EQ(ini.ReadString(c.lastSection, "3", ""), "1e20");
            // In a tie section keys 3 and 4 are X and Y, and the azimuth is key 5.
            EXPECT_EQ(ini.ReadString("N1", "5", ""), "123.4567");
            EXPECT_EQ(ini.ReadString("N2", "3", ""), "5000.12");
            // P2 has no code, and an empty code must leave its key out altogether, not write it
            // blank.
            EXPECT_FALSE(ini.ValueExists("N2", "2"));
            ini.Modified = false;
        }
        TraverseData back;
        const PlgReadResult res = ReadPlgTask(path("a.plg"), back);
        EXPECT_TRUE(res.Ok);
        EXPECT_FALSE(res.OldLayout);
        expectSameRows(d, back);
    }
}

// The last of the 500 rows has an angle, so the rule of one empty station after it meets the
// limit: there is no row 501. The task must still read back whole.
TEST_F(PlgTaskTest, FullTaskEndsAtRow500) {
    TraverseData d;
    for (int k = 1; k <= kMaxRows; ++k) d.Station(k) = row(std::to_string(k), "", 200, 10);
    WritePlgTask(path("full.plg"), d, 3);
    TraverseData back;
    ASSERT_TRUE(ReadPlgTask(path("full.plg"), back).Ok);
    expectSameRows(d, back);
}

// The older form: records of 52 bytes, stations first, then P1, P2, K1, K2.
std::string oldRecord(const std::string& number, const std::string& code, double a, double s, double X, double Y) {
    // The zero fill covers the bytes that no field writes, such as the unused end of a short
    // string.
    std::string r(kOldRecordSize, '\0');
    kavro::binrec::WriteShortString(r.data(), number, 10);
    kavro::binrec::WriteShortString(r.data() + 11, code, 5);
    r[17] = 'x';  // padding: ignored
    // The two strings take 11 + 6 = 17 bytes, and the padding at 17 to 19 brings the first double
    // to 20. Four doubles of 8 bytes then end at 52, the record size.
    kavro::binrec::WriteDouble(r.data() + 20, a);
    kavro::binrec::WriteDouble(r.data() + 28, s);
    kavro::binrec::WriteDouble(r.data() + 36, X);
    kavro::binrec::WriteDouble(r.data() + 44, Y);
    return r;
}

TEST_F(PlgTaskTest, ReadsTheOldRecords) {
    // Six records, of which the last four are the ties, leave two stations. The 7, 7 given to the
    // first station is there to show that it gets dropped.
    std::string bytes = oldRecord("P2", "", 101.5, 120.25, 7, 7) + oldRecord("K1", "ab", 99.5, NoValue, 0, 0) +
                        oldRecord("1", "", NoValue, NoValue, NoValue, NoValue) +
                        oldRecord("P2", "x", NoValue, NoValue, 5000, 6000) +
                        oldRecord("K1", "", NoValue, NoValue, 5100, 6100) + oldRecord("2", "", NoValue, NoValue, 5200, 6100);
    // 6 * 52 + 4 = 316 bytes, so the division leaves a remainder of 4. The temporary stream is
    // destroyed at the end of this statement, which flushes the file before it is read.
    std::ofstream(path("old.plg"), std::ios::binary) << bytes << "tail";  // a partial record is no record
    TraverseData d;
    const PlgReadResult res = ReadPlgTask(path("old.plg"), d);
    ASSERT_TRUE(res.Ok) << res.Message;
    EXPECT_TRUE(res.OldLayout);
    EXPECT_EQ(d.Station(1).Number, "P2");
    EXPECT_EQ(d.Station(1).Angle, 101.5);
    EXPECT_EQ(d.Station(1).Side, 120.25);
    EXPECT_EQ(d.Station(1).X, NoValue);  // station coordinates are not kept
    EXPECT_EQ(d.Station(2).Code, "ab");
    // The third record is the tie P1 and must not turn up as a third station.
    EXPECT_EQ(d.Station(3).Number, "");
    EXPECT_EQ(d.Ties[P1].Number, "1");
    EXPECT_EQ(d.Ties[P2].X, 5000);
    EXPECT_EQ(d.Ties[P2].Code, "x");
    EXPECT_EQ(d.Ties[K2].Y, 6100);

    // Four records: the ties alone.
    TraverseData ties;
    // Dropping the first 104 bytes leaves exactly four records, the smallest size that is
    // accepted.
    ASSERT_TRUE(ReadOldPlgLayout(bytes.substr(2 * kOldRecordSize), ties).Ok);
    EXPECT_EQ(ties.LastDataRow(), 0);
    EXPECT_EQ(ties.Ties[K1].X, 5100);
}

TEST_F(PlgTaskTest, RefusesOldFilesOutsideTheLimits) {
    const std::string rec = oldRecord("1", "", 100, 10, NoValue, NoValue);
    // A file needs four ties and may have 0 to 500 stations, so 4 to 504 records pass. The cases 3
    // and 505 lie one step outside on either side.
    struct Case {
        std::size_t records;
        const char* message;
    } cases[] = {{1, kOldLayoutTooShort}, {3, kOldLayoutTooShort}, {kMaxRows + 5, kOldLayoutTooLong}};
    for (const Case& c : cases) {
        std::string bytes;
        for (std::size_t i = 0; i < c.records; ++i) bytes += rec;
        std::ofstream(path("bad.plg"), std::ios::binary | std::ios::trunc) << bytes;
        TraverseData d;
        // Put in before the read so that the LastDataRow check below means something: a refused
        // file also empties the caller's data.
        d.Station(1).Number = "kept?";
        const PlgReadResult res = ReadPlgTask(path("bad.plg"), d);
        EXPECT_FALSE(res.Ok) << c.records;
        EXPECT_EQ(res.Message, c.message);
        EXPECT_EQ(d.LastDataRow(), 0);
    }
    // The largest accepted: 500 stations.
    std::string bytes;
    for (int i = 0; i < kMaxRows + 4; ++i) bytes += rec;
    TraverseData d;
    EXPECT_TRUE(ReadOldPlgLayout(bytes, d).Ok);
    EXPECT_EQ(d.LastDataRow(), kMaxRows);
}

TEST_F(PlgTaskTest, AnIniTaskWithoutTiesIsNoRecordFile) {
    // Empty ties and no angle in section 1, but INI text: read as such.
    std::ofstream(path("e.plg")) << "[N1]\n1=\n[1]\n1=5\n3=1e20\n4=12.5\n";
    TraverseData d;
    // The file has only 30 bytes, less than one record, so a reader taking it for the older form
    // would refuse it as too short.
    const PlgReadResult res = ReadPlgTask(path("e.plg"), d);
    EXPECT_TRUE(res.Ok);
    EXPECT_FALSE(res.OldLayout);
    EXPECT_EQ(d.Station(1).Number, "5");
    EXPECT_EQ(d.Station(1).Side, 12.5);
    // Text that is no number reads as empty; a missing file reads as nothing.
    std::ofstream(path("t.plg")) << "[N2]\n3=abc\n4=1e400\n";
    ASSERT_TRUE(ReadPlgTask(path("t.plg"), d).Ok);
    // Neither "abc" nor 1e400, which is beyond the range of a double, may come out as zero or
    // infinity, because a zero would pass for a real coordinate.
    EXPECT_EQ(d.Ties[P2].X, NoValue);
    EXPECT_EQ(d.Ties[P2].Y, NoValue);
    // Ok stays true for a missing file, so a caller that has to tell it from an empty task must
    // check for the file itself.
    EXPECT_TRUE(ReadPlgTask(path("none.plg"), d).Ok);
    EXPECT_EQ(d.LastDataRow(), 0);
}

}  // namespace
