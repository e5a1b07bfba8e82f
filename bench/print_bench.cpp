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

#include <cmath>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "bench/bench_scratch.h"
#include "core/store/Tlisttabele.h"
#include "core/store/Ttabele.h"
#include "core/store/maptables.h"
#include "map/print/pagegeometry.h"
#include "map/print/printprogresswindow.h"
#include "map/print/printrun.h"
#include "map/render/trysuj.h"
#include "map/render/trysujoptions.h"
#include "platform/db/table.h"
#include "settings/options.h"

namespace {

using kavro::db::Table;
using kavro::db::Transaction;

constexpr int kObjects = 100'000;
constexpr int kVerticesPerObject = 10;
constexpr double kX0 = 5'780'000, kY0 = 7'420'000;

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
        b.side = std::sqrt(kObjects / 25'000.0) * 1000;
        EnsureTableAndMap(b.folder, "pomiar", nullptr);
        {
            Table opis = Table::open(b.folder + "/pomiar.map/opis.db");
            const std::int32_t colours[4] = {0x0000C0, 0x008000, 0xC00000, 0x404040};
            for (int nr = 1; nr <= 4; ++nr) {
                opis.append();
                opis["Nr"].setInteger(nr);
                opis["Nazwa"].setString(std::string(1, 'W').append(std::to_string(nr)));
                opis["Widoczna"].setBool(true);
                opis["Kolor"].setInteger(colours[nr - 1]);
                opis["Typ_lini"].setInteger(nr == 1 ? 0x0401 : 0x0101);
                opis["Typ_w"].setString(nr == 1 ? "b" : "");
                opis["Kolej"].setInteger(nr);
                opis.post();
            }
        }
        Tlisttabele list(b.folder, &scratch().options(), false);
        std::shared_ptr<Ttabele> t = list.AcquireTable("pomiar");
        std::mt19937 rng(11);
        std::uniform_real_distribution<double> at(0, b.side), turn(0, 6.283185307179586);
        Table p = t->Points.openAnother();
        Transaction tx{&t->O, &t->L, &p};
        for (int o = 0; o < kObjects; ++o) {
            const double x = kX0 + at(rng), y = kY0 + at(rng), a = turn(rng);
            const bool closed = o % 2 == 0;
            for (int k = 0; k < kVerticesPerObject; ++k) {
                const double u = closed ? 4 * std::cos(a + k * 0.6283) : -6 + 1.3 * k;
                const double v = closed ? 4 * std::sin(a + k * 0.6283) : (k % 2 ? 0.8 : -0.8);
                t->Vertices[static_cast<std::size_t>(k)] = {-1, x + u * std::cos(a) - v * std::sin(a),
                                                            y + u * std::sin(a) + v * std::cos(a), 0};
            }
            t->VertexCount = kVerticesPerObject;
            double area = 0;
            t->StoreObject(-1, 1 + o % 4, 0, closed ? 'z' : 'o', false, area);
            p.append();
            p["Numer"].setString(std::to_string(o + 1));
            p["x"].setFloat(x);
            p["y"].setFloat(y);
            p["h"].setFloat(kavro::store::NoValue);
            p["Kod"].setInteger(-1);
            p["pomoc"].setInteger(0);
            p["warstwa"].setInteger(2 + o % 3);
            p["sort"].setInteger(o + 1);
            p.post();
        }
        tx.commit();
        list.ReleaseTable(t.get());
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
