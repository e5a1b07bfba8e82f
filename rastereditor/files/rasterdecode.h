#pragma once
// The raster editor's readers and writers of each format, below the file
// dispatch of rasterfiles.h: pixels in the raster's own format (1 bit as
// Mono with its two colours, 4 and 8 bits as Indexed8, colour as RGB888 or
// RGB32; pictures with transparency drawn on white).
#include <QImage>
#include <cstdint>
#include <string>

#include "rastereditor/files/sidefiles.h"

namespace kavro::rastereditor {

// Largest picture a reader makes (pixels).
inline constexpr std::int64_t kMaxRasterPixels = 1'500'000'000;

// TIFF through libtiff, by rows of strips or tiles. `error` says why the
// image is null.
QImage ReadTiffImage(const std::string& fileName, std::string& error, std::int64_t maxPixels = kMaxRasterPixels);
QImage DecodeTiffImage(const std::string& bytes, std::string& error, std::int64_t maxPixels = kMaxRasterPixels);

// RCF rows widened or lengthened to square pixels, and its placement.
QImage ReadRcfImage(const std::string& fileName, EditorGeoref& georef, std::string& error,
                    std::int64_t maxPixels = kMaxRasterPixels);
QImage DecodeRcfImage(const std::string& bytes, EditorGeoref& georef, std::string& error,
                      std::int64_t maxPixels = kMaxRasterPixels);

// A WMF or EMF drawn at its own size (96 pixels an inch) on white.
QImage DecodeMetafileImage(const std::string& bytes, std::string& error, std::int64_t maxPixels = kMaxRasterPixels);

// BMP, PNG, JPEG, GIF and ICO through Qt's readers: `format` "BMP", "PNG", ...
QImage DecodeQtImage(const std::string& bytes, const char* format, std::string& error,
                     std::int64_t maxPixels = kMaxRasterPixels);
QImage ReadQtImage(const std::string& fileName, const char* format, std::string& error,
                   std::int64_t maxPixels = kMaxRasterPixels);
// What Qt decodes turned into the editor's formats.
QImage EditorImage(QImage image);

// The writers, to a file that the caller renames into place. Throw
// kavro::RasterError with a Polish message.
void WriteTiffImage(const QImage& image, const std::string& fileName, int compression, int jpegQuality);
void WriteGifImage(const QImage& image, const std::string& fileName);
std::string EncodeEmf(const QImage& image);
std::string EncodeWmf(const QImage& image);
// The RCF written in place (through its own temporary file): `colours` 2,
// 16, 256, -16 or -256.
void WriteRcfImage(const QImage& image, const std::string& fileName, const EditorGeoref& georef, int colours);

// A picture turned by a quarter turn clockwise, in its own format.
QImage QuarterTurnClockwise(const QImage& image);

}  // namespace kavro::rastereditor
