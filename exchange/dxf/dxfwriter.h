#pragma once
// The routines that write the groups of an ASCII DXF drawing (R12 dialect:
// POLYLINE/VERTEX/SEQEND). Each appends one fixed sequence of group pairs to
// a DxfFile; the caller decides the order that makes a complete drawing
// (HEADER, TABLES, BLOCKS, ENTITIES, EOF). Values are program text (UTF-8)
// and go to the file in code page 1250, as the header declares.
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

struct SymbolLibrary;

namespace kavro::dxf {

constexpr double NoHeight = 1e20;

// The open drawing: a stream and the number formats of its values.
class DxfFile {
public:
    DxfFile(std::ostream& out, int xyDecimals, int hDecimals, bool threeD = false)
        : out_(out), xy_(xyDecimals), h_(hDecimals), threeD_(threeD) {}

    // One group: the code right-aligned in three characters, then the value,
    // each line ended by CR LF.
    void Pair(int code, std::string_view value);
    std::string C(double v) const;  // coordinate decimals
    std::string H(double v) const;  // height decimals
    static std::string F2(double v);
    static std::string Fixed(double v, int decimals);

    bool ThreeD() const { return threeD_; }
    void SetThreeD(bool on) { threeD_ = on; }
    // False once a write failed.
    bool Good() const { return static_cast<bool>(out_); }

private:
    std::ostream& out_;
    int xy_;
    int h_;
    bool threeD_;
};

// The attributes every entity carries.
struct atrybuty {
    std::string layer;     // group 8
    std::string colour;    // group 62, decimal text
    std::string lineType;  // group 6, polylines only
};

void DxfWriteHeader(DxfFile& f, double minX10, double maxX10, double minY20, double maxY20);
void DxfBeginTables(DxfFile& f);
void DxfBeginTable(DxfFile& f);
void DxfEndTable(DxfFile& f);
void DxfEndSection(DxfFile& f);
void DxfBeginBlocks(DxfFile& f);
void DxfBeginEntities(DxfFile& f);
void DxfEndBlock(DxfFile& f);
void DxfWriteEof(DxfFile& f);
void DxfWriteLayer(DxfFile& f, const std::string& name, const std::string& colour, bool withTableHeader,
                   const std::string& lineType);
void DxfWriteBlock(DxfFile& f, const std::string& name, const atrybuty& a);
void DxfWriteInsert(DxfFile& f, const std::string& name, const atrybuty& a, double x10, double y20, double rotation,
                    double scale, double height, bool withHeightAttribute);
void DxfWritePolyline(DxfFile& f, const atrybuty& a, bool closed, bool mayBe3D);
void DxfWriteVertex(DxfFile& f, const atrybuty& a, bool mayBe3D, double x10, double y20, double height);
void DxfWriteSeqend(DxfFile& f, const atrybuty& a);
void DxfWritePoint(DxfFile& f, const std::string& number, const std::string& code, double x10, double y20,
                   double height, const atrybuty& a, bool withNumberAndCode);
void DxfWriteCircle(DxfFile& f, const atrybuty& a, double x10, double y20, double radius);
void DxfWriteArc(DxfFile& f, const atrybuty& a, double x10, double y20, double radius, double startDeg, double endDeg);
// `angle` in tenths of a degree.
void DxfWriteText(DxfFile& f, const atrybuty& a, const std::string& text, double x10, double y20, double height,
                  double width, double angle, bool slanted);
// The elements of a library symbol of scale row `row` as entities in
// millimetres, for a BLOCK; nothing for a missing or empty symbol.
void DxfWriteSymbol(DxfFile& f, const atrybuty& a, int symbol, const SymbolLibrary& row);
// Direction of (dx, dy) in degrees, 0 <= angle < 360; 0 for (0, 0).
double DxfAngleDegrees(double dx, double dy);

}  // namespace kavro::dxf
