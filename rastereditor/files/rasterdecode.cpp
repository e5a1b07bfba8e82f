/*
 * Turns TIFF, RCF, WMF, EMF and Qt-readable pictures, from a file or from bytes, into QImages of
 * the few formats the editor works with. The TIFF and RCF entry points only open their source and
 * pass it to one shared core, ReadTiff or ReadRcf, while metafiles and Qt pictures go through
 * OnWhite to lose their transparency. A failure comes back as a null image with a Polish message
 * in the error argument. Pixel counts are checked against maxPixels before the large buffers are
 * allocated wherever the size is known by then.
 */
#include "rastereditor/files/rasterdecode.h"

#include <tiffio.h>

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/metafile/metafile.h"
#include "raster/rcf.h"
#include "raster/rcfbmp.h"
#include "raster/tiffmemory.h"

namespace kavro::rastereditor {

namespace rasterdecode_detail {

struct TiffErrors {
    std::string text;
};

// Keeps the first message only, so the text shown is the one nearest the cause; vsnprintf cuts it
// at 511 characters. The nonzero result tells libtiff that the message is handled and need not go
// to its global handler.
int collectTiffError(TIFF*, void* user, const char* module, const char* fmt, va_list ap) {
    char buf[512];
    std::vsnprintf(buf, sizeof buf, fmt, ap);
    auto* e = static_cast<TiffErrors*>(user);
    if (e->text.empty()) e->text = std::string(module ? module : "") + ": " + buf;
    return 1;
}
int ignoreTiffWarning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

struct TiffCloser {
    void operator()(TIFF* t) const { TIFFClose(t); }
};
using TiffPtr = std::unique_ptr<TIFF, TiffCloser>;

// Spreads count levels evenly over 0 to 255. With 16 levels entry 5 is 5 * 255 / 15 = 85, or 170
// when white is zero. A count of 1 would divide by zero, hence the test.
QVector<QRgb> GreyTable(int count, bool whiteIsZero) {
    QVector<QRgb> t(count);
    for (int i = 0; i < count; ++i) {
        const int v = count > 1 ? i * 255 / (count - 1) : 0;
        const int g = whiteIsZero ? 255 - v : v;
        t[i] = qRgb(g, g, g);
    }
    return t;
}

// The first four are copied straight from the decoded rows. Rgba stands for everything else, such
// as 16-bit samples or separate planes, which libtiff converts itself.
enum class TiffLayout { Mono, Nibbles, Bytes, Rgb, Rgba };

// Copies n pixels of a decoded block row to column x0 of the image row.
void CopyPixels(TiffLayout layout, const std::uint8_t* src, int x0, int n, uchar* dst) {
    switch (layout) {
    // Whole bytes are copied, so x0 has to be a multiple of 8; ReadTiff refuses tile widths that
    // would break this. Ten pixels take (10 + 7) / 8 = 2 bytes.
    case TiffLayout::Mono: std::memcpy(dst + x0 / 8, src, std::size_t(n + 7) / 8); break;
    case TiffLayout::Nibbles:
        // Indexed8 needs a byte for each pixel, and the high nibble is the left one: 0x3A becomes
        // 3, 10.
        for (int i = 0; i < n; ++i) dst[x0 + i] = i % 2 ? src[i / 2] & 0x0F : src[i / 2] >> 4;
        break;
    case TiffLayout::Bytes: std::memcpy(dst + x0, src, std::size_t(n)); break;
    case TiffLayout::Rgb: std::memcpy(dst + 3 * std::size_t(x0), src, 3 * std::size_t(n)); break;
    case TiffLayout::Rgba: break;
    }
}

// Chooses a layout from the tags, prepares the image and its colour table, then fills it by one of
// four routes: libtiff's RGBA conversion, tiles, single scanlines or whole strips. The caller
// keeps ownership of tif, and errors must be the object its handler writes to.
QImage ReadTiff(TIFF* tif, TiffErrors& errors, std::string& error, std::int64_t maxPixels) {
    const auto fail = [&](const std::string& why) {
        error = why;
        return QImage();
    };
    std::uint32_t w = 0, h = 0;
    std::uint16_t bps = 1, spp = 1, planar = PLANARCONFIG_CONTIG, photometric = 0;
    if (!TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w) || !TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h) || w == 0 || h == 0)
        return fail("Plik TIFF nie podaje rozmiaru obrazu");
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bps);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &spp);
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
    // A missing photometric tag is not fatal: one-bit files are then taken as white-is-zero and
    // deeper ones as black-is-zero. The depth must therefore be read first.
    if (!TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric))
        photometric = bps == 1 ? PHOTOMETRIC_MINISWHITE : PHOTOMETRIC_MINISBLACK;
    // The limits on the sides keep the later casts of w, h and row numbers to int in range.
    if (std::int64_t(w) * h > maxPixels || w > 0x7FFFFFF || h > 0x7FFFFFF)
        return fail("Obraz TIFF " + std::to_string(w) + " x " + std::to_string(h) + " pikseli jest za duży");

    const bool grey = photometric == PHOTOMETRIC_MINISWHITE || photometric == PHOTOMETRIC_MINISBLACK;
    const bool indexed = grey || photometric == PHOTOMETRIC_PALETTE;
    // Rgba is the default, so a combination not matched below still gets a chance through
    // libtiff's own conversion.
    TiffLayout layout = TiffLayout::Rgba;
    if (spp == 1 && indexed && bps == 1) layout = TiffLayout::Mono;
    else if (spp == 1 && indexed && bps == 4) layout = TiffLayout::Nibbles;
    else if (spp == 1 && indexed && bps == 8) layout = TiffLayout::Bytes;
    else if (spp == 3 && bps == 8 && photometric == PHOTOMETRIC_RGB && planar == PLANARCONFIG_CONTIG)
        layout = TiffLayout::Rgb;

    QVector<QRgb> table;
    if (layout != TiffLayout::Rgb && layout != TiffLayout::Rgba) {
        const int count = 1 << bps;
        if (photometric == PHOTOMETRIC_PALETTE) {
            std::uint16_t *r = nullptr, *g = nullptr, *b = nullptr;
            if (!TIFFGetField(tif, TIFFTAG_COLORMAP, &r, &g, &b)) return fail("Plik TIFF z paletą nie ma palety");
            // Some writers give 8-bit values in the 16-bit map.
            bool eight = true;
            for (int i = 0; i < count; ++i) eight = eight && r[i] < 256 && g[i] < 256 && b[i] < 256;
            // Full 16-bit entries keep their high byte, 65535 giving 255, while a map with no
            // entry above 255 is used as it stands.
            const int shift = eight ? 0 : 8;
            for (int i = 0; i < count; ++i) table.push_back(qRgb(r[i] >> shift, g[i] >> shift, b[i] >> shift));
        } else {
            table = GreyTable(count, photometric == PHOTOMETRIC_MINISWHITE);
        }
    }
    const QImage::Format format = layout == TiffLayout::Mono  ? QImage::Format_Mono
                                  : layout == TiffLayout::Rgb  ? QImage::Format_RGB888
                                  : layout == TiffLayout::Rgba ? QImage::Format_RGB32
                                                               : QImage::Format_Indexed8;
    QImage image(int(w), int(h), format);
    if (image.isNull()) return fail("Za mało pamięci na obraz " + std::to_string(w) + " x " + std::to_string(h));
    image.fill(0);  // no stray bytes in the rows' padding
    if (!table.isEmpty()) image.setColorTable(table);
    float xres = 0, yres = 0;
    std::uint16_t unit = RESUNIT_INCH;
    TIFFGetFieldDefaulted(tif, TIFFTAG_RESOLUTIONUNIT, &unit);
    // Resolution is optional, so odd values are ignored rather than refused. 300 dots an inch
    // become 300 / 0.0254 = 11811 a metre, and the ceiling of 1e6 keeps the rounded result within
    // int.
    if (TIFFGetField(tif, TIFFTAG_XRESOLUTION, &xres) && TIFFGetField(tif, TIFFTAG_YRESOLUTION, &yres) &&
        (unit == RESUNIT_INCH || unit == RESUNIT_CENTIMETER) && xres > 0 && yres > 0 && xres < 1e6 && yres < 1e6) {
        const double perMetre = unit == RESUNIT_INCH ? 1 / 0.0254 : 100;
        image.setDotsPerMeterX(int(std::lround(xres * perMetre)));
        image.setDotsPerMeterY(int(std::lround(yres * perMetre)));
    }

    if (layout == TiffLayout::Rgba) {
        char message[1024] = {};
        TIFFRGBAImage rgba;
        // The 0 asks libtiff to carry on past read errors instead of stopping at the first one. On
        // refusal, message holds the reason.
        if (!TIFFRGBAImageOK(tif, message) || !TIFFRGBAImageBegin(&rgba, tif, 0, message))
            return fail(std::string("Nieobsługiwany rodzaj pliku TIFF: ") + message);
        // Declared only after Begin has succeeded, so each return below, the failing one too,
        // releases the converter's buffers exactly once.
        struct End {
            TIFFRGBAImage* i;
            ~End() { TIFFRGBAImageEnd(i); }
        } end{&rgba};
        // Without this libtiff puts the bottom row first and each band would come out upside down.
        rgba.req_orientation = ORIENTATION_TOPLEFT;
        // Converts about 4 million pixels at a time, so the buffer stays near 16 MB: a width of
        // 10000 gives bands of 419 rows. Wider than 4194304 the division yields 0, and the lower
        // bound of 1 keeps the loop moving.
        const std::uint32_t band = std::max<std::uint32_t>(1, std::min<std::uint32_t>(h, (4u << 20) / w));
        std::vector<std::uint32_t> pixels(std::size_t(band) * w);
        for (std::uint32_t row0 = 0; row0 < h; row0 += band) {
            const std::uint32_t rows = std::min(band, h - row0);
            // The converter stays open across bands; shifting its row offset selects the next
            // window of the picture.
            rgba.row_offset = int(row0);
            rgba.col_offset = 0;
            if (!TIFFRGBAImageGet(&rgba, pixels.data(), w, rows))
                return fail("Uszkodzony plik TIFF: " + errors.text);
            for (std::uint32_t k = 0; k < rows; ++k) {
                auto* out = reinterpret_cast<QRgb*>(image.scanLine(int(row0 + k)));
                const std::uint32_t* in = pixels.data() + std::size_t(k) * w;
                for (std::uint32_t x = 0; x < w; ++x) {
                    const std::uint32_t p = in[x];
                    // Half-transparent red arrives as R 128, G 0, B 0 with alpha 128. White adds
                    // 127 to each channel, giving 255, 127, 127. The minimum catches files whose
                    // colour exceeds their alpha.
                    const int a = int(TIFFGetA(p)), white = 255 - a;  // premultiplied, laid on white
                    out[x] = qRgb(std::min(255, int(TIFFGetR(p)) + white), std::min(255, int(TIFFGetG(p)) + white),
                                  std::min(255, int(TIFFGetB(p)) + white));
                }
            }
        }
        return image;
    }

    if (TIFFIsTiled(tif)) {
        std::uint32_t tw = 0, th = 0;
        TIFFGetField(tif, TIFFTAG_TILEWIDTH, &tw);
        TIFFGetField(tif, TIFFTAG_TILELENGTH, &th);
        const tmsize_t tileBytes = TIFFTileSize(tif), tileRow = TIFFTileRowSize(tif);
        // The size comes from the file, so it is capped at 256 MB before the buffer is allocated.
        // Mono needs widths divisible by 8 because CopyPixels can start a tile only on a byte
        // boundary; the test covers Nibbles as well.
        if (tw == 0 || th == 0 || tileBytes <= 0 || tileRow <= 0 || std::uint64_t(tileBytes) > (256u << 20) ||
            (layout != TiffLayout::Bytes && layout != TiffLayout::Rgb && tw % 8 != 0))
            return fail("Nieobsługiwany podział pliku TIFF na kafle");
        std::vector<std::uint8_t> tile(static_cast<std::size_t>(tileBytes));
        for (std::uint32_t y = 0; y < h; y += th)
            for (std::uint32_t x = 0; x < w; x += tw) {
                if (TIFFReadEncodedTile(tif, TIFFComputeTile(tif, x, y, 0, 0), tile.data(), tileBytes) < 0)
                    return fail("Uszkodzony plik TIFF: " + errors.text);
                // Edge tiles are stored at full size, and only the part inside the picture is
                // copied. With a width of 1000 and tiles of 256, the last tile starts at 768 and
                // gives 232 pixels. The row loop below cuts the bottom edge the same way.
                const int n = int(std::min(tw, w - x));
                for (std::uint32_t k = 0; k < th && y + k < h; ++k)
                    CopyPixels(layout, tile.data() + std::size_t(k) * std::size_t(tileRow), int(x), n,
                               image.scanLine(int(y + k)));
            }
        return image;
    }

    const tmsize_t line = TIFFScanlineSize(tif);
    if (line <= 0) return fail("Uszkodzony plik TIFF: " + errors.text);
    std::uint32_t perStrip = h;
    TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &perStrip);
    // An absent tag defaults to a huge number, meaning one strip for the whole picture, so it is
    // cut to h. The lower bound matters too: 0 would stop the strip loop from advancing.
    perStrip = std::clamp<std::uint32_t>(perStrip, 1, h);
    const std::uint64_t stripBytes = std::uint64_t(perStrip) * std::uint64_t(line);
    if (stripBytes > (64u << 20)) {
        // One huge strip: row by row.
        std::vector<std::uint8_t> row(static_cast<std::size_t>(line));
        for (std::uint32_t y = 0; y < h; ++y) {
            // Rows are asked for strictly from the top down, because compressed data cannot be
            // entered in the middle of a strip.
            if (TIFFReadScanline(tif, row.data(), y, 0) < 0) return fail("Uszkodzony plik TIFF: " + errors.text);
            CopyPixels(layout, row.data(), 0, int(w), image.scanLine(int(y)));
        }
        return image;
    }
    std::vector<std::uint8_t> strip(static_cast<std::size_t>(stripBytes));
    for (std::uint32_t y = 0, s = 0; y < h; y += perStrip, ++s) {
        const std::uint32_t rows = std::min(perStrip, h - y);
        // The last strip may be shorter: 100 rows in strips of 32 end with one of 4. Getting fewer
        // bytes than its rows need counts as damage.
        const tmsize_t want = tmsize_t(rows) * line;
        if (TIFFReadEncodedStrip(tif, s, strip.data(), want) < want) return fail("Uszkodzony plik TIFF: " + errors.text);
        for (std::uint32_t k = 0; k < rows; ++k)
            CopyPixels(layout, strip.data() + std::size_t(k) * std::size_t(line), 0, int(w), image.scanLine(int(y + k)));
    }
    return image;
}

// The caller frees the result with TIFFOpenOptionsFree. The handler keeps the address of errors,
// so that object must outlive the TIFF opened with these options.
TIFFOpenOptions* TiffOptions(TiffErrors& errors) {
    TIFFOpenOptions* o = TIFFOpenOptionsAlloc();
    TIFFOpenOptionsSetErrorHandlerExtR(o, collectTiffError, &errors);
    TIFFOpenOptionsSetWarningHandlerExtR(o, ignoreTiffWarning, nullptr);
    return o;
}

// A size for a message, whatever the double holds.
std::string PixelCount(double v) {
    // Written as a negation so that NaN gives "0" too. The cap below lets infinity be cast to an
    // integer.
    if (!(v >= 0)) return "0";
    return std::to_string(std::int64_t(std::min(v, 1e15)));
}

// An RCF's rows as the square-pixel bitmap of the BMP conversion.
QImage ReadRcf(RcfReader& rcf, EditorGeoref& georef, std::string& error, std::int64_t maxPixels) {
    const auto fail = [&](const std::string& why) {
        error = why;
        return QImage();
    };
    if (!rcf.isRcf()) return fail("Plik nie jest rastrem RCF");
    if (!rcf.valid()) return fail("Uszkodzony plik RCF: " + rcf.error());
    const RasterPlacement p = rcf.placement();
    // The negated comparisons also refuse NaN. Both extents serve as divisors below, so nothing is
    // computed before this test.
    if (!(p.Height > 0) || !(p.Width > 0) || !std::isfinite(p.Height) || !std::isfinite(p.Width) ||
        !std::isfinite(p.XTop) || !std::isfinite(p.YLeft))
        return fail("Wymiary terenowe rastra RCF nie są dodatnie");
    const int w = rcf.width(), h = rcf.rows(), type = rcf.rcfType();
    double cols = w, rows = h;
    // Compares the ground width of a pixel, Width / w, with its height, Height / h, by
    // cross-multiplying. Only the side with too few pixels grows, so no source row or column is
    // dropped. A raster of 100 x 100 pixels covering 200 wide by 100 high gets 200 columns and
    // keeps its 100 rows.
    if (double(h) * p.Width > double(w) * p.Height) cols = std::nearbyint(double(h) * p.Width / p.Height);
    else rows = std::nearbyint(double(w) * p.Height / p.Width);
    // Tested while still double, since extreme proportions can give values that int cannot hold.
    // The casts below rely on it.
    if (!(cols >= 1) || !(rows >= 1) || cols > 65535 * 64.0 || rows > 65535 * 64.0 || cols * rows > double(maxPixels))
        return fail("Raster RCF jest za duży: " + PixelCount(cols) + " x " + PixelCount(rows) + " pikseli");
    const int outCols = int(cols), outRows = int(rows);
    const int bpp = type == 1 ? 1 : (type == 2 || type == 4) ? 4 : 8;
    QImage image(outCols, outRows, bpp == 1 ? QImage::Format_Mono : QImage::Format_Indexed8);
    if (image.isNull()) return fail("Za mało pamięci na raster RCF");
    image.fill(0);
    QVector<QRgb> table;
    for (int i = 0; i < (1 << bpp); ++i) {
        switch (type) {
        case 1: table.push_back(i ? qRgb(255, 255, 255) : qRgb(0, 0, 0)); break;
        // The factor 17 spreads the 16 levels over the full range, 15 becoming 255.
        case 2: table.push_back(qRgb(17 * i, 17 * i, 17 * i)); break;
        case 3: table.push_back(qRgb(i, i, i)); break;
        case 4: table.push_back(qRgb(Rcf16Colours[i][0], Rcf16Colours[i][1], Rcf16Colours[i][2])); break;
        default: {
            const TColor c = RcfCubeColour(i);
            table.push_back(qRgb(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)));
        }
        }
    }
    image.setColorTable(table);
    // Rows in the BMP layout (1 bit set white, first pixel high), widened.
    const std::size_t rowBytes = (std::size_t(outCols) * std::size_t(bpp) + 7) / 8;
    // One buffer holds both the packed source row and its stretched form, because StretchBmpRow
    // works in place. It must fit the longer of the two.
    std::vector<std::uint8_t> row(std::max<std::size_t>(rowBytes, std::size_t(rcf.rowBytes())) + 4, 0);
    const std::size_t n = std::size_t(rcf.rowBytes());
    std::int64_t current = -1;
    for (int j = 0; j < outRows; ++j) {
        // Takes the source row under the centre of output row j. With 2 rows drawn as 4 this gives
        // 0, 0, 1, 1. The result never falls as j grows, so remembering one decoded row is enough
        // to avoid reading any row twice.
        const std::int64_t s = (2 * std::int64_t(j) + 1) * h / (2 * std::int64_t(outRows));
        if (s != current) {
            current = s;
            std::fill(row.begin(), row.end(), 0);
            try {
                rcf.readRow(int(s), row.data());
            } catch (const kavro::RasterError& e) {
                return fail(std::string("Uszkodzony plik RCF: ") + e.what());
            }
            for (std::size_t b = 0; b < n; ++b) {
                std::uint8_t v = row[b];
                // The source has its first pixel in the lowest bit and sets bits for black, so the
                // byte is both mirrored and inverted: 0x01 becomes 0x80, then 0x7F, one black
                // pixel followed by seven white.
                if (type == 1) {
                    std::uint8_t r = 0;
                    for (int i = 0; i < 8; ++i)
                        if (v & (1 << i)) r |= std::uint8_t(0x80 >> i);
                    row[b] = std::uint8_t(~r);
                } else if (type == 2 || type == 4) {
                    // Swaps the nibbles, 0x3A to 0xA3, to bring the first pixel to the high half.
                    // This has to come before stretching, which expects the BMP order.
                    row[b] = std::uint8_t((v << 4) | (v >> 4));
                }
            }
            if (outCols > w) StretchBmpRow(row.data(), w, outCols, bpp);
        }
        uchar* out = image.scanLine(j);
        if (bpp == 4)
            for (int x = 0; x < outCols; ++x) out[x] = x % 2 ? row[std::size_t(x / 2)] & 0x0F : row[std::size_t(x / 2)] >> 4;
        else
            std::memcpy(out, row.data(), rowBytes);
    }
    // The axes cross over: YLeft is the horizontal coordinate and XTop the vertical one. Pixel
    // sizes divide the ground extent by the output size, not the stored one, so they match the
    // widened image. The height is negative because rows run downwards. A failed read leaves
    // georef untouched.
    georef.InsertX = p.YLeft;
    georef.InsertY = p.XTop;
    georef.PixelSizeX = p.Width / outCols;
    georef.PixelSizeY = -p.Height / outRows;
    return image;
}

// Transparent pixels laid on white; palettes the same.
QImage OnWhite(QImage image) {
    if (!image.hasAlphaChannel()) return image;
    // For paletted images only the colour table is blended, so the indices and the format stay as
    // they were.
    if (image.format() == QImage::Format_Indexed8 || image.format() == QImage::Format_Mono ||
        image.format() == QImage::Format_MonoLSB) {
        QVector<QRgb> t = image.colorTable();
        for (QRgb& c : t) {
            const int a = qAlpha(c);
            // Adding 127 rounds the division. Black at alpha 128 gives (255 * 127 + 127) / 255 =
            // 127, and white stays 255 at any alpha.
            const auto mix = [a](int v) { return (v * a + 255 * (255 - a) + 127) / 255; };
            c = qRgb(mix(qRed(c)), mix(qGreen(c)), mix(qBlue(c)));
        }
        image.setColorTable(t);
        return image;
    }
    QImage out(image.size(), QImage::Format_RGB32);
    if (out.isNull()) return {};
    out.fill(Qt::white);
    QPainter painter(&out);
    painter.drawImage(0, 0, image);
    painter.end();
    return out;
}

}  // namespace rasterdecode_detail

using namespace rasterdecode_detail;

QImage ReadTiffImage(const std::string& fileName, std::string& error, std::int64_t maxPixels) {
    // Stands before tif so that it is destroyed after it: closing the file may still report
    // through the handler.
    TiffErrors errors;
    TIFFOpenOptions* o = TiffOptions(errors);
    TiffPtr tif(TIFFOpenExt(fileName.c_str(), "r", o));
    // The options are needed only while opening, so they are freed on success and failure alike.
    TIFFOpenOptionsFree(o);
    if (!tif) {
        error = "Nie można odczytać pliku TIFF " + fileName + (errors.text.empty() ? "" : ": " + errors.text);
        return {};
    }
    return ReadTiff(tif.get(), errors, error, maxPixels);
}

QImage DecodeTiffImage(const std::string& bytes, std::string& error, std::int64_t maxPixels) {
    TiffErrors errors;
    // Like errors, this must outlive tif, which works on it until it is closed; the order of the
    // declarations ensures that.
    kavro::raster::tiffmemory::MemoryFile file{bytes, 0};
    TiffPtr tif(kavro::raster::tiffmemory::openMemory(file, "raster", "r", collectTiffError, &errors));
    if (!tif) {
        error = "Nie można odczytać pliku TIFF" + (errors.text.empty() ? "" : ": " + errors.text);
        return {};
    }
    return ReadTiff(tif.get(), errors, error, maxPixels);
}

QImage ReadRcfImage(const std::string& fileName, EditorGeoref& georef, std::string& error, std::int64_t maxPixels) {
    // Covers the constructor as well as the reading, so an error thrown on opening also ends as a
    // null image with a message.
    try {
        RcfReader rcf(fileName);
        return ReadRcf(rcf, georef, error, maxPixels);
    } catch (const kavro::RasterError& e) {
        error = e.what();
        return {};
    }
}

QImage DecodeRcfImage(const std::string& bytes, EditorGeoref& georef, std::string& error, std::int64_t maxPixels) {
    RcfReader rcf(RcfReader::FromBytes{}, bytes);
    return ReadRcf(rcf, georef, error, maxPixels);
}

QImage DecodeMetafileImage(const std::string& bytes, std::string& error, std::int64_t maxPixels) {
    namespace mf = kavro::metafile;
    const auto format = mf::detect(bytes);
    if (!format) {
        error = "Plik nie jest metaplikiem WMF ani EMF";
        return {};
    }
    const auto size = mf::naturalSize(*format, bytes);
    if (!size) {
        error = "Metaplik nie podaje swojego rozmiaru";
        return {};
    }
    // The natural size is in hundredths of a millimetre, 2540 to the inch: 21000 becomes 794
    // pixels. The negated tests below refuse NaN.
    const double w = std::round(size->width() * 96 / 2540), h = std::round(size->height() * 96 / 2540);
    if (!(w <= mf::kMaxSide) || !(h <= mf::kMaxSide) || w * h > double(std::min<std::int64_t>(mf::kMaxPixels, maxPixels))) {
        error = "Metaplik ma " + PixelCount(w) + " x " + PixelCount(h) + " pikseli; wczytać można najwyżej " +
                std::to_string(mf::kMaxSide) + " pikseli w boku";
        return {};
    }
    // A metafile that rounds to zero pixels is still drawn, one pixel in size.
    const QImage drawn = mf::render(*format, bytes, QSize(std::max(1, int(w)), std::max(1, int(h))));
    if (drawn.isNull()) {
        error = "Nie można odczytać metapliku";
        return {};
    }
    QImage out = OnWhite(drawn);
    return out.convertToFormat(QImage::Format_RGB32);
}

QImage EditorImage(QImage image) {
    if (image.isNull()) return image;
    image = OnWhite(std::move(image));
    switch (image.format()) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
    case QImage::Format_Indexed8:
    case QImage::Format_RGB888:
    case QImage::Format_RGB32: return image;
    case QImage::Format_Grayscale8: {
        // The grey bytes are copied unchanged and become indices into a 256-step ramp, so each
        // pixel keeps its exact value.
        QImage out(image.size(), QImage::Format_Indexed8);
        if (out.isNull()) return {};
        out.setColorTable(GreyTable(256, false));
        for (int y = 0; y < image.height(); ++y) std::memcpy(out.scanLine(y), image.constScanLine(y), std::size_t(image.width()));
        return out;
    }
    default: return image.convertToFormat(QImage::Format_RGB32);
    }
}

QImage DecodeQtImage(const std::string& bytes, const char* format, std::string& error, std::int64_t maxPixels) {
    // Wraps the bytes without copying, so they must stay alive until the reader is done.
    QByteArray data = QByteArray::fromRawData(bytes.data(), qsizetype(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    // The limit is in megabytes at 4 bytes a pixel; the default maximum gives 5723. Adding 1 keeps
    // a small maxPixels from giving 0, which would switch the limit off.
    reader.setAllocationLimit(int(std::min<std::int64_t>(maxPixels * 4 / (1 << 20) + 1, 1 << 30)));
    const QSize size = reader.size();
    // Refuses a large picture before decoding, when the format can tell its size in advance. The
    // same test after reading catches the others.
    if (size.isValid() && std::int64_t(size.width()) * size.height() > maxPixels) {
        error = "Obraz jest za duży";
        return {};
    }
    QImage image = reader.read();
    if (image.isNull()) {
        error = "Nie można odczytać obrazu: " + reader.errorString().toStdString();
        return {};
    }
    if (std::int64_t(image.width()) * image.height() > maxPixels) {
        error = "Obraz jest za duży";
        return {};
    }
    return EditorImage(std::move(image));
}

// Goes through the same steps as DecodeQtImage, but the reader opens the file itself and the
// messages name it.
QImage ReadQtImage(const std::string& fileName, const char* format, std::string& error, std::int64_t maxPixels) {
    QImageReader reader(QString::fromStdString(fileName), format);
    reader.setAllocationLimit(int(std::min<std::int64_t>(maxPixels * 4 / (1 << 20) + 1, 1 << 30)));
    const QSize size = reader.size();
    if (size.isValid() && std::int64_t(size.width()) * size.height() > maxPixels) {
        error = "Obraz w pliku " + fileName + " jest za duży";
        return {};
    }
    QImage image = reader.read();
    if (image.isNull()) {
        error = "Nie można odczytać pliku " + fileName + ": " + reader.errorString().toStdString();
        return {};
    }
    if (std::int64_t(image.width()) * image.height() > maxPixels) {
        error = "Obraz w pliku " + fileName + " jest za duży";
        return {};
    }
    return EditorImage(std::move(image));
}

QImage QuarterTurnClockwise(const QImage& image) {
    const int w = image.width(), h = image.height();
    QImage out(h, w, image.format());
    if (out.isNull()) return out;
    out.setColorTable(image.colorTable());
    // The two resolutions change places along with the sides.
    out.setDotsPerMeterX(image.dotsPerMeterY());
    out.setDotsPerMeterY(image.dotsPerMeterX());
    // Pixel (x, y) goes to (h - 1 - y, x).
    switch (image.depth()) {
    case 1: {
        // Only set bits are written below, so the rest must start as zero.
        out.fill(0);
        const bool lsb = image.format() == QImage::Format_MonoLSB;
        for (int y = 0; y < h; ++y) {
            const uchar* in = image.constScanLine(y);
            const int ox = h - 1 - y;
            // A source row becomes a single output column, so its bit mask is the same for the
            // whole row. The two mono formats differ only in which end of the byte comes first.
            const uchar mask = lsb ? uchar(1 << (ox % 8)) : uchar(0x80 >> (ox % 8));
            for (int x = 0; x < w; ++x) {
                const bool set = lsb ? (in[x / 8] >> (x % 8)) & 1 : (in[x / 8] >> (7 - x % 8)) & 1;
                if (set) out.scanLine(x)[ox / 8] |= mask;
            }
        }
        break;
    }
    default: {
        // Whole pixels of 1, 3 or 4 bytes are moved without looking at their channels. In a
        // picture 3 wide and 2 high, the top left pixel lands at column 1 of row 0.
        const int bytes = image.depth() / 8;
        for (int y = 0; y < h; ++y) {
            const uchar* in = image.constScanLine(y);
            const int ox = h - 1 - y;
            for (int x = 0; x < w; ++x) std::memcpy(out.scanLine(x) + ox * bytes, in + x * bytes, std::size_t(bytes));
        }
    }
    }
    return out;
}

}  // namespace kavro::rastereditor
