// The object editor on an object of 5,000 vertices: loading it into the
// rows and storing it back (target: under 200 ms together), and one redraw
// of the map preview around a vertex (target: under 50 ms).
//
//   cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKAVRO_BUILD_BENCH=ON
//   ninja -C build-release objecteditor_bench && build-release/bench/objecteditor_bench
//
// The map is made in a scratch folder under $TMPDIR (not timed).
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <cmath>
#include <memory>
#include <string>

#include "bench/bench_scratch.h"
#include "core/store/Tlisttabele.h"
#include "core/store/Ttabele.h"
#include "core/store/maptables.h"
#include "map/render/trysujoptions.h"
#include "map/window/objecteditor.h"
#include "map/window/objectpreview.h"
#include "platform/db/table.h"

namespace {

using kavro::db::Table;
using kavro::db::Transaction;

constexpr int kVertices = 5000;

BenchScratch& scratch() {
    static BenchScratch s("objecteditor_bench");
    return s;
}

struct EditorMap {
    std::string folder;
    std::int32_t idO = 0;
};

// Points on a circle of 5,000 vertices and the closed object through them
// on the editable layer 1.
const EditorMap& editorMap() {
    // Built on the first call, which both benchmarks make before their timed loops, and shared by
    // them afterwards.
    static EditorMap m = [] {
        EditorMap out;
        out.folder = scratch().project("mapa");
        EnsureTableAndMap(out.folder, "t", nullptr);
        {
            Table opis = Table::open(out.folder + "/t.map/opis.db");
            opis.append();
            opis["Nr"].setInteger(1);
            opis["Nazwa"].setString("Warstwa_zerowa");
            opis["Widoczna"].setBool(true);
            opis["Edytowalna"].setBool(true);
            opis["Kolej"].setInteger(1);
            opis.post();
        }
        // Vertex i lies at the angle 2πi / 5,000 on a circle of radius 400 about (5000, 7000): i =
        // 1250 gives (5000, 7400) and i = 5000 gives (5400, 7000). Neighbours are about 0.5 apart.
        const auto at = [](int i) {
            const double a = 2 * M_PI * i / kVertices;
            return std::pair<double, double>{5000 + 400 * std::cos(a), 7000 + 400 * std::sin(a)};
        };
        {
            Table p = Table::open(out.folder + "/t.db");
            Transaction tx(p);
            for (int i = 1; i <= kVertices; ++i) {
                p.append();
                p["Numer"].setString(std::to_string(i));
                // Rounded to two decimals, exactly as for the object's vertices below, so that a
                // vertex and its point have equal coordinates.
                p["x"].setFloat(std::round(at(i).first * 100) / 100);
                p["y"].setFloat(std::round(at(i).second * 100) / 100);
                p["Kod"].setInteger(-1);
                p["pomoc"].setInteger(i);
                p["warstwa"].setInteger(1);
                p["sort"].setInteger(i);
                p.post();
            }
            tx.commit();
        }
        Tlisttabele list(out.folder, &scratch().options(), scratch().characterCodes);
        std::shared_ptr<Ttabele> t = list.AcquireTable("t");
        // The array counts from 0 and the points from 1, so entry i takes number i + 1 and the
        // position at(i + 1).
        for (int i = 0; i < kVertices; ++i)
            t->Vertices[static_cast<std::size_t>(i)] = {i + 1, std::round(at(i + 1).first * 100) / 100,
                                                        std::round(at(i + 1).second * 100) / 100, 0};
        // StoreObject is not passed the vertices; it works from the table's Vertices and
        // VertexCount, which must both be set before the call.
        t->VertexCount = kVertices;
        double area = 0;
        out.idO = t->StoreObject(-1, 1, 257, 'z', true, area);
        list.ReleaseTable(t.get());
        return out;
    }();
    return m;
}

void BM_LoadAndStoreObject(benchmark::State& state) {
    const EditorMap& m = editorMap();
    // The list keeps being given this local by address, so it is declared first and outlives the
    // list. Both names are set before the editor's options are assigned from it.
    Topcja o = scratch().options();
    o.WorkTableName = "t";
    o.ProjectFolder = "mapa";
    Tlisttabele list(m.folder, &o, scratch().characterCodes);
    kavro::mapwindow::ObjectEditor e;
    e.Env.Options = o;
    e.Env.ProjectsDir = ProjectsDir;
    e.AttachTable(&list, "t");
    for (auto _ : state) {
        // The closed object of 5,000 vertices must show 5,001 rows. Shown is read only after a
        // successful load.
        if (!e.LoadObject(m.idO, "t") || e.Shown != kVertices + 1) state.SkipWithError("not loaded");
        // The next iteration loads the same id again, so storing has to leave the object under
        // m.idO.
        if (!e.SaveObject()) state.SkipWithError("not stored");
    }
}
BENCHMARK(BM_LoadAndStoreObject)->Unit(benchmark::kMillisecond);

void BM_PreviewRedraw(benchmark::State& state) {
    const EditorMap& m = editorMap();
    Tlisttabele list(m.folder, &scratch().options(), scratch().characterCodes);
    std::shared_ptr<Ttabele> t = list.AcquireTable("t");
    // The preview is built on the table and declared last, so it is destroyed before the table and
    // the list.
    kavro::mapwindow::ObjectPreview preview(*t, TrysujOptionsFrom(scratch().options(), false), 200, 160);
    preview.ScaleDenominator = static_cast<double>(state.range(0));
    // This is the position of vertex 5,000, so the outline passes through the centre of the
    // picture at either scale.
    preview.SetCentre(5400, 7000);
    // Handing the pixels to DoNotOptimize keeps the compiler from dropping a picture nobody looks
    // at.
    for (auto _ : state) benchmark::DoNotOptimize(preview.Draw().bits());
}
// The argument is the scale denominator: 1:100 shows a few vertices close up, 1:5000 a much longer
// stretch of the circle.
BENCHMARK(BM_PreviewRedraw)->Arg(100)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace

// Written out instead of using BENCHMARK_MAIN because the drawing needs a QGuiApplication that
// lives through all the runs.
int main(int argc, char** argv) {
    // Qt reads the platform name when the application is constructed, so this must come first;
    // offscreen lets the benchmark run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
