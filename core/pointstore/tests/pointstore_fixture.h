/*
 * Gives each test an open table T1, a store session whose map hooks only log their arguments, and
 * dialogs answered from queues. Points go in through store(), which passes them to StorePoint with
 * no base table; rows() and only() then read the table back through a separate handle. SetUp
 * leaves a batch open, so a test that needs a batch boundary ends it or begins another itself.
 */
#pragma once
// A project with table T1 (and its map) open as a Ttabele, scripted store
// dialogs and a store session with recording map hooks.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/pointstore/pointstore.h"
#include "core/pointstore/storedialogs.h"
#include "core/store/tests/store_fixture.h"

namespace pointstore_test {

using kavro::store::NoValue;

inline PointRecord rec(std::string number, double x = NoValue, double y = NoValue, double h = NoValue,
                       std::string code = "") {
    return PointRecord{std::move(number), x, y, h, std::move(code)};
}

// A detached copy of one table row; later stores do not change it.
struct Row {
    std::int32_t id = 0;
    std::string numer;
    std::int32_t kod = 0;
    double x = 0, y = 0, h = 0;
    bool hNull = false;
    std::int32_t pomoc = 0;
    std::int32_t kolor = 0;
    std::int32_t sort = 0;
    std::int32_t warstwa = 0;
    std::string snum;
};

struct HookCall {
    std::string what;
    std::int32_t id = 0;
    double x = 0, y = 0;
    std::int32_t value = 0;  // code or layer
};

class PointStoreFixture : public store_test::StoreFixture {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        options_.XYDecimals = 2;
        options_.HDecimals = 2;
        makeTableWithMap();
        table_ = list().AcquireTable("T1");
        ASSERT_TRUE(table_);
        // Logs "lookup" or "code" depending on the flag, and answers layer 7 for a code of 0 or
        // more and 1 for a negative one, so a test can recognise the layer in warstwa.
        store_.Hooks.SetPointCode = [this](Ttabele&, std::int32_t id, std::int32_t code, bool only) {
            calls.push_back({only ? "lookup" : "code", id, 0, 0, code});
            return code >= 0 ? 7 : 1;
        };
        store_.Hooks.MovePoint = [this](Ttabele&, std::int32_t id, double x, double y) {
            calls.push_back({"move", id, x, y, 0});
        };
        store_.Hooks.DetachPoint = [this](Ttabele&, std::int32_t id, std::int32_t layer, bool) {
            calls.push_back({"detach", id, 0, 0, layer});
        };
        store_.Hooks.UpdatePointDataSetRow = [this](Ttabele&, std::int32_t id, std::int32_t layer,
                                                   const std::string&, double x, double y, double, bool) {
            calls.push_back({"dataset", id, x, y, layer});
        };
        BeginPointStore(store_);
    }

    void TearDown() override {
        // The batch ends while the table is still held; its point state is forgotten next, before
        // the pointer is released. The pointer is null if SetUp failed to acquire T1.
        EndPointStore(store_, nullptr);
        if (table_) ForgetPointState(*table_);
        table_.reset();
        StoreFixture::TearDown();
    }

    Ttabele& t() { return *table_; }

    void store(const std::string& number, double x, double y, double h = NoValue, const std::string& code = "") {
        StorePoint(store_, PointRecord{number, x, y, h, code}, nullptr, table_.get());
    }

    // Rows of T1 in Id_p order.
    std::vector<Row> rows() {
        // This second handle also sees rows of the batch still open, which the sqlite3 shell does
        // not see until the commit.
        kavro::db::Table p = kavro::db::Table::open(pointFile(), kavro::db::OpenMode::ReadOnly);
        p.setIndex("id_p");
        std::vector<Row> out;
        for (p.first(); p.hasCurrent();) {
            Row r;
            r.id = static_cast<std::int32_t>(p["Id_p"].asInteger());
            r.numer = p["Numer"].asString();
            r.kod = static_cast<std::int32_t>(p["Kod"].asInteger());
            r.x = p["x"].asFloat();
            r.y = p["y"].asFloat();
            r.h = p["h"].asFloat();
            // Keeps an absent height distinct from a stored 0.
            r.hNull = p["h"].isNull();
            r.pomoc = static_cast<std::int32_t>(p["pomoc"].asInteger());
            r.kolor = static_cast<std::int32_t>(p["kolor"].asInteger());
            r.sort = static_cast<std::int32_t>(p["sort"].asInteger());
            r.warstwa = static_cast<std::int32_t>(p["warstwa"].asInteger());
            r.snum = p["snum"].asString();
            out.push_back(r);
            p.next();
            if (p.eof()) break;
        }
        return out;
    }

    // Rereads the whole table on each call. A missing or repeated number fails the test without
    // stopping it: none gives a default Row, several give the one with the lowest Id_p.
    Row only(const std::string& numer) {
        std::vector<Row> found;
        for (const Row& r : rows())
            if (r.numer == numer) found.push_back(r);
        EXPECT_EQ(found.size(), 1u) << numer;
        return found.empty() ? Row{} : found.front();
    }

    std::shared_ptr<Ttabele> table_;
    PointStoreSession store_;  // recording hooks; a batch is open from the start
    ScriptedStoreDialogs dialogs_;
    // Declared after dialogs_, whose address it takes, so it is destroyed first.
    ScopedStoreDialogs dialogsScope_{&dialogs_};
    // Grows in call order across stores; tests clear it before the part they check.
    std::vector<HookCall> calls;
};

}  // namespace pointstore_test
