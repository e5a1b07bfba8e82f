#pragma once
// The angle formats of geographic cells: 0 degrees, minutes and seconds,
// 1 decimal degrees, 2 grads. Values are decimal degrees.
#include <string>

namespace kavro::transform {

// Format 0: 52°05'11,7600" (seconds with decimals + 2 places; without the
// signs 520511,7600); 1: 52,0866° ; 2: 57,874 grad. `decimalSep` is the
// system's decimal separator (format 0 always uses a comma).
std::string FormatAngle(double degrees, int format, int decimals, bool withSymbols, char decimalSep = ',');

// The inverse; NoValue for an empty text or one that does not read.
double ParseAngle(const std::string& text, int format);

}  // namespace kavro::transform
