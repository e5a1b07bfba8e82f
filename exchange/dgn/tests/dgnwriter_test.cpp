// Designs written after GDAL's seed: what ogrinfo reads from them
// (data/kavro_2000_ogrinfo.txt, made by make_writer_reference.py from the
// design this test writes), our reader's view of the same bytes, the
// refusal of positions off the design plane and the temporary file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "exchange/dgn/dgncodec.h"
#include "exchange/dgn/dgnreader.h"
#include "exchange/dgn/dgnwriter.h"

namespace dgnwriter_test {

using namespace kavro::dgn;

// Binary mode keeps the bytes as stored. A file that cannot be opened gives an empty string, so a
// missing data file shows up later as a refused seed or a failed comparison.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
std::string dataFile(const std::string& name) { return std::string(KAVRO_SOURCE_DIR) + "/exchange/dgn/tests/data/" + name; }

// At 10000 UOR per metre these are about 7.5e10 and 5.6e10, far beyond 32 bits, so the writer has
// to be given them as its centre.
constexpr double kE = 7500100, kN = 5600050;  // the design's centre

std::vector<DgnPoint> wave(int n, double step) {
    std::vector<DgnPoint> v;
    for (int i = 0; i < n; ++i) v.push_back({kE - 60 + i * step, kN + std::sin(i / 5.0) * 20, 1e20});
    return v;
}
// The first point is not repeated at the end, so closing adds a vertex: ring(100) just fits one
// element of 101, ring(101) does not.
std::vector<DgnPoint> ring(int n, double r) {
    std::vector<DgnPoint> v;
    for (int i = 0; i < n; ++i)
        v.push_back({kE + 30 + r * std::cos(2 * M_PI * i / n), kN - 40 + r * std::sin(2 * M_PI * i / n), 1e20});
    return v;
}

// The items of the sample design, in the order written.
struct Sample {
    // The sizes straddle the limit of 101 vertices: chains of 102 and 101 go out as types 12 and
    // 4, rings of 100 and 101 as types 14 and 6 in turn for the larger and the smaller.
    std::vector<DgnPoint> chain102 = wave(102, 1.1), chain101 = wave(101, 0.7);
    std::vector<DgnPoint> ring100 = ring(100, 12.5), ring101 = ring(101, 20);
    DgnPoint a{kE - 1.2345, kN + 2.7182, 1e20}, b{kE + 5.5, kN - 3.25, 1e20};
};

// The calls run begin, elements, finish. EXPECT is used because ASSERT cannot leave a function
// that returns a value. The braces hold level, colour, weight and style.
std::string writeSample(const Sample& s) {
    DgnWriter w(10, kE, kN);
    std::string error;
    EXPECT_TRUE(w.begin(readFile(dataFile("seed_2d.dgn")), error)) << error;
    EXPECT_TRUE(w.lineString({1, 3, 2, 0}, s.chain102));
    EXPECT_TRUE(w.lineString({1, 3, 2, 0}, s.chain101));
    EXPECT_TRUE(w.shape({2, 12, 0, 1}, s.ring100));
    EXPECT_TRUE(w.shape({2, 12, 0, 1}, s.ring101));
    EXPECT_TRUE(w.line({5, 40, 4, 3}, s.a, s.b));
    EXPECT_TRUE(w.circle({6, 7, 1, 0}, s.a, 2.5));
    EXPECT_TRUE(w.arc({6, 7, 1, 0}, s.b, 4, 30, 120));
    EXPECT_TRUE(w.text({7, 1, 1, 0}, "Abc", s.a, 1.25, 45.6));
    return w.finish();
}

TEST(DgnWriterTest, OgrinfoReadsWhatWeWrite) {
    const Sample s;
    const std::string bytes = writeSample(s);
    EXPECT_EQ(bytes.size() % 512, 0u);
    // The script's design is this one.
    if (const char* out = std::getenv("KAVRO_DGN_WRITE_SAMPLE")) std::ofstream(out, std::ios::binary) << bytes;
    // The reference text describes the stored design, so for other bytes its numbers mean nothing
    // and the test stops. The sample is dumped before this check, so a new reference can be made
    // while it fails.
    ASSERT_EQ(bytes, readFile(dataFile("kavro_2000.dgn"))) << "run make_writer_reference.py";

    std::istringstream ref(readFile(dataFile("kavro_2000_ogrinfo.txt")));
    struct Want {
        int type, level, colour, weight, style;
        const std::vector<DgnPoint>* vertices;
    };
    // The empty list marks the circle, the arc and the text, whose positions are not compared in
    // the loop.
    const std::vector<DgnPoint> line = {s.a, s.b}, none;
    const std::vector<Want> want = {{12, 1, 3, 2, 0, &s.chain102}, {4, 1, 3, 2, 0, &s.chain101},
                                    {6, 2, 12, 0, 1, &s.ring100},  {14, 2, 12, 0, 1, &s.ring101},
                                    {3, 5, 40, 4, 3, &line},       {15, 6, 7, 1, 0, &none},
                                    {16, 6, 7, 1, 0, &none},       {17, 7, 1, 1, 0, &none}};
    for (std::size_t k = 0; k < want.size(); ++k) {
        SCOPED_TRACE(k);
        int type, level, colour, weight, style;
        std::size_t n;
        ASSERT_TRUE(ref >> type >> level >> colour >> weight >> style >> n);
        EXPECT_EQ(type, want[k].type);
        EXPECT_EQ(level, want[k].level);
        EXPECT_EQ(colour, want[k].colour);
        EXPECT_EQ(weight, want[k].weight);
        EXPECT_EQ(style, want[k].style);
        if (want[k].vertices->empty()) {
            // The pairs are still read, or the next record's header would be taken from the middle
            // of them.
            for (std::size_t i = 0; i < n; ++i) {
                double x, y;
                ref >> x >> y;
            }
            continue;
        }
        // ASSERT, because the loop below indexes the wanted vertices by the count from the
        // reference.
        ASSERT_EQ(n, want[k].vertices->size());
        for (std::size_t i = 0; i < n; ++i) {
            double x, y;
            ref >> x >> y;
            // One UOR is 1e-4 m, so rounding to the nearest is off by at most 0.5e-4. Truncation,
            // off by up to 1e-4, would not pass.
            EXPECT_NEAR(x, (*want[k].vertices)[i].x, 0.6e-4) << i;
            EXPECT_NEAR(y, (*want[k].vertices)[i].y, 0.6e-4) << i;
        }
    }
    // The text: ogrinfo's point and its text.
    std::string label;
    double tx, ty;
    ASSERT_TRUE(ref >> label >> tx >> ty);
    EXPECT_EQ(label, "Abc");
    EXPECT_NEAR(tx, s.a.x, 1e-4);
    EXPECT_NEAR(ty, s.a.y, 1e-4);
}

TEST(DgnWriterTest, OurReaderReadsTheSameItems) {
    const Sample s;
    const DgnDesign d = ReadDgn(writeSample(s), {});
    ASSERT_EQ(d.error, "");
    ASSERT_EQ(d.items.size(), 8u);
    // Chains and shapes split over several elements come back as one item, without the vertex
    // shared by two parts and without the closing one: 102 and 101 here.
    const std::vector<std::size_t> counts = {102, 101, 100, 101, 2, 1, 3, 1};
    for (std::size_t k = 0; k < counts.size(); ++k) EXPECT_EQ(d.items[k].points.size(), counts[k]) << k;
    EXPECT_EQ(d.items[3].kind, DgnKind::Shape);
    for (std::size_t i = 0; i < 101; ++i) {
        EXPECT_NEAR(d.items[3].points[i].x, s.ring101[i].x, 0.6e-4);
        EXPECT_NEAR(d.items[3].points[i].y, s.ring101[i].y, 0.6e-4);
    }
    EXPECT_NEAR(d.items[5].radius, 2.5, 1e-9);
    EXPECT_NEAR(d.items[7].height, 1.25, 1e-6);
    // The sample asks for 45.6 degrees; the angle comes back as a whole number.
    EXPECT_EQ(d.items[7].angle, 46);
    EXPECT_DOUBLE_EQ(d.uorPerMaster, 10000);
}

TEST(DgnWriterTest, PositionsOffThePlaneAreRefusedNotClamped) {
    DgnWriter w(10, kE, kN);
    std::string error;
    ASSERT_TRUE(w.begin(readFile(dataFile("seed_2d.dgn")), error));
    // Half the plane is 214748.3646 m at 10000 UOR per metre.
    EXPECT_TRUE(w.onPlane(kE + 214748.3646, kN - 214748.3646));
    EXPECT_FALSE(w.onPlane(kE + 214748.3647, kN));
    // NaN compares false with everything, so a check that only looks for values beyond the limits
    // would let it through.
    EXPECT_FALSE(w.onPlane(kE, NAN));
    const DgnPoint in{kE, kN, 1e20}, out{kE, kN + 300000, 1e20};
    const std::vector<DgnPoint> v = {in, out};
    EXPECT_FALSE(w.lineString({}, v));
    EXPECT_FALSE(w.line({}, in, out));
    // The centre is on the plane, but the radius takes the edge to 214749 m, past the limit.
    EXPECT_FALSE(w.circle({}, {kE + 214748, kN, 1e20}, 1));
    EXPECT_FALSE(w.text({}, "x", out, 1, 0));
    const std::string bytes = w.finish();
    // A refused element leaves nothing behind, not even the line string whose first vertex was on
    // the plane.
    EXPECT_EQ(ReadDgn(bytes, {}).items.size(), 0u);
    // The origin at the map's centre keeps 2000-system coordinates on the plane.
    DgnWriter zero(10, 0, 0);
    EXPECT_FALSE(zero.onPlane(kE, kN));
    // A 3-D or foreign seed is refused.
    std::string seed3 = readFile(dataFile("seed_2d.dgn"));
    // Only the first byte changes, so the refusal rests on it alone.
    seed3[0] = static_cast<char>(0xC8);
    EXPECT_FALSE(DgnWriter(10, 0, 0).begin(seed3, error));
    EXPECT_EQ(error, "Plik wzorcowy nie jest dwuwymiarowym projektem DGN V7");
}

TEST(DgnWriterTest, AFailedWriteLeavesNoFile) {
    const std::string dir = std::string(KAVRO_TEST_BINARY_DIR) + "/dgnwriter";
    // Leftovers of an earlier run could hide a write that failed or a temporary that stayed.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::string error;
    ASSERT_TRUE(WriteDgnFile(dir + "/a.dgn", "abc", error));
    EXPECT_EQ(readFile(dir + "/a.dgn"), "abc");
    EXPECT_FALSE(std::filesystem::exists(dir + "/a.dgn.part"));
    // A folder in the way: nothing is written, no temporary stays.
    std::filesystem::create_directories(dir + "/b.dgn");
    // The inner folder keeps b.dgn from being empty, so it cannot simply be removed to make room
    // for the file.
    std::filesystem::create_directories(dir + "/b.dgn/x");
    EXPECT_FALSE(WriteDgnFile(dir + "/b.dgn", "abc", error));
    EXPECT_EQ(error, "Nie można zapisać pliku " + dir + "/b.dgn");
    EXPECT_FALSE(std::filesystem::exists(dir + "/b.dgn.part"));
    EXPECT_FALSE(WriteDgnFile(dir + "/missing/c.dgn", "abc", error));
}

}  // namespace dgnwriter_test

namespace dgnwriter_styles_test {

using namespace kavro::dgn;

TEST(DgnLineStyleNames, NumbersByCodeAndClass) {
    struct Case {
        int code, cls, number;
    };
    // Codes 2-22, 24-37 and 40-67 count on from 1 without a gap, each class adds 64, and the sign
    // is negative. Code 24 is the 22nd, so in class 1 it gives -(64 + 22) = -86; code 67 in class
    // 3 gives -(192 + 63) = -255. Other codes give 0.
    for (const Case& c : {Case{2, 0, -1}, Case{22, 0, -21}, Case{23, 0, 0}, Case{24, 1, -86}, Case{37, 0, -35},
                          Case{38, 2, 0}, Case{40, 0, -36}, Case{67, 0, -63}, Case{67, 3, -255}, Case{1, 0, 0},
                          Case{68, 0, 0}})
        EXPECT_EQ(DgnLineStyleNumber(c.code, c.cls), c.number) << c.code << " " << c.cls;
}

// The seed's empty style-name element becomes the names of every class's
// styles, packed up to 1480 bytes an element.
TEST(DgnLineStyleNames, TheSeedsElementIsReplaced) {
    const std::string seed = dgnwriter_test::readFile(std::string(KAVRO_SOURCE_DIR) + "/data/bin/wzor.dgn");
    DgnWriter w(10, 0, 0);
    std::string error;
    ASSERT_TRUE(w.begin(seed, error)) << error;
    const std::string b = w.finish();
    const auto* p = reinterpret_cast<const std::uint8_t*>(b.data());
    std::vector<std::pair<std::int32_t, std::string>> entries;
    int elements = 0;
    // The word at offset 2 counts the 16-bit words after the first four bytes, so a step is at
    // least 4 and the walk always ends, at the 0xFF marker or the end of the data.
    for (std::size_t pos = 0; pos + 4 <= b.size() && p[pos] != 0xFF;) {
        const std::size_t n = 4 + 2 * GetWord(p + pos + 2);
        if ((p[pos] & 0x3F) == 23 && (p[pos + 1] & 0x7F) == 66) {
            ++elements;
            // The element has a fixed size of 1520 bytes: 40 before the entries and 1480 for them,
            // however few are used.
            EXPECT_EQ(n, 4u + 2 * 758);
            const std::size_t bytes = GetWord(p + pos + 38);
            EXPECT_LE(bytes, 1480u);
            // An entry is a four-byte number, low byte first, then a name ended by a zero: "l2_5"
            // takes 4 + 4 + 1 = 9 bytes. Each element is parsed on its own, so an entry may not
            // run over into the next.
            for (std::size_t at = pos + 40; at < pos + 40 + bytes;) {
                // The top byte is widened to unsigned first, since 0xFF shifted by 24 does not fit
                // an int. Four 0xFF bytes then become -1.
                const std::int32_t number = static_cast<std::int32_t>(p[at] | p[at + 1] << 8 | p[at + 2] << 16 |
                                                                      static_cast<std::uint32_t>(p[at + 3]) << 24);
                const std::string name(reinterpret_cast<const char*>(p + at + 4));
                entries.emplace_back(number, name);
                at += name.size() + 5;
            }
        }
        pos += n;
    }
    ASSERT_EQ(entries.size(), 4u * 62);
    EXPECT_GT(elements, 1);
    EXPECT_EQ(entries.front(), (std::pair<std::int32_t, std::string>{-1, "l2_5"}));
    EXPECT_NE(std::find(entries.begin(), entries.end(), std::pair<std::int32_t, std::string>{-86, "l24_1"}),
              entries.end());
    // Class 3 ends the list: 3 * 64 + 62 = 254, the 62nd style of its class.
    EXPECT_EQ(entries.back(), (std::pair<std::int32_t, std::string>{-254, "l66_50"}));
}

}  // namespace dgnwriter_styles_test
