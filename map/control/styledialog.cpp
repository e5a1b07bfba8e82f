/*
 * Does the conversions and table work that the style dialogs need. A packed line type is expanded
 * into LineStyleModel, changed there and packed again by Accept. For texts, StyleMasks turns the
 * boxes into two bit masks, which reach ApplyTextFontChange inside a TextFontChange; it walks the
 * text table, gathers the rows to change and hands them over in one call.
 */
#include "map/control/styledialog.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/edits/maptexts.h"
#include "core/store/Ttabele.h"
#include "map/fonts/vectorfont.h"
#include "map/control/textdialog.h"

namespace kavro::mapwindow {

// Code 3 becomes entry 4, and PatternCodeOfEntry(4) gives 3 again. A code outside 1..8 falls to
// entry 0.
int PatternEntryOfCode(int code) {
    if (code == 8) return 1;
    if (code >= 1 && code <= 7) return code + 1;
    return 0;
}

int PatternCodeOfEntry(int entry) {
    if (entry == 1) return 8;
    if (entry >= 2 && entry <= 8) return entry - 1;
    return 0;
}

// A negative colour means the default and is replaced by it here; Accept does the reverse.
LineStyleModel::LineStyleModel(std::uint16_t lineType, std::int32_t colour, std::int32_t defaultColour,
                               std::uint16_t defaultLineType, std::span<const LineStyleSet> sets)
    : style_(ResolveLineType(lineType, 1, sets)), default_(ResolveLineType(defaultLineType, 1, sets)),
      colour_(colour < 0 ? defaultColour : colour), defaultColour_(defaultColour) {}

LineStyle32 LineStyleModel::ExampleStyle() const {
    if (style_.Style != 0) return style_;
    // Under style 0 the chosen width class still counts, so it replaces the default's own.
    LineStyle32 s = default_;
    s.Width = style_.Width;
    return s;
}

void LineStyleModel::Accept(std::uint16_t& lineType, std::int32_t& colour) const {
    lineType = PackLineType(style_);
    // A colour equal to the default is stored as -1 even if it was picked by hand, so it later
    // follows whatever default is given.
    colour = colour_ == defaultColour_ ? -1 : colour_;
}

void StyleMasks(TriState italic, TriState bold, TriState underline, TriState masking, int lineChoice,
                std::uint8_t& setMask, std::uint8_t& clearMask) {
    setMask = clearMask = 0;
    const auto apply = [&](TriState s, std::uint8_t bit) {
        if (s == TriState::Checked) setMask |= bit;
        else if (s == TriState::Cleared) clearMask |= bit;
    };
    apply(italic, fontstyle::Italic);
    apply(underline, fontstyle::Underline);
    apply(bold, fontstyle::Bold);
    apply(masking, fontstyle::OpaqueFrame);
    // 0 "?????", 1 "---------", 2 "=====".
    if (lineChoice == 2) setMask |= fontstyle::DoubleUnderline;
    else if (lineChoice == 1) clearMask |= fontstyle::DoubleUnderline;
}

bool ApplyTextFontChange(Ttabele& table, const TextFontChange& change, double widthRatio) {
    if (!table.IsOpen() || !table.HasMapTables()) return false;
    const double ratio = widthRatio > 0 ? widthRatio : 0.5;
    std::string size = change.SizeText;
    if (const std::size_t comma = size.find(','); comma != std::string::npos) size[comma] = '.';
    double height = 0;
    if (!ReadDotNumber(size, height)) height = 0;

    std::int32_t layer = -1;
    if (change.EditableLayerOnly) {
        kavro::db::Table opis = table.Opis.openAnother(kavro::db::OpenMode::ReadOnly);
        opis.setIndex("");
        // Should several layers be marked editable, the last one read is used.
        for (opis.first(); opis.hasCurrent() && !opis.eof(); opis.next())
            if (opis.field("Edytowalna").asBool()) layer = static_cast<std::int32_t>(opis.field("Nr").asInteger());
        if (layer < 0) return false;
    }

    std::vector<kavro::edits::MapTextChange> changes;
    kavro::db::Table n = table.N.openAnother(kavro::db::OpenMode::ReadOnly);
    n.setIndex("");
    for (n.first(); n.hasCurrent() && !n.eof(); n.next()) {
        if (change.EditableLayerOnly && n.field("Warstwa").asInteger() != layer) continue;
        const std::string font = n.field("Font").asString();
        if (font.empty()) continue;
        kavro::edits::MapTextChange c;
        c.IdN = static_cast<std::int32_t>(n.rowId());
        const std::int32_t kat = static_cast<std::int32_t>(n.field("Kat").asInteger());
        // Kat is in tenths of a degree, so 45.5 is written as 455. A fixed angle takes precedence
        // over the orientation. Adding or taking 3600 keeps the direction and changes only the
        // sign that tells grid from frame: -450 becomes 3150, and 3150 becomes -450.
        if (change.ChangeAngle) c.Angle = static_cast<std::int32_t>(std::lround(change.Angle * 10));
        else if (change.Orient == TextFontChange::Orientation::ToFrame && kat < 0) c.Angle = kat + 3600;
        else if (change.Orient == TextFontChange::Orientation::ToGrid && kat >= 0) c.Angle = kat - 3600;
        // Rich texts keep their font and box: their font name marks them.
        const bool rich = font.substr(0, font.size() - 1) == "@RTF";
        if (!rich) {
            const std::string name = change.FontName.empty() ? font.substr(0, font.size() - 1) : change.FontName;
            // The last character of Font is the style letter. Bits are added first and taken off
            // after, so a bit in both masks ends cleared.
            const std::uint8_t flags =
                static_cast<std::uint8_t>((FontStyleFlags(font.back()) | change.SetMask) & ~change.ClearMask);
            const std::string newFont = name + FontStyleLetter(flags);
            if (newFont != font || height != 0) {
                c.Font = newFont;
                if (height != 0) {
                    c.W = height;
                    // A size of "2,5" with ratio 0.5 gives height 2.5 and width 1.25.
                    c.D = height * ratio;
                }
            }
        }
        if (c.Angle || c.Font) changes.push_back(std::move(c));
    }
    // The rows were gathered first and the reading table is closed here, so the rewrite does not
    // run under a cursor still walking the texts.
    n.close();
    if (changes.empty()) return false;
    const int written = kavro::edits::RewriteMapTexts(table, changes);
    table.FlushTables();
    return written > 0;
}

}  // namespace kavro::mapwindow
