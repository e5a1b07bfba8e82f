#pragma once
// A table with a map for the edit tests: points on a 10 m grid, helpers to
// store objects through the vertex buffer, to read rows back and to make
// layers and data sets; every test ends by checking the map's consistency.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/store/testsupport/mapconsistency.h"
#include "core/store/tests/store_fixture.h"
#include "platform/db/table.h"

namespace edits_test {

using kavro::db::DbError;
using kavro::db::OpenMode;
using kavro::db::Table;
using kavro::db::Value;
using kavro::store::HelperPointMark;
using kavro::store::NoValue;
using store_test::PointRow;

class EditsFixture : public store_test::StoreFixture {
protected:
    // Points "1" .. "9" on a grid, Id_p 1 to 9:
    //   1 (0,0)   2 (0,10)   3 (0,20)
    //   4 (10,0)  5 (10,10)  6 (10,20)
    //   7 (20,0)  8 (20,10)  9 (20,20)
    void SetUp() override {
        StoreFixture::SetUp();
        options_.XYDecimals = 2;
        makeTableWithMap();
        std::vector<PointRow> rows;
        for (int i = 0; i < 9; ++i)
            rows.push_back({std::to_string(i + 1), 10.0 * (i / 3), 10.0 * (i % 3), -1, 0, 1});
        addPoints(pointFile(), rows);
        table_ = list().AcquireTable("T1");
        ASSERT_TRUE(table_);
    }
    void TearDown() override {
        if (table_ && checkConsistency_) {
            const std::vector<std::string> faults = kavro::store::testing::MapConsistencyFaults(*table_);
            std::string all;
            for (const std::string& f : faults) all += f + "\n";
            EXPECT_EQ(all, "") << "the map is inconsistent after the test's edits";
        }
        table_.reset();
        StoreFixture::TearDown();
    }

    Ttabele& t() { return *table_; }

    // The vertex entry of grid point `id`.
    static VertexEntry at(std::int32_t id) { return {id, 10.0 * ((id - 1) / 3), 10.0 * ((id - 1) % 3), 0}; }
    static VertexEntry free(double x, double y) { return {-1, x, y, 0}; }

    std::int32_t store(char typ, std::vector<VertexEntry> entries, std::int32_t layer = 1) {
        for (std::size_t i = 0; i < entries.size(); ++i) t().Vertices[i] = entries[i];
        t().VertexCount = static_cast<int>(entries.size());
        double area = 0;
        return t().StoreObject(-1, layer, 257, typ, false, area);
    }
    std::int32_t ring(char typ, std::initializer_list<std::int32_t> points, std::int32_t layer = 1) {
        std::vector<VertexEntry> e;
        for (std::int32_t p : points) e.push_back(at(p));
        return store(typ, e, layer);
    }

    // A layer row of opis.
    void addLayer(std::int32_t nr, const std::string& name, const std::string& typW = "", bool zbior = false,
                  bool typZ = false, const std::string& nN = "") {
        t().Opis.append();
        t().Opis.field("Nr").setInteger(nr);
        t().Opis.field("Nazwa").setString(name);
        t().Opis.field("Typ_w").setString(typW);
        t().Opis.field("Zbior").setBool(zbior);
        t().Opis.field("Typ_z").setBool(typZ);
        t().Opis.field("N_n").setString(nN);
        t().Opis.field("Widoczna").setBool(true);
        t().Opis.post();
    }
    // The layer's data set <nr>.db keyed by id_o, with these extra fields.
    void addDataSet(std::int32_t nr, const std::vector<kavro::db::FieldDef>& fields) {
        kavro::db::TableDef def;
        def.fields.push_back({"id_o", kavro::db::FieldType::Int32});
        for (const auto& f : fields) def.fields.push_back(f);
        def.indexes = {kavro::db::primaryIndex("id_o", "id_o")};
        kavro::db::createTable(mapDir() + "/" + std::to_string(nr) + ".db", def);
    }
    std::string dataSetFile(std::int32_t nr) const { return mapDir() + "/" + std::to_string(nr) + ".db"; }

    // Whether a row with this key exists in the table file (primary index).
    bool hasRow(const std::string& file, std::int64_t key) {
        Table tb = Table::open(file, OpenMode::ReadOnly);
        return tb.findKey({Value(key)});
    }
    bool hasObject(std::int32_t idO) { return hasRow(mapFile("o"), idO); }
    bool hasPoint(std::int32_t id) { return hasRow(pointFile(), id); }
    std::int64_t count(const std::string& file) { return Table::open(file, OpenMode::ReadOnly).recordCount(); }

    // A field of the row with this primary key.
    Value fieldOf(const std::string& file, std::int64_t key, const std::string& field) {
        Table tb = Table::open(file, OpenMode::ReadOnly);
        if (!tb.findKey({Value(key)})) return Value();
        return tb.field(field).value();
    }
    MapExtent extentOf(std::int32_t idO) {
        Table o = Table::open(mapFile("o"), OpenMode::ReadOnly);
        EXPECT_TRUE(o.findKey({Value(idO)}));
        return {o["Min_x"].asFloat(), o["Max_x"].asFloat(), o["Min_y"].asFloat(), o["Max_y"].asFloat()};
    }
    std::int32_t objectId(std::int32_t idO) { return static_cast<std::int32_t>(fieldOf(mapFile("o"), idO, "Id").asInteger()); }

    // Kind of the segment between two points; "" when there is none.
    std::string segmentKind(std::int32_t p1, std::int32_t p2) {
        kavro::db::Query q(project());
        q.exec("SELECT Typ FROM \"T1.map/cz.db\" WHERE (Id_p1 = ? AND Id_p2 = ?) OR (Id_p1 = ? AND Id_p2 = ?)",
               {Value(p1), Value(p2), Value(p2), Value(p1)});
        return q.next() ? q.asString(0) : "";
    }

    // Moves point `id` in the point table (what callers do before MovePoint).
    void setPointXY(std::int32_t id, double x, double y) {
        Table p = Table::open(pointFile());
        ASSERT_TRUE(p.findKey({Value(id)}));
        p.edit();
        p["x"].setFloat(x);
        p["y"].setFloat(y);
        p.post();
    }
    // Id_p of the point numbered `numer` (ids of points added after the
    // table opened need not follow on from the grid's).
    std::int32_t idOf(const std::string& numer) {
        return static_cast<std::int32_t>(sql("SELECT Id_p FROM \"T1.db\" WHERE Numer = ?", {Value(numer)}));
    }
    void deletePointRow(std::int32_t id) {
        Table p = Table::open(pointFile());
        if (p.findKey({Value(id)})) p.deleteRow();
    }

    // SQL over the project folder (map tables as "T1.map/<t>.db").
    std::int64_t sql(const std::string& statement, const std::vector<Value>& params = {}) {
        kavro::db::Query q(project());
        q.exec(statement, params);
        if (q.columnCount() > 0) return q.next() ? q.asInteger(0) : 0;
        return q.rowsAffected();
    }

    std::shared_ptr<Ttabele> table_;
    bool checkConsistency_ = true;
};

}  // namespace edits_test
