// The book task file: round trips, the angle unit, counts and odd values.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "compute/traverses/fieldbooks/dzitask.h"
#include "platform/ini/bigini.h"
#include "platform/testsupport/temp_folder.h"

namespace {

using namespace kavro::fieldbook;

// Gives the tests a scratch folder for their files and grads_, the format they write with. Tests
// that need another unit copy grads_ and change the copy.
class DziTaskTest : public kavro::testing::TempFolderTest {
protected:
    // The base class makes the folder first. If that fails fatally, the macro returns here instead
    // of carrying on without it.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(TempFolderTest::SetUp());
        grads_.Angles.AnglesInGrads = true;
        grads_.XYDecimals = 3;
        grads_.HeightDecimals = 3;
    }

    // Every field filled, with gaps between records and records past the
    // initial list sizes.
    static FieldBooks sample() {
        // The braces fill the records by position. An angle station takes its names, then LeftI,
        // LeftII, RightI, RightII, Angle and Misclosure, so both left readings precede the right
        // ones.
        FieldBooks b;
        b.Angles[0] = {"S1", "L1", "P1", 10.1234, 210.1236, 60.5, 260.5002, 50.3766, -0.0002};
        // Data ends at index 150 of 160, so 151 stations count and the nine blank ones behind them
        // do not. The sides likewise end at index 255, which makes 256.
        b.Angles.resize(160);
        b.Angles[150] = {"S151", "", "P", NoValue, NoValue, 399.9999, NoValue, NoValue, NoValue};
        b.Sides[1] = {"A", "B", 12.3456, 95.0, 100.123, 99.815, 7.846, 1.5, 2.0, 7.346};
        b.Sides.resize(260);
        b.Sides[255].End = "Z";
        b.Directions[0] = {"ST", "T1", 0.0, 200.0004, 100.25, 100.27, 0.0004};
        b.Directions[1] = {"", "T2", 50.0, NoValue, NoValue, 80.5, NoValue};
        b.Directions[499] = {"", "LAST", 1.0, 201.0, NoValue, NoValue, NoValue};
        return b;
    }

    // Compares exactly, without a tolerance, so a reading must survive the trip through text
    // unchanged. NoValue equals itself, so empty fields match too. The counts are asserted first
    // because they bound the loops, while the lists themselves may differ in length, as 160 and
    // 151 stations do.
    static void expectSame(const FieldBooks& a, const FieldBooks& b) {
        ASSERT_EQ(CountedStations(a), CountedStations(b));
        ASSERT_EQ(CountedSides(a), CountedSides(b));
        for (int i = 0; i < CountedStations(a); ++i) {
            const auto &x = a.Angles[i], &y = b.Angles[i];
            SCOPED_TRACE("station " + std::to_string(i));
            EXPECT_EQ(std::tie(x.Station, x.LeftTarget, x.RightTarget), std::tie(y.Station, y.LeftTarget, y.RightTarget));
            EXPECT_EQ(std::tie(x.LeftI, x.LeftII, x.RightI, x.RightII, x.Angle, x.Misclosure),
                      std::tie(y.LeftI, y.LeftII, y.RightI, y.RightII, y.Angle, y.Misclosure));
        }
        for (int i = 0; i < CountedSides(a); ++i) {
            const auto &x = a.Sides[i], &y = b.Sides[i];
            SCOPED_TRACE("side " + std::to_string(i));
            EXPECT_EQ(std::tie(x.Start, x.End, x.Hz, x.V, x.Dp, x.Dzred, x.dH, x.Hi, x.Hc, x.DH),
                      std::tie(y.Start, y.End, y.Hz, y.V, y.Dp, y.Dzred, y.dH, y.Hi, y.Hc, y.DH));
        }
        // Direction rows are compared over the full table, blank ones included, so a value left
        // behind in a row that should be empty shows up.
        for (int i = 0; i < kDirectionRows; ++i) {
            const auto &x = a.Directions[i], &y = b.Directions[i];
            SCOPED_TRACE("direction row " + std::to_string(i + 1));
            EXPECT_EQ(std::tie(x.Station, x.Target, x.K1, x.K2, x.O1, x.O2, x.Fk),
                      std::tie(y.Station, y.Target, y.K1, y.K2, y.O1, y.O2, y.Fk));
        }
    }

    DziFormat grads_;
};

TEST_F(DziTaskTest, EveryRecordRoundTripsPastGaps) {
    const FieldBooks b = sample();
    WriteDziTask(path("a.dzi"), b, grads_);
    FieldBooks back;
    back.Angles[3].Station = "stale";  // replaced by the file
    const DziReadResult r = ReadDziTask(path("a.dzi"), back, grads_);
    ASSERT_TRUE(r.Read) << r.Message;
    EXPECT_EQ(back.Angles.size(), 151u);  // as many as the file holds
    EXPECT_EQ(back.Sides.size(), 256u);
    expectSame(b, back);

    TBigIniFile ini(path("a.dzi"));
    // Station and side keys end in the zero-based index, as fk0 and Dp1 show. Direction keys end
    // in the one-based row, so Cel500 is Directions[499].
    EXPECT_EQ(ini.ReadInteger(kSettingsSection, kStationCountKey, -1), 151);
    EXPECT_EQ(ini.ReadInteger(kSettingsSection, kSideCountKey, -1), 256);
    EXPECT_EQ(ini.ReadInteger(kSettingsSection, kAngleUnitKey, -1), 0);
    EXPECT_EQ(ini.ReadString("K", "fk0", ""), "-0.0002");
    EXPECT_EQ(ini.ReadString("B", "Dp1", ""), "100.123");
    // Key 2150 is column 2 of record 150, its LeftII, which the sample leaves at NoValue.
    EXPECT_FALSE(ini.ValueExists("K", "2150"));  // empty values are not written
    EXPECT_FALSE(ini.ValueExists("E", "St2"));
    EXPECT_EQ(ini.ReadString("E", "Cel500", ""), "LAST");
}

// The second book is far smaller than the first. Any key surviving from the first save would come
// back as an extra record or a filled direction row.
TEST_F(DziTaskTest, SavingAgainDropsWhatTheBookNoLongerHolds) {
    WriteDziTask(path("a.dzi"), sample(), grads_);
    FieldBooks small;
    small.Angles[0].Station = "ONLY";
    WriteDziTask(path("a.dzi"), small, grads_);
    FieldBooks back;
    ASSERT_TRUE(ReadDziTask(path("a.dzi"), back, grads_).Read);
    expectSame(small, back);
}

// The file is written in grads and read into degrees, a factor of 0.9: 100 becomes 90, 210 becomes
// 189, and the misclosure 0.0020 becomes 0.0018. Misclosures scale like readings, while distances
// pass through untouched.
TEST_F(DziTaskTest, AnglesAreReadInTheReadersUnit) {
    FieldBooks b;
    b.Angles[0] = {"S", "L", "P", 100.0, 300.0, 50.0, 250.0, 50.0, 0.0020};
    b.Sides[0].Hz = 200;
    b.Sides[0].V = 95;
    b.Sides[0].Dp = 100;
    b.Directions[0] = {"S", "T", 10.0, 210.0, 15.5, NoValue, -0.0010};
    WriteDziTask(path("g.dzi"), b, grads_);

    DziFormat degrees = grads_;
    degrees.Angles.AnglesInGrads = false;
    degrees.Angles.DecimalDegrees = true;
    FieldBooks back;
    ASSERT_TRUE(ReadDziTask(path("g.dzi"), back, degrees).Read);
    EXPECT_NEAR(back.Angles[0].LeftI, 90.0, 1e-9);
    EXPECT_NEAR(back.Angles[0].Misclosure, 0.0018, 1e-9);
    EXPECT_NEAR(back.Sides[0].V, 85.5, 1e-9);
    EXPECT_EQ(back.Sides[0].Dp, 100);  // distances are no angles
    EXPECT_NEAR(back.Directions[0].K2, 189.0, 1e-9);
    EXPECT_EQ(back.Directions[0].O1, 15.5);

    // With both flags off, angles are degrees with the minutes as decimals: 95 grads is 85.5
    // degrees, written 85.30.
    DziFormat dms = degrees;
    dms.Angles.DecimalDegrees = false;
    ASSERT_TRUE(ReadDziTask(path("g.dzi"), back, dms).Read);
    EXPECT_NEAR(back.Sides[0].V, 85.30, 1e-9);  // 85°30'

    // An older file carries no unit: read as it stands.
    {
        // The inner scope ends the ini object before the file is read again.
        TBigIniFile ini(path("g.dzi"));
        ini.DeleteKey(kSettingsSection, kAngleUnitKey);
        ini.UpdateFile();
    }
    ASSERT_TRUE(ReadDziTask(path("g.dzi"), back, degrees).Read);
    // Without the unit key no factor is applied, so 100 stays 100 although the reader works in
    // degrees.
    EXPECT_EQ(back.Angles[0].LeftI, 100.0);
}

TEST_F(DziTaskTest, CountsOutsideTheLimitAreRefused) {
    // One past the limit, a negative count and a huge one. The huge one must be turned down before
    // a list is sized by it.
    for (const int count : {kMaxBookRecords + 1, -1, 2000000000}) {
        for (const char* key : {kStationCountKey, kSideCountKey}) {
            SCOPED_TRACE(std::string(key) + " " + std::to_string(count));
            {
                TBigIniFile ini(path("c.dzi"));
                ini.ClearSections();
                ini.WriteInteger(kSettingsSection, kStationCountKey, 1);
                ini.WriteInteger(kSettingsSection, kSideCountKey, 1);
                // Overwrites one of the two good counts, so the refusal can come from this key
                // alone.
                ini.WriteInteger(kSettingsSection, key, count);
                ini.WriteString("K", "S0", "X");
            }
            // The book starts out full, so a refused read that cleared or partly filled it would
            // be noticed.
            FieldBooks b = sample();
            const DziReadResult r = ReadDziTask(path("c.dzi"), b, grads_);
            EXPECT_FALSE(r.Read);
            EXPECT_NE(r.Message.find(std::to_string(count)), std::string::npos) << r.Message;
            expectSame(sample(), b);  // unchanged
        }
    }
    FieldBooks b;
    const DziReadResult missing = ReadDziTask(path("none.dzi"), b, grads_);
    EXPECT_FALSE(missing.Read);
    EXPECT_EQ(missing.Message, kDziMissing);
}

TEST_F(DziTaskTest, OddTextsReadAsTheyCan) {
    // Written as raw bytes to get texts the writer would not produce. The stream is a temporary
    // and closes at the end of the statement, before the read.
    std::ofstream(path("o.dzi"), std::ios::binary) << "[Ustawienia]\r\nIlosc punktow - grid_1=1\r\n"
                                                       "[K]\r\nS0=ABCDEFGHIJKLMNOPQRS\r\nL0=ŁĄKAŁĄKAŁĄKAŁĄKA\r\n"
                                                       "10=123,4567\r\n20=abc\r\n30=1e300\r\n";
    FieldBooks b;
    ASSERT_TRUE(ReadDziTask(path("o.dzi"), b, grads_).Read);
    // Names are cut to 15 characters, counted as letters and not as bytes: the 16-letter Polish
    // name loses just its last letter, though many of its letters take two bytes.
    EXPECT_EQ(b.Angles[0].Station, "ABCDEFGHIJKLMNO");
    EXPECT_EQ(b.Angles[0].LeftTarget, "ŁĄKAŁĄKAŁĄKAŁĄK");
    EXPECT_DOUBLE_EQ(b.Angles[0].LeftI, 123.4567);
    EXPECT_EQ(b.Angles[0].LeftII, NoValue);
    EXPECT_EQ(b.Angles[0].RightI, NoValue);
    // The file has no side count, which reads as no sides and is not an error.
    EXPECT_EQ(CountedSides(b), 0);
}

TEST(DziNumberTest, TextsToNumbers) {
    // Either a comma or a dot may mark the decimals, and outer spaces are ignored. A text that is
    // not wholly a number gives NoValue, with no partial result: 12abc does not become 12.
    const std::pair<const char*, double> cases[] = {
        {"123,4567", 123.4567}, {"-5.5", -5.5}, {" 7 ", 7}, {"+2", 2}, {"1,5,6", NoValue},
        {"abc", NoValue}, {"", NoValue}, {"1e20", NoValue}, {"-1e16", NoValue}, {"nan", NoValue},
        {"inf", NoValue}, {"12abc", NoValue},
    };
    for (const auto& [text, value] : cases) EXPECT_EQ(ParseDziNumber(text), value) << text;
}

}  // namespace
