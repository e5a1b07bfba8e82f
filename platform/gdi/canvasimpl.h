#pragma once
// The canvas's state and its painting of pixel sets (shared by the sources
// of the canvas).
#include <QImage>

#include <memory>
#include <optional>
#include <vector>

#include "platform/gdi/canvas.h"
#include "platform/gdi/raster.h"
#include "platform/gdi/region.h"

class QPaintDevice;

namespace kavro::gdi {

struct Canvas::Impl {
    QImage* img = nullptr;
    std::unique_ptr<QImage> owned;
    QPaintDevice* device = nullptr;  // a device that is no image, painted by flush()
    bool dirty = false;
    int dpiX = 96;
    int dpiY = 96;
    bool printer = false;
    // A recording canvas: its device size, and where its primitives go.
    CanvasRecorder* recorder = nullptr;
    Rect recordedDevice;

    Pen pen;
    Brush brush;
    Point brushOrigin;
    BackgroundMode bkMode = BackgroundMode::Transparent;
    Colour bkColour = kWhite;
    Font font;
    Colour textColour = kBlack;
    unsigned textAlign = 0;
    Point position;
    long long dashPhase = 0;
    std::optional<detail::Region> clip;

    struct State {
        Pen pen;
        Brush brush;
        Point brushOrigin;
        BackgroundMode bkMode;
        Colour bkColour;
        Font font;
        Colour textColour;
        unsigned textAlign;
        Point position;
        long long dashPhase;
        std::optional<detail::Region> clip;
    };
    std::vector<State> saved;
    // Pixels of the one-pixel lines being stroked, kept to spare allocations.
    std::vector<Point> lineOn, lineOff;

    Rect deviceRect() const;
    // The device rectangle cut to the clip's bounds.
    Rect visibleBounds() const;
    // The part of a shape inside the device and the clip.
    detail::Region visible(const detail::Region& shape) const;

    std::uint32_t* row(int y) { return reinterpret_cast<std::uint32_t*>(img->scanLine(y)); }
    // The rows of the image for a run of writes: scanLine() checks and
    // detaches the image on every call, bits() once.
    struct Rows {
        uchar* bits;
        qsizetype stride;
        std::uint32_t* operator[](int y) const { return reinterpret_cast<std::uint32_t*>(bits + y * stride); }
    };
    Rows rows() { return Rows{img->bits(), img->bytesPerLine()}; }
    const std::uint32_t* constRow(int y) const { return reinterpret_cast<const std::uint32_t*>(img->constScanLine(y)); }

    // Painting of pixel sets through the clip with a binary raster operation.
    void paintSolid(const detail::Region& shape, Colour c, PenMode mode);
    void paintBrush(const detail::Region& shape, const Brush& b, PenMode mode);
    // Fills a box (already cut to the device and the clip's bounds) in copy
    // mode through the clip, without building a region.
    void fillBox(const Rect& box, Colour c);
    // The brush's pixel at (x, y) as 0x00RRGGBB; false where the brush draws
    // nothing (clear, or a hatch gap in transparent mode).
    bool brushPixel(const Brush& b, int x, int y, std::uint32_t& out) const;

    // Pixels of the pen along a polyline: dots and, in opaque mode, gaps.
    struct PenPixels {
        detail::Region on;
        detail::Region gap;
        bool empty() const { return on.isEmpty() && gap.isEmpty(); }
    };
    PenPixels penPolyline(std::span<const Point> points, bool closed, long long& phase) const;
    void paintPen(const PenPixels& px);
    // Paints `band` moved by `by` in colour c in copy mode, cut to the
    // device and the clip, without building the moved region.
    void paintBand(const detail::SegmentBand& band, Point by, Colour c);
    // Strokes the open segment a-b with a wide pen from its kept band; false
    // (nothing drawn) when the band is not kept.
    bool strokeWideSegment(Point a, Point b);
    // Strokes a polyline with the pen: straight onto the pixels for a
    // one-pixel pen in copy mode (where drawing a pixel twice changes
    // nothing), through pixel sets otherwise.
    void stroke(std::span<const Point> points, bool closed, long long& phase);
};

}  // namespace kavro::gdi
