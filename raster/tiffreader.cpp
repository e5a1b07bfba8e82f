#include "raster/tiffreader.h"

#include <tiffio.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>

namespace {
int quiet(TIFF*, void*, const char*, const char*, va_list) { return 1; }

TIFF* openQuiet(const std::string& fileName) {
    TIFFOpenOptions* o = TIFFOpenOptionsAlloc();
    TIFFOpenOptionsSetErrorHandlerExtR(o, quiet, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(o, quiet, nullptr);
    TIFF* t = TIFFOpenExt(fileName.c_str(), "r", o);
    TIFFOpenOptionsFree(o);
    return t;
}

// Decoded blocks larger than this are refused rather than allocated.
constexpr std::uint64_t kMaxBlock = 1u << 28;

// How much one stored byte may decode to, by codec, 0 where no figure holds.
// Per block: the codec's own limit (Deflate 1032, LZW 4096, PackBits 64; a
// fax row takes at least one bit, a NeXT row one byte; Huffman JPEG spends a
// bit at the least on an 8 x 8 block, 512 pixels a byte, allowed twice that). Per file, over all blocks (they may share bytes): decoded bytes, and
// pixels for the page and photo codecs, whose legitimate files compress far
// better than their bytes would say (a blank fax row is one bit).
struct DecodeBound {
    std::uint64_t blockBytes = 0, blockPixels = 0, blockRows = 0;
    std::uint64_t fileBytes = 4096;  // beyond kFloorBytes
    std::uint64_t filePixels = 0, floorPixels = 0;
};
// Decoded bytes every file may have whatever its size.
constexpr std::uint64_t kFloorBytes = 1u << 26;
// A stored block may hold this much besides its data (headers, padding).
constexpr std::uint64_t kBlockSlack = 4096;

DecodeBound decodeBound(std::uint16_t compression) {
    DecodeBound b;
    switch (compression) {
    case COMPRESSION_NONE: b.blockBytes = b.fileBytes = 1; break;
    case COMPRESSION_PACKBITS: b.blockBytes = b.fileBytes = 128; break;
    case COMPRESSION_ADOBE_DEFLATE:
    case COMPRESSION_DEFLATE: b.blockBytes = b.fileBytes = 1100; break;
    case COMPRESSION_LZW: b.blockBytes = b.fileBytes = 4096; break;
    // zlib-packed 16-bit values, handed out as up to 4-byte floats.
    case COMPRESSION_PIXARLOG: b.blockBytes = b.fileBytes = 4400; break;
    // Bilevel pages: a white A0 sheet at 400 dpi (13244 x 18724) is 248
    // million pixels from about 2.4 KB; any sheet that size passes, larger
    // ones need a byte for every 16384 pixels.
    case COMPRESSION_CCITTRLE:
    case COMPRESSION_CCITTRLEW:
    case COMPRESSION_CCITTFAX3:
    case COMPRESSION_CCITTFAX4:
        b.blockRows = 8;
        [[fallthrough]];
    case COMPRESSION_JBIG:
        b.filePixels = 1u << 14;
        b.floorPixels = 1u << 28;
        break;
    case COMPRESSION_JPEG:
        b.blockPixels = 1024;
        [[fallthrough]];
    // Old JPEG: one stream for the image, its blocks' counts not to be trusted.
    case COMPRESSION_OJPEG:
        b.filePixels = 1024;
        b.floorPixels = 1u << 20;
        break;
    case COMPRESSION_NEXT: b.blockRows = 1; break;             // a code byte at least for every row
    case COMPRESSION_THUNDERSCAN: b.blockPixels = 64; break;   // runs of at most 63 pixels a byte
    case COMPRESSION_SGILOG:
    case COMPRESSION_SGILOG24: b.blockPixels = 128; break;     // byte runs of at most 129
    default: break;  // LZMA, ZSTD, WEBP, LERC and the rest: the file bound only
    }
    return b;
}

// A block that takes longer than this to decode stops the reading.
constexpr double kBlockSeconds = 10;

// The bytes of a file, read where asked, in the file's byte order.
struct Bytes {
    mutable std::ifstream in;
    std::uint64_t size = 0;
    bool big = false;
    explicit Bytes(const std::string& fileName) : in(fileName, std::ios::binary) {
        std::error_code ec;
        size = in ? std::filesystem::file_size(fileName, ec) : 0;
        if (ec) size = 0;
    }
    bool get(std::uint64_t at, int n, std::uint64_t& v) const {
        if (at > size || std::uint64_t(n) > size - at) return false;
        unsigned char b[8];
        in.clear();
        in.seekg(std::streamoff(at));
        if (!in.read(reinterpret_cast<char*>(b), n)) return false;
        v = 0;
        for (int i = 0; i < n; ++i) v |= big ? std::uint64_t(b[i]) << (8 * (n - 1 - i)) : std::uint64_t(b[i]) << (8 * i);
        return true;
    }
    bool dbl(std::uint64_t at, double& d) const {
        std::uint64_t v;
        if (!get(at, 8, v)) return false;
        std::memcpy(&d, &v, 8);
        return std::isfinite(d);
    }
    // Layout of the directory entries: classic TIFF has 12-byte entries with
    // a 4-byte count and value, BigTIFF 20-byte entries with 8-byte ones.
    bool bigTiff = false;
    int countBytes() const { return bigTiff ? 8 : 4; }
    std::uint64_t entrySize() const { return bigTiff ? 20 : 12; }
    std::uint64_t entry(std::uint64_t ifd, std::uint64_t i) const { return ifd + (bigTiff ? 8 : 2) + entrySize() * i; }
    // Where an entry's values lie: inline in the entry when they fit, else at
    // the offset it holds; false when that offset cannot be read.
    bool values(std::uint64_t e, std::uint64_t count, std::uint64_t width, std::uint64_t& at) const {
        const std::uint64_t inlineBytes = bigTiff ? 8 : 4;
        if (count <= inlineBytes / width) {
            at = e + 4 + std::uint64_t(countBytes());
            return true;
        }
        return get(e + 4 + std::uint64_t(countBytes()), countBytes(), at);
    }
    // The first directory's offset and entry count.
    bool firstDirectory(std::uint64_t& ifd, std::uint64_t& count) {
        std::uint64_t order, version;
        if (!get(0, 2, order)) return false;
        if (order == 0x4D4D) big = true;
        else if (order != 0x4949) return false;
        if (!get(2, 2, version)) return false;
        if (version == 42) {
            bigTiff = false;
            return get(4, 4, ifd) && get(ifd, 2, count);
        }
        std::uint64_t offsetBytes, zero;
        if (version != 43 || !get(4, 2, offsetBytes) || offsetBytes != 8 || !get(6, 2, zero) || zero != 0)
            return false;
        bigTiff = true;
        return get(8, 8, ifd) && get(ifd, 8, count);
    }
};

// A palette image whose directory holds no colour map (libtiff would take
// such a file for grey).
bool paletteWithoutMap(const std::string& fileName) {
    Bytes f(fileName);
    std::uint64_t ifd, count;
    if (!f.firstDirectory(ifd, count)) return false;
    bool palette = false, map = false;
    for (std::uint64_t i = 0; i < count; ++i) {
        std::uint64_t e = f.entry(ifd, i), tag, value;
        if (!f.get(e, 2, tag)) return false;
        if (tag == 262 && f.get(e + 4 + std::uint64_t(f.countBytes()), 2, value)) palette = value == PHOTOMETRIC_PALETTE;
        map = map || tag == 320;
    }
    return palette && !map;
}
}  // namespace

void ReadTiffSize(const std::string& fileName, int& columns, int& rows) {
    columns = rows = 1;
    TIFF* t = openQuiet(fileName);
    if (!t) return;
    std::uint32_t w = 0, h = 0;
    if (TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &w) && TIFFGetField(t, TIFFTAG_IMAGELENGTH, &h) && w > 0 && h > 0 &&
        w <= std::uint32_t(std::numeric_limits<int>::max()) && h <= std::uint32_t(std::numeric_limits<int>::max())) {
        columns = int(w);
        rows = int(h);
    }
    TIFFClose(t);
}

bool ReadGeoTiffTags(const std::string& fileName, GeoTiffTags& out) {
    Bytes f(fileName);
    std::uint64_t ifd, count;
    if (!f.firstDirectory(ifd, count)) return false;
    GeoTiffTags g;
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::uint64_t e = f.entry(ifd, i);
        std::uint64_t tag, type, n, at;
        if (!f.get(e, 2, tag) || !f.get(e + 2, 2, type) || !f.get(e + 4, f.countBytes(), n)) return false;
        if (tag == 33922 && type == 12 && n >= 6) {
            g.hasTiePoint = f.values(e, n, 8, at) && f.dbl(at, g.I) && f.dbl(at + 8, g.J) && f.dbl(at + 24, g.X) &&
                            f.dbl(at + 32, g.Y);
        } else if (tag == 33550 && type == 12 && n >= 2) {
            g.hasScale = f.values(e, n, 8, at) && f.dbl(at, g.ScaleX) && f.dbl(at + 8, g.ScaleY);
        } else if (tag == 34735 && type == 3) {
            g.hasKeys = true;
            // Keys of four shorts after a four-short header; GTRasterTypeGeoKey (1025) 2 is PixelIsPoint.
            std::uint64_t keys;
            if (n >= 4 && f.values(e, n, 2, at) && f.get(at + 6, 2, keys))
                for (std::uint64_t k = 0; k < keys && 4 * (k + 2) <= n; ++k) {
                    std::uint64_t id, loc, v;
                    if (f.get(at + 8 * (k + 1), 2, id) && f.get(at + 8 * (k + 1) + 2, 2, loc) &&
                        f.get(at + 8 * (k + 1) + 6, 2, v) && id == 1025 && loc == 0)
                        g.pixelIsPoint = v == 2;
                }
        }
    }
    if (!g.hasTiePoint && !g.hasKeys) return false;
    out = g;
    return true;
}

bool PlacementFromGeoTiff(const GeoTiffTags& t, int columns, int rows, RasterPlacement& out) {
    if (!t.hasTiePoint || !t.hasScale || !(t.ScaleX > 0) || !(t.ScaleY > 0)) return false;
    double shift = t.pixelIsPoint ? 0.5 : 0.0;
    out.YLeft = t.X - (t.I + shift) * t.ScaleX;
    out.XTop = t.Y + (t.J + shift) * t.ScaleY;
    out.Height = t.ScaleY * rows;
    out.Width = t.ScaleX * columns;
    return true;
}

struct TiffReader::Impl {
    TIFF* tif = nullptr;
    bool tiled = false;
    // Layouts read as stored (grey, palette, 8-bit RGB, JPEG as RGB) or,
    // for everything else libtiff knows, through its RGBA decoding.
    bool rgba = false;
    std::uint32_t width = 0, height = 0;
    std::uint32_t blockW = 0, blockH = 0;  // tile size, or width and rows per strip
    int spp = 1, bps = 1;
    std::uint16_t photometric = 0;
    std::uint64_t lineBytes = 0;           // bytes of one row of a block
    std::uint64_t across = 1;              // blocks side by side
    std::uint64_t firstBlock = 0, endBlock = 1;  // the blocks across that are decoded
    std::vector<std::uint8_t> block;       // decoded blocks of the current band of rows
    std::vector<std::uint32_t> pixels;     // the band as RGBA values, in RGBA mode
    std::int64_t band = -1;                // which band of rows is decoded
    std::int64_t failed = -1;              // the band whose decoding failed last
    const std::uint8_t* row = nullptr;
    const std::uint32_t* rgbaRow = nullptr;
    std::uint64_t rowStride = 0;
    std::vector<TColor> palette;
    double blockSeconds = kBlockSeconds;
    bool slow = false;                     // a block took longer than blockSeconds
    ~Impl() {
        if (tif) TIFFClose(tif);
    }
    bool decodeBand(std::int64_t band);
    bool decodeBandRgba(std::int64_t band);
    // Runs the decoding of one block; false when it failed or took too long.
    template <class Decode>
    bool timed(Decode decode) {
        const auto start = std::chrono::steady_clock::now();
        const bool ok = decode();
        slow = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() >= blockSeconds;
        return ok && !slow;
    }
};

TiffReader::TiffReader(const std::string& fileName, TColor rasterColour) : d_(std::make_unique<Impl>()) {
    if (paletteWithoutMap(fileName)) {
        error_ = "Brak mapy kolorów w pliku TIFF z paletą";
        return;
    }
    d_->tif = openQuiet(fileName);
    if (!d_->tif) {
        error_ = "Nie można otworzyć pliku TIFF " + fileName;
        return;
    }
    TIFF* t = d_->tif;
    std::uint32_t w = 0, h = 0;
    std::uint16_t bps = 1, spp = 1, planar = PLANARCONFIG_CONTIG, compression = COMPRESSION_NONE;
    TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(t, TIFFTAG_IMAGELENGTH, &h);
    TIFFGetFieldDefaulted(t, TIFFTAG_BITSPERSAMPLE, &bps);
    TIFFGetFieldDefaulted(t, TIFFTAG_SAMPLESPERPIXEL, &spp);
    TIFFGetFieldDefaulted(t, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(t, TIFFTAG_COMPRESSION, &compression);
    if (!TIFFGetField(t, TIFFTAG_PHOTOMETRIC, &d_->photometric)) d_->photometric = 0xFFFF;
    if (w == 0 || h == 0 || w > 1u << 20 || h > 1u << 24 || spp == 0) {
        error_ = "Uszkodzony rozmiar obrazu w pliku TIFF";
        return;
    }
    // JPEG-compressed YCbCr: libjpeg turns it into RGB, which is then read as stored.
    if (compression == COMPRESSION_JPEG && d_->photometric == PHOTOMETRIC_YCBCR && spp == 3 && bps == 8 &&
        planar == PLANARCONFIG_CONTIG && TIFFSetField(t, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB))
        d_->photometric = PHOTOMETRIC_RGB;
    const bool grey = spp == 1 && (bps == 1 || bps == 4 || bps == 8) &&
                      (d_->photometric != PHOTOMETRIC_PALETTE || bps <= 8);
    const bool rgb = bps == 8 && (spp == 3 || spp == 4) && d_->photometric == PHOTOMETRIC_RGB &&
                     planar == PLANARCONFIG_CONTIG;
    if (!grey && !rgb) {
        char message[1024] = "";
        if (!TIFFRGBAImageOK(t, message)) {
            error_ = d_->photometric == PHOTOMETRIC_PALETTE ? "Brak mapy kolorów w pliku TIFF z paletą"
                                                            : "Nieobsługiwany układ pikseli w pliku TIFF";
            return;
        }
        d_->rgba = true;
    }
    const int bits = d_->rgba ? 32 : bps * spp;
    d_->tiled = TIFFIsTiled(t);
    if (d_->tiled) {
        TIFFGetField(t, TIFFTAG_TILEWIDTH, &d_->blockW);
        TIFFGetField(t, TIFFTAG_TILELENGTH, &d_->blockH);
    } else {
        d_->blockW = w;
        TIFFGetFieldDefaulted(t, TIFFTAG_ROWSPERSTRIP, &d_->blockH);
        if (d_->blockH > h) d_->blockH = h;
    }
    if (d_->blockW == 0 || d_->blockH == 0) {
        error_ = "Uszkodzony rozmiar bloku w pliku TIFF";
        return;
    }
    d_->across = d_->tiled ? (w + d_->blockW - 1) / d_->blockW : 1;
    d_->lineBytes = (std::uint64_t(d_->blockW) * std::uint64_t(bits) + 7) / 8;
    d_->rowStride = d_->lineBytes * d_->across;
    // Rows of a band past the image's last row are never decoded into.
    const std::uint64_t bandRows = std::min<std::uint64_t>(d_->blockH, h);
    const std::uint64_t bandBytes = d_->rowStride * bandRows;
    const std::uint64_t libBlock = std::uint64_t(d_->tiled ? TIFFTileSize64(t) : TIFFStripSize64(t));
    const std::uint64_t rgbaBlock = std::uint64_t(d_->blockW) * d_->blockH * 4;
    if (bandBytes > kMaxBlock || libBlock == 0 || libBlock > kMaxBlock || (d_->rgba && rgbaBlock > kMaxBlock) ||
        (!d_->rgba && libBlock < d_->lineBytes * d_->blockH)) {
        error_ = "Uszkodzony rozmiar bloku w pliku TIFF";
        return;
    }
    d_->spp = spp;
    d_->bps = bps;
    d_->width = w;
    d_->height = h;

    const std::uint32_t entries = !d_->rgba && bits <= 8 ? 1u << bits : 0;
    if (d_->photometric == PHOTOMETRIC_PALETTE && entries) {
        std::uint16_t *r, *g, *b;
        if (TIFFGetField(t, TIFFTAG_COLORMAP, &r, &g, &b))
            for (std::uint32_t i = 0; i < entries; ++i)
                d_->palette.push_back(TColor(r[i] >> 8) | (TColor(g[i] >> 8) << 8) | (TColor(b[i] >> 8) << 16));
    } else if (grey && bps == 1) {
        d_->palette = d_->photometric == PHOTOMETRIC_MINISWHITE ? std::vector<TColor>{0xFFFFFF, rasterColour}
                                                               : std::vector<TColor>{rasterColour, 0xFFFFFF};
    } else if (grey) {
        for (std::uint32_t i = 0; i < entries; ++i) {
            std::uint32_t v = i * 255 / (entries - 1);
            if (d_->photometric == PHOTOMETRIC_MINISWHITE) v = 255 - v;
            d_->palette.push_back(v * 0x010101u);
        }
    }
    if (grey && !d_->rgba && d_->palette.size() != entries) {
        error_ = "Brak mapy kolorów w pliku TIFF z paletą";
        return;
    }
    // Every block the image needs lies inside the file, so that a cut file
    // is refused before anything is read from it.
    const std::uint64_t planes = planar == PLANARCONFIG_SEPARATE ? spp : 1;
    const std::uint64_t needed = planes * d_->across * ((std::uint64_t(h) + d_->blockH - 1) / d_->blockH);
    const std::uint32_t blocks = d_->tiled ? TIFFNumberOfTiles(t) : TIFFNumberOfStrips(t);
    if (blocks < needed) {
        error_ = "Uszkodzona liczba bloków w pliku TIFF";
        return;
    }
    std::error_code ec;
    const std::uint64_t fileSize = std::filesystem::file_size(fileName, ec);
    if (ec) {
        error_ = "Nie można otworzyć pliku TIFF " + fileName;
        return;
    }
    const DecodeBound bound = decodeBound(compression);
    const std::uint64_t perPlane = needed / planes;
    std::uint64_t allBytes = 0, allPixels = 0;
    for (std::uint32_t i = 0; i < needed; ++i) {
        int err = 0;
        const std::uint64_t offset = TIFFGetStrileOffsetWithErr(t, i, &err);
        const std::uint64_t count = TIFFGetStrileByteCountWithErr(t, i, &err);
        if (err || offset > fileSize || count > fileSize - offset) {
            error_ = "Dane obrazu w pliku TIFF są ucięte";
            return;
        }
        // A block cannot unpack to more than its codec allows from its stored
        // bytes: this bounds the decoding work by the file's real size.
        const std::uint32_t first = std::uint32_t(i % perPlane / d_->across) * d_->blockH;
        const std::uint64_t rows = d_->tiled ? d_->blockH : std::min<std::uint32_t>(d_->blockH, h - std::min(h, first));
        const std::uint64_t unpacked = d_->tiled ? libBlock : std::uint64_t(TIFFVStripSize64(t, std::uint32_t(rows)));
        const std::uint64_t pixels = rows * d_->blockW;
        allBytes += unpacked;
        allPixels += pixels;
        if (count == 0) continue;  // not stored: libtiff refuses to decode it
        if (bound.blockBytes && unpacked > kBlockSlack + bound.blockBytes * count) {
            error_ = "Uszkodzony rozmiar bloku w pliku TIFF";
            return;
        }
        if ((bound.blockPixels && pixels > kBlockSlack + bound.blockPixels * count) ||
            (bound.blockRows && rows > 64 + bound.blockRows * count)) {
            error_ = "Zbyt wiele pikseli jak na rozmiar bloku pliku TIFF";
            return;
        }
    }
    // Blocks may share their stored bytes: the whole image against the file.
    if (allBytes > kFloorBytes + bound.fileBytes * fileSize ||
        (bound.filePixels && allPixels > bound.floorPixels + bound.filePixels * fileSize)) {
        error_ = "Zbyt wiele pikseli jak na rozmiar pliku TIFF";
        return;
    }
    if (d_->rgba)
        d_->pixels.assign(std::size_t(d_->across * d_->blockW * bandRows), 0);
    else
        d_->block.assign(std::size_t(bandBytes), 0);
    d_->endBlock = d_->across;
    width_ = int(w);
    height_ = int(h);
    bits_ = bits;
    valid_ = true;
}

void TiffReader::SetBlockTimeLimit(double seconds) { d_->blockSeconds = seconds; }

void TiffReader::SetColumns(int first, int end) {
    if (!valid_) return;
    Impl& d = *d_;
    first = std::clamp(first, 0, width_);
    end = std::clamp(end, first, width_);
    const std::uint64_t a = d.tiled ? std::uint64_t(first) / d.blockW : 0;
    const std::uint64_t b = d.tiled ? (std::uint64_t(end) + d.blockW - 1) / d.blockW : 1;
    if (a == d.firstBlock && b == d.endBlock) return;
    d.firstBlock = a;
    d.endBlock = std::max(a, b);
    d.band = d.failed = -1;
}

TiffReader::~TiffReader() = default;

bool TiffReader::Impl::decodeBand(std::int64_t b) {
    std::fill(block.begin(), block.end(), 0);
    std::vector<std::uint8_t> buf(std::size_t(tiled ? TIFFTileSize64(tif) : TIFFStripSize64(tif)));
    const std::uint32_t y = std::uint32_t(b) * blockH;
    const std::uint64_t rows = std::min<std::uint64_t>(blockH, height - y);
    for (std::uint64_t k = firstBlock; k < endBlock; ++k) {
        tmsize_t got = -1;
        if (!timed([&] {
                got = tiled ? TIFFReadTile(tif, buf.data(), std::uint32_t(k * blockW), y, 0, 0)
                            : TIFFReadEncodedStrip(tif, TIFFComputeStrip(tif, y, 0), buf.data(), tmsize_t(buf.size()));
                return got >= 0;
            }))
            return false;
        const std::uint64_t lines = std::min<std::uint64_t>(rows, std::uint64_t(got) / lineBytes);
        for (std::uint64_t l = 0; l < lines; ++l)
            std::memcpy(&block[std::size_t(l * rowStride + k * lineBytes)], &buf[std::size_t(l * lineBytes)],
                        std::size_t(lineBytes));
    }
    return true;
}

bool TiffReader::Impl::decodeBandRgba(std::int64_t b) {
    std::fill(pixels.begin(), pixels.end(), 0);
    const std::uint32_t y = std::uint32_t(b) * blockH;
    const std::uint64_t rows = std::min<std::uint64_t>(blockH, height - y);
    const std::uint64_t stride = across * blockW;
    // libtiff hands a block bottom-up: its row r of `filled` rows is at filled - 1 - r.
    std::vector<std::uint32_t> buf(std::size_t(std::uint64_t(blockW) * blockH));
    for (std::uint64_t k = firstBlock; k < endBlock; ++k) {
        const std::uint64_t filled = tiled ? blockH : rows;
        if (!timed([&] {
                return tiled ? TIFFReadRGBATile(tif, std::uint32_t(k * blockW), y, buf.data()) != 0
                             : TIFFReadRGBAStrip(tif, y, buf.data()) != 0;
            }))
            return false;
        for (std::uint64_t l = 0; l < rows; ++l)
            std::memcpy(&pixels[std::size_t(l * stride + k * blockW)], &buf[std::size_t((filled - 1 - l) * blockW)],
                        std::size_t(blockW) * sizeof(std::uint32_t));
    }
    return true;
}

bool TiffReader::ReadRow(int row) {
    if (!valid_ || row < 0 || row >= height_) return false;
    Impl& d = *d_;
    const std::int64_t band = row / std::int64_t(d.blockH);
    if (band != d.band) {
        // A damaged block is decoded once, not again for every row it holds.
        if (band == d.failed) return false;
        d.band = -1;
        if (!(d.rgba ? d.decodeBandRgba(band) : d.decodeBand(band))) {
            d.failed = band;
            if (d.slow) {
                // Refused from here on, not decoded further.
                error_ = "Dekodowanie bloku pliku TIFF trwa zbyt długo";
                valid_ = false;
            }
            return false;
        }
        d.band = band;
    }
    const std::uint64_t inBand = std::uint64_t(row % std::int64_t(d.blockH));
    if (d.rgba)
        d.rgbaRow = &d.pixels[std::size_t(inBand * d.across * d.blockW)];
    else
        d.row = &d.block[std::size_t(inBand * d.rowStride)];
    return true;
}

TColor TiffReader::PixelColour(int x) const {
    if (!valid_ || (!d_->row && !d_->rgbaRow) || x < 0 || x >= width_) return 0;
    const Impl& d = *d_;
    // ABGR with red in the low byte, as the raster colours.
    if (d.rgba) return d.rgbaRow[x] & 0xFFFFFFu;
    // Whole bytes: the band's rows hold the tiles' lines side by side.
    if (bits_ == 8) return d.palette[d.row[x]];
    if (bits_ > 8) {
        const std::uint8_t* p = d.row + std::uint64_t(x) * std::uint64_t(d.spp);
        return TColor(p[0]) | (TColor(p[1]) << 8) | (TColor(p[2]) << 16);
    }
    // Tiles of a sub-byte depth start on a byte; pixel x lies in tile x / blockW.
    const std::uint64_t tile = std::uint64_t(x) / d.blockW, inTile = std::uint64_t(x) % d.blockW;
    const std::uint8_t* r = d.row + tile * d.lineBytes;
    // libtiff hands the bits most significant first whatever the file's fill order.
    switch (bits_) {
    case 1: return d.palette[(r[inTile / 8] >> (7 - inTile % 8)) & 1];
    case 4: return d.palette[inTile % 2 ? r[inTile / 2] & 0x0F : r[inTile / 2] >> 4];
    case 8: return d.palette[r[inTile]];
    default: {
        const std::uint8_t* p = r + inTile * std::uint64_t(d.spp);
        return TColor(p[0]) | (TColor(p[1]) << 8) | (TColor(p[2]) << 16);
    }
    }
}
