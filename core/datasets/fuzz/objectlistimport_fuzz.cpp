// Imports any bytes as an object list into a small map: the first byte
// picks the list's kind (parcels, land use, buildings, other objects), the
// rest is the file. Nothing may crash; afterwards the map is consistent, and
// the layer holds as many objects as the import reports, each with its row
// in the layer's object data set (none when the import was refused). The
// map stays open; a run that stored objects clears them and their rows.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>

#include "core/codes/samplecodes.h"
#include "core/codes/tkodk.h"
#include "core/datasets/layerdatasets.h"
#include "core/datasets/objectlist.h"
#include "core/store/Tlisttabele.h"
#include "core/store/Ttabele.h"
#include "core/store/maptables.h"
#include "core/store/pointtable.h"
#include "core/store/testsupport/mapconsistency.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "platform/testsupport/fuzz_scratch.h"
#include "platform/ui/ui.h"
#include "settings/options.h"
#include "settings/paths.h"

namespace fs = std::filesystem;
using kavro::db::Table;
using kavro::db::Value;

namespace {

// Longer lists only slow the runs down.
constexpr std::size_t kMaxInput = 4096;

// Layers: 1 ordinary, 2 parcels, 3 buildings, 4 land use, 5 ordinary (the
// chooser's pick for other objects). Points 1 to 9 on a grid, 1 to 3 twice
// (once with a code), and a helper point.
struct Scene {
    // Everything on disk lies under root: projects and program are folders in it and project is
    // the Proj folder in projects, so removing root removes the lot.
    std::string root, projects, program, project;
    // The table list is given the addresses of options and codes, and the installed interface that
    // of ui, so these three are declared ahead of their users and must not move.
    Topcja options;
    tkodk codes;
    kavro::ui::ScriptedUi ui;
    std::unique_ptr<kavro::ui::ScopedInstall> installed;
    std::unique_ptr<Tlisttabele> tables;
    std::shared_ptr<Ttabele> table;
};

// Paired by position with setKinds in scene(), so the two lists have to keep the same order.
constexpr std::int32_t kLayers[] = {2, 3, 4, 5};

// Unlike with assert, the argument is evaluated in every build, so calls that do the set-up work
// may stand inside it. A half-built map would make the later counts meaningless, hence the abort.
void must(bool ok) {
    if (!ok) std::abort();
}

void appendRow(const std::string& file, std::initializer_list<std::pair<const char*, Value>> values) {
    Table t = Table::open(file);
    t.append();
    for (const auto& [name, value] : values) t.field(name).setValue(value);
    t.post();
}

Scene& scene() {
    // Built on the first input and kept for the rest. The object is never deleted, so the exit
    // handler below can still read root from it.
    static Scene* s = [] {
        auto* n = new Scene;
        n->root = kavro::testing::FuzzScratchFile("objectlistimport_fuzz", "");
        n->projects = n->root + "/projekty";
        n->program = n->root + "/program";
        n->project = n->projects + "/Proj";
        fs::create_directories(n->project);
        fs::create_directories(n->program + "/bin");
        ProjectsDir = n->projects;
        ProgramDir = n->program;
        n->options.ProjectFolder = "Proj";
        n->options.MapFontName = "Arial";
        n->options.MapFontSize = 2.5;
        n->options.XYDecimals = 2;
        WriteSampleK1CodeTable(n->program + "/bin");
        n->codes.Folder = n->program + "/bin";
        n->codes.TableName = "i_k1";
        n->codes.Load();
        n->installed = std::make_unique<kavro::ui::ScopedInstall>(&n->ui);

        must(CreatePointTable(n->project, "T1"));
        fs::create_directories(n->project + "/T1.map");
        must(CreateMapTables(n->project, "T1"));
        const std::string opis = n->project + "/T1.map/opis.db";
        // The kind letters agree with setKinds: CreateLayerDataSet goes by a layer's Typ_w, and of
        // the layers given a set the asked kind decides just for layer 5.
        const std::pair<int, const char*> layers[] = {{1, ""}, {2, "d"}, {3, "b"}, {4, "u"}, {5, ""}};
        for (auto [nr, kind] : layers)
            appendRow(opis, {{"Nr", Value(nr)},
                             {"Nazwa", Value("Warstwa " + std::to_string(nr))},
                             {"Widoczna", Value(true)},
                             {"Typ_w", Value(kind)},
                             {"Typ_lini", Value(257)},
                             {"Kolej", Value(nr)}});
        n->codes.Current = CodeRecord{};
        n->codes.Current.kod_z = "PG";
        const std::int32_t pg = n->codes.FindKey() ? n->codes.Current.id_k : -1;
        const std::string points = n->project + "/T1.db";
        // k 10 to 12 repeat the numbers 1 to 3 half a unit off in x. k = 11 gives grid 2, so
        // number 2 at x 0.5 and y 10, next to the plain number 2 at x 0 and y 10.
        for (int k = 1; k <= 12; ++k) {
            const int grid = k > 9 ? k - 9 : k;
            const std::string number = std::to_string(grid);
            appendRow(points, {{"Numer", Value(number)},
                               {"x", Value(10.0 * ((grid - 1) / 3) + (k > 9 ? 0.5 : 0))},
                               {"y", Value(10.0 * ((grid - 1) % 3))},
                               {"h", Value(kavro::store::NoValue)},
                               {"Kod", Value(k > 9 ? pg : -1)},
                               {"pomoc", Value(0)},
                               {"warstwa", Value(5)},
                               {"sort", Value(NumberSortValue(number))}});
        }
        appendRow(points, {{"Numer", Value("@1")},
                           {"x", Value(5.0)},
                           {"y", Value(5.0)},
                           {"h", Value(kavro::store::NoValue)},
                           {"Kod", Value(-1)},
                           {"pomoc", Value(kavro::store::HelperPointMark)},
                           {"warstwa", Value(5)},
                           {"sort", Value(NumberSortValue("@1"))}});
        // Stands in for the user's pick, and has to match the layer the target below expects for
        // kind i.
        kavro::datasets::ObjectListLayerChooser() = [](Ttabele&) { return 5; };
        n->tables = std::make_unique<Tlisttabele>(n->project, &n->options, true, &n->codes);
        n->table = n->tables->AcquireTable("T1");
        must(n->table != nullptr);
        const int setKinds[] = {kavro::datasets::ParcelSet, kavro::datasets::BuildingSet, kavro::datasets::LandUseSet,
                                kavro::datasets::ObjectSet};
        // The sets start without rows, as the map has no objects yet. They must exist before the
        // first input, since its row count queries the set even after a refused import.
        for (int i = 0; i < 4; ++i) must(CreateLayerDataSet(*n->table, kLayers[i], setKinds[i]));
        // A handler for atexit can capture nothing, so it reaches the folder through scene(). The
        // error code form keeps a failed removal from throwing during exit.
        std::atexit([] {
            std::error_code ignored;
            fs::remove_all(scene().root, ignored);
        });
        return n;
    }();
    return *s;
}

// Counts distinct ids, so several rows with one Id_o count once. Layer 0 means the whole table; -1
// means the query gave no row.
std::int64_t count(const std::string& folder, const std::string& table, std::int32_t layer) {
    kavro::db::Query q(folder);
    q.exec("SELECT COUNT(DISTINCT \"Id_o\") FROM " + kavro::db::quoteTableName(table) +
           (layer > 0 ? " WHERE \"Warstwa\" = " + std::to_string(layer) : std::string()));
    return q.next() ? q.asInteger(0) : -1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0 || size > kMaxInput) return 0;
    Scene& s = scene();
    static const char kinds[] = {'d', 'u', 'b', 'i'};
    // A first byte of 6 gives 6 % 4 = 2, so kind b and, by the next line, layer 3.
    const char kind = kinds[data[0] % 4];
    const std::int32_t layer = kind == 'd' ? 2 : kind == 'u' ? 4 : kind == 'b' ? 3 : 5;

    const std::string list = s.root + "/lista.txt";
    {
        std::ofstream out(list, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
    }
    Ttabele& t = *s.table;
    const std::string map = t.MapFolder();
    const kavro::datasets::ObjectListResult r = ImportObjectList(t, list, kind);
    if (r.Objects < 0 || r.MissingVertices < 0) std::abort();
    if (!r.Imported && (r.Objects != 0 || r.MissingVertices != 0)) std::abort();
    // Counted over all layers, which works because each completed run leaves o.db empty. The count
    // for the one layer further down then shows that no object went elsewhere.
    const std::int64_t objects = count(map, "o.db", 0);
    if (objects != (r.Imported ? r.Objects : 0)) std::abort();
    if (count(map, std::to_string(layer) + ".db", 0) != objects) std::abort();
    if (objects > 0) {
        if (count(map, "o.db", layer) != objects) std::abort();
        if (!kavro::store::testing::MapConsistencyFaults(t).empty()) std::abort();
        // Back to the empty map.
        t.Spare.close();
        // The rows go by plain SQL once the shared cursor is closed. The set's rows have to go as
        // well, or the next run's count of the set would include them.
        kavro::db::Query q(map);
        for (const char* rows : {"o.db", "l.db", "dp.db", "cz.db", "n.db"})
            q.exec("DELETE FROM " + kavro::db::quoteTableName(rows));
        q.exec("DELETE FROM " + kavro::db::quoteTableName(std::to_string(layer) + ".db"));
    }
    // What the interface recorded would pile up from run to run.
    s.ui.clear();
    return 0;
}
