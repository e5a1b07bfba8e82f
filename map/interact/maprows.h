#pragma once
// Reading the map rows that the element operations share: layers, vertex
// chains and the boundaries of parcel and land-use objects. Every reader
// works on cursors of its own, so the table's cursors keep their state.
#include <cstdint>
#include <string>
#include <vector>

#include "map/render/trysuj.h"
#include "platform/db/table.h"

class Ttabele;

namespace kavro::interact {

struct LayerInfo {
    std::int32_t Nr = 0;
    std::string Name;
    bool Selectable = false;
    bool Visible = false;
    bool Editable = false;
    std::int32_t Colour = 0;
    std::int32_t LineType = 1;
    std::int32_t Pattern = 0;  // low byte of wzor
    char Kind = 0;             // first letter of Typ_w, lower case; 0 when none
};

// The layers in ascending Nr.
std::vector<LayerInfo> ReadLayers(Ttabele& table);
const LayerInfo* FindLayer(const std::vector<LayerInfo>& layers, std::int32_t nr);

// Chains longer than this are cut (the renderer's limit too).
inline constexpr int kChainLimit = 5115;

// The vertex chain from the l row `first` (in Id order, until Next 0 or Next
// back to `first`), at most kChainLimit vertices; false when `first` is
// missing. `closed`: the last row leads back to the first.
bool ReadChain(kavro::db::Table& l, std::int64_t first, std::vector<MapPoint>& out, bool* closed = nullptr);

struct BoundarySegment {
    std::int64_t Id = 0;
    std::int64_t P1 = 0, P2 = 0;
    double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
};
// The segments of a parcel or land-use object from its dp row `first` on,
// through the row with Next 0; a dp row whose segment is missing adds none.
std::vector<BoundarySegment> ReadBoundary(kavro::db::Table& dp, kavro::db::Table& cz, std::int64_t first);
// One vertex per segment, each segment continuing at the end of the one
// before (the first may be stored either way round).
std::vector<MapPoint> BoundaryRing(const std::vector<BoundarySegment>& segments);

// An o row as the element operations read it.
struct ObjectRow {
    std::int64_t IdO = 0;
    char Typ = 0;  // as stored
    std::int32_t Layer = 0;
    std::int64_t Id = 0;
    std::int32_t LineType = 0;
    std::int32_t Pattern = 0;
    std::int32_t PatternColour = -1;
    bool HasPatternColour = false;
    std::int32_t Colour = -1;
    double MaxX = 0, MaxY = 0, MinX = 0, MinY = 0;
    bool Live = true;  // wyb empty: inside the display range
};
bool ReadObject(kavro::db::Table& o, std::int64_t idO, ObjectRow& out);

struct TextRow {
    std::int64_t IdN = 0;
    std::int32_t Layer = 0;
    double X = 0, Y = 0, W = 0, D = 0;
    std::int32_t Kat = 0;
    std::string Napis, Font;
    double MaxX = 0, MaxY = 0, MinX = 0, MinY = 0;
    std::int64_t IdO = 0;
    char TypO = 0;
    std::int32_t Colour = -1;
    bool Live = true;
};
bool ReadText(kavro::db::Table& n, std::int64_t idN, TextRow& out);

struct PointRow {
    std::int64_t IdP = 0;
    std::string Number;
    double X = 1e20, Y = 1e20, H = 1e20;
    std::int32_t Code = -1;
    std::int32_t Layer = 0;
    std::int32_t Helper = 0;
    double Angle = 0;
    std::int32_t Colour = -1;
    bool Live = true;
};
bool ReadPoint(kavro::db::Table& points, std::int64_t idP, PointRow& out);

char Lower(char c);
char Upper(char c);

}  // namespace kavro::interact
