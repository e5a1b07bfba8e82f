// Any bytes as a WorkAbout traverse file: nothing may crash, no value is
// NaN, and the stations are the same fed whole or in 7-byte pieces.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "devices/levelling/psion.h"

using namespace kavro::transfer;

namespace {

std::string run(const std::string& bytes, std::size_t piece) {
    PsionTraverseReader reader;
    // A piece of 0 means the whole input in one call. With pieces of 7, 20 bytes are fed as 7, 7
    // and 6, substr() shortening the last one.
    const std::size_t step = piece ? piece : std::max<std::size_t>(bytes.size(), 1);
    for (std::size_t at = 0; at < bytes.size(); at += step) reader.Feed(std::string_view(bytes).substr(at, step));
    reader.Finish();
    const kavro::traverse::TraverseData& d = reader.Data();
    // The row vector keeps its fixed size whatever the input; RowCount() tells how much of it is
    // used.
    if (d.Rows.size() != static_cast<std::size_t>(kavro::traverse::kMaxRows)) std::abort();
    std::string out;
    for (const kavro::traverse::TraverseRow& t : d.Ties) {
        if (std::isnan(t.X) || std::isnan(t.Y) || t.Number.size() > kavro::traverse::kNumberLength) std::abort();
        out += t.Number + '|' + std::to_string(t.X) + '|' + std::to_string(t.Y) + '\n';
    }
    // Stations are numbered from 1, hence the inclusive upper bound.
    for (int k = 1; k <= reader.RowCount(); ++k) {
        const kavro::traverse::TraverseRow& r = d.Station(k);
        if (std::isnan(r.Angle) || std::isnan(r.Side)) std::abort();
        out += r.Number + '|' + std::to_string(r.Angle) + '|' + std::to_string(r.Side) + '\n';
    }
    // The messages join the compared text, so a problem reported in only one way of feeding also
    // counts as a difference.
    for (const std::string& p : reader.Problems()) out += p + '\n';
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    if (run(bytes, 0) != run(bytes, 7)) std::abort();
    return 0;
}
