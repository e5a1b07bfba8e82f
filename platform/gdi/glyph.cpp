/*
 * Turns a character into a glyph outline through FreeType. Both public functions take a face from
 * one process-wide cache and pass it to outlineOf, which loads the glyph in design units, slants
 * or thickens it on request and has FreeType walk its contours. The walk calls moveTo, lineTo,
 * conicTo and cubicTo, which append scaled points to the GlyphOutline through a Decomposer. Each
 * load overwrites the face's single glyph slot, so calls that share a face must not overlap.
 */
#include "platform/gdi/glyph.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <map>
#include <utility>

namespace kavro::gdi {

namespace {

// The FreeType library and the faces opened so far, for the process.
class Faces {
public:
    ~Faces() {
        // Faces go before the library, since FT_Done_FreeType also destroys the faces still open
        // in it.
        for (auto& [key, face] : faces_)
            if (face) FT_Done_Face(face);
        if (lib_) FT_Done_FreeType(lib_);
    }
    // The cache keeps ownership of the face it returns, so callers must not release it; null means
    // there is no usable scalable face.
    FT_Face get(const std::string& path, int index) {
        if (!lib_ && FT_Init_FreeType(&lib_) != 0) {
            lib_ = nullptr;
            return nullptr;
        }
        auto key = std::make_pair(path, index);
        auto it = faces_.find(key);
        if (it != faces_.end()) return it->second;
        FT_Face face = nullptr;
        if (FT_New_Face(lib_, path.c_str(), index, &face) != 0) face = nullptr;
        if (face && !FT_IS_SCALABLE(face)) {
            FT_Done_Face(face);
            face = nullptr;
        }
        // Failures are stored as null too, so a missing or bitmap-only file is tried once, not for
        // every character.
        faces_[key] = face;
        return face;
    }

private:
    FT_Library lib_ = nullptr;
    std::map<std::pair<std::string, int>, FT_Face> faces_;
};

Faces& faces() {
    static Faces f;
    return f;
}

struct Decomposer {
    GlyphOutline* out;
    double scale;
    OutlinePoint at(const FT_Vector* v) const {
        return {static_cast<double>(v->x) * scale, static_cast<double>(v->y) * scale};
    }
    // Needs at least one contour in out, which lineTo checks before calling it.
    OutlinePoint current() const {
        const OutlineContour& c = out->contours.back();
        return c.segments.empty() ? c.start : c.segments.back().end;
    }
};

int moveTo(const FT_Vector* to, void* user) {
    auto* d = static_cast<Decomposer*>(user);
    OutlineContour c;
    c.start = d->at(to);
    d->out->contours.push_back(std::move(c));
    return 0;
}

int lineTo(const FT_Vector* to, void* user) {
    auto* d = static_cast<Decomposer*>(user);
    // A nonzero return stops FT_Outline_Decompose, and outlineOf then gives nullopt.
    if (d->out->contours.empty()) return 1;
    OutlinePoint p = d->at(to);
    if (p == d->current()) return 0;  // FreeType closes contours with a line that may have no length
    OutlineSegment s;
    s.kind = OutlineSegment::Kind::Line;
    s.end = p;
    d->out->contours.back().segments.push_back(s);
    return 0;
}

int conicTo(const FT_Vector* control, const FT_Vector* to, void* user) {
    auto* d = static_cast<Decomposer*>(user);
    if (d->out->contours.empty()) return 1;
    OutlineSegment s;
    s.kind = OutlineSegment::Kind::Quadratic;
    s.control1 = d->at(control);
    s.end = d->at(to);
    d->out->contours.back().segments.push_back(s);
    return 0;
}

int cubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
    auto* d = static_cast<Decomposer*>(user);
    if (d->out->contours.empty()) return 1;
    OutlineSegment s;
    s.kind = OutlineSegment::Kind::Cubic;
    s.control1 = d->at(c1);
    s.control2 = d->at(c2);
    s.end = d->at(to);
    d->out->contours.back().segments.push_back(s);
    return 0;
}

std::optional<GlyphOutline> outlineOf(FT_Face face, char32_t code, double pixelsPerEm, bool embolden, bool slant) {
    if (!face) return std::nullopt;
    FT_UInt index = FT_Get_Char_Index(face, static_cast<FT_ULong>(code));
    // Index 0 is the font's missing-glyph box, which must not pass for the character.
    if (index == 0) return std::nullopt;
    if (FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) return std::nullopt;
    FT_GlyphSlot slot = face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return std::nullopt;
    const double units = face->units_per_EM > 0 ? face->units_per_EM : 1000;
    double advance = static_cast<double>(slot->metrics.horiAdvance);
    if (slant) {
        // x gains about 0.213 y: a point 1000 units up moves some 213 to the right, while the
        // baseline, and so the advance, stays put.
        FT_Matrix shear{0x10000, 0x0366A, 0, 0x10000};  // about 12 degrees
        FT_Outline_Transform(&slot->outline, &shear);
    }
    if (embolden) {
        // Still in design units, so the weight grows with the em: 2048 / 24 is cut to 85, and the
        // advance widens by the same 85.
        auto strength = static_cast<FT_Pos>(units / 24.0);
        FT_Outline_EmboldenXY(&slot->outline, strength, strength);
        advance += static_cast<double>(strength);
    }
    GlyphOutline out;
    // With 2048 units and pixelsPerEm 16 the scale is 1/128, so an advance of 1024 becomes 8.
    const double scale = pixelsPerEm > 0 ? pixelsPerEm / units : 1.0;
    out.unitsPerEm = pixelsPerEm > 0 ? pixelsPerEm : units;
    out.advance = advance * scale;
    out.glyphIndex = index;
    Decomposer d{&out, scale};
    FT_Outline_Funcs funcs{};
    funcs.move_to = moveTo;
    funcs.line_to = lineTo;
    funcs.conic_to = conicTo;
    funcs.cubic_to = cubicTo;
    // A glyph without contours skips the walk and still returns its advance.
    if (slot->outline.n_contours > 0 && FT_Outline_Decompose(&slot->outline, &funcs, &d) != 0) return std::nullopt;
    // Contours that lost every segment (single points) are no outline.
    std::erase_if(out.contours, [](const OutlineContour& c) { return c.segments.empty(); });
    // Every contour ends where it starts.
    for (OutlineContour& c : out.contours) {
        // back() relies on the empty contours being erased above. The added segment keeps its
        // default kind, Line.
        if (!(c.segments.back().end == c.start)) {
            OutlineSegment s;
            s.end = c.start;
            c.segments.push_back(s);
        }
    }
    return out;
}

}  // namespace

std::optional<GlyphOutline> glyphOutline(const Font& font, char32_t code, double pixelsPerEm) {
    std::optional<FontFile> file = findFontFile(font);
    if (!file) return std::nullopt;
    FT_Face face = faces().get(file->path, file->faceIndex);
    return outlineOf(face, code, pixelsPerEm, font.bold && !file->isBold, font.italic && !file->isItalic);
}

std::optional<GlyphOutline> glyphOutlineFromFile(const std::string& path, char32_t code, double pixelsPerEm,
                                                 int faceIndex) {
    return outlineOf(faces().get(path, faceIndex), code, pixelsPerEm, false, false);
}

}  // namespace kavro::gdi
