/*
 * Turns the text typed in the radius and rotation dialogs into numbers, with no widgets involved.
 */
#include "map/window/radiusdialog.h"

#include <cctype>
#include <charconv>
#include <cmath>

#include "map/graphics/graphics.h"
#include "map/window/frontsdialog.h"

namespace kavro::mapwindow {

// Map millimetres are scaled to the terrain: 20 at scale 500 gives 20 * 500 * 0.001 = 10 metres.
double RadiusForm::Radius() const {
    double v = 0;
    if (!ReadDialogNumber(Value, v)) return 0;
    return MapMillimetres ? v * scale_ * 0.001 : v;
}

RotationForm::RotationForm(double degrees) : Text(FloatToStrDot(degrees)) {}

bool RotationForm::Accept(double& degrees) const {
    std::size_t b = 0, e = Text.size();
    while (b < e && std::isspace(static_cast<unsigned char>(Text[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(Text[e - 1]))) --e;
    const char* first = Text.data() + b;
    const char* last = Text.data() + e;
    if (first != last && *first == '+') ++first;
    long long v = 0;
    const auto [end, ec] = std::from_chars(first, last, v);
    // The whole trimmed text must be a number in the 32-bit range: "12.5" stops at the point and
    // is refused, leaving `degrees` untouched.
    if (first == last || ec != std::errc() || end != last || v > 2147483647LL || v < -2147483648LL) return false;
    degrees = static_cast<double>(v);
    return true;
}

}  // namespace kavro::mapwindow
