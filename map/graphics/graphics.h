#pragma once
// Small routines of the drawing unit: pixel rounding with clamping, the screen
// resolution, unit factors, point buffers, numbers with a dot, a list search
// without regard to case and the areas of polygons.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/gdi/canvas.h"

// Pixel coordinate of a real value: rounded half to even and clamped to
// -2147483646 .. 2147483646. NaN gives 0.
std::int32_t RoundToInt(double v);

// Screen resolution used for drawing at true scale, and 1.5 mm on the screen.
extern std::int32_t ScreenPixelsPerInch;
extern double ScreenPixelsPerMetre;
extern double ScreenMarkPixels;
// Character set of the TrueType fonts taken for conversion (Central European).
extern std::uint8_t FontCharset;

// Monitor type 0..3 (14, 15, 17, 20 inches; any other value counts as 0) and
// the screen width in pixels.
void SetScreenMetrics(std::uint8_t monitorType, std::int32_t screenWidthPixels);
// The same with the width of the primary screen (1024 without a screen).
void SetScreenMetrics(std::uint8_t monitorType);

// Unit conversion hooks: every unit has the factor 1.
double UnitFactor(std::string_view unitName);
double ToUnit(std::string_view unitName, double v);
double FromUnit(std::string_view unitName, double v);

// A buffer of points (two int32 values each).
using PointBuffer = std::unique_ptr<kavro::gdi::Point[]>;
// n zeroed points; null when n <= 0.
PointBuffer AllocPointBuffer(std::int32_t n);
// Frees the buffer and sets the count to 0.
void FreePointBuffer(PointBuffer& buffer, std::int32_t& count);

// The value in the general format with up to 15 significant digits and '.'
// as the decimal separator whatever the locale: 0.5 -> "0.5", 1e20 -> "1E20",
// 1.5e-6 -> "1.5E-6", 100 -> "100".
std::string FloatToStrDot(double v);

// Index of the last item equal to the text ignoring ASCII letter case; -1.
std::int32_t IndexOfTextCI(std::span<const std::string> list, std::string_view text);

// Points of the area routines. A list ends before its first point whose x or
// y is NoValue or more, or at the end of the span.
struct AreaPoint {
    double X = 0;
    double Y = 0;
};
constexpr double NoValue = 1e20;

// Number of points before the end mark.
std::size_t AreaPointCount(std::span<const AreaPoint> points);
// Area of a simple polygon (closing from the last point to the first); 0 for
// fewer than three points.
double PolygonArea(std::span<const AreaPoint> points);
// Area common to two simple polygons.
double PolygonOverlapArea(std::span<const AreaPoint> a, std::span<const AreaPoint> b);
