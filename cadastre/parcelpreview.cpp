/*
 * A boundary is scaled into an image in two passes: the first takes the extent of the rows with
 * coordinates, the second turns the ring's points into pixels. The scale, offsets and minimums
 * must be set before ColumnOf and RowOf give useful results.
 */
#include "cadastre/parcelpreview.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kavro::cadastre {

namespace {

constexpr int kPreviewOutOfRange = 1073741823;

int previewPixel(double v) {
    // Tested before rounding, because NaN, infinity or a value beyond int has no valid int result.
    if (!std::isfinite(v) || v > std::numeric_limits<int>::max() || v < std::numeric_limits<int>::min())
        return kPreviewOutOfRange;
    return static_cast<int>(std::lround(v));
}

}  // namespace

int ParcelPreview::ColumnOf(double y) const { return previewPixel((y - MinY) * Scale + OffsetH); }

// Pixel rows grow downwards while X grows upwards, hence the subtraction from Height.
int ParcelPreview::RowOf(double x) const { return previewPixel(Height - ((x - MinX) * Scale + OffsetV)); }

ParcelPreview FitParcelPreview(const std::vector<BoundaryRow>& rows, int width, int height) {
    ParcelPreview p;
    p.Width = width;
    p.Height = height;
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
    for (std::size_t i = 1; i < rows.size(); ++i) {
        const BoundaryRow& r = rows[i];
        if (!r.HasXY()) continue;
        // The first counted row seeds the extent; otherwise the initial zeros would pull the
        // origin into it.
        if (p.Counted == 0) {
            minX = maxX = r.X;
            minY = maxY = r.Y;
        } else {
            minX = std::min(minX, r.X);
            maxX = std::max(maxX, r.X);
            minY = std::min(minY, r.Y);
            maxY = std::max(maxY, r.Y);
        }
        ++p.Counted;
    }
    // A ring with a single X or Y value would otherwise divide by zero in the scale.
    if (maxY == minY) maxY += 0.0001;
    if (maxX == minX) maxX += 0.0001;
    const double rangeX = maxX - minX, rangeY = maxY - minY;
    p.MinX = minX;
    p.MinY = minY;
    // The tighter direction decides: 200 x 100 pixels for ranges Y 60 and X 40 gives min(3, 2) =
    // 2, with offsets 40 and 10.
    p.Scale = std::min((width - 20) / rangeY, (height - 20) / rangeX);
    p.OffsetH = (width - p.Scale * rangeY) / 2;
    p.OffsetV = (height - p.Scale * rangeX) / 2;
    if (!p.Drawn()) return p;
    for (std::size_t i = 1; i < rows.size() && rows[i].HasXY(); ++i)
        p.Ring.push_back({rows[i].Number, p.ColumnOf(rows[i].Y), p.RowOf(rows[i].X)});
    return p;
}

}  // namespace kavro::cadastre
