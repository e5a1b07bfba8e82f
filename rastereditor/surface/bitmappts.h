#pragma once
// The "CF_BITMAP_PTS" clipboard block: an outline and the selection's
// bitmap as a BMP file, back to back. Any program may put such a block on
// the clipboard, so the reader trusts nothing in it.
#include <QImage>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rastereditor/drawing/geometry.h"

namespace kavro::rsurface {

inline constexpr const char* kBitmapPtsMime = "application/x-kavro-cf-bitmap-pts";
inline constexpr const char* kSGDataMime = "application/x-kavro-cf-sgdata";

struct BitmapPts {
    std::vector<rdraw::TSGPoint> outline;
    QImage bitmap;
};

// The block's bytes: N, N points (X, Y as doubles), the BMP file.
std::string WriteBitmapPts(const BitmapPts& b);
// std::nullopt for a block that is short, whose count exceeds what the
// block holds, or whose bitmap header disagrees with its bytes.
std::optional<BitmapPts> ReadBitmapPts(std::string_view block);

// The BMP file of an image in its own depth (1, 4, 8 bits with a palette, 24, 32).
std::string BmpBytes(const QImage& image);
// A BMP file checked against its own header before it is decoded.
std::optional<QImage> ReadBmp(std::string_view bytes);

}  // namespace kavro::rsurface
