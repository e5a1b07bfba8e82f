// Polar task files: the INI form written and read back, the older binary
// form and the DOS files.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "compute/basic/polartask.h"

namespace {

using namespace kavro::polar;

// Each test works in a folder of its own that TearDown removes, so the tests can reuse file names
// and leave nothing behind.
class PolarTaskTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X's in place, so it needs a writable buffer; dir_ takes the
        // name only after the call has succeeded.
        std::string tmpl = std::string(KAVRO_TEST_BINARY_DIR) + "/polartask-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string path(const std::string& name) const { return dir_ + "/" + name; }
    // Binary mode leaves line ends as they are on disk, so a test can look for "\r\n" itself.
    std::string read(const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // The unnamed stream closes at the end of the statement, so the bytes are in the file before
    // the next line reads it.
    void write(const std::string& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

    std::string dir_;
};

// Control rows carry X, Y and a direction in V3, V4 and V6, and point rows their input in V3 to
// V5. Row 3 stays empty, which makes row 4 the one behind a gap.
PolarTask sample(int mode) {
    PolarTask t;
    t.Mode = mode;
    auto c = [&](int k, const char* n, const char* code, double x, double y, double d) {
        t.Control[k].Number = n;
        t.Control[k].Code = code;
        t.Control[k].Values[V3] = x;
        t.Control[k].Values[V4] = y;
        t.Control[k].Values[V6] = d;
    };
    c(Station, "ST1", "", 5000.123456789, 7000.5, NoValue);
    c(Reference1, "R1", "PK", 5100, 7000, 12.3456);
    c(Reference2, "R2", "", 5000, 7100, 112.3466);
    // The rows lose one value after another: the first has all three, the second lacks V5, the
    // third lacks V4 and V5.
    const double in[][3] = {{10.5, 20.25, 101.5}, {200.0001, 35, NoValue}, {350, NoValue, NoValue}};
    for (int i = 0; i < 3; ++i) {
        t.Points[i].Number = "P" + std::to_string(i + 1);
        t.Points[i].Code = i == 0 ? "BUD" : "";
        t.Points[i].Values[V3] = in[i][0];
        t.Points[i].Values[V4] = in[i][1];
        t.Points[i].Values[V5] = in[i][2];
    }
    // Typed after an empty row: not saved.
    t.Points[4].Number = "LOST";
    t.Points[4].Values[V3] = 1;
    return t;
}

// Values are compared exactly, with no tolerance, so 5000.123456789 has to survive the text form
// to the last bit. Results in V6 and V7 are left out, which lets a computed task be compared with
// one just read.
bool sameInput(const PolarTask& a, const PolarTask& b) {
    if (a.Mode != b.Mode) return false;
    for (int k = 0; k < 3; ++k)
        if (a.Control[k].Number != b.Control[k].Number || a.Control[k].Code != b.Control[k].Code ||
            a.Control[k].Values[V3] != b.Control[k].Values[V3] || a.Control[k].Values[V4] != b.Control[k].Values[V4])
            return false;
    for (int i = 0; i < kPointRows; ++i)
        for (int v : {V3, V4, V5})
            if (a.Points[i].Values[v] != b.Points[i].Values[v] || a.Points[i].Number != b.Points[i].Number) return false;
    return true;
}

TEST_F(PolarTaskTest, SavedTaskReadsBackAndComputesTheSame) {
    for (int mode : {1, 0}) {
        PolarTask t = sample(mode);
        const std::string p = path(mode ? "ZAD1.BGN" : "zad0.bgn");
        WritePolarTask(p, t, {2, false});
        const std::string text = read(p);
        // Only mode 0 writes "Typ="; a file without it is read as mode 1.
        EXPECT_EQ(text.find("Typ=") != std::string::npos, mode == 0);
        EXPECT_NE(text.find("STx=5000.123456789"), std::string::npos);
        EXPECT_NE(text.find("1n=12.3456"), std::string::npos);
        EXPECT_EQ(text.find("LOST"), std::string::npos);
        // The key ending in n carries the direction, as 1n does for the first reference; the
        // station has none, so no such key may appear.
        EXPECT_EQ(text.find("STn"), std::string::npos);

        PolarTask back;
        // Starting from the opposite mode shows that the reader sets it, even when the file has no
        // "Typ=".
        back.Mode = 1 - mode;
        ASSERT_TRUE(ReadPolarTask(p, back));
        // Row 4 was not saved, so the expected task is emptied there before the two are compared.
        t.Points[4] = kavro::calc::CalcRow{"", "", std::vector<double>(kValues, NoValue)};
        EXPECT_TRUE(sameInput(t, back)) << mode;
        EXPECT_EQ(back.Points[2].Values[V4], NoValue);  // written as 1e20
        EXPECT_EQ(back.Control[Reference1].Values[V6], 12.3456);
        EXPECT_EQ(back.Control[Reference1].Code, "PK");

        // Both tasks compute from their own input, so equal results down to the last bit confirm
        // that nothing the computation uses was lost in the file.
        ComputePolar(t, {}, {});
        ComputePolar(back, {}, {});
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(back.Points[i].Values[V6], t.Points[i].Values[V6]) << i;
            EXPECT_EQ(back.Points[i].Values[V7], t.Points[i].Values[V7]) << i;
        }
        EXPECT_EQ(back.Misclosure, t.Misclosure);
    }
}

TEST_F(PolarTaskTest, RoundedCoordinatesAndAStationWithoutX) {
    PolarTask t = sample(1);
    WritePolarTask(path("R.BGN"), t, {2, true});
    // The line end belongs to the searched text: without it "5000.123456789" would match as well.
    EXPECT_NE(read(path("R.BGN")).find("STx=5000.12\r\n"), std::string::npos);
    // A text task whose station has no X stays a text task.
    t.Control[Station].Values[V3] = NoValue;
    WritePolarTask(path("E.BGW"), t, {2, false});
    PolarTask back;
    ASSERT_TRUE(ReadPolarTask(path("E.BGW"), back));
    EXPECT_EQ(back.Control[Station].Number, "ST1");
    EXPECT_EQ(back.Points[0].Number, "P1");
    // No E.TXT was written; the reader answers false here and does not throw.
    EXPECT_FALSE(ReadPolarTask(path("E.TXT"), back));
}

// One length byte, then the characters, then zeros up to the capacity: "ST" with capacity 10 gives
// 11 bytes, the first of them 2. The text must not be longer than the capacity, or the unsigned
// subtraction wraps round.
std::string shortString(const std::string& s, std::size_t capacity) {
    std::string out(1, static_cast<char>(s.size()));
    out += s;
    out.append(capacity - s.size(), '\0');
    return out;
}

// A record takes 11 + 9 + 4 * 8 = 52 bytes, with the numbers in the order of the arguments.
std::string record(const std::string& n, const std::string& code, double a, double b, double c, double d) {
    std::string out = shortString(n, 10) + shortString(code, 8);
    for (double v : {a, b, c, d}) {
        char bytes[8];
        std::memcpy(bytes, &v, 8);  // the test machine is little-endian, as the files
        out.append(bytes, 8);
    }
    return out;
}

TEST_F(PolarTaskTest, OlderBinaryTask) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The station comes first, then the two references, then the points. The 20 bytes at the end
    // are less than the 52 of a record.
    const std::string bytes = record("ST", "K1", 10, 20, 0, 1.0) + record("R1", "", 30, 40, 5.5, 0) +
                              record("R2", "", 50, 60, nan, 0) + record("P1", "ABCDEFGH", 100, 25, 7, 8) +
                              std::string(20, 'x');  // a short tail is ignored
    write(path("OLD.BGN"), bytes);
    PolarTask t;
    ASSERT_TRUE(ReadPolarTask(path("OLD.BGN"), t));
    // The mode comes from the station's last number: 1.0 here gives 1, and 0 in the one-record
    // task below gives 0.
    EXPECT_EQ(t.Mode, 1);
    EXPECT_EQ(t.Control[Station].Number, "ST");
    EXPECT_EQ(t.Control[Station].Values[V6], NoValue);
    EXPECT_EQ(t.Control[Reference1].Values[V6], 5.5);
    EXPECT_EQ(t.Control[Reference2].Values[V6], NoValue);  // not a number
    // The field holds eight characters, of which the task keeps five.
    EXPECT_EQ(t.Points[0].Code, "ABCDE");
    EXPECT_EQ(t.Points[0].Values[V4], 25);
    EXPECT_EQ(t.Points[0].Values[V7], 8);
    EXPECT_EQ(t.Points[1].Number, "");
    PolarTask zero;
    ReadPolarBinaryTask(record("ST", "", 1, 2, 0, 0), zero);
    EXPECT_EQ(zero.Mode, 0);

    // A control character in a number would break the INI file it is saved
    // to: it is dropped, and the task saves and reads back whole.
    PolarTask odd;
    // The empty third record fills the place of the second reference, so the record after it
    // becomes the first point.
    ReadPolarBinaryTask(record("S", "", 1, 2, 0, 0) + record("R", "", 3, 4, 0, 0) + record("", "", 0, 0, 0, 0) +
                            record("2\r0\n", "a\tb", 50.5, 1, 0, 0) + record("7", "", 60, 2, 0, 0),
                        odd);
    EXPECT_EQ(odd.Points[0].Number, "20");
    EXPECT_EQ(odd.Points[0].Code, "ab");
    WritePolarTask(path("ODD.BGN"), odd, {2, false});
    PolarTask back;
    // The text reader is called directly, so the saved file has to be in the INI form; finding
    // point 7 shows that the odd row before it did not cut the file short.
    ReadPolarTextTask(path("ODD.BGN"), back);
    EXPECT_EQ(back.Points[1].Number, "7");
    EXPECT_EQ(back.Points[1].Values[V3], 60);
}

TEST_F(PolarTaskTest, DosTasksTakeTheirModeFromTheName) {
    // Here the points come first and the last three records are the control: of five records two
    // are points, followed by the station and the references.
    const std::string bytes = record("P1", "", 100, 25, 7, 8) + record("P2", "", 101, 26, NoValue, NoValue) +
                              record("ST", "", 10, 20, 0, 0) + record("R1", "", 30, 40, 1.25, 0) +
                              record("R2", "", 50, 60, 2.5, 0);
    struct Case {
        const char* name;
        int mode;
    } cases[] = {{"ZAD.BG1", 1}, {"ZAD.BG2", 0}, {"zad.bg2", 0}};
    for (const Case& c : cases) {
        write(path(c.name), bytes);
        PolarTask t;
        // The opposite mode is set beforehand, so the right one can only come from the file name.
        t.Mode = 1 - c.mode;
        ASSERT_TRUE(ReadPolarTask(path(c.name), t));
        EXPECT_EQ(t.Mode, c.mode) << c.name;
        EXPECT_EQ(t.Control[Station].Number, "ST");
        EXPECT_EQ(t.Control[Reference2].Values[V6], 2.5);
        EXPECT_EQ(t.Points[1].Number, "P2");
        EXPECT_EQ(t.Points[0].Values[V6], 7);  // results of the file until computed
        EXPECT_EQ(t.Points[2].Number, "");
    }
    PolarTask t;
    // A single record cannot hold the station and both references, so the task stays as it was.
    ReadPolarDosTask(record("P1", "", 1, 1, 1, 1), true, t);  // fewer than three records
    EXPECT_EQ(t.Control[Station].Number, "");
    EXPECT_EQ(t.Points[0].Number, "");
}

}  // namespace
