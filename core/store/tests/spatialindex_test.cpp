// The spatial indexes of a table's map rows follow its edits: after each kind
// of change they answer as an index built afresh from the files would, and
// the changes that can be told row by row are taken without reading the
// table whole. The vertex-row cache drops just the readings that hold a
// changed row.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <random>
#include <tuple>

#include "core/store/spatialindex.h"
#include "store_fixture.h"

namespace store_test {
namespace {

using kavro::store::GetMapIndex;
using kavro::store::MapIndex;
using kavro::store::MapIndexBuildCount;
using kavro::store::MapIndexEntry;
using kavro::store::MapIndexKind;

constexpr MapIndexKind kKinds[] = {MapIndexKind::Objects, MapIndexKind::Texts, MapIndexKind::Points,
                                   MapIndexKind::Segments};

using EntryFields = std::tuple<std::int64_t, double, double, double, double, std::int32_t, std::int32_t,
                               std::int32_t, std::int32_t, std::int32_t, std::int32_t, char, std::int32_t,
                               std::int32_t, double, double, std::string>;

std::vector<EntryFields> fieldsOf(const std::vector<const MapIndexEntry*>& entries) {
    std::vector<EntryFields> out;
    for (const MapIndexEntry* e : entries)
        out.emplace_back(e->RowId, e->MinX, e->MinY, e->MaxX, e->MaxY, e->Layer, e->Id, e->LineType, e->Pattern,
                         e->PatternColour, e->Colour, e->Letter, e->Code, e->Helper, e->Angle, e->Height, e->Number);
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<std::int64_t> rowsIn(const MapIndex& index, double xmin, double ymin, double xmax, double ymax) {
    std::vector<const MapIndexEntry*> found;
    index.Search(xmin, ymin, xmax, ymax, found);
    std::vector<std::int64_t> out;
    for (const MapIndexEntry* e : found) out.push_back(e->RowId);
    std::sort(out.begin(), out.end());
    return out;
}

class SpatialIndexTest : public StoreFixture {
public:
    void SetUp() override {
        StoreFixture::SetUp();
        makeTableWithMap();
        std::vector<PointRow> points;
        for (int k = 0; k < 40; ++k) points.push_back({std::to_string(k + 1), 10.0 * k, 5.0 * (k % 7), -1, 0, 1});
        addPoints(pointFile(), points);
        open();
        for (int k = 0; k < 30; ++k) {
            const double x = 20.0 * (k % 6), y = 20.0 * (k / 6);
            objectIds.push_back(object(k % 2 ? 'o' : 'z', 1 + k % 3, {{x, y}, {x + 5, y}, {x + 5, y + 4}}));
            textIds.push_back(text(1 + k % 2, x + 1, y + 1));
            segmentIds.push_back(segment(x, y, x + 3, y + 8, k % 3 ? 'd' : 'u'));
        }
        Table p = t().Points.openAnother();
        p.setIndex("");
        for (p.first(); !p.eof(); p.next()) pointIds.push_back(p.rowId());
        ASSERT_EQ(pointIds.size(), 40u);
    }
    void TearDown() override {
        table_.reset();
        StoreFixture::TearDown();
    }

    Ttabele& t() { return *table_; }
    void open() {
        table_ = list().AcquireTable("T1");
        ASSERT_TRUE(table_);
    }
    // Closes the table's files, so that the next index is built from them.
    void reopen() {
        list().ReleaseTable(table_.get());
        table_.reset();
        open();
    }

    std::int32_t object(char typ, std::int32_t layer, std::initializer_list<std::pair<double, double>> at) {
        int n = 0;
        for (auto [x, y] : at) t().Vertices[static_cast<std::size_t>(n++)] = {-1, x, y, 0};
        t().VertexCount = n;
        double area = 0;
        return t().StoreObject(-1, layer, 257, typ, false, area);
    }
    std::int64_t text(std::int32_t layer, double x, double y) {
        Table n = t().N.openAnother();
        n.append();
        n["Warstwa"].setInteger(layer);
        n["X"].setFloat(x);
        n["Y"].setFloat(y);
        n["Napis"].setString("T");
        n["Min_x"].setFloat(x);
        n["Min_y"].setFloat(y);
        n["Max_x"].setFloat(x + 2);
        n["Max_y"].setFloat(y + 6);
        n.post();
        return n.rowId();
    }
    std::int64_t segment(double x1, double y1, double x2, double y2, char typ) {
        Table cz = t().CZ.openAnother();
        cz.append();
        cz["Id_p1"].setInteger(0);
        cz["Id_p2"].setInteger(0);
        cz["x1"].setFloat(x1);
        cz["y1"].setFloat(y1);
        cz["x2"].setFloat(x2);
        cz["y2"].setFloat(y2);
        cz["Typ"].setString(std::string(1, typ));
        cz.post();
        return cz.rowId();
    }
    // Edits the row `id` of `table` through a cursor of its own.
    static void editRow(const Table& table, std::int64_t id, const std::function<void(Table&)>& change) {
        Table c = table.openAnother();
        ASSERT_TRUE(c.findRowId(id));
        c.edit();
        change(c);
        c.post();
    }
    static void deleteRow(const Table& table, std::int64_t id) {
        Table c = table.openAnother();
        ASSERT_TRUE(c.findRowId(id));
        c.deleteRow();
    }

    // What each index holds now, and what indexes built afresh hold.
    std::vector<std::vector<EntryFields>> current() {
        std::vector<std::vector<EntryFields>> out;
        for (MapIndexKind k : kKinds) out.push_back(fieldsOf(GetMapIndex(t(), k)->Entries()));
        return out;
    }
    std::vector<std::vector<EntryFields>> afresh() {
        reopen();
        const std::uint64_t builds = MapIndexBuildCount();
        auto out = current();
        EXPECT_EQ(MapIndexBuildCount(), builds + 4);
        return out;
    }

    // Row ids of what SetUp made, in the order made.
    std::vector<std::int64_t> objectIds, textIds, pointIds, segmentIds;

    std::shared_ptr<Ttabele> table_;
};

struct EditCase {
    const char* what;
    std::function<void(SpatialIndexTest&, Ttabele&)> edit;
};

// Every kind of row change of the four tables.
std::vector<EditCase> editCases() {
    using S = SpatialIndexTest;
    return {
        {"new object", [](S& s, Ttabele&) { s.object('z', 2, {{500, 500}, {510, 500}, {510, 505}}); }},
        {"object moved",
         [](S& s, Ttabele& t) {
             S::editRow(t.O, s.objectIds[2], [](Table& o) {
                 o["Min_x"].setFloat(900);
                 o["Max_x"].setFloat(905);
             });
         }},
        {"object recoloured, retyped and put on another layer",
         [](S& s, Ttabele& t) {
             S::editRow(t.O, s.objectIds[3], [](Table& o) {
                 o["kolor"].setInteger(0x123456);
                 o["Warstwa"].setInteger(7);
                 o["Typ"].setString("b");
             });
         }},
        {"object hidden by the display range",
         [](S& s, Ttabele& t) { S::editRow(t.O, s.objectIds[4], [](Table& o) { o["wyb"].setBool(true); }); }},
        {"object deleted", [](S& s, Ttabele& t) { S::deleteRow(t.O, s.objectIds[5]); }},
        {"new text", [](S& s, Ttabele&) { s.text(3, -50, -50); }},
        {"text moved", [](S& s, Ttabele& t) { S::editRow(t.N, s.textIds[1], [](Table& n) { n["Max_y"].setFloat(300); }); }},
        {"text deleted", [](S& s, Ttabele& t) { S::deleteRow(t.N, s.textIds[6]); }},
        {"new point",
         [](S&, Ttabele& t) {
             Table p = t.Points.openAnother();
             p.append();
             p["Numer"].setString("N1");
             p["x"].setFloat(-7);
             p["y"].setFloat(-8);
             p["Kod"].setInteger(4);
             p["kat"].setFloat(33);
             p.post();
         }},
        {"point moved and renumbered",
         [](S& s, Ttabele& t) {
             S::editRow(t.Points, s.pointIds[8], [](Table& p) {
                 p["x"].setFloat(1234);
                 p["Numer"].setString("X9");
                 p["h"].setFloat(101.5);
             });
         }},
        {"point left without coordinates",
         [](S& s, Ttabele& t) { S::editRow(t.Points, s.pointIds[9], [](Table& p) { p["y"].setFloat(kavro::store::NoValue); }); }},
        {"point deleted", [](S& s, Ttabele& t) { S::deleteRow(t.Points, s.pointIds[10]); }},
        {"new segment", [](S& s, Ttabele&) { s.segment(-1, -1, -30, -40, 'w'); }},
        {"segment moved and retyped",
         [](S& s, Ttabele& t) {
             S::editRow(t.CZ, s.segmentIds[1], [](Table& cz) {
                 cz["x2"].setFloat(-300);
                 cz["Typ"].setString("w");
             });
         }},
        {"segment deleted", [](S& s, Ttabele& t) { S::deleteRow(t.CZ, s.segmentIds[2]); }},
        {"edits rolled back",
         [](S& s, Ttabele& t) {
             Table o = t.O.openAnother();
             kavro::db::Transaction tx(o);
             ASSERT_TRUE(o.findRowId(s.objectIds[7]));
             o.edit();
             o["Max_y"].setFloat(777);
             o.post();
             s.object('o', 1, {{-90, -90}, {-80, -80}});
             // Asked while the changes are pending, the index shows them ...
             EXPECT_EQ(rowsIn(*GetMapIndex(t, MapIndexKind::Objects), -1000, 770, 1000, 800),
                       std::vector<std::int64_t>{s.objectIds[7]});
             EXPECT_EQ(rowsIn(*GetMapIndex(t, MapIndexKind::Objects), -100, -100, -70, -70).size(), 1u);
             tx.rollback();
             // ... and no longer once they are undone.
         }},
    };
}

// Each change on its own: the indexes follow it without being built again
// and hold what a new build finds.
TEST_F(SpatialIndexTest, EveryKindOfEditIsFollowedRowByRow) {
    for (const EditCase& c : editCases()) {
        SCOPED_TRACE(c.what);
        auto base = afresh();
        EXPECT_EQ(current(), base);
        const std::uint64_t builds = MapIndexBuildCount();
        c.edit(*this, t());
        const auto followed = current();
        EXPECT_EQ(MapIndexBuildCount(), builds);
        EXPECT_EQ(followed, afresh());
        if (std::string(c.what) != "edits rolled back") {
            EXPECT_NE(followed, base);
        }
    }
}

// All of them one after another, each followed by the indexes that pile up
// the changes since their one build.
TEST_F(SpatialIndexTest, ChangesPileUpOnOneBuild) {
    (void)current();
    const std::uint64_t builds = MapIndexBuildCount();
    for (const EditCase& c : editCases()) {
        c.edit(*this, t());
        (void)current();
    }
    const auto followed = current();
    EXPECT_EQ(MapIndexBuildCount(), builds);
    EXPECT_EQ(followed, afresh());
}

TEST_F(SpatialIndexTest, SearchesFindRowsWhereTheyAreNow) {
    auto objects = GetMapIndex(t(), MapIndexKind::Objects);
    ASSERT_EQ(rowsIn(*objects, 0, 0, 5, 4), std::vector<std::int64_t>{objectIds[0]});
    const std::uint64_t builds = MapIndexBuildCount();
    editRow(t().O, objectIds[0], [](Table& o) {
        o["Min_x"].setFloat(1000);
        o["Max_x"].setFloat(1005);
        o["Min_y"].setFloat(1000);
        o["Max_y"].setFloat(1004);
    });
    const std::int32_t added = object('z', 1, {{1, 1}, {2, 1}, {2, 2}});
    auto now = GetMapIndex(t(), MapIndexKind::Objects);
    EXPECT_EQ(MapIndexBuildCount(), builds);
    EXPECT_EQ(rowsIn(*now, 0, 0, 5, 4), std::vector<std::int64_t>{added});
    EXPECT_EQ(rowsIn(*now, 999, 999, 1010, 1010), std::vector<std::int64_t>{objectIds[0]});
    // An index handed out before keeps answering as it did.
    EXPECT_EQ(rowsIn(*objects, 0, 0, 5, 4), std::vector<std::int64_t>{objectIds[0]});
    EXPECT_TRUE(rowsIn(*objects, 999, 999, 1010, 1010).empty());
    // Nothing changed: the same index again.
    EXPECT_EQ(GetMapIndex(t(), MapIndexKind::Objects), now);
}

// Many changes, in one transaction and one by one, outgrow what is kept
// beside the packed tree and are packed in with it.
TEST_F(SpatialIndexTest, ManyChangesArePackedIntoTheTree) {
    (void)current();
    std::vector<PointRow> more;
    for (int k = 0; k < 3000; ++k) more.push_back({"M" + std::to_string(k), 1000.0 + k, 2000.0 - k, -1, 0, 2});
    addPoints(pointFile(), more);
    auto followed = current();
    std::vector<std::int64_t> added;
    {
        Table p = t().Points.openAnother();
        p.setIndex("");
        for (p.first(); !p.eof(); p.next())
            if (std::find(pointIds.begin(), pointIds.end(), p.rowId()) == pointIds.end()) added.push_back(p.rowId());
    }
    ASSERT_EQ(added.size(), 3000u);
    for (int k = 0; k < 2500; ++k) {
        editRow(t().Points, added[static_cast<std::size_t>(k)], [k](Table& p) { p["y"].setFloat(-1.0 * k); });
        if (k % 500 == 0) (void)GetMapIndex(t(), MapIndexKind::Points);
    }
    const std::uint64_t builds = MapIndexBuildCount();
    followed = current();
    EXPECT_EQ(MapIndexBuildCount(), builds);
    EXPECT_EQ(followed, afresh());
    ASSERT_EQ(followed[2].size(), 3040u);
}

// What cannot be told row by row makes the index be built again: a table
// emptied by one statement, a statement run on another connection of the
// file (one that names two tables).
TEST_F(SpatialIndexTest, ChangesNotToldRowByRowRebuildTheIndex) {
    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"table emptied",
         [this] { kavro::db::Query(project()).exec("DELETE FROM " + kavro::db::quoteTableName("T1.map/n.db")); }},
        {"statement over two tables",
         [this] {
             kavro::db::Query(project()).exec("UPDATE " + kavro::db::quoteTableName("T1.map/o.db") +
                                              " SET Max_x = Max_x + 100 WHERE Id_o IN (SELECT Id_p FROM " +
                                              kavro::db::quoteTableName("T1.db") + ")");
         }},
    };
    for (const auto& [what, change] : cases) {
        SCOPED_TRACE(what);
        auto before = current();
        const std::uint64_t builds = MapIndexBuildCount();
        change();
        const auto now = current();
        EXPECT_GT(MapIndexBuildCount(), builds);
        EXPECT_NE(now, before);
        EXPECT_EQ(now, afresh());
    }
}

TEST_F(SpatialIndexTest, VertexReadingsWithChangedRowsAreDropped) {
    auto cache = kavro::store::GetVertexRowCache(t());
    ASSERT_TRUE(cache);
    // Readings of the chains of the first three objects, three rows each.
    std::vector<std::int64_t> first;
    for (int k = 0; k < 3; ++k) {
        Table o = t().O.openAnother();
        ASSERT_TRUE(o.findRowId(objectIds[static_cast<std::size_t>(k)]));
        first.push_back(o["Id"].asInteger());
    }
    auto reading = [this](std::int64_t first, int count) {
        Table l = t().L.openAnother();
        std::vector<kavro::store::VertexRow> rows;
        EXPECT_TRUE(l.findRowId(first));
        for (int k = 0; k < count; ++k, l.next())
            rows.push_back({l.rowId(), l["x"].asFloat(), l["y"].asFloat(), l["Next"].asInteger()});
        return rows;
    };
    for (std::int64_t f : first) cache->Keep(f, reading(f, 3));
    EXPECT_EQ(cache->RowCount(), 9u);
    editRow(t().L, first[1] + 1, [](Table& l) { l["x"].setFloat(-5); });
    EXPECT_EQ(kavro::store::GetVertexRowCache(t()), cache);
    EXPECT_TRUE(cache->Find(first[0]));
    EXPECT_FALSE(cache->Find(first[1]));
    EXPECT_TRUE(cache->Find(first[2]));
    EXPECT_EQ(cache->RowCount(), 6u);
    // A new chain after the others leaves them.
    object('o', 1, {{0, 0}, {1, 1}});
    EXPECT_EQ(kavro::store::GetVertexRowCache(t()), cache);
    EXPECT_TRUE(cache->Find(first[0]));
    EXPECT_TRUE(cache->Find(first[2]));
    // l emptied at once: nothing of it is kept.
    kavro::db::Query(project()).exec("DELETE FROM " + kavro::db::quoteTableName("T1.map/l.db"));
    auto after = kavro::store::GetVertexRowCache(t());
    ASSERT_TRUE(after);
    EXPECT_FALSE(after->Find(first[0]));
    EXPECT_FALSE(after->Find(first[2]));
}

}  // namespace
}  // namespace store_test

namespace store_test {
namespace {

// Many readings kept, replaced and dropped in a random order: the cache
// answers as a plain map of the readings would, row counts included.
TEST(VertexRowCache, AnswersAsAMapOfItsReadingsThroughKeepsAndDrops) {
    using kavro::store::VertexRow;
    kavro::store::VertexRowCache cache;
    std::map<std::int64_t, std::vector<VertexRow>> model;
    std::mt19937 rng(3);
    auto any = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    auto reading = [&](std::int64_t first, int count) {
        std::vector<VertexRow> rows;
        for (int k = 0; k < count; ++k) rows.push_back({first + k, double(first), double(k), k + 1 < count ? first + k + 1 : 0});
        return rows;
    };
    auto check = [&] {
        std::size_t rows = 0;
        for (const auto& [first, kept] : model) {
            rows += kept.size();
            const std::vector<VertexRow>* found = cache.Find(first);
            ASSERT_TRUE(found) << first;
            ASSERT_EQ(found->size(), kept.size()) << first;
            EXPECT_EQ(found->back().RowId, kept.back().RowId) << first;
        }
        EXPECT_EQ(cache.RowCount(), rows);
    };
    for (int round = 0; round < 40; ++round) {
        // Chains of up to 12 rows starting every 16 Ids, some read longer again.
        for (int i = 0; i < 300; ++i) {
            const std::int64_t first = 16 * any(0, 2000);
            auto rows = reading(first, any(1, 12));
            auto& kept = model[first];
            if (rows.size() > kept.size()) kept = rows;
            cache.Keep(first, std::move(rows));
        }
        // Rows changed: the readings holding them go, the others stay.
        std::vector<std::int64_t> changed;
        for (int i = 0; i < 40; ++i) changed.push_back(any(0, 16 * 2000 + 16));
        std::sort(changed.begin(), changed.end());
        cache.Forget(changed);
        for (std::int64_t row : changed)
            for (auto it = model.begin(); it != model.end();) {
                if (it->first <= row && row <= it->second.back().RowId) it = model.erase(it);
                else ++it;
            }
        ASSERT_NO_FATAL_FAILURE(check()) << "round " << round;
        for (int i = 0; i < 50; ++i) {
            const std::int64_t first = 16 * any(0, 2000) + 1;  // never a first row
            EXPECT_FALSE(cache.Find(first)) << first;
        }
    }
}

}  // namespace
}  // namespace store_test
