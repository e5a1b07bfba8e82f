#pragma once
// Converts the outline of one character of a TrueType (or OpenType) font into
// straight segments: lines stay, quadratic and cubic curves are flattened
// into `Precision` segments each.
#include <cstdint>
#include <memory>
#include <string>

#include "map/fonts/strokecollection.h"
#include "platform/gdi/canvas.h"

namespace kavro::gdi {
struct GlyphOutline;
}

class TTTFToVectorConverter {
public:
    TTTFToVectorConverter();

    // The font to convert: family, bold and italic choose the face ("Arial",
    // 28 at creation). The setter copies the given font.
    const kavro::gdi::Font& Font() const { return font_; }
    void SetFont(const kavro::gdi::Font& font) { font_ = font; }

    // A font file to take the outlines from instead of the face the system
    // finds for Font(); empty = use Font().
    const std::string& FontFile() const { return fontFile_; }
    void SetFontFile(const std::string& path) { fontFile_ = path; }

    // Segments per curve, 1..100 (8 at creation); other values are ignored.
    std::int32_t Precision() const { return precision_; }
    void SetPrecision(std::int32_t precision);

    // Size in points at which the outline is taken (1024), at 96 dpi.
    std::int32_t FSize = 1024;
    // false: character codes are bytes of code page 1250 (the Central
    // European character set of the fonts); true: Unicode code points.
    bool UNICODE = false;

    // The segments of the character's outline; null when the font cannot be
    // found or has no outline for the character (the space, for one).
    std::unique_ptr<TStrokeCollection> GlyphStrokes(std::uint32_t code) const;

private:
    kavro::gdi::Font font_;
    std::string fontFile_;
    std::int32_t precision_ = 8;
};

// The segments of an outline, in place of what `out` held: contours
// numbered from 0 in order (a contour that adds no segment takes no number),
// each closed back to its start; curves become `precision` segments at
// t = 1/precision, 2/precision, ... ending exactly at the curve's end;
// segments of no length are left out and coordinates are rounded half to even.
void FlattenOutline(const kavro::gdi::GlyphOutline& outline, std::int32_t precision, TStrokeCollection& out);
