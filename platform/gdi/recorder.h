#pragma once
// What a recording canvas (Canvas::recording) hands on in place of painting:
// each primitive in device pixels, as the canvas was asked to draw it. The
// drawing state (pen, brush, font, text colour and alignment, background)
// is read from the canvas passed along; the clip arrives as its changes.
// A metafile writer is one.
#include <span>
#include <string_view>

#include "platform/gdi/canvas.h"

class QImage;

namespace kavro::gdi {

class CanvasRecorder {
public:
    virtual ~CanvasRecorder() = default;

    // A line from the current position; `from` is that position.
    virtual void lineTo(const Canvas& c, Point from, Point to) = 0;
    virtual void polyline(const Canvas& c, std::span<const Point> points) = 0;
    // Counts already cut to the points and below 2 left out.
    virtual void polyPolyline(const Canvas& c, std::span<const Point> points, std::span<const int> counts) = 0;
    enum class Parts { FillAndBorder, Fill, Border };
    virtual void polygon(const Canvas& c, std::span<const Point> points, FillMode mode, Parts parts) = 0;
    // Boxes come put right (left <= right, top <= bottom) and not empty.
    virtual void rectangle(const Canvas& c, const Rect& box) = 0;
    virtual void ellipse(const Canvas& c, const Rect& box) = 0;
    virtual void arc(const Canvas& c, const Rect& box, Point start, Point end) = 0;
    virtual void fillRect(const Canvas& c, const Rect& box, const Brush& brush) = 0;
    virtual void patBlt(const Canvas& c, const Rect& box, RasterOp op) = 0;
    // A picture (RGB32) stretched onto the rectangle; a negative width or
    // height mirrors it.
    virtual void image(const Canvas& c, const Rect& target, bool mirrorX, bool mirrorY, const QImage& picture,
                       RasterOp op) = 0;
    virtual void setPixel(const Canvas& c, int x, int y, Colour colour) = 0;
    virtual void textOut(const Canvas& c, int x, int y, std::string_view utf8) = 0;

    // The clip: a polygon or rectangle set or intersected, the clip removed,
    // and the saved states (the depth after save, the depth left by restore).
    virtual void clipPolygon(const Canvas& c, std::span<const Point> points, FillMode mode, bool intersect) = 0;
    virtual void clipRect(const Canvas& c, const Rect& box, bool intersect) = 0;
    virtual void clipCleared(const Canvas& c) = 0;
    virtual void saved(const Canvas& c, int depth) = 0;
    virtual void restored(const Canvas& c, int depth) = 0;
};

}  // namespace kavro::gdi
