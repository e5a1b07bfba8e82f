#pragma once
// The route computation: the curve at each vertex with its main points and
// segments, the stationing of the axis, intermediate, additional and offset
// points and the stations of points given by coordinates.
#include <cstdint>
#include <string>
#include <vector>

#include "compute/route/routeaxis.h"
#include "compute/route/routemodel.h"
#include "core/services/geometry/geometry.h"

namespace kavro::route {

// A message of the computation for the window to show; errorCode, when not
// 0, is a numbered error of the program's error list.
struct RouteMessage {
    std::int32_t vertexRow = 0;
    std::int32_t errorCode = 0;
    std::string text;
};

// Values of one computed curve, kept for the report.
struct CurveValues {
    std::int32_t vertexRow = 0;
    std::string vertexNumber;
    double tau1 = 0, tau2 = 0;  // tangent angles of the clothoids, radians
    double L1 = 0, L2 = 0, Lc = 0;
    double T1 = 0, T2 = 0;
    double R = 0;
    double centreX = 0, centreY = 0;  // 0, 0 without an arc
    double deflection = 0;            // grads
    bool loop = false;
};

struct RouteResult {
    std::vector<RouteMessage> messages;
    std::vector<CurveValues> curves;
    double endStation = 0;
};

// The whole computation over d: empties and refills the main points,
// segments and intermediate points, sets the end station of the last vertex,
// the coordinates of the additional points and the stations of the queries.
RouteResult ComputeRoute(RouteData& d, const geometry::GeometryOptions& angles);

// The report block of one curve (markup lines); lengths with `decimals`,
// angles in the user's unit with 4.
std::vector<std::string> CurveReportBlock(const CurveValues& c, int decimals, const geometry::GeometryOptions& angles);
// The value in fixed notation right-aligned in `width` characters, cut to
// them; NoValue gives blanks. Width 0: neither padded nor cut, NoValue empty.
std::string FormatReportNumber(double value, int decimals, int width);

// Message texts.
inline constexpr const char* MsgZeroDeflection = "Błędne dane. Kąt zwrotu = 0 !";
inline constexpr const char* MsgNoRatios = "Brak danych (stosunki długości) !";
inline constexpr const char* MsgNoRadius = "Brak danych (promień) !";
inline constexpr const char* MsgClothoidsTooLong = "Klotoidy za długie: nie mieszczą się w kącie zwrotu !";
inline constexpr const char* MsgLoopArcOnly = "Pętla (ujemny promień) tylko jako łuk kołowy bez klotoid !";
inline constexpr const char* MsgLoopRightOnly = "Pętla (ujemny promień) tylko ze skrętem łuku w prawo !";
inline constexpr const char* MsgNoRoutePoints = "Brak punktów trasy !";
// Vertex-angle error of the program's error list: a neighbour coincides with the vertex.
inline constexpr std::int32_t ErrorCoincidentPoints = 15;

}  // namespace kavro::route
