/*
 * Turns model frames into entities, scales them into a cube from -1 to 1 and surrounds them with
 * axes, names and ticks. AddFrame shares corners by position and colour and stores each face with
 * a reversed twin. FitToCube then rewrites the points in place but keeps the ranges measured
 * before, and the tick labels and the caption read those, so they show model units. Flatten lays
 * an entity out as plain arrays and can fold the twins back into one face. Turning, moving and
 * scaling act on frames and decorations together, which keeps the axes on the model.
 */
#include "compute/terrain/view3d/scene.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <unordered_set>

namespace kavro::terrain::view3d {

namespace {

// The cell side equals the sharing distance, since 1e-4 below is 0.01 squared. A near point is
// therefore at most one cell away on each axis, and 27 cells are enough. Change both numbers
// together.
constexpr double sceneShareCell = 0.01;

// Different cells may get the same key. That costs only extra comparisons, because SharedPoint
// tests the real distance of each candidate.
long long sceneCellKey(long long x, long long y, long long z) {
    return (x * 73856093LL) ^ (y * 19349663LL) ^ (z * 83492791LL);
}

}  // namespace

std::int32_t SceneEntity::SharedPoint(const std::array<double, 3>& p, std::uint32_t color) {
    const long long cx = static_cast<long long>(std::floor(p[0] / sceneShareCell));
    const long long cy = static_cast<long long>(std::floor(p[1] / sceneShareCell));
    const long long cz = static_cast<long long>(std::floor(p[2] / sceneShareCell));
    // A point is filed under its own cell; the first near one of the colour
    // in the order the points came is the shared one.
    std::int32_t found = -1;
    for (long long i = cx - 1; i <= cx + 1; ++i)
        for (long long j = cy - 1; j <= cy + 1; ++j)
            for (long long k = cz - 1; k <= cz + 1; ++k) {
                const auto [from, to] = cells_.equal_range(sceneCellKey(i, j, k));
                for (auto it = from; it != to; ++it) {
                    // Keeps the lowest index, so the result does not depend on the order the hash
                    // container yields.
                    if (found >= 0 && it->second > found) continue;
                    const ScenePoint& q = Points[static_cast<std::size_t>(it->second)];
                    const double dx = q.P[0] - p[0], dy = q.P[1] - p[1], dz = q.P[2] - p[2];
                    if (q.Color == color && dx * dx + dy * dy + dz * dz < 1e-4) found = it->second;
                }
            }
    if (found >= 0) return found;
    const auto index = static_cast<std::int32_t>(Points.size());
    Points.push_back({p, color});
    cells_.emplace(sceneCellKey(cx, cy, cz), index);
    return index;
}

// Stores a polyline as a face. With two points it has no plane, and ComputeNormals passes it over.
void SceneEntity::AddLine(const std::vector<std::array<double, 3>>& points, std::uint32_t color) {
    SceneFace f;
    f.Color = color;
    for (const auto& p : points) f.Points.push_back(SharedPoint(p, color));
    Faces.push_back(std::move(f));
}

// The first three corners alone fix the normal. For (0,0,0), (1,0,0), (0,1,0) a is (-1,0,0), b is
// (1,-1,0) and the normal (0,0,1), so corners counter-clockwise from above point up. A reversed
// triangle gets the opposite normal.
void SceneEntity::ComputeNormals() {
    for (SceneFace& f : Faces) {
        if (f.Points.size() < 3) continue;
        const auto& p0 = Points[static_cast<std::size_t>(f.Points[0])].P;
        const auto& p1 = Points[static_cast<std::size_t>(f.Points[1])].P;
        const auto& p2 = Points[static_cast<std::size_t>(f.Points[2])].P;
        const std::array<double, 3> a{p0[0] - p1[0], p0[1] - p1[1], p0[2] - p1[2]};
        const std::array<double, 3> b{p1[0] - p2[0], p1[1] - p2[1], p1[2] - p2[2]};
        std::array<double, 3> n{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
        double l = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        // Corners on one line give length 0; dividing by 1 leaves a zero normal instead of NaN.
        if (l == 0) l = 1;
        for (int k = 0; k < 3; ++k) f.Normal[static_cast<std::size_t>(k)] = static_cast<float>(n[static_cast<std::size_t>(k)] / l);
    }
}

void SceneEntity::ResetView() {
    Translation = {0, 0, 0};
    Rotation = {0, 0, 0};
    Scale = {1, 1, 1};
}

// With mergePairs a face and the reversed twin right after it become one entry. These entries come
// first, TwoSided counts them, and only they yield edge arrays. Pairs are found between neighbours
// alone, so the front-then-back order of AddFrame matters here.
SceneEntity::Arrays SceneEntity::Flatten(bool mergePairs) const {
    Arrays a;
    std::vector<const SceneFace*> order, single;
    order.reserve(Faces.size());
    for (std::size_t i = 0; i < Faces.size(); ++i) {
        const SceneFace& f = Faces[i];
        if (mergePairs && i + 1 < Faces.size() && f.Points.size() >= 3) {
            const SceneFace& g = Faces[i + 1];
            // Walking g backwards must give the corners of f exactly, starting from the same one;
            // the same loop begun at another corner is not a pair.
            if (g.Color == f.Color && g.Alpha == f.Alpha && std::equal(f.Points.begin(), f.Points.end(), g.Points.rbegin(), g.Points.rend())) {
                order.push_back(&f);
                // Skips the twin, which would otherwise be tested or drawn as a face of its own.
                ++i;
                continue;
            }
        }
        single.push_back(&f);
    }
    a.TwoSided = order.size();
    // A side shared by two faces is drawn once, with the first face's normal:
    // the line that wins the depth test when both are drawn.
    std::unordered_set<std::uint64_t> sides;
    for (const SceneFace* pf : order) {
        const std::size_t n = pf->Points.size();
        for (std::size_t k = 0; k < n; ++k) {
            // The modulo closes the outline from the last corner back to the first.
            const auto p0 = static_cast<std::uint32_t>(pf->Points[k]), p1 = static_cast<std::uint32_t>(pf->Points[(k + 1) % n]);
            // The smaller index goes in the high half, so sides 3-7 and 7-3 make the same key and
            // the second is dropped.
            if (!sides.insert((static_cast<std::uint64_t>(std::min(p0, p1)) << 32) | std::max(p0, p1)).second) continue;
            for (const std::size_t at : {k, (k + 1) % n}) {
                const ScenePoint& p = Points[static_cast<std::size_t>(pf->Points[at])];
                for (std::size_t c = 0; c < 3; ++c) {
                    a.EdgePositions.push_back(static_cast<float>(p.P[c]));
                    a.EdgeNormals.push_back(pf->Normal[c]);
                }
                // Colour bytes go out lowest first: 0x112233 gives 0x33, 0x22, 0x11. The fourth
                // byte is the face's own Alpha, while the face colours below always get 255.
                a.EdgeColors.insert(a.EdgeColors.end(), {static_cast<std::uint8_t>(p.Color & 0xFF), static_cast<std::uint8_t>((p.Color >> 8) & 0xFF),
                                                         static_cast<std::uint8_t>((p.Color >> 16) & 0xFF), pf->Alpha});
            }
        }
    }
    order.insert(order.end(), single.begin(), single.end());
    for (const SceneFace* pf : order) {
        const SceneFace& f = *pf;
        // Starts are counted in points, not floats. Corners are written out again for each face
        // because each face has its own normal, so two triangles start at 0 and 3.
        a.FirstOfFace.push_back(static_cast<std::int32_t>(a.Positions.size() / 3));
        a.CountOfFace.push_back(static_cast<std::int32_t>(f.Points.size()));
        for (std::int32_t i : f.Points) {
            const ScenePoint& p = Points[static_cast<std::size_t>(i)];
            for (int k = 0; k < 3; ++k) {
                a.Positions.push_back(static_cast<float>(p.P[static_cast<std::size_t>(k)]));
                a.Normals.push_back(f.Normal[static_cast<std::size_t>(k)]);
            }
            a.Colors.insert(a.Colors.end(), {static_cast<std::uint8_t>(p.Color & 0xFF), static_cast<std::uint8_t>((p.Color >> 8) & 0xFF),
                                             static_cast<std::uint8_t>((p.Color >> 16) & 0xFF), 255});
        }
    }
    return a;
}

// Adds one frame as an entity. A face with an index outside the vertices is dropped alone, and all
// its indices are checked before SharedPoint runs, so a dropped face leaves no stray points
// behind.
void Scene3D::AddFrame(const TModelRec& model) {
    SceneEntity e;
    // Read before the new entity is pushed: the first frame shows and later ones start hidden.
    const bool hidden = !entities_.empty();
    for (const ModelFace& face : model.Faces) {
        // The clamp keeps the loops within the four corners of V.
        const int count = std::clamp(face.Count, 1, 4);
        SceneFace front, back;
        front.Color = back.Color = face.Color;
        bool ok = true;
        for (int k = 0; k < count; ++k) {
            const std::int32_t v = face.V[static_cast<std::size_t>(k)];
            if (v < 0 || static_cast<std::size_t>(v) >= model.Vertices.size()) ok = false;
        }
        if (!ok) continue;
        for (int k = 0; k < count; ++k) {
            const ModelVertex& v = model.Vertices[static_cast<std::size_t>(face.V[static_cast<std::size_t>(k)])];
            front.Points.push_back(e.SharedPoint({v.X, v.Y, v.Z}, face.Color));
        }
        back.Points.assign(front.Points.rbegin(), front.Points.rend());
        e.Faces.push_back(std::move(front));
        e.Faces.push_back(std::move(back));
        // The last accepted face decides the colour of both the entity and the scene.
        e.Color = FaceColor = face.Color;
    }
    e.WireColor = WireColor;
    e.ComputeNormals();
    e.Visible = !hidden;
    entities_.push_back(std::move(e));
    ++LastFrame;
    if (CurrentFrame < 0) CurrentFrame = 0;
}

void Scene3D::Clear() {
    entities_.clear();
    decor_.clear();
    ticksFrom_ = 0;
    LastFrame = CurrentFrame = -1;
}

// Measures all frames, hidden ones too, so one scale serves the whole set. With symmetric, each
// axis takes the larger absolute bound: -3 to 5 becomes -5 to 5.
void Scene3D::findRanges(bool symmetric) {
    std::array<double, 3> lo{1e8, 1e8, 1e8}, hi{-1e8, -1e8, -1e8};
    for (const SceneEntity& e : entities_)
        for (const ScenePoint& p : e.Points)
            for (std::size_t k = 0; k < 3; ++k) {
                lo[k] = std::min(lo[k], p.P[k]);
                hi[k] = std::max(hi[k], p.P[k]);
            }
    if (symmetric)
        for (std::size_t k = 0; k < 3; ++k) {
            const double m = std::max(std::fabs(lo[k]), std::fabs(hi[k]));
            lo[k] = -m;
            hi[k] = m;
        }
    min_ = lo;
    max_ = hi;
}

// Measures and builds the axes as FitToCube does but leaves the points where they are.
void Scene3D::TakeFitted(bool symmetric, bool uniform) {
    Symmetric = symmetric;
    Uniform = uniform;
    findRanges(symmetric);
    BuildAxes();
    SetAxesVisible(AxesVisible);
    SetTicksVisible(TicksVisible);
}

// Moves and scales the points themselves. An axis from 10 to 30 has centre 20 and factor 2 / 20 =
// 0.1, so it ends at -1 to 1. The cells that SharedPoint searches are not refiled, so all points
// have to be added before fitting.
void Scene3D::FitToCube(bool symmetric, bool uniform) {
    Symmetric = symmetric;
    Uniform = uniform;
    findRanges(symmetric);
    const std::array<double, 3> lo = min_, hi = max_;
    std::array<double, 3> f{};
    // A nearly flat axis keeps factor 1, which avoids dividing by zero.
    for (std::size_t k = 0; k < 3; ++k) f[k] = std::fabs(hi[k] - lo[k]) <= 1e-6 ? 1 : 2 / (hi[k] - lo[k]);
    // The smallest factor lets the longest axis fill the cube and keeps proportions. Otherwise F
    // is the height factor and serves only the floor tests.
    const double F = uniform ? std::min({f[0], f[1], f[2]}) : f[2];
    const std::array<double, 3> factor = uniform ? std::array<double, 3>{F, F, F} : f;
    std::array<double, 3> centre{(lo[0] + hi[0]) / 2, (lo[1] + hi[1]) / 2, (lo[2] + hi[2]) / 2};
    // Heights that start at 0 and do not fill the cube stand on its floor instead of floating in
    // the middle. With spans of 10, 10 and 4, F is 0.2 and 2 / F = 10 exceeds 4; height 4 becomes
    // 0.8, then -0.2 after the drop by 1, and height 0 lands on -1.
    const bool floorRest = !symmetric && lo[2] == 0 && 2 / F > hi[2] - lo[2];
    if (floorRest) centre[2] = 0;
    for (SceneEntity& e : entities_)
        for (ScenePoint& p : e.Points)
            for (std::size_t k = 0; k < 3; ++k) {
                // A symmetric range is centred on zero already.
                if (!symmetric) p.P[k] -= centre[k];
                p.P[k] *= factor[k];
            }
    if (!symmetric && lo[2] == 0 && (hi[2] == 0 || 2 / F > hi[2] - lo[2]))
        for (SceneEntity& e : entities_)
            for (ScenePoint& p : e.Points) p.P[2] -= 1;
    // Comes after the ranges and Symmetric are set, because BuildAxes reads them.
    BuildAxes();
    SetAxesVisible(AxesVisible);
    SetTicksVisible(TicksVisible);
}

std::string TickLabel(double v) {
    if (!std::isfinite(v)) return "0.00";
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 2);
    // A number too long for the buffer, such as 1e70, falls back to zero text.
    if (r.ec != std::errc()) return "0.00";
    return std::string(buf, r.ptr);
}

namespace {

std::string sceneFixed(double v, int decimals) {
    if (!std::isfinite(v)) v = 0;
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
    return r.ec == std::errc() ? std::string(buf, r.ptr) : std::string("0");
}

SceneEntity sceneText(const std::string& text, const std::array<double, 3>& at, double scale, std::uint32_t color) {
    SceneEntity t;
    t.IsText = true;
    t.Text = text.substr(0, 255);
    t.Position = at;
    t.TextScale = scale;
    t.Color = color;
    t.Style = 2;
    return t;
}

}  // namespace

std::string Scene3D::RangesCaption() const {
    return AxisNames[0] + ": (" + sceneFixed(min_[0], 2) + ", " + sceneFixed(max_[0], 2) + ")  " + AxisNames[1] + ": (" +
           sceneFixed(min_[1], 2) + ", " + sceneFixed(max_[1], 2) + ")  " + AxisNames[2] + ":(" + sceneFixed(min_[2], 3) +
           ", " + sceneFixed(max_[2], 3) + ")  ";
}

// Rebuilds all decorations in a fixed order: the axes, three names, then ticks. The visibility
// rule relies on that order.
void Scene3D::BuildAxes() {
    decor_.clear();
    constexpr double a = 0.3;
    const double o = Symmetric ? 0.0 : -1.0;  // the corner the axes start from
    SceneEntity axes;
    axes.Style = 1;
    axes.Color = axes.WireColor = AxesColor;
    const auto both = [&](std::vector<std::array<double, 3>> sq) {
        axes.AddLine(sq, AxesColor);
        // The reversed copy follows at once, so Flatten can merge the two sides of each wall.
        std::reverse(sq.begin(), sq.end());
        axes.AddLine(sq, AxesColor);
    };
    // Each arrow: a shaft and two head strokes back from its tip.
    const auto arrow = [&](int axis, double from) {
        std::array<double, 3> start{o, o, o}, tip{o, o, o};
        start[static_cast<std::size_t>(axis)] = from;
        // The tip is at 1.3, and the head strokes end at 1.15, 0.1 to either side.
        tip[static_cast<std::size_t>(axis)] = 1 + a;
        axes.AddLine({start, tip}, AxesColor);
        const std::size_t side = axis == 0 ? 1 : 0;
        for (const double s : {a / 3, -a / 3}) {
            std::array<double, 3> h = tip;
            h[static_cast<std::size_t>(axis)] = 1 + 0.5 * a;
            h[side] += s;
            axes.AddLine({tip, h}, AxesColor);
        }
    };
    // Without symmetry three walls meet at the low corner and the arrows begin where the cube
    // ends; with it the arrows cross the centre from -1.3.
    if (!Symmetric) {
        both({{{-1, -1, -1}, {-1, 1, -1}, {-1, 1, 1}, {-1, -1, 1}}});
        both({{{-1, -1, -1}, {1, -1, -1}, {1, -1, 1}, {-1, -1, 1}}});
        both({{{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1}}});
        for (int k = 0; k < 3; ++k) arrow(k, 1);
    } else {
        for (int k = 0; k < 3; ++k) arrow(k, -1 - a);
    }
    axes.ComputeNormals();
    decor_.push_back(std::move(axes));
    const double nameScale = 1.3 * BaseTextScale;
    decor_.push_back(sceneText(AxisNames[0], {1 + a, o, o}, nameScale, AxisNamesColor));
    decor_.push_back(sceneText(AxisNames[1], {o, 1 + a, o}, nameScale, AxisNamesColor));
    decor_.push_back(sceneText(AxisNames[2], {o, o, 1 + a}, nameScale, AxisNamesColor));
    // Everything added from here on counts as ticks.
    ticksFrom_ = decor_.size();

    SceneEntity marks;
    marks.Style = 1;
    marks.Color = marks.WireColor = TickColor;
    for (int axis = 0; axis < 3; ++axis) {
        // A count of zero or less still gives one tick, placed at the low end.
        const int n = std::max(1, TickCounts[static_cast<std::size_t>(axis)]);
        for (int i = 0; i < n; ++i) {
            // With five ticks, i = 1 gives f = 0.25 and t = -0.5, and a range of 0 to 200 is
            // labelled 50.
            const double f = n > 1 ? static_cast<double>(i) / (n - 1) : 0.0;
            const double t = -1 + 2 * f;
            const std::size_t ax = static_cast<std::size_t>(axis);
            const double value = min_[ax] + (max_[ax] - min_[ax]) * f;
            std::array<double, 3> centre{}, label{};
            std::size_t along = 1;
            std::array<double, 3> rot{};
            if (axis == 0) {
                centre = {t + a / 4, o - a / 2, o - a / 4};
                label = centre;
                rot = {0, 90, 0};
            } else if (axis == 1) {
                centre = {o, t + a / 4, o - a / 4};
                label = {o - a, centre[1], centre[2]};
                along = 2;
                rot = {0, -45, 0};
            } else {
                centre = {o, o - a / 2, t + a / 4};
                label = {o - a, centre[1], centre[2]};
            }
            std::array<double, 3> p0 = centre, p1 = centre;
            p0[along] -= a / 4;
            p1[along] += a / 4;
            marks.AddLine({p0, p1}, TickColor);
            SceneEntity text = sceneText(TickLabel(value), label, BaseTextScale, TickColor);
            text.TextRotation = rot;
            decor_.push_back(std::move(text));
        }
    }
    decor_.push_back(std::move(marks));
    applyDecorVisibility();
}

void Scene3D::SetAxesVisible(bool v) {
    AxesVisible = v;
    applyDecorVisibility();
}

void Scene3D::SetTicksVisible(bool v) {
    TicksVisible = v;
    applyDecorVisibility();
}

void Scene3D::applyDecorVisibility() {
    // Ticks need both flags. Since the flags are kept apart, showing the axes again brings back
    // the earlier tick choice.
    for (std::size_t i = 0; i < decor_.size(); ++i) decor_[i].Visible = AxesVisible && (i < ticksFrom_ || TicksVisible);
}

// Hidden frames are changed too, so a frame shown later has the same pose. An unknown code does
// nothing.
void Scene3D::ApplyAction(int code, double amount) {
    std::vector<SceneEntity*> all;
    for (SceneEntity& e : entities_) all.push_back(&e);
    for (SceneEntity& e : decor_) all.push_back(&e);
    for (SceneEntity* pe : all) {
        SceneEntity& e = *pe;
        switch (code) {
        case 1: e.Rotation[1] += amount; break;
        case 2: e.Rotation[1] -= amount; break;
        case 3: e.Rotation[2] += amount; break;
        case 4: e.Rotation[2] -= amount; break;
        case 5: e.Rotation[0] -= amount; break;
        case 6: e.Rotation[0] += amount; break;
        case 7: e.Translation[0] += amount; break;
        case 8: e.Translation[0] -= amount; break;
        case 9: e.Translation[1] += amount; break;
        case 10: e.Translation[1] -= amount; break;
        case 11:
        case 12:
            for (double& s : e.Scale) {
                s += code == 11 ? amount : -amount;
                // The view turns inside out at 0 and grows without end: kept in bounds.
                s = std::clamp(s, 0.01, 100.0);
            }
            break;
        default: break;
        }
    }
}

void Scene3D::ResetView() {
    for (SceneEntity& e : entities_) e.ResetView();
    for (SceneEntity& e : decor_) e.ResetView();
}

void Scene3D::SetDrawStyle(int style) {
    // Decorations are left out: their texts and lines depend on their own styles.
    for (SceneEntity& e : entities_) e.Style = style;
}

}  // namespace kavro::terrain::view3d
