/*
 * Paints a list item in stages: background and edge, then the caption, then the sample, clipped to
 * the rectangle that is left. Both drawing functions share the helpers for the first two stages.
 * The caller's transformer is then set so that the sample fills that rectangle with a small
 * margin. Only the sample is drawn between save and restore, so the text colour, alignment and
 * background mode set for captions stay on the canvas.
 */
#include "rastereditor/drawing/previews.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "rastereditor/drawing/blocks.h"
#include "rastereditor/drawing/linetypes.h"
#include "rastereditor/drawing/lists.h"
#include "rastereditor/drawing/styles.h"
#include "rastereditor/drawing/transformer.h"

namespace kavro::rdraw {

namespace previews_detail {

constexpr gdi::Colour kEdgeLight = 0xFFFFFF;
constexpr gdi::Colour kEdgeFace = 0xC0C0C0;
constexpr gdi::Colour kEdgeShadow = 0x808080;
constexpr gdi::Colour kEdgeDark = 0x404040;

// Draws a one-pixel ring and shrinks r past it, so a second call draws the next ring inside. The
// bottom and right strips come last and so own the corners they share with the other two.
void Frame(gdi::Canvas& canvas, gdi::Rect& r, gdi::Colour topLeft, gdi::Colour bottomRight) {
    if (r.isEmpty()) return;
    canvas.fillSolidRect(gdi::Rect{r.left, r.top, r.right, r.top + 1}, topLeft);
    canvas.fillSolidRect(gdi::Rect{r.left, r.top, r.left + 1, r.bottom}, topLeft);
    canvas.fillSolidRect(gdi::Rect{r.left, r.bottom - 1, r.right, r.bottom}, bottomRight);
    canvas.fillSolidRect(gdi::Rect{r.right - 1, r.top, r.right, r.bottom}, bottomRight);
    r = gdi::Rect{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
}

gdi::Rect Shrunk(const gdi::Rect& r, int n) { return gdi::Rect{r.left + n, r.top + n, r.right - n, r.bottom - n}; }

// Fill and edge; the rectangle left inside the edge.
gdi::Rect Background(gdi::Canvas& canvas, const ListItemLook& look, const gdi::Rect& rect) {
    canvas.setBrushColour(look.background);
    // A selected item is not filled here, so whatever the caller painted under it stays visible.
    if (look.fill && !look.selected) canvas.fillSolidRect(rect, look.background);
    gdi::Rect r = rect;
    if (look.drawEdge) {
        // The edge takes 5 pixels on each side: 1 of gap, 2 of rings and 2 of gap. An item from 0
        // to 100 keeps 5 to 95.
        r = Shrunk(r, 1);
        // A bump: raised outside, sunk inside.
        Frame(canvas, r, kEdgeLight, kEdgeDark);
        Frame(canvas, r, kEdgeShadow, kEdgeFace);
        r = Shrunk(r, 2);
    }
    return r;
}

gdi::Colour CaptionColour(const ListItemLook& look) { return look.selected ? kListHighlightText : kListCaptionText; }

// Writes the caption at the top-left corner; its text height.
int Caption(gdi::Canvas& canvas, const ListItemLook& look, const gdi::Rect& r, int number, int hexDigits,
            const std::string& name) {
    char buf[32];
    // hexDigits is a minimum width padded with zeros: number 10 becomes 0A with two digits and 00A
    // with three.
    if (look.hexadecimal) std::snprintf(buf, sizeof buf, "%0*X", hexDigits, static_cast<unsigned>(number));
    else std::snprintf(buf, sizeof buf, "%d", number);
    std::string text = buf;
    if (look.withName && !name.empty()) text += " - " + name;
    canvas.setBackgroundMode(gdi::BackgroundMode::Transparent);
    canvas.setTextColour(CaptionColour(look));
    canvas.setTextAlign(gdi::align::Left | gdi::align::Top);
    canvas.textOut(r.left + 1, r.top + 1, text);
    return canvas.textExtent(text).cy;
}

// A text larger than the rectangle gets a negative offset and sticks out about equally on both
// sides.
void Centred(gdi::Canvas& canvas, const gdi::Rect& r, const std::string& text, gdi::Colour colour) {
    const gdi::Size s = canvas.textExtent(text);
    canvas.setBackgroundMode(gdi::BackgroundMode::Transparent);
    canvas.setTextColour(colour);
    canvas.setTextAlign(gdi::align::Left | gdi::align::Top);
    canvas.textOut(r.left + (r.width() - s.cx) / 2, r.top + (r.height() - s.cy) / 2, text);
}

}  // namespace previews_detail

using namespace previews_detail;

void DrawBlockListItem(const TSGBlocks& blocks, TSGGraphicsTransformer& t, gdi::Canvas& canvas,
                       const ListItemLook& look, const gdi::Rect& rect, int number) {
    if (number < 0 || number >= blocks.Count()) return;
    TSGBlock& block = blocks.GetBlock(number);
    gdi::Rect r = Background(canvas, look, rect);
    if (look.withNumber) {
        // Lists of up to 255 blocks number them with two hexadecimal digits, longer ones with
        // three. Half the caption height then becomes the inset at the left, top and right, so the
        // miniature may overlap the lower half of the caption.
        const int h = Caption(canvas, look, r, number, blocks.Count() >= 256 ? 3 : 2, block.Name) / 2;
        r.left += h;
        r.top += h;
        r.right -= h;
    }
    const TSGRect e = block.Extent;
    // Background and caption are already drawn here, so an empty block or one with a reversed
    // extent still shows as an item.
    if (block.ElementCount() == 0 || e.X1 > e.X2 || e.Y1 > e.Y2 || r.isEmpty()) return;
    // The right and bottom of r lie one past the last pixel, while the device rectangle is given
    // its last pixels.
    t.SetDeviceRect(r.left, r.top, r.right - 1, r.bottom - 1);
    // The margin is a twentieth of the extent on each side: a block 200 wide is shown in a window
    // 220 wide.
    const double gx = (e.X2 - e.X1) / 20, gy = (e.Y2 - e.Y1) / 20;
    t.SetWorldWindow(e.X1 - gx, e.X2 + gx, e.Y1 - gy, e.Y2 + gy);
    canvas.save();
    canvas.intersectClipRect(r);
    block.DrawBlock(DrawTarget{t, canvas, nullptr, t.World()}, kDrawNormal, IdentityMatrix());
    canvas.restore();
}

void DrawLineTypeListItem(TSGGraphicsTransformer& t, gdi::Canvas& canvas, int style, const ListItemLook& look,
                          double lineWidth, gdi::Colour lineColour, const gdi::Rect& rect) {
    if (style < 0) return;
    std::string name;
    // The raster line type is looked up before anything is painted, because its name goes into the
    // caption.
    if (style >= 7) {
        const TSGRasterLineType* lt = SGRasterLineTypes().GetItem(style - 7);
        if (lt) name = lt->Name;
        else {
            Background(canvas, look, rect);
            return;
        }
    }
    gdi::Rect r = Background(canvas, look, rect);
    if (look.withNumber) Caption(canvas, look, r, style, 2, name);
    const gdi::Colour colour = look.selected ? kListHighlightText : lineColour;
    if (style == 0) {
        Centred(canvas, r, "None", colour);
        return;
    }
    // Unlike style 0, this style goes on to draw its line behind the text just written.
    if (style == 6) Centred(canvas, r, "InsideFrame", colour);
    if (r.isEmpty()) return;
    // The width is cut to whole pixels and is at least 1: 2.7 gives 2 and 0.4 gives 1. It counts
    // for style 1 alone, since styles 2 to 6 are set to 1 next and raster types are drawn with a
    // fixed 1.
    int w = static_cast<int>(std::trunc(lineWidth));
    if (w <= 0) w = 1;
    if (style >= 2 && style <= 6) w = 1;
    t.SetDeviceRect(r.left, r.top, r.right - 1, r.bottom - 1);
    const double middle = (r.top + r.bottom) / 2;
    const double gx = (r.width() - 1) / 20.0;
    // World units here are the item's own pixels, widened at left and right, so the line ends a
    // little short of the rectangle's sides.
    t.SetWorldWindow(r.left - gx, r.right - 1 + gx, middle, middle);
    TSGPointsList points(2);
    points.AddXY(r.left, middle);
    points.AddXY(r.right - 1, middle);
    canvas.save();
    canvas.intersectClipRect(r);
    if (style <= 6) {
        TSGPen pen;
        pen.Style = static_cast<std::uint16_t>(style);
        pen.Color = colour;
        pen.Width = t.PointsToWorld(w);
        const TSGRect extent = points.GetExtent();
        points.DrawOutline(canvas, t.World(), extent, t, pen, IdentityMatrix(), kDrawNormal);
    } else {
        // Raster line types are drawn from device points, so both ends are converted first.
        const gdi::Point dev[2] = {t.WorldToDevice(points[0]), t.WorldToDevice(points[1])};
        SGRasterLineTypes().Draw(style - 7, dev, true, 1, colour, t, canvas);
    }
    canvas.restore();
}

}  // namespace kavro::rdraw
