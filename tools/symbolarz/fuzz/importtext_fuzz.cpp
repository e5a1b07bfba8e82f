// The import text: parse, and put what parses into a store that holds a
// symbol, which must stay dense and within its limits.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "tools/symbolarz/maintenance.h"

using namespace kavro::symbolarz;

// Feeds arbitrary bytes through the parser and the import, and aborts when a rule is broken so
// that the fuzzer records the input. A refused parse or import is a valid outcome, but a refused
// parse must carry an error text.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const ReadResult<std::vector<ImportBlock>> r = ParseImportText(text);
    if (!r) {
        if (r.error().empty()) std::abort();
        return 0;
    }
    SymbolStore store;
    store.Elements.assign(3, SymbolElement {0, 0, 1, 1, 'l', 0});
    // Index counts from zero and symbols from one, so this is symbol 500, owning elements 1 to 3.
    store.Index[499] = {1, 3, 1, 1.0};
    const SymbolStore before = store;
    const std::string err = ApplyImport(store, r.value());
    if (!err.empty()) {
        // A refused import must change nothing, hence the copy taken beforehand.
        if (store.Elements != before.Elements || store.Index != before.Index) std::abort();
        return 0;
    }
    if (store.Total() > MaxSymbolElements) std::abort();
    // The next used symbol must start here: after a range 1 to 3, a First of 5 aborts because 4
    // was due.
    int next = 1;
    for (int n = 1; n <= SymbolCount; ++n) {
        const StoreEntry& e = store.Index[static_cast<std::size_t>(n - 1)];
        if (e.First == 0) continue;
        if (e.First != next || e.Last < e.First) std::abort();
        next = e.Last + 1;
        for (const SymbolElement& el : store.ElementsOf(n))
            for (double v : {el.X1, el.Y1, el.X2, el.Y2})
                if (!(v == v) || v > MaxSymbolCoordinate || v < -MaxSymbolCoordinate) std::abort();
    }
    // Catches elements left after the last range, which no symbol owns.
    if (next - 1 != store.Total()) std::abort();
    return 0;
}
