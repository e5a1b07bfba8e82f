// A map written as a design and read back: kinds, vertices and closure,
// texts one element per line with their heights, the origin at the map's
// centre, and what lies off the plane found before anything is written.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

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

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class DgnExportTest : public edits_test::EditsFixture {
protected:
    std::string path() const { return root_ + "/map.dgn"; }
    DgnExportOptions options(bool skip = false) const {
        DgnExportOptions o;
        o.seed = readFile(std::string(KAVRO_SOURCE_DIR) + "/exchange/dgn/tests/data/seed_2d.dgn");
        o.skipOffPlane = skip;
        return o;
    }
};

TEST_F(DgnExportTest, MapToDesignKeepsKindsVerticesClosureAndTexts) {
    std::vector<VertexEntry> chain;
    for (int i = 0; i < 102; ++i) chain.push_back(free(5 + i * 0.1, 3 + (i % 4) * 0.25));
    const std::int32_t o = store('o', chain);
    std::vector<VertexEntry> ringV;
    for (int i = 0; i < 101; ++i) ringV.push_back(free(10 + 5 * std::cos(i * 0.0622), 10 + 5 * std::sin(i * 0.0622)));
    store('z', ringV);
    kavro::edits::InsertText(t(), "Ala\nma kota", "Arial", 15, 5, 2.5, 900, 1, 0, 'd', false, "n");
    ASSERT_GT(o, 0);

    const DgnExportResult r = ExportDgnMap(t(), path(), options());
    ASSERT_TRUE(r.written) << r.error;
    EXPECT_TRUE(r.offPlane.empty());
    EXPECT_EQ(r.objects, 2);
    EXPECT_EQ(r.texts, 1);
    EXPECT_FALSE(std::filesystem::exists(path() + ".part"));

    const DgnDesign d = ReadDgn(readFile(path()), {});
    ASSERT_EQ(d.error, "");
    ASSERT_EQ(d.items.size(), 4u);
    EXPECT_EQ(d.items[0].kind, DgnKind::LineString);
    ASSERT_EQ(d.items[0].points.size(), 102u);
    for (std::size_t i = 0; i < 102; ++i) {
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
    EXPECT_NEAR(d.items[3].points[0].x, 5 + 1.5 * 1.25, 1e-3);

    // Back into the map: the texts keep 2.5 mm.
    DgnImportTotals totals;
    ImportDgn(t(), d, {}, totals);
    kavro::db::Query q(project());
    q.exec("SELECT W, Napis FROM \"T1.map/n.db\" ORDER BY Id_n");
    ASSERT_TRUE(q.next());
    ASSERT_TRUE(q.next());
    EXPECT_NEAR(q.asFloat(0), 2.5, 1e-5);
    EXPECT_EQ(q.asString(1), "Ala");
}

TEST_F(DgnExportTest, WhatLiesOffThePlaneIsReportedBeforeWriting) {
    const std::int32_t nearObject = store('o', {free(1, 1), free(2, 2)});
    const std::int32_t mid = store('o', {free(100000, 0), free(100010, 0)});
    const std::int32_t far = store('o', {free(450000, 0), free(450010, 0)});
    DgnExportResult r = ExportDgnMap(t(), path(), options());
    EXPECT_FALSE(r.written);
    EXPECT_FALSE(std::filesystem::exists(path()));
    const auto has = [&](std::int32_t id) {
        return std::find(r.offPlane.begin(), r.offPlane.end(), "obiekt " + std::to_string(id)) != r.offPlane.end();
    };
    EXPECT_TRUE(has(nearObject));
    EXPECT_TRUE(has(far));
    EXPECT_FALSE(has(mid));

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
    for (int k = 0; k < 9; ++k) addLayer(10 + k, "Warstwa " + std::to_string(k));
    addLayer(30, "Działki", "d");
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
    for (std::size_t pos = 0; pos + 4 <= b.size() && p[pos] != 0xFF;) {
        const std::size_t n = 4 + 2 * GetWord(p + pos + 2);
        if ((p[pos] & 0x3F) == 6 && (p[pos + 1] & 0x7F) == 66) {
            ++elements;
            EXPECT_EQ(n, 4u + 2 * 435);
            const int count = GetWord(p + pos + 40);
            EXPECT_GE(count, 1);
            EXPECT_LE(count, 8);
            for (int j = 0; j < count; ++j) {
                const std::uint8_t* e = p + pos + 42 + 104 * j;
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
        opis.setIndex("");
        for (opis.first(); opis.hasCurrent() && !opis.eof(); opis.next()) names.push_back(opis["Nazwa"].asString());
    }
    ASSERT_EQ(entries.size(), names.size());
    EXPECT_EQ(elements, static_cast<int>((names.size() + 7) / 8));
    for (std::size_t k = 0; k < entries.size(); ++k) {
        EXPECT_EQ(entries[k].level, static_cast<int>(k + 1));
        EXPECT_EQ(entries[k].name, names[k].substr(0, 33));
    }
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
        for (t().Opis.first(); t().Opis.hasCurrent() && !t().Opis.eof(); t().Opis.next()) {
            t().Opis.edit();
            t().Opis.field("Kolor").setInteger(0xFFFFFF);
            t().Opis.post();
        }
    }
    std::string file(384, '\0');
    for (int i = 0; i < 128; ++i) {
        file[static_cast<std::size_t>(3 * i)] = static_cast<char>(i);
        file[static_cast<std::size_t>(3 * i + 1)] = static_cast<char>(2 * i);
        file[static_cast<std::size_t>(3 * i + 2)] = static_cast<char>(255 - i);
    }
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
    for (auto [a, b] : {std::pair{1, 113}, {17, 97}, {33, 81}, {49, 65}}) {
        EXPECT_EQ(rgb(light, a), fileEntry(b));
        EXPECT_EQ(rgb(light, b), fileEntry(a));
    }
    EXPECT_EQ(rgb(light, 2), fileEntry(2));
    EXPECT_EQ(rgb(dark, 128 + 0x1B), std::string("\x7F\xD4\xFF", 3));  // levels 1, 2, 3
    EXPECT_EQ(rgb(dark, 255), "\xC0\xC0\xC0");
    EXPECT_EQ(rgb(dark, 254), std::string(3, '\x80'));
    // The first layer's entry: white stays white on black, is black on white.
    EXPECT_EQ(rgb(dark, 192), "\xFF\xFF\xFF");
    EXPECT_EQ(rgb(light, 192), std::string(3, '\0'));
}

}  // namespace dgnexport_colours_test

namespace dgnexport_fonts_test {

using namespace kavro::dgn;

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
    std::ofstream(ini) << "[czcionki]\nArialk=" << 0x5005 << "\nTimesn=5\n";
    EXPECT_EQ(DgnFontCode(ini, "Arialk"), 0x5005);
    EXPECT_EQ(DgnFontCode(ini, "Timesn"), 0x4105);
    EXPECT_EQ(DgnFontCode(ini, "Inna"), 16767);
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
    for (std::size_t pos = 0; pos + 4 <= b.size() && p[pos] != 0xFF; pos += 4 + 2 * GetWord(p + pos + 2))
        if ((p[pos + 1] & 0x7F) == 17)
            texts.emplace_back(p[pos + 36], static_cast<std::int32_t>(std::lround(
                                                1000.0 * GetMiddleEndian(p + pos + 38) / GetMiddleEndian(p + pos + 42))));
    ASSERT_EQ(texts.size(), 2u);
    kavro::db::Table n = t().N.openAnother(kavro::db::OpenMode::ReadOnly);
    n.first();
    const double ratio = n["D"].asFloat() / n["W"].asFloat();
    EXPECT_EQ(texts[0].first, 5);
    EXPECT_NEAR(texts[0].second, 1000 * 1.15 * ratio, 1);
    EXPECT_EQ(texts[1].first, 127);
    EXPECT_NEAR(texts[1].second, 1000 * ratio, 1);
}

}  // namespace dgnexport_fonts_test
