#pragma once
// Windows metafiles (WMF, with or without the placeable header, and EMF)
// played onto a QPainter: the records that reports and drawings hold
// (lines, polygons, rectangles, ellipses, paths, text, pens, brushes, fonts,
// the window and viewport, transforms, DIB bitmaps). Other records are
// skipped; nothing is ever allocated from a size field without a limit.
#include <cstddef>
#include <optional>
#include <string_view>

#include <QImage>
#include <QSize>
#include <QSizeF>

namespace kavro::metafile {

enum class Format { Wmf, Emf };

// Longer files and more records are not played.
inline constexpr std::size_t kMaxBytes = std::size_t(64) << 20;
inline constexpr std::size_t kMaxRecords = 1000000;
// Largest image render() makes, and largest bitmap a record may hold.
inline constexpr int kMaxSide = 8192;
inline constexpr long long kMaxPixels = 16LL << 20;
// Points of one polygon, polyline or path.
inline constexpr std::size_t kMaxPoints = 1 << 20;

// The format the bytes begin with: EMF, WMF with a placeable header, or a
// standard WMF header; none for anything else.
std::optional<Format> detect(std::string_view bytes);

// The picture's own size in hundredths of a millimetre: the placeable
// header's box at its units per inch, or the EMF frame. None when the file
// does not give one (a plain WMF) or cannot be read.
std::optional<QSizeF> naturalSize(Format format, std::string_view bytes);

// A WMF without its placeable header (the form RTF keeps); the bytes as
// they are when they have none.
std::string_view standardWmf(std::string_view bytes);

// The metafile drawn to fill an image of `size` pixels on a transparent
// background. A null image when the size is empty or too large, or the
// bytes are not a metafile of that format.
QImage render(Format format, std::string_view bytes, QSize size);

}  // namespace kavro::metafile
