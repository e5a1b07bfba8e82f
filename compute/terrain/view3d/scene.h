#pragma once
// The OpenGL view's scene without OpenGL: entities of faces over shared
// points, fitted into the cube -1..1, moved by the navigation actions, and
// flattened into vertex arrays (32-bit floats) for drawing.
#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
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
    std::uint32_t Color = 0x808080;  // Windows RGB
    std::uint8_t Alpha = 255;
};

struct SceneEntity {
    std::vector<ScenePoint> Points;
    std::vector<SceneFace> Faces;
    std::uint32_t Color = 0x808080;  // the last colour given to its faces
    std::uint8_t Alpha = 255;
    std::uint32_t WireColor = 0xFFFFFF;
    int Style = 3;  // 0 points, 1 wire, 2 filled, 3 filled and outlined
    bool Visible = true;
    std::array<double, 3> Position{}, Translation{}, Rotation{}, Scale{1, 1, 1};

    // A text entity draws Text (at most 255 characters) from the font lists,
    // turned by TextRotation and scaled by TextScale after the entity's own
    // transformation; it has no points or faces.
    bool IsText = false;
    std::string Text;
    std::array<double, 3> TextRotation{};
    double TextScale = 1;

    // The shared point at a position of that colour (nearer than 0.01), or a new one.
    std::int32_t SharedPoint(const std::array<double, 3>& p, std::uint32_t color);
    void ComputeNormals();
    void ResetView();

    // A segment or a square of the axes: a face of those points in order.
    void AddLine(const std::vector<std::array<double, 3>>& points, std::uint32_t color);

    // Triangles or quads for drawing: three floats a vertex.
    struct Arrays {
        std::vector<float> Positions, Normals;
        std::vector<std::uint8_t> Colors;  // RGBA
        std::vector<std::int32_t> FirstOfFace, CountOfFace;
        // With merged pairs: the first TwoSided faces stand each for itself
        // and its reversed copy (drawn without culling, lit on both sides).
        std::size_t TwoSided = 0;
        // The sides of those faces as line pairs, each with its face's
        // normal and its points' colours: their outline without the
        // polygon-to-line stage.
        std::vector<float> EdgePositions, EdgeNormals;
        std::vector<std::uint8_t> EdgeColors;
    };
    // Every face in order; or, with mergePairs, a face followed by its
    // reversed copy once, ahead of the faces without a copy.
    Arrays Flatten(bool mergePairs = false) const;

private:
    std::unordered_multimap<long long, std::int32_t> cells_;  // points by cell
};

// Tick labels: "#0.00".
std::string TickLabel(double v);

class Scene3D {
public:
    // A model as a frame: each face both ways so that it shows from both sides.
    void AddFrame(const TModelRec& model);
    // Frames, axes and texts go; the settings stay.
    void Clear();
    // Into the cube -1..1: centres subtracted in double, then scaled; then
    // the axes and ticks are built anew.
    void FitToCube(bool symmetric = false, bool uniform = true);
    // Frames read from a model file are in cube units already: the flags are
    // kept, the ranges are the frames' bounds and the axes are built anew;
    // no point moves.
    void TakeFitted(bool symmetric, bool uniform);
    // Navigation codes 1..12 on every entity, frames and axes alike.
    void ApplyAction(int code, double amount);
    void ResetView();
    // On the frames only.
    void SetDrawStyle(int style);

    // The axes entity, the three axis names, the tick labels and the tick
    // marks, in cube units (arrow and tick size 0.3).
    void BuildAxes();
    void SetAxesVisible(bool v);
    void SetTicksVisible(bool v);
    // "x: (min, max)  y: (min, max)  z:(min, max)  ".
    std::string RangesCaption() const;

    // The frames: the model entities (the file holds these).
    std::vector<SceneEntity>& Entities() { return entities_; }
    const std::vector<SceneEntity>& Entities() const { return entities_; }
    // Axes, names, tick labels and tick marks, drawn after the frames.
    const std::vector<SceneEntity>& Decor() const { return decor_; }
    std::array<double, 3> Min() const { return min_; }
    std::array<double, 3> Max() const { return max_; }

    std::uint32_t Background = 0x000000;
    std::uint32_t FaceColor = 0x808080, WireColor = 0xFFFFFF, AxesColor = 0xFFFFFF, TickColor = 0xFFFFFF,
                  AxisNamesColor = 0x00FFFF;
    std::array<std::string, 3> AxisNames{"X", "Y", "Z"};
    std::array<int, 3> TickCounts{2, 2, 2};
    bool Symmetric = false, Uniform = true, Loop = true, ShowAll = false;
    bool AxesVisible = true, TicksVisible = false, RangesVisible = false, Translucent = false;
    int LastFrame = -1, CurrentFrame = -1;
    // The base text's scale on all axes; labels are copies of it.
    double BaseTextScale = 0.2;

private:
    void applyDecorVisibility();
    // The bounds of every frame's points, widened to -m..m on each axis when symmetric.
    void findRanges(bool symmetric);

    std::vector<SceneEntity> entities_, decor_;
    std::array<double, 3> min_{0, 0, 0}, max_{1, 1, 1};
    std::size_t ticksFrom_ = 0;  // decor_ from here on are the tick entities
};

}  // namespace kavro::terrain::view3d
