/*
 * Moves label settings from a value record into editable dialog fields and back. The constructor
 * unpacks the record, turning style bits into flags and the height into text, and keeps a copy of
 * it; Accept starts from that copy and lays the edited fields over it. The panel model keeps at
 * least one panel shown after a click.
 */
#include "map/control/labelsettings.h"

#include "map/graphics/graphics.h"
#include "map/control/textdialog.h"

namespace kavro::mapwindow {

namespace {
constexpr const char* kUnit = "mm";
}

PointLabelModel::PointLabelModel(const PointLabelValues& v, std::vector<std::string> fonts, bool darkBackground)
    : Fonts(std::move(fonts)), in_(v), dark_(darkBackground) {
    LabelSize = v.LabelSize;
    XYDecimals = v.XYDecimals;
    HDecimals = v.HDecimals;
    FontIndex = IndexOfTextCI(Fonts, v.Text.FontName);
    SizeText = FloatToStrDot(ToUnit(kUnit, v.Text.Height));
    // Style is a bit set: 19 (1 + 2 + 16) gives bold, italic and masking.
    Bold = v.Text.Style & 1;
    Italic = v.Text.Style & 2;
    Underline = v.Text.Style & 4;
    Masking = v.Text.Style & 16;
    AgainstGrid = v.Text.AgainstGrid;
    Position = 0;
    Shown = v.Shown;
    Content = v.Content;
    AllNumbers = !v.SelectiveNumbers;
    NumberMode = v.Text.NumberMode <= 3 ? v.Text.NumberMode : 0;
    SeparatorText = std::string(1, v.Text.Separator);
    Characters = v.Text.Characters;
    Colour = v.Colour;
}

// Black and white both follow the background, so the sample stays readable: either gives white on
// dark and black on light.
std::int32_t PointLabelModel::SampleColour() const {
    if (Colour == 0 || Colour == 0xFFFFFF) return dark_ ? 0xFFFFFF : 0;
    return Colour;
}

int PointLabelModel::Accept(PointLabelValues& out) const {
    double size = 0;
    // Parsed before out is touched, so a refused size leaves the caller's values as they were.
    if (!ReadDotNumber(SizeText, size)) return 0;
    // Carries over what has no field in the model, such as Text.Beside.
    out = in_;
    out.LabelSize = LabelSize;
    out.XYDecimals = static_cast<std::uint8_t>(XYDecimals);
    out.HDecimals = static_cast<std::uint8_t>(HDecimals);
    out.Text.FontName = FontIndex >= 0 && FontIndex < static_cast<int>(Fonts.size())
                            ? Fonts[static_cast<std::size_t>(FontIndex)]
                            : std::string();
    out.Text.Height = FromUnit(kUnit, size);
    out.Text.Set = true;
    out.Text.Style = static_cast<std::uint8_t>((Bold ? 1 : 0) | (Italic ? 2 : 0) | (Underline ? 4 : 0) |
                                               (Masking ? 16 : 0));
    out.Text.Position = static_cast<std::uint8_t>(Position >= 0 && Position <= 2 ? Position : 0);
    out.Shown = Shown;
    out.Text.AgainstGrid = AgainstGrid;
    out.SelectiveNumbers = !AllNumbers;
    out.Text.NumberMode = static_cast<std::uint8_t>(NumberMode >= 0 && NumberMode <= 3 ? NumberMode : 0);
    // An emptied box keeps the separator passed in; of a longer text only the first character
    // counts.
    if (!SeparatorText.empty()) out.Text.Separator = SeparatorText[0];
    out.Text.Characters = Characters;
    out.Content = Content;
    out.Colour = Colour;
    return Preview ? 1 : 2;
}

void PanelSettingsModel::Click(int panel, bool checked) {
    if (panel < 0 || panel > 2) return;
    Panels[panel] = checked;
    if (!Panels[0] && !Panels[1] && !Panels[2]) Panels[panel] = true;
}

}  // namespace kavro::mapwindow
