#pragma once
// The snap marker bitmaps and the mode glyphs, drawn by code: sixteen
// colours, the lower-left pixel's colour is transparent.
#include <cstdint>
#include <vector>

#include "rastereditor/aids/snapsearch.h"

namespace kavro::gdi {
class Canvas;
}

namespace kavro::raids {

struct SnapBitmap {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint32_t> Pixels;  // 0x00BBGGRR, row by row from the top
    std::uint32_t At(int x, int y) const { return Pixels[static_cast<std::size_t>(y * Width + x)]; }
    std::uint32_t Transparent() const { return At(0, Height - 1); }
};

// 19 x 19: a yellow X (focused) and a dotted cross (unfocused).
const SnapBitmap& FocusedMarker();
const SnapBitmap& UnfocusedMarker();
// 19 x 17, one for each snap mode.
const SnapBitmap& ModeGlyph(TSGOsnapSetting mode);

// Every pixel but the transparent ones, top-left corner at (x, y).
void DrawTransparent(gdi::Canvas& canvas, const SnapBitmap& b, int x, int y);

}  // namespace kavro::raids
