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

// The drawing-colour popup "Wybierz kolor": 63 fixed swatches, nine to a
// row, and the user swatch 0 beneath them. Swatch i (1 to 63) is
// Swatches()[i - 1].
inline constexpr int SwatchCount = 63;
inline constexpr int SwatchColumns = 9;
const std::array<Colour, SwatchCount>& Swatches();
// Swatch i, 0 to 63, 20 by 20 pixels.
PixelRect SwatchRect(int i);
// The popup's marking: every fixed swatch of the colour is down; when none
// is, the user swatch shows the colour and is down.
struct SwatchMarking {
    std::array<bool, SwatchCount + 1> Down{};
    Colour UserSquare = 0;
};
SwatchMarking MarkSwatches(Colour selected, Colour userSquare);

// What the popup's actions do to its result. The caller uses Selected only
// while Accepted holds; every action but the standard dialog ends the popup.
struct ColourPopupResult {
    Colour Selected = 0;
    bool Accepted = true;

    void Swatch(Colour c) { Selected = c; }
    void DefaultColour() { Selected = NoColour; }
    void CloseButton() { Accepted = false; }
    // Any key clears Accepted; only Esc closes. Returns whether it closes.
    bool Key(bool escape) {
        Accepted = false;
        return escape;
    }
    // Focus lost: closes, the result as it stands.
};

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

// The standard colour dialog's custom colours for as long as a picker lives:
// read from the registry when it is made, the slots that changed written
// back when it goes. `registryFile` (tests) names another file than the
// user's registry.
class CustomColourSlots {
public:
    explicit CustomColourSlots(std::string registryFile);
    ~CustomColourSlots();
    CustomColourSlots(const CustomColourSlots&) = delete;
    CustomColourSlots& operator=(const CustomColourSlots&) = delete;

private:
    std::string registryFile_;
    std::array<std::string, CustomColourCount> storedTexts_;
    std::array<unsigned, CustomColourCount> startColours_{};
};

// The colour box's item: no colour is a frame of `shadow` around an 8 by 8
// checker of `face` and `shadow`; a colour is a rectangle outlined in grey
// (128, 128, 128) and filled with it, on the box's colour.
void PaintColourSwatch(QPainter& painter, const QRect& item, Colour active, const QColor& boxColour,
                       const QColor& face, const QColor& shadow);

}  // namespace kavro::colorpicker
