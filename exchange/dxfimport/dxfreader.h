#pragma once
// An ASCII DXF drawing read into plain records: the header variables that
// matter here, the LAYER table, the block names and the entities of the
// ENTITIES section, with their texts decoded to UTF-8. Knows nothing of the
// map tables: the DXF import (dxfimport.h), the CAD drawing import and the
// GEO-INFO import build on it.
//
// Coordinates are the drawing's own: x (group 10) east, y (group 20) north.
// Absent values are 1e20. Entities inside block definitions are kept with
// their block, not among the entities of the drawing; an INSERT names its
// block, and ExpandInserts puts the block's entities in its place.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace kavro::dxf {

inline constexpr double Absent = 1e20;

// One group: its code and its value line (trimmed of blanks and CR).
struct DxfPair {
    int code = 0;
    std::string_view value;
};

// The group pairs of a text, in order. A code line that is not a number
// takes its value line with it and is passed over, as is a last code line
// without a value.
class DxfPairReader {
public:
    explicit DxfPairReader(std::string_view bytes) : rest_(bytes) {}
    bool next(DxfPair& pair);
    // Lines read so far (for messages).
    std::int64_t line() const { return line_; }

private:
    bool readLine(std::string_view& out);
    std::string_view rest_;
    std::int64_t line_ = 0;
};

// A number of a value line; `fallback` when it is none.
double DxfNumber(std::string_view value, double fallback = Absent);
int DxfInteger(std::string_view value, int fallback = 0);

enum class DxfKind { Point, Line, Polyline, Circle, Arc, Text, Insert };

struct DxfVertex {
    double x = Absent, y = Absent, z = Absent;
    double bulge = 0;
};

struct DxfEntity {
    DxfKind kind = DxfKind::Point;
    std::string layer;  // group 8
    int colour = 256;   // group 62 (256: by layer)
    // POINT, LINE (first end), CIRCLE, ARC (centre), TEXT, MTEXT, INSERT.
    DxfVertex at;
    DxfVertex to;                 // LINE: second end
    std::vector<DxfVertex> vertices;  // POLYLINE, LWPOLYLINE
    bool closed = false;          // bit 1 of group 70
    bool threeD = false;          // a 3-D POLYLINE (bit 8)
    double size = Absent;         // radius, text height (group 40)
    double angle1 = 0;            // rotation or start angle, degrees
    double angle2 = 0;            // end angle, degrees
    std::string text;             // TEXT, MTEXT: one line, codes resolved
    std::string number, code;     // POINT: groups 1111, 1112
    std::string block;            // INSERT: group 2
    // INSERT: scale factors (41, 42, 43), columns and rows (70, 71) and their
    // spacing (44, 45).
    double scaleX = 1, scaleY = 1, scaleZ = 1;
    int columns = 1, rows = 1;
    double columnSpacing = 0, rowSpacing = 0;
    bool fromMText = false;
    int attachment = 1;           // MTEXT: group 71, 1 top left ... 9 bottom right
};

struct DxfLayer {
    std::string name;
    int colour = 7;
};

// A BLOCK definition: its base point (groups 10, 20, 30) and entities.
struct DxfBlock {
    std::string name;
    double baseX = 0, baseY = 0, baseZ = 0;
    std::vector<DxfEntity> entities;
    std::map<std::string, int> skippedKinds;
};

struct DxfDrawing {
    std::string acadVersion;  // $ACADVER
    std::string codePage;     // $DWGCODEPAGE, as written
    std::vector<DxfLayer> layers;
    std::vector<DxfBlock> blocks;
    std::vector<DxfEntity> entities;
    // Entities of the ENTITIES section of kinds not read, by kind name.
    std::map<std::string, int> skippedKinds;
    // Polylines with more vertices than a map object takes: cut to the
    // limit.
    int cutPolylines = 0;
    std::int64_t vertexCount = 0;
};

// The most vertices a polyline keeps.
inline constexpr std::size_t MaxPolylineVertices = 5116;

// How far ExpandInserts goes: blocks inserted in blocks down to `depth`
// levels, and at most `entities` entities and `vertices` polyline vertices
// put in place of the inserts altogether.
struct DxfExpandLimits {
    int depth = 16;
    std::int64_t entities = 500'000;
    std::int64_t vertices = 4'000'000;
};

// What ExpandInserts left out.
struct DxfExpandTotals {
    int expanded = 0;         // INSERTs replaced by their blocks
    int unknownBlocks = 0;    // INSERTs of a block the drawing does not define
    int tooDeep = 0;          // INSERTs nested past the depth limit (or in themselves)
    int overLimit = 0;        // INSERTs left out once the entity or vertex limit was reached
};

// The drawing with every INSERT replaced by the entities of its block,
// placed by the insert's base point, scale factors, rotation, columns and
// rows; blocks inserted in blocks likewise. An entity of the block on layer
// "0" takes the insert's layer, one of colour 0 (by block) its colour.
// Radii and text heights follow the scale; a circle or arc scaled unevenly
// becomes a polyline. What the blocks hold of kinds not read joins the
// skipped kinds. INSERTs that could not be expanded are dropped, counted
// in `totals` and among the skipped kinds. The entities outside blocks
// count towards neither limit.
DxfDrawing ExpandInserts(const DxfDrawing& drawing, DxfExpandTotals& totals, const DxfExpandLimits& limits = {});

// How the texts of the drawing are encoded: UTF-8 from AutoCAD 2007 on
// (AC1021), else by $DWGCODEPAGE: ANSI_1250 (and no code page at all) code
// page 1250, DOS852 code page 852; any other one is read as 1250 unless the
// text is valid UTF-8.
enum class DxfEncoding { Cp1250, Cp852, Utf8, Cp1250OrUtf8 };
DxfEncoding DxfTextEncoding(std::string_view acadVersion, std::string_view codePage);
// A name or text of the drawing to UTF-8, with the \U+XXXX escapes and the
// %%d, %%p, %%c and %%% codes resolved.
std::string DecodeDxfText(std::string_view bytes, DxfEncoding encoding);
// The text of an MTEXT (its groups 3 and 1 joined) as one line: paragraph
// and line breaks become blanks, formatting codes and braces go, \\ \{ \}
// stay as their characters.
std::string MTextToLine(std::string_view text);

// Reads the whole text. Never throws on malformed input: what cannot be
// read is passed over.
DxfDrawing ReadDxf(std::string_view bytes);

// The DXF colour number of a new map layer as a Windows colour value (red
// in the lowest byte).
std::int32_t DxfColourToRgb(int index);

}  // namespace kavro::dxf
