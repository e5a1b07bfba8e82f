/*
 * Holds the drawing attributes and turns them into pixels. Pens, brushes and fonts read and write
 * their fields in one fixed order, and pens and brushes report changes through OnChange. Stored
 * colour values go through ColorToRGB before they are painted. The gradient splits its box into
 * solid rectangles, limited to the visible part for rings and corners. The air brush keeps a
 * cached picture of its shape, rebuilt when size, colour or shape changes, and blends it into a
 * canvas at each spray.
 */
#include "rastereditor/drawing/styles.h"

#include <QImage>
#include <algorithm>
#include <chrono>
#include <cmath>

#include "raster/bmpreader.h"
#include "rastereditor/drawing/geometry.h"
#include "rastereditor/drawing/stream.h"

namespace kavro::rdraw {

// ---------------------------------------------------------------- bitmaps

void SGBitmap::LoadFromStream(ByteReader& r) {
    const std::size_t start = r.Position();
    const std::string_view head = r.Bytes(6);
    if (head[0] != 'B' || head[1] != 'M') RaiseSGError("Invalid bitmap");
    const auto* b = reinterpret_cast<const unsigned char*>(head.data());
    const std::uint32_t size = static_cast<std::uint32_t>(b[2]) | (static_cast<std::uint32_t>(b[3]) << 8) |
                               (static_cast<std::uint32_t>(b[4]) << 16) | (static_cast<std::uint32_t>(b[5]) << 24);
    // The lower limit is the 14-byte file header plus the 40-byte info header, and it also keeps
    // size - 6 from wrapping around. A size of 70 takes 64 more bytes after the 6 already read.
    if (size < 54 || size - 6 > r.Left()) RaiseSGError("Invalid bitmap");
    std::string bytes(head);
    bytes.append(r.Bytes(size - 6));
    BmpReader check(BmpReader::FromBytes{}, bytes);
    if (!check.valid()) RaiseSGError("Invalid bitmap");
    (void)start;
    // Stored only once the bytes have decoded, so a refused picture leaves the former one in
    // place, though the reader has moved on.
    bmp = std::move(bytes);
}

void SGBitmap::SaveToStream(ByteWriter& w) const { w.Bytes(bmp); }

gdi::Colour ColorToRGB(std::uint32_t c) {
    // Only the low 24 bits of a plain colour count. kNoColour therefore comes out as white, so
    // callers that treat it as "none" must compare the raw value first.
    if ((c & 0x80000000u) == 0) return c & 0xFFFFFF;
    // System colours: the classic scheme's values for the common ones.
    switch (c & 0xFF) {
        case 5: return 0xFFFFFF;   // window
        case 8: return 0x000000;   // window text
        case 15: return 0xC0C0C0;  // button face
        case 16: return 0x808080;  // button shadow
        case 18: return 0x000000;  // button text
        default: return 0x000000;
    }
}

// ---------------------------------------------------------------- pen

void TSGPen::Assign(const TSGPen& s) {
    // OnChange is not copied: the target keeps its own listener, which hears of the new values
    // once, after all of them are set.
    Style = s.Style;
    Color = s.Color;
    Width = s.Width;
    LineTypeOption = s.LineTypeOption;
    Changed();
}

void TSGPen::SetColor(std::uint32_t c) {
    Color = c;
    Changed();
}

gdi::Pen TSGPen::ApplyToPen(int pixelWidth) const {
    gdi::Pen p;
    p.colour = ColorToRGB(Color);
    // A width that rounds to 0 pixels still gives a visible line.
    p.width = std::max(pixelWidth, 1);
    switch (Style) {
        case 0: p.style = gdi::PenStyle::Null; break;
        case 2: p.style = gdi::PenStyle::Dash; break;
        case 3: p.style = gdi::PenStyle::Dot; break;
        case 4: p.style = gdi::PenStyle::DashDot; break;
        case 5: p.style = gdi::PenStyle::DashDotDot; break;
        case 6: p.style = gdi::PenStyle::InsideFrame; break;
        default: p.style = gdi::PenStyle::Solid; break;
    }
    return p;
}

void TSGPen::LoadFromStream(ByteReader& r) {
    // The value is not looked at, so every version is read with the layout below, which must stay
    // in step with SaveToStream.
    r.U8();  // version
    Style = r.U16();
    Color = r.U32();
    Width = r.Double();
    LineTypeOption = r.U8();
    Changed();
}

void TSGPen::SaveToStream(ByteWriter& w) const {
    w.U8(100);
    w.U16(Style);
    w.U32(Color);
    w.Double(Width);
    w.U8(LineTypeOption);
}

// ---------------------------------------------------------------- brush

SGBitmap& TSGBrush::GetBitmap() {
    // Made on first use. A picture that is never filled stays empty, and HasBitmap counts that as
    // none.
    if (!Bitmap) Bitmap = std::make_unique<SGBitmap>();
    return *Bitmap;
}

void TSGBrush::Assign(const TSGBrush& s) {
    // Assigning a brush to itself neither copies the picture nor calls OnChange.
    if (&s == this) return;
    Style = s.Style;
    Color = s.Color;
    Color2 = s.Color2;
    Color3 = s.Color3;
    if (s.Bitmap) Bitmap = std::make_unique<SGBitmap>(*s.Bitmap);
    Changed();
}

void TSGBrush::SetColor(std::uint32_t c) {
    Color = c;
    Changed();
}
void TSGBrush::SetColor2(std::uint32_t c) {
    Color2 = c;
    Changed();
}

void TSGBrush::LoadFromStream(ByteReader& r) {
    Style = r.U8();
    Color = r.U32();
    Color2 = r.U32();
    Color3 = r.U32();
    if (r.Bool()) GetBitmap().LoadFromStream(r);
    Changed();
}

void TSGBrush::SaveToStream(ByteWriter& w) {
    // Dropping the empty picture is why this method is not const. The flag written below must
    // agree with what follows it, since the reader takes a picture's bytes only when the flag is
    // set.
    if (Bitmap && Bitmap->Empty()) Bitmap.reset();
    w.U8(Style);
    w.U32(Color);
    w.U32(Color2);
    w.U32(Color3);
    w.Bool(HasBitmap());
    if (HasBitmap()) Bitmap->SaveToStream(w);
}

// ---------------------------------------------------------------- font

void TSGFont::LoadFromStream(ByteReader& r) {
    // The fields have no tags or version, so this order must match SaveToStream exactly.
    Name = r.SGString();
    Size = r.Double();
    Color = r.U32();
    Style = r.U8();
    Charset = r.U8();
}

void TSGFont::SaveToStream(ByteWriter& w) const {
    w.SGString(Name);
    w.Double(Size);
    w.U32(Color);
    w.U8(Style);
    w.U8(Charset);
}

// ---------------------------------------------------------------- gradient

int TSGGradient::BandCount(int e) { return std::min(std::max(e, 1), 256); }

namespace {

// Colour at step k of n1 on the way from a to b, channel by channel. From 0 to 200 with k = 1 and
// n1 = 4 a channel becomes 50. With a single band n1 is 0, and a is returned before the division.
gdi::Colour Mix(gdi::Colour a, gdi::Colour b, int k, int n1) {
    if (n1 <= 0) return a;
    auto ch = [&](int ca, int cb) { return ca + RoundEven(static_cast<double>(cb - ca) * k / n1); };
    return gdi::rgb(ch(gdi::redOf(a), gdi::redOf(b)), ch(gdi::greenOf(a), gdi::greenOf(b)),
                    ch(gdi::blueOf(a), gdi::blueOf(b)));
}

struct Painter {
    gdi::Canvas& canvas;
    bool rainbow;
    gdi::Colour start, end;
    gdi::Colour Band(int k, int n1) const {
        // A rainbow ignores both end colours; a lone band takes the spectrum's start.
        if (rainbow) return SpectrumColor(n1 <= 0 ? 0.0 : static_cast<double>(k) / n1);
        return Mix(start, end, k, n1);
    }
    void Fill(const gdi::Rect& r, gdi::Colour c) const {
        if (!r.isEmpty()) canvas.fillSolidRect(r, c);
    }
};

// A plain gradient: `from` names the edge or corner that takes `start`.
void PaintPlain(const Painter& p, const gdi::Rect& r, int style) {
    const int w = r.width(), h = r.height();
    if (w <= 0 || h <= 0) return;
    if (style <= 3) {
        const bool vertical = style <= 1;
        const int e = vertical ? h : w;
        const int n = TSGGradient::BandCount(e);
        for (int k = 0; k < n; ++k) {
            // The end of one band is computed exactly as the start of the next, so rounding leaves
            // neither gap nor overlap. With e = 300 and n = 256 the first bands run 0-1, 1-2 and
            // 2-4.
            const int a = RoundEven(static_cast<double>(k) * e / n), b = RoundEven(static_cast<double>(k + 1) * e / n);
            // Dividing by n - 1 gives the last band the end colour itself.
            const gdi::Colour c = p.Band(k, n - 1);
            gdi::Rect band = r;
            // Styles 0 and 2 start at the bottom and right edge.
            if (vertical) {
                if (style == 0) { band.top = r.bottom - b; band.bottom = r.bottom - a; }
                else { band.top = r.top + a; band.bottom = r.top + b; }
            } else {
                if (style == 2) { band.left = r.right - b; band.right = r.right - a; }
                else { band.left = r.left + a; band.right = r.left + b; }
            }
            p.Fill(band, c);
        }
    } else if (style == 4) {
        const int n1 = w / 2 + h / 2;
        // Each ring is filled whole and the next one inside paints over it;
        // the insets stop where one more would leave nothing to paint.
        const int mx = (w - 1) / 2, my = (h - 1) / 2;
        // Only the rings that show: from the innermost one that still covers
        // the visible part to the first one that misses it.
        const gdi::Rect c = p.canvas.clipBox();
        // The smallest distance from a side of the box to the same side of the visible part. For a
        // box of 0-100 both ways and a visible part of 30-60 by 40-70 the distances are 30, 40, 40
        // and 30, so ring 30, covering 30-70, is the first one painted. A visible part that sticks
        // out gives a negative distance, raised to 0.
        const int k0 = std::max(0, std::min({c.left - r.left, c.top - r.top, r.right - c.right, r.bottom - c.bottom}));
        for (int k = k0;; ++k) {
            // Each inset stops at its own middle, so in a long box the short side stops shrinking
            // while the long one goes on. The colour follows the sum of both: a box of 11 x 5 ends
            // at 5 + 2, which equals n1.
            const int ix = std::min(k, mx), iy = std::min(k, my);
            const gdi::Rect ring{r.left + ix, r.top + iy, r.right - ix, r.bottom - iy};
            if (k > k0 && (ring.right <= c.left || ring.left >= c.right || ring.bottom <= c.top || ring.top >= c.bottom))
                break;
            p.Fill(ring, p.Band(ix + iy, n1));
            if (ix == mx && iy == my) break;
        }
    } else {
        // Diagonal sweep: a row and a column growing from the start corner.
        const int n1 = w + h;
        const bool fromTop = style == 5;
        // Only the corners that show: from the smallest one that covers the
        // visible part down to the last one that reaches into it.
        const gdi::Rect c = p.canvas.clipBox();
        // Distances in pixels from the start corner: reach to the nearest visible pixel, cover to
        // the farthest. From the top left, a visible part of 20-40 by 10-30 gives reach 20 and 10,
        // cover 39 and 29, so k runs from 39 down to 20.
        const int reachX = c.left - r.left, coverX = c.right - 1 - r.left;
        const int reachY = fromTop ? c.top - r.top : r.bottom - c.bottom;
        const int coverY = fromTop ? c.bottom - 1 - r.top : r.bottom - 1 - c.top;
        const int last = std::max(w, h) - 1;
        const int kHigh = std::clamp(std::max(coverX, coverY), 0, last);
        const int kLow = std::clamp(std::max(reachX, reachY), 0, last);
        // Largest first, since each smaller corner paints over part of the one before and leaves
        // only its outer row and column showing.
        for (int k = kHigh; k >= kLow; --k) {
            // Past the shorter side the corner grows along the longer side only.
            const int cx = std::min(k, w - 1), cy = std::min(k, h - 1);
            const gdi::Colour c = p.Band(cx + cy, n1);
            // From the bottom, the rectangle's lower edge stays on the box and its top moves up
            // with cy.
            const int top = fromTop ? r.top : r.bottom - 1 - cy;
            p.Fill(gdi::Rect{r.left, top, r.left + cx + 1, top + cy + 1}, c);
        }
    }
}

}  // namespace

void TSGGradient::Draw(gdi::Canvas& canvas, const gdi::Rect& rect) const {
    // Boxes of figures zoomed far in are held to +-2^29 pixels: their sides then fit an int.
    static constexpr int kFar = 1 << 29;
    const auto held = [](int v) { return std::clamp(v, -kFar, kFar); };
    // The sides are sorted too, so a box dragged from right to left or upwards is painted like any
    // other.
    gdi::Rect r{held(std::min(rect.left, rect.right)), held(std::min(rect.top, rect.bottom)),
                held(std::max(rect.left, rect.right)), held(std::max(rect.top, rect.bottom))};
    const gdi::Colour c1 = ColorToRGB(Color1), c3 = ColorToRGB(Color3);
    // Compared as a raw value, because ColorToRGB would turn kNoColour into white. Rings, corners
    // and rainbows use no middle colour.
    const bool three = Color2 != kNoColour && Style <= 3 && !Rainbow;
    if (!three) {
        // Styles 0-3 walk from the edge that takes Color1, 4-6 from the ring
        // or corner that takes Color3.
        const Painter p = Style <= 3 ? Painter{canvas, Rainbow, c1, c3} : Painter{canvas, Rainbow, c3, c1};
        PaintPlain(p, r, Style);
        return;
    }
    const gdi::Colour c2 = ColorToRGB(Color2);
    if (Style <= 1) {
        // Both halves meet at mid, where one ends in Color2 and the other begins with it. Each
        // half gets its own band count. In a box one pixel high one half is empty, and PaintPlain
        // returns at once for it.
        const int mid = (r.top + r.bottom) / 2;
        gdi::Rect upper = r, lower = r;
        upper.bottom = mid;
        lower.top = mid;
        if (Style == 0) {  // Color1 bottom, Color3 top
            PaintPlain(Painter{canvas, false, c1, c2}, lower, 0);
            PaintPlain(Painter{canvas, false, c2, c3}, upper, 0);
        } else {
            PaintPlain(Painter{canvas, false, c1, c2}, upper, 1);
            PaintPlain(Painter{canvas, false, c2, c3}, lower, 1);
        }
    } else {
        // Split like the vertical case, but across the width.
        const int mid = (r.left + r.right) / 2;
        gdi::Rect left = r, right = r;
        left.right = mid;
        right.left = mid;
        if (Style == 2) {  // Color1 right, Color3 left
            PaintPlain(Painter{canvas, false, c1, c2}, right, 2);
            PaintPlain(Painter{canvas, false, c2, c3}, left, 2);
        } else {
            PaintPlain(Painter{canvas, false, c1, c2}, left, 3);
            PaintPlain(Painter{canvas, false, c2, c3}, right, 3);
        }
    }
}

// ---------------------------------------------------------------- air brush

namespace {
std::uint32_t SystemTick() {
    using namespace std::chrono;
    // A steady clock does not jump when the system time is set. The cut to 32 bits wraps about
    // every 49.7 days, which ReadyToSpray copes with.
    return static_cast<std::uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}
}  // namespace

TSGAirBrush::TSGAirBrush(std::function<std::uint32_t()> now) : now_(now ? std::move(now) : SystemTick) {
    // The first spray has to wait for the interval too, counted from construction.
    lastSprayTick_ = now_();
}
TSGAirBrush::~TSGAirBrush() = default;

void TSGAirBrush::SetIntensity(int v) {
    // Values out of range are ignored, not clamped. No new picture is needed, as the intensity is
    // applied only while spraying.
    if (v != intensity_ && v >= 1 && v <= 100) intensity_ = v;
}
void TSGAirBrush::SetSize(int v) {
    if (v == size_ || v < 10 || v > 200) return;
    size_ = v;
    // The picture is redrawn only if one exists already; otherwise GetSprayBitmap makes it on
    // demand from the current settings.
    if (spray_) Render();
}
void TSGAirBrush::SetColor(std::uint32_t c) {
    colour_ = c;
    if (spray_) Render();
}
void TSGAirBrush::SetShape(TSGAirBrushShape s) {
    shape_ = s;
    if (spray_) Render();
}

gdi::Canvas& TSGAirBrush::GetSprayBitmap() {
    // The returned reference lasts only until the next Render, which replaces the canvas.
    if (!spray_) Render();
    return *spray_;
}

bool TSGAirBrush::ReadyToSpray() {
    const std::uint32_t t = now_();
    // The unsigned difference stays right across the wrap: from 0xFFFFFFF0 to 0x20 is 48 ms. With
    // the interval of 30, exactly 30 ms is still too early. A refusal leaves the last tick alone,
    // so frequent polling does not put off the next spray.
    if (static_cast<std::int64_t>(t - lastSprayTick_) > Interval) {
        lastSprayTick_ = t;
        return true;
    }
    return false;
}

void TSGAirBrush::Render() {
    const int w = size_, h = size_;
    // White marks the pixels that spray nothing, so a white spray colour has no effect.
    spray_ = gdi::Canvas::bitmap(w, h, gdi::kWhite);
    gdi::Canvas& c = *spray_;
    const gdi::Colour col = ColorToRGB(colour_);
    // No outline: the shapes consist of their fill alone.
    c.setPen(gdi::Pen{col, 1, gdi::PenStyle::Null, gdi::PenMode::Copy});
    c.setBrush(gdi::Brush::solid(col));
    auto quad = [&](std::initializer_list<gdi::Point> pts) {
        std::vector<gdi::Point> v(pts);
        c.polygon(v);
    };
    switch (shape_) {
        case TSGAirBrushShape::absRound: c.ellipse(0, 0, w, h); break;
        case TSGAirBrushShape::absSquare: c.rectangle(0, 0, w, h); break;
        // A slanted bar a quarter of the width thick: for size 40 the top edge runs from 0 to 10
        // and the bottom edge from 29 to 39.
        case TSGAirBrushShape::absLeftSlash: quad({{0, 0}, {w / 4, 0}, {w - 1, h - 1}, {w - w / 4 - 1, h - 1}}); break;
        case TSGAirBrushShape::absRightSlash: quad({{0, h - 1}, {w / 4, h - 1}, {w - 1, 0}, {w - w / 4 - 1, 0}}); break;
        case TSGAirBrushShape::absHorizontal: c.rectangle(0, h / 4, w - 1, h - h / 4 - 1); break;
        case TSGAirBrushShape::absVertical: c.rectangle(w / 4, 0, w - w / 4 - 1, h - 1); break;
        case TSGAirBrushShape::absSpray:
            for (int y = 0; y < h; y += 3)
                for (int x = 0; x < w; x += 3) {
                    const int dx = x - w / 2, dy = y - h / 2;
                    // Dots on a grid of 3 pixels, kept inside the circle of radius w / 2. At size
                    // 40 the dot at (0,0) gives 800 against 400 and is left out, while (21,21)
                    // gives 2 and is set.
                    if (dx * dx + dy * dy < (w / 2) * (w / 2)) c.setPixel(x, y, col);
                }
            break;
    }
}

void TSGAirBrush::Spray(gdi::Canvas& canvas, int x, int y) {
    gdi::Canvas& s = GetSprayBitmap();
    const double i = intensity_ / 100.0;
    const int x0 = x - size_ / 2, y0 = y - size_ / 2;
    for (int yy = 0; yy < size_; ++yy)
        for (int xx = 0; xx < size_; ++xx) {
            const gdi::Colour sp = s.pixel(xx, yy);
            if (sp == gdi::kWhite) continue;
            const gdi::Colour under = canvas.pixel(x0 + xx, y0 + yy);
            // There is no colour to mix with here, so the pixel is left out.
            if (under == gdi::kInvalidColour) continue;
            // At intensity 10 a channel of 200 under a spray of 0 becomes 180, and a second spray
            // on the same spot makes it 162, so the colour builds up.
            auto ch = [i](int a, int b) { return RoundEven((1 - i) * a + i * b); };
            const gdi::Colour out = gdi::rgb(ch(gdi::redOf(under), gdi::redOf(sp)),
                                             ch(gdi::greenOf(under), gdi::greenOf(sp)),
                                             ch(gdi::blueOf(under), gdi::blueOf(sp)));
            // A tint that lands on pure white stays transparent, as the copy does.
            if (out != gdi::kWhite) canvas.setPixel(x0 + xx, y0 + yy, out);
        }
}

}  // namespace kavro::rdraw
