#pragma once
// Outlines of scalable (TrueType, OpenType) font glyphs, as the font stores
// them: closed contours of straight, quadratic and cubic segments. TrueType
// fonts give lines and quadratic curves, fonts with PostScript outlines give
// cubic curves. Nothing is flattened here.
//
// Coordinates have y growing upward with the origin at the glyph's origin on
// the baseline, in the font's design units (pixelsPerEm 0) or scaled so that
// the em is pixelsPerEm units. GUI thread only (the font lookup is shared).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/gdi/canvas.h"

namespace kavro::gdi {

struct OutlinePoint {
    double x = 0;
    double y = 0;
    friend constexpr bool operator==(OutlinePoint, OutlinePoint) = default;
};

// One segment from the end of the previous one (or the contour's start).
struct OutlineSegment {
    enum class Kind : std::uint8_t { Line, Quadratic, Cubic };
    Kind kind = Kind::Line;
    OutlinePoint control1;  // Quadratic and Cubic
    OutlinePoint control2;  // Cubic
    OutlinePoint end;
};

// A closed contour: its last segment ends at `start`.
struct OutlineContour {
    OutlinePoint start;
    std::vector<OutlineSegment> segments;
};

struct GlyphOutline {
    std::vector<OutlineContour> contours;  // empty for a blank glyph (the space)
    double advance = 0;                    // advance width, in the outline's units
    double unitsPerEm = 0;                 // the em in the outline's units
    std::uint32_t glyphIndex = 0;          // the glyph's index in the font

    bool hasOutline() const { return !contours.empty(); }
};

// The outline of the character `code` (a Unicode code point) in the font
// file that findFontFile() gives for the family and its bold and italic flags (size,
// escapement and decorations are not used). A missing bold or italic face is
// imitated by thickening or slanting the regular one. nullopt when no
// scalable font can be found or the font has no glyph for the character.
std::optional<GlyphOutline> glyphOutline(const Font& font, char32_t code, double pixelsPerEm = 0);

// The same from a font file (face `faceIndex` of a collection), as it is.
std::optional<GlyphOutline> glyphOutlineFromFile(const std::string& path, char32_t code, double pixelsPerEm = 0,
                                                 int faceIndex = 0);

// The file of a scalable font of the family that stands in for the font's
// family (installedFamily() in fontmap.h), the face nearest to its bold and
// italic flags; nullopt when that family has none. Also tells whether that
// file is the bold or italic face asked for or the regular one standing in.
struct FontFile {
    std::string path;
    int faceIndex = 0;
    bool isBold = false;
    bool isItalic = false;
};
std::optional<FontFile> findFontFile(const Font& font);

}  // namespace kavro::gdi
