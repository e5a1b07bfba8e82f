// Reads any bytes as a handheld exchange file: numbers are finite or none,
// texts UTF-8, and every record holds what its kind needs.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "exchange/handheld/handheld.h"
#include "platform/text/codepage.h"

using namespace kavro::exchange::handheld;

namespace {
// Calls abort rather than assert, so a broken rule stops the run even in builds where NDEBUG
// removes assertions.
void check(bool ok) {
    if (!ok) std::abort();
}
}  // namespace

// The bytes go to the reader unchanged, with no terminator after them, and damaged lines must come
// back as Errors entries.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const HandheldFile f = ReadHandheldFile(text);
    for (const FileLayer& l : f.Layers) check(kavro::text::isValidUtf8(l.Name) && std::isfinite(l.Width));
    for (const FilePoint& p : f.Points) {
        check(kavro::text::isValidUtf8(p.Number) && kavro::text::isValidUtf8(p.Code));
        // Counted in characters, not bytes: the reader decodes first and cuts afterwards.
        check(kavro::text::lengthInChars(p.Number) <= 15 && kavro::text::lengthInChars(p.Code) <= 10);
        for (double v : {p.X, p.Y, p.H}) check(std::isfinite(v));
    }
    for (const FileRecord& r : f.Records) {
        check(r.Kind == 1 || r.Kind == 2 || r.Kind == 3 || r.Kind == 6);
        // The radius may still be zero or negative here; ImportHandheld rejects those.
        if (r.Kind == 3) check(r.Points.size() == 1 && std::isfinite(r.Radius));
        if (r.Kind == 6) check(kavro::text::isValidUtf8(r.Text) && std::isfinite(r.X) && std::isfinite(r.Y));
    }
    // rfind from position 0 is a prefix test.
    for (const std::string& e : f.Errors) check(e.rfind("wiersz ", 0) == 0);
    return 0;
}
