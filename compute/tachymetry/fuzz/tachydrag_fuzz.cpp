// Decodes any bytes as a tachymetry drag. Nothing may crash; a drag that
// decodes has a row index of 1 to 1000 and a station of at most 15
// characters, and encodes to data that decodes to the same drag (tabs and
// line ends of its texts become blanks).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "compute/tachymetry/tachydrag.h"
#include "platform/text/codepage.h"

using namespace kavro::tachy;

namespace {

bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

std::string blanked(std::string s) {
    for (char& c : s)
        if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::optional<TachyDrag> d =
        DecodeTachyDrag(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!d) return 0;
    if (d->RowIndex < 1 || d->RowIndex > 1000) std::abort();
    if (kavro::text::lengthInChars(d->Station) > 15) std::abort();
    const std::optional<TachyDrag> again = DecodeTachyDrag(EncodeTachyDrag(*d));
    if (!again || again->Station != blanked(d->Station) || again->RowIndex != d->RowIndex ||
        !sameBits(again->InstrumentHeight, d->InstrumentHeight))
        std::abort();
    return 0;
}
