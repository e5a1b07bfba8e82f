// Any bytes as a WorkAbout or Organiser levelling file: nothing may crash,
// the book keeps its size, no value is NaN, and the rows are the same fed
// whole, byte by byte or in 7-byte pieces.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "devices/levelling/psion.h"

using namespace kavro::transfer;

namespace {

std::string run(const std::string& bytes, PsionDevice device, std::size_t piece) {
    PsionLevellingReader reader(device);
    const std::size_t step = piece ? piece : std::max<std::size_t>(bytes.size(), 1);
    for (std::size_t at = 0; at < bytes.size(); at += step) reader.Feed(std::string_view(bytes).substr(at, step));
    reader.Finish();
    if (reader.Rows().size() != static_cast<std::size_t>(kavro::levelling::kRows)) std::abort();
    std::string out;
    for (int i = 0; i < reader.RowCount(); ++i) {
        const kavro::levelling::LevellingRow& r = reader.Rows()[static_cast<std::size_t>(i)];
        for (const double v : {r.Distance, r.ReadingI, r.ReadingII, r.IntermediateII})
            if (std::isnan(v)) std::abort();
        if (r.Number.size() > 10) std::abort();
        out += r.Number + '|' + std::to_string(r.Distance) + '|' + std::to_string(r.ReadingI) + '|' +
               std::to_string(r.ReadingII) + '|' + std::to_string(r.IntermediateII) + '\n';
    }
    for (const std::string& p : reader.Problems()) out += p + '\n';
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    for (const PsionDevice d : {PsionDevice::WorkAbout, PsionDevice::Organiser}) {
        const std::string whole = run(bytes, d, 0);
        if (whole != run(bytes, d, 7) || (size < 4096 && whole != run(bytes, d, 1))) std::abort();
    }
    return 0;
}
