// Feeds any bytes as a serial reception of the instrument page: cut into
// lines and each line read. Nothing may crash; the buffer stays bounded;
// a storable point has a number of at most 15 characters and finite
// coordinates; observation fields are finite or absent.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "compute/tachymetry/instrumentline.h"

using namespace kavro::tachy;

namespace {

void checkInstrumentValue(double v) {
    if (!std::isfinite(v) || (v != 1e20 && std::fabs(v) >= 1e13)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    InstrumentLineReader reader;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // Fed in two parts, as a port delivers them.
    const std::size_t half = size / 2;
    for (std::string_view part : {bytes.substr(0, half), bytes.substr(half)}) {
        for (const InstrumentLineReader::Piece& p : reader.Feed(part)) {
            if (p.Text.size() > InstrumentLineReader::kMaxLine) std::abort();
            if (p.Overflow) continue;
            const InstrumentLine l = ReadInstrumentLine(p.Text);
            if (l.Point.number.size() > PointRecord::NumberLength) std::abort();
            if (l.Storable && (l.Point.number.empty() || l.Point.X >= 1e20 || l.Point.Y >= 1e20)) std::abort();
            for (double v : {l.Point.X, l.Point.Y, l.Point.H, l.Observation.Distance, l.Observation.Direction,
                             l.Observation.Vertical, l.TargetHeight, l.InstrumentHeight})
                checkInstrumentValue(v);
            if (l.Observation.Number.size() > 10) std::abort();
        }
        if (reader.Buffered() > InstrumentLineReader::kMaxLine) std::abort();
    }
    return 0;
}
