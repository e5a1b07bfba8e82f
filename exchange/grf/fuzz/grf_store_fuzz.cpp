// Imports any bytes as a GRF drawing into a small map: a drawing refused
// leaves the map's rows and scale as they were; one stored leaves a
// consistent map at the new scale. Every input starts from the same map, so
// the map does not grow from run to run.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/store/Tlisttabele.h"
#include "core/store/Ttabele.h"
#include "core/store/maptables.h"
#include "core/store/pointtable.h"
#include "core/store/testsupport/mapconsistency.h"
#include "core/store/testsupport/sweepmap.h"
#include "exchange/grf/grf.h"
#include "platform/testsupport/fuzz_scratch.h"
#include "platform/ui/ui.h"
#include "settings/options.h"
#include "settings/paths.h"

namespace {

namespace fs = std::filesystem;

constexpr double kNewScale = 1000;

Topcja mapOptions() {
    Topcja o;
    o.ProjectFolder = "Proj";
    o.MapFontName = "Arial";
    o.MapFontSize = 2.5;
    o.XYDecimals = 2;
    return o;
}

// The map every input is imported into: a point table with a map and a
// drawing of its own, a copy of it for each input.
struct Scratch {
    std::string root, original, work, file;
    std::string before;

    Scratch() {
        root = kavro::testing::FuzzScratchFile("fuzz_grf_store", "");
        original = root + "/template";
        ProjectsDir = root + "/projekty";
        ProgramDir = root + "/program";
        fs::create_directories(ProjectsDir + "/Proj");
        fs::create_directories(ProgramDir);
        work = ProjectsDir + "/Proj";
        file = root + "/drawing.grf";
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
    }
    void reset() {
        fs::remove_all(work);
        fs::copy(original, work, fs::copy_options::recursive);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Scratch s;
    s.reset();
    std::ofstream(s.file, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                    static_cast<std::streamsize>(size));
    kavro::ui::ScriptedUi ui;
    kavro::ui::ScopedInstall installed(&ui);
    bool stored = false;
    double scale = 0;
    {
        Topcja options = mapOptions();
        Tlisttabele list(s.work, &options, true);
        std::shared_ptr<Ttabele> t = list.AcquireTable("T1");
        if (!t) std::abort();
        const double old = t->MapScale;
        stored = kavro::exchange::grf::ImportGrfFile(*t, s.file, kNewScale, "Arial");
        scale = t->MapScale;
        if (!stored && scale != old) std::abort();
        if (stored && scale != kNewScale) std::abort();
        // A refusal is told, a stored drawing is not.
        if (stored == !ui.shown().empty()) std::abort();
    }
    if (!stored && kavro::store::testing::MapRowsDigest(s.work) != s.before) std::abort();
    if (stored && !kavro::store::testing::MapConsistencyFaults(s.work, "T1").empty()) std::abort();
    return 0;
}
