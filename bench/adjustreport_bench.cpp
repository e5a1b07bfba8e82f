// The adjustment report of a full network (500 points, 700 angles, 800
// directions, 700 distances, every result filled) written as report markup
// and converted to RTF; and the import of 20 tachymetric stations of 1,000
// pickets each.
//
//   cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKAVRO_BUILD_BENCH=ON
//   ninja -C build-release adjustreport_bench && build-release/bench/adjustreport_bench
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_scratch.h"
#include "compute/adjust/adjustreport.h"
#include "compute/adjust/observationimport.h"
#include "core/reports/markup.h"
#include "core/reports/rtfconvert.h"
#include "settings/reportoutput.h"

namespace {

using namespace kavro::adjust;

// Fills rows up to the kPointRows, kAngleRows, kDirectionRows and kDistanceRows limits, so the
// report has no blank rows to skip.
Twyrownania fullNetwork() {
    Twyrownania w;
    // Wraps row indexes onto P1 to P500: 499 gives P500 and 500 gives P1 again. Tables longer than
    // the point list therefore still name existing points, and i + 1 or i + 2 needs no bounds
    // check.
    auto n = [](int i) { return "P" + std::to_string(i % 500 + 1); };
    for (int i = 0; i < kPointRows; ++i) {
        TAdjPoint& p = w.Points[static_cast<std::size_t>(i)];
        p.Number = n(i);
        p.X = 5789200 + 13.37 * i;
        p.Y = 7503400 + 7.91 * i;
        p.MX = p.MY = p.MP = 0.01;
        p.XAdj = p.X + 0.012;
        p.YAdj = p.Y - 0.007;
        p.MXAdj = p.MYAdj = p.MPAdj = p.EllipseA = p.EllipseB = 0.004;
        p.EllipseAz = 123.4567;
        p.IsControl = i % 10 == 0;
    }
    // The constants agree with each other, as in a real result: 123.4567 - 0.0003 = 123.4564 here,
    // 312.3456 + 0.0002 = 312.3458 for directions and 152.341 + 0.002 = 152.343 for distances.
    for (int i = 0; i < kAngleRows; ++i)
        w.Angles[static_cast<std::size_t>(i)] = {n(i), n(i + 2), n(i + 1), 123.4567, 0.001, -0.0003, 123.4564, 0.0008};
    for (int i = 0; i < kDirectionRows; ++i)
        w.Directions[static_cast<std::size_t>(i)] = {n(i), n(i + 1), 312.3456, 0.001, 0.0002, 312.3458, 0.0007};
    for (int i = 0; i < kDistanceRows; ++i)
        w.Distances[static_cast<std::size_t>(i)] = {n(i), n(i + 1), 152.345, 0.005, 152.341, 0.002, 152.343, 0.003};
    w.CountRows();
    return w;
}

void BM_ReportWrittenAndConverted(benchmark::State& state) {
    BenchScratch scratch("adjustreport");
    const Twyrownania w = fullNetwork();
    AdjustReportFormat f;
    TReportOutput out;
    // Both paths are built from ProgramDir, which the BenchScratch above has set, so scratch has
    // to be constructed first.
    const std::string markup = ProgramDir + "/bin/wyniki.tmp", rtf = ProgramDir + "/bin/rap.rtf";
    for (auto _ : state) {
        TReportFile file;
        file.Rewrite(markup);
        for (const AdjustReportLine& l : AdjustReportLines(w, ReportContents{}, f)) WriteReportLine(l.Text, l.Kind, file, out);
        // The file is closed before the conversion reads it back by its path, so that the
        // converter sees the whole markup.
        file.Close();
        benchmark::DoNotOptimize(ConvertReportToRtf(rtf, markup, ProjectsDir));
    }
}
BENCHMARK(BM_ReportWrittenAndConverted)->Unit(benchmark::kMillisecond);

void BM_TachymetryImport20x1000(benchmark::State& state) {
    BenchScratch scratch("adjustimport");
    std::vector<std::string> tasks;
    // The task files are written before the timed loop. Each stream closes at the end of its pass,
    // so the content is on file when the import reads it.
    for (int t = 0; t < 20; ++t) {
        const std::string path = ProjectsDir + "/ST" + std::to_string(t) + ".tch";
        std::ofstream o(path);
        o << "[0]\nST=S" << t << "\nD_zred=0\nDH=0\ni=1.55\n";
        // Picket numbers do not repeat across stations: station 3, picket 5 gets 3 * 1000 + 5 =
        // 3005, and the last one is 19 * 1000 + 1000 = 20000.
        for (int p = 1; p <= 1000; ++p)
            o << "[" << p << "]\n1=" << t * 1000 + p << "\n3=" << (p * 0.37) << "\n4=" << 20 + p * 0.1 << "\n5=" << 99.5
              << "\n6=1.6\n11=" << 5000 + p << "\n12=" << 7000 + p << "\n13=" << 100 + p * 0.001 << "\n";
        tasks.push_back(path);
    }
    ImportOptions o;
    for (auto _ : state) {
        // A fresh network for each iteration, so the rows are placed into empty tables and not
        // after those of the previous pass. Its construction is part of the measured time.
        Twyrownania w;
        const ImportedRows rows = TachymetryRows(tasks, o);
        benchmark::DoNotOptimize(PlaceImportedRows(w, rows));
    }
}
BENCHMARK(BM_TachymetryImport20x1000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
