// Reads any bytes as the data window's grid layout (<table>_<Nr>.g1): a
// layout that reads is written and read back to the same columns.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/datasets/gridlayout.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const auto columns = kavro::datasets::ParseGridLayout(bytes);
    if (columns.empty()) return 0;
    const auto again = kavro::datasets::ParseGridLayout(kavro::datasets::FormatGridLayout(columns));
    if (again.size() != columns.size()) std::abort();
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (again[i].Field != columns[i].Field || again[i].Width != columns[i].Width ||
            again[i].CheckBox != columns[i].CheckBox)
            std::abort();
    return 0;
}
