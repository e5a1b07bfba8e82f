// What importers write through an import batch (points with their own
// numbers, objects, vertex points, data-set rows) commits as a whole or not
// at all; the data-set commands' marks and deletions.
#include "core/edits/importedits.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "core/store/pointtable.h"
#include "platform/db/testsupport/faults.h"
#include "platform/text/codepage.h"
#include "edits_fixture.h"

namespace edits_test {
namespace {

using namespace kavro::edits;
namespace faults = kavro::db::faults;

class ImportEdits : public EditsFixture {
protected:
    void SetUp() override {
        EditsFixture::SetUp();
        addLayer(2, "budynki", "", true, false, "nazwa");
        addDataSet(2, {{"nazwa", kavro::db::FieldType::Text, 20},
                       {"pole", kavro::db::FieldType::Float},
                       {"ozn", kavro::db::FieldType::Bool}});
        insert(mapFile("owik"), {{"Kod", Value(500)}, {"Id_w", Value(2)}});
    }
    std::string text(const std::string& file, std::int64_t key, const std::string& field) {
        return fieldOf(file, key, field).asString();
    }
    std::int64_t integer(const std::string& file, std::int64_t key, const std::string& field) {
        return fieldOf(file, key, field).asInteger();
    }
    // Row counts of the point table, o, l and the data set of layer 2.
    std::vector<std::int64_t> counts() {
        return {count(pointFile()), count(mapFile("o")), count(mapFile("l")), count(dataSetFile(2))};
    }
};

TEST_F(ImportEdits, ABatchStoresPointsObjectsAndRowsTogether) {
    std::int32_t helper = 0, coded = 0, polygon = 0, line = 0;
    double area = 0;
    {
        ImportBatch batch(t());
        ImportedPoint h;
        h.Snum = "123456789012345678901234";  // longer than the field keeps
        h.Helper = true;
        h.Code = 500;
        h.Layer = 2;
        h.X = 5;
        h.Y = 6;
        helper = batch.StorePoint(h);
        ImportedPoint c;
        c.Snum = "17";
        c.Code = 500;
        c.X = 7;
        c.Y = 8;
        c.H = 101.5;
        c.Angle = 30;
        c.CodeToLayer = true;
        coded = batch.StorePoint(c);
        const std::vector<VertexEntry> ring = {at(1), at(2), at(5), at(4)};
        polygon = batch.StoreObject('z', 2, ring, &area);
        const std::vector<VertexEntry> open = {at(3), {helper, 5, 6, 0}};
        line = batch.StoreObject('o', 1, open);
        const DataSetCell first[] = {{"nazwa", Value("A")}, {"pole", Value(area)}, {"brak", Value(1)}};
        batch.WriteDataSetRow(2, polygon, first);
        // The same row again is edited, not doubled.
        const DataSetCell second[] = {{"nazwa", Value("B")}};
        batch.WriteDataSetRow(2, polygon, second);
        batch.Commit();
    }
    // The helper point: "@<Id_p>", the helper mark, its code and layer kept,
    // the file's number cut to 20 characters and sorted by it.
    EXPECT_EQ(text(pointFile(), helper, "Numer"), "@" + std::to_string(helper));
    EXPECT_EQ(integer(pointFile(), helper, "pomoc"), HelperPointMark);
    EXPECT_EQ(integer(pointFile(), helper, "Kod"), 500);
    EXPECT_EQ(integer(pointFile(), helper, "warstwa"), 2);
    EXPECT_EQ(text(pointFile(), helper, "snum"), "12345678901234567890");
    EXPECT_EQ(integer(pointFile(), helper, "sort"), ::NumberSortValue("123456789012345678901234"));
    // The coded point: no number, pomoc 0, moved to the layer of its code.
    EXPECT_EQ(text(pointFile(), coded, "Numer"), "");
    EXPECT_EQ(integer(pointFile(), coded, "pomoc"), 0);
    EXPECT_EQ(integer(pointFile(), coded, "warstwa"), 2);
    EXPECT_EQ(text(pointFile(), coded, "snum"), "17");
    EXPECT_DOUBLE_EQ(fieldOf(pointFile(), coded, "h").asFloat(), 101.5);
    EXPECT_DOUBLE_EQ(fieldOf(pointFile(), coded, "kat").asFloat(), 30);
    // The objects and the row.
    EXPECT_TRUE(hasObject(polygon));
    EXPECT_TRUE(hasObject(line));
    EXPECT_EQ(integer(mapFile("o"), polygon, "Warstwa"), 2);
    EXPECT_DOUBLE_EQ(area, 100);
    EXPECT_EQ(count(dataSetFile(2)), 1);
    EXPECT_EQ(text(dataSetFile(2), polygon, "nazwa"), "B");
    EXPECT_DOUBLE_EQ(fieldOf(dataSetFile(2), polygon, "pole").asFloat(), 100);
    EXPECT_EQ(t().VertexCount, 0);
}

TEST_F(ImportEdits, ABatchThatFailsOrIsNotCommittedWritesNothing) {
    const std::vector<std::int64_t> before = counts();
    for (const bool fail : {false, true}) {
        SCOPED_TRACE(fail ? "an object refused half-way" : "no commit");
        try {
            ImportBatch batch(t());
            ImportedPoint p;
            p.Helper = true;
            batch.StorePoint(p);
            const ImportBatch::Spot spots[] = {{1, 1, 1e20}, {2, 2, 5}};
            const std::vector<std::int32_t> helpers = batch.AddHelperPoints(spots);
            batch.AddVertexPoint(3, 3, 1e20, "77");
            const std::vector<VertexEntry> v = {{helpers[0], 1, 1, 0}, {helpers[1], 2, 2, 0}, at(9)};
            const std::int32_t idO = batch.StoreObject('z', 2, v);
            const DataSetCell cell[] = {{"nazwa", Value("X")}};
            batch.WriteDataSetRow(2, idO, cell);
            const std::int32_t moved[] = {1, 2};
            batch.MovePointsToLayer(moved, 2);
            if (fail) {
                const std::vector<VertexEntry> tooMany(Ttabele::MaxVertices + 1, at(1));
                EXPECT_THROW(batch.StoreObject('o', 1, tooMany), DbError);
                throw std::runtime_error("the import gives up");
            }
        } catch (const std::runtime_error&) {
        }
        EXPECT_EQ(counts(), before);
        EXPECT_EQ(integer(pointFile(), 1, "warstwa"), 1);
        EXPECT_EQ(t().VertexCount, 0);
    }
}

TEST_F(ImportEdits, VertexPointsGetTheirRowsAndHelperNumbersFollowTheirIds) {
    // With the last row gone the table may give other Ids than the one after
    // the highest left: the numbers follow the Ids given either way.
    deletePointRow(9);
    std::vector<std::int32_t> helpers;
    std::int32_t numbered = 0, unnumbered = 0;
    {
        ImportBatch batch(t());
        const ImportBatch::Spot spots[] = {{1, 2, 1e25}, {3, 4, 12.5}, {5, 6, -1e21}};
        helpers = batch.AddHelperPoints(spots);
        numbered = batch.AddVertexPoint(7, 8, 3, "A1");
        unnumbered = batch.AddVertexPoint(9, 10, 1e20, "");
        batch.Commit();
    }
    ASSERT_EQ(helpers.size(), 3u);
    const double heights[] = {NoValue, 12.5, NoValue};
    for (std::size_t k = 0; k < helpers.size(); ++k) {
        const std::int32_t id = helpers[k];
        if (k > 0) {
            EXPECT_GT(id, helpers[k - 1]);
        }
        EXPECT_EQ(text(pointFile(), id, "Numer"), "@" + std::to_string(id));
        EXPECT_EQ(integer(pointFile(), id, "sort"), ::NumberSortValue("@" + std::to_string(id)));
        EXPECT_EQ(integer(pointFile(), id, "pomoc"), HelperPointMark);
        EXPECT_EQ(integer(pointFile(), id, "warstwa"), 1);
        EXPECT_EQ(integer(pointFile(), id, "Kod"), -1);
        EXPECT_DOUBLE_EQ(fieldOf(pointFile(), id, "X").asFloat(), 1 + 2.0 * k);
        EXPECT_DOUBLE_EQ(fieldOf(pointFile(), id, "H").asFloat(), heights[k]);
    }
    EXPECT_EQ(text(pointFile(), numbered, "Numer"), "A1");
    EXPECT_EQ(integer(pointFile(), numbered, "pomoc"), 0);  // an ordinary point
    EXPECT_EQ(integer(pointFile(), numbered, "sort"), ::NumberSortValue("A1"));
    EXPECT_EQ(text(pointFile(), unnumbered, "Numer"), "@" + std::to_string(unnumbered));
    EXPECT_EQ(integer(pointFile(), unnumbered, "pomoc"), HelperPointMark);
}

// The o row and the chain of an object as stored: every field of o but its
// ids, and per vertex Id_p, x, y and where Next leads (k + 1, 0 for none or
// the first).
std::string objectRows(const std::string& oFile, const std::string& lFile, std::int32_t idO) {
    Table o = Table::open(oFile, OpenMode::ReadOnly);
    if (!o.findKey({Value(idO)})) return "no o row";
    std::string out;
    for (const kavro::db::FieldDef& f : o.definition().fields)
        if (!kavro::text::equalsNoCase(f.name, "Id_o") && !kavro::text::equalsNoCase(f.name, "Id"))
            out += f.name + "=" + o.field(f.name).asString() + " ";
    Table l = Table::open(lFile, OpenMode::ReadOnly);
    const std::int64_t first = o.field("Id").asInteger();
    for (std::int64_t id = first, k = 0; id != 0 && k < 100; ++k) {
        if (!l.findKey({Value(id)})) return out + "| missing l row " + std::to_string(id);
        const std::int64_t next = l.field("Next").asInteger();
        out += "| " + l.field("Id_p").asString() + " " + l.field("x").asString() + " " + l.field("y").asString() +
               " -> " + (next == 0 ? "end" : next == first ? "first" : std::to_string(next - first));
        if (next == first) break;
        id = next;
    }
    return out;
}

// The SQL indexes of a table file, name and statement, in name order.
std::string sqlIndexes(const std::string& file) {
    sqlite3* db = nullptr;
    std::string out;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, "SELECT name, sql FROM sqlite_master WHERE type = 'index' ORDER BY name", -1, &s,
                           nullptr);
        while (s && sqlite3_step(s) == SQLITE_ROW) {
            const auto* sql = sqlite3_column_text(s, 1);
            out += std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))) + ": " +
                   (sql ? reinterpret_cast<const char*>(sql) : "-") + "\n";
        }
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return out;
}

// After one object stored row by row the batch holds the next ones and
// writes them many to a statement: the same rows as the first, whatever the
// letter, and the area of a ring.
TEST_F(ImportEdits, HeldObjectsGetTheRowsOfAnObjectStoredRowByRow) {
    const std::vector<VertexEntry> ring = {at(1), at(2), at(5), at(4)};
    const std::vector<VertexEntry> open = {at(3), at(6), at(9), at(8)};
    struct Stored {
        std::int32_t idO;
        double area;
    };
    std::vector<Stored> rings, lines;
    std::int32_t before = 0, after = 0;
    {
        ImportBatch batch(t());
        before = batch.StoreObject('o', 1, open);
        for (int k = 0; k < 3; ++k) {
            Stored r{0, 0}, l{0, -1};
            r.idO = batch.StoreObject('z', 2, ring, &r.area);
            l.idO = batch.StoreObject('o', 1, open, &l.area);
            rings.push_back(r);
            lines.push_back(l);
        }
        // Rows written by the batch's other operations come after the held ones.
        const ImportBatch::Spot spot[] = {{50, 60, 1e20}};
        const std::int32_t helper = batch.AddHelperPoints(spot)[0];
        after = batch.StoreObject('o', 1, std::vector<VertexEntry>{at(1), {helper, 50, 60, 0}});
        batch.Commit();
    }
    const std::string o = mapFile("o"), l = mapFile("l");
    const std::string ringRows = objectRows(o, l, rings[0].idO), lineRows = objectRows(o, l, before);
    EXPECT_NE(ringRows.find("-> first"), std::string::npos) << ringRows;
    EXPECT_NE(lineRows.find("-> end"), std::string::npos) << lineRows;
    for (std::size_t k = 0; k < rings.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(objectRows(o, l, rings[k].idO), ringRows);
        EXPECT_EQ(objectRows(o, l, lines[k].idO), lineRows);
        EXPECT_DOUBLE_EQ(rings[k].area, 100);
        EXPECT_EQ(lines[k].area, 0);
    }
    EXPECT_EQ(rings.back().idO - before, 5);
    EXPECT_GT(after, lines.back().idO);
    EXPECT_EQ(t().VertexCount, 0);
}

// An object stored row by row after drawn chains the batch holds: the held
// rows are written first, so that it takes no id they were given.
TEST_F(ImportEdits, AnObjectAfterHeldDrawnChainsTakesTheNextIds) {
    const ImportBatch::Spot chain[] = {{100, 100, 1e20}, {110, 100, 1e20}, {110, 110, 1e20}};
    std::vector<std::int32_t> drawn;
    std::int32_t stored = 0;
    {
        ImportBatch batch(t());
        for (int k = 0; k < 3; ++k) drawn.push_back(batch.StoreDrawnChain('o', 1, chain));
        // A parcel, which the batch stores row by row.
        stored = batch.StoreObject('d', 2, std::vector<VertexEntry>{at(1), at(2), at(5), at(4)});
        batch.Commit();
    }
    for (const std::int32_t id : drawn) EXPECT_TRUE(hasObject(id)) << id;
    EXPECT_TRUE(hasObject(stored));
    EXPECT_GT(stored, drawn.back());
}

// Enough helper points to load the point table with its indexes made once:
// the table ends with every index it had and they find the rows; a batch
// given up leaves them as they were.
TEST_F(ImportEdits, ALargeLoadOfHelperPointsKeepsThePointTablesIndexes) {
    const std::string indexes = sqlIndexes(pointFile());
    ASSERT_NE(indexes.find("numer"), std::string::npos) << indexes;
    std::vector<ImportBatch::Spot> spots;
    for (int k = 0; k < 25'000; ++k) spots.push_back({1000.0 + k, 2000.0 - k, k % 2 ? 1e20 : 0.5 * k});
    const std::int64_t points = count(pointFile());
    {
        ImportBatch batch(t());
        batch.AddHelperPoints(spots);
    }
    EXPECT_EQ(count(pointFile()), points);
    EXPECT_EQ(sqlIndexes(pointFile()), indexes);
    std::vector<std::int32_t> ids;
    {
        ImportBatch batch(t());
        ids = batch.AddHelperPoints(spots);
        batch.Commit();
    }
    EXPECT_EQ(sqlIndexes(pointFile()), indexes);
    ASSERT_EQ(ids.size(), spots.size());
    Table p = Table::open(pointFile(), OpenMode::ReadOnly);
    p.setIndex("numer");
    for (const std::size_t k : {std::size_t{0}, std::size_t{12'345}, spots.size() - 1}) {
        SCOPED_TRACE(k);
        ASSERT_TRUE(p.findKey({Value("@" + std::to_string(ids[k]))}));
        EXPECT_EQ(p.rowId(), ids[k]);
        EXPECT_DOUBLE_EQ(p.field("x").asFloat(), spots[k].X);
        EXPECT_EQ(p.field("pomoc").asInteger(), HelperPointMark);
    }
}

// A bulk load of vertex points, then objects on them with their data-set
// rows: the point table's and l's indexes are made while the objects and the
// rows are written (the rows beside the point table's builds when the data
// set joined first), and each file ends with all its indexes and rows.
struct LargeImport {
    std::vector<std::int32_t> points;
    std::vector<std::int32_t> objects;
};
LargeImport writeLargeImport(ImportBatch& batch, int chains, bool joinFirst = false) {
    if (joinFirst) batch.JoinDataSet(2);
    std::vector<ImportBatch::Spot> spots;
    for (int k = 0; k < 5 * chains; ++k) spots.push_back({1000.0 + k, 2000.0 + (k % 5), 1e20});
    LargeImport r;
    r.points = batch.AddHelperPoints(spots);
    std::vector<ImportBatch::DataSetRow> rows;
    for (int c = 0; c < chains; ++c) {
        std::vector<VertexEntry> v;
        for (int k = 5 * c; k < 5 * c + 5; ++k) v.push_back({r.points[k], spots[k].X, spots[k].Y, 0});
        r.objects.push_back(batch.StoreObject('o', 2, v));
        rows.push_back({r.objects.back(), {{"nazwa", Value("d" + std::to_string(c))}}});
    }
    batch.WriteDataSetRows(2, rows);
    return r;
}

TEST_F(ImportEdits, ObjectsAndRowsWrittenWhileIndexesAreMadeKeepEveryIndex) {
    const std::string l = mapFile("l"), o = mapFile("o");
    const std::vector<std::string> files = {pointFile(), l, o, dataSetFile(2)};
    std::vector<std::string> indexes;
    for (const std::string& f : files) indexes.push_back(sqlIndexes(f));
    for (const bool joinFirst : {false, true}) {
        SCOPED_TRACE(joinFirst ? "data set joined first" : "data set joined with its rows");
        const std::vector<std::int64_t> before = counts();
        // A load at least as large as the table, so that its indexes are made again.
        const int kChains = joinFirst ? 6'000 : 5'000;
        LargeImport r;
        {
            ImportBatch batch(t());
            writeLargeImport(batch, kChains, joinFirst);
        }
        EXPECT_EQ(counts(), before);
        {
            ImportBatch batch(t());
            r = writeLargeImport(batch, kChains, joinFirst);
            // Waits for the point table's indexes.
            const std::int32_t moved[] = {r.points[7]};
            batch.MovePointsToLayer(moved, 2);
            batch.Commit();
        }
        for (std::size_t k = 0; k < files.size(); ++k) EXPECT_EQ(sqlIndexes(files[k]), indexes[k]) << files[k];
        EXPECT_EQ(counts(), (std::vector<std::int64_t>{before[0] + 5 * kChains, before[1] + kChains,
                                                      before[2] + 5 * kChains, before[3] + kChains}));
        Table p = Table::open(pointFile(), OpenMode::ReadOnly);
        p.setIndex("numer");
        ASSERT_TRUE(p.findKey({Value("@" + std::to_string(r.points[7]))}));
        EXPECT_EQ(p.rowId(), r.points[7]);
        EXPECT_EQ(p.field("warstwa").asInteger(), 2);
        Table lt = Table::open(l, OpenMode::ReadOnly);
        lt.setIndex("Id_p_l");
        ASSERT_TRUE(lt.findKey({Value(r.points.back())}));
        EXPECT_DOUBLE_EQ(lt.field("x").asFloat(), 1000.0 + 5 * kChains - 1);
        for (const int k : {0, kChains / 2, kChains - 1}) {
            SCOPED_TRACE(k);
            const auto c = static_cast<std::size_t>(k);
            const std::string rows = objectRows(o, l, r.objects[c]);
            EXPECT_NE(rows.find("| " + std::to_string(r.points[5 * c + 4]) + " "), std::string::npos) << rows;
            EXPECT_NE(rows.find("-> end"), std::string::npos) << rows;
            EXPECT_EQ(text(dataSetFile(2), r.objects[c], "nazwa"), "d" + std::to_string(c));
        }
    }
}

// The disk full while the indexes of a bulk load are being made: the import
// fails as a whole and every file keeps its rows and indexes.
class ImportEditsFullDisk : public ImportEdits {
protected:
    void SetUp() override {
        faults::install();
        ImportEdits::SetUp();
    }
    void TearDown() override {
        faults::disarm();
        ImportEdits::TearDown();
    }
};

TEST_F(ImportEditsFullDisk, AFailureBesideTheIndexBuildsFailsTheWholeImport) {
    const std::vector<std::string> files = {pointFile(), mapFile("l"), mapFile("o"), dataSetFile(2)};
    std::vector<std::string> indexes;
    for (const std::string& f : files) indexes.push_back(sqlIndexes(f));
    const std::vector<std::int64_t> before = counts();
    struct Case {
        long step;
        bool joinFirst;
    };
    for (const Case c : {Case{1, false}, Case{20, false}, Case{20, true}}) {
        SCOPED_TRACE(c.step);
        SCOPED_TRACE(c.joinFirst ? "data set joined first" : "data set joined with its rows");
        bool failed = false;
        try {
            ImportBatch batch(t());
            faults::arm(faults::Fault::DiskFull, c.step);
            writeLargeImport(batch, 5'000, c.joinFirst);
            batch.Commit();
        } catch (const DbError&) {
            failed = true;
        }
        const bool fired = faults::fired();
        faults::disarm();
        EXPECT_TRUE(fired);
        EXPECT_TRUE(failed);
        EXPECT_EQ(counts(), before);
        for (std::size_t k = 0; k < files.size(); ++k) EXPECT_EQ(sqlIndexes(files[k]), indexes[k]) << files[k];
    }
    // The table keeps working: the next import on it commits.
    {
        ImportBatch batch(t());
        writeLargeImport(batch, 10);
        batch.Commit();
    }
    EXPECT_EQ(counts(), (std::vector<std::int64_t>{before[0] + 50, before[1] + 10, before[2] + 50, before[3] + 10}));
}

// Rows written many at once are those WriteDataSetRow writes one by one: a
// row the set has is edited, others are appended in their order, an id given
// twice is one row with the later cells; in a set keyed by id_o and in one
// without a key.
TEST_F(ImportEdits, DataSetRowsAtOnceEditTheRowsTheSetHasAndAppendTheOthers) {
    for (const bool keyed : {true, false}) {
        SCOPED_TRACE(keyed ? "keyed" : "no key");
        const std::int32_t layer = keyed ? 2 : 3;
        if (!keyed) {
            addLayer(3, "drogi", "", true, false, "nazwa");
            kavro::db::TableDef def;
            def.fields = {{"id_o", kavro::db::FieldType::Int32}, {"nazwa", kavro::db::FieldType::Text, 20}};
            kavro::db::createTable(dataSetFile(3), def);
        }
        insert(dataSetFile(layer), {{"id_o", Value(40)}, {"nazwa", Value("stara")}});
        insert(dataSetFile(layer), {{"id_o", Value(41)}, {"nazwa", Value("zostaje")}});
        using Row = ImportBatch::DataSetRow;
        const std::vector<Row> rows = {Row{50, {{"nazwa", Value("A")}}}, Row{40, {{"nazwa", Value("nowa")}}},
                                       Row{51, {{"brak", Value(1)}}}, Row{52, {{"nazwa", Value("C")}}}};
        const std::vector<Row> twice = {Row{60, {{"nazwa", Value("1")}}}, Row{60, {{"nazwa", Value("2")}}}};
        {
            ImportBatch batch(t());
            batch.WriteDataSetRows(layer, rows);
            batch.WriteDataSetRows(layer, twice);
            batch.Commit();
        }
        std::string got;
        Table set = Table::open(dataSetFile(layer), OpenMode::ReadOnly);
        set.setIndex("");
        for (set.first(); set.hasCurrent();) {
            got += set.field("id_o").asString() + ":" + set.field("nazwa").asString() + " ";
            set.next();
            if (set.eof()) break;
        }
        EXPECT_EQ(got, "40:nowa 41:zostaje 50:A 51: 52:C 60:2 ");
    }
}

TEST_F(ImportEdits, PointsMoveToTheLayerAndMissingOnesArePassedOver) {
    {
        ImportBatch batch(t());
        const std::int32_t ids[] = {2, 4242, 5};
        batch.MovePointsToLayer(ids, 2);
        batch.Commit();
    }
    EXPECT_EQ(integer(pointFile(), 2, "warstwa"), 2);
    EXPECT_EQ(integer(pointFile(), 5, "warstwa"), 2);
    EXPECT_EQ(integer(pointFile(), 4, "warstwa"), 1);
    EXPECT_FALSE(hasPoint(4242));
}

TEST_F(ImportEdits, ARowOfALayerWithoutDataSetIsNoWrite) {
    const std::int64_t objects = count(mapFile("o"));
    {
        ImportBatch batch(t());
        const DataSetCell cell[] = {{"nazwa", Value("X")}};
        batch.WriteDataSetRow(7, 1, cell);
        batch.Commit();
    }
    EXPECT_EQ(count(mapFile("o")), objects);
}

// ---------------------------------------------------------------- marks

class DataSetCommands : public ImportEdits {
protected:
    void SetUp() override {
        ImportEdits::SetUp();
        a_ = ring('z', {1, 2, 5, 4}, 2);
        b_ = ring('z', {2, 3, 6, 5}, 2);
        for (std::int32_t id : {a_, b_}) insert(dataSetFile(2), {{"id_o", Value(id)}, {"ozn", Value(false)}});
    }
    bool setMark(std::int32_t id) { return fieldOf(dataSetFile(2), id, "ozn").asBool(); }
    bool objectMark(std::int32_t id) { return fieldOf(mapFile("o"), id, "ozn").asBool(); }
    std::int64_t rowOf(std::int32_t id) {
        return sql("SELECT rowid FROM \"T1.map/2.db\" WHERE id_o = ?", {Value(id)});
    }
    std::int32_t a_ = 0, b_ = 0;
};

TEST_F(DataSetCommands, MarksReachRowsAndObjectsGroupByGroup) {
    ASSERT_TRUE(t().O.hasField("ozn"));
    DataSetMarks on, off;
    on.Mark = true;
    on.Rows = {rowOf(a_), rowOf(b_)};
    on.Objects = {a_, b_};
    off.Rows = {rowOf(b_)};  // a later group wins
    off.Objects = {b_};
    const DataSetMarks groups[] = {on, off};
    SetDataSetMarks(t(), 2, groups);
    EXPECT_TRUE(setMark(a_));
    EXPECT_TRUE(objectMark(a_));
    EXPECT_FALSE(setMark(b_));
    EXPECT_FALSE(objectMark(b_));

    // Objects alone leave the set's marks.
    DataSetMarks objectsOnly;
    objectsOnly.Objects = {a_};
    SetDataSetMarks(t(), 2, {&objectsOnly, 1});
    EXPECT_FALSE(objectMark(a_));
    EXPECT_TRUE(setMark(a_));
}

TEST_F(DataSetCommands, MarksOfASetWithoutOznAreRefusedBeforeAnyWrite) {
    addLayer(3, "bez", "", true, false);
    addDataSet(3, {{"nazwa", kavro::db::FieldType::Text, 20}});
    insert(dataSetFile(3), {{"id_o", Value(a_)}});
    DataSetMarks on;
    on.Mark = true;
    on.Rows = {1};
    on.Objects = {a_};
    EXPECT_THROW(SetDataSetMarks(t(), 3, {&on, 1}), DbError);
    EXPECT_FALSE(objectMark(a_));
}

TEST_F(DataSetCommands, DeletingObjectsTakesTheirRowsAlsoOfObjectsAlreadyGone) {
    insert(dataSetFile(2), {{"id_o", Value(9999)}});  // a row whose object is gone
    const std::int32_t ids[] = {9999, b_};
    DeleteDataSetObjects(t(), 2, ids);
    EXPECT_FALSE(hasObject(b_));
    EXPECT_TRUE(hasObject(a_));
    EXPECT_FALSE(hasRow(dataSetFile(2), b_));
    EXPECT_FALSE(hasRow(dataSetFile(2), 9999));
    EXPECT_TRUE(hasRow(dataSetFile(2), a_));
}

}  // namespace
}  // namespace edits_test
