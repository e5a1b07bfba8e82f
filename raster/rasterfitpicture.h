#pragma once
// A picture of any common format written as an uncompressed 24-bit
// bottom-up BMP, the form the fitting window draws and rotates.
#include <string>

namespace kavro::raster {

// TIFF through the TIFF reader (row by row), PCX and CIT through our own
// decoders, other formats through Qt's image readers. False, with the reason in `error`, when the picture cannot
// be read or the BMP cannot be written; bmpFile is then not left half-written.
bool ConvertPictureToBmp(const std::string& picture, const std::string& bmpFile, std::string& error);

// Width and height from a BMP header ("BM", then the 32-bit integers at byte
// 18 and 22); 0 and 0 for anything else, or for sizes that are not positive.
void ReadBmpSize(const std::string& file, int& width, int& height);

}  // namespace kavro::raster
