/*
 * Gathers terrain models into integer-keyed maps and works out the back-to-front order of their
 * faces. Each path of a list is read and passed to AddModel, which numbers the new parts after the
 * largest keys present, so several models share one set without clashing. Grids, triangulations
 * and single vertices widen one common extent. SortFacesByDepth reads the Depth stored in the
 * vertices, so depths have to be set first, and the order has to be made anew after faces or
 * depths change.
 */
#include "compute/terrain/view3d/modelset.h"

#include <QFile>
#include <algorithm>
#include <sstream>

#include "compute/terrain/view3d/viewmodel.h"

namespace kavro::terrain::view3d {

namespace {

std::vector<std::string> listLines(const std::string& list) {
    std::vector<std::string> out;
    std::istringstream in(list);
    std::string line;
    // getline splits at the line feed only, so a list with CRLF line ends leaves a '\r' that would
    // otherwise become part of the path.
    while (std::getline(in, line)) {
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
        if (!line.empty()) out.push_back(line);
    }
    return out;
}

// The label file lies beside the model: the last three characters are swapped, so "hill.abc" gives
// "hill.xyz". Names of up to two characters return early, since size() - 3 would wrap round. A
// label file that does not open means no labels, not a warning.
std::vector<PointRecord> readLabels(const std::string& modelPath) {
    if (modelPath.size() <= 2) return {};
    const std::string xyz = modelPath.substr(0, modelPath.size() - 3) + "xyz";
    QFile f(QString::fromStdString(xyz));
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray all = f.readAll();
    return DecodeXyz(std::span(reinterpret_cast<const std::uint8_t*>(all.constData()), static_cast<std::size_t>(all.size())));
}

}  // namespace

std::string ModelNameOfList(const std::string& fileList) {
    std::string first = fileList.substr(0, fileList.find_first_of("\r\n"));
    // Folders are cut before the dot is looked for, so "a.b/hill.v2.abc" gives "hill".
    const auto slash = first.find_last_of("\\/");
    if (slash != std::string::npos) first.erase(0, slash + 1);
    const auto dot = first.find('.');
    if (dot != std::string::npos) first.erase(dot);
    return first;
}

ModelSet::ModelSet(const std::string& fileList) {
    for (const std::string& path : listLines(fileList)) ReadModelFile(path);
    name_ = ModelNameOfList(fileList);
}

bool ModelSet::ReadModelFile(const std::string& path) {
    // Without the qualifier the name would find this member, not the free function that decodes
    // the file.
    const std::optional<ModelFile> model = terrain::ReadModelFile(path);
    if (!model) {
        warnings_.emplace_back(BadModelFileText);
        return false;
    }
    AddModel(*model, readLabels(path));
    return true;
}

void ModelSet::widen(double xmin, double xmax, double ymin, double ymax, double hmin, double hmax) {
    // The first box is taken whole; merging it with the zero defaults would pull the extent to the
    // origin.
    if (!extent_.Any) {
        extent_ = {xmin, xmax, ymin, ymax, hmin, hmax, true};
        return;
    }
    extent_.Xmin = std::min(extent_.Xmin, xmin);
    extent_.Xmax = std::max(extent_.Xmax, xmax);
    extent_.Ymin = std::min(extent_.Ymin, ymin);
    extent_.Ymax = std::max(extent_.Ymax, ymax);
    extent_.Hmin = std::min(extent_.Hmin, hmin);
    extent_.Hmax = std::max(extent_.Hmax, hmax);
}

void ModelSet::AddModel(const ModelFile& model, const std::vector<PointRecord>& labels) {
    // MaxKey gives -1 for an empty map, so the first model starts at 0. The base is taken once,
    // before any vertex is inserted, and stays fixed for the whole model.
    const std::int32_t base = MaxKey(vertices_) + 1;
    if (model.Grid) {
        const GridModel& g = *model.Grid;
        const NmtHeader& h = g.Header;
        const int nx = h.Nx, ny = h.Ny;
        const int w = GridThinningStep(static_cast<long long>(nx + 1) * (ny + 1), 1000);
        // Only nodes at multiples of w are kept: nx = 10 and w = 3 visit 0, 3, 6 and 9, and cols
        // is 10 / 3 + 1 = 4.
        const int cols = nx / w + 1, rows = ny / w + 1;
        double lo = 1e20, hi = -1e20;
        for (int i = 0; i <= nx; i += w)
            for (int j = 0; j <= ny; j += w) {
                const GridNode& n = g.Node(i, j);
                SetVertex v;
                const double fi = static_cast<double>(i) / nx, fj = static_cast<double>(j) / ny;
                v.X = fi * h.Xmax + (1 - fi) * h.Xmin;
                v.Y = fj * h.Ymax + (1 - fj) * h.Ymin;
                v.H = n.H;
                v.Inside = n.Inside ? 1 : 0;
                lo = std::min(lo, v.H);
                hi = std::max(hi, v.H);
                vertices_[base + i / w + (j / w) * cols] = v;
            }
        // Must match the numbering the vertices were stored under: the column, plus cols keys for
        // each row.
        const auto key = [&](int t, int v) { return base + t + v * cols; };
        std::int32_t e = MaxKey(edges_) + 1;
        for (int t = 1; t < cols; ++t)
            for (int v = 0; v < rows; ++v) edges_[e++] = {key(t - 1, v), key(t, v)};
        for (int t = 0; t < cols; ++t)
            for (int v = 1; v < rows; ++v) edges_[e++] = {key(t, v - 1), key(t, v)};
        std::int32_t f = MaxKey(faces_) + 1;
        // Corners run round the cell, so the last differs from the first and the face counts as a
        // quad.
        for (int t = 1; t < cols; ++t)
            for (int v = 1; v < rows; ++v)
                faces_[f++] = {{key(t - 1, v - 1), key(t - 1, v), key(t, v), key(t, v - 1)}, 0};
        widen(h.Xmin, h.Xmax, h.Ymin, h.Ymax, lo, hi);
    } else if (model.Tin) {
        const TinModel& t = *model.Tin;
        for (std::size_t i = 0; i < t.Vertices.size(); ++i) {
            SetVertex v;
            v.X = t.Vertices[i].X;
            v.Y = t.Vertices[i].Y;
            v.H = t.Vertices[i].H;
            vertices_[base + static_cast<std::int32_t>(i)] = v;
        }
        std::int32_t e = MaxKey(edges_) + 1;
        // Indices count within this model; base shifts them to the keys given above.
        for (const TinEdge& ed : t.Edges) edges_[e++] = {base + ed.V1, base + ed.V2};
        std::int32_t f = MaxKey(faces_) + 1;
        for (const TinTriangle& tr : t.Triangles)
            faces_[f++] = {{base + tr.V[0], base + tr.V[1], base + tr.V[2], base + tr.V[0]}, 0};
        const NmtHeader& h = t.Header;
        widen(h.Xmin, h.Xmax, h.Ymin, h.Ymax, h.Hmin, h.Hmax);
    } else {
        // A model of neither kind adds nothing, its labels included.
        return;
    }
    std::int32_t l = MaxKey(labels_) + 1;
    for (const PointRecord& p : labels) {
        LabelPoint lp;
        lp.X = p.X;
        lp.Y = p.Y;
        lp.H = p.H;
        lp.Number = p.number.substr(0, 12);
        labels_[l++] = std::move(lp);
    }
}

SetVertex* ModelSet::VertexByKey(std::int32_t key) {
    const auto it = vertices_.find(key);
    return it == vertices_.end() ? nullptr : &it->second;
}
const SetVertex* ModelSet::VertexByKey(std::int32_t key) const {
    const auto it = vertices_.find(key);
    return it == vertices_.end() ? nullptr : &it->second;
}

void ModelSet::AddVertex(std::int32_t key, const SetVertex& v) {
    vertices_[key] = v;
    // Replacing a key leaves the old position inside the extent, which only grows.
    widen(v.X, v.X, v.Y, v.Y, v.H, v.H);
}

void ModelSet::SortFacesByDepth() {
    struct Entry {
        double Sum, X, Y;
        std::int32_t Key;
    };
    std::vector<Entry> entries;
    entries.reserve(faces_.size());
    for (auto& [key, f] : faces_) {
        double sum = 0;
        bool missing = false;
        // The repeated fourth corner of a triangle must not be summed twice.
        const int corners = f.IsTriangle() ? 3 : 4;
        for (int k = 0; k < corners; ++k) {
            const SetVertex* v = VertexByKey(f.V[static_cast<std::size_t>(k)]);
            if (!v) {
                missing = true;
                break;
            }
            sum += v->Depth;
        }
        f.DepthSum = missing ? -1e20 : sum;
        const SetVertex* first = VertexByKey(f.V[0]);
        entries.push_back({f.DepthSum, first ? first->X : 0, first ? first->Y : 0, key});
    }
    // Keys are unique, so ties end there and the order is repeatable. Sums 12, 9, 12 with first X
    // 5, 1, 7 come out as third, first, second.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.Sum != b.Sum) return a.Sum > b.Sum;
        if (a.X != b.X) return a.X > b.X;
        if (a.Y != b.Y) return a.Y > b.Y;
        return a.Key > b.Key;
    });
    order_.clear();
    order_.reserve(entries.size());
    for (const Entry& e : entries) order_.push_back(e.Key);
}

}  // namespace kavro::terrain::view3d
