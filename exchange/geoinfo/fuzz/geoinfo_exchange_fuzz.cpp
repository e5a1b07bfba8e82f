// Imports any bytes as a GEO-INFO exchange file into a small map, every
// section chosen, with a configuration of point, parcel, land-use, building
// and other sections. An import refused leaves the map's rows as they were;
// one done leaves a consistent map. Every input starts from the same map.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "core/store/Tlisttabele.h"
#include "core/store/Ttabele.h"
#include "core/store/maptables.h"
#include "core/store/pointtable.h"
#include "core/store/testsupport/mapconsistency.h"
#include "core/store/testsupport/sweepmap.h"
#include "exchange/geoinfo/geoinforeader.h"
#include "platform/testsupport/fuzz_scratch.h"
#include "platform/text/codepage.h"
#include "platform/ui/ui.h"
#include "settings/options.h"
#include "settings/paths.h"

namespace {

namespace fs = std::filesystem;
using namespace kavro::exchange::geoinfo;

// Used both to fill the template and to open the map for each input, so the two see the same
// project folder and decimals.
Topcja mapOptions() {
    Topcja o;
    o.ProjectFolder = "Proj";
    o.MapFontName = "Arial";
    o.MapFontSize = 2.5;
    o.XYDecimals = 2;
    return o;
}

// Section names go in as folded keys. A code prefix maps to one section or to several parted by
// commas, as "p" does to PUNKTY and OSNOWA. "UŻ" is folded by the same function, while the other
// prefixes are written in lower case already.
GeoInfoConfig config() {
    GeoInfoConfig c;
    for (const char* s : {"PUNKTY", "OSNOWA", "DZIAŁKI", "UŻYTKI", "KLASOUŻYTKI", "BUDYNKI", "WARSTWICE", "INNE"})
        c.Sections[kavro::text::foldCase(s)] = 1;
    c.CodeSections["dz"] = "DZIAŁKI";
    c.CodeSections[kavro::text::foldCase("UŻ")] = "UŻYTKI,KLASOUŻYTKI";
    c.CodeSections["bu"] = "BUDYNKI";
    c.CodeSections["w"] = "WARSTWICE";
    c.CodeSections["in"] = "INNE";
    c.CodeSections["p"] = "PUNKTY,OSNOWA";
    return c;
}

// Builds the map once and keeps a copy of it under `original`. ProjectsDir and ProgramDir are
// program-wide settings, set here before the tables are created and left in place for every input.
struct Scratch {
    std::string root, original, work, before;
    Scratch() {
        root = kavro::testing::FuzzScratchFile("fuzz_geoinfo_exchange", "");
        original = root + "/template";
        ProjectsDir = root + "/projekty";
        ProgramDir = root + "/program";
        fs::create_directories(ProjectsDir + "/Proj");
        fs::create_directories(ProgramDir);
        work = ProjectsDir + "/Proj";
        if (!CreatePointTable(work, "T1")) std::abort();
        fs::create_directories(work + "/T1.map");
        if (!CreateMapTables(work, "T1")) std::abort();
        {
            // The list and the table are gone when this block ends, so the copy and the digest
            // below are taken after the filled map is let go.
            Topcja options = mapOptions();
            Tlisttabele list(work, &options, true);
            std::shared_ptr<Ttabele> t = list.AcquireTable("T1");
            if (!t) std::abort();
            kavro::store::testing::FillSweepMap(*t);
        }
        fs::copy(work, original, fs::copy_options::recursive);
        before = kavro::store::testing::MapRowsDigest(work);
    }
    void reset() {
        // The old folder has to go first: a copy without an overwrite option fails on files that
        // exist already.
        fs::remove_all(work);
        fs::copy(original, work, fs::copy_options::recursive);
    }
};

}  // namespace

// The scratch map is built on the first input only; each later one starts at the reset.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Scratch s;
    static const GeoInfoConfig c = config();
    static const std::vector<std::string> all{"PUNKTY", "OSNOWA", "DZIAŁKI", "UŻYTKI", "KLASOUŻYTKI",
                                              "BUDYNKI", "WARSTWICE", "INNE"};
    s.reset();
    kavro::ui::ScriptedUi ui;
    kavro::ui::ScopedInstall installed(&ui);
    GeoInfoImportResult r;
    {
        // The table is released before the checks, which read the map again from its folder.
        Topcja options = mapOptions();
        Tlisttabele list(s.work, &options, true);
        std::shared_ptr<Ttabele> t = list.AcquireTable("T1");
        if (!t) std::abort();
        r = ImportGeoInfoBytes(*t, std::string_view(reinterpret_cast<const char*>(data), size), c, all);
    }
    // Done decides which rule holds: a finished import may change rows but must leave no fault, a
    // refused one must give the same digest as the untouched map.
    if (r.Done) {
        if (!kavro::store::testing::MapConsistencyFaults(s.work, "T1").empty()) std::abort();
    } else if (kavro::store::testing::MapRowsDigest(s.work) != s.before) {
        std::abort();
    }
    return 0;
}
