#include "platform/gdi/raster.h"

#include <QPainterPath>
#include <QPainterPathStroker>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <memory>

namespace kavro::gdi::detail {

namespace {

using i128 = __int128;

long long floorDiv(i128 a, i128 b) {
    i128 q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return static_cast<long long>(q);
}

long long ceilDiv(i128 a, i128 b) { return -floorDiv(-a, b); }

// One edge of a polygon for the scanline fill; rows [row0, row1) sample it.
template <typename T>
struct Edge {
    T x0, y0, x1, y1;  // y0 < y1
    int dir;           // +1 downward, -1 upward in the original order
    long long row0, row1;
};

long long crossingCeil(const Edge<long long>& e, long long y) {
    // ceil(x0 + (y - y0) (x1 - x0) / (y1 - y0)), exactly; in 64 bits when
    // the product fits.
    const long long ry = y - e.y0, wx = e.x1 - e.x0, hy = e.y1 - e.y0;
    if (ry >= 0 && ry < (1LL << 31) && wx > -(1LL << 31) && wx < (1LL << 31)) {
        const long long num = ry * wx;
        long long q = num / hy;  // hy > 0
        if (num % hy != 0 && num > 0) ++q;
        return e.x0 + q;
    }
    i128 num = static_cast<i128>(y - e.y0) * static_cast<i128>(e.x1 - e.x0);
    return e.x0 + ceilDiv(num, static_cast<i128>(e.y1 - e.y0));
}

// std::ceil, exact for every value, without a library call for the values
// of pixel coordinates.
double ceilOf(double v) {
    if (!(std::fabs(v) < 4503599627370496.0)) return std::ceil(v);  // 2^52 and beyond are whole
    const double t = static_cast<double>(static_cast<long long>(v));  // toward zero
    return t < v ? t + 1.0 : t;
}

long long crossingCeil(const Edge<double>& e, long long y) {
    double x = e.x0 + (static_cast<double>(y) - e.y0) * (e.x1 - e.x0) / (e.y1 - e.y0);
    double c = ceilOf(x - 1e-9);
    if (c < -4e18) return static_cast<long long>(-4e18);
    if (c > 4e18) return static_cast<long long>(4e18);
    return static_cast<long long>(c);
}

// The spans inside the edges, row by row from the top, each row's spans in
// order: out.begin(rows) once, then out.addSpan(y, x0, x1) for each.
template <typename T, typename Out>
void scanSpans(std::vector<Edge<T>>& edges, FillMode mode, const Rect& bounds, Out& out) {
    if (edges.empty() || bounds.isEmpty()) return;
    std::sort(edges.begin(), edges.end(), [](const Edge<T>& a, const Edge<T>& b) { return a.row0 < b.row0; });
    long long top = std::max<long long>(edges.front().row0, bounds.top);
    long long bottom = bounds.bottom;
    long long last = top;
    for (const Edge<T>& e : edges) last = std::max(last, e.row1);
    const auto rows = static_cast<std::size_t>(std::max<long long>(0, std::min(last, bottom) - top));
    out.begin(rows);
    static thread_local std::vector<const Edge<T>*> activeStore;
    static thread_local std::vector<std::pair<long long, int>> crossingStore;
    std::vector<const Edge<T>*>& active = activeStore;
    std::vector<std::pair<long long, int>>& xs = crossingStore;
    active.clear();
    std::size_t next = 0;
    for (long long y = top; y < bottom; ++y) {
        if (active.empty() && next < edges.size() && edges[next].row0 > y) y = edges[next].row0;
        if (y >= bottom) break;
        while (next < edges.size() && edges[next].row0 <= y) {
            if (edges[next].row1 > y) active.push_back(&edges[next]);
            ++next;
        }
        // Edges that end above the row go; their order does not matter, the
        // crossings are sorted.
        for (std::size_t i = 0; i < active.size();) {
            if (active[i]->row1 <= y) {
                active[i] = active.back();
                active.pop_back();
            } else {
                ++i;
            }
        }
        if (active.empty()) {
            if (next >= edges.size()) break;
            continue;
        }
        auto put = [&](long long a, long long b) {
            a = std::max<long long>(a, bounds.left);
            b = std::min<long long>(b, bounds.right);
            if (a < b) out.addSpan(static_cast<int>(y), static_cast<int>(a), static_cast<int>(b));
        };
        if (active.size() == 2) {
            // The common row of a convex outline, as the general rule below
            // takes it: a span between the two crossings when they close.
            std::pair<long long, int> c0(crossingCeil(*active[0], y), active[0]->dir);
            std::pair<long long, int> c1(crossingCeil(*active[1], y), active[1]->dir);
            if (c1 < c0) std::swap(c0, c1);
            if (mode == FillMode::Alternate || c0.second + c1.second == 0) put(c0.first, c1.first);
            continue;
        }
        xs.clear();
        for (const Edge<T>* e : active) {
            const std::pair<long long, int> c(crossingCeil(*e, y), e->dir);
            // Insertion keeps the few crossings of a row sorted.
            std::size_t k = xs.size();
            xs.push_back(c);
            while (k > 0 && c < xs[k - 1]) {
                xs[k] = xs[k - 1];
                --k;
            }
            xs[k] = c;
        }
        if (mode == FillMode::Alternate) {
            for (std::size_t i = 0; i + 1 < xs.size(); i += 2) put(xs[i].first, xs[i + 1].first);
        } else {
            int wind = 0;
            long long start = 0;
            for (auto [x, d] : xs) {
                int before = wind;
                wind += d;
                if (before == 0 && wind != 0) start = x;
                else if (before != 0 && wind == 0) put(start, x);
            }
        }
    }
}

struct RegionOut {
    Region::Builder b;
    void begin(std::size_t rows) { b.reserve(rows, rows); }
    void addSpan(int y, int x0, int x1) { b.addSpan(y, x0, x1); }
};

template <typename T>
Region scanFill(std::vector<Edge<T>>& edges, FillMode mode, const Rect& bounds) {
    RegionOut out;
    scanSpans(edges, mode, bounds, out);
    return out.b.finish();
}

struct SinkOut {
    SpanSink sink;
    void begin(std::size_t) {}
    void addSpan(int y, int x0, int x1) { sink.put(sink.context, y, x0, x1); }
};

// The edges of a polygon with pixel vertices that reach the rows of the bounds.
void pointEdges(std::span<const Point> points, const Rect& bounds, std::vector<Edge<long long>>& edges) {
    const std::size_t n = points.size();
    edges.clear();
    edges.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        Point a = points[i], b = points[i + 1 == n ? 0 : i + 1];
        if (a.y == b.y) continue;
        Edge<long long> e;
        if (a.y < b.y) e = {a.x, a.y, b.x, b.y, 1, a.y, b.y};
        else e = {b.x, b.y, a.x, a.y, -1, b.y, a.y};
        if (e.row1 <= bounds.top || e.row0 >= bounds.bottom) continue;
        edges.push_back(e);
    }
}

}  // namespace

Region polygonRegion(std::span<const Point> points, FillMode mode, const Rect& bounds) {
    if (points.size() < 3) return Region();
    static thread_local std::vector<Edge<long long>> edgeStore;
    pointEdges(points, bounds, edgeStore);
    return scanFill(edgeStore, mode, bounds);
}

void polygonSpans(std::span<const Point> points, FillMode mode, const Rect& bounds, SpanSink sink) {
    if (points.size() < 3) return;
    static thread_local std::vector<Edge<long long>> edgeStore;
    pointEdges(points, bounds, edgeStore);
    SinkOut out{sink};
    scanSpans(edgeStore, mode, bounds, out);
}

namespace {

double xOf(const PointF& p) { return p.x; }
double yOf(const PointF& p) { return p.y; }
double xOf(const QPointF& p) { return p.x(); }
double yOf(const QPointF& p) { return p.y(); }

// The edges of a closed polygon with real vertices that reach the rows of
// the bounds.
template <typename Polygon>
void addEdges(const Polygon& poly, const Rect& bounds, std::vector<Edge<double>>& edges) {
    const std::size_t n = static_cast<std::size_t>(poly.size());
    if (n < 2) return;
    for (std::size_t i = 0; i < n; ++i) {
        const auto& p = poly[i];
        const auto& q = poly[i + 1 == n ? 0 : i + 1];
        PointF a{xOf(p), yOf(p)}, b{xOf(q), yOf(q)};
        if (!(std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(b.x) && std::isfinite(b.y))) continue;
        if (a.y == b.y) continue;
        Edge<double> e;
        if (a.y < b.y) e = {a.x, a.y, b.x, b.y, 1, 0, 0};
        else e = {b.x, b.y, a.x, a.y, -1, 0, 0};
        double r0 = ceilOf(e.y0), r1 = ceilOf(e.y1);
        if (r1 <= bounds.top || r0 >= bounds.bottom) continue;
        e.row0 = static_cast<long long>(std::max<double>(r0, bounds.top - 1.0));
        e.row1 = static_cast<long long>(std::min<double>(r1, bounds.bottom + 1.0));
        edges.push_back(e);
    }
}

// The band of a stroked path: round ends and joins, filled by winding.
Region strokeRegion(const QPainterPath& path, int width, const Rect& bounds) {
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    const QPainterPath band = stroker.createStroke(path);
    static thread_local std::vector<Edge<double>> edgeStore;
    std::vector<Edge<double>>& edges = edgeStore;
    edges.clear();
    for (const QPolygonF& poly : band.toSubpathPolygons()) addEdges(poly, bounds, edges);
    return scanFill(edges, FillMode::Winding, bounds);
}

}  // namespace

Region polygonsRegion(const std::vector<std::vector<PointF>>& polygons, FillMode mode, const Rect& bounds) {
    std::vector<Edge<double>> edges;
    for (const auto& poly : polygons) addEdges(poly, bounds, edges);
    return scanFill(edges, mode, bounds);
}

std::span<const int> dashPattern(PenStyle style) {
    static const int dash[] = {18, 6};
    static const int dot[] = {1, 1};
    static const int dashDot[] = {9, 6, 3, 6};
    static const int dashDotDot[] = {9, 3, 3, 3, 3, 3};
    switch (style) {
    case PenStyle::Dash: return dash;
    case PenStyle::Dot: return dot;
    case PenStyle::DashDot: return dashDot;
    case PenStyle::DashDotDot: return dashDotDot;
    default: return {};
    }
}

namespace {

bool patternOn(std::span<const int> pattern, int total, long long pos) {
    long long p = pos % total;
    if (p < 0) p += total;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (p < pattern[i]) return i % 2 == 0;
        p -= pattern[i];
    }
    return false;
}

}  // namespace

namespace {

// Where a line's pixels run: pixel i (u0 + su i, v0 + q_i) along the major
// axis u, for steps i in [i0, i1) cut to the bounds; q_i = floor((2 i dv +
// n) / (2 n)) is stepped with the remainder r.
struct LineWalk {
    bool xMajor = true;
    long long n = 0, u0 = 0, v0 = 0, su = 1, dv = 0;
    long long vLo = 0, vHi = 0;
    long long i0 = 0, i1 = 0;
    long long q = 0, r = 0, twoN = 0;
    bool inside = false;  // both ends within the bounds: every pixel is
};

// False when the line has no length.
bool startWalk(Point a, Point b, const Rect& bounds, LineWalk& w) {
    long long ax = a.x, ay = a.y;
    long long dx = static_cast<long long>(b.x) - ax, dy = static_cast<long long>(b.y) - ay;
    if (dx == 0 && dy == 0) return false;
    const bool xMajor = std::llabs(dx) >= std::llabs(dy);
    w.xMajor = xMajor;
    // Along the major axis: u, with step su; minor v = v0 + round(i dv / n), halves up.
    const long long n = xMajor ? std::llabs(dx) : std::llabs(dy);
    const long long u0 = xMajor ? ax : ay, v0 = xMajor ? ay : ax;
    const long long su = (xMajor ? dx : dy) > 0 ? 1 : -1;
    const long long dv = xMajor ? dy : dx;
    w.n = n, w.u0 = u0, w.v0 = v0, w.su = su, w.dv = dv;
    long long uLo = xMajor ? bounds.left : bounds.top, uHi = xMajor ? bounds.right : bounds.bottom;
    w.vLo = xMajor ? bounds.top : bounds.left, w.vHi = xMajor ? bounds.bottom : bounds.right;
    const long long vLo = w.vLo, vHi = w.vHi;
    // Steps i in [0, n) whose major coordinate lies in [uLo, uHi).
    long long i0, i1;
    if (su > 0) {
        i0 = uLo - u0;
        i1 = uHi - u0;
    } else {
        i0 = u0 - uHi + 1;
        i1 = u0 - uLo + 1;
    }
    i0 = std::max<long long>(i0, 0);
    i1 = std::min<long long>(i1, n);
    // And whose minor coordinate can lie in [vLo, vHi) (widened; checked per
    // pixel). With both ends inside the bounds every pixel is.
    const bool inside = a.x >= bounds.left && a.x < bounds.right && a.y >= bounds.top && a.y < bounds.bottom &&
                        b.x >= bounds.left && b.x < bounds.right && b.y >= bounds.top && b.y < bounds.bottom;
    w.inside = inside;
    if (!inside && dv != 0) {
        double t0 = (static_cast<double>(vLo - v0) - 1.0) * static_cast<double>(n) / static_cast<double>(dv);
        double t1 = (static_cast<double>(vHi - v0) + 1.0) * static_cast<double>(n) / static_cast<double>(dv);
        if (t0 > t1) std::swap(t0, t1);
        i0 = std::max<long long>(i0, static_cast<long long>(std::max(std::floor(t0) - 2.0, -1.0)));
        i1 = std::min<long long>(i1, static_cast<long long>(std::min(std::ceil(t1) + 2.0, 9e18)));
    } else if (!inside && (v0 < vLo || v0 >= vHi)) {
        i1 = i0;
    }
    w.i0 = i0, w.i1 = i1;
    if (i0 < i1) {
        // v = v0 + floor((2 i dv + n) / (2 n)), stepped with a remainder.
        const long long twoN = 2 * n;
        long long q, r;
        if (i0 == 0) {  // the line's own start: floor(n / 2n)
            q = 0;
            r = n;
        } else if (n < (1LL << 30) && dv < (1LL << 30) && dv > -(1LL << 30)) {
            // Within 64 bits: |2 i0 dv| < 2^61.
            const long long num = 2 * i0 * dv + n;
            q = num / twoN;
            if (num % twoN != 0 && num < 0) --q;
            r = num - q * twoN;
        } else {
            i128 num = static_cast<i128>(2) * i0 * dv + n;
            q = floorDiv(num, twoN);
            r = static_cast<long long>(num - static_cast<i128>(q) * twoN);
        }
        w.q = q, w.r = r, w.twoN = twoN;
    }
    return true;
}

// The pixels of linePixels, handed to on(p) and off(p) in order along the line.
template <class On, class Off>
void walkLine(Point a, Point b, std::span<const int> pattern, long long& phase, const Rect& bounds, On&& on,
              Off&& off) {
    LineWalk w;
    if (!startWalk(a, b, bounds, w)) return;
    int total = 0;
    for (int v : pattern) total += v;
    long long q = w.q, r = w.r;
    const long long step = 2 * w.dv, twoN = w.twoN;
    for (long long i = w.i0; i < w.i1; ++i) {
        long long u = w.u0 + w.su * i;
        long long v = w.v0 + q;
        if (v >= w.vLo && v < w.vHi) {
            Point p = w.xMajor ? Point{static_cast<int>(u), static_cast<int>(v)}
                               : Point{static_cast<int>(v), static_cast<int>(u)};
            if (total == 0 || patternOn(pattern, total, phase + i)) on(p);
            else off(p);
        }
        r += step;
        while (r >= twoN) {
            r -= twoN;
            ++q;
        }
        while (r < 0) {
            r += twoN;
            --q;
        }
    }
    phase += w.n;
}

}  // namespace

void linePixels(Point a, Point b, std::span<const int> pattern, long long& phase, const Rect& bounds,
                std::vector<Point>& on, std::vector<Point>* off) {
    walkLine(a, b, pattern, phase, bounds, [&](Point p) { on.push_back(p); }, [&](Point p) {
        if (off) off->push_back(p);
    });
}

bool plotLine(Point a, Point b, long long& phase, const Rect& bounds, std::uint32_t* bits,
              std::ptrdiff_t pixelsPerRow, std::uint32_t value, const Region* clip) {
    if (!clip && a.x >= bounds.left && a.x < bounds.right && a.y >= bounds.top && a.y < bounds.bottom &&
        b.x >= bounds.left && b.x < bounds.right && b.y >= bounds.top && b.y < bounds.bottom) {
        // Both ends in view, no clip: every pixel from a on is drawn. Along
        // the major axis a pointer steps one pixel, and one row or column
        // across whenever the remainder passes 2n (|dv| <= n).
        const long long dx = static_cast<long long>(b.x) - a.x, dy = static_cast<long long>(b.y) - a.y;
        if (dx == 0 && dy == 0) return false;
        const long long adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
        const bool xMajor = adx >= ady;
        const long long n = xMajor ? adx : ady;
        phase += n;
        const std::ptrdiff_t alongU = xMajor ? (dx > 0 ? 1 : -1) : (dy > 0 ? pixelsPerRow : -pixelsPerRow);
        const long long dv = xMajor ? dy : dx;
        const std::ptrdiff_t alongV = xMajor ? pixelsPerRow : 1;
        const long long step = 2 * dv, twoN = 2 * n;
        std::uint32_t* p = bits + static_cast<std::ptrdiff_t>(a.y) * pixelsPerRow + a.x;
        long long r = n;
        // Halves round up: the two directions of the minor axis differ.
        if (dv >= 0) {
            for (long long count = n; count > 0; --count) {
                *p = value;
                p += alongU;
                r += step;
                if (r >= twoN) {
                    r -= twoN;
                    p += alongV;
                }
            }
        } else {
            for (long long count = n; count > 0; --count) {
                *p = value;
                p += alongU;
                r += step;
                if (r < 0) {
                    r += twoN;
                    p -= alongV;
                }
            }
        }
        return true;
    }
    bool any = false;
    walkLine(a, b, {}, phase, bounds, [&](Point p) {
        any = true;
        if (!clip || clip->contains(p.x, p.y)) bits[static_cast<std::ptrdiff_t>(p.y) * pixelsPerRow + p.x] = value;
    }, [](Point) {});
    return any;
}

Region wideLineRegion(std::span<const Point> points, bool closed, int width, const Rect& bounds) {
    if (points.empty()) return Region();
    QPainterPath path;
    path.moveTo(points[0].x, points[0].y);
    for (std::size_t i = 1; i < points.size(); ++i) path.lineTo(points[i].x, points[i].y);
    if (closed) path.closeSubpath();
    return strokeRegion(path, width, bounds);
}

namespace {

// The kept bands: segments up to this long in each axis, for pens up to this
// wide, with ends this near the origin. Moving an outline whose coordinates
// stay below 2^17 changes its points by less than 1e-11 pixels, far below
// the 1e-9 that the fill allows for a crossing on a pixel's centre. When
// the bands fill their room, one of them makes way for each new one.
constexpr int kBandReach = 64;
constexpr int kBandWidth = 64;
constexpr int kBandNear = 1 << 16;
constexpr std::size_t kBandsKept = 1 << 16;

}  // namespace

namespace {

// The bands of one pen width, one slot a direction; a slot whose band is
// not one span a row keeps it empty, as a mark to stroke it.
struct BandSlot {
    bool known = false;
    SegmentBand band;
};
constexpr int kBandSide = 2 * kBandReach + 1;

struct BandStore {
    std::unique_ptr<BandSlot[]> widths[kBandWidth + 1];
    // Slots filled, oldest first from `oldest`, so that a full store lets
    // its oldest band go for each new one.
    std::vector<BandSlot*> filled;
    std::size_t oldest = 0;

    BandSlot& slot(int width, long long dx, long long dy) {
        std::unique_ptr<BandSlot[]>& table = widths[width];
        if (!table) table = std::make_unique<BandSlot[]>(static_cast<std::size_t>(kBandSide) * kBandSide);
        return table[static_cast<std::size_t>((dy + kBandReach) * kBandSide + (dx + kBandReach))];
    }
    void keep(BandSlot& s) {
        if (filled.size() < kBandsKept) {
            filled.push_back(&s);
            return;
        }
        BandSlot*& gone = filled[oldest];
        gone->known = false;
        gone->band = SegmentBand{};
        gone = &s;
        oldest = (oldest + 1) % kBandsKept;
    }
};

}  // namespace

const SegmentBand* wideSegmentBand(Point a, Point b, int width) {
    if (width < 2 || width > kBandWidth) return nullptr;
    if (a.x < -kBandNear || a.x > kBandNear || a.y < -kBandNear || a.y > kBandNear) return nullptr;
    const long long dx = static_cast<long long>(b.x) - a.x, dy = static_cast<long long>(b.y) - a.y;
    if (dx < -kBandReach || dx > kBandReach || dy < -kBandReach || dy > kBandReach) return nullptr;
    if (dx == 0 && dy == 0) return nullptr;  // no direction: the outline depends on where it lies
    static thread_local BandStore store;
    BandSlot& slot = store.slot(width, dx, dy);
    if (slot.known) return slot.band.rows.empty() ? nullptr : &slot.band;
    const int reach = static_cast<int>(std::max(std::llabs(dx), std::llabs(dy))) + width + 2;
    QPainterPath path;
    path.moveTo(0, 0);
    path.lineTo(static_cast<double>(dx), static_cast<double>(dy));
    const Region stroked = strokeRegion(path, width, Rect{-reach, -reach, reach + 1, reach + 1});
    SegmentBand band;
    band.top = stroked.top();
    band.rows.reserve(static_cast<std::size_t>(stroked.rowCount()));
    for (int y = stroked.top(); y < stroked.bottom(); ++y) {
        const auto spans = stroked.row(y);
        if (spans.size() != 1) {
            band.rows.clear();
            break;
        }
        band.rows.push_back({static_cast<std::int16_t>(spans[0].x0), static_cast<std::int16_t>(spans[0].x1)});
    }
    slot.band = std::move(band);
    slot.known = true;
    store.keep(slot);
    return slot.band.rows.empty() ? nullptr : &slot.band;
}

Region wideSegmentsRegion(std::span<const Point> pairs, int width, const Rect& bounds) {
    QPainterPath path;
    path.reserve(static_cast<int>(std::min<std::size_t>(pairs.size(), 1u << 30)));
    for (std::size_t i = 0; i + 1 < pairs.size(); i += 2) {
        path.moveTo(pairs[i].x, pairs[i].y);
        path.lineTo(pairs[i + 1].x, pairs[i + 1].y);
    }
    if (path.isEmpty()) return Region();
    return strokeRegion(path, width, bounds);
}

namespace {

// Inclusive pixel span of row y of the grown ellipse; empty when x0 > x1.
struct EllipseRows {
    long long sumX, sumY;  // left + right, top + bottom
    double a, b;           // radii
    bool valid;

    EllipseRows(const Rect& box, double grow) {
        sumX = static_cast<long long>(box.left) + box.right;
        sumY = static_cast<long long>(box.top) + box.bottom;
        a = (static_cast<double>(box.right) - box.left) / 2.0 + grow;
        b = (static_cast<double>(box.bottom) - box.top) / 2.0 + grow;
        valid = a > 0 && b > 0;
    }
    bool span(long long y, long long& x0, long long& x1) const {
        if (!valid) return false;
        // Distance of the row's centre from the centre, in doubled units.
        double dy = std::fabs(static_cast<double>(2 * y + 1 - sumY)) / 2.0;
        double t = dy / b;
        if (t > 1.0 + 1e-12) return false;
        double h = a * std::sqrt(std::max(0.0, 1.0 - t * t));
        // Pixels x with |x + 0.5 - sumX / 2| <= h: the right one is floor(sumX/2 + h - 0.5).
        x1 = static_cast<long long>(std::floor(static_cast<double>(sumX) / 2.0 + h - 0.5 + 1e-9));
        x0 = sumX - 1 - x1;
        return x0 <= x1;
    }
};

}  // namespace

Region ellipseRegion(const Rect& box0, double grow, const Rect& bounds) {
    Rect box{std::min(box0.left, box0.right), std::min(box0.top, box0.bottom), std::max(box0.left, box0.right),
             std::max(box0.top, box0.bottom)};
    EllipseRows e(box, grow);
    Region::Builder out;
    if (!e.valid) return out.finish();
    double cy = static_cast<double>(e.sumY) / 2.0;
    long long yTop = std::max<long long>(static_cast<long long>(std::floor(cy - e.b - 1)), bounds.top);
    long long yBottom = std::min<long long>(static_cast<long long>(std::ceil(cy + e.b + 1)), bounds.bottom);
    for (long long y = yTop; y < yBottom; ++y) {
        long long x0, x1;
        if (!e.span(y, x0, x1)) continue;
        x0 = std::max<long long>(x0, bounds.left);
        x1 = std::min<long long>(x1 + 1, bounds.right);
        if (x0 < x1) out.addSpan(static_cast<int>(y), static_cast<int>(x0), static_cast<int>(x1));
    }
    return out.finish();
}

Region ellipseBorderRegion(const Rect& box0, const Rect& bounds) {
    Rect box{std::min(box0.left, box0.right), std::min(box0.top, box0.bottom), std::max(box0.left, box0.right),
             std::max(box0.top, box0.bottom)};
    EllipseRows e(box, 0.0);
    Region::Builder out;
    if (!e.valid) return out.finish();
    double cy = static_cast<double>(e.sumY) / 2.0;
    long long yTop = std::max<long long>(static_cast<long long>(std::floor(cy - e.b - 1)), bounds.top);
    long long yBottom = std::min<long long>(static_cast<long long>(std::ceil(cy + e.b + 1)), bounds.bottom);
    const long long none0 = 1LL << 60, none1 = -(1LL << 60);
    auto rowSpan = [&](long long y, long long& a, long long& b) {
        if (!e.span(y, a, b)) {
            a = none0;
            b = none1;
            return false;
        }
        return true;
    };
    for (long long y = yTop; y < yBottom; ++y) {
        long long x0, x1, u0, u1, d0, d1;
        if (!rowSpan(y, x0, x1)) continue;
        rowSpan(y - 1, u0, u1);
        rowSpan(y + 1, d0, d1);
        long long i0 = std::max({x0 + 1, u0, d0});
        long long i1 = std::min({x1 - 1, u1, d1});
        auto put = [&](long long a, long long b) {  // inclusive
            a = std::max<long long>(a, bounds.left);
            b = std::min<long long>(b + 1, bounds.right);
            if (a < b) out.addSpan(static_cast<int>(y), static_cast<int>(a), static_cast<int>(b));
        };
        if (i0 > i1) {
            put(x0, x1);
        } else {
            put(x0, i0 - 1);
            put(i1 + 1, x1);
        }
    }
    return out.finish();
}

Region arcFilter(const Region& ring, const Rect& box0, Point start, Point end) {
    Rect box{std::min(box0.left, box0.right), std::min(box0.top, box0.bottom), std::max(box0.left, box0.right),
             std::max(box0.top, box0.bottom)};
    double cx = (static_cast<double>(box.left) + box.right) / 2.0;
    double cy = (static_cast<double>(box.top) + box.bottom) / 2.0;
    auto angleOf = [&](double px, double py) {  // counter-clockwise on the screen
        return std::atan2(-(py - cy), px - cx);
    };
    constexpr double twoPi = 2.0 * std::numbers::pi;
    double a0 = angleOf(start.x + 0.5, start.y + 0.5);
    double a1 = angleOf(end.x + 0.5, end.y + 0.5);
    double sweep = std::fmod(a1 - a0 + 2 * twoPi, twoPi);
    if (sweep < 1e-12) sweep = twoPi;
    std::vector<Point> kept;
    for (int y = ring.top(); y < ring.bottom(); ++y) {
        for (const Span& s : ring.row(y)) {
            for (int x = s.x0; x < s.x1; ++x) {
                double d = std::fmod(angleOf(x + 0.5, y + 0.5) - a0 + 2 * twoPi, twoPi);
                if (d <= sweep + 1e-12 || d >= twoPi - 1e-12) kept.push_back({x, y});
            }
        }
    }
    return Region::fromPixels(std::move(kept));
}

const std::uint8_t* hatchRows(BrushStyle style) {
    static const std::uint8_t rows[6][8] = {
        {0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00},  // horizontal
        {0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08},  // vertical
        {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},  // down to the right
        {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // down to the left
        {0x08, 0x08, 0x08, 0xFF, 0x08, 0x08, 0x08, 0x08},  // cross
        {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // diagonal cross
    };
    int i = static_cast<int>(style) - static_cast<int>(BrushStyle::Horizontal);
    if (i < 0 || i > 5) return nullptr;
    return rows[i];
}

}  // namespace kavro::gdi::detail
