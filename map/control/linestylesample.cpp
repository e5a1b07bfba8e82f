/*
 * Paints a small picture of one line type in one colour into an off-screen canvas that the object
 * owns. Draw clears the canvas, resolves the line type against the line-style sets, then writes a
 * text, draws a plain line or hands the segment to the renderer. The renderer works on the same
 * canvas without a map table.
 */
#include "map/control/linestylesample.h"

#include <QImage>
#include <algorithm>

#include "map/render/trysuj.h"
#include "map/symbols/drawinglibraries.h"
#include "map/symbols/linestyles.h"
#include "map/symbols/symbollibrary.h"
#include "platform/gdi/canvas.h"

namespace kavro::mapwindow {

using kavro::gdi::Canvas;

LineStyleSample::LineStyleSample(int width, int height, int pixelsPerInch, int textDpi) {
    canvas_ = Canvas::bitmap(std::max(3, width), std::max(3, height), kavro::gdi::kWhite, textDpi > 0 ? textDpi : 96);
    const int ppi = pixelsPerInch > 0 ? pixelsPerInch : 96;
    renderer_ = std::make_unique<Trysuj>(canvas_.get(), nullptr, ppi, ppi, 0, TrysujOptions{});
    renderer_->SetScale(500);
}

LineStyleSample::~LineStyleSample() = default;

// The renderer gets the same span, because Draw picks the style and the renderer lays it out. The
// span owns nothing, so the caller's array must live as long as the sample draws from it. An empty
// span counts as given too.
void LineStyleSample::SetLineStyleSets(std::span<const LineStyleSet> sets) {
    sets_ = sets;
    setsGiven_ = true;
    renderer_->SetLineStyleSets(sets);
}

const QImage& LineStyleSample::Image() const { return *canvas_->image(); }
int LineStyleSample::Width() const { return canvas_->width(); }
int LineStyleSample::Height() const { return canvas_->height(); }

void LineStyleSample::Draw(std::int32_t lineType, std::int32_t colour, std::int32_t defaultColour, int scaleClass) {
    Canvas& cv = *canvas_;
    const int w = cv.width(), h = cv.height();
    cv.save();
    cv.setPenMode(kavro::gdi::PenMode::Copy);
    cv.setPenStyle(kavro::gdi::PenStyle::Solid);
    cv.setPenWidth(1);
    cv.setPenColour(kavro::gdi::kBlack);
    cv.setBrushStyle(kavro::gdi::BrushStyle::Solid);
    cv.setBrushColour(kavro::gdi::kWhite);
    cv.rectangle(0, 0, w, h);
    cv.setBrushStyle(kavro::gdi::BrushStyle::Clear);

    const std::span<const LineStyleSet> sets = setsGiven_ ? sets_ : LineStyleSets();
    const LineStyle32 s = ResolveLineType(static_cast<std::uint16_t>(lineType), scaleClass, sets);
    int style = s.Style;
    const LineStyleSet* set = s.Set < sets.size() ? &sets[s.Set] : nullptr;
    // Styles 0 and 1 need no set. With a LastStyleNo of 5, style 5 stays and style 6 becomes the
    // plain line.
    if (style >= 2 && (!set || style > set->LastStyleNo)) style = 1;

    const std::int32_t c = colour < 0 ? defaultColour : colour;
    cv.setPenColour(static_cast<kavro::gdi::Colour>(c) & 0xFFFFFFu);
    cv.setPenWidth(SymbolPenPixels(s.Width));
    // In an image of 100 by 20 the line lies at y = 10 and runs from x = 10 to x = 90.
    const int y = h / 2, x1 = h / 2, x2 = w - h / 2;
    if (style == 0) {
        kavro::gdi::Font f;
        f.family = "MS Sans Serif";
        f.pointSize = 10;
        cv.setFont(f);
        cv.setTextColour(kavro::gdi::kBlack);
        cv.setBackgroundMode(kavro::gdi::BackgroundMode::Transparent);
        cv.setTextAlign(kavro::gdi::align::Left | kavro::gdi::align::Top);
        cv.textOut(3, 3, "Domyślny");
    } else if (style == 1) {
        cv.moveTo(x1, y);
        cv.lineTo(x2, y);
    } else {
        double phase = 0;
        renderer_->DrawStyledSegment(static_cast<std::uint8_t>(style), s.Set, x1, y, x2, y, phase);
    }
    cv.restore();
}

}  // namespace kavro::mapwindow
