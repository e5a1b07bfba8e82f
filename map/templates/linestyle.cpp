/*
 * Parses the style descriptions, checks styles against the loaded sets and keeps the state of the
 * line style dialog. ParseStyleDescriptions yields one table per set, and the dialog model takes
 * such tables together with the start style and a view of the sets. Clicks, keys, page and set
 * changes alter Current and then call UpdateInfo, which refills Info where the new state calls for
 * it. A start style with a nonzero number shifts the numbering: cell 0 and item 0 then stand for
 * the default, and without it they stand for style 1 and entry 1.
 */
#include "map/templates/linestyle.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "platform/fs/fs.h"
#include "platform/text/codepage.h"

namespace kavro::linepicker {

namespace {

// The lines are views into bytes, which must outlive them. A closing newline adds no empty line at
// the end, and a CR before the LF is dropped.
std::vector<std::string_view> splitLines(std::string_view bytes) {
    std::vector<std::string_view> lines;
    std::size_t at = 0;
    while (at < bytes.size()) {
        std::size_t end = bytes.find('\n', at);
        if (end == std::string_view::npos) end = bytes.size();
        std::string_view line = bytes.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        at = end + 1;
    }
    return lines;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

bool parseInt(std::string_view s, int& v) {
    s = trim(s);
    // from_chars accepts no leading plus, so it is removed here; a tail after the digits, as in
    // 12a, makes the whole line invalid.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc() && end == s.data() + s.size() && !s.empty();
}

// A decimal number with '.' or ','; 0 when unreadable.
double parseNumber(std::string_view s) {
    std::string t(trim(s));
    std::replace(t.begin(), t.end(), ',', '.');
    double v = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    if (ec != std::errc() || end != t.data() + t.size()) return 0;
    return v;
}

std::string cutChars(const std::string& utf8, std::size_t n) {
    std::size_t chars = 0, i = 0;
    for (; i < utf8.size(); ++i) {
        // Bytes of the form 10xxxxxx continue a UTF-8 character, so only other bytes count. The
        // loop stops at the first byte of character n + 1, and the cut never splits a character.
        if ((static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80) {
            if (chars == n) break;
            ++chars;
        }
    }
    return utf8.substr(0, i);
}

// One decimal, at most five characters; empty for 0.
std::string oneDecimal(double v) {
    if (v == 0) return {};
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.1f", v);
    std::string s(buf);
    std::replace(s.begin(), s.end(), '.', ',');
    return s.substr(0, 5);
}

}  // namespace

StyleDescriptions ParseStyleDescriptions(std::string_view bytes, int setCount) {
    StyleDescriptions d(static_cast<std::size_t>(std::max(0, setCount)));
    const std::vector<std::string_view> lines = splitLines(bytes);
    std::size_t i = 0;
    while (i < lines.size()) {
        int n = 0;
        const bool number = parseInt(lines[i++], n);
        // 2015 gives set 2, style 15. A small negative number such as -5 divides to set 0, so the
        // test on the style is what refuses it.
        const int set = n / 1000, style = n % 1000;
        if (!number || set < 0 || set >= setCount || style < 0 || style > 127) {
            ++i;  // the line after an invalid number goes with it
            continue;
        }
        StyleDescription& r = d[static_cast<std::size_t>(set)][static_cast<std::size_t>(style)];
        r = StyleDescription{};
        std::size_t stored = 0;
        // Lines past the fifth are still read, though not stored, so that i reaches the # and the
        // numbers after it are found.
        while (i < lines.size() && trim(lines[i]) != "#") {
            if (stored < r.Lines.size())
                r.Lines[stored++] = cutChars(kavro::text::toUtf8(lines[i], kavro::text::CodePage::Cp1250), 35);
            ++i;
        }
        if (i < lines.size()) ++i;  // "#"
        double values[6] = {0, 0, 0, 0, 0, 0};
        for (double& v : values)
            if (i < lines.size()) v = parseNumber(lines[i++]);
        r.Dash = values[0];
        r.Gap = values[1];
        // Lines missing at the end of the file and unreadable ones both arrive here as 0, which
        // becomes NoValue in the scale values but stays 0 in Dash and Gap.
        for (std::size_t k = 0; k < 4; ++k) r.Values[k] = values[k + 2] == 0 ? NoValue : values[k + 2];
    }
    return d;
}

StyleDescriptions ReadStyleDescriptions(const std::string& folder, int setCount) {
    std::optional<std::string> bytes;
    try {
        bytes = kavro::fs::readFile(kavro::fs::resolveNoCase(folder, "BIN/opis.lne"));
    } catch (const kavro::fs::FsError&) {
        bytes.reset();
    }
    return ParseStyleDescriptions(bytes ? *bytes : std::string(), setCount);
}

bool SetsHold(LineStyle32 v, std::span<const LineStyleSet> sets) {
    if (v.Set >= sets.size()) return false;
    // Entry is not compared with LineTypes here, so code that indexes by it bounds it itself, as
    // followEntry does.
    return v.Entry != 0 || v.Style <= sets[v.Set].LastStyleNo;
}

bool LineStyleChoice::SetStyle(std::uint32_t v, std::span<const LineStyleSet> sets) {
    const LineStyle32 s = LineStyle32::FromPacked(v);
    if (StartStyle.Style == 0 && s.Style == 0) return false;
    if (!SetsHold(s, sets)) return false;
    Style = s;
    return true;
}

void LineStyleChoice::SetStartStyle(std::uint32_t v, std::span<const LineStyleSet> sets) {
    const LineStyle32 s = LineStyle32::FromPacked(v);
    // A held style with number 0 is accepted and removes the start style, which is why Style may
    // need its fallback to 1 afterwards.
    if (SetsHold(s, sets)) StartStyle = s;
    if (StartStyle.Style == 0 && Style.Style == 0) Style.Style = 1;
}

// ---------------------------------------------------------------- the dialog

LineStyleDlgModel::LineStyleDlgModel(LineStyle32 start, std::span<const LineStyleSet> sets,
                                     StyleDescriptions descriptions)
    : start_(start), sets_(sets), descriptions_(std::move(descriptions)) {
    // sets_ only views the caller's array, which must outlive the model. The resize gives each
    // loaded set a table, with default records where the descriptions had none.
    descriptions_.resize(sets_.size());
}

const LineStyleSet* LineStyleDlgModel::set() const {
    return Current.Set < sets_.size() ? &sets_[Current.Set] : nullptr;
}

int LineStyleDlgModel::StyleCount() const { return set() ? set()->LastStyleNo : 0; }

int LineStyleDlgModel::EntryCount() const {
    const LineStyleSet* s = set();
    return s ? std::min<int>(s->LineTypeCount, static_cast<int>(s->LineTypes.size())) : 0;
}

int LineStyleDlgModel::LastCell() const { return HasStart() ? StyleCount() : StyleCount() - 1; }

// At least 8 rows, more when needed: 40 styles with a start style end at cell 40, so 9 rows and
// 216 pixels; without one they end at cell 39 and fit in 8.
int LineStyleDlgModel::PictureHeight() const { return std::max(8, LastCell() / CellsPerRow + 1) * CellHeight; }

int LineStyleDlgModel::CellOfStyle(int style) const { return HasStart() ? style : style - 1; }

int LineStyleDlgModel::StyleOfCell(int cell) const { return HasStart() ? cell : cell + 1; }

std::vector<GridStroke> LineStyleDlgModel::Strokes() const {
    std::vector<GridStroke> strokes;
    auto add = [&](int cell, int style, int setNo) {
        const int x = (cell % CellsPerRow) * CellWidth;
        strokes.push_back({cell, style, setNo, x + 12, x + 88, (cell / CellsPerRow) * CellHeight + 12});
    };
    const int n = StyleCount();
    if (HasStart()) {
        const int startCount = start_.Set < sets_.size() ? sets_[start_.Set].LastStyleNo : 0;
        // Cell 0 shows the start style from its own set, which may differ from the current one,
        // and gets no stroke if that set lacks the style.
        if (start_.Style <= startCount) add(0, start_.Style, start_.Set);
        for (int k = 1; k <= n; ++k) add(k, k, Current.Set);
    } else {
        for (int k = 0; k < n; ++k) add(k, k + 1, Current.Set);
    }
    return strokes;
}

GridCellRect LineStyleDlgModel::MarkRect(int cell) {
    const int x = (cell % CellsPerRow) * CellWidth, y = (cell / CellsPerRow) * CellHeight;
    return {x + 1, y + 1, x + 99, y + 23};
}

bool LineStyleDlgModel::ClickGrid(int x, int y) {
    if (x < 0 || y < 0 || x >= PictureWidth) return false;
    const int cell = (y / CellHeight) * CellsPerRow + x / CellWidth;
    const int style = StyleOfCell(cell);
    if (style > StyleCount()) return false;
    Current.Style = static_cast<std::uint8_t>(style);
    Current.Entry = 0;
    UpdateInfo();
    return true;
}

bool LineStyleDlgModel::Key(GridKey key) {
    if (Current.Entry != 0) return false;
    const int cell = CellOfStyle(Current.Style);
    int to = cell;
    switch (key) {
        // A page is 8 rows of 5 cells. A move that would leave the grid is refused below, not
        // shortened to the last cell.
        case GridKey::PageUp: to = cell - 40; break;
        case GridKey::PageDown: to = cell + 40; break;
        case GridKey::End: to = CellOfStyle(StyleCount()); break;
        case GridKey::Home: to = 0; break;
        case GridKey::Left: to = cell - 1; break;
        case GridKey::Up: to = cell - 5; break;
        case GridKey::Right: to = cell + 1; break;
        case GridKey::Down: to = cell + 5; break;
        case GridKey::Other: return false;
    }
    if (to == cell || to < 0 || to > LastCell()) return false;
    const int style = StyleOfCell(to);
    if ((style == 0 && !HasStart()) || style > StyleCount()) return false;
    Current.Style = static_cast<std::uint8_t>(style);
    UpdateInfo();
    return true;
}

int LineStyleDlgModel::ItemCount() const { return HasStart() ? EntryCount() + 1 : EntryCount(); }

int LineStyleDlgModel::EntryOfItem(int item) const { return HasStart() ? item : item + 1; }

int LineStyleDlgModel::ItemOfEntry(int entry) const { return HasStart() ? entry : entry - 1; }

void LineStyleDlgModel::followEntry() {
    if (Current.Entry == 0) {
        Current.Style = 0;
        return;
    }
    const LineStyleSet* s = set();
    if (!s || Current.Entry > s->LineTypes.size()) return;
    const LineTypeEntry& e = s->LineTypes[Current.Entry - 1u];
    // An entry has one style per scale in the low bytes of ScaleStyle. The current style stays if
    // one of the scales uses it; otherwise the second one is taken.
    for (std::int16_t v : e.ScaleStyle)
        if ((v & 0xFF) == Current.Style) return;
    Current.Style = static_cast<std::uint8_t>(e.ScaleStyle[1] & 0xFF);
}

void LineStyleDlgModel::ClickEntry(int item) {
    if (item < 0 || item >= ItemCount()) return;
    Current.Entry = static_cast<std::uint8_t>(EntryOfItem(item));
    followEntry();
    UpdateInfo();
}

void LineStyleDlgModel::ChangePage(Page to) {
    if (to == Page::Entries && !EntriesPageShown()) to = Page::Grid;
    CurrentPage = to;
    if (to == Page::Grid) {
        Current.Entry = 0;
        if (!HasStart() && Current.Style == 0) Current.Style = 1;
    } else if (Current.Entry == 0 || Current.Entry > EntryCount()) {
        // From the grid: the first entry that uses the style. A chosen entry
        // stays, so the view opens on it.
        int found = 0;
        // s cannot be null in the loop: without a loaded set EntryCount is 0 and the page has
        // already been turned to Grid.
        const LineStyleSet* s = set();
        for (int k = 1; k <= EntryCount() && found == 0; ++k)
            for (std::int16_t v : s->LineTypes[static_cast<std::size_t>(k - 1)].ScaleStyle)
                if ((v & 0xFF) == Current.Style) {
                    found = k;
                    break;
                }
        if (found != 0) {
            Current.Entry = static_cast<std::uint8_t>(found);
        } else {
            // No entry uses the style: with a start style the default item is chosen, otherwise
            // entry 1, from which followEntry then takes a style.
            Current.Style = 0;
            Current.Entry = HasStart() ? 0 : 1;
            followEntry();
        }
    }
    UpdateInfo();
}

void LineStyleDlgModel::ChangeSet(int setNo) {
    if (setNo < 0 || setNo >= SetCount()) return;
    Current.Set = static_cast<std::uint8_t>(setNo);
    if (Current.Entry > EntryCount()) Current.Entry = 0;
    if (Current.Entry != 0) {
        Current.Style = static_cast<std::uint8_t>(set()->LineTypes[Current.Entry - 1u].ScaleStyle[1] & 0xFF);
    } else {
        if (Current.Style > StyleCount()) Current.Style = 0;
        if (Current.Style == 0 && !HasStart()) Current.Style = 1;
    }
    if (CurrentPage == Page::Entries && !EntriesPageShown()) CurrentPage = Page::Grid;
    UpdateInfo();
}

void LineStyleDlgModel::Show() {
    const bool entries = Current.Entry != 0 || (Current.Style == 0 && start_.Entry != 0);
    ChangePage(entries && EntriesPageShown() ? Page::Entries : Page::Grid);
}

int LineStyleDlgModel::ShowScroll() const {
    // 168 is seven rows, so the marked row opens as the eighth at most: cell 43 is in row 8, at
    // 192, and gives a scroll of 24.
    const int s = (CellOfStyle(Current.Style) / CellsPerRow) * CellHeight - 168;
    return s > 0 ? s : 0;
}

void LineStyleDlgModel::UpdateInfo() {
    const bool startHasEntry = HasStart() && start_.Entry != 0;
    if (Current.Set >= descriptions_.size()) return;
    // Without an entry the record of the style is shown, except for style 0 when the start style
    // has an entry: that is the default item, described further down from the entry itself.
    if (Current.Entry == 0 && (Current.Style > 0 || !startHasEntry)) {
        const StyleDescription& d = descriptions_[Current.Set][Current.Style];
        Info.Memo = d.Lines;
        Info.Dash = oneDecimal(d.Dash);
        Info.Gap = oneDecimal(d.Gap);
        Info.Values = d.Values;
        return;
    }
    if (Current.Style != 0 || !startHasEntry) return;  // a per-scale entry: as it was
    const LineStyleSet* s = start_.Set < sets_.size() ? &sets_[start_.Set] : nullptr;
    if (!s || start_.Entry > s->LineTypes.size()) return;
    const LineTypeEntry& e = s->LineTypes[start_.Entry - 1u];
    Info.Memo = {"Domyślna wersji 4.0", "", e.Name, "Kod: " + e.Code, ""};
    Info.Dash.clear();
    Info.Gap.clear();
    for (std::size_t k = 0; k < 4; ++k) {
        // Bits 8 to 11 hold the width class: 0x0305 is style 5 in class 3, shown as 0.35. Classes
        // above 6 have no row and give NoValue.
        const int c = (e.ScaleStyle[k] >> 8) & 0xF;
        Info.Values[k] = c <= 6 ? WidthRows()[static_cast<std::size_t>(c)].Millimetres : NoValue;
    }
}

const std::array<WidthRow, 7>& WidthRows() {
    static const std::array<WidthRow, 7> rows{{
        {1, "0,13", 0.13},
        {1, "0,18", 0.18},
        {1, "0,25", 0.25},
        {1, "0,35", 0.35},
        {2, "0,50", 0.5},
        {3, "0,70", 0.7},
        {3, " 1,0", 1.0},
    }};
    return rows;
}

}  // namespace kavro::linepicker
