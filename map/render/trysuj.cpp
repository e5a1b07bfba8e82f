/*
 * Turns map geometry into canvas drawing: it keeps the transform between map metres and pixels and
 * draws segments, ellipses, arcs and curves in numbered line styles. SetScale works out the metres
 * per pixel and hands over to SetRotation, which derives the coefficients for both directions. The
 * shapes resolve their line type, set the pen and then draw solid or split themselves into the
 * elements or runs of the style. Some state lasts between calls: DashPhase carries a pattern from
 * one segment to the next, while StartFree, EndFree and the joint flags describe a single segment.
 * Arcs and ellipses with large coordinates are replaced by clipped polylines.
 */
#include "map/render/trysuj.h"
#include "map/render/pixelround.h"
#include "map/render/colour.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "map/fonts/czcionka.h"
#include "map/graphics/graphics.h"
#include "map/symbols/drawinglibraries.h"
#include "map/symbols/linestyles.h"
#include "settings/options.h"

using kavro::render::RoundPixel;
using kavro::gdi::Brush;
using kavro::gdi::BrushStyle;
using kavro::gdi::PenMode;
using kavro::gdi::PenStyle;
using kavro::gdi::Point;
using kavro::gdi::Rect;

namespace {

constexpr double kPi = std::numbers::pi;
// A PrevVertex or NextVertex coordinate of this size or more means that the segment has no
// neighbour on that side.
constexpr double kNoVertex = 1e19;
// Boxes within plus or minus this many pixels go straight to the canvas as arcs or ellipses;
// larger ones go through clippedCurve.
constexpr int kGuard = 16368;

// Pen widths in millimetres, indexed by width class 0 to 6.
constexpr double kClassMm[7] = {0.13, 0.18, 0.25, 0.35, 0.5, 0.7, 1.0};

using kavro::render::gdiColour;

}  // namespace

void MakeTextMatrix(TextMatrix& m, double a, double b, double c, double d) { m = {a, b, c, d}; }
void MakeMapPoint(MapPoint& p, double x, double y) { p = {x, y}; }

// Stays in double, so large values do not overflow an integer. Truncation goes towards zero, hence
// the step down for negative fractions: -1.5 truncates to -1 and becomes -2, while -2.0 stays as
// it is.
double FloorValue(double v) {
    double t = std::trunc(v);
    return v < t ? t - 1 : t;
}

// Rounds to the power of ten at or just below the step, so the result has no more decimals than a
// pixel can tell apart. A step of 0.26 gives q = 0.1, and 12.3456 becomes 12.3. The lower limit on
// the step keeps log10 away from zero.
double RoundToPixel(double step, double value) {
    if (step < 1e-10) step = 1e-10;
    double q = std::pow(10.0, FloorValue(std::log10(step)));
    return q * FloorValue(value / q + 0.5);
}

// A limit itself belongs to the class below it: 700 gives 0, 701 gives 1 and 3000 still gives 2.
std::uint8_t ScaleClassOf(double s) {
    if (s > 3000) return 3;
    if (s > 1500) return 2;
    if (s > 700) return 1;
    return 0;
}

// Angle from the X axis towards the Y axis, from 0 up to a full turn; a zero vector gives 0. The
// smaller component is divided by the larger, so the quotient stays within 1 and the divisor is
// not zero. For (0, -1) the second branch gives pi/2 + pi = 3 pi/2.
double Azimuth(double dX, double dY) {
    if (dX == 0 && dY == 0) return 0;
    double a;
    if (std::fabs(dX) > std::fabs(dY)) {
        a = std::atan(dY / dX);
        if (dX < 0) a += kPi;
    } else {
        a = kPi / 2 - std::atan(dX / dY);
        if (dY < 0) a += kPi;
    }
    if (a < 0) a += 2 * kPi;
    return a;
}

// Classes 7 to 127 count as class 6, and 255 stands for the grid line, whose width the caller
// supplies. The remaining values, negative ones included, get 1 mm.
double PenClassMillimetres(int widthClass, double gridLineWidth) {
    if (widthClass >= 7 && widthClass <= 127) widthClass = 6;
    if (widthClass >= 0 && widthClass <= 6) return kClassMm[widthClass];
    if (widthClass == 255) return gridLineWidth;
    return 1.0;
}

// ==================================================================== options

TrysujOptions TrysujOptionsFrom(const Topcja& o, bool characterCodes) {
    TrysujOptions r;
    r.XYDecimals = o.XYDecimals;
    r.HDecimals = o.HDecimals;
    r.SelectiveNumbers = o.SelectiveNumbers;
    r.CharacterCodes = characterCodes;
    r.GridLineWidth = o.GridLineWidth;
    r.LineWidthFactors = o.LineWidthFactors;
    r.ContourMarkers = o.ContourMarkers;
    r.RotateAllTexts = o.RotateAllTexts;
    r.FillDensity = o.FillDensity;
    r.Zone1965 = o.Zone1965;
    r.Projection = o.Projection;
    r.SectionLineColour = o.SectionLineColour;
    r.ScreenLabelSize = o.ScreenLabelSize;
    r.PrinterLabelSize = o.PrinterLabelSize;
    r.RasterPrintMethod = o.RasterPrintMethod;
    r.RasterColour = o.RasterColour;
    r.TextWidthFactor = o.TextWidthFactor;
    r.LabelColourAsPoint = o.LabelColourAsPoint;
    r.TextSlant = o.TextSlant;
    return r;
}

// ==================================================================== the object

Trysuj::Trysuj(kavro::gdi::Canvas* canvas, Ttabele* table, int pixelsPerInchX, int pixelsPerInchY,
               std::uint8_t tag, const TrysujOptions& options)
    : Options(options), Canvas(canvas), Table(table), Tag(tag) {
    // Resolutions come in pixels per inch and are kept per metre. PixelsPerMetre is their
    // geometric mean, rounded: 96 by 96 per inch gives 3779.5 on both axes and 3780 as the mean.
    // Pen widths and style lengths use the mean, the map transform the two separate values.
    PointBitmap = kavro::gdi::Canvas::bitmap(3, 3, kavro::gdi::kBlack);
    PixelsPerMetreX = pixelsPerInchX / 0.0254;
    PixelsPerMetreY = pixelsPerInchY / 0.0254;
    PixelsPerMetre = RoundPixel(std::sqrt(PixelsPerMetreX * PixelsPerMetreY));
    CoordDecimals = Options.XYDecimals;
    HeightDecimals = Options.HDecimals;
    AvoidLabelOverlap = Options.SelectiveNumbers;
    TextFont = std::make_unique<Tczcionka>();
    LabelFont = std::make_unique<Tczcionka>();
    TextFont->Slant = Options.TextSlant;
    LabelFont->Slant = Options.TextSlant;
    LabelFont->SetFontName(std::string("Arial") + '\0');
    // The object can be built without a canvas for its conversions alone; the drawing methods
    // dereference the pointer without a check.
    if (Canvas) {
        if (Canvas->font().family != "Arial") {
            kavro::gdi::Font f = Canvas->font();
            f.family = "Arial";
            Canvas->setFont(f);
        }
        Canvas->setTextColour(kavro::gdi::kBlack);
    }
}

Trysuj::~Trysuj() = default;

void Trysuj::SetScale(double scale) {
    // A scale that is not positive (or not a number) would make the transform
    // infinite; the view keeps its scale.
    if (!(scale > 0) || !std::isfinite(scale)) return;
    // At 96 pixels per inch a scale of 1000 gives 1000 / 3779.5 = 0.2646 metres per pixel.
    Scale = scale;
    MetresPerPixelX = scale / PixelsPerMetreX;
    MetresPerPixelY = scale / PixelsPerMetreY;
    // Mirroring lives in the sign of MetresPerPixelX. The value has just been worked out anew, so
    // repeated calls do not flip it back. Code that needs a plain length from it must take the
    // absolute value.
    if (Mirrored) MetresPerPixelX = -MetresPerPixelX;
    // The coefficients contain the metres per pixel, so they have to be rebuilt after a change of
    // scale even though the angle stays the same.
    SetRotation(Rotation);
    ScaleClass = ScaleClassOf(SymbolsAtCurrentScale ? Scale : NominalScale);
}

// Fills two matrices that are inverses of each other: cx_, cy_, rx_ and ry_ lead from map offsets
// to column and row, xc_, xr_, yc_ and yr_ lead back. A change to one set needs the matching
// change in the other. At angle 0 the column grows with Y and the row falls as X grows, so X
// points up and Y to the right. The metres per pixel must not be zero here.
void Trysuj::SetRotation(double t) {
    double s = std::sin(t), c = std::cos(t), mx = MetresPerPixelX, my = MetresPerPixelY;
    Rotation = t;
    // Tenths of a degree: pi/2 gives 900.
    RotationTenths = RoundPixel(t * 1800 / kPi);
    cx_ = -s / mx;
    cy_ = c / mx;
    rx_ = -c / my;
    ry_ = -s / my;
    xc_ = -s * mx;
    xr_ = -c * my;
    yc_ = c * mx;
    yr_ = -s * my;
}

// Both fonts keep a copy of the flag, so setting the member ThinLines directly would leave text
// and labels with their old pens.
void Trysuj::SetThinLines(bool on) {
    ThinLines = on;
    TextFont->ThinPen = on;
    LabelFont->ThinPen = on;
}

Point Trysuj::MapToPixel(const MapPoint& p) const { return {ScreenX(p.X, p.Y), ScreenY(p.X, p.Y)}; }

// Rounded to what one pixel can resolve. The step is the change in X over one column plus one row;
// at angle 0 and 0.26 metres per pixel that is 0.26, so X comes out in tenths of a metre.
double Trysuj::MapX(double col, double row) const {
    return RoundToPixel(std::fabs(xc_) + std::fabs(xr_), OriginX + col * xc_ + row * xr_);
}
double Trysuj::MapY(double col, double row) const {
    return RoundToPixel(std::fabs(yc_) + std::fabs(yr_), OriginY + col * yc_ + row * yr_);
}
MapPoint Trysuj::PixelToMap(Point p) const { return {MapX(p.x, p.y), MapY(p.x, p.y)}; }
// Differences take neither the origin nor the rounding, so small moves keep their full precision.
double Trysuj::PixelDeltaToX(double dc, double dr) const { return dc * xc_ + dr * xr_; }
double Trysuj::PixelDeltaToY(double dc, double dr) const { return dc * yc_ + dr * yr_; }

// Negative colours pass through unchanged. Black and white both turn into whichever contrasts with
// the background, white on black and black on others. In monochrome the remaining colours do so
// too.
Trysuj::Colour Trysuj::DrawColour(Colour colour) const {
    if (colour < 0) return colour;
    if (!Monochrome && colour != 0 && colour != 0xFFFFFF) return colour;
    return BackgroundColour != 0 ? 0 : 0xFFFFFF;
}

// Keeps just the pointer and the size, so the caller's array must outlive its use here. An empty
// span counts as given too and does not bring back the shared sets.
void Trysuj::SetLineStyleSets(std::span<const LineStyleSet> s) {
    setsData_ = s.data();
    setsSize_ = s.size();
    setsGiven_ = true;
}

std::span<const LineStyleSet> Trysuj::sets() const {
    if (setsGiven_) return {setsData_, setsSize_};
    return LineStyleSets();
}

// ==================================================================== pens

std::uint8_t Trysuj::PenWidth(std::uint8_t cls) const {
    if (cls >= 7 && cls <= 127) cls = 6;
    // Comes before the kept widths are touched, so switching thin lines on and off leaves them
    // valid.
    if (ThinLines) return 1;
    double factor = 1.0;
    if (cls <= 6) {
        // Every segment asks: the width of a class is kept with what it was
        // worked out from.
        factor = Options.LineWidthFactors[cls];
        PenWidthKept& kept = penWidths_[cls];
        // Zero marks an entry not yet filled, which works because penWidthOf returns at least 1.
        // Resolution and factor are compared, so a change of either renews the entry.
        // GridLineWidth is left out of the comparison because classes up to 6 do not depend on it.
        if (kept.Width != 0 && kept.PixelsPerMetre == PixelsPerMetre && kept.Factor == factor) return kept.Width;
        kept.Width = penWidthOf(cls, factor);
        kept.PixelsPerMetre = PixelsPerMetre;
        kept.Factor = factor;
        return kept.Width;
    }
    return penWidthOf(cls, factor);
}

// Clamped to 1..255, as the result has eight bits. Classes 4 to 6 get at least 2 pixels, to stay
// apart from the thin classes on coarse devices. At 3780 pixels per metre and factor 1, class 3
// gives 1.32, so 1, and class 4 gives 1.89, so 2; with factor 0.5 class 4 would come to 0.95 and
// is still raised to 2.
std::uint8_t Trysuj::penWidthOf(std::uint8_t cls, double factor) const {
    int w = RoundPixel(PixelsPerMetre * PenClassMillimetres(cls, Options.GridLineWidth) * 0.001 * factor);
    w = std::clamp(w, 0, 255);
    if (w == 0) w = 1;
    if (w == 1 && cls >= 4 && cls <= 6) w = 2;
    return static_cast<std::uint8_t>(w);
}

// Rounds the ends to pixels, cuts the segment to the clip rectangle and draws it as its style
// asks. StartFree and EndFree tell the styled drawing whether an end is a real one or was made by
// the cut, and every way out sets both back to true. A styled line also reads and advances
// DashPhase, so the segments of a chain must be drawn in order.
void Trysuj::DrawSegment(Colour colour, std::uint16_t lineType, double X1, double Y1, double X2, double Y2,
                         const Rect& clip) {
    StartFree = EndFree = true;
    prevValid_ = nextValid_ = false;
    auto all = sets();
    LineStyle32 lt = ResolveLineType(lineType, ScaleClass, all);

    // Rounding comes before the cut, so that segments sharing a vertex start from the same pixel
    // whatever part of them is visible.
    const std::int32_t ix1 = RoundPixel(ScreenXF(X1, Y1)), iy1 = RoundPixel(ScreenYF(X1, Y1));
    const std::int32_t ix2 = RoundPixel(ScreenXF(X2, Y2)), iy2 = RoundPixel(ScreenYF(X2, Y2));
    double x1 = ix1, y1 = iy1, x2 = ix2, y2 = iy2;
    const double l = clip.left, r = clip.right, t = clip.top, b = clip.bottom;

    auto outX = [&] { return (x1 < l && x2 < l) || (x1 > r && x2 > r); };
    auto outY = [&] { return (y1 < t && y2 < t) || (y1 > b && y2 > b); };
    if (outX() || outY()) return;
    // Moves (px, py) along the segment onto the vertical line x = e.
    auto cutX = [&](double& px, double& py, double ox, double oy, double e) {
        py = py + (oy - py) * (e - px) / (ox - px);
        px = e;
    };
    auto cutY = [&](double& px, double& py, double ox, double oy, double e) {
        px = px + (ox - px) * (e - py) / (oy - py);
        py = e;
    };
    // The division in cutX is sound because outX has ruled out both ends lying left of the clip.
    // With l = 0 the segment (-10, 0) to (10, 20) now starts at (0, 10). A cut in x moves y, so
    // outY is asked again: a segment that passes a corner diagonally is dropped only here.
    if (x1 < l) { cutX(x1, y1, x2, y2, l); StartFree = false; if (outY()) { StartFree = true; return; } }
    if (x2 < l) { cutX(x2, y2, x1, y1, l); EndFree = false; if (outY()) { StartFree = EndFree = true; return; } }
    if (x1 > r) { cutX(x1, y1, x2, y2, r); StartFree = false; if (outY()) { StartFree = EndFree = true; return; } }
    if (x2 > r) { cutX(x2, y2, x1, y1, r); EndFree = false; if (outY()) { StartFree = EndFree = true; return; } }
    // By now both ends lie within the clip in x. A cut in y moves x along the segment, which is
    // why outX is tested again.
    if (y1 < t) { cutY(x1, y1, x2, y2, t); StartFree = false; if (outX()) { StartFree = EndFree = true; return; } }
    if (y2 < t) { cutY(x2, y2, x1, y1, t); EndFree = false; if (outX()) { StartFree = EndFree = true; return; } }
    if (y1 > b) { cutY(x1, y1, x2, y2, b); StartFree = false; if (outX()) { StartFree = EndFree = true; return; } }
    if (y2 > b) { cutY(x2, y2, x1, y1, b); EndFree = false; if (outX()) { StartFree = EndFree = true; return; } }

    kavro::gdi::Canvas& cv = *Canvas;
    const kavro::gdi::Pen saved = cv.pen();
    int style = lt.Style;
    const LineStyleSet* set = lt.Set < all.size() ? &all[lt.Set] : nullptr;
    // A style that its set does not contain is drawn as a solid line instead of vanishing. From
    // here on style 0 is the inverting line, 1 is solid and 2 or more comes from the set.
    if (style >= 2 && (!set || style > set->LastStyleNo)) style = 1;
    // Ends that were not cut are whole already.
    const auto whole = [](double v, std::int32_t before) { return v == before ? before : RoundPixel(v); };
    const Point p1{whole(x1, ix1), whole(y1, iy1)}, p2{whole(x2, ix2), whole(y2, iy2)};
    const Point line[2] = {p1, p2};

    // The segment's pen set at once: each segment asks.
    kavro::gdi::Pen pen{gdiColour(colour), 1, PenStyle::Solid, PenMode::Copy};
    if (style == 0) {
        pen.mode = PenMode::Not;
        cv.setPen(pen);
        cv.moveTo(p1.x, p1.y);
        cv.lineTo(p2.x, p2.y);
    } else if (style == 1) {
        pen.width = PenWidth(lt.Width);
        cv.setPen(pen);
        cv.polyline(line);
    } else {
        // After a cut the distance from the true start is lost, so a running pattern begins anew
        // at the clip edge. A negative phase is kept, because DrawStyledSegment reads it as a
        // request for whole, stretched patterns.
        if ((!StartFree || !EndFree) && DashPhase > 0) DashPhase = 0;
        pen.width = PenWidth(lt.Width);
        if (SimpleDrawing) {
            if (style != 2) pen.style = PenStyle::Dot;
            cv.setPen(pen);
            cv.polyline(line);
        } else {
            cv.setPen(pen);
            // Neighbours matter at real ends alone; at a cut end the pattern runs on beyond the
            // clip and needs no corner joint.
            if (JointMode) {
                if (StartFree && std::fabs(PrevVertexX) < kNoVertex && std::fabs(PrevVertexY) < kNoVertex) {
                    prevPixelX_ = ScreenX(PrevVertexX, PrevVertexY);
                    prevPixelY_ = ScreenY(PrevVertexX, PrevVertexY);
                    prevValid_ = true;
                }
                if (EndFree && std::fabs(NextVertexX) < kNoVertex && std::fabs(NextVertexY) < kNoVertex) {
                    nextPixelX_ = ScreenX(NextVertexX, NextVertexY);
                    nextPixelY_ = ScreenY(NextVertexX, NextVertexY);
                    nextValid_ = true;
                }
            }
            DrawStyledSegment(static_cast<std::uint8_t>(style), lt.Set, p1.x, p1.y, p2.x, p2.y, DashPhase);
        }
    }
    // The colour stays as drawn last.
    kavro::gdi::Pen after = cv.pen();
    // Mode, style and width go back to what they were, except that an inverting line leaves width
    // 1.
    after.mode = saved.mode;
    after.style = saved.style;
    after.width = style == 0 ? 1 : saved.width;
    cv.setPen(after);
    StartFree = EndFree = true;
}

// Draws a whole chain of pixels in one canvas call. False means that nothing was drawn and the pen
// is untouched, so the caller has to draw the segments one by one. That happens for fewer than two
// points, a recording canvas, a style that does not resolve to solid, or a point outside the clip.
bool Trysuj::drawSolidChain(Colour colour, std::uint16_t lineType, std::span<const Point> px, bool closed,
                            const Rect& clip) {
    kavro::gdi::Canvas& cv = *Canvas;
    if (px.size() < 2 || cv.isRecording()) return false;
    auto all = sets();
    const LineStyle32 lt = ResolveLineType(lineType, ScaleClass, all);
    int style = lt.Style;
    const LineStyleSet* set = lt.Set < all.size() ? &all[lt.Set] : nullptr;
    if (style >= 2 && (!set || style > set->LastStyleNo)) style = 1;
    if (style != 1) return false;
    // Ends within the clip are never cut.
    for (const Point p : px)
        if (p.x < clip.left || p.x > clip.right || p.y < clip.top || p.y > clip.bottom) return false;

    const kavro::gdi::Pen saved = cv.pen();
    const int width = PenWidth(lt.Width);
    cv.setPen({gdiColour(colour), width, PenStyle::Solid, PenMode::Copy});
    // The buffers are members so that their memory is reused from chain to chain; they are emptied
    // before use.
    std::vector<Point>& pts = chainPoints_;
    pts.clear();
    const std::size_t n = px.size(), segments = closed ? n : n - 1;
    if (width == 1) {
        // One pixel wide, a polyline sets the pixels of its segments one by
        // one, each without its end; a segment whose ends fall on one pixel
        // sets none.
        for (const Point p : px)
            if (pts.empty() || pts.back() != p) pts.push_back(p);
        if (closed && pts.back() != px[0]) pts.push_back(px[0]);
        cv.polyline(pts);
    } else {
        // Wider, each segment is stroked by itself, with its own ends; here
        // too a segment whose ends fall on one pixel sets none.
        for (std::size_t i = 0; i < segments; ++i) {
            // The successor of the last point is the first, which is reached only when the chain
            // is closed: 3 points give the pairs 0-1, 1-2 and 2-0.
            const Point next = px[i + 1 == n ? 0 : i + 1];
            if (px[i] == next) continue;
            pts.push_back(px[i]);
            pts.push_back(next);
        }
        std::vector<int>& counts = chainCounts_;
        counts.assign(pts.size() / 2, 2);
        cv.polyPolyline(pts, counts);
    }
    // The colour stays as drawn, as it does after DrawSegment, so both ways of drawing leave the
    // same pen.
    cv.setPen({gdiColour(colour), saved.width, saved.style, saved.mode});
    StartFree = EndFree = true;
    prevValid_ = nextValid_ = false;
    return true;
}

// Lays the pattern of a style along a segment given in pixels. A pattern with start or end parts,
// or a negative phase, is stretched to fit a whole number of repeats; a plain repeating one runs
// on from the phase left by the segment before. The joint flags are used up by the call, also when
// it returns early, so that they cannot act on a later segment.
void Trysuj::DrawStyledSegment(std::uint8_t styleNo, std::uint8_t setNo, std::int32_t x1, std::int32_t y1,
                               std::int32_t x2, std::int32_t y2, double& phase) {
    const double dx = double(x2) - x1, dy = double(y2) - y1;
    auto all = sets();
    if ((dx == 0 && dy == 0) || setNo >= all.size()) {
        prevValid_ = nextValid_ = false;
        return;
    }
    const LineStyleSet& set = all[setNo];
    const LineStyle* st = set.Style(styleNo);
    if (!st) {
        prevValid_ = nextValid_ = false;
        return;
    }
    // The length in style units, thousandths of a metre on paper: 378 pixels at 3780 per metre are
    // 100 units. When styles follow the nominal scale, viewing a 1:1000 map at 1:500 halves this
    // to 50, so each unit covers twice as many pixels.
    double L = std::sqrt(dx * dx + dy * dy) * 1000.0 / PixelsPerMetre;
    if (!StylesAtCurrentScale && NominalScale > 0) L *= Scale / NominalScale;
    // Pixel steps for one style unit along the segment (u) and across it (v). Positive offsets
    // point to the left of the direction of travel on the screen, and mirroring turns them over.
    const double ux = dx / L, uy = dy / L;
    double vx = dy / L, vy = -dx / L;
    if (Mirrored) vx = -vx, vy = -vy;
    // Pixels per style unit, used for radii.
    const double k = std::sqrt(ux * ux + uy * uy);

    kavro::gdi::Canvas& cv = *Canvas;
    const kavro::gdi::Colour lineColour = cv.pen().colour;
    bool elementColour = false;
    // Line elements of one colour go to the canvas together; in other pen
    // modes than copy each is drawn by itself, as overlaps would differ.
    const bool batch = cv.pen().mode == PenMode::Copy;
    std::vector<Point>& pts = batchPoints_;
    std::vector<int>& counts = batchCounts_;
    pts.clear();
    counts.clear();
    auto flush = [&] {
        if (!counts.empty()) cv.polyPolyline(pts, counts);
        pts.clear();
        counts.clear();
    };

    // Maps a pattern position to a pixel. The stretch s acts along the segment only, so offsets
    // across it keep their size.
    auto pixel = [&](double w, double s, double x, double y) {
        double a = w + s * x;
        return Point{RoundPixel(x1 + a * ux + y * vx), RoundPixel(y1 + a * uy + y * vy)};
    };

    // Joint factor (cotangent of half the corner) at A with neighbour P, towards B.
    auto jointFactor = [&](double ax, double ay, double px, double py, double bx, double by) {
        double apx = px - ax, apy = py - ay, abx = bx - ax, aby = by - ay;
        double cr = apx * aby - apy * abx;
        if (std::fabs(cr) <= 1e-10) return 0.0;
        double c = (std::hypot(apx, apy) * std::hypot(abx, aby) + apx * abx + apy * aby) / cr;
        return Mirrored ? -c : c;
    };
    const double cStart = prevValid_ ? jointFactor(x1, y1, prevPixelX_, prevPixelY_, x2, y2) : 0.0;
    const double cEnd = nextValid_ ? jointFactor(x2, y2, nextPixelX_, nextPixelY_, x1, y1) : 0.0;

    // Draws elements at w with stretch s; with cut, only what lies in [lo, hi].
    auto drawPart = [&](std::span<const LineStyleElement> els, double w, double s, bool cut, double lo, double hi,
                        bool startJoint, bool endJoint) {
        for (std::size_t i = 0; i < els.size(); ++i) {
            const LineStyleElement& e = els[i];
            if (e.Colour >= 0) {
                // Collected lines take the pen colour of the moment they are flushed, so they must
                // go out before the colour changes.
                if (!elementColour || cv.pen().colour != gdiColour(e.Colour)) flush();
                cv.setPenColour(gdiColour(e.Colour));
                elementColour = true;
            } else if (elementColour) {
                flush();
                cv.setPenColour(lineColour);
                elementColour = false;
            }
            // Other kinds are drawn at once, so the collected lines go first to keep the order in
            // which elements cover one another.
            if (e.Kind != 'l') flush();
            switch (e.Kind) {
            case 'l': {
                double a = e.Value1, b = e.Value3;
                if (cut) {
                    if ((a < lo && b < lo) || (a > hi && b > hi)) break;
                    // With lo = 2 an element from 0 to 5 is drawn from 2 to 5. Elements wholly
                    // outside were skipped above, since the clamp would press them into a point on
                    // the edge.
                    a = std::clamp(a, lo, hi);
                    b = std::clamp(b, lo, hi);
                    if (startJoint && prevValid_) {
                        // Only an end lying exactly on the joint edge is moved; after the clamp
                        // this includes the ends just cut there. The move grows with the end's own
                        // offset, so lines on the axis stay in place.
                        if (a == lo) a += e.Value2 * cStart;
                        if (b == lo) b += e.Value4 * cStart;
                    }
                    if (endJoint && nextValid_) {
                        if (a == hi) a += e.Value2 * cEnd;
                        if (b == hi) b += e.Value4 * cEnd;
                    }
                }
                Point p = pixel(w, s, a, e.Value2), q = pixel(w, s, b, e.Value4);
                if (batch) {
                    pts.push_back(p);
                    pts.push_back(q);
                    counts.push_back(2);
                } else {
                    cv.moveTo(p.x, p.y);
                    cv.lineTo(q.x, q.y);
                }
                break;
            }
            case 'p': {
                if (cut && (e.Value1 < lo || e.Value1 > hi)) break;
                Point p = pixel(w, s, e.Value1, e.Value2);
                cv.moveTo(p.x, p.y);
                // The line leaves out its last pixel, so this sets a single one.
                cv.lineTo(p.x + 1, p.y + 1);
                break;
            }
            case 'e': {
                // Circles are kept or dropped by their centre instead of being cut. The radius
                // below does not take the stretch, so they stay round.
                if (cut && (e.Value1 < lo || e.Value1 > hi)) break;
                Point c = pixel(w, s, e.Value1, e.Value2);
                int r = RoundPixel(e.Value3 * k);
                EllipseClipped(c.x - r, c.y - r, c.x + r, c.y + r);
                break;
            }
            case 'a': {
                // An arc takes two elements: this one holds centre and radius, the next one its
                // two end points. The increment consumes the second, which would otherwise be
                // drawn as an element of its own. An arc element at the very end has no partner
                // and is skipped.
                if (i + 1 >= els.size()) break;
                const LineStyleElement& n = els[++i];
                if (cut && (n.Value1 < lo || n.Value1 > hi || n.Value3 < lo || n.Value3 > hi)) break;
                Point c = pixel(w, s, e.Value1, e.Value2);
                int r = RoundPixel(e.Value3 * k);
                Point a = pixel(w, s, n.Value1, n.Value2), b = pixel(w, s, n.Value3, n.Value4);
                ArcClipped(c.x - r, c.y - r, c.x + r, c.y + r, a.x, a.y, b.x, b.y);
                break;
            }
            default:
                break;
            }
        }
    };

    const auto startEls = set.ElementRange(st->FirstStart, st->FirstMiddle);
    const auto middleEls = set.ElementRange(st->FirstMiddle, st->FirstEnd);
    const auto endEls = set.ElementRange(st->FirstEnd, st->AfterEnd);
    const double M = st->MiddleLength;
    const bool continuous = phase >= 0 && st->StartLength == 0 && st->EndLength == 0 &&
                            st->FirstStart == st->FirstMiddle && st->FirstEnd == st->AfterEnd;

    if (!continuous) {
        // What remains for the repeats between the start and end parts, which are left out at ends
        // made by the clip. With L = 49, parts of 2 and 3 and M = 10, m is 44, so n = 4 and each
        // repeat is stretched by 1.1.
        double m = L - (StartFree ? st->StartLength : 0) - (EndFree ? st->EndLength : 0);
        int n = 0;
        if (m > 0 && M > 0) n = std::max(1, RoundPixel(m / M));
        double w = 0;
        if (StartFree) {
            drawPart(startEls, 0, 1, false, 0, 0, false, false);
            w = st->StartLength;
        }
        if (n > 0) {
            double s = m / (n * M);
            for (int i = 0; i < n; ++i, w += s * M) drawPart(middleEls, w, s, false, 0, 0, false, false);
        } else {
            // Also for a negative m, when the parts are longer than the segment. The end part then
            // still gets the segment's end as its origin.
            w += m;
        }
        if (EndFree) {
            w += st->EndLength;
            // The end part is placed with its origin at the end of the segment, after its length
            // has been added.
            drawPart(endEls, w, 1, false, 0, 0, false, false);
        }
    } else if (M > 0) {
        const double p = phase;
        // How far the segment reaches beyond the repeat already begun. With M = 10, p = 4 and L =
        // 25, T is 19: the rest of the first repeat covers 0 to 6, one full repeat runs to 16, and
        // the last 9 units become the new phase. The phase must not exceed M, as the clamp needs
        // lo <= hi.
        const double T = L + p - M;
        if (T >= 0) {
            const long long r = static_cast<long long>(std::trunc(T / M));
            drawPart(middleEls, -p, 1, true, p, M, true, false);
            double w = M - p;
            for (long long i = 0; i < r; ++i, w += M) drawPart(middleEls, w, 1, false, 0, 0, false, false);
            const double rest = L - w;
            if (rest <= 0) {
                // The pattern ended exactly with the segment. The next branch catches a remainder
                // that rounding has left at a full repeat.
                phase = 0;
            } else if (rest >= M) {
                drawPart(middleEls, w, 1, false, 0, 0, false, false);
                phase = 0;
            } else {
                drawPart(middleEls, w, 1, true, 0, rest, false, true);
                phase = rest;
            }
        } else {
            // The segment ends within the repeat it started in, so this one part touches both
            // joints. With M = 10, p = 4 and L = 3 it shows 4 to 7 of the pattern and leaves phase
            // 7.
            drawPart(middleEls, -p, 1, true, p, p + L, true, true);
            phase = p + L;
        }
    }
    // The last lines must go out before the pen gets its line colour back.
    flush();
    if (elementColour) cv.setPenColour(lineColour);
    prevValid_ = nextValid_ = false;
}

void Trysuj::DrawLine(double x1, double y1, double x2, double y2) {
    kavro::gdi::Canvas& cv = *Canvas;
    const kavro::gdi::Pen pen = cv.pen();
    const Brush brush = cv.brush();
    const kavro::gdi::Colour red = kavro::gdi::rgb(255, 0, 0);
    // NotCopy writes the inverse of the pen colour, so on a black background the red line appears
    // as cyan.
    cv.setPen({red, 3, PenStyle::Solid, BackgroundColour == 0 ? PenMode::NotCopy : PenMode::Copy});
    cv.setBrush(Brush::solid(red));
    cv.moveTo(ScreenX(x1, y1), ScreenY(x1, y1));
    cv.lineTo(ScreenX(x2, y2), ScreenY(x2, y2));
    cv.setPen(pen);
    cv.setBrush(brush);
}

void Trysuj::markPoint(double x, double y, int r) {
    kavro::gdi::Canvas& cv = *Canvas;
    const kavro::gdi::Pen pen = cv.pen();
    const Brush brush = cv.brush();
    const bool black = BackgroundColour == 0;
    // Xor with white and NotXor with black both invert what lies under the outline. Both modes
    // undo themselves, so marking the same point again on an unchanged picture and background
    // removes the mark.
    cv.setPen({black ? kavro::gdi::kWhite : kavro::gdi::kBlack, pen.width, PenStyle::Solid,
               black ? PenMode::Xor : PenMode::NotXor});
    cv.setBrush(Brush::solid(kavro::gdi::rgb(255, 0, 0)));
    const int px = ScreenX(x, y), py = ScreenY(x, y);
    cv.ellipse(px - r, py - r, px + r, py + r);
    kavro::gdi::Pen restored = cv.pen();
    restored.colour = pen.colour;
    restored.style = pen.style;
    restored.mode = pen.mode;
    cv.setPen(restored);
    cv.setBrush(brush);
}

void Trysuj::MarkPoint(double x, double y) { markPoint(x, y, 4); }
void Trysuj::MarkPointLarge(double x, double y) { markPoint(x, y, 8); }

// ==================================================================== circles, arcs and curves

void Trysuj::setUpPen(Colour colour, std::uint16_t lineType, std::uint8_t& style, const LineStyleSet*& set) {
    auto all = sets();
    LineStyle32 lt = ResolveLineType(lineType, ScaleClass, all);
    style = lt.Style;
    set = lt.Set < all.size() ? &all[lt.Set] : nullptr;
    kavro::gdi::Canvas& cv = *Canvas;
    cv.setPenColour(gdiColour(colour));
    cv.setPenStyle(PenStyle::Solid);
    cv.setBrushStyle(BrushStyle::Clear);
    if (style == 0) {
        cv.setPenMode(PenMode::Not);
        cv.setPenWidth(1);
    } else {
        cv.setPenMode(PenMode::Copy);
        cv.setPenWidth(PenWidth(lt.Width));
    }
}

namespace {

// Tells whether a style can be drawn as dashes along a curve. Inverting and solid lines, styles
// beyond the set and styles without runs all end up as one continuous stroke.
bool hasRuns(const LineStyleSet* set, int style) {
    return set && style >= 2 && style <= set->LastStyleNo && !set->RunsOf(style).empty();
}

bool strictlyInside(Point p, const Rect& c) {
    return p.x > c.left && p.x < c.right && p.y > c.top && p.y < c.bottom;
}

}  // namespace

// Walks from angle t0 to tEnd and draws the dashes, where k is the angle of one style unit. With k
// = 0.01 a run of 3 units covers 0.03 radians. A dash is drawn only when both its ends lie
// strictly inside the clip. The last step is pinned to the pixel of tEnd, so the shape closes
// without a gap.
void Trysuj::walkRuns(const LineStyleSet& set, int style, double k, double cx, double cy, double radius,
                      double t0, double tEnd, const Rect& box, const Rect& clip) {
    const auto runs = set.RunsOf(style);
    auto pixelAt = [&](double t) { return MapToPixel({cx + radius * std::cos(t), cy + radius * std::sin(t)}); };
    std::size_t i = 0;
    double t = t0;
    Point p = pixelAt(t0);
    const Point endPixel = pixelAt(tEnd);
    // Runs of zero length cannot advance the walk; stop after a full cycle without progress.
    std::size_t idle = 0;
    while (t < tEnd && idle <= runs.size()) {
        const double step = k * runs[i].Length;
        idle = step > 0 ? 0 : idle + 1;
        t += step;
        const Point q = t >= tEnd ? endPixel : pixelAt(t);
        if (runs[i].Drawn && strictlyInside(p, clip) && strictlyInside(q, clip)) {
            // An arc whose ends coincide would come out as a full ellipse, so a dash this short
            // becomes a one pixel line.
            if (p == q) {
                const Point two[2] = {q, {p.x + 1, p.y + 1}};
                Canvas->polyline(two);
            } else if (Mirrored) {
                ArcClipped(box.left, box.top, box.right, box.bottom, p.x, p.y, q.x, q.y);
            } else {
                // The canvas draws arcs counter-clockwise, but growing angles run clockwise on the
                // screen because X points up and Y to the right. The later point is therefore
                // passed as the start. Mirroring reverses the sense and with it the order.
                ArcClipped(box.left, box.top, box.right, box.bottom, q.x, q.y, p.x, p.y);
            }
        }
        p = q;
        i = (i + 1) % runs.size();
    }
}

void Trysuj::DrawEllipse(Colour colour, std::uint16_t lineType, const Rect& clip, double X1, double Y1, double X2,
                         double Y2) {
    std::uint8_t style;
    const LineStyleSet* set;
    setUpPen(colour, lineType, style, set);
    const double mx = (X1 + X2) / 2, my = (Y1 + Y2) / 2;
    const Point c = MapToPixel({mx, my});
    const double hX = (X2 - X1) / 2, hY = (Y2 - Y1) / 2;
    // X runs up the screen, so its half extent gives the vertical radius and that of Y the
    // horizontal one. The absolute values take care of swapped corners and of the negative
    // MetresPerPixelX of a mirrored view. The rotation turns the centre but not the axes.
    const int rv = RoundPixel(std::fabs(hX) / MetresPerPixelY);
    const int rh = RoundPixel(std::fabs(hY / MetresPerPixelX));
    const Rect box{c.x - rh, c.y - rv, c.x + rh, c.y + rv};
    const bool outside = box.right < clip.left + 1 || box.left > clip.right - 1 || box.bottom < clip.top + 1 ||
                         box.top > clip.bottom - 1;
    if (!outside) {
        const double R = std::fabs(hX);
        const double S = StylesAtCurrentScale ? Scale : NominalScale;
        // The angle of one style unit, in radians. At S = 1000 a unit is one metre on the map, so
        // beyond a radius of 200 metres k falls below 0.005 and the outline is drawn solid. A
        // radius near zero gives k = 0 and takes the same way.
        const double k = R < 1e-5 ? 0 : S * 0.001 / R;
        if (!hasRuns(set, style) || k < 0.005) {
            EllipseClipped(box.left, box.top, box.right, box.bottom);
        } else {
            walkRuns(*set, style, k, mx, my, R, 0, 2 * kPi, box, clip);
        }
    }
    Canvas->setPenMode(PenMode::Copy);
    Canvas->setPenWidth(1);
}

// Draws the arc from s to e that passes through t, using the circle through the three points.
void Trysuj::DrawArc(Colour colour, std::uint16_t lineType, const Rect& clip, double sX, double sY, double eX,
                     double eY, double tX, double tY) {
    std::uint8_t style;
    const LineStyleSet* set;
    setUpPen(colour, lineType, style, set);
    // The circle is worked out relative to the centroid. Map coordinates can be large, and their
    // squares would swamp the small differences between the points.
    const double gx = (sX + eX + tX) / 3, gy = (sY + eY + tY) / 3;
    const double x1 = sX - gx, y1 = sY - gy, x2 = eX - gx, y2 = eY - gy, x3 = tX - gx, y3 = tY - gy;
    const double D = 2 * (y1 * (x2 - x3) + y2 * (x3 - x1) + y3 * (x1 - x2));
    // Points on one line have no circle, so the chord from s to e is drawn.
    if (std::fabs(D) < 1e-20) {
        Canvas->moveTo(ScreenX(sX, sY), ScreenY(sX, sY));
        Canvas->lineTo(ScreenX(eX, eY), ScreenY(eX, eY));
        return;
    }
    const double s1 = x1 * x1 + y1 * y1, s2 = x2 * x2 + y2 * y2, s3 = x3 * x3 + y3 * y3;
    const double cx = gx - (s1 * (y2 - y3) + s2 * (y3 - y1) + s3 * (y1 - y2)) / D;
    const double cy = gy - (s1 * (x3 - x2) + s2 * (x1 - x3) + s3 * (x2 - x1)) / D;
    const double R = std::hypot(sX - cx, sY - cy);
    const Point c = MapToPixel({cx, cy});
    const int ex = RoundPixel(R / std::fabs(MetresPerPixelX)), ey = RoundPixel(R / MetresPerPixelY);
    const Rect box{c.x - ex, c.y - ey, c.x + ex, c.y + ey};

    MapPoint first{sX, sY}, second{eX, eY};
    // The sign of D tells which way the points turn. After the swap the arc from first to second
    // runs with growing angle and contains t. For s = (1, 0), e = (-1, 0) and t = (0, 1), D is 4
    // and the angles run from 0 to pi through t.
    if (D < 0) std::swap(first, second);
    const double t0 = Azimuth(first.X - cx, first.Y - cy);
    double tEnd = Azimuth(second.X - cx, second.Y - cy);
    // Azimuth starts again at 0 after a full turn, so an arc across that direction would otherwise
    // end before it begins.
    if (tEnd < t0) tEnd += 2 * kPi;

    const double S = StylesAtCurrentScale ? Scale : NominalScale;
    const double k = R < 1e-5 ? 0 : S * 0.001 / R;
    if (!hasRuns(set, style) || k < 0.005) {
        const Point a = MapToPixel(first), b = MapToPixel(second);
        if (a != b) {
            if (Mirrored) ArcClipped(box.left, box.top, box.right, box.bottom, a.x, a.y, b.x, b.y);
            else ArcClipped(box.left, box.top, box.right, box.bottom, b.x, b.y, a.x, a.y);
        } else if (tEnd - t0 > kPi) {
            EllipseClipped(box.left, box.top, box.right, box.bottom);
        }
    } else {
        walkRuns(*set, style, k, cx, cy, R, t0, tEnd, box, clip);
    }
    Canvas->setPenMode(PenMode::Copy);
    Canvas->setPenWidth(1);
}

// Finds the circle as DrawArc does and passes its bounding box to DrawEllipse in map coordinates.
// Three points on one line give two segments that meet in the third point.
void Trysuj::DrawCircle3(Colour colour, std::uint16_t lineType, const Rect& clip, double X1, double Y1, double X2,
                         double Y2, double X3, double Y3) {
    const double gx = (X1 + X2 + X3) / 3, gy = (Y1 + Y2 + Y3) / 3;
    const double x1 = X1 - gx, y1 = Y1 - gy, x2 = X2 - gx, y2 = Y2 - gy, x3 = X3 - gx, y3 = Y3 - gy;
    const double D = 2 * (y1 * (x2 - x3) + y2 * (x3 - x1) + y3 * (x1 - x2));
    if (std::fabs(D) < 1e-20) {
        DrawSegment(colour, lineType, X1, Y1, X3, Y3, clip);
        DrawSegment(colour, lineType, X3, Y3, X2, Y2, clip);
        return;
    }
    const double s1 = x1 * x1 + y1 * y1, s2 = x2 * x2 + y2 * y2, s3 = x3 * x3 + y3 * y3;
    const double cx = gx - (s1 * (y2 - y3) + s2 * (y3 - y1) + s3 * (y1 - y2)) / D;
    const double cy = gy - (s1 * (x3 - x2) + s2 * (x1 - x3) + s3 * (x2 - x1)) / D;
    const double r = std::hypot(X1 - cx, Y1 - cy);
    DrawEllipse(colour, lineType, clip, cx - r, cy - r, cx + r, cy + r);
}

void Trysuj::DrawCurve(std::span<const Point> points, std::int32_t count, bool closed, std::uint16_t lineType,
                       Colour colour) {
    // The count cannot run past the points given, and a negative one becomes zero.
    count = std::clamp<std::int32_t>(count, 0, static_cast<std::int32_t>(points.size()));
    std::uint8_t style;
    const LineStyleSet* set;
    setUpPen(colour, lineType, style, set);
    kavro::gdi::Canvas& cv = *Canvas;
    const int n = count;
    if (n < 2 || (closed && n <= 2)) return;
    if (n == 2) {
        cv.polyline(points.first(2));
    } else {
        const bool runs = hasRuns(set, style);
        std::span<const DashRun> runList = runs ? set->RunsOf(style) : std::span<const DashRun>{};
        double f = PixelsPerMetre * 0.001;
        // Pixels per style unit. Styles bound to the nominal scale grow as the view is enlarged:
        // twice the size at 1:500 on a 1:1000 map.
        if (!StylesAtCurrentScale && Scale > 0) f *= NominalScale / Scale;
        std::size_t run = 0;
        // Pixels left in the current run. Run and remainder carry over from piece to piece, so
        // dashes continue through the vertices.
        double remaining = runs ? f * runList[0].Length : 0;
        std::vector<Point> poly;
        poly.reserve(1100);
        const int pieces = closed ? n : n - 1;
        // Wraps the index at both ends, including -1, which closed curves need. Open curves also
        // fetch such neighbours but do not use them, as zeroStart and zeroEnd skip the tangents
        // there.
        auto at = [&](int i) { return points[static_cast<std::size_t>(((i % n) + n) % n)]; };
        for (int i = 0; i < pieces; ++i) {
            const Point A = at(i), B = at(i + 1);
            const bool zeroStart = !closed && i == 0;
            const bool zeroEnd = !closed && i == n - 2;
            const Point P = at(i - 1), N = at(i + 2);
            const double abx = B.x - A.x, aby = B.y - A.y, ab = std::hypot(abx, aby);
            double tax = 0, tay = 0, tbx = 0, tby = 0;
            if (!zeroStart) {
                const double pa = std::hypot(double(A.x - P.x), double(A.y - P.y));
                // Weighting the two sides with each other's length adds up their directions
                // equally, so the tangent halves the corner however uneven the sides are. It is
                // then scaled to the length of the present piece. If the directions cancel out,
                // the length is near zero and is not divided by.
                tax = pa * abx + ab * (A.x - P.x);
                tay = pa * aby + ab * (A.y - P.y);
                const double len = std::hypot(tax, tay);
                if (len > 1e-20) tax *= ab / len, tay *= ab / len;
            }
            if (!zeroEnd) {
                const double bn = std::hypot(double(N.x - B.x), double(N.y - B.y));
                tbx = ab * (N.x - B.x) + bn * abx;
                tby = ab * (N.y - B.y) + bn * aby;
                const double len = std::hypot(tbx, tby);
                if (len > 1e-20) tbx *= ab / len, tby *= ab / len;
            }
            // About one step per pixel of the way in x plus y, limited to 1023. Equal ends give m
            // = 0, for which the divisions below are skipped.
            const int m = std::min(std::abs(B.x - A.x) + std::abs(B.y - A.y), 1023);
            if (!runs) poly.clear();
            else if (poly.empty()) poly.push_back(A);
            const double e = m > 0 ? 1.0 / ((2.0 * m) * (2.0 * m)) : 0;
            for (int j = 0; j <= m; ++j) {
                const double s = m > 0 ? double(j) / m : 0;
                const double s2 = s * s, s3 = s2 * s;
                // Weights of the cubic Hermite form: at s = 0 they yield A, at s = 1 B, and
                // halfway both ends count 0.5 with tangent weights of 0.125 and -0.125.
                const double h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2,
                             h11 = s3 - s2;
                const double x = h00 * A.x + h10 * tax + h01 * B.x + h11 * tbx;
                const double y = h00 * A.y + h10 * tay + h01 * B.y + h11 * tby;
                const Point q{RoundPixel(x), RoundPixel(y)};
                if (j == 0 ? (!runs || poly.empty() || poly.back() != q) : poly.back() != q) poly.push_back(q);
                if (runs && m > 0) {
                    const double d00 = 6 * s2 - 6 * s, d10 = 3 * s2 - 4 * s + 1, d01 = -6 * s2 + 6 * s,
                                 d11 = 3 * s2 - 2 * s;
                    const double xd = d00 * A.x + d10 * tax + d01 * B.x + d11 * tbx;
                    const double yd = d00 * A.y + d10 * tay + d01 * B.y + d11 * tby;
                    // The length of this step, from the speed of the curve divided by the number
                    // of steps.
                    remaining -= std::hypot(xd + e, yd + e) / m;
                    // A style whose runs are all of zero length gets one pass.
                    for (std::size_t guard = 0; remaining < 0 && guard <= runList.size(); ++guard) {
                        // One step may use up several short runs, hence the loop. The points of a
                        // gap are dropped here, and the next run starts at the last pixel so that
                        // the strokes join up.
                        if (runList[run].Drawn && poly.size() > 1) cv.polyline(poly);
                        run = (run + 1) % runList.size();
                        remaining += runList[run].Length * f;
                        const Point cur = poly.back();
                        poly.clear();
                        poly.push_back(cur);
                    }
                }
            }
            if (!runs) {
                cv.polyline(poly);
            } else if (runList[run].Drawn && poly.size() > 1) {
                // A dash still open at the end of a piece is drawn as far as it goes and continued
                // from its last pixel. The points of a gap stay until the run changes.
                cv.polyline(poly);
                const Point cur = poly.back();
                poly.clear();
                poly.push_back(cur);
            }
        }
    }
    if (CurveVertexMarks && Options.ContourMarkers) {
        // Half the size of the crosses: one thousandth of the nominal scale in pixels, at most 5.
        // Nominal scale 1000 at 0.2646 metres per pixel gives 3.78, so 4. Below one pixel no
        // crosses are drawn.
        int h = RoundPixel(NominalScale * 0.001 / MetresPerPixelX);
        h = std::min(h, 5);
        if (h > 0) {
            for (int i = 0; i < n; ++i) {
                const Point p = points[static_cast<std::size_t>(i)];
                cv.moveTo(p.x - h, p.y - h);
                cv.lineTo(p.x + h, p.y + h);
                cv.moveTo(p.x - h, p.y + h);
                cv.lineTo(p.x + h, p.y - h);
            }
        }
    }
}

// The visible part of a large ellipse or arc as polylines of short chords, cut to the clip box.
void Trysuj::clippedCurve(double X1, double Y1, double X2, double Y2, bool whole, double xs, double ys, double xe,
                          double ye) {
    kavro::gdi::Canvas& cv = *Canvas;
    // Cuts to the canvas's own clip box, not to the rectangle that the shape methods received.
    const Rect cb = cv.clipBox();
    if (cb.isEmpty()) return;
    const double l = std::min(X1, X2), r = std::max(X1, X2), t = std::min(Y1, Y2), b = std::max(Y1, Y2);
    if (r < cb.left || l > cb.right || b < cb.top || t > cb.bottom) return;
    const double cx = std::trunc((X1 + X2) / 2), cy = std::trunc((Y1 + Y2) / 2);
    const double rx = std::fabs(X2 - cx), ry = std::fabs(Y2 - cy);
    // A flat box would divide by zero in param.
    if (rx == 0 || ry == 0) return;
    // Chords of a quarter of sqrt(box size) stay within 1/32 pixel of the curve.
    const double g = std::max(1.0, std::round(std::sqrt(std::fabs(X2 - X1) + std::fabs(Y2 - Y1))) / 4);
    // Parameter u: point (cx + rx cos u, cy - ry sin u), counter-clockwise on the screen.
    auto param = [&](double x, double y) { return std::atan2(-(y - cy) / ry, (x - cx) / rx); };
    double u0 = 0, u1 = 2 * kPi;
    if (!whole) {
        // Each end is taken as a direction from the centre, scaled by the radii, so it need not
        // lie on the curve. Equal directions give a full turn, since the loop lifts u1 above u0.
        u0 = param(xs, ys);
        u1 = param(xe, ye);
        while (u1 <= u0) u1 += 2 * kPi;
    }
    const double perimeter = kPi * (rx + ry);
    // With both radii 20000 the box sizes add up to 80000, g is 70.75 and a full turn takes 1777
    // chords. The minimum of 8 keeps short arcs curved.
    const long long steps = std::max<long long>(8, static_cast<long long>(perimeter * (u1 - u0) / (2 * kPi) / g) + 1);
    // One pixel beyond the box, so that the last pixel a polyline leaves out is never a visible one.
    const double L = cb.left - 1, R = cb.right, T = cb.top - 1, B = cb.bottom;
    auto inside = [&](double x, double y) { return x >= L && x <= R && y >= T && y <= B; };

    std::vector<Point> pts;
    std::vector<int> counts;
    int current = 0;
    auto add = [&](double x, double y) {
        const Point p{RoundPixel(x), RoundPixel(y)};
        // Drops repeated pixels within a polyline but not across two of them, as the next one must
        // have its own first point.
        if (current > 0 && pts.back() == p) return;
        pts.push_back(p);
        ++current;
    };
    auto close = [&] {
        if (current > 0) counts.push_back(current);
        current = 0;
    };
    double px = cx + rx * std::cos(u0), py = cy - ry * std::sin(u0);
    // A start outside is left out; the chord that enters the box adds its own first point.
    if (inside(px, py)) add(px, py);
    for (long long i = 1; i <= steps; ++i) {
        const double u = u0 + (u1 - u0) * double(i) / double(steps);
        const double qx = cx + rx * std::cos(u), qy = cy - ry * std::sin(u);
        // Liang-Barsky cut of the chord to the clip box.
        double a0 = 0, a1 = 1;
        const double ddx = qx - px, ddy = qy - py;
        bool visible = true;
        // Narrows a0..a1, the visible share of the chord, by one edge. A negative p means that the
        // chord comes in across the edge, a positive one that it goes out, and zero that it runs
        // parallel and is seen only on the inner side. With L = -1 a chord from x = -11 to 9 gets
        // rr = -10 / -20 = 0.5 and starts at x = -1.
        auto edge = [&](double p, double q) {
            if (p == 0) {
                if (q < 0) visible = false;
                return;
            }
            const double rr = q / p;
            if (p < 0) {
                if (rr > a1) visible = false;
                else if (rr > a0) a0 = rr;
            } else {
                if (rr < a0) visible = false;
                else if (rr < a1) a1 = rr;
            }
        };
        edge(-ddx, px - L);
        edge(ddx, R - px);
        edge(-ddy, py - T);
        edge(ddy, B - py);
        if (visible) {
            // A chord that comes in from outside starts a new polyline, so that it is not joined
            // to the place where the curve last left the box.
            if (a0 > 0 || current == 0) {
                close();
                add(px + a0 * ddx, py + a0 * ddy);
            }
            add(px + a1 * ddx, py + a1 * ddy);
            // The chord leaves the box here, so the polyline ends and later parts stand by
            // themselves.
            if (a1 < 1) close();
        } else {
            close();
        }
        px = qx;
        py = qy;
    }
    close();
    cv.polyPolyline(pts, counts);
}

// The box is x1..y2; the arc runs counter-clockwise on the screen from the direction of (x3, y3)
// to that of (x4, y4). The test covers the box alone: a radius of 20000 around the origin exceeds
// the guard and goes to clippedCurve.
void Trysuj::ArcClipped(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::int32_t x3,
                        std::int32_t y3, std::int32_t x4, std::int32_t y4) {
    if (std::min(x1, x2) >= -kGuard && std::min(y1, y2) >= -kGuard && std::max(x1, x2) <= kGuard &&
        std::max(y1, y2) <= kGuard) {
        Canvas->arc(x1, y1, x2, y2, x3, y3, x4, y4);
        return;
    }
    clippedCurve(x1, y1, x2, y2, false, x3, y3, x4, y4);
}

void Trysuj::EllipseClipped(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
    if (std::min(x1, x2) >= -kGuard && std::min(y1, y2) >= -kGuard && std::max(x1, x2) <= kGuard &&
        std::max(y1, y2) <= kGuard) {
        Canvas->ellipse(x1, y1, x2, y2);
        return;
    }
    // The four zeros are not read, because a whole curve has no ends. Unlike the direct call, this
    // way draws the outline alone and does not use the brush.
    clippedCurve(x1, y1, x2, y2, true, 0, 0, 0, 0);
}
