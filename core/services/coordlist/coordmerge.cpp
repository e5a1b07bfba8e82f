/*
 * Fills an RTF template with points by scanning the RTF text itself. The template is first cut
 * into a flat run of pieces, literal RTF or merge field, each with its group depth; the pieces
 * between the two marks are then written once per group and the rest once. Values come from a
 * cursor over the points, and asking for a second-column field can move that cursor, so fields
 * must be resolved in template order. The scanners step over control words through one shared
 * reader, so escaped braces are not counted as groups.
 */
#include "core/services/coordlist/coordmerge.h"

#include <algorithm>
#include <cctype>
#include <limits>

#include "core/reports/rtfconvert.h"
#include "core/services/textformat.h"
#include "platform/text/codepage.h"

namespace kavro::coordlist {

namespace {

constexpr std::size_t npos = std::string_view::npos;

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

struct ControlWord {
    std::string name;   // letters; empty for a control symbol
    std::string param;  // as written, with its sign
    std::size_t end = 0;
};

// The control word or symbol at s[i] == '\\'. \binN skips its N bytes.
ControlWord readControl(std::string_view s, std::size_t i) {
    ControlWord w;
    const std::size_t n = s.size();
    if (i + 1 >= n) {
        w.end = n;
        return w;
    }
    if (!isLetter(s[i + 1])) {
        // \' carries two hex digits, four characters in all; other symbols, such as \{ or \*, take
        // two.
        w.end = s[i + 1] == '\'' ? std::min(n, i + 4) : i + 2;
        return w;
    }
    std::size_t j = i + 1;
    while (j < n && isLetter(s[j])) ++j;
    w.name = std::string(s.substr(i + 1, j - i - 1));
    const std::size_t p = j;
    // A minus belongs to the parameter only when a digit follows; otherwise it is left as text.
    if (j < n && s[j] == '-' && j + 1 < n && isDigit(s[j + 1])) ++j;
    while (j < n && isDigit(s[j])) ++j;
    w.param = std::string(s.substr(p, j - p));
    // One blank after a control word is its delimiter and is consumed with it: \fs24 and a blank
    // end at i + 6.
    if (j < n && s[j] == ' ') ++j;
    if (w.name == "bin" && !w.param.empty() && w.param[0] != '-') {
        // Nine digits fit an unsigned long; a longer count is taken as the whole input, which
        // keeps stoul from throwing.
        const std::size_t skip = w.param.size() > 9 ? n : std::stoul(w.param);
        // Compares with the bytes that are left before adding, so j + skip cannot wrap, and a
        // count past the end stops at n.
        j = skip >= n - std::min(n, j) ? n : j + skip;
    }
    w.end = j;
    return w;
}

// The '}' closing the group opened at s[open]; npos when it is not closed.
std::size_t closingBrace(std::string_view s, std::size_t open) {
    int depth = 0;
    for (std::size_t i = open; i < s.size();) {
        const char c = s[i];
        if (c == '\\') {
            // Jumping over the whole control keeps \{, \} and the raw bytes of \bin out of the
            // count.
            i = readControl(s, i).end;
            continue;
        }
        if (c == '{') ++depth;
        else if (c == '}' && --depth == 0) return i;
        ++i;
    }
    return npos;
}

// The letter test rejects longer control words that merely begin with the same letters, such as
// \fieldx.
bool opensField(std::string_view s, std::size_t i) {
    return s.substr(i, 7) == "{\\field" && (i + 7 >= s.size() || !isLetter(s[i + 7]));
}

// The control words of a group before its first text, nested groups entered.
std::vector<std::string> leadingWords(std::string_view g) {
    std::vector<std::string> words;
    for (std::size_t i = 1; i < g.size();) {
        const char c = g[i];
        if (c == '{' || c == '}' || c == '\r' || c == '\n') {
            ++i;
            continue;
        }
        if (c != '\\') break;
        const ControlWord w = readControl(g, i);
        // \* is the one symbol passed over, since it opens groups such as {\*\fldinst ...};
        // another symbol ends the scan just as text does.
        if (w.name.empty() && !(i + 1 < g.size() && g[i + 1] == '*')) break;
        // Name and parameter are joined, so \fs24 is kept as fs24, and hasWord would find it under
        // that name but not as fs.
        if (!w.name.empty()) words.push_back(w.name + w.param);
        i = w.end;
    }
    return words;
}

bool hasWord(const std::vector<std::string>& words, const char* name) {
    return std::find(words.begin(), words.end(), name) != words.end();
}

// The text of a group: control words dropped, escaped characters kept.
std::string plainText(std::string_view g) {
    std::string out;
    for (std::size_t i = 0; i < g.size();) {
        const char c = g[i];
        if (c == '\\') {
            // These escapes must be caught before readControl, which would skip them as symbols
            // and lose the character.
            if (i + 1 < g.size() && (g[i + 1] == '\\' || g[i + 1] == '{' || g[i + 1] == '}')) {
                out += g[i + 1];
                i += 2;
                continue;
            }
            i = readControl(g, i).end;
            continue;
        }
        if (c != '{' && c != '}' && c != '\r' && c != '\n') out += c;
        ++i;
    }
    return out;
}

// Character formatting that a field's shown text passes on to its value.
bool isCharFormat(const std::string& word) {
    static const char* names[] = {"plain", "b",    "i",     "ul",        "ulnone", "uld", "ulw",
                                  "uldb",  "strike", "f",   "fs",        "cf",     "cb",  "highlight",
                                  "caps",  "scaps", "super", "sub",      "nosupersub", "charscalex", "expnd",
                                  "expndtw"};
    // Only the letters are compared, so fs24 and b0 match as fs and b. fldrslt, which is in the
    // same word list, does not match f.
    std::size_t letters = 0;
    while (letters < word.size() && isLetter(word[letters])) ++letters;
    const std::string name = word.substr(0, letters);
    return std::any_of(std::begin(names), std::end(names), [&](const char* n) { return name == n; });
}

struct Piece {
    bool field = false;
    std::string text;    // literal RTF, or the field's name
    std::string format;  // a field's formatting words
    int depth = 0;       // group depth where the piece starts
    int minDepth = 0;    // lowest depth inside a literal
};

// A merge field's name and formatting, from its group; false for other fields.
bool readMergeField(std::string_view g, Piece& p) {
    std::string instruction;
    bool haveInstruction = false;
    // Looks at the direct child groups, each passed over whole once read. The bounds leave out the
    // field's own outer braces.
    for (std::size_t i = 1; i + 1 < g.size();) {
        const char c = g[i];
        if (c == '\\') {
            i = readControl(g, i).end;
            continue;
        }
        if (c != '{') {
            ++i;
            continue;
        }
        const std::size_t end = closingBrace(g, i);
        if (end == npos) return false;
        const std::string_view child = g.substr(i, end - i + 1);
        const std::vector<std::string> words = leadingWords(child);
        if (hasWord(words, "fldinst")) {
            // {\*\fldinst MERGEFIELD firma} becomes "MERGEFIELD firma"; the blank after \fldinst
            // went with the control word.
            instruction = plainText(child);
            haveInstruction = true;
        } else if (hasWord(words, "fldrslt")) {
            for (const std::string& w : words)
                if (isCharFormat(w)) p.format += "\\" + w;
        }
        i = end + 1;
    }
    if (!haveInstruction) return false;
    std::size_t i = instruction.find_first_not_of(" \t");
    if (i == std::string::npos) return false;
    std::size_t j = instruction.find_first_of(" \t", i);
    if (!kavro::text::equalsNoCase(instruction.substr(i, j == std::string::npos ? j : j - i), "MERGEFIELD"))
        return false;
    i = j == std::string::npos ? j : instruction.find_first_not_of(" \t", j);
    if (i == std::string::npos) return false;
    // A quoted name may hold blanks. An unquoted one ends at the first blank or tab, and whatever
    // follows the name is ignored.
    if (instruction[i] == '"') {
        j = instruction.find('"', i + 1);
        p.text = instruction.substr(i + 1, j == std::string::npos ? j : j - i - 1);
    } else {
        j = instruction.find_first_of(" \t", i);
        p.text = instruction.substr(i, j == std::string::npos ? j : j - i);
    }
    return !p.text.empty();
}

std::vector<Piece> splitTemplate(std::string_view s) {
    std::vector<Piece> pieces;
    Piece lit;
    std::size_t litStart = 0;
    int depth = 0;
    auto flush = [&](std::size_t end) {
        if (end > litStart) {
            lit.text = std::string(s.substr(litStart, end - litStart));
            pieces.push_back(std::move(lit));
        }
        // Starts a fresh literal even when nothing was pushed, so that minDepth counts from the
        // present depth and not from an earlier literal.
        lit = Piece{};
        lit.depth = lit.minDepth = depth;
    };
    for (std::size_t i = 0; i < s.size();) {
        const char c = s[i];
        if (c == '\\') {
            i = readControl(s, i).end;
            continue;
        }
        if (c == '{' && opensField(s, i)) {
            const std::size_t end = closingBrace(s, i);
            if (end != npos) {
                Piece f;
                if (readMergeField(s.substr(i, end - i + 1), f)) {
                    flush(i);
                    f.field = true;
                    f.depth = f.minDepth = depth;
                    pieces.push_back(std::move(f));
                    litStart = end + 1;
                }
                // A field of another kind is jumped over but stays inside the current literal, so
                // it is written out unchanged. Its braces balance, so depth stays right.
                i = end + 1;
                continue;
            }
        }
        // An unclosed field also gets here and counts as an ordinary opening brace.
        if (c == '{') ++depth;
        else if (c == '}') lit.minDepth = std::min(lit.minDepth, --depth);
        ++i;
    }
    flush(s.size());
    return pieces;
}

// An unset coordinate, 1e20, gives an empty text, for which MergeTemplate then writes nothing.
std::string fixed(double v, int decimals) { return v < 1e20 ? FloatToText(decimals, v) : std::string(); }

}  // namespace

int MergeGroupCount(int layout, std::size_t points) {
    // Five points make five groups in layout 3 and (5 + 1) / 2 = 3 in any other layout.
    const std::size_t n = layout == 3 ? points : (points + 1) / 2;
    return static_cast<int>(std::min<std::size_t>(n, std::numeric_limits<int>::max()));
}

// Holds a reference to the points, which must outlive the merge. The group count reads options_
// because the parameter has been moved from, and so relies on options_ being declared before
// groups_.
CoordinateListMerge::CoordinateListMerge(const MergePoints& points, MergeOptions options)
    : points_(points), options_(std::move(options)), groups_(MergeGroupCount(options_.layout, points.rows.size())) {}

bool CoordinateListMerge::BeforeProcessGroup(int group, bool& last) const {
    last = group >= groups_;
    // With no points even group 1 is refused, so the group's text does not appear at all.
    return current_ < points_.rows.size() && group <= groups_;
}

void CoordinateListMerge::AfterProcessGroup() {
    // Stops one past the last point, where row gives null. Five points in pairs are read as 0 and
    // 1, then 2 and 3, then 4 and an empty second column.
    current_ = std::min(current_ + 1, points_.rows.size());
    secondTaken_ = false;
    ++counter_;
}

std::string CoordinateListMerge::columnText(const MergePoint* p, const std::string& column) const {
    if (!p || column.empty()) return {};
    for (std::size_t i = 0; i < points_.columns.size(); ++i)
        if (kavro::text::equalsNoCase(points_.columns[i], column))
            return i < p->values.size() ? p->values[i] : std::string();
    return {};
}

const MergePoint* CoordinateListMerge::secondColumn() {
    // The first second-column field of a group moves the cursor and later ones read the same
    // point. From then on first-column fields read that point too, so they must come earlier in
    // the template.
    if (!secondTaken_) {
        current_ = std::min(current_ + 1, points_.rows.size());
        secondTaken_ = true;
    }
    return row(current_);
}

std::string CoordinateListMerge::MailMergeGetText(const std::string& name) {
    // The built-in names are tried before the table's columns, so a table column named x or lp
    // cannot be reached by that name.
    static const char* attributeFields[5] = {"id", "zrd", "bpp", "stb", "rzg"};
    for (int i = 0; i < 5; ++i)
        if (name == attributeFields[i]) return columnText(row(current_), options_.attributes[static_cast<std::size_t>(i)]);
    // Counts groups, not points: in a two-column list it goes up by one for each pair.
    if (name == "lp") return std::to_string(counter_);
    if (name == "nazwa") return points_.tableName;
    if (name == "numer1") {
        // Moves the cursor itself and marks the second column as taken, so that an x1 or y1 after
        // it stays on this point.
        current_ = std::min(current_ + 1, points_.rows.size());
        secondTaken_ = true;
        const MergePoint* p = row(current_);
        return p ? p->number : std::string();
    }
    const bool second = name.size() == 2 && name[1] == '1' && std::string_view("xyhk").find(name[0]) != npos;
    const bool first = name.size() == 1 && std::string_view("xyhk").find(name[0]) != npos;
    if (name == "numer" || first || second) {
        const MergePoint* p = second ? secondColumn() : row(current_);
        if (!p) return {};
        switch (name[0]) {
        case 'n': return p->number;
        case 'x': return fixed(p->X, options_.xyDecimals);
        case 'y': return fixed(p->Y, options_.xyDecimals);
        case 'h': return fixed(p->H, options_.hDecimals);
        default: return p->code;
        }
    }
    auto isColumn = [&](const std::string& c) {
        return std::any_of(points_.columns.begin(), points_.columns.end(),
                           [&](const std::string& k) { return kavro::text::equalsNoCase(k, c); });
    };
    // The whole name is tried first, so a column called pole1 is found as itself. Without such a
    // column the last character is dropped, and pole is read from the second point.
    if (isColumn(name)) return columnText(row(current_), name);
    if (name.size() > 1 && isColumn(name.substr(0, name.size() - 1)))
        return columnText(secondColumn(), name.substr(0, name.size() - 1));
    return {};
}

std::string MergeTemplate(std::string_view rtf, CoordinateListMerge& merge,
                          const std::function<void(int group)>& afterGroup) {
    const std::vector<Piece> pieces = splitTemplate(rtf);
    auto isMark = [&](std::size_t i, const char* name) { return pieces[i].field && pieces[i].text == name; };
    std::size_t start = npos, end = npos;
    // Takes the first start mark and the first end mark after it; an end mark before the start is
    // passed by.
    for (std::size_t i = 0; i < pieces.size() && end == npos; ++i) {
        if (start == npos && isMark(i, kGroupStartField)) start = i;
        else if (start != npos && isMark(i, kGroupEndField)) end = i;
    }
    // The group must hold whole RTF groups to be repeated.
    if (end != npos && pieces[end].depth != pieces[start].depth) start = end = npos;
    // Equal depth is not enough: in {@grupa}{@koniec} both marks lie equally deep, but the literal
    // between them closes one group and opens another. Its minDepth falls below the start's depth,
    // and the template is then filled once, without repetition.
    for (std::size_t i = start + 1; end != npos && i < end; ++i)
        if (pieces[i].minDepth < pieces[start].depth) start = end = npos;

    std::string out;
    out.reserve(rtf.size());
    auto emit = [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i) {
            const Piece& p = pieces[i];
            if (!p.field) {
                out += p.text;
                continue;
            }
            if (p.text == kGroupStartField || p.text == kGroupEndField) continue;
            // Called strictly in template order, since the call may move the point cursor.
            const std::string value = merge.MailMergeGetText(p.text);
            if (!value.empty()) out += "{" + p.format + "\\uc1 " + RtfEscape(value) + "}";
        }
    };
    if (end == npos) {
        // Without a usable group everything is written once, with the cursor starting on the first
        // point and the marks themselves left out.
        emit(0, pieces.size());
        return out;
    }
    emit(0, start);
    for (int group = 1;; ++group) {
        bool last = false;
        if (!merge.BeforeProcessGroup(group, last)) break;
        emit(start + 1, end);
        merge.AfterProcessGroup();
        if (afterGroup) afterGroup(group);
        if (last) break;
    }
    // The cursor stands past the last group here. Once the points are used up, point fields come
    // out empty, while nazwa still gives the table's name.
    emit(end + 1, pieces.size());
    return out;
}

}  // namespace kavro::coordlist
