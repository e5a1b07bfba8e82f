// Reads any bytes as a table text. The first byte chooses the separator and
// whether runs of it merge. No line keeps a line break, no row has more
// values than the column limit, and what is kept never outgrows the input
// by more than the bookkeeping of its rows.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "exchange/points/tabletext.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    static const char kSeparators[] = {'\t', ' ', ';', ',', '|', '"', '.', '-'};
    kavro::exchange::TableTextSettings s;
    s.Separator = kSeparators[data[0] & 7];
    s.MergeSeparators = (data[0] & 8) != 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    const kavro::exchange::TableText t = kavro::exchange::ReadTableText(bytes, s);
    if (t.Columns.size() > kavro::exchange::TableTextColumnLimit) std::abort();
    std::size_t kept = 0;
    for (const std::string& c : t.Columns) kept += c.size();
    for (const auto& r : t.Rows) {
        if (r.Line.find_first_of("\r\n") != std::string::npos) std::abort();
        if (r.Values.size() > kavro::exchange::TableTextColumnLimit) std::abort();
        for (const std::string& v : r.Values) {
            if (v.size() > r.Line.size()) std::abort();
            kept += v.size();
        }
        kept += r.Line.size();
    }
    // Each byte is kept at most three times: 1250 bytes widen to UTF-8 and
    // appear in the line and in one value (the names once).
    if (kept > 6 * bytes.size()) std::abort();
    return 0;
}
