// A map written as a design and read back: kinds, vertices and closure,
// texts one element per line with their heights, the origin at the map's
// centre, and what lies off the plane found before anything is written.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/edits/elementstyles.h"
#include "core/edits/maptexts.h"
#include "core/edits/tests/edits_fixture.h"
#include "exchange/dgn/dgncodec.h"
#include "exchange/dgn/dgnexport.h"
#include "exchange/dgn/dgnimport.h"
#include "exchange/dgn/dgnreader.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "platform/text/codepage.h"

namespace dgnexport_test {

using namespace kavro::dgn;

// Reads in binary, so that no byte of a design is translated on the way. A file that can't be
// opened gives an empty string, not a failure; the checks in the callers have to catch it. The
// later namespaces of this file use it too.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class DgnExportTest : public edits_test::EditsFixture {
protected:
    std::string path() const { return root_ + "/map.dgn"; }
    // The seed is read again on each call, from the source tree through KAVRO_SOURCE_DIR, so the
    // tests don't depend on the working directory. `skip` chooses between refusing a map with
    // objects off the plane and leaving those objects out.
    DgnExportOptions options(bool skip = false) const {
        DgnExportOptions o;
        o.seed = readFile(std::string(KAVRO_SOURCE_DIR) + "/exchange/dgn/tests/data/seed_2d.dgn");
        o.skipOffPlane = skip;
        return o;
    }
};

TEST_F(DgnExportTest, MapToDesignKeepsKindsVerticesClosureAndTexts) {
    std::vector<VertexEntry> chain;
    // A DGN line string element holds at most 101 vertices, so 102 are one too many for a single
    // element. They must still come back as one item with its 102 points. Y takes four values in
    // turn, which shows up a vertex lost or taken twice.
    for (int i = 0; i < 102; ++i) chain.push_back(free(5 + i * 0.1, 3 + (i % 4) * 0.25));
    const std::int32_t o = store('o', chain);
    std::vector<VertexEntry> ringV;
    // The last vertex lies at 100 * 0.0622 = 6.22 rad, short of the full turn of 6.283, so the
    // ring is stored without repeating its first vertex. The shape read back has 101 points as
    // well: the closing one isn't counted.
    for (int i = 0; i < 101; ++i) ringV.push_back(free(10 + 5 * std::cos(i * 0.0622), 10 + 5 * std::sin(i * 0.0622)));
    store('z', ringV);
    // The angle is in tenths of a degree: 900 here is read back as 90. The line break makes two
    // elements out of one text row.
    kavro::edits::InsertText(t(), "Ala\nma kota", "Arial", 15, 5, 2.5, 900, 1, 0, 'd', false, "n");
    ASSERT_GT(o, 0);

    const DgnExportResult r = ExportDgnMap(t(), path(), options());
    ASSERT_TRUE(r.written) << r.error;
    EXPECT_TRUE(r.offPlane.empty());
    EXPECT_EQ(r.objects, 2);
    // Map texts are counted, not elements: the one text of two lines counts once here but gives
    // two of the four items read below.
    EXPECT_EQ(r.texts, 1);
    // A finished export must leave no partial file beside the design.
    EXPECT_FALSE(std::filesystem::exists(path() + ".part"));

    const DgnDesign d = ReadDgn(readFile(path()), {});
    ASSERT_EQ(d.error, "");
    ASSERT_EQ(d.items.size(), 4u);
    EXPECT_EQ(d.items[0].kind, DgnKind::LineString);
    ASSERT_EQ(d.items[0].points.size(), 102u);
    for (std::size_t i = 0; i < 102; ++i) {
        // The axes change places: map X is north and becomes the design's y, map Y becomes its x.
        // Coordinates are whole units of 0.1 mm, so rounding moves them by up to 0.5e-4 m, and
        // 0.6e-4 leaves a little slack.
        EXPECT_NEAR(d.items[0].points[i].y, chain[i].X, 0.6e-4);
        EXPECT_NEAR(d.items[0].points[i].x, chain[i].Y, 0.6e-4);
    }
    EXPECT_EQ(d.items[1].kind, DgnKind::Shape);
    EXPECT_EQ(d.items[1].points.size(), 101u);
    // Two lines, each 2.5 mm at 1:500 = 1.25 m, the second 1.5 heights
    // lower in the text's own frame (turned 90 degrees: towards +Y).
    ASSERT_EQ(t().MapScale, 500);
    EXPECT_EQ(d.items[2].text, "Ala");
    EXPECT_EQ(d.items[3].text, "ma kota");
    EXPECT_NEAR(d.items[2].height, 1.25, 1e-6);
    EXPECT_EQ(d.items[2].angle, 90);
    EXPECT_NEAR(d.items[2].points[0].y, 15, 1e-3);  // the top of the first line is the map's anchor
    EXPECT_NEAR(d.items[2].points[0].x, 5, 1e-3);
    // One line down is 1.5 * 1.25 = 1.875 m. With the text turned by 90 degrees, down points along
    // the design's x, so the second line starts at 6.875 while its y stays.
    EXPECT_NEAR(d.items[3].points[0].x, 5 + 1.5 * 1.25, 1e-3);

    // Back into the map: the texts keep 2.5 mm.
    DgnImportTotals totals;
    // The import goes into the same map, which still holds the text inserted above. Its table n
    // then has the original row first and the two imported lines after it.
    ImportDgn(t(), d, {}, totals);
    kavro::db::Query q(project());
    q.exec("SELECT W, Napis FROM \"T1.map/n.db\" ORDER BY Id_n");
    // The first step lands on the original two-line text and the second on the first imported
    // line, which is the row checked. Its 1.25 m in the design at 1:500 must give 2.5 mm again.
    ASSERT_TRUE(q.next());
    ASSERT_TRUE(q.next());
    EXPECT_NEAR(q.asFloat(0), 2.5, 1e-5);
    EXPECT_EQ(q.asString(1), "Ala");
}

TEST_F(DgnExportTest, WhatLiesOffThePlaneIsReportedBeforeWriting) {
    // Design coordinates are 32-bit integers at 10000 to the metre, so the plane reaches about
    // 214748 m either way from its origin. X runs from 1 to 450010, which puts the centre near
    // 225005: the first and last objects lie some 225000 m from it and fall off, the middle one
    // about 125000 m away fits.
    const std::int32_t nearObject = store('o', {free(1, 1), free(2, 2)});
    const std::int32_t mid = store('o', {free(100000, 0), free(100010, 0)});
    const std::int32_t far = store('o', {free(450000, 0), free(450010, 0)});
    DgnExportResult r = ExportDgnMap(t(), path(), options());
    EXPECT_FALSE(r.written);
    // The refusal comes before the file is created, so a failed export leaves nothing at the path.
    EXPECT_FALSE(std::filesystem::exists(path()));
    // An object off the plane is reported as the word "obiekt" and its id, so the check builds the
    // same string and looks it up in the list.
    const auto has = [&](std::int32_t id) {
        return std::find(r.offPlane.begin(), r.offPlane.end(), "obiekt " + std::to_string(id)) != r.offPlane.end();
    };
    EXPECT_TRUE(has(nearObject));
    EXPECT_TRUE(has(far));
    EXPECT_FALSE(has(mid));

    // The same map with skipping on: the two objects off the plane are left out and the middle one
    // is written with its true coordinates.
    r = ExportDgnMap(t(), path(), options(true));
    ASSERT_TRUE(r.written) << r.error;
    EXPECT_EQ(r.objects, 1);
    const DgnDesign d = ReadDgn(readFile(path()), {});
    ASSERT_EQ(d.items.size(), 1u);
    EXPECT_NEAR(d.items[0].points[0].y, 100000, 1e-4);
}

}  // namespace dgnexport_test

namespace dgnexport_levels_test {

using namespace kavro::dgn;

class DgnLevelNamesTest : public edits_test::EditsFixture {};

// The level names: one entry a layer on its level, the name cut to 33
// characters, the parcel layer described; 8 entries an element.
TEST_F(DgnLevelNamesTest, EveryLayerNamesItsLevel) {
    // Nine layers with no type letter and the two below, on top of the fixture's own, are more
    // than the eight entries one element takes, so a second element is needed.
    for (int k = 0; k < 9; ++k) addLayer(10 + k, "Warstwa " + std::to_string(k));
    addLayer(30, "Działki", "d");
    // The name is 40 characters long to test the cut, and says nothing of buildings, so the
    // description expected at the end can come only from the letter "b".
    addLayer(31, std::string(40, 'N'), "b");
    DgnExportOptions o;
    o.seed = dgnexport_test::readFile(std::string(KAVRO_SOURCE_DIR) + "/exchange/dgn/tests/data/seed_2d.dgn");
    const std::string path = root_ + "/levels.dgn";
    ASSERT_TRUE(ExportDgnMap(t(), path, o).written);
    const std::string b = dgnexport_test::readFile(path);
    const auto* p = reinterpret_cast<const std::uint8_t*>(b.data());
    struct Entry {
        int level;
        std::string name, description;
    };
    std::vector<Entry> entries;
    int elements = 0;
    // Walks the raw elements. The second word of a header counts the words after the first two,
    // hence 4 + 2 * n bytes to the next element. 0xFF marks the end of the design, and the bound
    // on pos keeps the header read inside the buffer.
    for (std::size_t pos = 0; pos + 4 <= b.size() && p[pos] != 0xFF;) {
        const std::size_t n = 4 + 2 * GetWord(p + pos + 2);
        // The masks drop the top bits of both bytes, which are flags, and leave the level in the
        // first and the type in the second.
        if ((p[pos] & 0x3F) == 6 && (p[pos + 1] & 0x7F) == 66) {
            ++elements;
            // The size is fixed: 42 bytes before the entries and 8 * 104 for them give 874, the
            // same as 4 + 2 * 435. An element with fewer than eight names is just as long, and its
            // count tells how many entries to read.
            EXPECT_EQ(n, 4u + 2 * 435);
            const int count = GetWord(p + pos + 40);
            EXPECT_GE(count, 1);
            EXPECT_LE(count, 8);
            for (int j = 0; j < count; ++j) {
                // An entry is 104 bytes: 2 for the level, 34 for the name and 68 for the
                // description. The 34 hold the 33 characters of a cut name and its closing zero.
                const std::uint8_t* e = p + pos + 42 + 104 * j;
                // Takes the field up to its first zero byte, or whole when it has none, and turns
                // it from code page 1250 into UTF-8 to compare with the table's strings.
                const auto text = [](const std::uint8_t* s, std::size_t max) {
                    std::string r(reinterpret_cast<const char*>(s), max);
                    return kavro::text::toUtf8(r.substr(0, r.find('\0')), kavro::text::CodePage::Cp1250);
                };
                entries.push_back({GetWord(e), text(e + 2, 34), text(e + 36, 68)});
            }
        }
        pos += n;
    }
    // The layers in the table's order, from level 1.
    std::vector<std::string> names;
    {
        kavro::db::Table opis = t().Opis.openAnother(kavro::db::OpenMode::ReadOnly);
        // Without an index the rows come in the table's own order, which is the order the levels
        // are given in.
        opis.setIndex("");
        for (opis.first(); opis.hasCurrent() && !opis.eof(); opis.next()) names.push_back(opis["Nazwa"].asString());
    }
    ASSERT_EQ(entries.size(), names.size());
    // Rounds up: nine to sixteen layers need two elements.
    EXPECT_EQ(elements, static_cast<int>((names.size() + 7) / 8));
    for (std::size_t k = 0; k < entries.size(); ++k) {
        EXPECT_EQ(entries[k].level, static_cast<int>(k + 1));
        // The cut here is in bytes of UTF-8 and the export's is in characters. They agree because
        // the one name longer than 33 is plain ASCII.
        EXPECT_EQ(entries[k].name, names[k].substr(0, 33));
    }
    // The last two rows are the two layers added last, with the letters "d" and "b".
    EXPECT_EQ(entries[entries.size() - 2].description, "Warstwa Działek");
    EXPECT_EQ(entries.back().name, std::string(33, 'N'));
    EXPECT_EQ(entries.back().description, "Warstwa Budynków");
    EXPECT_EQ(entries.front().description, "");
}

}  // namespace dgnexport_levels_test

namespace dgnexport_colours_test {

using namespace kavro::dgn;

class DgnColourTableTest : public edits_test::EditsFixture {};

// The colour table: the file's 128 entries, the cube, light grey last; on a
// light background entry 0 white, four pairs exchanged and white layers black.
TEST_F(DgnColourTableTest, FileCubeLayersAndBackground) {
    addLayer(20, "Biała");
    {
        t().Opis.setIndex("");
        // The loop turns all the layers white, so entry 192 is white in the table whichever row
        // comes first.
        for (t().Opis.first(); t().Opis.hasCurrent() && !t().Opis.eof(); t().Opis.next()) {
            t().Opis.edit();
            t().Opis.field("Kolor").setInteger(0xFFFFFF);
            t().Opis.post();
        }
    }
    // 128 entries of three bytes. Entry i is (i, 2i, 255 - i), different for each i, so an
    // exchange of two entries can't pass unnoticed; 2i ends at 254 and still fits a byte.
    std::string file(384, '\0');
    for (int i = 0; i < 128; ++i) {
        file[static_cast<std::size_t>(3 * i)] = static_cast<char>(i);
        file[static_cast<std::size_t>(3 * i + 1)] = static_cast<char>(2 * i);
        file[static_cast<std::size_t>(3 * i + 2)] = static_cast<char>(255 - i);
    }
    // Exports the map for one background and cuts the 768 bytes of the colour table, 256 entries
    // of three, out of the element of type 5 on level 1. With no such element it returns an empty
    // string, which the size checks below catch. EXPECT is used inside because ASSERT can't leave
    // a function that returns a value.
    const auto tableOf = [&](bool dark) {
        DgnExportOptions o;
        o.seed = dgnexport_test::readFile(std::string(KAVRO_SOURCE_DIR) + "/exchange/dgn/tests/data/seed_2d.dgn");
        o.colours = file;
        o.darkBackground = dark;
        const std::string path = root_ + (dark ? "/dark.dgn" : "/light.dgn");
        EXPECT_TRUE(ExportDgnMap(t(), path, o).written);
        const std::string b = dgnexport_test::readFile(path);
        const auto* p = reinterpret_cast<const std::uint8_t*>(b.data());
        for (std::size_t pos = 0; pos + 4 <= b.size() && p[pos] != 0xFF; pos += 4 + 2 * GetWord(p + pos + 2))
            if ((p[pos] & 0x3F) == 1 && (p[pos + 1] & 0x7F) == 5) return b.substr(pos + 38, 768);
        return std::string();
    };
    const auto rgb = [](const std::string& t, int i) {
        return std::string(t, static_cast<std::size_t>(3 * i), 3);
    };
    const auto fileEntry = [&](int i) { return rgb(file, i); };
    const std::string dark = tableOf(true), light = tableOf(false);
    ASSERT_EQ(dark.size(), 768u);
    ASSERT_EQ(light.size(), 768u);
    for (int i : {0, 1, 17, 113, 127}) EXPECT_EQ(rgb(dark, i), fileEntry(i)) << i;
    EXPECT_EQ(rgb(light, 0), "\xFF\xFF\xFF");
    // The exchanged entries are those at 1, 17, 33 and so on up to 113, mirrored: the two numbers
    // of a pair add up to 114.
    for (auto [a, b] : {std::pair{1, 113}, {17, 97}, {33, 81}, {49, 65}}) {
        EXPECT_EQ(rgb(light, a), fileEntry(b));
        EXPECT_EQ(rgb(light, b), fileEntry(a));
    }
    // Entry 2 is in none of the pairs and keeps the file's colour on a light background too.
    EXPECT_EQ(rgb(light, 2), fileEntry(2));
    // The cube is 64 entries from 128, with two bits for each of red, green and blue. 0x1B is 01
    // 10 11, so levels 1, 2 and 3, which are the intensities 0x7F, 0xD4 and 0xFF.
    EXPECT_EQ(rgb(dark, 128 + 0x1B), std::string("\x7F\xD4\xFF", 3));  // levels 1, 2, 3
    EXPECT_EQ(rgb(dark, 255), "\xC0\xC0\xC0");
    EXPECT_EQ(rgb(dark, 254), std::string(3, '\x80'));
    // The first layer's entry: white stays white on black, is black on white.
    EXPECT_EQ(rgb(dark, 192), "\xFF\xFF\xFF");
    // Built by count: a literal of zero bytes would compare as an empty string.
    EXPECT_EQ(rgb(light, 192), std::string(3, '\0'));
}

}  // namespace dgnexport_colours_test

namespace dgnexport_fonts_test {

using namespace kavro::dgn;

// Just the last letter folds, in either case: n and u to n, d and h to b, q and s to k, g and i to
// a. The "i" inside Arial stays, as do an unknown last letter and an empty name.
TEST(DgnFonts, StyleLettersFold) {
    struct Case {
        const char* from;
        const char* to;
    };
    for (const Case& c : {Case{"ArialN", "Arialn"}, Case{"Arialu", "Arialn"}, Case{"ArialD", "Arialb"},
                          Case{"Arialh", "Arialb"}, Case{"ArialQ", "Arialk"}, Case{"Arials", "Arialk"},
                          Case{"ArialG", "Ariala"}, Case{"Ariali", "Ariala"}, Case{"Arialx", "Arialx"}, Case{"", ""}})
        EXPECT_EQ(DgnNormaliseFont(c.from), c.to) << c.from;
}

class DgnFontTextTest : public edits_test::EditsFixture {};

// A text's font number and width from [czcionki]: a code without width bits
// gets 100 %, an unknown font 127 at 100 %.
TEST_F(DgnFontTextTest, FontNumberAndWidthFromTheSettings) {
    const std::string ini = root_ + "/exp_ms.ini";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the codes are read. The code is written in decimal.
    std::ofstream(ini) << "[czcionki]\nArialk=" << 0x5005 << "\nTimesn=5\n";
    EXPECT_EQ(DgnFontCode(ini, "Arialk"), 0x5005);
    // The low byte of a code is the font number and the high byte carries the width. A plain 5
    // gets 0x4100 added, the bits for 100 %; the unknown font's 16767 is 0x417F, number 127 with
    // the same bits.
    EXPECT_EQ(DgnFontCode(ini, "Timesn"), 0x4105);
    EXPECT_EQ(DgnFontCode(ini, "Inna"), 16767);
    // The font name and the style letter together make the key: "Arial" with "k" finds Arialk,
    // font 5. The second text's font has no key in the file.
    kavro::edits::InsertText(t(), "Aa", "Arial", 15, 5, 2.5, 0, 1, 0, 'd', false, "k");
    kavro::edits::InsertText(t(), "Bb", "Nieznana", 25, 5, 2.5, 0, 1, 0, 'd', false, "n");
    DgnExportOptions o;
    o.seed = dgnexport_test::readFile(std::string(KAVRO_SOURCE_DIR) + "/exchange/dgn/tests/data/seed_2d.dgn");
    o.fontSettings = ini;
    const std::string path = root_ + "/fonts.dgn";
    ASSERT_TRUE(ExportDgnMap(t(), path, o).written);
    const std::string b = dgnexport_test::readFile(path);
    const auto* p = reinterpret_cast<const std::uint8_t*>(b.data());
    std::vector<std::pair<int, std::int32_t>> texts;  // font, length multiplier / height multiplier x 1000
    // Type 17 is a text element. Dividing the length multiplier by the height multiplier cancels
    // the scale and leaves the proportions of a character, which the font's width alters.
    for (std::size_t pos = 0; pos + 4 <= b.size() && p[pos] != 0xFF; pos += 4 + 2 * GetWord(p + pos + 2))
        if ((p[pos + 1] & 0x7F) == 17)
            texts.emplace_back(p[pos + 36], static_cast<std::int32_t>(std::lround(
                                                1000.0 * GetMiddleEndian(p + pos + 38) / GetMiddleEndian(p + pos + 42))));
    ASSERT_EQ(texts.size(), 2u);
    kavro::db::Table n = t().N.openAnother(kavro::db::OpenMode::ReadOnly);
    n.first();
    // The ratio the map itself asks for, taken from the first row and used for both texts. The
    // 0x50 in the code of Arialk widens the first by 1.15; the second keeps the ratio.
    const double ratio = n["D"].asFloat() / n["W"].asFloat();
    EXPECT_EQ(texts[0].first, 5);
    EXPECT_NEAR(texts[0].second, 1000 * 1.15 * ratio, 1);
    EXPECT_EQ(texts[1].first, 127);
    EXPECT_NEAR(texts[1].second, 1000 * ratio, 1);
}

}  // namespace dgnexport_fonts_test

namespace dgnexport_styles_test {

using namespace kavro::dgn;

class DgnStylesTest : public edits_test::EditsFixture {
protected:
    // Appends a layer row field by field, since the tests need its line type and fill pattern. In
    // typLini the high byte is the width and the low byte the style: 0x0318 is width 3, style 24.
    void layer(std::int32_t nr, std::int32_t kolor, std::int32_t typLini, std::int32_t wzor) {
        t().Opis.append();
        t().Opis.field("Nr").setInteger(nr);
        t().Opis.field("Nazwa").setString("w" + std::to_string(nr));
        t().Opis.field("Widoczna").setBool(true);
        t().Opis.field("Kolor").setInteger(kolor);
        t().Opis.field("Typ_lini").setInteger(typLini);
        if (t().Opis.hasField("wzor")) t().Opis.field("wzor").setInteger(wzor);
        t().Opis.post();
    }
};

// The words after an element's data: its attribute linkages.
std::vector<std::uint16_t> linkageWords(const std::uint8_t* e) {
    const std::size_t words = GetWord(e + 2), index = GetWord(e + 30);
    std::vector<std::uint16_t> out;
    for (std::size_t w = 16 + index; w < words + 2; ++w) out.push_back(GetWord(e + 2 * w));
    return out;
}

// Layers' and objects' line types give the weight and the custom style's
// linkage, fill patterns the fill linkage; ogrinfo reads the designs with
// these weights and fill colours (make_styles_reference.py).
TEST_F(DgnStylesTest, WeightsStylesAndFillsAsOgrinfoReadsThem) {
    layer(7, 0x0000FF, 0x0318, 0);  // style 24, width 3: style -22
    layer(8, 0x00FF00, 0x0101, 3);  // a plain style, width 1, filled
    const std::int32_t own = store('o', {free(10, 10), free(20, 15)}, 7);
    const std::int32_t plain = store('o', {free(10, 20), free(20, 25)}, 7);
    // The object's own line type wins over its layer's, so the weight is 5 and not the layer's 3.
    // The next object gets 0 and falls back to the layer.
    kavro::edits::SetObjectLineStyle(t(), {own}, 0x0505, -1);  // style 5, width 5: style -4
    kavro::edits::SetObjectLineStyle(t(), {plain}, 0, -1);      // the layer's
    const std::int32_t layerFill = store('z', {free(30, 30), free(30, 40), free(40, 40)}, 8);
    const std::int32_t ownFill = store('z', {free(50, 30), free(50, 40), free(60, 40)}, 8);
    kavro::edits::SetObjectFill(t(), {ownFill}, 1, 0xFF0000);  // blue: the cube's (0, 0, 255)
    const std::int32_t masked = store('z', {free(70, 30), free(70, 40), free(80, 40)}, 8);
    kavro::edits::SetObjectFill(t(), {masked}, 9, 0x00FF00);
    // An open line on a layer with a fill pattern: it must come out without a fill linkage.
    const std::int32_t line = store('o', {free(90, 30), free(95, 35)}, 8);
    ASSERT_GT(plain * layerFill * line, 0);

    DgnExportOptions o;
    o.seed = dgnexport_test::readFile(std::string(KAVRO_SOURCE_DIR) + "/exchange/dgn/tests/data/seed_2d.dgn");
    o.colours = dgnexport_test::readFile(std::string(KAVRO_SOURCE_DIR) + "/data/bin/color.tbl");
    const std::string path = root_ + "/styles.dgn";
    ASSERT_TRUE(ExportDgnMap(t(), path, o).written);
    const std::string b = dgnexport_test::readFile(path);
    // Set the variable to a path to save the design from which the reference text is made. The
    // reference is compared element by element below, so a change to the objects above needs it
    // made anew.
    if (const char* out = std::getenv("KAVRO_DGN_WRITE_STYLES")) std::ofstream(out, std::ios::binary) << b;

    struct Want {
        int type, weight;
        std::vector<std::uint16_t> linkages;
    };
    // The low byte of a linkage's first word counts the words after it: 7 here makes eight words,
    // and 3 in the line style linkage makes four. The fill colour is the fifth word.
    const std::uint16_t fillHead[4] = {0x1007, 0x0041, 0x0802, 0x0001};
    const auto fill = [&](std::uint16_t c) {
        return std::vector<std::uint16_t>{fillHead[0], fillHead[1], fillHead[2], fillHead[3], c, 0, 0, 0};
    };
    // The elements come in the order the objects were stored. A custom style is a 32-bit number
    // with its low word first, so a negative one ends in 0xFFFF. A colour number is one less than
    // its table entry: blue is entry 128 + 3, so number 127 + 3.
    const std::vector<Want> want = {
        {4, 5, {0x1003, 0x79F9, static_cast<std::uint16_t>(-4), 0xFFFF}},
        {4, 3, {0x1003, 0x79F9, static_cast<std::uint16_t>(-22), 0xFFFF}},
        {6, 1, fill(193)},  // layer 8 the third (after the fixture's): colour index 193
        {6, 1, fill(127 + 3)},
        {6, 1, fill(112)},
        {4, 1, {}},
    };
    std::vector<Want> got;
    const auto* p = reinterpret_cast<const std::uint8_t*>(b.data());
    for (std::size_t pos = 0; pos + 4 <= b.size() && p[pos] != 0xFF; pos += 4 + 2 * GetWord(p + pos + 2)) {
        const int type = p[pos + 1] & 0x7F;
        if (type == 4 || type == 6) {
            // The low three bits of the byte are the line style and the five above them the
            // weight.
            got.push_back({type, p[pos + 34] >> 3, linkageWords(p + pos)});
            // Bit 0x0800 of the properties says that linkages follow. It must be set exactly when
            // there are some, or a reader would miss them or look for ones that aren't there.
            EXPECT_EQ((GetWord(p + pos + 32) & 0x0800) != 0, !got.back().linkages.empty()) << got.size();
        }
    }
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t k = 0; k < want.size(); ++k) {
        EXPECT_EQ(got[k].type, want[k].type) << k;
        EXPECT_EQ(got[k].weight, want[k].weight) << k;
        EXPECT_EQ(got[k].linkages, want[k].linkages) << k;
    }

    // ogrinfo: "Type Level ColorIndex Weight Style", the fill colour ("-"
    // unfilled) and the linkage words of each element, in order.
    std::istringstream ref(dgnexport_test::readFile(std::string(KAVRO_SOURCE_DIR) +
                                                    "/exchange/dgn/tests/data/styles_ogrinfo.txt"));
    // For the fifth element the colour isn't pinned, just that ogrinfo sees a fill.
    const char* fills[] = {"-", "-", "#00ff00", "#0000ff", nullptr, "-"};
    for (std::size_t k = 0; k < want.size(); ++k) {
        SCOPED_TRACE(k);
        int type, level, colour, weight, style;
        std::string brush;
        std::size_t words = 0;
        // A missing or short reference file fails the extraction, and the test stops here at the
        // first element it lacks.
        ASSERT_TRUE(ref >> type >> level >> colour >> weight >> style >> brush >> words);
        std::vector<std::uint16_t> links(words);
        // The linkage words are in hexadecimal and the other numbers in decimal, so the stream is
        // set back after each word.
        for (std::uint16_t& w : links) ref >> std::hex >> w >> std::dec;
        EXPECT_EQ(links, want[k].linkages);
        EXPECT_EQ(type, want[k].type);
        // The level is the layer's place in the table, not its number: layer 7 is the second row
        // and layer 8 the third, after the fixture's one.
        EXPECT_EQ(level, k < 2 ? 2 : 3);
        EXPECT_EQ(colour, k < 2 ? 192 : 193);
        EXPECT_EQ(weight, want[k].weight);
        // The style bits stay 0 even for the first two elements, whose style is in the linkage
        // alone.
        EXPECT_EQ(style, 0);
        if (fills[k]) EXPECT_EQ(brush, fills[k]);
        else EXPECT_NE(brush, "-");
    }
}

}  // namespace dgnexport_styles_test

namespace dgnexport_curves_test {

using namespace kavro::dgn;

class DgnCurvesTest : public edits_test::EditsFixture {};

// One raw element: its points are in design units as stored, lead points included, and `component`
// is the flag of an element that belongs to a complex chain.
struct Element {
    int type;
    bool component;
    std::vector<std::pair<std::int32_t, std::int32_t>> points;
};

// Gives the elements of the wanted type and the type 12 chain headers among them, in file order.
// Points are read for curves, type 11: a count at byte 36, then eight bytes a point. A header has
// none, so its list stays empty.
std::vector<Element> elementsOf(const std::string& b, int type) {
    std::vector<Element> out;
    const auto* p = reinterpret_cast<const std::uint8_t*>(b.data());
    for (std::size_t pos = 0; pos + 4 <= b.size() && p[pos] != 0xFF; pos += 4 + 2 * GetWord(p + pos + 2)) {
        const int t = p[pos + 1] & 0x7F;
        if (t != type && t != 12) continue;
        Element e{t, (p[pos] & 0x80) != 0, {}};
        if (t == 11)
            for (std::size_t i = 0; i < GetWord(p + pos + 36); ++i)
                e.points.emplace_back(GetMiddleEndian(p + pos + 38 + 8 * i), GetMiddleEndian(p + pos + 42 + 8 * i));
        out.push_back(e);
    }
    return out;
}

// Curves: two lead points extrapolated before and after an open curve, the
// closing vertices around a closed one; 200 vertices a chain of three
// curves of 95, 95 and 24 points. ogrinfo reads them from the first vertex
// to the last (make_curves_reference.py).
TEST_F(DgnCurvesTest, LeadPointsAndComplexChains) {
    store('b', {free(0, 0), free(1, 2), free(3, 3), free(4, 1)});
    // The ring repeats its first vertex at the end. Its five vertices and four lead points make
    // nine points, the leads being the ring's own vertices before the first and after the last.
    std::vector<VertexEntry> ring = {free(10, 10), free(10, 20), free(20, 20), free(20, 10), free(10, 10)};
    store('h', ring);
    std::vector<VertexEntry> longCurve;
    // A component holds 91 vertices and four lead points, and neighbours share a vertex: 0 to 90,
    // 90 to 180 and 180 to 199, so 95, 95 and 20 + 4 = 24 points.
    for (int i = 0; i < 200; ++i) longCurve.push_back(free(30 + 0.1 * i, 30 + std::sin(i * 0.1)));
    store('b', longCurve);
    DgnExportOptions o;
    o.seed = dgnexport_test::readFile(std::string(KAVRO_SOURCE_DIR) + "/exchange/dgn/tests/data/seed_2d.dgn");
    o.hasOffsets = true;  // the design's origin at map 0, 0
    const std::string path = root_ + "/curves.dgn";
    const DgnExportResult r = ExportDgnMap(t(), path, o);
    ASSERT_TRUE(r.written) << r.error;
    EXPECT_EQ(r.objects, 3);
    const std::string b = dgnexport_test::readFile(path);
    if (const char* out = std::getenv("KAVRO_DGN_WRITE_CURVES")) std::ofstream(out, std::ios::binary) << b;
    const std::vector<Element> e = elementsOf(b, 11);
    // Two single curves, then the chain's header and its three components.
    ASSERT_EQ(e.size(), 6u);
    // Map X is DGN y: (x, y) = (Y, X) x 10000.
    using P = std::pair<std::int32_t, std::int32_t>;
    // The first step is (20000, 10000), so the leads before (0, 0) lie one and two such steps
    // back. The last step is (-20000, 10000), which goes on twice after (10000, 40000).
    const std::vector<P> open = {{-40000, -20000}, {-20000, -10000}, {0, 0},         {20000, 10000},
                                 {30000, 30000},   {10000, 40000},   {-10000, 50000}, {-30000, 60000}};
    EXPECT_EQ(e[0].type, 11);
    EXPECT_EQ(e[0].points, open);
    const std::vector<P> closed = {{200000, 200000}, {100000, 200000}, {100000, 100000}, {200000, 100000},
                                   {200000, 200000}, {100000, 200000}, {100000, 100000}, {200000, 100000},
                                   {200000, 200000}};
    EXPECT_EQ(e[1].points, closed);
    EXPECT_EQ(e[2].type, 12);
    ASSERT_EQ(e[3].points.size(), 95u);
    ASSERT_EQ(e[4].points.size(), 95u);
    ASSERT_EQ(e[5].points.size(), 24u);
    for (std::size_t k = 3; k < 6; ++k) EXPECT_TRUE(e[k].component) << k;
    // Each component starts two vertices before its first; vertex 90 is the
    // second component's third point and the first's 93rd.
    EXPECT_EQ(e[4].points[2], e[3].points[92]);
    EXPECT_EQ(e[5].points[2], e[4].points[92]);
    // The lead-out goes on by the last step, twice.
    EXPECT_EQ(e[5].points[22].first, 2 * e[5].points[21].first - e[5].points[20].first);
    EXPECT_EQ(e[5].points[23].second, 3 * e[5].points[21].second - 2 * e[5].points[20].second);

    std::istringstream ref(dgnexport_test::readFile(std::string(KAVRO_SOURCE_DIR) +
                                                    "/exchange/dgn/tests/data/curves_ogrinfo.txt"));
    const std::vector<std::vector<VertexEntry>*> objects = {nullptr, &ring, &longCurve};
    // The ends expected are the map's own vertices, not the lead points, with X and Y exchanged in
    // the checks below.
    const VertexEntry first[3] = {free(0, 0), ring.front(), longCurve.front()};
    const VertexEntry last[3] = {free(4, 1), ring.back(), longCurve.back()};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        int type;
        double x0, y0, x1, y1;
        ASSERT_TRUE(ref >> type >> x0 >> y0 >> x1 >> y1);
        EXPECT_EQ(type, k == 2 ? 12 : 11);
        EXPECT_NEAR(x0, first[k].Y, 1e-4);
        EXPECT_NEAR(y0, first[k].X, 1e-4);
        EXPECT_NEAR(x1, last[k].Y, 1e-4);
        EXPECT_NEAR(y1, last[k].X, 1e-4);
    }
}

}  // namespace dgnexport_curves_test

namespace dgnexport_points_test {

using namespace kavro::dgn;

class DgnPointsTest : public edits_test::EditsFixture {};

// Points as lines from themselves to themselves on their layer's level:
// none, all, or all but helper points.
TEST_F(DgnPointsTest, ZeroLengthLinesAsTheMainWindowShowsPoints) {
    // Nine points come from the fixture and the helper point is the tenth: mode 1 writes ten, mode
    // 2 leaves the helper out and writes nine, mode 0 writes none.
    addPoints(pointFile(), {store_test::PointRow{"", 30, 40, -1, kavro::store::HelperPointMark, 1}});
    DgnExportOptions o;
    o.seed = dgnexport_test::readFile(std::string(KAVRO_SOURCE_DIR) + "/exchange/dgn/tests/data/seed_2d.dgn");
    const std::string path = root_ + "/points.dgn";
    struct Case {
        int mode, points;
    } cases[] = {{0, 0}, {1, 10}, {2, 9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        o.points = c.mode;
        const DgnExportResult r = ExportDgnMap(t(), path, o);
        ASSERT_TRUE(r.written) << r.error;
        EXPECT_EQ(r.points, c.points);
        const DgnDesign d = ReadDgn(dgnexport_test::readFile(path), {});
        ASSERT_EQ(d.error, "");
        ASSERT_EQ(d.items.size(), static_cast<std::size_t>(c.points));
        for (const DgnItem& i : d.items) {
            // ASSERT rather than EXPECT, since the second point is read right after and an item of
            // another kind might not have one.
            ASSERT_EQ(i.kind, DgnKind::Line);
            EXPECT_EQ(i.points[0].x, i.points[1].x);
            EXPECT_EQ(i.points[0].y, i.points[1].y);
            EXPECT_EQ(i.level, 1);
            EXPECT_EQ(i.weight, 1);
        }
        // The helper point was added last, so it is the last item, but only in the mode that
        // writes it.
        if (c.mode == 1) {
            // Map X is north: the helper point (30, 40) at east 40.
            EXPECT_NEAR(d.items.back().points[0].x, 40, 1e-4);
            EXPECT_NEAR(d.items.back().points[0].y, 30, 1e-4);
        }
    }
}

}  // namespace dgnexport_points_test
