#pragma once
// The point label dialog "Opis punktu" and the panel settings without their
// widgets: the values they are filled from, what each mode enables, and what
// OK gives back.
#include <cstdint>
#include <string>
#include <vector>

#include "settings/optiondefaults.h"

namespace kavro::mapwindow {

// The settings of labels written as map texts.
struct LabelTextParameters {
    std::string FontName;
    double Height = 2.5;
    bool Set = false;
    std::uint8_t Style = 0;     // 1 bold, 2 italic, 4 underline, 16 masking
    // 0 "Stara", 1 "Automatyczna", 2 "Kasuj", 3 Dodaj "obok" or "pod", 4 no
    // choice (the group disabled)
    std::uint8_t Position = 0;
    bool AgainstGrid = false;
    std::uint8_t NumberMode = 0;
    char Separator = '.';
    std::int32_t Characters = 0;
    bool Beside = true;  // with position 3: Dodaj "obok" (true) or "pod"
};

// Everything the dialog takes and gives back.
struct PointLabelValues {
    LabelTextParameters Text;
    std::uint8_t Content = 1;  // 1 number, 2 code, 4 X, 8 Y, 16 H
    std::int32_t Colour = 0;
    std::uint8_t HDecimals = kavro::options::defaults::HDecimals;
    std::uint8_t XYDecimals = kavro::options::defaults::XYDecimals;
    bool Shown = false;
    double LabelSize = kavro::options::defaults::ScreenLabelSize;  // of the options
    // the options' flag behind "Wszystkie numery" (shown inverted)
    bool SelectiveNumbers = kavro::options::defaults::SelectiveNumbers;
};

class PointLabelModel {
public:
    // `fonts`: the font box's entries; `darkBackground` of the map display.
    PointLabelModel(const PointLabelValues& values, std::vector<std::string> fonts, bool darkBackground);

    // "podgląd opisu" (true, the state at opening) or "opis jako tekst".
    bool Preview = true;
    bool DisplayEnabled() const { return Preview; }
    bool TextEnabled() const { return !Preview; }
    bool CodeEnabled() const { return Preview; }
    // The sample: its background and the colour its text is shown in.
    std::int32_t SampleBackground() const { return dark_ ? 0 : 0xFFFFFF; }
    std::int32_t SampleColour() const;

    // OK: 0 refused (focus on "Rozmiar :"), 1 preview, 2 labels as texts;
    // `out` then holds the values.
    int Accept(PointLabelValues& out) const;

    std::vector<std::string> Fonts;
    int FontIndex = -1;
    std::string SizeText;         // "Rozmiar :"
    bool Italic = false, Bold = false, Underline = false, Masking = false;
    int Position = 0;             // starts at "Stara" whatever the record says
    bool AgainstGrid = false;
    bool Shown = false;
    std::uint8_t Content = 1;
    bool AllNumbers = true;
    int NumberMode = 0;
    std::string SeparatorText;
    std::int32_t Characters = 0;
    double LabelSize = kavro::options::defaults::ScreenLabelSize;
    int HDecimals = kavro::options::defaults::HDecimals, XYDecimals = kavro::options::defaults::XYDecimals;
    std::int32_t Colour = 0;

private:
    PointLabelValues in_;
    bool dark_;
};

// The three panels of the map window: a click on a box that would leave all
// three hidden checks it again.
class PanelSettingsModel {
public:
    PanelSettingsModel(bool p1, bool p2, bool p3) : Panels{p1, p2, p3}, in_{p1, p2, p3} {}
    void Click(int panel, bool checked);
    // OK: true when a flag differs from what was passed.
    bool Changed() const { return Panels[0] != in_[0] || Panels[1] != in_[1] || Panels[2] != in_[2]; }
    bool Panels[3];

private:
    bool in_[3];
};

}  // namespace kavro::mapwindow
