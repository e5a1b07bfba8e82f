// Task files of the coordinate transformation (INI and the older binary
// layout, packed angles) and the import of received point records.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "compute/transform/task.h"
#include "platform/ini/bigini.h"

namespace {

using namespace kavro::transform;
namespace fs = std::filesystem;

// Creates the directory when needed. Files stay there and a later write under the same name
// replaces them, so tests that must not disturb each other need different names.
std::string scratch(const std::string& name) {
    const fs::path dir = fs::path(KAVRO_TEST_BINARY_DIR) / "task_scratch";
    fs::create_directories(dir);
    return (dir / name).string();
}

// The temporary stream closes at the end of the statement, so the file can be read straight
// afterwards. Binary mode keeps \r\n and zero bytes as they are.
void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

PointRecord pt(const std::string& n, double x, double y, double h = NoValue, const std::string& code = "") {
    PointRecord p;
    p.number = n;
    p.X = x;
    p.Y = y;
    p.H = h;
    p.code = code;
    return p;
}

// Writes and reads a task in each fit mode, and checks what the file drops as well as what it
// keeps.
TEST(TaskFile, HelmertAndAffineTasksRoundTrip) {
    for (TransformMode mode : {TransformMode::Helmert, TransformMode::Affine}) {
        TransformTask t;
        t.mode = mode;
        t.hausbrandt = false;
        t.divideByNMinus2 = false;
        t.givenU = 0.000123456789;
        t.givenV = 0.999;
        t.lastHelmert.u = 0.01234567891234;
        // The third row has no Xp and ends the stored list, so the complete "after" row behind it
        // must not come back.
        t.adjustment = {{pt("1", 5500000.125, 4600000.5, NoValue, "ab"), pt("1w", 5510000.25, 7490000.75)},
                        {pt("2", 5501000, 4601000), pt("", 5511000, 7491000, NoValue, "xy")},
                        {pt("gap", NoValue, 1), pt("3", 1, 1)},
                        {pt("after", 1, 1), pt("after", 1, 1)}};
        // The secondary coordinates are results. They are given here to show that they are not
        // kept, while the secondary number is.
        t.transformed = {{pt("10", 5500500.5, 4600500.5, 123.456), pt("10w", 5510500, 7490500, 1)},
                         {pt("11", 5500600, 4600600, NoValue, "KOD"), pt("", 1, 2)}};
        const std::string path = scratch(mode == TransformMode::Helmert ? "h.trf" : "a.trf");
        // The pair gives the decimals of coordinates and of heights: 5500000.125 survives with
        // three, and 123.456 becomes 123.46 with two.
        ASSERT_TRUE(WriteTransformTask(path, t, {3, 2}));
        const std::string text = readText(path);
        // One comparison checks both modes: Helm= must be there for affine and must be missing for
        // Helmert.
        EXPECT_EQ(text.find("Helm=") != std::string::npos, mode == TransformMode::Affine) << text;
        // Compares the first ten decimals of the last computed u; what may follow them is left
        // open.
        EXPECT_NE(text.find("u_obl=0.0123456789"), std::string::npos) << text;
        EXPECT_EQ(text.find("M_uk"), std::string::npos);
        EXPECT_EQ(text.find("[after]"), std::string::npos);

        TransformTask r;
        ASSERT_TRUE(ReadTransformTask(path, r));
        EXPECT_EQ(r.mode, mode);
        EXPECT_FALSE(r.hausbrandt);
        EXPECT_FALSE(r.divideByNMinus2);
        EXPECT_DOUBLE_EQ(r.givenU, 0.000123457);  // nine decimals
        EXPECT_DOUBLE_EQ(r.givenV, 0.999);
        // A task of either fit reads back with the secondary system set to 1, which ReadTaskFile
        // of the controller sets as well.
        EXPECT_EQ(r.secondary.main, 1);
        // Rows 1 and 2, then the first row without Xp (read empty), nothing after.
        ASSERT_EQ(r.adjustment.size(), 3u);
        EXPECT_EQ(r.adjustment[0].p.number, "1");
        EXPECT_EQ(r.adjustment[0].p.code, "ab");
        EXPECT_DOUBLE_EQ(r.adjustment[0].p.X, 5500000.125);
        EXPECT_DOUBLE_EQ(r.adjustment[0].w.Y, 7490000.75);
        EXPECT_EQ(r.adjustment[1].w.number, "");
        EXPECT_EQ(r.adjustment[1].w.code, "xy");
        EXPECT_EQ(r.adjustment[2].p.X, NoValue);
        // Two rows were written; the third is the empty row that ends the list. ASSERT stops the
        // test here, before the indexing below could run past the end.
        ASSERT_EQ(r.transformed.size(), 3u);
        EXPECT_EQ(r.transformed[0].w.number, "10w");  // secondary number kept
        EXPECT_EQ(r.transformed[0].w.X, NoValue);     // its coordinates not
        EXPECT_DOUBLE_EQ(r.transformed[0].p.H, 123.46);
        EXPECT_EQ(r.transformed[1].p.code, "KOD");
        EXPECT_EQ(r.transformed[1].p.H, NoValue);
        EXPECT_EQ(r.transformed[2].p.X, NoValue);
    }
}

TEST(TaskFile, BetweenSystemsTaskKeepsTheSystemsAndDegreeDecimals) {
    TransformTask t;
    t.mode = TransformMode::BetweenSystems;
    t.globalCorrections = true;
    // Geographic kind 0 holds degrees, so the task's two decimals must not be applied: 0.01 degree
    // of latitude is about 1.1 km on the ground. The file gets eight decimals instead, as the
    // checks on keys 3 and 4 show.
    t.primary = {4, -1, -1, -1, 0, -1};
    t.secondary = {1, -1, 4, -1, -1, -1};
    t.transformed = {{pt("1", 52.0866017895, 21.0123456789, 100.5), pt("1w", 5, 5)}};
    const std::string path = scratch("m.trf");
    ASSERT_TRUE(WriteTransformTask(path, t, {2, 2}));
    const std::string text = readText(path);
    EXPECT_NE(text.find("3=52.08660179"), std::string::npos) << text;
    EXPECT_NE(text.find("4=21.01234568"), std::string::npos) << text;
    EXPECT_NE(text.find("p_g=0"), std::string::npos) << text;
    TransformTask r;
    ASSERT_TRUE(ReadTransformTask(path, r));
    EXPECT_EQ(r.mode, TransformMode::BetweenSystems);
    EXPECT_TRUE(r.globalCorrections);
    // Compares the whole choice, so the unused fields must come back as -1 too.
    EXPECT_EQ(r.primary, (SystemChoice{4, -1, -1, -1, 0, -1}));
    EXPECT_EQ(r.secondary, (SystemChoice{1, -1, 4, -1, -1, -1}));
    EXPECT_DOUBLE_EQ(r.transformed[0].p.X, 52.08660179);  // decimal degrees stay decimal degrees
    EXPECT_DOUBLE_EQ(r.transformed[0].p.Y, 21.01234568);
}

// Older files pack an angle as DDMMSS in one number. Kind 0 occurs in both forms: 520511.76 is
// unpacked here, while 52.08660179 in the test above stays as it is.
TEST(TaskFile, PackedAnglesOfOlderFilesAreReadAsDecimalDegrees) {
    struct Case {
        const char* pg;   // primary geographic kind, "" for a 1992 primary
        const char* x;
        const char* y;
        double wantX, wantY;
    };
    // 520511.76 is 52 + 5/60 + 11.76/3600 = 52.0866. The last two cases hold metres, and there the
    // same kind of number must stay untouched.
    const Case cases[] = {
        {"0", "520511.76", "210044.4444", 52.0866, 21.0 + 0.0 / 60 + 44.4444 / 3600},  // packed
        {"1", "52.0866", "21.5", 52.0866, 21.5},                                        // plain degrees
        {"2", "3650000.5", "1400000.25", 3650000.5, 1400000.25},                        // xyz: metres
        {"", "520511.76", "210044.4444", 520511.76, 210044.4444},                       // plane system
    };
    for (const Case& c : cases) {
        std::string ini = "[T]\r\nM_uk=1\r\n[Uk]\r\n";
        // A non-empty kind selects the geographic system 4; an empty one selects system 2, which
        // has no kind to write.
        ini += std::string(*c.pg ? "p=4\r\np_g=" + std::string(c.pg) : "p=2") + "\r\nw=2\r\n";
        // Section [1] is the first row, with its number under key 1, X under 3 and Y under 4.
        ini += std::string("[1]\r\n1=A\r\n3=") + c.x + "\r\n4=" + c.y + "\r\n";
        const std::string path = scratch("packed.trf");
        writeBytes(path, ini);
        TransformTask r;
        ASSERT_TRUE(ReadTransformTask(path, r));
        ASSERT_FALSE(r.transformed.empty());
        EXPECT_NEAR(r.transformed[0].p.X, c.wantX, 1e-10) << c.x;
        EXPECT_NEAR(r.transformed[0].p.Y, c.wantY, 1e-10) << c.y;
    }
    // The packing itself, with the carries of rounded seconds.
    const struct {
        // 14.999999999999 has seconds that round to 60; they must carry into minutes and degrees,
        // giving 150000 and not 145960. 0.5 has no degrees and packs to 3000.
        double deg, packed;
    } pk[] = {{52.0866, 520511.76}, {21.5, 213000}, {14.999999999999, 150000}, {0.5, 3000}};
    for (const auto& p : pk) {
        EXPECT_NEAR(PackDDMMSS(p.deg), p.packed, 1e-6) << p.deg;
        // The packed form has lost the digits behind the rounded seconds, so the expected value is
        // rounded too: 14.999999999999 comes back as 15.
        EXPECT_NEAR(UnpackDDMMSS(p.packed), std::round(p.deg * 1e6) / 1e6, 1e-9) << p.packed;
    }
}

// --- the older binary layout ---

void putStr(std::string& rec, std::size_t at, std::size_t size, const std::string& s, int len = -1) {
    // The first byte of a field is the length and the characters follow it. len replaces that byte
    // alone, which lets a test claim more characters than the field can hold.
    rec[at] = static_cast<char>(len < 0 ? s.size() : static_cast<std::size_t>(len));
    // The length byte uses one place, so a field of 12 bytes takes at most 11 characters and the
    // loop cannot write into the next field.
    for (std::size_t i = 0; i < s.size() && i + 1 < size; ++i) rec[at + 1 + i] = s[i];
}
// Writes the lowest byte first by shifting, so the test data is the same on a machine of either
// byte order.
void putF64(std::string& rec, std::size_t at, double d) {
    std::uint64_t u;
    std::memcpy(&u, &d, sizeof u);
    for (int i = 0; i < 8; ++i) rec[at + static_cast<std::size_t>(i)] = static_cast<char>((u >> (8 * i)) & 0xFF);
}
// One record of 88 bytes: each side has number (12), X, Y and H (8 each) and code (8), which makes
// 44 bytes.
std::string record(const std::string& np, double xp, double yp, const std::string& cp, const std::string& nw, double xw,
                   double yw, const std::string& cw) {
    std::string r(88, '\0');
    putStr(r, 0, 12, np);
    putF64(r, 12, xp);
    putF64(r, 20, yp);
    putF64(r, 28, 99);  // heights are not read
    putStr(r, 36, 8, cp);
    putStr(r, 44, 12, nw);
    putF64(r, 56, xw);
    putF64(r, 64, yw);
    putF64(r, 72, 99);
    putStr(r, 80, 8, cw);
    return r;
}

// The layout is positional: 500 adjustment records, then one record holding the mode, then the
// points to transform until the data ends.
TEST(TaskFile, OlderBinaryLayoutIsRead) {
    // The literal is split after \xa3 because a hex escape takes in all hex digits that follow,
    // and the 1 would become part of it.
    std::string bytes = record("1", 100, 200, "K\xa3", "\xa3" "1", 1100, 1200, "");  // cp1250 Ł
    std::string odd = record("2", 300, 400, "", "2w", 1300, 1400, "");
    putStr(odd, 0, 12, "ABCDEFGHIJK", 200);  // length byte beyond the field: cut to the field
    putF64(odd, 56, std::nan(""));            // not a number: absent
    bytes += odd;
    // Zero records fill places 2 to 499, so that the mode record lands at index 500. One more or
    // less would make the reader take the mode from another record.
    for (int i = 2; i < 500; ++i) bytes += std::string(88, '\0');
    std::string mode(88, '\0');
    // The mode sits where a point record has its primary X, at byte 12.
    putF64(mode, 12, 1.0);  // affine
    bytes += mode;
    bytes += record("t1", 150, 250, "", "t1w", 0, 0, "");
    bytes += record("t2", 160, 260, "", "", 5, 6, "");
    bytes += std::string(40, 'x');  // a partial record is ignored
    const std::string path = scratch("old.trf");
    writeBytes(path, bytes);
    TransformTask r;
    ASSERT_TRUE(ReadTransformTask(path, r));
    EXPECT_EQ(r.mode, TransformMode::Affine);
    // The zero-filled records count as rows too, so the full table of 500 comes back.
    ASSERT_EQ(r.adjustment.size(), 500u);
    EXPECT_EQ(r.adjustment[0].p.code, "KŁ");
    EXPECT_EQ(r.adjustment[0].w.number, "Ł1");
    EXPECT_EQ(r.adjustment[0].w.X, 1100);
    EXPECT_EQ(r.adjustment[0].p.H, NoValue);
    EXPECT_EQ(r.adjustment[1].p.number, "ABCDEFGHIJK");
    EXPECT_EQ(r.adjustment[1].w.X, NoValue);
    ASSERT_EQ(r.transformed.size(), 2u);
    EXPECT_EQ(r.transformed[1].p.number, "t2");
    EXPECT_EQ(r.transformed[1].w.Y, 6);

    // Shorter than 501 records: the adjustment rows it holds, Helmert, nothing to transform.
    writeBytes(path, bytes.substr(0, 88 * 3));
    // r still holds the affine task read before, so this also shows that a read replaces the mode
    // and clears the old points to transform.
    ASSERT_TRUE(ReadTransformTask(path, r));
    EXPECT_EQ(r.mode, TransformMode::Helmert);
    EXPECT_EQ(r.adjustment.size(), 3u);
    EXPECT_TRUE(r.transformed.empty());
    EXPECT_FALSE(ReadTransformTask(scratch("missing.trf"), r));
}

// --- received points ---

std::string line(const std::string& code, std::initializer_list<std::string> fields) {
    // A record is its code followed by fields of 16 characters. resize pads a short field and cuts
    // a long one, so the later fields stay in their columns.
    std::string s = code;
    for (const std::string& f : fields) {
        std::string c = f;
        c.resize(16, ' ');
        s += c;
    }
    return s + "\r\n";
}

// 57BA gives the height subtracted from 53BA points and 57SI the one for 54TP points. P1 gets
// 101.5 - 1.5 = 100 and T1 gets 123.456 - 1.8 = 121.656. A point whose height kind is not set at
// that moment is skipped.
TEST(ReceivedPoints, RecordsAreReducedByTheirHeightKind) {
    std::string log = line("53BA", {"0", "52.0", "21.0", "100", "A"});     // before any height: skipped
    log += line("57BA", {"1.5"});
    log += line("53BA", {"P1", "52.0866", "21.01", "101.5", "KOD"});
    log += line("53BA", {"P2", "52.1", "21.2", "102"});
    log += line("53BA", {"P3", "52.1", "21.2", "x"});                      // height not a number
    log += line("53BA", {"P5", "52.0e66", "21.2", "1"});                   // beyond any value
    // Two large heights, each accepted alone, whose difference is not: 9e18 - (-9e18) = 1.8e19.
    log += line("57BA", {"-9e18"});
    log += line("53BA", {"P7", "52.1", "21.2", "9e18"});                   // reduced beyond any value
    log += line("57BA", {"1.5"});
    log += line("54TP", {"T0", "52.2", "21.3", "50"});                     // no 57SI yet
    log += line("57SI", {"1.8"});
    log += line("54TP", {"T1", "52.3", "21.4", "123.456", "C"});
    log += line("57BA", {"2"});                                            // clears the 57SI height
    log += line("54TP", {"T2", "52.3", "21.4", "10"});
    log += line("53BA", {"P4", "  52.5  ", "21.5", "12"});
    // An unknown code and a known code without fields must both be passed over without ending the
    // import.
    log += "XXXX garbage\r\n53BA\r\n";
    std::vector<TransformRow> rows;
    // Four of the points above are complete. ASSERT also guards the loop below, which indexes four
    // rows.
    ASSERT_EQ(ReadReceivedPoints(log, rows), 4);
    const struct {
        const char* n;
        double x, y, h;
        const char* code;
    } want[] = {{"P1", 52.0866, 21.01, 100.0, "KOD"}, {"P2", 52.1, 21.2, 100.5, ""},
                {"T1", 52.3, 21.4, 121.656, "C"}, {"P4", 52.5, 21.5, 10, ""}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(rows[i].p.number, want[i].n);
        EXPECT_DOUBLE_EQ(rows[i].p.X, want[i].x);
        EXPECT_DOUBLE_EQ(rows[i].p.Y, want[i].y);
        EXPECT_NEAR(rows[i].p.H, want[i].h, 1e-12);
        EXPECT_EQ(rows[i].p.code, want[i].code);
        // The code is copied to the secondary side, but the number and coordinates there stay
        // empty.
        EXPECT_EQ(rows[i].w.code, want[i].code);
        EXPECT_EQ(rows[i].w.number, "");
        EXPECT_EQ(rows[i].w.X, NoValue);
        EXPECT_EQ(rows[i].w.H, NoValue);
    }
}

TEST(ReceivedPoints, LimitsOfRowsAndFields) {
    std::string log = line("57BA", {"0"});
    // Five points more than the table can hold; the surplus is dropped, so the last row kept is
    // numbered MaxTransformedRows - 1.
    for (int i = 0; i < MaxTransformedRows + 5; ++i) log += line("53BA", {std::to_string(i), "52", "21", "1"});
    std::vector<TransformRow> rows;
    EXPECT_EQ(ReadReceivedPoints(log, rows), MaxTransformedRows);
    EXPECT_EQ(rows.back().p.number, std::to_string(MaxTransformedRows - 1));
    // A number of 16 characters is cut to 15, a code to 10; a short line gives empty fields.
    const std::string longOne = line("57BA", {"0"}) + line("53BA", {"1234567890123456", "1", "2", "3", "ABCDEFGHIJKLMNO"}) +
                                "53BA            52              21";
    ASSERT_EQ(ReadReceivedPoints(longOne, rows), 1);
    EXPECT_EQ(rows[0].p.number, "123456789012345");
    EXPECT_EQ(rows[0].p.code, "ABCDEFGHIJ");
}

}  // namespace
