#pragma once
// World points, rectangles and affine matrices of the vector drawing, the
// tolerant comparisons and the Liang-Barsky segment clipping.
#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace kavro::rdraw {

// Every failure of the drawing library: a fixed English message.
class SGError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
[[noreturn]] void RaiseSGError(const std::string& message);

struct TSGPoint {
    double X = 0;
    double Y = 0;
};
struct TSGRect {
    double X1 = 0;
    double Y1 = 0;
    double X2 = 0;
    double Y2 = 0;
};
// Row-major 3 x 3; the third row is 0, 0, 1.
struct TSGMatrix {
    std::array<double, 9> m{1, 0, 0, 0, 1, 0, 0, 0, 1};
    double operator[](int i) const { return m[static_cast<std::size_t>(i)]; }
};

inline constexpr double kEqualEps = 1e-6;
inline constexpr double kEmptyCoord = 1e100;
inline constexpr double kUnset = -1e100;

// The extent of nothing: (1e100, 1e100, -1e100, -1e100).
constexpr TSGRect EmptyExtent() { return TSGRect{kEmptyCoord, kEmptyCoord, -kEmptyCoord, -kEmptyCoord}; }
constexpr TSGPoint UnsetPoint() { return TSGPoint{kUnset, kUnset}; }
bool IsUnsetPoint(const TSGPoint& p);

inline TSGPoint MakeSGPoint(double x, double y) { return TSGPoint{x, y}; }
inline TSGRect MakeSGRect(double x1, double y1, double x2, double y2) { return TSGRect{x1, y1, x2, y2}; }

double ZeroIfTiny(double v);
bool SameValue6(double a, double b);
bool SameValueEps(double a, double b);  // within 1e-8
double Distance(const TSGPoint& p, const TSGPoint& q);
bool PointsCoincide(const TSGPoint& p, const TSGPoint& q);
// Bit-for-bit equality (0 and -0 differ).
bool SameSGPointExact(const TSGPoint& p, const TSGPoint& q);
bool SameSGRect(const TSGRect& a, const TSGRect& b);
bool IsZeroRect(const TSGRect& r);
TSGRect NormalizeSGRect(const TSGRect& r);
TSGRect IntersectSGRect(const TSGRect& a, const TSGRect& b);
bool RectsOverlap(const TSGRect& a, const TSGRect& b);
TSGRect UnionSGRect(const TSGRect& a, const TSGRect& b);
void RaiseCorner(TSGPoint& p, const TSGPoint& q);
void LowerCorner(TSGPoint& p, const TSGPoint& q);
// Bit 1 beyond X1, 4 beyond X2, 2 beyond Y1, 8 beyond Y2; edges are inside.
int OutCode(const TSGRect& r, const TSGPoint& p);
bool PointInSGRect(const TSGPoint& p, const TSGRect& r);
bool PointInAperture(const TSGPoint& p, const TSGPoint& q, double h, double& d);
TSGPoint PerpendicularFoot(const TSGPoint& p, const TSGPoint& a, const TSGPoint& b);
bool RectInsideRect(const TSGRect& inner, const TSGRect& outer);
bool SegmentMayCross(const TSGPoint& a, const TSGPoint& b, const TSGRect& r);

// Colour of fraction f of the visible spectrum (0x00BBGGRR).
std::uint32_t SpectrumColor(double f);

// ---------------------------------------------------------------- matrices
const TSGMatrix& IdentityMatrix();
bool SameMatrix(const TSGMatrix& a, const TSGMatrix& b);
bool IsIdentity(const TSGMatrix& m);
TSGPoint TransformSGPoint(const TSGPoint& p, const TSGMatrix& m);
TSGRect TransformSGRect(const TSGRect& r, const TSGMatrix& m);
TSGMatrix MultiplyMatrix(const TSGMatrix& a, const TSGMatrix& b);
void PreMultiplyMatrix(const TSGMatrix& a, TSGMatrix& m);  // m := a * m
TSGMatrix TranslationMatrix(double dx, double dy);
TSGMatrix RotationMatrix(const TSGPoint& centre, double angle);
TSGMatrix ScalingMatrix(const TSGPoint& centre, double sx, double sy);
// Scaled, then rotated, then moved.
TSGMatrix BuildTransformMatrix(const TSGPoint& centre, double sx, double sy, double angle, double dx, double dy);

double CrossProduct(const TSGPoint& a, const TSGPoint& b, const TSGPoint& c);
double SegmentAngle(const TSGPoint& a, const TSGPoint& b);
TSGPoint OrthoSnapPoint(const TSGPoint& a, const TSGPoint& b);
bool DistanceToSegment(const TSGPoint& p, const TSGPoint& a, const TSGPoint& b, double& d);
int SizeRatio(const TSGRect& r, const TSGRect& view);
// Needs the preferences' MinDrawLimit.
bool RectIsVisible(const TSGRect& r, const TSGRect& view, int minDrawLimit);

// ---------------------------------------------------------------- clipping
// Result bits: 1 start moved, 2 end moved, 4 rejected, 8 kept unchanged.
enum : int { kClipStartMoved = 1, kClipEndMoved = 2, kClipRejected = 4, kClipKept = 8 };
int ClipSegment(TSGPoint& p0, TSGPoint& p1, const TSGRect& r);
int ClipSegmentX(TSGPoint& p0, TSGPoint& p1, const TSGRect& r);
int ClipSegmentY(TSGPoint& p0, TSGPoint& p1, const TSGRect& r);

// Intersection of the lines AB and CD with the position flags.
std::uint16_t IntersectSegments(const TSGPoint& a, const TSGPoint& b, const TSGPoint& c, const TSGPoint& d,
                                TSGPoint& p);

// Ties to even, as every rounding of the library.
int RoundEven(double v);

}  // namespace kavro::rdraw
