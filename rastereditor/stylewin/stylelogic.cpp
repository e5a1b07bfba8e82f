/*
 * Turns typed texts and chosen items into values for pens, brushes, text elements and raster line
 * types, and element values back into texts. ParseNumber is the base of the typed input:
 * SizeInPoints falls back on it and ApplyTextControls relies on SizeInPoints. The line type
 * functions share the one list that SGRasterLineTypes returns, where pen-style item 7 is entry 0.
 * They check first, then change the list, then save it.
 */
#include "rastereditor/stylewin/stylelogic.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <set>

#include "platform/gdi/fontmap.h"
#include "platform/ui/ui.h"
#include "rastereditor/drawing/linetypes.h"
#include "rastereditor/drawing/transformer.h"

namespace kavro::stylewin {

namespace stylelogic_detail {

// The result points into the caller's text. Only blanks and tabs go, so a line break stays and
// makes the number refused.
std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

PatternEditorOpener& Opener() {
    // Made on the first call, so it is ready even for a setter that runs during static
    // initialisation.
    static PatternEditorOpener opener;
    return opener;
}

}  // namespace stylelogic_detail

using namespace stylelogic_detail;

std::string LanguageString(std::string_view name) { return std::string(name); }

BrushButtons BrushButtonsFor(int style) {
    BrushButtons b;
    // Styles 0 and 15 match none of the ranges below and keep every button off; 16 has Define
    // alone.
    b.Define = style == 16;
    if (style >= 1 && style <= 7) {
        b.Color = true;
        b.ColorCaption = "me_color";
    } else if (style >= 8 && style <= 14) {
        b.Color = b.MidColor = b.ToColor = b.DontUse = true;
        b.ColorCaption = "me_from_color";
        b.ToColorCaption = "me_to_color";
    } else if (style >= 17) {
        b.Color = b.ToColor = b.Transparent = true;
        b.ColorCaption = "me_fore_color";
        b.ToColorCaption = "me_back_color";
    }
    return b;
}

std::optional<double> ParseNumber(std::string_view text) {
    std::string s(Trimmed(text));
    if (s.empty()) return std::nullopt;
    // Every comma becomes a point, so "1,5" reads as 1.5, while "1,234.5" turns into "1.234.5" and
    // is refused at the second point.
    std::replace(s.begin(), s.end(), ',', '.');
    const char* first = s.data();
    // std::from_chars does not accept a leading plus.
    if (*first == '+') ++first;
    double v = 0;
    const auto [end, ec] = std::from_chars(first, s.data() + s.size(), v);
    // Three different refusals: "1e400" is out of range, "2.5x" leaves a rest, and "nan" or "inf"
    // parse well but are not finite.
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::string ShortestDecimal(double v) {
    // The shortest form of a double needs at most 24 characters, so the buffer cannot run out. No
    // terminator is written, which is why the length comes from r.ptr.
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

std::string NotANumberMessage(std::string_view text) {
    return "\u201E" + std::string(Trimmed(text)) + "\u201D nie jest liczb\u0105.";
}

int PenStyleItemCount() { return kBuiltInPenStyles + rdraw::SGRasterLineTypes().Count(); }

int WidthItemOf(double width) {
    // Infinity gives item 0 too, not the last one. The clamp works on doubles before the cast, so
    // a width of 1e300 becomes 20 instead of overflowing the int.
    if (!std::isfinite(width)) return 0;
    return static_cast<int>(std::clamp(std::nearbyint(width), 0.0, static_cast<double>(kWidthItems - 1)));
}

void ApplyToPreferences(const rdraw::TSGPen* pen, const rdraw::TSGBrush* brush, bool brushPageInFront,
                        rdraw::TSGPreferences& prefs) {
    const auto applyPen = [&] {
        // A window that edits the preferences themselves passes their own pen, which needs no
        // copying onto itself.
        if (pen && pen != &prefs.DefaultPen) prefs.DefaultPen.Assign(*pen);
    };
    const auto applyBrush = [&] {
        if (brush && brush != &prefs.DefaultBrush) prefs.DefaultBrush.Assign(*brush);
    };
    // The order matters to listeners: the last assignment gives the last change notice.
    if (brushPageInFront) {
        applyPen();
        applyBrush();
    } else {
        applyBrush();
        applyPen();
    }
}

QStringList OfferedFontFamilies() {
    std::set<std::string> families;
    for (const gdi::FaceStandIn& s : gdi::faceStandIns()) {
        const std::optional<std::string> installed = gdi::installedFamily(s.family);
        // Kept only when the answer is the very name asked for, so a substitute is not offered
        // under the missing family's entry. The set sorts and drops repeats.
        if (installed && *installed == s.family) families.insert(*installed);
    }
    QStringList out;
    for (const std::string& f : families) out << QString::fromStdString(f);
    return out;
}

int FontEntryFor(const QStringList& families, const std::string& face) {
    // The first candidate that is listed wins, so the order of the three is the order of
    // preference.
    for (const std::string_view f : {std::string_view(face), gdi::standInFamily(face), std::string_view("Arial")}) {
        const qsizetype i = families.indexOf(QString::fromUtf8(f.data(), static_cast<qsizetype>(f.size())));
        if (i >= 0) return static_cast<int>(i);
    }
    return -1;
}

TextControls ReadTextControls(const rdraw::TSGText& text, const rdraw::TSGGraphicsTransformer& t) {
    TextControls c;
    c.Face = text.Font.Name;
    c.Size = ShortestDecimal(t.WorldToPoints(text.Font.Size));
    c.Bold = (text.Font.Style & 1) != 0;
    c.Italic = (text.Font.Style & 2) != 0;
    c.Underline = (text.Font.Style & 4) != 0;
    c.Colour = text.Font.Color;
    c.Text = text.Text;
    // Unknown values fall differently: a 7 reads as centre across but as bottom down.
    c.Horz = text.HorzAlign <= 2 ? text.HorzAlign : 1;
    c.Vert = text.VertAlign == 0 ? 0 : text.VertAlign == 1 ? 1 : 2;
    return c;
}

std::optional<int> SizeInPoints(std::string_view typed) {
    const std::string_view s = Trimmed(typed);
    int v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // "10.5" stops at the point and "99999999999" does not fit an int; both are still numbers and
    // end as 8 below.
    if (!s.empty() && ec == std::errc() && end == s.data() + s.size()) return v;
    if (ParseNumber(s)) return 8;
    return std::nullopt;
}

bool ApplyTextControls(rdraw::TSGText& text, const TextControls& c, const rdraw::TSGGraphicsTransformer& t) {
    // Settled before the first write, so a refused size leaves no half-changed element.
    const std::optional<int> points = SizeInPoints(c.Size);
    if (!points) return false;
    std::string body = c.Text;
    while (!body.empty() && (body.back() == '\n' || body.back() == '\r')) body.pop_back();
    text.BeginUpdate();
    text.Font.Name = c.Face;
    text.Font.Size = t.PointsToWorld(*points);
    // Only the three bits that have buttons are replaced: style 10 (2 and 8) with bold and italic
    // on becomes 11, the 8 kept.
    text.Font.Style = static_cast<std::uint8_t>((text.Font.Style & ~7u) | (c.Bold ? 1u : 0u) | (c.Italic ? 2u : 0u) |
                                                (c.Underline ? 4u : 0u));
    text.Font.Color = c.Colour;
    text.Text = std::move(body);
    text.HorzAlign = static_cast<std::uint8_t>(c.Horz == 0 ? 0 : c.Horz == 2 ? 2 : 1);
    text.VertAlign = static_cast<std::uint8_t>(c.Vert == 0 ? 0 : c.Vert == 1 ? 1 : 2);
    text.EndUpdate();
    return true;
}

namespace stylelogic_detail {

// A list that cannot be written stays changed in memory and says why.
void SaveLineTypes(const rdraw::TSGRasterLineTypes& types) {
    try {
        types.SaveToFile();
    } catch (const std::exception& e) {
        ui::showError("Nie mo\u017cna zapisa\u0107 pliku " + types.FileName + ": " + e.what());
    }
}

}  // namespace stylelogic_detail

bool DeleteLineTypeItem(int item, const std::function<bool()>& confirm) {
    auto& types = rdraw::SGRasterLineTypes();
    // Checked before the question, so nobody is asked about an item that cannot be deleted. With
    // two line types, items 7 and 8 pass and 9 does not. An empty `confirm` means no question.
    if (item < kBuiltInPenStyles || item - kBuiltInPenStyles >= types.Count()) return false;
    if (confirm && !confirm()) return false;
    types.Delete(item - kBuiltInPenStyles);
    stylelogic_detail::SaveLineTypes(types);
    return true;
}

bool AddLineTypeFromBitmap(const QImage& bitmap) {
    if (bitmap.isNull()) return false;
    auto& types = rdraw::SGRasterLineTypes();
    types.AddFromBitmap(bitmap, {});
    stylelogic_detail::SaveLineTypes(types);
    return true;
}

void SetPatternEditorOpener(PatternEditorOpener opener) { Opener() = std::move(opener); }

const PatternEditorOpener& CurrentPatternEditorOpener() { return Opener(); }

bool EditLineTypeItem(int item, const std::function<bool(QImage&)>& edit) {
    if (item < kBuiltInPenStyles || !edit) return false;
    rdraw::TSGRasterLineType* lt = rdraw::SGRasterLineTypes().GetItem(item - kBuiltInPenStyles);
    if (!lt) return false;
    // The editor gets a rendered picture, not the line type itself, so a cancelled edit leaves
    // list and file as they were. An edit that is kept but leaves a null picture is refused as
    // well.
    QImage picture = rdraw::RenderLineTypeBitmap(*lt);
    if (!edit(picture) || picture.isNull()) return false;
    lt->LoadFromBitmap(picture);
    stylelogic_detail::SaveLineTypes(rdraw::SGRasterLineTypes());
    return true;
}

}  // namespace kavro::stylewin
