#pragma once
// Vector fonts: glyphs, the metrics of a font, the one font table the whole
// program shares, style letters, and loading fonts from the program's "font"
// folder (".cgf" files) or by converting a TrueType face.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// One character of a font, in font units with y growing upward.
struct VectorGlyph {
    // Points[i] = (x, y); StrokeLengths holds the number of points of each
    // stroke in order and never adds up to more than the points.
    std::vector<std::array<std::int32_t, 2>> Points;
    std::vector<std::int32_t> StrokeLengths;
    std::int32_t Advance = 0;

    std::int32_t PointCount() const { return static_cast<std::int32_t>(Points.size()); }
    std::int32_t StrokeCount() const { return static_cast<std::int32_t>(StrokeLengths.size()); }
};

// Glyphs of character codes 1..255 (code page 1250): entry code - 1.
using GlyphTable = std::array<std::unique_ptr<VectorGlyph>, 255>;

struct FontMetrics {
    std::int32_t EmWidth = 1024;      // font units of the text's width
    std::int32_t EmHeight = 1024;     // font units of the text's height
    std::int32_t GlyphOriginX = 0;    // font point placed at the insertion point
    std::int32_t GlyphOriginY = 0;
    std::int32_t LetterGap = 128;     // added after every glyph's advance
    std::int32_t UnderlineY = 0;
    std::int32_t StrikeY = -1365;
    std::uint8_t StrokeFont = 0;      // non-zero: open strokes drawn with a pen; 0: filled outlines
    friend bool operator==(const FontMetrics&, const FontMetrics&) = default;
};

struct FontSlot {
    std::string Name;  // without the style letter; empty = free
    GlyphTable Glyphs;
    FontMetrics Metrics;
};

// Style flags and the letters that carry them at the end of a font name.
namespace fontstyle {
inline constexpr std::uint8_t Bold = 1;
inline constexpr std::uint8_t Italic = 2;
inline constexpr std::uint8_t Underline = 4;
inline constexpr std::uint8_t DoubleUnderline = 8;  // only with Underline
inline constexpr std::uint8_t OpaqueFrame = 16;
inline constexpr std::uint8_t StrikeThrough = 32;
}  // namespace fontstyle

// 0 'n', 1 'b', 2 'k', 3 'a', 4 'N' ... 63 'W'; values outside 0..63 give 'n'.
char FontStyleLetter(std::int32_t flags);
// The inverse; any other letter gives 0.
std::uint8_t FontStyleFlags(char letter);

// What a font name resolves to: the slot's glyphs (null: draws nothing) and metrics.
struct FontRef {
    const GlyphTable* Glyphs = nullptr;
    FontMetrics Metrics;
};

class Ttab_czcionek {
public:
    static constexpr int SlotCount = 256;

    Ttab_czcionek();
    Ttab_czcionek(const Ttab_czcionek&) = delete;
    Ttab_czcionek& operator=(const Ttab_czcionek&) = delete;

    FontSlot& Slot(int i) { return *slots_[static_cast<std::size_t>(i)]; }
    const FontSlot& Slot(int i) const { return *slots_[static_cast<std::size_t>(i)]; }

    // The slot of the name (ignoring case), loading it into the lowest free
    // slot when it is not there yet. An empty name, a font that cannot be
    // loaded and a full table give no glyphs and the default metrics.
    FontRef FindFontSlot(std::string_view name);
    // Fills the slot from its name: "@name" from <ProgramDir>/font/name.cgf,
    // any other name by converting the TrueType face. When the font cannot be
    // had the slot is freed (its name cleared) and LastLoadError() says why.
    void LoadVectorFont(int slot);

    // Why the last font that could not be loaded was refused.
    const std::string& LastLoadError() const { return lastLoadError_; }

private:
    void loadFontFile(FontSlot& slot);
    void refuse(FontSlot& slot, const std::string& why);

    std::array<std::unique_ptr<FontSlot>, SlotCount> slots_;
    std::string lastLoadError_;
};

// The shared table, counted: every user acquires it and releases it when done;
// the last release frees it.
Ttab_czcionek* AcquireFontTable();
void ReleaseFontTable();
// The shared table while it lives, else null.
Ttab_czcionek* SharedFontTable();

// FindFontSlot of the shared table; no glyphs when no table lives.
FontRef FindFontSlot(std::string_view name);

// The path of a vector font's file: <ProgramDir>/font/<name>.cgf, matched
// without regard to case. The name (without "@") must be a plain file name:
// empty when it is empty or holds '/', '\', "..", or a control character.
std::string VectorFontPath(std::string_view name);

// Adds "@" + name for every ".cgf" file of the font folder (any letter case),
// in order of the names ignoring case.
void ListVectorFonts(std::vector<std::string>& list);

// Loads a converted TrueType face into `slot` as LoadVectorFont does: the
// outlines from `fontFile` when it is not empty, else from the face the system
// finds for `face`. False when no character has an outline.
bool ConvertTrueTypeFont(FontSlot& slot, const std::string& face, const std::string& fontFile = {});
