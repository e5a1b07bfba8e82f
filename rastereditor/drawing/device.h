#pragma once
// Drawing an element list on any paint device: an image, a widget from its
// paint event, or a printer page.
class QPaintDevice;

namespace kavro::rdraw {

class TSGElementList;
class TSGGraphicsTransformer;

// Draws every visible element through a canvas on the device. On a printer
// (any paged device) the transformer serves it: Printing is set and its
// printer resolution is the device's, so curves get their printing counts.
void DrawOnDevice(QPaintDevice* device, const TSGElementList& list, TSGGraphicsTransformer& t);

}  // namespace kavro::rdraw
