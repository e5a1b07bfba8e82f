// The metafile of a 1600 x 1000 view of the sample project: records, not a
// picture, under 1 MB, and the records LibreOffice read as vectors when
// data/sampleview.wmf.txt was made (make_metafile_reference.sh beside
// this test converts the file to SVG and counts its paths and texts).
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

#include "core/store/Tlisttabele.h"
#include "core/store/tests/store_fixture.h"
#include "map/control/mapcontroller.h"
#include "map/symbols/defaultlibraries.h"
#include "map/symbols/drawinglibraries.h"
#include "map/window/viewexport.h"
#include "platform/metafile/metafile.h"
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
