// The symbol editor's libraries: four scales of 1819 elements each loaded
// into the stores, and the four written back (twelve files, all at once).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "map/symbols/drawinglibraries.h"
#include "platform/fs/fs.h"
#include "tools/symbolarz/symboldrawing.h"

namespace {

using namespace kavro::symbolarz;

// Builds a full set of library files in a temporary folder and times the symbol editor on them,
// either loading alone or loading, storing one symbol and saving. Each benchmark function makes
// its own set before its loop and removes it on return, so files saved by one never reach the
// other.
class FullLibraries {
public:
    FullLibraries() {
        std::string tmpl = std::filesystem::temp_directory_path().string() + "/kavro-symbolarz-bench-XXXXXX";
        if (!::mkdtemp(tmpl.data())) std::abort();
        dir_ = tmpl + "/";
        // 1024 symbols, the first 795 of two elements and the rest of one: 1819.
        std::vector<SymbolElement> elements;
        SymbolIndexTable index {};
        for (int n = 1; n <= SymbolCount; ++n) {
            // 795 * 2 + 229 * 1 = 1819 elements, the total that the load benchmark checks against
            // MaxSymbolElements.
            const int count = n <= 795 ? 2 : 1;
            auto& e = index[static_cast<std::size_t>(n - 1)];
            // First and Last are 1-based and inclusive, so First is taken before the symbol's
            // elements are added and Last after: symbol 1 gets 1 to 2, symbol 795 gets 1589 to
            // 1590, symbol 796 gets 1591 to 1591.
            e.First = static_cast<std::int16_t>(elements.size() + 1);
            for (int i = 0; i < count; ++i)
                elements.push_back({0.1 * (n % 30), -0.05 * i, 0.5 + 0.01 * (n % 7), 0, i ? 'k' : 'e', 1});
            e.Last = static_cast<std::int16_t>(elements.size());
            e.Size = 1.5;
        }
        for (int c = 0; c < ScaleCount; ++c) {
            kavro::fs::writeFileAtomic(dir_ + ::SymbolIndexFileName(c), EncodeSymbolIndex(index));
            kavro::fs::writeFileAtomic(dir_ + ::SymbolElementFileName(c), EncodeSymbolElements(elements));
        }
    }
    ~FullLibraries() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    const std::string& dir() const { return dir_; }

private:
    std::string dir_;
};

void BM_LoadFourLibraries(benchmark::State& state) {
    FullLibraries libs;
    for (auto _ : state) {
        ReadResult<SymbolEditor> ed = SymbolEditor::Load(libs.dir());
        if (!ed || ed.value().Stores[3].Total() != MaxSymbolElements) std::abort();
        benchmark::DoNotOptimize(ed.value().Stores[0].Elements.data());
    }
}
BENCHMARK(BM_LoadFourLibraries)->Unit(benchmark::kMillisecond);

void BM_LoadEditAndSaveFourLibraries(benchmark::State& state) {
    FullLibraries libs;
    for (auto _ : state) {
        // Loading is inside the loop, so its time is part of this result.
        SymbolEditor ed = SymbolEditor::Load(libs.dir()).value();
        ed.ReadSymbol(500);
        // Nothing is drawn here, so the change flag is set by hand on every drawing before symbol
        // 500 is stored.
        for (SymbolDrawing& d : ed.Drawings) d.Changed = true;
        if (!ed.StoreSymbol(500).empty()) std::abort();
        ed.Save();
    }
}
BENCHMARK(BM_LoadEditAndSaveFourLibraries)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
