/*
 * Draws selection marks over a rendered map view, takes them off again, and works out which
 * selected elements an operation may act on. XorElementMarks picks a Marker method by element
 * kind; that method reads the rows through cursors of its own and draws in self-inverse modes, so
 * one routine both shows and hides a mark. Selection holds the highlight and the marked list and
 * changes them between two ToggleSelection calls, the first with the old state and the second with
 * the new. Erasing therefore works only if the view transform, the table rows and the context
 * still give the same pixels as when the marks were drawn. ActionTargets draws nothing: it filters
 * the selection through ElementShown.
 */
#include "map/interact/selection.h"

#include <algorithm>
#include <cmath>

#include "core/store/Ttabele.h"
#include "map/fonts/czcionka.h"
#include "map/interact/maprows.h"
#include "map/symbols/drawinglibraries.h"
#include "map/symbols/symbollibrary.h"
#include "platform/gdi/canvas.h"

using kavro::db::Table;
using kavro::gdi::Brush;
using kavro::gdi::Canvas;
using kavro::gdi::PenMode;
using kavro::gdi::PenStyle;
using kavro::gdi::Point;

namespace kavro::interact {

namespace {

// An x is a stroke pixel, a dot is background. The strings are indexed by pattern, then row, then
// column, so each must keep eight characters.
constexpr std::array<const char*, 8> kRows[4] = {
    {"........", "..x.....", "..x..xxx", "..x.....", "........", "......x.", ".xxx..x.", "......x."},
    {".x......", ".x..xxx.", ".x......", "........", ".....x..", "xxx..x..", ".....x..", "........"},
    {".......x", "........", "...x....", "x..x..xx", "...x....", "........", ".......x", "..xxx..x"},
    {"x..xxx..", "x.......", "........", "....x...", "xx..x..x", "....x...", "........", "x......."},
};

// Packs each row into a byte with column 0 in the high bit. Row 2 of the first pattern,
// "..x..xxx", sets 0x20, 0x04, 0x02 and 0x01, which gives 0x27.
std::array<std::array<std::uint8_t, 8>, 4> makePatterns() {
    std::array<std::array<std::uint8_t, 8>, 4> out{};
    for (int p = 0; p < 4; ++p)
        for (int r = 0; r < 8; ++r) {
            std::uint8_t bits = 0;
            for (int c = 0; c < 8; ++c)
                if (kRows[p][static_cast<std::size_t>(r)][c] == 'x') bits |= static_cast<std::uint8_t>(0x80 >> c);
            out[static_cast<std::size_t>(p)][static_cast<std::size_t>(r)] = bits;
        }
    return out;
}

constexpr double kPi = 3.14159265358979323846;

// Rounds to a pixel within ±32767. NaN is caught first, because clamp would pass it on to lround,
// whose result would then be unspecified; it becomes 0. An unset coordinate of 1e20 that reaches
// here ends up at the limit instead of overflowing int.
int clampPixel(double v) {
    if (!(v == v)) return 0;
    return static_cast<int>(std::lround(std::clamp(v, -32767.0, 32767.0)));
}

// Lives for one XorElementMarks call and only borrows the context, renderer and canvas. The
// methods return false when there is nothing to mark.
struct Marker {
    const MarkContext& c;
    Trysuj& r;
    Canvas& cv;
    bool secondary;

    double half() const { return c.MarkerHalfSize; }
    int halfRounded() const { return static_cast<int>(std::lround(c.MarkerHalfSize)); }

    // NotXor gives the inverse of pen xor screen, so a second pass restores the pixel. A black
    // fill inverts the screen completely, while the grey one flips the low seven bits of each
    // channel, which sets secondary marks apart from primary ones.
    void markPen() {
        cv.setPen({kMarkGrey, 1, PenStyle::Solid, PenMode::NotXor});
        cv.setBrush(Brush::solid(secondary ? kMarkGrey : kavro::gdi::kBlack));
    }
    // A square of centre ± half at unrounded pixels.
    void square(const MapPoint& p) {
        // Rounding comes after the half size is applied, so the side can vary by a pixel with the
        // position. With a centre of 10.4 and a half size of 3.4, the square covers pixels 7 to
        // 14; roundedSquare would cover 7 to 13. The + 1 is there because a rectangle leaves out
        // its right and bottom edge.
        const double x = r.ScreenXF(p.X, p.Y), y = r.ScreenYF(p.X, p.Y);
        const double m = half();
        cv.rectangle(clampPixel(x - m), clampPixel(y - m), clampPixel(x + m) + 1, clampPixel(y + m) + 1);
    }
    // A square of the rounded half size around the rounded pixel.
    void roundedSquare(double X, double Y) {
        const int x = clampPixel(r.ScreenXF(X, Y)), y = clampPixel(r.ScreenYF(X, Y)), m = halfRounded();
        cv.rectangle(x - m, y - m, x + m + 1, y + m + 1);
    }
    Point pixel(const MapPoint& p) const { return {clampPixel(r.ScreenXF(p.X, p.Y)), clampPixel(r.ScreenYF(p.X, p.Y))}; }

    // Fills an area with one of the selection patterns. White under NotXor leaves the screen as it
    // is, so only the strokes show. Fewer than three points enclose nothing and are skipped. The
    // null pen keeps the outline out but still sets the NotXor mode, and markPen at the end puts
    // back the pen and brush that the squares rely on.
    void patternFill(const std::vector<Point>& polygon, int pattern) {
        if (polygon.size() < 3) return;
        const Colour stroke = pattern == 0 ? kavro::gdi::rgb(255, 0, 0) : kavro::gdi::rgb(255, 128, 128);
        cv.setPen({kMarkGrey, 1, PenStyle::Null, PenMode::NotXor});
        cv.setBrush(Brush::monoPattern(kSelectionPatterns[static_cast<std::size_t>(pattern)], stroke,
                                       kavro::gdi::kWhite));
        cv.fillPolygon(polygon);
        markPen();
    }
    using Colour = kavro::gdi::Colour;

    // Marks an element that has an o row. `kind` must already be lower case, since the switches
    // compare it with lower-case letters.
    bool object(std::int32_t id, char kind) {
        Table o = c.Table->O.openAnother();
        ObjectRow row;
        if (!ReadObject(o, id, row)) return false;
        // Kinds s, o, w and z accept a row type in either case, while a, b, h, d and u need the
        // exact lower-case letter, so a row of type 'A' is not marked as 'a'. Kinds e and l accept
        // the row whatever its type.
        const bool sameUpper = Upper(row.Typ) == Upper(kind);
        switch (kind) {
        case 's': case 'o': case 'w': case 'z': if (!sameUpper) return false; break;
        case 'a': case 'b': case 'h': case 'd': case 'u': if (row.Typ != kind) return false; break;
        default: break;
        }
        // Runs before the geometry is read, so the style is reported even when the chain turns out
        // to be missing. It also runs on the pass that takes marks off.
        if (kind != 'd' && kind != 'u' && c.OnElementStyle) c.OnElementStyle(row.LineType, row.Colour);
        Table l = c.Table->L.openAnother();
        l.setIndex("");
        std::vector<MapPoint> v;
        bool closed = false;
        switch (kind) {
        case 's': {
            if (!ReadChain(l, row.Id, v)) return false;
            // At most the first three vertices of the chain get a square.
            if (v.size() > 3) v.resize(3);
            // Only the upper-case type turns with the view here, and only when the option to
            // rotate all texts is off. Vertices 1 and 2 turn about vertex 0: with a Rotation of
            // π/2, an offset of (10, 0) becomes (0, 10).
            if (row.Typ == 'S' && !r.Options.RotateAllTexts && r.Rotation != 0) {
                const double cs = std::cos(r.Rotation), sn = std::sin(r.Rotation);
                for (std::size_t i = 1; i < v.size(); ++i) {
                    const double dx = v[i].X - v[0].X, dy = v[i].Y - v[0].Y;
                    v[i] = {v[0].X + cs * dx - sn * dy, v[0].Y + cs * dy + sn * dx};
                }
            }
            for (const MapPoint& p : v) square(p);
            return true;
        }
        case 'a': case 'o': case 'w':
            if (!ReadChain(l, row.Id, v)) return false;
            for (const MapPoint& p : v) square(p);
            return true;
        case 'b': case 'h': {
            if (!ReadChain(l, row.Id, v, &closed)) return false;
            for (const MapPoint& p : v) square(p);
            std::vector<Point> line;
            for (const MapPoint& p : v) line.push_back(pixel(p));
            // ReadChain does not repeat the first vertex of a closed chain, so it is added here to
            // draw the last side.
            if (closed && line.size() > 1) line.push_back(line.front());
            if (line.size() > 1) cv.polyline(line);
            return true;
        }
        case 'z': {
            if (!ReadChain(l, row.Id, v)) return false;
            for (const MapPoint& p : v) square(p);
            std::vector<Point> polygon;
            for (const MapPoint& p : v) {
                const Point q = pixel(p);
                // Neighbouring vertices that fall on the same pixel are merged, and the loop after
                // this drops end points equal to the start. Pixels (5,5), (5,5), (9,5), (9,9),
                // (5,5) leave three corners. If fewer than three remain, the squares are still
                // drawn but not the fill.
                if (polygon.empty() || !(polygon.back() == q)) polygon.push_back(q);
            }
            while (polygon.size() > 1 && polygon.back() == polygon.front()) polygon.pop_back();
            patternFill(polygon, secondary ? 3 : 0);
            return true;
        }
        case 'd': case 'u': {
            Table dp = c.Table->DP.openAnother(), cz = c.Table->CZ.openAnother();
            dp.setIndex("");
            cz.setIndex("");
            const std::vector<BoundarySegment> segments = ReadBoundary(dp, cz, row.Id);
            if (segments.empty()) return false;
            std::vector<Point> polygon;
            for (const MapPoint& p : BoundaryRing(segments)) {
                roundedSquare(p.X, p.Y);
                polygon.push_back(pixel(p));
            }
            // Primary areas share pattern 0; a secondary parcel takes 1 and secondary land use 2.
            // Pattern 3 belongs to secondary closed objects of kind z.
            patternFill(polygon, !secondary ? 0 : kind == 'd' ? 1 : 2);
            return true;
        }
        case 'e':
            // No chain is read for this kind: the marks sit on the four corners of the stored
            // extent.
            roundedSquare(row.MaxX, row.MaxY);
            roundedSquare(row.MaxX, row.MinY);
            roundedSquare(row.MinX, row.MinY);
            roundedSquare(row.MinX, row.MaxY);
            return true;
        case 'l':
            // Marks two opposite corners of the extent. Whether Id is zero decides which diagonal
            // they lie on.
            if (row.Id != 0) {
                roundedSquare(row.MaxX, row.MaxY);
                roundedSquare(row.MinX, row.MinY);
            } else {
                roundedSquare(row.MaxX, row.MinY);
                roundedSquare(row.MinX, row.MaxY);
            }
            return true;
        default:
            return false;
        }
    }

    bool segment(std::int32_t id) {
        Table cz = c.Table->CZ.openAnother();
        if (!cz.isOpen() || !cz.findRowId(id)) return false;
        roundedSquare(cz.field("x1").asFloat(), cz.field("y1").asFloat());
        roundedSquare(cz.field("x2").asFloat(), cz.field("y2").asFloat());
        return true;
    }

    // Pixels per millimetre of the map sheet.
    double sheetFactor() const { return r.NominalScale * 0.001 / std::fabs(r.MetresPerPixelY); }

    // Marks a point with a box around its symbol and a rotation handle, or with a plain square
    // when its code has no symbol elements.
    bool point(std::int32_t id) {
        Table p = c.Table->Points.openAnother();
        PointRow row;
        if (!ReadPoint(p, id, row)) return false;
        // A coordinate of 1e20 means that it is not set, so the point has no place on the map.
        if (!(std::fabs(row.X) < 1e20 && std::fabs(row.Y) < 1e20)) return false;
        const int x = clampPixel(r.ScreenXF(row.X, row.Y)), y = clampPixel(r.ScreenYF(row.X, row.Y));
        const int m = halfRounded();
        const SymbolLibrary& lib = c.Symbols ? *c.Symbols : SymbolLibraryOf(r.ScaleClass);
        const std::int32_t symbol = SymbolOfCode(c.Table->Options.Codes, row.Code);
        const SymbolIndexEntry* entry = symbol > 0 ? lib.Entry(symbol) : nullptr;
        const std::span<const SymbolElement> elements =
            entry && entry->First != 0 ? lib.ElementsOf(symbol) : std::span<const SymbolElement>();
        // This return also guards `entry`: a null entry always gives an empty span, so the code
        // below may dereference it.
        if (elements.empty()) {
            cv.rectangle(x - m, y - m, x + m + 1, y + m + 1);
            return true;
        }
        double angle = row.Angle;
        // The stored angle is in degrees and the view rotation in tenths of a degree. A negative
        // symbol size marks a symbol that turns with the view even when the option is off.
        if (r.Options.RotateAllTexts || entry->Size < 0) angle += r.RotationTenths / 10.0;
        // The box starts as the insertion point itself, so it always contains that point, even if
        // all the elements lie to one side.
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        auto grow = [&](double ex, double ey) {
            x0 = std::min(x0, ex), x1 = std::max(x1, ex), y0 = std::min(y0, ey), y1 = std::max(y1, ey);
        };
        for (const SymbolElement& e : elements) {
            switch (e.Kind) {
            case '1': grow(e.X1, e.Y1); break;
            case '2': case 'l': case 'p': case 'q': case 'r': grow(e.X1, e.Y1), grow(e.X2, e.Y2); break;
            case 'a': case 'e': case 'k': case 'm': case 'n':
                // X2 is a half width around X1, Y1 here, not a second point. A centre of (1, 0)
                // with X2 = 2 extends the box from (-1, -2) to (3, 2).
                grow(e.X1 - e.X2, e.Y1 - e.X2), grow(e.X1 + e.X2, e.Y1 + e.X2);
                break;
            default: break;
            }
        }
        const double f = sheetFactor();
        // Converts the box from millimetres to pixels and adds the marker half size as a margin.
        // With f = 5, m = 3 and x from -1 to 3, left is -8 and right is 18.
        const double left = x0 * f - m, right = x1 * f + m, top = y0 * f - m, bottom = y1 * f + m;
        const double a = angle * kPi / 180, ca = std::cos(a), sa = std::sin(a);
        auto turned = [&](double dx, double dy) {
            if (angle == 0) return Point{x + clampPixel(dx), y + clampPixel(dy)};
            // Screen y grows downwards, so positive angles turn counter-clockwise on the screen:
            // at 90 degrees the offset (10, 0) becomes (0, -10).
            return Point{x + clampPixel(dx * ca + dy * sa), y + clampPixel(dy * ca - dx * sa)};
        };
        if (angle == 0) {
            cv.rectangle(x + clampPixel(left), y + clampPixel(top), x + clampPixel(right), y + clampPixel(bottom));
        } else {
            const std::array<Point, 4> quad{turned(left, top), turned(right, top), turned(right, bottom),
                                            turned(left, bottom)};
            cv.polygon(quad);
        }
        // The rotation handle beside the box.
        const double h = std::max((right - left) / 2, (bottom - top) / 4) + 1.5 * half();
        if (std::lround(h) > 2 * half()) {
            const Point from = turned(right, 0), to = turned(right + h, 0);
            cv.moveTo(from.x, from.y);
            cv.lineTo(to.x, to.y);
            cv.rectangle(to.x - m, to.y - m, to.x + m + 1, to.y + m + 1);
        }
        return true;
    }

    // Marks a text by inverting its turned box and, for a primary vector text, adds a rotation
    // handle. `handle` is reset first, so each early return leaves it at 1e20.
    bool text(std::int32_t id, std::array<double, 4>* handle) {
        if (handle) handle->fill(1e20);
        Table n = c.Table->N.openAnother();
        TextRow row;
        if (!ReadText(n, id, row)) return false;
        // Matches "@RTF" followed by exactly one more character: "@RTF1" counts, "@RTF" alone does
        // not.
        const bool rtf = row.Font.size() > 1 && row.Font.substr(0, row.Font.size() - 1) == "@RTF";
        std::int32_t tenths = row.Kat;
        // Angles are in tenths of a degree. A negative Kat makes the text follow the view
        // rotation: -900 with a view at 300 gives -600, which becomes 3000.
        if (r.Options.RotateAllTexts || row.Kat < 0) tenths += r.RotationTenths;
        if (tenths < 0) tenths += 3600;
        const double a = tenths * kPi / 1800;
        const double k = 0.001 * r.NominalScale / std::fabs(r.MetresPerPixelY);
        double u = 0, v = 0;
        // RTF texts store their box size directly in D and W, while vector texts are measured with
        // the font. If there is no font, u and v stay 0 and the box shrinks to its anchor.
        if (rtf) {
            u = std::round(row.D * k);
            v = std::round(row.W * k);
        } else if (r.TextFont) {
            // This is the renderer's own font object, not a copy, so the name, height and width
            // set here remain after the call.
            Tczcionka& f = *r.TextFont;
            f.SetFontName(row.Font);
            f.SetHeight(row.W);
            f.Width = row.D;
            u = std::round(f.TextWidth(row.Napis) * k);
            v = std::round(f.TextHeight(row.Napis) * k);
        }
        // RTF boxes are held to ±2048 pixels per component, which also bounds the work bitmap
        // allocated below.
        auto limit = [&](double q) { return rtf ? std::clamp(q, -2048.0, 2048.0) : q; };
        const int A = clampPixel(limit(std::round(u * std::cos(a)))), B = clampPixel(limit(std::round(v * std::sin(a))));
        const int C = clampPixel(limit(std::round(u * std::sin(a)))), E = clampPixel(limit(std::round(v * std::cos(a))));
        // Corners relative to the text anchor, along the baseline direction first. With angle 0, u
        // = 100 and v = 20 they are (0,0), (100,0), (100,20), (0,20); at 90 degrees the second is
        // (0,-100), so minY becomes -100.
        const std::array<Point, 4> corners{Point{0, 0}, Point{A, -C}, Point{A + B, E - C}, Point{B, E}};
        int minX = 0, minY = 0;
        for (const Point& p : corners) minX = std::min(minX, p.x), minY = std::min(minY, p.y);
        const int w = std::abs(A) + std::abs(B) + 2, h = std::abs(C) + std::abs(E) + 2;
        // The box is painted opaquely on a black bitmap and then xor-ed onto the view in one step.
        // Outline and fill overlap, and drawing both directly in an inverting mode would cancel
        // the shared pixels. Black leaves the view unchanged, white inverts it and grey 127 flips
        // the low seven bits.
        auto work = Canvas::bitmap(w, h, kavro::gdi::kBlack);
        const kavro::gdi::Colour ink = secondary ? kavro::gdi::rgb(127, 127, 127) : kavro::gdi::kWhite;
        work->setPen({ink, 1, PenStyle::Solid, PenMode::Copy});
        work->setBrush(Brush::solid(ink));
        std::array<Point, 4> local{};
        for (std::size_t i = 0; i < 4; ++i) local[i] = {corners[i].x - minX, corners[i].y - minY};
        work->polygon(local);
        const int ax = r.ScreenX(row.X, row.Y), ay = r.ScreenY(row.X, row.Y);
        cv.bitBlt(ax + minX, ay + minY, w, h, *work, 0, 0, kavro::gdi::RasterOp::SrcInvert);

        if (secondary || rtf) return true;
        const int km = halfRounded();
        const int hx = static_cast<int>(std::lround(std::cos(a) * 6 * km)),
                  hy = -static_cast<int>(std::lround(std::sin(a) * 6 * km));
        // The handle is six half sizes long in any direction, so this stops only when the half
        // size rounds to 0.
        if (std::abs(hx) + std::abs(hy) <= 2 * km) return true;
        const double cx = ax + (A + B) / 2.0, cy = ay + (E - C) / 2.0;
        // The handle starts in the middle of the side where the text ends. For an anchor at (200,
        // 50), a 100 by 20 box at angle 0 and km = 3, the centre is (250, 60), the start (300, 60)
        // and the end (318, 60).
        const int fx = static_cast<int>(std::lround(cx + A / 2.0)), fy = static_cast<int>(std::lround(cy - C / 2.0));
        cv.setPen({kavro::gdi::kBlack, 1, PenStyle::Solid, PenMode::Not});
        cv.setBrush(Brush::solid(kavro::gdi::kBlack));
        cv.moveTo(fx, fy);
        cv.lineTo(fx + hx, fy + hy);
        cv.rectangle(fx + hx - km, fy + hy - km, fx + hx + km + 1, fy + hy + km + 1);
        if (handle) {
            const MapPoint centre = r.PixelToMap({static_cast<int>(std::lround(cx)), static_cast<int>(std::lround(cy))});
            const MapPoint end = r.PixelToMap({fx + hx, fy + hy});
            *handle = {centre.X, centre.Y, end.X, end.Y};
        }
        return true;
    }
};

}  // namespace

const std::array<std::array<std::uint8_t, 8>, 4> kSelectionPatterns = makePatterns();

// Upper case is accepted only for 'S'; any other upper-case kind falls to the default and draws
// nothing. The handle is reset before the checks, so a caller never keeps stale values when there
// is no canvas or table.
void XorElementMarks(const MarkContext& c, std::int32_t id, char kind, bool secondary,
                     std::array<double, 4>* textHandle) {
    if (textHandle) textHandle->fill(1e20);
    if (!c.Renderer || !c.Renderer->Canvas || !c.Table || !c.Table->HasMapTables()) return;
    Canvas& cv = *c.Renderer->Canvas;
    const int depth = cv.save();
    Marker m{c, *c.Renderer, cv, secondary};
    m.markPen();
    switch (kind) {
    case 'S': case 's': case 'a': case 'b': case 'h': case 'd': case 'u': case 'e': case 'l': case 'o': case 'w':
    case 'z':
        m.object(id, Lower(kind));
        break;
    case 'c': m.segment(id); break;
    case 'n': m.text(id, textHandle); break;
    case 'p': m.point(id); break;
    default: break;
    }
    cv.restore(depth);
}

// ---------------------------------------------------------------- the selection

void Selection::ToggleSelection(const MarkContext& c) {
    if (!HasHighlight) return;
    // Writes TextRotationHandle on every pass, including the one that takes marks off, so code
    // that drops the highlight must reset the handle afterwards.
    XorElementMarks(c, HighlightedId, HighlightedKind, false, &TextRotationHandle);
    if (!c.OnlyElement && c.GroupMembers)
        for (const MarkedEntry& e : c.GroupMembers(HighlightedId, HighlightedKind))
            if (!(e.Id == HighlightedId && Lower(e.Kind) == Lower(HighlightedKind)))
                XorElementMarks(c, e.Id, e.Kind, true);
    for (const MarkedEntry& e : marked_) XorElementMarks(c, e.Id, e.Kind, true);
}

void Selection::HighlightElement(const MarkContext& c, std::int32_t id, char kind) {
    // Must come before any field changes, because the old marks can be erased only with the old
    // state. Without a highlight it does nothing, so the first selection needs no special case.
    ToggleSelection(c);
    HasHighlight = true;
    HighlightedId = id;
    HighlightedKind = kind;
    // Layer 1 stands when the row is missing or the kind is not looked up below, such as 'b' or
    // 'c'. Its name is then looked up like any other.
    HighlightedLayer = 1;
    HighlightedLayerName.clear();
    HighlightedPointNumber.clear();
    // The highlighted element is never also in the list.
    std::erase_if(marked_, [&](const MarkedEntry& e) { return e.Id == id && e.Kind == Lower(kind); });
    if (c.Table && c.Table->HasMapTables()) {
        Ttabele& t = *c.Table;
        if (kind == 'd' || kind == 'o' || kind == 'u' || kind == 'z') {
            Table o = t.O.openAnother();
            ObjectRow row;
            if (ReadObject(o, id, row)) HighlightedLayer = row.Layer;
        } else if (kind == 'n') {
            Table n = t.N.openAnother();
            TextRow row;
            if (ReadText(n, id, row)) HighlightedLayer = row.Layer;
        } else if (kind == 'p') {
            Table p = t.Points.openAnother();
            PointRow row;
            if (ReadPoint(p, id, row)) {
                HighlightedLayer = row.Layer;
                HighlightedPointNumber = row.Number;
            }
        }
        const std::vector<LayerInfo> layers = ReadLayers(t);
        if (const LayerInfo* l = FindLayer(layers, HighlightedLayer)) HighlightedLayerName = l->Name;
    }
    ToggleSelection(c);
}

void Selection::ClearHighlight(const MarkContext& c) {
    if (HasHighlight) ToggleSelection(c);
    HasHighlight = false;
    HighlightedId = 0;
    HighlightedKind = 0;
    HighlightedLayer = 0;
    HighlightedLayerName.clear();
    HighlightedPointNumber.clear();
    // Has to follow the toggle above, which fills the handle again while erasing.
    TextRotationHandle.fill(1e20);
}

// Filters the new list while the marks are off. The limit counts accepted entries, so duplicates
// use up no room: three entries with one repeated leave two. Each entry is compared with all those
// kept so far, so the cost grows with the square of the list. With no highlight, the list is
// stored but not drawn.
void Selection::SetMarked(const MarkContext& c, std::vector<MarkedEntry> list) {
    ToggleSelection(c);
    marked_.clear();
    for (MarkedEntry e : list) {
        if (marked_.size() >= MaxMarked) break;
        e.Kind = Lower(e.Kind);
        if (HasHighlight && e.Id == HighlightedId && e.Kind == Lower(HighlightedKind)) continue;
        if (std::find(marked_.begin(), marked_.end(), e) != marked_.end()) continue;
        marked_.push_back(e);
    }
    ToggleSelection(c);
}

void Selection::ToolChanged(const MarkContext& c) {
    ClearHighlight(c);
    RotationCentreX = RotationCentreY = 1e20;
}

bool ElementShown(Ttabele& t, std::int32_t id, char kind) {
    if (!t.HasMapTables()) return false;
    const std::vector<LayerInfo> layers = ReadLayers(t);
    auto visible = [&](std::int32_t nr) {
        const LayerInfo* l = FindLayer(layers, nr);
        return l && l->Visible;
    };
    switch (Lower(kind)) {
    case 'a': case 'b': case 'd': case 'e': case 'h': case 'l': case 'o': case 's': case 'u': case 'w': case 'z': {
        Table o = t.O.openAnother();
        ObjectRow row;
        return ReadObject(o, id, row) && row.Live && visible(row.Layer);
    }
    case 'n': {
        Table n = t.N.openAnother();
        TextRow row;
        return ReadText(n, id, row) && row.Live && visible(row.Layer);
    }
    case 'p': {
        Table p = t.Points.openAnother();
        PointRow row;
        return ReadPoint(p, id, row) && row.Live && visible(row.Layer) && std::fabs(row.X) < 1e20 &&
               std::fabs(row.Y) < 1e20;
    }
    case 'c': {
        Table cz = t.CZ.openAnother();
        // For a segment, a null wyb means that it lies in the display range, the same test that
        // Live stands for in the other rows.
        if (!cz.isOpen() || !cz.findRowId(id) || !cz.field("wyb").isNull()) return false;
        const std::string typ = cz.field("Typ").asString();
        // A segment without a type counts as shared, 'w'. It shows with a visible layer of kind w,
        // d or u, whereas a 'd' segment needs a visible d layer.
        const char k = typ.empty() ? 'w' : Lower(typ[0]);
        // A segment shows with a visible layer of its kind (shared ones with either).
        for (const LayerInfo& l : layers)
            if (l.Visible && (l.Kind == k || (k == 'w' && (l.Kind == 'd' || l.Kind == 'u')))) return true;
        return false;
    }
    default:
        return false;
    }
}

// The highlighted element is tested first, so it leads Shown whenever it is visible. With one
// highlighted and two marked elements, one of them on a hidden layer, Shown has two entries and
// NotShown is 1. ElementShown reads the layers afresh for each entry, so a long list means many
// table reads.
Selection::Targets Selection::ActionTargets(Ttabele& table) const {
    Targets out;
    // The marked list is on the screen only while an element is highlighted.
    if (!HasHighlight) {
        out.NotShown = marked_.size();
        return out;
    }
    auto take = [&](const MarkedEntry& e) {
        if (ElementShown(table, e.Id, e.Kind)) out.Shown.push_back(e);
        else ++out.NotShown;
    };
    take({Lower(HighlightedKind), HighlightedId});
    for (const MarkedEntry& e : marked_) take(e);
    return out;
}

}  // namespace kavro::interact
