// The map transformation's task file: written and read back, numbers kept
// whole, absent values absent, reading stopping where writing stopped.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "compute/transform/maptransformtask.h"

namespace {

using namespace kavro::transform;

// Writes map transformation tasks to files in a temporary directory made for each test, reads them
// back and compares the fields. Some tests look at the raw text or supply it by hand, so the
// layout is checked apart from the writer and reader agreeing with each other. The directory and
// its files are removed after each test.
class MapTransformTaskTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = std::string(KAVRO_TEST_BINARY_DIR) + "/trf-XXXXXX";
        // mkdtemp replaces the X's in place, so it needs a writable buffer, and tmpl holds the
        // real name afterwards.
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string file(const std::string& name) const { return dir_ + "/" + name; }
    static std::string text(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::string dir_;
};

TEST_F(MapTransformTaskTest, WrittenRowsReadBackWholeUpToTheFirstEmptyRow) {
    MapTransformTask t;
    t.kind = MapFitKind::Affine;
    // The numbers have 11 and 7 characters, the longest that reading keeps uncut.
    t.rows[0] = {"12345678901", 5500000.125, 7500000.5, "W-12345", 5500010.25, 7500020.75};
    t.rows[1] = {"2", 10, 20, "", NoValue, NoValue};  // primary only
    t.rows[2] = {"3", NoValue, NoValue, "3w", 1, 2};  // secondary only
    t.rows[4] = {"5", 1, 1, "5", 1, 1};               // after an empty row: not written
    ASSERT_TRUE(WriteMapTransformTask(file("a.trf"), t, 3));
    const std::string written = text(file("a.trf"));
    EXPECT_NE(written.find("Helm=0"), std::string::npos) << written;
    EXPECT_NE(written.find("1=12345678901"), std::string::npos) << written;
    // An absent coordinate is written as 1e20 rather than left out.
    EXPECT_NE(written.find("7=1e20"), std::string::npos) << written;
    // Sections count from 1, so [D4] would be rows[3], the empty row that ends the writing;
    // rows[4] is lost although it is filled.
    EXPECT_EQ(written.find("[D4]"), std::string::npos) << written;

    MapTransformTask r;
    // Shows that reading clears rows the file does not have, instead of merging into the old task.
    r.rows[6].NumberP = "stale";
    ASSERT_TRUE(ReadMapTransformTask(file("a.trf"), r));
    EXPECT_EQ(r.kind, MapFitKind::Affine);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const MapAdjustmentRow &a = t.rows[static_cast<std::size_t>(i)], &b = r.rows[static_cast<std::size_t>(i)];
        EXPECT_EQ(b.NumberP, a.NumberP);
        EXPECT_EQ(b.NumberW, a.NumberW);
        EXPECT_DOUBLE_EQ(b.Xp, a.Xp);
        EXPECT_DOUBLE_EQ(b.Yp, a.Yp);
        EXPECT_DOUBLE_EQ(b.Xw, a.Xw);
        EXPECT_DOUBLE_EQ(b.Yw, a.Yw);
    }
    for (std::size_t i = 3; i < r.rows.size(); ++i) {
        EXPECT_EQ(r.rows[i].NumberP, "");
        EXPECT_FALSE(present(r.rows[i].Xp));
    }
}

TEST_F(MapTransformTaskTest, ReadingTakesTheLayoutAndItsLimits) {
    struct Case {
        const char* what;
        const char* text;
        MapFitKind kind;
        const char* numberP;
        const char* numberW;
        double xp;
        bool secondRow;
    };
    // In the last case abc and 1e25 both count as absent, so [D1] is an empty row: its number x is
    // dropped and reading stops before the valid [D2]. In the middle case a lone primary X is
    // enough to keep [D2].
    const Case cases[] = {
        {"no Helm key is Helmert", "[D1]\n1=7\n3=1.5\n4=2\n7=3\n8=4\n", MapFitKind::Helmert, "7", "", 1.5, false},
        {"long numbers cut to their fields", "[T]\nHelm=1\n[D1]\n1=123456789012345\n5=ABCDEFGHIJ\n3=1\n7=2\n[D2]\n3=5\n",
         MapFitKind::Helmert, "12345678901", "ABCDEFG", 1, true},
        {"unreadable coordinates are absent", "[T]\nHelm=0\n[D1]\n1=x\n3=abc\n7=1e25\n[D2]\n3=1\n7=1\n",
         MapFitKind::Affine, "", "", NoValue, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // it is read.
        std::ofstream(file("b.trf"), std::ios::binary) << c.text;
        MapTransformTask r;
        ASSERT_TRUE(ReadMapTransformTask(file("b.trf"), r));
        EXPECT_EQ(r.kind, c.kind);
        EXPECT_EQ(r.rows[0].NumberP, c.numberP);
        EXPECT_EQ(r.rows[0].NumberW, c.numberW);
        EXPECT_EQ(r.rows[0].Xp, c.xp);
        EXPECT_EQ(present(r.rows[1].Xp), c.secondRow);
    }
    MapTransformTask r;
    // A task without rows is written as a file that reads back empty, also
    // over an older task.
    std::ofstream(file("empty.trf"), std::ios::binary) << "[T]\nHelm=0\n[D1]\n3=1\n7=2\n";
    // The older file has Helm=0 and one row; reading back Helmert and no row proves that neither
    // survived the write.
    ASSERT_TRUE(WriteMapTransformTask(file("empty.trf"), MapTransformTask{}, 2));
    ASSERT_TRUE(ReadMapTransformTask(file("empty.trf"), r));
    EXPECT_EQ(r.kind, MapFitKind::Helmert);
    EXPECT_FALSE(present(r.rows[0].Xp));
    EXPECT_FALSE(ReadMapTransformTask(file("missing.trf"), r));
    // A directory can't be read as a task, so it fails just as a missing file does.
    EXPECT_FALSE(ReadMapTransformTask(dir_, r));
}

}  // namespace
