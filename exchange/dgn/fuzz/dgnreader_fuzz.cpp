// Reads any bytes as a DGN design. Whatever it reads must hold together:
// no object longer than a map object takes, the vertices an item's kind
// needs, texts valid UTF-8, and no more items than the bytes hold elements.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "exchange/dgn/dgncodec.h"
#include "exchange/dgn/dgnreader.h"
#include "platform/text/codepage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kavro::dgn;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::array<std::uint32_t, 256> colours{};
    const DgnDesign d = ReadDgn(bytes, colours);
    if (!d.error.empty() && !d.items.empty()) std::abort();
    if (d.items.size() * 36 > size) std::abort();
    std::size_t vertices = 0;
    for (const DgnItem& it : d.items) {
        vertices += it.points.size();
        if (it.points.size() > DgnMaxVertices || it.deleted) std::abort();
        if (it.level < 0 || it.level > 63 || it.style > 7 || it.weight > 31) std::abort();
        switch (it.kind) {
            case DgnKind::Line: if (it.points.size() != 2) std::abort(); break;
            case DgnKind::LineString: case DgnKind::Curve: if (it.points.size() < 2) std::abort(); break;
            case DgnKind::Shape: if (it.points.size() < 3) std::abort(); break;
            case DgnKind::Circle: case DgnKind::Text: if (it.points.size() != 1) std::abort(); break;
            case DgnKind::Arc: if (it.points.size() != 3) std::abort(); break;
        }
        if (it.kind == DgnKind::Text && (it.text.empty() || !kavro::text::isValidUtf8(it.text))) std::abort();
    }
    if (vertices * 8 > size * 2) std::abort();
    // The element walk of the writers over the same bytes.
    std::size_t pos = 0;
    DgnElement e;
    bool end = false;
    while (DgnReadElement(bytes, pos, e, end)) {
        std::string out;
        DgnWriteElement(e, out);
        if (out.size() != 4 + 2 * std::size_t{e.wordsToFollow}) std::abort();
    }
    return 0;
}
