/*
 * Turns glyph outlines from the shared font table into pixel points, text measures and drawing
 * calls. SetFontName selects the glyphs and copies their metrics into public fields, while
 * SetTextMatrix, SetHeight and MoveTo set the geometry that textToPixel applies. GetGlyph converts
 * one glyph and then advances the insertion point, so successive calls lay out a line;
 * DrawFontText drives this for a whole text. Until a height and a matrix are set, both are zero
 * and points collapse onto the insertion point.
 */
#include "map/fonts/czcionka.h"

#include <algorithm>
#include <cmath>

#include "map/graphics/graphics.h"
#include "platform/text/codepage.h"

using kavro::gdi::Point;

namespace {

constexpr char kCR = '\r';
constexpr char kLF = '\n';

// The name without its last character (a UTF-8 sequence counts as one).
std::string_view withoutLastChar(std::string_view s) {
    // The text must not be empty, or size() - 1 wraps round; SetFontName returns early for that
    // case. The loop steps back over continuation bytes (10xxxxxx) to the lead byte.
    std::size_t end = s.size() - 1;
    while (end > 0 && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80) --end;
    return s.substr(0, end);
}

}  // namespace

std::string FontTextCodes(std::string_view utf8) {
    return kavro::text::fromUtf8(utf8, kavro::text::CodePage::Cp1250, '?');
}

// Starts from the values of a default FontMetrics, because the fields' own initialisers are 0 and
// unitScale divides by EmWidth or EmHeight.
Tczcionka::Tczcionka() : table_(AcquireFontTable()) {
    const FontMetrics m;
    LetterGap = m.LetterGap;
    UnderlineY = m.UnderlineY;
    StrikeY = m.StrikeY;
    EmWidth = m.EmWidth;
    EmHeight = m.EmHeight;
    GlyphOriginX = m.GlyphOriginX;
    GlyphOriginY = m.GlyphOriginY;
    StrokeFont = m.StrokeFont;
}

Tczcionka::~Tczcionka() { ReleaseFontTable(); }

void Tczcionka::SetTextMatrix(double upX, double upY, double alongX, double alongY) {
    UpX = upX;
    UpY = upY;
    AlongX = alongX;
    AlongY = alongY;
}

void Tczcionka::SetHeight(double h) {
    Height = h;
    // A caller that wants a separate em width must set Width after this call.
    Width = 0;
}

void Tczcionka::SetFontName(std::string_view s) {
    if (s.empty()) return;
    // The style is taken even when the name is unchanged, so going from "@Tn" to "@Tk" changes
    // only the flags and keeps the glyphs and metrics.
    StyleFlags = FontStyleFlags(s.back());
    const std::string_view name = withoutLastChar(s);
    if (!kavro::text::equalsNoCase(name, fontName_)) {
        const FontRef ref = table_->FindFontSlot(name);
        glyphs_ = ref.Glyphs;
        const FontMetrics& m = ref.Metrics;
        StrokeFont = m.StrokeFont;
        StrikeY = m.StrikeY;
        UnderlineY = m.UnderlineY;
        LetterGap = m.LetterGap;
        GlyphOriginX = m.GlyphOriginX;
        GlyphOriginY = m.GlyphOriginY;
        EmWidth = m.EmWidth;
        EmHeight = m.EmHeight;
    }
    fontName_ = std::string(name);
}

void Tczcionka::MoveTo(double x, double y) {
    InsertX = x;
    InsertY = y;
}

void Tczcionka::MoveToLine(double x, double y, std::int32_t line) {
    InsertX = x - 1.5 * line * Height * UpX;
    InsertY = y - 1.5 * line * Height * UpY;
}

double Tczcionka::unitScale() const { return Width != 0 ? Width / EmWidth : Height / EmHeight; }

double Tczcionka::DefaultSlant() { return std::tan(15.0 * M_PI / 180.0); }

Point Tczcionka::textToPixel(double h, double v) const {
    // The shift is zero at v = -Height and grows upward: with Slant 0.5 and Height 1000, a point
    // at v = 980 moves 990 units along the line.
    if (StyleFlags & fontstyle::Italic) h += (Height + v) * Slant;
    return Point{RoundToInt(v * UpX + InsertX + h * AlongX), RoundToInt(v * UpY + InsertY + h * AlongY)};
}

Point Tczcionka::FontToPixel(std::int32_t x, std::int32_t y) const {
    return textToPixel((static_cast<double>(x) - GlyphOriginX) * unitScale(),
                       (static_cast<double>(y) - GlyphOriginY) * Height / EmHeight);
}

bool Tczcionka::GetGlyph(std::uint8_t code, PixelGlyph& out) {
    if (code == 0 || !glyphs_) return false;
    // Slot 0 holds code 1, so 'A' (65) is at index 64; code 0 has no slot and was refused above.
    const VectorGlyph* glyph = (*glyphs_)[code - 1u].get();
    if (!glyph) return false;

    // Cleared only once the glyph is known to exist, so a false return leaves the previous
    // contents of out in place.
    out.Points.clear();
    out.StrokeLengths.clear();
    const double s = unitScale();
    const double vs = Height / EmHeight;
    auto add = [&](double x, double y) { out.Points.push_back(textToPixel((x - GlyphOriginX) * s, (y - GlyphOriginY) * vs)); };

    std::size_t next = 0;
    // One index runs through all strokes, so the lengths must not add up to more than the points;
    // ReadVectorFont refuses files that break this.
    for (std::int32_t length : glyph->StrokeLengths) {
        for (std::int32_t i = 0; i < length; ++i, ++next) add(glyph->Points[next][0], glyph->Points[next][1]);
        out.StrokeLengths.push_back(length);
    }

    // Decorations reach half a letter gap beyond the glyph on both sides, so
    // that those of neighbouring characters meet.
    const double u = LetterGap / 2;
    const double a = glyph->Advance;
    // A decoration is a two-point polyline in a stroke font and a four-cornered band of thickness
    // u, reaching down from y, in a filled one. Both go through add, so slant and text matrix
    // apply to them too.
    auto line = [&](double y) {
        if (StrokeFont) {
            add(-u, y);
            add(a + u, y);
            out.StrokeLengths.push_back(2);
        } else {
            add(-u, y);
            add(a + u, y);
            add(a + u, y - u);
            add(-u, y - u);
            out.StrokeLengths.push_back(4);
        }
    };
    if (StyleFlags & fontstyle::Underline) {
        line(UnderlineY);
        // The second line depends on the first, so DoubleUnderline alone draws nothing. With
        // UnderlineY -150 and a gap of 100 it lies at -354 in a stroke font and at -252 in a
        // filled one.
        if (StyleFlags & fontstyle::DoubleUnderline)
            line(StrokeFont ? UnderlineY - 2.0 * LetterGap - 4 : UnderlineY - static_cast<double>(LetterGap) - 2);
    }
    if (StyleFlags & fontstyle::StrikeThrough) line(StrikeY);

    // Moves last, because textToPixel reads InsertX and InsertY for every point above.
    const double step = (a + LetterGap) * s;
    InsertX += step * AlongX;
    InsertY += step * AlongY;
    return true;
}

double Tczcionka::TextWidth(std::string_view text) const {
    const std::string codes = FontTextCodes(text);
    double widest = 0, current = 0;
    for (std::size_t i = 0; i < codes.size(); ++i) {
        const auto c = static_cast<unsigned char>(codes[i]);
        if (c == kCR) {
            widest = std::max(widest, current);
            current = 0;
            if (i + 1 < codes.size() && codes[i + 1] == kLF) ++i;
            continue;
        }
        if (c == 0 || !glyphs_) continue;
        if (const VectorGlyph* g = (*glyphs_)[c - 1u].get()) current += static_cast<double>(g->Advance) + LetterGap;
    }
    widest = std::max(widest, current);
    // Each glyph added a gap after itself, so one is taken off the widest line: "AB" with advances
    // 500 and 300 and a gap of 100 gives 1000 - 100 = 900. A text without glyphs stays at 0.
    if (widest > 0) widest -= LetterGap;
    double w = widest * unitScale();
    if (StyleFlags & fontstyle::Italic) w += Height * Slant;
    return w;
}

double Tczcionka::TextHeight(std::string_view text) const {
    std::int32_t breaks = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != kCR) continue;
        std::size_t after = i + 1;
        if (after < text.size() && text[after] == kLF) ++after;
        // A break counts only if something follows it: "A\r\nB" is 2.5 heights tall, "AB\r\n" just
        // one. Scanning raw UTF-8 works because bytes of multi-byte characters are never CR or LF.
        if (after < text.size()) ++breaks;
    }
    return (1 + 1.5 * breaks) * Height;
}

// Corners run round the frame from the insertion point's side, half a letter gap wider at each
// end.
std::array<Point, 4> Tczcionka::TextFrame(std::string_view text) const {
    const double w = TextWidth(text);
    const double t = TextHeight(text);
    const double g = LetterGap / 2.0 * unitScale();
    return {textToPixel(-g, 0), textToPixel(-g, -t), textToPixel(w + g, -t), textToPixel(w + g, 0)};
}

std::int32_t Tczcionka::PenWidth() const {
    if (ThinPen) return 1;
    // Height may be negative, hence fabs; the length of the up vector turns text units into
    // pixels.
    const double e = std::fabs(Height) * std::sqrt(UpX * UpX + UpY * UpY);
    const std::int32_t width = RoundToInt(e * ((StyleFlags & fontstyle::Bold) ? 0.175 : 0.1));
    return std::clamp<std::int32_t>(width, 1, 255);
}

void DrawGlyph(kavro::gdi::Canvas& canvas, const PixelGlyph& glyph, bool strokeFont) {
    if (strokeFont) {
        canvas.polyPolyline(glyph.Points, glyph.StrokeLengths);
        return;
    }
    // All outlines as one polygon: after each outline the path returns to its
    // own start and then to the first outline's start, so the joining edges
    // are run both ways and cancel out.
    std::vector<Point> path;
    path.reserve(glyph.Points.size() + 2 * glyph.StrokeLengths.size());
    std::size_t next = 0;
    for (int length : glyph.StrokeLengths) {
        // Skipping empty outlines also avoids reading Points[next] when no points remain.
        if (length <= 0) continue;
        const Point start = glyph.Points[next];
        path.insert(path.end(), glyph.Points.begin() + static_cast<std::ptrdiff_t>(next),
                    glyph.Points.begin() + static_cast<std::ptrdiff_t>(next + static_cast<std::size_t>(length)));
        path.push_back(start);
        // False only for the first outline, whose path is exactly length + 1 long. Outlines of 3
        // and 4 points give a path of 4, then 10 points, within the reserved size.
        if (path.size() > static_cast<std::size_t>(length) + 1) path.push_back(path.front());
        next += static_cast<std::size_t>(length);
    }
    canvas.fillPolygon(path, kavro::gdi::FillMode::Winding);
}

void DrawFontText(kavro::gdi::Canvas& canvas, Tczcionka& font, double x, double y, std::string_view text) {
    font.MoveTo(x, y);
    std::int32_t line = 0;
    PixelGlyph glyph;
    for (char ch : FontTextCodes(text)) {
        if (ch == kCR) {
            // Each line is placed from the original x and y, since GetGlyph has moved the
            // insertion point.
            font.MoveToLine(x, y, ++line);
        } else if (ch != kLF && font.GetGlyph(static_cast<std::uint8_t>(ch), glyph)) {
            DrawGlyph(canvas, glyph, font.StrokeFont != 0);
        }
    }
}
