// The raster editor's print preview printing an A0 sheet scanned at 400 dpi
// (13,244 x 18,724 pixels, 24 bits) with vector elements over it: one A4
// page at 600 dpi, the raster in bands with the elements drawn over each
// (target: under 2 s, in bands under 256 MB). "Fitted" puts the whole sheet
// on the page, "AtScale" prints page 0 of the sheet at 1:500 (0.0635 m
// pixels); "Pdf" sends the fitted page to a PDF file. Reported: the bands,
// the largest band in MB and the growth of the peak resident size during
// the printing in MB (run one benchmark at a time for the last:
// --benchmark_filter=Fitted).
//
//   cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKAVRO_BUILD_BENCH=ON
//   ninja -C build-release printpreview_bench && build-release/bench/printpreview_bench
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QApplication>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <algorithm>
#include <cstring>
#include <filesystem>

#include "platform/gdi/canvas.h"
#include "rastereditor/drawing/elements.h"
#include "rastereditor/preview/previewbox.h"
#include "rastereditor/preview/printerpage.h"
#include "rastereditor/surface/rasterbox.h"

using namespace kavro;

namespace {

constexpr int kW = 13244, kH = 18724;

double PeakResidentMb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024.0;
}

rsurface::TSGDrawBox& Sheet() {
    static rsurface::TSGDrawBox* box = [] {
        auto* b = new rsurface::TSGDrawBox;
        QImage img(kW, kH, QImage::Format_RGB888);
        for (int y = 0; y < kH; ++y)
            std::memset(img.scanLine(y), (y * 37) & 0xFF, static_cast<std::size_t>(img.bytesPerLine()));
        b->SetBitmap(std::move(img));
        // A grid of 200 lines across the sheet.
        for (int i = 0; i < 100; ++i) {
            for (bool across : {true, false}) {
                auto e = rdraw::NewElement(rdraw::kTypePolyLine, 0, true);
                const double v = (across ? kH : kW) * (i + 0.5) / 100;
                e->Points.AddXY(across ? 0 : v, across ? v : 0);
                e->Points.AddXY(across ? kW : v, across ? v : kH);
                e->GetPen()->Width = 3;
                e->EndUpdate();
                b->Elements.Add(std::move(e));
            }
        }
        return b;
    }();
    return *box;
}

// A4 at 600 dpi without margins.
rpreview::PrinterPage A4() {
    rpreview::PrinterPage p;
    p.PaperWidth = 210 / 25.4;
    p.PaperHeight = 297 / 25.4;
    p.DpiX = p.DpiY = 600;
    p.PageWidth = static_cast<int>(std::lround(p.PaperWidth * 600));
    p.PageHeight = static_cast<int>(std::lround(p.PaperHeight * 600));
    return p;
}

class DroppingJob final : public rpreview::PagePrintJob {
public:
    bool Begin(const std::string&) override { return true; }
    void PutBand(gdi::Canvas& band, int) override {
        ++bands;
        largest = std::max(largest, static_cast<double>(band.image()->sizeInBytes()) / (1 << 20));
    }
    void NewPage() override {}
    bool End() override { return true; }
    void Abort() override {}
    int bands = 0;
    double largest = 0;
};

void PrintOnePage(benchmark::State& state, bool atScale) {
    rpreview::TSGPreviewDrawBox box;
    box.SetPrinter(A4());
    box.SetDrawBox(&Sheet());
    if (atScale) box.PlaceAtScale(0, 0, 0.0635, 0.0635, 500);
    else box.FitScaled();
    const double before = PeakResidentMb();
    DroppingJob job;
    for (auto _ : state) {
        job = DroppingJob();
        const auto out = box.PrintCurrent(job, "bench");
        if (!out.Printed) state.SkipWithError(out.Fault.c_str());
    }
    state.counters["bands"] = job.bands;
    state.counters["band_MB"] = job.largest;
    state.counters["peak_growth_MB"] = PeakResidentMb() - before;
}

void BM_PrintPreviewFittedPage600Dpi(benchmark::State& state) { PrintOnePage(state, false); }
void BM_PrintPreviewAtScalePage600Dpi(benchmark::State& state) { PrintOnePage(state, true); }

void BM_PrintPreviewFittedPageToPdf(benchmark::State& state) {
    const std::string pdf = (std::filesystem::temp_directory_path() / "printpreview_bench.pdf").string();
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf));
    printer.setResolution(600);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    rpreview::TSGPreviewDrawBox box;
    box.SetPrinter(rpreview::PageOf(printer));
    box.SetDrawBox(&Sheet());
    box.FitScaled();
    const double before = PeakResidentMb();
    for (auto _ : state) {
        rpreview::PrinterPageJob job(printer);
        const auto out = box.PrintCurrent(job, "bench");
        if (!out.Printed) state.SkipWithError(out.Fault.c_str());
    }
    state.counters["peak_growth_MB"] = PeakResidentMb() - before;
    std::filesystem::remove(pdf);
}

BENCHMARK(BM_PrintPreviewFittedPage600Dpi)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PrintPreviewAtScalePage600Dpi)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PrintPreviewFittedPageToPdf)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
