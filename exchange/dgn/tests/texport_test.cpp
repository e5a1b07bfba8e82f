// The element writer: UOR truncation, shapes closed once, chains and
// shapes beyond 101 vertices, texts one element per line, arcs in either
// turn, appending to an existing design with its own origin, refusing what
// lies off the plane; and what ogrinfo reads from a design in 2000-system
// coordinates (data/texport_2000_ogrinfo.txt, made by
// make_texport_reference.py from data/texport_2000.dgn).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "exchange/dgn/dgncodec.h"
#include "exchange/dgn/texport.h"

namespace texport_test {

using namespace kavro::dgn;

std::string dataFile(const std::string& name) { return std::string(KAVRO_SOURCE_DIR) + "/exchange/dgn/tests/data/" + name; }
// An unreadable file gives an empty string, which fails the checks that follow instead of stopping
// here.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Holds a copy of the whole element, header included, so offsets count from its first byte. The
// pointer from p() is good only while the element lives unchanged.
struct Element {
    int level, type;
    std::string bytes;
    const std::uint8_t* p() const { return reinterpret_cast<const std::uint8_t*>(bytes.data()); }
    // The high 16-bit half comes first, each half low byte first: 01 00 02 00 reads as 0x00010002.
    std::int32_t at(std::size_t off) const { return GetMiddleEndian(p() + off); }
    int word(std::size_t off) const { return GetWord(p() + off); }
};

// The elements after the seed's own (the seed has 12).
std::vector<Element> elementsOf(const std::string& b, std::size_t skip = 12) {
    std::vector<Element> out;
    std::size_t pos = 0;
    const auto* p = reinterpret_cast<const std::uint8_t*>(b.data());
    // Stops at the end marker or where no full header is left, so designs without a marker can be
    // read too.
    while (pos + 4 <= b.size() && p[pos] != 0xFF && p[pos + 1] != 0xFF) {
        const std::size_t n = 4 + 2 * GetWord(p + pos + 2);
        out.push_back({p[pos] & 0x3F, p[pos + 1] & 0x7F, b.substr(pos, n)});
        pos += n;
    }
    EXPECT_GE(out.size(), skip);
    // EXPECT does not stop the function, so min keeps the erase inside the vector when there are
    // fewer elements than the seed should have.
    out.erase(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(std::min(skip, out.size())));
    return out;
}

// Each test writes a file named after itself, so tests running side by side do not meet. The file
// is read back from disk, so the writer must be finished or destroyed before written() is called.
class TExportTest : public ::testing::Test {
protected:
    std::string path = (std::filesystem::path(KAVRO_TEST_BINARY_DIR) /
                        (std::string("texport_") + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".dgn"))
                           .string();
    TExportSetup setup{dataFile("seed_2d.dgn"), std::nullopt, {}};
    // The writer appends to a design that is already there, so a file from an earlier run would
    // add its elements to the count.
    void SetUp() override { std::filesystem::remove(path); }
    std::vector<Element> written() { return elementsOf(readFile(path)); }
};

TEST_F(TExportTest, VerticesAreTruncatedUors) {
    {
        // The inner block destroys the writer, which completes the file before it is read.
        tExport e(path, setup);
        e.SetSymbology("5", 7, "2", "3");
        e.BeginLineString();
        // The first argument is north and the second east, while the element stores east first:
        // 2.71828 lands at offset 38 and 1.5 at 42.
        e.AddVertex(1.5, 2.71828);
        e.AddVertex(-1.00009, -2.71828);
        e.WriteElement();
    }
    const auto el = written();
    ASSERT_EQ(el.size(), 1u);
    EXPECT_EQ(el[0].type, 4);
    EXPECT_EQ(el[0].level, 5);
    EXPECT_EQ(el[0].bytes[35], 7);
    // Style takes the low three bits and weight the bits above: 3 * 8 + 2 = 26.
    EXPECT_EQ(static_cast<std::uint8_t>(el[0].bytes[34]), 3 * 8 + 2);
    EXPECT_EQ(el[0].word(36), 2);
    EXPECT_EQ(el[0].at(38), 27182);
    EXPECT_EQ(el[0].at(42), 15000);
    EXPECT_EQ(el[0].at(46), -27182);
    // -1.00009 m is -10000.9 UOR. Truncation goes toward zero, giving -10000; rounding down would
    // give -10001.
    EXPECT_EQ(el[0].at(50), -10000);
    // Two vertices make 38 + 2 * 8 = 54 bytes. The word at 2 counts what follows offset 4, (54 -
    // 4) / 2 = 25; the one at 30 counts from offset 32, (54 - 32) / 2 = 11.
    EXPECT_EQ(el[0].word(2), 4 * 2 + 17);
    EXPECT_EQ(el[0].word(30), 4 * 2 + 3);
    EXPECT_EQ(GetRange(el[0].p() + 4), -27182);
    EXPECT_EQ(GetRange(el[0].p() + 16), 27182);
    EXPECT_EQ(readFile(path).size() % 512, 0u);
}

TEST_F(TExportTest, SymbologyStopsAtTheFirstText) {
    tExport e(path, setup);
    e.SetSymbology("4", 9, "1", "2");
    // The fields are taken in the order level, colour, style, weight. "x" ends the reading, so
    // style 1 and weight 2 stay from the call before and "5" is never used.
    e.SetSymbology("6", 11, "x", "5");  // level and colour only
    e.BeginLineString();
    e.AddVertex(0, 0);
    e.AddVertex(1, 1);
    e.WriteElement();
    // The level is already text, so not even the colour 1 is taken.
    e.SetSymbology("abc", 1, "0", "0");  // nothing
    e.BeginShape();
    for (auto [x, y] : {std::pair{0.0, 0.0}, {0.0, 1.0}, {1.0, 1.0}}) e.AddVertex(x, y);
    e.WriteElement();
    // The writer is still alive when the file is read, so it has to be finished by hand.
    e.Finish();
    const auto el = written();
    ASSERT_EQ(el.size(), 2u);
    for (const Element& x : el) {
        EXPECT_EQ(x.level, 6);
        EXPECT_EQ(x.bytes[35], 11);
        EXPECT_EQ(static_cast<std::uint8_t>(x.bytes[34]), 2 * 8 + 1);
    }
}

// Types 4 and 6 are a line string and a shape in one element; 12 and 14 are the headers of a chain
// and a shape split into line strings of up to 101 vertices.
TEST_F(TExportTest, ShapesChainsAndComplexElements) {
    struct Case {
        bool shape;
        int vertices;
        bool lastOnFirst;
        int type;
        std::vector<int> components;  // vertex counts (one: the element)
    };
    // A shape not closed by the caller gains a vertex: 100 become 101 and still fit, 101 become
    // 102 and split. Parts share their joint, so 250 vertices give 101 + 101 + 50 = 252. A single
    // point is doubled to make a line.
    const std::vector<Case> cases = {
        {true, 4, true, 6, {4}},          {true, 4, false, 6, {5}},          {true, 100, false, 6, {101}},
        {true, 101, false, 14, {101, 2}}, {false, 101, false, 4, {101}},     {false, 102, false, 12, {101, 2}},
        {false, 250, false, 12, {101, 101, 50}}, {false, 1, false, 4, {2}},
    };
    {
        tExport e(path, setup);
        e.SetSymbology("2", 3, "0", "1");
        for (const Case& c : cases) {
            c.shape ? e.BeginShape() : e.BeginLineString();
            for (int i = 0; i < c.vertices; ++i) {
                const double a = 2 * M_PI * i / c.vertices;
                if (c.lastOnFirst && i == c.vertices - 1) {
                    // This is exactly the vertex made for i = 0, where the sine is 0 and the
                    // cosine 1, so the writer must not close the shape a second time.
                    e.AddVertex(10, 20);
                } else {
                    // Shapes run round a circle; lines also move on by i, so their ends stay
                    // apart.
                    e.AddVertex(10 + 5 * std::sin(a) + (c.shape ? 0 : i), 20 + 5 * std::cos(a) - 5);
                }
            }
            e.WriteElement();
        }
    }
    const auto el = written();
    // Walks the written elements: a case uses up one, or a header and its components.
    std::size_t k = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.vertices << (c.shape ? " shape" : " line"));
        ASSERT_LT(k, el.size());
        EXPECT_EQ(el[k].type, c.type);
        if (c.components.size() == 1) {
            EXPECT_EQ(el[k].word(36), c.components[0]);
            ++k;
            continue;
        }
        const Element& h = el[k++];
        EXPECT_EQ(h.word(38), static_cast<int>(c.components.size()));
        // Starts with the words of the header from offset 38 on, as 19 words lie before it. With
        // all the words of every component added, this must equal the length stored at 36.
        std::size_t words = h.bytes.size() / 2 - 19;
        std::int32_t lastX = 0, lastY = 0;
        for (std::size_t j = 0; j < c.components.size(); ++j, ++k) {
            ASSERT_LT(k, el.size());
            EXPECT_EQ(el[k].type, 4);
            // The top bit of the first byte marks an element as part of a complex one.
            EXPECT_TRUE(el[k].p()[0] & 0x80);
            EXPECT_EQ(el[k].word(36), c.components[j]);
            words += el[k].bytes.size() / 2;
            if (j > 0) {  // each part starts on the last vertex of the one before
                EXPECT_EQ(el[k].at(38), lastX);
                EXPECT_EQ(el[k].at(42), lastY);
            }
            // Vertices take eight bytes each from offset 38, so the last of 101 is at 38 + 800 =
            // 838.
            const std::size_t last = 38 + 8 * (el[k].word(36) - 1);
            lastX = el[k].at(last);
            lastY = el[k].at(last + 4);
        }
        EXPECT_EQ(h.word(36), static_cast<int>(words));
        if (c.shape) {  // closed on the first vertex
            // k already stands past the last component, so going back by their number finds the
            // first one.
            EXPECT_EQ(lastX, el[k - c.components.size()].at(38));
            EXPECT_EQ(lastY, el[k - c.components.size()].at(42));
        }
    }
    // No case may leave an element that was not accounted for.
    EXPECT_EQ(k, el.size());
}

TEST_F(TExportTest, TextsOneElementPerLineAtWholeDegrees) {
    {
        tExport e(path, setup);
        e.SetSymbology("7", 1, "0", "1");
        // The angle is in tenths of a degree. "\r\n" counts as one break and the next "\n" as
        // another, so the empty line between them gets an element with no characters.
        e.BeginText("Ab\r\n\nżółć", 455, 100, 200, 2);
        e.WriteElement();
        e.BeginText("x", 0, 0, 0, 1);
        e.WriteElement();
    }
    const auto el = written();
    ASSERT_EQ(el.size(), 4u);
    const std::vector<int> chars = {2, 0, 4, 1};
    for (std::size_t i = 0; i < el.size(); ++i) {
        EXPECT_EQ(el[i].type, 17);
        EXPECT_EQ(el[i].p()[58], chars[i]);
        // 60 bytes come before the characters, (60 - 4) / 2 = 28 words, and the characters are
        // filled up to whole words: one character takes a word of its own.
        EXPECT_EQ(el[i].word(2), 28 + (chars[i] + 1) / 2);
    }
    // Angles are stored in 1/360000 of a degree: 46 * 360000 = 16560000.
    EXPECT_EQ(el[0].at(46), 16560000);  // 45.5 degrees written as 46
    EXPECT_EQ(el[0].bytes.substr(60, 2), "Ab");
    // One byte a letter, which is why the count above is 4 and not the 8 bytes of the UTF-8
    // source.
    EXPECT_EQ(el[2].bytes.substr(60, 4), "\xBF\xF3\xB3\xE6");  // code page 1250
    // Line i: one height below the given point, then i pitches (1.5 heights) lower.
    const double a = 46 * M_PI / 180;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(el[i].at(50), 2000000 + std::lround(std::sin(a) * 30000) * i + std::lround(2 * std::sin(a) * 10000));
        EXPECT_EQ(el[i].at(54), 1000000 - std::lround(std::cos(a) * 30000) * i - std::lround(2 * std::cos(a) * 10000));
    }
    EXPECT_EQ(el[3].at(38), 10000 * 100);
    // Text sizes are in units of 6/1000 UOR: 1666667 is 10000 UOR, the height of 1 m, and the
    // 1000000 at offset 38 is a width of 6000 UOR.
    EXPECT_EQ(el[3].at(42), std::lround(10000 * 100 * 5.0 / 3));
    EXPECT_EQ(el[3].at(54), -10000);
}

TEST_F(TExportTest, CirclesAndArcs) {
    {
        tExport e(path, setup);
        e.BeginEllipse();
        e.AddVertex(9, 9);
        e.AddVertex(3, 4);  // the last point is the centre
        e.SetRadius(1.5);
        e.WriteElement();
        // Through (east, north) (1, 0), (0, 1), (-1, 0): counterclockwise given.
        e.BeginArc(false);
        // North comes first here too, so this is the point (1, 0) in east and north.
        e.AddVertex(0, 1);
        e.AddVertex(1, 0);
        e.AddVertex(0, -1);
        e.AddVertex(5, 5);  // a fourth point is not kept
        e.WriteElement();
        // The same points clockwise: the arc still runs from (1, 0) to (-1, 0).
        e.BeginArc(false);
        e.AddVertex(0, -1);
        e.AddVertex(1, 0);
        e.AddVertex(0, 1);
        e.WriteElement();
        // Off the origin: through (11, 10), (10, 11), (9, 10) about (10, 10).
        e.BeginArc(false);
        e.AddVertex(10, 11);
        e.AddVertex(11, 10);
        e.AddVertex(10, 9);
        e.WriteElement();
        // Centre mode: from east of the centre to north of it.
        e.BeginArc(true);
        e.AddVertex(10, 12);
        e.AddVertex(10, 10);
        e.AddVertex(12, 10);
        e.WriteElement();
        // On a straight line: nothing.
        e.BeginArc(false);
        // Three points on a line have no circle through them, so six calls leave five elements.
        for (double t : {0.0, 1.0, 2.0}) e.AddVertex(t, t);
        e.WriteElement();
    }
    const auto el = written();
    ASSERT_EQ(el.size(), 5u);
    EXPECT_EQ(el[0].type, 15);
    EXPECT_DOUBLE_EQ(DgnVaxToDouble(el[0].p() + 36), 15000);
    EXPECT_DOUBLE_EQ(DgnVaxToDouble(el[0].p() + 56), 40000);
    EXPECT_DOUBLE_EQ(DgnVaxToDouble(el[0].p() + 64), 30000);
    // The lowest east of the range is centre less radius: (4 - 1.5) * 10000.
    EXPECT_EQ(GetRange(el[0].p() + 4), 25000);
    // Both orders of the points give the same start of 0 and sweep of +180 degrees; the turn in
    // which they were given is not kept.
    for (int i : {1, 2}) {
        EXPECT_EQ(el[i].type, 16);
        EXPECT_EQ(el[i].at(36), 0);
        EXPECT_EQ(el[i].at(40), 180 * 360000);
        EXPECT_NEAR(DgnVaxToDouble(el[i].p() + 44), 10000, 1e-6);
    }
    EXPECT_EQ(el[3].at(36), 0);
    EXPECT_EQ(el[3].at(40), 180 * 360000);
    EXPECT_NEAR(DgnVaxToDouble(el[3].p() + 64), 100000, 1e-6);
    EXPECT_NEAR(DgnVaxToDouble(el[3].p() + 72), 100000, 1e-6);
    // The arc runs over the top from east 11 to east 9, and the range reaches its far end, 9 *
    // 10000.
    EXPECT_EQ(GetRange(el[3].p() + 4), 90000);
    EXPECT_EQ(el[4].at(36), 0);
    EXPECT_EQ(el[4].at(40), 90 * 360000);
    EXPECT_NEAR(DgnVaxToDouble(el[4].p() + 64), 100000, 1e-6);
}

TEST_F(TExportTest, NewDesignCentreAndOffPlane) {
    // 2000-system coordinates: off the plane without a centre, on it with one.
    const double x = 5600123.4567, y = 7500456.789;
    {
        tExport e(path, setup);
        e.BeginLineString();
        e.AddVertex(x, y);
        e.AddVertex(x + 1, y + 1);
        e.WriteElement();
        // Counts elements, not vertices: both vertices are off the plane and the count is 1.
        EXPECT_EQ(e.Refused(), 1);
        EXPECT_EQ(e.Written(), 0);
    }
    EXPECT_TRUE(written().empty());
    // Without this the second writer would append to the design just made and keep its origin,
    // ignoring the centre set below.
    std::filesystem::remove(path);
    setup.Centre = std::pair{x, y};
    {
        tExport e(path, setup);
        e.BeginLineString();
        e.AddVertex(x, y);
        e.AddVertex(x + 1, y + 1);
        e.WriteElement();
        EXPECT_EQ(e.Refused(), 0);
    }
    const std::string b = readFile(path);
    const auto* t = reinterpret_cast<const std::uint8_t*>(b.data());
    // 1000 sub-units of 10 UOR each make the 10000 UOR per metre used throughout.
    EXPECT_EQ(GetMiddleEndian(t + 1112), 1000);
    EXPECT_EQ(GetMiddleEndian(t + 1116), 10);
    // The origin is the centre rounded to whole metres, in UOR and negated: 7500456.789 becomes
    // 7500457 and 5600123.4567 becomes 5600123.
    EXPECT_DOUBLE_EQ(DgnVaxToDouble(t + 1240), -7500457.0 * 10000);
    EXPECT_DOUBLE_EQ(DgnVaxToDouble(t + 1248), -5600123.0 * 10000);
    const auto el = written();
    ASSERT_EQ(el.size(), 1u);
    // Positions count from the rounded centre, here about -0.211 m or -2110 UOR. The test repeats
    // the arithmetic in doubles, because truncation can turn a tiny error into a whole UOR.
    EXPECT_EQ(el[0].at(38), static_cast<std::int32_t>(std::trunc((y - 7500457) * 10000)));
    EXPECT_EQ(el[0].at(42), static_cast<std::int32_t>(std::trunc((x - 5600123) * 10000)));
}

TEST_F(TExportTest, AnExistingDesignKeepsItsElementsAndOrigin) {
    setup.Centre = std::pair{5600000.0, 7500000.0};
    {
        tExport e(path, setup);
        e.BeginLineString();
        e.AddVertex(5600001, 7500002);
        e.AddVertex(5600003, 7500004);
        e.WriteElement();
    }
    const std::string before = readFile(path);
    setup.Centre = std::pair{0.0, 0.0};  // not used: the design has its own
    {
        tExport e(path, setup);
        e.BeginLineString();
        e.AddVertex(5600005, 7500006);
        e.AddVertex(5600007, 7500008);
        e.WriteElement();
    }
    const auto el = written();
    ASSERT_EQ(el.size(), 2u);
    // The seed's own elements end at byte 9130. The first line string, after them, is checked by
    // its coordinates below.
    EXPECT_TRUE(readFile(path).substr(0, 9130) == before.substr(0, 9130));
    EXPECT_EQ(el[0].at(38), 20000);
    // 7500006 less the design's 7500000 is 6 m. Counted from the new centre of 0 it would be off
    // the plane.
    EXPECT_EQ(el[1].at(38), 60000);
    EXPECT_EQ(el[1].at(42), 50000);
}

TEST_F(TExportTest, RefusesWhatIsNoDesign) {
    // Not a design, and a control block cut short: both stay as they were.
    const std::string seed = readFile(dataFile("seed_2d.dgn"));
    // The cut at 1300 still leaves the units at 1112 and the origin at 1240 in reach, so it takes
    // the block's length to tell that it is incomplete.
    for (const std::string& bytes : {std::string(2048, 'x'), seed.substr(0, 1300)}) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        EXPECT_THROW(tExport(path, setup), TExportError);
        // Compared inside EXPECT_TRUE, so a failure does not print the binary contents.
        EXPECT_TRUE(readFile(path) == bytes);
    }
    std::filesystem::remove(path);
    setup.SeedFile = dataFile("missing.dgn");
    EXPECT_THROW(tExport(path, setup), TExportError);
    // A missing seed must not leave an empty file, which a later run would take for an existing
    // design.
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(TExportTest, SeekStopsAtAZeroWordElementAndTheFileEnd) {
    // The seed's elements, then an element with no words to follow and no
    // end marker: the new element goes in its place.
    std::string b = readFile(dataFile("seed_2d.dgn")).substr(0, 9130);
    // The length is given because the text holds zero bytes, at which a plain literal would end.
    std::string zero("\x05\x04\x00\x00", 4);
    std::ofstream(path, std::ios::binary) << b + zero;
    {
        tExport e(path, setup);
        e.BeginLineString();
        e.AddVertex(0, 0);
        e.AddVertex(1, 1);
        e.WriteElement();
    }
    auto el = written();
    // Had the writer stepped over the empty element, it would be counted here as a second one.
    ASSERT_EQ(el.size(), 1u);
    EXPECT_EQ(el[0].type, 4);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << b;  // no end marker at all
    {
        tExport e(path, setup);
        e.BeginLineString();
        e.AddVertex(0, 0);
        e.AddVertex(2, 2);
        e.WriteElement();
    }
    el = written();
    ASSERT_EQ(el.size(), 1u);
    // The seed's own working units.
    const auto* t = reinterpret_cast<const std::uint8_t*>(b.data());
    const double uor = static_cast<double>(GetMiddleEndian(t + 1112)) * GetMiddleEndian(t + 1116);
    // Compares the north of the two vertices, 2 units apart; truncation may cost one UOR.
    EXPECT_NEAR(el[0].at(50) - el[0].at(42), 2 * uor, 1);
}

// The sample design of make_texport_reference.py.
void writeSample(const std::string& path) {
    TExportSetup s{dataFile("seed_2d.dgn"), std::pair{5600050.0, 7500100.0}, {}};
    tExport e(path, s);
    e.SetSymbology("3", 12, "1", "2");
    e.BeginLineString();
    for (int i = 0; i < 102; ++i) e.AddVertex(5600050 + std::sin(i / 5.0) * 20, 7500040 + i * 1.1);
    e.WriteElement();
    e.SetSymbology("4", 40, "0", "4");
    e.BeginShape();
    // 101 vertices not closed by the caller become 102, so this shape is written as a complex one,
    // unlike the triangle after it.
    for (int i = 0; i < 101; ++i)
        e.AddVertex(5600010 + 20 * std::sin(2 * M_PI * i / 101), 7500130 + 20 * std::cos(2 * M_PI * i / 101));
    e.WriteElement();
    e.BeginShape();
    for (auto [x, y] : {std::pair{5600060.25, 7500090.5}, {5600064.75, 7500090.5}, {5600064.75, 7500095.125}})
        e.AddVertex(x, y);
    e.WriteElement();
    e.SetSymbology("9", 7, "0", "1");
    e.BeginEllipse();
    e.AddVertex(5600052.5, 7500101.25);
    e.SetRadius(2.5);
    e.WriteElement();
    e.BeginText("Ab", 456, 5600070.5, 7500110.25, 1.25);
    e.WriteElement();
}

TEST(TExportOgrinfo, ReadsTheSampleDesign) {
    const std::string path = (std::filesystem::path(KAVRO_TEST_BINARY_DIR) / "texport_sample.dgn").string();
    std::filesystem::remove(path);
    writeSample(path);
    const std::string bytes = readFile(path);
    if (const char* out = std::getenv("KAVRO_TEXPORT_WRITE_SAMPLE")) std::ofstream(out, std::ios::binary) << bytes;
    // The reference was read from the stored design, so it holds only while the bytes are the
    // same. The dump above comes first, so it works even when this fails.
    ASSERT_TRUE(bytes == readFile(dataFile("texport_2000.dgn"))) << "run make_texport_reference.py";

    std::istringstream ref(readFile(dataFile("texport_2000_ogrinfo.txt")));
    struct Want {
        int type, level, colour, weight, style;
        std::size_t n;
    };
    // A count of 0 means it is not checked, as for the circle. The shapes are listed without their
    // closing vertex: 101 and 3.
    const std::vector<Want> want = {{12, 3, 12, 2, 1, 102}, {14, 4, 40, 4, 0, 101}, {6, 4, 40, 4, 0, 3},
                                    {15, 9, 7, 1, 0, 0},    {17, 9, 7, 1, 0, 1}};
    std::vector<std::vector<std::pair<double, double>>> vertices;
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
        vertices.emplace_back();
        for (std::size_t i = 0; i < n; ++i) {
            double x, y;
            ref >> x >> y;
            vertices.back().emplace_back(x, y);
        }
        if (want[k].n) {
            EXPECT_EQ(n, want[k].n);
        }
    }
    // Vertices back at their map positions (truncated to 1e-4 m).
    for (int i = 0; i < 102; i += 17) {
        // The reference gives east first, the reverse of AddVertex. The tolerance is a whole UOR
        // because vertices are truncated, not rounded.
        EXPECT_NEAR(vertices[0][static_cast<std::size_t>(i)].first, 7500040 + i * 1.1, 1e-4);
        EXPECT_NEAR(vertices[0][static_cast<std::size_t>(i)].second, 5600050 + std::sin(i / 5.0) * 20, 1e-4);
    }
    EXPECT_NEAR(vertices[2][1].first, 7500090.5, 1e-4);
    EXPECT_NEAR(vertices[2][1].second, 5600064.75, 1e-4);
    EXPECT_NEAR(vertices[2][2].first, 7500095.125, 1e-4);
    // The text's point and angle: 45.6 degrees go out as 46.
    std::string label;
    double tx, ty, angle;
    ASSERT_TRUE(ref >> label >> tx >> ty >> angle);
    EXPECT_EQ(label, "Ab");
    const double a = 46 * M_PI / 180;
    // The stored point lies one height below the given one, turned with the text: 1.25 * sin 46 =
    // 0.899 m east and 1.25 * cos 46 = 0.868 m south. This offset is rounded by itself, hence the
    // wider tolerance.
    EXPECT_NEAR(tx, 7500110.25 + 1.25 * std::sin(a), 2e-4);
    EXPECT_NEAR(ty, 5600070.5 - 1.25 * std::cos(a), 2e-4);
    EXPECT_NEAR(angle, 46, 1e-6);
}

}  // namespace texport_test
