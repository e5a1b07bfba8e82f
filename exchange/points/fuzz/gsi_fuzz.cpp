// Reads any bytes as a GSI file, plain and coded. Every point read that
// fits 16-character words must be written and read back as the same point
// (its number without leading zeros, its values to the millimetre).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "exchange/points/gsipoints.h"
#include "platform/text/codepage.h"

namespace {

bool close(double a, double b) {
    if (a >= 1e20 || b >= 1e20) return a >= 1e20 && b >= 1e20;
    return std::fabs(a - b) <= 5.1e-4 + 1e-12 * std::fabs(a);
}

std::string withoutZeros(std::string n) {
    while (n.size() > 1 && n.front() == '0') n.erase(0, 1);
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (const PointRecord& p : kavro::exchange::ParseGsiPoints(bytes)) {
        if (p.number.empty() || p.X >= 1e20 || p.Y >= 1e20) std::abort();
        if (kavro::text::lengthInChars(p.number) > 15) std::abort();
        const auto line = kavro::exchange::FormatGsiLine16(p, 1);
        if (!line) continue;
        const auto back = kavro::exchange::ParseGsiPoints(*line);
        if (back.size() != 1) std::abort();
        bool ascii = true;
        for (unsigned char ch : p.number) ascii = ascii && ch >= 0x20 && ch < 0x7f;
        if (ascii && back[0].number != withoutZeros(p.number)) std::abort();
        if (!close(back[0].X, p.X) || !close(back[0].Y, p.Y) || !close(back[0].H, p.H)) std::abort();
    }
    for (const auto& c : kavro::exchange::ParseCodedGsi(bytes)) {
        if (c.Point.number.empty() || c.Point.number.front() == '0') std::abort();
        if (c.CodeNumber && (*c.CodeNumber < 0 || *c.CodeNumber > 999)) std::abort();
        if (kavro::text::lengthInChars(c.Attribute) > 25) std::abort();
    }
    return 0;
}
