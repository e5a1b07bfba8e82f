/*
 * Checks the RCF raster format from its packed rows up to whole files: run packing, colour
 * matching, the Trcf writer, the RcfReader and the rewriting of a placement in an existing file. A
 * writer needs its sizes before BeginWrite, then SetPixel and NextRow for the rows, then Finish,
 * which makes the target out of a spool file in the temporary folder. Tests read the result back
 * both as raw bytes and through the reader. Damaged input must be refused without overrunning a
 * buffer, and a failed or interrupted write must leave either no file or the old one.
 */
#include "raster/rcf.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <iterator>
#include <limits>
#include <optional>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
using Bytes = std::vector<std::uint8_t>;

Bytes pack(const Bytes& row) {
    // RcfPackRow is given no size for its output, so the buffer must fit the worst case: the row
    // itself plus a two-byte count for each started stretch of 16383 bytes. The call returns the
    // bytes used, and the buffer is cut to that.
    Bytes out(row.size() + 2 * (row.size() / 16383 + 1));
    out.resize(RcfPackRow(row.data(), row.size(), out.data()));
    return out;
}

std::string readAll(const fs::path& p) {
    // Binary mode keeps the bytes as they are; a missing file gives an empty string.
    std::ifstream in(p, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return std::move(out).str();
}

// A scratch folder, also used as the temporary folder so the spool is visible.
class RcfFiles : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::path(KAVRO_TEST_BINARY_DIR) / "rcf-scratch" /
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(dir);
        fs::create_directories(dir / "tmp");
        // The old value is copied into a string first, because setenv may invalidate the pointer
        // that getenv returned. The variable must be changed before a writer opens its spool.
        oldTmp = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "";
        setenv("TMPDIR", (dir / "tmp").c_str(), 1);
    }
    void TearDown() override {
        // An empty saved value stands for a variable that was not set, so it is removed again
        // instead of being set to nothing.
        if (oldTmp.empty()) unsetenv("TMPDIR"); else setenv("TMPDIR", oldTmp.c_str(), 1);
    }
    bool spoolEmpty() const { return fs::is_empty(dir / "tmp"); }
    fs::path dir;
    std::string oldTmp;
};
}  // namespace

TEST(RcfPack, RunsAsSpecified) {
    // The top bit of a count marks a repeat, so 0x84 is four times the next byte and 0x05 is five
    // bytes as they stand. Four equal bytes make a repeat; three stay in the literal around them,
    // as the second case shows.
    struct Case { Bytes row; Bytes packed; } cases[] = {
        {{9, 7, 7, 7, 7}, {0x01, 9, 0x84, 7}},
        {{9, 7, 7, 7, 5}, {0x05, 9, 7, 7, 7, 5}},
        {{3, 3, 3, 3, 1, 2}, {0x84, 3, 0x02, 1, 2}},
        {{1, 2, 2, 2, 2, 2, 3, 3, 3, 3}, {0x01, 1, 0x85, 2, 0x84, 3}},
        {{4}, {0x01, 4}},
        {{4, 4, 4}, {0x03, 4, 4, 4}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pack(c.row), c.packed);
        Bytes back(c.row.size());
        ASSERT_TRUE(RcfUnpackRow(c.packed.data(), c.packed.size(), back.data(), back.size()));
        EXPECT_EQ(back, c.row);
    }
}

TEST(RcfPack, LongRunsSplitAt16383) {
    // Bit 0x40 announces a second count byte: the low six bits come first and the second byte
    // counts in steps of 64. FF FF is a repeat of 63 + 255 * 64 = 16383, and the one byte left
    // over stays a repeat, 0x81.
    Bytes same(16384, 0x5A);
    EXPECT_EQ(pack(same), (Bytes{0xFF, 0xFF, 0x5A, 0x81, 0x5A}));

    Bytes lit(100);
    for (int i = 0; i < 100; ++i) lit[i] = std::uint8_t(i);
    Bytes p = pack(lit);
    // 100 is more than six bits hold, so the count takes two bytes: 0x64 is 0x40 with 36, and 36 +
    // 1 * 64 = 100.
    ASSERT_EQ(p.size(), 102u);
    EXPECT_EQ(p[0], 0x64);
    EXPECT_EQ(p[1], 0x01);

    // Worst case: the widest row with no repeats, and a long literal split.
    Bytes wide(65535);
    // The even places count upward and reach 0xAA too, for example at 340. That gives three equal
    // bytes in a row, one too few for a repeat, so the row stays literal.
    for (std::size_t i = 0; i < wide.size(); ++i) wide[i] = std::uint8_t(i % 2 ? 0xAA : i / 2);
    Bytes pw = pack(wide);
    // 65535 = 4 * 16383 + 3, which takes five literals with two count bytes each.
    EXPECT_LE(pw.size(), wide.size() + 2 * 5);
    Bytes back(wide.size());
    ASSERT_TRUE(RcfUnpackRow(pw.data(), pw.size(), back.data(), back.size()));
    EXPECT_EQ(back, wide);
}

TEST(RcfPack, DamagedRunsAreRefused) {
    // The row is four bytes long, and a packed row must fill it exactly: 0x82 with a value gives
    // two bytes and is refused just as a run of five is.
    Bytes out(4);
    struct Case { Bytes packed; const char* why; } cases[] = {
        {{0x85, 1}, "repeat past the row"},
        {{0x05, 1, 2, 3, 4, 5}, "literal past the row"},
        {{0x03, 1, 2}, "literal cut short"},
        {{0x80, 1}, "zero count"},
        {{0x82}, "repeat without value"},
        {{0x42}, "long count without its second byte"},
        {{0x82, 1}, "row ends early"},
        {{}, "empty"},
    };
    // For the empty case data() may be null, so the size has to be looked at before the first byte
    // is read.
    for (const auto& c : cases)
        EXPECT_FALSE(RcfUnpackRow(c.packed.data(), c.packed.size(), out.data(), out.size())) << c.why;
}

TEST(RcfColour, GreyAndNearest) {
    // The weights are one eighth for red, four for green and three for blue: 128 gives 16, 64 and
    // 48. They add up to one, so white stays 255.
    EXPECT_EQ(RcfGrey(0x00FFFFFF), 255);
    EXPECT_EQ(RcfGrey(0x00000080), 16);
    EXPECT_EQ(RcfGrey(0x00800000), 48);
    EXPECT_EQ(RcfGrey(0x00008000), 64);
    EXPECT_EQ(RcfNearest16Index(0x00000055), 0);  // red 85: 85 from black, 170 from grey 8
    EXPECT_EQ(RcfNearest16Index(0x00AAAAAA), 15);
    EXPECT_EQ(RcfNearest16Index(0x000000FF), 1);
    EXPECT_EQ(RcfNearest16Index(0x00FF0000), 4);
    EXPECT_EQ(RcfCubeColour(64), 0x00111111u);
    EXPECT_EQ(RcfCubeColour(67), 0x001111EEu);
    EXPECT_EQ(RcfCubeColour(63), 0x00FFFFFFu);
    // The first 64 cube entries must differ from one another, since each has to be found again
    // under its own index.
    for (int i = 0; i < 64; ++i) EXPECT_EQ(RcfNearestCubeIndex(RcfCubeColour(i)), i);
    // Blue 28, green 45: distance 73 from both cube 68 and cube 128; the lower index wins.
    EXPECT_EQ(RcfNearestCubeIndex(0x001C2D00), 68);
}

TEST_F(RcfFiles, WritesHeaderTextAndRowsThatReadBack) {
    // The digit in the signature is the type less one. The text block is a length byte and the
    // text, filled up to a multiple of four: 5 letters need 6 bytes and take 8, 255 letters take
    // 256. An empty text takes no block at all.
    struct Case { int type; const char* magic; std::string text; int block; } cases[] = {
        {1, "Rcf0", "", 0}, {2, "Rcf1", "abc", 4}, {3, "Rcf2", "abcde", 8},
        {4, "Rcf3", "abcd", 8}, {5, "Rcf4", std::string(255, 't'), 256},
    };
    const int w = 13, h = 3;
    for (const auto& c : cases) {
        fs::path file = dir / (std::string(c.magic) + ".rcf");
        {
            Trcf t(file.string(), c.text, c.type);
            // The placement and both sizes are set before BeginWrite. The inner block ends the
            // writer before the file is examined.
            t.XTop = 5000.25; t.YLeft = 7000.5; t.Height = 30; t.Width = 130;
            t.SetWidth(w);
            t.SetRowCount(h);
            t.BeginWrite();
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) t.SetPixel(x, (x + y) % 2 ? 0x00FFFFFF : 0x00000000);
                t.NextRow();
            }
            t.Finish();
            EXPECT_FALSE(t.IsOpen());
        }
        EXPECT_TRUE(spoolEmpty());
        std::string bytes = readAll(file);
        ASSERT_GE(bytes.size(), 40u);
        EXPECT_EQ(bytes.substr(0, 4), c.magic);
        const auto* u = reinterpret_cast<const std::uint8_t*>(bytes.data());
        // Width and row count are little-endian 16-bit numbers at 36 and 38, behind the 4-byte
        // signature and the 32 bytes of the four placement figures.
        EXPECT_EQ(u[36] | u[37] << 8, w);
        EXPECT_EQ(u[38] | u[39] << 8, h);
        std::uint32_t first = u[40] | u[41] << 8 | u[42] << 16 | std::uint32_t(u[43]) << 24;
        // The first entry of the row table points behind the header of 40 bytes, the table of 4
        // bytes a row and the text block. For type 2 that is 40 + 12 + 4 = 56.
        EXPECT_EQ(first, std::uint32_t(40 + 4 * h + c.block)) << c.magic;
        if (c.block) {
            EXPECT_EQ(u[40 + 4 * h], c.text.size());
            EXPECT_EQ(bytes.substr(41 + 4 * h, c.text.size()), c.text);
            for (int k = 41 + 4 * h + int(c.text.size()); k < int(first); ++k) EXPECT_EQ(u[k], 0);
        }

        RcfReader r(file.string());
        ASSERT_TRUE(r.valid()) << r.error();
        EXPECT_EQ(r.rcfType(), c.type);
        EXPECT_EQ(r.placement().XTop, 5000.25);
        EXPECT_EQ(r.placement().YLeft, 7000.5);
        EXPECT_EQ(r.placement().Height, 30);
        EXPECT_EQ(r.placement().Width, 130);
        Bytes row(std::size_t(r.rowBytes()));
        for (int y = 0; y < h; ++y) {
            r.readRow(y, row.data());
            for (int x = 0; x < w; ++x) {
                // A chessboard puts different values into neighbouring pixels, so exchanged bits
                // or halves of a byte show. White is 0 in a bilevel raster, where a set bit is
                // dark, and index 7 of the 16 colours, not 15.
                bool white = (x + y) % 2;
                int v = 0;
                switch (c.type) {
                case 1: v = (row[x / 8] >> (x % 8)) & 1; EXPECT_EQ(v, white ? 0 : 1); break;
                case 2: v = x % 2 ? row[x / 2] >> 4 : row[x / 2] & 15; EXPECT_EQ(v, white ? 15 : 0); break;
                case 3: EXPECT_EQ(row[x], white ? 255 : 0); break;
                case 4: v = x % 2 ? row[x / 2] >> 4 : row[x / 2] & 15; EXPECT_EQ(v, white ? 7 : 0); break;
                case 5: EXPECT_EQ(row[x], white ? 63 : 0); break;
                }
            }
            // 13 pixels use five bits of the second byte, so its upper three bits must be zero.
            // With two pixels to a byte the last one has the low half of byte 6, and the high half
            // must be zero.
            if (c.type == 1) { EXPECT_EQ(row[1] & 0xE0, 0); }  // bits past width 13
            if (c.type == 2 || c.type == 4) { EXPECT_EQ(row[6] & 0xF0, 0); }
        }
    }
}

TEST_F(RcfFiles, BilevelLayoutAndUnsetPixelsRepeat) {
    fs::path file = dir / "b.rcf";
    Trcf t(file.string(), "", 1);
    t.SetWidth(10);
    t.SetRowCount(2);
    t.BeginWrite();
    t.SetPixel(9, 0);
    t.SetPixel(0, 0);
    t.SetPixel(10, 0);  // beyond the width: ignored
    t.NextRow();
    // NextRow does not clear the row buffer, so pixel 9 goes into the second row as well unless it
    // is set again.
    t.SetPixel(0, 0x00FFFFFF);  // pixel 9 left as it was
    t.NextRow();
    t.SetPixel(1, 0);  // after the last row: ignored
    t.NextRow();
    t.Finish();
    RcfReader r(file.string());
    ASSERT_TRUE(r.valid());
    ASSERT_EQ(r.rowBytes(), 2);
    Bytes row(2);
    r.readRow(0, row.data());
    // Pixel 0 is bit 0 of the first byte, 0x01, and pixel 9 is bit 1 of the second, 0x02. In the
    // second row white clears the first byte and the 0x02 is carried over.
    EXPECT_EQ(row, (Bytes{0x01, 0x02}));
    r.readRow(1, row.data());
    EXPECT_EQ(row, (Bytes{0x00, 0x02}));
}

TEST_F(RcfFiles, UnfinishedWriterLeavesNoFiles) {
    fs::path file = dir / "part.rcf";
    {
        Trcf t(file.string(), "", 3);
        t.SetWidth(4);
        t.SetRowCount(5);
        t.BeginWrite();
        t.NextRow();
        t.NextRow();
        t.Finish();  // three rows short: the extra NextRow adds only one
        EXPECT_FALSE(t.IsOpen());
    }
    EXPECT_FALSE(fs::exists(file));
    EXPECT_TRUE(spoolEmpty());
    {
        // The destructor must remove the spool of a writer that was not finished and must not
        // create the target.
        Trcf t(file.string(), "", 3);
        t.SetWidth(4);
        t.SetRowCount(1);
        t.BeginWrite();
    }  // destroyed while open
    EXPECT_FALSE(fs::exists(file));
    EXPECT_TRUE(spoolEmpty());
    {
        // BeginWrite without sizes opens nothing, and Finish on a closed writer does nothing.
        Trcf t(file.string(), "", 3);
        t.BeginWrite();  // no size: stays closed
        EXPECT_FALSE(t.IsOpen());
        t.Finish();
    }
    EXPECT_FALSE(fs::exists(file));
    // The target cannot be created: the error reaches the caller, the spool is gone.
    {
        Trcf t((dir / "missing" / "x.rcf").string(), "", 3);
        t.SetWidth(1);
        t.SetRowCount(1);
        t.BeginWrite();
        // A folder that does not exist is noticed at Finish, when the target is created, and not
        // at BeginWrite.
        EXPECT_THROW(t.Finish(), kavro::RasterError);
        EXPECT_FALSE(t.IsOpen());
    }
    EXPECT_TRUE(spoolEmpty());
}

TEST_F(RcfFiles, SizeRulesAndOddType) {
    // No file named x appears, because these two writers are not started. Zero becomes one here,
    // while the sizes in the loop below throw.
    Trcf n("x", "", 1);
    n.SetWidth(0); n.SetRowCount(0);
    EXPECT_EQ(n.PixelWidth(), 1); EXPECT_EQ(n.RowCount(), 1);
    n.SetWidth(65535); EXPECT_EQ(n.PixelWidth(), 65535);
    // What 16 bits cannot hold is refused and the size stays as it was.
    for (int bad : {65536, 70000, -1, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()}) {
        EXPECT_THROW(n.SetWidth(bad), kavro::RasterError) << bad;
        EXPECT_THROW(n.SetRowCount(bad), kavro::RasterError) << bad;
        EXPECT_EQ(n.PixelWidth(), 65535);
        EXPECT_EQ(n.RowCount(), 1);
    }
    // With the fourth argument true a bad size is brought into range instead of refused: columns
    // stop at 32759, rows at 16379, and numbers below one become one. The limit is applied to the
    // full int, so 65536 + 100 gives 32759 and not the 100 that its low 16 bits hold.
    Trcf r("x", "", 1, true);
    struct Case { int in, width, rows; } cases[] = {
        {32760, 32759, 16379}, {20000, 20000, 16379}, {0, 1, 1}, {-5, 1, 1}, {16380, 16380, 16379}, {100, 100, 100},
        {65536 + 100, 32759, 16379}, {70000, 32759, 16379}, {-65536 + 100, 1, 1}};
    for (const auto& c : cases) {
        r.SetWidth(c.in); r.SetRowCount(c.in);
        EXPECT_EQ(r.PixelWidth(), c.width) << c.in;
        EXPECT_EQ(r.RowCount(), c.rows) << c.in;
    }

    // Columns beyond 16 bits are outside the row, not wrapped into it.
    {
        fs::path f = dir / "wrap.rcf";
        Trcf w(f.string(), "", 3);
        w.SetWidth(4);
        w.SetRowCount(1);
        w.BeginWrite();
        // Cut to 16 bits, 65536 + 2 would be column 2 and -65536 + 1 column 1. Column 4 is the
        // first one past the width.
        for (int x : {65536, 65536 + 2, -65536 + 1, -1, 4}) w.SetPixel(x, 0xFFFFFF);
        w.SetPixel(1, 0x808080);
        w.Finish();
        RcfReader back(f.string());
        ASSERT_TRUE(back.valid());
        std::vector<std::uint8_t> row(4);
        back.readRow(0, row.data());
        EXPECT_EQ(row, (std::vector<std::uint8_t>{0, std::uint8_t(RcfGrey(0x808080)), 0, 0}));
    }

    fs::path file = dir / "odd.rcf";
    // A type outside 1 to 5 is written under the bilevel signature with the bilevel row size, but
    // setting a pixel has no effect: the rows stay zero.
    Trcf t(file.string(), "", 9);
    t.SetWidth(20);
    t.SetRowCount(2);
    t.BeginWrite();
    t.SetPixel(3, 0);
    t.NextRow();
    t.Finish();
    std::string bytes = readAll(file);
    // The rows start at 48, behind 40 header bytes and two table entries of four. 20 bilevel
    // pixels take three bytes.
    EXPECT_EQ(bytes.substr(0, 4), "Rcf0");
    // Two rows of three zero bytes: one literal run of 3 each.
    EXPECT_EQ(bytes.substr(48), std::string("\x03\0\0\0\x03\0\0\0", 8));
}

TEST(RcfRead, DamagedHeadersAreRefused) {
    // Builds the 40 bytes in front of the row table: signature, four zero placement figures and
    // the two sizes, low byte first.
    auto header = [](std::uint16_t w, std::uint16_t h) {
        std::string s = "Rcf2";
        s.append(32, '\0');
        s += char(w & 0xFF); s += char(w >> 8); s += char(h & 0xFF); s += char(h >> 8);
        return s;
    };
    // The braces build the string from four characters, so the zero bytes of a small offset are
    // kept.
    auto u32 = [](std::uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    std::string good = header(2, 2) + u32(48) + u32(50) + "\x02\x07\x07" + "\x82\x01";
    {
        RcfReader r(RcfReader::FromBytes{}, good);
        ASSERT_TRUE(r.valid()) << r.error();
    }
    // A wrong signature makes the file no RCF at all, and the digit ends at 4. A right signature
    // with a damaged header is still an RCF, but not a valid one. Three rows need a table of 12
    // bytes, and offsets must not decrease, point past the end or fall into the header.
    struct Case { std::string bytes; bool isRcf; const char* why; } cases[] = {
        {"Rcf5" + good.substr(4), false, "type 5"},
        {"rcf2" + good.substr(4), false, "letter case"},
        {"Rc", false, "short magic"},
        {good.substr(0, 30), true, "header cut"},
        {header(0, 1) + u32(44) + "\x01", true, "no width"},
        {header(2, 3) + u32(52) + u32(54), true, "offset table cut"},
        {header(2, 2) + u32(48) + u32(400) + "\x02\x07\x07", true, "offset past the end"},
        {header(2, 2) + u32(50) + u32(48) + "\x02\x07\x07" + "\x82\x01", true, "offsets backwards"},
        {header(2, 2) + u32(20) + u32(50) + "\x02\x07\x07" + "\x82\x01", true, "offset inside the header"},
    };
    for (const auto& c : cases) {
        RcfReader r(RcfReader::FromBytes{}, c.bytes);
        EXPECT_EQ(r.isRcf(), c.isRcf) << c.why;
        EXPECT_FALSE(r.valid()) << c.why;
        if (c.isRcf) { EXPECT_FALSE(r.error().empty()) << c.why; }
    }
    // A sound header whose rows are damaged: the row read fails, nothing overruns.
    RcfReader r(RcfReader::FromBytes{}, header(2, 2) + u32(48) + u32(50) + "\x7F\x07" + "\x82");
    // Opening checks the header and the row table, not the packed rows, so this raster counts as
    // valid until a row is read.
    ASSERT_TRUE(r.valid());
    std::uint8_t row[2];
    // 7F 07 is a literal of 63 + 7 * 64 = 511 bytes for a row of two. The second row is a repeat
    // without its value, and row 2 does not exist.
    EXPECT_THROW(r.readRow(0, row), kavro::RasterError);
    EXPECT_THROW(r.readRow(1, row), kavro::RasterError);
    EXPECT_THROW(r.readRow(2, row), kavro::RasterError);
}

TEST(RcfRead, FilesPackedElsewhereReadBack) {
    // Seeds written by an independent encoder: even rows literal (3x + row), odd rows one repeat of the row number.
    struct Case { const char* name; int type, width, rows, bytes; } cases[] = {
        {"grey8.rcf", 3, 9, 4, 9}, {"bilevel.rcf", 1, 13, 3, 2}, {"colour16_long.rcf", 4, 200, 2, 100}};
    // The rows of colour16_long.rcf are 100 bytes, more than the 63 that a one-byte count holds,
    // so the two-byte count is read as well.
    for (const auto& c : cases) {
        RcfReader r(std::string(KAVRO_SOURCE_DIR) + "/raster/fuzz/seeds_rcf/" + c.name);
        ASSERT_TRUE(r.valid()) << c.name << ": " << r.error();
        EXPECT_EQ(r.rcfType(), c.type);
        EXPECT_EQ(r.width(), c.width);
        ASSERT_EQ(r.rows(), c.rows);
        ASSERT_EQ(r.rowBytes(), c.bytes);
        EXPECT_EQ(r.placement().XTop, 100);
        EXPECT_EQ(r.placement().Width, 20);
        Bytes row(std::size_t(c.bytes));
        for (int y = 0; y < c.rows; ++y) {
            r.readRow(y, row.data());
            for (int i = 0; i < c.bytes; ++i)
                ASSERT_EQ(row[std::size_t(i)], y % 2 ? y : (i * 3 + y) & 0xFF) << c.name << " " << y << " " << i;
        }
    }
}

namespace {
// An RCF of the type with a text block and a placement, rows of varied bytes.
void writeRcfWithText(const fs::path& file, int type, const std::string& text, int w = 37, int h = 23) {
    Trcf t(file.string(), text, type);
    // The figures are halves and quarters, which a double holds exactly, so tests can compare them
    // with EXPECT_EQ. With the default size a pixel is 0.5 wide and 0.5 high.
    t.XTop = 5789250.5; t.YLeft = 7503400.25; t.Height = 11.5; t.Width = 18.5;
    t.SetWidth(w);
    t.SetRowCount(h);
    t.BeginWrite();
    for (int y = 0; y < h; ++y) {
        // The factor 0x010101 copies one value into red, green and blue: x = 1, y = 1 gives 48 and
        // the grey 0x303030.
        for (int x = 0; x < w; ++x) t.SetPixel(x, TColor((x * 37 + y * 11) % 256) * 0x010101u);
        t.NextRow();
    }
    t.Finish();
}
}  // namespace

TEST_F(RcfFiles, TheHeaderReadsBackItsKindPlacementAndText) {
    // ColourKind is the digit of the signature, one less than the type given to the writer. The
    // texts run from none to 255 characters, the largest number a length byte holds.
    struct Case { int type; int kind; std::string text; } cases[] = {
        {1, 0, ""}, {2, 1, "Arkusz 6.113.27"}, {5, 4, std::string(255, 'x')},
    };
    for (const auto& c : cases) {
        const fs::path file = dir / ("h" + std::to_string(c.type) + ".rcf");
        writeRcfWithText(file, c.type, c.text);
        const std::optional<RcfHeader> h = ReadRcfHeader(file.string());
        ASSERT_TRUE(h) << c.type;
        EXPECT_EQ(h->ColourKind, c.kind);
        EXPECT_TRUE(h->HasPlacement);
        EXPECT_EQ(h->Placement.XTop, 5789250.5);
        EXPECT_EQ(h->Placement.YLeft, 7503400.25);
        EXPECT_EQ(h->Placement.Height, 11.5);
        EXPECT_EQ(h->Placement.Width, 18.5);
        EXPECT_EQ(h->TextBlock, c.text);
    }
    // Not RCF, or cut short.
    const std::string tiffStart("II*\0\x08\0\0\0", 8);
    // The signature alone decides whether a header comes back. The placement needs 4 + 32 = 36
    // bytes, so a file of just four bytes has none, and one that stops before the sizes still has
    // it.
    struct Other { const char* name; std::string bytes; bool rcf; bool placement; } others[] = {
        {"tiff", tiffStart + std::string(64, '\0'), false, false},
        {"digit5", "Rcf5" + std::string(60, '\0'), false, false},
        {"short", "Rc", false, false},
        {"signatureonly", "Rcf2", true, false},
        {"nopixels", "Rcf3" + std::string(32, '\0'), true, true},
    };
    for (const auto& o : others) {
        const fs::path file = dir / o.name;
        std::ofstream(file, std::ios::binary) << o.bytes;
        const std::optional<RcfHeader> h = ReadRcfHeader(file.string());
        EXPECT_EQ(h.has_value(), o.rcf) << o.name;
        if (h) {
            EXPECT_EQ(h->HasPlacement, o.placement) << o.name;
            EXPECT_TRUE(h->TextBlock.empty()) << o.name;
        }
    }
    // A missing file and a folder give an empty result here and not an exception.
    EXPECT_FALSE(ReadRcfHeader((dir / "missing.rcf").string()));
    EXPECT_FALSE(ReadRcfHeader(dir.string()));
}

TEST_F(RcfFiles, ANewPlacementChangesOnlyTheHeaderFigures) {
    const fs::path file = dir / "arkusz.rcf";
    writeRcfWithText(file, 3, "opis");
    // The mode is set by hand to owner read and write and group read, so that a replaced file
    // which fell back to the usual mode would show below.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    const std::string before = readAll(file);

    const RasterPlacement moved{5789260.75, 7503390.0, 23.0, 9.25};
    ASSERT_TRUE(RewriteRcfPlacement(file.string(), moved));
    const std::string after = readAll(file);
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(after.substr(0, 4), before.substr(0, 4));
    // The four figures take bytes 4 to 35; from 36 on nothing may move, since the row table holds
    // offsets from the start of the file.
    EXPECT_EQ(after.substr(36), before.substr(36)) << "the sizes, the row table, the text and the pixels";
    EXPECT_NE(after.substr(4, 32), before.substr(4, 32));
    RcfReader r(file.string());
    ASSERT_TRUE(r.valid()) << r.error();
    EXPECT_EQ(r.placement().XTop, moved.XTop);
    EXPECT_EQ(r.placement().YLeft, moved.YLeft);
    EXPECT_EQ(r.placement().Height, moved.Height);
    EXPECT_EQ(r.placement().Width, moved.Width);
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // Nothing is left beside it.
    int files = 0;
    // The tmp folder made by SetUp is not a regular file and is not counted, so the raster alone
    // gives 1.
    for (const auto& e : fs::directory_iterator(dir)) files += e.is_regular_file();
    EXPECT_EQ(files, 1);

    // Through a link the linked file is rewritten and the link stays.
    const fs::path link = dir / "link.rcf";
    fs::create_symlink(file, link);
    ASSERT_TRUE(RewriteRcfPlacement(link.string(), RasterPlacement{1, 2, 3, 4}));
    EXPECT_TRUE(fs::is_symlink(link));
    // The figures are in the order top, left, height, width, so the width read back from the
    // linked file is 4.
    EXPECT_EQ(RcfReader(file.string()).placement().Width, 4);
    EXPECT_EQ(readAll(file).substr(36), before.substr(36));
}

TEST_F(RcfFiles, AFileOfAnotherSignatureIsLeftUntouched) {
    const std::string tiff = std::string("II*\0\x08\0\0\0", 8) + std::string(200, '\x55');
    struct Case { const char* name; std::string bytes; } cases[] = {
        {"skan.tif", tiff},
        {"rcf5.rcf", "Rcf5" + std::string(200, '\x11')},
        {"lower.rcf", "rcf1" + std::string(200, '\x11')},
        {"short.rcf", "Rcf1" + std::string(20, '\x11')},
        {"tiny.rcf", "Rc"},
        {"empty.rcf", ""},
    };
    for (const auto& c : cases) {
        const fs::path file = dir / c.name;
        std::ofstream(file, std::ios::binary) << c.bytes;
        // The time of the last write is noted before the call: a file written back with the same
        // bytes would pass the content check but not this one.
        const auto stamp = fs::last_write_time(file);
        EXPECT_FALSE(RewriteRcfPlacement(file.string(), RasterPlacement{1, 2, 3, 4})) << c.name;
        EXPECT_EQ(readAll(file), c.bytes) << c.name;
        EXPECT_EQ(fs::last_write_time(file), stamp) << c.name;
    }
    // A missing file throws, while a foreign or too short file gives false.
    EXPECT_THROW(RewriteRcfPlacement((dir / "missing.rcf").string(), RasterPlacement{}), kavro::RasterError);
    int files = 0;
    for (const auto& e : fs::directory_iterator(dir)) files += e.is_regular_file();
    EXPECT_EQ(files, int(std::size(cases)));
}

// A folder that refuses the new file: the error is thrown and the raster
// keeps its bytes.
TEST_F(RcfFiles, APlacementThatCannotBeWrittenKeepsTheOldFile) {
    // Permission bits do not hold root back, so the rewrite would succeed there and the test would
    // fail for no fault of the code.
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    const fs::path locked = dir / "locked";
    fs::create_directories(locked);
    const fs::path file = locked / "arkusz.rcf";
    writeRcfWithText(file, 1, "");
    const std::string before = readAll(file);
    // Reading and entering stay allowed, so the raster can be opened, but no new file can be
    // created in the folder.
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_THROW(RewriteRcfPlacement(file.string(), RasterPlacement{1, 2, 3, 4}), kavro::RasterError);
    // The folder must be writable again, or remove_all in the next run's SetUp could not delete
    // the raster in it.
    fs::permissions(locked, fs::perms::owner_all);
    EXPECT_EQ(readAll(file), before);
}

// Killed at any moment of rewriting, the raster is the old file or the new
// one, never a mixture.
TEST_F(RcfFiles, AKillWhileThePlacementIsWrittenLeavesAWholeFile) {
    const fs::path file = dir / "duzy.rcf";
    writeRcfWithText(file, 5, "opis", 4000, 1500);  // some megabytes, so that a copy takes a while
    const std::string original = readAll(file);
    // The two placements differ in all four figures, so a file with some figures from each would
    // match neither withA nor withB.
    const RasterPlacement a{1000, 2000, 30, 40}, b{1001, 2002, 60, 80};
    std::string withA = original, withB = original;
    {
        ASSERT_TRUE(RewriteRcfPlacement(file.string(), a));
        withA = readAll(file);
        ASSERT_TRUE(RewriteRcfPlacement(file.string(), b));
        withB = readAll(file);
    }
    // The delays spread the kill over different moments of the rewriting; at 0 it may come before
    // the first one, and the file is then whole from the round before.
    for (int delayUs : {0, 300, 1000, 3000, 7000, 15000}) {
        // The child rewrites without end, a and b in turn, so a normal exit can only mean that a
        // rewrite failed. It leaves through _exit, which skips the exit handlers and buffered
        // output copied from the parent.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int i = 0;; ++i) {
                try {
                    RewriteRcfPlacement(file.string(), i % 2 ? b : a);
                } catch (...) {
                    ::_exit(3);
                }
            }
        }
        ::usleep(useconds_t(delayUs));
        ::kill(child, SIGKILL);
        // Waiting comes before the file is read: the kill is not immediate, and until the child
        // has ended it could still change the file.
        int status = 0;
        ::waitpid(child, &status, 0);
        // A child that left with code 3 was not killed in the middle of its work, so the round
        // would prove nothing.
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself: " << status;
        const std::string now = readAll(file);
        EXPECT_TRUE(now == withA || now == withB) << "killed after " << delayUs << " us";
    }
}
