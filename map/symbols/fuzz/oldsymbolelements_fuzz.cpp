// The older 34-byte symbol element file: parse, and check that writing the
// elements back gives the records read.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "map/symbols/symbollibrary.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    ReadResult<std::vector<SymbolElement>> r = ParseOldSymbolElements(bytes);
    const std::size_t counted = std::min<std::size_t>(size / OldSymbolElementSize, MaxSymbolElements);
    if (DecodeSymbolElementRecords(bytes, OldSymbolElementSize, MaxSymbolElements).size() != counted) std::abort();
    if (!r) {
        if (r.error().empty()) std::abort();
        return 0;
    }
    if (r.value().size() != counted) std::abort();
    if (EncodeOldSymbolElements(r.value()) != bytes.substr(0, counted * OldSymbolElementSize)) std::abort();
    return 0;
}
