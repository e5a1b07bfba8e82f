#pragma once
// The data of one road route: the vertex polygon with its curve values, the
// options of the design and the tables the computation fills.
//
// Tables are vectors holding row r at index r - 1; a table is in use up to
// its first row without key (see the Used* helpers). Stations are metres
// along the axis, held as hekt (hectometres) and metr (the rest).
#include <cstdint>
#include <string>
#include <vector>

#include "core/pointstore/pointstore.h"

namespace kavro::route {

inline constexpr double NoValue = 1e20;
// A value above this counts as empty.
inline constexpr double EmptyLimit = 1e15;

inline bool IsGiven(double v) { return v <= EmptyLimit; }
inline bool HasXY(const PointRecord& p) { return IsGiven(p.X) && IsGiven(p.Y); }

// Capacities of the tables.
inline constexpr int VertexCapacity = 500;
inline constexpr int MainPointCapacity = 1000;
// One row of the main-point table stays free: a compute stores at most 999.
inline constexpr int MainPointLimit = 999;
inline constexpr int IntermediateCapacity = 32000;
inline constexpr int AdditionalCapacity = 5000;
inline constexpr int SegmentCapacity = 1500;
inline constexpr int StationQueryCapacity = 100;
inline constexpr int VerticalCurveCapacity = 500;
inline constexpr int EdgeDefinitionCapacity = 500;
// Edge points a compute makes at most.
inline constexpr int EdgePointLimit = 4999;
inline constexpr int ControlSectionCapacity = 500;
inline constexpr int ControlPointCapacity = 5000;

enum class CurveType : std::int32_t { NotSet = 0, Arc = 1, ClothoidArcClothoid = 2, Biclothoid = 3 };

struct RouteVertex {
    double hekt = NoValue;
    double metr = NoValue;
    PointRecord point;
    double k1 = NoValue;
    double k2 = NoValue;
    double luk = NoValue;
    double r = NoValue;
    double gamma = NoValue;
    CurveType typ = CurveType::NotSet;
    // Computed by the curve at the vertex.
    double a1 = 0, l1 = 0, az1 = 0;
    double a2 = 0, l2 = 0, az2 = 0;
    double centreX = NoValue, centreY = NoValue;
    bool turnFlag = false;
    std::string uwagi;
};

// Element a point lies on.
enum PointKind : std::int16_t { KindStraight = 0, KindClothoid1 = 1, KindArc = 2, KindClothoid2 = 3, KindOffsetBase = 10 };

struct RoutePoint {
    double hekt = NoValue;
    double metr = NoValue;
    PointRecord point;
    std::int16_t kind = 0;
    double spadek = NoValue;
    double przes = NoValue;
    double przesH = NoValue;
    std::int32_t vertexRow = 0;
    std::string uwagi;
};

enum class SegmentType : std::int32_t { Clothoid1 = 2, Arc = 3, Clothoid2 = 4 };

struct RouteSegment {
    PointRecord startPoint;
    PointRecord endPoint;
    double startStation = 0;
    double endStation = 0;
    bool turnFlag = false;  // the element turns left
    double param = 0;       // clothoid parameter A, or the arc centre's X
    double length = 0;      // clothoid length, or the arc centre's Y
    SegmentType segType = SegmentType::Arc;
    std::int32_t vertexRow = 0;
    double radius = 0;   // arcs: the radius
    double azimuth = 0;  // clothoids: azimuth at the tangent point, radians
};

struct StationQuery {
    PointRecord point;
    double hektObl = NoValue;
    double odsuniecie = NoValue;
};

// A vertex of the grade line: its station typed or found from X and Y, H
// its height, r the radius of the vertical curve smoothing it.
struct VerticalCurvePoint {
    double hekt = NoValue;
    double metr = NoValue;
    PointRecord point;
    double r = NoValue;
    double hektObl = NoValue;  // computed station, metres
};

// One break of the road edge: from its station on, the edge lies przes
// metres from the axis with the cross-fall spadek (per cent).
struct EdgeDefinition {
    double hekt = NoValue;
    double metr = NoValue;
    double przes = NoValue;
    double spadek = NoValue;
    double przesH = NoValue;
    bool marked = false;
};

struct EdgePoint {
    double hekt = NoValue;
    double metr = NoValue;
    double przes = NoValue;
    double spadek = NoValue;
    double przesH = NoValue;
    PointRecord point;
    std::string uwagi;
};

// The required cross-fall (per cent) of the built layer left and right of
// the axis, each side at its own station.
struct ControlSection {
    double hektL = NoValue;
    double metrL = NoValue;
    double hektR = NoValue;
    double metrR = NoValue;
    double spadekL = NoValue;
    double spadekR = NoValue;
};

// A measured point of the built layer; point.H is the measured height.
struct ControlPoint {
    PointRecord point;
    double hekt = NoValue;
    double metr = NoValue;
    double spadek = NoValue;
    double domiar = NoValue;
    double hTeor = NoValue;
    double odch = NoValue;
};

// The fields of the controlled-points page.
struct ControlFields {
    std::string layerName;  // "Nazwa warstwy:"
    double tol1 = NoValue;  // "dolna wartość odchyłki:"
    double tol2 = NoValue;  // "górna wartość odchyłki:"
    double obnizenie = 0;   // "Obniżenie niwelety:"
};

struct NumberingRule {
    std::string prefix;
    std::int32_t start = 1;
};

struct RouteOptions {
    double ODS_P[10] = {NoValue, NoValue, NoValue, NoValue, NoValue, NoValue, NoValue, NoValue, NoValue, NoValue};
    double ODS_L[10] = {NoValue, NoValue, NoValue, NoValue, NoValue, NoValue, NoValue, NoValue, NoValue, NoValue};
    double ODS_K[10] = {NoValue, NoValue, NoValue, NoValue, NoValue, NoValue, NoValue, NoValue, NoValue, NoValue};
    double PRZELOMY = 0;
    double OD_LUK = 10;
    double OD_KLOTOIDA = 10;
    double OD_PROSTA = 50;
    bool GL_POSR = true;
    std::int32_t DOK = 2;
    NumberingRule NumberingStraight, NumberingArc, NumberingClothoid;
    bool ContinuousNumbering = false;
    std::int32_t ContinuousStart = 0;
    bool RenumberRequested = false;
    bool ArcConsecutiveNumbering = true;
    bool nr_dok = true;
    bool okr = true;
    bool nr_hekt = true;
    bool nr_hekt_posr = false;
    bool nr_hekt_gl = false;
    double PRZES_NIW = 0;
    bool hekt_metr = true;
};

// The station in metres of a (hekt, metr) pair, empty parts taken as 0.
double StationOf(double hekt, double metr);
// Splits a station into whole hectometres (truncated) and the rest.
void SplitStation(double station, double& hekt, double& metr);

struct RouteData {
    std::vector<RouteVertex> vertices = std::vector<RouteVertex>(VertexCapacity);
    std::vector<RoutePoint> mainPoints;
    std::vector<RoutePoint> intermediate;
    std::vector<RoutePoint> additional = std::vector<RoutePoint>(AdditionalCapacity);
    std::vector<RouteSegment> segments;
    std::vector<StationQuery> stationQueries = std::vector<StationQuery>(StationQueryCapacity);
    std::vector<VerticalCurvePoint> vertical = std::vector<VerticalCurvePoint>(VerticalCurveCapacity);
    std::vector<EdgeDefinition> edgeDefinitions = std::vector<EdgeDefinition>(EdgeDefinitionCapacity);
    std::vector<EdgePoint> edgePoints;
    std::vector<ControlSection> controlSections = std::vector<ControlSection>(ControlSectionCapacity);
    std::vector<ControlPoint> controlPoints = std::vector<ControlPoint>(ControlPointCapacity);
    ControlFields control;
    RouteOptions options;
};

// Rows of the vertex table in use: up to the first row without X.
int UsedVertexRows(const RouteData& d);

// Switches the station form of the four editable station tables (vertices,
// additional points, vertical curves, edge definitions):
// on, whole stations held in metr become hekt and metr; off, hekt folds into
// metr.
void SetStationForm(RouteData& d, bool hektMetr);

}  // namespace kavro::route
