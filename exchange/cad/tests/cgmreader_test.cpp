// The binary CGM reader: elements built byte by byte (precisions, colours,
// partitioned parameters, texts, broken files), and public sample
// metafiles against the outlines LibreOffice's CGM import draws of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "exchange/cad/cgmreader.h"

namespace cgmreader_test {

using kavro::cad::CgmColour;
using kavro::cad::CgmDrawing;
using kavro::cad::ReadCgm;

// High byte first, negative values in two's complement: -5 gives FF FB. The cast keeps the low 16
// bits, so words with the top bit set, such as 0x8004, can be written too.
std::string I16(int v) {
    const auto u = static_cast<std::uint16_t>(v);
    return {static_cast<char>(u >> 8), static_cast<char>(u & 0xFF)};
}
// Takes 64 bits so that negative numbers and the unsigned bit pattern from Float32 both fit.
// -100000 is FFFE7960, written as the words FFFE and 7960.
std::string I32(std::int64_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    return I16(static_cast<int>(u >> 16)) + I16(static_cast<int>(u & 0xFFFF));
}
// A signed whole part and an unsigned fraction in 65536ths. The whole part is rounded down, so the
// fraction is never negative: -2.25 is -3 and 0.75, written as -3 and 49152.
std::string Fixed32(double v) {
    const double whole = std::floor(v);
    return I16(static_cast<int>(whole)) + I16(static_cast<int>(std::lround((v - whole) * 65536)));
}
// Copies the bits of the float unchanged: 1.5 is 3FC00000.
std::string Float32(float v) {
    std::uint32_t u;
    std::memcpy(&u, &v, 4);
    return I32(u);
}
std::string Bytes(std::initializer_list<int> b) {
    std::string s;
    for (int c : b) s += static_cast<char>(c);
    return s;
}
// One length byte in front of the characters, which does for the short strings used here.
std::string Str(const std::string& s) { return static_cast<char>(s.size()) + s; }

// One element in the short form, or the long form past 30 bytes; padded to
// a word.
std::string El(int cls, int id, const std::string& params) {
    std::string out;
    // A length field of 31 announces the long form, so 30 bytes are the most a short header can
    // tell.
    if (params.size() < 31) {
        // For example class 4, id 1 with 12 bytes of parameters is 0x402C.
        out = I16((cls << 12) | (id << 5) | static_cast<int>(params.size()));
    } else {
        // The real length follows in a word of its own. Its top bit would mean that more
        // partitions follow, so it must stay below 32768.
        out = I16((cls << 12) | (id << 5) | 31) + I16(static_cast<int>(params.size()));
    }
    out += params;
    // The padding byte is not part of the length in the header; without it the next header would
    // start on an odd byte.
    if (params.size() % 2) out += '\0';
    return out;
}

// Begins the metafile, the picture and the picture body. The tests put even their precision and
// colour settings after this, so the reader has to take these wherever they stand.
std::string Begin() { return El(0, 1, Str("t")) + El(0, 3, Str("p")) + El(0, 4, ""); }
std::string End() { return El(0, 5, "") + El(0, 2, ""); }
// Plain 16-bit words, not only pairs: also used for extents, flags and an odd value at the end.
std::string Pts(std::initializer_list<int> v) {
    std::string s;
    for (int x : v) s += I16(x);
    return s;
}

TEST(CgmReaderTest, PrimitivesInDefaultPrecision) {
    const CgmDrawing d = ReadCgm(Begin() + El(4, 1, Pts({0, 0, 10, 0, 10, -5})) +   // polyline
                                 El(4, 7, Pts({0, 0, 4, 0, 4, 4, 0, 0})) +           // polygon, closing point repeated
                                 El(4, 2, Pts({1, 1, 2, 2, 3, 3, 4, 4, 9})) +        // two lines and a stray value
                                 El(4, 3, Pts({7, 8, -7, -8})) +                    // two markers
                                 El(4, 11, Pts({1, 2, 5, 6})) +                     // rectangle
                                 El(4, 12, Pts({50, 60, 5})) +                      // circle
                                 El(4, 15, Pts({0, 0, 10, 0, 0, 10, 10})) +         // quarter arc
                                 El(4, 17, Pts({0, 0, 1, 0, 0, 1})) +               // ellipse: passed over
                                 El(5, 3, I16(2)) +                                 // line width: no matter
                                 End());
    ASSERT_TRUE(d.error.empty()) << d.error;
    // The polyline, the polygon, two lines from the element of separate segments, and the
    // rectangle.
    ASSERT_EQ(d.polylines.size(), 5u);
    EXPECT_FALSE(d.polylines[0].closed);
    ASSERT_EQ(d.polylines[0].points.size(), 3u);
    EXPECT_EQ(d.polylines[0].points[2].y, -5);
    EXPECT_TRUE(d.polylines[1].closed);
    // Four points were given, but the last repeats the first and is dropped, since the closed flag
    // already tells it.
    EXPECT_EQ(d.polylines[1].points.size(), 3u);
    // Points are taken in pairs, (1, 1) to (2, 2) and (3, 3) to (4, 4); the ninth value has no
    // partner and is left out.
    EXPECT_EQ(d.polylines[2].points[0].x, 1);
    EXPECT_EQ(d.polylines[3].points[1].y, 4);
    EXPECT_TRUE(d.polylines[4].closed);
    ASSERT_EQ(d.polylines[4].points.size(), 4u);
    // The two given corners (1, 2) and (5, 6) are filled up to four, the second being (5, 2).
    EXPECT_EQ(d.polylines[4].points[1].x, 5);
    EXPECT_EQ(d.polylines[4].points[1].y, 2);
    ASSERT_EQ(d.markers.size(), 2u);
    EXPECT_EQ(d.markers[1].at.x, -7);
    ASSERT_EQ(d.arcs.size(), 2u);
    EXPECT_TRUE(d.arcs[0].circle);
    EXPECT_EQ(d.arcs[0].radius, 5);
    EXPECT_FALSE(d.arcs[1].circle);
    // The arc is given by its centre, two direction vectors and a radius: (10, 0) points to 0° and
    // (0, 10) to 90°.
    EXPECT_DOUBLE_EQ(d.arcs[1].start, 0);
    EXPECT_DOUBLE_EQ(d.arcs[1].end, 90);
    // Keyed by class/id. Only the ellipse counts as skipped; the line width draws nothing and must
    // not appear here.
    EXPECT_EQ(d.skipped, (std::map<std::string, int>{{"4/17", 1}}));
    // In the order of the elements: 3 for the polyline, 3 for the polygon, 2 and 2 for the
    // segments, 4 for the rectangle, 2 markers, 2 for the circle and 3 for the arc, 21 in all.
    EXPECT_EQ(d.vertexCount, 3 + 3 + 2 + 2 + 4 + 2 + 2 + 3);
}

TEST(CgmReaderTest, PrecisionsAndRealCoordinates) {
    struct Case {
        const char* name;
        std::string setup;
        std::string points;  // (1.5, -2.25) and (300.75, 4)
    };
    // The same two points in each encoding. Without a precision element reals are fixed point. In
    // the last case the integers were widened first, so the 9 and 23 of the precision element take
    // 32 bits, while the form before them stays one word.
    const Case cases[] = {
        {"fixed 32", El(1, 3, I16(1)), Fixed32(1.5) + Fixed32(-2.25) + Fixed32(300.75) + Fixed32(4)},
        {"float 32", El(1, 3, I16(1)) + El(3, 2, I16(0) + I16(9) + I16(23)),
         Float32(1.5f) + Float32(-2.25f) + Float32(300.75f) + Float32(4)},
        {"float 32 after 32-bit integers",
         El(1, 4, I16(32)) + El(1, 3, I16(1)) + El(3, 2, I16(0) + I32(9) + I32(23)),
         Float32(1.5f) + Float32(-2.25f) + Float32(300.75f) + Float32(4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CgmDrawing d = ReadCgm(Begin() + c.setup + El(4, 1, c.points) + End());
        ASSERT_TRUE(d.error.empty()) << d.error;
        ASSERT_EQ(d.polylines.size(), 1u);
        const auto& p = d.polylines[0].points;
        ASSERT_EQ(p.size(), 2u);
        // Quarters have an exact binary form in all three encodings, so nothing is lost to
        // rounding.
        EXPECT_DOUBLE_EQ(p[0].x, 1.5);
        EXPECT_DOUBLE_EQ(p[0].y, -2.25);
        EXPECT_DOUBLE_EQ(p[1].x, 300.75);
        EXPECT_DOUBLE_EQ(p[1].y, 4);
    }
    // 32-bit integer VDC.
    const CgmDrawing d = ReadCgm(Begin() + El(3, 1, I16(32)) + El(4, 1, I32(-100000) + I32(7) + I32(3) + I32(200000)) + End());
    // Neither -100000 nor 200000 fits into 16 bits, so a reader that kept the default precision
    // would find other points.
    ASSERT_EQ(d.polylines.size(), 1u);
    EXPECT_EQ(d.polylines[0].points[0].x, -100000);
    EXPECT_EQ(d.polylines[0].points[1].y, 200000);
}

TEST(CgmReaderTest, ColoursIndexedAndDirect) {
    // The first byte is the index to start at, then come three bytes for each entry: 2 is (255, 0,
    // 0) and 3 is (0, 128, 255).
    const std::string table = El(5, 34, Bytes({2, 255, 0, 0, 0, 128, 255}));  // entries 2 and 3
    const CgmDrawing d = ReadCgm(Begin() + table + El(5, 4, Bytes({3})) + El(4, 1, Pts({0, 0, 1, 1})) +
                                 El(5, 23, Bytes({2})) + El(4, 7, Pts({0, 0, 1, 0, 1, 1})) +
                                 El(5, 4, Bytes({200})) + El(4, 1, Pts({0, 0, 2, 2})) +  // past the table: black
                                 El(2, 2, I16(1)) + El(5, 14, Bytes({10, 20, 30})) +      // direct from here on
                                 El(4, 4, Pts({5, 5}) + I16(1) + Str("A")) + End());
    ASSERT_TRUE(d.error.empty()) << d.error;
    ASSERT_EQ(d.polylines.size(), 3u);
    EXPECT_EQ(d.polylines[0].colour, (CgmColour{0, 128, 255}));
    // A polygon takes the fill colour, entry 2, although the line colour is still entry 3.
    EXPECT_EQ(d.polylines[1].colour, (CgmColour{255, 0, 0}));
    EXPECT_EQ(d.polylines[2].colour, (CgmColour{0, 0, 0}));
    ASSERT_EQ(d.texts.size(), 1u);
    // Once the selection mode is direct, a colour is three bytes of its own and no longer an index
    // of one byte.
    EXPECT_EQ(d.texts[0].colour, (CgmColour{10, 20, 30}));
    // A colour value extent of 0..1000 in 16 bits scales to 0..255.
    const CgmDrawing e = ReadCgm(Begin() + El(1, 7, I16(16)) + El(1, 10, Pts({0, 0, 0, 1000, 1000, 1000})) +
                                 El(2, 2, I16(1)) + El(5, 4, Pts({1000, 500, 0})) + El(4, 1, Pts({0, 0, 1, 1})) + End());
    ASSERT_EQ(e.polylines.size(), 1u);
    // 500 of 1000 is 127.5 of 255, rounded up to 128.
    EXPECT_EQ(e.polylines[0].colour, (CgmColour{255, 128, 0}));
}

TEST(CgmReaderTest, TextsWithHeightOrientationAndAppendedRuns) {
    const CgmDrawing d =
        ReadCgm(Begin() + El(2, 6, Pts({0, 0, 2000, 1000})) + El(4, 4, Pts({1, 2}) + I16(0) + Str("Dom")) +
                El(4, 6, I16(1) + Str(" \xF3w")) +                      // Latin-1 ó
                El(5, 15, I16(25)) + El(5, 16, Pts({-1, 1, 1, 1})) +    // base line at 45°
                El(4, 5, Pts({100, 20, 30, 40}) + I16(1) + Str("R")) + End());
    ASSERT_TRUE(d.error.empty()) << d.error;
    ASSERT_EQ(d.texts.size(), 2u);
    // The flag 0 in the first text says that more is to come, so the appended run joins it instead
    // of making a text of its own. The Latin-1 byte F3 comes out as the UTF-8 pair C3 B3.
    EXPECT_EQ(d.texts[0].text, "Dom \xC3\xB3w");
    // No height was set before this text, so it follows from the picture's extent: 1% of the
    // longer side, 2000.
    EXPECT_DOUBLE_EQ(d.texts[0].height, 20);  // a hundredth of the picture
    EXPECT_DOUBLE_EQ(d.texts[0].angle, 0);
    EXPECT_EQ(d.texts[1].text, "R");
    // This kind of text has the size of its box first, 100 by 20, and only then its position (30,
    // 40).
    EXPECT_EQ(d.texts[1].at.x, 30);
    EXPECT_DOUBLE_EQ(d.texts[1].height, 25);
    // The orientation is an up vector (-1, 1) and a base vector (1, 1); the base vector gives the
    // 45°.
    EXPECT_DOUBLE_EQ(d.texts[1].angle, 45);
}

TEST(CgmReaderTest, LongAndPartitionedParameterLists) {
    // A polyline of 40 points in the long form, then one of 3 points in two
    // partitions (an odd first one padded to its word).
    std::string pts;
    // 40 points of 4 bytes are 160 bytes, which makes El use the long form.
    for (int k = 0; k < 40; ++k) pts += Pts({k, 2 * k});
    // Built by hand, as El writes no partitions: 4 bytes with the top bit set for more to come,
    // then a last part of 8 bytes. Together they are 12 bytes, or three points.
    std::string part = I16((4 << 12) | (1 << 5) | 31) + I16(0x8000 | 4) + Pts({1, 2}) + I16(8) + Pts({3, 4, 5, 6});
    const CgmDrawing d = ReadCgm(Begin() + El(4, 1, pts) + part + End());
    ASSERT_TRUE(d.error.empty()) << d.error;
    ASSERT_EQ(d.polylines.size(), 2u);
    ASSERT_EQ(d.polylines[0].points.size(), 40u);
    EXPECT_EQ(d.polylines[0].points[39].y, 78);
    ASSERT_EQ(d.polylines[1].points.size(), 3u);
    // This point lies wholly in the second partition, so it is right only if the length word
    // between the parts was taken out.
    EXPECT_EQ(d.polylines[1].points[2].x, 5);
    // A polygon set: two closed pieces by their edge flags.
    const CgmDrawing s = ReadCgm(Begin() +
                                 El(4, 8, Pts({0, 0, 1, 1, 0, 1, 1, 1, 3}) + Pts({5, 5, 1, 6, 5, 1, 6, 6, 1, 5, 6, 2})) +
                                 End());
    // Each vertex is x, y and a flag. Flag 1 goes on to the next vertex, while 3 and 2 both end a
    // piece, so there are three points in the first and four in the second.
    ASSERT_EQ(s.polylines.size(), 2u);
    EXPECT_EQ(s.polylines[0].points.size(), 3u);
    EXPECT_EQ(s.polylines[1].points.size(), 4u);
    EXPECT_TRUE(s.polylines[1].closed);
}

TEST(CgmReaderTest, BrokenFilesAreToldAndKeepNothingWrongly) {
    const std::string line = El(4, 1, Pts({0, 0, 1, 1}));
    struct Case {
        const char* name;
        std::string bytes;
        const char* error;  // empty: read
        std::size_t polylines;
    };
    const std::string full = Begin() + line + End();
    // The cut in the parameter list leaves the header and 3 of its 8 bytes. The bad precision
    // stands before the line, so reading stops with nothing kept. A missing end of the metafile is
    // no error, and a line after the end is not read.
    const Case cases[] = {
        {"empty", "", "nie jest metaplikiem CGM", 0},
        {"clear text", "BEGMF 'x';", "nie jest metaplikiem CGM", 0},
        {"cut in a parameter list", full.substr(0, Begin().size() + 5), "niepełny", 0},
        {"cut in a partition header", Begin() + I16((4 << 12) | (1 << 5) | 31), "niepełny", 0},
        {"a precision of 12 bits", Begin() + El(3, 1, I16(12)) + line + End(), "precyzja", 0},
        {"no END METAFILE", Begin() + line, "", 1},
        {"what follows END METAFILE", full + line, "", 1},
        {"partition longer than the file", Begin() + I16((4 << 12) | (1 << 5) | 31) + I16(0x7FFF) + Pts({1, 2}), "niepełny", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CgmDrawing d = ReadCgm(c.bytes);
        // An empty text in the table means that the file must be read without an error.
        if (*c.error) EXPECT_NE(d.error.find(c.error), std::string::npos) << d.error;
        else EXPECT_TRUE(d.error.empty()) << d.error;
        EXPECT_EQ(d.polylines.size(), c.polylines);
    }
}

TEST(CgmReaderTest, ItemsPastTheLimitAreCountedNotKept) {
    std::string many;
    const std::string marker = El(4, 3, Pts({1, 1}));
    // Three markers more than the limit, each an element of its own.
    for (std::size_t k = 0; k < kavro::cad::CgmMaxItems + 3; ++k) many += marker;
    const CgmDrawing d = ReadCgm(Begin() + many + End());
    // Reaching the limit does not fail the file: the first CgmMaxItems stay and the rest are only
    // counted.
    EXPECT_EQ(d.markers.size(), kavro::cad::CgmMaxItems);
    EXPECT_EQ(d.overLimit, 3);
}

// The outlines of a reference file: "o" or "z" and the vertices.
struct Outline {
    bool closed = false;
    std::vector<std::pair<double, double>> v;
};

// One outline a line, its kind and then pairs of numbers; blank lines are passed over. A file that
// can't be opened gives an empty list, which the test refuses before it compares anything.
std::vector<Outline> readReference(const std::string& path) {
    std::ifstream in(path);
    std::vector<Outline> out;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream s(line);
        std::string kind;
        if (!(s >> kind)) continue;
        Outline o;
        o.closed = kind == "z";
        double x, y;
        while (s >> x >> y) o.v.emplace_back(x, y);
        // Closed polylines from ReadCgm don't repeat their first point, so the repeat is dropped
        // here too, or the vertex counts would differ. A single point is left as it is.
        if (o.closed && o.v.size() > 1 && o.v.front() == o.v.back()) o.v.pop_back();
        out.push_back(std::move(o));
    }
    return out;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Each polyline of ours lands on an outline that LibreOffice draws, once
// the metafile's VDC is mapped onto its page (the map fitted on our
// longest polyline).
TEST(CgmReaderTest, SampleMetafilesAsLibreOfficeDrawsThem) {
    const std::string dir = std::string(KAVRO_SOURCE_DIR) + "/exchange/cad/tests/data/cgm/";
    for (const char* name : {"ANTENNA", "AIRPORT", "AXE", "727PLANE"}) {
        SCOPED_TRACE(name);
        const CgmDrawing d = ReadCgm(readFile(dir + name + ".CGM"));
        ASSERT_TRUE(d.error.empty()) << d.error;
        const std::vector<Outline> ref = readReference(dir + name + ".ref");
        ASSERT_FALSE(d.polylines.empty());
        ASSERT_FALSE(ref.empty());
        // Ours as drawn: an open polyline back at its start is drawn closed.
        std::vector<std::vector<kavro::cad::CgmPoint>> lines;
        for (const auto& l : d.polylines) {
            std::vector<kavro::cad::CgmPoint> p = l.points;
            // The reader keeps such a line open with its last point, so the test drops that point
            // to match the closed reference. With only two points both are kept.
            if (!l.closed && p.size() > 2 && p.front().x == p.back().x && p.front().y == p.back().y) p.pop_back();
            lines.push_back(std::move(p));
        }
        // The page's map fitted on the extents of all outlines.
        double x0 = 1e300, x1 = -1e300, y0 = 1e300, y1 = -1e300;
        for (const auto& l : lines)
            for (const auto& p : l)
                x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
        double u0 = 1e300, u1 = -1e300, v0 = 1e300, v1 = -1e300;
        for (const Outline& o : ref)
            for (const auto& [u, v] : o.v)
                u0 = std::min(u0, u), u1 = std::max(u1, u), v0 = std::min(v0, v), v1 = std::max(v1, v);
        // Both extents are divided by below, so a drawing without width or height must stop here.
        ASSERT_TRUE(x1 > x0 && y1 > y0);
        // Page x = a x + b, page y = c y + e (the page's y runs down).
        const double a = (u1 - u0) / (x1 - x0), b = u0 - a * x0;
        // Negative, because our lowest y belongs to the page's greatest. With y from 0 to 100 and
        // a page from 0 to 200, c is -2 and e is 200, so y = 100 lands on 0.
        const double c = -(v1 - v0) / (y1 - y0), e = v1 - c * y0;
        // In page units, applied to x and y separately.
        const double tol = 2.5;  // the page's rounding to 1/100 mm
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const auto& l = lines[i];
            // Vertices are compared one by one from the first, so an outline that starts elsewhere
            // or runs the other way round does not match.
            const bool found = std::any_of(ref.begin(), ref.end(), [&](const Outline& o) {
                if (o.v.size() != l.size()) return false;
                for (std::size_t k = 0; k < l.size(); ++k)
                    if (std::fabs(a * l[k].x + b - o.v[k].first) > tol || std::fabs(c * l[k].y + e - o.v[k].second) > tol)
                        return false;
                return true;
            });
            EXPECT_TRUE(found) << "polyline " << i << " of " << lines.size();
        }
        // The search above would let two of our lines match the same outline and would not notice
        // an outline that we lack; equal counts narrow that down.
        EXPECT_EQ(lines.size(), ref.size());
    }
}

}  // namespace cgmreader_test
