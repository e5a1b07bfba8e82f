/*
 * Turns printer dots into ground metres and places the page on the map from its lower-left corner,
 * scale and rotation. The functions keep no state. Those that place something take the page's
 * directions from axesOf and its size from GroundWidth and GroundHeight, then add whole or half
 * page vectors to a point, so corners, centre, drawing origin and page moves agree for the same
 * metrics and place.
 */
#include "map/print/pagegeometry.h"

#include <cmath>

namespace kavro::print {

namespace {
double factor(double f) { return f > 0 ? f : 1.0; }
struct Axes {
    double upX, upY, rightX, rightY;
};
// At a = 0 up is (1, 0), north, and right is (0, 1), east. At a quarter turn up is (0, 1) and
// right is (-1, 0), so a positive angle turns the page clockwise.
Axes axesOf(double a) { return {std::cos(a), std::sin(a), -std::sin(a), std::cos(a)}; }
}  // namespace

PrinterMetrics MetricsOf(int widthDots, int heightDots, int logicalDpiX, int logicalDpiY, bool portrait,
                         double factorX, double factorY) {
    PrinterMetrics m;
    m.PageWidth = widthDots;
    m.PageHeight = heightDots;
    // The factor multiplies the resolution, so one above 1 makes the page cover less ground: 600
    // dpi with 1.01 counts as 606.
    m.DpiX = logicalDpiX * (portrait ? factor(factorY) : factor(factorX));
    m.DpiY = logicalDpiY * (portrait ? factor(factorX) : factor(factorY));
    return m;
}

double GroundWidth(const PrinterMetrics& m, double scale) {
    // Dots over dpi give inches, times 0.0254 metres on paper, times the scale on the ground: 4800
    // dots at 600 dpi and 1:500 are 101.6 m. With no resolution the width is 0 instead of a
    // division by zero.
    return m.DpiX > 0 ? m.PageWidth * 0.0254 * scale / m.DpiX : 0;
}
double GroundHeight(const PrinterMetrics& m, double scale) {
    return m.DpiY > 0 ? m.PageHeight * 0.0254 * scale / m.DpiY : 0;
}

std::array<MapPoint, 4> PageCornersOf(const PrinterMetrics& m, const PagePlace& p) {
    const Axes a = axesOf(p.Rotation);
    const double w = GroundWidth(m, p.Scale), h = GroundHeight(m, p.Scale);
    const MapPoint c0{p.CornerX, p.CornerY};
    const MapPoint c1{c0.X + w * a.rightX, c0.Y + w * a.rightY};
    const MapPoint c2{c1.X + h * a.upX, c1.Y + h * a.upY};
    const MapPoint c3{c0.X + h * a.upX, c0.Y + h * a.upY};
    return {c0, c1, c2, c3};
}

MapPoint PageCentre(const PrinterMetrics& m, const PagePlace& p) {
    const Axes a = axesOf(p.Rotation);
    const double w = GroundWidth(m, p.Scale) / 2, h = GroundHeight(m, p.Scale) / 2;
    return {p.CornerX + h * a.upX + w * a.rightX, p.CornerY + h * a.upY + w * a.rightY};
}

// The inverse of PageCentre: it takes away the same half vectors, so the two must change together.
MapPoint CornerForCentre(const PrinterMetrics& m, double scale, double rotation, MapPoint centre) {
    const Axes a = axesOf(rotation);
    const double w = GroundWidth(m, scale) / 2, h = GroundHeight(m, scale) / 2;
    return {centre.X - h * a.upX - w * a.rightX, centre.Y - h * a.upY - w * a.rightY};
}

MapPoint PrintOrigin(const PrinterMetrics& m, const PagePlace& p, bool mirrored) {
    const Axes a = axesOf(p.Rotation);
    const double w = GroundWidth(m, p.Scale), h = GroundHeight(m, p.Scale);
    MapPoint o{p.CornerX + h * a.upX, p.CornerY + h * a.upY};
    if (mirrored) {
        o.X += w * a.rightX;
        o.Y += w * a.rightY;
    }
    return o;
}

MapPoint MovedCorner(const PrinterMetrics& m, const PagePlace& p, int direction) {
    const Axes a = axesOf(p.Rotation);
    const double w = GroundWidth(m, p.Scale), h = GroundHeight(m, p.Scale);
    MapPoint c{p.CornerX, p.CornerY};
    switch (direction) {
        case 1: c = {c.X + h * a.upX, c.Y + h * a.upY}; break;
        case 2: c = {c.X - h * a.upX, c.Y - h * a.upY}; break;
        case 3: c = {c.X - w * a.rightX, c.Y - w * a.rightY}; break;
        case 4: c = {c.X + w * a.rightX, c.Y + w * a.rightY}; break;
        default: break;
    }
    return c;
}

}  // namespace kavro::print
