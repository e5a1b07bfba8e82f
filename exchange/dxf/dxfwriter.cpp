/*
 * Formats drawing items as DXF text, a sequence of lines in pairs of group code and value.
 * Everything goes through DxfFile::Pair, which also handles the encoding, while Fixed and its
 * wrappers turn numbers into text. The functions keep no track of what has been opened, so the
 * caller must match sections, tables, blocks and polylines with their end calls. Coordinates
 * arrive in DXF order, east first. DxfWriteSymbol draws a library symbol through the same
 * polyline, circle and arc functions the map objects use.
 */
#include "exchange/dxf/dxfwriter.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "core/codes/codelookups.h"
#include "map/symbols/symbollibrary.h"
#include "platform/text/codepage.h"

namespace kavro::dxf {

// Code 0 goes out as "  0" and code 1111, already wider than three characters, without padding. A
// value must be a single line, since a reader takes the line after it as the next code. Plain
// ASCII is written directly; other text is converted from UTF-8 to the code page the header
// announces.
void DxfFile::Pair(int code, std::string_view value) {
    // The code right-aligned in three characters.
    char head[16];
    // Wide enough for any int: the longest has 11 characters with its sign.
    char digits[12];
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, code);
    const int len = ec == std::errc() ? static_cast<int>(end - digits) : 0;
    int n = 0;
    for (int pad = 3 - len; pad > 0; --pad) head[n++] = ' ';
    for (int i = 0; i < len; ++i) head[n++] = digits[i];
    head[n++] = '\r';
    head[n++] = '\n';
    out_.write(head, n);
    bool ascii = true;
    for (unsigned char c : value)
        if (c >= 0x80) ascii = false;
    if (ascii) out_.write(value.data(), static_cast<std::streamsize>(value.size()));
    else out_ << kavro::text::fromUtf8(value, kavro::text::CodePage::Cp1250);
    out_.write("\r\n", 2);
}

// to_chars ignores the locale, so the decimal sign is a point on every system. The decimals are
// limited to 0 to 15, and the buffer holds the largest double, with its 309 digits before the
// point.
std::string DxfFile::Fixed(double v, int decimals) {
    if (decimals < 0) decimals = 0;
    if (decimals > 15) decimals = 15;
    char buf[400];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
    if (r.ec != std::errc()) return "0";
    std::string out(buf, r.ptr);
    // No "-0.000" for a value that rounds to zero.
    if (out[0] == '-' && out.find_first_not_of("0.", 1) == std::string::npos) out.erase(0, 1);
    return out;
}

// Coordinates and heights each have their own number of decimals from the project; angles, factors
// and arc radii use the fixed two of F2.
std::string DxfFile::C(double v) const { return Fixed(v, xy_); }
std::string DxfFile::H(double v) const { return Fixed(v, h_); }
std::string DxfFile::F2(double v) { return Fixed(v, 2); }

// Leaves the HEADER section open for the caller to end. The height limits are constants, not taken
// from the data.
void DxfWriteHeader(DxfFile& f, double minX10, double maxX10, double minY20, double maxY20) {
    f.Pair(0, "SECTION");
    f.Pair(2, "HEADER");
    // The version and the code page of the texts, so that readers decode
    // the Polish letters.
    f.Pair(9, "$ACADVER");
    f.Pair(1, "AC1009");
    f.Pair(9, "$DWGCODEPAGE");
    f.Pair(3, "ANSI_1250");
    f.Pair(9, "$EXTMAX");
    f.Pair(10, f.C(maxX10));
    f.Pair(20, f.C(maxY20));
    f.Pair(30, "1000000.00");
    f.Pair(9, "$EXTMIN");
    f.Pair(10, f.C(minX10));
    f.Pair(20, f.C(minY20));
    f.Pair(30, "0.00");
    f.Pair(9, "$LIMMIN");
    f.Pair(10, f.C(minX10));
    f.Pair(20, f.C(minY20));
    f.Pair(9, "$LIMMAX");
    f.Pair(10, f.C(maxX10));
    f.Pair(20, f.C(maxY20));
}

// DxfEndSection() closes this section as it does the header, blocks and entities; a table inside
// it needs DxfEndTable() first.
void DxfBeginTables(DxfFile& f) {
    f.Pair(0, "SECTION");
    f.Pair(2, "TABLES");
}
// Writes only the opening pair; the table's name follows from DxfWriteLayer() when it is called
// with withTableHeader.
void DxfBeginTable(DxfFile& f) { f.Pair(0, "TABLE"); }
void DxfEndTable(DxfFile& f) { f.Pair(0, "ENDTAB"); }
void DxfEndSection(DxfFile& f) { f.Pair(0, "ENDSEC"); }
void DxfBeginBlocks(DxfFile& f) {
    f.Pair(0, "SECTION");
    f.Pair(2, "BLOCKS");
}
void DxfBeginEntities(DxfFile& f) {
    f.Pair(0, "SECTION");
    f.Pair(2, "ENTITIES");
}
void DxfEndBlock(DxfFile& f) { f.Pair(0, "ENDBLK"); }
void DxfWriteEof(DxfFile& f) { f.Pair(0, "EOF"); }

void DxfWriteLayer(DxfFile& f, const std::string& name, const std::string& colour, bool withTableHeader,
                   const std::string& lineType) {
    // Set for the first layer of the table alone, since these pairs belong to the table and not to
    // a layer.
    if (withTableHeader) {
        f.Pair(2, "LAYER");
        f.Pair(70, "4");
    }
    f.Pair(0, "LAYER");
    f.Pair(2, name);
    f.Pair(70, "64");
    f.Pair(62, colour);
    f.Pair(6, lineType);
}

// Group 2 takes the name through ToFileNameChars, exactly as DxfWriteInsert() does, so that
// inserts find their block; group 1 keeps the name as given. The base point is the origin, so the
// contents are placed relative to the insertion point.
void DxfWriteBlock(DxfFile& f, const std::string& name, const atrybuty& a) {
    f.Pair(0, "BLOCK");
    f.Pair(8, a.layer);
    f.Pair(62, a.colour);
    f.Pair(2, ToFileNameChars(name));
    f.Pair(70, " 64");
    f.Pair(10, " 0");
    f.Pair(20, " 0");
    f.Pair(30, " 0");
    f.Pair(1, name);
}

void DxfWriteInsert(DxfFile& f, const std::string& name, const atrybuty& a, double x10, double y20, double rotation,
                    double scale, double height, bool withHeightAttribute) {
    const bool hasHeight = height != NoHeight;
    f.Pair(0, "INSERT");
    f.Pair(8, a.layer);
    f.Pair(62, a.colour);
    f.Pair(2, ToFileNameChars(name));
    f.Pair(10, f.C(x10));
    f.Pair(20, f.C(y20));
    if (hasHeight) f.Pair(30, f.H(height));
    f.Pair(50, DxfFile::F2(rotation));
    // The same factor serves all three axes: scale 500 gives 0.50 and scale 2000 gives 2.00.
    const std::string s = DxfFile::F2(scale / 1000);
    f.Pair(41, s);
    f.Pair(42, s);
    f.Pair(43, s);
    // Group 66 announces that attributes follow, and SEQEND must then close the list. The height
    // is both the attribute's position and its visible text.
    if (hasHeight && withHeightAttribute) {
        f.Pair(66, "1");
        f.Pair(0, "ATTRIB");
        f.Pair(5, " 68");
        f.Pair(8, a.layer);
        f.Pair(10, f.C(x10));
        f.Pair(20, f.C(y20));
        f.Pair(30, f.H(height));
        f.Pair(40, "0.2");
        f.Pair(1, f.H(height));
        f.Pair(2, "H");
        f.Pair(70, "  0");
        f.Pair(0, "SEQEND");
        f.Pair(5, "69");
        f.Pair(8, "0");
    }
}

// The vertices and a DxfWriteSeqend() must follow, with the same mayBe3D passed to each vertex.
// Flag 1 means closed and 8 means a 3D polyline, so a closed 3D one gets 9.
void DxfWritePolyline(DxfFile& f, const atrybuty& a, bool closed, bool mayBe3D) {
    const bool threeD = mayBe3D && f.ThreeD();
    f.Pair(0, "POLYLINE");
    f.Pair(8, a.layer);
    f.Pair(6, a.lineType);
    f.Pair(62, a.colour);
    if (closed) f.Pair(70, threeD ? "  9" : "1");
    f.Pair(66, "1");
    if (threeD && !closed) f.Pair(70, "  8");
}

void DxfWriteVertex(DxfFile& f, const atrybuty& a, bool mayBe3D, double x10, double y20, double height) {
    f.Pair(0, "VERTEX");
    f.Pair(8, a.layer);
    f.Pair(10, f.C(x10));
    f.Pair(20, f.C(y20));
    // NoHeight and NaN both fail this test, and the vertex then has no height pair.
    if (height < NoHeight) f.Pair(30, f.H(height));
    if (mayBe3D && f.ThreeD()) f.Pair(70, " 32");
}

void DxfWriteSeqend(DxfFile& f, const atrybuty& a) {
    f.Pair(0, "SEQEND");
    f.Pair(8, a.layer);
}

void DxfWritePoint(DxfFile& f, const std::string& number, const std::string& code, double x10, double y20,
                   double height, const atrybuty& a, bool withNumberAndCode) {
    f.Pair(0, "POINT");
    f.Pair(8, a.layer);
    f.Pair(62, a.colour);
    f.Pair(10, f.C(x10));
    f.Pair(20, f.C(y20));
    if (height < NoHeight) f.Pair(30, f.H(height));
    // Groups 1111 and 1112 lie above the standard range, which ends at 1071, so they are written
    // on request only.
    if (withNumberAndCode) {
        f.Pair(1111, number);
        f.Pair(1112, code);
    }
}

void DxfWriteCircle(DxfFile& f, const atrybuty& a, double x10, double y20, double radius) {
    f.Pair(0, "CIRCLE");
    f.Pair(8, a.layer);
    f.Pair(62, a.colour);
    f.Pair(10, f.C(x10));
    f.Pair(20, f.C(y20));
    f.Pair(40, f.C(radius));
}

// Angles are in degrees counterclockwise from east, and the arc runs from startDeg to endDeg in
// that direction.
void DxfWriteArc(DxfFile& f, const atrybuty& a, double x10, double y20, double radius, double startDeg,
                 double endDeg) {
    f.Pair(0, "ARC");
    f.Pair(8, a.layer);
    f.Pair(62, a.colour);
    f.Pair(10, f.C(x10));
    f.Pair(20, f.C(y20));
    f.Pair(30, " 0");
    f.Pair(40, DxfFile::F2(radius));
    f.Pair(50, DxfFile::F2(startDeg));
    f.Pair(51, DxfFile::F2(endDeg));
}

// The angle comes in tenths of a degree, so 900 is written as 90.00. Group 41 is the width factor:
// width 0.8 at height 1 gives 0.80, and a height of zero skips the division.
void DxfWriteText(DxfFile& f, const atrybuty& a, const std::string& text, double x10, double y20, double height,
                  double width, double angle, bool slanted) {
    f.Pair(0, "TEXT");
    f.Pair(8, a.layer);
    f.Pair(62, a.colour);
    f.Pair(10, f.C(x10));
    f.Pair(20, f.C(y20));
    f.Pair(30, "0.00");
    f.Pair(1, text);
    f.Pair(40, DxfFile::F2(height));
    f.Pair(50, DxfFile::F2(angle * 0.1));
    if (slanted) f.Pair(51, DxfFile::F2(16.6666));
    f.Pair(41, DxfFile::F2(height > 0 ? width / height : height));
    f.Pair(7, "STANDARD");
}

// The result lies from 0 up to but not including 360; (0, -1) gives -90 and so 270. The last test
// is needed because adding 360 to a tiny negative angle can round to exactly 360. A vector of no
// length gives 0.
double DxfAngleDegrees(double dx, double dy) {
    if (dx == 0 && dy == 0) return 0;
    double a = std::atan2(dy, dx) * 180.0 / M_PI;
    if (a < 0) a += 360;
    if (a >= 360) a -= 360;
    return a;
}

namespace {

struct SymbolPoint {
    double x, y;
};

// The points gathered for the next polyline or arc; further points past
// its size are not taken.
class SymbolBuffer {
public:
    void add(SymbolPoint p) {
        if (n_ < points_.size()) points_[n_++] = p;
    }
    void clear() { n_ = 0; }
    std::size_t size() const { return n_; }
    const SymbolPoint& operator[](std::size_t i) const { return points_[i]; }

private:
    std::array<SymbolPoint, 1025> points_{};
    std::size_t n_ = 0;
};

// Writes a flat polyline whatever the 3D setting, and leaves the buffer for the caller to clear.
void writeSymbolPolyline(DxfFile& f, const atrybuty& a, const SymbolBuffer& b, bool closed) {
    DxfWritePolyline(f, a, closed, false);
    for (std::size_t i = 0; i < b.size(); ++i) DxfWriteVertex(f, a, false, b[i].x, b[i].y, NoHeight);
    DxfWriteSeqend(f, a);
}

}  // namespace

// Elements are read in order, and some only gather points that a later line, polygon or arc
// element uses up. Points still gathered when the list ends are not drawn. A symbol number out of
// range or without elements writes nothing, so a block around it is simply empty.
void DxfWriteSymbol(DxfFile& f, const atrybuty& a, int symbol, const SymbolLibrary& row) {
    if (symbol < 1 || symbol > SymbolCount || row.IsEmpty(symbol)) return;
    // One buffer per thread is reused between calls, so it has to be emptied before the first
    // element.
    static thread_local SymbolBuffer buffer;
    buffer.clear();
    for (const SymbolElement& e : row.ElementsOf(symbol)) {
        // Symbol Y runs opposite to DXF y, hence the changed sign.
        const SymbolPoint p1{e.X1, -e.Y1}, p2{e.X2, -e.Y2};
        switch (SymbolElementKind(e.Kind)) {
            // Ends the line begun by gathered points: after an element of kind 4, this one writes
            // a single polyline of four vertices.
            case 0:  // line
                buffer.add(p1);
                buffer.add(p2);
                writeSymbolPolyline(f, a, buffer, false);
                buffer.clear();
                break;
            case 1:
            case 8:
            case 9:  // circle, disc, circle on the background
                // The radius is stored in X2, and p2 has no meaning as a point here.
                DxfWriteCircle(f, a, p1.x, p1.y, e.X2);
                buffer.clear();
                break;
            case 2:  // arc over the two points gathered
                // Each gathered point gives the direction of one arc end from the centre p1. With
                // any other number of points no arc is written, and the buffer is emptied either
                // way.
                if (buffer.size() == 2)
                    DxfWriteArc(f, a, p1.x, p1.y, e.X2, DxfAngleDegrees(buffer[0].x - p1.x, buffer[0].y - p1.y),
                                DxfAngleDegrees(buffer[1].x - p1.x, buffer[1].y - p1.y));
                buffer.clear();
                break;
            case 3: buffer.add(p1); break;
            case 4:
                buffer.add(p1);
                buffer.add(p2);
                break;
            case 5:
            case 6:  // filled polygons
                buffer.add(p1);
                buffer.add(p2);
                writeSymbolPolyline(f, a, buffer, true);
                buffer.clear();
                break;
            case 7:  // masking polygon: not drawn
                buffer.add(p1);
                buffer.add(p2);
                buffer.clear();
                break;
            case 10: buffer.clear(); break;
            // An unknown kind draws nothing and keeps the gathered points for the element after
            // it.
            default: break;
        }
    }
}

}  // namespace kavro::dxf
