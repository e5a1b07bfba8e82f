// A form sheet with one work field on the sample project's map, redrawn on
// the window's image as the form-sheet window draws it (A4 page fitted into
// a 1920 x 1080 image, map content on), with no window of the map open and
// with one holding its table. The target is under 100 ms.
//
//   cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKAVRO_BUILD_BENCH=ON
//   ninja -C build-release formsheet_bench && build-release/bench/formsheet_bench
#include <benchmark/benchmark.h>

#include <QImage>
#include <memory>
#include <optional>
#include <string>

#include "bench/bench_scratch.h"
#include "core/store/Tlisttabele.h"
#include "core/store/Ttabele.h"
#include "map/forms/formsheet.h"
#include "map/forms/sheetdraw.h"
#include "map/render/trysujoptions.h"
#include "platform/gdi/canvas.h"
#include "settings/paths.h"
#include "tools/sampleproject/sampleproject.h"

namespace {

// With `mapOpen` the table is held elsewhere for the whole run, as an open
// map window of it holds it; without, each redraw opens the table's files
// and closes them again (the close checkpoints and syncs them).
void redrawSheet(benchmark::State& state, bool mapOpen) {
    BenchScratch scratch("formsheet-bench");
    const std::string sourceData = std::string(KAVRO_SOURCE_DIR) + "/data";
    const SampleProjectReport r = MakeSampleProject(ProgramDir);
    ProgramDir = sourceData;  // the vector fonts
    Tlisttabele list(r.ProjectFolder, &scratch.options(), true);

    kavro::forms::FormSheetDocument doc;
    doc.Page = kavro::forms::A4Page(600);
    kavro::forms::WorkField f;
    f.Box = {20, 20, 277, 190};
    f.TableName = SampleTableName;
    {
        ScopedTable t(list, SampleTableName);
        const MapExtent e = t->GetMapExtent();
        f.MapX = e.MinX;
        f.MapY = e.MinY;
        f.Scale = 0;
    }
    doc.Chain.AppendWorkField(f);
    QImage image(1920, 1080, QImage::Format_RGB32);
    doc.Fit(image.width(), image.height(), 1900, 1040);
    kavro::forms::SheetDrawOptions options;
    options.Renderer = TrysujOptionsFrom(scratch.options(), true);
    std::optional<ScopedTable> held;
    if (mapOpen) held.emplace(list, SampleTableName);
    for (auto _ : state) {
        auto canvas = kavro::gdi::Canvas::forImage(&image);
        kavro::forms::SheetPainter painter(doc.Chain, &list, options);
        painter.Draw(*canvas, doc.ScreenPass(true));
        benchmark::DoNotOptimize(image.constBits());
    }
}
void BM_SheetWithOneWorkFieldRedraws(benchmark::State& state) { redrawSheet(state, false); }
void BM_SheetWithOneWorkFieldRedrawsWithItsMapOpen(benchmark::State& state) { redrawSheet(state, true); }
BENCHMARK(BM_SheetWithOneWorkFieldRedraws)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SheetWithOneWorkFieldRedrawsWithItsMapOpen)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
