#include "exchange/shp/vertexpoints.h"

#include <cmath>
#include <span>
#include <unordered_map>
#include <vector>

#include "core/store/Ttabele.h"
#include "platform/db/table.h"

namespace kavro::exchange {

struct VertexPoints::Grid {
    struct Entry {
        std::int32_t id;
        double x, y;
        std::int64_t layer;
    };
    explicit Grid(double t) : t(t) {}
    std::int64_t cell(double v) const {
        const double c = std::floor(v / t);
        return std::isfinite(c) && std::fabs(c) < 9e18 ? static_cast<std::int64_t>(c) : 0;
    }
    static std::uint64_t key(std::int64_t a, std::int64_t b) {
        return static_cast<std::uint64_t>(a) * 0x9E3779B97F4A7C15ull ^ static_cast<std::uint64_t>(b);
    }
    void add(std::int32_t id, double x, double y, std::int64_t layer) {
        cells[key(cell(x), cell(y))].push_back({id, x, y, layer});
    }
    const Entry* find(double x, double y) const {
        const Entry* best = nullptr;
        const std::int64_t cx = cell(x), cy = cell(y);
        for (std::int64_t i = cx - 1; i <= cx + 1; ++i)
            for (std::int64_t j = cy - 1; j <= cy + 1; ++j) {
                const auto it = cells.find(key(i, j));
                if (it == cells.end()) continue;
                for (const Entry& e : it->second) {
                    if (!(e.x >= x - t && e.x < x + t && std::fabs(e.y - y) < t)) continue;
                    // The index order wyb;Warstwa;X;Y: within a layer the first
                    // in X, Y order; the highest layer's match is kept.
                    if (!best || e.layer > best->layer ||
                        (e.layer == best->layer && (e.x < best->x || (e.x == best->x && e.y < best->y))))
                        best = &e;
                }
            }
        return best;
    }
    double t;
    std::unordered_map<std::uint64_t, std::vector<Entry>> cells;
};

VertexPoints::VertexPoints(Ttabele& table, kavro::edits::ImportBatch& batch, double tolerance)
    : batch_(batch), grid_(std::make_unique<Grid>(tolerance > 0 ? tolerance : 0.01)) {
    kavro::db::Table p = table.Points.openAnother(kavro::db::OpenMode::ReadOnly);
    p.setIndex("");
    const bool hasWyb = p.hasField("wyb");
    const kavro::db::Field fId = p.field("Id_p"), fX = p.field("X"), fY = p.field("Y"), fW = p.field("Warstwa");
    for (p.first(); p.hasCurrent();) {
        if ((!hasWyb || p["wyb"].asString().empty()) && !fX.isNull() && !fY.isNull())
            grid_->add(static_cast<std::int32_t>(fId.asInteger()), fX.asFloat(), fY.asFloat(), fW.asInteger());
        p.next();
        if (p.eof()) break;
    }
}

VertexPoints::~VertexPoints() = default;

std::int32_t VertexPoints::Find(double& x, double& y) const {
    const Grid::Entry* e = grid_->find(x, y);
    if (!e) return -1;
    x = e->x;
    y = e->y;
    // A reserved point once written is found by its Id_p.
    const std::int32_t written = Resolve(e->id);
    return written != -1 ? written : e->id;
}

std::int32_t VertexPoints::PointAt(double& x, double& y, double h, bool& created) {
    created = false;
    if (const std::int32_t id = Find(x, y); id >= 0) return id;
    created = true;
    return Add(x, y, h, "");
}

std::int32_t VertexPoints::Add(double x, double y, double h, const std::string& number) {
    const std::int32_t id = batch_.AddVertexPoint(x, y, h, number);
    grid_->add(id, x, y, 1);
    return id;
}

std::int32_t VertexPoints::Reserve(double& x, double& y, double h, bool& created) {
    created = false;
    if (const std::int32_t id = Find(x, y); id != -1) return id;
    created = true;
    const auto id = static_cast<std::int32_t>(-2 - static_cast<std::int64_t>(pending_.size()));
    pending_.push_back({x, y, h});
    grid_->add(id, x, y, 1);
    return id;
}

std::int32_t VertexPoints::Resolve(std::int32_t id) const {
    if (id >= -1) return id;
    const auto k = static_cast<std::size_t>(-2 - static_cast<std::int64_t>(id));
    return k < written_.size() ? written_[k] : -1;
}

void VertexPoints::WriteReserved() {
    const std::size_t from = written_.size();
    if (pending_.size() == from) return;
    const std::vector<std::int32_t> ids =
        batch_.AddHelperPoints(std::span<const kavro::edits::ImportBatch::Spot>(pending_).subspan(from));
    written_.insert(written_.end(), ids.begin(), ids.end());
}

}  // namespace kavro::exchange
