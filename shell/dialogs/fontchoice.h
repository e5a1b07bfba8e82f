#pragma once
// What the font dialog of map texts checks and converts, without widgets.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kavro::fontdialog {

// A size as the dialog takes it: digits with an optional decimal point
// ("2.5", "10", ".5"); a comma, a sign, an exponent or other text is refused.
bool ParseFontSize(std::string_view text, double& size);
// A size as the dialog shows it, with a decimal point: 2.5 as "2.5", 5 as "5.0".
std::string FontSizeText(double size);

// The entry of `list` that equals `name` without regard to case; the last
// one when several do; -1 when none.
int FindFont(const std::vector<std::string>& list, std::string_view name);

// The style check boxes. DoubleUnderline is the "=====" radio button.
struct StyleChoice {
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool DoubleUnderline = false;
    bool Opaque = false;
    friend bool operator==(const StyleChoice&, const StyleChoice&) = default;
};
StyleChoice ChoiceFromFlags(std::uint8_t flags);
// The flags of the choice; double underline only with underline. Flags of
// `original` that the dialog does not show (strike-through) are kept.
std::uint8_t FlagsFromChoice(const StyleChoice& choice, std::uint8_t original);

}  // namespace kavro::fontdialog
