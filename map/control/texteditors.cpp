/*
 * Lists the texts and layers of a map, changes chosen texts in bulk or one cell at a time, and
 * exports them as lines. ListMapTexts takes a snapshot of the rows, ChangeOfText turns a row and
 * the user's choice into a change, and RewriteMapTexts writes the changes. Rows are identified
 * throughout by IdN, the row id in the text table. The tables are flushed after a rewrite.
 */
#include "map/control/texteditors.h"

#include <charconv>
#include <cstdio>
#include <fstream>

#include "core/store/Ttabele.h"
#include "map/fonts/vectorfont.h"
#include "map/control/textdialog.h"

namespace kavro::mapwindow {

namespace {

// Texts with this font name are left out of the height and style changes in ChangeOfText.
constexpr const char* kRichFont = "@RTF@";

// A whole number as typed; anything else is 0.
long long integerOf(const std::string& text) {
    std::size_t b = 0, e = text.size();
    while (b < e && text[b] == ' ') ++b;
    while (e > b && text[e - 1] == ' ') --e;
    long long v = 0;
    const auto r = std::from_chars(text.data() + b, text.data() + e, v);
    // The number must fill the trimmed text, so "12x", "+5" and values too large for long long
    // give 0.
    return r.ec == std::errc() && r.ptr == text.data() + e ? v : 0;
}

// Writes two decimals whatever the locale, then puts in the separator: 3.14159 with a comma gives
// "3,14".
std::string fixed2(double v, char separator) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 2);
    std::string s(buf, r.ptr);
    if (const std::size_t dot = s.find('.'); dot != std::string::npos) s[dot] = separator;
    return s;
}

}  // namespace

std::vector<MapTextListRow> ListMapTexts(Ttabele& table) {
    std::vector<MapTextListRow> out;
    // A closed table or one without map tables gives an empty list, which callers cannot tell from
    // a map without texts.
    if (!table.IsOpen() || !table.HasMapTables()) return out;
    kavro::db::Table n = table.N.openAnother(kavro::db::OpenMode::ReadOnly);
    n.setIndex("");
    for (n.first(); n.hasCurrent() && !n.eof(); n.next())
        out.push_back({static_cast<std::int32_t>(n.rowId()), static_cast<std::int32_t>(n.field("Warstwa").asInteger()),
                       n.field("Napis").asString(), n.field("Font").asString(), n.field("W").asFloat(),
                       n.field("X").asFloat(), n.field("Y").asFloat()});
    return out;
}

std::vector<LayerEntry> ListLayers(Ttabele& table) {
    std::vector<LayerEntry> out;
    if (!table.IsOpen() || !table.HasMapTables()) return out;
    kavro::db::Table opis = table.Opis.openAnother(kavro::db::OpenMode::ReadOnly);
    opis.setIndex("");
    for (opis.first(); opis.hasCurrent() && !opis.eof(); opis.next())
        out.push_back({static_cast<std::int32_t>(opis.field("Nr").asInteger()), opis.field("Nazwa").asString()});
    return out;
}

// Text is always filled, even when the choice leaves it as it was; height, style and layer are
// filled only on request.
kavro::edits::MapTextChange ChangeOfText(const MapTextListRow& row, const TextChangeChoice& c) {
    kavro::edits::MapTextChange change;
    change.IdN = row.IdN;
    std::string text = row.Text;
    switch (c.Kind) {
    case TextChangeChoice::Edit::NewText: text = c.NewText; break;
    case TextChangeChoice::Edit::Delete: {
        const long long k = integerOf(c.DeleteCount);
        const long long length = static_cast<long long>(text.size());
        // The count is in bytes, and 0, a negative or an unreadable count deletes nothing. From
        // the start it is cut to the length, so 4 empties "abc"; from the end 3 empties "abc", but
        // 4 leaves it unchanged.
        if (k > 0) {
            if (c.DeleteFromStart) text.erase(0, static_cast<std::size_t>(std::min(k, length)));
            else if (length - k + 1 >= 1) text.erase(static_cast<std::size_t>(length - k));
        }
        break;
    }
    case TextChangeChoice::Edit::Append: text = c.AppendAtStart ? c.AppendText + text : text + c.AppendText; break;
    case TextChangeChoice::Edit::Replace:
        // An empty search text would be found at position 0 and put the replacement in front. Only
        // the first match is replaced.
        if (!c.Find.empty())
            if (const std::size_t at = text.find(c.Find); at != std::string::npos)
                text.replace(at, c.Find.size(), c.ReplaceWith);
        break;
    case TextChangeChoice::Edit::None: break;
    }
    change.Text = text;
    const bool rich = row.Font == kRichFont;
    if (c.ChangeHeight && !rich) {
        change.W = c.Height;
        // D is kept at half the height: 5 gives W 5 and D 2.5.
        change.D = c.Height / 2;
    }
    // An empty font name has no last character, and calling back() on it would be undefined.
    if (c.ChangeStyle && !rich && !row.Font.empty()) {
        std::uint8_t set = 0, clear = 0;
        StyleMasks(c.Italic, c.Bold, c.Underline, c.Masking, c.LineChoice, set, clear);
        // The last character of the font name holds the style flags. Bits in neither mask keep
        // their old value, and a bit in both ends up cleared.
        const std::uint8_t flags = static_cast<std::uint8_t>((FontStyleFlags(row.Font.back()) | set) & ~clear);
        change.Font = row.Font.substr(0, row.Font.size() - 1) + FontStyleLetter(flags);
    }
    if (c.MoveToLayer && c.Layer) change.Layer = *c.Layer;
    return change;
}

int ChangeMapTexts(Ttabele& table, const std::vector<std::int32_t>& ids, const TextChangeChoice& choice) {
    const std::vector<MapTextListRow> all = ListMapTexts(table);
    std::vector<kavro::edits::MapTextChange> changes;
    // Changes follow the order of `ids`, and an id without a row is skipped. If none is left,
    // nothing is written or flushed.
    for (std::int32_t id : ids)
        for (const MapTextListRow& r : all)
            if (r.IdN == id) changes.push_back(ChangeOfText(r, choice));
    if (changes.empty()) return 0;
    const int written = kavro::edits::RewriteMapTexts(table, changes);
    table.FlushTables();
    return written;
}

bool EditMapTextCell(Ttabele& table, std::int32_t idN, TextColumn column, const std::string& value) {
    kavro::edits::MapTextChange c;
    c.IdN = idN;
    switch (column) {
    case TextColumn::Layer: c.Layer = static_cast<std::int32_t>(integerOf(value)); break;
    case TextColumn::Text: c.Text = value; break;
    case TextColumn::Height: {
        double h = 0;
        std::string v = value;
        // A height that cannot be read, including one with a decimal comma, returns before
        // anything is written.
        if (!ReadDotNumber(v, h)) return false;
        c.W = h;
        break;
    }
    }
    const bool written = kavro::edits::RewriteMapTexts(table, {c}) > 0;
    table.FlushTables();
    return written;
}

std::string ExportMapTexts(Ttabele& table, const std::vector<std::int32_t>& ids, bool withCoordinates,
                           char decimalSeparator) {
    const std::vector<MapTextListRow> all = ListMapTexts(table);
    std::string out;
    // The lines follow the order of `ids`, not of the table. Coordinates, when wanted, come after
    // the text, separated by tabs.
    for (std::int32_t id : ids)
        for (const MapTextListRow& r : all) {
            if (r.IdN != id) continue;
            out += r.Text;
            if (withCoordinates)
                out += "\t" + fixed2(r.X, decimalSeparator) + "\t" + fixed2(r.Y, decimalSeparator);
            out += "\r\n";
        }
    return out;
}

bool WriteMapTextExport(const std::string& path, const std::string& content) {
    // Binary mode keeps the "\r\n" of the content as it is; text mode on Windows would add another
    // "\r".
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (!f) return false;
    f.write(content.data(), static_cast<std::streamsize>(content.size()));
    // Flushing before the stream is tested lets a failed write, such as on a full disk, show in
    // the result.
    f.flush();
    return static_cast<bool>(f);
}

}  // namespace kavro::mapwindow
