/*
 * Turns a QImage by quarter turns, which only move pixels, or by other angles through bilinear
 * sampling. RotateBilinear reduces the angle first and hands 0, 90, 180 and 270 degrees to a copy
 * or to the quarter-turn functions. For the rest it allocates the bounding box and fills it in
 * tiles, walking target pixels and using Mapping to find where they lie in the source. Tiles of an
 * indexed raster share one PaletteMatcher; direct colours are mixed as premultiplied 32-bit pixels
 * and converted back. CosSin feeds the size, the point matrix and the sampling, so the three
 * agree.
 */
#include "rastereditor/transform/turns.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace kavro::rastereditor {

namespace turns_detail {

constexpr double kPi = 3.14159265358979323846;

// Degrees in [0, 360).
double Normalised(double degrees) {
    // fmod keeps the sign of its argument, so -450 gives -90 here and 270 after the next step.
    double d = std::fmod(degrees, 360.0);
    if (d < 0) d += 360.0;
    // A tiny negative angle such as -1e-20 rounds to exactly 360.0 when 360 is added, which would
    // break the half-open range.
    if (d >= 360.0) d = 0;
    return d;
}

// Quarter turns get whole numbers because cos(pi / 2) in doubles is about 6e-17, not 0, and that
// residue would spoil the exact matrix. The comparisons with == work because Normalised leaves
// whole degrees exact.
void CosSin(double degrees, double& c, double& s) {
    const double d = Normalised(degrees);
    if (d == 0) c = 1, s = 0;
    else if (d == 90) c = 0, s = 1;
    else if (d == 180) c = -1, s = 0;
    else if (d == 270) c = 0, s = -1;
    else {
        c = std::cos(d * kPi / 180);
        s = std::sin(d * kPi / 180);
    }
}

// Mirrors a byte by swapping its halves, then the pairs in each half, then the bits in each pair:
// 0x01 becomes 0x10, 0x40 and at last 0x80.
std::uint8_t Reverse(std::uint8_t b) {
    b = static_cast<std::uint8_t>((b & 0xF0) >> 4 | (b & 0x0F) << 4);
    b = static_cast<std::uint8_t>((b & 0xCC) >> 2 | (b & 0x33) << 2);
    b = static_cast<std::uint8_t>((b & 0xAA) >> 1 | (b & 0x55) << 1);
    return b;
}

// Eight rows of eight bits (most significant bit first) into eight columns.
void Transpose8(const std::uint8_t in[8], std::uint8_t out[8]) {
    // The eight rows are packed into one word with in[0] in the top byte. Three masked swaps then
    // exchange bits across the diagonal of 2x2, 4x4 and 8x8 blocks. For example, the top bit of
    // in[1] ends as bit 0x40 of out[0].
    std::uint64_t x = 0;
    for (int i = 0; i < 8; ++i) x = x << 8 | in[i];
    std::uint64_t t = (x ^ (x >> 7)) & 0x00AA00AA00AA00AAULL;
    x = x ^ t ^ (t << 7);
    t = (x ^ (x >> 14)) & 0x0000CCCC0000CCCCULL;
    x = x ^ t ^ (t << 14);
    t = (x ^ (x >> 28)) & 0x00000000F0F0F0F0ULL;
    x = x ^ t ^ (t << 28);
    // The lowest byte of the word is the last column, so the bytes are taken off from out[7]
    // backwards.
    for (int j = 7; j >= 0; --j) {
        out[j] = static_cast<std::uint8_t>(x & 0xFF);
        x >>= 8;
    }
}

// Allocates a result with the source's format, palette and resolution. The pixels are left unset,
// so callers must write them all. A quarter turn exchanges the axes, and the two resolutions have
// to follow or the picture would change its physical proportions.
QImage SameKind(const QImage& src, int w, int h, bool swapResolution) {
    QImage out(w, h, src.format());
    if (out.isNull()) return out;
    out.setColorTable(src.colorTable());
    out.setDotsPerMeterX(swapResolution ? src.dotsPerMeterY() : src.dotsPerMeterX());
    out.setDotsPerMeterY(swapResolution ? src.dotsPerMeterX() : src.dotsPerMeterY());
    return out;
}

// Counter-clockwise: target (x', y') = source (w - 1 - y', x').
QImage TurnBits(const QImage& src) {
    const int w = src.width(), h = src.height();
    QImage out = SameKind(src, h, w, true);
    if (out.isNull()) return out;
    out.fill(0);
    // Transpose8 takes the leftmost pixel as the top bit. Rows that store it in the lowest bit are
    // reversed through the table on the way in and again on the way out.
    const bool lsb = src.format() == QImage::Format_MonoLSB;
    const int srcBytes = (w + 7) / 8;
    std::array<std::uint8_t, 256> rev{};
    for (int i = 0; i < 256; ++i) rev[static_cast<std::size_t>(i)] = Reverse(static_cast<std::uint8_t>(i));
    // Bands of 64 source rows: eight target bytes of a target row at a time.
    for (int band = 0; band < h; band += 64) {
        const int bandEnd = std::min(h, band + 64);
        for (int xb = 0; xb < srcBytes; ++xb) {
            for (int yb = band; yb < bandEnd; yb += 8) {
                // When fewer than eight rows remain, the missing ones stay zero, so the unused
                // bits at the end of a target row are zero too.
                std::uint8_t in[8] = {0, 0, 0, 0, 0, 0, 0, 0}, o[8];
                const int rows = std::min(8, h - yb);
                for (int i = 0; i < rows; ++i) {
                    const std::uint8_t b = src.constScanLine(yb + i)[xb];
                    in[i] = lsb ? rev[b] : b;
                }
                Transpose8(in, o);
                for (int j = 0; j < 8; ++j) {
                    const int x = xb * 8 + j;
                    // The last source byte may hold padding. With w = 10 its bits from j = 2 on
                    // are no pixels, and going on would ask for target row -1.
                    if (x >= w) break;
                    // Source column x becomes target row w - 1 - x, and the eight source rows from
                    // yb make up one byte of it. yb is a multiple of 8, so yb / 8 is exact.
                    out.scanLine(w - 1 - x)[yb / 8] = lsb ? rev[o[j]] : o[j];
                }
            }
        }
    }
    return out;
}

// Pixels of K bytes; counter-clockwise target (x', y') = source (w - 1 - y', x'),
// clockwise target (x', y') = source (y', h - 1 - x').
template <int K>
void TurnBytesK(const QImage& src, QImage& out, bool ccw) {
    const int w = src.width(), h = src.height();
    // Neighbours in a source row land in different target rows, so plain row order would touch a
    // new target line for each pixel. Blocks of 64 x 64 keep the lines in use few enough to stay
    // in the cache.
    constexpr int B = 64;
    for (int y0 = 0; y0 < h; y0 += B) {
        const int y1 = std::min(h, y0 + B);
        for (int x0 = 0; x0 < w; x0 += B) {
            const int x1 = std::min(w, x0 + B);
            for (int y = y0; y < y1; ++y) {
                const std::uint8_t* row = src.constScanLine(y);
                for (int x = x0; x < x1; ++x) {
                    // With w = 3, the source pixel x = 2, y = 0 goes to row 0, column 0
                    // counter-clockwise. With h = 2, clockwise, it goes to row 2, column 1.
                    std::uint8_t* to = ccw ? out.scanLine(w - 1 - x) + static_cast<std::ptrdiff_t>(y) * K
                                           : out.scanLine(x) + static_cast<std::ptrdiff_t>(h - 1 - y) * K;
                    std::memcpy(to, row + static_cast<std::ptrdiff_t>(x) * K, K);
                }
            }
        }
    }
}

QImage TurnBytes(const QImage& src, bool ccw) {
    QImage out = SameKind(src, src.height(), src.width(), true);
    if (out.isNull()) return out;
    // The pixel size becomes a template argument so that memcpy has a constant length. A depth
    // with no case here gives a null image, which callers must expect.
    switch (src.depth() / 8) {
        case 1: TurnBytesK<1>(src, out, ccw); break;
        case 2: TurnBytesK<2>(src, out, ccw); break;
        case 3: TurnBytesK<3>(src, out, ccw); break;
        case 4: TurnBytesK<4>(src, out, ccw); break;
        case 8: TurnBytesK<8>(src, out, ccw); break;
        case 16: TurnBytesK<16>(src, out, ccw); break;
        default: return {};
    }
    return out;
}

// Adding 0.5 and truncating rounds to nearest only because the channels are not negative. The
// weights must sum to 1 to keep the result within 0 to 255.
inline int Lerp(int a, int b, int c, int d, float w00, float w10, float w01, float w11) {
    return static_cast<int>(a * w00 + b * w10 + c * w01 + d * w11 + 0.5f);
}

// Nearest palette entry, remembered on a 6-bit-a-channel grid.
class PaletteMatcher {
public:
    explicit PaletteMatcher(QList<QRgb> table) : table_(std::move(table)), cache_(1u << 18, -1) {}
    // Scans the whole table by squared RGB distance and ignores alpha. The first of equally near
    // entries wins, and an empty table gives 0.
    int Exact(QRgb c) const {
        int best = 0;
        long bestD = -1;
        for (int i = 0; i < table_.size(); ++i) {
            const long dr = qRed(table_[i]) - qRed(c), dg = qGreen(table_[i]) - qGreen(c),
                       db = qBlue(table_[i]) - qBlue(c);
            const long d = dr * dr + dg * dg + db * db;
            if (bestD < 0 || d < bestD) {
                bestD = d;
                best = i;
            }
        }
        return best;
    }
    // Trades some precision for speed: the first colour seen in a grid cell decides the entry for
    // all colours of that cell. Use Exact where the answer must not depend on what was asked
    // before.
    int Near(QRgb c) {
        if (table_.size() <= 2) return Exact(c);
        // Greys, what mixes of a grey palette give, are matched exactly.
        if (qRed(c) == qGreen(c) && qGreen(c) == qBlue(c)) {
            // On the grid, greys 100 and 103 would share cell 25 and get one entry, which would
            // coarsen a 256-step grey palette. A separate slot for each grey level avoids that.
            std::int16_t& g = grey_[static_cast<std::size_t>(qRed(c))];
            if (g < 0) g = static_cast<std::int16_t>(Exact(c));
            return g;
        }
        // Six bits from each channel make an 18-bit key, which matches the 1 << 18 cells of the
        // cache.
        const std::size_t key = static_cast<std::size_t>(qRed(c) >> 2) << 12 |
                                static_cast<std::size_t>(qGreen(c) >> 2) << 6 | static_cast<std::size_t>(qBlue(c) >> 2);
        if (cache_[key] < 0) cache_[key] = static_cast<std::int16_t>(Exact(c));
        return cache_[key];
    }
    int Size() const { return static_cast<int>(table_.size()); }
    // A pixel may hold an index past the end of a short palette; it is read as black.
    QRgb Colour(int i) const { return i >= 0 && i < table_.size() ? table_[i] : qRgb(0, 0, 0); }
    // The entry nearest the bilinear mix of four colours at (ax, ay) between them.
    int Mix(QRgb a, QRgb b, QRgb c, QRgb d, float ax, float ay) {
        const float w00 = (1 - ax) * (1 - ay), w10 = ax * (1 - ay), w01 = (1 - ax) * ay, w11 = ax * ay;
        return Near(qRgb(Lerp(qRed(a), qRed(b), qRed(c), qRed(d), w00, w10, w01, w11),
                         Lerp(qGreen(a), qGreen(b), qGreen(c), qGreen(d), w00, w10, w01, w11),
                         Lerp(qBlue(a), qBlue(b), qBlue(c), qBlue(d), w00, w10, w01, w11)));
    }

private:
    QList<QRgb> table_;
    // -1 marks a cell not yet looked up, hence the signed type; palette indexes up to 255 fit.
    std::vector<std::int16_t> cache_;
    std::array<std::int16_t, 256> grey_ = [] {
        std::array<std::int16_t, 256> a{};
        a.fill(-1);
        return a;
    }();
};

// The inverse mapping, from target to source, so that each target pixel gets a value and no holes
// appear. bx, by is the source centre and halfW, halfH the target centre; the two are laid on each
// other.
struct Mapping {
    double c = 1, s = 0, bx = 0, by = 0, halfW = 0, halfH = 0;
    // Source position (pixel-centre grid) of target pixel X, Y.
    void Source(double X, double Y, double& fx, double& fy) const {
        // Adding 0.5 moves from a pixel's number to its centre, and taking 0.5 off below moves
        // back, so a whole-number result falls right on a source pixel. One step in X adds c to fx
        // and s to fy, which the tile loops rely on.
        const double u = X + 0.5 - halfW, v = Y + 0.5 - halfH;
        fx = bx + c * u - s * v - 0.5;
        fy = by + s * u + c * v - 0.5;
    }
};



// Kind 0: 8-bit indexes; 1: bits, most significant first; 2: least significant first.
template <int Kind>
inline int IndexOf(const std::uint8_t* bits, qsizetype bpl, int x, int y) {
    const std::uint8_t* line = bits + bpl * y;
    if constexpr (Kind == 0) return line[x];
    else if constexpr (Kind == 1) return (line[x >> 3] >> (7 - (x & 7))) & 1;
    else return (line[x >> 3] >> (x & 7)) & 1;
}

template <int Kind>
inline void PutIndex(std::uint8_t* line, int x, int i) {
    if constexpr (Kind == 0) {
        line[x] = static_cast<std::uint8_t>(i);
    } else {
        // Only the pixel's own bit is changed, so its seven neighbours in the byte keep what was
        // written before.
        const std::uint8_t mask = static_cast<std::uint8_t>(Kind == 2 ? 1u << (x & 7) : 0x80u >> (x & 7));
        if (i) line[x >> 3] |= mask;
        else line[x >> 3] &= static_cast<std::uint8_t>(~mask);
    }
}

inline int FloorInt(double v) {
    // The cast truncates towards zero, so -0.3 gives 0 and needs the correction to -1. Without it,
    // pixels just outside the left or top edge would pass for inside ones.
    const int i = static_cast<int>(v);
    return v < i ? i - 1 : i;
}

// One tile of an indexed raster: where the four neighbours agree their
// index is kept, elsewhere their colours are mixed and matched to the palette.
template <int Kind>
void IndexedTile(const QImage& src, QImage& out, const Mapping& map, PaletteMatcher& palette, QRgb background,
                 int bgIndex, int x0, int y0, int tw, int th) {
    const int w = src.width(), h = src.height();
    const std::uint8_t* bits = src.constBits();
    const qsizetype bpl = src.bytesPerLine();
    const bool twoColours = palette.Size() == 2;
    for (int Y = 0; Y < th; ++Y) {
        std::uint8_t* line = out.scanLine(y0 + Y);
        double fx, fy;
        // The position is computed afresh for each row of the tile and then advanced by adding, so
        // rounding errors build up over at most one tile width.
        map.Source(x0, y0 + Y, fx, fy);
        for (int X = 0; X < tw; ++X, fx += map.c, fy += map.s) {
            const int xa = FloorInt(fx), ya = FloorInt(fy);
            int idx = bgIndex;
            if (xa >= 0 && ya >= 0 && xa + 1 < w && ya + 1 < h) {
                const int i00 = IndexOf<Kind>(bits, bpl, xa, ya), i10 = IndexOf<Kind>(bits, bpl, xa + 1, ya);
                const int i01 = IndexOf<Kind>(bits, bpl, xa, ya + 1), i11 = IndexOf<Kind>(bits, bpl, xa + 1, ya + 1);
                // Keeping the index avoids a palette search and also preserves it when the palette
                // holds the same colour twice, where a search would return the first copy.
                if (i00 == i10 && i00 == i01 && i00 == i11) {
                    idx = i00;
                } else if (Kind != 0 && twoColours) {
                    // Between two colours the nearest is the one that weighs more.
                    const float ax = static_cast<float>(fx - xa), ay = static_cast<float>(fy - ya);
                    // The indexes are 0 or 1, so this sum is the weight of colour 1. If only the
                    // right-hand neighbours are 1 and ax = 0.7, it is 0.7 and the pixel becomes 1;
                    // an even split gives 0.
                    const float w1 = (1 - ax) * (1 - ay) * i00 + ax * (1 - ay) * i10 + (1 - ax) * ay * i01 + ax * ay * i11;
                    idx = w1 > 0.5f ? 1 : 0;
                } else {
                    const float ax = static_cast<float>(fx - xa), ay = static_cast<float>(fy - ya);
                    idx = palette.Mix(palette.Colour(i00), palette.Colour(i10), palette.Colour(i01),
                                      palette.Colour(i11), ax, ay);
                }
            } else if (xa >= -1 && ya >= -1 && xa < w && ya < h) {
                // On the raster's edge: what lies outside is background.
                auto col = [&](int x, int y) {
                    return x >= 0 && y >= 0 && x < w && y < h ? palette.Colour(IndexOf<Kind>(bits, bpl, x, y)) : background;
                };
                const float ax = static_cast<float>(fx - xa), ay = static_cast<float>(fy - ya);
                idx = palette.Mix(col(xa, ya), col(xa + 1, ya), col(xa, ya + 1), col(xa + 1, ya + 1), ax, ay);
            }
            PutIndex<Kind>(line, x0 + X, idx);
        }
    }
}

}  // namespace turns_detail

using namespace turns_detail;

QImage RotateBitmap90(const QImage& src) {
    if (src.isNull()) return {};
    if (src.depth() == 1) return TurnBits(src);
    return TurnBytes(src, true);
}

QImage RotateBitmap180(const QImage& src) {
    if (src.isNull()) return {};
    // Mirroring along both axes equals a half turn.
    return src.mirrored(true, true);
}

QImage RotateBitmap270(const QImage& src) {
    if (src.isNull()) return {};
    if (src.depth() == 1) {
        // A half turn followed by the counter-clockwise quarter turn makes 270 degrees, so the bit
        // mover needs only one direction, at the price of an interim image.
        const QImage half = src.mirrored(true, true);
        return half.isNull() ? QImage() : TurnBits(half);
    }
    return TurnBytes(src, false);
}

QSize RotatedSize(int w, int h, double degrees) {
    double c, s;
    CosSin(degrees, c, s);
    // The extents of the turned box: 100 x 50 at 45 degrees gives 106.07 both ways, hence 107 x
    // 107.
    const double ww = std::fabs(w * c) + std::fabs(h * s), hh = std::fabs(w * s) + std::fabs(h * c);
    // Past the int range the size is left at its top, where no image can be made.
    auto whole = [](double v) { return std::max(1, static_cast<int>(std::min(std::ceil(v - 1e-7), 2147483647.0))); };
    return QSize(whole(ww), whole(hh));
}

rdraw::TSGMatrix RotationPointMatrix(int w, int h, double degrees) {
    double c, s;
    CosSin(degrees, c, s);
    const QSize o = RotatedSize(w, h, degrees);
    const double cx = w / 2.0, cy = h / 2.0, ox = o.width() / 2.0, oy = o.height() / 2.0;
    rdraw::TSGMatrix m;
    // The forward mapping, the inverse of Mapping::Source, carrying the source centre to the
    // target centre. For 100 x 50 at 90 degrees it gives x' = y and y' = 100 - x, so the top right
    // corner (100, 0) goes to (0, 0).
    m.m = {c, s, ox - c * cx - s * cy, -s, c, oy + s * cx - c * cy, 0, 0, 1};
    return m;
}

QImage RotateBilinear(const QImage& src, double degrees, QRgb background,
                      const std::function<void(int, int)>& progress) {
    if (src.isNull()) return {};
    const double d = Normalised(degrees);
    if (d == 0) return src.copy();
    if (d == 90) return RotateBitmap90(src);
    if (d == 180) return RotateBitmap180(src);
    if (d == 270) return RotateBitmap270(src);

    const int w = src.width(), h = src.height();
    const QSize os = RotatedSize(w, h, d);
    QImage out = SameKind(src, os.width(), os.height(), false);
    if (out.isNull()) return out;
    Mapping map;
    CosSin(d, map.c, map.s);
    map.bx = w / 2.0;
    map.by = h / 2.0;
    map.halfW = os.width() / 2.0;
    map.halfH = os.height() / 2.0;

    const bool bits = src.depth() == 1;
    const bool indexed = bits || src.format() == QImage::Format_Indexed8;
    const bool lsb = src.format() == QImage::Format_MonoLSB;
    QList<QRgb> table = src.colorTable();
    // Without a palette, bit 0 is taken as white and bit 1 as black, and 8-bit indexes as grey
    // levels.
    if (indexed && table.isEmpty()) table = bits ? QList<QRgb>{qRgb(255, 255, 255), qRgb(0, 0, 0)} : QList<QRgb>{};
    if (indexed && table.isEmpty())
        for (int i = 0; i < 256; ++i) table.push_back(qRgb(i, i, i));
    PaletteMatcher palette(table);
    const int bgIndex = indexed ? palette.Exact(background) : 0;
    // Mixing is done on premultiplied channels, so that the colour of a transparent pixel does not
    // bleed into its neighbours. The background has to be in the same form.
    const QRgb bgPremul = qPremultiply(background);
    // Bits are written by changing single bits of existing bytes, so the fresh memory must first
    // have a known value.
    if (bits) out.fill(0);

    auto putIndex = [&](int x, int y, int i) {
        std::uint8_t* line = out.scanLine(y);
        if (!bits) {
            line[x] = static_cast<std::uint8_t>(i);
            return;
        }
        const std::uint8_t mask = static_cast<std::uint8_t>(lsb ? 1u << (x & 7) : 0x80u >> (x & 7));
        if (i) line[x >> 3] |= mask;
        else line[x >> 3] &= static_cast<std::uint8_t>(~mask);
    };

    constexpr int T = 256;  // a multiple of 8, so 1-bit tiles start on a byte
    // Rounded up: a width of 600 takes 3 tiles, the last one 88 pixels wide.
    const int tilesX = (os.width() + T - 1) / T, tilesY = (os.height() + T - 1) / T;
    const int k = out.depth() / 8;
    QImage tile;
    for (int ty = 0; ty < tilesY; ++ty) {
        if (progress) progress(ty, tilesY);
        for (int tx = 0; tx < tilesX; ++tx) {
            const int x0 = tx * T, y0 = ty * T;
            const int tw = std::min(T, os.width() - x0), th = std::min(T, os.height() - y0);
            // The source pixels this tile can reach.
            double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
            for (const auto& [cx, cy] : {std::pair{x0, y0}, {x0 + tw, y0}, {x0, y0 + th}, {x0 + tw, y0 + th}}) {
                double fx, fy;
                // Source adds 0.5 to reach a pixel's centre; taking it off first gives the tile's
                // outer corners. The mapping is linear, so the extremes over the tile lie at its
                // corners.
                map.Source(cx - 0.5, cy - 0.5, fx, fy);
                minX = std::min(minX, fx), maxX = std::max(maxX, fx);
                minY = std::min(minY, fy), maxY = std::max(maxY, fy);
            }
            // The spare pixel on each side covers the right and lower neighbours and the rounding
            // of stepped positions. The direct-colour loop treats everything outside this part as
            // background, so a tighter margin would draw background seams inside the picture.
            const QRect reach = QRect(QPoint(static_cast<int>(std::floor(minX)) - 1, static_cast<int>(std::floor(minY)) - 1),
                                      QPoint(static_cast<int>(std::ceil(maxX)) + 1, static_cast<int>(std::ceil(maxY)) + 1))
                                    .intersected(src.rect());
            if (indexed) {
                if (reach.isEmpty()) {
                    for (int Y = 0; Y < th; ++Y)
                        for (int X = 0; X < tw; ++X) putIndex(x0 + X, y0 + Y, bgIndex);
                } else if (!bits) {
                    IndexedTile<0>(src, out, map, palette, background, bgIndex, x0, y0, tw, th);
                } else if (lsb) {
                    IndexedTile<2>(src, out, map, palette, background, bgIndex, x0, y0, tw, th);
                } else {
                    IndexedTile<1>(src, out, map, palette, background, bgIndex, x0, y0, tw, th);
                }
                continue;
            }
            // Direct colours: the reachable source part as premultiplied 32 bits.
            const QImage region =
                reach.isEmpty() ? QImage() : src.copy(reach).convertToFormat(QImage::Format_ARGB32_Premultiplied);
            if (!reach.isEmpty() && region.isNull()) return {};
            // The buffer is reused between tiles and replaced only when the size changes, as it
            // does at the right and bottom edges.
            if (tile.width() != tw || tile.height() != th) tile = QImage(tw, th, QImage::Format_ARGB32_Premultiplied);
            if (tile.isNull()) return {};
            const int rw = region.width(), rh = region.height();
            const std::uint8_t* rbits = region.isNull() ? nullptr : region.constBits();
            const qsizetype rbpl = region.bytesPerLine();
            for (int Y = 0; Y < th; ++Y) {
                QRgb* line = reinterpret_cast<QRgb*>(tile.scanLine(Y));
                if (!rbits) {
                    std::fill(line, line + tw, bgPremul);
                    continue;
                }
                double fx, fy;
                map.Source(x0, y0 + Y, fx, fy);
                // Positions become relative to the copied part, which starts at reach, not at the
                // raster's origin.
                fx -= reach.x();
                fy -= reach.y();
                for (int X = 0; X < tw; ++X, fx += map.c, fy += map.s) {
                    const int xa = FloorInt(fx), ya = FloorInt(fy);
                    if (xa < -1 || ya < -1 || xa >= rw || ya >= rh) {
                        line[X] = bgPremul;
                        continue;
                    }
                    QRgb a, b, c, e;
                    const QRgb* r0 = reinterpret_cast<const QRgb*>(rbits + rbpl * ya);
                    if (xa >= 0 && ya >= 0 && xa + 1 < rw && ya + 1 < rh) {
                        const QRgb* r1 = reinterpret_cast<const QRgb*>(rbits + rbpl * (ya + 1));
                        a = r0[xa], b = r0[xa + 1], c = r1[xa], e = r1[xa + 1];
                    } else {
                        // The region ends where the raster does: beyond it lies background.
                        auto at = [&](int x, int y) -> QRgb {
                            if (x < 0 || y < 0 || x >= rw || y >= rh) return bgPremul;
                            return reinterpret_cast<const QRgb*>(rbits + rbpl * y)[x];
                        };
                        a = at(xa, ya), b = at(xa + 1, ya), c = at(xa, ya + 1), e = at(xa + 1, ya + 1);
                    }
                    if (a == b && a == c && a == e) {
                        line[X] = a;
                        continue;
                    }
                    const float ax = static_cast<float>(fx - xa), ay = static_cast<float>(fy - ya);
                    const float w00 = (1 - ax) * (1 - ay), w10 = ax * (1 - ay), w01 = (1 - ax) * ay, w11 = ax * ay;
                    // Alpha is mixed with the same weights as the colours, which keeps the pixel
                    // validly premultiplied.
                    line[X] = qRgba(Lerp(qRed(a), qRed(b), qRed(c), qRed(e), w00, w10, w01, w11),
                                    Lerp(qGreen(a), qGreen(b), qGreen(c), qGreen(e), w00, w10, w01, w11),
                                    Lerp(qBlue(a), qBlue(b), qBlue(c), qBlue(e), w00, w10, w01, w11),
                                    Lerp(qAlpha(a), qAlpha(b), qAlpha(c), qAlpha(e), w00, w10, w01, w11));
                }
            }
            const QImage back = out.format() == QImage::Format_ARGB32_Premultiplied ? tile : tile.convertToFormat(out.format());
            if (back.isNull()) return {};
            // Both rows are now in the target format, so whole pixels of k bytes can be copied to
            // the tile's place.
            for (int Y = 0; Y < th; ++Y)
                std::memcpy(out.scanLine(y0 + Y) + static_cast<std::ptrdiff_t>(x0) * k, back.constScanLine(Y),
                            static_cast<std::size_t>(tw) * static_cast<std::size_t>(k));
        }
    }
    if (progress) progress(tilesY, tilesY);
    return out;
}

}  // namespace kavro::rastereditor
