#include "raster/tiffreader.h"

#include <tiffio.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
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

// The most bytes one stored byte can unpack to, 0 when not bounded here.
std::uint64_t maxExpansion(std::uint16_t compression) {
    switch (compression) {
    case COMPRESSION_NONE: return 1;
    case COMPRESSION_PACKBITS: return 128;
    case COMPRESSION_ADOBE_DEFLATE:
    case COMPRESSION_DEFLATE: return 1100;
    case COMPRESSION_LZW: return 4096;
    default: return 0;
    }
}

struct Bytes {
    std::vector<std::uint8_t> b;
    bool big = false;
    bool get(std::uint64_t at, int n, std::uint64_t& v) const {
        if (at > b.size() || std::uint64_t(n) > b.size() - at) return false;
        v = 0;
        for (int i = 0; i < n; ++i) {
            std::uint64_t byte = b[std::size_t(at) + std::size_t(i)];
            v |= big ? byte << (8 * (n - 1 - i)) : byte << (8 * i);
        }
        return true;
    }
    bool dbl(std::uint64_t at, double& d) const {
        std::uint64_t v;
        if (!get(at, 8, v)) return false;
        std::memcpy(&d, &v, 8);
        return std::isfinite(d);
    }
};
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
    std::ifstream in(fileName, std::ios::binary);
    if (!in) return false;
    Bytes f;
    f.b.assign(std::istreambuf_iterator<char>(in), {});
    if (f.b.size() < 8) return false;
    if (f.b[0] == 'M' && f.b[1] == 'M') f.big = true;
    else if (!(f.b[0] == 'I' && f.b[1] == 'I')) return false;
    std::uint64_t version, ifd, count;
    if (!f.get(2, 2, version) || version != 42 || !f.get(4, 4, ifd) || !f.get(ifd, 2, count)) return false;
    GeoTiffTags g;
    for (std::uint64_t i = 0; i < count; ++i) {
        std::uint64_t e = ifd + 2 + 12 * i, tag, type, n, value;
        if (!f.get(e, 2, tag) || !f.get(e + 2, 2, type) || !f.get(e + 4, 4, n) || !f.get(e + 8, 4, value)) return false;
        if (tag == 33922 && type == 12 && n >= 6) {
            g.hasTiePoint = f.dbl(value, g.I) && f.dbl(value + 8, g.J) && f.dbl(value + 24, g.X) &&
                            f.dbl(value + 32, g.Y);
        } else if (tag == 33550 && type == 12 && n >= 2) {
            g.hasScale = f.dbl(value, g.ScaleX) && f.dbl(value + 8, g.ScaleY);
        } else if (tag == 34735 && type == 3) {
            g.hasKeys = true;
            // Keys of four shorts after a four-short header; GTRasterTypeGeoKey (1025) 2 is PixelIsPoint.
            std::uint64_t at = n > 2 ? value : e + 8, keys;
            if (n >= 4 && f.get(at + 6, 2, keys))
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
    std::uint32_t blockW = 0, blockH = 0;  // tile size, or width and rows per strip
    int spp = 1, bps = 1;
    std::uint16_t photometric = 0;
    std::uint64_t lineBytes = 0;           // bytes of one row of a block
    std::vector<std::uint8_t> block;       // decoded blocks of the current band of rows
    std::int64_t band = -1;                // which band of rows is decoded
    std::int64_t failed = -1;              // the band whose decoding failed last
    const std::uint8_t* row = nullptr;
    std::uint64_t rowStride = 0;
    std::vector<TColor> palette;
    ~Impl() {
        if (tif) TIFFClose(tif);
    }
};

TiffReader::TiffReader(const std::string& fileName, TColor rasterColour) : d_(std::make_unique<Impl>()) {
    d_->tif = openQuiet(fileName);
    if (!d_->tif) {
        error_ = "Cannot open the TIFF file " + fileName;
        return;
    }
    TIFF* t = d_->tif;
    std::uint32_t w = 0, h = 0;
    std::uint16_t bps = 1, spp = 1, planar = PLANARCONFIG_CONTIG;
    TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(t, TIFFTAG_IMAGELENGTH, &h);
    TIFFGetFieldDefaulted(t, TIFFTAG_BITSPERSAMPLE, &bps);
    TIFFGetFieldDefaulted(t, TIFFTAG_SAMPLESPERPIXEL, &spp);
    TIFFGetFieldDefaulted(t, TIFFTAG_PLANARCONFIG, &planar);
    if (!TIFFGetField(t, TIFFTAG_PHOTOMETRIC, &d_->photometric)) d_->photometric = 0xFFFF;
    if (w == 0 || h == 0 || w > 1u << 20 || h > 1u << 24) {
        error_ = "The TIFF size is damaged";
        return;
    }
    const int bits = bps * spp;
    const bool grey = spp == 1 && (bps == 1 || bps == 4 || bps == 8);
    const bool rgb = bps == 8 && (spp == 3 || spp == 4) && d_->photometric == PHOTOMETRIC_RGB;
    if (!(grey || rgb) || (spp > 1 && planar != PLANARCONFIG_CONTIG)) {
        error_ = "Unsupported TIFF pixel layout";
        return;
    }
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
        error_ = "The TIFF block size is damaged";
        return;
    }
    d_->lineBytes = (std::uint64_t(d_->blockW) * std::uint64_t(bits) + 7) / 8;
    const std::uint64_t blocksAcross = d_->tiled ? (w + d_->blockW - 1) / d_->blockW : 1;
    d_->rowStride = d_->lineBytes * blocksAcross;
    const std::uint64_t bandBytes = d_->rowStride * d_->blockH;
    const std::uint64_t libBlock = std::uint64_t(d_->tiled ? TIFFTileSize64(t) : TIFFStripSize64(t));
    if (bandBytes > kMaxBlock || libBlock == 0 || libBlock > kMaxBlock ||
        libBlock < d_->lineBytes * d_->blockH) {
        error_ = "The TIFF block size is damaged";
        return;
    }
    d_->spp = spp;
    d_->bps = bps;
    d_->block.assign(std::size_t(bandBytes), 0);

    const std::uint32_t entries = bits <= 8 ? 1u << bits : 0;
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
    if (grey && d_->palette.size() != entries) {
        error_ = "The TIFF palette is missing";
        return;
    }
    // Every block the image needs lies inside the file, so that a cut file
    // is refused before anything is read from it.
    const std::uint64_t needed = blocksAcross * ((std::uint64_t(h) + d_->blockH - 1) / d_->blockH);
    const std::uint32_t blocks = d_->tiled ? TIFFNumberOfTiles(t) : TIFFNumberOfStrips(t);
    if (blocks < needed) {
        error_ = "The TIFF block count is damaged";
        return;
    }
    std::error_code ec;
    const std::uint64_t fileSize = std::filesystem::file_size(fileName, ec);
    std::uint16_t compression = COMPRESSION_NONE;
    TIFFGetFieldDefaulted(t, TIFFTAG_COMPRESSION, &compression);
    const std::uint64_t expansion = maxExpansion(compression);
    for (std::uint32_t i = 0; !ec && i < needed; ++i) {
        int err = 0;
        const std::uint64_t offset = TIFFGetStrileOffsetWithErr(t, i, &err);
        const std::uint64_t count = TIFFGetStrileByteCountWithErr(t, i, &err);
        if (err || offset > fileSize || count > fileSize - offset) {
            error_ = "The TIFF image data is cut short";
            return;
        }
        // A block cannot unpack to more than its codec allows from its stored
        // bytes: this bounds the decoding work by the file's real size.
        const std::uint64_t unpacked =
            d_->tiled ? libBlock
                      : std::uint64_t(TIFFVStripSize64(
                            t, std::min<std::uint32_t>(d_->blockH, h - std::min<std::uint32_t>(h, i * d_->blockH))));
        if (expansion && unpacked > 4096 + expansion * count) {
            error_ = "The TIFF block size is damaged";
            return;
        }
    }
    width_ = int(w);
    height_ = int(h);
    bits_ = bits;
    valid_ = true;
}

TiffReader::~TiffReader() = default;

bool TiffReader::ReadRow(int row) {
    if (!valid_ || row < 0 || row >= height_) return false;
    Impl& d = *d_;
    const std::int64_t band = row / std::int64_t(d.blockH);
    if (band != d.band) {
        // A damaged block is decoded once, not again for every row it holds.
        if (band == d.failed) return false;
        d.band = -1;
        std::fill(d.block.begin(), d.block.end(), 0);
        std::vector<std::uint8_t> buf(std::size_t(d.tiled ? TIFFTileSize64(d.tif) : TIFFStripSize64(d.tif)));
        const std::uint32_t y = std::uint32_t(band) * d.blockH;
        const std::uint64_t across = d.rowStride / d.lineBytes;
        for (std::uint64_t k = 0; k < across; ++k) {
            tmsize_t got;
            if (d.tiled)
                got = TIFFReadTile(d.tif, buf.data(), std::uint32_t(k * d.blockW), y, 0, 0);
            else
                got = TIFFReadEncodedStrip(d.tif, TIFFComputeStrip(d.tif, y, 0), buf.data(), tmsize_t(buf.size()));
            if (got < 0) {
                d.failed = band;
                return false;
            }
            const std::uint64_t lines = std::min<std::uint64_t>(d.blockH, std::uint64_t(got) / d.lineBytes);
            for (std::uint64_t l = 0; l < lines; ++l)
                std::memcpy(&d.block[std::size_t(l * d.rowStride + k * d.lineBytes)], &buf[std::size_t(l * d.lineBytes)],
                            std::size_t(d.lineBytes));
        }
        d.band = band;
    }
    d.row = &d.block[std::size_t(std::uint64_t(row % std::int64_t(d.blockH)) * d.rowStride)];
    return true;
}

TColor TiffReader::PixelColour(int x) const {
    if (!valid_ || !d_->row || x < 0 || x >= width_) return 0;
    const Impl& d = *d_;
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
