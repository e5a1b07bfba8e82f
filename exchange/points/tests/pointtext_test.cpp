// Delimited point text: the cutting of lines into columns, the import into a
// project's table through the point store, the export lines, and the round
// trip table -> text -> table.
#include "exchange/points/pointtext.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/pointstore/tests/pointstore_fixture.h"
#include "exchange/points/gsipoints.h"
#include "platform/db/table.h"
#include "platform/text/codepage.h"

namespace pointtext_test {

using kavro::exchange::ExportColumn;
using kavro::exchange::ExportKind;
using kavro::exchange::ParseDecimal;
using kavro::exchange::ParseTextImportLine;
using kavro::exchange::TextExportSettings;
using kavro::exchange::TextImportSettings;

// The parser gives this value for text that is no number, so the expectations can be compared with
// it exactly.
constexpr double No = 1e20;

TEST(PointText, DecimalNumbers) {
    struct Case {
        const char* text;
        double value;
    };
    // The whole text has to be a number: blanks are skipped in front but not behind, and an
    // exponent needs digits. 1e400 is too large for a double and counts as no number instead of
    // infinity. The comma in "12,5" is refused here; turning it into a point is the work of
    // ParseTextImportLine.
    const Case cases[] = {
        {"12.5", 12.5}, {"  -3", -3}, {"+4e2", 400}, {"5000.10", 5000.1}, {".5", 0.5}, {"7.", 7},
        {"12.5 ", No},  {"1.2.3", No}, {"", No},      {"abc", No},         {"1e", No},  {"12,5", No},
        {"- 1", No},    {"1e400", No}, {"2E-3", 0.002},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseDecimal(c.text), c.value) << '"' << c.text << '"';
}

TEST(PointText, LinesAreCutIntoTheCheckedColumns) {
    struct Case {
        const char* line;
        char separator;
        bool merge;
        std::vector<std::string> columns;
        const char* number;
        double x, y, h;
        const char* code;
    };
    // Column names are matched without regard to case: this list has Numer, X and Y, while others
    // below use small letters.
    const std::vector<std::string> nxy = {"Numer", "X", "Y"};
    // In "1,2,3" only the first comma changes, which gives "1.2,3" and so no number. When the
    // comma is the separator the line is cut first, and no comma is left in a token. The code of
    // twelve letters is cut to ten by letters, not bytes.
    const Case cases[] = {
        {"1;5000.10;6000.20", ';', false, nxy, "1", 5000.1, 6000.2, No, ""},
        // The first comma is the decimal point; with two the token is no number.
        {"7;12,5;1,2,3", ';', false, nxy, "7", 12.5, No, No, ""},
        // Two blanks leave X empty, unless runs of separators count as one.
        {"1  5000 6000", ' ', false, nxy, "1", No, 5000, No, ""},
        {"1  5000 6000", ' ', true, nxy, "1", 5000, 6000, No, ""},
        // Missing tokens stay empty; tokens past the last column are ignored.
        {"2\t10", '\t', false, {"numer", "x", "y", "h"}, "2", 10, No, No, ""},
        {"3\t1\t2\t3\t4\t5", '\t', false, nxy, "3", 1, 2, No, ""},
        // Numbers and codes are cut to 15 and 10 characters.
        {"ABCDEFGHIJKLMNOPQ,ŁĄKAŁĄKAŁĄKA,1,2", ',', false, {"numer", "kod", "x", "y"}, "ABCDEFGHIJKLMNO", 1, 2, No,
         "ŁĄKAŁĄKAŁĄ"},
        // The columns in the order the user set.
        {"4.5;6.5;P9;2", ';', false, {"y", "x", "numer", "h"}, "P9", 6.5, 4.5, 2, ""},
        {"", ';', false, nxy, "", No, No, No, ""},
    };
    for (const Case& c : cases) {
        TextImportSettings s;
        s.Separator = c.separator;
        s.MergeSeparators = c.merge;
        s.Columns = c.columns;
        const auto got = ParseTextImportLine(c.line, s);
        EXPECT_EQ(got.Point.number, c.number) << c.line;
        EXPECT_EQ(got.Point.X, c.x) << c.line;
        EXPECT_EQ(got.Point.Y, c.y) << c.line;
        EXPECT_EQ(got.Point.H, c.h) << c.line;
        EXPECT_EQ(got.Point.code, c.code) << c.line;
    }
}

TEST(PointText, OnlyTheFirst250CharactersOfALineAreRead) {
    TextImportSettings s;
    s.Separator = ';';
    s.Columns = {"numer", "snum", "x"};
    // The 1, two separators and 239 letters make 242 characters, which leaves 8 of the 250 for x.
    // 12345678 just fits, and 1234567890 is read as 12345678.
    const std::string old(239, 'a');
    EXPECT_EQ(ParseTextImportLine("1;" + old + ";12345678", s).Point.X, 12345678);
    EXPECT_EQ(ParseTextImportLine("1;" + old + ";1234567890", s).Point.X, 12345678);
    // The limit counts letters, not bytes.
    std::string wide;
    // Each ł takes two bytes in UTF-8, so the line is about 490 bytes long. Counted in bytes the
    // limit would fall inside the old number and leave x empty.
    for (int i = 0; i < 239; ++i) wide += "ł";
    EXPECT_EQ(ParseTextImportLine("1;" + wide + ";1234567890", s).Point.X, 12345678);
    EXPECT_EQ(ParseTextImportLine("1;" + wide + ";1234567890", s).OldNumber, wide);
}

TEST(PointText, FileLinesInEveryEnding) {
    using kavro::exchange::SplitTextLines;
    // CRLF has to count as one line end. Taken as two it would put an empty line between a and b.
    EXPECT_EQ(SplitTextLines("a\r\nb\nc\rd"), (std::vector<std::string>{"a", "b", "c", "d"}));
    // An empty line in the middle is kept, but the line end that closes the file does not add one
    // after it.
    EXPECT_EQ(SplitTextLines("a\r\n\r\nb\r\n"), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_TRUE(SplitTextLines("").empty());
    // Code page 1250, and UTF-8 as it is.
    EXPECT_EQ(SplitTextLines("\xa3\xb9ka"), (std::vector<std::string>{"Łąka"}));
    // Valid UTF-8 passes unchanged. The bytes A3 B9 in the check above cannot begin a UTF-8
    // character, so that text is read as code page 1250.
    EXPECT_EQ(SplitTextLines("Łąka"), (std::vector<std::string>{"Łąka"}));
}

TEST(PointText, ExportLinesWithSeparatorOrFixedWidths) {
    std::vector<ExportColumn> rows = {
        {"Numer", 6, true, ExportKind::Number, "numer"}, {"Kod", 20, false, ExportKind::Code, "kod"},
        {"X", 8, true, ExportKind::X, "x"},              {"Y", 8, true, ExportKind::Y, "y"},
    };
    // One text for each row of the list, in the same order, including the rows that are not
    // exported. The empty second one belongs to Kod, and it leaves no separator in the line.
    const std::vector<std::string> texts = {"12", "", "100.50", "200.00"};
    TextExportSettings s;
    s.Separator = ' ';
    // Y is the last row of the list: no separator after it.
    EXPECT_EQ(FormatExportLine(rows, texts, s), "12 100.50 200.00");
    // Another row last (and not exported): each line ends with a separator.
    auto moved = rows;
    // Y changes places with Kod, which now stands last. The separator is left out only after the
    // last row of the list, exported or not, so Y is followed by one.
    std::swap(moved[1], moved[3]);
    EXPECT_EQ(FormatExportLine(moved, {"12", "200.00", "100.50", ""}, s), "12 200.00 100.50 ");
    // Fixed widths: right-aligned, a longer text is kept whole.
    s.Separator.reset();
    // An empty text still fills its width: 12 takes six places, X eight blanks and Y eight places,
    // which puts ten blanks between 12 and 200.00.
    EXPECT_EQ(FormatExportLine(rows, {"12", "", "", "200.00"}, s), "    12          200.00");
    // Seven characters in a column of six push the rest of the line one place to the right; no
    // digits are lost.
    EXPECT_EQ(FormatExportLine(rows, {"1234567", "", "1", "2"}, s), "1234567       1       2");
    EXPECT_EQ(FormatExportTitle(rows, s), " Numer       X       Y");
}

class PointTextTable : public pointstore_test::PointStoreFixture {
protected:
    void markAll() {
        kavro::db::Table p = kavro::db::Table::open(pointFile());
        // The walk follows id_p, which setting Ozn does not change, so a posted row keeps its
        // place and none is skipped or met twice.
        p.setIndex("id_p");
        for (p.first(); p.hasCurrent() && !p.eof(); p.next()) {
            p.edit();
            p["Ozn"].setBool(true);
            p.post();
        }
    }
    TextImportSettings settings(std::vector<std::string> columns, char separator = ';') {
        TextImportSettings s;
        s.Separator = separator;
        s.Columns = std::move(columns);
        return s;
    }
};

TEST_F(PointTextTable, ImportStoresThroughThePointStore) {
    auto s = settings({"numer", "x", "y", "snum", "kolor"});
    // The first line below looks like a point, but it is skipped as the title without being
    // examined. Stored as a point it would collide with the number 1 on the next line.
    s.TitleLine = true;
    const auto result = kavro::exchange::ImportTextLines(
        {"1;2;3;4;5", "1;5000.10;6000.20", "2;12,5;7;S2;5", "", "3;1;2;;x"}, s, t(), store_.Hooks);
    // The title is not counted, but the empty line is.
    EXPECT_EQ(result.Lines, 4u);
    EXPECT_EQ(result.Stored, 3u);  // the empty line stores nothing
    // The call needs this->, because the new variable's name already hides the fixture's function
    // inside its own initializer.
    auto rows = this->rows();
    ASSERT_EQ(rows.size(), 3u);
    const auto one = only("1");
    EXPECT_EQ(one.x, 5000.1);
    EXPECT_EQ(one.y, 6000.2);
    EXPECT_TRUE(one.hNull || one.h >= No);
    const auto two = only("2");
    EXPECT_EQ(two.x, 12.5);
    EXPECT_EQ(two.snum, "S2");
    // From "2;12,5;7;S2;5": the decimal comma becomes a point, and kolor, which is not part of the
    // point itself, is written to its own column.
    EXPECT_EQ(two.kolor, 5);
    // A further numeric column keeps its value when the token is no number.
    EXPECT_EQ(only("3").kolor, -1);
    // The import leaves the working index set on the table.
    EXPECT_EQ(t().Points.indexName(), "moj");
}

TEST_F(PointTextTable, ImportedTextColumnsAndAStopOfTheUser) {
    // The attr column has to exist in the table before a line can name it.
    ASSERT_TRUE(kavro::exchange::AddAttributeColumn(t()));
    store("5", 1, 1);
    // The existing 5 differs: the store asks, and the user stops.
    dialogs_.queueStore(StoreButton::Stop);
    const auto result = kavro::exchange::ImportTextLines({"4;10;20;ała", "5;30;40;x", "6;50;60;y"},
                                                         settings({"numer", "x", "y", "attr"}), t(), store_.Hooks);
    EXPECT_TRUE(result.Aborted);
    // A stop does not undo what was stored before it: 4 stays with its attribute, 5 keeps its old
    // coordinates, and 6 is never reached. That leaves two rows in the table.
    EXPECT_EQ(result.Stored, 1u);
    kavro::db::Table p = kavro::db::Table::open(pointFile(), kavro::db::OpenMode::ReadOnly);
    p.setIndex("numer");
    ASSERT_TRUE(p.findKey({kavro::db::Value("4")}));
    EXPECT_EQ(p["attr"].asString(), "ała");
    EXPECT_EQ(rows().size(), 2u);
    EXPECT_EQ(only("5").x, 1);
}

TEST_F(PointTextTable, ExportWalksTheMarkedPointsInTheWorkingOrder) {
    store("12", 100.5, 200, No, "");
    store("3", 1, 2, 3.456);
    store("7", 5, 6, 7);
    markAll();
    // 7 unmarked.
    {
        // The inner block closes this handle before the export reads the table.
        kavro::db::Table p = kavro::db::Table::open(pointFile());
        p.setIndex("numer");
        ASSERT_TRUE(p.findKey({kavro::db::Value("7")}));
        p.edit();
        p["Ozn"].setBool(false);
        p.post();
    }
    // Six standard rows come first, and then the further fields of the table, which are not
    // exported unless the user asks. The function passed in supplies the names to show for them.
    auto rows = kavro::exchange::DefaultExportColumns(kavro::exchange::FurtherPointFields(t()),
                                                      [](const std::string& f) { return f == "kolor" ? "Kolor" : f; });
    ASSERT_GE(rows.size(), 7u);
    EXPECT_EQ(rows[6].Name, "Kolor");
    EXPECT_FALSE(rows[6].Export);
    // The field wyb must never be offered for export.
    for (const auto& r : rows) EXPECT_NE(r.Field, "wyb");
    TextExportSettings s;
    s.Separator = '\t';
    s.XYDecimals = 2;
    s.HDecimals = 1;
    std::size_t n = 0;
    const std::string text = kavro::exchange::ExportTextLines(t(), rows, s, &n);
    // Only the points are counted, not the title line, which is written here without being asked
    // for.
    EXPECT_EQ(n, 2u);
    // "moj" orders by the numeric part: 3 before 12. An empty H stays empty;
    // the colour is not exported, so "Stary Nr" keeps its separator.
    ASSERT_EQ(rows.size(), 7u);
    // H is rounded to one decimal, 3.456 to 3.5, and X and Y get two. Each line ends with a tab
    // because the last row, Kolor, is not exported.
    EXPECT_EQ(text, "Numer\tKod\tX\tY\tH\tStary Nr\t\r\n3\t\t1.00\t2.00\t3.5\t\t\r\n12\t\t100.50\t200.00\t\t\t\r\n");
}

TEST_F(PointTextTable, RoundTripThroughAFile) {
    store("1", 5706358.79, 7580269.413, 153.78, "");
    store("2A", -12.5, 0.01, No);
    store("Ł5", 100, 200, 0);
    markAll();
    std::vector<ExportColumn> rows = {
        {"Numer", 20, true, ExportKind::Number, "numer"}, {"X", 20, true, ExportKind::X, "x"},
        {"Y", 20, true, ExportKind::Y, "y"},              {"H", 20, true, ExportKind::H, "h"},
    };
    TextExportSettings s;
    s.Separator = ';';
    s.TitleLine = true;
    // The stored values have three decimals at most, so three in the file are enough to bring them
    // back unchanged.
    s.XYDecimals = 3;
    s.HDecimals = 3;
    const std::string path = root_ + "/points.txt";
    EXPECT_EQ(kavro::exchange::WriteTextExport(t(), rows, s, path), 3u);
    const std::string bytes = store_test::readFile(path);
    // The file is written in code page 1250, where Ł is the single byte A3. The literal is split
    // so that the digit 5 does not join the hex escape.
    EXPECT_NE(bytes.find("\xa3" "5;100.000;200.000;0.000\r\n"), std::string::npos);  // code page 1250
    const auto before = this->rows();

    makeTableWithMap("T2");
    // A second table keeps the originals out of the way; with the same numbers present the store
    // could ask about them.
    auto other = list().AcquireTable("T2");
    ASSERT_TRUE(other);
    auto in = settings({"numer", "x", "y", "h"});
    in.TitleLine = true;
    // SplitTextLines turns the bytes back into UTF-8. The title line was written by the export, so
    // the import has to be told to skip it.
    kavro::exchange::ImportTextLines(kavro::exchange::SplitTextLines(bytes), in, *other, store_.Hooks);
    kavro::db::Table p = kavro::db::Table::open(pointFile("T2"), kavro::db::OpenMode::ReadOnly);
    // Together with the search for each number below, the equal count shows that no point was lost
    // and none was added, such as one made from the title line.
    EXPECT_EQ(p.recordCount(), static_cast<std::int64_t>(before.size()));
    p.setIndex("numer");
    for (const auto& b : before) {
        ASSERT_TRUE(p.findKey({kavro::db::Value(b.numer)})) << b.numer;
        EXPECT_DOUBLE_EQ(p["x"].asFloat(), b.x);
        EXPECT_DOUBLE_EQ(p["y"].asFloat(), b.y);
        // A height of 0, as Ł5 has, is a real value and must come back as 0. Only null or the
        // large value counts as missing.
        if (b.hNull || b.h >= No)
            EXPECT_TRUE(p["h"].isNull() || p["h"].asFloat() >= No);
        else
            EXPECT_DOUBLE_EQ(p["h"].asFloat(), b.h);
    }
    ForgetPointState(*other);
}

}  // namespace pointtext_test
