// A symbol element file: parse, and check that writing the elements back
// gives the bytes read (the two unused bytes of each record aside).
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "map/symbols/symbollibrary.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    ReadResult<std::vector<SymbolElement>> r = ParseSymbolElements(bytes);
    if (!r) {
        if (r.error().empty()) std::abort();
        return 0;
    }
    const std::vector<SymbolElement>& elements = r.value();
    const std::size_t counted = std::min(size, MaxSymbolElementBytes) / SymbolElementSize;
    if (elements.size() != counted) std::abort();
    std::string expected(bytes.substr(0, counted * SymbolElementSize));
    for (std::size_t at = 34; at < expected.size(); at += SymbolElementSize) expected[at] = expected[at + 1] = '\0';
    if (EncodeSymbolElements(elements) != expected) std::abort();
    return 0;
}
