/*
 * Writes a picture, supplied row by row through a callback, as a TIFF in one of the compressions
 * numbered 0 to 7. The request is checked first; Group 4 then goes to the shared bilevel writer
 * and the rest to libtiff. Large LZW pictures are compressed in strips on several threads, others
 * are written scanline by scanline. Fax rows are inverted where needed so that a set bit is the
 * dark one. On the libtiff path the first error message is kept for the caller, and a file left
 * unfinished is removed.
 */
#include "raster/tiffwriter.h"

#include <tiffio.h>

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "raster/g4writer.h"
#include "raster/tiffmemory.h"

namespace kavro::raster {

namespace tiffwriter_detail {

// An empty text means that no error was reported; WriteTiffRows relies on this when it decides
// whether the file is good.
struct Errors {
    std::string text;
};

// Keeps the first message only, as later ones tend to follow from it, cut to 511 characters.
// Returning 1 tells libtiff that the message is dealt with, so its global handler is not called as
// well.
int collect(TIFF*, void* user, const char* module, const char* fmt, va_list ap) {
    char buf[512];
    std::vsnprintf(buf, sizeof buf, fmt, ap);
    auto* e = static_cast<Errors*>(user);
    if (e->text.empty()) e->text = std::string(module ? module : "") + ": " + buf;
    return 1;
}
int ignore(TIFF*, void*, const char*, const char*, va_list) { return 1; }

// The error_code form keeps a failed removal from throwing, which matters because Closer calls
// this from its destructor.
void removeQuietly(const std::string& f) {
    std::error_code ec;
    std::filesystem::remove(f, ec);
}

// Weighted brightness from 0 to 255, red in the low byte. The weights add up to 1000, so white
// gives 255 and pure red 255 * 299 / 1000 = 76.
int grey(TColor c) { return (int(c & 0xFF) * 299 + int((c >> 8) & 0xFF) * 587 + int((c >> 16) & 0xFF) * 114) / 1000; }

// Whether 1-bit rows must be inverted to read "a set bit is black".
bool invertForFax(const TiffRowFormat& f) {
    switch (f.Pixels) {
    case TiffPixels::MinIsBlack1: return true;
    case TiffPixels::Palette1: {
        // The darker colour has to end up as the set bit: a palette of black, white gives 255 > 0
        // and is inverted. Missing entries count as black, and equal greys leave the rows as they
        // are.
        const TColor c0 = f.Palette.size() > 0 ? f.Palette[0] : 0, c1 = f.Palette.size() > 1 ? f.Palette[1] : 0;
        return grey(c1) > grey(c0);
    }
    default: return false;
    }
}

std::uint16_t compressionTag(int list) {
    switch (list) {
    case 1: return COMPRESSION_CCITTRLE;
    // 2 and 3 share a tag; setFields tells them apart by adding the two-dimensional option for 3.
    case 2:
    case 3: return COMPRESSION_CCITTFAX3;
    case 4: return COMPRESSION_CCITTFAX4;
    case 5: return COMPRESSION_LZW;
    case 6: return COMPRESSION_JPEG;
    case 7: return COMPRESSION_PACKBITS;
    default: return COMPRESSION_NONE;
    }
}

bool isFax(int compression) { return compression >= 1 && compression <= 4; }

}  // namespace tiffwriter_detail

using namespace tiffwriter_detail;

int TiffBitsPerPixel(TiffPixels p) {
    switch (p) {
    case TiffPixels::MinIsWhite1:
    case TiffPixels::MinIsBlack1:
    case TiffPixels::Palette1: return 1;
    case TiffPixels::Palette4: return 4;
    case TiffPixels::Grey8:
    case TiffPixels::Palette8: return 8;
    case TiffPixels::Rgb24: return 24;
    }
    return 24;
}

// Fax codecs take one-bit pixels only. JPEG is lossy and would alter palette indices, so Palette8
// is refused although it has 8 bits like Grey8.
bool TiffCompressionTakes(int compression, TiffPixels p) {
    if (compression < 0 || compression > 7) return false;
    if (isFax(compression)) return TiffBitsPerPixel(p) == 1;
    if (compression == 6) return p == TiffPixels::Grey8 || p == TiffPixels::Rgb24;
    return true;
}

// On the libtiff paths `row` is called once for each row, top to bottom, on the calling thread,
// until something fails. Its pointer must give rowBytes readable bytes and stay valid until the
// next call. `error` is left untouched on success.
bool WriteTiffRows(const std::string& fileName, int width, int height, const TiffRowFormat& format,
                   const TiffRowSource& row, std::string* error) {
    const auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    if (width < 1 || height < 1) return fail("pusty obraz");
    if (!TiffCompressionTakes(format.Compression, format.Pixels))
        return fail("kompresja nie obsługuje tego formatu rysunku");
    const int bits = TiffBitsPerPixel(format.Pixels);
    // Rows are packed and rounded up to whole bytes: 10 pixels take 2 bytes at 1 bit and 5 bytes
    // at 4 bits.
    const std::size_t rowBytes = (std::size_t(width) * std::size_t(bits) + 7) / 8;
    const bool invert = isFax(format.Compression) && invertForFax(format);
    std::vector<std::uint8_t> inverted(invert ? rowBytes : 0);
    // The source row is const, so inversion goes to one shared buffer, whose contents last only
    // until the next call.
    const auto faxRow = [&](int y) -> const std::uint8_t* {
        const std::uint8_t* r = row(y);
        if (!invert) return r;
        for (std::size_t i = 0; i < rowBytes; ++i) inverted[i] = std::uint8_t(~r[i]);
        return inverted.data();
    };

    // Group 4 through the shared bilevel writer.
    if (format.Compression == 4) {
        if (!WriteG4Tiff(fileName, width, height, faxRow, format.Dpi)) return fail("nie można zapisać pliku " + fileName);
        return true;
    }

    // Declared ahead of Closer so that it is still alive if TIFFClose reports an error from there.
    Errors errors;
    TIFFOpenOptions* o = TIFFOpenOptionsAlloc();
    TIFFOpenOptionsSetErrorHandlerExtR(o, collect, &errors);
    TIFFOpenOptionsSetWarningHandlerExtR(o, ignore, nullptr);
    const double bytes = double(rowBytes) * height;
    // Classic TIFF offsets are 32-bit, so BigTIFF is chosen with a margin below 4 GiB. The size is
    // the uncompressed one, since the compressed size is not known yet.
    TIFF* tif = TIFFOpenExt(fileName.c_str(), bytes > 3.5e9 ? "w8" : "w", o);
    TIFFOpenOptionsFree(o);
    if (!tif) return fail(errors.text.empty() ? "nie można utworzyć pliku " + fileName : errors.text);
    // Covers every return from here on: closes first, then deletes unless `keep` was set. `t`
    // refers to the variable itself, so clearing `tif` after an explicit close prevents a second
    // one.
    struct Closer {
        TIFF*& t;
        const std::string& name;
        bool keep = false;
        ~Closer() {
            if (t) TIFFClose(t);
            if (!keep) removeQuietly(name);
        }
    } closer{tif, fileName};

    bool ok = true;
    const auto set = [&](bool result) { ok = ok && result; };
    const bool fax = isFax(format.Compression);
    std::uint16_t photometric = PHOTOMETRIC_RGB;
    // Fax rows have already been turned by faxRow, so each one-bit format is tagged MINISWHITE
    // there; a Palette1 picture thereby loses its two colours and becomes black and white.
    switch (format.Pixels) {
    case TiffPixels::MinIsWhite1: photometric = PHOTOMETRIC_MINISWHITE; break;
    case TiffPixels::MinIsBlack1: photometric = fax ? PHOTOMETRIC_MINISWHITE : PHOTOMETRIC_MINISBLACK; break;
    case TiffPixels::Palette1: photometric = fax ? PHOTOMETRIC_MINISWHITE : PHOTOMETRIC_PALETTE; break;
    case TiffPixels::Palette4:
    case TiffPixels::Palette8: photometric = PHOTOMETRIC_PALETTE; break;
    case TiffPixels::Grey8: photometric = PHOTOMETRIC_MINISBLACK; break;
    case TiffPixels::Rgb24: photometric = PHOTOMETRIC_RGB; break;
    }
    const int samples = bits == 24 ? 3 : 1;
    // Shared by the output file and the one-strip TIFFs in memory, so that strips compressed apart
    // match the tags of the file they are copied into. Only the row count differs.
    const auto setFields = [&](TIFF* t, std::uint32_t rows) {
        bool good = TIFFSetField(t, TIFFTAG_IMAGEWIDTH, std::uint32_t(width)) &&
                    TIFFSetField(t, TIFFTAG_IMAGELENGTH, rows) &&
                    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, std::uint16_t(samples)) &&
                    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, std::uint16_t(bits == 24 ? 8 : bits)) &&
                    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) &&
                    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, photometric) &&
                    TIFFSetField(t, TIFFTAG_COMPRESSION, compressionTag(format.Compression));
        // The Group 3 and JPEG options belong to their codecs, and libtiff knows them only once
        // the compression tag is set.
        if (format.Compression == 3) good = good && TIFFSetField(t, TIFFTAG_GROUP3OPTIONS, GROUP3OPT_2DENCODING);
        if (format.Compression == 6)
            good = good && TIFFSetField(t, TIFFTAG_JPEGQUALITY, std::clamp(format.JpegQuality, 1, 100));
        if (format.Dpi > 0)
            good = good && TIFFSetField(t, TIFFTAG_XRESOLUTION, float(format.Dpi)) &&
                   TIFFSetField(t, TIFFTAG_YRESOLUTION, float(format.Dpi)) &&
                   TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
        if (photometric == PHOTOMETRIC_PALETTE) {
            const std::size_t n = std::size_t(1) << bits;
            std::vector<std::uint16_t> r(n, 0), g(n, 0), b(n, 0);
            for (std::size_t i = 0; i < n && i < format.Palette.size(); ++i) {
                const TColor c = format.Palette[i];
                // Colour map entries have 16 bits: 257 stretches 255 to 65535 and 128 to 32896.
                // Entries beyond the given palette stay black.
                r[i] = std::uint16_t((c & 0xFF) * 257);
                g[i] = std::uint16_t(((c >> 8) & 0xFF) * 257);
                b[i] = std::uint16_t(((c >> 16) & 0xFF) * 257);
            }
            good = good && TIFFSetField(t, TIFFTAG_COLORMAP, r.data(), g.data(), b.data());
        }
        return good;
    };
    set(setFields(tif, std::uint32_t(height)));
    if (ok && format.Compression == 5 && double(rowBytes) * height > 16e6) {
        // A large LZW picture: strips of about 256 kB compressed side by
        // side, each in a TIFF of its own in memory, and written raw in order.
        const std::uint32_t perStrip =
            std::uint32_t(std::clamp<std::size_t>((std::size_t(256) << 10) / rowBytes, 1, std::size_t(height)));
        set(TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, perStrip));
        // Works because LZW starts afresh in each strip: the bytes made in a separate TIFF are
        // valid in the output unchanged. Each call has its own file and Errors, so threads share
        // nothing they write to.
        const auto encode = [&](const std::vector<std::uint8_t>& plain, std::uint32_t rows, std::string& raw) {
            tiffmemory::MemoryFile mem;
            Errors e;
            TIFF* t = tiffmemory::openMemory(mem, "strip", "w", collect, &e);
            if (!t) return false;
            bool good = setFields(t, rows) && TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, rows) &&
                        TIFFWriteEncodedStrip(t, 0, const_cast<std::uint8_t*>(plain.data()), tmsize_t(plain.size())) >= 0;
            std::uint64_t *offsets = nullptr, *counts = nullptr;
            good = good && TIFFGetField(t, TIFFTAG_STRIPOFFSETS, &offsets) && TIFFGetField(t, TIFFTAG_STRIPBYTECOUNTS, &counts);
            // Taken as numbers before TIFFClose, which frees the arrays they come from.
            const std::uint64_t at = good ? offsets[0] : 0, n = good ? counts[0] : 0;
            TIFFClose(t);
            if (!good || at + n > mem.bytes.size()) return false;
            raw.assign(mem.bytes, std::size_t(at), std::size_t(n));
            return true;
        };
        // hardware_concurrency may return 0, hence the lower bound. Four threads give rounds of 16
        // strips, so about 4 MB of plain rows is held at a time rather than the whole picture.
        const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
        const std::uint32_t strips = (std::uint32_t(height) + perStrip - 1) / perStrip, round = threads * 4;
        std::vector<std::vector<std::uint8_t>> plain(round);
        std::vector<std::string> raw(round);
        for (std::uint32_t s0 = 0; ok && s0 < strips; s0 += round) {
            const std::uint32_t n = std::min(round, strips - s0);
            // Rows are gathered before the workers start, so the callback need not be thread-safe.
            for (std::uint32_t k = 0; k < n; ++k) {
                const std::uint32_t y0 = (s0 + k) * perStrip, rows = std::min(perStrip, std::uint32_t(height) - y0);
                plain[k].resize(std::size_t(rows) * rowBytes);
                for (std::uint32_t r = 0; r < rows; ++r) {
                    const std::uint8_t* src = row(int(y0 + r));
                    std::copy(src, src + rowBytes, plain[k].begin() + std::ptrdiff_t(r * rowBytes));
                }
            }
            std::atomic<std::uint32_t> next{0};
            std::atomic<bool> failed{false};
            const auto work = [&] {
                // The atomic counter hands each strip to one worker, which alone touches plain[k]
                // and raw[k].
                for (std::uint32_t k; (k = next++) < n;) {
                    const std::uint32_t rows = std::uint32_t(plain[k].size() / rowBytes);
                    if (!encode(plain[k], rows, raw[k])) failed = true;
                }
            };
            std::vector<std::thread> pool;
            // One thread fewer than planned, as the caller works too, and no more than there are
            // strips.
            for (unsigned t = 1; t < threads && t < n; ++t) pool.emplace_back(work);
            work();
            for (std::thread& t : pool) t.join();
            ok = !failed;
            // After the join the strips go out in order from this thread alone, as a libtiff
            // handle must not be used by several at once.
            for (std::uint32_t k = 0; ok && k < n; ++k)
                ok = TIFFWriteRawStrip(tif, s0 + k, raw[k].data(), tmsize_t(raw[k].size())) >= 0;
        }
    } else {
        // Asked after setFields because the codec has a say in the strip size, and set before the
        // first row is written.
        if (ok) set(TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tif, 0)));
        // libtiff may encode in place: each row goes through a buffer of our own.
        std::vector<std::uint8_t> buffer(std::max<std::size_t>(rowBytes, std::size_t(TIFFScanlineSize64(tif))));
        for (int y = 0; ok && y < height; ++y) {
            const std::uint8_t* r = fax ? faxRow(y) : row(y);
            std::copy(r, r + rowBytes, buffer.begin());
            ok = TIFFWriteScanline(tif, buffer.data(), std::uint32_t(y), 0) == 1;
        }
    }
    // Written explicitly so that a failure shows in `ok`. TIFFClose returns nothing, so an error
    // while closing is seen only through the collected text, which is why that is tested after the
    // close.
    if (ok) ok = TIFFWriteDirectory(tif) == 1;
    TIFFClose(tif);
    tif = nullptr;
    if (!ok || !errors.text.empty()) return fail(errors.text.empty() ? "nie można zapisać pliku " + fileName : errors.text);
    closer.keep = true;
    return true;
}

}  // namespace kavro::raster
