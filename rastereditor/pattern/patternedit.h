#pragma once
// The pattern editor without its window: the drawing preferences it paints
// with, the texts of its status bar, the picture's new size and the way an
// edited picture goes back into its line type.
#include <QImage>
#include <QPoint>
#include <optional>
#include <string>

#include "rastereditor/drawing/preferences.h"

namespace kavro::rdraw {
class TSGRasterLineTypes;
}

namespace kavro::rpattern {

// The largest side "Image Attributes" gives a pattern: a line type's runs
// are 16-bit and its rows one a pixel of the picture.
inline constexpr int kMaxPatternSide = 4096;

// Keeps the preferences' default brush, pen and font and sets those the
// pattern is painted with (solid black, pen width 0, font size 10); gives
// them back, brush first, when it goes.
class PatternPreferences {
public:
    explicit PatternPreferences(rdraw::TSGPreferences& prefs);
    ~PatternPreferences();
    PatternPreferences(const PatternPreferences&) = delete;
    PatternPreferences& operator=(const PatternPreferences&) = delete;

    void SetPenWhite(bool white);
    void SetBrushWhite(bool white);

private:
    rdraw::TSGPreferences& prefs_;
    rdraw::TSGBrush brush_;
    rdraw::TSGPen pen_;
    rdraw::TSGFont font_;
};

// "(x, y)": the world point truncated toward zero.
std::string PointerText(double wx, double wy);
// The picture's size: "%d x %d" when the editor opens, "%d X %d" after a crop.
std::string SizeText(int width, int height, bool afterCrop);
// "Origin : (x, y); Size (w x h)".
std::string SelectionText(QPoint origin, int width, int height);

// A typed side of the picture: a number truncated toward zero. The Polish
// message when it is not a number or gives no picture.
struct SideValue {
    int value = 0;
    std::string error;
};
SideValue ParsePatternSide(const std::string& text);

// The picture as a two-colour one of width x height: the old pixels at the
// upper left, every one that is not pure white set, the rest white.
QImage ResizedPattern(const QImage& picture, int width, int height);

// The edited picture becomes line type `index` and the list is written
// when it has a file name. False when there is no such line type.
// Throws kavro::fs::FsError when the file cannot be written; the line type then
// holds the edit.
bool StoreEditedLineType(rdraw::TSGRasterLineTypes& list, int index, const QImage& picture);

}  // namespace kavro::rpattern
