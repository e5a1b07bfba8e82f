#pragma once
// The model set of the software 3-D view: vertices, edges, faces and label
// points of one or more model files, keyed by integers, and their extent.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "compute/terrain/modelfile.h"

namespace kavro::terrain::view3d {

struct SetVertex {
    double X = 0, Y = 0, H = 0;
    int Sx = 0, Sy = 0;
    double Depth = 0;
    std::uint8_t Inside = 1;
};
struct SetEdge {
    std::int32_t A = 0, B = 0;  // vertex keys
};
struct SetFace {
    std::array<std::int32_t, 4> V{};  // a triangle repeats its first vertex
    double DepthSum = 0;
    bool IsTriangle() const { return V[3] == V[0]; }
};
struct LabelPoint {
    double X = 0, Y = 0, H = 0;
    int Sx = 0, Sy = 0;
    std::string Number;
};
struct SetExtent {
    double Xmin = 0, Xmax = 0, Ymin = 0, Ymax = 0, Hmin = 0, Hmax = 0;
    bool Any = false;
};

class ModelSet {
public:
    // Reads every line of the list as a model file path. Files that do not
    // open or are damaged are skipped with a warning in Warnings().
    explicit ModelSet(const std::string& fileList);
    ModelSet() = default;

    // One model file; false (and a warning) when it could not be read.
    bool ReadModelFile(const std::string& path);
    // The same from a decoded model, with the label points beside it.
    void AddModel(const ModelFile& model, const std::vector<PointRecord>& labels);

    // A model built in code: its parts by key, the extent widened by each
    // vertex.
    void AddVertex(std::int32_t key, const SetVertex& v);
    void AddEdge(std::int32_t key, const SetEdge& e) { edges_[key] = e; }
    void AddFace(std::int32_t key, const SetFace& f) { faces_[key] = f; }

    SetVertex* VertexByKey(std::int32_t key);
    const SetVertex* VertexByKey(std::int32_t key) const;

    // Faces farthest first: depth sum descending, then the first corner's X,
    // its Y and the key, all descending. A face with a missing corner last.
    void SortFacesByDepth();
    const std::vector<std::int32_t>& FaceOrder() const { return order_; }

    std::map<std::int32_t, SetVertex>& Vertices() { return vertices_; }
    const std::map<std::int32_t, SetVertex>& Vertices() const { return vertices_; }
    const std::map<std::int32_t, SetEdge>& Edges() const { return edges_; }
    const std::map<std::int32_t, SetFace>& Faces() const { return faces_; }
    std::map<std::int32_t, LabelPoint>& Labels() { return labels_; }
    const std::map<std::int32_t, LabelPoint>& Labels() const { return labels_; }
    const SetExtent& Extent() const { return extent_; }
    const std::string& Name() const { return name_; }
    const std::vector<std::string>& Warnings() const { return warnings_; }

private:
    void widen(double xmin, double xmax, double ymin, double ymax, double hmin, double hmax);

    std::map<std::int32_t, SetVertex> vertices_;
    std::map<std::int32_t, SetEdge> edges_;
    std::map<std::int32_t, SetFace> faces_;
    std::map<std::int32_t, LabelPoint> labels_;
    std::vector<std::int32_t> order_;
    SetExtent extent_;
    std::string name_;
    std::vector<std::string> warnings_;
};

// Largest key of a container, -1 when empty.
template <class T>
std::int32_t MaxKey(const std::map<std::int32_t, T>& m) {
    return m.empty() ? -1 : m.rbegin()->first;
}

// The model name of a file list: the first line without folders and without
// everything from its first ".".
std::string ModelNameOfList(const std::string& fileList);

}  // namespace kavro::terrain::view3d
