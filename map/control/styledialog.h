#pragma once
// The style dialogs without their widgets: the line style of a layer or of
// the drawing tools ("Styl linii"), the fill pattern list ("Ustawianie
// stylu") and the font change of many map texts at once ("Czcionka").
#include <algorithm>
#include <cstdint>
#include <span>
#include <string>

#include "map/symbols/linestyles.h"

class Ttabele;

namespace kavro::mapwindow {

// The pattern list's entries: 0 "BRAK", 1 the empty frame (code 8), 2..8
// codes 1..7.
int PatternEntryOfCode(int code);
int PatternCodeOfEntry(int entry);
inline constexpr int kPatternEntries = 9;

// "Styl linii": the style number, width class and colour chosen from a
// starting line type and colour, with the layer's as defaults.
class LineStyleModel {
public:
    // The codes are expanded against `sets` (for scale class 1).
    LineStyleModel(std::uint16_t lineType, std::int32_t colour, std::int32_t defaultColour,
                   std::uint16_t defaultLineType, std::span<const LineStyleSet> sets);

    int Style() const { return style_.Style; }
    int WidthClass() const { return style_.Width; }
    std::int32_t Colour() const { return colour_; }
    void SetStyle(int style) { style_.Style = static_cast<std::uint8_t>(std::clamp(style, 0, 255)); }
    void SetWidthClass(int width) { style_.Width = static_cast<std::uint8_t>(std::clamp(width, 0, 6)); }
    void SetColour(std::int32_t colour) { colour_ = colour; }
    // The style picker's choice; its width class is the one kept here.
    void SetLineStyle(LineStyle32 style) {
        const std::uint8_t width = style_.Width;
        style_ = style;
        style_.Width = width;
    }
    LineStyle32 Current() const { return style_; }
    LineStyle32 Default() const { return default_; }
    // Style 0 shows "Domyślny"; the example then draws the layer's line type.
    bool ShowsDefault() const { return style_.Style == 0; }
    LineStyle32 ExampleStyle() const;
    // OK: the line type packed back, the colour -1 when it is the layer's.
    void Accept(std::uint16_t& lineType, std::int32_t& colour) const;

private:
    LineStyle32 style_, default_;
    std::int32_t colour_, defaultColour_;
};

// "Czcionka": what changes in the texts; every field at its opening state
// changes nothing.
struct TextFontChange {
    std::string FontName;        // empty: each text keeps its font ("????????")
    std::string SizeText;        // empty or unreadable: heights stay
    std::uint8_t SetMask = 0;    // style bits added
    std::uint8_t ClearMask = 0;  // style bits taken off
    bool EditableLayerOnly = true;       // "na warstwie edytowalnej", else "w całej mapie"
    enum class Orientation : std::uint8_t { Keep, ToFrame, ToGrid } Orient = Orientation::Keep;
    bool ChangeAngle = false;    // "zmień na:"
    double Angle = 0;            // degrees
};

// The three-state boxes and the line radios as masks: a checked box sets its
// bit, a cleared one clears it, a grey one leaves it; "=====" sets 8,
// "---------" clears it, "?????" leaves it.
enum class TriState : std::uint8_t { Grey, Checked, Cleared };
void StyleMasks(TriState italic, TriState bold, TriState underline, TriState masking, int lineChoice,
                std::uint8_t& setMask, std::uint8_t& clearMask);

// Applies the change to the map's texts in one transaction; true when at
// least one text was written. `widthRatio`: the options' width over height.
bool ApplyTextFontChange(Ttabele& table, const TextFontChange& change, double widthRatio);

}  // namespace kavro::mapwindow
