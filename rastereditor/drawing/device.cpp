/*
 * Draws an element list through a canvas made for the device, after copying a printer's resolution
 * into the caller's transformer, which keeps those settings afterwards, and flushes the canvas
 * once the list is drawn.
 */
#include "rastereditor/drawing/device.h"

#include <QPaintDevice>

#include "platform/gdi/canvas.h"
#include "rastereditor/drawing/elements.h"
#include "rastereditor/drawing/transformer.h"

namespace kavro::rdraw {

void DrawOnDevice(QPaintDevice* device, const TSGElementList& list, TSGGraphicsTransformer& t) {
    auto canvas = gdi::Canvas::forDevice(device);
    if (canvas->isPrinter()) {
        t.Printing = true;
        t.PrinterDpiX = canvas->logicalDpiX();
        t.PrinterDpiY = canvas->logicalDpiY();
    }
    list.Draw(DrawTarget{t, *canvas, nullptr, t.World()}, false, nullptr, false);
    canvas->flush();
}

}  // namespace kavro::rdraw
