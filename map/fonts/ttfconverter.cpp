/*
 * Turns the outline of one character into straight stroke records with integer coordinates.
 * GlyphStrokes maps the code to a Unicode code point, fetches the outline from a font file or by
 * face name, and passes it to FlattenOutline. That function feeds each contour to a Flattener,
 * which cuts curves into equal steps of t and numbers the contours as it adds records. Any stage
 * that yields nothing makes GlyphStrokes return null.
 */
#include "map/fonts/ttfconverter.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>

#include "map/graphics/graphics.h"
#include "platform/gdi/glyph.h"
#include "platform/text/codepage.h"

namespace {

using kavro::gdi::OutlinePoint;
using kavro::gdi::OutlineSegment;

// The Unicode code point of a code page 1250 byte; nullopt for bytes the code
// page leaves undefined.
std::optional<char32_t> cp1250CodePoint(std::uint32_t code) {
    if (code < 0x80) return static_cast<char32_t>(code);
    if (code > 0xFF) return std::nullopt;
    const char byte = static_cast<char>(code);
    const std::string utf8 = kavro::text::toUtf8(std::string_view(&byte, 1), kavro::text::CodePage::Cp1250);
    // One character of two or three UTF-8 bytes.
    const auto* u = reinterpret_cast<const unsigned char*>(utf8.data());
    // Ą is the bytes C4 84: 4 << 6 | 4 = 0x104. The euro sign is E2 82 AC: 0x2000 | 0x80 | 0x2C =
    // 0x20AC.
    char32_t cp;
    if (utf8.size() == 2) cp = ((u[0] & 0x1Fu) << 6) | (u[1] & 0x3Fu);
    else if (utf8.size() == 3) cp = ((u[0] & 0x0Fu) << 12) | ((u[1] & 0x3Fu) << 6) | (u[2] & 0x3Fu);
    else return std::nullopt;
    if (cp == 0xFFFD) return std::nullopt;
    return cp;
}

// Calls must come as beginContour, then the segments in order, then endContour, because each
// segment starts at the point where the last one ended. It keeps a reference to the collection,
// which has to outlive it.
class Flattener {
public:
    Flattener(TStrokeCollection& out, std::int32_t precision) : out_(out), precision_(precision) {}

    void beginContour(OutlinePoint start) {
        start_ = current_ = start;
        added_ = false;
    }
    void lineTo(OutlinePoint p) {
        add(current_, p);
        current_ = p;
    }
    // The point at t of a quadratic (b: control) or cubic (b, c: controls) curve.
    void quadraticTo(OutlinePoint b, OutlinePoint c) {
        // The start is copied because curve() moves current_ at every step, while the formula
        // needs the original point throughout.
        const OutlinePoint a = current_;
        curve([&](double t) {
            return OutlinePoint{a.x + t * t * (a.x - 2 * b.x + c.x) + t * (2 * b.x - 2 * a.x),
                                a.y + t * t * (a.y - 2 * b.y + c.y) + t * (2 * b.y - 2 * a.y)};
        });
    }
    void cubicTo(OutlinePoint b, OutlinePoint c, OutlinePoint d) {
        const OutlinePoint a = current_;
        curve([&](double t) {
            const double s = 1 - t;
            const double k0 = s * s * s, k1 = 3 * s * s * t, k2 = 3 * s * t * t, k3 = t * t * t;
            return OutlinePoint{k0 * a.x + k1 * b.x + k2 * c.x + k3 * d.x, k0 * a.y + k1 * b.y + k2 * c.y + k3 * d.y};
        });
    }
    void endContour() {
        add(current_, start_);
        // A contour that added no record keeps its number for the next one; TStrokeCollection::Add
        // throws when a number is skipped.
        if (added_) ++contour_;
    }

private:
    // t = step, 2 step, ... up to 1; a t above 1 - step / 2 is taken as 1, so
    // the curve always ends exactly at its end point.
    template <typename At>
    void curve(At at) {
        // For precision 4, t is 0.25, 0.5, 0.75 and 1, so a curve makes precision_ steps.
        const double step = 1.0 / precision_;
        for (std::int32_t i = 1;; ++i) {
            double t = i * step;
            if (t > 1.0 - step / 2) t = 1.0;
            const OutlinePoint p = at(t);
            add(current_, p);
            current_ = p;
            if (t == 1.0) break;
        }
    }

    void add(OutlinePoint p1, OutlinePoint p2) {
        // The comparison is made before rounding: two different points that round to the same
        // pixel still give a record, of length zero.
        if (p1 == p2) return;
        out_.Add(StrokeRecord{contour_, RoundToInt(p1.x), RoundToInt(p1.y), RoundToInt(p2.x), RoundToInt(p2.y)});
        added_ = true;
    }

    TStrokeCollection& out_;
    std::int32_t precision_;
    std::int32_t contour_ = 0;
    bool added_ = false;
    OutlinePoint start_, current_;
};

}  // namespace

TTTFToVectorConverter::TTTFToVectorConverter() {
    font_.family = "Arial";
    font_.height = 0;
    font_.pointSize = 28;
}

void TTTFToVectorConverter::SetPrecision(std::int32_t precision) {
    if (precision >= 1 && precision <= 100) precision_ = precision;
}

std::unique_ptr<TStrokeCollection> TTTFToVectorConverter::GlyphStrokes(std::uint32_t code) const {
    std::optional<char32_t> cp;
    if (UNICODE) {
        if (code <= 0x10FFFF) cp = static_cast<char32_t>(code);
    } else {
        cp = cp1250CodePoint(code);
    }
    if (!cp || *cp == 0) return nullptr;

    const double pixelsPerEm = std::round(FSize * 96.0 / 72.0);
    if (!(pixelsPerEm > 0)) return nullptr;
    // A font file, once set, takes precedence over the face in font_.
    const std::optional<kavro::gdi::GlyphOutline> outline =
        fontFile_.empty() ? kavro::gdi::glyphOutline(font_, *cp, pixelsPerEm)
                          : kavro::gdi::glyphOutlineFromFile(fontFile_, *cp, pixelsPerEm);
    if (!outline || !outline->hasOutline()) return nullptr;

    auto strokes = std::make_unique<TStrokeCollection>();
    FlattenOutline(*outline, precision_, *strokes);
    // An outline whose segments all have zero length leaves no records; callers get null for it
    // too, never an empty collection.
    if (strokes->Count() == 0) return nullptr;
    return strokes;
}

void FlattenOutline(const kavro::gdi::GlyphOutline& outline, std::int32_t precision, TStrokeCollection& out) {
    out.Clear();
    // Unlike SetPrecision, which ignores a value out of range, this clamps it: 0 becomes 1 and 500
    // becomes 100, so the division by the precision is always defined.
    Flattener flat(out, std::clamp<std::int32_t>(precision, 1, 100));
    for (const kavro::gdi::OutlineContour& contour : outline.contours) {
        flat.beginContour(contour.start);
        for (const OutlineSegment& s : contour.segments) {
            switch (s.kind) {
                case OutlineSegment::Kind::Line: flat.lineTo(s.end); break;
                case OutlineSegment::Kind::Quadratic: flat.quadraticTo(s.control1, s.end); break;
                case OutlineSegment::Kind::Cubic: flat.cubicTo(s.control1, s.control2, s.end); break;
            }
        }
        flat.endContour();
    }
}
