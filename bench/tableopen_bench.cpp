// Opening the sample project's table files, as the program opens them when a
// project is loaded: each file opened for writing and closed again.
//
//   cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKAVRO_BUILD_BENCH=ON
//   ninja -C build-release tableopen_bench && build-release/bench/tableopen_bench
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "platform/db/table.h"
#include "tools/sampleproject/sampleproject.h"

namespace {

// Makes a sample project in a temporary folder, collects the SQLite files found there and times
// opening them one after another. The set is built once, on first use before the timed loop, and
// stays until the program exits, when its folder is removed.
struct SampleTables {
    std::string root;
    std::vector<std::string> files;

    SampleTables() {
        const char* tmp = std::getenv("TMPDIR");
        std::string tmpl = std::string(tmp && *tmp ? tmp : "/tmp") + "/tableopen-XXXXXX";
        if (!::mkdtemp(tmpl.data())) std::abort();
        root = tmpl;
        std::filesystem::create_directories(root + "/program/bin");
        MakeSampleProject(root + "/program");
        for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
            if (!e.is_regular_file()) continue;
            std::ifstream in(e.path(), std::ios::binary);
            char head[16] = {};
            // The signature is 15 characters plus the closing zero byte, so all 16 are compared; a
            // file shorter than that fails the read and is left out.
            if (in.read(head, sizeof head) && std::memcmp(head, "SQLite format 3", 16) == 0)
                files.push_back(e.path().string());
        }
    }
    ~SampleTables() {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
};

const SampleTables& sample() {
    static const SampleTables s;
    return s;
}

void BM_OpenSampleProjectTables(benchmark::State& state) {
    const SampleTables& s = sample();
    for (auto _ : state) {
        for (const std::string& f : s.files) {
            // The table goes out of scope at the end of each pass, so its closing is timed along
            // with its opening.
            kavro::db::Table t = kavro::db::Table::open(f);
            benchmark::DoNotOptimize(t.fieldCount());
        }
    }
    state.counters["files"] = static_cast<double>(s.files.size());
    // One item is one file opened: 1000 iterations over 20 files would count as 20,000 items.
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(s.files.size()));
}
BENCHMARK(BM_OpenSampleProjectTables)->Unit(benchmark::kMillisecond)->Iterations(1000);

}  // namespace

BENCHMARK_MAIN();
