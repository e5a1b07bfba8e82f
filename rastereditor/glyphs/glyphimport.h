#pragma once
// Characters of a TrueType font as polygon elements: each ticked character
// becomes a new symbol block or is appended to an element list.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "map/fonts/ttfconverter.h"
#include "rastereditor/drawing/elements.h"

namespace kavro::rdraw {
class TSGBlocks;
}

namespace kavro::glyphs {

inline constexpr int kFirstCharacter = 33;
inline constexpr int kLastCharacter = 255;
inline constexpr int kCharacterCount = kLastCharacter - kFirstCharacter + 1;
// Outlines are taken at this size, in pixels at 96 dpi.
inline constexpr int kImportPoints = 100;

// The closed contours of character `code` (a code page 1250 byte) as
// polygons in pixels, y down, the text cell's top-left corner at (1, 1)
// with the baseline `ascent` pixels below it. Contours of fewer than three
// points are left out; empty when the font has no outline for it.
std::vector<std::unique_ptr<rdraw::TSGElement>> CharacterPolygons(const TTTFToVectorConverter& converter,
                                                                  std::uint8_t code, int ascent);

// The font's ascent at kImportPoints, in pixels.
int ImportAscent(const gdi::Font& font);

class TGlyphImporter {
public:
    TGlyphImporter();

    // Choosing a font clears every tick.
    void SetFont(const gdi::Font& font);
    const gdi::Font& Font() const { return converter_.Font(); }
    // Outlines from this file instead of the face found for the font.
    void SetFontFile(const std::string& path) { converter_.SetFontFile(path); }

    bool Ticked(int code) const;
    void SetTicked(int code, bool ticked);
    void SelectAll(bool ticked);

    // Imports every ticked character in order: into a new block of `blocks`
    // each, or, with `blocks` null, appended to `target`. A character that
    // gives no polygon adds nothing and is named in the returned message;
    // empty when every character gave some.
    std::string ImportAll(rdraw::TSGBlocks* blocks, rdraw::TSGElementList* target);
    int ImportCharacter(std::uint8_t code, rdraw::TSGBlocks* blocks, rdraw::TSGElementList* target);

private:
    TTTFToVectorConverter converter_;
    std::array<bool, kCharacterCount> ticks_{};
};

// The character of a code page 1250 byte, as UTF-8.
std::string CharacterText(std::uint8_t code);

}  // namespace kavro::glyphs
