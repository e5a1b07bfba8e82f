#pragma once
// The colour picker's logic without widgets: the palette and where its
// buttons sit, which button shows the current colour, where the picker opens
// beside its colour box, the standard dialog's custom colours in the registry,
// and the swatch that a colour box draws.
#include <array>
#include <optional>
#include <string>

#include "platform/gdi/canvas.h"
#include "shell/dialogs/pixelgeometry.h"

class QColor;
class QPainter;
class QRect;

namespace kavro::registry {
class Registry;
}

namespace kavro::colorpicker {

using Colour = kavro::gdi::Colour;  // 0x00BBGGRR
// No colour: the box's "Kolor domyślny".
inline constexpr Colour NoColour = 0x1FFFFFFF;

inline constexpr int PaletteRows = 7;
inline constexpr int PaletteColumns = 8;
inline constexpr int PaletteSize = PaletteRows * PaletteColumns;
inline constexpr PixelSize PickerClientSize{173, 202};

// Row by row from the top.
const std::array<Colour, PaletteSize>& Palette();
// The palette button of row r and column c, 20 by 20 pixels.
PixelRect PaletteButtonRect(int row, int column);
PixelRect UserButtonRect();
// The standard-dialog button, for a picker `pickerWidth` wide.
PixelRect OtherButtonRect(int pickerWidth);

// Which buttons are down for the current colour: the palette buttons of that
// colour; when there is none, the user-colour button, which then shows the
// colour. No colour marks nothing and leaves the user colour as it is.
struct Marking {
    std::array<bool, PaletteSize> PaletteDown{};
    bool UserDown = false;
    Colour UserSquare = 0;
};
Marking MarkColour(Colour current, Colour userSquare);

// Where the picker's top-left corner goes for a box at `box` on `screen`
// (screen coordinates): below the box, moved left to end at the screen's
// right edge, or above the box when it would pass the bottom edge.
PixelPoint PickerPosition(const PixelRect& box, PixelSize picker, const PixelRect& screen);

// The registry key of the standard dialog's sixteen custom colours, under the
// current user, with the values "ColorA" to "ColorP".
inline constexpr const char* CustomColoursKey = "RtColorPicker\\CustomColors";
inline constexpr int CustomColourCount = 16;
std::string CustomColourName(int slot);
// A custom colour is kept as the six hex digits of its colour value; an
// empty or unreadable text is an unused slot.
std::string CustomColourText(Colour c);
std::optional<Colour> ParseCustomColourText(const std::string& text);
std::array<std::string, CustomColourCount> ReadCustomColourTexts(const kavro::registry::Registry& registry);
bool WriteCustomColourTexts(kavro::registry::Registry& registry,
                            const std::array<std::string, CustomColourCount>& texts);

// The colour box's item: no colour is a frame of `shadow` around an 8 by 8
// checker of `face` and `shadow`; a colour is a rectangle outlined in grey
// (128, 128, 128) and filled with it, on the box's colour.
void PaintColourSwatch(QPainter& painter, const QRect& item, Colour active, const QColor& boxColour,
                       const QColor& face, const QColor& shadow);

}  // namespace kavro::colorpicker
