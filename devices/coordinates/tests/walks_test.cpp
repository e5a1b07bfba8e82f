// The walks over the marked points of a point table and the prepared point:
// which rows, in which order, where the table is left.
#include "devices/coordinates/walks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/store/tablefiles.h"
#include "core/store/tests/store_fixture.h"

namespace coordinates_walks_test {

using kavro::coordinates::MarkedPoints;
using kavro::coordinates::PreparedPoint;
using kavro::coordinates::Walk;
using kavro::store::IndexNamed;
using kavro::store::NoValue;

// The value in column pomoc that makes a row a helper point. MarkedPoints leaves such a row out
// even when it is marked.
constexpr std::int32_t kHelper = 2147483647;

// One row for fill. The defaults stand for a point without a code (-1), without a height, and not
// a helper.
struct Row {
    const char* numer;
    bool ozn;
    std::int32_t kod = -1;
    double h = NoValue;
    std::int32_t pomoc = 0;
};

// In the order of adding (Id_p): marked 5, 2, 30 and 3, unmarked 10 and a
// marked helper point. Standard order 2, 3, 5, 10, 30; text order 10, 2, 3, 30, 5.
const Row kRows[] = {
    {"5", true, 1, 10.25},
    {"10", false, 1},
    {"2", true, 10, 100.5},
    {"@", true, -1, NoValue, kHelper},
    {"30", true, 999},
    {"3", true},
};

class Walks : public store_test::StoreFixture {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        makeTableWithMap();
        fill(kRows);
    }
    void TearDown() override {
        // The table is let go before the base class clears up, so that it isn't held beyond the
        // store it came from.
        table_.reset();
        StoreFixture::TearDown();
    }

    template <std::size_t N>
    void fill(const Row (&rows)[N]) {
        {
            // The inner block ends the transaction and closes this direct table before the list
            // acquires the same one.
            kavro::db::Table t = kavro::db::Table::open(pointFile());
            kavro::db::Transaction tx(t);
            int n = 0;
            for (const Row& r : rows) {
                // Counts every row, unmarked and helper ones too, so the coordinates follow the
                // position in the list: the first row gets x 1001 and y -2001.5, and the third,
                // point 2, gets x 1003.
                ++n;
                t.append();
                t["Numer"].setString(r.numer);
                t["x"].setFloat(1000 + n);
                t["y"].setFloat(-2000.5 - n);
                // A missing height is left unset and not written as a number, so the tests see how
                // the walk reads an empty field.
                if (r.h < NoValue) t["h"].setFloat(r.h);
                t["Kod"].setInteger(r.kod);
                t["pomoc"].setInteger(r.pomoc);
                t["Ozn"].setBool(r.ozn);
                // The standard order rests on this column. Without it the numbers would not sort
                // as 2, 3, 5, 10, 30.
                t["sort"].setInteger(NumberSortValue(r.numer));
                t.post();
            }
            tx.commit();
        }
        table_ = list().AcquireTable("T1");
        ASSERT_TRUE(table_);
    }

    static std::vector<std::string> numbers(const std::vector<PreparedPoint>& points) {
        std::vector<std::string> out;
        for (const PreparedPoint& p : points) out.push_back(p.Number);
        return out;
    }

    std::shared_ptr<Ttabele> table_;
};

using Numbers = std::vector<std::string>;

TEST_F(Walks, EachWalkGivesTheMarkedPointsOnceInItsOrder) {
    const struct {
        Walk walk;
        Numbers expected;
    } cases[] = {
        {Walk::Exact, {"5", "2", "30", "3"}},
        {Walk::Nearest, {"5", "2", "30", "3"}},
        {Walk::Current, {"2", "3", "30", "5"}},  // the window's order: index "numer"
        {Walk::Located, {"2", "3", "30", "5"}},
        {Walk::Numbered, {"2", "3", "5", "30"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.walk));
        kavro::db::Table& t = table_->Points;
        // Each walk starts from the text index and the last row. The expected orders and the final
        // position therefore come from the walk and not from what the walk before it left behind.
        t.setIndex(IndexNamed(t, "numer"));
        t.last();
        EXPECT_EQ(numbers(MarkedPoints(*table_, c.walk)), c.expected);
        // Left on the standard index, on its first row.
        EXPECT_EQ(t.indexName(), IndexNamed(t, "moj"));
        EXPECT_EQ(t["Numer"].asString(), "2");
    }
}

TEST_F(Walks, CurrentAndLocatedKeepTheRangeThatTheOthersCancel) {
    kavro::db::Table& t = table_->Points;
    const auto ranged = [&](Walk walk) {
        // Sets index and range again before each walk, since a walk may cancel them.
        t.setIndex(IndexNamed(t, "kodii"));
        // Both ends belong to the range: codes 10 (point 2) and 999 (point 30) are in, while 1 and
        // -1 fall outside.
        t.setRange({kavro::db::Value(10)}, {kavro::db::Value(999)});
        return numbers(MarkedPoints(*table_, walk));
    };
    EXPECT_EQ(ranged(Walk::Current), (Numbers{"2", "30"}));
    EXPECT_EQ(ranged(Walk::Located), (Numbers{"2", "30"}));
    EXPECT_EQ(ranged(Walk::Numbered), (Numbers{"2", "3", "5", "30"}));
    EXPECT_EQ(ranged(Walk::Exact), (Numbers{"5", "2", "30", "3"}));
    // Checked after the Exact walk, which doesn't just ignore the range but leaves the table
    // without it.
    EXPECT_FALSE(t.hasRange());
}

TEST_F(Walks, PreparedPointCarriesCodesAndMissingValues) {
    // In the order of adding the points are 5, 2, 30 and 3, with the codes 1, 10, 999 and none.
    const std::vector<PreparedPoint> points = MarkedPoints(*table_, Walk::Exact);
    ASSERT_EQ(points.size(), 4u);
    // Character codes; the numeric code beside them.
    EXPECT_EQ(points[0].Code, "BUD");
    EXPECT_EQ(points[0].NumericCode, "101");
    EXPECT_DOUBLE_EQ(points[0].X, 1001);
    EXPECT_DOUBLE_EQ(points[0].Y, -2001.5);
    EXPECT_DOUBLE_EQ(points[0].H, 10.25);
    EXPECT_EQ(points[1].Code, "PKT");
    EXPECT_EQ(points[1].NumericCode, "201");
    // A code not in the dictionary and no code at all: empty texts.
    EXPECT_EQ(points[2].Code, "");
    EXPECT_EQ(points[2].NumericCode, "");
    EXPECT_EQ(points[3].Code, "");
    // The height left unset comes back as NoValue and not as zero.
    EXPECT_EQ(points[3].H, NoValue);
    // Numeric display mode.
    table_->Options.CharacterCodes = false;
    // The option is read at the time of the walk, so the same table now gives 201 where it gave
    // PKT above.
    EXPECT_EQ(MarkedPoints(*table_, Walk::Exact)[1].Code, "201");
}

TEST_F(Walks, NoMarkedPointGivesNone) {
    {
        kavro::db::Table& t = table_->Points;
        kavro::db::Transaction tx(t);
        for (t.first(); t.hasCurrent() && !t.eof(); t.next()) {
            // Helper rows are skipped and so keep their mark, which leaves a marked row that the
            // walks have to reject by themselves.
            if (t["pomoc"].asInteger() == kHelper) continue;
            t.edit();
            t["Ozn"].setBool(false);
            t.post();
        }
        tx.commit();
    }
    for (Walk w : {Walk::Exact, Walk::Nearest, Walk::Current, Walk::Located, Walk::Numbered}) {
        SCOPED_TRACE(static_cast<int>(w));
        // Only the marked helper point is left: never sent.
        EXPECT_TRUE(MarkedPoints(*table_, w).empty());
    }
}

class EmptyWalks : public Walks {
protected:
    // Calls the base fixture directly and not Walks::SetUp, which would fill in the rows. The
    // inherited TearDown still releases table_.
    void SetUp() override {
        StoreFixture::SetUp();
        makeTableWithMap();
        table_ = list().AcquireTable("T1");
        ASSERT_TRUE(table_);
    }
};

TEST_F(EmptyWalks, AnEmptyTableGivesNone) {
    for (Walk w : {Walk::Exact, Walk::Nearest, Walk::Current, Walk::Located, Walk::Numbered})
        EXPECT_TRUE(MarkedPoints(*table_, w).empty());
    // The table is put back on the standard index even when there is no row to stand on.
    EXPECT_EQ(table_->Points.indexName(), IndexNamed(table_->Points, "moj"));
}

}  // namespace coordinates_walks_test
