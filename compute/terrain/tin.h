#pragma once
// The triangle terrain model: the outline filled by ear cutting, the points
// inserted one by one (split of the containing triangle, or a fan from the
// hull), edge flips under a balance rule, breaklines forced in as edges.
// Topology clashes end in an error text ("error" .. "error 4") and leave the
// model as far as it got.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "compute/terrain/modelfile.h"

namespace kavro::terrain {

// Side markers of an edge.
inline constexpr std::int32_t SideOpen = -1, SideOutside = -2, SideBreakFar = -3;
// Edge flag words.
inline constexpr std::uint32_t FlagBreakline = 1, FlagOuter = 2, FlagCrossed = 256, FlagBorder = 0x200;

class TinBuilder {
public:
    std::vector<TinVertex> Vertices;
    std::vector<std::string> Numbers;  // beside the vertices, for labels
    std::vector<TinEdge> Edges;
    // Edge triples while building; vertex triples after Finish().
    std::vector<std::array<std::int32_t, 3>> Triangles;
    std::vector<std::uint32_t> Flags;
    double D = 0.5;
    double Hm = 0, Im = 0, Jm = 0;  // measures of the last DiagonalTest
    std::string Error;               // the last clash: "error", "error 1" .. "error 4"
    // Point location through buckets while inserting (off: the plain scan;
    // both find the same triangles).
    bool UseBuckets = true;

    // The whole build from the terrain rows, the outline rows (with their
    // closing copy) and the breakline pairs (point numbers). False for fewer
    // than three points (nothing built). `edit` runs after the flip passes,
    // before the triangles become vertex triples.
    bool Build(const std::vector<PointRecord>& terrain, const std::vector<PointRecord>& outline,
               const std::vector<std::pair<std::string, std::string>>& breaklines,
               const std::function<void(TinBuilder&)>& edit = {},
               const std::function<void(int row, int rows)>& progress = {});

    int LocateTriangle(const TinVertex& p) const;
    bool DiagonalTest(const TinVertex& P, const TinVertex& Q, const TinVertex& V, const TinVertex& W, bool proper);
    bool LegaliseEdge(int k, bool forced = false);
    int FlipPass();
    void TriangulatePolygon(int n);
    int FindEdge(int a, int b) const;
    void InsertBreakline(int a, int b);
    void MoveEdge(int from, int to);
    void MoveTriangle(int from, int to);
    void DeleteTriangle(int t);
    void DeleteEdge(int e);
    // Corners A, B, C of a triangle of edges.
    std::array<std::int32_t, 3> Corners(int t) const;
    // Triangles as vertex triples.
    void Finish();
    // The model file's arrays (after Finish).
    TinModel Model() const;

private:
    int appendVertex(const PointRecord& r);
    int appendEdge(std::int32_t v1, std::int32_t v2, std::int32_t right, std::int32_t left);
    void split(int t, int p);
    void extendHull(int p);
    void exchangeEdges(int i, int j);
    int common(int e, int f) const;
    int other(int e, int v) const;
    bool earTest(int n, int i, double& diagonal);
    void cutEar(int n, int i);
    void passes(double d);
    int vertexOfPoint(const std::vector<PointRecord>& terrain, const std::string& number) const;

    // While the points are inserted: buckets over the points' extent, each
    // listing the triangles whose box has reached it (a triangle only shrinks
    // in its slot, or is listed again after a flip), so that point location
    // finds the same triangle as the scan over all triangles.
    struct Buckets {
        bool On = false;
        double X0 = 0, Y0 = 0, Dx = 1, Dy = 1;
        int Nx = 1, Ny = 1;
        std::vector<std::vector<std::int32_t>> Cells;
    };
    Buckets buckets_;
    void listTriangle(int t);
    int locateScan(const TinVertex& p) const;
};

// Height in a triangle model (vertex triples) at X, Y: the highest-index
// triangle containing the point; nullopt outside every triangle.
std::optional<double> TinHeightAt(const TinModel& m, double x, double y);

}  // namespace kavro::terrain
