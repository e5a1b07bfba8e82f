/*
 * Stores imported points, objects and data set rows in one transaction, holding simple chains and
 * circles in memory so that they reach the tables in bulk. Held rows get their ids from three
 * counters before they exist in any table; a counter at 0 means the next id is unknown, and a row
 * by row store has to find it out. writePending empties the held lists and leaves the counters
 * running, while Flush also waits for index builds and zeroes the counters, and so precedes any
 * direct write. Large loads drop the secondary indexes and have them rebuilt on threads, which
 * must be waited for before the table is used again. The two free functions at the end mark and
 * delete objects in edit contexts of their own.
 */
#include "core/edits/importedits.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <list>
#include <exception>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include "core/edits/editcontext.h"
#include "core/edits/pointedits.h"
#include "core/store/Ttabele.h"
#include "core/store/objectgeometry.h"
#include "core/store/pointtable.h"
#include "core/store/tablefiles.h"
#include "platform/db/table.h"
#include "platform/text/codepage.h"

namespace kavro::edits {

using kavro::db::DbError;
using kavro::db::Table;
using kavro::db::Value;

namespace {

// StorePoint cuts snum to this many characters.
constexpr std::size_t kSnumLength = 20;
// Rows appended by one call of appendRows.
constexpr int kHelperRowsPerStatement = 20000;

// 1e20 stands for no height. Anything of that size or beyond becomes exactly 1e20, as does NaN,
// for which the comparison is false: 152.3 stays, -3e20 turns into 1e20.
double heightOrNone(double h) { return std::fabs(h) < 1e20 ? h : 1e20; }

// Rows held by an import batch before they are written; and how many rows
// appended at once, at least as many as the table has, are worth making its
// secondary indexes once afterwards rather than row by row.
constexpr std::size_t kHeldRows = 1'000'000;
constexpr int kRowsForIndexRebuild = 20'000;

// Both conditions must hold: 25,000 rows into a table of 24,000 are worth it, into one of 30,000
// they are not, and 19,999 into an empty table are not either. Ask before appending, since the
// table's own count grows with the load.
bool worthRebuild(Table& t, std::size_t count) {
    return count >= static_cast<std::size_t>(kRowsForIndexRebuild) &&
           static_cast<std::int64_t>(count) >= t.openAnother(kavro::db::OpenMode::ReadOnly).recordCount();
}

}  // namespace

// Secondary indexes of a file made again on a thread of their own while the
// batch writes the other files. Each file has its own connection, so the
// builds run side by side; a file is not used until its build is waited for.
class ImportBatch::IndexBuilds {
public:
    // Destroying a thread that is still joinable ends the program, so each one is joined here. An
    // error kept in a Build is dropped, because a destructor must not throw.
    ~IndexBuilds() {
        for (Build& b : builds_)
            if (b.thread.joinable()) b.thread.join();
    }
    // An earlier build of the same table is finished first, so a table has at most one entry in
    // the list and never two threads at work on it. The error of that earlier build may come out
    // here.
    void start(Table& t) {
        wait(t);
        Build& b = builds_.emplace_back();
        b.table = &t;
        b.thread = std::thread([&b] {
            try {
                b.table->rebuildSecondaryIndexes();
            } catch (...) {
                // An exception leaving a thread function would end the program, so it is kept and
                // thrown again by finish() on the thread that waits.
                b.error = std::current_exception();
            }
        });
    }
    // Tables are matched by address, so the caller must pass the same Table object that was given
    // to start(). Returns at once when it has no build.
    void wait(const Table& t) {
        for (auto it = builds_.begin(); it != builds_.end(); ++it)
            if (it->table == &t) {
                finish(it);
                return;
            }
    }
    // The first failed build throws and leaves the later ones in the list, where another wait or
    // the destructor joins them.
    void waitAll() {
        while (!builds_.empty()) finish(builds_.begin());
    }

private:
    // The thread writes error and the owner reads it only after the join, so no lock is needed.
    struct Build {
        Table* table = nullptr;
        std::thread thread;
        std::exception_ptr error;
    };
    // The error is copied out before the erase destroys its Build, and the entry is gone before
    // the throw, so one failure is reported once.
    void finish(std::list<Build>::iterator it) {
        if (it->thread.joinable()) it->thread.join();
        const std::exception_ptr error = it->error;
        builds_.erase(it);
        if (error) std::rethrow_exception(error);
    }
    std::list<Build> builds_;  // stable addresses for the threads
};

// Appends the rows; a large load into a small table drops the secondary
// indexes and has them made again once, beside the batch's next writes.
void ImportBatch::appendBulk(Table& t, int count, const std::function<void(int)>& fill) {
    // The table must not be written while a thread is still rebuilding its indexes.
    indexes_->wait(t);
    const bool rebuild = worthRebuild(t, static_cast<std::size_t>(count));
    if (rebuild) t.dropSecondaryIndexes();
    // In parts, so that the rows held before they are written stay few; a
    // failure of any part fails the batch as a whole.
    for (int first = 0; first < count; first += kHelperRowsPerStatement) {
        // 45,000 rows go in as 20,000, 20,000 and 5,000. Each part counts k from 0, and first + k
        // gives fill() the position in the whole load, here 0 to 44,999.
        const int part = std::min(kHelperRowsPerStatement, count - first);
        t.appendRows(part, [&](int k) { fill(first + k); });
    }
    // Started only after the last part is in. On return the build may still be running, so callers
    // wait for the table before they use it.
    if (rebuild) indexes_->start(t);
}

// Hands out the point table only when its index build is over, so callers can use it straight
// away; an error of that build is thrown here.
Table& ImportBatch::points() {
    Table& p = ctx().points();
    indexes_->wait(p);
    return p;
}

// The scope over every map file comes first, so that the operations of
// core/edits called meanwhile join it. The edit context opens no savepoint
// of its own over those files (each level of one costs every later write);
// only the data sets it opens join through it.
struct ImportBatch::Context {
    explicit Context(Ttabele& t) : files(t), ctx(t, detail::EditContext::Scopes::OnWrite) {}
    // The order of these two members matters: files is made first and destroyed last, so ctx lives
    // wholly inside its scope.
    PointMapScope files;
    detail::EditContext ctx;
};

// A table that may not be written is refused before any transaction scope is opened.
ImportBatch::ImportBatch(Ttabele& table) : table_(table), indexes_(std::make_unique<IndexBuilds>()) {
    detail::requireWritable(table);
    scopes_ = std::make_unique<Context>(table);
}

// Rows still held are dropped, not written: without Commit nothing of the batch stays.
ImportBatch::~ImportBatch() {
    // The builds end before the transaction is rolled back.
    indexes_.reset();
}

// Held rows and running index builds must be finished before the scopes close. The inner context
// is committed first, then the scope over the files that encloses it.
void ImportBatch::Commit() {
    Flush();
    scopes_->ctx.commit();
    scopes_->files.commit();
}

detail::EditContext& ImportBatch::ctx() { return scopes_->ctx; }

// The table gives this row its id, so the held rows, whose ids are already handed out, have to be
// in the table first.
std::int32_t ImportBatch::StorePoint(const ImportedPoint& point) {
    Flush();
    Table& p = points();
    p.append();
    p.field("Ozn").setBool(false);
    p.field("Numer").setString(point.Number);
    p.field("Kod").setInteger(point.Code);
    p.field("x").setFloat(point.X);
    p.field("y").setFloat(point.Y);
    p.field("h").setFloat(point.H);
    p.field("snum").setString(kavro::text::leftChars(point.Snum, kSnumLength));
    p.field("warstwa").setInteger(point.Layer);
    p.field("pomoc").setInteger(point.Helper ? kavro::store::HelperPointMark : 0);
    p.field("kat").setFloat(point.Angle);
    p.field("sort").setInteger(::NumberSortValue(point.Snum));
    if (p.hasField("kolor")) p.field("kolor").setInteger(-1);
    p.post();
    const auto id = static_cast<std::int32_t>(p.rowId());
    // The id is known only after the first post, so a helper point without a number is edited once
    // more: row 57 becomes "@57".
    if (point.Helper && point.Number.empty()) {
        p.edit();
        p.field("Numer").setString("@" + std::to_string(id));
        p.post();
    }
    // SetPointCode finds the point by its id, so it can run only once the row is posted.
    if (point.CodeToLayer) SetPointCode(table_, id, point.Code, false);
    return id;
}

std::int32_t ImportBatch::StoreObject(char letter, std::int32_t layer, std::span<const VertexEntry> vertices,
                                      double* area) {
    return storeObject(letter, layer, vertices, area, std::nullopt);
}

std::int32_t ImportBatch::StoreObjectWithOldId(char letter, std::int32_t layer, std::span<const VertexEntry> vertices,
                                               std::int32_t oldId) {
    return storeObject(letter, layer, vertices, nullptr, oldId);
}

// An o or z with an allowed number of entries is held in memory once the object and vertex
// counters are known; anything else is written at once through Ttabele::StoreObject. Either way
// the id returned is the one the object keeps, so the caller can use it before a held row is
// written.
std::int32_t ImportBatch::storeObject(char letter, std::int32_t layer, std::span<const VertexEntry> vertices,
                                      double* area, std::optional<std::int32_t> oldId) {
    // Checked ahead of both ways, since the row by row one copies the vertices into the table's
    // own buffer.
    if (vertices.size() > static_cast<std::size_t>(Ttabele::MaxVertices))
        throw DbError(DbError::Kind::Range, "Obiekt ma więcej niż " + std::to_string(Ttabele::MaxVertices) +
                                                " wierzchołków.");
    Ttabele& t = table_;
    const kavro::store::EntryBounds bounds = kavro::store::StoreEntryBounds(letter);
    const auto n = static_cast<int>(vertices.size());
    if ((letter == 'o' || letter == 'z') && n >= bounds.MinEntries && n <= bounds.MaxEntries &&
        nextObjectId_ != 0 && nextVertexId_ != 0) {
        // Held like a drawn chain, on the points given.
        PendingObject o{nextObjectId_++, nextVertexId_, letter, layer, 0, 0, 0, 0, oldId};
        ExtentAccumulator box;
        for (int k = 0; k < n; ++k) {
            const VertexEntry& e = vertices[static_cast<std::size_t>(k)];
            const std::int64_t v = nextVertexId_++;
            // Each vertex names the next one. Three vertices from id 100 get 101 and 102 as their
            // next, and the last gets 100 in a z, which closes the ring, or 0 in an o, which ends
            // the chain.
            vertices_.push_back({v, e.PointId, k + 1 < n ? v + 1 : letter == 'z' ? o.chain : 0, e.X, e.Y});
            box.add(e);
        }
        o.minX = box.e.MinX;
        o.maxX = box.e.MaxX;
        o.minY = box.e.MinY;
        o.maxY = box.e.MaxY;
        objects_.push_back(o);
        if (area) *area = letter == 'z' ? Ttabele::PolygonArea(vertices, t.Options.XYDecimals) : 0;
        // Bounds the memory used. The counters are kept, unlike after Flush, because only this
        // batch's own rows were written and the next held ids still follow on.
        if (vertices_.size() >= kHeldRows) {
            writePending();
            indexes_->waitAll();
        }
        return static_cast<std::int32_t>(o.id);
    }
    // Row by row, after the rows held; the ids of its rows tell where the
    // next held object goes. A chain writes o and l alone: the point
    // table's indexes may still be in the making.
    writePending();
    // StoreObject takes its ids from the tables, which makes the counters stale. Zeroed ahead of
    // the call, they stay unknown if it throws.
    nextPointId_ = nextVertexId_ = nextObjectId_ = 0;
    if (letter != 'o' && letter != 'z') indexes_->waitAll();
    // writePending may just have started builds of these two tables, and the store below writes to
    // both.
    indexes_->wait(t.O);
    indexes_->wait(t.L);
    std::copy(vertices.begin(), vertices.end(), t.Vertices.begin());
    t.VertexCount = n;
    double a = 0;
    std::int32_t idO = 0;
    try {
        idO = t.StoreObject(-1, layer, 0, letter, false, a);
    } catch (...) {
        // The buffer is shared with other users of the table, so its count is reset on failure as
        // well.
        t.VertexCount = 0;
        throw;
    }
    t.VertexCount = 0;
    // StoreObject takes no old id, so the row is found again and edited. A table without the
    // id_old column simply does not keep it.
    if (oldId && idO > 0 && t.O.hasField("id_old")) {
        Table& o = t.O;
        o.setIndex("");
        if (o.findKey({Value(idO)})) {
            o.edit();
            o.field("id_old").setInteger(*oldId);
            o.post();
        }
    }
    // The l table is taken to stand on the last vertex written: with vertex 120 and object 15, the
    // next held ones are 121 and 16. nextPointId_ stays 0, so a drawn chain that follows still
    // goes row by row, while objects on given points can be held.
    if ((letter == 'o' || letter == 'z') && idO > 0 && t.L.hasCurrent()) {
        nextVertexId_ = t.L.rowId() + 1;
        nextObjectId_ = idO + 1;
    }
    if (area) *area = a;
    return idO;
}

// Edits the row of this id or appends one. Cells whose column the set lacks are passed over, and a
// layer without a data set is left alone without an error. Held objects stay held, so a row may
// reach its set before its object reaches o.
void ImportBatch::WriteDataSetRow(std::int32_t layer, std::int32_t id, std::span<const DataSetCell> cells) {
    indexes_->waitAll();
    detail::DataSet* ds = ctx().dataSet(layer);
    if (!ds) return;
    if (ds->idField < 0)
        throw DbError(DbError::Kind::NotFound, "Brak pola Id_o w zbiorze danych " + ds->table.path());
    Table& set = ds->table;
    if (ds->find(id)) {
        set.edit();
    } else {
        set.append();
        set.field(ds->idField).setInteger(id);
    }
    try {
        for (const DataSetCell& c : cells) {
            const int f = set.fieldIndex(c.Column);
            if (f >= 0) set.field(f).setValue(c.Value);
        }
        set.post();
    } catch (...) {
        // The half-filled row is given up before the error goes on to the caller.
        set.cancel();
        throw;
    }
}

// Splits the rows into those whose id the set already has, edited one by one, and new ones,
// appended in bulk.
void ImportBatch::WriteDataSetRows(std::int32_t layer, std::span<const DataSetRow> rows) {
    if (rows.empty()) return;
    // The held rows go first, beside the indexes still being made; a data set
    // joins the transaction through the point table, so one not joined yet
    // waits for every build.
    writePending();
    if (!ctx().hasLookedUpDataSet(layer)) indexes_->waitAll();
    detail::DataSet* ds = ctx().dataSet(layer);
    if (!ds) return;
    if (ds->idField < 0)
        throw DbError(DbError::Kind::NotFound, "Brak pola Id_o w zbiorze danych " + ds->table.path());
    Table& set = ds->table;
    // A row named twice is edited the second time: row by row.
    {
        // A bulk append would make two rows of one id. With ids 5, 7, 5 the whole list goes
        // through WriteDataSetRow instead: 5 and 7 are appended, then 5 is edited, so the later
        // cells win.
        std::unordered_set<std::int32_t> seen;
        for (const DataSetRow& r : rows)
            if (!seen.insert(r.Id).second) {
                for (const DataSetRow& each : rows) WriteDataSetRow(layer, each.Id, each.Cells);
                return;
            }
    }
    // The rows the set has of those ids: by its key, or by one pass over a
    // set without one (the first of an id in its order, as find() takes it).
    std::vector<std::int64_t> existing(rows.size(), 0);
    // An empty set has nothing to look up, so every row goes straight to the append.
    const bool empty = set.openAnother(kavro::db::OpenMode::ReadOnly).recordCount() == 0;
    if (!empty && ds->keyed) {
        for (std::size_t k = 0; k < rows.size(); ++k)
            if (ds->find(rows[k].Id)) existing[k] = set.rowId();
    } else if (!empty) {
        std::unordered_map<std::int64_t, std::int64_t> rowOf;
        for (set.first(); set.hasCurrent();) {
            const kavro::db::Field f = set.field(ds->idField);
            // emplace leaves an id already present as it is, which is what keeps the first row of
            // it.
            if (!f.isNull()) rowOf.emplace(f.asInteger(), set.rowId());
            set.next();
            if (set.eof()) break;
        }
        for (std::size_t k = 0; k < rows.size(); ++k)
            if (const auto it = rowOf.find(rows[k].Id); it != rowOf.end()) existing[k] = it->second;
    }
    // Column names are looked up once for the whole load. A name the set lacks is remembered too,
    // with its negative index, and its cells are skipped.
    std::unordered_map<std::string, int> columns;
    const auto column = [&](const std::string& name) {
        const auto it = columns.find(name);
        if (it != columns.end()) return it->second;
        return columns.emplace(name, set.fieldIndex(name)).first->second;
    };
    const auto fill = [&](const DataSetRow& r) {
        for (const DataSetCell& c : r.Cells)
            if (const int f = column(c.Column); f >= 0) set.field(f).setValue(c.Value);
    };
    std::vector<std::size_t> appended;
    for (std::size_t k = 0; k < rows.size(); ++k) {
        // 0 marks an id for which the set has no row.
        if (existing[k] == 0) {
            appended.push_back(k);
            continue;
        }
        // A row that can no longer be found is passed over; it is not appended instead.
        if (!set.findRowId(existing[k])) continue;
        set.edit();
        try {
            fill(rows[k]);
            set.post();
        } catch (...) {
            set.cancel();
            throw;
        }
    }
    if (appended.empty()) return;
    // j counts within appended, not within rows: if rows 0 and 2 of four exist already, appended
    // is {1, 3} and j = 1 writes rows[3].
    appendBulk(set, static_cast<int>(appended.size()), [&](int j) {
        const DataSetRow& r = rows[appended[static_cast<std::size_t>(j)]];
        set.field(ds->idField).setInteger(r.Id);
        fill(r);
    });
    // The append may have started a rebuild of this set. Waiting here leaves the set ready for use
    // and brings out a failed build at once.
    indexes_->waitAll();
}

// Looks the data set up ahead of time. Once that is done, WriteDataSetRows for this layer no
// longer has to wait for all builds before it opens the set.
void ImportBatch::JoinDataSet(std::int32_t layer) {
    if (ctx().hasLookedUpDataSet(layer)) return;
    indexes_->waitAll();
    ctx().dataSet(layer);
}

// Held points are written first so that their ids can be found. Ids without a row are skipped, and
// points already on the layer are not written again.
void ImportBatch::MovePointsToLayer(std::span<const std::int32_t> pointIds, std::int32_t layer) {
    Flush();
    Table& p = points();
    const int w = p.fieldIndex("Warstwa");
    for (std::int32_t id : pointIds) {
        if (!p.findRowId(id)) continue;
        if (p.field(w).asInteger() == layer) continue;
        p.edit();
        p.field(w).setInteger(layer);
        p.post();
    }
}

// With a number the row is complete at its first post; without one, FinishNewPointRow finishes it
// after the post.
std::int32_t ImportBatch::AddVertexPoint(double x, double y, double h, const std::string& number) {
    Flush();
    Table& p = points();
    p.append();
    p.field("Ozn").setBool(false);
    p.field("Numer").setString(number);
    p.field("Kod").setInteger(-1);
    p.field("X").setFloat(x);
    p.field("Y").setFloat(y);
    p.field("H").setFloat(heightOrNone(h));
    p.field("Warstwa").setInteger(1);
    if (p.hasField("kolor")) p.field("kolor").setInteger(-1);
    if (p.hasField("kat")) p.field("kat").setFloat(0);
    if (!number.empty()) {
        // A numbered vertex point is an ordinary point: pomoc 0, not the
        // Id_p the grid gives rows typed into it.
        p.field("pomoc").setInteger(0);
        p.field("sort").setInteger(::NumberSortValue(number));
    }
    p.post();
    if (number.empty()) FinishNewPointRow(p);
    return static_cast<std::int32_t>(p.rowId());
}

std::vector<std::int32_t> ImportBatch::AddHelperPoints(std::span<const Spot> spots) {
    Flush();
    std::vector<std::int32_t> ids;
    if (spots.empty()) return ids;
    ids.reserve(spots.size());
    Table& points = this->points();
    // The Ids the rows will get, so that each is written once with its number
    // "@<Id_p>"; checked afterwards, and mended row by row when the table gave
    // others.
    std::int64_t last = 0;
    {
        Table p = points.openAnother(kavro::db::OpenMode::ReadOnly);
        p.setIndex("");
        p.last();
        // In an empty table last stays 0, so the first point is expected to be "@1".
        if (p.hasCurrent()) last = p.field("Id_p").asInteger();
    }
    const int iOzn = points.fieldIndex("Ozn"), iNumer = points.fieldIndex("Numer"), iKod = points.fieldIndex("Kod"),
              iX = points.fieldIndex("X"), iY = points.fieldIndex("Y"), iH = points.fieldIndex("H"),
              iW = points.fieldIndex("Warstwa"), iPomoc = points.fieldIndex("pomoc"),
              iSort = points.fieldIndex("sort"), iKolor = points.fieldIndex("kolor"), iKat = points.fieldIndex("kat");
    const std::size_t n = spots.size();
    // A large load into a small table: its secondary indexes made once at
    // the end.
    const bool rebuild = worthRebuild(points, n);
    if (rebuild) points.dropSecondaryIndexes();
    for (std::size_t done = 0; done < n;) {
        const int count = static_cast<int>(std::min<std::size_t>(kHelperRowsPerStatement, n - done));
        // With 40 as the last id, three spots are written as "@41" to "@43". If the table then
        // stands on 52, start is 52 - 3 + 1 = 50, which is not 41, and the rows are renumbered
        // "@50" to "@52".
        const std::int64_t first = last + 1;
        points.appendRows(count, [&](int k) {
            const Spot& q = spots[done + static_cast<std::size_t>(k)];
            const std::string number = "@" + std::to_string(first + k);
            points.field(iOzn).setBool(false);
            points.field(iNumer).setString(number);
            points.field(iKod).setInteger(-1);
            points.field(iX).setFloat(q.X);
            points.field(iY).setFloat(q.Y);
            points.field(iH).setFloat(heightOrNone(q.H));
            points.field(iW).setInteger(1);
            points.field(iPomoc).setInteger(kavro::store::HelperPointMark);
            if (iSort >= 0) points.field(iSort).setInteger(::NumberSortValue(number));
            if (iKolor >= 0) points.field(iKolor).setInteger(-1);
            if (iKat >= 0) points.field(iKat).setFloat(0);
        });
        // After the append the table stands on the last new row; the ids of one part are taken to
        // be consecutive, so the first follows from the count.
        const std::int64_t end = points.rowId();
        const std::int64_t start = end - count + 1;
        if (start != first) {
            for (int k = 0; k < count; ++k) {
                if (!points.findRowId(start + k)) continue;
                const std::string number = "@" + std::to_string(start + k);
                points.edit();
                points.field(iNumer).setString(number);
                if (iSort >= 0) points.field(iSort).setInteger(::NumberSortValue(number));
                points.post();
            }
        }
        for (int k = 0; k < count; ++k) ids.push_back(static_cast<std::int32_t>(start + k));
        // The next part is foretold from the id really reached, so a jump in the numbering is
        // mended only in the part where it happens.
        last = end;
        done += static_cast<std::size_t>(count);
    }
    if (rebuild) indexes_->start(points);
    return ids;
}

// writePending adds no data set rows, so objects of a layer that has such a set must not be held
// as drawn chains or circles. The answer is kept per layer for the life of the batch, so opis and
// the file are asked once.
bool ImportBatch::hasObjectDataSet(std::int32_t layer) {
    if (auto it = objectDataSets_.find(layer); it != objectDataSets_.end()) return it->second;
    bool has = false;
    {
        Table opis = table_.Opis.openAnother(kavro::db::OpenMode::ReadOnly);
        has = opis.findKey({Value(layer)}) && opis.field("Zbior").asBool() && !opis.field("Typ_z").asBool();
    }
    has = has && kavro::db::tableExists(kavro::store::TableFilePath(table_.MapFolder(), std::to_string(layer)));
    objectDataSets_[layer] = has;
    return has;
}

// As StorePolyline stores it, row by row; the ids of the rows tell where the
// next chain's rows go.
std::int32_t ImportBatch::storeChainByRows(char letter, std::int32_t layer, std::span<const Spot> vertices) {
    Flush();
    Ttabele& t = table_;
    Table& points = this->points();
    // The points go in first, because each vertex has to carry the id of its own point.
    std::int64_t lastPoint = 0;
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        DrawnVertex v;
        v.X = vertices[i].X;
        v.Y = vertices[i].Y;
        v.H = vertices[i].H;
        lastPoint = detail::appendDrawnPoint(points, v, false, vertexLayer_);
        t.Vertices[i] = {static_cast<std::int32_t>(lastPoint), v.X, v.Y, 0};
    }
    t.VertexCount = static_cast<int>(vertices.size());
    double area = 0;
    std::int32_t idO = 0;
    try {
        idO = t.StoreObject(-1, layer, 0, letter, true, area);
    } catch (...) {
        t.VertexCount = 0;
        throw;
    }
    t.VertexCount = 0;
    // With point 30, vertex 80 and object 12 written last, the next chain is held from 31, 81 and
    // 13. For a layer with a data set the counters stay 0, and the next chain goes by rows as
    // well.
    if (!hasObjectDataSet(layer) && t.L.hasCurrent()) {
        nextPointId_ = lastPoint + 1;
        nextVertexId_ = t.L.rowId() + 1;
        nextObjectId_ = idO + 1;
    }
    return idO;
}

// Held only when all three counters are known, the letter is o or z with an allowed number of
// vertices, and the layer has no object data set; otherwise written at once, which may set the
// counters for the next call.
std::int32_t ImportBatch::StoreDrawnChain(char letter, std::int32_t layer, std::span<const Spot> vertices) {
    if (vertices.size() > static_cast<std::size_t>(Ttabele::MaxVertices))
        throw DbError(DbError::Kind::Range, "Obiekt ma więcej niż " + std::to_string(Ttabele::MaxVertices) +
                                                " wierzchołków.");
    // Looked up once per batch, 0 meaning not yet asked: the layer for code -1, the code
    // writePending gives the new points.
    if (vertexLayer_ == 0) vertexLayer_ = detail::codeLayer(ctx(), -1);
    const kavro::store::EntryBounds bounds = kavro::store::StoreEntryBounds(letter);
    const auto n = static_cast<int>(vertices.size());
    if ((letter != 'o' && letter != 'z') || n < bounds.MinEntries || n > bounds.MaxEntries || nextObjectId_ == 0 ||
        nextPointId_ == 0 || nextVertexId_ == 0 || hasObjectDataSet(layer))
        return storeChainByRows(letter, layer, vertices);
    PendingObject o{nextObjectId_++, nextVertexId_, letter, layer, 0, 0, 0, 0};
    ExtentAccumulator box;
    for (int k = 0; k < n; ++k) {
        const Spot& q = vertices[static_cast<std::size_t>(k)];
        // Unlike storeObject, every vertex makes a point of its own, so the point and vertex
        // counters move together. The links between vertices follow the same rule as there.
        const std::int64_t id = nextPointId_++;
        pending_.push_back({id, q, vertexLayer_});
        const std::int64_t v = nextVertexId_++;
        vertices_.push_back({v, id, k + 1 < n ? v + 1 : letter == 'z' ? o.chain : 0, q.X, q.Y});
        box.add(q.X, q.Y);
    }
    o.minX = box.e.MinX;
    o.maxX = box.e.MaxX;
    o.minY = box.e.MinY;
    o.maxY = box.e.MaxY;
    objects_.push_back(o);
    if (pending_.size() >= kHeldRows) {
        writePending();
        indexes_->waitAll();
    }
    return static_cast<std::int32_t>(o.id);
}

// A circle is one centre point and one object e, without vertices. Held when the object and point
// counters are known and the layer has no object data set.
std::int32_t ImportBatch::StoreDrawnCircle(std::int32_t layer, double x, double y, double r) {
    if (nextObjectId_ == 0 || nextPointId_ == 0 || hasObjectDataSet(layer)) {
        // Row by row; the ids of its rows tell where the next ones go.
        const std::int64_t nextVertex = nextVertexId_;
        Flush();
        DrawnVertex centre;
        centre.X = x;
        centre.Y = y;
        DrawingStyle style;
        style.LineType = 0;
        const StoredDrawing stored = StoreCircle(table_, layer, &centre, x, y, r, style);
        // Only when exactly one point was added does its id tell where the next one goes;
        // otherwise the counters stay 0.
        if (!hasObjectDataSet(layer) && stored.NewPoints.size() == 1) {
            nextPointId_ = stored.NewPoints[0] + 1;
            nextObjectId_ = stored.IdO + 1;
            nextVertexId_ = nextVertex;  // a circle writes no l rows
        }
        return stored.IdO;
    }
    const std::int64_t point = nextPointId_++;
    pending_.push_back({point, Spot{x, y, 1e20}, 1});
    // The chain field of a circle holds the centre's point id, not a vertex id. The extent is the
    // centre plus and minus r: centre (100, 50) with r = 5 gives 95 to 105 and 45 to 55.
    const PendingObject o{nextObjectId_++, point, 'e', layer, x - r, x + r, y - r, y + r};
    objects_.push_back(o);
    if (pending_.size() >= kHeldRows) {
        writePending();
        indexes_->waitAll();
    }
    return static_cast<std::int32_t>(o.id);
}

// Called ahead of everything that lets the tables give out ids or reads rows that may still be
// held.
void ImportBatch::Flush() {
    writePending();
    indexes_->waitAll();
    // Rows written by others come next: the next chain asks the counters again.
    nextPointId_ = nextVertexId_ = nextObjectId_ = 0;
}

// Writes points, then vertices, then objects, so that each row refers to rows already in. The
// counters are left alone, so holding can go on, but index builds may still be running on return
// and the caller has to wait for them where it needs the tables.
void ImportBatch::writePending() {
    Ttabele& t = table_;
    if (!pending_.empty()) {
        Table& points = this->points();
        const int iId = points.fieldIndex("Id_p"), iOzn = points.fieldIndex("Ozn"),
                  iNumer = points.fieldIndex("Numer"), iKod = points.fieldIndex("Kod"), iX = points.fieldIndex("x"),
                  iY = points.fieldIndex("y"), iH = points.fieldIndex("h"), iSnum = points.fieldIndex("snum"),
                  iW = points.fieldIndex("warstwa"), iPomoc = points.fieldIndex("pomoc");
        appendBulk(points, static_cast<int>(pending_.size()), [&](int k) {
            const PendingPoint& p = pending_[static_cast<std::size_t>(k)];
            // The id promised when the point was held is written explicitly, because the held
            // vertices and circles already name it.
            points.field(iId).setInteger(p.id);
            points.field(iOzn).setBool(false);
            points.field(iNumer).setString("@" + std::to_string(p.id));
            points.field(iKod).setInteger(-1);
            points.field(iX).setFloat(p.at.X);
            points.field(iY).setFloat(p.at.Y);
            points.field(iH).setFloat(p.at.H);
            points.field(iSnum).setString("");
            points.field(iW).setInteger(p.layer);
            points.field(iPomoc).setInteger(kavro::store::HelperPointMark);
        });
        pending_.clear();
    }
    if (!vertices_.empty()) {
        Table& l = t.L;
        l.setIndex("");
        const int iId = l.fieldIndex("Id"), iP = l.fieldIndex("Id_p"), iX = l.fieldIndex("x"), iY = l.fieldIndex("y"),
                  iNext = l.fieldIndex("Next");
        appendBulk(l, static_cast<int>(vertices_.size()), [&](int k) {
            const PendingVertex& v = vertices_[static_cast<std::size_t>(k)];
            l.field(iId).setInteger(v.id);
            l.field(iP).setInteger(v.pointId);
            l.field(iX).setFloat(v.x);
            l.field(iY).setFloat(v.y);
            l.field(iNext).setInteger(v.next);
        });
        vertices_.clear();
    }
    if (!objects_.empty()) {
        Table& o = t.O;
        o.setIndex("");
        const int iId = o.fieldIndex("Id_o"), iTyp = o.fieldIndex("Typ"), iW = o.fieldIndex("Warstwa"),
                  iChain = o.fieldIndex("Id"), iMaxX = o.fieldIndex("Max_x"), iMaxY = o.fieldIndex("Max_y"),
                  iMinX = o.fieldIndex("Min_x"), iMinY = o.fieldIndex("Min_y"), iTypL = o.fieldIndex("Typ_l"),
                  iT = o.fieldIndex("t"), iKolor = o.fieldIndex("kolor"), iOld = o.fieldIndex("id_old");
        appendBulk(o, static_cast<int>(objects_.size()), [&](int k) {
            const PendingObject& r = objects_[static_cast<std::size_t>(k)];
            o.field(iId).setInteger(r.id);
            o.field(iTyp).setString(std::string(1, r.letter));
            o.field(iW).setInteger(r.layer);
            // The first vertex of a chain, or the centre point of a circle.
            o.field(iChain).setInteger(r.chain);
            o.field(iMaxX).setFloat(r.maxX);
            o.field(iMaxY).setFloat(r.maxY);
            o.field(iMinX).setFloat(r.minX);
            o.field(iMinY).setFloat(r.minY);
            o.field(iTypL).setInteger(0);
            // These three columns are filled only where the table has them, and id_old only for
            // objects that came with an old id.
            if (iT >= 0) o.field(iT).setBool(false);
            if (iKolor >= 0) o.field(iKolor).setInteger(-1);
            if (iOld >= 0 && r.oldId) o.field(iOld).setInteger(*r.oldId);
        });
        objects_.clear();
    }
}

// Writes each group's mark into the ozn column of its data set rows and of its objects. Without a
// map, or without that column in o, the objects are skipped; a data set lacking it is an error,
// raised before anything is written. A row named in two groups ends with the later mark.
void SetDataSetMarks(Ttabele& table, std::int32_t layer, std::span<const DataSetMarks> groups) {
    const bool objects = detail::hasMap(table) && table.O.isOpen() && table.O.hasField("ozn");
    detail::EditContext ctx(table, detail::EditContext::Scopes::OnWrite);
    detail::DataSet* ds = nullptr;
    bool anyRows = false;
    for (const DataSetMarks& g : groups) anyRows = anyRows || !g.Rows.empty();
    // The data set is opened only when some group names rows in it.
    if (anyRows) ds = ctx.dataSet(layer);
    const int setField = ds ? ds->table.fieldIndex("ozn") : -1;
    if (anyRows && ds && setField < 0)
        throw DbError(DbError::Kind::NotFound, "Brak pola Ozn w zbiorze danych " + ds->table.path());
    const int objectField = objects ? table.O.fieldIndex("ozn") : -1;
    for (const DataSetMarks& g : groups) {
        if (setField >= 0 && !g.Rows.empty()) ds->table.setFieldForRows(setField, g.Rows, Value(g.Mark));
        if (objectField >= 0 && !g.Objects.empty()) {
            // The context was made with Scopes::OnWrite, so it is told of the table before the
            // first change to it.
            ctx.writing(table.O);
            table.O.setFieldForRows(objectField, g.Objects, Value(g.Mark));
        }
    }
    ctx.commit();
}

// Deletes the objects and their data set rows under one commit, so an error at any id leaves all
// of them in place. Without a map nothing happens.
void DeleteDataSetObjects(Ttabele& table, std::int32_t layer, std::span<const std::int32_t> ids) {
    if (!detail::hasMap(table)) return;
    detail::requireWritable(table);
    detail::EditContext ctx(table);
    for (std::int32_t id : ids) {
        detail::deleteObject(ctx, id, true, true);
        detail::DataSet* ds = ctx.dataSet(layer);
        // Looked up only after deleteObject has run, so an id that has no row by then is no error.
        if (ds && ds->find(id)) ds->table.deleteRow();
    }
    ctx.commit();
}

}  // namespace kavro::edits
