#include "exchange/shp/vertexpoints.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "core/store/Ttabele.h"
#include "platform/db/table.h"

namespace kavro::exchange {

// Points in cells of twice the tolerance, so that the points within it of
// any spot lie in at most 2 x 2 cells. The cells are an open-addressed table
// over one list of entries, each cell's entries chained in the order added.
struct VertexPoints::Grid {
    struct Entry {
        std::int32_t id;
        double x, y;
        std::int64_t layer;
        std::int32_t next;  // in the same cell, -1 none
    };
    struct Cell {
        std::int64_t cx = 0, cy = 0;
        std::int32_t head = -1, tail = -1;
    };
    explicit Grid(double t) : t(t), size(2 * t), ty(t * (1 + 1e-9)) { cells.resize(1024); }
    // Monotonic in v, so that a range of coordinates maps to a range of cells.
    std::int64_t cell(double v) const {
        const double c = std::floor(v / size);
        if (std::isnan(c)) return 0;
        if (c >= 9e18) return 9'000'000'000'000'000'000;
        if (c <= -9e18) return -9'000'000'000'000'000'000;
        return static_cast<std::int64_t>(c);
    }
    std::size_t slot(std::int64_t cx, std::int64_t cy) const {
        std::uint64_t h = static_cast<std::uint64_t>(cx) * 0x9E3779B97F4A7C15ull;
        h ^= static_cast<std::uint64_t>(cy) + 0x7F4A7C159E3779B9ull + (h << 6) + (h >> 2);
        h ^= h >> 29;
        const std::size_t mask = cells.size() - 1;
        std::size_t k = static_cast<std::size_t>(h) & mask;
        while (cells[k].head >= 0 && (cells[k].cx != cx || cells[k].cy != cy)) k = (k + 1) & mask;
        return k;
    }
    void grow() {
        std::vector<Cell> old(cells.size() * 2);
        old.swap(cells);
        for (const Cell& c : old)
            if (c.head >= 0) cells[slot(c.cx, c.cy)] = c;
    }
    void add(std::int32_t id, double x, double y, std::int64_t layer) {
        if (2 * (used + 1) > cells.size()) grow();
        const auto index = static_cast<std::int32_t>(entries.size());
        entries.push_back({id, x, y, layer, -1});
        const std::int64_t cx = cell(x), cy = cell(y);
        Cell& c = cells[slot(cx, cy)];
        if (c.head < 0) {
            c = {cx, cy, index, index};
            ++used;
        } else {
            entries[static_cast<std::size_t>(c.tail)].next = index;
            c.tail = index;
        }
    }
    const Entry* find(double x, double y) const {
        const Entry* best = nullptr;
        // The x range as the test below computes it; y a hair wider than
        // |dY| < t, which is tested on the rounded difference.
        const std::int64_t x0 = cell(x - t), x1 = cell(x + t), y0 = cell(y - ty), y1 = cell(y + ty);
        for (std::int64_t i = x0; i <= x1; ++i)
            for (std::int64_t j = y0; j <= y1; ++j) {
                const Cell& c = cells[slot(i, j)];
                for (std::int32_t k = c.head; k >= 0; k = entries[static_cast<std::size_t>(k)].next) {
                    const Entry& e = entries[static_cast<std::size_t>(k)];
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
    double t, size, ty;
    std::vector<Cell> cells;
    std::size_t used = 0;
    std::vector<Entry> entries;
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
