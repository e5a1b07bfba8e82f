#pragma once
// One item of an owner-drawn list: a symbol block in miniature or a line
// style as a short horizontal line, drawn into the item's rectangle.
#include "platform/gdi/canvas.h"

namespace kavro::rdraw {

class TSGBlocks;
class TSGGraphicsTransformer;

// Caption colours of list items: selected and plain.
inline constexpr gdi::Colour kListHighlightText = 0xFFFFFF;
inline constexpr gdi::Colour kListCaptionText = 0x808080;

struct ListItemLook {
    bool drawEdge = false;
    bool fill = true;
    bool withName = true;
    bool hexadecimal = false;
    bool withNumber = true;
    gdi::Colour background = gdi::kWhite;
    bool selected = false;
};

// Block `number` of `blocks`; nothing at all for a number outside the list.
// The transformer is the caller's scratch one: its device rectangle and
// world window are set here.
void DrawBlockListItem(const TSGBlocks& blocks, TSGGraphicsTransformer& t, gdi::Canvas& canvas,
                       const ListItemLook& look, const gdi::Rect& rect, int number);

// Style 0-6 a pen style, 7 + n raster line type n of SGRasterLineTypes (only
// fill and edge when it does not exist).
void DrawLineTypeListItem(TSGGraphicsTransformer& t, gdi::Canvas& canvas, int style, const ListItemLook& look,
                          double lineWidth, gdi::Colour lineColour, const gdi::Rect& rect);

}  // namespace kavro::rdraw
