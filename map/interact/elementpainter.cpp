/*
 * Draws a single map element from its database rows, or paints over it in the background colour to
 * erase it. DrawElement takes erasing from an upper-case kind, finds the element's layer and
 * passes its colour to PaintElement, which chooses a Painter method by kind; boundary segments go
 * to Painter straight away. Painter reads the rows and sends lines, fills, texts and symbols to
 * the renderer. The dash phase and the neighbouring vertices are state kept in the renderer, so
 * they have to be set before the segments they apply to and the joints reset afterwards.
 */
#include "map/interact/elementpainter.h"

#include <cmath>
#include <string>
#include <vector>

#include "core/store/Ttabele.h"
#include "core/store/pointtable.h"
#include "map/interact/maprows.h"

using kavro::db::Table;
using kavro::gdi::Point;

namespace kavro::interact {

namespace {

using Colour = Trysuj::Colour;
constexpr Colour kWhite = 0xFFFFFF;

// Lives for one call and holds the context and the renderer by reference, so both must outlive it.
struct Painter {
    const PaintContext& c;
    Trysuj& r;
    bool erase;
    Colour background;
    Colour contrast;

    // Black and white both turn into the contrast colour, which is white on a dark background and
    // black otherwise, so a black layer stays visible on a dark map. Other colours go through
    // DrawColour in monochrome mode and are otherwise kept.
    Colour contrasted(Colour colour) const {
        if (colour == 0 || colour == kWhite) return contrast;
        return r.Monochrome ? r.DrawColour(colour) : colour;
    }

    // Keeps the order and the number of vertices, so pixel i belongs to vertex i.
    std::vector<Point> pixels(const std::vector<MapPoint>& v) const {
        std::vector<Point> out;
        out.reserve(v.size());
        for (const MapPoint& p : v) out.push_back({r.ScreenX(p.X, p.Y), r.ScreenY(p.X, p.Y)});
        return out;
    }

    // 1e20 marks a missing neighbour. Without this reset, the next lines drawn would still be
    // joined to the vertices of this chain.
    void resetJoints() {
        r.JointMode = false;
        r.PrevVertexX = r.PrevVertexY = r.NextVertexX = r.NextVertexY = 1e20;
    }

    // A closed chain as the full redraw draws it: the fill, then the sides
    // with joints.
    void closedChain(const std::vector<MapPoint>& v, Colour colour, std::uint16_t lineType,
                     const Trysuj::ElementFill& fill) {
        // Must not be 0, since the indices below are taken modulo n; the caller turns empty chains
        // away.
        const int n = static_cast<int>(v.size());
        const std::vector<Point> px = pixels(v);
        // The mask follows a fill that was really made, and is left out when erasing.
        if (r.FillClosedElement(px, fill) && !erase) r.FillMask(px);
        r.DashPhase = 0;
        r.JointMode = true;
        for (int i = 0; i < n; ++i) {
            // The neighbours wrap round the chain. With four vertices, side 0 (from 0 to 1) has
            // neighbours 3 and 2, and side 3 (from 3 to 0) has 2 and 1.
            const MapPoint& prev = v[static_cast<std::size_t>(i == 0 ? n - 1 : i - 1)];
            const MapPoint& next = v[static_cast<std::size_t>((i + 2) % n)];
            r.PrevVertexX = prev.X, r.PrevVertexY = prev.Y;
            r.NextVertexX = next.X, r.NextVertexY = next.Y;
            const MapPoint& a = v[static_cast<std::size_t>(i)];
            const MapPoint& b = v[static_cast<std::size_t>((i + 1) % n)];
            r.DrawSegment(colour, lineType, a.X, a.Y, b.X, b.Y, c.Clip);
        }
        resetJoints();
    }

    void openChain(const std::vector<MapPoint>& v, bool closed, Colour colour, std::uint16_t lineType) {
        // A single vertex draws nothing, yet the caller still reports success.
        if (v.size() < 2) return;
        std::vector<MapPoint> w = v;
        // The closing side is an ordinary last segment here: its end gets no next vertex, and the
        // first side gets no previous one, unlike in closedChain.
        if (closed) w.push_back(v.front());
        r.DashPhase = 0;
        r.JointMode = true;
        r.PrevVertexX = r.PrevVertexY = r.NextVertexX = r.NextVertexY = 1e20;
        for (std::size_t i = 0; i + 1 < w.size(); ++i) {
            // With three points, the first side has point 2 as its next vertex and the second side
            // has none.
            if (i + 2 < w.size()) r.NextVertexX = w[i + 2].X, r.NextVertexY = w[i + 2].Y;
            else r.NextVertexX = r.NextVertexY = 1e20;
            r.DrawSegment(colour, lineType, w[i].X, w[i].Y, w[i + 1].X, w[i + 1].Y, c.Clip);
            // Set after drawing, because the start of this side is the previous vertex of the
            // following one.
            r.PrevVertexX = w[i].X, r.PrevVertexY = w[i].Y;
        }
        resetJoints();
    }

    // The argument is the layer colour to fall back on when the row's layer is not found; the line
    // type is then 1 and the pattern 0. Returns false when the row or the points it needs are
    // missing, or the kind is not handled.
    bool object(std::int64_t id, char kind, Colour argument) {
        Ttabele& t = *c.Table;
        Table o = t.O.openAnother();
        ObjectRow row;
        if (!ReadObject(o, id, row)) return false;
        const std::vector<LayerInfo> layers = ReadLayers(t);
        const LayerInfo* layer = FindLayer(layers, row.Layer);
        Colour layerColour = contrasted(layer ? layer->Colour : argument);
        const std::int32_t layerLineType = layer ? layer->LineType : 1;
        const std::int32_t layerPattern = layer ? layer->Pattern : 0;
        // A low byte of 0 means the layer's line type, even if higher bits are set: 0x0200 takes
        // the layer's, while 0x0203 is used whole.
        const auto lineType = static_cast<std::uint16_t>((row.LineType & 0xFF) == 0 ? layerLineType : row.LineType);
        // A row colour of 0 or more wins over the layer and skips the contrast rule; a negative
        // one takes the layer's.
        Colour colour = row.Colour >= 0 ? r.DrawColour(row.Colour) : layerColour;
        // Comes after the choice above, so erasing overrides the row's own colour too.
        if (erase) colour = layerColour = background;

        Table l = t.L.openAnother();
        l.setIndex("");
        std::vector<MapPoint> v;
        bool closed = false;
        switch (kind) {
        case 'z': {
            if (!ReadChain(l, row.Id, v) || v.empty()) return false;
            Trysuj::ElementFill fill;
            fill.Pattern = row.Pattern;
            // The pattern colour comes straight from the row, so it needs its own switch for
            // erasing; layerColour already holds the background by now.
            fill.PatternColour = erase ? background : row.PatternColour;
            fill.HasPatternColour = row.HasPatternColour;
            fill.LineType = row.LineType;
            fill.LayerPattern = layerPattern;
            fill.LayerColour = layerColour;
            fill.BuildingLayer = layer && layer->Kind == 'b';
            closedChain(v, colour, lineType, fill);
            return true;
        }
        case 'o':
            if (!ReadChain(l, row.Id, v, &closed)) return false;
            openChain(v, closed, colour, lineType);
            return true;
        case 'b':
        case 'h': {
            if (!ReadChain(l, row.Id, v, &closed)) return false;
            std::vector<Point> px = pixels(v);
            // Taken before the resize, after which the size no longer tells how many points are
            // real.
            const auto n = static_cast<std::int32_t>(px.size());
            px.resize(Ttabele::MaxVertices - 1);
            r.DrawCurve(px, n, closed, lineType, colour);
            return true;
        }
        case 'l':
            // The row stores just the box, and Id picks the diagonal. For a box from (0, 0) to (4,
            // 2), a nonzero Id draws (4, 2) to (0, 0), and 0 draws (4, 0) to (0, 2).
            if (row.Id != 0) r.DrawSegment(colour, lineType, row.MaxX, row.MaxY, row.MinX, row.MinY, c.Clip);
            else r.DrawSegment(colour, lineType, row.MaxX, row.MinY, row.MinX, row.MaxY, c.Clip);
            return true;
        case 'w': {
            if (!l.findRowId(row.Id)) return false;
            const int next = l.fieldIndex("Next"), x = l.fieldIndex("x"), y = l.fieldIndex("y");
            // Rows are taken in pairs: 1 to 2, 3 to 4, with a gap between 2 and 3. The code steps
            // to the following row of the table and reads Next just as an end mark, so the rows of
            // a chain have to lie one after another. The limit ends the loop if no row has Next =
            // 0.
            for (int guard = 0; guard < kChainLimit; ++guard) {
                // The dash pattern starts afresh for each pair.
                r.DashPhase = 0;
                const MapPoint p{l.field(x).asFloat(), l.field(y).asFloat()};
                if (l.field(next).asInteger() == 0) break;
                l.next();
                if (l.eof()) break;
                const MapPoint q{l.field(x).asFloat(), l.field(y).asFloat()};
                r.DrawSegment(colour, lineType, p.X, p.Y, q.X, q.Y, c.Clip);
                if (l.field(next).asInteger() == 0) break;
                l.next();
                if (l.eof()) break;
            }
            return true;
        }
        case 'e':
            r.DrawEllipse(colour, lineType, c.Clip, row.MinX, row.MinY, row.MaxX, row.MaxY);
            return true;
        case 'a':
            if (!ReadChain(l, row.Id, v) || v.size() < 3) return false;
            // The arc is given by the first three points; further ones are ignored.
            r.DrawArc(colour, lineType, c.Clip, v[0].X, v[0].Y, v[1].X, v[1].Y, v[2].X, v[2].Y);
            return true;
        case 'd':
        case 'u': {
            Table dp = t.DP.openAnother(), cz = t.CZ.openAnother();
            dp.setIndex("");
            cz.setIndex("");
            const std::vector<BoundarySegment> segments = ReadBoundary(dp, cz, row.Id);
            if (segments.empty()) return false;
            // The fill, then the boundary in the layer's line type, as the
            // full redraw draws them.
            if (row.Pattern >= 1 && row.Pattern <= 8) {
                const std::vector<Point> px = pixels(BoundaryRing(segments));
                // Erasing uses pattern 1 whatever pattern the row has.
                if (erase) r.FillAreaElement(px, 1, background);
                else r.FillAreaElement(px, row.Pattern, row.HasPatternColour ? row.PatternColour : layerColour);
            }
            r.DashPhase = -1;
            for (const BoundarySegment& s : segments)
                r.DrawSegment(erase ? background : layerColour, static_cast<std::uint16_t>(layerLineType), s.X1,
                              s.Y1, s.X2, s.Y2, c.Clip);
            return true;
        }
        case 's': {
            if (!ReadChain(l, row.Id, v) || v.size() < 4) return false;
            // For rows of type S, when the option to rotate all texts is off, points 1 and 2 are
            // turned about point 0 by the map's rotation. Point 3 stays where it is.
            if (row.Typ == 'S' && !r.Options.RotateAllTexts && r.Rotation != 0) {
                const double cs = std::cos(r.Rotation), sn = std::sin(r.Rotation);
                for (int i = 1; i <= 2; ++i) {
                    // Both differences are taken before v[i] is overwritten. With a quarter turn,
                    // the offset (1, 0) becomes (0, 1).
                    const double dx = v[i].X - v[0].X, dy = v[i].Y - v[0].Y;
                    v[i] = {v[0].X + cs * dx - sn * dy, v[0].Y + cs * dy + sn * dx};
                }
            }
            r.DashPhase = 0;
            // Two lines, from point 1 through 2 to 3. Point 0 is the centre of the turn and is not
            // drawn.
            r.DrawSegment(colour, lineType, v[1].X, v[1].Y, v[2].X, v[2].Y, c.Clip);
            r.DrawSegment(colour, lineType, v[2].X, v[2].Y, v[3].X, v[3].Y, c.Clip);
            return true;
        }
        default:
            return false;
        }
    }

    // Takes the line type from the caller, because the layer is chosen differently in PaintElement
    // and in DrawElement.
    bool segment(std::int64_t id, Colour colour, std::int32_t lineType) {
        Table cz = c.Table->CZ.openAnother();
        if (!cz.isOpen() || !cz.findRowId(id)) return false;
        r.DashPhase = -1;
        r.DrawSegment(erase ? background : contrasted(colour), static_cast<std::uint16_t>(lineType),
                      cz.field("x1").asFloat(), cz.field("y1").asFloat(), cz.field("x2").asFloat(),
                      cz.field("y2").asFloat(), c.Clip);
        return true;
    }

    // The row's own colour is not looked at here: a caller that wants it must pass it in, as
    // DrawElement does.
    bool text(std::int64_t id, Colour colour) {
        Table n = c.Table->N.openAnother();
        TextRow row;
        if (!ReadText(n, id, row)) return false;
        r.DrawMapText(row.Kat, row.Napis, row.X, row.Y, row.W, row.D, erase ? background : contrasted(colour),
                      kavro::gdi::PenMode::Copy, row.Font, row.TypO, static_cast<std::int32_t>(row.IdO));
        return true;
    }

    bool point(std::int64_t id, Colour colour) {
        Table p = c.Table->Points.openAnother();
        PointRow row;
        if (!ReadPoint(p, id, row)) return false;
        // Here the row's own colour is applied, so callers need to pass just the layer's.
        Colour ink = row.Colour >= 0 ? r.DrawColour(row.Colour) : contrasted(colour);
        if (erase) ink = background;
        const bool helper = row.Helper == kavro::store::HelperPointMark && !r.HelperPointsOn;
        // A found row can still give false, since the result is the one DrawSymbol returns.
        return r.DrawSymbol(ink, row.Code, row.X, row.Y, row.Angle, c.Clip, helper);
    }
};

// The first layer whose kind is the segment's, else the parcel layer, else
// the land-use layer.
const LayerInfo* segmentLayer(const std::vector<LayerInfo>& layers, char typ) {
    // The kinds form the outer loop, so the kind decides before the order of the layers. For type
    // B the search goes b, d, u; a segment without a type starts at d.
    for (char k : {Lower(typ), 'd', 'u'})
        for (const LayerInfo& l : layers)
            if (k != 0 && l.Kind == k) return &l;
    return nullptr;
}

// Gives 0 when the table is closed, the row is missing or its type is empty; segmentLayer then
// goes straight to its fallbacks.
char segmentTyp(Ttabele& t, std::int64_t id) {
    Table cz = t.CZ.openAnother();
    if (!cz.isOpen() || !cz.findRowId(id)) return 0;
    const std::string s = cz.field("Typ").asString();
    return s.empty() ? '\0' : s[0];
}

}  // namespace

// The case of kind does not matter here, because erasing has its own parameter. The colour is used
// as it is for texts and segments, after the contrast rule, but for objects and points it gives
// way to what the database supplies.
bool PaintElement(const PaintContext& c, std::int64_t id, char kind, bool erase, Trysuj::Colour colour) {
    if (!c.Renderer || !c.Table || !c.Renderer->Canvas || !c.Table->HasMapTables()) return false;
    Trysuj& r = *c.Renderer;
    Painter p{c, r, erase, r.BackgroundColour, c.DarkBackground ? kWhite : 0};
    const char k = Lower(kind);
    switch (k) {
    case 'a': case 'b': case 'd': case 'e': case 'h': case 'l': case 'o': case 'u': case 'w': case 'z': case 's':
        return p.object(id, k, colour);
    case 'n':
        return p.text(id, colour);
    case 'p':
        return p.point(id, colour);
    case 'c': {
        const std::vector<LayerInfo> layers = ReadLayers(*c.Table);
        const char typ = Lower(segmentTyp(*c.Table, id));
        // Only the u and d layers are considered, and every type other than u counts as d. Without
        // such a layer the line type stays 1.
        const char wanted = typ == 'u' ? 'u' : 'd';
        std::int32_t lineType = 1;
        for (const LayerInfo& l : layers)
            if (l.Kind == wanted) {
                lineType = l.LineType;
                break;
            }
        return p.segment(id, colour, lineType);
    }
    default:
        return false;
    }
}

bool DrawElement(const PaintContext& c, std::int64_t id, char kind) {
    if (!c.Renderer || !c.Table || !c.Table->HasMapTables()) return false;
    Ttabele& t = *c.Table;
    // Z erases what z draws.
    const bool erase = kind != Lower(kind);
    const char k = Lower(kind);
    const std::vector<LayerInfo> layers = ReadLayers(t);
    switch (k) {
    case 'a': case 'b': case 'd': case 'e': case 'h': case 'l': case 'o': case 'u': case 'w': case 'z': {
        Table o = t.O.openAnother();
        ObjectRow row;
        if (!ReadObject(o, id, row)) return false;
        const LayerInfo* layer = FindLayer(layers, row.Layer);
        // An element whose layer is unknown is not drawn here, although PaintElement could draw it
        // with the colour it is given.
        if (!layer) return false;
        return PaintElement(c, id, k, erase, layer->Colour);
    }
    case 'n': {
        Table n = t.N.openAnother();
        TextRow row;
        if (!ReadText(n, id, row)) return false;
        const LayerInfo* layer = FindLayer(layers, row.Layer);
        if (!layer) return false;
        // Exactly -1 means no colour of its own; the text then takes the layer's.
        return PaintElement(c, id, k, erase, row.Colour != -1 ? row.Colour : layer->Colour);
    }
    case 'p': {
        Table p = t.Points.openAnother();
        PointRow row;
        if (!ReadPoint(p, id, row)) return false;
        const LayerInfo* layer = FindLayer(layers, row.Layer);
        if (!layer) return false;
        return PaintElement(c, id, k, erase, layer->Colour);
    }
    case 'c': {
        const LayerInfo* layer = segmentLayer(layers, segmentTyp(t, id));
        if (!layer) return false;
        // Goes past PaintElement so that the line type comes from the same layer as the colour,
        // the one segmentLayer found.
        Painter p{c, *c.Renderer, erase, c.Renderer->BackgroundColour, c.DarkBackground ? kWhite : 0};
        return p.segment(id, layer->Colour, layer->LineType);
    }
    default:
        return false;
    }
}

}  // namespace kavro::interact
