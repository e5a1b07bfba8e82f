/*
 * Gives pixel code one 32-bit view of rasters in many formats, and keeps byte copies of tiles and
 * reduced copies of the whole raster. Pixels are read row by row into RGB32 work images, changed
 * there, and written back in the raster's own format, with palette rasters taking the nearest
 * entry. Saving, restoring and comparing tiles skip that conversion and work on raw bytes. The
 * reduced copies follow the raster through its cache key: marked tiles are recomputed, while a
 * change that was not marked leads to a full rebuild. Work split over threads is divided into
 * bands of rows, so no two threads write the same row.
 */
#include "rastereditor/surface/tiles.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <thread>
#include <unordered_map>

namespace kavro::rsurface {

namespace tiles_detail {

bool Indexed(const QImage& img) {
    const auto f = img.format();
    return f == QImage::Format_Mono || f == QImage::Format_MonoLSB || f == QImage::Format_Indexed8;
}

// Formats whose own pixels ApplyPixelEffect hands straight to an effect. The others go through
// RGB32 work tiles.
bool Deep(const QImage& img) {
    switch (img.format()) {
        case QImage::Format_RGB888:
        case QImage::Format_BGR888:
        case QImage::Format_RGB32:
        case QImage::Format_ARGB32:
        case QImage::Format_RGBX8888:
        case QImage::Format_RGBA8888: return true;
        default: return false;
    }
}

// Byte span of the columns x0 .. x0 + w - 1 in a row of the raster.
std::pair<int, int> ByteSpan(const QImage& img, int x0, int w) {
    // Rounds the start down and the end up to whole bytes. At 1 bit per pixel, x0 = 64 and w = 10
    // give first = 8 and last = 10, so the span is 2 bytes from byte 8.
    const int d = img.depth();
    const int first = x0 * d / 8;
    const int last = ((x0 + w) * d + 7) / 8;
    return {first, std::min(last, static_cast<int>(img.bytesPerLine())) - first};
}

}  // namespace tiles_detail

using namespace tiles_detail;

// Compares squared distances in red, green and blue and ignores alpha. The first of several
// equally near entries wins, and an empty table gives 0.
int NearestIndex(const QList<QRgb>& table, QRgb c) {
    int best = 0, bestD = INT32_MAX;
    for (int i = 0; i < table.size(); ++i) {
        const int dr = qRed(table[i]) - qRed(c), dg = qGreen(table[i]) - qGreen(c), db = qBlue(table[i]) - qBlue(c);
        const int d = dr * dr + dg * dg + db * db;
        if (d < bestD) {
            bestD = d;
            best = i;
        }
    }
    return best;
}

namespace tiles_detail {

// The raster's pixel memory, detached once, for work that may run on several threads.
struct Pixels {
    // These are plain pointers into the image, valid only while it lives and keeps its buffer.
    // After Of, bits stays null and the view is for reading only.
    uchar* bits = nullptr;
    const uchar* cbits = nullptr;
    qsizetype bpl = 0;
    int w = 0, h = 0;
    QImage::Format f = QImage::Format_Invalid;
    QList<QRgb> table;
    static Pixels Of(const QImage& img) {
        Pixels p;
        p.cbits = img.constBits();
        p.bpl = img.bytesPerLine();
        p.w = img.width();
        p.h = img.height();
        p.f = img.format();
        p.table = img.colorTable();
        return p;
    }
    static Pixels Writable(QImage& img) {
        Pixels p = Of(img);
        // bits() gives a shared image its own buffer, so the read pointer taken by Of may be out
        // of date and is set again.
        p.bits = img.bits();
        p.cbits = p.bits;
        return p;
    }
    // An index past the end of the table reads as opaque black.
    QRgb Entry(int i) const { return i < table.size() ? table[i] | 0xFF000000u : 0xFF000000u; }
};

// n pixels of row y from column x0 as 32-bit colours.
void ReadRow(const Pixels& p, int y, int x0, int n, QRgb* out) {
    // Nothing here checks bounds: y and the columns x0 to x0 + n - 1 must lie inside the raster.
    const uchar* row = p.cbits + y * p.bpl;
    switch (p.f) {
        case QImage::Format_Mono:
            for (int i = 0; i < n; ++i) {
                const int x = x0 + i;
                // The leftmost pixel is the highest bit: x = 10 is byte 1, shifted right by 5.
                out[i] = p.Entry((row[x >> 3] >> (7 - (x & 7))) & 1);
            }
            return;
        case QImage::Format_MonoLSB:
            for (int i = 0; i < n; ++i) {
                const int x = x0 + i;
                // Here the leftmost pixel is the lowest bit, so x = 10 is byte 1, shifted right by
                // 2.
                out[i] = p.Entry((row[x >> 3] >> (x & 7)) & 1);
            }
            return;
        case QImage::Format_Indexed8:
            for (int i = 0; i < n; ++i) out[i] = p.Entry(row[x0 + i]);
            return;
        case QImage::Format_RGB888:
            for (int i = 0; i < n; ++i) {
                const uchar* q = row + 3 * (x0 + i);
                out[i] = qRgb(q[0], q[1], q[2]);
            }
            return;
        case QImage::Format_BGR888:
            for (int i = 0; i < n; ++i) {
                const uchar* q = row + 3 * (x0 + i);
                out[i] = qRgb(q[2], q[1], q[0]);
            }
            return;
        case QImage::Format_RGB32:
        case QImage::Format_ARGB32:
            // Alpha is overwritten and not blended, so a transparent pixel reads as its bare
            // colour.
            for (int i = 0; i < n; ++i) out[i] = reinterpret_cast<const QRgb*>(row)[x0 + i] | 0xFF000000u;
            return;
        default: {
            // Wraps the single row without copying it, then lets Qt convert just the n pixels
            // wanted.
            const QImage one(row, p.w, 1, p.bpl, p.f);
            const QImage c = one.copy(x0, 0, n, 1).convertToFormat(QImage::Format_RGB32);
            const auto* s = reinterpret_cast<const QRgb*>(c.constScanLine(0));
            for (int i = 0; i < n; ++i) out[i] = s[i] | 0xFF000000u;
        }
    }
}

// Nearest palette entries of the colours met, remembered.
class Nearest {
public:
    // A cache with one slot per hash value. It refers to the table and does not copy it, so the
    // table must outlive it. Of changes the slots without a lock, so each thread needs its own
    // object.
    explicit Nearest(const QList<QRgb>& table) : table_(table), keys_(4096, 0), vals_(4096, 0) {}
    uchar Of(QRgb c) {
        c |= 0xFF000000u;
        // The top 12 bits of the 32-bit product choose one of the 4096 slots.
        const std::size_t h = (static_cast<std::uint32_t>(c) * 2654435761u) >> 20;
        if (keys_[h] == c) return vals_[h];
        const auto v = static_cast<uchar>(NearestIndex(table_, c));
        // A colour that falls on an occupied slot replaces the one there, which costs a new search
        // later but cannot give a wrong index.
        keys_[h] = c;
        vals_[h] = v;
        return v;
    }

private:
    const QList<QRgb>& table_;
    std::vector<QRgb> keys_;  // 0 never matches: every key has its alpha set
    std::vector<uchar> vals_;
};

// n colours into row y from column x0, in the raster's format.
void WriteRow(Pixels& p, int y, int x0, int n, const QRgb* in, Nearest& nearest) {
    // Needs a view made by Writable, since bits is null otherwise.
    uchar* row = p.bits + y * p.bpl;
    switch (p.f) {
        case QImage::Format_Mono:
            for (int i = 0; i < n; ++i) {
                const int x = x0 + i;
                const uchar bit = static_cast<uchar>(0x80 >> (x & 7));
                // Sets or clears one bit at a time, so neighbouring pixels in the same byte that
                // lie outside the span keep their values.
                if (nearest.Of(in[i]) & 1) row[x >> 3] |= bit;
                else row[x >> 3] &= static_cast<uchar>(~bit);
            }
            return;
        case QImage::Format_MonoLSB:
            for (int i = 0; i < n; ++i) {
                const int x = x0 + i;
                const uchar bit = static_cast<uchar>(1 << (x & 7));
                if (nearest.Of(in[i]) & 1) row[x >> 3] |= bit;
                else row[x >> 3] &= static_cast<uchar>(~bit);
            }
            return;
        case QImage::Format_Indexed8:
            for (int i = 0; i < n; ++i) row[x0 + i] = nearest.Of(in[i]);
            return;
        case QImage::Format_RGB888:
            for (int i = 0; i < n; ++i) {
                uchar* q = row + 3 * (x0 + i);
                q[0] = static_cast<uchar>(qRed(in[i]));
                q[1] = static_cast<uchar>(qGreen(in[i]));
                q[2] = static_cast<uchar>(qBlue(in[i]));
            }
            return;
        case QImage::Format_BGR888:
            for (int i = 0; i < n; ++i) {
                uchar* q = row + 3 * (x0 + i);
                q[2] = static_cast<uchar>(qRed(in[i]));
                q[1] = static_cast<uchar>(qGreen(in[i]));
                q[0] = static_cast<uchar>(qBlue(in[i]));
            }
            return;
        case QImage::Format_RGB32:
            for (int i = 0; i < n; ++i) reinterpret_cast<QRgb*>(row)[x0 + i] = in[i] | 0xFF000000u;
            return;
        case QImage::Format_ARGB32:  // the fourth byte stays
            for (int i = 0; i < n; ++i) {
                QRgb& d = reinterpret_cast<QRgb*>(row)[x0 + i];
                d = (d & 0xFF000000u) | (in[i] & 0x00FFFFFFu);
            }
            return;
        default: {
            // Wraps the colours as an opaque RGB32 row, so a format with alpha ends up opaque in
            // the written span.
            const QImage src(reinterpret_cast<const uchar*>(in), n, 1, QImage::Format_RGB32);
            const QImage c = src.convertToFormat(p.f);
            // Whole bytes per pixel are enough here, because the formats of 1 bit are handled
            // above.
            const int bpp = c.depth() / 8;
            std::memcpy(row + x0 * bpp, c.constScanLine(0), static_cast<std::size_t>(n * bpp));
        }
    }
}

// The rectangle must already be clipped to the raster. Pixel (0, 0) of the result is r.topLeft().
QImage ReadTile(const Pixels& p, const QRect& r) {
    QImage work(r.size(), QImage::Format_RGB32);
    for (int j = 0; j < r.height(); ++j)
        ReadRow(p, r.top() + j, r.left(), r.width(), reinterpret_cast<QRgb*>(work.scanLine(j)));
    return work;
}

// The work image's pixels from workOrigin on into r of the raster.
void WriteTile(Pixels& p, const QImage& work, QPoint workOrigin, const QRect& r, Nearest& nearest) {
    for (int j = 0; j < r.height(); ++j) {
        // r is in raster coordinates, so the work image's origin is taken off. With an origin at x
        // = -5 and r starting at x = 0, reading starts at column 5 of the work image.
        const auto* s = reinterpret_cast<const QRgb*>(work.constScanLine(r.top() + j - workOrigin.y()));
        WriteRow(p, r.top() + j, r.left(), r.width(), s + (r.left() - workOrigin.x()), nearest);
    }
}

int Threads(bool parallel) {
    // hardware_concurrency may return 0 when the number is unknown, hence the lower bound of 1.
    // The upper bound is 8.
    return parallel ? static_cast<int>(std::min(8u, std::max(1u, std::thread::hardware_concurrency()))) : 1;
}

// fn(first, last) over 0 .. n - 1 in bands, on several threads when asked.
void Bands(int n, int threads, const std::function<void(int, int)>& fn) {
    // Without threads the whole range is one call on the caller's thread, and n = 0 makes no call.
    if (threads <= 1 || n < 2) {
        if (n > 0) fn(0, n);
        return;
    }
    // Rounded up, so there are never more bands than slots in failed. 10 rows on 4 threads give
    // bands of 3, 3, 3 and 1.
    const int band = (n + threads - 1) / threads;
    std::vector<std::thread> workers;
    std::vector<std::exception_ptr> failed(static_cast<std::size_t>(threads));
    std::size_t k = 0;
    for (int a = 0; a < n; a += band, ++k)
        workers.emplace_back([&fn, &failed, k, a, b = std::min(n, a + band)] {
            // An exception that left a thread's function would end the program, so it is stored.
            // Each worker writes only its own slot, which needs no lock.
            try {
                fn(a, b);
            } catch (...) {
                failed[k] = std::current_exception();
            }
        });
    // All workers are joined before anything is thrown, because they use fn and failed by
    // reference. If several failed, the lowest band's exception is the one passed on.
    for (auto& w : workers) w.join();
    // A failure on a worker reaches the caller as it would have without threads.
    for (const auto& e : failed)
        if (e) std::rethrow_exception(e);
}

}  // namespace tiles_detail

// The result covers only the part of r inside the raster, so it can be smaller than r and then
// starts at the clipped corner. A rectangle wholly outside gives a null image.
QImage ReadWorkTile(const QImage& raster, const QRect& r) {
    const QRect c = r.intersected(raster.rect());
    if (c.isEmpty()) return {};
    return ReadTile(Pixels::Of(raster), c);
}

// Parts of the work image that fall outside the raster are dropped, and at may be negative.
void WriteWorkTile(QImage& raster, const QImage& work, QPoint at) {
    const QRect r = QRect(at, work.size()).intersected(raster.rect());
    if (r.isEmpty()) return;
    // Both formats hold a pixel as one QRgb word, so they can be read directly. Writing ignores
    // the alpha of the work image.
    const QImage src = work.format() == QImage::Format_RGB32 || work.format() == QImage::Format_ARGB32
                           ? work
                           : work.convertToFormat(QImage::Format_RGB32);
    Pixels p = Pixels::Writable(raster);
    Nearest nearest(p.table);
    WriteTile(p, src, at, r, nearest);
}

namespace tiles_detail {

void TileRows(QImage& raster, const QRect& a, int threads, const std::function<bool(QImage&, const QRect&)>& fn) {
    // Detaches the raster once, before threads start. The workers then use only raw pointers and
    // never ask the shared QImage for a line.
    Pixels p = Pixels::Writable(raster);
    // Tiles lie on a grid fixed to the raster's origin, not to the area. An area that starts in
    // the middle of a tile therefore gets a partial first tile.
    const int row0 = a.top() / kTileSize, rows = a.bottom() / kTileSize - row0 + 1;
    Bands(rows, threads, [&](int first, int last) {
        // One colour cache per band, as it is not locked. The palette itself is only read.
        Nearest nearest(p.table);
        for (int ty = row0 + first; ty < row0 + last; ++ty)
            for (int x0 = (a.left() / kTileSize) * kTileSize; x0 <= a.right(); x0 += kTileSize) {
                const QRect r = QRect(x0, ty * kTileSize, kTileSize, kTileSize).intersected(a);
                QImage work = ReadTile(p, r);
                // Returning false leaves the raster's tile as it was. fn must keep the size of the
                // work image, because r.size() pixels are read back from it.
                if (fn(work, r)) WriteTile(p, work, r.topLeft(), r, nearest);
            }
    });
}

}  // namespace tiles_detail

// Runs on the caller's thread, tile rows from top to bottom and left to right within a row. fn
// gets an RGB32 work image and its clipped rectangle in raster coordinates.
void ForEachWorkTile(QImage& raster, const QRect& area, const std::function<bool(QImage&, const QRect&)>& fn) {
    const QRect a = area.intersected(raster.rect());
    if (a.isEmpty()) return;
    TileRows(raster, a, 1, fn);
}

// The effect may see the whole raster, a band of rows or one tile, so its result for a pixel must
// not depend on position or neighbours. With parallel set it must also bear being called from
// several threads at once.
void ApplyPixelEffect(QImage& raster, const std::function<void(QImage&)>& effect, bool parallel) {
    if (raster.isNull()) return;
    const int threads = Threads(parallel);
    if (Deep(raster)) {
        // Fewer than four tile rows are not split up.
        if (threads == 1 || raster.height() < 4 * kTileSize) {
            effect(raster);
            return;
        }
        // Bands of whole rows over the raster's own pixels.
        uchar* bits = raster.bits();
        const qsizetype bpl = raster.bytesPerLine();
        const int w = raster.width();
        const QImage::Format f = raster.format();
        Bands(raster.height(), threads, [&](int first, int last) {
            // Wraps the band's memory without copying, so the effect must change the pixels in
            // place. Assigning another image to its argument would leave the raster unchanged.
            QImage part(bits + first * bpl, w, last - first, bpl, f);
            effect(part);
        });
        return;
    }
    // The effect sees RGB32 here, and colours it makes are matched to the palette or converted
    // when the tile is written back.
    TileRows(raster, raster.rect(), threads, [&](QImage& work, const QRect&) {
        effect(work);
        return true;
    });
}

// Keys count row by row: with cols = 3, key 5 is column 2 of row 1. Tiles at the right and bottom
// edges are cut to the size s.
QRect TileGrid::Rect(int key, QSize s) const {
    return QRect((key % cols) * kTileSize, (key / cols) * kTileSize, kTileSize, kTileSize).intersected(QRect(QPoint(0, 0), s));
}

// Copies the bytes in the raster's own format, so palette indices and alpha come back exactly.
// Rows are packed one after another without the padding of the image's lines.
TileBytes SaveTileBytes(const QImage& raster, int key) {
    const QRect r = TileGrid(raster.size()).Rect(key, raster.size());
    const auto [byte0, bytes] = ByteSpan(raster, r.left(), r.width());
    TileBytes t;
    t.key = key;
    t.rows = QByteArray(static_cast<qsizetype>(r.height()) * bytes, Qt::Uninitialized);
    for (int j = 0; j < r.height(); ++j)
        std::memcpy(t.rows.data() + static_cast<qsizetype>(j) * bytes, raster.constScanLine(r.top() + j) + byte0,
                    static_cast<std::size_t>(bytes));
    return t;
}

void RestoreTileBytes(QImage& raster, const TileBytes& t) {
    const QRect r = TileGrid(raster.size()).Rect(t.key, raster.size());
    const auto [byte0, bytes] = ByteSpan(raster, r.left(), r.width());
    // Bytes whose length does not fit the tile in this raster, for instance after a change of size
    // or depth, are ignored.
    if (t.rows.size() != static_cast<qsizetype>(r.height()) * bytes) return;
    // Tiles start on whole bytes at every depth, so rows copy back whole.
    for (int j = 0; j < r.height(); ++j)
        std::memcpy(raster.scanLine(r.top() + j) + byte0, t.rows.constData() + static_cast<qsizetype>(j) * bytes,
                    static_cast<std::size_t>(bytes));
}

// True means keys lists all the changed tiles, and an empty list then means no change. False means
// the images cannot be compared tile by tile or more than limit tiles differ, and keys must not be
// taken as complete.
bool ChangedTiles(const QImage& before, const QImage& after, int limit, std::vector<int>& keys) {
    keys.clear();
    // The colour tables count too, since equal indices under different tables are different
    // colours.
    if (before.size() != after.size() || before.format() != after.format() || before.colorTable() != after.colorTable())
        return false;
    // Copies that still share one buffer are equal without looking at the pixels.
    if (before.constBits() == after.constBits()) return true;
    const TileGrid g(after.size());
    for (int key = 0; key < g.Count(); ++key) {
        const QRect r = g.Rect(key, after.size());
        const auto [byte0, bytes] = ByteSpan(after, r.left(), r.width());
        for (int y = r.top(); y <= r.bottom(); ++y)
            if (std::memcmp(before.constScanLine(y) + byte0, after.constScanLine(y) + byte0, static_cast<std::size_t>(bytes))) {
                keys.push_back(key);
                // With limit = 2 the third changed tile ends the search, leaving three keys in the
                // list.
                if (static_cast<int>(keys.size()) > limit) return false;
                // One differing row settles the tile.
                break;
            }
    }
    return true;
}

// ---------------------------------------------------------------- reduced copies

namespace tiles_detail {

constexpr int kFirstLevel = 2;  // a quarter of the raster's size each way

// dst pixels of rect `out`, each the mean of the factor x factor block of src
// under it (fewer at the edges); src in any format. Bands of rows run on
// several threads.
void Reduce(const QImage& src, int factor, QImage& dst, const QRect& out) {
    const QRect o = out.intersected(dst.rect());
    if (o.isEmpty()) return;
    const Pixels p = Pixels::Of(src);
    // Detaches dst before the bands start, so the workers write through a raw pointer.
    uchar* dbits = dst.bits();
    const qsizetype dbpl = dst.bytesPerLine();
    const int x0 = o.left() * factor;
    // Source columns that really exist under the output: a width of 10 with factor 4 and output
    // columns 0 to 2 gives 10 and not 12.
    const int n = std::min(src.width(), (o.right() + 1) * factor) - x0;
    if (n <= 0) return;
    // Counts source pixels, in 64 bits against overflow. Threads are started only above 1048576 of
    // them.
    const int threads = static_cast<std::int64_t>(o.width()) * o.height() * factor * factor > (1 << 20) ? Threads(true) : 1;
    Bands(o.height(), threads, [&](int first, int last) {
        std::vector<QRgb> line(static_cast<std::size_t>(n));
        // Three running sums per output pixel, red, green and blue, gathered over the source rows
        // of its block.
        std::vector<std::uint32_t> sum(static_cast<std::size_t>(o.width()) * 3);
        for (int y = o.top() + first; y < o.top() + last; ++y) {
            const int sy0 = y * factor, sy1 = std::min(src.height(), sy0 + factor);
            if (sy0 >= sy1) continue;
            std::fill(sum.begin(), sum.end(), 0u);
            for (int sy = sy0; sy < sy1; ++sy) {
                ReadRow(p, sy, x0, n, line.data());
                for (int c = 0, i = 0; c < o.width(); ++c) {
                    std::uint32_t r = 0, g = 0, b = 0;
                    // i runs on across the blocks, so the last block stops early when the source
                    // columns end.
                    for (int k = 0; k < factor && i < n; ++k, ++i) {
                        const QRgb v = line[static_cast<std::size_t>(i)];
                        r += qRed(v);
                        g += qGreen(v);
                        b += qBlue(v);
                    }
                    std::uint32_t* t = &sum[3 * static_cast<std::size_t>(c)];
                    t[0] += r;
                    t[1] += g;
                    t[2] += b;
                }
            }
            auto* d = reinterpret_cast<QRgb*>(dbits + y * dbpl);
            const int rows = sy1 - sy0;
            for (int c = 0; c < o.width(); ++c) {
                // In the example of 10 columns, output column 2 has 10 - 8 = 2 columns left to
                // average.
                const int cols = std::min(factor, n - c * factor);
                if (cols <= 0) break;
                const std::uint32_t k = static_cast<std::uint32_t>(rows * cols);
                const std::uint32_t* t = &sum[3 * static_cast<std::size_t>(c)];
                // Adding half the divisor rounds to the nearest value: a sum of 10 over 4 pixels
                // gives 12 / 4 = 3.
                d[o.left() + c] = qRgb(static_cast<int>((t[0] + k / 2) / k), static_cast<int>((t[1] + k / 2) / k),
                                       static_cast<int>((t[2] + k / 2) / k));
            }
        }
    });
}

}  // namespace tiles_detail

void ReducedCopies::Forget() {
    levels_.clear();
    key_ = 0;
    stale_ = false;
    size_ = QSize();
    dirty_.clear();
    anyDirty_ = false;
}

// before is the cache key the raster had just before the change to r. It must match the key last
// seen here, or some other change went by unmarked.
void ReducedCopies::Mark(const QImage& raster, qint64 before, const QRect& r) {
    if (levels_.empty()) return;
    // A change made since the last look that nobody marked: everything again.
    if (before != key_ || raster.size() != size_) {
        stale_ = true;
        return;
    }
    // Takes over the new key even when r turns out to be empty. Otherwise For would see an unknown
    // key and rebuild everything.
    key_ = raster.cacheKey();
    const TileGrid g(size_);
    const QRect a = r.intersected(QRect(QPoint(0, 0), size_));
    if (a.isEmpty()) return;
    for (int ty = a.top() / kTileSize; ty <= a.bottom() / kTileSize; ++ty)
        for (int tx = a.left() / kTileSize; tx <= a.right() / kTileSize; ++tx)
            dirty_[static_cast<std::size_t>(ty * g.cols + tx)] = true;
    anyDirty_ = true;
}

void ReducedCopies::Rebuild(const QImage& raster) {
    levels_.clear();
    size_ = raster.size();
    const TileGrid g(size_);
    dirty_.assign(static_cast<std::size_t>(g.Count()), false);
    anyDirty_ = false;
    stale_ = false;
    key_ = raster.cacheKey();
    // Sizes are rounded up, so a partial block at the edge still gets a pixel.
    QSize s((raster.width() + 3) / 4, (raster.height() + 3) / 4);
    // Stops once either side falls below 16. A raster of 1000 x 100 gets 250 x 25 only, as the
    // next would be 125 x 13.
    while (s.width() >= 16 && s.height() >= 16) {
        QImage level(s, QImage::Format_RGB32);
        if (level.isNull()) break;
        level.fill(0xFF000000u);
        // Only the first copy is made from the raster. Later ones halve the copy before, which is
        // far fewer pixels to read.
        if (levels_.empty()) Reduce(raster, 4, level, level.rect());
        else Reduce(levels_.back(), 2, level, level.rect());
        levels_.push_back(std::move(level));
        s = QSize((s.width() + 1) / 2, (s.height() + 1) / 2);
    }
}

// Expects levels and dirty flags that belong to size_, which For ensures by rebuilding first when
// the size differs.
void ReducedCopies::Update(const QImage& raster) {
    const TileGrid g(size_);
    for (int key = 0; key < g.Count(); ++key) {
        if (!dirty_[static_cast<std::size_t>(key)]) continue;
        dirty_[static_cast<std::size_t>(key)] = false;
        const QRect r = g.Rect(key, size_);
        int f = 4;
        // The order matters: a level is computed from the one before it, which must already hold
        // the new pixels.
        for (std::size_t k = 0; k < levels_.size(); ++k, f *= 2) {
            // Both corners are divided, so pixels only partly under the tile are included. Columns
            // 100 to 199 become 25 to 49 at f = 4 and 12 to 24 at f = 8.
            const QRect out(QPoint(r.left() / f, r.top() / f), QPoint(r.right() / f, r.bottom() / f));
            if (k == 0) Reduce(raster, 4, levels_[0], out);
            else Reduce(levels_[k - 1], 2, levels_[k], out);
        }
    }
    anyDirty_ = false;
    key_ = raster.cacheKey();
}

// Level k is the raster reduced by 2 to the power k each way, and level 0 with none_ means there
// is no copy to use. The reference points into levels_, so a later rebuild or Forget ends its
// life.
const QImage& ReducedCopies::For(const QImage& raster, double scale, int& level) {
    level = 0;
    if (raster.isNull() || scale < 4) return none_;
    // A key that differs without a mark gives no hint of where the change was, so all copies are
    // made again. Marked tiles alone take the cheaper way.
    if (levels_.empty() || stale_ || raster.size() != size_ || raster.cacheKey() != key_) Rebuild(raster);
    else if (anyDirty_) Update(raster);
    if (levels_.empty()) return none_;
    int k = kFirstLevel;
    while (k + 1 - kFirstLevel < Levels() && scale >= static_cast<double>(1 << (k + 1))) ++k;
    // Picks the smallest copy that is not reduced further than scale. A scale of 20 passes 8 and
    // 16 but not 32, giving level 4 at index 2 if that many levels exist.
    level = k;
    return levels_[static_cast<std::size_t>(k - kFirstLevel)];
}

}  // namespace kavro::rsurface
