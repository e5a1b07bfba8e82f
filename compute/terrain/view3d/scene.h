#pragma once
// The OpenGL view's scene without OpenGL: entities of faces over shared
// points, fitted into the cube -1..1, moved by the navigation actions, and
// flattened into vertex arrays (32-bit floats) for drawing.
#include <array>
#include <cstdint>
#include <vector>

#include "compute/terrain/view3d/viewmodel.h"

namespace kavro::terrain::view3d {

struct ScenePoint {
    std::array<double, 3> P{};  // data units until the fit, cube units after
    std::uint32_t Color = 0;    // Windows RGB
};
struct SceneFace {
    std::vector<std::int32_t> Points;
    std::array<float, 3> Normal{0, 0, 1};
};

struct SceneEntity {
    std::vector<ScenePoint> Points;
    std::vector<SceneFace> Faces;
    std::uint32_t WireColor = 0xFFFFFF;
    int Style = 3;  // 1 wire, 2 filled, 3 filled and outlined
    bool Visible = true;
    std::array<double, 3> Translation{}, Rotation{}, Scale{1, 1, 1};

    // The shared point at a position of that colour (nearer than 0.01), or a new one.
    std::int32_t SharedPoint(const std::array<double, 3>& p, std::uint32_t color);
    void ComputeNormals();
    void ResetView();

    // Triangles or quads for drawing: three floats a vertex.
    struct Arrays {
        std::vector<float> Positions, Normals;
        std::vector<std::uint8_t> Colors;  // RGBA
        std::vector<std::int32_t> FirstOfFace, CountOfFace;
    };
    Arrays Flatten() const;

private:
    std::vector<std::pair<long long, std::int32_t>> cells_;
};

class Scene3D {
public:
    // A model as a frame: each face both ways so that it shows from both sides.
    void AddFrame(const TModelRec& model);
    void Clear();
    // Into the cube -1..1: centres subtracted in double, then scaled.
    void FitToCube(bool symmetric = false, bool uniform = true);
    // Navigation codes 1..12 on every entity.
    void ApplyAction(int code, double amount);
    void ResetView();
    void SetDrawStyle(int style);

    std::vector<SceneEntity>& Entities() { return entities_; }
    const std::vector<SceneEntity>& Entities() const { return entities_; }
    std::array<double, 3> Min() const { return min_; }
    std::array<double, 3> Max() const { return max_; }
    std::uint32_t Background = 0x000000;

private:
    std::vector<SceneEntity> entities_;
    std::array<double, 3> min_{}, max_{};
};

}  // namespace kavro::terrain::view3d
