// DOS-edition drawings: the 6-byte reals against Free Pascal's reading of
// them (real48ref.pas), the Polish letters, the header checks, and what an
// import stores in the point table and the map (make_grf_fixtures.py).
#include "exchange/grf/grf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "core/datasets/tests/datasets_fixture.h"
#include "core/store/Ttabele.h"
#include "platform/text/codepage.h"

namespace grf_test {
namespace {

using datasets_test::DataSetFixture;
using kavro::db::OpenMode;
using kavro::db::Table;
using kavro::db::Value;
using namespace kavro::exchange::grf;

// The source directory is built in as a macro, so the data files are found whatever the working
// directory.
std::string dataFile(const std::string& name) { return std::string(KAVRO_SOURCE_DIR) + "/exchange/grf/tests/data/" + name; }

// Takes exactly six bytes in file order, exponent first, because the array is filled by position
// and then read whole.
double real48(std::initializer_list<unsigned> bytes) {
    unsigned char b[6];
    int i = 0;
    for (unsigned v : bytes) b[i++] = static_cast<unsigned char>(v);
    return Real48ToDouble(b);
}

// Compares the decoder with a table of reference values, then pins single cases whose bytes can be
// worked out by hand, and finally the angles derived from such values.
TEST(GrfValues, SixByteRealsReadAsFreePascalReadsThem) {
    std::ifstream in(dataFile("real48.txt"));
    ASSERT_TRUE(in);
    std::string line;
    int cases = 0;
    // Each line holds six hexadecimal bytes followed by the expected decimal value.
    while (std::getline(in, line)) {
        std::istringstream s(line);
        unsigned char b[6];
        for (unsigned char& c : b) {
            std::string hex;
            s >> hex;
            c = static_cast<unsigned char>(std::stoul(hex, nullptr, 16));
        }
        double expected = 0;
        s >> expected;
        SCOPED_TRACE(line);
        // The tolerance grows with the expected value but never drops below 1e-9, so large numbers
        // are compared relatively and those near zero absolutely.
        EXPECT_NEAR(Real48ToDouble(b), expected, 1e-9 * std::max(1.0, std::abs(expected)));
        ++cases;
    }
    // Guards against a shortened data file, with which the loop would pass after too few
    // comparisons.
    EXPECT_EQ(cases, 10);
    // Exponent 0x87 is 135, so the power is 135 - 129 = 6. The top fraction byte 0x48 gives 72 /
    // 128 = 0.5625, and 1.5625 * 64 = 100.
    EXPECT_DOUBLE_EQ(real48({0x87, 0, 0, 0, 0, 0x48}), 100.0);
    // Uses two fraction bytes: 122 / 128 + 32 / 32768 = 0.9541015625, and 1.9541015625 * 128 =
    // 250.125. A wrong byte order would show here.
    EXPECT_DOUBLE_EQ(real48({0x88, 0, 0, 0, 0x20, 0x7A}), 250.125);
    // Fills the low fraction bytes as well; the value lies just under 400, which 0x48 in the top
    // byte and zeros below would give.
    EXPECT_NEAR(real48({0x89, 0x24, 0xB9, 0xFC, 0xFF, 0x47}), 399.9999, 1e-9);
    // All fraction bits and the sign are set, yet the zero exponent alone decides the result.
    EXPECT_EQ(real48({0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}), 0.0);
    EXPECT_EQ(GrfTextAngle(100), -900);
    // 250.125 * 9 = 2251.125, which rounds to 2251 before the sign is turned.
    EXPECT_EQ(GrfTextAngle(250.125), -2251);
    EXPECT_EQ(GrfTextAngle(0), 0);
    // 2^126 grads from a damaged record: whole turns dropped, no overflow.
    EXPECT_EQ(GrfTextAngle(real48({0xFF, 0, 0, 0, 0, 0})), -static_cast<std::int32_t>(std::nearbyint(std::fmod(std::ldexp(1.0, 126), 400.0) * 9)));
}

TEST(GrfValues, LettersSizesColoursStylesAndScaleAnswers) {
    // Replaces and then decodes, in the order the reader uses for drawing texts.
    const auto utf8 = [](std::string_view s) { return kavro::text::toUtf8(GrfPolishLetters(s), kavro::text::CodePage::Cp1250); };
    EXPECT_EQ(utf8("Z}ci]g"), "Zściąg");
    // This line and the next cover all eighteen entries of the letter table, capitals first and
    // small letters after.
    EXPECT_EQ(utf8("!#@<>$[\"&"), "ĄĘĆÓŚŁŻŹŃ");
    EXPECT_EQ(utf8("];^|}`~'{"), "ąęćóśłżźń");
    // Characters outside the table must come through unchanged.
    EXPECT_EQ(utf8("AZaz09 .,-"), "AZaz09 .,-");

    // Sizes 6, 9 and 255 have no height of their own and take the default 2.5; 255 is the largest
    // value the size byte can hold.
    const std::pair<int, double> heights[] = {{0, 1.5}, {1, 2.5}, {2, 3.5}, {3, 5}, {4, 7}, {5, 10}, {6, 2.5}, {9, 2.5}, {255, 2.5}};
    for (auto [size, h] : heights) EXPECT_EQ(GrfTextHeight(size), h) << size;

    EXPECT_EQ(GrfColourLayer(4), "Czerwony");
    EXPECT_EQ(GrfColourValue(4), 0x0000FF);
    EXPECT_EQ(GrfColourLayer(7), "Niebieski");
    EXPECT_EQ(GrfColourValue(7), 0xFF0000);
    EXPECT_EQ(GrfColourValue(3), 0x00FFFF);
    EXPECT_EQ(GrfColourLayer(0), "");
    // Styles 0 and 7 fit in the three-bit field but have no case of their own, so they fall back
    // to line type 1.
    const std::pair<int, std::int32_t> styles[] = {{1, 1}, {2, 9}, {3, 2}, {4, 1025}, {0, 1}, {7, 1}};
    for (auto [style, type] : styles) EXPECT_EQ(GrfStyleLineType(style), type) << style;

    EXPECT_EQ(GrfScaleAnswer("500"), 500.0);
    EXPECT_EQ(GrfScaleAnswer(" 1000 "), 1000.0);
    // Zero and negative numbers are valid answers replaced by 500, unlike the texts below, which
    // give no scale at all.
    EXPECT_EQ(GrfScaleAnswer("0"), 500.0);
    EXPECT_EQ(GrfScaleAnswer("-20"), 500.0);
    EXPECT_EQ(GrfScaleAnswer("abc"), std::nullopt);
    EXPECT_EQ(GrfScaleAnswer(""), std::nullopt);
    EXPECT_EQ(GrfScaleAnswer("500x"), std::nullopt);
}

// Binary mode matters: newline translation on some platforms would shift the record offsets. A
// file that cannot be opened yields an empty string.
std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Checks that the refusals come with a reason and that an accepted drawing leaves the reason
// empty, then compares decoded fields of the larger drawing with known values.
TEST(GrfValues, HeaderCountsAreCheckedAgainstTheFile) {
    struct Case {
        const char* file;
        bool read;
    };
    for (const Case c : {Case{"negative_count.grf", false}, Case{"counts_beyond_file.grf", false},
                         Case{"short_header.grf", false}, Case{"two_points_one_line.grf", true}}) {
        SCOPED_TRACE(c.file);
        std::string why;
        const auto d = ReadGrf(fileBytes(dataFile(c.file)), &why);
        EXPECT_EQ(d.has_value(), c.read);
        // The string starts empty and is written only on refusal, so its emptiness must match the
        // success flag.
        EXPECT_EQ(why.empty(), c.read);
    }
    const auto d = ReadGrf(fileBytes(dataFile("drawing.grf")));
    ASSERT_TRUE(d);
    // The size checks are assertions because the indexing after them would run past the end of a
    // shorter vector.
    ASSERT_EQ(d->Points.size(), 3u);
    EXPECT_EQ(d->Points[1].Number, "2");
    EXPECT_EQ(d->Points[1].Y, 2100.0);
    EXPECT_EQ(d->Points[2].H, 12.0);
    ASSERT_EQ(d->Lines.size(), 4u);
    EXPECT_EQ(d->Lines[0].Colour, 4);
    EXPECT_EQ(d->Lines[0].Style, 2);
    EXPECT_EQ(d->Lines[2].X1, 1100.0);
    EXPECT_EQ(d->Lines[2].Y2, 2000.0);
    ASSERT_EQ(d->Texts.size(), 3u);
    EXPECT_EQ(d->Texts[0].Text, "Zściąg");
    // The size is kept as stored, even though 9 has no height of its own; the fallback is applied
    // on import.
    EXPECT_EQ(d->Texts[0].Size, 9);
    EXPECT_DOUBLE_EQ(d->Texts[0].Grads, 100.0);
    EXPECT_EQ(d->Texts[1].Text, "ŁłŚś");
    EXPECT_EQ(d->Texts[2].X, 1030.0);
}

// Reads the tables back from their files after an import, so the tests check what was stored and
// not what the import reported.
class GrfImportTest : public DataSetFixture {
protected:
    // Opens the table afresh on each call, so counts taken before and after an import can be
    // compared.
    std::int64_t rows(const std::string& file) {
        std::int64_t n = 0;
        Table tb = Table::open(file, OpenMode::ReadOnly);
        tb.setIndex("");
        for (tb.first(); tb.hasCurrent() && !tb.eof(); tb.next()) ++n;
        return n;
    }
    struct LayerRow {
        std::int32_t Nr = 0, Colour = 0, LineType = 0;
    };
    // Returns a list of pairs and not a map, so that two layers with the same name would both be
    // seen.
    std::vector<std::pair<std::string, LayerRow>> layers() {
        std::vector<std::pair<std::string, LayerRow>> out;
        Table opis = Table::open(mapFile("opis"), OpenMode::ReadOnly);
        opis.setIndex("");
        for (opis.first(); opis.hasCurrent() && !opis.eof(); opis.next())
            out.push_back({opis["Nazwa"].asString(),
                           {static_cast<std::int32_t>(opis["Nr"].asInteger()), static_cast<std::int32_t>(opis["Kolor"].asInteger()),
                            static_cast<std::int32_t>(opis["Typ_lini"].asInteger())}});
        return out;
    }
    // Gives the first layer of that name, or nullopt, which lets a test also assert that a layer
    // was not created.
    std::optional<LayerRow> layerNamed(const std::string& name) {
        for (const auto& [n, row] : layers())
            if (n == name) return row;
        return std::nullopt;
    }
    // The layer of each l object in Id order.
    std::vector<std::int32_t> segmentLayers() {
        std::vector<std::int32_t> out;
        Table o = Table::open(mapFile("o"), OpenMode::ReadOnly);
        o.setIndex("");
        for (o.first(); o.hasCurrent() && !o.eof(); o.next())
            if (o["Typ"].asString() == "l") out.push_back(static_cast<std::int32_t>(o["Warstwa"].asInteger()));
        return out;
    }
    struct TextRow {
        std::string Text;
        double W = 0;
        std::int32_t Angle = 0, Layer = 0;
    };
    std::vector<TextRow> texts() {
        std::vector<TextRow> out;
        Table n = Table::open(mapFile("n"), OpenMode::ReadOnly);
        n.setIndex("");
        for (n.first(); n.hasCurrent() && !n.eof(); n.next())
            out.push_back({n["Napis"].asString(), n["W"].asFloat(), static_cast<std::int32_t>(n["Kat"].asInteger()),
                           static_cast<std::int32_t>(n["Warstwa"].asInteger())});
        return out;
    }
    // Goes straight to the file import, past the map check and the prompts; the drawing's scale is
    // 500 unless a test gives another.
    bool import(const std::string& file, double scale = 500) { return ImportGrfFile(t(), dataFile(file), scale, "Arial"); }
};

TEST_F(GrfImportTest, TwoPointsAndOneSegmentWithoutATextLayer) {
    // Counts from before the import are kept because the fixture's tables may already hold rows;
    // the checks below compare differences.
    const std::int64_t points = rows(pointFile());
    const std::size_t layersBefore = layers().size();
    ASSERT_TRUE(import("two_points_one_line.grf"));
    EXPECT_EQ(rows(pointFile()), points + 2);
    EXPECT_EQ(segmentLayers().size(), 1u);
    {
        // The segment spans its two ends.
        Table o = Table::open(mapFile("o"), OpenMode::ReadOnly);
        o.first();
        ASSERT_TRUE(o.hasCurrent());
        EXPECT_EQ(o["Min_x"].asFloat(), 5000.0);
        EXPECT_EQ(o["Max_x"].asFloat(), 5010.0);
        EXPECT_EQ(o["Min_y"].asFloat(), 6000.0);
        EXPECT_EQ(o["Max_y"].asFloat(), 6020.0);
    }
    EXPECT_TRUE(texts().empty());
    // A drawing without texts must not leave an empty text layer behind.
    EXPECT_FALSE(layerNamed("Napisy"));
    // The single line adds one layer, that of its colour.
    ASSERT_EQ(layers().size(), layersBefore + 1);
    ASSERT_TRUE(layerNamed("Czarny"));
    // The points: their numbers, heights and layer 1.
    Table p = Table::open(pointFile(), OpenMode::ReadOnly);
    p.setIndex("");
    // The imported points come after the existing ones, so the last row is the second point of the
    // drawing.
    p.last();
    EXPECT_EQ(p["Numer"].asString(), "102");
    EXPECT_DOUBLE_EQ(p["h"].asFloat(), 102.25);
    EXPECT_EQ(p["warstwa"].asInteger(), 1);
    EXPECT_EQ(p["sort"].asInteger(), NumberSortValue("102"));
    expectConsistent();
}

// Imports the same drawing twice: the first run shows how colours, styles and sizes arrive in the
// map, the second which layers are reused and which are created.
TEST_F(GrfImportTest, LinesGoOntoTheirColourLayersAndTextsOntoANewLayer) {
    ASSERT_TRUE(import("drawing.grf"));
    const auto red = layerNamed("Czerwony");
    ASSERT_TRUE(red);
    EXPECT_EQ(red->Colour, 0x0000FF);
    EXPECT_EQ(red->LineType, 9);  // the style of the first red line
    const auto blue = layerNamed("Niebieski");
    ASSERT_TRUE(blue);
    EXPECT_EQ(blue->Colour, 0xFF0000);
    EXPECT_EQ(blue->LineType, 1025);
    const auto green = layerNamed("Zielony");
    ASSERT_TRUE(green);
    EXPECT_EQ(green->LineType, 2);
    // Segments are stored in the order of the file's lines. The two red ones share a layer, so
    // four lines need only three layers.
    EXPECT_EQ(segmentLayers(), (std::vector<std::int32_t>{red->Nr, red->Nr, blue->Nr, green->Nr}));

    const auto napisy = layerNamed("Napisy");
    ASSERT_TRUE(napisy);
    EXPECT_EQ(napisy->Colour, 0);
    EXPECT_EQ(napisy->LineType, 257);
    const std::vector<TextRow> n = texts();
    ASSERT_EQ(n.size(), 3u);
    EXPECT_EQ(n[0].Text, "Zściąg");
    EXPECT_EQ(n[0].W, 2.5);  // size 9
    EXPECT_EQ(n[0].Angle, -900);
    EXPECT_EQ(n[1].Text, "ŁłŚś");
    // Among the size numbers only 3 gives a height of 5, and only 0 gives the 1.5 checked below.
    EXPECT_EQ(n[1].W, 5.0);
    EXPECT_EQ(n[1].Angle, -2251);
    EXPECT_EQ(n[2].W, 1.5);
    for (const TextRow& r : n) EXPECT_EQ(r.Layer, napisy->Nr);
    expectConsistent();

    // Again: the colour layers take the new lines, the texts get a layer of
    // a name no layer has.
    ASSERT_TRUE(import("drawing.grf"));
    const auto second = layerNamed("Napisy 2");
    ASSERT_TRUE(second);
    int named = 0;
    // Each comparison adds 0 or 1. One "Napisy" and one "Czerwony" make 2; a second red layer from
    // the repeated import would make 3.
    for (const auto& [name, row] : layers()) named += name == "Napisy" || name == "Czerwony";
    EXPECT_EQ(named, 2);
    EXPECT_EQ(segmentLayers().size(), 8u);
    const std::vector<TextRow> again = texts();
    ASSERT_EQ(again.size(), 6u);
    // Index 5 is the last text of the second import, which must lie on the newly named layer.
    EXPECT_EQ(again[5].Layer, second->Nr);
    expectConsistent();
}

// Runs each unusable file through the import and compares points, layers, segments and scale with
// their state before it.
TEST_F(GrfImportTest, ARefusedFileWritesNothingAndSaysWhy) {
    for (const char* file : {"negative_count.grf", "counts_beyond_file.grf", "short_header.grf", "missing.grf"}) {
        SCOPED_TRACE(file);
        // Messages from the previous file are dropped, so the count of one below belongs to this
        // file alone.
        ui_.clear();
        const std::int64_t points = rows(pointFile());
        const std::size_t layersBefore = layers().size();
        const double scale = t().MapScale;
        // A scale is passed along so that the MapScale check can show whether a refused import
        // still applied it.
        EXPECT_FALSE(import(file, 1000));
        EXPECT_EQ(rows(pointFile()), points);
        EXPECT_EQ(layers().size(), layersBefore);
        EXPECT_TRUE(segmentLayers().empty());
        EXPECT_EQ(t().MapScale, scale);
        ASSERT_EQ(ui_.shown().size(), 1u);
        EXPECT_NE(ui_.shown()[0].message.text.find("Import przerwany"), std::string::npos);
    }
}

// Goes through the interactive import with answers queued in advance: first no number, then one
// below 1, then a cancelled file choice.
TEST_F(GrfImportTest, TheScaleAskedBeforeTheImport) {
    const auto choose = [] { return dataFile("two_points_one_line.grf"); };
    const std::int64_t points = rows(pointFile());
    ui_.queueText("abc");
    EXPECT_FALSE(ImportGrf(t(), choose, "Arial"));
    EXPECT_EQ(rows(pointFile()), points);
    // The prompt did appear, so it was the answer that stopped the import and not an earlier
    // check.
    ASSERT_EQ(ui_.prompts().size(), 1u);

    // Moves the map away from 500 first; otherwise the 500 expected below would prove nothing. The
    // answer "0" is what becomes 500.
    t().SetMapScale(1000);
    ui_.queueText("0");
    EXPECT_TRUE(ImportGrf(t(), choose, "Arial"));
    EXPECT_EQ(t().MapScale, 500);
    EXPECT_EQ(rows(pointFile()), points + 2);

    // Cancelled file dialog: nothing asked.
    ui_.clear();
    // An empty name stops the import before the scale prompt, so the list of prompts stays empty.
    EXPECT_FALSE(ImportGrf(t(), [] { return std::string(); }, "Arial"));
    EXPECT_TRUE(ui_.prompts().empty());
}

class GrfWithoutMapTest : public store_test::StoreFixture {};

// The chooser records its call, which shows that the map check comes before the file is asked for.
TEST_F(GrfWithoutMapTest, ATableWithoutAMapIsTold) {
    ASSERT_TRUE(CreatePointTable(project(), "T2"));
    std::shared_ptr<Ttabele> table = list().AcquireTable("T2");
    ASSERT_TRUE(table);
    bool asked = false;
    EXPECT_FALSE(ImportGrf(*table, [&] { asked = true; return dataFile("drawing.grf"); }, "Arial"));
    EXPECT_FALSE(asked);
    ASSERT_EQ(ui_.shown().size(), 1u);
    EXPECT_EQ(ui_.shown()[0].message.text, "Brak mapy");
    table.reset();
}

}  // namespace
}  // namespace grf_test
