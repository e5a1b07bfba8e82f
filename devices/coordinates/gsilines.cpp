/*
 * Turns one point into a Leica GSI text line, or says why it cannot. Both public formatters go
 * through formatLine, which asks GsiRefusal first and only then pads the number and the millimetre
 * values to the word width. The padding does not shorten anything, so that order is what keeps the
 * words at their fixed length. Missing values are left out of the line and do not cause a refusal.
 */
#include "devices/coordinates/gsilines.h"

#include <cmath>
#include <cstdio>
#include <utility>

#include "core/store/pointtable.h"
#include "platform/text/codepage.h"

namespace kavro::coordinates {

namespace {

// NaN fails this comparison too, so it counts as missing.
bool has(double v) { return v < kavro::store::NoValue; }

// The number of the point as it goes into word 11 (code page 1250).
std::string fileNumber(const PointRecord& p) {
    return kavro::text::fromUtf8(p.number, kavro::text::CodePage::Cp1250);
}

// The millimetres of a value and its sign; nullopt for a missing value.
struct Millimetres {
    char sign = '+';
    std::string digits;
};
// Rounds the magnitude and keeps the sign apart, because the sign stands before the zero padding:
// -12.3456 gives '-' and "12346".
std::optional<Millimetres> millimetres(double v) {
    if (!has(v) || !std::isfinite(v)) return std::nullopt;
    const double mm = std::round(std::fabs(v * 1000));
    if (mm >= kavro::store::NoValue) return std::nullopt;
    Millimetres m;
    m.sign = v < 0 ? '-' : '+';
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.0f", mm);
    m.digits = buf;
    return m;
}

std::string padZeros(const std::string& s, std::size_t width) {
    return s.size() >= width ? s : std::string(width - s.size(), '0') + s;
}

std::optional<std::string> formatLine(const PointRecord& p, int block, bool longWords) {
    if (!GsiRefusal(p, longWords).empty()) return std::nullopt;
    const std::size_t width = longWords ? 16 : 8;
    std::string line = longWords ? "*11" : "11";
    // Block 7 and number "A12" give "110007+00000A12" with short words; long words start with
    // "*11" and pad the number to 16.
    line += padZeros(std::to_string(block), 4) + "+" + padZeros(fileNumber(p), width);
    const std::pair<const char*, double> words[] = {{"81..00", p.Y}, {"82..00", p.X}, {"83..00", p.H}};
    for (const auto& [wi, value] : words) {
        const auto mm = millimetres(value);
        if (!mm) continue;
        line += std::string(" ") + wi + mm->sign + padZeros(mm->digits, width);
    }
    line += " \r\n";
    return line;
}

}  // namespace

// Point 9999 gets block 9999 and point 10000 gets 1. Zero is handled apart because n - 1 would
// wrap around in an unsigned type.
int GsiBlockNumber(std::size_t n) { return n == 0 ? 1 : static_cast<int>((n - 1) % 9999 + 1); }

std::string GsiRefusal(const PointRecord& p, bool longWords) {
    const std::size_t width = longWords ? 16 : 8;
    // Measured after the conversion to code page 1250, where each character is one byte, so the
    // size equals the characters written.
    const std::string number = fileNumber(p);
    if (number.size() > width)
        return "numer dłuższy niż " + std::to_string(width) + " znaków";
    // A blank separates the words of a line, so one inside the number would split word 11.
    if (number.find(' ') != std::string::npos) return "numer zawiera spację";
    for (const auto& [name, value] : {std::pair<const char*, double>{"Y", p.Y}, {"X", p.X}, {"H", p.H}}) {
        const auto mm = millimetres(value);
        if (mm && mm->digits.size() > width)
            return std::string(name) + " ma więcej niż " + std::to_string(width) + " cyfr w milimetrach";
    }
    return {};
}

std::optional<std::string> FormatGsiLine8(const PointRecord& point, int block) {
    return formatLine(point, block, false);
}

std::optional<std::string> FormatGsiLine16(const PointRecord& point, int block) {
    return formatLine(point, block, true);
}

}  // namespace kavro::coordinates
