// Imports any bytes as a Geo-Info file into a small map: the first byte
// picks the kind (a point file, a list of parcels, land use, buildings or
// other objects), the rest is the file. A file refused leaves the map's rows
// as they were and the user told; one imported leaves a consistent map.
// Every input starts from the same map, so the map does not grow from run to
// run.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/datasets/objectlist.h"
#include "core/store/Tlisttabele.h"
#include "core/store/Ttabele.h"
#include "core/store/maptables.h"
#include "core/store/pointtable.h"
#include "core/store/testsupport/mapconsistency.h"
#include "core/store/testsupport/sweepmap.h"
#include "exchange/geoinfo/geoinfo.h"
#include "platform/testsupport/fuzz_scratch.h"
#include "platform/ui/ui.h"
#include "settings/options.h"
#include "settings/paths.h"

namespace {

namespace fs = std::filesystem;

Topcja mapOptions() {
    Topcja o;
    o.ProjectFolder = "Proj";
    o.MapFontName = "Arial";
    o.MapFontSize = 2.5;
    o.XYDecimals = 2;
    return o;
}

// The sweeps' map (grid points "1" to "9", a parcel, a land-use and a point
// layer with their data sets), a copy of it for each input.
struct Scratch {
    std::string root, original, work;
    std::string before;

    Scratch() {
        root = kavro::testing::FuzzScratchFile("fuzz_geoinfo_store", "");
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
            Topcja options = mapOptions();
            Tlisttabele list(work, &options, true);
            std::shared_ptr<Ttabele> t = list.AcquireTable("T1");
            if (!t) std::abort();
            kavro::store::testing::FillSweepMap(*t);
        }
        fs::copy(work, original, fs::copy_options::recursive);
        before = kavro::store::testing::MapRowsDigest(work);
        // Other objects go onto the line layer.
        kavro::datasets::ObjectListLayerChooser() = [](Ttabele&) { return 1; };
    }
    void reset() {
        fs::remove_all(work);
        fs::copy(original, work, fs::copy_options::recursive);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    static Scratch s;
    static const char* const kExtensions[] = {".wsp", ".DZI", ".uzy", ".BUD", ".inn"};
    s.reset();
    const std::string file = s.root + "/import" + kExtensions[data[0] % 5];
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
    kavro::ui::ScriptedUi ui;
    kavro::ui::ScopedInstall installed(&ui);
    int imported = 0;
    {
        Topcja options = mapOptions();
        Tlisttabele list(s.work, &options, true);
        std::shared_ptr<Ttabele> t = list.AcquireTable("T1");
        if (!t) std::abort();
        imported = kavro::exchange::geoinfo::ImportGeoInfoObjects(*t, {file});
    }
    fs::remove(file);
    if (imported != 0 && imported != 1) std::abort();
    if (imported == 0) {
        if (ui.shown().empty()) std::abort();
        if (kavro::store::testing::MapRowsDigest(s.work) != s.before) std::abort();
    } else if (!kavro::store::testing::MapConsistencyFaults(s.work, "T1").empty()) {
        std::abort();
    }
    return 0;
}
