// Reads any bytes as a GRF drawing: a drawing read holds exactly the records
// its header counts, within the file, and its texts are valid UTF-8.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "exchange/grf/grf.h"
#include "platform/text/codepage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace g = kavro::exchange::grf;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::string why;
    const auto d = g::ReadGrf(bytes, &why);
    if (!d) {
        if (why.empty()) std::abort();
        return 0;
    }
    const std::size_t need = g::HeaderBytes + d->Points.size() * g::PointBytes + d->Lines.size() * g::LineBytes +
                             d->Texts.size() * g::TextBytes;
    if (need > size) std::abort();
    for (const auto& t : d->Texts) {
        if (!kavro::text::isValidUtf8(t.Text) || t.Text.size() > 25 * 3) std::abort();
        const std::int32_t kat = g::GrfTextAngle(t.Grads);
        if (std::abs(static_cast<double>(kat)) > 9.0 * 1e6 + 1) std::abort();
    }
    for (const auto& p : d->Points)
        if (!kavro::text::isValidUtf8(p.Number) || !kavro::text::isValidUtf8(p.Code)) std::abort();
    return 0;
}
