/*
 * Writes a QImage as TIFF, GIF, EMF, WMF or RCF. TIFF and RCF are fed row by row, GIF is first
 * reduced to an array of palette indices, and both metafiles wrap the same 24-bit bitmap made by
 * Dib24. The metafile encoders return their bytes, while the others write to the named file.
 * Failures are thrown as kavro::RasterError with a Polish message.
 */
#include <gif_lib.h>

#include <QHash>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/gdi/canvas.h"
#include "platform/metafile/metafile.h"
#include "platform/metafile/wmfcanvas.h"
#include "raster/rasterwarp.h"
#include "raster/rcf.h"
#include "raster/tiffwriter.h"
#include "rastereditor/files/rasterdecode.h"

namespace kavro::rastereditor {

namespace rasterencode_detail {

// Red goes to the lowest byte, the reverse of QRgb: qRgb(1, 2, 3) becomes 0x030201. Alpha is
// dropped.
TColor ToTColor(QRgb c) { return TColor(qRed(c)) | TColor(qGreen(c)) << 8 | TColor(qBlue(c)) << 16; }

// Swaps the halves, then pairs of bits, then neighbouring bits: 0x01 goes through 0x10 and 0x40 to
// 0x80.
std::uint8_t ReverseBits(std::uint8_t b) {
    b = std::uint8_t((b & 0xF0) >> 4 | (b & 0x0F) << 4);
    b = std::uint8_t((b & 0xCC) >> 2 | (b & 0x33) << 2);
    return std::uint8_t((b & 0xAA) >> 1 | (b & 0x55) << 1);
}

// Only the exact ramp from black to white with 256 opaque entries counts. Then index and grey
// value are the same number, and the TIFF can do without a palette.
bool IsGreyRamp(const QVector<QRgb>& t) {
    if (t.size() != 256) return false;
    for (int i = 0; i < 256; ++i)
        if (t[i] != qRgb(i, i, i)) return false;
    return true;
}

const char* kTiffFailed =
    "Wystąpił problem przy zapisie pliku tiff. Prawdopodobnie wybrana metoda kompresji tiff nie obsługuje tego "
    "formatu rysunku\r\n(sprawdź Plik -> Atrybuty rysunku -> Format).";

// Low byte first whatever the machine, as metafile records require: 0x1234 is stored as 34 12.
void put16(std::string& s, unsigned v) {
    s += char(v & 0xFF);
    s += char((v >> 8) & 0xFF);
}
void put32(std::string& s, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) s += char((v >> (8 * i)) & 0xFF);
}

// Bottom-up 24-bit rows of a DIB (blue, green, red), each padded to 4 bytes.
std::string Dib24(const QImage& image) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    const int w = rgb.width(), h = rgb.height();
    // Rounds the row up to a multiple of 4: 5 pixels take 15 bytes and are padded to 16. The
    // string starts zeroed, so the padding is zero too.
    const std::size_t stride = (std::size_t(w) * 3 + 3) / 4 * 4;
    std::string bits(stride * std::size_t(h), '\0');
    for (int y = 0; y < h; ++y) {
        const uchar* in = rgb.constScanLine(y);
        // The top row of the picture goes to the last row of the buffer.
        char* out = bits.data() + stride * std::size_t(h - 1 - y);
        for (int x = 0; x < w; ++x) {
            out[3 * x] = char(in[3 * x + 2]);
            out[3 * x + 1] = char(in[3 * x + 1]);
            out[3 * x + 2] = char(in[3 * x]);
        }
    }
    return bits;
}

void RequireMetafileSize(const QImage& image) {
    namespace mf = kavro::metafile;
    // The product is taken in 64 bits, so two large sides cannot overflow it. Both encoders call
    // this before building any bitmap.
    if (image.width() > mf::kMaxSide || image.height() > mf::kMaxSide ||
        std::int64_t(image.width()) * image.height() > mf::kMaxPixels)
        throw kavro::RasterError("Rysunek " + std::to_string(image.width()) + " x " + std::to_string(image.height()) +
                                 " pikseli jest za duży na metaplik (najwyżej " + std::to_string(mf::kMaxSide) +
                                 " pikseli w boku)");
}

}  // namespace rasterencode_detail

using namespace rasterencode_detail;

void WriteTiffImage(const QImage& source, const std::string& fileName, int compression, int jpegQuality) {
    using kavro::raster::TiffPixels;
    // The row callbacks below capture this variable and line by reference, so they work only while
    // this function runs. A callback that packs its row returns the shared buffer, and the next
    // call overwrites it.
    QImage image = source;
    kavro::raster::TiffRowFormat f;
    f.Compression = compression;
    f.JpegQuality = jpegQuality;
    // Dots per metre are whole numbers, so the result is rounded back: 11811 * 0.0254 = 299.9994
    // becomes 300. An image without a resolution leaves the default in f.
    if (image.dotsPerMeterX() > 0) f.Dpi = std::round(image.dotsPerMeterX() * 0.0254);
    const QVector<QRgb> table = image.colorTable();
    for (QRgb c : table) f.Palette.push_back(ToTColor(c));
    const int w = image.width();
    std::vector<std::uint8_t> line;
    kavro::raster::TiffRowSource row;
    switch (image.format()) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB: {
        // Entries missing from a short table count as black for 0 and white for 1. Only pure black
        // and white pairs are written without a palette; any other pair of colours goes through
        // it.
        const QRgb c0 = table.value(0, qRgb(0, 0, 0)), c1 = table.value(1, qRgb(255, 255, 255));
        f.Pixels = c0 == qRgb(255, 255, 255) && c1 == qRgb(0, 0, 0)   ? TiffPixels::MinIsWhite1
                   : c0 == qRgb(0, 0, 0) && c1 == qRgb(255, 255, 255) ? TiffPixels::MinIsBlack1
                                                                      : TiffPixels::Palette1;
        if (image.format() == QImage::Format_Mono) {
            row = [&](int y) { return image.constScanLine(y); };
        } else {
            line.resize(std::size_t(w + 7) / 8);
            row = [&](int y) {
                const uchar* in = image.constScanLine(y);
                // The rows handed over have their leftmost pixel in the high bit, so MonoLSB bytes
                // are mirrored one by one.
                for (std::size_t i = 0; i < line.size(); ++i) line[i] = ReverseBits(in[i]);
                return line.data();
            };
        }
        break;
    }
    case QImage::Format_Indexed8:
        // Sixteen colours or fewer fit two pixels to a byte, the left one in the high half. Five
        // pixels take (5 + 1) / 2 = 3 bytes.
        if (table.size() <= 16) {
            f.Pixels = TiffPixels::Palette4;
            line.resize(std::size_t(w + 1) / 2);
            row = [&](int y) {
                const uchar* in = image.constScanLine(y);
                // The pixels are merged in with OR, so what the previous row left in the buffer
                // must be cleared first.
                std::fill(line.begin(), line.end(), 0);
                for (int x = 0; x < w; ++x)
                    line[std::size_t(x / 2)] |= std::uint8_t(x % 2 ? in[x] & 0x0F : (in[x] & 0x0F) << 4);
                return line.data();
            };
        } else {
            f.Pixels = IsGreyRamp(table) ? TiffPixels::Grey8 : TiffPixels::Palette8;
            row = [&](int y) { return image.constScanLine(y); };
        }
        break;
    case QImage::Format_Grayscale8:
        f.Pixels = TiffPixels::Grey8;
        row = [&](int y) { return image.constScanLine(y); };
        break;
    default:
        // Any conversion must happen here, before a callback is chosen, because the choice depends
        // on the final format.
        if (image.format() != QImage::Format_RGB888 && image.format() != QImage::Format_RGB32 &&
            image.format() != QImage::Format_ARGB32)
            image = image.convertToFormat(QImage::Format_RGB888);
        f.Pixels = TiffPixels::Rgb24;
        if (image.format() == QImage::Format_RGB888) {
            row = [&](int y) { return image.constScanLine(y); };
        } else {
            line.resize(std::size_t(w) * 3);
            row = [&](int y) {
                const auto* in = reinterpret_cast<const QRgb*>(image.constScanLine(y));
                for (int x = 0; x < w; ++x) {
                    line[std::size_t(3 * x)] = std::uint8_t(qRed(in[x]));
                    line[std::size_t(3 * x + 1)] = std::uint8_t(qGreen(in[x]));
                    line[std::size_t(3 * x + 2)] = std::uint8_t(qBlue(in[x]));
                }
                return line.data();
            };
        }
    }
    // The writer pulls its rows through the callback, so the pixels are packed during this call.
    if (!kavro::raster::WriteTiffRows(fileName, w, image.height(), f, row)) throw kavro::RasterError(kTiffFailed);
}

void WriteGifImage(const QImage& source, const std::string& fileName) {
    const int w = source.width(), h = source.height();
    // GIF stores its sides as 16-bit numbers, hence the upper bound.
    if (w < 1 || h < 1 || w > 65535 || h > 65535)
        throw kavro::RasterError("Rysunek " + std::to_string(w) + " x " + std::to_string(h) +
                                 " pikseli nie mieści się w pliku GIF (najwyżej 65535 pikseli w boku)");
    // Indices and their colours: the palette as it is, or the colours of
    // the picture when there are at most 256, or else quantized.
    QVector<QRgb> colours;
    std::vector<GifByteType> indices(std::size_t(w) * std::size_t(h));
    QImage image = source;
    if (image.format() == QImage::Format_MonoLSB) image = image.convertToFormat(QImage::Format_Mono);
    if (image.format() == QImage::Format_Mono || image.format() == QImage::Format_Indexed8) {
        colours = image.colorTable();
        for (int y = 0; y < h; ++y) {
            const uchar* in = image.constScanLine(y);
            GifByteType* out = indices.data() + std::size_t(y) * w;
            for (int x = 0; x < w; ++x)
                out[x] = image.depth() == 1 ? GifByteType((in[x / 8] >> (7 - x % 8)) & 1) : GifByteType(in[x]);
        }
    } else {
        image = image.convertToFormat(QImage::Format_RGB32);
        QHash<QRgb, int> seen;
        bool few = true;
        for (int y = 0; y < h && few; ++y) {
            const auto* in = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            GifByteType* out = indices.data() + std::size_t(y) * w;
            for (int x = 0; x < w; ++x) {
                // The top byte of an RGB32 pixel carries no meaning, so it is forced to one value.
                // Otherwise equal colours could be counted as different.
                const QRgb c = in[x] | 0xFF000000u;
                auto it = seen.find(c);
                if (it == seen.end()) {
                    // The 257th distinct colour ends the search. The indices written so far are
                    // then replaced by the quantizer's, and the colours collected are cleared.
                    if (seen.size() == 256) {
                        few = false;
                        break;
                    }
                    it = seen.insert(c, int(colours.size()));
                    colours.push_back(c);
                }
                out[x] = GifByteType(*it);
            }
        }
        if (!few) {
            // The quantizer takes the three channels as separate planes, each with one byte for
            // every pixel.
            std::vector<GifByteType> r(indices.size()), g(indices.size()), b(indices.size());
            for (int y = 0; y < h; ++y) {
                const auto* in = reinterpret_cast<const QRgb*>(image.constScanLine(y));
                for (int x = 0; x < w; ++x) {
                    const std::size_t i = std::size_t(y) * w + x;
                    r[i] = GifByteType(qRed(in[x]));
                    g[i] = GifByteType(qGreen(in[x]));
                    b[i] = GifByteType(qBlue(in[x]));
                }
            }
            // Goes in as the most colours wanted and comes out as the number actually made, which
            // may be smaller.
            int size = 256;
            std::vector<GifColorType> map(256);
            if (GifQuantizeBuffer(unsigned(w), unsigned(h), &size, r.data(), g.data(), b.data(), indices.data(),
                                  map.data()) != GIF_OK)
                throw kavro::RasterError("Nie można zmniejszyć liczby kolorów rysunku do 256");
            colours.clear();
            for (int i = 0; i < size; ++i) colours.push_back(qRgb(map[std::size_t(i)].Red, map[std::size_t(i)].Green, map[std::size_t(i)].Blue));
        }
    }
    // A GIF colour table must have a power of two entries, at least 2. Five colours need 3 bits
    // and so 8 entries, the last three staying black.
    int bits = 1;
    while ((1 << bits) < colours.size()) ++bits;
    std::vector<GifColorType> entries(std::size_t(1) << bits);
    for (int i = 0; i < colours.size(); ++i)
        entries[std::size_t(i)] = {GifByteType(qRed(colours[i])), GifByteType(qGreen(colours[i])), GifByteType(qBlue(colours[i]))};
    ColorMapObject* map = GifMakeMapObject(1 << bits, entries.data());
    if (!map) throw kavro::RasterError("Nie można zapisać pliku " + fileName);
    int err = 0;
    GifFileType* gif = EGifOpenFileName(fileName.c_str(), false, &err);
    if (!gif) {
        GifFreeMapObject(map);
        throw kavro::RasterError("Nie można utworzyć pliku " + fileName);
    }
    // Writes one global palette and a single image without interlacing, so the rows below go from
    // top to bottom. The null pointer means the image has no palette of its own.
    bool ok = EGifPutScreenDesc(gif, w, h, bits, 0, map) == GIF_OK && EGifPutImageDesc(gif, 0, 0, w, h, false, nullptr) == GIF_OK;
    for (int y = 0; ok && y < h; ++y) ok = EGifPutLine(gif, indices.data() + std::size_t(y) * w, w) == GIF_OK;
    // The close stands first in the expression so that it runs even after a failed write, since it
    // also releases the handle. Its own failure counts, because the last data may be written only
    // then.
    ok = EGifCloseFile(gif, &err) == GIF_OK && ok;
    GifFreeMapObject(map);
    if (!ok) throw kavro::RasterError("Nie można zapisać pliku " + fileName);
}

std::string EncodeEmf(const QImage& image) {
    RequireMetafileSize(image);
    const int w = image.width(), h = image.height();
    const std::string bits = Dib24(image);
    // 96 pixels an inch: the reference device of 960 pixels in 254 mm.
    const auto hundredths = [](int px) { return std::uint32_t(std::lround(px * 2540.0 / 96)); };
    std::string header;
    put32(header, 1);
    put32(header, 108);
    for (std::uint32_t v : {0u, 0u, std::uint32_t(w - 1), std::uint32_t(h - 1)}) put32(header, v);
    // The bounds above are in pixels with the last one included, hence w - 1. The frame is in
    // hundredths of a millimetre, so 96 pixels give 2540, one inch.
    for (std::uint32_t v : {0u, 0u, hundredths(w), hundredths(h)}) put32(header, v);
    put32(header, 0x464D4520);  // " EMF"
    put32(header, 0x10000);
    // The record has 80 bytes of fixed fields, a 40-byte bitmap header and the pixels. Dib24 pads
    // its rows to 4 bytes, which keeps the record length a multiple of 4, as EMF demands.
    const std::size_t stretchSize = 80 + 40 + bits.size();
    // The header states the length of the whole file, so it is worked out before the other records
    // exist: 108 for the header itself and 20 for the closing record. A field added to any of them
    // must change these numbers as well.
    const std::size_t total = 108 + stretchSize + 20;
    put32(header, std::uint32_t(total));
    put32(header, 3);  // records
    put16(header, 1);  // handles
    put16(header, 0);
    put32(header, 0);  // description
    put32(header, 0);
    put32(header, 0);  // palette entries
    for (std::uint32_t v : {960u, 960u, 254u, 254u}) put32(header, v);
    put32(header, 0);  // pixel format
    put32(header, 0);
    put32(header, 0);  // no OpenGL
    for (std::uint32_t v : {254000u, 254000u}) put32(header, v);  // micrometres of the device

    std::string stretch;
    put32(stretch, 81);  // StretchDIBits
    put32(stretch, std::uint32_t(stretchSize));
    for (std::uint32_t v : {0u, 0u, std::uint32_t(w - 1), std::uint32_t(h - 1)}) put32(stretch, v);
    for (std::uint32_t v : {0u, 0u, 0u, 0u, std::uint32_t(w), std::uint32_t(h)}) put32(stretch, v);  // dest x, y; src x, y, w, h
    // The offsets count from the start of this record: the bitmap header follows the 80 fixed
    // bytes and the pixels follow its 40.
    put32(stretch, 80);  // bitmap info
    put32(stretch, 40);
    put32(stretch, 120);  // bits
    put32(stretch, std::uint32_t(bits.size()));
    put32(stretch, 0);           // RGB colours
    put32(stretch, 0x00CC0020);  // SRCCOPY
    put32(stretch, std::uint32_t(w));
    put32(stretch, std::uint32_t(h));
    // The bitmap header begins here. Its positive height says that the rows run from the bottom
    // up, matching Dib24.
    put32(stretch, 40);
    put32(stretch, std::uint32_t(w));
    put32(stretch, std::uint32_t(h));
    put16(stretch, 1);
    put16(stretch, 24);
    put32(stretch, 0);
    put32(stretch, std::uint32_t(bits.size()));
    for (int i = 0; i < 4; ++i) put32(stretch, 0);
    stretch += bits;

    std::string eof;
    put32(eof, 14);
    put32(eof, 20);
    put32(eof, 0);
    put32(eof, 16);
    // The closing record repeats its own length as its last field, so that a reader can find it
    // from the end of the file.
    put32(eof, 20);
    return header + stretch + eof;
}

std::string EncodeWmf(const QImage& image) {
    RequireMetafileSize(image);
    const int w = image.width(), h = image.height();
    const std::string bits = Dib24(image);
    kavro::metafile::WmfCanvas wmf(w, h, 96);
    kavro::gdi::DibSource dib;
    dib.width = w;
    dib.height = h;
    dib.bitsPerPixel = 24;
    // This only borrows the buffer, so bits must stay alive while the canvas draws from it.
    dib.bits = reinterpret_cast<const std::uint8_t*>(bits.data());
    dib.size = bits.size();
    if (!wmf.canvas().stretchDIBits(0, 0, w, h, 0, 0, w, h, dib))
        throw kavro::RasterError("Nie można zapisać rysunku jako metaplik");
    return wmf.finish();
}

void WriteRcfImage(const QImage& source, const std::string& fileName, const EditorGeoref& g, int colours) {
    const int w = source.width(), h = source.height();
    // Pixel sizes may be negative, as the Y size is when rows run downwards, but an RCF holds
    // plain ground extents: 200 pixels of 0.5 give 100. An empty image or a zero pixel size gives
    // 0 and is refused below.
    const double width = std::fabs(g.PixelSizeX) * w, height = std::fabs(g.PixelSizeY) * h;
    if (!(width > 0) || !(height > 0) || !std::isfinite(width) || !std::isfinite(height) || !std::isfinite(g.InsertX) ||
        !std::isfinite(g.InsertY))
        throw kavro::RasterError("Raster bez georeferencji nie może być zapisany jako RCF");
    Trcf out(fileName, "", RcfTypeForColours(colours));
    // The dimensions have to be known before BeginWrite starts the rows.
    out.SetWidth(w);
    out.SetRowCount(h);
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    out.BeginWrite();
    for (int y = 0; y < h; ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        // Full colours are handed over whatever the target type, so fitting them to the chosen
        // number of colours is left to the Trcf object.
        for (int x = 0; x < w; ++x) out.SetPixel(x, ToTColor(in[x]));
        out.NextRow();
    }
    // The axes cross as they do in ReadRcf: the vertical coordinate goes to XTop and the
    // horizontal one to YLeft. The placement is set before Finish, which completes the file.
    out.XTop = g.InsertY;
    out.YLeft = g.InsertX;
    out.Height = height;
    out.Width = width;
    out.Finish();
}

}  // namespace kavro::rastereditor
