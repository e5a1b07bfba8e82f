#pragma once
// The computations of the map's measuring window, without widgets: distance
// and azimuth, polar point, point from offsets, projection onto a line,
// intersection of shifted lines, angle, linear and angular intersection, the
// line fitted to points on offsets, area, offset line and division of a
// polyline.
//
// X is the northing and Y the easting; angles in grads unless said; NoValue
// (1e20) marks an absent value. Nothing here stores: the callers store what
// comes back.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/pointstore/pointstore.h"
#include "core/services/geometry/geometry.h"

namespace kavro::tachy {

inline constexpr double kMeasureNoValue = 1e20;
inline bool MeasureHas(double v, double limit = 1e13) { return v <= limit; }

// Page 0: the azimuth from a to b and their horizontal distance (with the
// reverse reduction on, taken back to the terrain at a).
struct MeasureDistanceResult {
    double Azimuth = kMeasureNoValue;
    double Distance = 0;
};
MeasureDistanceResult MeasureDistance(const geometry::GeometryOptions& o, const PointRecord& a, const PointRecord& b);

// Page 1. third: zenith angle (user's unit) or, with heightDifference, a
// height difference; NoValue: none. Fails with kHeightAboveDistance when the
// height difference exceeds the distance.
inline constexpr const char* kHeightAboveDistance = "Przewyższenie większe od odległości !";
struct MeasurePolarInput {
    PointRecord Station, Reference1, Reference2;
    double Reading1 = kMeasureNoValue;  // direction to reference 1 (user's unit)
    double Reading2 = kMeasureNoValue;
    double Direction = kMeasureNoValue;
    double Distance = kMeasureNoValue;
    double Third = kMeasureNoValue;
    bool HeightDifference = false;
};
struct MeasurePolarResult {
    bool Computed = false;
    std::string Message;  // for the user; nothing was computed
    double Horizontal = kMeasureNoValue;  // the distance before the plane reduction
    PointRecord Point;                    // X, Y
    double Misclosure = kMeasureNoValue;  // grads, with two references
};
MeasurePolarResult MeasurePolar(const geometry::GeometryOptions& o, const MeasurePolarInput& in);
// The horizontal distance of the inputs (NoValue when the height
// difference exceeds the distance).
double PolarHorizontal(const geometry::GeometryOptions& o, const MeasurePolarInput& in);

// Page 2: the point at a running measure and offset along start -> end.
struct MeasureOffsetResult {
    bool Computed = false;
    PointRecord Point;
    double Length = kMeasureNoValue;  // from coordinates (with the start measure)
    double Deviation = 0;             // real
    double Allowed = 0;               // permissible
};
MeasureOffsetResult MeasureOffsetPoint(const geometry::GeometryOptions& o, const PointRecord& start, const PointRecord& end,
                                double measuredLength, double startMeasure, double running, double offset);

// Page 8: running measure and offset of p along start -> end, and the foot.
struct MeasureProjectionResult {
    bool Computed = false;
    double Running = kMeasureNoValue, Offset = kMeasureNoValue;
    double X = kMeasureNoValue, Y = kMeasureNoValue;
};
MeasureProjectionResult MeasureProjection(const geometry::GeometryOptions& o, const PointRecord& start,
                                   const PointRecord& end, const PointRecord& p);

// Page 3: the lines a1-a2 and b1-b2, each shifted to its right by its shift
// (above 1e15: none). Nothing for parallel lines (kParallelLines).
inline constexpr const char* kParallelLines = "Proste równoległe";
std::optional<PointRecord> MeasureLineIntersection(const PointRecord& a1, const PointRecord& a2, double shift1,
                                                   const PointRecord& b1, const PointRecord& b2, double shift2);

// Page 5: the clockwise angle at the vertex from the left arm to the right.
struct MeasureAngleResult {
    bool Computed = false;
    double Angle = kMeasureNoValue;     // grads
    double SideLeft = kMeasureNoValue;  // vertex - left
    double SideRight = kMeasureNoValue;
    double AzimuthLeft = kMeasureNoValue;  // vertex -> left
    // The text on the map: its direction in tenths of a degree from east,
    // counter-clockwise, never upside down.
    std::int32_t TextAngle = 0;
};
MeasureAngleResult MeasureAngle(const geometry::GeometryOptions& o, const PointRecord& left, const PointRecord& right,
                         const PointRecord& vertex);
// The direction of the angle text for an azimuth to the left arm and the angle.
std::int32_t AngleTextDirection(double azimuthLeft, double angle);

// Page 6. Linear: sides s1 (from the left point) and s2; angular: angles at
// the left and right point, in grads.
inline constexpr const char* kBadSides = "Błędne dane. Sprawdź długości boków";
inline constexpr const char* kBadAngles = "Błędne dane. Sprawdź kąty";
struct MeasureCrossing {
    bool Computed = false;
    int ErrorCode = 0;  // 300: no triangle
    std::string Message;
    double X = kMeasureNoValue, Y = kMeasureNoValue;
};
MeasureCrossing MeasureLinearIntersection(const geometry::GeometryOptions& o, const PointRecord& left,
                                          const PointRecord& right, double s1, double s2);
MeasureCrossing MeasureAngularIntersection(const PointRecord& left, const PointRecord& right, double alpha,
                                           double beta);

// Page 7: the line from points with their running measure and offset.
struct MeasureFitRow {
    double X = kMeasureNoValue, Y = kMeasureNoValue;
    double Running = kMeasureNoValue, Offset = kMeasureNoValue;
};
struct MeasureFitResult {
    bool Computed = false;  // false: fewer than two rows, or coincident ones
    int Used = 0;
    double u = 0, v = 0;
    bool HasErrors = false;  // mx, my, mt (three points only)
    double mx = 0, my = 0, mt = 0;
    double StartX = kMeasureNoValue, StartY = kMeasureNoValue;
    double EndX = kMeasureNoValue, EndY = kMeasureNoValue;
};
MeasureFitResult MeasureFittedLine(const geometry::GeometryOptions& o, const std::vector<MeasureFitRow>& rows, double endMeasure);
// "PARAMETRY TRANSFORMACJI:" and its lines; mx, my, mt only with three points.
std::string FitMessage(const MeasureFitResult& r);

// Page 4: the vertices up to the first without X, closed on the first
// (a copy of row 1 appended when the last number differs); area in m².
inline constexpr const char* kTooFewData = "Za mało danych !";
struct MeasureAreaResult {
    bool Computed = false;
    int Rows = 0;          // rows after closing
    bool Appended = false; // a closing copy of row 1 was added
    double SquareMetres = 0;
};
MeasureAreaResult MeasureArea(const std::vector<PointRecord>& rows);
// In the options' unit: "ha" / 10000, " a" / 100, else m².
double AreaInUnit(double squareMetres, const std::string& unit);

// Page 9: the line parallel to rows' polyline, d to the right (metres, as
// typed). A closed polyline (last equal to first) gives a ring ('z') of one
// vertex fewer; an open one a line ('o'). A vertex where the line turns back
// is offset square to the outgoing leg.
inline constexpr const char* kTooFewPoints = "Za mało danych (minimum 2 punkty) !";
inline constexpr const char* kNoShift = "Brak przesunięcia !";
struct MeasureOffsetLineResult {
    char Kind = 'o';
    std::vector<PointRecord> Vertices;
};
std::optional<MeasureOffsetLineResult> MeasureOffsetLine(const std::vector<PointRecord>& rows, double d);

// Page 11: division chainages of a polyline of length `length`.
// parts: into that many equal parts (fewer than 2: none); or by a part
// length from a start measure (a length of 0 or less: none).
std::vector<double> DivisionByParts(double length, int parts, bool firstOnly);
std::vector<double> DivisionByLength(double length, double partLength, double startMeasure, bool firstOnly);
double PolylineLength(const std::vector<PointRecord>& rows);
// The point at `chainage` along the polyline, heights interpolated where both
// ends of its leg have one (else NoValue); leg: the index of its leg.
struct MeasureChainagePoint {
    double X = kMeasureNoValue, Y = kMeasureNoValue, H = kMeasureNoValue;
    int Leg = -1;
};
std::optional<MeasureChainagePoint> PointAtChainage(const std::vector<PointRecord>& rows, double chainage);

// The leading rows with X and Y.
int LeadingRows(const std::vector<PointRecord>& rows);

}  // namespace kavro::tachy
