// The HPGL/2 reader: pen moves in absolute and relative mode, pens, the
// instructions passed over, long runs split, and a plot read as hp2xx
// (3.4.4, to DXF) draws it (data/hp2xx_reference.txt, written by
// make_reference.sh).
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "exchange/cad/hpglreader.h"

namespace hpglreader_test {

using namespace kavro::cad;

std::string readData(const std::string& name) {
    std::ifstream in(std::string(KAVRO_SOURCE_DIR) + "/exchange/cad/tests/data/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A drawing as text: "pen:x y,x y|pen:..." with 'z' after a closed one.
std::string describe(const HpglDrawing& d) {
    std::ostringstream out;
    for (std::size_t k = 0; k < d.polylines.size(); ++k) {
        const HpglPolyline& l = d.polylines[k];
        if (k) out << '|';
        out << l.pen << ':';
        for (std::size_t v = 0; v < l.vertices.size(); ++v)
            out << (v ? "," : "") << l.vertices[v].x << ' ' << l.vertices[v].y;
        if (l.closed) out << 'z';
    }
    return out.str();
}

TEST(HpglReader, DrawsWhatThePenDraws) {
    struct Case {
        const char* plot;
        const char* drawn;
    } cases[] = {
        // 40 units a millimetre; a closed square.
        {"IN;SP1;PU0,0;PD40,0,40,40,0,40,0,0;PU;", "1:0 0,1 0,1 1,0 1,0 0z"},
        // Relative moves from the pen's place; PA back to absolute.
        {"IN;PU400,400;PR;PD40,0,0,40;PA;PU0,0;PD0,80;", "1:10 10,11 10,11 11|1:0 0,0 2"},
        // Pen changes cut the run; SP0 holds no pen and draws nothing.
        {"SP2;PD40,0;SP3;PD80,0;SP0;PD120,0;SP;PD0,0;", "2:0 0,1 0|3:1 0,2 0"},
        // Mnemonics without terminators, lower case, blanks and signs.
        {"in sp1 pu -40 +40 pd 40 40pu", "1:-1 1,1 1"},
        // An odd last number and out-of-range pairs are no moves.
        {"PD40,0,80;PD1000000000000000000000000000000000000000000000000000000000000000000000000000000"
         "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
         "000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
         "0000000000000000000000000000000000000000000000000000000000000000000,0,99999999999,0,80,0;",
         "1:0 0,1 0,2 0"},
        // A label's text, a comment, an escape and an encoded polyline
        // are no instructions.
        {"LBPD40,40\x03" "CO\"PD9;\";\x1B%-1BPE<=PD40,40;PD40,0;", "1:0 0,1 0"},
        // IN lifts the pen and goes home; a pen-down without a move
        // draws nothing.
        {"PD40,0;IN;PD;PR;PD0,40;", "1:0 0,1 0|1:0 0,0 1"},
        // Zero-length moves are dropped.
        {"PD0,0,0,0;PD40,0,40,0;", "1:0 0,1 0"},
    };
    for (const Case& c : cases) EXPECT_EQ(describe(ReadHpgl(c.plot)), c.drawn) << c.plot;
}

TEST(HpglReader, CountsWhatItPassesOver) {
    const HpglDrawing d = ReadHpgl("IN;CI100;CI50;LBtext\x03LT;PD40,0;");
    EXPECT_EQ(d.skipped.at("CI"), 2);
    EXPECT_EQ(d.skipped.at("LB"), 1);
    EXPECT_EQ(d.skipped.at("LT"), 1);
    EXPECT_EQ(d.skipped.count("IN"), 0u);
    EXPECT_EQ(d.vertexCount, 2);
}

TEST(HpglReader, SplitsALongRunWithoutLosingAVertex) {
    std::string plot = "PD";
    const int moves = static_cast<int>(HpglMaxPolylineVertices) + 10;
    for (int k = 1; k <= moves; ++k) plot += std::to_string(k * 40) + "," + std::to_string(k % 2 * 40) + ",";
    const HpglDrawing d = ReadHpgl(plot);
    ASSERT_EQ(d.polylines.size(), 2u);
    EXPECT_EQ(d.splitPolylines, 1);
    EXPECT_EQ(d.polylines[0].vertices.size(), HpglMaxPolylineVertices);
    const HpglPoint a = d.polylines[0].vertices.back(), b = d.polylines[1].vertices.front();
    EXPECT_EQ(a.x, b.x);
    EXPECT_EQ(a.y, b.y);
    EXPECT_EQ(d.polylines[1].vertices.back().x, moves);
    EXPECT_EQ(d.vertexCount, moves + 2);
}

// hp2xx draws segments moved so that the plot's lower left corner is its
// origin: our polylines, moved the same way and cut into segments, are its
// segments in its order.
TEST(HpglReader, AgreesWithHp2xx) {
    const HpglDrawing d = ReadHpgl(readData("plot.plt"));
    ASSERT_FALSE(d.polylines.empty());
    double minX = 1e300, minY = 1e300;
    for (const HpglPolyline& l : d.polylines)
        for (const HpglPoint& p : l.vertices) {
            minX = std::min(minX, p.x);
            minY = std::min(minY, p.y);
        }
    std::vector<std::vector<double>> ours;
    for (const HpglPolyline& l : d.polylines)
        for (std::size_t v = 1; v < l.vertices.size(); ++v)
            ours.push_back({l.vertices[v - 1].x - minX, l.vertices[v - 1].y - minY, l.vertices[v].x - minX,
                            l.vertices[v].y - minY});
    std::istringstream ref(readData("hp2xx_reference.txt"));
    std::vector<std::vector<double>> theirs;
    double x1, y1, x2, y2;
    while (ref >> x1 >> y1 >> x2 >> y2) theirs.push_back({x1, y1, x2, y2});
    ASSERT_EQ(ours.size(), theirs.size());
    for (std::size_t k = 0; k < ours.size(); ++k)
        for (int j = 0; j < 4; ++j) EXPECT_NEAR(ours[k][j], theirs[k][j], 1e-6) << "segment " << k;
}

}  // namespace hpglreader_test
