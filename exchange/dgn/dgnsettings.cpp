/*
 * Moves the export's settings between the ini file and memory, builds the font list from the map's
 * texts and computes the origin and font figures the forms show. Design x pairs with map Y and
 * design y with map X throughout. Fractional numbers pass as text with a decimal comma, through
 * one parser and one formatter. The font list is built in name order, and the lookup by binary
 * search relies on it.
 */
#include "exchange/dgn/dgnsettings.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <set>

#include "core/store/Ttabele.h"
#include "exchange/dgn/dgnexport.h"
#include "platform/db/table.h"
#include "platform/ini/bigini.h"

namespace kavro::dgn {

namespace dgnsettings_detail {

constexpr const char* kLast = "ostatnie";
constexpr const char* kFonts = "czcionki";

bool isOneOf(char c, const char* letters) { return c != '\0' && std::string_view(letters).find(c) != std::string_view::npos; }

}  // namespace dgnsettings_detail

using namespace dgnsettings_detail;

// Spaces go and the comma becomes a point, so "1 234,5" is 1234.5. The whole text must be used up:
// "1.234,5" ends with two points and fails. from_chars takes no leading plus, hence the step past
// it, but does take "inf", which isfinite refuses. On failure `value` is untouched.
bool DgnParseNumber(const std::string& text, double& value) {
    std::string s = text;
    s.erase(std::remove_if(s.begin(), s.end(), [](char c) { return c == ' '; }), s.end());
    std::replace(s.begin(), s.end(), ',', '.');
    if (s.empty()) return false;
    const char* b = s.data() + (s[0] == '+' ? 1 : 0);
    const char* e = s.data() + s.size();
    double v = 0;
    const auto r = std::from_chars(b, e, v);
    if (r.ec != std::errc() || r.ptr != e || !std::isfinite(v)) return false;
    value = v;
    return true;
}

std::string DgnFormatNumber(double value, int decimals) {
    char buf[64];
    if (decimals < 0) {
        const auto r = std::to_chars(buf, buf + sizeof buf, value);
        std::string s(buf, r.ptr);
        std::replace(s.begin(), s.end(), '.', ',');
        return s;
    }
    std::snprintf(buf, sizeof buf, "%.*f", std::clamp(decimals, 0, 12), value);
    std::string s(buf);
    std::replace(s.begin(), s.end(), '.', ',');
    return s;
}

DgnExportSettings ReadDgnExportSettings(const std::string& iniFile, const std::string& defaultFile) {
    DgnExportSettings s;
    TBigIniFile ini(iniFile);
    s.fileName = ini.ReadString(kLast, "nazwa_pliku", defaultFile);
    s.centre = ini.ReadBool(kLast, "srodek", true);
    s.uorPerSubUnit = ini.ReadInteger(kLast, "su_per_pu", 10);
    // A plane of 1 to 9999 UORs per millimetre, as the form takes.
    if (s.uorPerSubUnit < 1 || s.uorPerSubUnit > 9999) s.uorPerSubUnit = 10;
    double x = 0, y = 0;
    // The offsets count as a pair: if either text is no number, both stay 0.
    if (DgnParseNumber(ini.ReadString(kLast, "x_s", "0,0"), x) && DgnParseNumber(ini.ReadString(kLast, "y_s", "0,0"), y)) {
        s.offsetX = x;
        s.offsetY = y;
    }
    return s;
}

void WriteDgnExportSettings(const std::string& iniFile, const DgnExportSettings& s, bool offsetsEdited,
                            const DgnFontList& fonts) {
    TBigIniFile ini(iniFile);
    ini.WriteString(kLast, "nazwa_pliku", s.fileName);
    ini.WriteBool(kLast, "srodek", s.centre);
    ini.WriteInteger(kLast, "su_per_pu", s.uorPerSubUnit);
    if (offsetsEdited) {
        ini.WriteString(kLast, "x_s", DgnFormatNumber(s.offsetX, -1));
        ini.WriteString(kLast, "y_s", DgnFormatNumber(s.offsetY, -1));
    }
    for (const DgnFont& f : fonts)
        if (!f.name.empty()) ini.WriteInteger(kFonts, f.name, f.code);
    ini.UpdateFile();
}

DgnFontList DgnLoadFonts(Ttabele& table, const std::string& iniFile) {
    std::set<std::string> names;
    if (table.IsOpen() && table.HasMapTables()) {
        kavro::db::Table n = table.N.openAnother(kavro::db::OpenMode::ReadOnly);
        n.setIndex("");
        const bool hasFont = n.hasField("Font");
        for (n.first(); hasFont && n.hasCurrent() && !n.eof(); n.next()) {
            const std::string name = DgnNormaliseFont(n["Font"].asString());
            if (!name.empty()) names.insert(name);
        }
    }
    DgnFontList fonts;
    TBigIniFile ini(iniFile);
    for (const std::string& name : names) {
        int code = ini.ReadInteger(kFonts, name, 16767);
        // 0x41 in the width bits is 65, or 100 per cent: a stored 5 becomes 16645.
        if (((code >> 8) & 0xFF) == 0) code += 0x4100;
        fonts.push_back({name, code});
    }
    return fonts;
}

int DgnFontListCode(const DgnFontList& fonts, const std::string& name) {
    const auto it = std::lower_bound(fonts.begin(), fonts.end(), name,
                                     [](const DgnFont& f, const std::string& n) { return f.name < n; });
    return it != fonts.end() && it->name == name ? it->code : 16767;
}

// The offsets bring the map's centre to 0: map Y from 100 to 300 gives offsetX -200 and halfX 100.
DgnMapFrame DgnFrameOf(Ttabele& table) {
    const MapExtent e = table.GetMapExtent();
    return {-(e.MinY + e.MaxY) / 2, -(e.MinX + e.MaxX) / 2, (e.MaxY - e.MinY) / 2, (e.MaxX - e.MinX) / 2};
}

void DgnFitOrigin(DgnExportSettings& s, const DgnMapFrame& frame) {
    const double l = DgnHalfPlane(s.uorPerSubUnit);
    // The distance from the chosen origin to the map's centre plus half the map must stay within
    // half the plane. At 10 UORs that is about 214748 m, so with offsetX 0 a map centred on Y
    // 500000 fails. Both offsets are then replaced, even if one axis fitted.
    if (std::fabs(s.offsetX - frame.offsetX) + frame.halfX > l || std::fabs(s.offsetY - frame.offsetY) + frame.halfY > l) {
        s.offsetX = frame.offsetX;
        s.offsetY = frame.offsetY;
    }
}

double DgnHalfPlane(int uorPerSubUnit) { return 2147483648.0 / (1000.0 * std::max(1, uorPerSubUnit)); }

// For a corner origin half the plane is taken off: offset -500000 at 10 UORs shows 500000 as
// centre and 285251.6352 as corner. DgnOffsetOfShown must stay the inverse of this.
double DgnShownOrigin(double offset, bool centre, int uorPerSubUnit) {
    return centre ? -offset : -(offset + DgnHalfPlane(uorPerSubUnit));
}

double DgnOffsetOfShown(double shown, bool centre, int uorPerSubUnit) {
    return centre ? -shown : -shown - DgnHalfPlane(uorPerSubUnit);
}

// The last letter of the name is the style: one in both lists, such as A, is bold italic, one in
// neither is normal.
DgnFontRow DgnFontRowOf(const DgnFont& f) {
    DgnFontRow r;
    const char letter = f.name.empty() ? '\0' : f.name.back();
    r.font = f.name.empty() ? std::string() : f.name.substr(0, f.name.size() - 1).substr(0, 30);
    const bool bold = isOneOf(letter, "ABCDGHIJabcdghij");
    const bool italic = isOneOf(letter, "ACGIKMQSacgikmqs");
    r.style = bold && italic ? "Pogrubiona kursywa" : bold ? "Pogrubiona" : italic ? "Kursywa" : "Normalny";
    r.number = f.code & 0xFF;
    const int w = (f.code >> 8) & 0xFF;
    r.width = w == 0 ? 100 : w + 35;
    return r;
}

// Width 100 gives 65, so with number 127 the code is 16767. Beyond 290 the byte wraps: 291 becomes
// 0, which DgnFontRowOf shows as 100.
int DgnFontCodeOf(int number, int width) { return ((width - 35) & 0xFF) * 256 + (number & 0xFF); }

}  // namespace kavro::dgn
