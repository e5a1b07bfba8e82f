#include "raster/g4writer.h"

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

// The file grows in memory; libtiff seeks back to patch the directory.
struct MemoryFile {
    std::string bytes;
    toff_t pos = 0;
};

tmsize_t readMem(thandle_t h, void* buf, tmsize_t size) {
    auto* f = static_cast<MemoryFile*>(h);
    if (f->pos >= f->bytes.size()) return 0;
    const tmsize_t n = std::min<tmsize_t>(size, static_cast<tmsize_t>(f->bytes.size() - f->pos));
    std::memcpy(buf, f->bytes.data() + f->pos, static_cast<std::size_t>(n));
    f->pos += static_cast<toff_t>(n);
    return n;
}

tmsize_t writeMem(thandle_t h, void* buf, tmsize_t size) {
    auto* f = static_cast<MemoryFile*>(h);
    const std::size_t end = static_cast<std::size_t>(f->pos) + static_cast<std::size_t>(size);
    if (end > f->bytes.size()) f->bytes.resize(end);
    std::memcpy(f->bytes.data() + f->pos, buf, static_cast<std::size_t>(size));
    f->pos = end;
    return size;
}

toff_t seekMem(thandle_t h, toff_t off, int whence) {
    auto* f = static_cast<MemoryFile*>(h);
    toff_t base = 0;
    if (whence == SEEK_CUR) base = f->pos;
    if (whence == SEEK_END) base = f->bytes.size();
    f->pos = base + off;
    return f->pos;
}

int closeMem(thandle_t) { return 0; }
toff_t sizeMem(thandle_t h) { return static_cast<MemoryFile*>(h)->bytes.size(); }
int mapMem(thandle_t, void**, toff_t*) { return 0; }
void unmapMem(thandle_t, void*, toff_t) {}

int quiet(TIFF*, void*, const char*, const char*, va_list) { return 1; }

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
    if (ok && dpi > 0)
        ok = TIFFSetField(tif, TIFFTAG_XRESOLUTION, static_cast<float>(dpi)) &&
             TIFFSetField(tif, TIFFTAG_YRESOLUTION, static_cast<float>(dpi)) &&
             TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    // libtiff's scanline writer wants a buffer it may change.
    std::vector<std::uint8_t> line(static_cast<std::size_t>((width + 7) / 8));
    for (int y = 0; ok && y < height; ++y) {
        const std::uint8_t* src = row(y);
        if (!src) return false;
        std::memcpy(line.data(), src, line.size());
        ok = TIFFWriteScanline(tif, line.data(), static_cast<std::uint32_t>(y), 0) == 1;
    }
    return ok && TIFFWriteDirectory(tif) == 1;
}

TIFFOpenOptions* quietOptions() {
    TIFFOpenOptions* o = TIFFOpenOptionsAlloc();
    TIFFOpenOptionsSetErrorHandlerExtR(o, quiet, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(o, quiet, nullptr);
    return o;
}

// Closes the file however the writing ends (a row may throw).
struct Closer {
    TIFF* tif;
    ~Closer() {
        if (tif) TIFFClose(tif);
    }
};

}  // namespace

std::string EncodeG4Tiff(int width, int height, const BilevelRow& row, double dpi) {
    if (width <= 0 || height <= 0 || !row) return {};
    MemoryFile file;
    TIFFOpenOptions* o = quietOptions();
    TIFF* tif = TIFFClientOpenExt("memory", "w", &file, readMem, writeMem, seekMem, closeMem, sizeMem, mapMem,
                                  unmapMem, o);
    TIFFOpenOptionsFree(o);
    if (!tif) return {};
    Closer closer{tif};
    const bool ok = writeG4(tif, width, height, row, dpi);
    closer.tif = nullptr;
    TIFFClose(tif);
    return ok ? std::move(file.bytes) : std::string();
}

bool WriteG4Tiff(const std::string& fileName, int width, int height, const BilevelRow& row, double dpi) {
    if (width <= 0 || height <= 0 || !row) return false;
    TIFFOpenOptions* o = quietOptions();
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
