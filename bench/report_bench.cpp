// Report markup to RTF: a report of 10,000 markup lines (tables, text,
// directive groups) converted in memory and through the files. Should stay
// well under half a second.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/reports/markup.h"
#include "core/reports/rtfconvert.h"

namespace {

// Builds a report of n encoded markup lines and times its conversion to RTF, once from memory and
// once from file to file. Five heading lines and three closing lines frame the loop, which stops
// at n - 3, so n = 10,000 gives exactly that many lines, 9,992 of them from the loop; an n below 8
// still gives 8. The input is prepared before timing starts in both benchmarks.
std::vector<std::string> reportLines(int n) {
    std::vector<std::string> lines;
    lines.push_back(EncodeReportLine("^j\"0\"b\"1\"h\"3\"t\"1\"^WYKAZ WSPÓŁRZĘDNYCH - próba", kReportTitle));
    lines.push_back(EncodeReportLine("^j\"1\"^" + std::string(49, '-'), kReportHead));
    lines.push_back(EncodeReportLine("^j\"1\"b\"1\"^|  Numer  |      X       |      Y       |  Kod |", kReportHead));
    lines.push_back(EncodeReportLine("^j\"1\"^" + std::string(49, '-'), kReportHead));
    lines.push_back(EncodeReportLine("^j\"2\"b\"0\"^", kReportBody));
    for (int i = 0; static_cast<int>(lines.size()) < n - 3; ++i) {
        // Every 50th line, first at i = 49, is text with braces, a backslash and Polish letters,
        // which RTF can't take as they stand, so the escaping is timed as well.
        if (i % 50 == 49) {
            lines.push_back(EncodeReportLine("Uwaga: punkt " + std::to_string(i) + " {opis} \\ łąka", kReportBody));
            continue;
        }
        char row[128];
        // The field widths give 48 characters, well within the buffer: even the last row, i =
        // 9991, has an X of 5512488.75, 10 characters in a field of 14.
        std::snprintf(row, sizeof row, "|%9d|%14.2f|%14.2f|%6d|", i, 5500000.0 + i * 1.25, 6500000.0 + i * 0.75, i % 900);
        lines.push_back(EncodeReportLine(row, kReportBody));
    }
    lines.push_back(EncodeReportLine("^j\"0\"^" + std::string(49, '-'), kReportEnd));
    lines.push_back(EncodeReportLine("Średni błąd: 0.012 m", kReportBody));
    lines.push_back(EncodeReportLine("Koniec", kReportBody));
    return lines;
}

void BM_MarkupToRtf(benchmark::State& state) {
    const std::vector<std::string> lines = reportLines(10000);
    const par_wptools_t params;
    // One state object serves every pass; it is not reset between them.
    StyleState style;
    for (auto _ : state) {
        std::string rtf = ConvertMarkupToRtf(lines, params, style);
        benchmark::DoNotOptimize(rtf.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(lines.size()));
}
BENCHMARK(BM_MarkupToRtf)->Unit(benchmark::kMillisecond);

void BM_ReportFileToRtfFile(benchmark::State& state) {
    std::string dir = (std::filesystem::temp_directory_path() / "report-bench-XXXXXX").string();
    if (!::mkdtemp(dir.data())) {
        state.SkipWithError("no scratch folder");
        return;
    }
    {
        // The enclosing block closes the stream, and so flushes it, before the conversion opens
        // the file. Binary mode keeps the written line ends as they are.
        std::ofstream out(dir + "/wyniki.tmp", std::ios::binary);
        for (const std::string& l : reportLines(10000)) out << l << "\r\n";
    }
    const par_wptools_t params;
    StyleState style;
    // The output path comes first and the input second; every pass writes to the same rap.rtf.
    for (auto _ : state) ConvertReportToRtf(dir + "/rap.rtf", dir + "/wyniki.tmp", params, style);
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ReportFileToRtfFile)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
