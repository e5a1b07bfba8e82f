/*
 * Draws line style samples into an image: RenderPreviewImpl makes the white image, a canvas on it
 * and a renderer, then runs the callback once, and a callback can use DrawStyleStroke for its
 * strokes.
 */
#include "map/templates/linepreview.h"

#include "map/graphics/graphics.h"
#include "map/render/trysuj.h"
#include "map/symbols/drawinglibraries.h"
#include "platform/gdi/canvas.h"

namespace kavro::linepicker {

void DrawStyleStroke(Trysuj& r, int style, int set, int x1, int x2, int y) {
    kavro::gdi::Canvas& cv = *r.Canvas;
    cv.setPenColour(kavro::gdi::kBlack);
    cv.setPenWidth(1);
    cv.setPenStyle(kavro::gdi::PenStyle::Solid);
    if (style == 1) {
        cv.moveTo(x1, y);
        cv.lineTo(x2, y);
        return;
    }
    const auto sets = LineStyleSets();
    // The set is checked before it indexes sets; style 1 has already returned, so it needs no
    // loaded set.
    if (style < 2 || set < 0 || static_cast<std::size_t>(set) >= sets.size() ||
        style > sets[static_cast<std::size_t>(set)].LastStyleNo)
        return;
    double phase = 0;
    r.DrawStyledSegment(static_cast<std::uint8_t>(style), static_cast<std::uint8_t>(set), x1, y, x2, y, phase);
}

QImage RenderPreviewImpl(int width, int height, void (*draw)(void*, Trysuj&), void* context) {
    QImage image(std::max(1, width), std::max(1, height), QImage::Format_RGB32);
    image.fill(Qt::white);
    auto canvas = kavro::gdi::Canvas::forImage(&image);
    const int dpi = ScreenPixelsPerInch > 0 ? ScreenPixelsPerInch : 96;
    Trysuj r(canvas.get(), nullptr, dpi, dpi, 0, TrysujOptions{});
    r.SetScale(500);
    draw(context, r);
    // The canvas ends before the image is handed back.
    canvas.reset();
    return image;
}

}  // namespace kavro::linepicker
