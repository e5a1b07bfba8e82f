// The background of a map view and the rasters under the map content.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "core/store/Ttabele.h"
#include "core/store/neighbours.h"
#include "map/render/trysuj.h"
#include "platform/db/table.h"
#include "platform/fs/fs.h"
#include "raster/rasterdraw.h"

using kavro::gdi::Rect;
using kavro::raster::DrawResult;
using kavro::raster::RasterDrawing;

namespace {

struct Vec {
    double x = 0, y = 0;
};
Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y}; }
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y}; }
Vec operator*(double k, Vec a) { return {k * a.x, k * a.y}; }
double cross(Vec a, Vec b) { return a.x * b.y - a.y * b.x; }
double length(Vec a) { return std::hypot(a.x, a.y); }

int roundInt(double v) {
    if (!(v > -2e9)) return -2000000000;
    if (!(v < 2e9)) return 2000000000;
    return int(std::lround(v));
}

// Where one raster goes: an axis-parallel box or a parallelogram, and the
// window of source pixels it shows.
struct Placement {
    bool skewed = false;
    Vec origin, w, h;  // box: origin and (U, 0), (0, V)
    double sx = 0, sy = 0, sw = 0, sh = 0;
};

// The box of an unskewed raster on an unrotated view, cut to the rectangle.
bool boxPlacement(Vec d, double U, double V, const Rect& rect, Placement& p) {
    if (!(U >= 1 && V >= 1)) return false;
    if (!(d.x + U > rect.left && d.y + V > rect.top && d.x < rect.right && d.y < rect.bottom)) return false;
    auto cut = [](double& pos, double& size, double lo, double hi, double& src, double& srcSize) {
        double u = size, a = 0;
        if (pos + size > hi) u = hi - pos;
        if (lo > pos) {
            a = lo - pos;
            u -= a;
        }
        if (u != size) {
            src += a * srcSize / size;
            srcSize = u * srcSize / size;
            pos += a;
            size = u;
        }
    };
    cut(d.x, U, rect.left, rect.right, p.sx, p.sw);
    cut(d.y, V, rect.top, rect.bottom, p.sy, p.sh);
    p.origin = d;
    p.w = {U, 0};
    p.h = {0, V};
    return true;
}

// The parallelogram cut to the rectangle, first along its width edge, then
// along its height edge. Distances along an edge are measured in the
// parallelogram's own coordinates, so skewed rasters are cut where the
// rectangle's corners really lie.
bool parallelogramPlacement(Vec o, Vec W, Vec H, const Rect& rect, Placement& p) {
    if (W.x * W.x + W.y * W.y < 4 || H.x * H.x + H.y * H.y < 4) return false;
    const double det = cross(W, H);
    if (!std::isfinite(det) || std::fabs(det) < 1e-9) return false;
    const std::array<Vec, 4> box = {Vec{double(rect.left), double(rect.top)}, Vec{double(rect.right), double(rect.top)},
                                    Vec{double(rect.left), double(rect.bottom)},
                                    Vec{double(rect.right), double(rect.bottom)}};
    const std::array<Vec, 4> corners = {o, o + W, o + H, o + W + H};
    auto all = [&](auto pred) { return std::all_of(corners.begin(), corners.end(), pred); };
    if (all([&](Vec c) { return c.x <= rect.left; }) || all([&](Vec c) { return c.y <= rect.top; }) ||
        all([&](Vec c) { return c.x >= rect.right; }) || all([&](Vec c) { return c.y >= rect.bottom; }))
        return false;
    // Cuts `edge` (along which `src` advances) with the other edge fixed.
    auto cut = [&](Vec& edge, const Vec& other, bool first, double& src, double& srcSize) {
        const double L = length(edge);
        const Vec e = (1 / L) * edge;
        double Q = -1e300, R = 1e300;
        for (Vec c : box) {
            const Vec rel = c - o;
            // Distance along the edge of the rectangle's corner, in pixels.
            const double s = (first ? cross(rel, other) / cross(edge, other) : cross(other, rel) / cross(other, edge)) * L;
            Q = std::max(Q, s);
            R = std::min(R, s);
        }
        if (!(Q > 1)) return false;
        if (Q < L) {
            edge = Q * e;
            srcSize = Q * srcSize / L;
        } else {
            Q = L;
        }
        if (!(R < L - 1)) return false;
        if (R > 0) {
            o = o + R * e;
            edge = (Q - R) * e;
            src += R * srcSize / Q;
            srcSize = (Q - R) * srcSize / Q;
        }
        return true;
    };
    if (!cut(W, H, true, p.sx, p.sw)) return false;
    if (!cut(H, W, false, p.sy, p.sh)) return false;
    p.skewed = true;
    p.origin = o;
    p.w = W;
    p.h = H;
    return true;
}

}  // namespace

bool Trysuj::RasterProgress(std::int32_t) {
    if (OnProgress) OnProgress(OnProgressObject, *this, 1);
    return Cancelled;
}

void Trysuj::DrawBackground(const kavro::gdi::Rect& rect) {
    if (!Canvas) return;
    RasterFaults.clear();
    int r = Options.RasterPrintMethod;
    const bool buffered = r > 0 && Printing;
    if (!buffered) r = 1;

    Canvas->setBrush(kavro::gdi::Brush::solid(kavro::gdi::Colour(BackgroundColour) & 0xFFFFFF));
    Canvas->fillRect(rect, Canvas->brush());
    if (!Table) return;

    // The raster print buffer, made at the first raster drawn.
    std::vector<std::uint8_t> buffer;
    kavro::raster::Bitmap24 bitmap;
    const int bufLeft = rect.left / r, bufTop = rect.top / r;
    kavro::db::Table layers;
    bool layersOpened = false;

    for (const std::unique_ptr<TLRaster>& item : Table->RasterChain) {
        if (Cancelled) break;
        const TLRaster& ras = *item;
        if (ras.FullFileName.empty() || !ras.Visible || !ras.Georeferenced || !kavro::fs::exists(ras.FullFileName))
            continue;
        Colour ink = Options.RasterColour;
        bool drawn = true;
        if (ras.Layer > 0) {
            drawn = false;
            try {
                if (!layersOpened) {
                    layersOpened = true;
                    if (Table->Opis.isOpen()) layers = Table->Opis.openAnother(kavro::db::OpenMode::ReadOnly);
                }
                if (layers.isOpen()) {
                    layers.setIndex("");
                    if (layers.findKey({kavro::db::Value(std::int64_t(ras.Layer))})) {
                        ink = Colour(layers.field("Kolor").asInteger());
                        drawn = layers.field("Widoczna").asBool();
                        // Layers marked so are left out of printouts.
                        if (Printing && layers.hasField("print") && layers.field("print").asBool()) drawn = false;
                    }
                }
            } catch (const std::exception&) {
                drawn = false;
            }
        }
        if (!drawn) continue;

        Placement p;
        p.sw = ras.PixelWidth;
        p.sh = ras.PixelHeight;
        const Vec d{ScreenXF(ras.CornerX, ras.CornerY), ScreenYF(ras.CornerX, ras.CornerY)};
        bool placed;
        if (Rotation == 0 && !ras.GeneralPlacement) {
            double U = ras.ExtentY / MetresPerPixelX, V = ras.ExtentX / MetresPerPixelY;
            Vec o = d;
            if (Mirrored) {
                U = -U;
                o.x -= U;
            }
            placed = boxPlacement(o, U, V, rect, p);
        } else {
            // Map edges as (X, Y): southward components point down X.
            const Vec widthEdge = ras.GeneralPlacement ? Vec{-ras.WidthEdgeX, ras.WidthEdgeY} : Vec{0, ras.ExtentY};
            const Vec heightEdge = ras.GeneralPlacement ? Vec{-ras.HeightEdgeX, ras.HeightEdgeY} : Vec{-ras.ExtentX, 0};
            auto toPixels = [&](Vec m) {
                return Vec{ScreenXF(OriginX + m.x, OriginY + m.y), ScreenYF(OriginX + m.x, OriginY + m.y)};
            };
            Vec o = d, W = toPixels(widthEdge), H = toPixels(heightEdge);
            if (Mirrored) {
                o = o + W;
                W = -1 * W;
            }
            placed = parallelogramPlacement(o, W, H, rect, p);
        }
        if (!placed) continue;

        // The raster's ink: black stays black, white becomes black; in the
        // buffer, whose pixels take not (old xor colour), the ink is set
        // against the background so that it shows as itself.
        Colour pass = ink;
        if (ink == 0 || ink == 0xFFFFFF) pass = 0;
        else if (ink > 0 && buffered) pass = BackgroundColour ^ ink ^ 0xFFFFFF;

        RasterDrawing drawing(ras);
        drawing.RasterColour = TColor(pass);
        drawing.OnProgress = [this](int permille) { return RasterProgress(permille); };
        Rect clip = rect;
        if (buffered) {
            if (buffer.empty()) {
                bitmap.width = (rect.right - rect.left) / r;
                bitmap.height = (rect.bottom - rect.top) / r;
                if (bitmap.width <= 0 || bitmap.height <= 0) continue;
                // Filled with the background (white and black as they are,
                // any other colour too, so that the ink set against it
                // shows as itself and the stretch keeps the background).
                const std::size_t stride = kavro::raster::Bitmap24::Stride(bitmap.width);
                buffer.assign(stride * std::size_t(bitmap.height), 0);
                const auto bg = std::uint32_t(BackgroundColour);
                for (int y = 0; y < bitmap.height; ++y)
                    for (int x = 0; x < bitmap.width; ++x) {
                        std::uint8_t* px = &buffer[std::size_t(y) * stride + 3 * std::size_t(x)];
                        px[0] = std::uint8_t(bg >> 16), px[1] = std::uint8_t(bg >> 8), px[2] = std::uint8_t(bg);
                    }
                bitmap.bits = buffer.data();
                bitmap.size = buffer.size();
            }
            drawing.SetTargetBitmap(bitmap, bufLeft, bufTop);
            const double k = 1.0 / r;
            p.origin = k * p.origin, p.w = k * p.w, p.h = k * p.h;
            clip = {bufLeft, bufTop, bufLeft + bitmap.width, bufTop + bitmap.height};
        } else {
            drawing.SetTargetDC(Canvas);
        }
        Canvas->setPenMode(kavro::gdi::PenMode::NotXor);
        // The window keeps its fractions, so that a cut raster stays where
        // the view puts it.
        const DrawResult result =
            drawing.DrawWindow(roundInt(p.origin.x), roundInt(p.origin.y), roundInt(p.w.x), roundInt(p.w.y),
                               roundInt(p.h.x), roundInt(p.h.y), clip, p.sx, p.sy, p.sw, p.sh, Mirrored);
        Canvas->setPenMode(kavro::gdi::PenMode::Copy);
        if (result == DrawResult::NotOpened || result == DrawResult::Damaged)
            RasterFaults.push_back(ras.FullFileName + ": " + drawing.error());
    }

    if (!buffer.empty()) {
        kavro::gdi::DibSource dib;
        dib.width = bitmap.width;
        dib.height = bitmap.height;
        dib.bitsPerPixel = 24;
        dib.bits = buffer.data();
        dib.size = buffer.size();
        Canvas->stretchDIBits(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, 0, 0, bitmap.width,
                              bitmap.height, dib);
    }
}
