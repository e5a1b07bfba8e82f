/*
 * Keeps an in-memory box index of the live rows of a table file, and a store of vertex readings,
 * and updates both from changed row ids instead of reading the file again. GetMapIndex and
 * GetVertexRowCache compare the connection's generation with the one last seen and, when it
 * differs, take the ids noted by the file's ChangeWatch. An index is then replaced by a new one,
 * while the vertex store drops the affected readings in place. When the notes do not account for
 * every change, the index is read whole and the store starts empty. Caches and watches are static
 * maps that hold connections weakly.
 */
#include "core/store/spatialindex.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <unordered_set>

#include "core/store/Ttabele.h"
#include "core/store/pointtable.h"
#include "core/store/tablefiles.h"
// The change count of a table file and its SQLite handle are kept by the
// file's connection; the table layer offers no public reading of them yet.
#include "platform/db/connection.h"

using kavro::db::Table;

namespace kavro::store {

namespace {

// Both the entries per leaf and the children per upper node of the packed tree.
constexpr std::size_t kFanout = 16;

double centreX(const MapIndexEntry& e) { return 0.5 * (e.MinX + e.MaxX); }
double centreY(const MapIndexEntry& e) { return 0.5 * (e.MinY + e.MaxY); }

// Counts whole reads of a table only; an update from changed rows leaves it as it is.
std::uint64_t buildCount = 0;

// The index is current only while `connection` is still the file's open connection and
// `generation` equals that connection's own. The weak pointer keeps the cache from holding a
// closed file open.
struct Cached {
    std::weak_ptr<kavro::db::Connection> connection;
    std::uint64_t generation = 0;
    std::uint64_t taken = 0;  // of the file's change notes
    std::shared_ptr<const MapIndex> index;
};

// Per table file and kind; GUI thread only, as the tables are.
std::map<std::pair<std::string, int>, Cached>& cache() {
    static std::map<std::pair<std::string, int>, Cached> c;
    return c;
}

// A row is live while its wyb is null. A table without that field (position below 0) has only live
// rows.
bool live(Table& t, int wyb) { return wyb < 0 || t.field(wyb).isNull(); }

// Field positions of a table's rows, and the entry of the current row.
struct ObjectFields {
    int wyb, typ, layer, id, maxX, maxY, minX, minY, lineType, pattern, patternColour, colour;
    explicit ObjectFields(const Table& t)
        : wyb(t.fieldIndex("wyb")), typ(t.fieldIndex("Typ")), layer(t.fieldIndex("Warstwa")), id(t.fieldIndex("Id")),
          maxX(t.fieldIndex("Max_x")), maxY(t.fieldIndex("Max_y")), minX(t.fieldIndex("Min_x")),
          minY(t.fieldIndex("Min_y")), lineType(t.fieldIndex("Typ_l")), pattern(t.fieldIndex("wzor")),
          patternColour(t.fieldIndex("wzor_kolor")), colour(t.fieldIndex("kolor")) {}
    bool read(Table& t, MapIndexEntry& e) const {
        if (!live(t, wyb)) return false;
        e.RowId = t.rowId();
        const std::string letter = t.field(typ).asString();
        // An empty Typ gives the letter 0.
        e.Letter = letter.empty() ? 0 : letter[0];
        e.Layer = IntegerOr(t, layer, 0);
        e.Id = IntegerOr(t, id, 0);
        e.MaxX = t.field(maxX).asFloat();
        e.MaxY = t.field(maxY).asFloat();
        e.MinX = t.field(minX).asFloat();
        e.MinY = t.field(minY).asFloat();
        e.LineType = IntegerOr(t, lineType, 0);
        e.Pattern = IntegerOr(t, pattern, 0);
        // Tells a table that lacks wzor_kolor from one that has it, since PatternColour alone can
        // be -1 in both cases.
        e.HasPatternColour = patternColour >= 0;
        e.PatternColour = IntegerOr(t, patternColour, -1);
        e.Colour = IntegerOr(t, colour, -1);
        return true;
    }
};

struct TextFields {
    int wyb, layer, maxX, maxY, minX, minY;
    explicit TextFields(const Table& t)
        : wyb(t.fieldIndex("wyb")), layer(t.fieldIndex("Warstwa")), maxX(t.fieldIndex("Max_x")),
          maxY(t.fieldIndex("Max_y")), minX(t.fieldIndex("Min_x")), minY(t.fieldIndex("Min_y")) {}
    bool read(Table& t, MapIndexEntry& e) const {
        if (!live(t, wyb)) return false;
        e.RowId = t.rowId();
        e.Layer = IntegerOr(t, layer, 0);
        e.MaxX = t.field(maxX).asFloat();
        e.MaxY = t.field(maxY).asFloat();
        e.MinX = t.field(minX).asFloat();
        e.MinY = t.field(minY).asFloat();
        return true;
    }
};

struct PointFields {
    int wyb, layer, x, y, code, angle, helper, colour, number, height;
    explicit PointFields(const Table& t)
        : wyb(t.fieldIndex("wyb")), layer(t.fieldIndex("warstwa")), x(t.fieldIndex("x")), y(t.fieldIndex("y")),
          code(t.fieldIndex("Kod")), angle(t.fieldIndex("kat")), helper(t.fieldIndex("pomoc")),
          colour(t.fieldIndex("kolor")), number(t.fieldIndex("Numer")), height(t.fieldIndex("h")) {}
    bool read(Table& t, MapIndexEntry& e) const {
        if (!live(t, wyb)) return false;
        const double X = t.field(x).asFloat(), Y = t.field(y).asFloat();
        // Written as a negated "less than" so that a NaN is dropped along with 1e20, -1e20 and
        // beyond. Such a point has no place on the map, and its box would stretch the nodes above
        // it.
        if (!(std::fabs(X) < NoValue) || !(std::fabs(Y) < NoValue)) return false;
        e.RowId = t.rowId();
        e.Layer = IntegerOr(t, layer, 0);
        // A point is a box of no size; boxMeets counts touching edges, so it is still found, even
        // on the border of the searched window.
        e.MinX = e.MaxX = X;
        e.MinY = e.MaxY = Y;
        e.Code = IntegerOr(t, code, -1);
        e.Helper = IntegerOr(t, helper, 0);
        e.Colour = IntegerOr(t, colour, -1);
        e.Angle = angle >= 0 ? t.field(angle).asFloat() : 0;
        // A missing field and a null height both become NoValue, so a reader of the entry has one
        // case to test.
        e.Height = height >= 0 && !t.field(height).isNull() ? t.field(height).asFloat() : NoValue;
        if (number >= 0) e.Number = t.field(number).asString();
        return true;
    }
};

struct SegmentFields {
    int wyb, typ, x1, y1, x2, y2;
    explicit SegmentFields(const Table& t)
        : wyb(t.fieldIndex("wyb")), typ(t.fieldIndex("Typ")), x1(t.fieldIndex("x1")), y1(t.fieldIndex("y1")),
          x2(t.fieldIndex("x2")), y2(t.fieldIndex("y2")) {}
    bool read(Table& t, MapIndexEntry& e) const {
        if (!live(t, wyb)) return false;
        e.RowId = t.rowId();
        const std::string letter = t.field(typ).asString();
        e.Letter = letter.empty() ? 0 : letter[0];
        const double ax = t.field(x1).asFloat(), ay = t.field(y1).asFloat(), bx = t.field(x2).asFloat(),
                     by = t.field(y2).asFloat();
        // The ends may be stored in either order: (5, 1) to (2, 7) gives X 2 to 5 and Y 1 to 7.
        // Only this box is indexed, so a hit does not yet mean that the segment itself crosses the
        // window.
        e.MinX = std::min(ax, bx);
        e.MaxX = std::max(ax, bx);
        e.MinY = std::min(ay, by);
        e.MaxY = std::max(ay, by);
        return true;
    }
};

// Every live row of the table, or (with `only`) the live rows among those
// row ids.
template <class Fields>
std::vector<MapIndexEntry> readRows(const Table& shared, const std::vector<std::int64_t>* only) {
    // Walking a second cursor leaves the position, index and range of the program's own cursor
    // alone.
    Table t = shared.openAnother(kavro::db::OpenMode::ReadOnly);
    t.setIndex("");
    const Fields f(t);
    std::vector<MapIndexEntry> out;
    MapIndexEntry e;
    if (only) {
        for (std::int64_t id : *only) {
            // A noted row may have been deleted since. It yields no entry, but its id stays in the
            // caller's list, which is what hides the old entry in the index.
            if (!t.findRowId(id)) continue;
            // Starts from defaults for each row: the last entry was moved from, and a reader sets
            // only the fields of its own kind.
            e = MapIndexEntry{};
            if (f.read(t, e)) out.push_back(std::move(e));
        }
        return out;
    }
    for (t.first(); !t.eof(); t.next()) {
        e = MapIndexEntry{};
        if (f.read(t, e)) out.push_back(std::move(e));
    }
    return out;
}

std::vector<MapIndexEntry> readIndexRows(const Table& t, MapIndexKind kind, const std::vector<std::int64_t>* only) {
    switch (kind) {
    case MapIndexKind::Objects: return readRows<ObjectFields>(t, only);
    case MapIndexKind::Texts: return readRows<TextFields>(t, only);
    case MapIndexKind::Segments: return readRows<SegmentFields>(t, only);
    case MapIndexKind::Points: break;
    }
    return readRows<PointFields>(t, only);
}

// Follows the rows written through the connection of one table file: its
// update hook notes the row ids of the data table as they change. Whether
// the notes are complete is checked against SQLite's own count of changed
// rows (a table emptied at once, or a row replaced on a conflict, is
// counted but not reported), against the file's data version (another
// connection committed to it) and against the schema.
class ChangeWatch {
public:
    // SQLite keeps one update hook per connection and is handed `this`, so the watch must stay at
    // one address; hence the deleted copies and the unique_ptr in watches().
    explicit ChangeWatch(const std::shared_ptr<kavro::db::Connection>& c) : conn_(c), db_(c->db()) {
        sqlite3_update_hook(db_, &ChangeWatch::hook, this);
        restart(*c);
    }
    ~ChangeWatch() {
        // When the connection has gone, db_ dangles and must not be touched, so the hook is lifted
        // only through a locked connection.
        if (auto c = conn_.lock()) sqlite3_update_hook(c->db(), nullptr, nullptr);
    }
    ChangeWatch(const ChangeWatch&) = delete;
    ChangeWatch& operator=(const ChangeWatch&) = delete;

    bool watches(const std::shared_ptr<kavro::db::Connection>& c) const { return conn_.lock() == c; }
    bool expired() const { return conn_.expired(); }

    // The rows changed since the last call (sorted, each once), or nothing
    // when they cannot be told row by row; starts noting anew. `taken`
    // holds the caller's count of calls: when another caller took notes in
    // between, the answer is nothing too.
    std::optional<std::vector<std::int64_t>> Take(std::uint64_t& taken) {
        // The lock also keeps db_ valid for the rest of the call.
        auto c = conn_.lock();
        if (!c) return std::nullopt;
        // Each test rules out a change the hook did not report. Three updated rows give 3 calls
        // and raise SQLite's count by 3, so the notes hold; emptying a table of 100 rows at once
        // raises the count by 100 with no call, so they do not. All the baselines date from the
        // last restart.
        bool complete = !overflow_ && !rebuildAfterTransaction_ && taken == takes_ &&
                        sqlite3_total_changes64(db_) - changes_ == static_cast<std::int64_t>(calls_) &&
                        dataVersion(*c) == dataVersion_ && c->schema().get() == schema_;
        std::vector<std::int64_t> rows = std::move(rows_);
        // Adds the rows handed out earlier in a transaction that was then still open. A row may
        // now occur twice, so the list is sorted and made unique before its size is judged.
        rows.insert(rows.end(), pending_.begin(), pending_.end());
        std::sort(rows.begin(), rows.end());
        rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
        if (rows.size() > kMaxNoted) complete = false;
        // Rows taken inside an open transaction are taken again after it
        // (its end, or a rollback to a savepoint, changes them unreported).
        if (!sqlite3_get_autocommit(db_)) {
            // If row 7 is written and taken inside a transaction that is then rolled back, it
            // returns to its old values without a hook call. Kept here, 7 is part of the next take
            // again and gets reread.
            pending_ = complete ? rows : std::vector<std::int64_t>{};
            // Without a full list there is nothing to hand out again, so the flag makes further
            // takes answer nothing, up to and including the first one after the transaction has
            // ended.
            rebuildAfterTransaction_ = !complete;
        } else {
            pending_.clear();
            rebuildAfterTransaction_ = false;
        }
        // Must follow the tests above, as it resets the very baselines they compare with.
        restart(*c);
        // Caller A takes and holds 1, then B takes and holds 2. A's next call finds 1 against 2
        // and is told nothing, because the rows B received are no longer in the notes.
        taken = ++takes_;
        if (!complete) return std::nullopt;
        return rows;
    }

private:
    // More changed rows than this are read again whole.
    static constexpr std::size_t kMaxNoted = 100'000;

    static void hook(void* self, int, const char* db, const char* table, sqlite3_int64 rowId) {
        auto* w = static_cast<ChangeWatch*>(self);
        // Counted before the filter on database and table, because SQLite's total counts changes
        // to other tables too; skipping them here would make the two disagree.
        ++w->calls_;
        if (w->overflow_ || std::strcmp(db, "main") != 0 || std::strcmp(table, "data") != 0) return;
        if (w->rows_.size() >= kMaxNoted) {
            // From here on calls are only counted, which bounds the memory of a mass update; the
            // next Take answers nothing.
            w->overflow_ = true;
            w->rows_.clear();
            return;
        }
        w->rows_.push_back(rowId);
    }
    // SQLite changes this value when another connection commits to the file, not for commits of
    // this one, so the program's own writes do not spoil the notes. -1 stands for a failed
    // reading.
    std::int64_t dataVersion(kavro::db::Connection& c) {
        sqlite3_stmt* s = c.prepare("PRAGMA data_version");
        kavro::db::StmtReset reset(s);
        return sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int64(s, 0) : -1;
    }
    void restart(kavro::db::Connection& c) {
        rows_.clear();
        overflow_ = false;
        calls_ = 0;
        changes_ = sqlite3_total_changes64(db_);
        dataVersion_ = dataVersion(c);
        schema_ = c.schema().get();
    }

    std::weak_ptr<kavro::db::Connection> conn_;
    sqlite3* db_;
    std::vector<std::int64_t> rows_;
    std::vector<std::int64_t> pending_;  // taken in the transaction still open
    bool rebuildAfterTransaction_ = false;
    bool overflow_ = false;
    std::uint64_t calls_ = 0;
    std::int64_t changes_ = 0;
    std::int64_t dataVersion_ = 0;
    // Compared as an address only, never followed.
    const void* schema_ = nullptr;
    std::uint64_t takes_ = 0;
};

// One watch per open table file; GUI thread only.
std::map<std::string, std::unique_ptr<ChangeWatch>>& watches() {
    static std::map<std::string, std::unique_ptr<ChangeWatch>> w;
    return w;
}

ChangeWatch& watchOf(const std::shared_ptr<kavro::db::Connection>& c) {
    auto& w = watches()[c->canonical()];
    // A file closed and opened again has a new connection on which nothing was noted, so its watch
    // is replaced and the count of takes starts from 0.
    if (!w || !w->watches(c)) {
        w.reset();
        w = std::make_unique<ChangeWatch>(c);
    }
    return *w;
}

void forgetClosedWatches() {
    for (auto it = watches().begin(); it != watches().end();) {
        if (it->second->expired()) it = watches().erase(it);
        else ++it;
    }
}

}  // namespace

MapIndex::MapIndex(std::vector<MapIndexEntry> entries)
    : packed_(std::make_shared<const Packed>(std::move(entries))) {}

MapIndex::MapIndex(const MapIndex& base, const std::vector<std::int64_t>& changed, std::vector<MapIndexEntry> current)
    : packed_(base.packed_), hidden_(base.hidden_) {
    // `changed` must contain the row id of every entry in `current`; otherwise an older entry of
    // that row would stay visible beside the new one. A deleted row is in `changed` alone and so
    // just disappears.
    const std::unordered_set<std::int64_t> now(changed.begin(), changed.end());
    added_.reserve(base.added_.size() + current.size());
    for (const MapIndexEntry& e : base.added_)
        if (!now.count(e.RowId)) added_.push_back(e);
    for (MapIndexEntry& e : current) added_.push_back(std::move(e));
    // Ids of new rows are hidden too; the packed tree has no such entry, so this does no harm, but
    // hidden_.size() is not the number of entries hidden.
    hidden_.insert(changed.begin(), changed.end());
    // The changes are searched one by one; past a share of the tree they
    // are packed in with it.
    const std::size_t limit = std::max<std::size_t>(2048, packed_->entries.size() / 32);
    // An edited row counts twice, once hidden and once added. With up to 65,536 packed entries the
    // limit is 2048, so 1024 edited rows are still searched one by one and 1025 are packed; with
    // 320,000 entries the limit is 10,000. `base` is not altered, so its holders keep a consistent
    // older state.
    if (hidden_.size() + added_.size() <= limit) return;
    std::vector<MapIndexEntry> all;
    all.reserve(packed_->entries.size() + added_.size());
    for (const MapIndexEntry& e : packed_->entries)
        if (!hidden_.count(e.RowId)) all.push_back(e);
    for (MapIndexEntry& e : added_) all.push_back(std::move(e));
    packed_ = std::make_shared<const Packed>(std::move(all));
    hidden_.clear();
    added_.clear();
}

MapIndex::Packed::Packed(std::vector<MapIndexEntry> list) : entries(std::move(list)) {
    const std::size_t n = entries.size();
    if (n == 0) return;
    // Sort-tile-recursive packing: slices along X, each sorted along Y.
    std::sort(entries.begin(), entries.end(),
              [](const MapIndexEntry& a, const MapIndexEntry& b) { return centreX(a) < centreX(b); });
    // With 1000 entries there are 63 leaves, hence 8 slices of 128 entries, the last holding 104.
    // The levels then have 63 and 4 nodes, and building stops because 4 is within the fanout.
    const std::size_t leaves = (n + kFanout - 1) / kFanout;
    const auto slices = static_cast<std::size_t>(std::ceil(std::sqrt(static_cast<double>(leaves))));
    const std::size_t perSlice = slices * kFanout;
    for (std::size_t s = 0; s < n; s += perSlice) {
        auto b = entries.begin() + static_cast<std::ptrdiff_t>(s);
        auto e = entries.begin() + static_cast<std::ptrdiff_t>(std::min(n, s + perSlice));
        std::sort(b, e, [](const MapIndexEntry& p, const MapIndexEntry& q) { return centreY(p) < centreY(q); });
    }
    std::vector<Node> level;
    for (std::size_t i = 0; i < n; i += kFanout) {
        // On the lowest level begin and end are positions in `entries`, which must therefore keep
        // its order from here on; on higher levels they are positions in the level below.
        Node node{entries[i].MinX, entries[i].MinY, entries[i].MaxX, entries[i].MaxY,
                  static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(std::min(n, i + kFanout))};
        for (std::size_t k = i; k < node.end; ++k) {
            node.minX = std::min(node.minX, entries[k].MinX);
            node.minY = std::min(node.minY, entries[k].MinY);
            node.maxX = std::max(node.maxX, entries[k].MaxX);
            node.maxY = std::max(node.maxY, entries[k].MaxY);
        }
        level.push_back(node);
    }
    levels.push_back(std::move(level));
    while (levels.back().size() > kFanout) {
        const std::vector<Node>& below = levels.back();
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
        // `up` is finished before it is appended, since the append may move the vectors in
        // `levels` and end the life of `below`.
        levels.push_back(std::move(up));
    }
}

namespace {
// Touching edges count as meeting.
bool boxMeets(const MapIndexEntry& e, double xmin, double ymin, double xmax, double ymax) {
    return e.MaxX >= xmin && e.MaxY >= ymin && e.MinX <= xmax && e.MinY <= ymax;
}
}  // namespace

void MapIndex::Packed::Search(double xmin, double ymin, double xmax, double ymax,
                              const std::unordered_set<std::int64_t>* hidden,
                              std::vector<const MapIndexEntry*>& out) const {
    // An index without entries has no levels, and levels.size() - 1 below would wrap around.
    if (levels.empty()) return;
    auto meets = [&](double a, double b, double c, double d) {
        return c >= xmin && d >= ymin && a <= xmax && b <= ymax;
    };
    struct Item {
        std::size_t level, node;
    };
    std::vector<Item> stack;
    const std::size_t top = levels.size() - 1;
    // The top level can have up to 16 nodes rather than a single root, so the walk starts from
    // each of them.
    for (std::size_t i = 0; i < levels[top].size(); ++i) stack.push_back({top, i});
    while (!stack.empty()) {
        const Item it = stack.back();
        stack.pop_back();
        const Node& nd = levels[it.level][it.node];
        if (!meets(nd.minX, nd.minY, nd.maxX, nd.maxY)) continue;
        if (it.level == 0) {
            for (std::uint32_t k = nd.begin; k < nd.end; ++k) {
                const MapIndexEntry& e = entries[k];
                // The leaf's box covers up to 16 entries, so each one is tested itself. Hits come
                // in the order of the tree, not of the table.
                if (boxMeets(e, xmin, ymin, xmax, ymax) && !(hidden && hidden->count(e.RowId))) out.push_back(&e);
            }
        } else {
            for (std::uint32_t k = nd.begin; k < nd.end; ++k) stack.push_back({it.level - 1, k});
        }
    }
}

void MapIndex::Search(double xmin, double ymin, double xmax, double ymax,
                      std::vector<const MapIndexEntry*>& out) const {
    // The pointers in `out` lead into this index, so the caller must hold on to it while using
    // them. `out` is appended to, not cleared.
    packed_->Search(xmin, ymin, xmax, ymax, hidden_.empty() ? nullptr : &hidden_, out);
    for (const MapIndexEntry& e : added_)
        if (boxMeets(e, xmin, ymin, xmax, ymax)) out.push_back(&e);
}

std::vector<const MapIndexEntry*> MapIndex::Entries() const {
    std::vector<const MapIndexEntry*> out;
    for (const MapIndexEntry& e : packed_->entries)
        if (!hidden_.count(e.RowId)) out.push_back(&e);
    for (const MapIndexEntry& e : added_) out.push_back(&e);
    return out;
}

// Walks all entries, so it is no cheap call. The sizes cannot simply be subtracted: 100 packed
// entries and one new row make 101, yet the new id is in hidden_ as well, which would give 100.
std::size_t MapIndex::size() const { return Entries().size(); }

std::shared_ptr<const MapIndex> GetMapIndex(Ttabele& table, MapIndexKind kind) {
    Table* t = kind == MapIndexKind::Objects    ? &table.O
               : kind == MapIndexKind::Texts    ? &table.N
               : kind == MapIndexKind::Segments ? &table.CZ
                                                : &table.Points;
    // Yields an empty index rather than a null pointer, so callers can search it at once.
    if (!t->isOpen() || t->path().empty()) return std::make_shared<MapIndex>(std::vector<MapIndexEntry>{});
    auto connection = kavro::db::Connection::findOpen(t->path());
    if (!connection) {
        // Not a file of this process's layer (cannot be): read it whole.
        ++buildCount;
        return std::make_shared<const MapIndex>(readIndexRows(*t, kind, nullptr));
    }
    Cached& c = cache()[{connection->canonical(), static_cast<int>(kind)}];
    if (c.index && c.connection.lock() == connection) {
        // While nothing was written, callers get the very same index object.
        if (c.generation == connection->generation()) return c.index;
        // Rows changed: read those again into an index that shares the rest.
        if (auto changed = watchOf(connection).Take(c.taken)) {
            // The notes are taken first and the rows read afterwards, so the entries show the rows
            // as they are now and later writes fall into the next notes.
            std::vector<MapIndexEntry> current = readIndexRows(*t, kind, &*changed);
            if (!changed->empty()) c.index = std::make_shared<const MapIndex>(*c.index, *changed, std::move(current));
            c.generation = connection->generation();
            return c.index;
        }
    }
    // Built whole; the rows written from now on are noted.
    (void)watchOf(connection).Take(c.taken);
    c.generation = connection->generation();
    c.index = std::make_shared<const MapIndex>(readIndexRows(*t, kind, nullptr));
    c.connection = connection;
    ++buildCount;
    std::shared_ptr<const MapIndex> index = c.index;
    // Entries of files whose connection has gone hold nothing worth keeping.
    for (auto it = cache().begin(); it != cache().end();) {
        if (it->second.connection.expired()) it = cache().erase(it);
        else ++it;
    }
    forgetClosedWatches();
    return index;
}

std::uint64_t MapIndexBuildCount() { return buildCount; }

namespace {

constexpr std::size_t kMaxCachedRows = 8'000'000;

// Unlike a MapIndex, the cache held here is altered in place, so everyone holding it sees the
// readings come and go.
struct CachedRows {
    std::weak_ptr<kavro::db::Connection> connection;
    std::uint64_t generation = 0;
    std::uint64_t taken = 0;
    std::shared_ptr<VertexRowCache> cache;
};

std::map<std::string, CachedRows>& rowCaches() {
    static std::map<std::string, CachedRows> c;
    return c;
}

}  // namespace

std::size_t VertexRowCache::home(std::int64_t first) const {
    // Keeps the top bits_ bits of the product, giving a slot from 0 to 2^bits_ - 1. bits_ must not
    // be 0, as a shift by 64 is undefined; callers therefore check for empty slots first.
    return static_cast<std::size_t>((static_cast<std::uint64_t>(first) * 0x9E3779B97F4A7C15ull) >> (64 - bits_));
}

std::size_t VertexRowCache::slotOf(std::int64_t first) const {
    // The number of slots is a power of two, so the mask wraps the probe from the last slot to the
    // first. The probe ends because Keep leaves at least half of the slots empty; an empty slot is
    // the place where `first` would go.
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = home(first);
    while (!slots_[i].rows.empty() && slots_[i].first != first) i = (i + 1) & mask;
    return i;
}

const std::vector<VertexRow>* VertexRowCache::Find(std::int64_t first) const {
    if (slots_.empty()) return nullptr;
    const Slot& s = slots_[slotOf(first)];
    // The pointer leads into the slot and is good only until a reading is moved, replaced or
    // dropped; version_ rises each time that happens.
    return s.rows.empty() ? nullptr : &s.rows;
}

void VertexRowCache::Prefetch(std::int64_t first, bool rows) const {
    if (slots_.empty()) return;
    // Looks at the home slot alone. A reading pushed further along is merely not fetched ahead,
    // and Find still gets it.
    const Slot& s = slots_[home(first)];
    if (!rows) __builtin_prefetch(&s);
    else if (s.first == first && !s.rows.empty()) __builtin_prefetch(s.rows.data());
}

void VertexRowCache::clear() {
    slots_.clear();
    slots_.shrink_to_fit();
    bits_ = 0;
    used_ = 0;
    spans_.clear();
    longest_ = 0;
    rows_ = 0;
    ++version_;
}

void VertexRowCache::grow() {
    std::vector<Slot> old = std::move(slots_);
    // The first call makes 64 slots and each later one doubles them. bits_ and slots_ must both be
    // renewed before the loop, as slotOf uses them to place the old readings.
    bits_ = std::max(bits_ + 1, 6);
    slots_ = std::vector<Slot>(std::size_t{1} << bits_);
    for (Slot& s : old)
        if (!s.rows.empty()) slots_[slotOf(s.first)] = std::move(s);
    ++version_;  // the readings moved
}

// Backward-shift deletion: the readings after the slot that would no longer
// be reached from their home slot move up into the gap.
void VertexRowCache::erase(std::size_t gap) {
    const std::size_t mask = slots_.size() - 1;
    rows_ -= slots_[gap].rows.size();
    --used_;
    ++version_;
    for (std::size_t j = (gap + 1) & mask; !slots_[j].rows.empty(); j = (j + 1) & mask) {
        // With a gap at 5, a reading in slot 7 whose home is 6 stays, while one whose home is 4
        // moves to 5, since its probe would stop at the gap. Across the end of 64 slots, with the
        // gap at 62 and j at 1, home 63 stays and home 60 moves.
        const std::size_t k = home(slots_[j].first);
        // Slot j stays where its home lies cyclically in (gap, j].
        const bool stays = gap <= j ? (gap < k && k <= j) : (gap < k || k <= j);
        if (stays) continue;
        slots_[gap] = std::move(slots_[j]);
        gap = j;
    }
    // Empties the last gap, which ends the probe there; assigning a new vector also gives the
    // memory back, which clear() would not.
    slots_[gap].rows = std::vector<VertexRow>();
}

void VertexRowCache::Keep(std::int64_t first, std::vector<VertexRow> rows) {
    if (rows.empty()) return;
    // The whole store is dropped at the limit, with no choice of older readings. A single reading
    // above the limit is still kept.
    if (rows_ + rows.size() > kMaxCachedRows) clear();
    // Grows before the slot is looked up, since growing moves the slots. With 64 slots the 33rd
    // reading triggers it.
    if (slots_.empty() || 2 * (used_ + 1) > slots_.size()) grow();
    Slot& kept = slots_[slotOf(first)];
    // Of two readings with the same start the longer one wins, and an equal one changes nothing.
    if (kept.rows.size() >= rows.size()) return;
    if (kept.rows.empty()) ++used_;
    rows_ += rows.size() - kept.rows.size();
    const std::int64_t last = std::max(first, rows.back().RowId);
    spans_[first] = last;
    // Only clear() lowers this again, so after a removal it may be too large, which costs Forget
    // some extra steps but misses nothing.
    longest_ = std::max(longest_, last - first);
    kept.first = first;
    kept.rows = std::move(rows);
    ++version_;
}

void VertexRowCache::Forget(const std::vector<std::int64_t>& changed) {
    if (slots_.empty()) return;
    for (std::int64_t row : changed) {
        // Readings that start at most `longest_` before the row may hold it.
        auto it = spans_.upper_bound(row);
        while (it != spans_.begin()) {
            --it;
            if (it->first < row - longest_) break;
            if (it->second < row) continue;
            const std::size_t slot = slotOf(it->first);
            if (!slots_[slot].rows.empty()) erase(slot);
            it = spans_.erase(it);
        }
    }
}

std::shared_ptr<VertexRowCache> GetVertexRowCache(Ttabele& table) {
    Table& l = table.L;
    // Null means that there is no cache to use, so the caller must test for it, unlike with
    // GetMapIndex.
    if (!l.isOpen() || l.path().empty()) return nullptr;
    auto connection = kavro::db::Connection::findOpen(l.path());
    if (!connection) return nullptr;
    CachedRows& c = rowCaches()[connection->canonical()];
    if (c.cache && c.connection.lock() == connection) {
        if (c.generation != connection->generation()) {
            // Only readings that may hold a changed row go. If the changes cannot be told, a new
            // empty cache takes the place of the old one, which its present holders keep
            // unchanged.
            if (auto changed = watchOf(connection).Take(c.taken)) c.cache->Forget(*changed);
            else c.cache = std::make_shared<VertexRowCache>();
            c.generation = connection->generation();
        }
    } else {
        (void)watchOf(connection).Take(c.taken);
        c.cache = std::make_shared<VertexRowCache>();
        c.connection = connection;
        c.generation = connection->generation();
    }
    std::shared_ptr<VertexRowCache> cache = c.cache;
    for (auto it = rowCaches().begin(); it != rowCaches().end();) {
        if (it->second.connection.expired()) it = rowCaches().erase(it);
        else ++it;
    }
    forgetClosedWatches();
    return cache;
}

}  // namespace kavro::store
