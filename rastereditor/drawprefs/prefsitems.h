#pragma once
// The drawing preferences window without its widgets: the spin boxes with
// their ranges and preferences, and the items of its two style lists.
#include <cstdint>
#include <span>

#include "platform/gdi/canvas.h"
#include "rastereditor/drawing/preferences.h"

namespace kavro::rdrawprefs {

// One integer spin box of the window.
struct SpinField {
    const char* caption;
    int minimum, maximum;
    std::int32_t rdraw::TSGPreferences::*preference;
};

// The spin boxes over integer preferences, in the window's order from the top.
std::span<const SpinField> SpinFields();
// The field of a preference, or null.
const SpinField* FieldOf(std::int32_t rdraw::TSGPreferences::*preference);

// A value shown in a box of that range: the nearest end when outside it.
int Limited(const SpinField& f, std::int64_t value);

inline constexpr int kPenStyleCount = 7;
inline constexpr int kBrushStyleCount = 8;
// Names of the platform pen styles 0 .. 6 and brush styles 0 .. 7.
const char* PenStyleName(int style);
const char* BrushStyleName(int style);

// The pen style list's item: the name right-aligned in a column as wide as
// "Dash Dot Dot", then a line of the style across the rest of the item.
void DrawPenStyleItem(gdi::Canvas& canvas, const gdi::Rect& item, int style, gdi::Colour background,
                      gdi::Colour text);
// The brush style list's item: the name in a column as wide as "BDiagonal"
// and 4 pixels, then a black rectangle filled in the style.
void DrawBrushStyleItem(gdi::Canvas& canvas, const gdi::Rect& item, int style, gdi::Colour background,
                        gdi::Colour text);

}  // namespace kavro::rdrawprefs
