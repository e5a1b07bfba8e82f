#pragma once
// Tile-by-tile work on a raster kept in its own pixel format: 32-bit work
// tiles, written back to the nearest palette entry on indexed rasters, and
// the reduced copies the screen draws zoomed-out views from.
#include <QImage>
#include <QRect>
#include <cstdint>
#include <functional>
#include <vector>

namespace kavro::rsurface {

inline constexpr int kTileSize = 256;

// The index of the palette entry nearest to c (squared RGB distance, the first of equals).
int NearestIndex(const QList<QRgb>& table, QRgb c);

// The raster's pixels of r (inside the raster) as a Format_RGB32 image.
QImage ReadWorkTile(const QImage& raster, const QRect& r);
// Writes a 32-bit work tile back with its top-left at `at`, cut to the raster.
void WriteWorkTile(QImage& raster, const QImage& work, QPoint at);

// Runs fn on the tiles of the raster that meet area, each as a 32-bit work
// tile with its raster rectangle; a tile for which fn returns true is
// written back.
void ForEachWorkTile(QImage& raster, const QRect& area, const std::function<bool(QImage&, const QRect&)>& fn);

// A per-pixel effect on any raster: in place on 24/32-bit ones, tile by
// tile through work tiles on the others. With parallel, bands of rows of a
// 24/32-bit raster run on several threads at once.
void ApplyPixelEffect(QImage& raster, const std::function<void(QImage&)>& effect, bool parallel = false);

// Bytes of one tile's rows in the raster's format.
struct TileBytes {
    int key = 0;
    QByteArray rows;
};
// The grid of tiles of a raster.
struct TileGrid {
    int cols = 0, rows = 0;
    explicit TileGrid(QSize s) : cols((s.width() + kTileSize - 1) / kTileSize), rows((s.height() + kTileSize - 1) / kTileSize) {}
    int Count() const { return cols * rows; }
    QRect Rect(int key, QSize s) const;
};
TileBytes SaveTileBytes(const QImage& raster, int key);
void RestoreTileBytes(QImage& raster, const TileBytes& t);
// The tiles in which two rasters of one size and format differ, or nothing
// (false) once more than limit of them do.
bool ChangedTiles(const QImage& before, const QImage& after, int limit, std::vector<int>& keys);

// Halved copies of a raster, 32-bit, each pixel the mean of four: level k
// is 2^k times smaller. They follow the raster's changes: a whole rebuild
// when the raster was replaced, else only the tiles marked since.
class ReducedCopies {
public:
    // The copy to draw a view showing `scale` raster pixels a screen pixel
    // from (null when the raster itself is to be used) and its level.
    const QImage& For(const QImage& raster, double scale, int& level);
    // Raster pixels r changed; before is the raster's cacheKey() from just
    // before the change. The tiles holding them are reduced again.
    void Mark(const QImage& raster, qint64 before, const QRect& r);
    void Forget();
    int Levels() const { return static_cast<int>(levels_.size()); }

private:
    void Rebuild(const QImage& raster);
    void Update(const QImage& raster);
    std::vector<QImage> levels_;
    qint64 key_ = 0;
    QSize size_;
    std::vector<bool> dirty_;
    bool anyDirty_ = false;
    bool stale_ = false;
    QImage none_;
};

}  // namespace kavro::rsurface
