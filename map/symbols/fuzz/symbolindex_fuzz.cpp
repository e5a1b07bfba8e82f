// A symbol index, new or old form, with an element block after it: parse,
// convert, and walk every symbol's elements.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "map/symbols/symbollibrary.h"

namespace {

// Runs from 0 through SymbolCount + 1 so that numbers past the count are tried as well. The sum
// makes use of the elements' fields.
double walk(const SymbolLibrary& lib) {
    double sum = 0;
    for (int k = 0; k <= SymbolCount + 1; ++k)
        for (const SymbolElement& e : lib.ElementsOf(k)) sum += e.X1 + SymbolElementKind(e.Kind) + SymbolPenPixels(e.Width);
    return sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // Volatile, so that the walks cannot be optimised away as unused work.
    volatile double sink = 0;

    ReadResult<SymbolIndexTable> index = ParseSymbolIndex(bytes);
    if (index) {
        SymbolLibrary lib;
        lib.Index = index.value();
        if (EncodeSymbolIndex(lib.Index) != bytes.substr(0, SymbolIndexBytes)) std::abort();
        // substr throws when its start lies past the end, so this relies on a parsed index meaning
        // at least SymbolIndexBytes bytes of input.
        ReadResult<std::vector<SymbolElement>> elements = ParseSymbolElements(bytes.substr(SymbolIndexBytes));
        if (elements) lib.Elements = std::move(elements).value();
        sink = sink + walk(lib);
    } else if (index.error().empty()) {
        std::abort();
    }

    // The same input is also tried as an old index, whatever the first attempt gave; here the
    // elements start right after the shorter old table.
    if (size >= OldSymbolIndexBytes) {
        ReadResult<std::vector<SymbolElement>> elements = ParseSymbolElements(bytes.substr(OldSymbolIndexBytes));
        SymbolLibrary lib;
        if (elements) lib.Elements = std::move(elements).value();
        ReadResult<SymbolIndexTable> converted = ConvertOldSymbolIndex(bytes.substr(0, OldSymbolIndexBytes), lib.Elements);
        if (converted) {
            lib.Index = converted.value();
            for (const SymbolIndexEntry& e : lib.Index)
                if (!(e.Size >= 0) || !std::isfinite(e.Size)) std::abort();
            // A converted index must be accepted by the parser that reads it on the next load.
            if (!ParseSymbolIndex(EncodeSymbolIndex(lib.Index)).ok()) std::abort();
            sink = sink + walk(lib);
        }
    }
    return 0;
}
