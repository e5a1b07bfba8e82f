#include <algorithm>
#include <functional>

#include "core/pointtable/tests/pointtable_fixture.h"
#include "platform/db/query.h"
#include "platform/testsupport/locale_guard.h"

namespace pointtable_test {
namespace {

using kavro::db::Value;
using kavro::pointtable::SortKind;
using kavro::ui::Button;
using store_test::PointRow;

class ViewTest : public PointTableFixture {};

TEST_F(ViewTest, CountsLineAndRowLimitLeaveHiddenPointsOut) {
    open({{"1", 10, 10}, {"2", 20, 20}, {"3", 30, 30}, {"4", 1, 1, -1, HelperPointMark}, {"5", 2, 2, -1, HelperPointMark}});
    EXPECT_EQ(c().RowLimit(), 4);
    EXPECT_EQ(c().PointsStatus(), "Ilość punktów :5");
    EXPECT_EQ(c().MarkedStatus(), "Ilość zaznaczonych :0");
    EXPECT_EQ(numbers(), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(c().Row(3), nullptr);  // beyond the row limit
}

// An empty table gets one blank row on layer 1; a table of hidden points
// only one on layer 0, and the hidden points stay out of view.
TEST_F(ViewTest, BlankRowOfAnEmptyOrAllHiddenTable) {
    struct Case {
        std::vector<PointRow> rows;
        std::int64_t records;
        std::int64_t layer;
    };
    const Case cases[] = {{{}, 1, 1}, {{{"7", 1, 1, -1, HelperPointMark}, {"8", 1, 1, -1, HelperPointMark}}, 3, 0}};
    for (const Case& k : cases) {
        dropTable();
        open(k.rows);
        EXPECT_EQ(c().RowLimit(), 2);
        EXPECT_EQ(c().RecordCount(), k.records);
        ASSERT_NE(c().Row(0), nullptr);
        const auto& v = c().Row(0)->Values;
        EXPECT_EQ(v[2].asString(), "          ");
        EXPECT_EQ(v[8].asInteger(), k.layer);
        EXPECT_EQ(c().CellText(0, 3), "");  // no coordinates
    }
}

TEST_F(ViewTest, TypedRowsLoseTheirPlaceWhenTheWindowOpens) {
    // pomoc of a row typed in before is its own Id_p: it sorted last among the
    // visible ones; opening the window resets it to 0.
    open({{"9", 1, 1, -1, 1}, {"2", 1, 1}, {"5", 1, 1, -1, HelperPointMark}});
    EXPECT_EQ(numbers(), (std::vector<std::string>{"2", "9"}));
    EXPECT_EQ(valueOf("9", "pomoc").asInteger(), 0);
    EXPECT_EQ(valueOf("5", "pomoc").asInteger(), HelperPointMark);
}

// A row typed in before (pomoc its own Id_p) that got no number and no
// coordinates is gone when the window opens, with its place on the map; a
// typed row with coordinates and a blank row that was not typed stay.
TEST_F(ViewTest, BlankTypedRowsGoWhenTheWindowOpens) {
    const double no = NoValue;
    open({{"", no, no, -1, 1, 1}, {"2", 1, 1}, {"", 5, 5, -1, 3, 1}, {"   ", no, no, -1, 4, 1}, {"", no, no, -1, 0, 1},
          {"8", no, no, -1, 6, 1}});
    EXPECT_EQ(c().RecordCount(), 4);
    EXPECT_EQ(numbers(), (std::vector<std::string>{"", "", "2", "8"}));
    std::vector<std::int32_t> detached;
    for (const HookCall& k : calls)
        if (k.what == "detach") detached.push_back(k.id);
    EXPECT_EQ(detached, (std::vector<std::int32_t>{1, 4}));
}

class EditTest : public PointTableFixture {};

TEST_F(EditTest, NumberEditAsksOnADuplicateAndKeepsTheOldNumber) {
    open({{"1", 100, 200, 1}, {"2", 5, 6, 1}});
    // No: nothing changes.
    ui_.queueAnswer(Button::No);
    EXPECT_TRUE(c().EndEdit(rowOf("2"), 1, "1"));
    ASSERT_EQ(ui_.shown().size(), 1u);
    EXPECT_EQ(ui_.shown()[0].message.text, "Punkt o numerze 1 już istnieje (100.00; 200.00). Kontynuować?");
    EXPECT_EQ(numbers(), (std::vector<std::string>{"1", "2"}));
    // Yes: stored, the former number kept as the old one, sorted by the new.
    ui_.queueAnswer(Button::Yes);
    EXPECT_TRUE(c().EndEdit(rowOf("2"), 1, "1"));
    EXPECT_EQ(numbers(), (std::vector<std::string>{"1", "1"}));
    // No clash: the sort value follows and the row moves in the order.
    EXPECT_TRUE(c().EndEdit(0, 1, "30"));
    EXPECT_EQ(numbers(), (std::vector<std::string>{"1", "30"}));
    EXPECT_EQ(valueOf("30", "sort").asInteger(), 30);
    EXPECT_EQ(valueOf("30", "snum").asString(), "1");
    EXPECT_EQ(c().ActiveRow(), 1);  // the grid follows the moved point
    bool numberRow = false;
    for (const HookCall& h : calls) numberRow |= h.what == "dsnumber";
    EXPECT_TRUE(numberRow);
}

TEST_F(EditTest, NumbersBeginningWithPpOrPsTakeTheirCodes) {
    open({{"1", 1, 1, 1}, {"2", 1, 1, 1}, {"3", 1, 1, 1}});
    c().EndEdit(rowOf("1"), 1, "pp5");
    c().EndEdit(rowOf("2"), 1, "PS7");
    c().EndEdit(rowOf("3"), 1, "Pp8");  // neither pp nor PP
    EXPECT_EQ(valueOf("pp5", "Kod").asInteger(), t().FindCodeId("OSP"));
    EXPECT_EQ(valueOf("PS7", "Kod").asInteger(), t().FindCodeId("OSM"));
    EXPECT_EQ(valueOf("Pp8", "Kod").asInteger(), 1);
}

TEST_F(EditTest, CellsAreStoredByTheirColumnsRules) {
    open({{"1", 100, 200, 1}});
    struct Case {
        int column;
        bool swapped;
        std::string text;
        const char* field;
        Value expected;
        bool accepted;
    };
    const Case cases[] = {
        {2, false, "hyd", "Kod", Value(30), true},           // code typed in lower case
        {2, false, "QQQ", "Kod", Value(-1), true},           // unknown code: -1
        {3, false, "12,5", "x", Value(12.5), true},          // decimal comma
        {3, true, "7", "y", Value(7.0), true},               // "Y, X": column 3 is Y
        {4, true, "8", "x", Value(8.0), true},
        {5, false, "", "h", Value(NoValue), true},           // empty height: absent
        {5, false, "1.2.3", "h", Value(NoValue), false},     // refused, unchanged
        {5, false, "4.25", "h", Value(4.25), true},
    };
    for (const Case& k : cases) {
        c().SetSwappedXY(k.swapped);
        EXPECT_EQ(c().EndEdit(0, k.column, k.text), k.accepted) << k.text;
        EXPECT_EQ(valueOf("1", k.field), k.expected) << k.column << " " << k.text;
    }
    c().SetSwappedXY(false);
    kavro::testing::underEachLocale([&](const std::string& locale) {
        EXPECT_EQ(c().CellText(0, 3), "8.00") << locale;
        EXPECT_EQ(c().CellText(0, 5), "4.250") << locale;
    });
    // The map follows every coordinate: the point is moved and its data-set row written.
    EXPECT_GE(std::count_if(calls.begin(), calls.end(), [](const HookCall& h) { return h.what == "move"; }), 3);
    EXPECT_TRUE(std::any_of(calls.begin(), calls.end(),
                            [](const HookCall& h) { return h.what == "move" && h.x == 8 && h.y == 7; }));
}

TEST_F(EditTest, ReadOnlyColumnsRefuseEditsAndClearing) {
    open({{"1", 100, 200, 1}});
    c().ClearCell(0, 6);  // the old number is read-only at first
    EXPECT_FALSE(c().EndEdit(0, 6, "X9"));
    auto e = c().EditableFields();
    e.X = false;
    c().SetEditableFields(e);
    EXPECT_FALSE(c().EndEdit(0, 3, "5"));
    c().ClearCell(0, 3);
    EXPECT_EQ(valueOf("1", "x").asFloat(), 100);
    e.Snum = true;
    c().SetEditableFields(e);
    EXPECT_EQ(c().LastEditableColumn(), 6);
    EXPECT_TRUE(c().EndEdit(0, 6, "X9"));
    EXPECT_EQ(valueOf("1", "snum").asString(), "X9");
}

TEST_F(EditTest, DeleteKeyClearsByFieldType) {
    open({{"1", 100, 200, 1}});
    c().ClearCell(0, 5);
    EXPECT_EQ(valueOf("1", "h").asFloat(), NoValue);
    EXPECT_EQ(c().CellText(0, 5), "");
    c().ClearCell(0, 2);
    EXPECT_EQ(valueOf("1", "Kod").asInteger(), -1);
    c().ClearCell(0, 3);
    EXPECT_EQ(valueOf("1", "x").asFloat(), NoValue);
    c().ClearCell(0, 1);  // the number goes to the old number
    EXPECT_EQ(valueOf("", "snum").asString(), "1");
    EXPECT_EQ(valueOf("", "sort").asInteger(), 0);
}

// The map edit that follows a point's row is one commit with it: when the
// map edit fails, the row is as it was too.
TEST_F(EditTest, AMapEditThatFailsTakesThePointRowBack) {
    struct Case {
        const char* what;
        const char* failingHook;  // "move", "dataset" or "code"
        std::function<void(PointTableController&, std::int64_t row)> edit;
        const char* field;  // of point "1", as it was before
        double before;
        int column;        // the grid's cell of that field, as it was before
        const char* cell;
    };
    const Case cases[] = {
        {"a new X", "move", [](PointTableController& c, std::int64_t r) { c.EndEdit(r, 3, "150"); }, "x", 100, 3,
         "100.00"},
        {"a new Y", "dataset", [](PointTableController& c, std::int64_t r) { c.EndEdit(r, 4, "250"); }, "y", 200, 4,
         "200.00"},
        {"a cleared X", "move", [](PointTableController& c, std::int64_t r) { c.ClearCell(r, 3); }, "x", 100, 3,
         "100.00"},
        {"a new number", "dataset", [](PointTableController& c, std::int64_t r) { c.EndEdit(r, 1, "1a"); }, "x", 100,
         1, "1"},
        {"a new code", "code", [](PointTableController& c, std::int64_t r) { c.EndEdit(r, 2, ""); }, "Kod", 1, 0, ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        dropTable();
        open({{"1", 100, 200, 1}, {"2", 5, 5, 1}});
        const std::string failing = k.failingHook;
        const auto fail = [&](const char* hook) {
            if (failing == hook) throw kavro::db::DbError(kavro::db::DbError::Kind::Io, "Dysk jest pełny");
        };
        PointStoreHooks failingHooks;
        failingHooks.MovePoint = [&](Ttabele&, std::int32_t, double, double) { fail("move"); };
        failingHooks.UpdatePointDataSetRow = [&](Ttabele&, std::int32_t, std::int32_t, const std::string&, double,
                                                 double, double, bool) { fail("dataset"); };
        failingHooks.SetPointCode = [&](Ttabele&, std::int32_t, std::int32_t, bool) {
            fail("code");
            return 1;
        };
        setHooks(failingHooks);
        EXPECT_THROW(k.edit(c(), rowOf("1")), kavro::db::DbError);
        EXPECT_EQ(valueOf("1", k.field).asFloat(), k.before);
        if (k.column > 0) {
            EXPECT_EQ(c().CellText(rowOf("1"), k.column), k.cell);
        }
        // The grid works on.
        setHooks({});
        EXPECT_TRUE(c().EndEdit(rowOf("1"), 3, "7"));
        EXPECT_EQ(valueOf("1", "x").asFloat(), 7);
    }
}

TEST_F(EditTest, EnterOnTheLastColumnOfTheLastRowAppendsTheNextPoint) {
    struct Case {
        const char* last;
        bool autoNumbering;
        const char* appended;
    };
    const Case cases[] = {{"12", true, "13"}, {"12", false, ""}, {"A7", true, ""}};
    for (const Case& k : cases) {
        dropTable();
        PointTableOptions o;
        o.AutoNumbering = k.autoNumbering;
        open({{"1", 1, 1, 1}, {k.last, 2, 2, 1}}, true, o);
        c().SortBy(SortKind::None);  // entry order: k.last is the last row
        EXPECT_TRUE(c().EndEdit(1, c().LastEditableColumn(), "3"));
        ASSERT_EQ(c().VisibleRows(), 3) << k.last;
        EXPECT_EQ(c().CellText(2, 1), k.appended) << k.last;
        EXPECT_EQ(c().CellText(2, 3), "");
        EXPECT_EQ(c().Row(2)->Values[3].asInteger(), -1);  // code
        EXPECT_EQ(c().ActiveRow(), 2);
        // A positive pomoc (its own Id_p) keeps the typed row at the end.
        EXPECT_EQ(c().Row(2)->Values[9].asInteger(), c().Row(2)->RowId);
    }
}

TEST_F(EditTest, AppendingAfterAnEmptyNumberDoesNothing) {
    open({{"1", 1, 1, 1}, {"", 2, 2, 1}});
    c().SortBy(SortKind::None);
    EXPECT_FALSE(c().AppendNextPoint());
    EXPECT_EQ(c().VisibleRows(), 2);
}

TEST_F(EditTest, AutomaticNumberThatExistsIsOnlyReported) {
    PointTableOptions o;
    o.AutoNumbering = true;
    open({{"13", 1, 1, 1}, {"20", 1, 1, 1}}, true, o);
    c().SortBy(SortKind::None);
    c().EndEdit(rowOf("20"), 1, "12");  // the last row, in entry order
    EXPECT_TRUE(c().AppendNextPoint());
    ASSERT_FALSE(ui_.shown().empty());
    EXPECT_EQ(ui_.shown().back().message.text, "Punkt o takim numerze już istnieje");
    EXPECT_EQ(c().CellText(c().VisibleRows() - 1, 1), "13");
}

TEST_F(EditTest, UndoRestoresDeletedRowsNewestFirst) {
    open({{"1", 1, 1, 1}, {"2", 2, 2, 30, 0, 7}, {"3", 3, 3, 1, 0, 7}});
    EXPECT_FALSE(c().CanUndoDelete());
    const auto layer = valueOf("2", "warstwa");  // the map's layers follow the codes when opened
    ASSERT_TRUE(c().DeleteRow(rowOf("2")));
    ASSERT_TRUE(c().DeleteRow(rowOf("3")));
    EXPECT_EQ(numbers(), (std::vector<std::string>{"1"}));
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(), [](const HookCall& h) { return h.what == "detach"; }), 2);
    c().UndoDelete();
    EXPECT_EQ(numbers(), (std::vector<std::string>{"1", "3"}));
    c().UndoDelete();
    EXPECT_EQ(numbers(), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_FALSE(c().CanUndoDelete());
    EXPECT_EQ(valueOf("2", "Kod").asInteger(), 30);  // the code came back from its text
    EXPECT_DOUBLE_EQ(valueOf("2", "x").asFloat(), 2);
    EXPECT_EQ(valueOf("2", "warstwa"), layer);
    EXPECT_TRUE(valueOf("2", "wyb").isNull());
}

TEST_F(EditTest, DeletingAsksFirstWhenTheOptionIsOn) {
    PointTableOptions o;
    o.ConfirmObjectDelete = true;
    open({{"1", 1, 1, 1}, {"2", 1, 1, 1}}, true, o);
    ui_.queueAnswer(Button::No);
    EXPECT_FALSE(c().DeleteRow(0));
    EXPECT_EQ(c().VisibleRows(), 2);
    ui_.queueAnswer(Button::Yes);
    EXPECT_TRUE(c().DeleteRow(0));
    EXPECT_EQ(numbers(), (std::vector<std::string>{"2"}));
}

class MarkTest : public PointTableFixture {};

TEST_F(MarkTest, F5InvertsAndMovesDownUnlessSortedByMarks) {
    open({{"1", 1, 1, 1}, {"2", 1, 1, 1}, {"3", 1, 1, 1}});
    c().ToggleMark(0);
    EXPECT_TRUE(c().RowMarked(0));
    EXPECT_EQ(c().ActiveRow(), 1);
    EXPECT_EQ(c().MarkedStatus(), "Ilość zaznaczonych :1");
    c().SortBy(SortKind::Marks);
    EXPECT_EQ(numbers(), (std::vector<std::string>{"2", "3", "1"}));  // unmarked first
    c().ToggleMark(2);                                                 // unmark 1
    EXPECT_EQ(c().ActiveRow(), 2);
    EXPECT_EQ(c().MarkedCount(), 0);
}

TEST_F(MarkTest, BulkMarkingSkipsHelperPoints) {
    open({{"1", 1, 1, 1}, {"2", 1, 1, 1}, {"@9", 1, 1, 1, HelperPointMark}});
    c().MarkAll();
    EXPECT_EQ(c().MarkedCount(), 2);
    c().ToggleMarks(0, 0);
    EXPECT_EQ(c().MarkedCount(), 1);
    c().InvertMarks();
    EXPECT_TRUE(c().RowMarked(0));
    EXPECT_FALSE(c().RowMarked(1));
    c().UnmarkAll();
    EXPECT_EQ(c().MarkedCount(), 0);
    EXPECT_TRUE(c().NoMarkedPoints());
    EXPECT_EQ(ui_.shown().back().message.text, "Brak zaznaczonych punktów");
}

TEST_F(MarkTest, HideMarkedAndShowHidden) {
    open({{"1", 1, 1, 1}, {"2", 1, 1, 1, 0, 0, true}, {"3", 1, 1, 1}, {"@4", 1, 1, 1, HelperPointMark}});
    c().HideMarkedPoints();
    EXPECT_EQ(numbers(), (std::vector<std::string>{"1", "3"}));
    EXPECT_EQ(valueOf("2", "Ozn").asInteger(), 0);
    c().ShowHiddenPoints();
    EXPECT_EQ(numbers(), (std::vector<std::string>{"@4", "1", "2", "3"}));  // @4 sorts as 0
    c().HideHelperPoints();
    EXPECT_EQ(numbers(), (std::vector<std::string>{"1", "2", "3"}));
}

TEST_F(MarkTest, NearestMarksByRadiusAndNeverThroughAbsentCoordinates) {
    open({{"1", 100, 100, 1}, {"2", 100, 100, 1}, {"3", 103, 104, 1}, {"4", NoValue, NoValue, 1},
          {"5", 100, 100, 1, HelperPointMark}});
    ui_.queueText("0");
    c().SetActiveRow(rowOf("1"));
    c().SelectNearest();
    EXPECT_EQ(valueOf("2", "Ozn").asInteger(), 1);
    EXPECT_EQ(valueOf("5", "Ozn").asInteger(), 1);  // hidden points too
    EXPECT_EQ(valueOf("3", "Ozn").asInteger(), 0);
    ui_.queueText("5");
    c().SelectNearest();
    EXPECT_EQ(valueOf("3", "Ozn").asInteger(), 1);
    EXPECT_EQ(valueOf("4", "Ozn").asInteger(), 0);
    // From a point without coordinates nothing is near.
    c().UnmarkAll();
    c().SetActiveRow(rowOf("4"));
    ui_.queueText("1000");
    c().SelectNearest();
    EXPECT_EQ(c().MarkedCount(), 0);
}

class SearchTest : public PointTableFixture {};

TEST_F(SearchTest, SearchIgnoresCaseAndMatchesWholeValues) {
    open({{"12A", 1, 1, 1}, {"A12", 1, 1, 30}, {"B", 1, 1, 30}});
    EXPECT_EQ(c().SearchColumn(1, "a12", std::nullopt), rowOf("A12"));
    EXPECT_EQ(c().SearchColumn(1, "12", std::nullopt), std::nullopt);
    EXPECT_EQ(ui_.shown().back().message.text, "Nie odnaleziono punktu");
    // Codes are sought by their id; "next" starts after the row given.
    const auto first = c().SearchColumn(2, "hyd", std::nullopt);
    ASSERT_TRUE(first);
    EXPECT_EQ(*first, rowOf("A12"));
    EXPECT_EQ(c().SearchColumn(2, "hyd", first), rowOf("B"));
    EXPECT_EQ(c().LastSearchText(2), "hyd");
}

TEST_F(SearchTest, DeleteByNumberDetachesThePoint) {
    open({{"1", 1, 1, 1, 0, 3}, {"2", 1, 1, 1}});
    const auto layer = valueOf("1", "warstwa").asInteger();
    ASSERT_GT(layer, 0);
    c().DeletePointByNumber("7");
    EXPECT_EQ(ui_.shown().back().message.text, "Brak punktu");
    c().DeletePointByNumber("1");
    EXPECT_EQ(numbers(), (std::vector<std::string>{"2"}));
    EXPECT_TRUE(std::any_of(calls.begin(), calls.end(), [&](const HookCall& h) { return h.what == "detach" && h.value == layer; }));
}

class CodesTest : public PointTableFixture {};

TEST_F(CodesTest, CodeOfMarkedLeavesHiddenPointsAlone) {
    open({{"1", 1, 1, 1, 0, 0, true}, {"2", 1, 1, 1, HelperPointMark, 0, true}, {"3", 1, 1, 1}});
    c().SetCodeOfMarked("hyd");
    EXPECT_EQ(valueOf("1", "Kod").asInteger(), 30);
    EXPECT_EQ(valueOf("1", "warstwa").asInteger(), 7);  // the layer of the code
    EXPECT_EQ(valueOf("2", "Kod").asInteger(), 1);
    EXPECT_EQ(valueOf("3", "Kod").asInteger(), 1);
    c().SetColourOfMarked(0x1FFFFFFF);  // no colour: -1, then all marks cleared
    EXPECT_EQ(valueOf("1", "kolor").asInteger(), -1);
    EXPECT_EQ(c().MarkedCount(), 0);
}

TEST_F(CodesTest, RestoringOldNumbersTwiceGivesTheFirstNumbers) {
    open({{"1", 1, 1, 1, 0, 0, true}, {"2", 1, 1, 1, 0, 0, true}});
    c().EndEdit(rowOf("1"), 1, "10");
    c().RestoreOldNumbers();
    EXPECT_EQ(valueOf("1", "snum").asString(), "10");
    c().RestoreOldNumbers();
    EXPECT_EQ(valueOf("10", "snum").asString(), "1");
    EXPECT_EQ(valueOf("2", "snum").asString(), "");  // nothing to swap
}

TEST_F(CodesTest, CopyColumnRoundsAndReadsDecimalCommas) {
    open({{"1", 1, 1, 1, 0, 0, true}});
    {
        kavro::db::Query q(project());
        q.exec("UPDATE \"T1.db\" SET h = 7.12345");
    }
    t().Points.close();
    {
        kavro::db::Table p = kavro::db::Table::open(pointFile());
        p.addField({"opis", kavro::db::FieldType::Text, 20});
        p.addField({"wart", kavro::db::FieldType::Float});
    }
    t().ReopenPointTable();
    c().BuildUserColumns();
    c().RefreshView();
    const int opis = 7 + 2, wart = 7 + 3;  // after wyb and kolor
    ASSERT_EQ(c().ColumnFieldName(opis), "opis");
    EXPECT_EQ(c().CopyTargets(1), (std::vector<std::string>{"kolor", "opis", "wart"}));
    c().CopyColumn(5, "opis");
    EXPECT_EQ(valueOf("1", "opis").asString(), "7.123");  // H with HDecimals (3)
    ASSERT_TRUE(c().FillField(opis, "12,5"));
    c().CopyColumn(opis, "wart");
    EXPECT_DOUBLE_EQ(valueOf("1", "wart").asFloat(), 12.5);
    c().CopyColumn(opis, "Numer");
    EXPECT_EQ(valueOf("12,5", "snum").asString(), "1");
    // Fill: a quote stays as typed; a value of the wrong type is refused.
    ASSERT_TRUE(c().FillField(opis, "a'b\"c"));
    EXPECT_EQ(valueOf("12,5", "opis").asString(), "a'b\"c");
    EXPECT_FALSE(c().FillField(wart, "abc"));
    EXPECT_EQ(ui_.shown().back().message.text, "Podana wartość nie jest odpowiednia dla tego pola");
}

}  // namespace
}  // namespace pointtable_test
