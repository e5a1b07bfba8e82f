/*
 * Decodes a TIFF held in memory into a QImage, with libtiff reading through callbacks over a byte
 * view and its read position. The image size is checked against fixed limits and the caller's
 * before pixel storage is allocated. Untiled one-bit pages, white or black at zero, are copied row
 * by row into a two-colour image; other layouts go through libtiff's RGBA decoding. Both paths
 * give a null image when they fail.
 */
#include "raster/tiffpicture.h"

#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <vector>

namespace kavro::raster {
namespace {

// A seek may leave `at` beyond the end; readProc then returns 0, as at the end of a file.
struct Memory {
    std::string_view bytes;
    toff_t at = 0;
};

tsize_t readProc(thandle_t h, tdata_t buf, tsize_t size) {
    auto* m = static_cast<Memory*>(h);
    if (size <= 0 || m->at >= m->bytes.size()) return 0;
    const auto n = std::min<toff_t>(static_cast<toff_t>(size), m->bytes.size() - m->at);
    std::memcpy(buf, m->bytes.data() + m->at, n);
    m->at += n;
    return static_cast<tsize_t>(n);
}
tsize_t writeProc(thandle_t, tdata_t, tsize_t) { return -1; }
// toff_t is unsigned, so a step back arrives as a huge number: with 100 bytes, SEEK_END and -8
// give 2^64 - 8, which is refused.
toff_t seekProc(thandle_t h, toff_t off, int whence) {
    auto* m = static_cast<Memory*>(h);
    toff_t base = whence == SEEK_CUR ? m->at : whence == SEEK_END ? m->bytes.size() : 0;
    // Offsets come from the file: a seek out of range fails instead of wrapping.
    if (off > static_cast<toff_t>(-1) - base) return static_cast<toff_t>(-1);
    m->at = base + off;
    return m->at;
}
int closeProc(thandle_t) { return 0; }
toff_t sizeProc(thandle_t h) { return static_cast<Memory*>(h)->bytes.size(); }
// Returning 0 declines memory mapping, so libtiff fetches its data through readProc.
int mapProc(thandle_t, tdata_t*, toff_t*) { return 0; }
void unmapProc(thandle_t, tdata_t, toff_t) {}

void quiet(const char*, const char*, va_list) {}

struct Handle {
    TIFF* t = nullptr;
    ~Handle() {
        if (t) TIFFClose(t);
    }
};

}  // namespace

QImage DecodeTiffPicture(std::string_view bytes, std::int64_t maxPixels) {
    if (bytes.size() < 8) return {};
    TIFFSetErrorHandler(quiet);
    TIFFSetWarningHandler(quiet);
    // Declared before the handle: destructors run in reverse, so TIFFClose still finds its Memory
    // alive on every return.
    Memory m{bytes, 0};
    Handle h;
    h.t = TIFFClientOpen("document", "rm", &m, readProc, writeProc, seekProc, closeProc, sizeProc, mapProc, unmapProc);
    if (!h.t) return {};
    std::uint32_t w = 0, ht = 0;
    std::uint16_t bits = 1, samples = 1, photometric = PHOTOMETRIC_MINISWHITE, planar = PLANARCONFIG_CONTIG;
    if (!TIFFGetField(h.t, TIFFTAG_IMAGEWIDTH, &w) || !TIFFGetField(h.t, TIFFTAG_IMAGELENGTH, &ht)) return {};
    // With both sides at most 2^20 the product below stays within 2^40, and the casts to int lose
    // nothing.
    if (w == 0 || ht == 0 || w > 1u << 20 || ht > 1u << 20) return {};
    if (static_cast<std::int64_t>(w) * ht > maxPixels) return {};
    TIFFGetFieldDefaulted(h.t, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(h.t, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(h.t, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetField(h.t, TIFFTAG_PHOTOMETRIC, &photometric);
    const int width = static_cast<int>(w), height = static_cast<int>(ht);
    if (bits == 1 && samples == 1 && !TIFFIsTiled(h.t) &&
        (photometric == PHOTOMETRIC_MINISWHITE || photometric == PHOTOMETRIC_MINISBLACK)) {
        const tmsize_t line = TIFFScanlineSize(h.t);
        if (line < (width + 7) / 8) return {};
        QImage img(width, height, QImage::Format_Mono);
        if (img.isNull()) return {};
        // Index 1 is a set bit: black where 1 means black.
        const bool setIsBlack = photometric == PHOTOMETRIC_MINISWHITE;
        img.setColorTable({setIsBlack ? qRgb(255, 255, 255) : qRgb(0, 0, 0), setIsBlack ? qRgb(0, 0, 0) : qRgb(255, 255, 255)});
        std::vector<unsigned char> buf(static_cast<std::size_t>(line));
        for (int y = 0; y < height; ++y) {
            if (TIFFReadScanline(h.t, buf.data(), static_cast<std::uint32_t>(y), 0) < 0) return {};
            // Only the bytes holding pixels are copied, 2 for a width of 10, because libtiff's
            // line and QImage's padded line may differ in length.
            std::memcpy(img.scanLine(y), buf.data(), static_cast<std::size_t>((width + 7) / 8));
        }
        return img;
    }
    QImage img(width, height, QImage::Format_ARGB32);
    if (img.isNull()) return {};
    // libtiff's RGBA words are R, G, B, A from the low byte up.
    std::vector<std::uint32_t> raster(static_cast<std::size_t>(w) * ht);
    // The top-left orientation puts row 0 at the top, as scanLine counts; the last 0 asks libtiff
    // to carry on past decoding errors.
    if (!TIFFReadRGBAImageOriented(h.t, w, ht, raster.data(), ORIENTATION_TOPLEFT, 0)) return {};
    for (int y = 0; y < height; ++y) {
        auto* dst = reinterpret_cast<QRgb*>(img.scanLine(y));
        const std::uint32_t* src = raster.data() + static_cast<std::size_t>(y) * w;
        for (int x = 0; x < width; ++x)
            dst[x] = qRgba(TIFFGetR(src[x]), TIFFGetG(src[x]), TIFFGetB(src[x]), TIFFGetA(src[x]));
    }
    return img;
}

}  // namespace kavro::raster
