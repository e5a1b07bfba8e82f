// Reads any bytes as each EWMAPA file kind and as a GW file: every parcel read has 3 to 5117
// vertices, every dropped one is named, numbers are finite, and texts come
// back as UTF-8.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/store/Ttabele.h"
#include "exchange/ewmapa/ewmapa.h"
#include "exchange/ewmapa/gw.h"
#include "platform/text/codepage.h"

using namespace kavro::exchange::ewmapa;

namespace {
// Aborting ends the process, which a fuzzer reports as a finding with the input kept. Unlike
// assert, this also works in builds that define NDEBUG.
void check(bool ok) {
    if (!ok) std::abort();
}
bool isNumber(double v) { return std::isfinite(v); }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // The same bytes go through both register modes, since the flag may change how a line is
    // parsed.
    for (bool four : {false, true}) {
        const ReadResult<Parcel> r = ReadParcelFile(text, four);
        check(static_cast<std::size_t>(r.Dropped) == r.DroppedWhat.size());
        for (const Parcel& p : r.Records) {
            // The closing vertex is not among Vertices, so a count of 4 in the file closes a
            // triangle and leaves 3 here.
            check(p.Vertices.size() >= 3 && p.Vertices.size() <= static_cast<std::size_t>(Ttabele::MaxVertices));
            check(isNumber(p.LabelX) && isNumber(p.LabelY));
            check(kavro::text::isValidUtf8(p.Number) && kavro::text::isValidUtf8(p.Register));
            for (const ParcelVertex& v : p.Vertices) check(kavro::text::isValidUtf8(v.Number));
        }
    }
    for (const PointLine& p : ReadPointFile(text).Records) {
        check(isNumber(p.X) && isNumber(p.Y) && isNumber(p.LabelX) && isNumber(p.LabelY));
        check(kavro::text::isValidUtf8(p.Number) && kavro::text::isValidUtf8(p.Rest.Register));
    }
    for (const VectorLine& v : ReadVectorFile(text).Records) check(isNumber(v.X1) && isNumber(v.Y1) && isNumber(v.X2) && isNumber(v.Y2));
    // A comparison with NaN is false, so W >= 0 turns down NaN as well as negative sizes.
    for (const TextLine& t : ReadTextFile(text).Records) check(isNumber(t.A) && t.W >= 0 && kavro::text::isValidUtf8(t.Text));
    // Coordinates that a kind does not use keep their default 0, so one check fits layers, points,
    // texts and segments.
    for (const GwRecord& g : ReadGw(text))
        check(isNumber(g.X) && isNumber(g.Y) && isNumber(g.X2) && isNumber(g.Y2) && isNumber(g.Height) &&
              kavro::text::isValidUtf8(g.Name));
    return 0;
}
