/*
 * Keeps one colour in step across its packed value, its two-digit hexadecimal parts, its hue,
 * saturation and lightness, and the texts shown for them. The hexadecimal parts are the source:
 * SetColour and an accepted Commit write them first, then UpdateColorEdits rebuilds everything
 * else from them. A refused Commit never writes them, so the colour stands. The free functions
 * convert between the models and check typed text, while the twelve stored colours pass to and
 * from an ini file separately.
 */
#include "rastereditor/surface/colours.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "platform/ini/inifile.h"

namespace kavro::rsurface {

namespace {

// One channel of the HSL formula, 0 to 255. t is wrapped once, which is enough because HSLToColor
// passes a hue of 0 to 1 shifted by at most a third.
int HueToComponent(double m1, double m2, double t) {
    if (t < 0) t += 1;
    if (t > 1) t -= 1;
    double v;
    if (6 * t < 1) v = m1 + (m2 - m1) * 6 * t;
    else if (2 * t < 1) v = m2;
    else if (3 * t < 2) v = m1 + (m2 - m1) * (2.0 / 3 - t) * 6;
    else v = m1;
    return static_cast<int>(std::nearbyint(255 * v));
}

std::string Hex2(int v) {
    char b[3];
    std::snprintf(b, sizeof b, "%02X", v & 255);
    return b;
}

int HexDigitValue(char c) {
    if (c >= '1' && c <= '9') return c - '0';
    const char u = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (u >= 'A' && u <= 'F') return u - 'A' + 10;
    return 0;
}

// A whole number of at most a few digits; nothing for other text.
std::optional<int> DecimalValue(const std::string& t) {
    // Nine digits at most keep std::stoi in range, since 999999999 fits in a 32-bit int. Longer
    // numbers give nothing too, so Commit tests the text again and refuses them as out of range,
    // not as text.
    if (t.empty() || t.size() > 9 || !IsDecimalText(t)) return std::nullopt;
    return std::stoi(t);
}

}  // namespace

HSL ColorToHSL(ColourValue c) {
    const double r = RedOf(c) / 255.0, g = GreenOf(c) / 255.0, b = BlueOf(c) / 255.0;
    const double mx = std::max({r, g, b}), mn = std::min({r, g, b});
    HSL o;
    o.l = (mx + mn) / 2;
    // A grey keeps hue and saturation at 0. Leaving here also avoids a division by zero, as d is 0
    // for every grey.
    if (mx == mn) return o;
    const double d = mx - mn;
    o.s = o.l >= 0.5 ? d / (2 - mx - mn) : d / (mx + mn);
    double h;
    if (mx == r) h = (g - b) / d;
    else if (mx == g) h = (b - r) / d + 2;
    else h = (r - g) / d + 4;
    h /= 6;
    // Red as the maximum with more blue than green gives a negative hue: 255, 0, 128 gives about
    // -0.084, which becomes 0.916 on the circle.
    if (h < 0) h += 1;
    o.h = h;
    return o;
}

ColourValue HSLToColor(double h, double s, double l) {
    if (s == 0) {
        const int v = static_cast<int>(std::nearbyint(l * 255));
        return MakeColour(v, v, v);
    }
    // For pure red, h 0, s 1 and l 0.5, m2 is 1 and m1 is 0, and the three calls give 255, 0 and
    // 0.
    const double m2 = l > 0.5 ? l + s - l * s : l * (1 + s);
    const double m1 = 2 * l - m2;
    return MakeColour(HueToComponent(m1, m2, h + 1.0 / 3), HueToComponent(m1, m2, h), HueToComponent(m1, m2, h - 1.0 / 3));
}

bool IsHexText(const std::string& t) {
    if (t.size() >= 8) return false;
    return std::all_of(t.begin(), t.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) || c == '#'; });
}

bool IsDecimalText(const std::string& t) {
    return std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
}

int HexToInt(const std::string& t) {
    int v = 0;
    for (char c : t) v = v * 16 + HexDigitValue(c);
    return v;
}

ColourValue HueColor(double x) {
    const double a = 600 * x;
    const int seg = static_cast<int>(std::trunc(a));
    // Keeps the low byte of the scaled value; the offsets in the segments below count on this wrap
    // for their rising and falling ramps. At x 0.25, a is 150 and red is 255 * 2.51, cut to 640,
    // which leaves 128 beside a full green.
    auto ch = [](double f) { return static_cast<int>(static_cast<long long>(std::trunc(255 * f)) & 255); };
    if (seg >= 0 && seg <= 99) return MakeColour(ch(1), ch((a - 502) / 100), 0);
    if (seg >= 100 && seg <= 199) return MakeColour(ch((401 - a) / 100), ch(1), 0);
    if (seg >= 200 && seg <= 299) return MakeColour(0, ch(1), ch((a - 301) / 101));
    if (seg >= 300 && seg <= 399) return MakeColour(0, ch((199 - a) / 100), ch(1));
    if (seg >= 400 && seg <= 499) return MakeColour(ch((a + 2) / 100), 0, ch(1));
    if (seg >= 500 && seg <= 600) return MakeColour(ch(1), 0, ch((700 - a) / 100));
    return 0;
}

void ColourChooser::SplitHexColor(ColourValue c) {
    RedHex = Hex2(RedOf(c));
    GreenHex = Hex2(GreenOf(c));
    BlueHex = Hex2(BlueOf(c));
}

void ColourChooser::UpdateColorEdits() {
    EdHex.assign(1, '#');
    EdHex.append(RedHex).append(GreenHex).append(BlueHex);
    const int r = HexToInt(RedHex), g = HexToInt(GreenHex), b = HexToInt(BlueHex);
    EdR = std::to_string(r);
    EdG = std::to_string(g);
    EdB = std::to_string(b);
    CurrentColor = MakeColour(r, g, b);
    Hsl = ColorToHSL(CurrentColor);
    EdH = std::to_string(static_cast<int>(std::nearbyint(100 * Hsl.h)));
    EdS = std::to_string(static_cast<int>(std::nearbyint(100 * Hsl.s)));
    EdL = std::to_string(static_cast<int>(std::nearbyint(100 * Hsl.l)));
}

void ColourChooser::SetColour(ColourValue c) {
    SplitHexColor(c);
    UpdateColorEdits();
}

std::optional<std::string> ColourChooser::Commit(ColourEdit edit, const std::string& text) {
    const std::string kNotNumber = "Wpisany tekst nie jest liczbą całkowitą; kolor pozostał bez zmian.";
    switch (edit) {
        case ColourEdit::R:
        case ColourEdit::G:
        case ColourEdit::B: {
            std::string& shown = edit == ColourEdit::R ? EdR : edit == ColourEdit::G ? EdG : EdB;
            const auto v = DecimalValue(text);
            if (!v && !(IsDecimalText(text) && !text.empty())) {
                UpdateColorEdits();  // the old value comes back
                return kNotNumber;
            }
            if (!v || *v > 255) {
                shown = "255";
                return std::string("An integer between 0 and 255 is required.");
            }
            (edit == ColourEdit::R ? RedHex : edit == ColourEdit::G ? GreenHex : BlueHex) = Hex2(*v);
            UpdateColorEdits();
            return std::nullopt;
        }
        case ColourEdit::H:
        case ColourEdit::S: {
            std::string& shown = edit == ColourEdit::H ? EdH : EdS;
            const auto v = DecimalValue(text);
            if (!v && !(IsDecimalText(text) && !text.empty())) {
                UpdateColorEdits();
                return kNotNumber;
            }
            if (!v || *v > 100) {
                shown = "99";
                return std::string("An integer between 0 and 100 is required.");
            }
            // The parts not typed are rounded to whole percents, so the conversion starts from the
            // numbers the edits stand for. On a grey, s stays 0 when a hue is typed, so the result
            // is grey again and H returns to 0.
            const double h = edit == ColourEdit::H ? *v / 100.0 : std::nearbyint(100 * Hsl.h) / 100.0;
            const double s = edit == ColourEdit::S ? *v / 100.0 : std::nearbyint(100 * Hsl.s) / 100.0;
            const double l = std::nearbyint(100 * Hsl.l) / 100.0;
            SplitHexColor(HSLToColor(h, s, l));
            UpdateColorEdits();
            return std::nullopt;
        }
        case ColourEdit::Hex: {
            std::string t = text;
            if (!t.empty() && t[0] == '$') t[0] = '#';
            if (t.empty() || t[0] != '#') t = "#" + t;
            for (char& c : t) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            // By now "$12ab3f" has become "#12AB3F". The search from position 1 refuses a second
            // '#', which IsHexText lets through anywhere; an empty text has become "#" and fails
            // on its length.
            if (!IsHexText(t) || t.size() != 7 || t.find('#', 1) != std::string::npos) {
                EdHex = "#999999";
                return std::string("The correct format is #999999, $999999 or 999999.");
            }
            RedHex = t.substr(1, 2);
            GreenHex = t.substr(3, 2);
            BlueHex = t.substr(5, 2);
            UpdateColorEdits();
            return std::nullopt;
        }
    }
    return std::nullopt;
}

std::string ColourChooser::StackHint(ColourValue c) {
    char b[8];
    std::snprintf(b, sizeof b, "#%02X%02X%02X", RedOf(c), GreenOf(c), BlueOf(c));
    return b;
}

// Keys are numbered from 1, StackPanel1 to StackPanel12, and SaveStacks must use the same names.
// The mask drops the top byte, so a stored number cannot bring in bits outside the three channels.
void ColourChooser::LoadStacks(const std::string& palIni) {
    TIniFile ini(palIni);
    for (int i = 0; i < 12; ++i)
        Stack[static_cast<std::size_t>(i)] =
            static_cast<ColourValue>(ini.ReadInteger("Stacks", "StackPanel" + std::to_string(i + 1), 0)) & 0xFFFFFFu;
}

void ColourChooser::SaveStacks(const std::string& palIni) const {
    TIniFile ini(palIni);
    for (int i = 0; i < 12; ++i)
        ini.WriteInteger("Stacks", "StackPanel" + std::to_string(i + 1), static_cast<int>(Stack[static_cast<std::size_t>(i)]));
}

}  // namespace kavro::rsurface
