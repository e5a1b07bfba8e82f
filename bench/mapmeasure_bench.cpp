// The map measuring window: a coordinate line from the instrument's port to
// a stored point drawn on the open map (target: under 100 ms), and a
// 1,019-point line divided into 1,000 parts with their segment objects
// (target: under 1 s), on a map of 50,000 objects.
//
//   cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKAVRO_BUILD_BENCH=ON
//   ninja -C build-release mapmeasure_bench && build-release/bench/mapmeasure_bench
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

#include "bench/bench_map.h"
#include "bench/bench_scratch.h"
#include "compute/tachymetry/mapmeasureframe.h"
#include "core/store/Tlisttabele.h"
#include "map/control/mapcontroller.h"
#include "map/interact/elementpainter.h"
#include "map/render/trysujoptions.h"
#include "settings/options.h"

namespace {

using kavro::mapwindow::MapController;
using kavro::tachy::MapMeasureFrame;

constexpr int kObjects = 50'000, kWidth = 1920, kHeight = 1080;

BenchScratch& scratch() {
    static BenchScratch s("mapmeasure_bench");
    return s;
}

// The map is made on the first call, inside the static's initialiser, and both benchmarks then
// draw on the same folder. The initialiser calls scratch(), so the scratch object is complete
// before this string is and outlives it at exit.
const std::string& mapFolder() {
    static const std::string folder = [] {
        const std::string f = scratch().project("mapa");
        BenchMapShape shape;
        shape.objects = kObjects;
        MakeBenchMap(scratch(), f, shape);
        return f;
    }();
    return folder;
}

// Members are destroyed in reverse order: the frame, which holds a raw pointer to the list, goes
// first, then the map, then the list both were set up with. Keep the list declared above the other
// two.
struct Measuring {
    std::string folder;
    std::unique_ptr<Tlisttabele> list;
    std::unique_ptr<MapController> map;
    MapMeasureFrame frame;

    Measuring() {
        folder = mapFolder();
        list = std::make_unique<Tlisttabele>(folder, &scratch().options(), scratch().characterCodes);
        kavro::mapwindow::MapWindowOptions o;
        o.PixelsPerInch = 96;
        o.Renderer = TrysujOptionsFrom(scratch().options(), scratch().characterCodes);
        map = MapController::Create(*list, "pomiar", folder, o, {kWidth, kHeight, kWidth, kHeight, 0});
        frame.Env.Options = scratch().options();
        frame.Env.ProjectsDir = scratch().root() + "/projekty";
        frame.Env.Options.ProjectFolder = "mapa";
        frame.Env.Tables = list.get();
        frame.BindTable("pomiar");
        // A map that did not open leaves the pointer null and the drawing callback unset; the
        // benchmarks test for this before they start timing.
        if (map) {
            map->FitWholeMap();
            map->Redraw();
            // The callback captures this, so a Measuring must stay where it was built. The
            // unique_ptr members and the declared destructor leave it neither copyable nor
            // movable.
            frame.DrawOnMaps = [this](std::int32_t id, char kind) {
                // The context is put together on every call, so it takes the view rectangle as it
                // is at that moment.
                kavro::interact::PaintContext paint{&map->Renderer(), &map->Table(), map->ViewRect(),
                                                    map->Renderer().BackgroundColour == 0};
                kavro::interact::DrawElement(paint, id, kind);
            };
        }
    }
    // Runs before any member is destroyed, so the frame lets go of its tables while the list still
    // exists.
    ~Measuring() { frame.ReleasePointTables(); }
};

void BM_PortLineToDrawnPoint(benchmark::State& state) {
    Measuring m;
    if (!m.map || !m.frame.WorkTable()) return state.SkipWithError("the map did not open");
    m.frame.ActivePage = kavro::tachy::kPageInstrument;
    int n = 900000;
    for (auto _ : state) {
        // A new number for every line, the first being 900001. That one gives X = kBenchMapX0 + 1
        // and Y = kBenchMapY0 + 501; the pair of offsets repeats after 3,500 lines.
        ++n;
        const std::string bytes = "|KR " + std::to_string(n) + " |X " + std::to_string(kBenchMapX0 + n % 500) +
                                  " |Y " + std::to_string(kBenchMapY0 + n % 700) + " |Z 101.25\r\n";
        for (const auto& piece : m.frame.Reader.Feed(bytes))
            if (!piece.Overflow) m.frame.TakeInstrumentLine(piece.Text);
    }
    // A line that overflowed the reader or was not stored leaves the count short, so a fast time
    // cannot come from dropped points.
    if (m.frame.StoredFromInstrument != static_cast<int>(state.iterations())) state.SkipWithError("points not stored");
}
// Wall-clock time is reported, so waiting for the disk counts as well as processor time.
BENCHMARK(BM_PortLineToDrawnPoint)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DivideLineIntoThousandParts(benchmark::State& state) {
    Measuring m;
    if (!m.map || !m.frame.WorkTable()) return state.SkipWithError("the map did not open");
    m.frame.ActivePage = kavro::tachy::kPageDivision;
    std::vector<PointRecord>& rows = m.frame.Rows(kavro::tachy::kPageDivision);
    // Rows are filled from index 1 and row 0 is left as it was. The index is unchecked, so the
    // page must already hold at least 1,020 rows.
    for (int i = 1; i <= 1019; ++i) {
        rows[static_cast<std::size_t>(i)].X = kBenchMapX0 + 2.0 * i;
        // The sine bends the line by up to 3 to either side, so the 1,018 stretches differ in
        // length and division points do not simply fall at even steps of X.
        rows[static_cast<std::size_t>(i)].Y = kBenchMapY0 + 3.0 * std::sin(i * 0.1);
        rows[static_cast<std::size_t>(i)].H = 100 + 0.01 * i;
    }
    m.frame.DivideIntoParts = true;
    m.frame.DivisionParts = 1000;
    m.frame.DivisionSegments = true;
    m.frame.AutoNumber = 0;
    for (auto _ : state) {
        m.frame.Compute();
        // A line cut into 1,000 parts has 999 points between its ends.
        if (m.frame.LastDivisionPoints != 999) return state.SkipWithError("the line was not divided");
    }
}
BENCHMARK(BM_DivideLineIntoThousandParts)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
