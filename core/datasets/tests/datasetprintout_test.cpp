// The printout of a set's chosen fields: column widths by type, area units,
// names quoted.
#include "core/datasets/datasetprintout.h"

#include <gtest/gtest.h>

#include "core/datasets/tests/datasets_fixture.h"

namespace kavro::datasets {
// GoogleTest finds this by argument-dependent lookup, so it must stand in the namespace of
// PrintoutLine. The cast prints the kind as a number.
void PrintTo(const PrintoutLine& l, std::ostream* os) { *os << int(l.Kind) << ":[" << l.Text << "]"; }
}  // namespace kavro::datasets

namespace {

using datasets_test::DataSetFixture;
using kavro::datasets::DataSetPrintout;
using kavro::datasets::PrintoutLine;
using kavro::datasets::PrintoutOptions;
using kavro::db::FieldType;
using kavro::db::Table;
using kavro::db::Value;

// Two rows serve as opposites: o1 has a value in every added field, o2 only an overlong text, so
// one printout shows filled and empty cells.
class DataSetPrintoutTest : public DataSetFixture {
protected:
    void SetUp() override {
        DataSetFixture::SetUp();
        o1 = storeObject('o', 5, {1, 2});
        o2 = storeObject('o', 5, {2, 3});
        ASSERT_TRUE(CreateLayerDataSet(t(), 5, 1));
        {
            // The inner scope closes this handle before the set is opened again with its new
            // fields.
            Table s = Table::open(setFile(5));
            s.addField({"STARY NUMER", FieldType::Text, 20});
            s.addField({"Pole", FieldType::Float});
            s.addField({"X", FieldType::Float});
            s.addField({"ile", FieldType::Int32});
            s.addField({"maly", FieldType::Int16});
            s.addField({"dzien", FieldType::Date});
            s.addField({"uwagi", FieldType::Memo});
        }
        Table s = Table::open(setFile(5));
        ASSERT_TRUE(s.findKey({Value(o1)}));
        s.edit();
        s["STARY NUMER"].setString("12/1");
        s["Pole"].setFloat(950);
        // Twelve characters, exactly the column's width; with the two decimals asked for below it
        // would need 13.
        s["X"].setFloat(9876543210.5);
        s["ile"].setInteger(42);
        s["maly"].setInteger(1);
        s["dzien"].setString("2024-03-05");
        s["uwagi"].setString("krótka uwaga");
        // Marks o1 alone, which MarkedOnlyAndOtherUnits relies on.
        s["Ozn"].setBool(true);
        s.post();
        ASSERT_TRUE(s.findKey({Value(o2)}));
        s.edit();
        s["STARY NUMER"].setString(std::string(30, 'w'));  // the field keeps 20
        s.post();
    }
    std::int32_t o1 = 0, o2 = 0;
};

TEST(AlignRight, PadsShortTextsOnly) {
    EXPECT_EQ(kavro::datasets::AlignRight("ab", 5), "   ab");
    EXPECT_EQ(kavro::datasets::AlignRight("abcdef", 5), "abcdef");
    // The letter takes two bytes in UTF-8 but counts as one character, so two spaces are added.
    EXPECT_EQ(kavro::datasets::AlignRight("ż", 3), "  ż");
    // Padding stops at 80 spaces, although 199 would be needed.
    EXPECT_EQ(kavro::datasets::AlignRight("a", 200), std::string(80, ' ') + "a");
}

TEST_F(DataSetPrintoutTest, ColumnsTakeTheWidthsOfTheirTypes) {
    PrintoutOptions o;
    o.TitleHeight = "4";
    o.TextHeight = "2.5";
    // Differs in case from the field "Pole" on purpose: the area unit must still apply, turning
    // 950 into 9.50 (950 / 100).
    o.AreaField = "POLE";
    o.AreaUnit = " a";
    o.AreaDecimals = 2;
    o.XYDecimals = 2;
    const std::vector<PrintoutLine> lines =
        DataSetPrintout(t(), 5, {"STARY NUMER", "maly", "Pole", "X", "ile", "dzien", "uwagi"}, o);
    // "maly" is asked for but gets no column: the 16-bit integer field is left out of the
    // printout.
    const std::string head = "|" + std::string(12, ' ') + "STARY NUMER|        Pole|           X|       ile|     dzien|" +
                             std::string(15, ' ') + "uwagi|";
    const std::string rule(head.size(), '-');
    const std::vector<PrintoutLine> want = {
        {10, "^j\"0\"b\"1\"h\"4\"t\"1\"^BAZA DANYCH"},
        {5, "^b\"0\"h\"2.5\"^"},
        {1, "^j\"1\"^" + rule},
        {1, head},
        {1, rule},
        {5, "^j\"2\"^|" + std::string(19, ' ') + "12/1|        9.50|9876543210.5|        42|2024-03-05|" +
                std::string(8, ' ') + "krótka uwaga|"},
        {5, "^j\"2\"^|   " + std::string(20, 'w') + "|" + std::string(12, ' ') + "|" + std::string(12, ' ') + "|" +
                std::string(10, ' ') + "|" + std::string(10, ' ') + "|" + std::string(20, ' ') + "|"},
        {2, rule},
    };
    EXPECT_EQ(lines, want);
    // Each term after the leading bar is a column's width plus its closing bar, 94 in all.
    EXPECT_EQ(head.size(), 1u + 24 + 13 + 13 + 11 + 11 + 21) << "a text of 20 is 23 wide";
}

TEST_F(DataSetPrintoutTest, MarkedOnlyAndOtherUnits) {
    PrintoutOptions o;
    o.AreaField = "Pole";
    o.AreaUnit = "ha";
    o.AreaDecimals = 4;
    o.MarkedOnly = true;
    const std::vector<PrintoutLine> lines = DataSetPrintout(t(), 5, {"Pole"}, o);
    // Five opening lines, one row and the closing rule; without the mark filter o2 would make it
    // eight.
    ASSERT_EQ(lines.size(), 7u);
    // 950 / 10000 with four decimals, set right in 12 characters.
    EXPECT_EQ(lines[5].Text, "^j\"2\"^|      0.0950|");
}

}  // namespace
