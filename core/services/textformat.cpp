/*
 * Cuts text into trimmed pieces and writes doubles as plain decimal text. Both number writers turn
 * away values above a limit first, then share one helper that rounds on the written digits instead
 * of by binary arithmetic. The field cutter is built from the search and trim routines, so
 * repeated calls take a line apart from left to right. No state is kept between calls, but the
 * line views stay tied to the caller's bytes, which must outlive them.
 */
#include "core/services/textformat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

namespace {

constexpr double kLargest = 1e19;

// The value in fixed notation with exactly `decimals` decimals. Works on the
// shortest decimal form that reads back as the value, so what the user typed
// rounds as typed.
std::string fixedText(double value, int decimals) {
    // Clamped before the cast to std::size_t below, where a negative count would become a huge
    // one.
    decimals = std::clamp(decimals, 0, 255);
    // Minus infinity passes the upper limit test of both callers and is stopped here.
    if (!std::isfinite(value)) return {};
    char buf[400];  // the longest fixed form of a double is about 330 characters
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    if (ec != std::errc()) return {};
    std::string s(buf, end);

    const bool negative = !s.empty() && s[0] == '-';
    if (negative) s.erase(0, 1);
    std::string whole = s, frac;
    if (auto p = s.find('.'); p != std::string::npos) {
        whole = s.substr(0, p);
        frac = s.substr(p + 1);
    }
    const auto d = static_cast<std::size_t>(decimals);
    // Only the first dropped digit decides, and it must be read before the resize cuts it off. For
    // 1.005 with 2 decimals frac is "005", frac[2] is '5', and the digits "100" become "101".
    bool roundUp = frac.size() > d && frac[d] >= '5';
    frac.resize(d, '0');
    std::string digits = whole + frac;
    if (roundUp) {
        // The carry runs leftwards through the nines. 9.996 with 2 decimals starts as "999",
        // becomes "000" with roundUp still set, gets a '1' in front and ends as "10.00".
        std::size_t i = digits.size();
        while (i > 0) {
            --i;
            if (digits[i] == '9') {
                digits[i] = '0';
            } else {
                ++digits[i];
                roundUp = false;
                break;
            }
        }
        if (roundUp) digits.insert(digits.begin(), '1');
    }
    std::string out = digits.substr(0, digits.size() - d);
    if (d > 0) out += '.' + digits.substr(digits.size() - d);
    // A negative value that rounds to nothing loses its sign: -0.004 with 2 decimals gives "0.00".
    const bool zero = digits.find_first_not_of('0') == std::string::npos;
    if (negative && !zero) out.insert(out.begin(), '-');
    return out;
}

}  // namespace

std::string TextBeforeChar(const std::string& text, char ch) {
    auto p = text.find(ch);
    return p == std::string::npos ? text : text.substr(0, p);
}

std::string TrimLeadingBlanks(const std::string& text) {
    auto p = text.find_first_not_of(' ');
    return p == std::string::npos ? std::string() : text.substr(p);
}

std::string TrimSpaces(const std::string& text) {
    auto b = text.find_first_not_of(' ');
    if (b == std::string::npos) return {};
    auto e = text.find_last_not_of(' ');
    return text.substr(b, e - b + 1);
}

std::string TrimTabs(const std::string& text) {
    auto b = text.find_first_not_of('\t');
    if (b == std::string::npos) return {};
    auto e = text.find_last_not_of('\t');
    return text.substr(b, e - b + 1);
}

std::string StationFileName(const std::string& text) {
    std::string out = text;
    for (char& c : out)
        if (c == '*' || c == '.' || c == ' ' || c == '?' || c == '\\' || c == '/') c = '@';
    return out;
}

void SplitAtChar(std::string& text, char ch, std::string& head) {
    head = TextBeforeChar(text, ch);
    // A head shorter than the text means that `ch` was found, even as the last character. `text`
    // and `head` must be different strings, because head is written before text is read again.
    std::string rest = head.size() < text.size() ? text.substr(head.size() + 1) : std::string();
    text = TrimSpaces(rest);
}

std::string RepeatText(const std::string& text, int count) {
    std::string out;
    if (count <= 0) return out;
    out.reserve(text.size() * static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) out += text;
    return out;
}

std::string FloatToText(int decimals, double value) {
    // Written as a negated test so that NaN, which fails every comparison, is turned away too.
    if (!(value <= kLargest)) return {};
    return fixedText(value, decimals);
}

std::string FloatToReportText(int decimals, double value) {
    if (!(value <= kLargest)) return "1e20";
    std::string s = fixedText(value, decimals);
    // Without a point the zeros are significant: "100" must not become "1". With one, "2.50" gives
    // "2.5" and "3.00" gives "3".
    if (s.find('.') != std::string::npos) {
        s.erase(s.find_last_not_of('0') + 1);
        if (!s.empty() && s.back() == '.') s.pop_back();
    }
    return s;
}

std::vector<std::string_view> LinesOfText(std::string_view bytes) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\r' && bytes[i] != '\n') continue;
        out.push_back(bytes.substr(start, i - start));
        // Skips the LF of a CR LF pair, which would otherwise add an empty line.
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < bytes.size()) out.push_back(bytes.substr(start));
    return out;
}
