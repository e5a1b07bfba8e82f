/*
 * Turns the stroke contours of font characters into closed polygon elements and files them as
 * drawing blocks or list entries. ImportAll walks the ticked codes in ascending order and hands
 * each to ImportCharacter, which measures the ascent, gets the shapes from CharacterPolygons and
 * moves them into the destination. The converter's font and the tick array are the state kept
 * between calls; ticks survive an import, so running it twice imports twice.
 */
#include "rastereditor/glyphs/glyphimport.h"

#include <algorithm>
#include <cmath>

#include "platform/gdi/canvas.h"
#include "platform/text/codepage.h"
#include "rastereditor/drawing/blocks.h"
#include "rastereditor/drawing/shapes.h"

namespace kavro::glyphs {

std::vector<std::unique_ptr<rdraw::TSGElement>> CharacterPolygons(const TTTFToVectorConverter& converter,
                                                                  std::uint8_t code, int ascent) {
    std::vector<std::unique_ptr<rdraw::TSGElement>> out;
    const std::unique_ptr<TStrokeCollection> strokes = converter.GlyphStrokes(code);
    if (!strokes) return out;
    for (std::int32_t k = 0; k < strokes->StrokeCount(); ++k) {
        const std::int32_t start = strokes->StrokeStart(k), n = strokes->StrokeLength(k);
        std::vector<rdraw::TSGPoint> pts;
        StrokeRecord s;
        for (std::int32_t i = 0; i < n; ++i) {
            if (!strokes->GetPoint(start + i, s)) break;
            // Only the first stroke gives its start point; later ones add just their end, taking
            // each stroke to begin where the last one ended. Y is flipped here: with an ascent of
            // 90, a point 20 above the baseline lands at 1 + 90 - 20 = 71 and the baseline itself
            // at 91.
            if (i == 0) pts.push_back(rdraw::MakeSGPoint(1.0 + s.X1, 1.0 + ascent - s.Y1));
            pts.push_back(rdraw::MakeSGPoint(1.0 + s.X2, 1.0 + ascent - s.Y2));
        }
        // The contour closes back on its start; the polygon closes itself.
        if (pts.size() > 1 && pts.front().X == pts.back().X && pts.front().Y == pts.back().Y) pts.pop_back();
        // Tested after the repeated end point is dropped, so a contour A, B, A counts as two
        // points and is left out.
        if (pts.size() <= 2) continue;
        auto polygon = std::make_unique<rdraw::TSGPolygon>(static_cast<int>(pts.size()), true);
        polygon->BeginUpdate();
        polygon->Points.AddPoints(pts);
        polygon->EndUpdate();
        out.push_back(std::move(polygon));
    }
    return out;
}

int ImportAscent(const gdi::Font& font) {
    gdi::Font f = font;
    // The pixel height is cleared and the point size set, so the ascent is measured at the size
    // the converter's FSize uses, whatever size the caller's font has.
    f.height = 0;
    f.pointSize = kImportPoints;
    const std::unique_ptr<gdi::Canvas> canvas = gdi::Canvas::bitmap(1, 1);
    canvas->setFont(f);
    return canvas->textMetrics().ascent;
}

std::string CharacterText(std::uint8_t code) {
    const char byte = static_cast<char>(code);
    return text::toUtf8(std::string_view(&byte, 1), text::CodePage::Cp1250);
}

TGlyphImporter::TGlyphImporter() {
    gdi::Font f;
    f.family = "Arial";
    f.height = 35;
    f.charset = 1;
    converter_.SetFont(f);
    converter_.FSize = kImportPoints;
}

void TGlyphImporter::SetFont(const gdi::Font& font) {
    converter_.SetFont(font);
    ticks_.fill(false);
}

// Codes outside 33 to 255 read as unticked and SetTicked ignores them, which keeps the index
// within 0 to 222.
bool TGlyphImporter::Ticked(int code) const {
    return code >= kFirstCharacter && code <= kLastCharacter && ticks_[static_cast<std::size_t>(code - kFirstCharacter)];
}

void TGlyphImporter::SetTicked(int code, bool ticked) {
    if (code >= kFirstCharacter && code <= kLastCharacter) ticks_[static_cast<std::size_t>(code - kFirstCharacter)] = ticked;
}

void TGlyphImporter::SelectAll(bool ticked) { ticks_.fill(ticked); }

int TGlyphImporter::ImportCharacter(std::uint8_t code, rdraw::TSGBlocks* blocks, rdraw::TSGElementList* target) {
    std::vector<std::unique_ptr<rdraw::TSGElement>> polygons =
        CharacterPolygons(converter_, code, ImportAscent(converter_.Font()));
    const int n = static_cast<int>(polygons.size());
    // Leaving before a block is made keeps a character without outline from adding an empty block.
    if (n == 0) return 0;
    if (blocks) {
        auto block = std::make_unique<rdraw::TSGBlock>(blocks);
        // The plain pointer is taken before the move, because `block` is null once AddBlock has
        // been given it.
        rdraw::TSGBlock* b = block.get();
        blocks->AddBlock(std::move(block));
        for (auto& e : polygons) b->AddElement(std::move(e));
    } else if (target) {
        for (auto& e : polygons) target->Add(std::move(e));
    }
    return n;
}

std::string TGlyphImporter::ImportAll(rdraw::TSGBlocks* blocks, rdraw::TSGElementList* target) {
    std::string empty;
    for (int code = kFirstCharacter; code <= kLastCharacter; ++code) {
        if (!Ticked(code)) continue;
        if (ImportCharacter(static_cast<std::uint8_t>(code), blocks, target) > 0) continue;
        if (!empty.empty()) empty += ' ';
        empty += CharacterText(static_cast<std::uint8_t>(code));
    }
    if (empty.empty()) return {};
    return "These characters give no closed outline and were not imported: " + empty;
}

}  // namespace kavro::glyphs
