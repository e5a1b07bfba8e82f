/*
 * Turns CIT rasters into 1-bit QImages and back, leaving the group 4 coding to libtiff. For
 * reading, parseHeader takes size, data offset and placement from the first 512 bytes, tiffAround
 * puts a small TIFF header before the picture data, and libtiff decodes that in-memory TIFF row by
 * row. EncodeCit goes the other way: it writes a one-strip TIFF in memory, takes out the raw strip
 * and puts two CIT header blocks before it. The readers report failure by false and a text in
 * error, the encoder by an empty string.
 */
#include "raster/citreader.h"

#include "raster/tiffmemory.h"

#include <QImage>
#include <tiffio.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <vector>

namespace kavro::raster {
namespace {

constexpr std::size_t kHeaderBlock = 512;
constexpr int kGroup4 = 24;

// Little-endian whatever the host; the casts keep a byte of 0x80 or more from being sign-extended
// where char is signed. The get and put helpers do not check bounds, so b must already reach past
// the last byte touched.
std::uint16_t get16(const std::string& b, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(b[at]) | static_cast<std::uint8_t>(b[at + 1]) << 8);
}
std::uint32_t get32(const std::string& b, std::size_t at) {
    return static_cast<std::uint32_t>(get16(b, at)) | static_cast<std::uint32_t>(get16(b, at + 2)) << 16;
}
double getDouble(const std::string& b, std::size_t at) {
    const std::uint64_t v = static_cast<std::uint64_t>(get32(b, at)) | static_cast<std::uint64_t>(get32(b, at + 4)) << 32;
    double d;
    std::memcpy(&d, &v, sizeof d);
    return d;
}
void put16(std::string& b, std::size_t at, std::uint16_t v) {
    b[at] = static_cast<char>(v & 0xFF);
    b[at + 1] = static_cast<char>(v >> 8);
}
void put32(std::string& b, std::size_t at, std::uint32_t v) {
    put16(b, at, static_cast<std::uint16_t>(v & 0xFFFF));
    put16(b, at + 2, static_cast<std::uint16_t>(v >> 16));
}
void putDouble(std::string& b, std::size_t at, double d) {
    std::uint64_t v;
    std::memcpy(&v, &d, sizeof v);
    put32(b, at, static_cast<std::uint32_t>(v));
    put32(b, at + 4, static_cast<std::uint32_t>(v >> 32));
}

// A VAX D-float of old headers: 16-bit words high word first, 8 bits of
// exponent (bias 128) over a fraction 0.1fff... of 55 bits.
double vaxDouble(const std::string& b, std::size_t at) {
    auto byte = [&](std::size_t i) { return static_cast<std::uint64_t>(static_cast<std::uint8_t>(b[at + i])); };
    const std::uint64_t hi = byte(1) << 24 | byte(0) << 16 | byte(3) << 8 | byte(2);
    const std::uint64_t lo = byte(5) << 24 | byte(4) << 16 | byte(7) << 8 | byte(6);
    // Bytes 80 40 followed by six zeros give hi = 0x40800000, so the exponent is 129, the fraction
    // 0 and the value 1.0 * 2^0 = 1. The hidden bit is added as 1.0 rather than 0.5, hence 129
    // below instead of the bias 128.
    const int exponent = static_cast<int>((hi >> 23) & 0xFF);
    if (exponent == 0) return 0;
    const std::uint64_t fraction = (hi & 0x7FFFFF) << 32 | lo;
    const long double v = std::ldexp(1.0L + static_cast<long double>(fraction) / 36028797018963968.0L, exponent - 129);
    return static_cast<double>((hi & 0x80000000u) ? -v : v);
}

// The matrix with the axes of the scan-line orientation turned to those of
// the first one, as every GIS reads it.
void orientedMatrix(const double* m, int orientation, double* out) {
    double flip[3] = {1, 1, 1};
    // The code works as three bits: bit 0 negates column 1 of the matrix, bit 1 column 0 and bit 2
    // column 2. Code 6 (binary 110), for example, negates columns 0 and 2.
    switch (orientation) {
        case 0: break;
        case 1: flip[1] = -1; break;
        case 2: flip[0] = -1; break;
        case 3: flip[0] = flip[1] = -1; break;
        case 4: flip[2] = -1; break;
        case 5: flip[1] = flip[2] = -1; break;
        case 6: flip[0] = flip[2] = -1; break;
        case 7: flip[0] = flip[1] = flip[2] = -1; break;
        default: break;
    }
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) out[i * 4 + j] = m[i * 4 + j] * (j < 3 ? flip[j] : 1.0);
}

void placeFromMatrix(CitHeader& h) {
    const double* m = h.Matrix;
    // A matrix with zeros in these places carries no placement, so the defaults of CitHeader
    // (corner 0, 0 and pixel size 1, 1) stay. An orientation above 7 leaves them too.
    if (m[0] == 0 && m[2] == 0 && m[3] == 0 && m[4] == 0 && m[5] == 0 && m[7] == 0) return;
    if (h.Orientation < 0 || h.Orientation > 7) return;
    double c[16];
    orientedMatrix(m, h.Orientation, c);
    // The matrix places pixel centres; the placement keeps the outer corner.
    h.ColumnPixelSize = c[0];
    h.RowPixelSize = c[5];
    // With c[0] = c[5] = 0.5, c[3] = 1000.25 and c[7] = 1999.75 the corner becomes easting 1000,
    // northing 2000. The rotation terms c[1] and c[4] do not enter.
    h.UpperLeftEasting = c[3] - c[0] / 2;
    h.UpperLeftNorthing = c[7] + c[5] / 2;
}

// libtiff's complaints about the data of one decoding.
struct Diagnostics {
    bool any = false;
    std::string first;
};
// Keeps the first message, cut to 255 characters. Returning 1 tells libtiff the message is
// handled, so its global handler is not called.
int noteDiagnostic(TIFF*, void* user, const char*, const char* fmt, va_list ap) {
    auto* d = static_cast<Diagnostics*>(user);
    if (!d->any) {
        char text[256];
        std::vsnprintf(text, sizeof text, fmt, ap);
        d->first = text;
    }
    d->any = true;
    return 1;
}
int ignoreDiagnostic(TIFF*, void*, const char*, const char*, va_list) { return 1; }

using tiffmemory::MemoryFile;

TIFF* openMemory(MemoryFile& file, const char* mode, TIFFErrorHandlerExtR handler, void* user) {
    return tiffmemory::openMemory(file, "cit", mode, handler, user);
}

// A one-strip TIFF around the group-4 data, least significant bit first as
// the CIT stores it.
std::string tiffAround(const CitHeader& h, const char* data, std::size_t size) {
    struct Entry {
        std::uint16_t tag, type;
        std::uint32_t value;
    };
    constexpr std::uint16_t kShort = 3, kLong = 4;
    // TIFF wants the entries in ascending tag order. Tag 273, the strip offset, is 0 here because
    // dataAt depends on the length of this table; the loop below puts it in.
    const Entry entries[] = {
        {256, kLong, h.Width},   {257, kLong, h.Height}, {258, kShort, 1}, {259, kShort, COMPRESSION_CCITTFAX4},
        {262, kShort, PHOTOMETRIC_MINISWHITE}, {266, kShort, FILLORDER_LSB2MSB}, {273, kLong, 0},
        {277, kShort, 1},        {278, kLong, h.Height}, {279, kLong, static_cast<std::uint32_t>(size)},
    };
    constexpr std::size_t n = sizeof entries / sizeof entries[0];
    // File header, entry count, 12 bytes an entry and the offset of the next directory, left zero
    // to mark the last one: 8 + 2 + 10 * 12 + 4 = 134.
    const std::size_t dataAt = 8 + 2 + n * 12 + 4;
    std::string t(dataAt, '\0');
    t[0] = t[1] = 'I';
    put16(t, 2, 42);
    put32(t, 4, 8);
    put16(t, 8, static_cast<std::uint16_t>(n));
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t at = 10 + i * 12;
        put16(t, at, entries[i].tag);
        put16(t, at + 2, entries[i].type);
        put32(t, at + 4, 1);
        const std::uint32_t v = entries[i].tag == 273 ? static_cast<std::uint32_t>(dataAt) : entries[i].value;
        if (entries[i].type == kShort)
            put16(t, at + 8, static_cast<std::uint16_t>(v));
        else
            put32(t, at + 8, v);
    }
    t.append(data, size);
    return t;
}

}  // namespace

CitImageInfo CitInfoFromHeader(const CitHeader& h) {
    CitImageInfo i;
    i.ColumnPixelSize = h.ColumnPixelSize;
    i.RowPixelSize = h.RowPixelSize;
    i.UpperLeftEasting = h.UpperLeftEasting;
    i.UpperLeftNorthing = h.UpperLeftNorthing;
    return i;
}

namespace {

// The header of the first block of `b`, a file of `fileSize` bytes.
bool parseHeader(const std::string& b, std::uint64_t fileSize, CitHeader& h, std::string& error) {
    // Starts from defaults so that nothing of an earlier file remains. Fields are filled before
    // the later checks, so after a false return the header may be partly set.
    h = CitHeader{};
    if (b.size() < kHeaderBlock) {
        error = "Plik jest krótszy niż nagłówek CIT";
        return false;
    }
    const auto type = static_cast<std::uint8_t>(b[1]);
    const auto versionAndDim = static_cast<std::uint8_t>(b[0]);
    const int dim = versionAndDim >> 6;
    // The first byte packs the dimension code in its top two bits and the version in the low six.
    // 0x08 (code 0) and 0xC8 (code 3) pass; 0x48 (code 1) does not.
    if (type != 9 || (versionAndDim & 0x3F) != 8 || (dim != 0 && dim != 3)) {
        error = "To nie jest plik rastrowy CIT";
        return false;
    }
    h.DataType = get16(b, 4);
    h.Width = get32(b, 184);
    h.Height = get32(b, 188);
    h.Orientation = static_cast<std::uint8_t>(b[194]);
    h.GridFileVersion = static_cast<std::uint8_t>(b[511]);
    // The stored word counts 16-bit units after the first four bytes. EncodeCit stores 510, which
    // gives 2 * 510 + 4 = 1024.
    h.DataOffset = 2u * get16(b, 2) + 4u;
    for (int i = 0; i < 16; ++i) h.Matrix[i] = getDouble(b, 56 + 8 * static_cast<std::size_t>(i));
    // Version 1 is read as VAX doubles. Version 2 is tried as IEEE first and read again as VAX
    // when neither element 10 nor element 15 comes out as exactly 1.0. Other versions keep the
    // IEEE reading.
    if (h.GridFileVersion == 1 || (h.GridFileVersion == 2 && h.Matrix[10] != 1.0 && h.Matrix[15] != 1.0))
        for (int i = 0; i < 16; ++i) h.Matrix[i] = vaxDouble(b, 56 + 8 * static_cast<std::size_t>(i));
    for (double v : h.Matrix)
        if (!std::isfinite(v)) {
            error = "Nieprawidłowa macierz przekształcenia w nagłówku CIT";
            return false;
        }
    placeFromMatrix(h);
    if (h.DataType != kGroup4) {
        error = "Nieobsługiwany typ danych CIT: " + std::to_string(h.DataType);
        return false;
    }
    // QImage takes its sizes as int, hence the upper bound; it also keeps the 64-bit products in
    // DecodeCit from overflowing.
    if (h.Width == 0 || h.Height == 0 || h.Width > 0x7FFFFFFFu || h.Height > 0x7FFFFFFFu) {
        error = "Nieprawidłowy rozmiar obrazu w nagłówku CIT";
        return false;
    }
    // At least one byte of data must follow the header, which also keeps bytes.size() - DataOffset
    // in DecodeCit above zero.
    if (h.DataOffset < kHeaderBlock || h.DataOffset >= fileSize) {
        error = "Brak danych obrazu w pliku CIT";
        return false;
    }
    return true;
}

}  // namespace

namespace {

// Fixed-point with 15 decimals, of which only the first 15 significant
// digits are the value's; the rest are zeros.
std::string fixed15(double v) {
    const double a = std::fabs(v);
    // Digits before the decimal point. Values below 1 skip log10, which is minus infinity for 0.
    // For 1234.5 whole is 4, so 11 decimals are printed and 4 zeros appended.
    const int whole = a < 1 ? 1 : static_cast<int>(std::floor(std::log10(a))) + 1;
    const int decimals = std::clamp(15 - whole, 0, 15);
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    std::string s = buf;
    // With no decimals snprintf writes no point, so it is added before the 15 zeros.
    if (decimals == 0) s += ".";
    return s + std::string(static_cast<std::size_t>(15 - decimals), '0');
}

}  // namespace

std::string CitWorldFileText(const CitImageInfo& info, double shiftX, double shiftY) {
    const double px = info.ColumnPixelSize, py = info.RowPixelSize;
    const double e0 = info.UpperLeftEasting + shiftY, n0 = info.UpperLeftNorthing + shiftX;
    return fixed15(px) + "\n" + fixed15(0) + "\n" + fixed15(0) + "\n" + fixed15(-py) + "\n" + fixed15(e0 + px / 2) +
           "\n" + fixed15(n0 - py / 2) + "\n";
}

bool ParseCitHeader(const std::string& bytes, CitHeader& header, std::string& error) {
    return parseHeader(bytes, bytes.size(), header, error);
}

bool DecodeCit(const std::string& bytes, QImage& image, CitHeader& header, std::string& error,
               const CitLimits& limits) {
    image = QImage();
    if (bytes.size() > limits.MaxFileBytes) {
        error = "Plik CIT jest zbyt duży";
        return false;
    }
    if (!ParseCitHeader(bytes, header, error)) return false;
    const std::uint64_t pixels = static_cast<std::uint64_t>(header.Width) * header.Height;
    // Qt keeps an image's rows in one block of at most 2 GB.
    const std::uint64_t rowBytes = ((static_cast<std::uint64_t>(header.Width) + 31) / 32) * 4;
    // Group 4 codes a row in one bit at the least.
    const std::uint64_t dataBits = 8ull * (bytes.size() - header.DataOffset);
    // Tested before the image is allocated, so a small file claiming a huge size is refused early.
    // The byte limit matters for narrow pictures: one pixel still takes 4 bytes a row, so
    // 536870912 rows reach 2^31 though they are below the default MaxPixels.
    if (pixels > limits.MaxPixels || rowBytes * header.Height >= (1ull << 31) || header.Height > dataBits) {
        error = "Obraz CIT jest zbyt duży";
        return false;
    }
    MemoryFile file;
    // The data are copied, so they are in memory twice while decoding. file and diag must outlive
    // tif, so each path closes it before returning.
    file.bytes = tiffAround(header, bytes.data() + header.DataOffset, bytes.size() - header.DataOffset);
    Diagnostics diag;
    TIFF* tif = openMemory(file, "r", noteDiagnostic, &diag);
    if (!tif) {
        error = "Błąd dekodowania danych CCITT grupy 4";
        return false;
    }
    QImage img(static_cast<int>(header.Width), static_cast<int>(header.Height), QImage::Format_Mono);
    if (img.isNull()) {
        TIFFClose(tif);
        error = "Brak pamięci na obraz CIT";
        return false;
    }
    img.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    // A message counts as failure even when the call itself succeeds, so a picture with damaged
    // rows is not returned as whole. Opening can already have left one.
    bool ok = !diag.any;
    for (int y = 0; ok && y < img.height(); ++y)
        ok = TIFFReadScanline(tif, img.scanLine(y), static_cast<std::uint32_t>(y), 0) == 1 && !diag.any;
    TIFFClose(tif);
    if (!ok) {
        error = "Błąd dekodowania danych CCITT grupy 4";
        if (!diag.first.empty()) error += ": " + diag.first;
        return false;
    }
    // Assigned last, so a failure leaves the empty image set at the top.
    image = std::move(img);
    return true;
}

bool ReadCitFile(const std::string& fileName, QImage& image, CitHeader& header, std::string& error,
                 const CitLimits& limits) {
    image = QImage();
    header = CitHeader{};
    std::ifstream in(fileName, std::ios::binary);
    if (!in) {
        error = "Nie można otworzyć pliku " + fileName;
        return false;
    }
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size < 0 || static_cast<std::uint64_t>(size) > limits.MaxFileBytes) {
        error = "Plik CIT jest zbyt duży";
        return false;
    }
    in.seekg(0);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    if (!in.read(bytes.data(), size)) {
        error = "Błąd odczytu pliku " + fileName;
        return false;
    }
    return DecodeCit(bytes, image, header, error, limits);
}

bool ReadCitHeaderFile(const std::string& fileName, CitHeader& header, std::string& error) {
    header = CitHeader{};
    std::ifstream in(fileName, std::ios::binary);
    if (!in) {
        error = "Nie można otworzyć pliku " + fileName;
        return false;
    }
    std::string bytes(kHeaderBlock, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(kHeaderBlock));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    // A file shorter than the block sets eofbit and failbit, and the seek would fail without the
    // clear. The full size is needed because the data offset is checked against it.
    in.clear();
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    return parseHeader(bytes, size > 0 ? static_cast<std::uint64_t>(size) : 0, header, error);
}

std::string EncodeCit(int width, int height, const CitRow& row, double upperLeftEasting, double upperLeftNorthing,
                      double columnPixelSize, double rowPixelSize) {
    if (width <= 0 || height <= 0 || !row) return {};
    // The group-4 strip as libtiff codes it, read back raw.
    MemoryFile tiff;
    {
        TIFF* tif = openMemory(tiff, "w", ignoreDiagnostic, nullptr);
        if (!tif) return {};
        bool ok = TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(width)) &&
                  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(height)) &&
                  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, static_cast<std::uint16_t>(1)) &&
                  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, static_cast<std::uint16_t>(1)) &&
                  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE) &&
                  TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4) &&
                  TIFFSetField(tif, TIFFTAG_FILLORDER, FILLORDER_LSB2MSB) &&
                  TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, static_cast<std::uint32_t>(height));
        // A packed row without padding: 33 pixels take (33 + 7) / 8 = 5 bytes. TIFFWriteScanline
        // takes a writable buffer while the caller's row is const, hence the copy.
        std::vector<std::uint8_t> line(static_cast<std::size_t>((width + 7) / 8));
        for (int y = 0; ok && y < height; ++y) {
            const std::uint8_t* src = row(y);
            if (!src) ok = false;
            else {
                std::memcpy(line.data(), src, line.size());
                ok = TIFFWriteScanline(tif, line.data(), static_cast<std::uint32_t>(y), 0) == 1;
            }
        }
        ok = ok && TIFFWriteDirectory(tif) == 1;
        TIFFClose(tif);
        if (!ok) return {};
    }
    // The same buffer is now read, so its position goes back to the TIFF header at the start.
    tiff.pos = 0;
    TIFF* tif = openMemory(tiff, "r", ignoreDiagnostic, nullptr);
    if (!tif) return {};
    // Strip 0 holds the whole picture because TIFFTAG_ROWSPERSTRIP equals the height. The raw read
    // skips decoding and keeps the stored bit order, least significant first. A size of 0 or less,
    // or a short read, ends in an empty result.
    const tmsize_t rawSize = TIFFRawStripSize(tif, 0);
    std::string data(rawSize > 0 ? static_cast<std::size_t>(rawSize) : 0, '\0');
    const bool got = rawSize > 0 && TIFFReadRawStrip(tif, 0, data.data(), rawSize) == rawSize;
    TIFFClose(tif);
    if (!got) return {};

    // Header blocks one and two, then the data.
    constexpr std::size_t dataAt = 2 * kHeaderBlock;
    std::string b(dataAt, '\0');
    b[0] = 8;  // version 8, 2-D
    b[1] = 9;
    put16(b, 2, static_cast<std::uint16_t>((dataAt - 4) / 2));
    put16(b, 4, kGroup4);
    put16(b, 6, 3);  // drawing scanning
    double m[16] = {};
    // The inverse of placeFromMatrix: corner 1000, 2000 with pixel size 0.5 is stored as centre
    // 1000.25, 1999.75. Orientation 4, set below, negates just column 2, so the reader gets the
    // same placement back.
    m[0] = columnPixelSize;
    m[3] = upperLeftEasting + columnPixelSize / 2;
    m[5] = rowPixelSize;
    m[7] = upperLeftNorthing - rowPixelSize / 2;
    m[10] = 1;
    m[15] = 1;
    for (int i = 0; i < 16; ++i) putDouble(b, 56 + 8 * static_cast<std::size_t>(i), m[i]);
    put32(b, 184, static_cast<std::uint32_t>(width));
    put32(b, 188, static_cast<std::uint32_t>(height));
    b[194] = 4;  // upper-left horizontal
    b[511] = 3;  // IEEE doubles
    return b + data;
}

}  // namespace kavro::raster
