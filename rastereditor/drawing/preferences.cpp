/*
 * Loads and stores the drawing settings as text entries of one INI section, and holds the single
 * settings object that the drawing code reads. Real numbers go through FormatIniFloat and
 * ParseIniFloat, which keep one text form whatever the locale. Loading passes each current value
 * as the fallback, so it works on top of what the object already holds, and saving writes the same
 * keys. The default pen, brush and font, the rotation centre, the hit segment and the current
 * block take no part in either.
 */
#include "rastereditor/drawing/preferences.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "platform/ini/inifile.h"

namespace kavro::rdraw {

// Built on the first call. Callers get a reference to the live object, so a change made through
// it, such as the scaled counts during printing, is seen by the other readers at once.
TSGPreferences& SGPreferences() {
    static TSGPreferences prefs;
    return prefs;
}

std::string FormatIniFloat(double v) {
    // The negated comparison also catches NaN, which fails every comparison and so becomes 0. A
    // value of -1e-11 is written as plain zero without a sign.
    if (!(std::fabs(v) >= 1e-10)) v = 0;
    // The largest double has 309 digits before the point; with sign, point and 16 decimals that
    // makes 327 characters.
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.16f", v);  // locale-free enough: only digits, '-' and '.'
    std::string s(buf);
    // snprintf takes the decimal separator from the C locale, while ParseIniFloat accepts only the
    // point.
    for (char& c : s)
        if (c == ',') c = '.';
    return s;
}

// Accepts the whole trimmed text or nothing: "2.5" gives 2.5, while "2.5mm", a blank text,
// infinity or a number too large for a double gives 0.
double ParseIniFloat(const std::string& text) {
    std::size_t b = 0, e = text.size();
    while (b < e && (text[b] == ' ' || text[b] == '\t')) ++b;
    while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t')) --e;
    if (b == e) return 0;
    double v = 0;
    const char* first = text.data() + b;
    // from_chars takes a leading minus but no plus, so the plus is skipped by hand.
    if (*first == '+') ++first;
    const auto [ptr, ec] = std::from_chars(first, text.data() + e, v);
    // from_chars stops without an error at the first character it cannot use, so the comparison of
    // ptr with the end is what rejects trailing text.
    if (ec != std::errc() || ptr != text.data() + e || !std::isfinite(v)) return 0;
    return std::fabs(v) < 1e-10 ? 0 : v;
}

// Follows ParseIniFloat, but trims only spaces, not tabs. " 12 " gives 12; "12.5" and numbers
// beyond the range of int give 0.
int ParseIniInteger(const std::string& text) {
    std::size_t b = 0, e = text.size();
    while (b < e && text[b] == ' ') ++b;
    while (e > b && text[e - 1] == ' ') --e;
    int v = 0;
    const char* first = text.data() + b;
    if (b < e && *first == '+') ++first;
    const auto [ptr, ec] = std::from_chars(first, text.data() + e, v);
    if (b == e || ec != std::errc() || ptr != text.data() + e) return 0;
    return v;
}

namespace {

constexpr const char* kSelectionBrushColour = "SelectionbrushColor";

// The current value goes in as the fallback text and comes back through the parser. An entry that
// is there but cannot be parsed gives 0, not the current value.
int ReadInt(const TIniFile& ini, const std::string& s, const char* key, int current) {
    return ParseIniInteger(ini.ReadString(s, key, std::to_string(current)));
}
double ReadReal(const TIniFile& ini, const std::string& s, const char* key, double current) {
    return ParseIniFloat(ini.ReadString(s, key, FormatIniFloat(current)));
}

// The range test comes before the cast, so a number outside 0 to 6 becomes a solid pen instead of
// an enum value without a name.
gdi::PenStyle PenStyleFromNumber(int n) {
    return n >= 0 && n <= 6 ? static_cast<gdi::PenStyle>(n) : gdi::PenStyle::Solid;
}

}  // namespace

void TSGPreferences::LoadFromIni(const std::string& section, const std::string& fileName) {
    const TIniFile ini(fileName);
    ControlPointsWidth = ReadInt(ini, section, "ControlPointsWidth", ControlPointsWidth);
    SelectPickingInside = ini.ReadBool(section, "SelectPickingInside", SelectPickingInside);
    // Point counts are stored as read; the shapes bound them on use. An ArcSegs of 0, for example,
    // makes new arcs of 3 points.
    SegmentCurvePoints = ReadInt(ini, section, "SegmentCurvePoints", SegmentCurvePoints);
    ArcSegs = ReadInt(ini, section, "ArcSegs", ArcSegs);
    EllipseSegs = ReadInt(ini, section, "EllipseSegs", EllipseSegs);
    // Only the low byte is kept, so 257 reads as 1.
    ArcStyle = static_cast<std::uint8_t>(ReadInt(ini, section, "ArcStyle", ArcStyle));
    TextAntialias = ini.ReadBool(section, "TextAntialias", TextAntialias);
    MinDrawLimit = ReadInt(ini, section, "MinDrawLimit", MinDrawLimit);
    SelectionPen.style = PenStyleFromNumber(
        ReadInt(ini, section, "SelectionPenStyle", static_cast<int>(SelectionPen.style)));
    SelectionPen.width = ReadInt(ini, section, "SelectionPenWidth", SelectionPen.width);
    SelectionPen.colour = static_cast<gdi::Colour>(
        ReadInt(ini, section, "SelectionPenColor", static_cast<int>(SelectionPen.colour)));
    // Files written before kept the brush colour under the style key: a
    // value outside the brush styles is taken as that colour.
    const int style = ReadInt(ini, section, "SelectionbrushStyle", static_cast<int>(SelectionBrush.style));
    // An entry of 65535 is no style, so it gives a solid brush of colour 0x00FFFF. The mask keeps
    // 24 bits: -1 becomes 0xFFFFFF.
    if (style >= 0 && style <= 7) {
        SelectionBrush.style = static_cast<gdi::BrushStyle>(style);
    } else {
        SelectionBrush.style = gdi::BrushStyle::Solid;
        SelectionBrush.colour = static_cast<gdi::Colour>(style) & 0xFFFFFF;
    }
    // Must follow the style key, because a colour found there is the fallback here. An entry under
    // the colour key itself wins.
    SelectionBrush.colour = static_cast<gdi::Colour>(
        ReadInt(ini, section, kSelectionBrushColour, static_cast<int>(SelectionBrush.colour)));
    ApertureWidth = ReadInt(ini, section, "ApertureWidth", ApertureWidth);
    AlphaChannel = ReadInt(ini, section, "AlphaChannel", AlphaChannel);
    SimplifyPrecision = ReadInt(ini, section, "SimplifyPrecision", SimplifyPrecision);
    SimplifyPrecisionReal = ReadReal(ini, section, "SimplifyPrecisionReal", SimplifyPrecisionReal);
    CurrentBlockHeight = ReadInt(ini, section, "CurrentBlockHeight", CurrentBlockHeight);
    CurrentBlockHeightReal = ReadReal(ini, section, "CurrentBlockHeightReal", CurrentBlockHeightReal);
    CornerRoundness = ReadInt(ini, section, "CornerRoundness", CornerRoundness);
    CornerRoundnessReal = ReadReal(ini, section, "CornerRoundnessReal", CornerRoundnessReal);
}

// The key names must match those in LoadFromIni, so a renamed or added setting needs a change in
// both methods.
void TSGPreferences::SaveToIni(const std::string& section, const std::string& fileName) const {
    TIniFile ini(fileName);
    ini.WriteInteger(section, "ControlPointsWidth", ControlPointsWidth);
    ini.WriteBool(section, "SelectPickingInside", SelectPickingInside);
    ini.WriteInteger(section, "SegmentCurvePoints", SegmentCurvePoints);
    ini.WriteInteger(section, "ArcSegs", ArcSegs);
    ini.WriteInteger(section, "EllipseSegs", EllipseSegs);
    ini.WriteInteger(section, "ArcStyle", ArcStyle);
    ini.WriteBool(section, "TextAntialias", TextAntialias);
    ini.WriteInteger(section, "MinDrawLimit", MinDrawLimit);
    ini.WriteInteger(section, "SelectionPenStyle", static_cast<int>(SelectionPen.style));
    ini.WriteInteger(section, "SelectionPenWidth", SelectionPen.width);
    ini.WriteInteger(section, "SelectionPenColor", static_cast<int>(SelectionPen.colour));
    ini.WriteInteger(section, "SelectionbrushStyle", static_cast<int>(SelectionBrush.style));
    ini.WriteInteger(section, kSelectionBrushColour, static_cast<int>(SelectionBrush.colour));
    ini.WriteInteger(section, "ApertureWidth", ApertureWidth);
    ini.WriteInteger(section, "AlphaChannel", AlphaChannel);
    ini.WriteInteger(section, "SimplifyPrecision", SimplifyPrecision);
    ini.WriteString(section, "SimplifyPrecisionReal", FormatIniFloat(SimplifyPrecisionReal));
    ini.WriteInteger(section, "CurrentBlockHeight", CurrentBlockHeight);
    ini.WriteString(section, "CurrentBlockHeightReal", FormatIniFloat(CurrentBlockHeightReal));
    ini.WriteInteger(section, "CornerRoundness", CornerRoundness);
    ini.WriteString(section, "CornerRoundnessReal", FormatIniFloat(CornerRoundnessReal));
}

}  // namespace kavro::rdraw
