#pragma once
// Tczcionka: a vector font in use, with its style, size, insertion point and
// orientation, on the shared font table. Texts are UTF-8; their characters
// are looked up by their code page 1250 codes (others count as '?').
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "map/fonts/vectorfont.h"
#include "platform/gdi/canvas.h"

// A glyph in pixels: strokes of consecutive points. Filled glyphs are closed
// outlines to fill together; stroke glyphs are polylines.
struct PixelGlyph {
    std::vector<kavro::gdi::Point> Points;
    std::vector<int> StrokeLengths;
};

class Tczcionka {
public:
    Tczcionka();
    ~Tczcionka();
    Tczcionka(const Tczcionka&) = delete;
    Tczcionka& operator=(const Tczcionka&) = delete;

    // Text matrix: pixels per text unit along the glyphs' upward axis and
    // along the writing direction.
    double UpX = 0, UpY = 0, AlongX = 0, AlongY = 0;
    std::uint8_t StyleFlags = 0;
    std::int32_t Colour = 0;
    std::int32_t BackColour = 0;
    // Text height and em width in text units; Width 0 = follows the height.
    double Height = 0;
    double Width = 0;
    double InsertX = 0, InsertY = 0;  // pixels
    std::int32_t LetterGap = 0, UnderlineY = 0, StrikeY = 0;
    std::uint8_t TransparentBack = 0;
    std::int32_t EmWidth = 0, EmHeight = 0, GlyphOriginX = 0, GlyphOriginY = 0;
    std::uint8_t StrokeFont = 0;
    std::uint8_t ThinPen = 0;  // every stroke 1 pixel wide
    // Italic slant, the tangent of its angle (the options' TextSlant).
    double Slant = DefaultSlant();
    static double DefaultSlant();  // 15 degrees

    void SetTextMatrix(double upX, double upY, double alongX, double alongY);
    // Height = h and Width = 0.
    void SetHeight(double h);
    // A name ending in its style letter ("@DINa"). The font is looked up only
    // when the name (without the letter) differs from FontName() ignoring
    // case; an empty name changes nothing.
    void SetFontName(std::string_view nameWithStyle);
    const std::string& FontName() const { return fontName_; }
    // Whether the font has any glyphs at all.
    bool HasGlyphs() const { return glyphs_ != nullptr; }

    void MoveTo(double x, double y);
    // The insertion point of line n (from 0) of a text whose first line starts at (x, y).
    void MoveToLine(double x, double y, std::int32_t line);

    // Pixel of a glyph point (font units).
    kavro::gdi::Point FontToPixel(std::int32_t x, std::int32_t y) const;
    // The glyph of a code page 1250 code at the insertion point, with its
    // underline and strike-through strokes, and moves the insertion point on.
    // False (nothing moves) for code 0 and characters the font lacks.
    bool GetGlyph(std::uint8_t code, PixelGlyph& out);

    // In text units: the widest line, and (1 + 1.5 L) x Height for L line breaks.
    double TextWidth(std::string_view text) const;
    double TextHeight(std::string_view text) const;
    // The pixel corners of the text's frame.
    std::array<kavro::gdi::Point, 4> TextFrame(std::string_view text) const;
    // Pen width of a stroke font in pixels, 1..255.
    std::int32_t PenWidth() const;

private:
    double unitScale() const;  // text units per font unit along the line
    kavro::gdi::Point textToPixel(double h, double v) const;

    Ttab_czcionek* table_;
    std::string fontName_;
    const GlyphTable* glyphs_ = nullptr;
};

// The text's characters as code page 1250 codes.
std::string FontTextCodes(std::string_view utf8);

// Draws a glyph with the canvas's current pen (stroke glyphs, as polylines)
// or brush (filled glyphs, all outlines filled together, without a pen).
void DrawGlyph(kavro::gdi::Canvas& canvas, const PixelGlyph& glyph, bool strokeFont);
// Draws the glyphs of a text from (x, y): a carriage return starts the next
// line, line feeds are skipped. The pen and brush are the caller's.
void DrawFontText(kavro::gdi::Canvas& canvas, Tczcionka& font, double x, double y, std::string_view text);
