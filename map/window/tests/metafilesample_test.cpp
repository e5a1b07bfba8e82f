// The metafile of a 1600 x 1000 view of the sample project: records, not a
// picture, under 1 MB, and the records LibreOffice read as vectors when
// data/sampleview.wmf.txt was made (data/make_metafile_reference.sh beside
// this test converts the file to SVG and counts its paths and texts); and
// the records each kind of map text adds to it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <QImage>

#include "core/edits/maptexts.h"
#include "core/store/Tlisttabele.h"
#include "core/store/Ttabele.h"
#include "core/store/tests/store_fixture.h"
#include "map/control/mapcontroller.h"
#include "map/symbols/defaultlibraries.h"
#include "map/symbols/drawinglibraries.h"
#include "map/window/viewexport.h"
#include "platform/db/table.h"
#include "platform/metafile/metafile.h"
#include "platform/testsupport/qt_gui_environment.h"
#include "platform/ui/ui.h"
#include "tools/sampleproject/sampleproject.h"

using namespace kavro::mapwindow;

namespace {

constexpr int kWidth = 1600, kHeight = 1000;

class MetafileSample : public store_test::StoreFixture {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        previousUi_ = kavro::ui::install(&ui_);
        const std::string programDir = root_ + "/sample";
        std::filesystem::create_directories(programDir + "/bin");
        const SampleProjectReport report = MakeSampleProject(programDir);
        ASSERT_TRUE(report.ProjectCreated);
        folder_ = report.ProjectFolder;
        WriteDefaultDrawingLibraries(ProgramDir + "/bin");
        LoadDrawingLibraries();
    }
    void TearDown() override {
        map_.reset();
        sample_.reset();
        FreeDrawingLibraries();
        kavro::ui::install(previousUi_);
        StoreFixture::TearDown();
    }
    MapController& openMap() {
        sample_ = std::make_unique<Tlisttabele>(folder_, &options_, true, &codes_);
        MapWindowOptions o;
        o.PixelsPerInch = 96;
        o.Renderer = TrysujOptionsFrom(options_, true);
        map_ = MapController::Create(*sample_, SampleTableName, folder_, o, {kWidth, kHeight, kWidth, kHeight, 0});
        EXPECT_TRUE(map_);
        map_->FitWholeMap();
        return *map_;
    }

    kavro::ui::ScriptedUi ui_;
    kavro::ui::UserInterface* previousUi_ = nullptr;
    std::string folder_;
    std::unique_ptr<Tlisttabele> sample_;
    std::unique_ptr<MapController> map_;
};

std::uint32_t u16(const std::string& b, std::size_t at) {
    return static_cast<std::uint8_t>(b[at]) | static_cast<std::uint32_t>(static_cast<std::uint8_t>(b[at + 1])) << 8;
}
std::uint32_t u32(const std::string& b, std::size_t at) { return u16(b, at) | u16(b, at + 2) << 16; }

// Drawing records by kind.
std::map<std::string, int> recordCounts(const std::string& b) {
    static const std::map<std::uint32_t, const char*> kinds = {
        {0x0325, "polyline"}, {0x0324, "polygon"}, {0x041B, "rectangle"}, {0x0418, "ellipse"},
        {0x0A32, "text"},     {0x061D, "patblt"},  {0x0F43, "bitmap"}};
    std::map<std::string, int> n;
    for (const auto& [fn, name] : kinds) n[name] = 0;
    std::size_t at = 22 + 18;
    while (at + 6 <= b.size()) {
        const std::uint32_t words = u32(b, at), fn = u16(b, at + 4);
        if (words < 3 || fn == 0) break;
        if (auto k = kinds.find(fn); k != kinds.end()) ++n[k->second];
        at += 2 * std::size_t{words};
    }
    return n;
}

// The reference: "name=value" words, on lines "records ..." and "libreoffice ...".
std::map<std::string, int> referenceLine(const std::string& file, const std::string& head) {
    std::ifstream in(file);
    std::string line;
    std::map<std::string, int> out;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string first;
        words >> first;
        if (first != head) continue;
        for (std::string w; words >> w;)
            if (const auto eq = w.find('='); eq != std::string::npos) out[w.substr(0, eq)] = std::stoi(w.substr(eq + 1));
    }
    return out;
}

}  // namespace

TEST_F(MetafileSample, TheViewIsASmallMetafileOfVectorRecords) {
    MapController& c = openMap();
    const std::string file = root_ + "/sample.wmf";
    ASSERT_TRUE(ExportMetafile(c, file));
    std::ifstream in(file, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    if (const char* keep = std::getenv("KAVRO_METAFILE_OUT")) std::filesystem::copy_file(file, keep, std::filesystem::copy_options::overwrite_existing);

    // What file(1) knows a placeable Windows metafile by, and its size.
    ASSERT_GT(bytes.size(), 40u);
    EXPECT_EQ(u32(bytes, 0), 0x9AC6CDD7u);
    EXPECT_EQ(u16(bytes, 22), 1u);
    EXPECT_EQ(u16(bytes, 26), 0x0300u);
    EXPECT_LT(bytes.size(), 1u << 20);
    EXPECT_EQ(kavro::metafile::detect(bytes), kavro::metafile::Format::Wmf);

    const std::map<std::string, int> got = recordCounts(bytes);
    EXPECT_EQ(got.at("bitmap"), 0) << "no picture";
    const std::string reference =
        std::string(std::getenv("KAVRO_SOURCE_DIR")) + "/map/window/tests/data/sampleview.wmf.txt";
    const std::map<std::string, int> records = referenceLine(reference, "records");
    const std::map<std::string, int> office = referenceLine(reference, "libreoffice");
    ASSERT_FALSE(records.empty());
    ASSERT_FALSE(office.empty());
    // The same records as the file LibreOffice read...
    for (const auto& [name, n] : records) EXPECT_EQ(got.at(name), n) << name;
    // ...which it read as vector paths, one at least for every line, shape
    // and fill, and as texts.
    const int shapes = got.at("polyline") + got.at("polygon") + got.at("rectangle") + got.at("ellipse") + got.at("patblt");
    EXPECT_GT(shapes, 100);
    EXPECT_GE(office.at("paths"), shapes);
    EXPECT_GE(office.at("texts"), got.at("text"));
}

namespace {

// Raw records after the headers, each as its bytes.
std::vector<std::string> records(const std::string& b) {
    std::vector<std::string> out;
    std::size_t at = 22 + 18;
    while (at + 6 <= b.size()) {
        const std::uint32_t words = u32(b, at), fn = u16(b, at + 4);
        if (words < 3 || fn == 0 || at + 2 * std::size_t{words} > b.size()) break;
        out.push_back(b.substr(at, 2 * std::size_t{words}));
        at += 2 * std::size_t{words};
    }
    return out;
}
std::uint32_t function(const std::string& r) { return u16(r, 4); }
// Parameter i of a record (16-bit words after its function).
int param(const std::string& r, int i) { return static_cast<std::int16_t>(u16(r, 6 + 2 * static_cast<std::size_t>(i))); }

// The points of a polygon or polyline record.
std::vector<std::pair<int, int>> points(const std::string& r) {
    std::vector<std::pair<int, int>> out;
    const int n = param(r, 0);
    for (int i = 0; i < n; ++i) out.push_back({param(r, 1 + 2 * i), param(r, 2 + 2 * i)});
    return out;
}

}  // namespace

// Each kind of map text as the export writes it: a TrueType face, the
// program's vector font and point labels as glyph outlines where the text
// stands, a rich text as the picture of its box laid with AND; the records a
// text adds to the view's file are found by exporting with and without it.
TEST_F(MetafileSample, EachKindOfTextIsWrittenAsItsRecords) {
    // The program's vector font beside the sample.
    std::filesystem::copy(std::string(std::getenv("KAVRO_SOURCE_DIR")) + "/data/font", ProgramDir + "/font",
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::skip_existing);
    MapController& c = openMap();
    const auto exported = [&] {
        const std::string file = root_ + "/texts.wmf";
        EXPECT_TRUE(ExportMetafile(c, file));
        std::ifstream in(file, std::ios::binary);
        return std::string{std::istreambuf_iterator<char>(in), {}};
    };
    const std::string base = exported();
    ASSERT_GT(base.size(), 40u);
    // Metafile units per view pixel: the placeable header's right edge.
    const double k = static_cast<double>(u16(base, 10)) / kWidth;
    ASSERT_GE(k, 1);
    Ttabele& t = c.Table();
    t.N.first();
    ASSERT_FALSE(t.N.eof());
    const std::int32_t layer = static_cast<std::int32_t>(t.TextFields.Warstwa->asInteger());
    // An anchor a quarter into the view, away from the sample's own texts.
    const Trysuj& view = c.Renderer();
    const double X = view.OriginX + view.PixelDeltaToX(kWidth * 0.2, kHeight * 0.8);
    const double Y = view.OriginY + view.PixelDeltaToY(kWidth * 0.2, kHeight * 0.8);
    const double ax = view.ScreenXF(X, Y) * k, ay = view.ScreenYF(X, Y) * k;
    const double pxPerMm = 0.001 * view.NominalScale / view.Scale * view.PixelsPerMetreX * k;

    struct Added {
        std::map<std::uint32_t, int> kinds;  // function -> records
        std::vector<std::string> all;
    };
    // The records the text adds to the view's file; the text is taken out again.
    const auto addedBy = [&](kavro::edits::MapTextRow row) {
        row.Layer = layer;
        row.X = X;
        row.Y = Y;
        row.HalfBox = 50;
        const std::int32_t id = kavro::edits::AppendMapText(t, row);
        const std::string with = exported();
        std::map<std::string, int> before;
        for (const std::string& r : records(base)) ++before[r];
        Added a;
        for (const std::string& r : records(with))
            if (before[r]-- <= 0) {
                a.all.push_back(r);
                ++a.kinds[function(r)];
            }
        t.N.setIndex("");
        EXPECT_TRUE(t.N.findKey({kavro::db::Value(id)}));
        t.N.deleteRow();
        EXPECT_EQ(exported(), base) << "the view without the text again";
        return std::pair{a, with};
    };
    const auto inBox = [&](const std::string& r, double w, double h) {
        for (const auto& [x, y] : points(r))
            if (x < ax - 2 || x > ax + w + 2 || y < ay - 0.2 * h || y > ay + h + 2) return false;
        return true;
    };

    struct Case {
        const char* font;
        const char* text;
        int glyphs;  // outlines at least
    } faces[] = {{"Arialn", "Opis dzialki", 11}, {"@KAVROn", "OPIS 12", 6}};
    for (const Case& f : faces) {
        kavro::edits::MapTextRow row;
        row.Text = f.text;
        row.Font = f.font;
        row.W = 2.5;
        row.D = 1.25;
        auto [a, file] = addedBy(row);
        const int outlines = a.kinds[0x0324] + a.kinds[0x0325];
        EXPECT_GE(outlines, f.glyphs) << f.font;
        EXPECT_EQ(a.kinds[0x0A32], 0) << f.font << ": glyphs, not a font's text";
        EXPECT_EQ(a.kinds[0x0F43], 0) << f.font;
        // Every outline where the text stands: its height down, its length right.
        const double len = row.D * std::string(f.text).size() * pxPerMm * 1.5, height = row.W * pxPerMm * 1.5;
        for (const std::string& r : a.all)
            if (function(r) == 0x0324 || function(r) == 0x0325) {
                EXPECT_TRUE(inBox(r, len, height)) << f.font;
            }
    }

    // Point labels: at the file's resolution their letters are too tall for a
    // font's text, and go as outlines too.
    c.Renderer().LabelsOn = true;
    std::map<std::string, int> before;
    for (const std::string& r : records(base)) ++before[r];
    int labelOutlines = 0, labelTexts = 0;
    for (const std::string& r : records(exported()))
        if (before[r]-- <= 0) {
            labelOutlines += function(r) == 0x0324 || function(r) == 0x0325;
            labelTexts += function(r) == 0x0A32;
        }
    c.Renderer().LabelsOn = false;
    EXPECT_GT(labelOutlines, 20);
    EXPECT_EQ(labelTexts, 0);

    // A rich text of 30 x 6 mm: one picture of its box, laid with AND, red
    // where its letters are.
    kavro::edits::MapTextRow rich;
    rich.Text = "{\\rtf1\\ansi{\\fonttbl{\\f0 DejaVu Sans;}}{\\colortbl;\\red255\\green0\\blue0;}"
                "\\pard\\f0\\fs24\\cf1 Opis\\par}";
    rich.Font = "@RTF@";
    rich.W = 6;
    rich.D = 30;
    auto [a, file] = addedBy(rich);
    ASSERT_EQ(a.kinds[0x0F43], 1);
    EXPECT_EQ(a.kinds[0x0A32], 0);
    for (const std::string& r : a.all) {
        if (function(r) != 0x0F43) continue;
        EXPECT_EQ(static_cast<std::uint32_t>(static_cast<std::uint16_t>(param(r, 0))) |
                      static_cast<std::uint32_t>(static_cast<std::uint16_t>(param(r, 1))) << 16,
                  0x008800C6u) << "SRCAND";
        // Destination: x, y, width, height of the box.
        EXPECT_NEAR(param(r, 10), ax, 1);
        EXPECT_NEAR(param(r, 9), ay, 1);
        EXPECT_NEAR(param(r, 8), rich.D * pxPerMm, 1);
        EXPECT_NEAR(param(r, 7), rich.W * pxPerMm, 1);
    }
    // Played back at the view's size, the letters are red inside the box; the
    // rest is drawn as without the text.
    const QImage played = kavro::metafile::render(kavro::metafile::Format::Wmf, file, QSize(kWidth, kHeight));
    const QImage without = kavro::metafile::render(kavro::metafile::Format::Wmf, base, QSize(kWidth, kHeight));
    ASSERT_FALSE(played.isNull());
    ASSERT_FALSE(without.isNull());
    const double bx = ax / k, by = ay / k, bw = rich.D * pxPerMm / k, bh = rich.W * pxPerMm / k;
    int inside = 0, outside = 0;
    for (int y = 0; y < played.height(); ++y)
        for (int x = 0; x < played.width(); ++x) {
            const QRgb p = played.pixel(x, y);
            const bool in = x >= bx - 1 && x <= bx + bw + 1 && y >= by - 1 && y <= by + bh + 1;
            if (!in) {
                outside += p != without.pixel(x, y);
            } else if (qRed(p) > 200 && qGreen(p) < 80 && qBlue(p) < 80 && qAlpha(p) > 200) {
                ++inside;
            }
        }
    EXPECT_GT(inside, 10);
    EXPECT_EQ(outside, 0);
}
