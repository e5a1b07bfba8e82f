// The object editor without its window: rows of a map object stored back
// through the point store and core/edits, the row tools, the offset against
// GEOS (data/objecteditor/offset_reference.py), the report lines and the
// text files.
#include "map/window/objecteditor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "core/edits/tests/edits_fixture.h"
#include "settings/paths.h"

namespace edits_test {
namespace {

using kavro::mapwindow::EditorRow;
using kavro::mapwindow::ObjectEditor;
using kavro::mapwindow::RenumberValues;
using kavro::mapwindow::TranslationValues;

// Builds a row by value; 1e20 stands for a coordinate or height that is absent, so rowOf("1") has
// a number and nothing else. Id_p 0 is also what FetchPointIntoRow leaves when it finds no point
// of that number.
EditorRow rowOf(const std::string& n, double x = 1e20, double y = 1e20, double h = 1e20) {
    EditorRow r;
    r.Numer = n;
    r.X = x;
    r.Y = y;
    r.H = h;
    r.Id_p = 0;
    return r;
}

// Pads the listed rows to the editor's full capacity, as the editor's own row array is laid out.
// TranslateRows and OffsetRows receive no row count, so they have to tell the padding from real
// rows by its contents.
std::vector<EditorRow> rowsOf(std::initializer_list<EditorRow> list) {
    std::vector<EditorRow> rows(list);
    rows.resize(kavro::mapwindow::kEditorRowCapacity);
    return rows;
}

// Reads the first count rows by index, so count must not exceed the size of the vector; a blank
// entry row inside the count comes out as "".
std::vector<std::string> numbers(const std::vector<EditorRow>& rows, int count) {
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i) out.push_back(rows[static_cast<std::size_t>(i)].Numer);
    return out;
}

TEST(EditorRowTools, RenumberingGivesPrefixedNumbersAndTheClosingRowFollows) {
    std::vector<EditorRow> open = rowsOf({rowOf("1"), rowOf("2"), rowOf("3"), rowOf("4"), rowOf("5")});
    RenumberValues v;
    v.First = 100;
    v.Step = 10;
    v.Prefix = "A";
    // The count of 6 takes in the blank row after the five filled ones. It gets no number and is
    // not among the returned old numbers; the others get 100 + 10 * i, from A100 to A140.
    EXPECT_EQ(RenumberRows(open, 6, v), (std::vector<std::string>{"1", "2", "3", "4", "5"}));
    EXPECT_EQ(numbers(open, 5), (std::vector<std::string>{"A100", "A110", "A120", "A130", "A140"}));

    // Row 4 repeats the number of row 1 and so closes the ring: it receives A100 again. A130 there
    // would turn the ring into an open line.
    std::vector<EditorRow> closed = rowsOf({rowOf("1"), rowOf("2"), rowOf("3"), rowOf("1")});
    RenumberRows(closed, 4, v);
    EXPECT_EQ(numbers(closed, 4), (std::vector<std::string>{"A100", "A110", "A120", "A100"}));

    std::vector<EditorRow> helpers = rowsOf({rowOf("12"), rowOf("@57"), rowOf("@58")});
    RenumberValues only;
    only.OnlyHelpers = true;
    only.First = 7;
    // Helper rows are those whose number starts with "@". The skipped "12" uses up no value, so
    // the first helper gets 7 and the next 8.
    EXPECT_EQ(RenumberRows(helpers, 3, only), (std::vector<std::string>{"@57", "@58"}));
    EXPECT_EQ(numbers(helpers, 3), (std::vector<std::string>{"12", "7", "8"}));
}

TEST(EditorRowTools, NewStartAndReversalKeepTheClosingRow) {
    struct Case {
        std::vector<std::string> rows;
        // Counted from 1, which leaves 0 free to select ReverseRows.
        int active;  // 0: reverse
        std::vector<std::string> expected;
    };
    // In a closed list the repeated last row is not an ordinary member: 1 2 3 4 1 started at 3
    // turns the four distinct rows into 3 4 1 2 and then repeats 3. Reversing 1 2 3 1 likewise
    // gives 3 2 1 and a closing 3, where a plain reversal would give 1 3 2 1.
    const Case cases[] = {
        {{"1", "2", "3", "4", "1"}, 3, {"3", "4", "1", "2", "3"}},
        {{"1", "2", "3", "4"}, 2, {"2", "3", "4", "1"}},
        {{"1", "2", "3"}, 0, {"3", "2", "1"}},
        {{"1", "2", "3", "1"}, 0, {"3", "2", "1", "3"}},
        {{"1", "2", "3"}, 1, {"1", "2", "3"}},  // already the first
    };
    for (const Case& c : cases) {
        std::vector<EditorRow> rows(kavro::mapwindow::kEditorRowCapacity);
        // X is the row's index, so a closing row differs in place from row 1 (4 against 0 in the
        // first case). The expected results therefore need the closing row to be recognised by its
        // number, not by its coordinates.
        for (std::size_t i = 0; i < c.rows.size(); ++i) rows[i] = rowOf(c.rows[i], double(i), 0);
        const int shown = static_cast<int>(c.rows.size());
        if (c.active) SetStartRow(rows, shown, c.active);
        else ReverseRows(rows, shown);
        EXPECT_EQ(numbers(rows, shown), c.expected);
    }
    // Whole rows move: coordinates go with their numbers.
    std::vector<EditorRow> rows = rowsOf({rowOf("1", 0, 0), rowOf("2", 5, 0), rowOf("3", 9, 0)});
    ReverseRows(rows, 3);
    EXPECT_EQ(rows[0].X, 9);
}

TEST(EditorRowTools, TranslationAddsOrScalesOnlyRowsWithCoordinates) {
    std::vector<EditorRow> rows = rowsOf({rowOf("1", 1, 2, 3), rowOf("2", 4, 1e20), rowOf("3", 5, 6)});
    // The third value picks the operation: 1 adds, 2 multiplies, 3 divides. Heights take no part,
    // so row 1 keeps its 3.
    TranslationValues add{10, -5, 1};
    TranslateRows(rows, add);
    EXPECT_EQ(rows[0].X, 11);
    EXPECT_EQ(rows[0].Y, -3);
    EXPECT_EQ(rows[0].H, 3);
    EXPECT_EQ(rows[1].X, 4) << "a row without Y stays";
    // Row 3 stands at (15, 1) after the addition. The factor 0 leaves X at 15 instead of wiping it
    // out, and Y becomes 1 * 2 = 2.
    TranslationValues scale{0, 2, 2};
    TranslateRows(rows, scale);
    EXPECT_EQ(rows[2].X, 15);
    EXPECT_EQ(rows[2].Y, 2);
    TranslationValues divide{0, 0, 3};
    TranslateRows(rows, divide);
    EXPECT_EQ(rows[2].Y, 2) << "no division by zero";
}

// One expected offset: the name of the input shape, the distance, and the vertices of the result.
struct OffsetShape {
    std::string name;
    double d = 0;
    std::vector<std::pair<double, double>> points;
};

// Reads whitespace-separated records: a leading word that is dropped, the name, the distance, the
// vertex count and that many x y pairs. A file that cannot be opened gives an empty list, which
// the caller's check on the number of shapes turns into a failure.
std::vector<OffsetShape> readOffsetReference() {
    std::vector<OffsetShape> out;
    std::ifstream f(std::string(KAVRO_SOURCE_DIR) + "/map/window/tests/data/objecteditor/offset_expected.txt");
    std::string word;
    while (f >> word) {
        OffsetShape s;
        int n = 0;
        f >> s.name >> s.d >> n;
        for (int i = 0; i < n; ++i) {
            double x, y;
            f >> x >> y;
            s.points.emplace_back(x, y);
        }
        out.push_back(s);
    }
    return out;
}

TEST(EditorRowTools, OffsetEqualsGeosMitreOffsets) {
    // Inputs keyed by the names in the reference file; a name missing here makes at() throw.
    // "corner" and "cornerleft" have the same vertices, so only the distance read from the file
    // can make their offsets differ.
    const std::map<std::string, std::vector<std::pair<double, double>>> shapes{
        {"segment", {{0, 0}, {10, 0}}},
        {"corner", {{0, 0}, {10, 0}, {10, 10}}},
        {"cornerleft", {{0, 0}, {10, 0}, {10, 10}}},
        {"zigzag", {{0, 0}, {5, 3}, {9, -1}, {15, 4}, {22, 0}}},
        {"clockwise", {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}},
        {"counterclockwise", {{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}}},
        {"pentagon", {{0, 0}, {12, 3}, {15, 14}, {4, 20}, {-6, 9}, {0, 0}}},
    };
    const std::vector<OffsetShape> ref = readOffsetReference();
    ASSERT_EQ(ref.size(), shapes.size());
    for (const OffsetShape& s : ref) {
        SCOPED_TRACE(s.name);
        std::vector<EditorRow> rows(kavro::mapwindow::kEditorRowCapacity);
        const auto& in = shapes.at(s.name);
        // Numbers run on through the closing vertex: the square's last row is 5, not a second 1.
        // OffsetRows thus has to see the ring from equal first and last coordinates, unlike the
        // renumbering and reordering tools.
        for (std::size_t i = 0; i < in.size(); ++i) rows[i] = rowOf(std::to_string(i + 1), in[i].first, in[i].second);
        const kavro::mapwindow::OffsetResult r = OffsetRows(rows, s.d);
        ASSERT_EQ(r.Points.size(), s.points.size());
        EXPECT_EQ(r.Closed, in.front() == in.back());
        // GEOS may start a ring elsewhere: each vertex is one of its vertices.
        for (const auto& [x, y] : r.Points) {
            double best = 1e300;
            for (const auto& [rx, ry] : s.points) best = std::min(best, std::hypot(x - rx, y - ry));
            EXPECT_LT(best, 1e-9) << x << " " << y;
        }
        // An open line has a fixed first end, so here the order of the vertices is compared as
        // well.
        if (!r.Closed)
            for (std::size_t i = 0; i < r.Points.size(); ++i) {
                EXPECT_NEAR(r.Points[i].first, s.points[i].first, 1e-9);
                EXPECT_NEAR(r.Points[i].second, s.points[i].second, 1e-9);
            }
    }
}

TEST(EditorRowTools, OffsetOfCollinearRowsKeepsTheMiddleAsAnEndPointAndRefusesTooLittle) {
    std::vector<EditorRow> rows = rowsOf({rowOf("1", 0, 0), rowOf("2", 5, 0), rowOf("3", 10, 0)});
    // The middle row lies on the straight line, where two neighbouring offset sides are parallel
    // and have no single intersection. It must still give a point, moved square to the line from
    // (5, 0) to (5, 1).
    const kavro::mapwindow::OffsetResult r = OffsetRows(rows, 1);
    ASSERT_EQ(r.Points.size(), 3u);
    EXPECT_NEAR(r.Points[1].first, 5, 1e-12);
    EXPECT_NEAR(r.Points[1].second, 1, 1e-12);
    // A distance of this size is refused as no value before any geometry counts.
    EXPECT_EQ(OffsetRows(rows, 2e15).State, kavro::mapwindow::OffsetResult::Status::NoValue);
    // The second row has no Y, which leaves one usable row, and one row makes no side to offset.
    std::vector<EditorRow> one = rowsOf({rowOf("1", 0, 0), rowOf("2", 5, 1e20)});
    EXPECT_EQ(OffsetRows(one, 1).State, kavro::mapwindow::OffsetResult::Status::TooFewRows);
}

TEST(EditorRowTools, TextFilesRoundTripAndImportRules) {
    // Semicolons and tabs both separate fields, and "abc" is passed over without ending the
    // import. The trailing semicolon of the first line adds no height, so H keeps the mark for an
    // absent value.
    const kavro::mapwindow::TextImport in =
        kavro::mapwindow::ImportTextLines({"12;100.5;200.25;", "abc", "7\t1\t2\t3.5"}, 5116);
    ASSERT_EQ(in.Rows.size(), 2u);
    EXPECT_EQ(in.Rows[0].Numer, "12");
    EXPECT_EQ(in.Rows[0].X, 100.5);
    EXPECT_EQ(in.Rows[0].Y, 200.25);
    EXPECT_GE(in.Rows[0].H, 1e20);
    EXPECT_EQ(in.Rows[1].H, 3.5);
    // Imported rows carry -1, not the 0 of a row whose number was looked up and not found.
    EXPECT_EQ(in.Rows[0].Id_p, -1);
    // "1234" ends the import, unlike "abc" above: the valid line after it is not read, while the
    // row before it is kept together with the refusal text.
    const kavro::mapwindow::TextImport stop = kavro::mapwindow::ImportTextLines({"1 2 3 4", "1234", "5 6 7 8"}, 5116);
    EXPECT_EQ(stop.Rows.size(), 1u) << "the rows before the faulty line stay";
    EXPECT_EQ(stop.Refusal, "Nie znany format pliku txt !");
    // Export then import restores numbers and coordinates.
    std::vector<EditorRow> rows = rowsOf({rowOf("A1", 5800000.12, 7500000.34, 101.5), rowOf("@9", 1.5, -2.25)});
    // The values have at most two decimals, so writing two loses nothing and the comparisons below
    // can be exact. Row 2 has no height, and its 1e20 must come back as well.
    const std::vector<std::string> lines = kavro::mapwindow::ExportTextLines(rows, 2, 2, 2);
    EXPECT_EQ(lines[0], "A1 5800000.12 7500000.34 101.50");
    const kavro::mapwindow::TextImport back = kavro::mapwindow::ImportTextLines(lines, 5116);
    ASSERT_EQ(back.Rows.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(back.Rows[i].Numer, rows[i].Numer);
        EXPECT_EQ(back.Rows[i].X, rows[i].X);
        EXPECT_EQ(back.Rows[i].Y, rows[i].Y);
        EXPECT_EQ(back.Rows[i].H, rows[i].H);
    }
    // More lines than the editor holds: refused, nothing dropped silently.
    const kavro::mapwindow::TextImport big =
        kavro::mapwindow::ImportTextLines(std::vector<std::string>(6, "1 2 3 4"), 5);
    EXPECT_TRUE(big.Rows.empty());
    EXPECT_TRUE(big.TooMany);
    EXPECT_FALSE(big.Refusal.empty());
}

TEST(EditorRowTools, AreaAndStatusLine) {
    std::vector<EditorRow> square =
        rowsOf({rowOf("1", 0, 0), rowOf("2", 0, 10), rowOf("3", 10, 10), rowOf("4", 10, 0), rowOf("1", 0, 0)});
    // The square is 10 by 10 m: 100 m2, 1 a or 0.01 ha. Leaving out the closing row, as in the
    // count of 4 below, does not change the area. The unit for ares is passed with a leading
    // space.
    EXPECT_DOUBLE_EQ(kavro::mapwindow::ObjectArea(square, 5, 2, "ha"), 0.01);
    EXPECT_DOUBLE_EQ(kavro::mapwindow::ObjectArea(square, 4, 2, "m2"), 100);
    EXPECT_DOUBLE_EQ(kavro::mapwindow::ObjectArea(square, 5, 2, " a"), 1);
    std::vector<EditorRow> slope = rowsOf({rowOf("1", 0, 0, 100), rowOf("2", 30, 40, 105), rowOf("3", 31, 40)});
    // Row 1 is measured to row 2: the side is sqrt(30^2 + 40^2) = 50, the height difference 105 -
    // 100 = 5, and the slope 5 / 50 = 0.10.
    const kavro::mapwindow::EditorStatus s = kavro::mapwindow::StatusOfRow(slope, 3, 1, 2, 2);
    EXPECT_EQ(s.Side, "Bok: 50.00");
    EXPECT_EQ(s.Dh, "Dh: 5.00");
    EXPECT_EQ(s.Slope, "Spadek: 0.10");
    EXPECT_EQ(kavro::mapwindow::StatusOfRow(slope, 3, 2, 2, 2).Dh, "Dh: 0.00") << "a missing height";
    EXPECT_EQ(kavro::mapwindow::StatusOfRow(slope, 3, 3, 2, 2).Side, "") << "the last row";
}

// ------------------------------------------------------------------ on a map

class ObjectEditorOnMap : public EditsFixture {
protected:
    void SetUp() override {
        EditsFixture::SetUp();
        options_.WorkTableName = "T1";
        options_.XYDecimals = 2;
        options_.AreaDecimals = 2;
        options_.HDecimals = 2;
        options_.AreaUnit = "ha";
        editor_ = std::make_unique<ObjectEditor>();
        editor_->Env.Options = options_;
        editor_->Env.ProjectsDir = ProjectsDir;
        editor_->Env.MapHooks = {};
        editor_->InitIni = ProgramBinFile("init.INI");
        editor_->AttachTable(&list(), "T1");
        // Stands in for the map window: a store reports the object's id and kind here, which is
        // also how tests learn the id of a newly made object.
        editor_->RedrawElement = [this](std::int32_t id, char kind) { redrawn_.emplace_back(id, kind); };
        // SaveObject refuses when no layer for objects is editable, so layer 1 is opened for
        // editing before each test.
        sql("UPDATE \"T1.map/opis.db\" SET Edytowalna = 1 WHERE Nr = 1");
    }
    // The editor is attached to the base fixture's table list, so it is destroyed before the base
    // takes that down.
    void TearDown() override {
        editor_.reset();
        EditsFixture::TearDown();
    }
    ObjectEditor& e() { return *editor_; }
    // Includes the blank entry row when one is shown, so an open object's list ends in "".
    std::vector<std::string> shownNumbers() { return numbers(e().Rows, e().Shown); }
    std::vector<std::string> messages() {
        std::vector<std::string> out;
        for (const auto& s : ui_.shown()) out.push_back(s.message.text);
        return out;
    }

    std::unique_ptr<ObjectEditor> editor_;
    std::vector<std::pair<std::int32_t, char>> redrawn_;
};

TEST_F(ObjectEditorOnMap, AClosedFourShowsFiveRowsAndStoresBackUnchanged) {
    // The table holds the four vertices of the ring; the editor adds a fifth row repeating the
    // first to show that it is closed.
    const std::int32_t idO = ring('z', {1, 2, 5, 4});
    const std::int64_t points = count(pointFile());
    ASSERT_TRUE(e().LoadObject(idO, "T1"));
    EXPECT_EQ(shownNumbers(), (std::vector<std::string>{"1", "2", "5", "4", "1"}));
    EXPECT_TRUE(e().IsClosed());
    EXPECT_EQ(e().Rows[2].X, 10);
    ASSERT_TRUE(e().SaveObject());
    // Unchanged counts show that the store reused the points and replaced the object instead of
    // adding a second one.
    EXPECT_EQ(count(pointFile()), points);
    EXPECT_EQ(count(mapFile("o")), 1);
    EXPECT_EQ(fieldOf(mapFile("o"), idO, "Typ").asString(), "z");
    EXPECT_EQ(redrawn_, (std::vector<std::pair<std::int32_t, char>>{{idO, 'z'}}));
    EXPECT_EQ(e().IdO, -1) << "the next rows make a new object";
    EXPECT_EQ(e().Shown, 1);
}

TEST_F(ObjectEditorOnMap, AnOpenFourShowsAnEmptyRowAndStaysOpen) {
    const std::int32_t idO = ring('o', {1, 2, 5, 4});
    ASSERT_TRUE(e().LoadObject(idO, "T1"));
    // The blank last row takes the place of the closing row, and the object is stored as 'o' again
    // because row 1's number is not repeated.
    EXPECT_EQ(shownNumbers(), (std::vector<std::string>{"1", "2", "5", "4", ""}));
    EXPECT_FALSE(e().IsClosed());
    ASSERT_TRUE(e().SaveObject());
    EXPECT_EQ(fieldOf(mapFile("o"), idO, "Typ").asString(), "o");
}

TEST_F(ObjectEditorOnMap, RowOnesNumberTypedAgainClosesAndStores) {
    // Each fetch fills the last shown row from the point table and adds a blank row below it, so
    // Shown goes from 1 to 4.
    for (const char* n : {"1", "2", "5"}) {
        e().Rows[static_cast<std::size_t>(e().Shown - 1)].Numer = n;
        EXPECT_EQ(e().FetchPointIntoRow(e().Shown), ObjectEditor::Fetch::Found);
    }
    EXPECT_EQ(e().Shown, 4);
    EXPECT_EQ(e().Rows[2].Y, 10);
    e().Rows[3].Numer = "1";
    // Typing row 1's number in the last row ends the input: the fetch itself stores the object as
    // a closed 'z', so no SaveObject call follows.
    EXPECT_EQ(e().FetchPointIntoRow(4), ObjectEditor::Fetch::Saved);
    ASSERT_EQ(redrawn_.size(), 1u);
    EXPECT_EQ(redrawn_[0].second, 'z');
    EXPECT_EQ(fieldOf(mapFile("o"), redrawn_[0].first, "Typ").asString(), "z");
    // An unknown number becomes a new point at the typed place.
    e().Rows[0].Numer = "N1";
    EXPECT_EQ(e().FetchPointIntoRow(1), ObjectEditor::Fetch::NotFound);
    EXPECT_EQ(e().Rows[0].Id_p, 0);
}

TEST_F(ObjectEditorOnMap, StoringRefusesWithoutALayerForObjectsAndWithOneRow) {
    const std::int32_t idO = ring('o', {1, 2});
    ASSERT_TRUE(e().LoadObject(idO, "T1"));
    addLayer(2, "Dzialki", "d");
    // The comparison yields 1 for layer 2 and 0 for the others, so the sole editable layer is the
    // one added with "d", which does not count as a layer for objects.
    sql("UPDATE \"T1.map/opis.db\" SET Edytowalna = (Nr = 2)");
    EXPECT_FALSE(e().SaveObject());
    EXPECT_EQ(messages(), (std::vector<std::string>{"Brak warstwy edytowalnej dla obiektów"}));
    EXPECT_EQ(e().Shown, 3) << "the rows stay";
    e().ClearRows();
    e().Rows[0] = rowOf("1", 0, 0);
    EXPECT_FALSE(e().SaveObject()) << "one row";
    // One row is refused without a message; the single message is still the one from the missing
    // layer.
    EXPECT_EQ(messages().size(), 1u);
}

TEST_F(ObjectEditorOnMap, KindsTheRowsCannotCarryAreRefusedAndTooLargeObjects) {
    const std::int32_t circle = store('e', {at(5), free(15, 10)});
    EXPECT_FALSE(e().LoadObject(circle, "T1"));
    // Were the editor bound to the circle, a later store of its rows could overwrite it.
    EXPECT_EQ(e().IdO, -1) << "not bound to the circle";
    std::vector<VertexEntry> many;
    for (int i = 0; i < 5116; ++i) many.push_back(free(i, (i % 2) * 3.0));
    const std::int32_t big = store('z', many);
    // A closed object needs one row more than it has vertices: 5116 need 5117 and are refused,
    // while 5115 need 5116 and fill the editor exactly.
    EXPECT_FALSE(e().LoadObject(big, "T1")) << "5116 vertices and the closing row do not fit";
    EXPECT_EQ(messages().back(), "Obiekt za duży. Edycja nie dostępna !");
    many.pop_back();
    const std::int32_t fits = store('z', many);
    ASSERT_TRUE(e().LoadObject(fits, "T1"));
    EXPECT_EQ(e().Shown, 5116);
    EXPECT_FALSE(e().InsertRow(3)) << "a full editor";
    EXPECT_EQ(e().Shown, 5116);
}

TEST_F(ObjectEditorOnMap, RenumberingDeletesOnlyUnusedOldPointsAfterTheStore) {
    ring('o', {1, 2});  // another object on points 1 and 2
    // Point 9 is not in the object. Its mark is set beforehand because the renumbering uses the
    // same field, Ozn, to note the old points, and must not disturb marks it did not set.
    sql("UPDATE \"T1.db\" SET Ozn = 1 WHERE Id_p = 9");
    const std::int32_t idO = ring('o', {1, 2, 5});
    ASSERT_TRUE(e().LoadObject(idO, "T1"));
    e().AskRenumber = [](const RenumberValues&) {
        RenumberValues v;
        v.First = 100;
        v.Step = 10;
        v.Prefix = "A";
        v.DeleteOld = true;
        return std::optional<RenumberValues>(v);
    };
    // The command changes the rows and marks the old points; deletion waits for SaveObject. Until
    // then the stored object still refers to points 1, 2 and 5, and removing them would break it.
    ASSERT_TRUE(e().RenumberCommand());
    EXPECT_EQ(shownNumbers(), (std::vector<std::string>{"A100", "A110", "A120", ""}));
    EXPECT_TRUE(hasPoint(5)) << "nothing deleted before the store";
    EXPECT_TRUE(fieldOf(pointFile(), 5, "Ozn").asBool());
    EXPECT_TRUE(fieldOf(pointFile(), 9, "Ozn").asBool()) << "the user's mark stays";
    ASSERT_TRUE(e().SaveObject());
    EXPECT_GT(idOf("A120"), 0);
    // Of the three old points, 5 belonged to this object alone; 1 and 2 are still held by the
    // object made first.
    EXPECT_FALSE(hasPoint(5));
    EXPECT_TRUE(hasPoint(1)) << "used by the other object";
    EXPECT_TRUE(hasPoint(2));
}

TEST_F(ObjectEditorOnMap, OffsetMakesANewObjectOnHelperPoints) {
    e().Rows[0] = rowOf("1", 0, 0);
    e().Rows[1] = rowOf("4", 10, 0);
    // Two filled rows and the blank entry row.
    e().Shown = 3;
    ASSERT_TRUE(e().OffsetCommand("1"));
    ASSERT_EQ(redrawn_.size(), 1u);
    EXPECT_EQ(redrawn_[0].second, 'o');
    const std::int32_t first = objectId(redrawn_[0].first);
    Table l = Table::open(mapFile("l"), OpenMode::ReadOnly);
    // Looks up the object's vertex record to reach its point. That point is named "@" plus its own
    // id, the form of a helper number, and lies at y = 0 + 1.
    ASSERT_TRUE(l.findKey({Value(first)}));
    const std::int32_t p = static_cast<std::int32_t>(l["Id_p"].asInteger());
    EXPECT_EQ(fieldOf(pointFile(), p, "Numer").asString(), "@" + std::to_string(p));
    EXPECT_DOUBLE_EQ(fieldOf(pointFile(), p, "y").asFloat(), 1);
    EXPECT_EQ(e().Rows[0].Numer, "1") << "the rows stay";
    // Text that is no number and a distance that is too large are both refused.
    EXPECT_FALSE(e().OffsetCommand("abc"));
    EXPECT_FALSE(e().OffsetCommand("2e16"));
    EXPECT_EQ(messages().back(), "Brak wartości przesunięcia !");
}

TEST_F(ObjectEditorOnMap, TranslationRunsOnlyWhenTheDialogWasConfirmed) {
    e().Rows[0] = rowOf("1", 1, 1);
    e().Shown = 2;
    // The values and the cancel flag pass through the ini file, so the command has to read both
    // from there. A set flag leaves the rows alone even though valid values are stored.
    kavro::mapwindow::WriteTranslation(e().InitIni, {10, -5, 1});
    kavro::mapwindow::SetTranslationCancelled(e().InitIni, true);
    EXPECT_FALSE(e().TranslationCommand());
    EXPECT_EQ(e().Rows[0].X, 1);
    kavro::mapwindow::SetTranslationCancelled(e().InitIni, false);
    EXPECT_TRUE(e().TranslationCommand());
    EXPECT_EQ(e().Rows[0].X, 11);
    EXPECT_EQ(e().Rows[0].Y, -4);
    // The stored text has a sign place (a blank for zero and positive numbers), one digit before
    // the point, 14 after it and a signed four-digit exponent.
    EXPECT_EQ(kavro::mapwindow::TranslationNumberText(10), " 1.00000000000000E+0001");
    EXPECT_EQ(kavro::mapwindow::TranslationNumberText(-0.25), "-2.50000000000000E-0001");
    EXPECT_EQ(kavro::mapwindow::TranslationNumberText(0), " 0.00000000000000E+0000");
    const TranslationValues back = kavro::mapwindow::ReadTranslation(e().InitIni);
    EXPECT_EQ(back.Dx, 10);
    EXPECT_EQ(back.Dy, -5);
}

TEST_F(ObjectEditorOnMap, ReportListsTheRowsTheirSidesTheSumAndTheArea) {
    const std::vector<EditorRow> square =
        rowsOf({rowOf("1", 0, 0), rowOf("2", 0, 10), rowOf("3", 10, 10, 101.25), rowOf("4", 10, 0), rowOf("1", 0, 0)});
    // The copy overwrites rows in place and does not grow the array, so the editor's rows must be
    // at least as many as rowsOf returns.
    std::copy(square.begin(), square.end(), e().Rows.begin());
    e().Shown = 5;
    e().ReportOptions = {true, true, true};
    const auto lines = e().ReportBodyLines();
    std::vector<std::string> text;
    for (const auto& [kind, l] : lines) text.push_back(l);
    EXPECT_EQ(text[0], std::string(65, '-'));
    EXPECT_EQ(text[1], "^j\"1\"b\"1\"^|    Numer     |      X      |      Y      |    H    |  Czoł.  |");
    EXPECT_EQ(text[4], "|            1 |        0.00 |        0.00 |           |    10.00 |");
    EXPECT_EQ(text[6], "|            3 |       10.00 |       10.00 |   101.25 |    10.00 |");
    EXPECT_EQ(text[8], "|            1 |        0.00 |        0.00 |           |           |");
    const auto has = [&](const std::string& l) { return std::find(text.begin(), text.end(), l) != text.end(); };
    // Four sides of 10 m make 40 m, and the 100 m2 they enclose are 0.01 ha.
    EXPECT_TRUE(has("Długość obiektu (suma czołówek) = 40.00 m"));
    EXPECT_TRUE(has("Powierzchnia = 0.01 ha"));
    EXPECT_EQ(text.back(), "^j\"0\"^  ");
    // The comparison starts at "^OBIEKT", so whatever the title line has before it is not checked.
    EXPECT_EQ(e().ReportTitleLine().substr(e().ReportTitleLine().find("^OBIEKT")), "^OBIEKT - Mapa: T1; Warstwa: " +
                  fieldOf(mapFile("opis"), 1, "Nazwa").asString());
}

TEST_F(ObjectEditorOnMap, TextFileExportThenImportRestoresTheRows) {
    const std::int32_t idO = ring('o', {1, 5, 9});
    ASSERT_TRUE(e().LoadObject(idO, "T1"));
    const std::string path = root_ + "/obiekt.txt";
    ASSERT_TRUE(e().ExportText(path));
    e().ClearRows();
    ASSERT_TRUE(e().ImportText(path));
    // The import shows exactly the rows of the file, with no blank entry row after them.
    EXPECT_EQ(shownNumbers(), (std::vector<std::string>{"1", "5", "9"}));
    EXPECT_EQ(e().Rows[2].X, 20);
    // Point 9 exists in the table, but the import does not look it up: the row has its coordinates
    // from the file and stays unbound.
    EXPECT_EQ(e().Rows[2].Id_p, -1);
}

}  // namespace
}  // namespace edits_test
