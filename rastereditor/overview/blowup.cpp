#include "rastereditor/overview/blowup.h"

#include <algorithm>
#include <vector>

#include "rastereditor/drawing/geometry.h"
#include "rastereditor/surface/tiles.h"

namespace kavro::roverview {

BlowupResult RenderBlowup(const rsurface::TSGDrawBox& box, int factor, int x, int y, QImage& buffer, QRgb brush,
                          QRgb pen) {
    BlowupResult result;
    if (buffer.format() != QImage::Format_RGB32) buffer = buffer.convertToFormat(QImage::Format_RGB32);
    buffer.fill(brush);
    const QImage& raster = box.Raster;
    const int w = buffer.width(), h = buffer.height();
    if (raster.isNull() || w <= 0 || h <= 0) return result;
    const rdraw::TSGPoint p = box.Transformer.DeviceToWorld(gdi::Point{x, y});
    const int px = rdraw::RoundEven(p.X), py = rdraw::RoundEven(p.Y);
    if (px < 0 || px > raster.width() - 1 || py < 0 || py > raster.height() - 1) return result;
    factor = std::max(1, factor);
    const int hw = w / 2, hh = h / 2;
    const int sx = px - hw / factor, sy = py - hh / factor;
    const int sw = std::max(1, 2 * (hw / factor)), sh = std::max(1, 2 * (hh / factor));
    result.Inside = true;
    result.Source = QRect(sx, sy, sw, sh);

    // Only the pixels shown are read, as a 32-bit tile.
    const QRect inside = result.Source.intersected(raster.rect());
    if (!inside.isEmpty()) {
        const QImage tile = rsurface::ReadWorkTile(raster, inside);
        std::vector<int> col(static_cast<std::size_t>(w));
        for (int c = 0; c < w; ++c) {
            const int s = sx + static_cast<int>(static_cast<long long>(c) * sw / w);
            col[static_cast<std::size_t>(c)] = s >= inside.left() && s <= inside.right() ? s - inside.left() : -1;
        }
        for (int r = 0; r < h; ++r) {
            const int s = sy + static_cast<int>(static_cast<long long>(r) * sh / h);
            if (s < inside.top() || s > inside.bottom()) continue;
            const auto* src = reinterpret_cast<const QRgb*>(tile.constScanLine(s - inside.top()));
            auto* dst = reinterpret_cast<QRgb*>(buffer.scanLine(r));
            for (int c = 0; c < w; ++c) {
                const int k = col[static_cast<std::size_t>(c)];
                if (k >= 0) dst[c] = src[k] | 0xFF000000u;
            }
        }
    }
    // The cross-hair.
    const QRgb cross = pen | 0xFF000000u;
    if (hw < w)
        for (int r = 0; r <= std::min(2 * hh, h - 1); ++r) reinterpret_cast<QRgb*>(buffer.scanLine(r))[hw] = cross;
    if (hh < h) {
        auto* line = reinterpret_cast<QRgb*>(buffer.scanLine(hh));
        for (int c = 0; c <= std::min(2 * hw, w - 1); ++c) line[c] = cross;
    }
    return result;
}

}  // namespace kavro::roverview
