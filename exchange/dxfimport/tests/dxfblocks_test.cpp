// Blocks and their inserts: the BLOCKS section read, inserts expanded where
// ogrinfo places them and as ezdxf explodes them (data/blocks_reference.txt
// and blocks_ezdxf_reference.txt, by make_blocks_reference.py), mirrors,
// uneven scales, and the limits that keep
// a file from making the expansion grow without bound.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "exchange/dxfimport/dxfreader.h"

namespace dxfblocks_test {

using namespace kavro::dxf;

// Binary mode keeps the bytes as they are on disk, line endings included. A file that cannot be
// opened gives an empty string rather than an error, so a missing one shows up in the callers as a
// failed size or row count.
std::string readData(const std::string& name) {
    std::ifstream in(std::string(KAVRO_SOURCE_DIR) + "/exchange/dxfimport/tests/data/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Writes each pair as a code line and a value line: {0, "SECTION"} becomes "0\nSECTION\n". As
// every value ends in a newline, the results of several calls can be joined into one drawing,
// which the bounded expansion test does.
std::string dxf(std::initializer_list<std::pair<int, std::string>> pairs) {
    std::string out;
    for (const auto& [code, value] : pairs) out += std::to_string(code) + "\n" + value + "\n";
    return out;
}

// Empty fields are kept, so the field positions of a reference row hold even where a row has no
// text: "a||b" gives three fields. The last field is added after the loop, hence an empty string
// still gives one empty field.
std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : s) {
        if (c == sep) {
            out.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    out.push_back(cur);
    return out;
}

struct Xy {
    double x, y;
};

// Reads "x y;x y;..." and ignores anything after the second number of a point. The result has at
// least one element, which lets matches use ref[0], front() and back() without a check. A field
// that holds no numbers becomes the point (0, 0), because v starts zeroed.
std::vector<Xy> points(const std::string& field) {
    std::vector<Xy> out;
    for (const std::string& p : split(field, ';')) {
        std::istringstream s(p);
        Xy v{};
        s >> v.x >> v.y;
        out.push_back(v);
    }
    return out;
}

// The tolerance applies to each axis by itself, not to the distance. It is wider than the 1e-9
// used against the ezdxf values.
bool near(Xy a, double x, double y) { return std::abs(a.x - x) < 1e-6 && std::abs(a.y - y) < 1e-6; }

// Whether an expanded entity is the reference geometry: lines and
// polylines vertex by vertex (a closed one back on its start), circles and
// arcs by every tessellated point on them and, for arcs, both ends.
bool matches(const DxfEntity& e, const std::string& geometry, const std::vector<Xy>& ref) {
    constexpr double kPi = 3.14159265358979323846;
    switch (e.kind) {
        case DxfKind::Point:
        // The reference has texts as POINT too, so this case cannot tell a text from a point at
        // the same place. The caller separates them by the text field before it calls.
        case DxfKind::Text: return geometry == "POINT" && near(ref[0], e.at.x, e.at.y);
        case DxfKind::Line:
            return geometry == "LINESTRING" && ref.size() == 2 && near(ref[0], e.at.x, e.at.y) &&
                   near(ref[1], e.to.x, e.to.y);
        case DxfKind::Polyline: {
            if (geometry != "LINESTRING") return false;
            // The reference repeats the first point of a closed polyline at the end. With 4
            // vertices and closed set, n is 5, and k = 4 wraps round to vertex 0 in the loop
            // below.
            const std::size_t n = e.vertices.size() + (e.closed ? 1 : 0);
            if (ref.size() != n) return false;
            for (std::size_t k = 0; k < n; ++k) {
                const DxfVertex& v = e.vertices[k % e.vertices.size()];
                if (!near(ref[k], v.x, v.y)) return false;
            }
            return true;
        }
        case DxfKind::Circle:
        case DxfKind::Arc: {
            if (geometry != "LINESTRING") return false;
            // The tessellation step of the reference does not matter here: each of its points only
            // has to lie at the radius from the centre. This says nothing about how much of the
            // circle is covered, so an arc needs the check of its ends further down.
            for (const Xy& p : ref)
                if (std::abs(std::hypot(p.x - e.at.x, p.y - e.at.y) - e.size) > 1e-6) return false;
            if (e.kind == DxfKind::Circle) return true;
            // ogrinfo runs an arc from its end to its start.
            const double a1 = e.angle1 * kPi / 180, a2 = e.angle2 * kPi / 180;
            return near(ref.back(), e.at.x + e.size * std::cos(a1), e.at.y + e.size * std::sin(a1)) &&
                   near(ref.front(), e.at.x + e.size * std::cos(a2), e.at.y + e.size * std::sin(a2));
        }
        // An INSERT has no geometry of its own to compare, and none may be left after the
        // expansion.
        case DxfKind::Insert: return false;
    }
    // Each enumerator returns inside the switch, so only a value outside the enum would come here.
    return false;
}

TEST(DxfBlocksTest, ReaderKeepsBlocksWithTheirBasePointsAndInsertGroups) {
    const DxfDrawing d = ReadDxf(readData("blocks.dxf"));
    ASSERT_EQ(d.blocks.size(), 2u);
    EXPECT_EQ(d.blocks[0].name, "INNER");
    EXPECT_EQ(d.blocks[0].baseX, 1.0);
    EXPECT_EQ(d.blocks[0].entities.size(), 3u);
    EXPECT_EQ(d.blocks[1].name, "OUTER");
    ASSERT_EQ(d.blocks[1].entities.size(), 4u);
    // The reader leaves the nested INSERT as an entity of its block, with its scale. Replacing it
    // is left to ExpandInserts.
    EXPECT_EQ(d.blocks[1].entities[0].kind, DxfKind::Insert);
    EXPECT_EQ(d.blocks[1].entities[0].scaleX, 2.0);
    // The block's entities are none of the drawing's.
    ASSERT_EQ(d.entities.size(), 4u);
    const DxfEntity& grid = d.entities[2];
    EXPECT_EQ(grid.columns, 2);
    EXPECT_EQ(grid.rows, 2);
    EXPECT_EQ(grid.columnSpacing, 10.0);
    EXPECT_EQ(grid.rowSpacing, 20.0);
    EXPECT_EQ(d.vertexCount, 0);
}

TEST(DxfBlocksTest, InsertsExpandWhereOgrinfoPlacesThem) {
    DxfExpandTotals totals;
    const DxfDrawing d = ExpandInserts(ReadDxf(readData("blocks.dxf")), totals);
    // An INSERT counts once however many columns and rows it has: OUTER 1, INNER inside it 1, the
    // mirror 1 and the grid 1 make 4, though the grid places its block four times.
    EXPECT_EQ(totals.expanded, 4);  // OUTER with its INNER, the mirror, the grid of four
    EXPECT_EQ(totals.unknownBlocks + totals.tooDeep + totals.overLimit, 0);
    for (const DxfEntity& e : d.entities) EXPECT_NE(e.kind, DxfKind::Insert);

    // Marks the entities already claimed by a reference row. Rows may come in any order, but two
    // equal rows need two entities, so a doubled or lost entity is noticed.
    std::vector<bool> used(d.entities.size(), false);
    int rows = 0;
    std::istringstream in(readData("blocks_reference.txt"));
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        ++rows;
        const std::vector<std::string> f = split(line, '|');
        ASSERT_EQ(f.size(), 7u) << line;
        const std::vector<Xy> ref = points(f[2]);
        bool found = false;
        for (std::size_t i = 0; i < d.entities.size() && !found; ++i) {
            const DxfEntity& e = d.entities[i];
            // The middle test passes over an entity when it is a text and the row has none, or the
            // other way round. Without it a POINT row could claim a TEXT at the same position and
            // leave the real text unmatched.
            if (used[i] || (e.kind == DxfKind::Text) != !f[3].empty() || !matches(e, f[1], ref)) continue;
            // ogrinfo names an insert's own layer for what it gathers; ours
            // keeps a block entity's layer unless it is "0".
            if (f[6] == "0") EXPECT_EQ(e.layer, f[0]) << line;
            else EXPECT_TRUE(e.layer == f[0] || (e.layer != "0" && e.layer != "")) << line;
            if (e.kind == DxfKind::Text) {
                EXPECT_EQ(e.text, f[3]);
                EXPECT_NEAR(e.angle1, std::stod(f[4]), 1e-9) << line;
                EXPECT_NEAR(e.size, std::stod(f[5]), 1e-9) << line;
            }
            // Setting found also ends the search, so a row claims the first free entity that fits
            // and no second one.
            used[i] = found = true;
        }
        EXPECT_TRUE(found) << "no entity where ogrinfo has " << line;
    }
    // Each row found claimed a different entity, so equal counts mean that no entity is left over
    // without a row. It also fails when the reference could not be read and rows stayed 0.
    EXPECT_EQ(rows, static_cast<int>(d.entities.size()));
    // The block's layer-"0" entities take the insert's layer.
    for (const DxfEntity& e : d.entities)
        if (e.kind == DxfKind::Line && e.at.x < 60 && e.at.x > 40) EXPECT_EQ(e.layer, "Lustro");
}

// Unlike the ogrinfo comparison, this one goes through both lists in step, so the order in which
// ExpandInserts puts out the entities is checked as well. A change of that order fails here even
// when all geometry is right.
TEST(DxfBlocksTest, InsertsExpandAsEzdxfExplodesThem) {
    DxfExpandTotals totals;
    const DxfDrawing d = ExpandInserts(ReadDxf(readData("blocks.dxf")), totals);
    std::istringstream in(readData("blocks_ezdxf_reference.txt"));
    std::size_t i = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        SCOPED_TRACE(line);
        const std::vector<std::string> f = split(line, '|');
        ASSERT_EQ(f.size(), 3u);
        ASSERT_LT(i, d.entities.size());
        const DxfEntity& e = d.entities[i++];
        // The numbers of both sides are flattened into plain lists. The order in which each case
        // below fills got must be the column order of the reference row for that kind.
        std::vector<double> want;
        std::istringstream numbers(f[2]);
        for (double v; numbers >> v;) want.push_back(v);
        std::vector<double> got;
        const char* kind = "";
        switch (e.kind) {
            case DxfKind::Line: kind = "LINE", got = {e.at.x, e.at.y, e.to.x, e.to.y}; break;
            case DxfKind::Point: kind = "POINT", got = {e.at.x, e.at.y}; break;
            case DxfKind::Text: kind = "TEXT", got = {e.at.x, e.at.y, e.angle1, e.size}; break;
            case DxfKind::Circle: kind = "CIRCLE", got = {e.at.x, e.at.y, e.size}; break;
            case DxfKind::Arc: kind = "ARC", got = {e.at.x, e.at.y, e.size, e.angle1, e.angle2}; break;
            case DxfKind::Polyline:
                kind = "POLYLINE";
                // Only the vertex positions are compared; the bulges and the closed flag are not.
                for (const DxfVertex& v : e.vertices) got.insert(got.end(), {v.x, v.y});
                break;
            case DxfKind::Insert: break;
        }
        EXPECT_EQ(kind, f[0]);
        // ezdxf 0.18.1 keeps layer "0" where the insert's layer is taken.
        if (f[1] != "0") EXPECT_EQ(e.layer, f[1]);
        ASSERT_EQ(got.size(), want.size());
        // It also puts a text mirrored in x at minus its x (ogrinfo places
        // it where we do, in the test above): only its angle and height.
        const std::size_t from = e.kind == DxfKind::Text && e.layer == "Lustro" ? 2 : 0;
        for (std::size_t k = from; k < got.size(); ++k) EXPECT_NEAR(got[k], want[k], 1e-9) << k;
    }
    // Catches entities left over after the last row; too many rows are caught by the ASSERT_LT in
    // the loop.
    EXPECT_EQ(i, d.entities.size());
}

// A block "B" of one arc, circle and text around (0, 0), inserted once.
DxfDrawing inserted(const std::string& sx, const std::string& sy, const std::string& rotation) {
    const std::string text =
        dxf({{0, "SECTION"}, {2, "BLOCKS"}, {0, "BLOCK"}, {2, "B"}, {10, "0"}, {20, "0"},
             {0, "ARC"}, {8, "0"}, {62, "0"}, {10, "2"}, {20, "0"}, {40, "1"}, {50, "0"}, {51, "90"},
             {0, "CIRCLE"}, {8, "K"}, {10, "0"}, {20, "0"}, {40, "1"},
             {0, "TEXT"}, {8, "0"}, {10, "0"}, {20, "0"}, {40, "2"}, {1, "t"}, {50, "15"},
             {0, "ENDBLK"}, {0, "ENDSEC"}, {0, "SECTION"}, {2, "ENTITIES"},
             {0, "INSERT"}, {8, "W"}, {62, "3"}, {2, "b"}, {10, "10"}, {20, "20"}, {41, sx}, {42, sy},
             {50, rotation}, {0, "ENDSEC"}, {0, "EOF"}});
    DxfExpandTotals totals;
    DxfDrawing d = ExpandInserts(ReadDxf(text), totals);
    // An EXPECT and not an ASSERT, because a fatal assertion can only be used in a function that
    // returns void.
    EXPECT_EQ(totals.expanded, 1);
    return d;
}

// The second row, worked out: the arc's centre (2, 0) times 3 is (6, 0), turned by 90 degrees (0,
// 6), moved by the insert's point (10, 26). The radius becomes 3, the angles 0..90 become 90..180,
// the text angle 15 + 90 = 105 and its height 2 * 3 = 6.
TEST(DxfBlocksTest, ArcsCirclesAndTextsFollowScaleRotationAndMirror) {
    struct Case {
        const char *sx, *sy, *rotation;
        double cx, cy, radius, start, end, textAngle, textHeight;
    };
    // Angles are compared as plain numbers, so a full turn has to come out as 0 and not as 360, as
    // the end angle of the last row shows. The text angle stays 15 under the mirror in x but gains
    // half a turn, 195, under the mirror in y.
    const Case cases[] = {
        {"1", "1", "0", 12, 20, 1, 0, 90, 15, 2},
        {"3", "3", "90", 10, 26, 3, 90, 180, 105, 6},
        // A mirror in x runs the arc the other way: 0..90 becomes 90..180.
        {"-1", "1", "0", 8, 20, 1, 90, 180, 15, 2},
        // A mirror in y: 0..90 becomes 270..360.
        {"2", "-2", "0", 14, 20, 2, 270, 0, 195, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sx) + " " + c.sy + " " + c.rotation);
        const DxfDrawing d = inserted(c.sx, c.sy, c.rotation);
        ASSERT_EQ(d.entities.size(), 3u);
        const DxfEntity& arc = d.entities[0];
        ASSERT_EQ(arc.kind, DxfKind::Arc);
        EXPECT_EQ(arc.layer, "W");
        EXPECT_EQ(arc.colour, 3);
        EXPECT_NEAR(arc.at.x, c.cx, 1e-9);
        EXPECT_NEAR(arc.at.y, c.cy, 1e-9);
        EXPECT_NEAR(arc.size, c.radius, 1e-9);
        EXPECT_NEAR(arc.angle1, c.start, 1e-9);
        EXPECT_NEAR(arc.angle2, c.end, 1e-9);
        EXPECT_EQ(d.entities[1].kind, DxfKind::Circle);
        EXPECT_EQ(d.entities[1].layer, "K");
        // The x scale alone gives the radius because both factors have the same size in every case
        // of the table.
        EXPECT_NEAR(d.entities[1].size, std::abs(std::stod(c.sx)), 1e-9);
        EXPECT_NEAR(d.entities[2].angle1, c.textAngle, 1e-9);
        EXPECT_NEAR(d.entities[2].size, c.textHeight, 1e-9);
    }
}

TEST(DxfBlocksTest, AnUnevenScaleTurnsCirclesIntoPolylinesOnTheEllipse) {
    const DxfDrawing d = inserted("3", "1", "0");
    ASSERT_EQ(d.entities.size(), 3u);
    const DxfEntity& circle = d.entities[1];
    ASSERT_EQ(circle.kind, DxfKind::Polyline);
    EXPECT_TRUE(circle.closed);
    ASSERT_GT(circle.vertices.size(), 32u);
    for (const DxfVertex& v : circle.vertices) {
        // Takes the placement back, the insert's point first and then the x scale of 3, so every
        // vertex must land on the unit circle the block defines.
        const double u = (v.x - 10) / 3, w = v.y - 20;
        EXPECT_NEAR(u * u + w * w, 1, 1e-9);
    }
    // The quarter arc around (2, 0) from (3, 0) to (2, 1), stretched in x.
    const DxfEntity& arc = d.entities[0];
    ASSERT_EQ(arc.kind, DxfKind::Polyline);
    EXPECT_FALSE(arc.closed);
    // The arc's start (3, 0) becomes (9, 0) under the scale and (19, 20) once moved to the
    // insert's point; its end (2, 1) becomes (6, 1) and then (16, 21). The vertices have to run
    // from start to end.
    EXPECT_NEAR(arc.vertices.front().x, 19, 1e-9);
    EXPECT_NEAR(arc.vertices.front().y, 20, 1e-9);
    EXPECT_NEAR(arc.vertices.back().x, 16, 1e-9);
    EXPECT_NEAR(arc.vertices.back().y, 21, 1e-9);
    EXPECT_EQ(d.vertexCount, static_cast<std::int64_t>(circle.vertices.size() + arc.vertices.size()));
}

TEST(DxfBlocksTest, AnArcOfManyTurnsStaysOneTurnWhenStretched) {
    // Angles far apart (or far out) make no longer polyline than a circle.
    for (const char* end : {"1000000", "1e19", "-7e18"}) {
        SCOPED_TRACE(end);
        const std::string text =
            dxf({{0, "SECTION"}, {2, "BLOCKS"}, {0, "BLOCK"}, {2, "B"}, {0, "ARC"}, {10, "0"}, {20, "0"},
                 {40, "1"}, {50, "30"}, {51, end}, {0, "ENDBLK"}, {0, "ENDSEC"}, {0, "SECTION"}, {2, "ENTITIES"},
                 {0, "INSERT"}, {2, "B"}, {10, "0"}, {20, "0"}, {41, "2"}, {42, "1"}, {0, "ENDSEC"}});
        DxfExpandTotals totals;
        const DxfDrawing d = ExpandInserts(ReadDxf(text), totals);
        ASSERT_EQ(d.entities.size(), 1u);
        ASSERT_EQ(d.entities[0].kind, DxfKind::Polyline);
        EXPECT_GE(d.entities[0].vertices.size(), 2u);
        EXPECT_LE(d.entities[0].vertices.size(), 73u);
        // The unit circle stretched by 2 in x is x²/4 + y² = 1. The start at 30 degrees, for
        // example, lies at about (1.732, 0.5), which gives 0.75 + 0.25.
        for (const DxfVertex& v : d.entities[0].vertices) EXPECT_NEAR(v.x * v.x / 4 + v.y * v.y, 1, 1e-9);
    }
}

TEST(DxfBlocksTest, ExpansionStaysBounded) {
    // "A" inserts itself; "L" holds a line; "F" inserts "L" in 1000 x 1000;
    // "E" is empty and inserted in 30000 x 30000; "G" nests twenty deep.
    std::string blocks = dxf({{0, "SECTION"}, {2, "BLOCKS"},
                              {0, "BLOCK"}, {2, "A"}, {0, "INSERT"}, {2, "A"}, {10, "1"}, {20, "0"},
                              {0, "LINE"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "1"}, {0, "ENDBLK"},
                              {0, "BLOCK"}, {2, "L"}, {0, "LINE"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "1"},
                              {0, "ENDBLK"},
                              {0, "BLOCK"}, {2, "F"}, {0, "INSERT"}, {2, "L"}, {70, "1000"}, {71, "1000"},
                              {0, "ENDBLK"},
                              {0, "BLOCK"}, {2, "E"}, {0, "ENDBLK"}});
    // G0 to G19 each hold only an insert of the next block, and G20 holds the point. Together with
    // the insert in the drawing that makes a chain of 21 INSERTs.
    for (int k = 0; k < 20; ++k)
        blocks += dxf({{0, "BLOCK"}, {2, "G" + std::to_string(k)}, {0, "INSERT"}, {2, "G" + std::to_string(k + 1)},
                       {0, "ENDBLK"}});
    blocks += dxf({{0, "BLOCK"}, {2, "G20"}, {0, "POINT"}, {10, "1"}, {20, "1"}, {0, "ENDBLK"}, {0, "ENDSEC"}});
    // Takes blocks by reference, so it may only be called once G20 and the end of the section have
    // been added above.
    const auto drawing = [&](const std::string& name, const std::string& grid) {
        return ReadDxf(blocks + dxf({{0, "SECTION"}, {2, "ENTITIES"}, {0, "INSERT"}, {2, name}, {10, "0"},
                                     {20, "0"}, {70, grid}, {71, grid}, {0, "ENDSEC"}, {0, "EOF"}}));
    };
    DxfExpandLimits limits;
    limits.entities = 10'000;
    limits.vertices = 1'000;

    struct Case {
        const char* block;
        const char* grid;
        int entities, tooDeep;
        bool overLimit, unknown;
    };
    // E is the case an entity count alone would not stop: 30000 x 30000 is 900 million placements
    // that add no entity at all. F asks for a million lines and must keep exactly the 10,000
    // allowed, not drop the whole grid.
    const Case cases[] = {
        {"A", "1", 1, 1, false, false},       // its line, the insert of itself refused
        {"F", "1", 10'000, 0, true, false},   // cut at the entity limit
        {"E", "30000", 0, 0, true, false},    // empty, yet the walk stops
        {"G0", "1", 0, 1, false, false},      // past the depth limit
        {"NONE", "1", 0, 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.block);
        DxfExpandTotals totals;
        const DxfDrawing d = ExpandInserts(drawing(c.block, c.grid), totals, limits);
        EXPECT_EQ(static_cast<int>(d.entities.size()), c.entities);
        EXPECT_EQ(totals.tooDeep, c.tooDeep);
        // Only whether something was left out is fixed here, not how often, whereas the refused
        // nestings above are compared exactly.
        EXPECT_EQ(totals.overLimit > 0, c.overLimit);
        EXPECT_EQ(totals.unknownBlocks > 0, c.unknown);
    }
    // Within the limits the twenty levels go through.
    limits.depth = 21;
    DxfExpandTotals totals;
    const DxfDrawing deep = ExpandInserts(drawing("G0", "1"), totals, limits);
    ASSERT_EQ(deep.entities.size(), 1u);
    EXPECT_EQ(deep.entities[0].kind, DxfKind::Point);

    // The vertex limit: a 600-vertex polyline fits once into 1000.
    std::string poly = dxf({{0, "SECTION"}, {2, "BLOCKS"}, {0, "BLOCK"}, {2, "P"}, {0, "LWPOLYLINE"}});
    for (int k = 0; k < 600; ++k) poly += dxf({{10, std::to_string(k)}, {20, "0"}});
    poly += dxf({{0, "ENDBLK"}, {0, "ENDSEC"}, {0, "SECTION"}, {2, "ENTITIES"}, {0, "INSERT"}, {2, "P"},
                 {10, "0"}, {20, "0"}, {0, "INSERT"}, {2, "P"}, {10, "0"}, {20, "5"}, {0, "ENDSEC"}});
    DxfExpandTotals vt;
    const DxfDrawing v = ExpandInserts(ReadDxf(poly), vt, limits);
    // The second insert would bring the total to 1200 vertices. Its polyline is left out whole
    // rather than cut to the 400 that remain, so one entity of 600 vertices is left and one INSERT
    // is counted as over the limit.
    ASSERT_EQ(v.entities.size(), 1u);
    EXPECT_EQ(v.vertexCount, 600);
    EXPECT_EQ(vt.overLimit, 1);
}

}  // namespace dxfblocks_test
