#pragma once
// Drawing part of a BMP file pixel by pixel, straight from a stream.
#include <cstdint>
#include <iosfwd>

namespace kavro::gdi {
class Canvas;
}

// Draws the source rectangle (sourceLeft, sourceTop counted from the top of
// the picture, sourceWidth x sourceHeight; a width or height of 0 means the
// whole picture) of an uncompressed bottom-up BMP of 1, 4, 8 or 24 bits per
// pixel, stretched onto the target rectangle (x0, y0, targetWidth x
// targetHeight): each target pixel takes the source pixel under its centre.
// White pixels are transparent; the others are drawn in `colour` when it is
// 0 or more, else in their own colour. The BMP starts at the stream's current
// position and is read through a 32 KB window, so a large file is never
// loaded whole. Anything else (no "BM", other depths, a damaged header) draws
// nothing; bytes the stream does not hold read as white.
void DrawBmpFromStream(kavro::gdi::Canvas& dc, std::int32_t x0, std::int32_t y0, std::int32_t targetWidth,
                       std::int32_t targetHeight, std::istream& stream, std::int32_t sourceLeft,
                       std::int32_t sourceTop, std::int32_t sourceWidth, std::int32_t sourceHeight,
                       std::int32_t colour);
