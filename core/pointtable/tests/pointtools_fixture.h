/*
 * Lets a test write point rows straight into the point file of T1, open that table and then
 * compare what a tool left on disk. The rows are committed and the writing table is closed before
 * the table list opens T1. The readers go back to the file instead of the open table, so they see
 * what was stored. t() may be used only between open() and TearDown().
 */
#pragma once
// A project table with a map whose points each test lays down itself, read
// back by number; every test ends by checking the files' integrity.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/store/tests/store_fixture.h"
#include "platform/db/table.h"

namespace pointtools_test {

using kavro::db::OpenMode;
using kavro::db::Table;
using kavro::db::Value;
using kavro::store::HelperPointMark;
using kavro::store::NoValue;

// The defaults describe an unmarked ordinary point without a height, so {"8", 4, 4} is a complete
// row.
struct Pt {
    std::string numer;
    double x = 0, y = 0, h = NoValue;
    std::int32_t pomoc = 0;
    bool ozn = false;
    std::int32_t kod = -1;
};

class PointToolsFixture : public store_test::StoreFixture {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        options_.XYDecimals = 2;
        makeTableWithMap();
    }
    void TearDown() override {
        // The table and the list are released first, so the integrity check runs after the fixture
        // has let go of the files. Tests that call TearDown() in a loop get the check for each
        // case.
        table_.reset();
        list_.reset();
        if (!HasFatalFailure()) {
            EXPECT_EQ(kavro::db::checkIntegrity(pointFile()), "ok");
        }
        StoreFixture::TearDown();
    }

    // Lays the points down (Id_p 1, 2, ... in this order) and opens the table.
    Ttabele& open(const std::vector<Pt>& points) {
        {
            Table t = Table::open(pointFile());
            kavro::db::Transaction tx(t);
            for (const Pt& p : points) {
                t.append();
                t["Numer"].setString(p.numer);
                t["x"].setFloat(p.x);
                t["y"].setFloat(p.y);
                t["h"].setFloat(p.h);
                t["Kod"].setInteger(p.kod);
                t["pomoc"].setInteger(p.pomoc);
                t["warstwa"].setInteger(1);
                t["Ozn"].setBool(p.ozn);
                // Rows are written here field by field, so the sort value has to be derived from
                // the number by hand.
                t["sort"].setInteger(NumberSortValue(p.numer));
                t.post();
            }
            tx.commit();
        }
        table_ = list().AcquireTable("T1");
        EXPECT_TRUE(table_);
        table_->Points.setIndex("moj");
        return *table_;
    }
    Ttabele& t() { return *table_; }

    // Numbers of the marked points, sorted.
    std::vector<std::string> marked() {
        std::vector<std::string> out;
        Table p = Table::open(pointFile(), OpenMode::ReadOnly);
        for (p.first(); !p.eof(); p.next()) {
            if (p["Ozn"].asBool()) out.push_back(p["Numer"].asString());
        }
        std::sort(out.begin(), out.end());
        return out;
    }
    // Field values of the points in Id_p order.
    std::vector<std::string> fieldOfAll(const std::string& field) {
        std::vector<std::string> out;
        Table p = Table::open(pointFile(), OpenMode::ReadOnly);
        // A null field reads as <blank>, which keeps it apart from an empty string; an unset
        // coordinate reads as 1e+20.
        for (p.first(); !p.eof(); p.next()) out.push_back(p[field].isNull() ? "<blank>" : p[field].asString());
        return out;
    }
    std::vector<std::string> shownTexts() const {
        std::vector<std::string> out;
        for (const auto& s : ui_.shown()) out.push_back(s.message.text);
        return out;
    }

    std::shared_ptr<Ttabele> table_;
};

}  // namespace pointtools_test
