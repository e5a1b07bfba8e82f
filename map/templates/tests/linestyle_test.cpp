/*
 * Checks the line style and width pickers through their models, without opening a window. Two
 * sample sets stand for the loaded line libraries; the tests change the current style by clicks,
 * keys, pages and sets, then compare the packed style's parts: style number, per-scale entry,
 * width class and set. The description file is parsed from text and also read from a folder. Many
 * expected numbers follow from the sample sets, 12 styles with three entries and 45 styles with
 * none, so those cannot change alone.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "map/templates/linestyle.h"

namespace {

namespace lp = kavro::linepicker;
using Page = lp::LineStyleDlgModel::Page;

// Builds a per-scale entry from its four style codes. The low byte is the style number and the
// next one the width class, so 6 + 256 * 2 is style 6 in class 2. The second code is the one for
// 1:1000.
LineTypeEntry entry(std::array<int, 4> styles, std::string name, std::string code) {
    LineTypeEntry e;
    for (std::size_t k = 0; k < 4; ++k) e.ScaleStyle[k] = static_cast<std::int16_t>(styles[k]);
    e.Name = std::move(name);
    e.Code = std::move(code);
    return e;
}

// Set 0: 12 styles and three entries; set 1: 45 styles, none.
std::vector<LineStyleSet> sampleSets() {
    std::vector<LineStyleSet> sets(2);
    sets[0].Name = "podstawowy";
    sets[0].LastStyleNo = 12;
    sets[0].LineTypes = {entry({2, 3, 4, 4}, "ogrodzenie", "ZOG"), entry({5, 6 + 256 * 2, 7, 8}, "skarpa", "ZSK"),
                         entry({3, 9, 9, 9}, "mur", "ZMU")};
    // Kept equal to the length of LineTypes by hand; a new sample entry needs both.
    sets[0].LineTypeCount = 3;
    sets[1].Name = "drugi";
    sets[1].LastStyleNo = 45;
    return sets;
}

// The parameters run style, entry, set, width, while the structure is filled as style, entry,
// width, set. The order here lets most calls leave out the width.
LineStyle32 style(int s, int entry = 0, int set = 0, int width = 0) {
    return {static_cast<std::uint8_t>(s), static_cast<std::uint8_t>(entry), static_cast<std::uint8_t>(width),
            static_cast<std::uint8_t>(set)};
}

TEST(StyleDescriptions, EntriesOfTheFile) {
    // A record opens with set * 1000 + style, so 2003 is style 3 of the set with index 2. Text
    // lines follow up to "#", then six numbers: dash, gap and four values. Line ends may be CR LF
    // or LF alone, and decimals may use a comma or a point.
    const std::string text =
        "3\r\nkreska\r\nkropka\r\n#\r\n2,5\r\n1.5\r\n1\r\n2\r\n0\r\n4\r\n"
        "2003\nlinia 3 zbioru 3\n#\n0\n0\n0\n0\n7\n0\n"
        "1128\nodrzucona\n"  // style 128: invalid, one line dropped
        "5000\nzbiór 5\n"    // set 5 not loaded
        "4\n1\n2\n3\n4\n5\n6\n7 jest o wiele dłuższa niż trzydzieści pięć znaków\n#\n1\n1\n1\n1\n1\n1\n";
    const lp::StyleDescriptions d = lp::ParseStyleDescriptions(text, 3);
    ASSERT_EQ(d.size(), 3u);
    const lp::StyleDescription& a = d[0][3];
    EXPECT_EQ(a.Lines, (std::array<std::string, 5>{"kreska", "kropka", "", "", ""}));
    EXPECT_DOUBLE_EQ(a.Dash, 2.5);
    EXPECT_DOUBLE_EQ(a.Gap, 1.5);
    // A 0 among the four values is stored as NoValue: 1, 2, 0, 4 keeps the gap in the third place.
    EXPECT_EQ(a.Values, (std::array<double, 4>{1, 2, lp::NoValue, 4}));
    const lp::StyleDescription& b = d[2][3];
    EXPECT_EQ(b.Lines[0], "linia 3 zbioru 3");
    EXPECT_EQ(b.Values, (std::array<double, 4>{lp::NoValue, lp::NoValue, 7, lp::NoValue}));
    EXPECT_EQ(d[1][128], lp::StyleDescription{}) << "1128 is refused";
    const lp::StyleDescription& c = d[0][4];
    EXPECT_EQ(c.Lines, (std::array<std::string, 5>{"1", "2", "3", "4", "5"})) << "only five lines kept";
    // Lines six and seven are dropped but still read, so the number after "#" is the dash and not
    // a leftover line.
    EXPECT_DOUBLE_EQ(c.Dash, 1);
    // An unreadable file: every record at its defaults.
    const lp::StyleDescriptions none = lp::ReadStyleDescriptions("/nonexistent-folder", 2);
    ASSERT_EQ(none.size(), 2u);
    EXPECT_EQ(none[0][3], lp::StyleDescription{});
}

TEST(StyleDescriptions, LinesAreCutTo35CharactersFromCodePage1250) {
    // "łąka" in code page 1250, then 40 letters.
    const std::string text = "2\n\xB3\xB9ka " + std::string(40, 'x') + "\n#\n0\n0\n0\n0\n0\n0\n";
    const lp::StyleDescriptions d = lp::ParseStyleDescriptions(text, 1);
    // The limit counts characters after conversion: "łąka" and a blank make 5, leaving room for 30
    // of the 40 letters. In UTF-8 that is 37 bytes.
    EXPECT_EQ(d[0][2].Lines[0], "łąka " + std::string(30, 'x'));
}

TEST(StyleDescriptions, ReadFromTheBinFolderWithoutRegardToCase) {
    const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "kavro_opislne";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "bin");
    std::ofstream(dir / "bin" / "OPIS.LNE") << "2\nprosta\n#\n1\n0\n0\n0\n0\n0\n";
    // The argument is the folder above bin; the reader adds bin itself and must match the
    // upper-case file name.
    const lp::StyleDescriptions d = lp::ReadStyleDescriptions(dir.string(), 1);
    EXPECT_EQ(d[0][2].Lines[0], "prosta");
    std::filesystem::remove_all(dir);
}

// The style number is checked against the count of its own set, so 13 fails in set 0 while 45
// passes in set 1. With a per-scale entry the number is not checked, as 99 shows. Style 0 stands
// for the start style and needs one.
TEST(LineStyleChoice, SettersRefuseWhatTheSetsDoNotHold) {
    const auto sets = sampleSets();
    struct Case {
        const char* name;
        LineStyle32 start;
        LineStyle32 v;
        bool taken;
    };
    const Case cases[] = {
        {"plain style", {}, style(5), true},
        {"last style", {}, style(12), true},
        {"above the count", {}, style(13), false},
        {"set 1 holds 45", {}, style(45, 0, 1), true},
        {"set not loaded", {}, style(1, 0, 2), false},
        {"per-scale entry", {}, style(99, 2), true},
        {"style 0 without a start style", {}, style(0), false},
        {"style 0 with a start style", style(3), style(0), true},
    };
    for (const Case& c : cases) {
        lp::LineStyleChoice ch;
        ch.StartStyle = c.start;
        ch.Style = style(1);
        EXPECT_EQ(ch.SetStyle(c.v.Packed(), sets), c.taken) << c.name;
        // A refused value leaves the previous choice standing, here style 1.
        EXPECT_EQ(ch.Style, c.taken ? c.v : style(1)) << c.name;
    }
    // An invalid start style is ignored, yet a style number 0 still becomes 1.
    lp::LineStyleChoice ch;
    ch.SetStartStyle(style(13).Packed(), sets);
    EXPECT_FALSE(ch.HasStart());
    EXPECT_EQ(ch.Style.Style, 1);
    ch.Style = style(0, 0, 0, 3);
    ch.SetStartStyle(style(4).Packed(), sets);
    EXPECT_EQ(ch.StartStyle, style(4));
    EXPECT_EQ(ch.Style, style(0, 0, 0, 3)) << "with a start style 0 stays";
}

TEST(LineStyleGrid, CellsRowsAndStrokes) {
    const auto sets = sampleSets();
    lp::LineStyleDlgModel m({}, sets, {});
    m.Current = style(1);
    EXPECT_EQ(m.LastCell(), 11);
    // Twelve styles fill only three rows of five, yet the picture is never lower than eight rows
    // of 24.
    EXPECT_EQ(m.PictureHeight(), 192);
    const auto strokes = m.Strokes();
    ASSERT_EQ(strokes.size(), 12u);
    EXPECT_EQ(strokes[0], (lp::GridStroke{0, 1, 0, 12, 88, 12}));
    // Cell 7 is column 2 of row 1, as 7 = 1 * 5 + 2. Cells are 100 by 24, so the stroke runs from
    // 212 to 288, inset by 12, at height 24 + 12 = 36. Without a start style a cell shows the
    // style one above its number, here 8.
    EXPECT_EQ(strokes[7], (lp::GridStroke{7, 8, 0, 212, 288, 36}));
    EXPECT_EQ(lp::LineStyleDlgModel::MarkRect(7), (lp::GridCellRect{201, 25, 299, 47}));
    m.ChangeSet(1);
    EXPECT_EQ(m.PictureHeight(), 9 * 24) << "45 styles, last cell 44";

    lp::LineStyleDlgModel withStart(style(3, 0, 1), sets, {});
    withStart.Current = style(2);
    const auto s2 = withStart.Strokes();
    ASSERT_EQ(s2.size(), 13u);
    EXPECT_EQ(s2[0], (lp::GridStroke{0, 3, 1, 12, 88, 12})) << "cell 0: the start style in its own set";
    EXPECT_EQ(s2[12].Style, 12);
    // With a start style in cell 0 the others move up by one, so cell and style number agree.
    EXPECT_EQ(withStart.MarkedCell(), 2);
}

TEST(LineStyleGrid, ClicksAndKeys) {
    const auto sets = sampleSets();
    lp::LineStyleDlgModel m({}, sets, {});
    m.Current = style(3, 0, 0, 4);
    EXPECT_TRUE(m.ClickGrid(250, 30));  // row 1, column 2: cell 7
    EXPECT_EQ(m.Current, style(8, 0, 0, 4)) << "the width class is carried";
    // Column 2 of row 2 is cell 2 * 5 + 2 = 12, past the last cell 11, so the click changes
    // nothing.
    EXPECT_FALSE(m.ClickGrid(250, 60)) << "cell 12 would be style 13";
    EXPECT_EQ(m.Current.Style, 8);

    struct Step {
        lp::GridKey key;
        bool moved;
        int style;
    };
    // The steps run on one model, each from where the last one stopped. Up from style 12 goes five
    // cells back to 7. Down from 11 would reach cell 15 and is refused instead of stopping at the
    // last style.
    const Step steps[] = {
        {lp::GridKey::End, true, 12},   {lp::GridKey::Right, false, 12}, {lp::GridKey::Up, true, 7},
        {lp::GridKey::Left, true, 6},   {lp::GridKey::Down, true, 11},   {lp::GridKey::Down, false, 11},
        {lp::GridKey::Home, true, 1},   {lp::GridKey::Left, false, 1},   {lp::GridKey::PageDown, false, 1},
        {lp::GridKey::Other, false, 1},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(m.Key(s.key), s.moved) << static_cast<int>(s.key);
        EXPECT_EQ(m.Current.Style, s.style) << static_cast<int>(s.key);
    }
    // Home with a start style goes to cell 0, the start style.
    lp::LineStyleDlgModel w(style(3), sets, {});
    w.Current = style(9);
    EXPECT_TRUE(w.Key(lp::GridKey::Home));
    // Style 0 is stored, not 3: cell 0 means "as the start style" and does not copy its number.
    EXPECT_EQ(w.Current.Style, 0);
    // Keys do nothing while a per-scale entry is chosen.
    w.Current = style(3, 1);
    EXPECT_FALSE(w.Key(lp::GridKey::Right));
}

TEST(LineStyleEntries, ItemsClicksPagesAndSets) {
    const auto sets = sampleSets();
    lp::LineStyleDlgModel m({}, sets, {});
    m.Current = style(5);
    EXPECT_EQ(m.ItemCount(), 3);
    // Entry 3 ("mur") uses 3 and 9: style 5 is not among them, so the 1:1000 style.
    m.ClickEntry(2);
    EXPECT_EQ(m.Current, style(9, 3));
    // Entry 1 uses 4: the style stays.
    m.Current = style(4, 3);
    m.ClickEntry(0);
    // The argument counts items from 0 while the stored entry counts from 1, since entry 0 means
    // that none is chosen.
    EXPECT_EQ(m.Current, style(4, 1));
    // Entry 2's 1:1000 style code carries a width class: only its style byte counts.
    m.ClickEntry(1);
    EXPECT_EQ(m.Current, style(6, 2));

    // To the grid: no entry. Back to the entries: the first entry using style 3.
    m.ChangePage(Page::Grid);
    EXPECT_EQ(m.Current, style(6));
    m.Current = style(3);
    m.ChangePage(Page::Entries);
    // Entries 1 and 3 both use style 3; the search runs from the front, so entry 1 wins.
    EXPECT_EQ(m.Current, style(3, 1));
    // Style 10 is in no entry: entry 1 and its 1:1000 style.
    m.Current = style(10);
    m.ChangePage(Page::Entries);
    EXPECT_EQ(m.Current, style(3, 1));

    // A set without entries: only the grid; the entry is dropped and the style kept.
    m.Current = style(11, 2);
    m.CurrentPage = Page::Entries;
    m.ChangeSet(1);
    EXPECT_EQ(m.Current, style(11, 0, 1));
    EXPECT_EQ(m.CurrentPage, Page::Grid);
    EXPECT_FALSE(m.EntriesPageShown());
    m.Current = style(30, 0, 1);
    m.ChangeSet(0);
    EXPECT_EQ(m.Current, style(1, 0, 0)) << "above the count: 0, then 1 without a start style";
    m.ChangeSet(5);
    EXPECT_EQ(m.Current.Set, 0) << "not a set";
    // An entry together with set 1, which has none, is set by hand. What counts on the change is
    // whether the new set holds entry 2.
    m.Current = style(3, 2, 1);
    m.ChangeSet(0);
    EXPECT_EQ(m.Current, style(6, 2, 0)) << "a remaining entry gives its 1:1000 style";
}

TEST(LineStyleEntries, OpeningChoosesThePage) {
    auto sets = sampleSets();
    struct Case {
        const char* name;
        LineStyle32 start, current;
        Page page;
        LineStyle32 after;
    };
    // Each row gives the state before Show() and the page and style after it. An entry leads to
    // the entries page, and so does style 0 when the start style has an entry. An entry that its
    // set does not hold is dropped, and the grid opens.
    const Case cases[] = {
        {"plain style", {}, style(4), Page::Grid, style(4)},
        {"with an entry", {}, style(9, 3), Page::Entries, style(9, 3)},
        {"an entry stays, though an earlier one uses the style", {}, style(3, 3), Page::Entries, style(3, 3)},
        {"default with an entry", style(1, 2), style(0), Page::Entries, style(0)},
        {"default without an entry", style(2), style(0), Page::Grid, style(0)},
        {"entry in a set without any", {}, style(4, 1, 1), Page::Grid, style(4, 0, 1)},
    };
    for (const Case& c : cases) {
        lp::LineStyleDlgModel m(c.start, sets, {});
        m.Current = c.current;
        m.Show();
        EXPECT_EQ(m.CurrentPage, c.page) << c.name;
        EXPECT_EQ(m.Current, c.after) << c.name;
    }
    lp::LineStyleDlgModel far({}, sets, {});
    far.Current = style(45, 0, 1);
    // Style 45 is cell 44 in row 8, which begins at 192. Scrolling by 192 - 168 = 24 makes it the
    // last of the eight visible rows.
    EXPECT_EQ(far.ShowScroll(), 8 * 24 - 168);
    far.Current = style(30, 0, 1);
    // Style 30 is cell 29 in row 5, visible without scrolling.
    EXPECT_EQ(far.ShowScroll(), 0);
}

TEST(LineStyleInfo, DescriptionsAndTheDefaultOfTheEntries) {
    const auto sets = sampleSets();
    lp::StyleDescriptions d(2);
    d[0][5].Lines = {"pięć", "", "", "", ""};
    d[0][5].Dash = 12.34;
    d[0][5].Gap = 0;
    d[0][5].Values = {1, 2, 3, 4};
    d[0][0].Lines[0] = "domyślna";
    lp::LineStyleDlgModel m(style(1, 2), sets, d);
    m.Current = style(5);
    m.UpdateInfo();
    EXPECT_EQ(m.Info.Memo[0], "pięć");
    // Shown with one decimal and a comma, so 12.34 becomes "12,3". A length of 0 gives an empty
    // text, as the gap does.
    EXPECT_EQ(m.Info.Dash, "12,3");
    EXPECT_EQ(m.Info.Gap, "");
    EXPECT_EQ(m.Info.Values, (std::array<double, 4>{1, 2, 3, 4}));
    // Style 0 while the start style has an entry: that entry's name, code and widths.
    m.Current = style(0);
    m.UpdateInfo();
    EXPECT_EQ(m.Info.Memo, (std::array<std::string, 5>{"Domyślna wersji 4.0", "", "skarpa", "Kod: ZSK", ""}));
    // The widths come from the class in each scale's code. Entry 2 is 5, 6 + 512, 7, 8: only the
    // second has class 2, which is 0.25, and class 0 gives 0.13.
    EXPECT_EQ(m.Info.Values, (std::array<double, 4>{0.13, 0.25, 0.13, 0.13}));
    EXPECT_EQ(m.Info.Dash, "");
    // A per-scale entry leaves the box as it was.
    const lp::InfoBox before = m.Info;
    m.ClickEntry(3);
    EXPECT_EQ(m.Info, before);
    // Without an entry on the start style, style 0 shows record 0.
    lp::LineStyleDlgModel plain(style(2), sets, d);
    plain.Current = style(0);
    plain.UpdateInfo();
    EXPECT_EQ(plain.Info.Memo[0], "domyślna");
}

TEST(WidthPicker, RowsAndTheResult) {
    const auto& rows = lp::WidthRows();
    EXPECT_STREQ(rows[0].Label, "0,13");
    EXPECT_STREQ(rows[6].Label, " 1,0");
    EXPECT_EQ(rows[4].Pen, 2);
    EXPECT_EQ(rows[5].Pen, 3);
    EXPECT_EQ(lp::WidthRowAt(0), 0);
    // Rows are 28 high: 27 is still row 0, 28 begins row 1, and 195 is the last pixel of row 6, as
    // 7 * 28 = 196.
    EXPECT_EQ(lp::WidthRowAt(27), 0);
    EXPECT_EQ(lp::WidthRowAt(28), 1);
    EXPECT_EQ(lp::WidthRowAt(195), 6);
    // Row 2 spans 56 to 84, and the mark is inset by 2 at the top and bottom.
    EXPECT_EQ(lp::WidthMarkRect(2), (lp::GridCellRect{2, 58, 170, 82}));

    lp::WidthChoice w;
    w.SetGrubosc(3);
    w.SetGrubosc(7);
    EXPECT_EQ(w.Grubosc, 3) << "7 is ignored";
    // Take reports whether the choice changed, so picking the current class again returns false.
    EXPECT_FALSE(w.Take(3)) << "the class that was already chosen";
    EXPECT_TRUE(w.Take(5));
    EXPECT_EQ(w.Grubosc, 5);
}

}  // namespace
