/*
 * Converts angles between degrees, packed degrees-minutes-seconds and radians, and lays out
 * numbers for fixed-width text.
 */
#include "compute/coords/coordutils.h"

#include <charconv>
#include <cmath>

double DegToRad(double x) { return x * M_PI / 180; }
double RadToDeg(double x) { return x * 180 / M_PI; }

// Unpacks 521530 as 52, 15 and 30. Truncating toward zero gives the three parts of a negative
// angle the same sign, so they add up correctly.
double DmsToRad(double v) {
    const double d = std::trunc(v / 10000);
    const double m = std::trunc((v - d * 10000) / 100);
    const double s = v - d * 10000 - m * 100;
    return (d / 180 + m / 10800 + s / 648000) * M_PI;
}

double RadToDms(double radians) {
    const double total = std::fabs(radians) * 648000 / M_PI;  // seconds
    double d = std::floor(total / 3600);
    double m = std::floor((total - d * 3600) / 60);
    double s = total - d * 3600 - m * 60;
    // Without the carry, 51°59'59.9999999999" could print as 60 seconds; here it moves through
    // minutes into degrees and packs as 520000.
    if (s >= 60 - 1e-9) {  // rounding at the carry
        s = 0;
        m += 1;
    }
    if (m >= 60) {
        m -= 60;
        d += 1;
    }
    const double packed = d * 10000 + m * 100 + s;
    return radians < 0 ? -packed : packed;
}

std::string RepeatChar(char ch, int count) { return count > 0 ? std::string(static_cast<std::size_t>(count), ch) : ""; }

std::string FormatFixedOrBlank(int width, int decimals, double value) {
    const std::size_t w = width > 0 ? static_cast<std::size_t>(width) : 0;
    // Written as a negated <= so that NaN, which fails every comparison, is blanked too.
    if (!(std::fabs(value) <= 1e19)) return std::string(w, ' ');
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals < 0 ? 0 : decimals);
    std::string text(buf, r.ec == std::errc() ? r.ptr : buf);
    if (text.size() < w) text.insert(0, w - text.size(), ' ');
    return text;
}
