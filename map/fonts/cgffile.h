#pragma once
// The vector font file (".cgf"), little-endian:
//   uint32 magic 0x01666743 ("Cgf" 01), int32 EmWidth, EmHeight,
//   GlyphOriginX, GlyphOriginY, LetterGap, UnderlineY, uint8 StrokeFont,
//   then 255 glyph records for the codes 1..255: int32 present flag (0: the
//   record ends, the character is absent), else int32 PointCount,
//   StrokeCount, Advance, PointCount pairs of int32 (x, y) and StrokeCount
//   int32 stroke lengths.
// StrikeY is not stored: it is GlyphOriginY - (2 * EmHeight) / 3.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "map/fonts/vectorfont.h"

inline constexpr std::uint32_t CgfMagic = 0x01666743;
inline constexpr std::size_t CgfHeaderSize = 29;

class FontFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// True when the bytes begin with the magic number.
bool HasCgfMagic(std::string_view bytes);

// Reads a whole font file. Every count is checked against the data: a file
// that ends early, a negative count, stroke lengths adding up to more than
// the glyph's points or an em box that is not positive throw FontFileError
// (its text names `fileName`), and `metrics` and `glyphs` are left as they
// were. Bytes after the last glyph record are ignored.
void ReadVectorFont(std::string_view bytes, const std::string& fileName, FontMetrics& metrics, GlyphTable& glyphs);

// The file of a font (StrikeY is not stored).
std::string EncodeVectorFont(const FontMetrics& metrics, const GlyphTable& glyphs);
