#pragma once
// Plane constructions of the map window's compute panel, and the local
// scale factor with which every distance laid off on the map is turned from
// a terrain length into a plane length.
//
// Points are (X northing, Y easting). For the given line P -> K, d = K - P,
// e = d / |d| and n = (-dY, dX) / |d|, which points to the right of P -> K.
// A positive turn is clockwise on the map (from X towards Y). Every
// construction writes `out` only when it finds a point; on failure `out`
// keeps what it held. Absent inputs (1e20), lines shorter than 1e-15 and
// lines closer to parallel than 1e-15 (the sine of their angle) give none.
#include "compute/transform/fitting.h"
#include "core/services/geometry/geometry.h"

namespace kavro::transform {

using PanelOptions = kavro::geometry::GeometryOptions;

// The local scale factor of the work's projection plane at (X, Y), times
// the height reduction 1 - H / 6 367 650 for -1000 < H <= 10 000. The plane
// factor is the point scale of the system of compute/coords: system 1992
// (Projection 4) or 2000 on its meridian (Projection 3) inside their areas,
// otherwise the 1965 zone of the options inside the zone's box; 1 elsewhere.
double PlaneScaleFactor(const PanelOptions& options, double X, double Y);
double TerrainDistanceToPlane(const PanelOptions& options, double X, double Y, double s);
double PlaneDistanceToTerrain(const PanelOptions& options, double X, double Y, double s);
// a * pi / 200 when the options count in grads, else a * pi / 180.
double AngleToRadians(const PanelOptions& options, double a);

// P + m'e + o'n, the measures scaled at P.
bool PointFromOrthogonalMeasures(const PanelOptions& options, PlanePoint p, PlanePoint k, double measure,
                                 double offset, PlanePoint& out);
// The foot of the perpendicular from Q on the line P-K.
bool ProjectPointOnLine(PlanePoint p, PlanePoint k, PlanePoint q, PlanePoint& out);
// The perpendicular at the distance s from P along P-K, met with the line A-B.
bool IntersectPerpendicularAtDistance(const PanelOptions& options, PlanePoint p, PlanePoint k, double s,
                                      PlanePoint a, PlanePoint b, PlanePoint& out);
// The perpendicular to P-K through Q, met with the line A-B.
bool IntersectPerpendicularThroughPoint(PlanePoint q, PlanePoint p, PlanePoint k, PlanePoint a, PlanePoint b,
                                        PlanePoint& out);
// Q + s'n, s scaled at Q.
bool PointOnPerpendicularAtDistance(const PanelOptions& options, PlanePoint q, PlanePoint p, PlanePoint k, double s,
                                    PlanePoint& out);
// The parallel to P-K at the offset s (to the right), met with the line A-B.
bool IntersectParallelAtDistance(const PanelOptions& options, PlanePoint p, PlanePoint k, double s, PlanePoint a,
                                 PlanePoint b, PlanePoint& out);
// The parallel to P-K through Q, met with the line A-B.
bool IntersectParallelThroughPoint(PlanePoint q, PlanePoint p, PlanePoint k, PlanePoint a, PlanePoint b,
                                   PlanePoint& out);
// Q + s'e, s scaled at Q.
bool PointOnParallelAtDistance(const PanelOptions& options, PlanePoint q, PlanePoint p, PlanePoint k, double s,
                               PlanePoint& out);
// The line through Q along P-K turned by `radians`, met with the line A-B.
bool IntersectTurnedLineThroughPoint(PlanePoint q, PlanePoint p, PlanePoint k, double radians, PlanePoint a,
                                     PlanePoint b, PlanePoint& out);
// Q + s' along P-K turned by `radians`, s scaled at Q.
bool PointOnTurnedLineAtDistance(const PanelOptions& options, PlanePoint q, PlanePoint p, PlanePoint k,
                                 double radians, double s, PlanePoint& out);

// Directions: unit vectors; a vector shorter than 1e-15 comes back as it is.
PlanePoint PerpendicularDirection(PlanePoint p, PlanePoint k);
PlanePoint ParallelDirection(PlanePoint p, PlanePoint k);
PlanePoint TurnedDirection(PlanePoint p, PlanePoint k, double radians);

// Two lines S1 -> E1 and S2 -> E2, each turned by its angle in the user's
// unit (1e15 or more: not turned) about its start (pivotAtStart) or its
// middle, then shifted to the right by its offset (1e15 or more: none; the
// offset is laid off, so scaled at the pivot) and intersected. No point for
// parallel lines or a line whose ends coincide.
bool IntersectTurnedLines(const PanelOptions& options, PlanePoint s1, PlanePoint e1, PlanePoint s2, PlanePoint e2,
                          bool pivotAtStart, double angle1, double angle2, double offset1, double offset2,
                          PlanePoint& out);

}  // namespace kavro::transform
