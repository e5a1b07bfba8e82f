// Fuzzes the vector font reader and everything that uses what it read: glyph
// geometry in every style, text measures and drawing the glyphs.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "map/fonts/cgffile.h"
#include "map/fonts/czcionka.h"
#include "platform/gdi/canvas.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    Tczcionka font;
    FontSlot& slot = SharedFontTable()->Slot(0);
    try {
        ReadVectorFont(bytes, "fuzz.cgf", slot.Metrics, slot.Glyphs);
    } catch (const FontFileError&) {
        return 0;
    }
    slot.Name = "@fuzz";
    font.SetFontName("@fuzzn");
    font.SetTextMatrix(0, -1, 1, 0);
    font.SetHeight(24);

    static auto canvas = kavro::gdi::Canvas::bitmap(64, 64);
    PixelGlyph glyph;
    for (int flags : {0, 1 | 4 | 8 | 32, 2 | 4 | 16}) {
        font.StyleFlags = static_cast<std::uint8_t>(flags);
        font.MoveTo(8, 8);
        for (int c = 0; c < 256; ++c)
            if (font.GetGlyph(static_cast<std::uint8_t>(c), glyph)) DrawGlyph(*canvas, glyph, font.StrokeFont != 0);
        (void)font.TextWidth("Ab\r\ncd");
        (void)font.TextFrame("0");
        (void)font.PenWidth();
    }
    return 0;
}
