/*
 * Turns an RCF raster into an uncompressed, bottom-up palette BMP whose pixels are square on the
 * ground, and can store the corners in an ini section. ConvertRcfToBmp checks the placement,
 * enlarges one dimension, writes header and palette to a temporary file, then reads, reorders and
 * stretches the rows one by one. The temporary file takes the target's name only once complete,
 * and info is filled after that, so a failure leaves both as they were. X runs north and Y east
 * throughout.
 */
#include "raster/rcfbmp.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <unistd.h>
#include <vector>

#include "platform/ini/bigini.h"
#include "raster/rcf.h"

namespace {
void putU16(std::uint8_t* p, unsigned v) { p[0] = v & 0xFF; p[1] = (v >> 8) & 0xFF; }
void putU32(std::uint8_t* p, std::uint32_t v) { for (int i = 0; i < 4; ++i) p[i] = (v >> (8 * i)) & 0xFF; }

// Mirrors the bits and flips them: RCF keeps the left pixel in the lowest bit, BMP in the highest,
// and a set RCF bit comes out as index 0, black. 0x01 is mirrored to 0x80 and returned as 0x7F.
std::uint8_t reverseInvert(std::uint8_t b) {
    std::uint8_t r = 0;
    for (int i = 0; i < 8; ++i)
        if (b & (1 << i)) r |= std::uint8_t(0x80 >> i);
    return std::uint8_t(~r);
}

int getPixel(const std::uint8_t* row, int i, int bpp) {
    switch (bpp) {
    case 1: return (row[i / 8] >> (7 - i % 8)) & 1;
    case 4: return (i % 2 == 0) ? row[i / 2] >> 4 : row[i / 2] & 0x0F;
    default: return row[i];
    }
}
// v must fit in bpp bits: at 4 bits an odd pixel is OR-ed in unmasked, so a larger value would
// spill into its left neighbour.
void setPixel(std::uint8_t* row, int i, int bpp, int v) {
    switch (bpp) {
    case 1: {
        std::uint8_t bit = std::uint8_t(0x80 >> (i % 8));
        if (v) row[i / 8] |= bit; else row[i / 8] &= std::uint8_t(~bit);
        break;
    }
    case 4:
        if (i % 2 == 0) row[i / 2] = std::uint8_t((row[i / 2] & 0x0F) | (v << 4));
        else row[i / 2] = std::uint8_t((row[i / 2] & 0xF0) | v);
        break;
    default: row[i] = std::uint8_t(v); break;
    }
}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// Limits of what the conversion handles: a BMP row within the row buffer and
// a row count that keeps the file size in 32 bits.
constexpr std::int64_t kMaxRowBytes = 65520;
}  // namespace

// Bit 1 of k picks the top edge and bit 0 the right one: k = 2 gives xTop and yLeft.
double RcfCorner(double xTop, double yLeft, double height, double width, int k, bool wantX) {
    if (wantX) return (k & 2) ? xTop : xTop - height;
    return (k & 1) ? yLeft + width : yLeft;
}

// Works from the right end, where the source index j never exceeds the target i, so no pixel is
// overwritten before it is read. The error term a spreads the steps of j over the c targets: for w
// = 2 and c = 4 the pixels A B become A A B B.
void StretchBmpRow(std::uint8_t* row, int w, int c, int bpp) {
    if (w <= 0 || c <= w) return;
    int i = c - 1, j = w - 1, a = (c - w) / 2;
    do {
        setPixel(row, i, bpp, getPixel(row, j < 0 ? 0 : j, bpp));
        --i;
        while (a < 0) { a += c; --j; }
        a -= w;
    } while (i >= 0);
}

bool ConvertRcfToBmp(const std::string& rcfFile, const std::string& bmpFile, RcfBmpInfo& info) {
    RcfReader rcf(rcfFile);
    if (!rcf.isRcf()) return false;
    if (!rcf.valid()) throw kavro::RasterError(rcf.error() + ": " + rcfFile);
    const RasterPlacement p = rcf.placement();
    // Written as !(x > 0) so that NaN fails as well.
    if (!(p.Height > 0) || !(p.Width > 0) || !std::isfinite(p.Height) || !std::isfinite(p.Width) ||
        !std::isfinite(p.XTop) || !std::isfinite(p.YLeft))
        throw kavro::RasterError("Wymiary terenowe rastra RCF nie są dodatnie: " + rcfFile);
    const int w = rcf.width(), h = rcf.rows(), type = rcf.rcfType();
    // Only the dimension with the coarser ground step grows, so no source row or column is
    // dropped. 100 x 100 pixels over Height 100 and Width 200 give 200 columns and still 100 rows.
    double cols = w, rows = h;
    if (double(h) * p.Width > double(w) * p.Height)
        cols = std::nearbyint(double(h) * p.Width / p.Height);
    else
        rows = std::nearbyint(double(w) * p.Height / p.Width);
    const int bpp = (type == 1) ? 1 : (type == 2 || type == 4) ? 4 : 8;
    const std::int64_t rowBytes = ((std::int64_t(cols) * bpp + 31) / 32) * 4;
    if (cols > 1e9 || rows > 1e9 || rowBytes > kMaxRowBytes ||
        double(rowBytes) * rows + 54 + 1024 > 4294967295.0)
        throw kavro::RasterError("Raster RCF jest za duży do konwersji: " + rcfFile);
    const int bmpCols = int(cols), bmpRows = int(rows);
    const int paletteEntries = 1 << bpp;

    // Fields left at zero count too: no compression at 30, and at 46 a palette of the full 2^bpp
    // entries.
    std::vector<std::uint8_t> head(54 + 4 * std::size_t(paletteEntries), 0);
    const std::uint32_t imageSize = std::uint32_t(rowBytes * bmpRows);
    head[0] = 'B';
    head[1] = 'M';
    putU32(&head[2], std::uint32_t(head.size()) + imageSize);
    putU32(&head[10], std::uint32_t(head.size()));
    putU32(&head[14], 40);
    putU32(&head[18], std::uint32_t(bmpCols));
    putU32(&head[22], std::uint32_t(bmpRows));
    putU16(&head[26], 1);
    putU16(&head[28], unsigned(bpp));
    putU32(&head[34], imageSize);
    putU32(&head[38], 11811);
    putU32(&head[42], 11811);
    // Entries are stored blue, green, red, 0. Type 2 spreads its 16 greys evenly, up to 17 * 15 =
    // 255.
    for (int i = 0; i < paletteEntries; ++i) {
        std::uint8_t* e = &head[54 + 4 * std::size_t(i)];
        int r = 0, g = 0, b = 0;
        switch (type) {
        case 1: r = g = b = i ? 255 : 0; break;
        case 2: r = g = b = 17 * i; break;
        case 3: r = g = b = i; break;
        case 4: r = Rcf16Colours[i][0]; g = Rcf16Colours[i][1]; b = Rcf16Colours[i][2]; break;
        default: {
            TColor c = RcfCubeColour(i);
            r = c & 0xFF; g = (c >> 8) & 0xFF; b = (c >> 16) & 0xFF;
        }
        }
        e[0] = std::uint8_t(b); e[1] = std::uint8_t(g); e[2] = std::uint8_t(r);
    }

    // Written next to the target and renamed, so a damaged row leaves no half BMP.
    std::string tmp = bmpFile + ".XXXXXX";
    std::vector<char> name(tmp.begin(), tmp.end());
    name.push_back('\0');
    int fd = ::mkstemp(name.data());
    if (fd < 0) throw kavro::RasterError("Nie można utworzyć pliku " + bmpFile);
    std::unique_ptr<std::FILE, FileCloser> out(::fdopen(fd, "wb"));
    if (!out) {
        ::close(fd);
        ::unlink(name.data());
        throw kavro::RasterError("Nie można utworzyć pliku " + bmpFile);
    }
    // Closes the file before removing it and always throws, so nothing after a call to fail runs.
    auto fail = [&](const std::string& why) {
        out.reset();
        ::unlink(name.data());
        throw kavro::RasterError(why);
    };
    if (std::fwrite(head.data(), 1, head.size(), out.get()) != head.size()) fail("Nie można zapisać pliku " + bmpFile);

    std::vector<std::uint8_t> row(std::size_t(std::max<std::int64_t>(rowBytes, 65536)), 0);
    const std::size_t n = std::size_t(rcf.rowBytes());
    // Bottom row first; BMP row j (from the bottom) takes the RCF row whose
    // centre is nearest to its own, so each RCF row is read once, in order.
    std::int64_t current = -1;
    for (int j = 0; j < bmpRows; ++j) {
        // Compares row centres in integers. With h = 2 and 4 BMP rows, j = 0..3 gives k = 0, 0, 1,
        // 1 and so s = 1, 1, 0, 0.
        std::int64_t k = (2 * std::int64_t(j) + 1) * h / (2 * std::int64_t(bmpRows));
        std::int64_t s = h - 1 - k;
        if (s != current) {
            current = s;
            std::fill(row.begin(), row.end(), 0);
            try {
                rcf.readRow(int(s), row.data());
            } catch (const kavro::RasterError& e) {
                fail(std::string(e.what()) + ": " + rcfFile);
            }
            // Puts the left pixel into the high bits, where BMP wants it: 0x21 in a 4-bit type
            // becomes 0x12.
            for (std::size_t b = 0; b < n; ++b) {
                if (type == 1) row[b] = reverseInvert(row[b]);
                else if (type == 2 || type == 4) row[b] = std::uint8_t((row[b] << 4) | (row[b] >> 4));
            }
            // reverseInvert turns unused zero bits into ones. For w = 13 the mask is 0xF8, which
            // keeps the five pixels of the last byte.
            if (type == 1 && w % 8) row[n - 1] &= std::uint8_t(0xFF << (8 - w % 8));  // bits past the width
            if (bmpCols > w) StretchBmpRow(row.data(), w, bmpCols, bpp);
        }
        if (std::fwrite(row.data(), 1, std::size_t(rowBytes), out.get()) != std::size_t(rowBytes))
            fail("Nie można zapisać pliku " + bmpFile);
    }
    // fclose flushes, so a full disk may show up only here; release() gives up ownership first, so
    // the file is not closed twice.
    if (std::fclose(out.release()) != 0 || std::rename(name.data(), bmpFile.c_str()) != 0) {
        ::unlink(name.data());
        throw kavro::RasterError("Nie można zapisać pliku " + bmpFile);
    }

    info.topLeftX = p.XTop;
    info.topLeftY = p.YLeft;
    info.paletteSize = paletteEntries;
    info.rcfType = std::uint8_t(type);
    // Negative because X falls from the top row down: a Height of 100 over 50 rows gives -2.
    info.pixelSizeX = -p.Height / bmpRows;
    info.pixelSizeY = p.Width / bmpCols;
    info.bmpRows = bmpRows;
    info.bmpColumns = bmpCols;
    info.lowerLeftX = p.XTop - p.Height;
    info.lowerLeftY = p.YLeft;
    info.lowerRightX = p.XTop - p.Height;
    info.lowerRightY = p.YLeft + p.Width;
    info.upperRightX = p.XTop;
    info.upperRightY = p.YLeft + p.Width;
    info.upperLeftX = p.XTop;
    info.upperLeftY = p.YLeft;
    return true;
}

bool ConvertRcfToBmpWithCorners(const std::string& rcfFile, const std::string& bmpFile, const std::string& iniFile,
                                const std::string& section) {
    RcfBmpInfo info;
    if (!ConvertRcfToBmp(rcfFile, bmpFile, info)) return false;
    TBigIniFile ini(iniFile);
    // The key numbers are the k of RcfCorner plus one, and the x keys hold northings.
    ini.WriteFloat(section, "x1", info.lowerLeftX);
    ini.WriteFloat(section, "y1", info.lowerLeftY);
    ini.WriteFloat(section, "x2", info.lowerRightX);
    ini.WriteFloat(section, "y2", info.lowerRightY);
    ini.WriteFloat(section, "x3", info.upperLeftX);
    ini.WriteFloat(section, "y3", info.upperLeftY);
    ini.WriteFloat(section, "x4", info.upperRightX);
    ini.WriteFloat(section, "y4", info.upperRightY);
    ini.UpdateFile();
    return true;
}
