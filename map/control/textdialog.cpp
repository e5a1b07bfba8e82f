/*
 * Holds the state of the map text dialog as text and flags, converts it from and to a settings
 * record, and keeps a table of recently used texts. Load fills the controls, the setters keep the
 * width in step with the height, and Accept checks the texts and writes the record back. Sizes and
 * angles stay as typed until they are needed, and ReadDotNumber decides what counts as a number.
 * StoreRecentText saves the model as a table row, which ReadRecentText and LoadRecent bring back.
 * The table functions work on handles of their own.
 */
#include "map/control/textdialog.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "map/fonts/vectorfont.h"
#include "map/graphics/graphics.h"

namespace kavro::mapwindow {

using kavro::db::Table;
using kavro::db::Value;

namespace {

constexpr const char* kUnit = "mm";

// std::to_chars ignores the locale, so 12 always gives "12.0" with a point, as ReadDotNumber
// requires.
std::string oneDecimal(double v) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 1);
    return std::string(buf, r.ptr);
}

std::string firstLine(const std::string& text) {
    const std::size_t end = text.find_first_of("\r\n");
    return end == std::string::npos ? text : text.substr(0, end);
}

std::string lower(std::string s) {
    // The cast to unsigned char is required: std::tolower is undefined for negative values other
    // than EOF, and bytes above 0x7f may be negative as char.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// A number of the boxes where a decimal comma counts as a point.
double commaNumber(const std::string& text) {
    std::string t = text;
    std::replace(t.begin(), t.end(), ',', '.');
    double v = 0;
    return ReadDotNumber(t, v) ? v : 0;
}

}  // namespace

// The whole text between outer blanks must be one finite number: "2.5x", "2,5" and "inf" are
// refused. `value` may change even on failure, as "2,5" leaves 2 in it, so callers must test the
// result.
bool ReadDotNumber(const std::string& text, double& value) {
    std::size_t b = 0, e = text.size();
    while (b < e && text[b] == ' ') ++b;
    while (e > b && text[e - 1] == ' ') --e;
    if (b == e) return false;
    const char* first = text.data() + b;
    // std::from_chars does not accept a leading plus, so it is skipped here.
    if (*first == '+') ++first;
    const auto r = std::from_chars(first, text.data() + e, value);
    return r.ec == std::errc() && r.ptr == text.data() + e && std::isfinite(value);
}

// A ratio that is zero, negative or not a number falls back to 0.5.
TextDialogModel::TextDialogModel(double widthRatio) : ratio_(widthRatio > 0 ? widthRatio : 0.5) {
    ListVectorFonts(Fonts);
    if (!Fonts.empty()) FontName = Fonts.front();
}

// Derives the width while the user has not set one: height 2.5 at ratio 0.5 gives 1.25. An
// unreadable height leaves the previous width standing.
void TextDialogModel::followHeight() {
    if (WidthSet) return;
    double h = 0;
    if (!ReadDotNumber(HeightText, h)) return;
    std::string w = FloatToStrDot(h * ratio_);
    std::replace(w.begin(), w.end(), ',', '.');
    WidthText = w;
}

void TextDialogModel::Load(const TextSettingsRecord& r, bool quickWindow, int leaderButton) {
    LeaderButton = leaderButton >= 1 && leaderButton <= 4 ? leaderButton : 0;
    QuickWindow = quickWindow;
    Text = r.Text;
    // A font that is not in the list gives an empty name, not the first font.
    const std::int32_t at = IndexOfTextCI(Fonts, r.FontName);
    FontName = at >= 0 ? Fonts[static_cast<std::size_t>(at)] : std::string();
    WidthText = FloatToStrDot(r.Width);
    WidthSet = r.WidthSet;
    HeightText = FloatToStrDot(ToUnit(kUnit, r.Height));
    Italic = r.Italic;
    Bold = r.Bold;
    Underline = r.Underline;
    DoubleLine = r.DoubleLine;
    Masking = r.Masking;
    // The record only says whether there is a leader; which button is pressed comes from the
    // `leaderButton` argument.
    WithLeader = r.Leader != 0;
    Colour = r.Colour;
    LeaderAllowed = r.LeaderAllowed;
    AngleTyped = r.AngleTyped;
    SetAngle(r.Angle);
    // Must come after WidthSet and HeightText are filled, as it reads both. It replaces the
    // record's width when that was not set by hand.
    followHeight();
}

void TextDialogModel::SetAngle(double a) {
    // The sign carries the reference, so it is read before the angle is brought into -180..180.
    // For example, -330 sets AgainstGrid and shows 30, and GetAngle turns that back into -330.
    AgainstGrid = a < 0;
    // Without this limit the loops below would run extremely long, or never end once 360 is too
    // small to change the number.
    if (std::abs(a) > 1e10) a = 0;
    while (a > 180) a -= 360;
    while (a < -180) a += 360;
    AngleText = FloatToStrDot(a);
}

double TextDialogModel::GetAngle() const {
    double x = 0;
    if (!ReadDotNumber(AngleText, x) || std::abs(x) > 1e10) x = 0;
    x = std::fmod(x, 360);
    if (x < 0) x += 360;
    // A tiny negative remainder plus 360 can round to exactly 360, which has to become 0.
    if (x >= 360) x -= 360;
    // Angles against the grid lie in -360 up to but not including 0. Zero becomes -360, so the
    // sign still tells the reference.
    if (AgainstGrid) x -= 360;
    return x;
}

void TextDialogModel::SetHeightText(const std::string& text) {
    HeightText = text;
    followHeight();
}

void TextDialogModel::SetWidthSet(bool on) {
    WidthSet = on;
    followHeight();
}

bool TextDialogModel::PreviewDrawable() const {
    double h = 0, w = 0;
    return ReadDotNumber(HeightText, h) && ReadDotNumber(WidthText, w) && h > 0.1 && w > 0.1;
}

std::string TextDialogModel::PreviewFont() const {
    // The double line counts only while underlining is on, although its flag is kept when
    // underlining is switched off.
    return FontName + FontStyleLetter(StyleFlagsOf(Bold, Italic, Underline, Underline && DoubleLine, false));
}

void TextDialogModel::LoadRecent(const RecentText& row) {
    FontName = row.Font;
    HeightText = oneDecimal(row.Height);
    Italic = row.Italic;
    Underline = row.Underline;
    DoubleLine = !row.SingleLine;
    Bold = row.Bold;
    Masking = row.Masking;
    // A stored 1 to 4 only chooses the button, and 0 only switches the leader off.
    if (row.Leader >= 1 && row.Leader <= 4) LeaderButton = row.Leader;
    else if (row.Leader == 0) WithLeader = false;
    // Set directly and not through SetAngle, because the reference has its own column and must not
    // be derived from the sign.
    AngleText = oneDecimal(row.Angle);
    AngleTyped = row.AngleTyped;
    AgainstGrid = row.AgainstGrid;
    Colour = row.Colour;
    WidthSet = row.WidthSet;
    // The stored width is shown as it is; followHeight is not called here.
    WidthText = oneDecimal(row.Width);
    Text = row.Text;
}

// The checks run in a fixed order and the record stays untouched until they have passed. The width
// and angle texts can fail only when the user types those values.
TextDialogFocus TextDialogModel::Accept(TextSettingsRecord& r) const {
    double h = 0, w = 0, a = 0;
    if (Text.empty()) return TextDialogFocus::Text;
    if (!ReadDotNumber(HeightText, h)) return TextDialogFocus::Height;
    if (WidthSet && !ReadDotNumber(WidthText, w)) return TextDialogFocus::Width;
    if (AngleTyped && !ReadDotNumber(AngleText, a)) return TextDialogFocus::Angle;
    if (!WidthSet) ReadDotNumber(WidthText, w);
    r.Height = FromUnit(kUnit, h);
    r.Width = w;
    r.Angle = GetAngle();
    r.Text = Text;
    r.FontName = FontName;
    r.WidthSet = WidthSet;
    r.Italic = Italic;
    r.Bold = Bold;
    r.Underline = Underline;
    r.DoubleLine = DoubleLine;
    r.Masking = Masking;
    r.Colour = Colour;
    // A leader with no button pressed is returned as position 1.
    r.Leader = static_cast<std::uint8_t>(!WithLeader ? 0 : (LeaderButton >= 1 && LeaderButton <= 4 ? LeaderButton : 1));
    r.AngleTyped = AngleTyped;
    return TextDialogFocus::None;
}

// ------------------------------------------------------------------ recent texts

void PurgeRecentTexts(Table& table, const kavro::db::Date& today) {
    // Row ids are collected first and deleted afterwards, so that deleting does not disturb the
    // walk.
    std::vector<std::int64_t> old;
    Table t = table.openAnother();
    for (t.first(); t.hasCurrent() && !t.eof(); t.next()) {
        // As the SQL clean-up: a blank date or keep flag does not match.
        if (t.field("data").isNull() || t.field("glue").isNull()) continue;
        if (t.field("data").asDate() < today && !t.field("glue").asBool()) old.push_back(t.rowId());
    }
    for (std::int64_t id : old)
        if (t.findRowId(id)) t.deleteRow();
    if (!old.empty()) t.flushBuffers();
    // The caller's handle may have stood on a deleted row, so it is moved to the first one.
    table.first();
}

RecentText ReadRecentText(Table& t) {
    RecentText r;
    if (!t.hasCurrent()) return r;
    r.Text = t.field("tekst").asString();
    r.Font = t.field("font").asString();
    r.Height = t.field("h").asFloat();
    r.Italic = t.field("kursywa").asBool();
    r.Underline = t.field("podkreslenie").asBool();
    r.SingleLine = t.field("podkreslenie1").asBool();
    r.Bold = t.field("bold").asBool();
    r.Masking = t.field("przeslanianie").asBool();
    r.Leader = static_cast<std::int32_t>(t.field("odnosnik").asInteger());
    r.Angle = t.field("kat").asFloat();
    r.AngleTyped = t.field("kat1").asBool();
    r.AgainstGrid = t.field("kat_siatka").asBool();
    // A blank colour and the stored marker both become -1; StoreRecentText turns a negative colour
    // back into the marker.
    const std::int64_t colour = t.field("kolor").isNull() ? -1 : t.field("kolor").asInteger();
    r.Colour = colour == kRecentNoColour ? -1 : static_cast<std::int32_t>(colour);
    r.WidthSet = t.field("szerokosc").asBool();
    r.Width = t.field("szerokosc_v").asFloat();
    return r;
}

std::int64_t FindRecentText(Table& table, const std::string& typed) {
    const std::string want = lower(typed);
    Table t = table.openAnother(kavro::db::OpenMode::ReadOnly);
    // Taking over the caller's index makes the first match the first one in the caller's order.
    // Empty typed text matches the first row.
    if (!table.indexName().empty()) t.setIndex(table.indexName());
    for (t.first(); t.hasCurrent() && !t.eof(); t.next())
        if (lower(t.field("tekst_s").asString()).rfind(want, 0) == 0) return t.rowId();
    return 0;
}

void ToggleRecentKeep(Table& table, std::int64_t rowId) {
    Table t = table.openAnother();
    if (!t.findRowId(rowId)) return;
    const bool keep = !t.field("glue").asBool();
    t.edit();
    t.field("glue").setBool(keep);
    // Must change together with glue: 0 for kept rows, 1 for the others, as StoreRecentText also
    // writes for a new row.
    t.field("sort_glue").setInteger(keep ? 0 : 1);
    t.post();
    t.flushBuffers();
}

void StoreRecentText(Table& table, const TextDialogModel& m, const kavro::db::Date& today) {
    // The first line is the key, so two texts that differ only in later lines share one row, and
    // the later one replaces the earlier.
    const std::string line = firstLine(m.Text);
    if (line.find_first_not_of(' ') == std::string::npos) return;
    Table t = table.openAnother();
    std::int64_t found = 0;
    for (t.first(); t.hasCurrent() && !t.eof(); t.next())
        if (t.field("tekst_s").asString() == line) {
            found = t.rowId();
            break;
        }
    // Only a new row gets a date and keep flag; a rewritten one keeps both, so using a text again
    // does not delay its clean-up.
    if (found != 0 && t.findRowId(found)) {
        t.edit();
    } else {
        t.append();
        t.field("data").setDate(today);
        t.field("glue").setBool(false);
        t.field("sort_glue").setInteger(1);
    }
    t.field("tekst_s").setString(line);
    t.field("tekst").setString(m.Text);
    t.field("font").setString(m.FontName);
    // Accepts "2,5" as 2.5 and stores 0 for unreadable text, since this function does not rely on
    // Accept having run.
    t.field("h").setFloat(commaNumber(m.HeightText));
    t.field("kursywa").setBool(m.Italic);
    t.field("podkreslenie").setBool(m.Underline);
    t.field("podkreslenie1").setBool(!m.DoubleLine);
    t.field("bold").setBool(m.Bold);
    t.field("przeslanianie").setBool(m.Masking);
    t.field("odnosnik").setInteger(m.WithLeader ? m.LeaderButton : 0);
    t.field("kat").setFloat(commaNumber(m.AngleText));
    t.field("kat1").setBool(m.AngleTyped);
    t.field("kat_siatka").setBool(m.AgainstGrid);
    t.field("kolor").setInteger(m.Colour < 0 ? kRecentNoColour : m.Colour);
    t.field("szerokosc").setBool(m.WidthSet);
    t.field("szerokosc_v").setFloat(commaNumber(m.WidthText));
    t.post();
    t.flushBuffers();
}

}  // namespace kavro::mapwindow
