#pragma once
// Drawing a line style along a horizontal segment, as the pickers and the
// element dialogs show it: style 1 a plain black line, styles 2 and up the
// set's pattern in black; style 0 or a style the set lacks draws nothing.
#include <QImage>
#include <cstdint>

class Trysuj;

namespace kavro::linepicker {

void DrawStyleStroke(Trysuj& renderer, int style, int set, int x1, int x2, int y);

// An image of `width` by `height` with `draw` applied through a renderer at
// the screen's resolution; the image starts white.
template <typename F>
QImage RenderPreview(int width, int height, F&& draw);
QImage RenderPreviewImpl(int width, int height, void (*draw)(void*, Trysuj&), void* context);

template <typename F>
QImage RenderPreview(int width, int height, F&& draw) {
    return RenderPreviewImpl(
        width, height, [](void* c, Trysuj& r) { (*static_cast<F*>(c))(r); }, &draw);
}

}  // namespace kavro::linepicker
