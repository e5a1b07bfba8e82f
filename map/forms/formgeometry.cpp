/*
 * Converts between sheet millimetres (X up, Y right), map metres (X north, Y east) and device
 * pixels (rows downward). FarCorner fixes how a rotated, scaled field lies on the map; the fitted
 * transform and the last-field values build on it, and the world file is made from such a
 * transform. For printing, the scales feed a page mapping, which in turn places fields in pixels.
 * The screen view is changed in place, and its result depends on the zoom of the previous call.
 * Scales come in as arguments and must already be resolved, because a field's own scale may be 0.
 */
#include "map/forms/formgeometry.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace kavro::forms {

namespace {
// Halves round away from zero, so 2.5 gives 3 and -2.5 gives -3.
int roundInt(double v) { return static_cast<int>(std::lround(v)); }
}  // namespace

// Turns the box diagonal by the rotation, then s / 1000 makes metres of paper millimetres. A box
// 200 high and 300 wide at scale 1000, unrotated, ends 200 m north and 300 m east of the map
// point.
MapXY FarCorner(const WorkField& f, double s) {
    const double r = f.Rotation;
    const double j = f.Box.XTop - f.Box.XBottom, k = f.Box.YRight - f.Box.YLeft;
    return {f.MapX + (std::cos(r) * j - std::sin(r) * k) * s / 1000,
            f.MapY + (std::cos(r) * k + std::sin(r) * j) * s / 1000};
}

LastWorkField LastWorkFieldOf(const WorkField& f, double s) {
    const MapXY far = FarCorner(f, s);
    // Stores the scale drawn with, not f.Scale, so that "$S" never shows the 0 that stands for the
    // map's own scale.
    return {f.MapX, f.MapY, far.X, far.Y, f.Designation, s};
}

MapXY SheetTransform::Apply(double x, double y) const {
    const double dx = x - SheetX0, dy = y - SheetY0;
    return {MapX0 + B * dx - A * dy, MapY0 + A * dx + B * dy};
}

std::optional<SheetTransform> FitFieldTransform(const WorkField& f, double s) {
    const MapXY far = FarCorner(f, s);
    const double j = f.Box.XTop - f.Box.XBottom, k = f.Box.YRight - f.Box.YLeft;
    const double l = j * j + k * k;
    // Only a box with neither height nor width fails; one side alone still fixes rotation and
    // scale.
    if (l == 0) return std::nullopt;
    SheetTransform t;
    // With the far corner from FarCorner this comes to A = sin(r) * s / 1000 and B = cos(r) * s /
    // 1000.
    t.A = (j * (far.Y - f.MapY) - k * (far.X - f.MapX)) / l;
    t.B = (j * (far.X - f.MapX) + k * (far.Y - f.MapY)) / l;
    t.SheetX0 = f.Box.XBottom;
    t.SheetY0 = f.Box.YLeft;
    t.MapX0 = f.MapX;
    t.MapY0 = f.MapY;
    return t;
}

// Same rotation as FarCorner, applied to the offset of (x0, y0) from the lower-left corner, so
// that corner itself gives MapX, MapY.
MapXY RendererOrigin(const WorkField& f, double s, double x0, double y0) {
    const double r = f.Rotation;
    const double dx = x0 - f.Box.XBottom, dy = y0 - f.Box.YLeft;
    return {f.MapX + (std::cos(r) * dx - std::sin(r) * dy) * s / 1000,
            f.MapY + (std::sin(r) * dx + std::cos(r) * dy) * s / 1000};
}

PageGrid PagesFor(const std::optional<FormChain::Extent>& e, bool division, double pageHeightMm, double pageWidthMm) {
    // Pages are counted from sheet zero, not from the extent's minimum: MaxX 300 on 297 mm pages
    // gives two rows.
    if (!division || !e || pageHeightMm <= 0 || pageWidthMm <= 0) return {};
    // A sheet far beyond any page count that prints gets one page.
    const double rows = std::trunc(e->MaxX / pageHeightMm), cols = std::trunc(e->MaxY / pageWidthMm);
    // Written as a negated range so that NaN also ends in one page, and so that the casts below
    // stay in range.
    if (!(rows >= 0 && rows < 1000 && cols >= 0 && cols < 1000)) return {};
    return {static_cast<int>(rows) + 1, static_cast<int>(cols) + 1};
}

std::vector<std::pair<int, int>> PrintOrder(const PageGrid& g) {
    std::vector<std::pair<int, int>> out;
    // A grid of 2 by 2 gives (1,0), (0,0), (1,1), (0,1).
    for (int c = 0; c < g.Columns; ++c)
        for (int r = g.Rows - 1; r >= 0; --r) out.emplace_back(r, c);
    return out;
}

PrintScales PrintScalesFor(int dotsW, int dotsH, double mmW, double mmH, double fv, double fh, bool landscape,
                           bool mirror) {
    // The correction factors belong to the printer's own axes, so they change places when the page
    // is turned.
    const double vertical = landscape ? fh : fv, horizontal = landscape ? fv : fh;
    PrintScales s{dotsH * vertical / mmH, dotsW * horizontal / mmW};
    if (mirror) s.Y = -s.Y;
    return s;
}

// Base and distance are rounded separately, so a box keeps its pixel size on whichever page it is
// drawn.
int SheetMapping::Row(double x, double offX) const { return roundInt(RowBase) - roundInt((x - offX) * ScaleX); }
int SheetMapping::Column(double y, double offY) const { return roundInt(ColumnBase) + roundInt((y - offY) * ScaleY); }

SheetMapping PrintPageMapping(const PrintScales& s, int dotsW, int dotsH, int row, int column, bool mirror) {
    const double offsetRow = static_cast<double>(dotsH) * row;
    // The mirrored base relies on s.Y being negative, so both calls need the same mirror flag.
    // With 2000 dots and column 1, a point 2500 dots right lands at 500 plainly and at 4000 - 2500
    // = 1500 mirrored.
    const double offsetColumn = mirror ? static_cast<double>(column + 1) * dotsW : -static_cast<double>(dotsW) * column;
    return {offsetRow + dotsH, offsetColumn, s.X, s.Y};
}

PixelBox FieldPixels(const SheetMapping& m, const SheetBox& b, const Offset& o) {
    PixelBox p{m.Column(b.YLeft, o.Y), m.Row(b.XTop, o.X), m.Column(b.YRight, o.Y), m.Row(b.XBottom, o.X)};
    // A negative ScaleY puts the left edge right of the right one.
    if (p.Left > p.Right) std::swap(p.Left, p.Right);
    if (p.Top > p.Bottom) std::swap(p.Top, p.Bottom);
    return p;
}

// Reads Zoom, Pages and the origin, so it must run after they are set. The origin is the grid's
// lower-left corner.
void UpdatePageFrame(SheetView& v, double pageWmm, double pageHmm) {
    v.PageFrame.Top = v.OriginRow - roundInt(pageHmm * v.Zoom * v.Pages.Rows);
    v.PageFrame.Left = v.OriginColumn;
    v.PageFrame.Bottom = v.OriginRow;
    v.PageFrame.Right = v.OriginColumn + roundInt(v.Zoom * pageWmm * v.Pages.Columns);
}

void FitView(SheetView& v, int w, int h, int cw, int ch, double pageWmm, double pageHmm, int pageWDots, int pageHDots,
             const PageGrid& pages) {
    v.Pages = pages;
    const double zx = (cw - 4) / (pageWmm * pages.Columns), zy = (ch - 35) / (pageHmm * pages.Rows);
    // The zoom is only raised here, when the grid is smaller than the client area both ways; a
    // closer view is kept.
    if (v.Zoom < zx && v.Zoom < zy) {
        v.Zoom = std::max(std::min(zx, zy), 1e-3);
        // 0 selects centring below instead of scaling the old origin.
        if (v.PreviousZoom == v.Zoom) v.PreviousZoom = 0;
    }
    // Caps the zoom at the page's own dots, even after a fit: 2970 dots on 297 mm allow at most 10
    // pixels per mm.
    if (pageHmm * v.Zoom > pageHDots) v.Zoom = pageHDots / pageHmm;
    if (pageWmm * v.Zoom > pageWDots) v.Zoom = pageWDots / pageWmm;
    if (v.PreviousZoom == 0) {
        // The origin is the bottom edge: a grid 600 pixels high in an image of 1000 gets row 800,
        // leaving 200 above and below.
        v.OriginRow = (roundInt(pageHmm * v.Zoom * pages.Rows) + h) / 2;
        v.OriginColumn = (w - roundInt(pageWmm * v.Zoom * pages.Columns)) / 2;
    } else {
        // Scales the origin about the image centre. PreviousZoom is not updated here, so a
        // repeated call with differing zooms moves the origin again.
        const double k = v.Zoom / v.PreviousZoom;
        v.OriginColumn = roundInt(k * v.OriginColumn + (1 - k) * w / 2.0);
        v.OriginRow = roundInt(k * v.OriginRow + (1 - k) * h / 2.0);
    }
    UpdatePageFrame(v, pageWmm, pageHmm);
}

// Brings the clicked sheet point to the image centre. PageFrame still shows the old zoom until
// UpdatePageFrame runs.
void ClickZoom(SheetView& v, int w, int h, int x, int y, bool in) {
    if (in) {
        v.OriginRow = h / 2 + 2 * (v.OriginRow - y);
        v.OriginColumn = w / 2 - 2 * (x - v.OriginColumn);
    } else {
        v.OriginRow = h / 2 + (v.OriginRow - y) / 2;
        v.OriginColumn = w / 2 - (x - v.OriginColumn) / 2;
    }
    v.PreviousZoom = v.Zoom;
    v.Zoom = in ? v.Zoom * 2 : v.Zoom / 2;
}

int ExportDpiFrom(const std::string& typed) {
    int dpi = 0;
    const char* b = typed.data();
    while (b < typed.data() + typed.size() && *b == ' ') ++b;
    // Parsing stops at the first non-digit, so "300 dpi" gives 300; text without a number,
    // overflow and values below 10 give 100.
    const auto r = std::from_chars(b, typed.data() + typed.size(), dpi);
    if (r.ec != std::errc() || dpi < 10) return 100;
    return dpi;
}

ExportGeometry ExportGeometryFor(const FormChain::Extent& e, int dpi, int marginMm) {
    ExportGeometry g;
    g.Zoom = dpi / 25.4;
    g.Margin = roundInt(marginMm * g.Zoom);
    g.Width = roundInt((e.MaxY - e.MinY) * g.Zoom) + 2 * g.Margin;
    g.Height = roundInt((e.MaxX - e.MinX) * g.Zoom) + 2 * g.Margin;
    // The row of sheet X = 0, which may lie outside the image. At 10 pixels per mm, MaxX 220 and
    // margin 50 give 2250, so the top edge lands on row 50.
    g.OriginRow = roundInt(e.MaxX * g.Zoom) + g.Margin;
    g.OriginColumn = g.Margin - roundInt(e.MinY * g.Zoom);
    return g;
}

std::array<double, 6> SheetWorldFile(const SheetTransform& t, const ExportGeometry& g) {
    // Pixel (c, r) has its centre at the sheet point x = (OriginRow - r -
    // 0.5) / zoom, y = (c + 0.5 - OriginColumn) / zoom.
    const double step = 1 / g.Zoom;
    // Half a pixel is taken off because the terms refer to pixel centres, not corners.
    const MapXY centre = t.Apply((g.OriginRow - 0.5) * step, (0.5 - g.OriginColumn) * step);
    // Map X is north (the world file's y), map Y east (its x).
    return {t.B * step, -t.A * step, -t.A * step, -t.B * step, centre.Y, centre.X};
}

// The reference is the upper-left corner in the text's own reading direction, so turning the text
// changes which sides it reaches. TextDownward counts only together with TextVertical.
TextReach TextReachOf(std::uint8_t flags, double t, double w) {
    if (!(flags & TextVertical)) return {t, 0, w, 0, 0};
    if (flags & TextDownward) return {w, 0, 0, t, -900};
    return {0, w, t, 0, 900};
}

MapXY TextReference(const TextItem& text, const TextReach& r) {
    const SheetBox& b = text.Box;
    MapXY p;
    // In a box from X 10 to 30, a horizontal text 4 high gets 30 at the top, 14 at the bottom and
    // 22 centred. Any other alignment value counts as centred.
    p.X = text.VAlign == 0 ? b.XTop - r.Above
          : text.VAlign == 2 ? b.XBottom + r.Below
                             : (b.XBottom + b.XTop + r.Below - r.Above) / 2;
    p.Y = text.HAlign == 0 ? b.YLeft + r.Left
          : text.HAlign == 2 ? b.YRight - r.Right
                             : (b.YLeft + b.YRight - r.Right + r.Left) / 2;
    return p;
}

std::int32_t InsertedTextAngle(std::int32_t angle, double rotation) {
    return static_cast<std::int32_t>(std::lround(angle - rotation * 57.29577951308232 * 10));
}

MapXY CornerFromInsertion(double px, double py, int index, double widthMm, double heightMm, double scale,
                          double rotation) {
    const double wm = widthMm * scale / 1000, hm = heightMm * scale / 1000;
    const double upX = std::cos(rotation), upY = std::sin(rotation);
    const double rightX = -std::sin(rotation), rightY = std::cos(rotation);
    const int row = index / 3, col = index % 3;
    // Dividing by 2.0 keeps the half steps. Index 4 at (5000, 7000), 300 by 200 mm, scale 1000,
    // unrotated, gives (4900, 6850).
    return {px - col / 2.0 * wm * rightX - row / 2.0 * hm * upX, py - col / 2.0 * wm * rightY - row / 2.0 * hm * upY};
}

std::string FixedNumber(double v, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", std::clamp(decimals, 0, 12), v);
    return buf;
}

std::string ExpandPlaceholder(const std::string& text, const PlaceholderContext& c) {
    // Only a leading "$" marks a placeholder; the letter after it may be of either case.
    if (text.empty() || text[0] != '$') return text;
    const std::string rest = text.substr(1);
    if (rest.empty()) return rest;
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(rest[0])));
    const std::string after = rest.substr(1);
    switch (letter) {
    case 'D': return c.Date;
    case 'G': {
        if (after.empty()) return c.Last.Designation;
        int north = 0, east = 0;
        // Each letter moves one sheet, so "$GGP" asks for one north and one east; other characters
        // are ignored.
        for (char ch : after) {
            switch (std::toupper(static_cast<unsigned char>(ch))) {
            case 'G': ++north; break;
            case 'D': --north; break;
            case 'P': ++east; break;
            case 'L': --east; break;
            default: break;
            }
        }
        return c.Neighbour ? c.Neighbour(c.Last.Designation, north, east) : std::string();
    }
    case 'P': {
        int n = 0;
        const auto r = std::from_chars(after.data(), after.data() + after.size(), n);
        if (r.ec != std::errc() || r.ptr != after.data() + after.size() || n < 1 || after.empty()) return after;
        return c.DescriptionLine ? c.DescriptionLine(n) : std::string();
    }
    case 'S': return FixedNumber(c.Last.Scale, 0);
    case 'X': {
        // A doubled letter selects the far corner: "$XX" against "$X" for the reference point.
        const bool far = after.size() >= 1 && std::toupper(static_cast<unsigned char>(after[0])) == 'X';
        return FixedNumber(far ? c.Last.FarX : c.Last.RefX, c.XYDecimals);
    }
    case 'Y': {
        const bool far = after.size() >= 1 && std::toupper(static_cast<unsigned char>(after[0])) == 'Y';
        return FixedNumber(far ? c.Last.FarY : c.Last.RefY, c.XYDecimals);
    }
    // An unknown letter loses just the "$", and the rest is shown as typed.
    default: return rest;
    }
}

}  // namespace kavro::forms
