#pragma once
// Delaunay triangulation of points in the plane for the 3-D view: plan
// duplicates dropped (the first height stays), points sorted by x, then
// incremental insertion with circumcircle tests. Heights ride along.
#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace kavro::terrain::view3d {

struct DelaunayPoint {
    double X = 0, Y = 0, Z = 0;
};

class TDelaunay {
public:
    // Two points closer than this in x and in y are one plan position.
    static constexpr double Tolerance = 1e-6;

    // False when a point of the same plan position is held already.
    bool AddPoint(double x, double y, double z);
    // Sorts the points by x and triangulates them; fewer than three distinct
    // points give no triangles.
    void Run();

    // The points in the sorted order after Run.
    const std::vector<DelaunayPoint>& Points() const { return points_; }
    // Counter-clockwise triangles of indices into Points().
    const std::vector<std::array<std::int32_t, 3>>& Triangles() const { return result_; }

private:
    struct Tri {
        std::array<std::int32_t, 3> V;
        double Xc = 0, Yc = 0, R2 = 0;
        bool Circle = false, Degenerate = false, Complete = false;
    };
    bool inCircle(Tri& t, double xp, double yp);
    static long long cellOf(double v);

    std::vector<DelaunayPoint> points_;
    std::unordered_map<long long, std::vector<std::int32_t>> cells_;
    std::vector<DelaunayPoint> local_;  // centred, with the super-triangle's corners
    std::vector<std::array<std::int32_t, 3>> result_;
    double onCircle_ = 0;  // points this near a circle count as on it
};

}  // namespace kavro::terrain::view3d
