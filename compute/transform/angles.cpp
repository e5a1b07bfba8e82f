/*
 * Turns decimal degrees into cell text and back. An absent angle prints as empty text, and text
 * that is empty or does not read parses to NoValue. Format 0 is positional: the writer pads
 * minutes and seconds to two digits and the reader cuts at those widths, so both must change
 * together.
 */
#include "compute/transform/angles.h"

#include <cmath>
#include <cstdio>
#include <string_view>

#include "compute/transform/fitting.h"
#include "platform/ini/initext.h"

namespace kavro::transform {

namespace {

std::string general(double v, char sep) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15g", v);
    std::string s = buf;
    for (char& c : s)
        if (c == '.') c = sep;
    return s;
}

std::string trimmed(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return std::string(s);
}

// A number with a comma or a point as its decimal mark.
bool readNumber(std::string s, double& v) {
    s = trimmed(s);
    for (char& c : s)
        if (c == ',') c = '.';
    // The finite test turns away infinities and NaN, which would otherwise travel on as angles.
    return !s.empty() && kavro::ini::parseFloat(s, v) && std::isfinite(v);
}

}  // namespace

std::string FormatAngle(double degrees, int format, int decimals, bool withSymbols, char decimalSep) {
    if (!present(degrees)) return "";
    if (format == 1) return general(degrees, decimalSep) + (withSymbols ? "°" : "");
    // One grad is 0.9 degrees, so 45 degrees print as 50.
    if (format == 2) return general(degrees / 0.9, decimalSep) + (withSymbols ? " grad" : "");
    const int k = std::max(0, decimals) + 2;
    const double unit = std::pow(10.0, k);
    // Seconds rounded to k decimals; the carries follow from whole units.
    const double total = std::round(std::fabs(degrees) * 3600 * unit);
    // total counts whole steps of the last printed decimal, so seconds cannot print as 60. With
    // decimals 0, unit is 100: 1.99999999 degrees round to 720000 steps, which split into 2
    // degrees, 0 minutes and 0 seconds.
    const double perMinute = 60 * unit, perDegree = 3600 * unit;
    const double d = std::floor(total / perDegree);
    const double m = std::floor((total - d * perDegree) / perMinute);
    const double s = (total - d * perDegree - m * perMinute) / unit;
    char sec[64];
    // Width k + 3 holds two digits, the mark and k decimals: 5.5 with k = 2 gives 05.50.
    std::snprintf(sec, sizeof sec, "%0*.*f", k + 3, k, s);
    std::string secs = sec;
    for (char& c : secs)
        if (c == '.') c = ',';
    char head[64];
    // The test on total keeps a tiny negative angle that rounds to zero from printing a minus
    // sign.
    std::snprintf(head, sizeof head, "%s%.0f%s%02.0f%s", degrees < 0 && total > 0 ? "-" : "", d, withSymbols ? "°" : "", m,
                  withSymbols ? "'" : "");
    return head + secs + (withSymbols ? "\"" : "");
}

double ParseAngle(const std::string& text, int format) {
    double v = 0;
    if (format == 1) return readNumber(text, v) ? v : NoValue;
    if (format == 2) return readNumber(text, v) ? v * 0.9 : NoValue;
    std::string t = text;
    if (trimmed(t).empty()) return NoValue;
    std::size_t mark = t.find(',');
    if (mark == std::string::npos) mark = t.find('.');
    std::string seconds, rest;
    if (mark == std::string::npos) {
        const std::string u = trimmed(t);
        if (u.size() < 2) return NoValue;
        seconds = u.substr(u.size() - 2);
        rest = u.substr(0, u.size() - 2);
    } else {
        if (mark < 2) return NoValue;
        // For 520511,7600 the seconds are 11,7600 and the rest is 5205, which then splits into
        // minutes 05 and degrees 52.
        seconds = t.substr(mark - 2);
        rest = t.substr(0, mark - 2);
    }
    rest = trimmed(rest);
    std::string minutes = rest.size() >= 2 ? rest.substr(rest.size() - 2) : rest;
    std::string degrees = trimmed(rest.substr(0, rest.size() - minutes.size()));
    bool negative = false;
    // The sign is set aside and applied to the finished sum; left on the degrees, it would make
    // minutes and seconds pull a negative angle towards zero.
    if (!degrees.empty() && degrees.front() == '-') {
        negative = true;
        degrees = trimmed(degrees.substr(1));
    }
    double D = 0, M = 0, S = 0;
    if (degrees.empty()) degrees = "0";
    if (trimmed(minutes).empty()) minutes = "0";
    if (!readNumber(degrees, D) || !readNumber(minutes, M) || !readNumber(seconds, S)) return NoValue;
    const double value = D + (M + S / 60) / 60;
    return negative ? -value : value;
}

}  // namespace kavro::transform
