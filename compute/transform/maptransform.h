#pragma once
// Transforming a whole map in place: a Helmert or affine fit on adjustment
// points, then every point, text, object box, vertex and segment of the map
// rewritten by the fitted plane transformation, all in one transaction.
#include <cstdint>
#include <string>
#include <vector>

#include "compute/transform/fitting.h"

class Ttabele;

namespace kavro::transform {

// One row of the adjustment grid: the primary point (fetched from the map's
// point table by number) and its secondary coordinates.
struct MapAdjustmentRow {
    std::string NumberP;  // up to 11 characters
    double Xp = NoValue, Yp = NoValue;
    std::string NumberW;  // up to 7 characters, informative only
    double Xw = NoValue, Yw = NoValue;
    bool complete() const { return present(Xp) && present(Yp) && present(Xw) && present(Yw); }
};

inline constexpr int MapAdjustmentRows = 100;

enum class MapFitKind { Helmert, Affine };

struct MapFit {
    FitStatus status = FitStatus::TooFewPoints;
    MapFitKind kind = MapFitKind::Helmert;
    std::size_t points = 0;        // complete rows used
    HelmertParameters helmert;     // Helmert: centroids, u, v, mx, my, mt
    AffineParameters affine;       // the transformation applied, either kind
    std::string text;              // parameter text, lines ended by CR LF
    bool ok() const { return status == FitStatus::Ok; }
};

// Fits on the complete rows (Helmert needs 2, affine 3). Helmert mean errors
// use the divisor n - 2 (0 for two points); the affine fit is solved on
// centred coordinates. On failure `affine` is left at its defaults and
// `text` is empty.
MapFit FitMapTransformation(const std::vector<MapAdjustmentRow>& rows, MapFitKind kind);

// The message for a failed fit.
std::string MapFitFailureText(FitStatus status);

// Mean scale of the linear part: the geometric mean of the lengths of the
// images of the two unit vectors.
double MeanScale(const AffineParameters& a);

// A text angle in tenths of a degree (counted from the Y axis towards X),
// carried through the linear part. A negative angle stays negative; a
// non-negative one is turned only when `rotateTexts`.
std::int32_t TransformTextAngle(const AffineParameters& a, std::int32_t tenths, bool rotateTexts);
// A point angle in degrees: negative angles are turned, others stay.
double TransformPointAngle(const AffineParameters& a, double degrees);

// Rows of each table rewritten.
struct MapTransformCounts {
    std::int64_t texts = 0, points = 0, objects = 0, vertices = 0, segments = 0;
};

enum class MapTransformStatus { Done, Cancelled };

struct MapTransformResult {
    MapTransformStatus status = MapTransformStatus::Cancelled;
    MapTransformCounts counts;
};

// Rewrites the point table and the map tables (n, o, l, cz) of `table` with
// `a`, in one transaction, showing progress on the current user interface.
// A cancel from the progress gauge rolls everything back. Coordinates that are
// absent (1e20 or blank) stay as they are. Heights, sizes and every other
// field are left alone. Errors of the engine reach the caller, with nothing
// changed.
MapTransformResult ApplyMapTransformation(Ttabele& table, const AffineParameters& a, bool rotateTexts);

}  // namespace kavro::transform
