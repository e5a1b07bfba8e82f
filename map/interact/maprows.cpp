#include "map/interact/maprows.h"

#include <algorithm>
#include <cctype>

#include "core/store/Ttabele.h"
#include "core/store/tablefiles.h"

using kavro::db::Table;
using kavro::store::IntegerOr;

namespace kavro::interact {

// The cast matters: tolower is undefined for negative values, which letters beyond ASCII have
// where char is signed.
char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }
char Upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

namespace {

// A negative index means the table has no such column; it is treated like a null field.
double floatOr(Table& t, int index, double blank) {
    if (index < 0) return blank;
    kavro::db::Field f = t.field(index);
    return f.isNull() ? blank : f.asFloat();
}
std::string stringOr(Table& t, int index) { return index < 0 ? std::string() : t.field(index).asString(); }
char letterOf(Table& t, int index) {
    const std::string s = stringOr(t, index);
    return s.empty() ? '\0' : s[0];
}
// A row with anything in wyb lies outside the display range.
bool liveOf(Table& t) {
    const int w = t.fieldIndex("wyb");
    return w < 0 || t.field(w).isNull();
}

}  // namespace

std::vector<LayerInfo> ReadLayers(Ttabele& table) {
    std::vector<LayerInfo> out;
    if (!table.Opis.isOpen()) return out;
    Table t = table.Opis.openAnother();
    t.setIndex("");
    const int nr = t.fieldIndex("Nr"), name = t.fieldIndex("Nazwa"), sel = t.fieldIndex("Wybieralna"),
              vis = t.fieldIndex("Widoczna"), edit = t.fieldIndex("Edytowalna"), colour = t.fieldIndex("Kolor"),
              lineType = t.fieldIndex("Typ_lini"), pattern = t.fieldIndex("wzor"), kind = t.fieldIndex("Typ_w");
    for (t.first(); !t.eof(); t.next()) {
        LayerInfo l;
        l.Nr = IntegerOr(t, nr);
        l.Name = stringOr(t, name);
        // A missing column or a false value both switch the property off, so such a layer is left
        // out of hit testing or editing.
        l.Selectable = sel >= 0 && t.field(sel).asBool();
        l.Visible = vis >= 0 && t.field(vis).asBool();
        l.Editable = edit >= 0 && t.field(edit).asBool();
        l.Colour = IntegerOr(t, colour);
        l.LineType = IntegerOr(t, lineType, 1);
        // Just the low byte is kept: 257 becomes 1.
        l.Pattern = IntegerOr(t, pattern) & 0xFF;
        l.Kind = Lower(letterOf(t, kind));
        out.push_back(std::move(l));
    }
    // FindElementAt depends on ascending numbers. Layers sharing a number keep their table order,
    // and FindLayer returns the first of them.
    std::stable_sort(out.begin(), out.end(), [](const LayerInfo& a, const LayerInfo& b) { return a.Nr < b.Nr; });
    return out;
}

// The result points into `layers` and is valid as long as that vector is neither changed nor
// destroyed.
const LayerInfo* FindLayer(const std::vector<LayerInfo>& layers, std::int32_t nr) {
    for (const LayerInfo& l : layers)
        if (l.Nr == nr) return &l;
    return nullptr;
}

// Rows of a chain are expected one after another in the cursor's order: the walk moves with
// next(), while the Next field just tells whether it ends (0) or returns to the start. Rows 10,
// 11, 12 with Next 11, 12, 10 give three points and closed; with 11, 12, 0 they give the same
// points, open. The limit stops a damaged chain from running on.
bool ReadChain(Table& l, std::int64_t first, std::vector<MapPoint>& out, bool* closed) {
    out.clear();
    if (closed) *closed = false;
    if (!l.isOpen() || !l.findRowId(first)) return false;
    const int next = l.fieldIndex("Next"), x = l.fieldIndex("x"), y = l.fieldIndex("y");
    out.push_back({l.field(x).asFloat(), l.field(y).asFloat()});
    std::int64_t n = l.field(next).asInteger();
    while (n != 0 && n != first && static_cast<int>(out.size()) < kChainLimit) {
        l.next();
        if (l.eof()) break;
        out.push_back({l.field(x).asFloat(), l.field(y).asFloat()});
        n = l.field(next).asInteger();
    }
    // Stopping at the end of the table or at the limit counts as open, and the points read so far
    // are still returned.
    if (closed) *closed = n == first;
    return true;
}

std::vector<BoundarySegment> ReadBoundary(Table& dp, Table& cz, std::int64_t first) {
    std::vector<BoundarySegment> out;
    if (!dp.isOpen() || !cz.isOpen() || !dp.findRowId(first)) return out;
    const int dpNext = dp.fieldIndex("Next"), dpSegment = dp.fieldIndex("Id_cz");
    const int p1 = cz.fieldIndex("Id_p1"), p2 = cz.fieldIndex("Id_p2"), x1 = cz.fieldIndex("x1"),
              y1 = cz.fieldIndex("y1"), x2 = cz.fieldIndex("x2"), y2 = cz.fieldIndex("y2");
    for (int guard = 0; guard < kChainLimit; ++guard) {
        // A dp row whose segment is not found is skipped and the walk goes on, so the list can
        // have gaps.
        if (cz.findRowId(dp.field(dpSegment).asInteger()))
            out.push_back({cz.rowId(), cz.field(p1).asInteger(), cz.field(p2).asInteger(), cz.field(x1).asFloat(),
                           cz.field(y1).asFloat(), cz.field(x2).asFloat(), cz.field(y2).asFloat()});
        // Unlike in ReadChain, a return to the first row is not looked for: the chain ends at 0,
        // at the end of the table or at the limit.
        if (dp.field(dpNext).asInteger() == 0) break;
        dp.next();
        if (dp.eof()) break;
    }
    return out;
}

std::vector<MapPoint> BoundaryRing(const std::vector<BoundarySegment>& s) {
    // As the map drawing builds it: the first segment's start and end, the
    // start dropped when the second segment goes on from the end, the end
    // otherwise; then the far end of each later segment.
    std::vector<MapPoint> out;
    if (s.empty()) return out;
    out.push_back({s[0].X1, s[0].Y1});
    out.push_back({s[0].X2, s[0].Y2});
    std::int64_t current = s[0].P1;
    for (std::size_t i = 1; i < s.size(); ++i) {
        const BoundarySegment& g = s[i];
        // The first segment may be stored either way round, and the second one decides. For 1-2,
        // 2-3, 3-1 the ring starts at point 2, then takes 3 and 1. Ends are matched by point id,
        // not by coordinates.
        if (i == 1) {
            if (g.P1 == s[0].P2 || g.P2 == s[0].P2) {
                out[0] = out[1];
                current = s[0].P2;
            }
            out.pop_back();
        }
        // A segment stored against the direction of travel has its P2 at the current point, so its
        // first end is the new corner.
        if (g.P1 != current) {
            out.push_back({g.X1, g.Y1});
            current = g.P1;
        } else {
            out.push_back({g.X2, g.Y2});
            current = g.P2;
        }
    }
    return out;
}

bool ReadObject(Table& o, std::int64_t idO, ObjectRow& r) {
    if (!o.isOpen() || !o.findRowId(idO)) return false;
    // Cleared once the row is found, so a failed read leaves the caller's structure as it was.
    r = {};
    r.IdO = idO;
    r.Typ = letterOf(o, o.fieldIndex("Typ"));
    r.Layer = IntegerOr(o, o.fieldIndex("Warstwa"));
    r.Id = IntegerOr(o, o.fieldIndex("Id"));
    r.LineType = IntegerOr(o, o.fieldIndex("Typ_l"));
    r.Pattern = IntegerOr(o, o.fieldIndex("wzor"));
    const int pc = o.fieldIndex("wzor_kolor");
    // Tells whether the table has the column at all; a blank field in an existing column shows as
    // PatternColour -1.
    r.HasPatternColour = pc >= 0;
    r.PatternColour = IntegerOr(o, pc, -1);
    r.Colour = IntegerOr(o, o.fieldIndex("kolor"), -1);
    r.MaxX = floatOr(o, o.fieldIndex("Max_x"), 0);
    r.MaxY = floatOr(o, o.fieldIndex("Max_y"), 0);
    r.MinX = floatOr(o, o.fieldIndex("Min_x"), 0);
    r.MinY = floatOr(o, o.fieldIndex("Min_y"), 0);
    r.Live = liveOf(o);
    return true;
}

bool ReadText(Table& n, std::int64_t idN, TextRow& r) {
    if (!n.isOpen() || !n.findRowId(idN)) return false;
    r = {};
    r.IdN = idN;
    r.Layer = IntegerOr(n, n.fieldIndex("Warstwa"));
    r.X = floatOr(n, n.fieldIndex("X"), 0);
    r.Y = floatOr(n, n.fieldIndex("Y"), 0);
    // W and D are millimetres on the map sheet; hit testing multiplies them by the scale / 1000 to
    // get metres.
    r.W = floatOr(n, n.fieldIndex("W"), 0);
    r.D = floatOr(n, n.fieldIndex("D"), 0);
    r.Kat = IntegerOr(n, n.fieldIndex("Kat"));
    r.Napis = stringOr(n, n.fieldIndex("Napis"));
    r.Font = stringOr(n, n.fieldIndex("Font"));
    r.MaxX = floatOr(n, n.fieldIndex("Max_x"), 0);
    r.MaxY = floatOr(n, n.fieldIndex("Max_y"), 0);
    r.MinX = floatOr(n, n.fieldIndex("Min_x"), 0);
    r.MinY = floatOr(n, n.fieldIndex("Min_y"), 0);
    r.IdO = IntegerOr(n, n.fieldIndex("Id_o"));
    r.TypO = letterOf(n, n.fieldIndex("typ_o"));
    r.Colour = IntegerOr(n, n.fieldIndex("kolor"), -1);
    r.Live = liveOf(n);
    return true;
}

bool ReadPoint(Table& p, std::int64_t idP, PointRow& r) {
    if (!p.isOpen() || !p.findRowId(idP)) return false;
    r = {};
    r.IdP = idP;
    r.Number = stringOr(p, p.fieldIndex("Numer"));
    // Blank becomes 1e20 rather than 0, which would be a real position; CatchesPoint refuses such
    // points.
    r.X = floatOr(p, p.fieldIndex("x"), 1e20);
    r.Y = floatOr(p, p.fieldIndex("y"), 1e20);
    r.H = floatOr(p, p.fieldIndex("h"), 1e20);
    r.Code = IntegerOr(p, p.fieldIndex("Kod"), -1);
    r.Layer = IntegerOr(p, p.fieldIndex("warstwa"));
    r.Helper = IntegerOr(p, p.fieldIndex("pomoc"));
    r.Angle = floatOr(p, p.fieldIndex("kat"), 0);
    r.Colour = IntegerOr(p, p.fieldIndex("kolor"), -1);
    r.Live = liveOf(p);
    return true;
}

}  // namespace kavro::interact
