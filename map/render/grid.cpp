// Map annotations of the renderer: the square coordinate grid with its
// labels, and the frames of the standard sheet division.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "map/fonts/czcionka.h"
#include "map/graphics/graphics.h"
#include "map/render/trysuj.h"
#include "map/render/pixelround.h"
#include "map/sheets/sheets.h"

using kavro::render::RoundPixel;
using kavro::gdi::Brush;
using kavro::gdi::BrushStyle;
using kavro::gdi::PenMode;
using kavro::gdi::PenStyle;
using kavro::gdi::Point;
using kavro::gdi::Rect;

namespace {

// Draws a coordinate grid as full lines or small crosses, labels one of its nodes, and outlines
// the map sheets that meet the view. DrawSquareGrid calls DrawGridLabels last, and both take their
// spacing from gridSpacing so that the labelled node falls on the drawn grid. DrawSheetGrid works
// on its own, walking from sheet to sheet by name. Map x grows to the north and y to the east.
// Both labelling methods change the shared LabelFont, so size, direction and colour have to be set
// before text is drawn.
constexpr double kDegree = 3.14159265358979323846 / 180.0;

struct Extent {
    double minX, maxX, minY, maxY;
};

// Map extent of the rectangle grown by a pixel on each side.
Extent viewExtent(const Trysuj& r, const Rect& rect) {
    // In a rotated view each extreme may fall on a different corner, so all four are converted.
    // The extent starts inside out, which lets the first corner set every bound.
    const double cols[2] = {rect.left - 1.0, rect.right + 1.0};
    const double rows[2] = {rect.top - 1.0, rect.bottom + 1.0};
    Extent e{1e300, -1e300, 1e300, -1e300};
    for (double c : cols)
        for (double w : rows) {
            const double x = r.MapX(c, w), y = r.MapY(c, w);
            e.minX = std::min(e.minX, x), e.maxX = std::max(e.maxX, x);
            e.minY = std::min(e.minY, y), e.maxY = std::max(e.maxY, y);
        }
    return e;
}

// The first grid value above a lower bound.
double firstAbove(double b, double s) {
    // Truncation goes toward zero, so the signs need separate handling. With s 100, a bound of 250
    // gives 300 and -250 gives -200. A bound already on the grid moves on to the next value when
    // it is zero or positive, and stays when negative.
    const double k = std::trunc(b / s);
    return b >= 0 ? (k + 1) * s : k * s;
}

// The grid is a tenth of a metre on paper: at 1:1000 the lines are 100 m apart.
double gridSpacing(const Trysuj& r) { return 0.1 * (r.GridAtCurrentScale ? r.Scale : r.NominalScale); }

// Only a background of exactly 0 gets white ink.
kavro::gdi::Colour contrast(const Trysuj& r) {
    return r.BackgroundColour == 0 ? kavro::gdi::kWhite : kavro::gdi::kBlack;
}

std::string fixed2(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}

// An annotation in the label font. Upright texts go through DrawLabelText,
// which writes small ones with a system font; that font cannot turn, so
// turned texts are always drawn as vectors.
void annotationText(Trysuj& r, double x, double y, const std::string& text) {
    Tczcionka& f = *r.LabelFont;
    // The comparisons are exact, so the slightest turn selects the vector route.
    if (f.UpX == 0 && f.UpY < 0 && f.AlongX > 0 && f.AlongY == 0) {
        r.DrawLabelText(RoundPixel(x), RoundPixel(y), text);
        return;
    }
    kavro::gdi::Canvas& cv = *r.Canvas;
    const kavro::gdi::Colour c = static_cast<kavro::gdi::Colour>(f.Colour) & 0xFFFFFF;
    // Stroke fonts are drawn by the pen alone, at the font's width; other fonts are filled shapes,
    // and a null pen keeps an outline from thickening them.
    cv.setPen(
        {c, f.StrokeFont ? f.PenWidth() : 1, f.StrokeFont ? PenStyle::Solid : PenStyle::Null, PenMode::Copy});
    cv.setBrush(Brush::solid(c));
    DrawFontText(cv, f, x, y, text);
    cv.setBrushStyle(BrushStyle::Clear);
    // Callers that need another pen, such as the dotted frames, must set it again after a text.
    cv.setPen({c, 1, PenStyle::Solid, PenMode::Copy});
}

// Denominators at which DrawSheetGrid draws; at other scales it returns at once.
bool framedScale(std::int32_t s) {
    for (std::int32_t v : {10, 20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 25000, 50000, 100000})
        if (s == v) return true;
    return false;
}

// A narrower list than framedScale: 1:200 and 1:100000 get sheet frames but no sheet name beside
// the square grid's labels.
bool labelledSheetScale(std::int32_t s) {
    for (std::int32_t v : {500, 1000, 2000, 5000, 10000, 25000, 50000})
        if (s == v) return true;
    return false;
}

}  // namespace

void Trysuj::DrawSquareGrid(const Rect& rect) {
    kavro::gdi::Canvas& cv = *this->Canvas;
    cv.setPen({contrast(*this), PenWidth(255), PenStyle::Solid, PenMode::Copy});
    const double s = gridSpacing(*this);
    const double mx = std::fabs(MetresPerPixelX), my = std::fabs(MetresPerPixelY);
    // Smallest spacing in pixels. At 100 m spacing and 20 m per pixel, lines are 5 pixels apart
    // and are drawn, while crosses would be too dense. Returning here skips the labels too, and
    // keeps the loops below short.
    const double least = GridLines ? 3 : 10;
    if (!(s > 0) || s < least * mx || s < least * my) return;

    const Extent e = viewExtent(*this, rect);
    auto pixel = [&](double x, double y) { return Point{ScreenX(x, y), ScreenY(x, y)}; };
    if (GridLines) {
        // Each line spans the whole extent, so in a rotated view it still crosses the rectangle
        // from side to side.
        for (double x = firstAbove(e.minX, s); x < e.maxX; x += s) {
            const Point line[2] = {pixel(x, e.minY), pixel(x, e.maxY)};
            cv.polyline(line);
        }
        for (double y = firstAbove(e.minY, s); y < e.maxY; y += s) {
            const Point line[2] = {pixel(e.minX, y), pixel(e.maxX, y)};
            cv.polyline(line);
        }
    } else {
        // Each arm is a twentieth of the spacing, so a cross covers a tenth of it: 10 m of 100 m.
        const double a = s / 20;
        // The arms are rounded once and reused, so crosses do not differ by a pixel from node to
        // node.
        const Point armX{RoundPixel(a * cx_), RoundPixel(a * rx_)};
        Point armY{RoundPixel(a * cy_), RoundPixel(a * ry_)};
        // A whole cross looks the same with this arm reversed; the sign matters for the half arms
        // drawn at the left and right edges.
        if (Mirrored) armY = {-armY.x, -armY.y};
        auto stroke = [&](Point p, Point q) {
            cv.moveTo(p.x, p.y);
            cv.lineTo(q.x, q.y);
        };
        const bool unrotated = Rotation == 0;
        for (double y = firstAbove(e.minY, s); y < e.maxY; y += s) {
            for (double x = firstAbove(e.minX, s); x < e.maxX; x += s) {
                const Point p = pixel(x, y);
                const Point plusX{p.x + armX.x, p.y + armX.y}, minusX{p.x - armX.x, p.y - armX.y};
                const Point plusY{p.x + armY.x, p.y + armY.y}, minusY{p.x - armY.x, p.y - armY.y};
                // Nodes within a pixel of the rectangle's edge would put an arm along the frame.
                // They get only a half arm at right angles to that edge, and corner nodes get
                // nothing. Rotated views keep full crosses, as their arms do not follow the edges.
                if (unrotated) {
                    const bool left = std::abs(p.x - rect.left) <= 1, right = std::abs(p.x - rect.right) <= 1;
                    const bool top = std::abs(p.y - rect.top) <= 1, bottom = std::abs(p.y - rect.bottom) <= 1;
                    const bool side = left || right, end = top || bottom;
                    if (side && end) continue;
                    if (left) {
                        stroke(p, plusY);
                        continue;
                    }
                    if (right) {
                        stroke(p, minusY);
                        continue;
                    }
                    if (top) {
                        stroke(p, minusX);
                        continue;
                    }
                    if (bottom) {
                        stroke(p, plusX);
                        continue;
                    }
                }
                stroke(minusX, plusX);
                stroke(minusY, plusY);
            }
        }
    }
    if (GridLabels) DrawGridLabels(rect);
}

void Trysuj::DrawGridLabels(const Rect& rect) {
    const double s = gridSpacing(*this);
    if (!(s > 0)) return;
    const double xc = MapX(rect.left, rect.bottom), yc = MapY(rect.left, rect.bottom);
    const int midC = rect.left + (rect.right - rect.left) / 2, midR = rect.top + (rect.bottom - rect.top) / 2;
    const double xm = MapX(midC, midR), ym = MapY(midC, midR);
    // Picks the grid value next to the corner on the side of the view's middle, whichever way the
    // axis runs. With s 100 and a corner at 250, a middle of 600 gives 300 and a middle of 100
    // gives 200. For negative corners truncation already rounds up, hence the opposite correction.
    auto node = [s](double c, double m) {
        const double k = std::trunc(c / s);
        if (m >= c) return (c > 0 ? k + 1 : k) * s;
        return (c > 0 ? k : k - 1) * s;
    };
    const double X = node(xc, xm), Y = node(yc, ym);
    const double px = ScreenX(X, Y), py = ScreenY(X, Y);

    const double t = RotationTenths / 10.0 * kDegree, sn = std::sin(t), cs = std::cos(t);
    const kavro::gdi::Colour ink = contrast(*this);
    Tczcionka& f = *LabelFont;
    // Characters are 2 mm high and 1 mm wide, so 10000 pixels per metre gives 20 by 10. The lower
    // limit of 1 keeps the size from rounding to zero.
    f.SetHeight(std::max(1, RoundPixel(PixelsPerMetreY * 0.002)));
    f.Width = std::max(1, RoundPixel(PixelsPerMetreX * 0.001));
    if (Mirrored)
        f.SetTextMatrix(sn, -cs, -cs, -sn);
    else
        f.SetTextMatrix(-sn, -cs, cs, -sn);
    f.TransparentBack = 1;
    f.Colour = static_cast<std::int32_t>(ink);
    f.BackColour = BackgroundColour;
    Canvas->setPenMode(PenMode::Copy);

    const int zone = Options.Zone1965;
    const std::int32_t nominal = RoundPixel(NominalScale);
    if (zone > 0 && labelledSheetScale(nominal)) {
        // The name is looked up at the middle of the grid square rather than at the node, which
        // may lie on a border between sheets. It is written a twentieth of the spacing in from the
        // node, clear of the number drawn there.
        const std::string name =
            kavro::map::SheetName1965(static_cast<char>('0' + zone), RoundPixel(X + s / 2), RoundPixel(Y + s / 2), nominal);
        if (!name.empty())
            annotationText(*this, ScreenX(X + s / 20, Y + s / 20), ScreenY(X + s / 20, Y + s / 20), name);
    }
    annotationText(*this, px, py, fixed2(X));

    // The second number is turned a quarter from the first, so the horizontal and vertical
    // resolutions swap roles.
    f.SetHeight(std::max(1, RoundPixel(PixelsPerMetreX * 0.002)));
    f.Width = std::max(1, RoundPixel(PixelsPerMetreY * 0.001));
    if (Mirrored)
        f.SetTextMatrix(-cs, -sn, -sn, cs);
    else
        f.SetTextMatrix(cs, -sn, sn, cs);
    annotationText(*this, px, py, fixed2(Y));
}

void Trysuj::DrawSheetGrid(const Rect& rect) {
    // The bounds below treat rows as pure x and columns as pure y, which holds only without
    // rotation.
    if (Rotation != 0) return;
    const std::int32_t S = RoundPixel(NominalScale);
    if (!framedScale(S)) return;
    const double mx = std::fabs(MetresPerPixelX), my = std::fabs(MetresPerPixelY);
    if (!(mx > 0) || !(my > 0)) return;

    // Rows count downward while x grows north, so the bottom row gives the smallest x.
    const double minX = OriginX - rect.bottom * my, maxX = OriginX - rect.top * my;
    // MetresPerPixelX keeps its sign here, so the left edge may be the larger y and the two are
    // sorted.
    const double y1 = OriginY + rect.left * MetresPerPixelX, y2 = OriginY + rect.right * MetresPerPixelX;
    const double minY = std::min(y1, y2), maxY = std::max(y1, y2);
    // Sheet size in metres on the ground: 800 by 500 at 1:1000, 16000 by 10000 at 1:25000.
    const double w = S > 20000 ? 0.64 * S : 0.8 * S;
    const double h = S > 20000 ? 0.4 * S : 0.5 * S;
    const std::int32_t widthPx = RoundPixel(w / mx);
    // Sheets narrower than 60 pixels are not drawn, which also limits how many the walk must
    // visit.
    if (widthPx < 60) return;
    // Names are left out once a sheet is at least twice as wide as the rectangle.
    const bool names = widthPx < 2 * rect.width();

    const kavro::gdi::Colour colour =
        static_cast<kavro::gdi::Colour>(Options.SectionLineColour) & 0xFFFFFF;
    Tczcionka& f = *LabelFont;
    if (Mirrored)
        f.SetTextMatrix(0, -1, -1, 0);
    else
        f.SetTextMatrix(0, -1, 1, 0);
    // Lettering scales with the sheet: 15% of its height, with characters half as wide as they are
    // high.
    f.SetHeight(0.15 * h / my);
    f.Width = 0.075 * h / my;
    f.TransparentBack = 1;
    f.Colour = static_cast<std::int32_t>(colour);

    const kavro::map::SheetScheme scheme =
        kavro::map::SheetSchemeForCoordinateSystem(Options.Projection);
    const int zone = Options.Zone1965;
    kavro::gdi::Canvas& cv = *this->Canvas;
    double seedX = minX, seedY = minY;
    // Walks each column northward from the south edge, then restarts one sheet width further east.
    // If sheets lie on multiples of 500 m and the view runs from x 1200 to 2000, the seeds 1200,
    // 1700 and 2200 find three sheets; the last ends at 2500, beyond the view, and closes the
    // column. The count bounds the walk in any case.
    for (int n = 0; n < 400; ++n) {
        const std::string name = kavro::map::SheetNameAt(scheme, seedX, seedY, S, zone != 2, zone != 4);
        kavro::map::SheetExtent e;
        const bool parsed = !name.empty() && kavro::map::ParseSheetName(scheme, name, e);
        // Where no sheet is found the seed itself stands in, so the walk passes over gaps and
        // still ends.
        const double north = parsed ? e.xNorth : seedX, west = parsed ? e.yWest : seedY;
        // Past the view's east edge: the walk is over (nothing more to draw).
        if (west > maxY) break;
        if (parsed) {
            // Set anew for each sheet because the name drawn for the previous one may have
            // replaced the pen. The clear brush keeps the map visible inside the frame.
            cv.setPen({colour, 2, PenStyle::Dot, PenMode::Copy});
            cv.setBrushStyle(BrushStyle::Clear);
            cv.rectangle(ScreenX(e.xNorth, e.yWest), ScreenY(e.xNorth, e.yWest), ScreenX(e.xSouth, e.yEast),
                         ScreenY(e.xSouth, e.yEast));
            if (names) {
                // At 1:1000 this is 100 m south and 80 m east of the sheet's north-west corner.
                const double lx = e.xNorth - 0.2 * h, ly = e.yWest + 0.1 * w;
                annotationText(*this, ScreenX(lx, ly), ScreenY(lx, ly), name);
            }
        }
        if (north > maxX) {
            seedX = minX;
            seedY += w;
        } else {
            seedX += h;
        }
    }
    // Takes off the dotted style and double width, keeping whatever colour the pen has by then.
    cv.setPen({cv.pen().colour, 1, PenStyle::Solid, PenMode::Copy});
}
