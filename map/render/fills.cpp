// Area fills of the renderer: hatch lines clipped to a polygon, the fill
// rules of closed elements and of parcels and land use, and mask fills.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "map/graphics/graphics.h"
#include "map/render/colour.h"
#include "map/render/trysuj.h"
#include "map/render/pixelround.h"

using kavro::render::RoundPixel;
using kavro::gdi::Brush;
using kavro::gdi::BrushStyle;
using kavro::gdi::FillMode;
using kavro::gdi::PenMode;
using kavro::gdi::PenStyle;
using kavro::gdi::Point;
using kavro::gdi::Rect;

namespace {

// Paints the inside of polygons given in pixels, as hatch lines, as brush fills or as masks in the
// background colour. FillClosedElement and FillAreaElement choose a brush from a pattern number
// and pass it to paintElement. That either fills the polygon directly or, when a hatch factor is
// set, calls FillPolygon, which clips the canvas to the polygon and draws lines HatchSpacing
// apart. The canvas is shared, so the pen and brush left behind carry over into whatever is drawn
// next.
constexpr std::int32_t kMaskLineType = 119;
// Upper end of the range FillPolygon clamps the hatch pen to: a width of 0 is drawn as 1, a width
// of 80 as 50.
constexpr int kMaxHatchPen = 50;

using kavro::render::gdiColour;

// Multiple of s at or toward zero from v.
std::int64_t alignToSpacing(std::int64_t v, std::int64_t s) { return v / s * s; }

void hatchLine(kavro::gdi::Canvas& cv, std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2) {
    cv.moveTo(static_cast<int>(x1), static_cast<int>(y1));
    cv.lineTo(static_cast<int>(x2), static_cast<int>(y2));
}

// Lines lie on multiples of s and not relative to the box, so the hatches of neighbouring polygons
// line up. With left 23 and s 10 the first line is at 20, where the clip hides it. s must be
// positive, as it is both the divisor and the loop step.
void verticalHatch(kavro::gdi::Canvas& cv, const Rect& b, std::int64_t s) {
    for (std::int64_t x = alignToSpacing(b.left, s); x <= b.right; x += s)
        hatchLine(cv, x, b.top, x, b.bottom);
}

void horizontalHatch(kavro::gdi::Canvas& cv, const Rect& b, std::int64_t s) {
    for (std::int64_t y = alignToSpacing(b.top, s); y <= b.bottom; y += s)
        hatchLine(cv, b.left, y, b.right, y);
}

// The diagonals run one spacing beyond the box's diagonal, so that they reach
// its bottom rows also where the first line starts above the box.
std::int64_t diagonalLength(const Rect& b, std::int64_t s) {
    // A box of 30 by 40 pixels with spacing 5 gives 50 + 5 = 55. Working in double keeps the
    // squares from overflowing an int.
    const double w = double(b.right) - b.left, h = double(b.bottom) - b.top;
    return static_cast<std::int64_t>(std::sqrt(w * w + h * h)) + s;
}

// x and y0 are both multiples of s, so x - y is one too on each line and the pattern does not
// shift with the box. Starting d left of the box adds the lines that enter through its left side.
void downRightHatch(kavro::gdi::Canvas& cv, const Rect& b, std::int64_t s) {
    const std::int64_t d = diagonalLength(b, s), y0 = alignToSpacing(b.top, s);
    for (std::int64_t x = alignToSpacing(b.left - d, s); x <= b.right; x += s)
        hatchLine(cv, x, y0, x + d, y0 + d);
}

// These lines move left as they go down, so the extra starts lie up to d beyond the right edge
// instead.
void downLeftHatch(kavro::gdi::Canvas& cv, const Rect& b, std::int64_t s) {
    const std::int64_t d = diagonalLength(b, s), y0 = alignToSpacing(b.top, s);
    for (std::int64_t x = alignToSpacing(b.left, s); x <= b.right + d; x += s)
        hatchLine(cv, x, y0, x - d, y0 + d);
}

// Numbers outside 0 to 7 become a solid fill, so the cast never sees them.
BrushStyle brushStyleOf(int style) {
    if (style < 0 || style > 7) return BrushStyle::Solid;
    return static_cast<BrushStyle>(style);
}

}  // namespace

double Trysuj::HatchFactor() const { return Options.FillDensity; }

// The result is at least 2, so the hatch loops always advance and never divide by zero. At 2540
// pixels per metre a factor of 1 gives 10 pixels, and a factor of 0.1 gives 1, raised to 2.
std::int32_t Trysuj::HatchSpacing() const {
    const double f = HatchFactor();
    const double s = double(PixelsPerMetre / 254) * f;
    // Written as a negated comparison so that NaN is caught as well; the cap comes before rounding
    // to keep the value within 32 bits.
    if (!(s < 1e6)) return 1000000;
    const std::int32_t r = RoundPixel(s);
    return r <= 1 ? 2 : r;
}

void Trysuj::FillPolygon(kavro::gdi::Canvas& cv, std::span<const Point> points, int width, int style,
                         Colour colour, std::int32_t count) {
    // Must precede the cast below, which would turn a negative count into a huge one.
    if (count <= 0) return;
    const auto n = std::min<std::size_t>(static_cast<std::size_t>(count), points.size());
    const std::span<const Point> poly = points.first(n);
    // The polygon narrows whatever clip the canvas has; the canvas gets that
    // clip back afterwards, so a sheet window's clip rectangle still holds.
    const int depth = cv.save();
    // Alternate mode leaves out parts enclosed an even number of times, such as a hole.
    if (cv.intersectClipPolygon(poly, FillMode::Alternate)) {
        const Rect box = cv.clipBox();
        if (!box.isEmpty()) {
            cv.setPenColour(gdiColour(colour));
            // paintElement arrives here with a null pen, which would leave the hatch lines
            // undrawn.
            cv.setPenStyle(PenStyle::Solid);
            cv.setPenWidth(std::clamp(width, 1, kMaxHatchPen));
            const std::int64_t s = HatchSpacing();
            switch (style) {
            case 2:
                horizontalHatch(cv, box, s);
                break;
            case 3:
                verticalHatch(cv, box, s);
                break;
            case 4:
                downRightHatch(cv, box, s);
                break;
            case 5:
                downLeftHatch(cv, box, s);
                break;
            case 6:
                verticalHatch(cv, box, s);
                horizontalHatch(cv, box, s);
                break;
            case 7:
                downLeftHatch(cv, box, s);
                downRightHatch(cv, box, s);
                break;
            default:
                // Styles without a line loop fill the whole box with a brush, and the clip cuts it
                // to the polygon's shape.
                cv.fillRect(box, Brush::hatch(brushStyleOf(style), gdiColour(colour)));
                break;
            }
        }
    }
    cv.restore(depth);
    // Also runs when nothing was drawn, so callers can rely on a pen of width 1.
    cv.setPenWidth(1);
}

namespace {

// Fills an element's polygon with its brush (hatch lines when a hatch factor
// is set), without an outline, and leaves the canvas with the background
// brush colour, a clear brush and a solid pen.
void paintElement(Trysuj& r, std::span<const Point> pixels, const Brush& brush) {
    kavro::gdi::Canvas& cv = *r.Canvas;
    cv.setPenMode(PenMode::Copy);
    cv.setPenStyle(PenStyle::Null);
    cv.setBrush(brush);
    // Exactly -1 switches line hatching off; with another factor, solid brushes take the
    // FillPolygon route too.
    if (r.HatchFactor() != -1.0)
        r.FillPolygon(cv, pixels, 1, static_cast<int>(brush.style), static_cast<Trysuj::Colour>(brush.colour),
                      static_cast<std::int32_t>(pixels.size()));
    else
        cv.fillPolygon(pixels, FillMode::Alternate);
    cv.setBrushColour(gdiColour(r.BackgroundColour));
    cv.setPenStyle(PenStyle::Solid);
    cv.setBrushStyle(BrushStyle::Clear);
}

}  // namespace

// Returns true only for a background fill of the mask line type. False covers both an ordinary
// fill and the early exit where nothing is painted.
bool Trysuj::FillClosedElement(std::span<const Point> pixels, const ElementFill& f) {
    const std::int32_t own = f.Pattern >= 1 && f.Pattern <= 8 ? f.Pattern : 0;
    // Only the low byte holds the pattern: 0x103 counts as 3.
    const std::int32_t layer = f.LayerPattern & 0xFF;
    if (!f.BuildingLayer && !(layer >= 1 && layer <= 8) && own == 0) return false;

    // The element's own pattern wins over the layer's, but without a colour of its own it is drawn
    // in the layer's colour.
    std::int32_t pattern = layer;
    Colour colour = f.LayerColour;
    if (own != 0) {
        pattern = own;
        colour = f.HasPatternColour ? f.PatternColour : f.LayerColour;
    }
    bool mask = false;
    Brush brush;
    // Reached by pattern 8 and by a building layer without a usable pattern, for instance 0.
    if (pattern < 1 || pattern > 7) {
        brush = Brush::solid(gdiColour(BackgroundColour));
        mask = f.LineType == kMaskLineType;
    } else {
        brush = Brush::hatch(pattern == 1 ? BrushStyle::Solid : static_cast<BrushStyle>(pattern),
                             gdiColour(colour));
    }

    paintElement(*this, pixels, brush);
    return mask;
}

// Unlike closed elements, pattern 8 here gives plain black or white, not the background colour
// itself.
void Trysuj::FillAreaElement(std::span<const Point> pixels, std::int32_t pattern, Colour colour) {
    if (pattern < 1 || pattern > 8) return;
    Brush brush;
    if (pattern == 8)
        brush = Brush::solid(BackgroundColour == 0 ? kavro::gdi::kBlack : kavro::gdi::kWhite);
    else
        brush = Brush::hatch(pattern == 1 ? BrushStyle::Solid : static_cast<BrushStyle>(pattern),
                             gdiColour(colour));

    paintElement(*this, pixels, brush);
}

bool Trysuj::IsMask(char letter, std::int32_t lineType, std::int32_t pattern) {
    return (letter == 'z' || letter == 'Z') && lineType == kMaskLineType && pattern == 8;
}

// Fills directly whatever the hatch factor is, and leaves the same pen and brush state as
// paintElement.
void Trysuj::FillMask(std::span<const Point> pixels) {
    kavro::gdi::Canvas& cv = *Canvas;
    cv.setBrush(Brush::solid(gdiColour(BackgroundColour)));
    cv.setPenMode(PenMode::Copy);
    cv.setPenStyle(PenStyle::Null);
    cv.fillPolygon(pixels, FillMode::Alternate);
    cv.setBrushColour(gdiColour(BackgroundColour));
    cv.setPenStyle(PenStyle::Solid);
    cv.setBrushStyle(BrushStyle::Clear);
}
