// Reads any bytes as a TANGO file: every object read has a type of 1 to 4,
// at most a map object's vertices and finite or absent coordinates, and
// what is written of it reads back as the same objects.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "exchange/tango/tangoformat.h"

using namespace kavro::exchange::tango;

namespace {
bool fine(double v) { return v == kNoValue || std::isfinite(v); }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const TangoFile f = ReadTango(bytes);
    TangoWriter w;
    for (const TangoObject& o : f.Objects) {
        if (o.Type < 1 || o.Type > 4 || o.Points.size() > kMaxVertices) std::abort();
        for (const TangoVertex& v : o.Points)
            if (!fine(v.X) || !fine(v.Y) || !fine(v.H)) std::abort();
        for (const TangoText& t : o.Texts) {
            if (!fine(t.X) || !fine(t.Y) || !std::isfinite(t.Grads)) std::abort();
            const std::int32_t tenths = TenthsOfGrads(t.Grads);
            if (tenths < 0 || tenths >= 3600) std::abort();
        }
        w.A(o.Name, o.Type, o.Id, kNoValue, kNoValue);
        for (const TangoVertex& v : o.Points) w.B(v.Number, v.X, v.Y, v.H, v.Flag);
        for (const TangoAttribute& a : o.Attributes) w.C(a.Name, a.Value);
        for (const TangoText& t : o.Texts) w.D("1", t.Text, t.X, t.Y, t.Grads, 1, t.Height);
    }
    // Written again, the objects keep their count, kinds and vertex counts.
    const TangoFile back = ReadTango(w.Bytes());
    if (back.Objects.size() != f.Objects.size()) std::abort();
    for (std::size_t i = 0; i < f.Objects.size(); ++i) {
        if (back.Objects[i].Type != f.Objects[i].Type) std::abort();
        if (back.Objects[i].Points.size() != f.Objects[i].Points.size()) std::abort();
        if (back.Objects[i].Texts.size() != f.Objects[i].Texts.size()) std::abort();
    }
    return 0;
}
