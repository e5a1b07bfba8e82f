#include "compute/terrain/view3d/scene.h"

#include <algorithm>
#include <cmath>

namespace kavro::terrain::view3d {

namespace {

constexpr double sceneShareCell = 0.01;

long long sceneCellKey(long long x, long long y, long long z) {
    return (x * 73856093LL) ^ (y * 19349663LL) ^ (z * 83492791LL);
}

}  // namespace

std::int32_t SceneEntity::SharedPoint(const std::array<double, 3>& p, std::uint32_t color) {
    const long long cx = static_cast<long long>(std::floor(p[0] / sceneShareCell));
    const long long cy = static_cast<long long>(std::floor(p[1] / sceneShareCell));
    const long long cz = static_cast<long long>(std::floor(p[2] / sceneShareCell));
    // cells_ is kept sorted by key; a point is filed under its own cell.
    for (long long i = cx - 1; i <= cx + 1; ++i)
        for (long long j = cy - 1; j <= cy + 1; ++j)
            for (long long k = cz - 1; k <= cz + 1; ++k) {
                const long long key = sceneCellKey(i, j, k);
                auto it = std::lower_bound(cells_.begin(), cells_.end(), std::pair{key, std::int32_t{-1}});
                for (; it != cells_.end() && it->first == key; ++it) {
                    const ScenePoint& q = Points[static_cast<std::size_t>(it->second)];
                    const double dx = q.P[0] - p[0], dy = q.P[1] - p[1], dz = q.P[2] - p[2];
                    if (q.Color == color && dx * dx + dy * dy + dz * dz < 1e-4) return it->second;
                }
            }
    const auto index = static_cast<std::int32_t>(Points.size());
    Points.push_back({p, color});
    const std::pair<long long, std::int32_t> entry{sceneCellKey(cx, cy, cz), index};
    cells_.insert(std::upper_bound(cells_.begin(), cells_.end(), entry), entry);
    return index;
}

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
        if (l == 0) l = 1;
        for (int k = 0; k < 3; ++k) f.Normal[static_cast<std::size_t>(k)] = static_cast<float>(n[static_cast<std::size_t>(k)] / l);
    }
}

void SceneEntity::ResetView() {
    Translation = {0, 0, 0};
    Rotation = {0, 0, 0};
    Scale = {1, 1, 1};
}

SceneEntity::Arrays SceneEntity::Flatten() const {
    Arrays a;
    for (const SceneFace& f : Faces) {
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

void Scene3D::AddFrame(const TModelRec& model) {
    SceneEntity e;
    const bool hidden = !entities_.empty();
    for (const ModelFace& face : model.Faces) {
        const int count = std::clamp(face.Count, 1, 4);
        SceneFace front, back;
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
    }
    e.ComputeNormals();
    e.Visible = !hidden;
    entities_.push_back(std::move(e));
}

void Scene3D::Clear() { entities_.clear(); }

void Scene3D::FitToCube(bool symmetric, bool uniform) {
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
    std::array<double, 3> f{};
    for (std::size_t k = 0; k < 3; ++k) f[k] = std::fabs(hi[k] - lo[k]) <= 1e-6 ? 1 : 2 / (hi[k] - lo[k]);
    const double F = uniform ? std::min({f[0], f[1], f[2]}) : f[2];
    const std::array<double, 3> factor = uniform ? std::array<double, 3>{F, F, F} : f;
    std::array<double, 3> centre{(lo[0] + hi[0]) / 2, (lo[1] + hi[1]) / 2, (lo[2] + hi[2]) / 2};
    const bool floorRest = !symmetric && lo[2] == 0 && 2 / F > hi[2] - lo[2];
    if (floorRest) centre[2] = 0;
    for (SceneEntity& e : entities_)
        for (ScenePoint& p : e.Points)
            for (std::size_t k = 0; k < 3; ++k) {
                if (!symmetric) p.P[k] -= centre[k];
                p.P[k] *= factor[k];
            }
    if (!symmetric && lo[2] == 0 && (hi[2] == 0 || 2 / F > hi[2] - lo[2]))
        for (SceneEntity& e : entities_)
            for (ScenePoint& p : e.Points) p.P[2] -= 1;
}

void Scene3D::ApplyAction(int code, double amount) {
    for (SceneEntity& e : entities_) {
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
}

void Scene3D::SetDrawStyle(int style) {
    for (SceneEntity& e : entities_) e.Style = style;
}

}  // namespace kavro::terrain::view3d
