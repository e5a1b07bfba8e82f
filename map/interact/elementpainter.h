#pragma once
// Painting one map element onto the view image after an edit, without a
// full redraw: in its colours, or in the map's background colour to take it
// off the image. Kind letters: a b d e h l o u w z (objects of o), s (a text
// leader), c (a boundary segment of cz), n (a text), p (a point).
#include <cstdint>

#include "map/render/trysuj.h"

class Ttabele;

namespace kavro::interact {

struct PaintContext {
    Trysuj* Renderer = nullptr;  // draws on the view image; its BackgroundColour is the map's
    Ttabele* Table = nullptr;
    kavro::gdi::Rect Clip;       // the view rectangle
    bool DarkBackground = false; // the contrast colour is white, else black
};

// The element painted (kind lower case) or erased (kind upper case) in the
// colour of its layer (a text: its own colour when it has one). Nothing when
// the element or its layer is missing; leaders paint nothing here. Returns
// whether anything was drawn. Reads through cursors of its own; the table's
// cursors and the selection marks are left alone.
bool DrawElement(const PaintContext& context, std::int64_t id, char kind);

// The element in `colour` (0 and 0xFFFFFF become the contrast colour), or in
// the background colour when `erase` is set. Objects take their own colour
// and line type where they have them, as the full redraw does.
bool PaintElement(const PaintContext& context, std::int64_t id, char kind, bool erase, Trysuj::Colour colour);

}  // namespace kavro::interact
