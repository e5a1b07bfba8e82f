/*
 * Opens small point tables, turns them into the lines of the statistics text and compares these
 * with the expected wording. The first eight lines count and measure the ordinary points, and a
 * table opened with a map adds further lines with ranges of their own. The two parts differ in
 * number format and in whether helper points enter. Number formats are also compared under several
 * locales, because the text must not change with them.
 */
#include "core/pointtable/statistics.h"

#include "core/pointtable/tests/pointtable_fixture.h"
#include "platform/testsupport/locale_guard.h"

namespace pointtable_test {
namespace {

using kavro::pointtable::GeneralNumberText;
using kavro::pointtable::TableStatisticsLines;
using store_test::PointRow;

class StatisticsTest : public PointTableFixture {
protected:
    // The 2 is the number of decimals in the first eight lines: 123.456 appears there as 123.46.
    std::vector<std::string> lines() { return TableStatisticsLines(t(), 2); }
    // Sets H directly in the table by SQL. The table name needs its quotes because of the dot;
    // both values are bound.
    void setH(const std::string& number, double h) {
        kavro::db::Query q(project());
        q.exec("UPDATE \"T1.db\" SET h = ? WHERE Numer = ?", {kavro::db::Value(h), kavro::db::Value(number)});
    }
};

TEST_F(StatisticsTest, CountsAndRangesLeaveHelperPointsOut) {
    // The helper point is marked and has extreme coordinates, so letting it in would show at once:
    // three points, two of them marked, Max X 500.00 and Min Y -7.00.
    open({{"1", 123.456, 10, 1, 0, 0, true}, {"2", 100, 20, 1}, {"@3", 500, -7, 1, HelperPointMark, 0, true}}, false);
    setH("1", 5);
    setH("2", 1.5);
    const std::vector<std::string> expected = {
        "PUNKTÓW      : 2", "ZAZNACZONYCH : 1", "Min X : 100.00", "Max X : 123.46",
        "Min Y : 10.00",    "Max Y : 20.00",    "Min H : 1.50",   "Max H : 5.00"};
    // No map: eight lines, '.' whatever the locale.
    kavro::testing::underEachLocale([&](const std::string& locale) { EXPECT_EQ(lines(), expected) << locale; });
}

TEST_F(StatisticsTest, WhatCountsAsAPoint) {
    struct Case {
        double x;
        const char* number;
        int counted;
    };
    // X below 1e19 (not 1e20) or a number make a point; Y and H are absent here.
    const Case cases[] = {{5e19, "", 0}, {5e18, "", 1}, {5e19, "7", 1}};
    for (const Case& k : cases) {
        // Each case needs a table holding just its one point, so the previous table goes first.
        dropTable();
        open({{k.number, k.x, NoValue, 1}}, false);
        EXPECT_EQ(lines()[0], "PUNKTÓW      : " + std::to_string(k.counted)) << k.x << " " << k.number;
    }
}

// Without any value of X the range stays empty: points without X, or no
// points at all (the table then holds only its blank row).
TEST_F(StatisticsTest, RangesWithoutValuesAreEmpty) {
    open({{"1", NoValue, 10, 1}}, false);
    EXPECT_EQ(lines()[2], "Min X : ");
    EXPECT_EQ(lines()[3], "Max X : ");
    EXPECT_EQ(lines()[4], "Min Y : 10.00");
    dropTable();
    open({}, false);
    EXPECT_EQ(lines()[0], "PUNKTÓW      : 0");
    // The labels contain no digits, so any digit in these six lines would be a value.
    for (int i = 2; i < 8; ++i) EXPECT_EQ(lines()[i].find_first_of("0123456789"), std::string::npos) << lines()[i];
}

TEST_F(StatisticsTest, MapLinesAndRanges) {
    // Opened with a map this time: 34 lines follow the first eight.
    open({{"1", 123.456, 10, 1}, {"@2", 500, -7, 1, HelperPointMark}});
    const auto l = lines();
    ASSERT_EQ(l.size(), 42u);
    EXPECT_EQ(l[8], "Obiektów na mapie : 0");
    EXPECT_EQ(l[12], "Tabela napisów : ");
    // With nothing to measure, the range keeps its starting values, a maximum of -1E20 and a
    // minimum of 1E20.
    EXPECT_EQ(l[13], "                 Max X: -1E20");  // a map without texts
    EXPECT_EQ(l[15], "                 Min X: 1E20");
    EXPECT_EQ(l[22], "Tabela p : ");
    EXPECT_EQ(l[23], "                 Max X: 500");     // helper points enter here
    EXPECT_EQ(l[25], "                 Min X: 123.456");  // in the general format
    EXPECT_EQ(l[26], "                 Min Y: -7");
    EXPECT_EQ(l[37], "Zakresy mapy ");
}

TEST(GeneralNumber, Format) {
    // At most 15 significant digits are kept, so 1/3 ends after fifteen threes. Exponents have
    // neither a plus sign nor leading zeros: 1E20, 1E-5.
    const std::pair<double, const char*> cases[] = {{1e20, "1E20"},         {-1e20, "-1E20"}, {123.456, "123.456"},
                                                    {0.5, "0.5"},           {100, "100"},     {1e-5, "1E-5"},
                                                    {123456789012345.0, "123456789012345"}, {1.0 / 3, "0.333333333333333"},
                                                    {1.5e-7, "1.5E-7"}};
    kavro::testing::underEachLocale([&](const std::string& locale) {
        for (const auto& [v, s] : cases) EXPECT_EQ(GeneralNumberText(v), s) << v << " " << locale;
    });
}

}  // namespace
}  // namespace pointtable_test
