#include "rastereditor/surface/tiles.h"

#include <algorithm>
#include <cstring>
#include <thread>
#include <unordered_map>

namespace kavro::rsurface {

namespace tiles_detail {

bool Indexed(const QImage& img) {
    const auto f = img.format();
    return f == QImage::Format_Mono || f == QImage::Format_MonoLSB || f == QImage::Format_Indexed8;
}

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
    const int d = img.depth();
    const int first = x0 * d / 8;
    const int last = ((x0 + w) * d + 7) / 8;
    return {first, std::min(last, static_cast<int>(img.bytesPerLine())) - first};
}

}  // namespace tiles_detail

using namespace tiles_detail;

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

QImage ReadWorkTile(const QImage& raster, const QRect& r) {
    return raster.copy(r).convertToFormat(QImage::Format_RGB32);
}

void WriteWorkTile(QImage& raster, const QImage& work, QPoint at) {
    const QRect r = QRect(at, work.size()).intersected(raster.rect());
    if (r.isEmpty()) return;
    const QImage src = work.format() == QImage::Format_RGB32 || work.format() == QImage::Format_ARGB32
                           ? work
                           : work.convertToFormat(QImage::Format_RGB32);
    if (Indexed(raster)) {
        const QList<QRgb> table = raster.colorTable();
        std::unordered_map<QRgb, uint> cache;
        for (int y = r.top(); y <= r.bottom(); ++y) {
            const auto* s = reinterpret_cast<const QRgb*>(src.constScanLine(y - at.y()));
            for (int x = r.left(); x <= r.right(); ++x) {
                const QRgb c = s[x - at.x()] | 0xFF000000u;
                auto it = cache.find(c);
                if (it == cache.end()) it = cache.emplace(c, static_cast<uint>(NearestIndex(table, c))).first;
                raster.setPixel(x, y, it->second);
            }
        }
        return;
    }
    // The rest convert the rows and copy them in place.
    const QImage part = src.copy(QRect(r.topLeft() - at, r.size())).convertToFormat(raster.format());
    const auto [byte0, bytes] = ByteSpan(raster, r.left(), r.width());
    for (int y = 0; y < r.height(); ++y)
        std::memcpy(raster.scanLine(r.top() + y) + byte0, part.constScanLine(y), static_cast<std::size_t>(bytes));
}

void ForEachWorkTile(QImage& raster, const QRect& area, const std::function<bool(QImage&, const QRect&)>& fn) {
    const QRect a = area.intersected(raster.rect());
    if (a.isEmpty()) return;
    for (int y0 = (a.top() / kTileSize) * kTileSize; y0 <= a.bottom(); y0 += kTileSize)
        for (int x0 = (a.left() / kTileSize) * kTileSize; x0 <= a.right(); x0 += kTileSize) {
            const QRect r = QRect(x0, y0, kTileSize, kTileSize).intersected(raster.rect());
            QImage work = ReadWorkTile(raster, r);
            if (fn(work, r)) WriteWorkTile(raster, work, r.topLeft());
        }
}

void ApplyPixelEffect(QImage& raster, const std::function<void(QImage&)>& effect, bool parallel) {
    if (raster.isNull()) return;
    if (Deep(raster)) {
        const int threads = parallel ? static_cast<int>(std::min(8u, std::max(1u, std::thread::hardware_concurrency()))) : 1;
        if (threads == 1 || raster.height() < 4 * kTileSize) {
            effect(raster);
            return;
        }
        // Bands of whole rows over the raster's own pixels.
        uchar* bits = raster.bits();
        const qsizetype bpl = raster.bytesPerLine();
        const int band = (raster.height() + threads - 1) / threads;
        std::vector<std::thread> workers;
        for (int y0 = 0; y0 < raster.height(); y0 += band) {
            const int h = std::min(band, raster.height() - y0);
            workers.emplace_back([&, y0, h] {
                QImage part(bits + y0 * bpl, raster.width(), h, bpl, raster.format());
                effect(part);
            });
        }
        for (auto& w : workers) w.join();
        return;
    }
    ForEachWorkTile(raster, raster.rect(), [&](QImage& work, const QRect&) {
        effect(work);
        return true;
    });
}

QRect TileGrid::Rect(int key, QSize s) const {
    return QRect((key % cols) * kTileSize, (key / cols) * kTileSize, kTileSize, kTileSize).intersected(QRect(QPoint(0, 0), s));
}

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
    if (t.rows.size() != static_cast<qsizetype>(r.height()) * bytes) return;
    // Tiles start on whole bytes at every depth, so rows copy back whole.
    for (int j = 0; j < r.height(); ++j)
        std::memcpy(raster.scanLine(r.top() + j) + byte0, t.rows.constData() + static_cast<qsizetype>(j) * bytes,
                    static_cast<std::size_t>(bytes));
}

bool ChangedTiles(const QImage& before, const QImage& after, int limit, std::vector<int>& keys) {
    keys.clear();
    if (before.size() != after.size() || before.format() != after.format() || before.colorTable() != after.colorTable())
        return false;
    if (before.constBits() == after.constBits()) return true;
    const TileGrid g(after.size());
    for (int key = 0; key < g.Count(); ++key) {
        const QRect r = g.Rect(key, after.size());
        const auto [byte0, bytes] = ByteSpan(after, r.left(), r.width());
        for (int y = r.top(); y <= r.bottom(); ++y)
            if (std::memcmp(before.constScanLine(y) + byte0, after.constScanLine(y) + byte0, static_cast<std::size_t>(bytes))) {
                keys.push_back(key);
                if (static_cast<int>(keys.size()) > limit) return false;
                break;
            }
    }
    return true;
}

// ---------------------------------------------------------------- reduced copies

namespace tiles_detail {

constexpr int kFirstLevel = 2;  // a quarter of the raster's size each way

// dst pixels of rect `out`, each the mean of the factor x factor block of src
// under it (fewer at the edges); src any format.
void Reduce(const QImage& src, int factor, QImage& dst, const QRect& out) {
    const QRect o = out.intersected(dst.rect());
    if (o.isEmpty()) return;
    std::vector<std::uint32_t> sum(static_cast<std::size_t>(o.width()) * 3);
    std::vector<std::uint32_t> n(static_cast<std::size_t>(o.width()));
    for (int y = o.top(); y <= o.bottom(); ++y) {
        const QRect strip = QRect(o.left() * factor, y * factor, o.width() * factor, factor).intersected(src.rect());
        if (strip.isEmpty()) continue;
        const QImage rows = src.format() == QImage::Format_RGB32 ? src.copy(strip) : ReadWorkTile(src, strip);
        std::fill(sum.begin(), sum.end(), 0u);
        std::fill(n.begin(), n.end(), 0u);
        for (int j = 0; j < rows.height(); ++j) {
            const auto* s = reinterpret_cast<const QRgb*>(rows.constScanLine(j));
            for (int i = 0; i < rows.width(); ++i) {
                const std::size_t c = static_cast<std::size_t>(i / factor);
                sum[3 * c] += qRed(s[i]);
                sum[3 * c + 1] += qGreen(s[i]);
                sum[3 * c + 2] += qBlue(s[i]);
                ++n[c];
            }
        }
        auto* d = reinterpret_cast<QRgb*>(dst.scanLine(y));
        for (int c = 0; c < o.width(); ++c) {
            const std::uint32_t k = n[static_cast<std::size_t>(c)];
            if (!k) continue;
            const std::size_t c3 = 3 * static_cast<std::size_t>(c);
            d[o.left() + c] = qRgb(static_cast<int>((sum[c3] + k / 2) / k), static_cast<int>((sum[c3 + 1] + k / 2) / k),
                                   static_cast<int>((sum[c3 + 2] + k / 2) / k));
        }
    }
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

void ReducedCopies::Mark(const QImage& raster, qint64 before, const QRect& r) {
    if (levels_.empty()) return;
    // A change made since the last look that nobody marked: everything again.
    if (before != key_ || raster.size() != size_) {
        stale_ = true;
        return;
    }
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
    QSize s((raster.width() + 3) / 4, (raster.height() + 3) / 4);
    while (s.width() >= 16 && s.height() >= 16) {
        QImage level(s, QImage::Format_RGB32);
        if (level.isNull()) break;
        level.fill(0xFF000000u);
        if (levels_.empty()) Reduce(raster, 4, level, level.rect());
        else Reduce(levels_.back(), 2, level, level.rect());
        levels_.push_back(std::move(level));
        s = QSize((s.width() + 1) / 2, (s.height() + 1) / 2);
    }
}

void ReducedCopies::Update(const QImage& raster) {
    const TileGrid g(size_);
    for (int key = 0; key < g.Count(); ++key) {
        if (!dirty_[static_cast<std::size_t>(key)]) continue;
        dirty_[static_cast<std::size_t>(key)] = false;
        const QRect r = g.Rect(key, size_);
        int f = 4;
        for (std::size_t k = 0; k < levels_.size(); ++k, f *= 2) {
            const QRect out(QPoint(r.left() / f, r.top() / f), QPoint(r.right() / f, r.bottom() / f));
            if (k == 0) Reduce(raster, 4, levels_[0], out);
            else Reduce(levels_[k - 1], 2, levels_[k], out);
        }
    }
    anyDirty_ = false;
    key_ = raster.cacheKey();
}

const QImage& ReducedCopies::For(const QImage& raster, double scale, int& level) {
    level = 0;
    if (raster.isNull() || scale < 4) return none_;
    if (levels_.empty() || stale_ || raster.size() != size_ || raster.cacheKey() != key_) Rebuild(raster);
    else if (anyDirty_) Update(raster);
    if (levels_.empty()) return none_;
    int k = kFirstLevel;
    while (k + 1 - kFirstLevel < Levels() && scale >= static_cast<double>(1 << (k + 1))) ++k;
    level = k;
    return levels_[static_cast<std::size_t>(k - kFirstLevel)];
}

}  // namespace kavro::rsurface
