/*
 * Holds the tables behind the preferences window's spin boxes and style lists, and paints the
 * items of those lists. A row of the spin box table ties a caption and a range to a member
 * pointer, so the same code can read or write whichever preference the row names. The painters
 * size the name column by measuring a fixed name in the canvas's current font, so the font must be
 * set before they run. They put back the pen and brush they change, but not the text colour,
 * background mode or alignment.
 */
#include "rastereditor/drawprefs/prefsitems.h"

#include <algorithm>

namespace kavro::rdrawprefs {

namespace prefsitems_detail {

using P = rdraw::TSGPreferences;

// The row order is also the index order of the window's Spins array, which has seven slots, so a
// row added here needs a slot there.
constexpr SpinField kFields[] = {
    {"Control Points &Width :", 0, 50, &P::ControlPointsWidth},
    {"&Segment curve, Bezier number of points :", 10, 500, &P::SegmentCurvePoints},
    {"&Segment curve, Arcs number of points:", 10, 500, &P::ArcSegs},
    {"&Segment curve, Ellipse number of points:", 10, 500, &P::EllipseSegs},
    {"&Click Element Separation (Pixels) :", 0, 50, &P::ApertureWidth},
    {"&Alpha Channel for Images (0 - 255) :", 0, 255, &P::AlphaChannel},
    {"&Current Block Height (Pixels) :", 0, 50, &P::CurrentBlockHeight},
};

constexpr const char* kPenNames[kPenStyleCount] = {"Solid", "Dash", "Dot", "Dash Dot", "Dash Dot Dot", "Clear",
                                                   "Inside Frame"};
constexpr const char* kBrushNames[kBrushStyleCount] = {"Solid",     "Clear",     "Horizontal", "Vertical",
                                                       "FDiagonal", "BDiagonal", "Cross",      "DiagCross"};

// The name right-aligned in the column, vertically centred in the item.
void WriteName(gdi::Canvas& canvas, const gdi::Rect& item, int columnRight, const char* name, gdi::Colour text) {
    canvas.setTextColour(text);
    canvas.setBackgroundMode(gdi::BackgroundMode::Transparent);
    const gdi::Size s = canvas.textExtent(name);
    // With right alignment the x given to textOut is the text's right edge, so names of any length
    // end at the column.
    canvas.setTextAlign(gdi::align::Right | gdi::align::Top);
    // Half the spare height goes above the text: in an item 26 high, text 14 high starts 6 below
    // the top.
    canvas.textOut(columnRight, item.top + (item.bottom - item.top - s.cy) / 2, name);
}

}  // namespace prefsitems_detail

using namespace prefsitems_detail;

std::span<const SpinField> SpinFields() { return kFields; }

const SpinField* FieldOf(std::int32_t rdraw::TSGPreferences::*preference) {
    for (const SpinField& f : kFields)
        if (f.preference == preference) return &f;
    return nullptr;
}

// Limits in 64 bits before narrowing to int: for the range 0 to 50, -5000000000 gives 0 and 80
// gives 50.
int Limited(const SpinField& f, std::int64_t value) {
    return static_cast<int>(std::clamp<std::int64_t>(value, f.minimum, f.maximum));
}

const char* PenStyleName(int style) { return style >= 0 && style < kPenStyleCount ? kPenNames[style] : ""; }

const char* BrushStyleName(int style) { return style >= 0 && style < kBrushStyleCount ? kBrushNames[style] : ""; }

void DrawPenStyleItem(gdi::Canvas& canvas, const gdi::Rect& item, int style, gdi::Colour background,
                      gdi::Colour text) {
    canvas.fillSolidRect(item, background);
    const int column = item.left + canvas.textExtent("Dash Dot Dot").cx;
    WriteName(canvas, item, column, PenStyleName(style), text);
    const gdi::Pen saved = canvas.pen();
    // A number outside the table draws as the nearest style, 9 as 6 for instance, while its name
    // stays empty.
    canvas.setPen(gdi::Pen{text, 1, static_cast<gdi::PenStyle>(std::clamp(style, 0, kPenStyleCount - 1)),
                           gdi::PenMode::Copy});
    const int middle = item.top + (item.bottom - item.top) / 2;
    canvas.moveTo(column + 5, middle);
    canvas.lineTo(item.right - 5, middle);
    canvas.setPen(saved);
}

void DrawBrushStyleItem(gdi::Canvas& canvas, const gdi::Rect& item, int style, gdi::Colour background,
                        gdi::Colour text) {
    canvas.fillSolidRect(item, background);
    const int column = item.left + canvas.textExtent("BDiagonal").cx + 4;
    WriteName(canvas, item, column, BrushStyleName(style), text);
    const gdi::Pen savedPen = canvas.pen();
    const gdi::Brush savedBrush = canvas.brush();
    canvas.setBrush(gdi::Brush::hatch(static_cast<gdi::BrushStyle>(std::clamp(style, 0, kBrushStyleCount - 1)),
                                      gdi::kBlack));
    canvas.setPen(gdi::Pen{gdi::kBlack, 1, gdi::PenStyle::Solid, gdi::PenMode::Copy});
    // The right and bottom edges are exclusive: in an item 200 by 26 the frame's last column is
    // 194 and its last row 23.
    canvas.rectangle(column + 5, item.top + 2, item.right - 5, item.bottom - 2);
    canvas.setPen(savedPen);
    canvas.setBrush(savedBrush);
}

}  // namespace kavro::rdrawprefs
