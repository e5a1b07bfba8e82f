#include "core/store/spatialindex.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "core/store/Ttabele.h"
#include "core/store/pointtable.h"
#include "core/store/tablefiles.h"
// The change count of a table file is kept by the file's connection; the
// table layer offers no public reading of it yet.
#include "platform/db/connection.h"

using kavro::db::Table;

namespace kavro::store {

namespace {

constexpr std::size_t kFanout = 16;

double centreX(const MapIndexEntry& e) { return 0.5 * (e.MinX + e.MaxX); }
double centreY(const MapIndexEntry& e) { return 0.5 * (e.MinY + e.MaxY); }

std::uint64_t buildCount = 0;

struct Cached {
    std::weak_ptr<kavro::db::Connection> connection;
    std::uint64_t generation = 0;
    std::shared_ptr<const MapIndex> index;
};

// Per table file and kind; GUI thread only, as the tables are.
std::map<std::pair<std::string, int>, Cached>& cache() {
    static std::map<std::pair<std::string, int>, Cached> c;
    return c;
}

bool live(Table& t, int wyb) { return wyb < 0 || t.field(wyb).isNull(); }

std::vector<MapIndexEntry> readObjects(const Table& shared) {
    Table t = shared.openAnother(kavro::db::OpenMode::ReadOnly);
    t.setIndex("");
    const int wyb = t.fieldIndex("wyb"), typ = t.fieldIndex("Typ"), layer = t.fieldIndex("Warstwa"),
              id = t.fieldIndex("Id"), maxX = t.fieldIndex("Max_x"), maxY = t.fieldIndex("Max_y"),
              minX = t.fieldIndex("Min_x"), minY = t.fieldIndex("Min_y"), lineType = t.fieldIndex("Typ_l"),
              pattern = t.fieldIndex("wzor"), patternColour = t.fieldIndex("wzor_kolor"),
              colour = t.fieldIndex("kolor");
    std::vector<MapIndexEntry> out;
    for (t.first(); !t.eof(); t.next()) {
        if (!live(t, wyb)) continue;
        MapIndexEntry e;
        e.RowId = t.rowId();
        const std::string letter = t.field(typ).asString();
        e.Letter = letter.empty() ? 0 : letter[0];
        e.Layer = IntegerOr(t, layer, 0);
        e.Id = IntegerOr(t, id, 0);
        e.MaxX = t.field(maxX).asFloat();
        e.MaxY = t.field(maxY).asFloat();
        e.MinX = t.field(minX).asFloat();
        e.MinY = t.field(minY).asFloat();
        e.LineType = IntegerOr(t, lineType, 0);
        e.Pattern = IntegerOr(t, pattern, 0);
        e.HasPatternColour = patternColour >= 0;
        e.PatternColour = IntegerOr(t, patternColour, -1);
        e.Colour = IntegerOr(t, colour, -1);
        out.push_back(e);
    }
    return out;
}

std::vector<MapIndexEntry> readTexts(const Table& shared) {
    Table t = shared.openAnother(kavro::db::OpenMode::ReadOnly);
    t.setIndex("");
    const int wyb = t.fieldIndex("wyb"), layer = t.fieldIndex("Warstwa"), maxX = t.fieldIndex("Max_x"),
              maxY = t.fieldIndex("Max_y"), minX = t.fieldIndex("Min_x"), minY = t.fieldIndex("Min_y");
    std::vector<MapIndexEntry> out;
    for (t.first(); !t.eof(); t.next()) {
        if (!live(t, wyb)) continue;
        MapIndexEntry e;
        e.RowId = t.rowId();
        e.Layer = IntegerOr(t, layer, 0);
        e.MaxX = t.field(maxX).asFloat();
        e.MaxY = t.field(maxY).asFloat();
        e.MinX = t.field(minX).asFloat();
        e.MinY = t.field(minY).asFloat();
        out.push_back(e);
    }
    return out;
}

std::vector<MapIndexEntry> readPoints(const Table& shared) {
    Table t = shared.openAnother(kavro::db::OpenMode::ReadOnly);
    t.setIndex("");
    const int wyb = t.fieldIndex("wyb"), layer = t.fieldIndex("warstwa"), x = t.fieldIndex("x"),
              y = t.fieldIndex("y"), code = t.fieldIndex("Kod"), angle = t.fieldIndex("kat"),
              helper = t.fieldIndex("pomoc"), colour = t.fieldIndex("kolor"), number = t.fieldIndex("Numer"),
              height = t.fieldIndex("h");
    std::vector<MapIndexEntry> out;
    for (t.first(); !t.eof(); t.next()) {
        if (!live(t, wyb)) continue;
        const double X = t.field(x).asFloat(), Y = t.field(y).asFloat();
        if (!(std::fabs(X) < NoValue) || !(std::fabs(Y) < NoValue)) continue;
        MapIndexEntry e;
        e.RowId = t.rowId();
        e.Layer = IntegerOr(t, layer, 0);
        e.MinX = e.MaxX = X;
        e.MinY = e.MaxY = Y;
        e.Code = IntegerOr(t, code, -1);
        e.Helper = IntegerOr(t, helper, 0);
        e.Colour = IntegerOr(t, colour, -1);
        e.Angle = angle >= 0 ? t.field(angle).asFloat() : 0;
        e.Height = height >= 0 && !t.field(height).isNull() ? t.field(height).asFloat() : NoValue;
        if (number >= 0) e.Number = t.field(number).asString();
        out.push_back(std::move(e));
    }
    return out;
}

std::vector<MapIndexEntry> readSegments(const Table& shared) {
    Table t = shared.openAnother(kavro::db::OpenMode::ReadOnly);
    t.setIndex("");
    const int wyb = t.fieldIndex("wyb"), typ = t.fieldIndex("Typ"), x1 = t.fieldIndex("x1"),
              y1 = t.fieldIndex("y1"), x2 = t.fieldIndex("x2"), y2 = t.fieldIndex("y2");
    std::vector<MapIndexEntry> out;
    for (t.first(); !t.eof(); t.next()) {
        if (!live(t, wyb)) continue;
        MapIndexEntry e;
        e.RowId = t.rowId();
        const std::string letter = t.field(typ).asString();
        e.Letter = letter.empty() ? 0 : letter[0];
        const double ax = t.field(x1).asFloat(), ay = t.field(y1).asFloat(), bx = t.field(x2).asFloat(),
                     by = t.field(y2).asFloat();
        e.MinX = std::min(ax, bx);
        e.MaxX = std::max(ax, bx);
        e.MinY = std::min(ay, by);
        e.MaxY = std::max(ay, by);
        out.push_back(e);
    }
    return out;
}

}  // namespace

MapIndex::MapIndex(std::vector<MapIndexEntry> entries) : entries_(std::move(entries)) {
    const std::size_t n = entries_.size();
    if (n == 0) return;
    // Sort-tile-recursive packing: slices along X, each sorted along Y.
    std::sort(entries_.begin(), entries_.end(),
              [](const MapIndexEntry& a, const MapIndexEntry& b) { return centreX(a) < centreX(b); });
    const std::size_t leaves = (n + kFanout - 1) / kFanout;
    const auto slices = static_cast<std::size_t>(std::ceil(std::sqrt(static_cast<double>(leaves))));
    const std::size_t perSlice = slices * kFanout;
    for (std::size_t s = 0; s < n; s += perSlice) {
        auto b = entries_.begin() + static_cast<std::ptrdiff_t>(s);
        auto e = entries_.begin() + static_cast<std::ptrdiff_t>(std::min(n, s + perSlice));
        std::sort(b, e, [](const MapIndexEntry& p, const MapIndexEntry& q) { return centreY(p) < centreY(q); });
    }
    std::vector<Node> level;
    for (std::size_t i = 0; i < n; i += kFanout) {
        Node node{entries_[i].MinX, entries_[i].MinY, entries_[i].MaxX, entries_[i].MaxY,
                  static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(std::min(n, i + kFanout))};
        for (std::size_t k = i; k < node.end; ++k) {
            node.minX = std::min(node.minX, entries_[k].MinX);
            node.minY = std::min(node.minY, entries_[k].MinY);
            node.maxX = std::max(node.maxX, entries_[k].MaxX);
            node.maxY = std::max(node.maxY, entries_[k].MaxY);
        }
        level.push_back(node);
    }
    levels_.push_back(std::move(level));
    while (levels_.back().size() > kFanout) {
        const std::vector<Node>& below = levels_.back();
        std::vector<Node> up;
        for (std::size_t i = 0; i < below.size(); i += kFanout) {
            Node node = below[i];
            node.begin = static_cast<std::uint32_t>(i);
            node.end = static_cast<std::uint32_t>(std::min(below.size(), i + kFanout));
            for (std::size_t k = i; k < node.end; ++k) {
                node.minX = std::min(node.minX, below[k].minX);
                node.minY = std::min(node.minY, below[k].minY);
                node.maxX = std::max(node.maxX, below[k].maxX);
                node.maxY = std::max(node.maxY, below[k].maxY);
            }
            up.push_back(node);
        }
        levels_.push_back(std::move(up));
    }
}

void MapIndex::Search(double xmin, double ymin, double xmax, double ymax,
                      std::vector<const MapIndexEntry*>& out) const {
    if (levels_.empty()) return;
    auto meets = [&](double a, double b, double c, double d) {
        return c >= xmin && d >= ymin && a <= xmax && b <= ymax;
    };
    struct Item {
        std::size_t level, node;
    };
    std::vector<Item> stack;
    const std::size_t top = levels_.size() - 1;
    for (std::size_t i = 0; i < levels_[top].size(); ++i) stack.push_back({top, i});
    while (!stack.empty()) {
        const Item it = stack.back();
        stack.pop_back();
        const Node& nd = levels_[it.level][it.node];
        if (!meets(nd.minX, nd.minY, nd.maxX, nd.maxY)) continue;
        if (it.level == 0) {
            for (std::uint32_t k = nd.begin; k < nd.end; ++k) {
                const MapIndexEntry& e = entries_[k];
                if (meets(e.MinX, e.MinY, e.MaxX, e.MaxY)) out.push_back(&e);
            }
        } else {
            for (std::uint32_t k = nd.begin; k < nd.end; ++k) stack.push_back({it.level - 1, k});
        }
    }
}

std::shared_ptr<const MapIndex> GetMapIndex(Ttabele& table, MapIndexKind kind) {
    Table* t = kind == MapIndexKind::Objects    ? &table.O
               : kind == MapIndexKind::Texts    ? &table.N
               : kind == MapIndexKind::Segments ? &table.CZ
                                                : &table.Points;
    if (!t->isOpen() || t->path().empty()) return std::make_shared<MapIndex>(std::vector<MapIndexEntry>{});
    auto connection = kavro::db::Connection::findOpen(t->path());
    Cached& c = cache()[{connection ? connection->canonical() : t->path(), static_cast<int>(kind)}];
    if (c.index && connection && c.connection.lock() == connection && c.generation == connection->generation())
        return c.index;
    std::vector<MapIndexEntry> rows = kind == MapIndexKind::Objects    ? readObjects(*t)
                                      : kind == MapIndexKind::Texts    ? readTexts(*t)
                                      : kind == MapIndexKind::Segments ? readSegments(*t)
                                                                       : readPoints(*t);
    c.index = std::make_shared<const MapIndex>(std::move(rows));
    c.connection = connection;
    c.generation = connection ? connection->generation() : 0;
    ++buildCount;
    std::shared_ptr<const MapIndex> index = c.index;
    // Entries of files whose connection has gone hold nothing worth keeping.
    for (auto it = cache().begin(); it != cache().end();) {
        if (it->second.connection.expired()) it = cache().erase(it);
        else ++it;
    }
    return index;
}

std::uint64_t MapIndexBuildCount() { return buildCount; }

namespace {

constexpr std::size_t kMaxCachedRows = 8'000'000;

struct CachedRows {
    std::weak_ptr<kavro::db::Connection> connection;
    std::uint64_t generation = 0;
    std::shared_ptr<VertexRowCache> cache;
};

std::map<std::string, CachedRows>& rowCaches() {
    static std::map<std::string, CachedRows> c;
    return c;
}

}  // namespace

const std::vector<VertexRow>* VertexRowCache::Find(std::int64_t first) const {
    auto it = chains_.find(first);
    return it == chains_.end() ? nullptr : &it->second;
}

void VertexRowCache::Keep(std::int64_t first, std::vector<VertexRow> rows) {
    if (rows_ + rows.size() > kMaxCachedRows) {
        chains_.clear();
        rows_ = 0;
    }
    std::vector<VertexRow>& kept = chains_[first];
    if (kept.size() >= rows.size()) return;
    rows_ += rows.size() - kept.size();
    kept = std::move(rows);
}

std::shared_ptr<VertexRowCache> GetVertexRowCache(Ttabele& table) {
    Table& l = table.L;
    if (!l.isOpen() || l.path().empty()) return nullptr;
    auto connection = kavro::db::Connection::findOpen(l.path());
    if (!connection) return nullptr;
    CachedRows& c = rowCaches()[connection->canonical()];
    if (!c.cache || c.connection.lock() != connection || c.generation != connection->generation()) {
        c.cache = std::make_shared<VertexRowCache>();
        c.connection = connection;
        c.generation = connection->generation();
    }
    std::shared_ptr<VertexRowCache> cache = c.cache;
    for (auto it = rowCaches().begin(); it != rowCaches().end();) {
        if (it->second.connection.expired()) it = rowCaches().erase(it);
        else ++it;
    }
    return cache;
}

}  // namespace kavro::store
