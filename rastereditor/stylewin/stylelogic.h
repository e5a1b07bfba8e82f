#pragma once
// What the style, image and text windows decide without their widgets: the
// brush buttons of each style, typed numbers, the font list, the text
// element's controls and the raster line type buttons.
#include <QImage>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "rastereditor/drawing/preferences.h"
#include "rastereditor/drawing/shapes.h"
#include "rastereditor/drawing/styles.h"

class QWidget;

namespace kavro::rdraw {
class TSGGraphicsTransformer;
}

namespace kavro::stylewin {

// The named strings of the windows; without a language file the name itself.
std::string LanguageString(std::string_view name);

// The brush page's buttons for a brush style.
struct BrushButtons {
    bool Color = false, MidColor = false, ToColor = false, DontUse = false, Transparent = false;
    bool Define = false;          // "&Define ...": style 16 only
    std::string ColorCaption;     // language string names; empty keeps the caption
    std::string ToColorCaption;
};
BrushButtons BrushButtonsFor(int style);

// A typed number ('.' or ',' as the separator, blanks around it ignored);
// nullopt for anything else, the empty text included.
std::optional<double> ParseNumber(std::string_view text);
// The shortest text that reads back as the same double.
std::string ShortestDecimal(double v);
// "<text>" nie jest liczbą.
std::string NotANumberMessage(std::string_view text);

// Pen-style items: the seven built-in styles, then one a raster line type.
inline constexpr int kBuiltInPenStyles = 7;
inline constexpr int kBrushStyleCount = 105;
int PenStyleItemCount();
// Width list items "0" to "20".
inline constexpr int kWidthItems = 21;
// The width list's item for a pen width: rounded, ties to even, clamped.
int WidthItemOf(double width);

// "Zastosuj": the edited pen and brush into the preferences, the one of the
// page in front last.
void ApplyToPreferences(const rdraw::TSGPen* pen, const rdraw::TSGBrush* brush, bool brushPageInFront,
                        rdraw::TSGPreferences& prefs);

// The families the font lists offer: the installed scalable families of the
// font table, sorted, each once.
QStringList OfferedFontFamilies();
// The entry of `families` that shows `face`: itself, else the family that
// stands in for it, else "Arial"; -1 when none is listed.
int FontEntryFor(const QStringList& families, const std::string& face);

// The text window's controls.
struct TextControls {
    std::string Face;
    std::string Size;  // points, as typed
    bool Bold = false, Italic = false, Underline = false;
    std::uint32_t Colour = 0;
    std::string Text;
    int Horz = 1;  // 0 left, 1 centre, 2 right
    int Vert = 1;  // 0 top, 1 centre, 2 bottom
};
TextControls ReadTextControls(const rdraw::TSGText& text, const rdraw::TSGGraphicsTransformer& t);
// The size box's points: an integer as typed, 8 for another number,
// nullopt for a text that is not a number.
std::optional<int> SizeInPoints(std::string_view typed);
// The controls into the element (sizes as SizeInPoints, trailing line breaks
// dropped) inside one update; false, the element untouched, when the size is
// not a number.
bool ApplyTextControls(rdraw::TSGText& text, const TextControls& c, const rdraw::TSGGraphicsTransformer& t);

// The raster line type buttons on the pen-style list's item `item`.
// "&Delete": true when a line type was removed (`confirm` asked first).
bool DeleteLineTypeItem(int item, const std::function<bool()>& confirm);
// "&Add From Bitmap...": a line type from the picture; false for a null one.
bool AddLineTypeFromBitmap(const QImage& bitmap);
// The pattern editor that "&Edit..." opens: edits the picture in place and
// tells whether the changes are to be kept.
using PatternEditorOpener = std::function<bool(QImage& picture, QWidget* parent)>;
void SetPatternEditorOpener(PatternEditorOpener opener);
const PatternEditorOpener& CurrentPatternEditorOpener();
// "&Edit...": the line type's picture through `edit`; true when the line
// type took the edited picture.
bool EditLineTypeItem(int item, const std::function<bool(QImage&)>& edit);

}  // namespace kavro::stylewin
