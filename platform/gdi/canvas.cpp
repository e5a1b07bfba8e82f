/*
 * Draws lines, shapes, filled areas and single pixels into a 32-bit QImage using the GDI model of
 * pens, brushes, raster operations and clipping. A drawing call takes one of two routes: with a
 * recorder set it is handed on together with the canvas, otherwise the shape becomes regions or
 * spans that are cut to the device and the clip and written row by row. Pen, brush, clip, position
 * and dash phase sit in the Impl, where save and restore stack them. For a paint device the pixels
 * wait in an off-screen image until a flush, and the dirty flag tells the destructor whether one
 * is still due.
 */
#include "platform/gdi/canvas.h"

#include <QImage>
#include <QPagedPaintDevice>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "platform/gdi/canvasimpl.h"
#include "platform/gdi/raster.h"
#include "platform/gdi/recorder.h"

namespace kavro::gdi {

using detail::Region;
using detail::Span;

// Bit 7 of a row byte is the leftmost pixel, so a row of 0x80 gives `one` at x = 0 and `zero` in
// the other seven places.
Brush Brush::monoPattern(const std::array<std::uint8_t, 8>& rows, Colour one, Colour zero) {
    Brush b;
    b.style = BrushStyle::Pattern;
    b.colour = one;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            b.pattern[static_cast<std::size_t>(y * 8 + x)] = (rows[static_cast<std::size_t>(y)] >> (7 - x)) & 1 ? one : zero;
    return b;
}

// ------------------------------------------------------------------ Impl

namespace {

// Position of a pixel in an 8-pixel pattern that starts at `origin`.
std::size_t phase8(int v, int origin) {
    // Unsigned subtraction wraps modulo 2^32, a multiple of 8, so the mask gives a phase of 0 to 7
    // even left of or above the origin: v = 2 with origin 5 gives -3, which becomes 5. A signed %
    // would give a negative index here.
    return (static_cast<unsigned>(v) - static_cast<unsigned>(origin)) & 7u;
}

}  // namespace

// While recording, the size comes from recordedDevice because the image behind the canvas is just
// one pixel.
Rect Canvas::Impl::deviceRect() const {
    if (recorder) return recordedDevice;
    if (!img || img->isNull()) return Rect{};
    return Rect{0, 0, img->width(), img->height()};
}

// Gives a bounding box, not the exact clip: a clip with holes or slanted edges still has to be
// tested span by span by whoever paints. An empty clip hides everything, unlike an absent one,
// which leaves the whole device visible.
Rect Canvas::Impl::visibleBounds() const {
    Rect d = deviceRect();
    if (!clip) return d;
    if (clip->isEmpty()) return Rect{};
    Rect c = clip->bounds();
    return detail::intersect(d, c);
}

// The exact counterpart of visibleBounds: the result holds just the pixels that may be written, so
// callers can index rows with it unchecked.
Region Canvas::Impl::visible(const Region& shape) const {
    Region r = shape.intersected(deviceRect());
    if (clip) r = r.intersected(*clip);
    return r;
}

// Combines the colour with the destination under a pen mode. The shape may reach outside the
// device, since the limits are applied here, and dirty is set only once a span has pixels left
// after cutting.
void Canvas::Impl::paintSolid(const Region& shape, Colour c, PenMode mode) {
    if (shape.isEmpty()) return;
    // Without a clip region the shape is only cut to the device, span by span.
    Region clipped;
    if (clip) clipped = shape.intersected(*clip);
    const Region& v = clip ? clipped : shape;
    const Rect device = deviceRect();
    const int top = std::max(v.top(), device.top), bottom = std::min(v.bottom(), device.bottom);
    if (top >= bottom) return;
    // The raster operation works on the 24 colour bits alone. The alpha byte is forced back to
    // 0xFF on every write, because an inverting or xor mode would otherwise leave it at some other
    // value.
    const std::uint32_t p = toQRgb(c) & 0x00FFFFFFu;
    const Rows lines = rows();
    for (int y = top; y < bottom; ++y) {
        std::uint32_t* line = lines[y];
        for (const Span& s : v.row(y)) {
            const int x0 = std::max(s.x0, device.left), x1 = std::min(s.x1, device.right);
            if (x0 >= x1) continue;
            dirty = true;
            if (mode == PenMode::Copy) {
                std::fill(line + x0, line + x1, p | 0xFF000000u);
            } else {
                for (int x = x0; x < x1; ++x) line[x] = detail::rop2(mode, p, line[x]) | 0xFF000000u;
            }
        }
    }
}

// Precondition: the box already lies within visibleBounds. The rows are indexed straight from its
// edges with no check against the device, so callers intersect first. The colour overwrites what
// is there, and no pen mode is involved.
void Canvas::Impl::fillBox(const Rect& box, Colour c) {
    if (box.isEmpty()) return;
    const std::uint32_t p = toQRgb(c) | 0xFF000000u;
    const Rows lines = rows();
    if (!clip) {
        dirty = true;
        for (int y = box.top; y < box.bottom; ++y) std::fill(lines[y] + box.left, lines[y] + box.right, p);
        return;
    }
    for (int y = box.top; y < box.bottom; ++y)
        for (const Span& k : clip->row(y)) {
            // Spans in a row run from left to right, so the first one starting past the box ends
            // the search.
            if (k.x0 >= box.right) break;
            const int x0 = std::max(box.left, k.x0), x1 = std::min(box.right, k.x1);
            if (x0 >= x1) continue;
            dirty = true;
            std::fill(lines[y] + x0, lines[y] + x1, p);
        }
}

// Returns false when the pixel must stay as it is, in which case `out` is not set. Otherwise `out`
// holds 24-bit colour without alpha, ready for a raster operation.
bool Canvas::Impl::brushPixel(const Brush& b, int x, int y, std::uint32_t& out) const {
    switch (b.style) {
    case BrushStyle::Clear: return false;
    case BrushStyle::Solid: out = toQRgb(b.colour) & 0x00FFFFFFu; return true;
    case BrushStyle::Pattern:
        out = toQRgb(b.pattern[phase8(y, brushOrigin.y) * 8 + phase8(x, brushOrigin.x)]) &
              0x00FFFFFFu;
        return true;
    default: {
        // Styles without hatch rows paint nothing.
        const std::uint8_t* rows = detail::hatchRows(b.style);
        if (!rows) return false;
        // Bit 7 is the leftmost column, as in monoPattern. With brushOrigin.x = 3, the pixel at x
        // = 3 has phase 0 and reads bit 7, and x = 10 has phase 7 and reads bit 0.
        bool on = (rows[phase8(y, brushOrigin.y)] >> (7 - phase8(x, brushOrigin.x))) & 1;
        if (on) {
            out = toQRgb(b.colour) & 0x00FFFFFFu;
            return true;
        }
        // Between the hatch lines an opaque background paints bkColour, while a transparent one
        // lets the old pixels show through.
        if (bkMode == BackgroundMode::Opaque) {
            out = toQRgb(bkColour) & 0x00FFFFFFu;
            return true;
        }
        return false;
    }
    }
}

void Canvas::Impl::paintBrush(const Region& shape, const Brush& b, PenMode mode) {
    if (b.style == BrushStyle::Clear) return;
    // Solid brushes leave before visible() is called, since paintSolid does its own cutting and
    // needs no lookup per pixel.
    if (b.style == BrushStyle::Solid) {
        paintSolid(shape, b.colour, mode);
        return;
    }
    Region v = visible(shape);
    if (v.isEmpty()) return;
    dirty = true;
    for (int y = v.top(); y < v.bottom(); ++y) {
        std::uint32_t* line = row(y);
        for (const Span& s : v.row(y))
            for (int x = s.x0; x < s.x1; ++x) {
                std::uint32_t p;
                if (brushPixel(b, x, y, p)) line[x] = detail::rop2(mode, p, line[x]) | 0xFF000000u;
            }
    }
}

// Works out the pixels a pen would touch without painting them, so that a caller can cut them out
// of a fill first. `phase` is the position in the dash pattern; it is passed on from segment to
// segment and handed back to the caller. Wide pens become one outline region and neither read nor
// advance it. A null pen or fewer than two points gives empty regions.
Canvas::Impl::PenPixels Canvas::Impl::penPolyline(std::span<const Point> pts, bool closed, long long& phase) const {
    PenPixels out;
    if (pen.style == PenStyle::Null || pts.size() < 2) return out;
    Rect b = visibleBounds();
    if (b.isEmpty()) return out;
    if (pen.width > 1) {
        out.on = detail::wideLineRegion(pts, closed, pen.width, b);
        return out;
    }
    std::span<const int> pattern = detail::dashPattern(pen.style);
    std::vector<Point> on, off;
    // Gap pixels are collected only for a dashed pen on an opaque background; otherwise `off`
    // stays empty and the gaps show what was there before.
    bool opaque = bkMode == BackgroundMode::Opaque && !pattern.empty();
    std::size_t n = pts.size();
    // A closed figure has one more segment, from the last point back to the first: four points
    // give segments 0-1, 1-2, 2-3 and 3-0.
    std::size_t segments = closed ? n : n - 1;
    for (std::size_t i = 0; i < segments; ++i)
        detail::linePixels(pts[i], pts[i + 1 == n ? 0 : i + 1], pattern, phase, b, on, opaque ? &off : nullptr);
    out.on = Region::fromPixels(std::move(on));
    // Where segments cross, a pixel can be a dash of one and a gap of another. Taking the dashes
    // out of the gaps keeps the two regions disjoint, so that no pixel is combined twice in a mode
    // such as xor.
    if (opaque) out.gap = Region::fromPixels(std::move(off)).subtracted(out.on);
    return out;
}

// Clipping is left to paintSolid, so the regions may be larger than the clip.
void Canvas::Impl::paintPen(const PenPixels& px) {
    if (!px.gap.isEmpty()) paintSolid(px.gap, bkColour, pen.mode);
    if (!px.on.isEmpty()) paintSolid(px.on, pen.colour, pen.mode);
}

// Paints a ready-made band of rows moved by `by`, in copy mode only, as the colour is stored
// without a raster operation. Band coordinates are relative to the segment's first point.
void Canvas::Impl::paintBand(const detail::SegmentBand& band, Point by, Colour c) {
    const Rect b = visibleBounds();
    const int bandTop = band.top + by.y;
    const int top = std::max(bandTop, b.top);
    // Rows above the visible area are skipped by index. With band.top = -1 and by.y = 10 the band
    // starts at y = 9; if the visible area starts at 12, the first row read is rows[3].
    const int bottom = std::min(bandTop + static_cast<int>(band.rows.size()), b.bottom);
    if (top >= bottom) return;
    const std::uint32_t p = toQRgb(c);
    const Rows lines = rows();
    for (int y = top; y < bottom; ++y) {
        const detail::SegmentBand::Row& s = band.rows[static_cast<std::size_t>(y - bandTop)];
        const int x0 = std::max(s.x0 + by.x, b.left), x1 = std::min(s.x1 + by.x, b.right);
        if (x0 >= x1) continue;
        std::uint32_t* line = lines[y];
        if (!clip) {
            dirty = true;
            std::fill(line + x0, line + x1, p);
            continue;
        }
        for (const Span& k : clip->row(y)) {
            if (k.x0 >= x1) break;
            const int c0 = std::max(x0, k.x0), c1 = std::min(x1, k.x1);
            if (c0 >= c1) continue;
            dirty = true;
            std::fill(line + c0, line + c1, p);
        }
    }
}

// Returns false when there is no ready-made band for this segment, and the caller must then draw
// it some other way. True means the segment is dealt with, even if nothing of it was visible.
bool Canvas::Impl::strokeWideSegment(Point a, Point b) {
    const detail::SegmentBand* band = detail::wideSegmentBand(a, b, pen.width);
    if (!band) return false;
    if (pen.mode == PenMode::Copy) {
        paintBand(*band, a, pen.colour);
        return true;
    }
    // Modes other than copy need the old pixel, so the moved band is turned into a region and goes
    // through paintPen, which applies the mode.
    const Rect vb = visibleBounds();
    const int bandTop = band->top + a.y;
    const int top = std::max(bandTop, vb.top);
    const int bottom = std::min(bandTop + static_cast<int>(band->rows.size()), vb.bottom);
    Region::Builder moved;
    // Guarded because a band wholly outside the bounds makes bottom - top negative, which as a
    // size_t would ask for a huge reservation.
    if (top < bottom) moved.reserve(static_cast<std::size_t>(bottom - top), static_cast<std::size_t>(bottom - top));
    for (int y = top; y < bottom; ++y) {
        const detail::SegmentBand::Row& s = band->rows[static_cast<std::size_t>(y - bandTop)];
        moved.addSpan(y, std::max(s.x0 + a.x, vb.left), std::min(s.x1 + a.x, vb.right));
    }
    PenPixels px;
    px.on = moved.finish();
    paintPen(px);
    return true;
}

// Picks the cheapest route for the pen. A lone wide segment tries the ready-made band; other wide
// lines and the modes that read the destination go through regions; thin lines in copy mode are
// written directly. The direct route may write a pixel twice where segments meet, which does no
// harm in copy mode but would cancel itself out under xor.
void Canvas::Impl::stroke(std::span<const Point> pts, bool closed, long long& phase) {
    if (pen.width > 1 && !closed && pts.size() == 2 && pen.style != PenStyle::Null && strokeWideSegment(pts[0], pts[1]))
        return;
    if (pen.width > 1 || pen.mode != PenMode::Copy) {
        paintPen(penPolyline(pts, closed, phase));
        return;
    }
    if (pen.style == PenStyle::Null || pts.size() < 2) return;
    Rect b = visibleBounds();
    if (b.isEmpty()) return;
    std::span<const int> pattern = detail::dashPattern(pen.style);
    std::size_t n = pts.size();
    std::size_t segments = closed ? n : n - 1;
    if (pattern.empty()) {
        // Solid: each pixel is set as the line reaches it.
        const Rows lines = rows();
        const std::uint32_t v = toQRgb(pen.colour);
        // The stride is in bytes and a pixel takes four, so a stride of 400 means moving 100
        // pixels per row.
        const auto perRow = static_cast<std::ptrdiff_t>(lines.stride / 4);
        auto* bits = reinterpret_cast<std::uint32_t*>(lines.bits);
        // The bounds passed along cover just the box around the clip; plotLine gets the region too
        // so that it can honour the clip's real shape.
        const Region* within = clip ? &*clip : nullptr;
        for (std::size_t i = 0; i < segments; ++i)
            if (detail::plotLine(pts[i], pts[i + 1 == n ? 0 : i + 1], phase, b, bits, perRow, v, within)) dirty = true;
        return;
    }
    bool opaque = bkMode == BackgroundMode::Opaque && !pattern.empty();
    // These buffers belong to the Impl and are cleared, not freed, so their capacity is reused by
    // the next dashed line.
    std::vector<Point>& on = lineOn;
    std::vector<Point>& off = lineOff;
    on.clear();
    off.clear();
    for (std::size_t i = 0; i < segments; ++i)
        detail::linePixels(pts[i], pts[i + 1 == n ? 0 : i + 1], pattern, phase, b, on, opaque ? &off : nullptr);
    auto plot = [&](const std::vector<Point>& px, Colour c) {
        if (px.empty()) return;
        dirty = true;
        const std::uint32_t v = toQRgb(c);
        const Rows lines = rows();
        // The points were already limited to the visible bounds when they were collected, so the
        // clip is the one test left before indexing the row.
        for (Point p : px)
            if (!clip || clip->contains(p.x, p.y)) lines[p.y][p.x] = v;
    };
    plot(off, bkColour);  // gaps first: a pixel that is both stays a dot
    plot(on, pen.colour);
}

// ------------------------------------------------------------------ creation

Canvas::Canvas(std::unique_ptr<Impl> impl) : d_(std::move(impl)) {}

// Copies what is still unflushed to the paint device, which therefore has to outlive the canvas.
// Canvases made by forImage, bitmap or recording have no device and skip this.
Canvas::~Canvas() {
    if (d_->device && d_->dirty) flush();
}

namespace {

// An inch is 0.0254 m: 3780 dots per metre give 96.012, rounded to 96. Images that carry no
// resolution count as 96 dpi.
int dpiOf(int dotsPerMetre) {
    if (dotsPerMetre <= 0) return 96;
    return static_cast<int>(std::lround(dotsPerMetre * 0.0254));
}

// These formats store a pixel in one 32-bit word, which the drawing code relies on when it writes
// rows as uint32 values.
bool isOurFormat(QImage::Format f) {
    return f == QImage::Format_RGB32 || f == QImage::Format_ARGB32 || f == QImage::Format_ARGB32_Premultiplied;
}

}  // namespace

// The canvas draws straight into the caller's image and does not own it, so the image must live as
// long as the canvas. An image in another format is converted in place, replacing the caller's
// contents with an RGB32 version. A null pointer is swapped for a shared empty image, whose device
// rectangle is empty, so that nothing gets drawn.
std::unique_ptr<Canvas> Canvas::forImage(QImage* image) {
    auto impl = std::make_unique<Impl>();
    static QImage empty;
    if (!image) image = &empty;
    if (!image->isNull() && !isOurFormat(image->format())) *image = image->convertToFormat(QImage::Format_RGB32);
    impl->img = image;
    impl->dpiX = dpiOf(image->dotsPerMeterX());
    impl->dpiY = dpiOf(image->dotsPerMeterY());
    return std::unique_ptr<Canvas>(new Canvas(std::move(impl)));
}

std::unique_ptr<Canvas> Canvas::forDevice(QPaintDevice* device) {
    // The cast is valid because the device type has just been checked; a null device takes the
    // same way and ends up on forImage's empty image.
    if (!device || device->devType() == QInternal::Image) return forImage(static_cast<QImage*>(device));
    auto impl = std::make_unique<Impl>();
    int w = std::max(0, device->width()), h = std::max(0, device->height());
    impl->owned = std::make_unique<QImage>(w, h, QImage::Format_RGB32);
    // A device of zero width or height gives a null QImage, which has no pixels to fill. Otherwise
    // drawing starts on white, and a flush copies the whole image, white background included.
    if (!impl->owned->isNull()) impl->owned->fill(0xFFFFFFFFu);
    impl->img = impl->owned.get();
    impl->device = device;
    impl->dpiX = device->logicalDpiX() > 0 ? device->logicalDpiX() : 96;
    impl->dpiY = device->logicalDpiY() > 0 ? device->logicalDpiY() : 96;
    impl->printer = dynamic_cast<QPagedPaintDevice*>(device) != nullptr;
    return std::unique_ptr<Canvas>(new Canvas(std::move(impl)));
}

// A negative size counts as zero and gives a null image, on which drawing has no effect. A dpi of
// zero or less falls back to 96.
std::unique_ptr<Canvas> Canvas::bitmap(int width, int height, Colour fill, int dpi) {
    auto impl = std::make_unique<Impl>();
    impl->owned = std::make_unique<QImage>(std::max(0, width), std::max(0, height), QImage::Format_RGB32);
    if (!impl->owned->isNull()) {
        impl->owned->fill(toQRgb(fill));
        // The inverse of dpiOf: 96 / 0.0254 is 3779.5, rounded to 3780, which dpiOf turns back
        // into 96.
        int dpm = static_cast<int>(std::lround((dpi > 0 ? dpi : 96) / 0.0254));
        impl->owned->setDotsPerMeterX(dpm);
        impl->owned->setDotsPerMeterY(dpm);
    }
    impl->img = impl->owned.get();
    impl->dpiX = impl->dpiY = dpi > 0 ? dpi : 96;
    return std::unique_ptr<Canvas>(new Canvas(std::move(impl)));
}

// The recorder is kept as a plain pointer and must outlive the canvas. The single white pixel is
// there so that image() has something valid to return; width, height and clipping work from
// recordedDevice instead.
std::unique_ptr<Canvas> Canvas::recording(int width, int height, int dpi, CanvasRecorder* recorder) {
    auto impl = std::make_unique<Impl>();
    impl->owned = std::make_unique<QImage>(1, 1, QImage::Format_RGB32);
    impl->owned->fill(0xFFFFFFFFu);
    impl->img = impl->owned.get();
    impl->dpiX = impl->dpiY = dpi > 0 ? dpi : 96;
    impl->recorder = recorder;
    impl->recordedDevice = Rect{0, 0, std::max(0, width), std::max(0, height)};
    return std::unique_ptr<Canvas>(new Canvas(std::move(impl)));
}

bool Canvas::isRecording() const { return d_->recorder != nullptr; }

QImage* Canvas::image() { return d_->img; }
const QImage* Canvas::image() const { return d_->img; }

void Canvas::flush() {
    if (!d_->device || d_->img->isNull()) return;
    QPainter p;
    // A paint device takes one active painter at a time. If another is at work or begin fails,
    // dirty stays set, and a later flush or the destructor can still deliver the pixels.
    if (d_->device->paintingActive() || !p.begin(d_->device)) return;
    p.drawImage(0, 0, *d_->img);
    p.end();
    d_->dirty = false;
}

// Draws through a painter the caller has already begun and leaves it open. Clearing dirty here
// also keeps the destructor from painting the same content again.
void Canvas::flush(QPainter* painter, int x, int y) {
    if (!painter || !painter->isActive() || d_->img->isNull()) return;
    painter->drawImage(x, y, *d_->img);
    d_->dirty = false;
}

// ------------------------------------------------------------------ device and state

int Canvas::width() const { return d_->deviceRect().right; }
int Canvas::height() const { return d_->deviceRect().bottom; }
int Canvas::logicalDpiX() const { return d_->dpiX; }
int Canvas::logicalDpiY() const { return d_->dpiY; }
bool Canvas::isPrinter() const { return d_->printer; }
void Canvas::setLogicalDpi(int dpiX, int dpiY) {
    // A value of zero or less leaves that axis unchanged, so one axis can be set alone.
    if (dpiX > 0) d_->dpiX = dpiX;
    if (dpiY > 0) d_->dpiY = dpiY;
}

const Pen& Canvas::pen() const { return d_->pen; }
void Canvas::setPen(const Pen& pen) { d_->pen = pen; }
void Canvas::setPenColour(Colour c) { d_->pen.colour = c; }
void Canvas::setPenWidth(int width) { d_->pen.width = width; }
void Canvas::setPenStyle(PenStyle s) { d_->pen.style = s; }
void Canvas::setPenMode(PenMode m) {
    // The binary raster operations are numbered 1 to 16; a value outside that range is ignored and
    // the former mode stays.
    if (static_cast<int>(m) >= 1 && static_cast<int>(m) <= 16) d_->pen.mode = m;
}

const Brush& Canvas::brush() const { return d_->brush; }
void Canvas::setBrush(const Brush& brush) { d_->brush = brush; }
void Canvas::setBrushColour(Colour c) { d_->brush.colour = c; }
void Canvas::setBrushStyle(BrushStyle s) { d_->brush.style = s; }
Point Canvas::brushOrigin() const { return d_->brushOrigin; }
void Canvas::setBrushOrigin(Point p) { d_->brushOrigin = p; }

BackgroundMode Canvas::backgroundMode() const { return d_->bkMode; }
void Canvas::setBackgroundMode(BackgroundMode m) { d_->bkMode = m; }
Colour Canvas::backgroundColour() const { return d_->bkColour; }
void Canvas::setBackgroundColour(Colour c) { d_->bkColour = c; }

const Font& Canvas::font() const { return d_->font; }
void Canvas::setFont(const Font& font) { d_->font = font; }
Colour Canvas::textColour() const { return d_->textColour; }
void Canvas::setTextColour(Colour c) { d_->textColour = c; }
unsigned Canvas::textAlign() const { return d_->textAlign; }
void Canvas::setTextAlign(unsigned flags) { d_->textAlign = flags; }

// Returns the new depth of the stack, counted from 1, which can be handed to restore later to come
// back to exactly this state.
int Canvas::save() {
    Impl& d = *d_;
    d.saved.push_back(Impl::State{d.pen, d.brush, d.brushOrigin, d.bkMode, d.bkColour, d.font, d.textColour,
                                  d.textAlign, d.position, d.dashPhase, d.clip});
    if (d.recorder) d.recorder->saved(*this, static_cast<int>(d.saved.size()));
    return static_cast<int>(d.saved.size());
}

// A positive depth names a saved state as returned by save, a negative one counts back from the
// latest. With three states saved, restore(-1) takes index 2 and leaves two, while restore(1)
// takes index 0 and drops all three. Zero or a depth out of range changes nothing and returns
// false.
bool Canvas::restore(int depth) {
    Impl& d = *d_;
    const int size = static_cast<int>(d.saved.size());
    int index = depth < 0 ? size + depth : depth - 1;
    if (depth == 0 || index < 0 || index >= size) return false;
    // `s` refers into the stack, so the entry can be removed only after its last field has been
    // taken. Moving out of it is fine because it is dropped right after.
    Impl::State& s = d.saved[static_cast<std::size_t>(index)];
    d.pen = s.pen;
    d.brush = s.brush;
    d.brushOrigin = s.brushOrigin;
    d.bkMode = s.bkMode;
    d.bkColour = s.bkColour;
    d.font = std::move(s.font);
    d.textColour = s.textColour;
    d.textAlign = s.textAlign;
    d.position = s.position;
    d.dashPhase = s.dashPhase;
    d.clip = std::move(s.clip);
    d.saved.resize(static_cast<std::size_t>(index));
    if (d.recorder) d.recorder->restored(*this, index);
    return true;
}

// ------------------------------------------------------------------ lines

Point Canvas::currentPosition() const { return d_->position; }

void Canvas::moveTo(int x, int y) {
    d_->position = {x, y};
    // A new starting point also starts the dash pattern afresh.
    d_->dashPhase = 0;
}

// Continues from the current position and passes the stored dash phase by reference, so a chain of
// lineTo calls carries its dashes across the corners. The recorder is called before the position
// moves and so still sees the old one on the canvas.
void Canvas::lineTo(int x, int y) {
    Point pts[2] = {d_->position, {x, y}};
    if (d_->recorder) {
        d_->recorder->lineTo(*this, pts[0], pts[1]);
        d_->position = {x, y};
        return;
    }
    d_->stroke(pts, false, d_->dashPhase);
    d_->position = {x, y};
}

void Canvas::polyline(std::span<const Point> points) {
    if (d_->recorder) {
        if (points.size() >= 2) d_->recorder->polyline(*this, points);
        return;
    }
    // A local phase starts the dashes anew on each call and leaves the one kept for lineTo alone.
    // The current position does not change either.
    long long phase = 0;
    d_->stroke(points, false, phase);
}

void Canvas::polyPolyline(std::span<const Point> points, std::span<const int> counts) {
    // A wide pen in copy mode strokes the two-point runs (dashes, ticks)
    // together as one band: their outlines all turn the same way, so the band
    // covers the same pixels as the runs one by one, and in copy mode the
    // order of drawing does not matter.
    const Pen& pen = d_->pen;
    const bool together = pen.width > 1 && pen.mode == PenMode::Copy && pen.style != PenStyle::Null;
    if (d_->recorder) {
        std::vector<int> cut;
        std::size_t at = 0;
        std::vector<Point> kept;
        for (int c : counts) {
            // Counts are checked against the points really present. Five points with counts 3 and
            // 4 give runs of 3 and 2, and counts after that are ignored.
            if (at >= points.size()) break;
            if (c <= 0) continue;
            const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(c), points.size() - at);
            // A run of one point draws nothing and is dropped, but its point is still used up
            // below so that later runs start at the right place.
            if (n >= 2) {
                kept.insert(kept.end(), points.begin() + static_cast<std::ptrdiff_t>(at),
                            points.begin() + static_cast<std::ptrdiff_t>(at + n));
                cut.push_back(static_cast<int>(n));
            }
            at += n;
        }
        if (!cut.empty()) d_->recorder->polyPolyline(*this, kept, cut);
        return;
    }
    std::vector<Point> pairs;
    std::size_t at = 0;
    for (int c : counts) {
        if (at >= points.size()) break;
        if (c <= 0) continue;
        std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(c), points.size() - at);
        const std::span<const Point> run = points.subspan(at, n);
        // Runs whose two points coincide have no direction to build a band from and go through
        // polyline instead.
        if (together && n == 2 && run[0] != run[1]) {
            if (!d_->strokeWideSegment(run[0], run[1])) {
                // Segments without a ready-made band are collected and drawn in one go after the
                // loop, so they land later than the runs painted inside it.
                pairs.push_back(run[0]);
                pairs.push_back(run[1]);
            }
        } else if (n >= 2) {
            polyline(run);
        }
        at += n;
    }
    if (pairs.empty()) return;
    const Rect b = d_->visibleBounds();
    if (b.isEmpty()) return;
    Impl::PenPixels px;
    px.on = detail::wideSegmentsRegion(pairs, pen.width, b);
    d_->paintPen(px);
}

// ------------------------------------------------------------------ shapes

void Canvas::polygon(std::span<const Point> points, FillMode mode) {
    if (points.size() < 2) return;
    if (d_->recorder) {
        d_->recorder->polygon(*this, points, mode, CanvasRecorder::Parts::FillAndBorder);
        return;
    }
    long long phase = 0;
    // The border is worked out before the fill but painted after it. Its pixels, gaps included,
    // are taken out of the fill so that each pixel meets the pen mode once; under xor a doubly
    // painted edge would come out in the wrong colour.
    Impl::PenPixels border = d_->penPolyline(points, true, phase);
    if (d_->brush.style != BrushStyle::Clear) {
        Region fill = detail::polygonRegion(points, mode, d_->visibleBounds());
        fill = fill.subtracted(border.on).subtracted(border.gap);
        d_->paintBrush(fill, d_->brush, d_->pen.mode);
    }
    d_->paintPen(border);
}

// Fills up to the polygon's edge without leaving room for a border, since none is drawn here. The
// pen still matters through its mode, which is applied to the fill.
void Canvas::fillPolygon(std::span<const Point> points, FillMode mode) {
    if (d_->brush.style == BrushStyle::Clear) return;
    if (d_->recorder) {
        if (points.size() >= 3) d_->recorder->polygon(*this, points, mode, CanvasRecorder::Parts::Fill);
        return;
    }
    const Rect bounds = d_->visibleBounds();
    if (d_->brush.style == BrushStyle::Solid) {
        // Each span painted as the scan finds it, without a region.
        struct Fill {
            Impl* d;
            Impl::Rows lines;
            std::uint32_t p;
            PenMode mode;
            void span(std::uint32_t* line, int x0, int x1) {
                d->dirty = true;
                if (mode == PenMode::Copy) std::fill(line + x0, line + x1, p | 0xFF000000u);
                else
                    for (int x = x0; x < x1; ++x) line[x] = detail::rop2(mode, p, line[x]) | 0xFF000000u;
            }
        };
        if (bounds.isEmpty()) return;
        Fill f{d_.get(), d_->rows(), toQRgb(d_->brush.colour) & 0x00FFFFFFu, d_->pen.mode};
        // The lambda captures nothing, so it can serve as a plain function; what it needs reaches
        // it through the context pointer, which points at the local `f` and is valid for the
        // duration of the scan.
        auto put = [](void* context, int y, int x0, int x1) {
            Fill& f = *static_cast<Fill*>(context);
            std::uint32_t* line = f.lines[y];
            if (!f.d->clip) {
                f.span(line, x0, x1);
                return;
            }
            for (const Span& k : f.d->clip->row(y)) {
                // The clip's spans are ordered from left to right, so the rest of the row lies
                // beyond this span.
                if (k.x0 >= x1) break;
                const int a = std::max(x0, k.x0), b = std::min(x1, k.x1);
                if (a < b) f.span(line, a, b);
            }
        };
        detail::polygonSpans(points, mode, bounds, {put, &f});
        return;
    }
    d_->paintBrush(detail::polygonRegion(points, mode, bounds), d_->brush, d_->pen.mode);
}

void Canvas::polygonBorder(std::span<const Point> points) {
    if (d_->recorder) {
        if (points.size() >= 2) d_->recorder->polygon(*this, points, FillMode::Alternate, CanvasRecorder::Parts::Border);
        return;
    }
    long long phase = 0;
    // Drawn as a closed line, so the last point is joined to the first without the caller
    // repeating it.
    d_->stroke(points, true, phase);
}

namespace {

// Lets callers give the corners in any order: (10, 8) to (2, 3) becomes left 2, top 3, right 10,
// bottom 8.
Rect normalised(int l, int t, int r, int b) {
    return Rect{std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b)};
}

Rect grownRect(const Rect& r, int by) {
    // A negative `by` shrinks the rectangle and may shrink it past nothing, so the result needs an
    // emptiness test.
    return Rect{r.left - by, r.top - by, r.right + by, r.bottom + by};
}

}  // namespace

void Canvas::rectangle(int left, int top, int right, int bottom) {
    Rect box = normalised(left, top, right, bottom);
    if (box.isEmpty()) return;
    if (d_->recorder) {
        d_->recorder->rectangle(*this, box);
        return;
    }
    Rect vb = d_->visibleBounds();
    Impl::PenPixels border;
    const Pen& pen = d_->pen;
    if (pen.style != PenStyle::Null) {
        if (pen.width <= 1) {
            // Right and bottom are exclusive, so a box from (0, 0) to (10, 5) has its last corner
            // at (9, 4).
            Point corners[4] = {{box.left, box.top}, {box.right - 1, box.top}, {box.right - 1, box.bottom - 1},
                                {box.left, box.bottom - 1}};
            long long phase = 0;
            // In a box of one pixel the four corners coincide and the segments have no length, so
            // the pixel is set directly.
            if (box.width() == 1 && box.height() == 1) {
                border.on = Region::fromRect(box);
            } else {
                border = d_->penPolyline(corners, true, phase);
            }
        } else {
            int w = pen.width;
            // The band is centred on the box's edge, or kept wholly inside it for InsideFrame. For
            // a box from 10 to 20 and a width of 3, outer runs from 9 to 21 and inner from 12 to
            // 18, which leaves 3 pixels on each side.
            Rect outer = pen.style == PenStyle::InsideFrame ? box : grownRect(box, (w - 1) / 2);
            Rect inner = grownRect(outer, -w);
            Region ring = Region::fromRect(detail::intersect(outer, vb));
            // A pen too wide for the box leaves no inner rectangle, and the border then covers the
            // whole area.
            if (!inner.isEmpty()) ring = ring.subtracted(Region::fromRect(detail::intersect(inner, vb)));
            border.on = ring;
        }
    }
    if (d_->brush.style != BrushStyle::Clear) {
        Region fill = Region::fromRect(detail::intersect(box, vb));
        // With a null pen both regions are empty and the brush reaches the full box.
        fill = fill.subtracted(border.on).subtracted(border.gap);
        d_->paintBrush(fill, d_->brush, pen.mode);
    }
    d_->paintPen(border);
}

namespace {

// The border of an ellipse or arc for a pen: one pixel wide, or a band.
Region ellipseRing(const Rect& box, const Pen& pen, const Rect& vb) {
    if (pen.width <= 1) return detail::ellipseBorderRegion(box, vb);
    double w = pen.width;
    double outer = pen.style == PenStyle::InsideFrame ? 0.0 : (w - 1.0) / 2.0;
    // The band is the outer ellipse minus one a full pen width smaller. A width of 3 grows the
    // outer one by 1.0 and shrinks the hole by 2.0.
    return detail::ellipseRegion(box, outer, vb).subtracted(detail::ellipseRegion(box, outer - w, vb));
}

}  // namespace

void Canvas::ellipse(int left, int top, int right, int bottom) {
    Rect box = normalised(left, top, right, bottom);
    if (box.isEmpty()) return;
    if (d_->recorder) {
        d_->recorder->ellipse(*this, box);
        return;
    }
    Rect vb = d_->visibleBounds();
    if (vb.isEmpty()) return;
    Impl::PenPixels border;
    // The ring is cut out of the fill below and painted last, as in polygon, so that the pen mode
    // acts once per pixel.
    if (d_->pen.style != PenStyle::Null) border.on = ellipseRing(box, d_->pen, vb);
    if (d_->brush.style != BrushStyle::Clear)
        d_->paintBrush(detail::ellipseRegion(box, 0.0, vb).subtracted(border.on), d_->brush, d_->pen.mode);
    d_->paintPen(border);
}

void Canvas::arc(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd) {
    Rect box = normalised(left, top, right, bottom);
    // An arc has no interior, so without a pen there is nothing to draw or to record.
    if (box.isEmpty() || d_->pen.style == PenStyle::Null) return;
    if (d_->recorder) {
        d_->recorder->arc(*this, box, {xStart, yStart}, {xEnd, yEnd});
        return;
    }
    Rect vb = d_->visibleBounds();
    if (vb.isEmpty()) return;
    Impl::PenPixels px;
    // Builds the ring of the whole ellipse first and then keeps the part between the start and end
    // points, so an arc matches the outline that ellipse would draw.
    px.on = detail::arcFilter(ellipseRing(box, d_->pen, vb), box, {xStart, yStart}, {xEnd, yEnd});
    d_->paintPen(px);
}

// Uses the brush passed in, not the current one, and copies whatever the pen mode is.
void Canvas::fillRect(const Rect& r, const Brush& brush) {
    Rect box = normalised(r.left, r.top, r.right, r.bottom);
    if (d_->recorder) {
        if (!box.isEmpty()) d_->recorder->fillRect(*this, box, brush);
        return;
    }
    if (brush.style == BrushStyle::Solid) {
        // The intersection is what fillBox requires of its caller, and it also reduces an inverted
        // or off-screen box to nothing.
        d_->fillBox(detail::intersect(box, d_->visibleBounds()), brush.colour);
        return;
    }
    d_->paintBrush(Region::fromRect(detail::intersect(box, d_->visibleBounds())), brush, PenMode::Copy);
}

void Canvas::fillSolidRect(const Rect& r, Colour c) {
    if (d_->recorder) {
        // Sent through fillRect so that a recorder sees an ordinary fill with a solid brush.
        fillRect(r, Brush::solid(c));
        return;
    }
    d_->fillBox(detail::intersect(normalised(r.left, r.top, r.right, r.bottom), d_->visibleBounds()), c);
}

void Canvas::patBlt(const Rect& r, RasterOp op) {
    Rect box = normalised(r.left, r.top, r.right, r.bottom);
    if (d_->recorder) {
        if (!box.isEmpty()) d_->recorder->patBlt(*this, box, op);
        return;
    }
    Region v = d_->visible(Region::fromRect(detail::intersect(box, d_->visibleBounds())));
    if (v.isEmpty()) return;
    // The ternary operation's truth table sits in bits 16 to 23: PATCOPY, 0x00F00021, gives 0xF0.
    auto code = static_cast<std::uint8_t>((static_cast<std::uint32_t>(op) >> 16) & 0xFF);
    bool usesP = detail::rop3UsesPattern(code);
    d_->dirty = true;
    for (int y = v.top(); y < v.bottom(); ++y) {
        std::uint32_t* line = d_->row(y);
        for (const Span& s : v.row(y))
            for (int x = s.x0; x < s.x1; ++x) {
                std::uint32_t p = 0;
                // When the operation uses the brush, pixels the brush leaves open, such as hatch
                // gaps on a transparent background, keep their old value. An operation without a
                // pattern, such as inverting the destination, ignores the brush altogether.
                if (usesP && !d_->brushPixel(d_->brush, x, y, p)) continue;
                // There is no source bitmap here, so the source operand is passed as 0.
                line[x] = detail::rop3(code, p, 0, line[x]) | 0xFF000000u;
            }
    }
}

// ------------------------------------------------------------------ clipping

bool Canvas::setClipPolygon(std::span<const Point> points, FillMode mode) {
    // Fewer than three points enclose no area; the former clip then stays in force and the
    // recorder is not told.
    if (points.size() < 3) return false;
    d_->clip = detail::polygonRegion(points, mode, d_->deviceRect());
    if (d_->recorder) d_->recorder->clipPolygon(*this, points, mode, false);
    return true;
}

bool Canvas::intersectClipPolygon(std::span<const Point> points, FillMode mode) {
    if (points.size() < 3) return false;
    Region r = detail::polygonRegion(points, mode, d_->deviceRect());
    // With no clip set everything was visible, so the new region alone becomes the clip.
    d_->clip = d_->clip ? d_->clip->intersected(r) : r;
    if (d_->recorder) d_->recorder->clipPolygon(*this, points, mode, true);
    return true;
}

void Canvas::setClipRect(const Rect& r) {
    // A rectangle entirely off the device yields an empty clip that hides all drawing; clearClip
    // is the way back to an unrestricted canvas.
    d_->clip = Region::fromRect(detail::intersect(normalised(r.left, r.top, r.right, r.bottom), d_->deviceRect()));
    if (d_->recorder) d_->recorder->clipRect(*this, normalised(r.left, r.top, r.right, r.bottom), false);
}

void Canvas::intersectClipRect(const Rect& r) {
    Rect box = detail::intersect(normalised(r.left, r.top, r.right, r.bottom), d_->deviceRect());
    d_->clip = d_->clip ? d_->clip->intersected(box) : Region::fromRect(box);
    if (d_->recorder) d_->recorder->clipRect(*this, box, true);
}

void Canvas::clearClip() {
    // Removes the clip instead of emptying it, which is the difference between showing everything
    // and showing nothing.
    d_->clip.reset();
    if (d_->recorder) d_->recorder->clipCleared(*this);
}
bool Canvas::hasClip() const { return d_->clip.has_value(); }
Rect Canvas::clipBox() const { return d_->visibleBounds(); }

// Checks the device before the clip, so a true result means that the coordinates fit the image
// when not recording. pixel and setPixel rely on this before they index a row.
bool Canvas::isVisible(int x, int y) const {
    if (!d_->deviceRect().contains(x, y)) return false;
    return !d_->clip || d_->clip->contains(x, y);
}

// ------------------------------------------------------------------ pixels

Colour Canvas::pixel(int x, int y) const {
    // A recording canvas has no drawn pixels to read back, so it gives kInvalidColour, just like a
    // point outside the device or the clip.
    if (d_->recorder || !isVisible(x, y)) return kInvalidColour;
    return fromQRgb(d_->constRow(y)[x]);
}

bool Canvas::setPixel(int x, int y, Colour c) {
    // Hidden points are refused before the recorder is asked, so the return value means the same
    // with and without recording.
    if (!isVisible(x, y)) return false;
    if (d_->recorder) {
        d_->recorder->setPixel(*this, x, y, c);
        return true;
    }
    d_->row(y)[x] = toQRgb(c);
    d_->dirty = true;
    return true;
}

}  // namespace kavro::gdi
