#pragma once
// The grid terrain model: node heights by a local thin-plate spline through
// the nearest points or by inverse distance squared, the inside test on the
// outline, clipping to the measured heights, the height at a point and the
// accuracy at the measured points.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "compute/terrain/modelfile.h"

namespace kavro::terrain {

struct ModelSettings {
    int SplinePoints = 50;
    double Step = 1.0;
    bool Spline = true;  // false: inverse distance squared
    bool Clip = true;
    bool Triangles = true;
    std::string Name = "BezNazwy";
};

struct TerrainPoint {
    double X = 0, Y = 0, H = 0;
    int Row = 0;  // 0-based row of the terrain table
};

struct PlanePoint {
    double X = 0, Y = 0;
};

struct Extent {
    double Xmin = 0, Xmax = 0, Ymin = 0, Ymax = 0, Hmin = 0, Hmax = 0;
};
Extent ExtentOf(const std::vector<TerrainPoint>& points);

// The outline closed (first vertex repeated last) and the node inside it,
// or on it. The extent is the model's, for nodes on its edges.
bool InsideOutline(const std::vector<PlanePoint>& closed, double x, double y, const Extent& extent);

// Inverse distance squared over the 10 nearest points.
class IdwInterpolator {
public:
    explicit IdwInterpolator(const std::vector<TerrainPoint>& points);
    ~IdwInterpolator();
    IdwInterpolator(const IdwInterpolator&) = delete;
    IdwInterpolator& operator=(const IdwInterpolator&) = delete;
    double At(double x, double y) const;

private:
    struct Index;
    const std::vector<TerrainPoint>& points_;
    std::unique_ptr<Index> index_;
};

// The thin-plate spline through the k nearest points, with its linear part,
// solved in coordinates centred on the node; a system solved once serves
// every later node with the same neighbours.
class SplineInterpolator {
public:
    SplineInterpolator(const std::vector<TerrainPoint>& points, int k);
    ~SplineInterpolator();
    SplineInterpolator(const SplineInterpolator&) = delete;
    SplineInterpolator& operator=(const SplineInterpolator&) = delete;
    // Nullopt when the neighbours' system is singular (collinear points).
    std::optional<double> At(double x, double y);
    // The next node solves its system anew.
    void Restart();

private:
    struct State;
    std::unique_ptr<State> s_;
};

// nx, ny: the extent over the step, rounded to nearest (halves to even).
int GridIntervals(double extent, double step);

struct GridBuild {
    GridModel Model;
    int SingularNodes = 0;  // spline nodes that fell back to inverse distance
    bool Stopped = false;
};

// Progress after each column (0-based), on the calling thread; false stops
// the run. The columns are computed on worker threads between the calls.
using ColumnProgress = std::function<bool(int column, int columns)>;

// The grid over the points' extent (nx, ny > 0 checked by the caller), its
// inside flags from the closed outline (empty: all inside) and the height
// range of the inside nodes. Clipping is not applied here.
GridBuild BuildGrid(const std::vector<TerrainPoint>& points, const std::vector<PlanePoint>& closedOutline,
                    const ModelSettings& settings, const Extent& extent, int nx, int ny,
                    const ColumnProgress& progress = {});

// Every node height clamped to hmin..hmax; the header is kept.
void ClipGrid(GridModel& m, double hmin, double hmax);

// The cell of a coordinate, 1..n (the far edge stays in the last cell).
int CellIndex(double offset, double size, int n);

// Bilinear height at X, Y; nullopt outside the extent.
std::optional<double> GridHeightAt(const GridModel& m, double x, double y);

struct Accuracy {
    int Count = 0;
    int Outside = 0;
    double Mean = 0, Deviation = 0;
};
// Differences H - model height over the points that have a height.
Accuracy GridAccuracy(const GridModel& m, const std::vector<PointRecord>& points);

}  // namespace kavro::terrain
