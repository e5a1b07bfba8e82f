#pragma once
// A project with table T1 (and an empty map) open as a Ttabele, a controller
// on it, and recording map hooks of the point store.
#include <gtest/gtest.h>

#include <algorithm>

#include <memory>
#include <string>
#include <vector>

#include "core/pointstore/pointstore.h"
#include "core/pointtable/pointtablecontroller.h"
#include "core/store/tests/store_fixture.h"
#include "platform/text/codepage.h"

namespace pointtable_test {

using kavro::pointtable::PointTableController;
using kavro::pointtable::PointTableOptions;
using kavro::store::HelperPointMark;
using kavro::store::NoValue;

struct HookCall {
    std::string what;
    std::int32_t id = 0;
    double x = 0, y = 0;
    std::int32_t value = 0;
};

class PointTableFixture : public store_test::StoreFixture {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        hooks_.SetPointCode = [this](Ttabele&, std::int32_t id, std::int32_t code, bool only) {
            calls.push_back({only ? "lookup" : "code", id, 0, 0, code});
            return code >= 0 ? 7 : 1;
        };
        hooks_.MovePoint = [this](Ttabele&, std::int32_t id, double x, double y) {
            calls.push_back({"move", id, x, y, 0});
        };
        hooks_.DetachPoint = [this](Ttabele&, std::int32_t id, std::int32_t layer, bool) {
            calls.push_back({"detach", id, 0, 0, layer});
        };
        hooks_.UpdatePointDataSetRow = [this](Ttabele&, std::int32_t id, std::int32_t, const std::string&, double x,
                                              double y, double, bool numberMode) {
            calls.push_back({numberMode ? "dsnumber" : "dsxyz", id, x, y, 0});
        };
    }
    void TearDown() override {
        controller_.reset();
        table_.reset();
        StoreFixture::TearDown();
    }

    // Opens T1 (made with a map when `withMap`) holding `rows`; the
    // controller gets the recording hooks.
    void open(const std::vector<store_test::PointRow>& rows, bool withMap = true,
              PointTableOptions options = PointTableOptions{}) {
        if (withMap) makeTableWithMap();
        else ASSERT_TRUE(CreatePointTable(project(), "T1"));
        if (!rows.empty()) addPoints(pointFile(), rows);
        table_ = list().AcquireTable("T1");
        ASSERT_TRUE(table_);
        options.MapHooks = hooks_;
        controller_ = std::make_unique<PointTableController>(*table_, options);
        controller_->ResetTypedRows();
        controller_->RefreshView();
    }

    // Closes and deletes T1: the next open() starts afresh.
    void dropTable() {
        controller_.reset();
        table_.reset();
        list_.reset();
        kavro::db::deleteTable(pointFile());
        std::filesystem::remove_all(mapDir());
        std::filesystem::remove(project() + "/T1.grd");
        calls.clear();
        ui_.clear();
    }

    PointTableController& c() { return *controller_; }
    // Gives the open controller other map hooks.
    void setHooks(PointStoreHooks hooks) {
        PointTableOptions o = c().Options();
        o.MapHooks = std::move(hooks);
        c().SetOptions(o);
    }
    Ttabele& t() { return *table_; }

    // The numbers of the grid's rows, in order.
    std::vector<std::string> numbers() {
        std::vector<std::string> out;
        for (std::int64_t r = 0; r < c().VisibleRows(); ++r) out.push_back(c().CellText(r, 1));
        return out;
    }
    std::int64_t rowOf(const std::string& number) {
        for (std::int64_t r = 0; r < c().VisibleRows(); ++r)
            if (c().CellText(r, 1) == number) return r;
        ADD_FAILURE() << "no row " << number;
        return -1;
    }
    // A field of the point of a number, read from the file.
    kavro::db::Value valueOf(const std::string& number, const std::string& field) {
        kavro::db::Table p = kavro::db::Table::open(pointFile(), kavro::db::OpenMode::ReadOnly);
        for (p.first(); p.hasCurrent();) {
            if (p["Numer"].asString() == number) return p[field].value();
            p.next();
            if (p.eof()) break;
        }
        ADD_FAILURE() << "no point " << number;
        return {};
    }
    std::vector<std::string> indexNames() {
        std::vector<std::string> n = t().Points.indexNames();
        for (auto& s : n) s = kavro::text::toLower(s);
        std::sort(n.begin(), n.end());
        return n;
    }

    std::vector<HookCall> calls;
    std::shared_ptr<Ttabele> table_;
    std::unique_ptr<PointTableController> controller_;

private:
    PointStoreHooks hooks_;  // recording into calls
};

}  // namespace pointtable_test
