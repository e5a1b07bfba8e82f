// The .nip task file: rows written and read back row for row, the rows kept
// up to the last with data, the settings, the old layout and the keys of
// init.INI that the window keeps.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "compute/traverses/precise/niptask.h"
#include "compute/traverses/precise/nipsettings.h"
#include "platform/ini/bigini.h"
#include "platform/testsupport/temp_folder.h"
#include "testline.h"

using namespace kavro::precise;
using namespace kavro::precise::test;

namespace {

class NipTaskTest : public kavro::testing::TempFolderTest {
protected:
    void write(const std::string& name, const std::string& text) const { std::ofstream(path(name)) << text; }
};

TEST_F(NipTaskTest, RowsComeBackRowForRow) {
    std::mt19937 gen(43);
    std::uniform_real_distribution<double> reading(-300000, 900000);
    PreciseLine line;
    line.Settings = {true, 2, true, 606400, 606600, 1000, 4, "RP7", 1234.5678, };
    auto maybe = [&](double v) { return gen() % 4 == 0 ? NoValue : std::round(v * 1000) / 1000; };
    for (int i = 1; i <= 60; ++i) {
        PreciseLevellingRow& r = line.Rows[i];
        if (i % 7 == 0) continue;  // empty rows inside the line
        r.Number = i % 5 == 0 ? "" : "P" + std::to_string(i);
        r.Code = i % 3 == 0 ? "RP" : "";
        r.Distance = maybe(25.4 + i);
        r.LeftI = maybe(reading(gen));
        r.RightI = maybe(reading(gen));
        r.LeftII = maybe(reading(gen));
        r.RightII = maybe(reading(gen));
        r.IntermediateLeftI = maybe(reading(gen));
        r.IntermediateRightI = maybe(reading(gen));
        r.IntermediateLeftII = maybe(reading(gen));
        r.IntermediateRightII = maybe(reading(gen));
        r.H = maybe(100 + i * 0.1234);
    }
    line.Rows[26].Distance = 51.4;
    // A last row with only a code and a distance is data too.
    line.Rows[64].Code = "K";
    line.Rows[64].Distance = 12.25;
    WriteNipTask(path("a.nip"), line, {2, 4});
    PreciseLine back;
    const NipReadResult res = ReadNipTask(path("a.nip"), back, PreciseSettings{});
    EXPECT_EQ(res.Version, 2);
    EXPECT_EQ(back.Settings, line.Settings);
    for (int i = 1; i <= kMaxRows; ++i) EXPECT_EQ(back.Rows[i], line.Rows[i]) << "row " << i;
    TBigIniFile ini(path("a.nip"));
    EXPECT_EQ(ini.ReadString("26", "3", ""), "51.4");  // the distance keeps its decimals
    EXPECT_FALSE(ini.SectionExists("65"));
    EXPECT_TRUE(ini.SectionExists("63"));  // an empty row before the last is written
}

TEST_F(NipTaskTest, RowSevenHundredIsNeverWritten) {
    PreciseLine line;
    for (int i = 1; i <= kMaxRows; ++i) line.Rows[i] = Sight(std::to_string(i), 1.0);
    WriteNipTask(path("full.nip"), line, {});
    TBigIniFile ini(path("full.nip"));
    EXPECT_TRUE(ini.SectionExists("699"));
    EXPECT_FALSE(ini.SectionExists("700"));
    // Read: row 700 is taken when a file has it.
    write("700.nip", "[700]\n1=Z\n4=5\n");
    PreciseLine back;
    ReadNipTask(path("700.nip"), back, {});
    EXPECT_EQ(back.Rows[700].Number, "Z");
    EXPECT_EQ(back.Rows[700].LeftI, 5);
}

TEST_F(NipTaskTest, SettingsOfOlderFiles) {
    struct Case {
        const char* name;
        const char* text;
        bool secondRun, cm;
        int readingDecimals;
        double intermediateI, intermediateII, reducedI, reducedII;
    };
    const Case cases[] = {
        // Ver 0: key "6" is one reduced intermediate reading, chosen by "Drugi"
        {"ver0 drugi", "[Niwelacja]\nDrugi=1\n[1]\n1=A\n6=1234.5\n", true, true, 0, NoValue, NoValue, NoValue, 1234.5},
        {"ver0", "[Niwelacja]\nDrugi=0\n[1]\n1=A\n6=1234.5\n", false, true, 0, NoValue, NoValue, 1234.5, NoValue},
        {"ver2", "[Niwelacja]\nVer=2\nLata=0\njednostki=2\n[1]\n1=A\n6=1234.5\n8=7\n", false, false, 2, 1234.5, 7,
         NoValue, NoValue},
        {"tenths", "[Niwelacja]\nVer=1\nDziesiate_mm=1\n[1]\n1=A\n", false, true, 1, NoValue, NoValue, NoValue, NoValue},
    };
    for (const Case& c : cases) {
        write("old.nip", c.text);
        PreciseLine line;
        line.Rows[5].Number = "stale";
        ReadNipTask(path("old.nip"), line, {});
        EXPECT_EQ(line.Settings.SecondRunForIntermediates, c.secondRun) << c.name;
        EXPECT_EQ(line.Settings.CentimetreDivision, c.cm) << c.name;
        EXPECT_EQ(line.Settings.ReadingDecimals, c.readingDecimals) << c.name;
        EXPECT_EQ(line.Settings.LowerDifference, kScaleConstant) << c.name;
        EXPECT_EQ(line.Rows[1].IntermediateLeftI, c.intermediateI) << c.name;
        EXPECT_EQ(line.Rows[1].IntermediateLeftII, c.intermediateII) << c.name;
        EXPECT_EQ(line.Rows[1].ReducedIntermediateI, c.reducedI) << c.name;
        EXPECT_EQ(line.Rows[1].ReducedIntermediateII, c.reducedII) << c.name;
        EXPECT_EQ(line.Rows[5].Number, "") << c.name;
    }
    // A Ver 0 intermediate is recomputed away and not written again.
    write("v0.nip", "[Niwelacja]\n[1]\n1=A\n4=100\n6=1234.5\n");
    PreciseLine line;
    ReadNipTask(path("v0.nip"), line, {});
    FakeHost fake;
    fake.Table = {{"A", 1.0}};
    PreciseHost host = fake.Host();
    PreciseResults res;
    ComputePreciseLine(line, host, true, res);
    EXPECT_FALSE(Present(line.Rows[1].ReducedIntermediateI));
    WriteNipTask(path("v2.nip"), line, {});
    TBigIniFile ini(path("v2.nip"));
    EXPECT_FALSE(ini.ValueExists("1", "6"));
    // A missing file: the defaults, empty rows.
    PreciseSettings defaults;
    defaults.HeightDecimals = 5;
    const NipReadResult missing = ReadNipTask(path("none.nip"), line, defaults);
    EXPECT_TRUE(missing.Missing);
    EXPECT_EQ(line.LastDataRow(), 0);
    EXPECT_EQ(line.Settings.HeightDecimals, 5);
    // Values that cannot be held are absent.
    write("bad.nip", "[1]\n1=A\n4=1e300\n5=nan\n4a=12\n");
    ReadNipTask(path("bad.nip"), line, {});
    EXPECT_EQ(line.Rows[1].LeftI, NoValue);
    EXPECT_EQ(line.Rows[1].LeftII, NoValue);
    EXPECT_EQ(line.Rows[1].RightI, 12);
}

TEST_F(NipTaskTest, WindowSettingsInInit) {
    write("init.INI", "[Niwelacja]\nInny=5\n[tabele]\nauto=1\n");
    EXPECT_EQ(ReadWindowSettings(path("init.INI")), WindowSettings{});
    const WindowSettings s{true, 2, false};
    WriteWindowSettings(path("init.INI"), s);
    EXPECT_EQ(ReadWindowSettings(path("init.INI")), s);
    TBigIniFile ini(path("init.INI"));
    EXPECT_EQ(ini.ReadString("Niwelacja", "Inny", ""), "5");  // other keys stay
    EXPECT_EQ(ini.ReadString("tabele", "auto", ""), "1");
    // "Jednostki" of a task and "jednostki" of init.INI: one key, any case.
    write("mixed.INI", "[Niwelacja]\nJednostki=1\n");
    EXPECT_EQ(ReadWindowSettings(path("mixed.INI")).ReadingDecimals, 1);
    write("odd.INI", "[Niwelacja]\njednostki=7\n");
    EXPECT_EQ(ReadWindowSettings(path("odd.INI")).ReadingDecimals, 0);
}

}  // namespace
