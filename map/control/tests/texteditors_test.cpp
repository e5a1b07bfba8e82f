// The map text editors' rules: the change of a text by each choice of
// "Zmiana napisów", the change of several texts in one go, the in-place
// edits and the export.
#include <gtest/gtest.h>

#include <charconv>
#include <string>
#include <vector>

#include "core/store/Ttabele.h"
#include "core/store/testsupport/mapconsistency.h"
#include "map/fonts/vectorfont.h"
#include "map/control/tests/window_fixture.h"
#include "map/control/texteditors.h"

using namespace kavro::mapwindow;
using kavro::db::Table;
using window_test::WindowFixture;

namespace {

using Edit = TextChangeChoice::Edit;

// Sets only Kind and leaves the other fields at their defaults, which the tests rely on: the
// "before" case never sets AppendAtStart, and the first deletions never set DeleteFromStart.
// Assigning a fresh choice also drops the settings of the case before.
TextChangeChoice choice(Edit kind) {
    TextChangeChoice c;
    c.Kind = kind;
    return c;
}

// One text "abcd" through each choice.
TEST(TextChange, EachChoice) {
    struct Case {
        const char* what;
        TextChangeChoice c;
        const char* text;
    };
    std::vector<Case> cases;
    cases.push_back({"nothing", choice(Edit::None), "abcd"});
    // Each push_back stores a copy of c, so c can be altered step by step. A setting carries over
    // into the following cases until c is assigned anew, so their order matters.
    TextChangeChoice c = choice(Edit::NewText);
    c.NewText = "nowy";
    cases.push_back({"new text", c, "nowy"});
    c = choice(Edit::Append);
    c.AppendText = "<";
    cases.push_back({"before", c, "<abcd"});
    c.AppendAtStart = false;
    cases.push_back({"after", c, "abcd<"});
    c = choice(Edit::Delete);
    c.DeleteCount = "2";
    cases.push_back({"2 from the start", c, "cd"});
    c.DeleteCount = "10";
    cases.push_back({"10 from the start", c, ""});
    // The two ends differ when the count exceeds the length: 10 from the start empties the four
    // characters, 10 from the end leaves them all. A count equal to the length still empties the
    // text from the end.
    c.DeleteFromStart = false;
    cases.push_back({"10 from the end", c, "abcd"});
    c.DeleteCount = "4";
    cases.push_back({"4 from the end", c, ""});
    c.DeleteCount = "1";
    cases.push_back({"1 from the end", c, "abc"});
    c.DeleteCount = "x";
    cases.push_back({"unreadable count", c, "abcd"});
    c = choice(Edit::Replace);
    c.Find = "bc";
    c.ReplaceWith = "X";
    cases.push_back({"replace", c, "aXd"});
    // ReplaceWith is still "X" here, so an empty Find must match nothing rather than insert it.
    c.Find = "";
    cases.push_back({"empty find", c, "abcd"});
    c.Find = "B";
    cases.push_back({"case counts", c, "abcd"});
    for (const Case& k : cases) {
        MapTextListRow row{7, 1, "abcd", "@KAVROn", 2, 0, 0};
        const kavro::edits::MapTextChange ch = ChangeOfText(row, k.c);
        // Text is set even when the choice changes nothing, as in the "nothing" case. The
        // assertion has to precede the dereference below.
        ASSERT_TRUE(ch.Text) << k.what;
        EXPECT_EQ(*ch.Text, k.text) << k.what;
        EXPECT_FALSE(ch.W || ch.Font || ch.Layer) << k.what;
    }
    // Only the first match is replaced: "ala ma" holds three a's and becomes "ola ma".
    TextChangeChoice twice = choice(Edit::Replace);
    twice.Find = "a";
    twice.ReplaceWith = "o";
    EXPECT_EQ(*ChangeOfText({1, 1, "ala ma", "@KAVROn", 2, 0, 0}, twice).Text, "ola ma");
}

// Height (D is half of it), style masks and the layer; a rich text keeps its
// height and style but takes the layer and the text.
TEST(TextChange, HeightStyleAndLayer) {
    TextChangeChoice c = choice(Edit::NewText);
    c.NewText = "n";
    c.ChangeHeight = true;
    c.Height = 4;
    c.ChangeStyle = true;
    c.Bold = TriState::Checked;
    c.Italic = TriState::Cleared;
    c.LineChoice = 2;
    c.MoveToLayer = true;
    c.Layer = 3;
    // The style starts as 2 | 16. Bold adds 1, the cleared italic removes 2, line choice 2 adds 8,
    // and 16 stays because no choice touches it, which gives 1 | 8 | 16.
    const std::string font = std::string("@KAVRO") + FontStyleLetter(2 | 16);
    kavro::edits::MapTextChange ch = ChangeOfText({1, 1, "t", font, 2, 0, 0}, c);
    ASSERT_TRUE(ch.W && ch.D && ch.Font && ch.Layer);
    EXPECT_DOUBLE_EQ(*ch.W, 4);
    EXPECT_DOUBLE_EQ(*ch.D, 2);
    EXPECT_EQ(*ch.Font, std::string("@KAVRO") + FontStyleLetter(1 | 8 | 16));
    EXPECT_EQ(*ch.Layer, 3);
    // The same choice on the font "@RTF@": the height and style requests are dropped without an
    // error, while the text and layer still go through.
    ch = ChangeOfText({1, 1, "t", "@RTF@", 2, 0, 0}, c);
    EXPECT_FALSE(ch.W || ch.Font);
    ASSERT_TRUE(ch.Layer && ch.Text);
    EXPECT_EQ(*ch.Text, "n");
    // Moving without a chosen layer moves nothing.
    c.Layer.reset();
    EXPECT_FALSE(ChangeOfText({1, 1, "t", font, 2, 0, 0}, c).Layer);
}

// Gives every test a map with layers 1 and 2, and reads rows back through a table opened anew on
// each call instead of through table().N. A missing row reads as "?" or layer -1, values no test
// expects, so it shows up as a failed comparison.
class TextEditorsTest : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        addLayer(1, 1, drawmap_test::kRed, drawmap_test::kThin);
        addLayer(2, 1, drawmap_test::kRed, drawmap_test::kThin);
    }
    std::string napis(std::int32_t id) {
        Table n = table().N.openAnother(kavro::db::OpenMode::ReadOnly);
        return n.findRowId(id) ? n.field("Napis").asString() : "?";
    }
    std::int64_t layerOf(std::int32_t id) {
        Table n = table().N.openAnother(kavro::db::OpenMode::ReadOnly);
        return n.findRowId(id) ? n.field("Warstwa").asInteger() : -1;
    }
    void expectConsistent() {
        const std::vector<std::string> faults = kavro::store::testing::MapConsistencyFaults(table());
        EXPECT_TRUE(faults.empty()) << (faults.empty() ? "" : faults.front());
    }
};

// The selected texts change in one go; a layer the map lacks refuses the
// whole change; unselected texts stay.
TEST_F(TextEditorsTest, SelectedTextsChangeTogether) {
    const std::int32_t a = addText(1, {100, 100}, "a");
    const std::int32_t b = addText(1, {120, 100}, "b");
    const std::int32_t c = addText(1, {140, 100}, "c");
    TextChangeChoice ch = choice(Edit::Append);
    ch.AppendText = "!";
    ch.AppendAtStart = false;
    ch.MoveToLayer = true;
    ch.Layer = 2;
    // The ids are passed out of creation order and without b; the result counts the changed texts.
    EXPECT_EQ(ChangeMapTexts(table(), {c, a}, ch), 2);
    EXPECT_EQ(napis(a), "a!");
    EXPECT_EQ(napis(b), "b");
    EXPECT_EQ(napis(c), "c!");
    EXPECT_EQ(layerOf(a), 2);
    EXPECT_EQ(layerOf(b), 1);
    expectConsistent();
    // SetUp adds no layer 9. The append is still set in ch, so b keeping its text shows that the
    // refusal stops the text change as well as the move.
    ch.Layer = 9;
    EXPECT_THROW(ChangeMapTexts(table(), {a, b}, ch), kavro::db::DbError);
    EXPECT_EQ(napis(b), "b");
    EXPECT_EQ(layerOf(b), 1);
    // No choice at all: every selected row is written unchanged.
    EXPECT_EQ(ChangeMapTexts(table(), {b}, choice(Edit::None)), 1);
    EXPECT_EQ(napis(b), "b");

    // The cells are applied in turn to the same row. "4,5" is refused because the height needs a
    // decimal point, so W must still hold the 4.5 written just before it.
    struct Cell {
        TextColumn column;
        const char* value;
        bool written;
    } const cells[] = {{TextColumn::Text, "nowy", true}, {TextColumn::Height, "4.5", true},
                       {TextColumn::Height, "4,5", false}, {TextColumn::Layer, "2", true}};
    for (const Cell& k : cells) EXPECT_EQ(EditMapTextCell(table(), b, k.column, k.value), k.written) << k.value;
    EXPECT_EQ(napis(b), "nowy");
    EXPECT_EQ(layerOf(b), 2);
    Table n = table().N.openAnother(kavro::db::OpenMode::ReadOnly);
    ASSERT_TRUE(n.findRowId(b));
    EXPECT_DOUBLE_EQ(n.field("W").asFloat(), 4.5);
    expectConsistent();
}

// The export: one line per text in the given order, ended by CR LF, line
// breaks kept, coordinates with two decimals and the given separator.
TEST_F(TextEditorsTest, Export) {
    const std::int32_t a = addText(1, {100, 100}, "dwie\r\nlinie");
    const std::int32_t b = addText(1, {120, 150}, "b");
    // b comes first because the list says so, although a was added earlier. The line break inside
    // a's text looks the same as the one ending a line.
    EXPECT_EQ(ExportMapTexts(table(), {b, a}, false, '.'), "b\r\ndwie\r\nlinie\r\n");
    Table n = table().N.openAnother(kavro::db::OpenMode::ReadOnly);
    ASSERT_TRUE(n.findRowId(b));
    const auto fixed2 = [](double v) {
        char buf[64];
        // to_chars writes no terminating zero, so the string is built from the range up to the
        // returned pointer. It also ignores the locale, so the decimal sign is a point on any
        // machine.
        return std::string(buf, std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 2).ptr);
    };
    const std::string expected = "b\t" + fixed2(n.field("X").asFloat()) + "\t" + fixed2(n.field("Y").asFloat()) + "\r\n";
    std::string withComma = expected;
    // Replacing every point is enough, since the text "b" holds none and only the coordinates
    // change.
    for (char& ch : withComma)
        if (ch == '.') ch = ',';
    EXPECT_EQ(ExportMapTexts(table(), {b}, true, '.'), expected);
    EXPECT_EQ(ExportMapTexts(table(), {b}, true, ','), withComma);
    // The target folder does not exist; the failure comes back as false, not as an exception.
    EXPECT_FALSE(WriteMapTextExport(project() + "/brak/folderu/x.txt", "x"));
}

}  // namespace
