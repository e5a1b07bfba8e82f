// Map printing to a PDF file at 600 dpi through the print window, as the
// print dialog's OK sends a page: an A4 page holding the whole of a map of
// 100,000 objects (target: under 20 s), and an A0 page of the same map drawn
// in bands (2.2 GB as one image; target: under 1 GB of memory, reported as
// the process's peak resident size, so run it alone with
// --benchmark_filter=A0).
//
//   cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKAVRO_BUILD_BENCH=ON
//   ninja -C build-release print_bench && build-release/bench/print_bench
//
// The map is made once in a scratch folder under $TMPDIR and removed at the
// end: 4 layers of closed 10-vertex outlines and open 10-vertex lines, one
// point per object, 25,000 objects per square kilometre (a square of 2 km).
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <QApplication>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>

#include <filesystem>
#include <memory>
#include <string>

#include "bench/bench_map.h"
#include "bench/bench_scratch.h"
#include "core/store/Tlisttabele.h"
#include "core/store/Ttabele.h"
#include "map/print/pagegeometry.h"
#include "map/print/printprogresswindow.h"
#include "map/print/printrun.h"
#include "map/render/trysuj.h"
#include "map/render/trysujoptions.h"
#include "settings/options.h"

namespace {

constexpr int kObjects = 100'000;
constexpr double kX0 = kBenchMapX0, kY0 = kBenchMapY0;

BenchScratch& scratch() {
    static BenchScratch s("print_bench");
    return s;
}

struct BenchMap {
    std::string folder;
    double side = 0;  // metres
};

const BenchMap& map() {
    static const BenchMap m = [] {
        BenchMap b;
        b.folder = scratch().project("druk");
        BenchMapShape shape;
        shape.objects = kObjects;
        shape.firstLayerKind = "b";
        b.side = MakeBenchMap(scratch(), b.folder, shape);
        return b;
    }();
    return m;
}

double peakResidentMb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024.0;  // kilobytes on Linux
}

// A job that takes the bands and keeps none: the drawing alone.
class DroppingJob final : public kavro::print::PrintJob {
public:
    bool Begin(const std::string&) override { return true; }
    void PutBand(kavro::gdi::Canvas&, int) override { ++bands; }
    bool End() override { return true; }
    void Abort() override {}
    int bands = 0;
};

// One page of `size` at 600 dpi holding the whole map, printed to a PDF file
// as the dialog's OK prints it.
void printPage(benchmark::State& state, QPageSize::PageSizeId size, bool drawOnly = false) {
    const BenchMap& m = map();
    Tlisttabele list(m.folder, &scratch().options(), false);
    std::shared_ptr<Ttabele> t = list.AcquireTable("pomiar");
    if (!t || !t->HasMapTables()) {
        state.SkipWithError("the table did not open");
        return;
    }
    const std::string pdf = scratch().root() + "/strona.pdf";
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf));
    printer.setResolution(600);
    printer.setPageSize(QPageSize(size));
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    const kavro::print::PrinterMetrics metrics = kavro::print::MetricsOf(
        printer.width(), printer.height(), printer.logicalDpiX(), printer.logicalDpiY(), true, 1, 1);
    // The scale that puts the map's square across the page's width.
    kavro::print::PagePlace place;
    place.Scale = m.side / (metrics.PageWidth / metrics.DpiX * 0.0254);
    place.CornerX = kX0;
    place.CornerY = kY0;
    const TrysujOptions options = TrysujOptionsFrom(scratch().options(), false);
    Trysuj view(nullptr, t.get(), 96, 96, 0, options);
    kavro::print::MapPrintSettings settings;
    settings.MapScale = 500;
    kavro::print::PrintPage page;
    page.Width = metrics.PageWidth;
    page.Height = metrics.PageHeight;
    page.DpiX = printer.logicalDpiX();
    page.DpiY = printer.logicalDpiY();
    page.JobTitle = "Mapa: pomiar";
    std::uintmax_t bytes = 0;
    int printed = 0;
    for (auto _ : state) {
        Trysuj r(nullptr, t.get(), page.DpiX, page.DpiY, 0, options);
        kavro::print::SetUpPrintRenderer(r, view, settings, metrics, place);
        if (drawOnly) {
            DroppingJob job;
            printed += kavro::print::PrintMapPage(r, job, page).Printed ? 1 : 0;
            state.counters["bands"] = job.bands;
            continue;
        }
        printed += kavro::print::RunMapPrint(nullptr, r, printer, page) ? 1 : 0;
        std::error_code ec;
        bytes = std::filesystem::file_size(pdf, ec);
    }
    if (printed != state.iterations()) state.SkipWithError("a page was not printed");
    state.counters["page_width_dots"] = page.Width;
    state.counters["page_height_dots"] = page.Height;
    state.counters["page_image_MB"] = page.Width * double(page.Height) * 4 / (1 << 20);
    state.counters["pdf_MB"] = bytes / double(1 << 20);
    state.counters["peak_resident_MB"] = peakResidentMb();
    list.ReleaseTable(t.get());
}

void BM_A4PageOf100000ObjectsToPdf(benchmark::State& state) { printPage(state, QPageSize::A4); }
void BM_A0PageInBandsToPdf(benchmark::State& state) { printPage(state, QPageSize::A0); }
// The A0 page's bands drawn and dropped: the drawing's share of the memory.
void BM_A0PageDrawnInBandsOnly(benchmark::State& state) { printPage(state, QPageSize::A0, true); }

BENCHMARK(BM_A4PageOf100000ObjectsToPdf)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_A0PageInBandsToPdf)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_A0PageDrawnInBandsOnly)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
