/*
 * Converts points, rectangles and lengths between device pixels and world units, using one Scale
 * in pixels per unit for both axes and the world window X1 to Y2. SetDeviceRect has to come before
 * SetWorldWindow, which fits a world range into the device and records it as the home view. Zoom
 * and ZoomToRect then change only the current window, centre and Scale, which must stay in step
 * because some conversions use Scale and others the window size. Zooming reports through OnChange,
 * while setting the world window does not.
 */
#include "rastereditor/drawing/transformer.h"

#include <algorithm>
#include <cmath>

namespace kavro::rdraw {

TSGGraphicsTransformer::TSGGraphicsTransformer(bool printing, const Resolutions& res)
    : ScreenDpiX(res.screenDpiX),
      ScreenDpiY(res.screenDpiY),
      PrinterDpiX(res.printerDpiX),
      PrinterDpiY(res.printerDpiY),
      ScreenWidth(res.screenWidth),
      Printing(printing) {}

void TSGGraphicsTransformer::SetDeviceRect(double left, double top, double right, double bottom) {
    DeviceLeft = left;
    DeviceTop = top;
    DeviceRight = right;
    DeviceBottom = bottom;
}

double TSGGraphicsTransformer::DeviceWidth() const { return std::fabs(DeviceRight - DeviceLeft); }
double TSGGraphicsTransformer::DeviceHeight() const { return std::fabs(DeviceBottom - DeviceTop); }

TSGPoint TSGGraphicsTransformer::DeviceToWorld(gdi::Point p) const {
    return TSGPoint{(p.x - DeviceLeft) / Scale + X1, (p.y - DeviceTop) / Scale + Y1};
}

gdi::Point TSGGraphicsTransformer::WorldToDevice(const TSGPoint& p) const {
    // Far beyond any device, kept where sums of two coordinates cannot overflow.
    auto device = [](double v) { return RoundEven(std::clamp(v, -1073741824.0, 1073741824.0)); };
    return gdi::Point{device((p.X - X1) * Scale + DeviceLeft), device((p.Y - Y1) * Scale + DeviceTop)};
}

TSGRect TSGGraphicsTransformer::DeviceRectToWorld(const gdi::Rect& r) const {
    const TSGPoint a = DeviceToWorld({r.left, r.top}), b = DeviceToWorld({r.right, r.bottom});
    return NormalizeSGRect(TSGRect{a.X, a.Y, b.X, b.Y});
}

gdi::Rect TSGGraphicsTransformer::WorldRectToDevice(const TSGRect& r) const {
    const TSGRect n = NormalizeSGRect(r);
    const gdi::Point a = WorldToDevice({n.X1, n.Y1}), b = WorldToDevice({n.X2, n.Y2});
    return gdi::Rect{a.x, a.y, b.x, b.y};
}

// Uses the ratio of device to window instead of Scale: 800 pixels over 200 units turn a length of
// 5 into 20. An empty window gives 0 instead of a division by zero.
int TSGGraphicsTransformer::WorldLengthToPixelsX(double l) const {
    if (l == 0 || X2 == X1) return 0;
    return RoundEven(DeviceWidth() * l / (X2 - X1));
}
int TSGGraphicsTransformer::WorldLengthToPixelsY(double l) const {
    if (l == 0 || Y2 == Y1) return 0;
    return RoundEven(DeviceHeight() * l / (Y2 - Y1));
}
double TSGGraphicsTransformer::PixelsToWorldX(double n) const {
    return DeviceWidth() == 0 ? 0 : (X2 - X1) / DeviceWidth() * n;
}
double TSGGraphicsTransformer::PixelsToWorldY(double n) const {
    return DeviceHeight() == 0 ? 0 : (Y2 - Y1) / DeviceHeight() * n;
}
double TSGGraphicsTransformer::WorldToPoints(double l) const {
    if (l == 0 || Y2 == Y1 || DpiY() == 0) return 0;
    return (DeviceHeight() * l / (Y2 - Y1)) * 72 / DpiY();
}
// A point is 1/72 inch: 12 points at 96 dpi are 16 pixels, which at 2 pixels per unit make 8 world
// units.
double TSGGraphicsTransformer::PointsToWorld(double p) const { return PixelsToWorldY(DpiY() * p / 72); }
// A negative size is in points and follows the resolution; zero and positive sizes are already
// world units.
double TSGGraphicsTransformer::ResolveSize(double s) const { return s >= 0 ? s : PointsToWorld(std::fabs(s)); }

// Takes over the device rectangle and both views, but not resolutions, units, Printing or the
// OnChange handler. This object's own handler is called.
void TSGGraphicsTransformer::AssignView(const TSGGraphicsTransformer& s) {
    SetDeviceRect(s.DeviceLeft, s.DeviceTop, s.DeviceRight, s.DeviceBottom);
    HomeX1 = s.HomeX1; HomeY1 = s.HomeY1; HomeX2 = s.HomeX2; HomeY2 = s.HomeY2;
    HomeCentreX = s.HomeCentreX; HomeCentreY = s.HomeCentreY; HomeScale = s.HomeScale;
    X1 = s.X1; Y1 = s.Y1; X2 = s.X2; Y2 = s.Y2;
    CentreX = s.CentreX; CentreY = s.CentreY; Scale = s.Scale;
    Changed();
}

void TSGGraphicsTransformer::Changed() {
    if (OnChange) OnChange();
}

void TSGGraphicsTransformer::SetCurrentFromHome() {
    X1 = HomeX1; Y1 = HomeY1; X2 = HomeX2; Y2 = HomeY2;
    CentreX = HomeCentreX; CentreY = HomeCentreY; Scale = HomeScale;
}

// ---------------------------------------------------------------- stylish

void TSGStylishGraphicsTransformer::SetWorldWindow(double xa, double xb, double ya, double yb) {
    const double w = DeviceWidth(), h = DeviceHeight();
    const double sx = xa == xb ? 1 : w / std::fabs(xa - xb);
    const double sy = ya == yb ? 1 : h / std::fabs(ya - yb);
    const double s = std::min(sx, sy);
    if (s == 0) return;
    HomeScale = s;
    HomeCentreX = (xa + xb) / 2;
    HomeCentreY = (ya + yb) / 2;
    HomeX1 = HomeCentreX - w / s / 2;
    HomeX2 = HomeCentreX + w / s / 2;
    HomeY1 = HomeCentreY - h / s / 2;
    HomeY2 = HomeCentreY + h / s / 2;
    SetCurrentFromHome();
}

// A factor above 1 widens the window and so zooms out: 2 halves Scale. The test also turns away a
// factor that is not a number.
void TSGStylishGraphicsTransformer::Zoom(double f) {
    if (!(f > 0)) return;
    Scale /= f;
    const double hw = (X2 - X1) * f / 2, hh = (Y2 - Y1) * f / 2;
    X1 = CentreX - hw; X2 = CentreX + hw;
    Y1 = CentreY - hh; Y2 = CentreY + hh;
    Changed();
}

void TSGStylishGraphicsTransformer::ZoomToRect(const TSGRect& rect) {
    TSGRect r = NormalizeSGRect(rect);
    if (IsZeroRect(r)) r = TSGRect{0, 0, 100, 100};
    if (SameSGRect(r, World())) {
        Changed();
        return;
    }
    const double w = r.X2 - r.X1, h = r.Y2 - r.Y1, cw = X2 - X1, ch = Y2 - Y1;
    if (cw == 0 || ch == 0) {
        Scale = 1;
        return;
    }
    // The larger ratio makes the rectangle fit both ways; it is centred across but starts at the
    // top. From a 200 x 150 window at Scale 4, a 50 x 75 rectangle at the origin gives k = 0.5, X1
    // = -25 and Scale 8.
    const double k = std::max(w / cw, h / ch);
    X1 = r.X1 - (cw * k - w) / 2;
    Y1 = r.Y1;
    X2 = X1 + cw * k;
    Y2 = Y1 + ch * k;
    CentreX = (X1 + X2) / 2;
    CentreY = (Y1 + Y2) / 2;
    Scale /= k;
    Changed();
}

// ---------------------------------------------------------------- image

void TSGImageGraphicsTransformer::SetWorldWindow(double xa, double xb, double ya, double yb) {
    // The end is moved before the start is truncated, which keeps the length: 2.7 to 12.7 becomes
    // 2 to 12.
    xb = std::trunc(xa) + (xb - xa);
    xa = std::trunc(xa);
    yb = std::trunc(ya) + (yb - ya);
    ya = std::trunc(ya);
    const double w = DeviceWidth(), h = DeviceHeight();
    const double sx = xa == xb ? 1 : w / std::fabs(xb - xa);
    const double sy = ya == yb ? 1 : h / std::fabs(yb - ya);
    double s = std::min(sx, sy);
    if (s > 1) s = RoundEven(s);
    if (s == 0) return;
    HomeScale = s;
    HomeCentreX = (xa + xb) / 2;
    HomeCentreY = (ya + yb) / 2;
    HomeX1 = RoundEven(HomeCentreX - w / 2 / s);
    HomeX2 = RoundEven(HomeCentreX + w / 2 / s);
    HomeY1 = RoundEven(HomeCentreY - h / 2 / s);
    HomeY2 = RoundEven(HomeCentreY + h / 2 / s);
    SetCurrentFromHome();
}

void TSGImageGraphicsTransformer::Zoom(double f) {
    if (!(f > 0)) return;
    const double cx = CentreX, cy = CentreY, s0 = Scale;
    double s = s0 / f;
    if (s > 1) {
        const double r = RoundEven(s);
        // Forces at least one whole step, or small factors would round back to the old scale. From
        // 3, a factor of 1.1 gives 2.73, which rounds to 3 and is lowered to 2; 0.9 gives 3.33 and
        // is raised to 4.
        if (f >= 1) s = (r > 1 && s <= r) ? r - 1 : r;
        else s = s >= r ? r + 1 : r;
    }
    const double ow = X2 - X1, oh = Y2 - Y1;
    X1 = std::trunc(cx - s0 * ow / s / 2);
    Y1 = std::trunc(cy - s0 * oh / s / 2);
    X2 = X1 + s0 * ow / s;
    Y2 = Y1 + s0 * oh / s;
    CentreX = (X1 + X2) / 2;
    CentreY = (Y1 + Y2) / 2;
    Scale = s;
    Changed();
}

void TSGImageGraphicsTransformer::ZoomToRect(const TSGRect& rect) {
    TSGRect r = NormalizeSGRect(rect);
    const double w = r.X2 - r.X1, h = r.Y2 - r.Y1;
    r.X1 = std::trunc(r.X1);
    r.Y1 = std::trunc(r.Y1);
    r.X2 = r.X1 + w;
    r.Y2 = r.Y1 + h;
    const double cw = X2 - X1, ch = Y2 - Y1;
    if (cw == 0 || ch == 0) {
        Scale = 1;
        return;
    }
    const double k = std::max(w / cw, h / ch);
    if (!(k > 0)) return;
    X1 = std::trunc(r.X1 - (cw * k - w) / 2);
    Y1 = r.Y1;
    Scale /= k;
    if (Scale > 1) Scale = RoundEven(Scale);
    // Rounding may have changed Scale, so the far edges come from the device size instead of k:
    // 800 pixels at Scale 5 show 160 units.
    X2 = X1 + DeviceWidth() / Scale;
    Y2 = Y1 + DeviceHeight() / Scale;
    CentreX = (X1 + X2) / 2;
    CentreY = (Y1 + Y2) / 2;
    Changed();
}

}  // namespace kavro::rdraw
