/*
 * Turns the bytes of an INI file into UTF-8 lines and back, and value text into numbers, dates and
 * times and back. The parsers return false for text they reject and store a result only on
 * success, so the caller's variable survives a failure. Dates pass through day numbers counted
 * from 1970-01-01, which kEpoch shifts to the origin of TDateTime.
 */
#include "platform/ini/initext.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "platform/text/codepage.h"

namespace kavro::ini {
namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// Days from 1970-01-01 to a civil date (proleptic Gregorian).
long long daysFromCivil(long long y, unsigned m, unsigned d) {
    // Years start in March, which puts the leap day last, and are grouped in eras of 400 years
    // with 146097 days. For 1970-01-01 y becomes 1969, era 4, yoe 369, doy 306 and doe 135080;
    // 584388 + 135080 - 719468 is 0.
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // With March as month 0, (153 * month + 2) / 5 gives the days before each month: 0, 31, 61, 92
    // and so on.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

void civilFromDays(long long z, int& y, int& m, int& d) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Leap days are taken out before the division by 365: doe 1460, the leap day ending the fourth
    // year, gives 1459 / 365 = 3, where 1460 / 365 would already be 4.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(static_cast<long long>(yoe) + era * 400 + (m <= 2));
}

// This is -25569, so a TDateTime of 25569 is 1970-01-01.
const long long kEpoch = daysFromCivil(1899, 12, 30);

bool isLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysInMonth(int y, int m) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && isLeap(y) ? 29 : days[m - 1];
}

bool encodeDate(int y, int m, int d, double& value) {
    // The month must be checked before daysInMonth() uses it as an index, so the order of the
    // tests matters.
    if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1 || d > daysInMonth(y, m)) return false;
    value = static_cast<double>(daysFromCivil(y, static_cast<unsigned>(m), static_cast<unsigned>(d)) - kEpoch);
    return true;
}

// Date and time parts of a value: whole days as the platform counts them
// (towards zero) and seconds of the day, rounded, carried into the next day.
struct Parts {
    int year, month, day, hour, minute, second;
};

bool decode(TDateTime value, Parts& p) {
    // Keeps the casts below in range. The exact limit is the test of the year at the end;
    // 31-12-9999 is day 2958465.
    if (!std::isfinite(value) || std::fabs(value) > 3.0e6) return false;
    double whole = std::trunc(value);
    long long days = static_cast<long long>(whole);
    // The fraction counts forward in time below zero too: -1.25 is day -1, 29-12-1899, at 06:00.
    long long secs = std::llround(std::fabs(value - whole) * 86400.0);
    // Rounding can fill the day: 1.999999 gives 86400 seconds and becomes day 2 at 00:00:00.
    if (secs >= 86400) {
        secs -= 86400;
        ++days;
    }
    civilFromDays(days + kEpoch, p.year, p.month, p.day);
    p.hour = static_cast<int>(secs / 3600);
    p.minute = static_cast<int>(secs / 60 % 60);
    p.second = static_cast<int>(secs % 60);
    return p.year >= 1 && p.year <= 9999;
}

// Reverses the split in decode(): day -1 and time 0.25 give -1.25, where a plain sum would give
// -0.75.
double combine(double date, double time) { return date >= 0 ? date + time : date - time; }

// Unsigned decimal of 1 to maxDigits digits, the whole text.
bool parseField(std::string_view s, std::size_t maxDigits, int& v) {
    if (s.empty() || s.size() > maxDigits) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string decodeFile(std::string_view bytes) {
    // Left in place, the mark would stand before a '[' on the first line and hide that section
    // header.
    if (bytes.substr(0, kUtf8Bom.size()) == kUtf8Bom) bytes.remove_prefix(kUtf8Bom.size());
    return text::decodeLegacyText(bytes, text::CodePage::Cp1250);
}

std::string encodeFile(std::string_view utf8) {
    bool lossless = true;
    // The result counts only while lossless is true. Plain ASCII makes cp equal to utf8, which is
    // valid UTF-8 but reads back the same.
    std::string cp = text::fromUtf8(utf8, text::CodePage::Cp1250, '?', &lossless);
    // Code page bytes that also form valid UTF-8 ("ÓŁ" is D3 A3) would be
    // read back as UTF-8: such a text is written as UTF-8.
    if (lossless && (cp == utf8 || !text::isValidUtf8(cp))) return cp;
    return std::string(utf8);
}

// "a\r\n\r\nb" gives "a", "" and "b", while "a\n" gives "a" alone. One CR at the end of a line is
// dropped; others stay.
std::vector<std::string_view> splitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t nl = text.find('\n', start);
        std::size_t end = nl == std::string_view::npos ? text.size() : nl;
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
    return lines;
}

bool parseInteger(std::string_view s, int& value) {
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        std::string_view hex = s.substr(2, 255);
        std::uint64_t v = 0;
        auto r = std::from_chars(hex.data(), hex.data() + hex.size(), v, 16);
        if (r.ec != std::errc() || r.ptr != hex.data() + hex.size() || v > 0xFFFFFFFFull) return false;
        // The 32 bits are taken as signed: 0xFFFFFFFF gives -1 and 0x7FFFFFFF gives 2147483647.
        value = static_cast<int>(static_cast<std::int32_t>(static_cast<std::uint32_t>(v)));
        return true;
    }
    std::string_view body = s;
    if (!body.empty() && (body[0] == '+' || body[0] == '-')) body.remove_prefix(1);
    if (body.empty() || !isDigit(body[0])) return false;
    // from_chars accepts '-' but not '+'. The digit test above has already refused "+-5", which
    // would become -5 here.
    if (s[0] == '+') s.remove_prefix(1);
    int v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return false;
    value = v;
    return true;
}

bool parseFloat(std::string_view s, double& value) {
    std::string_view body = s;
    if (!body.empty() && (body[0] == '+' || body[0] == '-')) body.remove_prefix(1);
    // Digits or a point must come first: no "inf", "nan" or a second sign.
    if (body.empty() || !(isDigit(body[0]) || (body[0] == '.' && body.size() > 1 && isDigit(body[1]))))
        return false;
    if (!s.empty() && s[0] == '+') s.remove_prefix(1);
    double v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
    // "1,5" stops at the comma and "1e999" is out of range, so both are refused.
    if (r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(v)) return false;
    value = v;
    return true;
}

std::string formatFloat(double value) {
    if (!std::isfinite(value)) {
        char buf[16];
        auto r = std::to_chars(buf, buf + sizeof buf, value);
        return std::string(buf, r.ptr);
    }
    // Shortest round-trip digits, then placed by hand.
    char buf[64];
    // 1234.5 comes as "1.2345e+03": digits "12345" and exp 3, so four digits stand before the
    // point. 0.05 comes as "5e-02" and gets one zero after "0."; 1500 has the digits "15" and is
    // filled up with two zeros.
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    std::string_view sci(buf, static_cast<std::size_t>(r.ptr - buf));
    std::string out;
    if (sci.front() == '-') {
        out.push_back('-');
        sci.remove_prefix(1);
    }
    std::size_t e = sci.find('e');
    std::string digits;
    for (char c : sci.substr(0, e))
        if (c != '.') digits += c;
    int exp = 0;
    std::string_view es = sci.substr(e + 1);
    if (!es.empty() && es[0] == '+') es.remove_prefix(1);
    std::from_chars(es.data(), es.data() + es.size(), exp);
    if (digits == "0") return out + "0";
    if (exp >= -5 && exp < 15) {
        if (exp < 0) {
            out += "0.";
            out.append(static_cast<std::size_t>(-exp - 1), '0');
            out += digits;
        } else {
            std::size_t intLen = static_cast<std::size_t>(exp) + 1;
            if (digits.size() <= intLen) {
                out += digits;
                out.append(intLen - digits.size(), '0');
            } else {
                out += digits.substr(0, intLen);
                out += '.';
                out += digits.substr(intLen);
            }
        }
        return out;
    }
    out += digits[0];
    if (digits.size() > 1) {
        out += '.';
        out += digits.substr(1);
    }
    out += 'e';
    out += std::to_string(exp);
    return out;
}

bool parseDate(std::string_view s, TDateTime& value) {
    // Seven characters leave at least one for the year. Separators are not looked at, nor is
    // anything after the tenth character, so a date-time text gives its date.
    if (s.size() < 7) return false;
    int d = 0, m = 0, y = 0;
    if (!parseField(s.substr(0, 2), 2, d) || !parseField(s.substr(3, 2), 2, m) || !parseField(s.substr(6, 4), 4, y))
        return false;
    return encodeDate(y, m, d, value);
}

bool parseTime(std::string_view s, TDateTime& value) {
    int f[3] = {0, 0, 0};
    int n = 0;
    std::size_t start = 0;
    for (;;) {
        std::size_t colon = s.find(':', start);
        std::string_view part = s.substr(start, colon == std::string_view::npos ? std::string_view::npos : colon - start);
        // The test of n comes first because f has room for three fields; "1:2:3:4" is refused
        // before a fourth is stored.
        if (n == 3 || !parseField(part, 2, f[n])) return false;
        ++n;
        if (colon == std::string_view::npos) break;
        start = colon + 1;
    }
    if (n < 2 || f[0] > 23 || f[1] > 59 || f[2] > 59) return false;
    value = (f[0] * 3600 + f[1] * 60 + f[2]) / 86400.0;
    return true;
}

bool parseDateTime(std::string_view s, TDateTime& value) {
    std::size_t space = s.find(' ');
    std::string_view datePart = s.substr(0, space);
    if (datePart.find(':') != std::string_view::npos) return space == std::string_view::npos && parseTime(s, value);
    // d-m-yyyy with one- or two-digit day and month.
    int d = 0, m = 0, y = 0;
    std::size_t a = datePart.find('-');
    std::size_t b = a == std::string_view::npos ? a : datePart.find('-', a + 1);
    if (b == std::string_view::npos || !parseField(datePart.substr(0, a), 2, d) ||
        !parseField(datePart.substr(a + 1, b - a - 1), 2, m) || !parseField(datePart.substr(b + 1), 4, y))
        return false;
    double date = 0;
    if (!encodeDate(y, m, d, date)) return false;
    double time = 0;
    if (space != std::string_view::npos && !parseTime(s.substr(space + 1), time)) return false;
    // "5-3-2024 06:00" gives 45356.25. For days before 30-12-1899 combine() subtracts the time, as
    // decode() expects.
    value = combine(date, time);
    return true;
}

std::string formatDate(TDateTime value) {
    Parts p{};
    if (!decode(value, p)) return {};
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", p.day, p.month, p.year);
    return buf;
}

std::string formatDateTime(TDateTime value) {
    Parts p{};
    if (!decode(value, p)) return {};
    char buf[48];
    std::snprintf(buf, sizeof buf, "%02d-%02d-%04d %02d:%02d:%02d", p.day, p.month, p.year, p.hour, p.minute,
                  p.second);
    return buf;
}

std::string formatTime(TDateTime value) {
    Parts p{};
    if (!std::isfinite(value)) return {};
    double whole = std::trunc(value);
    // Only the fraction matters, so the year limits of decode() do not apply; a time that rounds
    // to 86400 seconds wraps to 00:00:00.
    long long secs = std::llround(std::fabs(value - whole) * 86400.0) % 86400;
    p.hour = static_cast<int>(secs / 3600);
    p.minute = static_cast<int>(secs / 60 % 60);
    p.second = static_cast<int>(secs % 60);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", p.hour, p.minute, p.second);
    return buf;
}

// The result points into the caller's text, which must outlive it.
std::string_view trimBlanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

std::string_view unquoteValue(std::string_view v) {
    // The size test keeps a lone quote from matching itself. Just one pair is removed, so quotes
    // nested inside it stay.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
        v.remove_prefix(1);
        v.remove_suffix(1);
    }
    return v;
}

}  // namespace kavro::ini
