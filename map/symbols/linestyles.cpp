/*
 * Parses line-style sets and line-type tables into numbered styles and entries, derives dash
 * patterns from them, and translates 16-bit line-type codes to and from LineStyle32.
 * ReadLineStyleSet joins the two files of a set and calls BuildDashRuns last, since the runs are
 * computed from the finished styles and elements. Styles refer to their elements and runs by index
 * into vectors of the same set, so these numbers mean nothing in another set. Code resolving and
 * syncing look entries up by their one-based number in the table.
 */
#include "map/symbols/linestyles.h"

#include <algorithm>
#include <utility>

#include "map/symbols/profiletext.h"
#include "platform/fs/fs.h"
#include "platform/ini/initext.h"
#include "platform/text/codepage.h"
#include "settings/paths.h"

namespace {

constexpr std::size_t kNameChars = 47;
constexpr std::size_t kCodeChars = 39;
// Shorter middle parts would make a line of a few centimetres repeat its
// pattern millions of times.
constexpr double kMinMiddleLength = 0.05;

// Text that does not parse counts as 0, so a bad number does not refuse the style.
double numberOr0(std::string_view text) {
    double v = 0;
    return kavro::ini::parseFloat(text, v) ? v : 0.0;
}

std::string numbered(const char* stem, int n) {
    return std::string(stem) + (n == 0 ? std::string() : std::to_string(n)) + ".txt";
}

// Drops the first word and its blank; false when there is no blank.
bool dropWord(std::string_view& s) {
    std::size_t blank = s.find(' ');
    if (blank == std::string_view::npos) return false;
    s.remove_prefix(blank + 1);
    return true;
}

// Words are parted by exactly one blank: after dropping "a" from "a  b", the first word is empty.
std::string_view firstWord(std::string_view s) {
    std::size_t blank = s.find(' ');
    return blank == std::string_view::npos ? s : s.substr(0, blank);
}

// Where offset x falls in the runs: the run and the offset inside it.
std::pair<std::size_t, double> locate(const std::vector<DashRun>& runs, double x) {
    // Needs at least one run. An offset on a border stays in the earlier run: with runs of 2 and
    // 3, offset 2 gives run 0 at 2, and offset 4 gives run 1 at 2.
    std::size_t i = 0;
    while (i < runs.size() && runs[i].Length < x) {
        x -= runs[i].Length;
        ++i;
    }
    if (i == runs.size()) {  // past the end by rounding
        i = runs.size() - 1;
        x = runs[i].Length;
    }
    return {i, x};
}

// Empty gaps go first, because removing one can bring two dashes together that must then be
// merged. Dashes of zero length are kept.
void tidy(std::vector<DashRun>& runs) {
    std::erase_if(runs, [](const DashRun& r) { return r.Drawn == 0 && r.Length < 1e-20; });
    std::vector<DashRun> merged;
    for (const DashRun& r : runs) {
        if (!merged.empty() && merged.back().Drawn == r.Drawn)
            merged.back().Length += r.Length;
        else
            merged.push_back(r);
    }
    runs = std::move(merged);
}

// The dash pattern of one style; empty when it has none.
std::vector<DashRun> styleRuns(const LineStyleSet& set, const LineStyle& st) {
    // A pattern is made just for styles that consist of a middle part: start or end elements, or a
    // start or end length, rule it out.
    if (st.FirstStart != st.FirstMiddle || st.FirstEnd != st.AfterEnd || st.StartLength != 0 ||
        st.EndLength != 0)
        return {};
    const double m = st.MiddleLength;
    if (!(m > 0)) return {};
    // Starts as a single gap of the whole length, into which dashes are cut. With a length of 10,
    // an 'l' from 2 to 5 gives gap 2, dash 3, gap 5; a 'p' at 8 with Value3 1 then gives gap 2,
    // dash 3, gap 2, dash 2, gap 1.
    std::vector<DashRun> runs {{m, 0}};
    for (const LineStyleElement& el : set.ElementRange(st.FirstMiddle, st.FirstEnd)) {
        double a, b;
        // 'e' and 'p' reach Value3 to both sides of Value1, while 'l' and 'A' run from Value1 to
        // Value3. Other kinds add nothing to the pattern.
        switch (el.Kind) {
            case 'e':
            case 'p': a = el.Value1 - el.Value3; b = el.Value1 + el.Value3; break;
            case 'l':
            case 'A': a = el.Value1; b = el.Value3; break;
            default: continue;
        }
        if (b < a) std::swap(a, b);
        if (b < 0 || a > m) continue;  // wholly outside the pattern
        a = std::clamp(a, 0.0, m);
        b = std::clamp(b, 0.0, m);
        auto [si, offS] = locate(runs, a);
        auto [ei, offE] = locate(runs, b);
        // What is left of the first run before the dash and of the last run after it. These are
        // taken before the erase, which removes both runs and everything between them.
        const DashRun head {offS, runs[si].Drawn};
        const DashRun dash {b - a, 1};
        const DashRun tail {runs[ei].Length - offE, runs[ei].Drawn};
        runs.erase(runs.begin() + static_cast<std::ptrdiff_t>(si), runs.begin() + static_cast<std::ptrdiff_t>(ei) + 1);
        runs.insert(runs.begin() + static_cast<std::ptrdiff_t>(si), {head, dash, tail});
        tidy(runs);
        // Too many runs give up the whole pattern instead of keeping part of it.
        if (runs.size() > MaxRunsPerStyle) return {};
    }
    // A single run is all gap or all dash, so there is nothing to alternate.
    if (runs.size() < 2) return {};
    return runs;
}

}  // namespace

// Styles are stored from number 2 on, so style 2 is Styles[0]; number 1 and numbers past the last
// give null.
const LineStyle* LineStyleSet::Style(int s) const {
    if (s < 2 || s > LastStyleNo || static_cast<std::size_t>(s - 2) >= Styles.size()) return nullptr;
    return &Styles[static_cast<std::size_t>(s - 2)];
}

// Bounds outside the list are clamped and a reversed range comes out empty. The span points into
// Elements and is invalid once that vector reallocates.
std::span<const LineStyleElement> LineStyleSet::ElementRange(int first, int after) const {
    const int size = static_cast<int>(Elements.size());
    first = std::clamp(first, 0, size);
    after = std::clamp(after, first, size);
    return std::span<const LineStyleElement>(Elements).subspan(static_cast<std::size_t>(first),
                                                               static_cast<std::size_t>(after - first));
}

std::span<const DashRun> LineStyleSet::RunsOf(int s) const {
    if (!Style(s) || static_cast<std::size_t>(s - 2) >= StyleRuns.size()) return {};
    const StyleRunRange& r = StyleRuns[static_cast<std::size_t>(s - 2)];
    // A First of -1 marks a style without a pattern. The sum is made in size_t so that it cannot
    // overflow 32 bits.
    if (r.First < 0 || r.Count <= 0 || static_cast<std::size_t>(r.First) + static_cast<std::size_t>(r.Count) > DashRuns.size())
        return {};
    return std::span<const DashRun>(DashRuns).subspan(static_cast<std::size_t>(r.First), static_cast<std::size_t>(r.Count));
}

std::string LineStyleSetFileName(int n) { return numbered("linie", n); }
std::string LineTypeTableFileName(int n) { return numbered("line", n); }

// Takes word k, counted from 0. When the text has too few words the last one is used: field 3 of
// "l 2.5" is 2.5.
double LineFieldReal(std::string_view value, int k) {
    for (int i = 0; i < k; ++i) dropWord(value);
    return numberOr0(firstWord(value));
}

// Unlike LineFieldReal, running out of words leaves an empty text here instead of the last word,
// and text that does not parse gives -1.
std::int32_t LineFieldInt(std::string_view value, int k) {
    for (int i = 0; i < k; ++i)
        if (!dropWord(value)) value = {};
    int v = 0;
    return kavro::ini::parseInteger(firstWord(value), v) ? v : -1;
}

// The width class is the number of thresholds exceeded and goes into the high byte. Style 7 with
// width 0.35 exceeds three of them and gives 7 + 3 * 256 = 775.
std::int16_t LineWidthCode(std::uint8_t style, std::string_view widthText) {
    static constexpr long double kThresholds[] = {0.15L, 0.2L, 0.3L, 0.4L, 0.6L, 0.8L};
    double width = 0;
    if (!kavro::ini::parseFloat(widthText, width)) width = 0;
    int widthClass = 0;
    for (long double t : kThresholds)
        if (static_cast<long double>(width) > t) ++widthClass;
    return static_cast<std::int16_t>(style + 256 * widthClass);
}

// Returns no failure: a bad style is replaced and named in Refused, and the rest of the set is
// still read.
ReadResult<LineStyleSet> ParseLineStyleSet(std::string_view bytes, int n) {
    const ProfileText ini(bytes);
    LineStyleSet set;
    set.Name = ini.Read("0", "N", "Zestaw " + std::to_string(n + 1));
    int e = 0;  // next free element number
    int s = 2;
    for (; s <= LastStyleSection; ++s) {
        const std::string section = std::to_string(s);
        const std::string pd = ini.Read(section, "PD", "123");
        // A section without PD reads as 123 and ends the list, so style numbers have no gaps: with
        // sections 2, 3 and 5 in the file, 5 is not read.
        if (pd == "123") break;
        LineStyle st;
        st.StartLength = numberOr0(pd);
        st.MiddleLength = numberOr0(ini.Read(section, "SD", "0"));
        st.EndLength = numberOr0(ini.Read(section, "KD", "0"));
        int flag = 0;
        st.FlagN = kavro::ini::parseInteger(ini.Read(section, "N", ""), flag) && flag == 1 ? 1 : 0;

        // Reads P1, P2 and so on up to the first missing key. The counter e runs on through parts
        // and styles, so e - first + 1 is the key number within this part. When the set holds
        // MaxSetElements, further elements are left out.
        auto readPart = [&](char prefix) -> std::string {
            const int first = e;
            for (; e < MaxSetElements; ++e) {
                const std::string v = ini.Read(section, std::string(1, prefix) + std::to_string(e - first + 1), "");
                if (v.empty()) break;
                LineStyleElement el;
                el.Kind = v[0];
                el.Value1 = LineFieldReal(v, 1);
                el.Value2 = LineFieldReal(v, 2);
                el.Value3 = LineFieldReal(v, 3);
                el.Value4 = LineFieldReal(v, 4);
                el.Colour = LineFieldInt(v, 5);
                set.Elements.push_back(el);
            }
            // An arc takes its end points from the element after it.
            if (e > first && set.Elements.back().Kind == 'a')
                return "styl " + section + ": łuk " + std::string(1, prefix) + std::to_string(e - first) +
                       " nie ma po sobie elementu z punktami końcowymi";
            return {};
        };
        const int first = e;
        std::string err;
        // Each boundary is noted before the next part is read, so two equal neighbours mean an
        // empty part.
        st.FirstStart = static_cast<std::int16_t>(e);
        err = readPart('P');
        st.FirstMiddle = static_cast<std::int16_t>(e);
        if (err.empty()) err = readPart('S');
        st.FirstEnd = static_cast<std::int16_t>(e);
        if (err.empty()) err = readPart('K');
        st.AfterEnd = static_cast<std::int16_t>(e);
        // A length of zero or less passes this check; styleRuns gives such a style no pattern.
        if (err.empty() && st.FirstEnd > st.FirstMiddle && st.MiddleLength > 0 && st.MiddleLength < kMinMiddleLength)
            err = "styl " + section + ": długość części środkowej " + kavro::ini::formatFloat(st.MiddleLength) +
                  " mm jest mniejsza niż 0.05 mm";
        if (!err.empty()) {
            // Only this style is refused: it keeps its number and is drawn as a plain line.
            set.Elements.resize(static_cast<std::size_t>(first));
            e = first;
            st = LineStyle{};
            st.FirstStart = st.FirstMiddle = static_cast<std::int16_t>(e);
            if (e < MaxSetElements) {
                st.MiddleLength = 1;
                set.Elements.push_back(LineStyleElement{0, 0, 1, 0, 'l', -1});
                ++e;
            }
            st.FirstEnd = st.AfterEnd = static_cast<std::int16_t>(e);
            set.Refused.push_back(err + "; styl rysowany linią ciągłą");
        }
        set.Styles.push_back(st);
    }
    // The loop leaves s one past the last style read: sections 2 to 4 end with s at 5 and give 4,
    // and no sections give 1.
    set.LastStyleNo = s - 1;
    set.FirstStyleNo = 2;
    return ReadResult<LineStyleSet>::Ok(std::move(set));
}

ReadResult<std::vector<LineTypeEntry>> ParseLineTypeTable(std::string_view bytes) {
    const ProfileText ini(bytes);
    std::vector<LineTypeEntry> entries;
    for (int i = 1; i <= MaxLineTypeEntries; ++i) {
        const std::string section = "l" + std::to_string(i);
        const std::string name = ini.Read(section, "O1", "");
        // The first section without a name ends the table, which keeps entry numbers equal to
        // positions: entry 1 is entries[0].
        if (name.empty()) break;
        LineTypeEntry entry;
        entry.Name = kavro::text::leftChars(name, kNameChars);
        entry.Code = kavro::text::leftChars(ini.Read(section, "k", ""), kCodeChars);
        for (int c = 0; c < 4; ++c) {
            int style = 0;
            if (!kavro::ini::parseInteger(ini.Read(section, std::to_string(c + 1), "0"), style)) style = 0;
            // A number out of range fails the whole table, while text that is not a number just
            // counts as style 0.
            if (style < 0 || style > 255)
                return ReadResult<std::vector<LineTypeEntry>>::Fail(
                    "typ linii " + section + ": numer stylu " + std::to_string(style) + " poza zakresem 0..255");
            entry.ScaleStyle[static_cast<std::size_t>(c)] = LineWidthCode(
                static_cast<std::uint8_t>(style), ini.Read(section, "M" + std::to_string(c + 1), "0.0"));
        }
        entries.push_back(std::move(entry));
    }
    return ReadResult<std::vector<LineTypeEntry>>::Ok(std::move(entries));
}

// Rebuilds both lists from nothing, so it can be called again. StyleRuns gets one item for each
// style, with or without a pattern, because RunsOf indexes it by style.
int BuildDashRuns(LineStyleSet& set) {
    set.DashRuns.clear();
    set.StyleRuns.clear();
    for (const LineStyle& st : set.Styles) {
        std::vector<DashRun> runs = styleRuns(set, st);
        if (runs.empty()) {
            set.StyleRuns.push_back({-1, 0});
            continue;
        }
        // The start is taken before the insert, so it is the position where these runs land.
        set.StyleRuns.push_back({static_cast<std::int32_t>(set.DashRuns.size()), static_cast<std::int32_t>(runs.size())});
        set.DashRuns.insert(set.DashRuns.end(), runs.begin(), runs.end());
    }
    return static_cast<int>(set.DashRuns.size());
}

ReadResult<LineStyleSet> ReadLineStyleSet(int n) {
    auto read = [](const std::string& path, std::string& bytes) -> std::string {
        try {
            std::optional<std::string> b = kavro::fs::readFile(path);
            // When readFile gives no content, bytes stays empty and no error is returned, so a set
            // can do without its line-type table.
            if (b) bytes = std::move(*b);
            return {};
        } catch (const kavro::fs::FsError& e) {
            return "Nie można odczytać pliku " + path + ": " + e.what();
        }
    };
    const std::string setPath = ProgramBinFile(LineStyleSetFileName(n));
    std::string bytes;
    if (std::string err = read(setPath, bytes); !err.empty()) return ReadResult<LineStyleSet>::Fail(err);
    ReadResult<LineStyleSet> parsed = ParseLineStyleSet(bytes, n);
    if (!parsed) return ReadResult<LineStyleSet>::Fail("Plik stylów linii " + setPath + " jest uszkodzony: " + parsed.error());
    LineStyleSet set = std::move(parsed).value();
    for (std::string& m : set.Refused) m = "Plik stylów linii " + setPath + ": " + m;

    const std::string tablePath = ProgramBinFile(LineTypeTableFileName(n));
    std::string tableBytes;
    if (std::string err = read(tablePath, tableBytes); !err.empty()) return ReadResult<LineStyleSet>::Fail(err);
    ReadResult<std::vector<LineTypeEntry>> table = ParseLineTypeTable(tableBytes);
    if (!table)
        return ReadResult<LineStyleSet>::Fail("Plik typów linii " + tablePath + " jest uszkodzony: " + table.error());
    set.LineTypes = std::move(table).value();
    set.LineTypeCount = static_cast<std::int32_t>(set.LineTypes.size());
    BuildDashRuns(set);
    set.FirstStyleNo = 2;
    return ReadResult<LineStyleSet>::Ok(std::move(set));
}

bool LineStyleSetExists(int n) {
    // Set 0 counts as present without a look at the disk, so loading goes on to read it.
    if (n == 0) return true;
    if (n < 0) return false;
    return kavro::fs::exists(ProgramBinFile(LineStyleSetFileName(n)));
}

// Style is the lowest byte and Set the highest: style 5, entry 2, width 3, set 1 give 0x01030205.
std::uint32_t LineStyle32::Packed() const {
    return static_cast<std::uint32_t>(Style) | static_cast<std::uint32_t>(Entry) << 8 |
           static_cast<std::uint32_t>(Width) << 16 | static_cast<std::uint32_t>(Set) << 24;
}

LineStyle32 LineStyle32::FromPacked(std::uint32_t v) {
    return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v >> 16),
            static_cast<std::uint8_t>(v >> 24)};
}

// Bits 12 to 15 hold the set, 8 to 11 the width, and bit 7 says whether the low seven bits are an
// entry or a style. So 0x1385 is entry 5 of set 1 with width 3.
LineStyle32 ResolveLineType(std::uint16_t code, int scaleClass, std::span<const LineStyleSet> sets) {
    const auto width = static_cast<std::uint8_t>((code >> 8) & 0x0F);
    const auto setNo = static_cast<std::uint8_t>(code >> 12);
    if (setNo >= sets.size()) return {1, 0, width, 0};
    if ((code & 0x80) == 0) return {static_cast<std::uint8_t>(code & 0x7F), 0, width, setNo};
    const LineStyleSet& set = sets[setNo];
    // The smaller of the two counts keeps the lookup inside the vector even if LineTypeCount and
    // the vector differ.
    const int count = std::min(set.LineTypeCount, static_cast<std::int32_t>(set.LineTypes.size()));
    const int entry = code & 0x7F;
    // An unknown entry becomes style 1 but stays in its own set; an unknown set, above, falls back
    // to set 0.
    if (entry == 0 || entry > count) return {1, 0, width, setNo};
    const int c = std::clamp(scaleClass, 0, 3);
    // The high byte is the width class made by LineWidthCode; it is dropped because the width
    // comes from the code.
    const auto style = static_cast<std::uint8_t>(set.LineTypes[static_cast<std::size_t>(entry - 1)].ScaleStyle[static_cast<std::size_t>(c)] & 0xFF);
    return {style, static_cast<std::uint8_t>(entry), width, setNo};
}

// An entry takes precedence and the style is then not stored; resolving finds it again for the
// scale class. Style 5, entry 2, width 3, set 1 pack to 0x1382. Set and width keep their low four
// bits.
std::uint16_t PackLineType(LineStyle32 s) {
    const unsigned head = (s.Set & 0x0Fu) << 12 | (s.Width & 0x0Fu) << 8;
    if (s.Entry == 0) return static_cast<std::uint16_t>(head | (s.Style & 0x7Fu));
    return static_cast<std::uint16_t>(head | 0x80u | (s.Entry & 0x7Fu));
}

// With attach, finds an entry for a style that has none; without it, makes the style follow the
// entry it already has.
void SyncLineTypeEntry(LineStyle32& style, int scaleClass, bool attach, std::span<const LineStyleSet> sets) {
    if (style.Set >= sets.size()) return;
    const LineStyleSet& set = sets[style.Set];
    const int count = std::min(set.LineTypeCount, static_cast<std::int32_t>(set.LineTypes.size()));
    auto uses = [&](const LineTypeEntry& e, int s) {
        // Compares the low seven bits of the style for any scale class, leaving out the width
        // class above them.
        return std::any_of(e.ScaleStyle.begin(), e.ScaleStyle.end(), [s](std::int16_t v) { return (v & 0x7F) == s; });
    };
    if (attach) {
        if (style.Entry != 0 || style.Style == 0) return;
        for (int i = 1; i <= count; ++i) {
            // The lowest matching entry wins when several use the style.
            if (uses(set.LineTypes[static_cast<std::size_t>(i - 1)], style.Style)) {
                style.Entry = static_cast<std::uint8_t>(i);
                return;
            }
        }
        return;
    }
    if (style.Entry == 0) {
        style.Style = 0;
        return;
    }
    if (style.Entry > count) return;  // no such entry to follow
    const LineTypeEntry& e = set.LineTypes[static_cast<std::size_t>(style.Entry - 1)];
    // A style used by the entry in any scale class is kept, even if it belongs to another class.
    // With entry styles 3, 3, 5, 5 and class 0, style 5 stays and style 9 becomes 3.
    if (!uses(e, style.Style))
        style.Style = static_cast<std::uint8_t>(e.ScaleStyle[static_cast<std::size_t>(std::clamp(scaleClass, 0, 3))] & 0x7F);
}
