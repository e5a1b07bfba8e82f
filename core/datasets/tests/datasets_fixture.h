#pragma once
// A map with layers of every kind, points and objects, for the data-set tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/codes/samplecodes.h"
#include "core/codes/tkodk.h"
#include "core/datasets/layerdatasets.h"
#include "core/store/tablefiles.h"
#include "core/store/testsupport/mapconsistency.h"
#include "core/store/tests/store_fixture.h"

namespace kavro::db {
inline void PrintTo(const Value& v, std::ostream* os) {
    if (v.isNull())
        *os << "(blank)";
    else
        *os << '"' << v.asString() << '"';
}
}  // namespace kavro::db

namespace datasets_test {

using kavro::db::FieldDef;
using kavro::db::FieldType;
using kavro::db::OpenMode;
using kavro::db::TableDef;
using kavro::db::Table;
using kavro::db::Value;
using store_test::PointRow;

inline std::string joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& l : lines) s += l + "\n";
    return s;
}

struct LayerState {
    bool Zbior = false, Typ_z = false;
    std::string N_n, N_p;
    bool operator==(const LayerState&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const LayerState& s) {
    return os << "{Zbior " << s.Zbior << ", Typ_z " << s.Typ_z << ", N_n '" << s.N_n << "', N_p '" << s.N_p << "'}";
}

class DataSetFixture : public store_test::StoreFixture {
protected:
    // Layers: 1 ordinary, 2 parcels (d), 3 buildings (b, N_p "Stara"),
    // 4 land use (u), 5 ordinary. Points 1 to 6 on layer 5 at the corners of
    // two squares, 7 a helper point on layer 5, 8 on layer 1:
    //   1 (0,0)   2 (0,10)   3 (0,20)
    //   4 (10,0)  5 (10,10)  6 (10,20)
    void SetUp() override {
        StoreFixture::SetUp();
        options_.XYDecimals = 2;
        makeTableWithMap();
        const std::pair<int, const char*> layers[] = {{1, ""}, {2, "d"}, {3, "b"}, {4, "u"}, {5, ""}};
        for (auto [nr, kind] : layers)
            insert(mapFile("opis"), {{"Nr", Value(nr)}, {"Nazwa", Value("Warstwa " + std::to_string(nr))},
                                     {"Widoczna", Value(true)}, {"Typ_w", Value(kind)}, {"Typ_lini", Value(257)},
                                     {"Kolej", Value(nr)}, {"N_p", Value(nr == 3 ? "Stara" : "")}});
        addPoints(pointFile(), {{"1", 0, 0, -1, 0, 5},
                                {"2", 0, 10, -1, 0, 5},
                                {"3", 0, 20, -1, 0, 5},
                                {"4", 10, 0, -1, 0, 5},
                                {"5", 10, 10, -1, 0, 5},
                                {"6", 10, 20, -1, 0, 5},
                                {"@7", 5, 5, -1, kavro::store::HelperPointMark, 5},
                                {"8", 50, 50, -1, 0, 1}});
        table_ = list().AcquireTable("T1");
        ASSERT_TRUE(table_);
    }
    void TearDown() override {
        DataSetFrame = nullptr;
        table_.reset();
        StoreFixture::TearDown();
    }

    Ttabele& t() { return *table_; }

    std::string setFile(int nr) { return mapFile(std::to_string(nr)); }

    LayerState layer(int nr) {
        Table opis = Table::open(mapFile("opis"), OpenMode::ReadOnly);
        EXPECT_TRUE(opis.findKey({Value(nr)}));
        return {opis["Zbior"].asBool(), opis["Typ_z"].asBool(), opis["N_n"].asString(), opis["N_p"].asString()};
    }

    // Field names of a table file in table order.
    static std::vector<std::string> fieldNames(const std::string& file) {
        Table tb = Table::open(file, OpenMode::ReadOnly);
        std::vector<std::string> out;
        for (const FieldDef& f : tb.fields()) out.push_back(f.name);
        return out;
    }

    // Stores the buffer (PointId, X, Y of the points given by Id_p) as a new
    // object and returns its Id_o.
    std::int32_t storeObject(char typ, int layerNr, std::initializer_list<std::int32_t> pointIds) {
        int n = 0;
        for (std::int32_t id : pointIds) {
            Table p = t().Points.openAnother(OpenMode::ReadOnly);
            p.setIndex("");
            EXPECT_TRUE(p.findKey({Value(id)}));
            t().Vertices[static_cast<std::size_t>(n++)] = {id, p["x"].asFloat(), p["y"].asFloat(), 0};
        }
        t().VertexCount = n;
        double area = 0;
        return t().StoreObject(-1, layerNr, 257, typ, false, area);
    }

    // A code dictionary bin/<name>.db of (id, code text) rows, kod_l the id,
    // loaded into `codes` and given to the tables.
    void useNewCodes(tkodk& codes, const std::string& name, std::initializer_list<std::pair<int, const char*>> rows) {
        const std::string path = ProgramDir + "/bin/" + name + ".db";
        kavro::db::createTable(path, CodeTableDefinition(10, 170, true));
        Table c = Table::open(path);
        for (auto [id, text] : rows) {
            c.append();
            c["id_k"].setInteger(id);
            c["kod_z"].setString(text);
            c["kod_l"].setInteger(id);
            c["grupa"].setInteger(1);
            c["n_obiektu"].setString(text);
            c.post();
        }
        codes.Folder = ProgramDir + "/bin";
        codes.TableName = name;
        codes.Load();
        useCodes(&codes);
    }

    void expectConsistent() { EXPECT_EQ(joined(kavro::store::testing::MapConsistencyFaults(t())), ""); }

    // The texts of the messages shown so far.
    std::vector<std::string> messages() const {
        std::vector<std::string> out;
        for (const auto& s : ui_.shown()) out.push_back(s.message.text);
        return out;
    }

    std::shared_ptr<Ttabele> table_;
};

}  // namespace datasets_test
