/*
 * Holds the screen measures and the small number, text and polygon helpers for drawing. The three
 * screen measures are globals that SetScreenMetrics sets together, so code that reads them before
 * that call gets the values for 102 pixels per inch. The polygon functions first cut their input
 * at the first point without a value, using AreaPointCount. PolygonOverlapArea then sweeps a
 * vertical line across both outlines, measuring with insideLength, which in turn gets its
 * crossings from lineCrossings.
 */
#include "map/graphics/graphics.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <charconv>
#include <cmath>

std::int32_t ScreenPixelsPerInch = 102;
double ScreenPixelsPerMetre = 102 * 39.37;
// 1.5 mm of screen, about 6 pixels at 102 per inch.
double ScreenMarkPixels = 102 * 39.37 * 0.0015;
std::uint8_t FontCharset = 238;

// Rounds halves to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2. NaN gives 0,
// and values beyond the limits are held at plus or minus 2147483646, since casting them would be
// undefined.
std::int32_t RoundToInt(double v) {
    constexpr double limit = 2147483646.0;
    if (std::isnan(v)) return 0;
    if (v < -limit) return -static_cast<std::int32_t>(limit);
    if (v > limit) return static_cast<std::int32_t>(limit);
    // Within the limits the whole part is exact as an integer, and its
    // parity decides a half.
    const double whole = std::floor(v);
    const double fraction = v - whole;
    const auto n = static_cast<std::int64_t>(whole);
    if (fraction > 0.5 || (fraction == 0.5 && (n & 1) != 0)) return static_cast<std::int32_t>(n + 1);
    return static_cast<std::int32_t>(n);
}

void SetScreenMetrics(std::uint8_t monitorType, std::int32_t screenWidthPixels) {
    double factor = 0.0992;
    switch (monitorType) {
        case 1: factor = 0.0926; break;
        case 2: factor = 0.0817; break;
        case 3: factor = 0.0695; break;
        default: break;
    }
    // A width of 1024 with the default factor gives 101.58, hence 102; type 1 gives 94.82, hence
    // 95. The other two measures follow from the rounded figure.
    ScreenPixelsPerInch = RoundToInt(screenWidthPixels * factor);
    ScreenPixelsPerMetre = ScreenPixelsPerInch * 39.37;
    ScreenMarkPixels = ScreenPixelsPerMetre * 0.0015;
}

void SetScreenMetrics(std::uint8_t monitorType) {
    // Stands in when there is no GUI application or no primary screen, so the call also works in a
    // console program.
    std::int32_t width = 1024;
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        if (const QScreen* screen = QGuiApplication::primaryScreen()) width = screen->size().width();
    }
    SetScreenMetrics(monitorType, width);
}

double UnitFactor(std::string_view) { return 1.0; }
double ToUnit(std::string_view unitName, double v) { return v * UnitFactor(unitName); }
double FromUnit(std::string_view unitName, double v) { return v / UnitFactor(unitName); }

PointBuffer AllocPointBuffer(std::int32_t n) {
    if (n <= 0) return nullptr;
    // The trailing parentheses value-initialise the points; without them plain coordinates would
    // hold garbage.
    return PointBuffer(new kavro::gdi::Point[static_cast<std::size_t>(n)]());
}

void FreePointBuffer(PointBuffer& buffer, std::int32_t& count) {
    buffer.reset();
    count = 0;
}

std::string FloatToStrDot(double v) {
    if (std::isnan(v)) return "NAN";
    if (std::isinf(v)) return v < 0 ? "-INF" : "INF";
    char buf[64];
    // Fifteen significant digits hide binary noise: 0.1 + 0.2 gives "0.3".
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15);
    std::string s(buf, r.ptr);
    // "1.5e-06" -> "1.5E-6", "1e+20" -> "1E20".
    const std::size_t e = s.find('e');
    if (e != std::string::npos) {
        std::string mantissa = s.substr(0, e);
        std::string exponent = s.substr(e + 1);
        bool negative = false;
        if (!exponent.empty() && (exponent[0] == '+' || exponent[0] == '-')) {
            negative = exponent[0] == '-';
            exponent.erase(0, 1);
        }
        // Drops leading zeros but keeps the last digit, so an exponent of only zeros would still
        // leave one.
        exponent.erase(0, std::min(exponent.find_first_not_of('0'), exponent.size() - 1));
        s = mantissa + "E" + (negative ? "-" : "") + exponent;
    }
    std::replace(s.begin(), s.end(), ',', '.');
    return s;
}

std::int32_t IndexOfTextCI(std::span<const std::string> list, std::string_view text) {
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    // Searching from the end makes the last of several equal entries win: "A" in {"a", "b", "A"}
    // gives 2. Only A to Z are folded; other letters must match byte for byte.
    for (std::size_t i = list.size(); i-- > 0;) {
        const std::string& item = list[i];
        if (item.size() != text.size()) continue;
        bool same = true;
        for (std::size_t k = 0; k < text.size() && same; ++k) same = lower(item[k]) == lower(text[k]);
        if (same) return static_cast<std::int32_t>(i);
    }
    return -1;
}

// Counts the points before the first one with a coordinate at or above NoValue; a NaN coordinate
// ends the list too, as its comparison is false.
std::size_t AreaPointCount(std::span<const AreaPoint> points) {
    std::size_t n = 0;
    while (n < points.size() && points[n].X < NoValue && points[n].Y < NoValue) ++n;
    return n;
}

double PolygonArea(std::span<const AreaPoint> points) {
    const std::size_t n = AreaPointCount(points);
    if (n < 3) return 0.0;
    // Adds up twice the signed areas of the triangles fanned out from the first point. Coordinates
    // relative to it keep digits that large map coordinates would lose. A 2 x 2 square gives 4 +
    // 4, halved to 4; the absolute value makes the direction of the outline irrelevant.
    const AreaPoint p0 = points[0];
    double sum = 0.0;
    for (std::size_t j = 1; j + 1 < n; ++j) {
        sum += (points[j].X - p0.X) * (points[j + 1].Y - p0.Y) - (points[j].Y - p0.Y) * (points[j + 1].X - p0.X);
    }
    return std::fabs(sum) / 2.0;
}

namespace {

void insertSortedUnique(std::vector<double>& list, double v) {
    auto it = std::lower_bound(list.begin(), list.end(), v);
    if (it == list.end() || *it != v) list.insert(it, v);
}

// The y values where the polygon's edges meet the vertical line at x, in
// ascending order. An edge that ends on the line counts when its other end
// lies to the right (toRight) or to the left of it.
void lineCrossings(std::span<const AreaPoint> poly, double x, bool toRight, std::vector<double>& out) {
    out.clear();
    const std::size_t n = poly.size();
    for (std::size_t i = 0; i < n; ++i) {
        const AreaPoint p = poly[i];
        const AreaPoint q = poly[(i + 1) % n];
        double y;
        if ((p.X < x && q.X > x) || (p.X > x && q.X < x)) {
            y = p.Y + (q.Y - p.Y) * (x - p.X) / (q.X - p.X);
        } else if (p.X == x && q.X != x) {
            if ((q.X > x) != toRight) continue;
            y = p.Y;
        } else if (q.X == x && p.X != x) {
            if ((p.X > x) != toRight) continue;
            y = q.Y;
        } else {
            continue;
        }
        // Equal values are kept, because each crossing switches between inside and outside and
        // dropping one would upset the count. Edges lying on the line add nothing.
        out.insert(std::upper_bound(out.begin(), out.end(), y), y);
    }
}

// Length of the vertical line at x that lies inside both polygons.
double insideLength(std::span<const AreaPoint> a, std::span<const AreaPoint> b, double x, bool toRight,
                    std::vector<double>& ya, std::vector<double>& yb) {
    lineCrossings(a, x, toRight, ya);
    lineCrossings(b, x, toRight, yb);
    double length = 0.0;
    double previous = -NoValue;
    bool inA = false, inB = false;
    std::size_t i = 0, j = 0;
    while (i < ya.size() || j < yb.size()) {
        // Merges the two sorted lists, switching inA or inB at each crossing and adding the
        // stretch just passed when both were set. With ya {0, 4} and yb {1, 6} only 1 to 4 counts,
        // giving 3.
        const bool takeB = j < yb.size() && (i >= ya.size() || yb[j] <= ya[i]);
        const double y = takeB ? yb[j] : ya[i];
        if (inA && inB) length += y - previous;
        if (takeB) {
            inB = !inB;
            ++j;
        } else {
            inA = !inA;
            ++i;
        }
        previous = y;
    }
    return length;
}

}  // namespace

double PolygonOverlapArea(std::span<const AreaPoint> a, std::span<const AreaPoint> b) {
    a = a.first(AreaPointCount(a));
    b = b.first(AreaPointCount(b));
    if (a.size() < 3 || b.size() < 3) return 0.0;

    // Collects the x of each corner and of each crossing between the two outlines. Between
    // neighbouring events the shared length then changes linearly, provided neither outline
    // crosses itself.
    std::vector<double> events;
    for (const AreaPoint& p : a) insertSortedUnique(events, p.X);
    for (const AreaPoint& p : b) insertSortedUnique(events, p.X);
    for (std::size_t i = 0; i < a.size(); ++i) {
        const AreaPoint a1 = a[i], a2 = a[(i + 1) % a.size()];
        for (std::size_t k = 0; k < b.size(); ++k) {
            const AreaPoint b1 = b[k], b2 = b[(k + 1) % b.size()];
            const double d = (b2.Y - b1.Y) * (a1.X - a2.X) - (b2.X - b1.X) * (a1.Y - a2.Y);
            // Parallel edges have no single crossing; where they overlap, their ends are events
            // already.
            if (d == 0.0) continue;
            // Edge parameters in the symmetric form: -|d| .. |d| over each edge.
            const double rx = b1.X - a1.X, ry = b1.Y - a1.Y;
            const double s = 2.0 * (ry * (b2.X - b1.X) - rx * (b2.Y - b1.Y)) - d;
            const double u = 2.0 * ((a2.X - a1.X) * ry - (a2.Y - a1.Y) * rx) - d;
            // Comparing with |d| works for either sign of d and needs no division. Crossings at an
            // edge's end are left out, as that corner's x is already listed.
            if (std::fabs(s) < std::fabs(d) && std::fabs(u) < std::fabs(d))
                insertSortedUnique(events, (b2.X * (d + u) + b1.X * (d - u)) / (2.0 * d));
        }
    }

    std::vector<double> ya, yb;
    double area = 0.0;
    for (std::size_t k = 1; k < events.size(); ++k) {
        const double x0 = events[k - 1], x1 = events[k];
        // A trapezoid per strip, measured just right of x0 and just left of x1, because the length
        // jumps at vertical edges. For 2 x 2 squares at (0,0) and (1,1) only the strip from 1 to 2
        // counts: (1 + 1) * 1, halved at the end to 1.
        area += (insideLength(a, b, x0, true, ya, yb) + insideLength(a, b, x1, false, ya, yb)) * (x1 - x0);
    }
    return area / 2.0;
}
