#include <algorithm>

#include "core/pointtable/tests/pointtable_fixture.h"

namespace pointtable_test {
namespace {

using kavro::db::FieldType;
using kavro::pointtable::SortKind;
using store_test::PointRow;

class SortTest : public PointTableFixture {
protected:
    // Five points with distinct orders by each field, one without X, one hidden.
    void openFive() {
        open({{"3", 30, 5, 30, 0, 1, true},
              {"10", 10, 4, 1, 0, 1, false},
              {"2a", NoValue, 3, 20, 0, 1, true},
              {"2", 20, 2, 10, 0, 1, false},
              {"1", 5, 1, 1, HelperPointMark, 1, false}});
    }
};

// Every sort leaves the table open on its display index, with every index
// it had, and orders the visible rows by pomoc, then the sort field.
TEST_F(SortTest, EachKindKeepsTheTableOpenWithItsIndexes) {
    openFive();
    const auto indexesBefore = indexNames();
    struct Case {
        SortKind kind;
        const char* field;
        std::vector<std::string> order;
    };
    const Case cases[] = {
        {SortKind::Number, "sort", {"2", "2a", "3", "10"}},
        {SortKind::Code, "Kod", {"10", "2", "2a", "3"}},
        {SortKind::X, "x", {"10", "2", "3", "2a"}},  // an absent X after the values, before hidden points
        {SortKind::Y, "y", {"2", "2a", "10", "3"}},
        {SortKind::None, "Id_p", {"3", "10", "2a", "2"}},
        {SortKind::Marks, "Ozn", {"10", "2", "3", "2a"}},
    };
    for (const Case& k : cases) {
        c().SortBy(k.kind);
        EXPECT_TRUE(t().Points.isOpen());
        EXPECT_FALSE(t().Points.isReadOnly());
        EXPECT_EQ(indexNames(), indexesBefore);
        EXPECT_TRUE(kavro::text::equalsNoCase(c().GetSortField(), k.field)) << c().GetSortField();
        EXPECT_TRUE(kavro::text::equalsNoCase(t().Points.indexName(), "moj"));
        EXPECT_EQ(numbers(), k.order) << k.field;
        EXPECT_EQ(c().RowLimit(), 5);
        EXPECT_EQ(kavro::db::checkIntegrity(pointFile()), "ok");
    }
    // Sorting through the grid's columns, the old number and a user column.
    c().SortByColumn(5);
    EXPECT_TRUE(kavro::text::equalsNoCase(c().GetSortField(), "h"));
    c().SortByColumn(6);
    EXPECT_TRUE(kavro::text::equalsNoCase(c().GetSortField(), "snum"));
    EXPECT_EQ(indexNames(), indexesBefore);
}

TEST_F(SortTest, TypedRowsReturnToTheirSortPlace) {
    open({{"5", 1, 1, 1}, {"7", 1, 1, 1}});
    c().EndEdit(1, c().LastEditableColumn(), "1");  // appends a row after 7
    c().EndEdit(2, 1, "6");
    EXPECT_EQ(numbers(), (std::vector<std::string>{"5", "7", "6"}));  // the typed row stays last
    c().SortBy(SortKind::Number);
    EXPECT_EQ(numbers(), (std::vector<std::string>{"5", "6", "7"}));
}

// A sort that cannot be done (another cursor holds the table) changes
// nothing: the table stays open, on the index it had.
TEST_F(SortTest, FailedSortLeavesTheTableAsItWas) {
    openFive();
    c().SortBy(SortKind::X);
    const auto indexesBefore = indexNames();
    {
        kavro::db::Table other = t().Points.openAnother(kavro::db::OpenMode::ReadOnly);
        c().SortBy(SortKind::Code);
        ASSERT_FALSE(ui_.shown().empty());
        EXPECT_NE(ui_.shown().back().message.text.find("Nie można posortować tabeli"), std::string::npos);
    }
    EXPECT_TRUE(t().Points.isOpen());
    EXPECT_EQ(indexNames(), indexesBefore);
    EXPECT_TRUE(kavro::text::equalsNoCase(c().GetSortField(), "x"));
    EXPECT_EQ(numbers(), (std::vector<std::string>{"10", "2", "3", "2a"}));
    // A table whose display index went missing gets it back by the next sort.
    c().SortBy(SortKind::Number);
    EXPECT_EQ(numbers(), (std::vector<std::string>{"2", "2a", "3", "10"}));
}

// Column names that SQL would misread are quoted; names that an index
// cannot hold are refused, and nothing of the table changes.
TEST_F(SortTest, HostileColumnNames) {
    open({{"1", 1, 1, 1}, {"2", 2, 2, 1}, {"3", 3, 3, 1}});
    const std::vector<std::string> hostile = {"a\" OR 1=1 --", "b'c", "[d]", "select", "x y"};
    // An index field list is split at ';': such names cannot be sorted on.
    const std::vector<std::string> unsortable = {"a\"; DROP TABLE data; --", "e;f"};
    t().Points.close();
    {
        kavro::db::Table p = kavro::db::Table::open(pointFile());
        for (const auto& n : hostile) p.addField({n, FieldType::Text, 10});
        for (const auto& n : unsortable) p.addField({n, FieldType::Text, 10});
    }
    t().ReopenPointTable();
    c().BuildUserColumns();
    c().RefreshView();
    const auto indexesBefore = indexNames();
    for (std::size_t i = 0; i < hostile.size(); ++i) {
        const int column = 7 + 2 + static_cast<int>(i);  // after wyb and kolor
        ASSERT_EQ(c().ColumnFieldName(column), hostile[i]);
        c().SetActiveRow(0);
        c().MarkAll();
        ASSERT_TRUE(c().FillField(column, "v'" + std::to_string(i)))
            << (ui_.shown().empty() ? std::string() : ui_.shown().back().message.text);
        EXPECT_EQ(valueOf("2", hostile[i]).asString(), "v'" + std::to_string(i));
        ASSERT_TRUE(c().EndEdit(rowOf("1"), column, "z"));  // "z" sorts last
        c().SortByColumn(column);
        EXPECT_EQ(c().GetSortField(), hostile[i]);
        EXPECT_EQ(numbers().back(), "1") << hostile[i];
        EXPECT_EQ(indexNames(), indexesBefore);
        EXPECT_EQ(kavro::db::checkIntegrity(pointFile()), "ok");
    }
    for (std::size_t i = 0; i < unsortable.size(); ++i) {
        const int column = 7 + 2 + static_cast<int>(hostile.size() + i);
        ASSERT_EQ(c().ColumnFieldName(column), unsortable[i]);
        ASSERT_TRUE(c().FillField(column, "w"));  // quoted, it is a name like any other
        EXPECT_EQ(valueOf("3", unsortable[i]).asString(), "w");
        ui_.clear();
        c().SortByColumn(column);
        ASSERT_EQ(ui_.shown().size(), 1u);
        EXPECT_NE(ui_.shown()[0].message.text.find(unsortable[i]), std::string::npos);
        EXPECT_EQ(c().GetSortField(), hostile.back());
        EXPECT_EQ(indexNames(), indexesBefore);
    }
    EXPECT_EQ(numbers().size(), 3u);
    EXPECT_TRUE(t().Points.isOpen());
}

}  // namespace
}  // namespace pointtable_test
