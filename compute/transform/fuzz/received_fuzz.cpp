// Reads any bytes as received point records: at most 10 000 rows, texts cut
// to their lengths, every value present or absent, secondary sides empty.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "compute/transform/task.h"
#include "fuzz_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kavro::transform;
    std::vector<TransformRow> rows;
    const int n = ReadReceivedPoints(std::string_view(reinterpret_cast<const char*>(data), size), rows);
    if (n != static_cast<int>(rows.size())) std::abort();
    transform_fuzz::checkRows(rows, MaxTransformedRows);
    for (const TransformRow& r : rows) {
        if (!present(r.p.X) || !present(r.p.Y) || !present(r.p.H)) std::abort();
        if (present(r.w.X) || !r.w.number.empty() || r.w.code != r.p.code) std::abort();
    }
    return 0;
}
