#include "exchange/shp/vertexpoints.h"

#include <cmath>
#include <unordered_map>
#include <vector>

#include "core/edits/drawedits.h"
#include "core/store/pointtable.h"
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

VertexPoints::VertexPoints(kavro::db::Table& points, double tolerance)
    : points_(points), grid_(std::make_unique<Grid>(tolerance > 0 ? tolerance : 0.01)) {
    kavro::db::Table p = points.openAnother(kavro::db::OpenMode::ReadOnly);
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
    points_.append();
    points_.field("Ozn").setBool(false);
    points_.field("Numer").setString(number);
    points_.field("Kod").setInteger(-1);
    points_.field("X").setFloat(x);
    points_.field("Y").setFloat(y);
    points_.field("H").setFloat(std::fabs(h) < 1e20 ? h : 1e20);
    points_.field("Warstwa").setInteger(1);
    if (points_.hasField("kolor")) points_.field("kolor").setInteger(-1);
    if (points_.hasField("kat")) points_.field("kat").setFloat(0);
    points_.post();
    kavro::edits::FinishNewPointRow(points_);
    const auto id = static_cast<std::int32_t>(points_.rowId());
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
    const std::size_t n = pending_.size() - from;
    if (n == 0) return;
    // The Ids the rows will get, so that each is written once with its
    // number "@<Id_p>"; checked afterwards, and mended row by row when the
    // table gave others.
    std::int64_t last = 0;
    {
        kavro::db::Table p = points_.openAnother(kavro::db::OpenMode::ReadOnly);
        p.setIndex("");
        p.last();
        if (p.hasCurrent()) last = p.field("Id_p").asInteger();
    }
    const int iOzn = points_.fieldIndex("Ozn"), iNumer = points_.fieldIndex("Numer"), iKod = points_.fieldIndex("Kod"),
              iX = points_.fieldIndex("X"), iY = points_.fieldIndex("Y"), iH = points_.fieldIndex("H"),
              iW = points_.fieldIndex("Warstwa"), iPomoc = points_.fieldIndex("pomoc"), iSort = points_.fieldIndex("sort"),
              iKolor = points_.fieldIndex("kolor"), iKat = points_.fieldIndex("kat");
    constexpr int kChunk = 20000;
    for (std::size_t done = 0; done < n;) {
        const int count = static_cast<int>(std::min<std::size_t>(kChunk, n - done));
        const std::int64_t first = last + 1;
        points_.appendRows(count, [&](int k) {
            const Pending& q = pending_[from + done + static_cast<std::size_t>(k)];
            const std::string number = "@" + std::to_string(first + k);
            points_.field(iOzn).setBool(false);
            points_.field(iNumer).setString(number);
            points_.field(iKod).setInteger(-1);
            points_.field(iX).setFloat(q.x);
            points_.field(iY).setFloat(q.y);
            points_.field(iH).setFloat(std::fabs(q.h) < 1e20 ? q.h : 1e20);
            points_.field(iW).setInteger(1);
            points_.field(iPomoc).setInteger(kavro::store::HelperPointMark);
            if (iSort >= 0) points_.field(iSort).setInteger(::NumberSortValue(number));
            if (iKolor >= 0) points_.field(iKolor).setInteger(-1);
            if (iKat >= 0) points_.field(iKat).setFloat(0);
        });
        const std::int64_t end = points_.rowId();
        const std::int64_t start = end - count + 1;
        if (start != first) {
            for (int k = 0; k < count; ++k) {
                if (!points_.findRowId(start + k)) continue;
                points_.edit();
                points_.field(iNumer).setString("@" + std::to_string(start + k));
                if (iSort >= 0) points_.field(iSort).setInteger(::NumberSortValue("@" + std::to_string(start + k)));
                points_.post();
            }
        }
        for (int k = 0; k < count; ++k) written_.push_back(static_cast<std::int32_t>(start + k));
        last = end;
        done += static_cast<std::size_t>(count);
    }
}

}  // namespace kavro::exchange
