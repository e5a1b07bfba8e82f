// Imports any bytes as a TANGO file into a small map: the first byte picks
// the reader (by number or by identifier), the rest is the file. A file
// refused leaves the map's rows as they were and says why; one imported
// leaves a consistent map. Every input starts from the same map.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "core/edits/pointhooks.h"
#include "core/store/Tlisttabele.h"
#include "core/store/Ttabele.h"
#include "core/store/maptables.h"
#include "core/store/pointtable.h"
#include "core/store/testsupport/mapconsistency.h"
#include "core/store/testsupport/sweepmap.h"
#include "exchange/tango/tango.h"
#include "platform/testsupport/fuzz_scratch.h"
#include "platform/ui/ui.h"
#include "settings/options.h"
#include "settings/paths.h"

namespace {

namespace fs = std::filesystem;

// Used both to build the template and to open the map for each input, so the two always agree.
// Tlisttabele gets the address of the options, so callers keep them in a local declared before the
// list.
Topcja mapOptions() {
    Topcja o;
    o.ProjectFolder = "Proj";
    o.MapFontName = "Arial";
    o.MapFontSize = 2.5;
    o.XYDecimals = 2;
    return o;
}

// Holds a filled map built once (original) and the working copy each input may change (work).
struct Scratch {
    std::string root, original, work;

    Scratch() {
        root = kavro::testing::FuzzScratchFile("fuzz_tango_store", "");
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
            // The block closes the table and its list before the folder is copied, so the template
            // is taken from a map no longer in use.
            Topcja options = mapOptions();
            Tlisttabele list(work, &options, true);
            std::shared_ptr<Ttabele> t = list.AcquireTable("T1");
            if (!t) std::abort();
            kavro::store::testing::FillSweepMap(*t);
        }
        fs::copy(work, original, fs::copy_options::recursive);
    }
    // The whole folder is removed first, so files added by the previous input disappear too.
    void reset() {
        fs::remove_all(work);
        fs::copy(original, work, fs::copy_options::recursive);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    // Static, so the costly map is built once per process and later inputs only copy it.
    static Scratch s;
    s.reset();
    // Installed for the whole run, so that messages go to the scripted interface and no window
    // waits for an answer.
    kavro::ui::ScriptedUi ui;
    kavro::ui::ScopedInstall installed(&ui);
    kavro::exchange::tango::TangoImportOptions o;
    // An odd first byte matches by identifier, an even one by number: 3 gives ByIdent, 2 ByNumber.
    // An input of one byte imports an empty file.
    o.Match = data[0] % 2 ? kavro::exchange::tango::TangoMatch::ByIdent : kavro::exchange::tango::TangoMatch::ByNumber;
    o.Face = "Arial";
    o.Hooks = kavro::edits::MapPointHooks();
    kavro::exchange::tango::TangoImportResult r;
    {
        Topcja options = mapOptions();
        Tlisttabele list(s.work, &options, true);
        std::shared_ptr<Ttabele> t = list.AcquireTable("T1");
        if (!t) std::abort();
        r = kavro::exchange::tango::ImportTangoBytes(
            *t, std::string_view(reinterpret_cast<const char*>(data + 1), size - 1), o);
        // Checked while the table is still open, and only after an import that succeeded.
        if (r.Imported && !kavro::store::testing::MapConsistencyFaults(*t).empty()) std::abort();
    }
    if (!r.Imported) {
        if (r.Error.empty()) std::abort();
    }
    return 0;
}
