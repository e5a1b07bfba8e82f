// Station task files: .tch, the old binary form, the DOS form and the text
// form, each written (where it is written) and read back.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "compute/tachymetry/tachtask.h"
#include "platform/binrec/binrec.h"
#include "platform/ini/bigini.h"

namespace {

using namespace kavro::tachy;

class TachTaskTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = std::string(KAVRO_TEST_BINARY_DIR) + "/tachtask-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string path(const std::string& name) const { return dir_ + "/" + name; }
    static std::string read(const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static void write(const std::string& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

    std::string dir_;
};

ObservationRow row(const std::string& number, double d, double hz, double v, double hc = NoValue) {
    ObservationRow r;
    r.Number = number;
    r.Distance = d;
    r.Direction = hz;
    r.Vertical = v;
    r.TargetHeight = hc;
    return r;
}

// A station using every field: references, codes, offsets, a height
// reference, and rows after the last direction.
Station sample() {
    Station st;
    st.Data.Number = "ST1";
    st.Data.InstrumentHeight = 1.52;
    st.Data.Date = "2026-12-17";
    st.Data.Time = "09:30";
    st.Data.Remarks = "pochmurno ~ wiatr\ndruga linia";
    st.Distances = DistanceMode::Spatial;
    st.Verticals = VerticalMode::Zenith;
    st.Rows[1] = row("1001", 120.45, 0, 99.8765, 1.5);
    st.Rows[1].Reference = true;
    st.Rows[2] = row("1002", 98.12, 153.2345, 100.1234);
    st.Rows[2].Reference = true;
    st.Rows[2].Code = "KR";
    st.Rows[3] = row("12", 20, 210.5, 101.25, 1.8);
    st.Rows[3].Offset = -2.125;
    st.Rows[3].HeightReference = true;
    st.Rows[4] = row("13", 25.5, 300.125, 99.5);
    // Rows after the last direction keep their data.
    st.Rows[5] = row("14", 30.25, NoValue, 98.5);
    st.Rows[6].Number = "15";
    return st;
}

void expectSameRows(const Station& a, const Station& b, int rows, bool offsets = true) {
    for (int r = 1; r <= rows; ++r) {
        SCOPED_TRACE("row " + std::to_string(r));
        const ObservationRow &x = a.Rows[r], &y = b.Rows[r];
        EXPECT_EQ(x.Number, y.Number);
        EXPECT_EQ(x.Code, y.Code);
        EXPECT_DOUBLE_EQ(x.Distance, y.Distance);
        EXPECT_DOUBLE_EQ(x.Direction, y.Direction);
        EXPECT_DOUBLE_EQ(x.Vertical, y.Vertical);
        EXPECT_DOUBLE_EQ(x.TargetHeight, y.TargetHeight);
        EXPECT_EQ(x.Reference, y.Reference);
        if (offsets) {
            EXPECT_DOUBLE_EQ(x.Offset, y.Offset);
            EXPECT_EQ(x.HeightReference, y.HeightReference);
        }
    }
}

TEST_F(TachTaskTest, TchRoundTripsEveryField) {
    const Station st = sample();
    WriteTchTask(path("a.tch"), st, {3, 3});
    Station back;
    back.Rows[9].Number = "left over";
    const ReadResult res = ReadTchTask(path("a.tch"), back);
    ASSERT_TRUE(res.ok());
    EXPECT_FALSE(res.Binary);
    EXPECT_EQ(back.Data.Number, "ST1");
    EXPECT_DOUBLE_EQ(back.Data.InstrumentHeight, 1.52);
    EXPECT_EQ(back.Data.Date, "2026-12-17");
    EXPECT_EQ(back.Data.Time, "09:30");
    EXPECT_EQ(back.Data.Remarks, "pochmurno ~ wiatr\ndruga linia");
    EXPECT_EQ(back.Distances, DistanceMode::Spatial);
    EXPECT_EQ(back.Verticals, VerticalMode::Zenith);
    expectSameRows(st, back, 6);
    EXPECT_TRUE(back.Rows[9].Number.empty());
    EXPECT_EQ(back.Rows.LastDataRow(), 6);
}

TEST_F(TachTaskTest, TchKeysAsOtherReadersExpectThem) {
    Station st = sample();
    st.Rows[1].X = 5000.12345;
    st.Rows[1].Y = 6000.5;
    st.Rows[1].H = 101.2345;
    WriteTchTask(path("a.tch"), st, {2, 2});
    TBigIniFile ini(path("a.tch"));
    EXPECT_EQ(ini.ReadString("0", "ST", ""), "ST1");
    EXPECT_EQ(ini.ReadString("0", "i", ""), "1.52");
    EXPECT_EQ(ini.ReadString("0", "Uwagi", ""), "pochmurno ~^ wiatr~~druga linia");
    EXPECT_EQ(ini.ReadString("0", "D_zred", ""), "0");
    EXPECT_EQ(ini.ReadString("0", "DH", ""), "0");
    EXPECT_EQ(ini.ReadString("1", "11", ""), "5000.123");
    EXPECT_EQ(ini.ReadString("1", "12", ""), "6000.5");
    EXPECT_EQ(ini.ReadString("1", "13", ""), "101.235");
    EXPECT_EQ(ini.ReadString("1", "7", ""), "1");
    EXPECT_EQ(ini.ReadString("2", "13", ""), "1e20");
    EXPECT_FALSE(ini.ValueExists("2", "6"));
    EXPECT_FALSE(ini.ValueExists("2", "20"));
    EXPECT_EQ(ini.ReadString("3", "20", ""), "-2.125");
    EXPECT_EQ(ini.ReadString("3", "8", ""), "1");
    EXPECT_EQ(ini.ReadString("5", "3", ""), "1e20");
    EXPECT_TRUE(ini.SectionExists("6"));
    EXPECT_FALSE(ini.SectionExists("7"));
}

TEST_F(TachTaskTest, RemarksEscapes) {
    struct Case {
        const char* text;
        const char* stored;
    } cases[] = {
        {"a\nb", "a~~b"},
        {"a\r\nb", "a~~b"},
        {"~", "~^"},
        {"\n~", "~~~^"},
        {"~\n", "~^~~"},
        {"a~~b", "a~^~^b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(EncodeRemarks(c.text), c.stored);
        std::string normal = c.text;
        if (normal == "a\r\nb") normal = "a\nb";
        EXPECT_EQ(DecodeRemarks(c.stored), normal);
    }
    // Older files: "~~" a line end, a lone "~" a CR.
    EXPECT_EQ(DecodeRemarks("a~b~~c"), "a\nb\nc");
}

TEST_F(TachTaskTest, TchDefaultsAndCodeDot) {
    write(path("b.tch"), "[0]\r\nST=7\r\n[1]\r\n1=100\r\n2=1.\r\n3=12.5\r\n");
    Station st;
    ASSERT_TRUE(ReadTchTask(path("b.tch"), st).ok());
    EXPECT_EQ(st.Distances, DistanceMode::Reduced);
    EXPECT_EQ(st.Verticals, VerticalMode::Zenith);
    EXPECT_DOUBLE_EQ(st.Data.InstrumentHeight, 0);
    EXPECT_EQ(st.Data.Date, kEmptyDate);
    EXPECT_EQ(st.Data.Time, kEmptyTime);
    EXPECT_EQ(st.Rows[1].Code, "1");
    EXPECT_TRUE(st.Rows[1].Reference);
    EXPECT_DOUBLE_EQ(st.Rows[1].Direction, 12.5);
    EXPECT_EQ(st.Rows[1].Distance, NoValue);
}

TEST_F(TachTaskTest, TchReadsPastManyEmptySections) {
    std::string text = "[0]\r\nST=5\r\n";
    for (int k = 1; k <= 30; ++k) text += "[" + std::to_string(k) + "]\r\n1=\r\n3=1e20\r\n4=1e20\r\n5=1e20\r\n";
    text += "[31]\r\n1=99\r\n3=10\r\n";
    write(path("c.tch"), text);
    Station st;
    ASSERT_TRUE(ReadTchTask(path("c.tch"), st).ok());
    EXPECT_EQ(st.Rows[31].Number, "99");
    EXPECT_DOUBLE_EQ(st.Rows[31].Direction, 10);
}

TEST_F(TachTaskTest, TchWithSectionsButNoDataIsNotBinary) {
    Station empty;
    WriteTchTask(path("e.tch"), empty, {2, 2});
    Station st;
    const ReadResult res = ReadTchTask(path("e.tch"), st);
    ASSERT_TRUE(res.ok());
    EXPECT_FALSE(res.Binary);
    EXPECT_EQ(st.Rows.LastDataRow(), 0);
    EXPECT_TRUE(st.Data.Number.empty());
}

TEST_F(TachTaskTest, TchValuesNotFiniteOrHugeAreAbsent) {
    write(path("f.tch"), "[1]\r\n1=1\r\n3=nan\r\n4=inf\r\n5=-1e300\r\n6=2e10\r\n20=5\r\n");
    Station st;
    ASSERT_TRUE(ReadTchTask(path("f.tch"), st).ok());
    EXPECT_EQ(st.Rows[1].Direction, NoValue);
    EXPECT_EQ(st.Rows[1].Distance, NoValue);
    EXPECT_EQ(st.Rows[1].Vertical, NoValue);
    EXPECT_EQ(st.Rows[1].TargetHeight, NoValue);
    EXPECT_DOUBLE_EQ(st.Rows[1].Offset, 5);
}

TEST_F(TachTaskTest, MissingTchReadsNothing) {
    Station st = sample();
    EXPECT_EQ(ReadTchTask(path("none.tch"), st).Outcome, ReadOutcome::Missing);
    EXPECT_EQ(st.Rows.LastDataRow(), 0);
}

}  // namespace
