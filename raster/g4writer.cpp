/*
 * Encodes a bilevel picture as a group 4 TIFF, either into memory or straight into a file. Both
 * entry points check the size and the row callback, open a libtiff handle with silent handlers and
 * pass it to one shared routine that sets the tags, pulls the rows from top to bottom and writes
 * the directory. Closing the handle stays with the entry points, as does discarding the result of
 * a failed run.
 */
#include "raster/g4writer.h"

#include "raster/tiffmemory.h"

#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

namespace kavro::raster {
namespace {

using tiffmemory::MemoryFile;

// A non-zero result tells libtiff that the message is dealt with, so its global handlers are not
// called.
int quiet(TIFF*, void*, const char*, const char*, va_list) { return 1; }

TIFFOpenOptions* quietOptions() {
    TIFFOpenOptions* o = TIFFOpenOptionsAlloc();
    TIFFOpenOptionsSetErrorHandlerExtR(o, quiet, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(o, quiet, nullptr);
    return o;
}

// Tags, rows and directory of the picture into an open file; the caller
// closes it.
bool writeG4(TIFF* tif, int width, int height, const BilevelRow& row, double dpi) {
    bool ok = TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(width)) &&
              TIFFSetField(tif, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(height)) &&
              TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, static_cast<std::uint16_t>(1)) &&
              TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, static_cast<std::uint16_t>(1)) &&
              TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) &&
              TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE) &&
              TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4) &&
              TIFFSetField(tif, TIFFTAG_FILLORDER, FILLORDER_MSB2LSB) &&
              TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, static_cast<std::uint32_t>(64));
    // Without a positive dpi the file carries no resolution tags at all.
    if (ok && dpi > 0)
        ok = TIFFSetField(tif, TIFFTAG_XRESOLUTION, static_cast<float>(dpi)) &&
             TIFFSetField(tif, TIFFTAG_YRESOLUTION, static_cast<float>(dpi)) &&
             TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    // libtiff's scanline writer wants a buffer it may change.
    std::vector<std::uint8_t> line(static_cast<std::size_t>((width + 7) / 8));
    // Rows are requested strictly in ascending order and each is copied before the next request,
    // so the callback may reuse one buffer.
    for (int y = 0; ok && y < height; ++y) {
        const std::uint8_t* src = row(y);
        // A null row abandons the picture; the callers then drop what was written so far.
        if (!src) return false;
        std::memcpy(line.data(), src, line.size());
        ok = TIFFWriteScanline(tif, line.data(), static_cast<std::uint32_t>(y), 0) == 1;
    }
    return ok && TIFFWriteDirectory(tif) == 1;
}

// Closes the file however the writing ends (a row may throw).
struct Closer {
    // Set to null before a regular close, so that the destructor does not close the handle a
    // second time.
    TIFF* tif;
    ~Closer() {
        if (tif) TIFFClose(tif);
    }
};

}  // namespace

std::string EncodeG4Tiff(int width, int height, const BilevelRow& row, double dpi) {
    if (width <= 0 || height <= 0 || !row) return {};
    MemoryFile file;
    TIFF* tif = tiffmemory::openMemory(file, "memory", "w", quiet, nullptr);
    if (!tif) return {};
    Closer closer{tif};
    const bool ok = writeG4(tif, width, height, row, dpi);
    // The handle must be closed before the bytes are moved out, since closing may still write to
    // the memory file.
    closer.tif = nullptr;
    TIFFClose(tif);
    return ok ? std::move(file.bytes) : std::string();
}

bool WriteG4Tiff(const std::string& fileName, int width, int height, const BilevelRow& row, double dpi) {
    if (width <= 0 || height <= 0 || !row) return false;
    TIFFOpenOptions* o = quietOptions();
    // Classic TIFF offsets have 32 bits, so the choice is made from the raw size: 200000 x 150000
    // pixels give 25000 * 150000 = 3.75e9 bytes and open as BigTIFF.
    const double rawBytes = static_cast<double>((width + 7) / 8) * height;
    TIFF* tif = TIFFOpenExt(fileName.c_str(), rawBytes > 3.5e9 ? "w8" : "w", o);
    TIFFOpenOptionsFree(o);
    if (!tif) return false;
    bool ok = false;
    try {
        Closer closer{tif};
        ok = writeG4(tif, width, height, row, dpi);
        closer.tif = nullptr;
        TIFFClose(tif);
    } catch (...) {
        // Unwinding has already closed the handle here, and the error_code overload keeps a failed
        // removal from replacing the exception in flight.
        std::error_code ec;
        std::filesystem::remove(fileName, ec);
        throw;
    }
    if (!ok) {
        std::error_code ec;
        std::filesystem::remove(fileName, ec);
    }
    return ok;
}

}  // namespace kavro::raster
