#include "core/pointtable/tests/pointtable_fixture.h"

namespace pointtable_test {
namespace {

using store_test::PointRow;

// Points 1 .. n in number order, every seventh one hidden.
class PageTest : public PointTableFixture {
protected:
    static constexpr int kCount = 3000;
    void SetUp() override {
        PointTableFixture::SetUp();
        std::vector<PointRow> rows;
        for (int i = 1; i <= kCount; ++i)
            rows.push_back({std::to_string(i), double(i), double(i), 1, i % 7 == 0 ? HelperPointMark : 0});
        open(rows, false);
    }
    // The number shown at a row: the i-th number that is not a multiple of 7.
    static std::string expected(std::int64_t row) {
        const std::int64_t k = row / 6, m = row % 6;
        return std::to_string(k * 7 + m + 1);
    }
};

TEST_F(PageTest, RowsAtAnyDepthAreTheRowsOfTheOrder) {
    const std::int64_t visible = kCount - kCount / 7;
    ASSERT_EQ(c().VisibleRows(), visible);
    for (std::int64_t r : {std::int64_t(0), std::int64_t(1), std::int64_t(63), std::int64_t(64), visible / 2,
                           visible - 65, visible - 2, visible - 1, std::int64_t(700), std::int64_t(5)})
        EXPECT_EQ(c().CellText(r, 1), expected(r)) << r;
    EXPECT_EQ(c().Row(visible), nullptr);
}

// Once a page was read, the next one (and any one read before) is one seek
// away: nothing is walked, at the start, the middle or the end.
TEST_F(PageTest, PagingOnIsASeekAtEveryDepth) {
    auto& cache = c().Cache();
    const int page = cache.PageSize();
    const std::int64_t visible = c().VisibleRows();
    for (std::int64_t start : {std::int64_t(0), visible / 2, visible - 3 * page}) {
        c().Row(start);  // reaching the depth may walk
        const auto walked = cache.Stats().rowsWalked;
        const auto pages = cache.Stats().pagesRead;
        const std::int64_t first = (start / page + 1) * page;
        for (std::int64_t r = first; r < first + 2 * page; ++r) EXPECT_EQ(c().CellText(r, 1), expected(r));
        EXPECT_EQ(cache.Stats().rowsWalked, walked) << start;
        EXPECT_EQ(cache.Stats().pagesRead, pages + 2) << start;
    }
    // Scrolling back up to a page read before: a seek, no walk.
    const auto walked = cache.Stats().rowsWalked;
    c().Row(visible / 2);
    c().Row(0);
    EXPECT_EQ(cache.Stats().rowsWalked, walked);
}

// A refresh keeps the place of the row handed to it: the view at depth comes
// back by walking less than a page, not from the start.
TEST_F(PageTest, RefreshKeepsTheViewsPlace) {
    const std::int64_t deep = c().VisibleRows() / 2 + 5;
    c().Row(deep);
    const std::int32_t id = c().RowPointId(deep);
    c().RefreshView(id);
    const auto walked = c().Cache().Stats().rowsWalked;
    EXPECT_EQ(c().CellText(deep, 1), expected(deep));
    EXPECT_LT(c().Cache().Stats().rowsWalked - walked, c().Cache().PageSize());
}

// An edit that keeps the row's place re-reads only that row.
TEST_F(PageTest, EditingAtDepthReadsOneRow) {
    const std::int64_t deep = c().VisibleRows() - 10;
    c().Row(deep);
    const auto pages = c().Cache().Stats().pagesRead;
    ASSERT_TRUE(c().EndEdit(deep, 3, "123.45"));
    EXPECT_EQ(c().CellText(deep, 3), "123.45");
    EXPECT_EQ(c().CellText(deep, 1), expected(deep));
    EXPECT_EQ(c().Cache().Stats().pagesRead, pages);
}

}  // namespace
}  // namespace pointtable_test
