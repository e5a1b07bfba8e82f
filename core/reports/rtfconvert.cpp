/*
 * Turns decoded report markup into one RTF string and writes it to disk. ConvertReportToRtf reads
 * the lines, ConvertMarkupToRtf builds a Converter for them, and its run method sends each line on
 * as a sketch, a paragraph, a table frame or a table row. Directive groups inside the text change
 * a StyleState held by the caller, so what one line sets can affect later lines and later
 * conversions. Body rows take their column widths from the last head row stored there, so a head
 * row has to come before the rows it governs.
 */
#include "core/reports/rtfconvert.h"

#include <algorithm>
#include <cerrno>
#include <cfenv>
#include <cstdlib>
#include <cmath>

#include "core/reports/markup.h"
#include "platform/fs/fs.h"
#include "settings/paths.h"

namespace {

constexpr double kTwipsPerCm = 566.92913385826771655;
constexpr const char* kEol = "\r\n";

// lrint follows the current rounding mode, so the mode is set first and then put back for the rest
// of the thread. 2.5 gives 2 and 3.5 gives 4.
long roundHalfEven(double v) {
    const int saved = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const long r = std::lrint(v);
    std::fesetround(saved);
    return r;
}

std::u32string toU32(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        int n = 1;
        char32_t cp = c;
        if (c >= 0xF0 && c < 0xF8) n = 4, cp = c & 0x07;
        else if (c >= 0xE0) n = 3, cp = c & 0x0F;
        else if (c >= 0xC0) n = 2, cp = c & 0x1F;
        // A byte of 0xF8 or more has passed the 0xE0 test above and is caught here, together with
        // stray continuation bytes and sequences that run past the end. Only one byte is skipped,
        // so decoding picks up again at the very next one.
        if (c >= 0x80 && (c < 0xC0 || c >= 0xF8 || i + n > s.size())) {
            out += U'\uFFFD';
            ++i;
            continue;
        }
        // For "ą" (C4 85) cp starts as 4, and 4 << 6 | 5 gives 0x105.
        for (int k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out += cp;
        i += n;
    }
    return out;
}

std::string toUtf8(std::u32string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char32_t c : s) {
        if (c < 0x80) out += static_cast<char>(c);
        else if (c < 0x800) out += static_cast<char>(0xC0 | (c >> 6)), out += static_cast<char>(0x80 | (c & 0x3F));
        else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Strips blanks only; tabs stay. Text of nothing but blanks gives an empty string.
std::u32string trimmed(std::u32string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && s[b] == U' ') ++b;
    while (e > b && s[e - 1] == U' ') --e;
    return std::u32string(s.substr(b, e - b));
}

// A font name as the font table can hold it.
std::string fontName(const std::string& name) {
    std::string out;
    // A semicolon ends an entry of the font table and braces would unbalance it, so these
    // characters are dropped, not escaped. If nothing is left, Arial stands in.
    for (char c : name)
        if (c != ';' && c != '{' && c != '}' && c != '\\' && static_cast<unsigned char>(c) >= 0x20) out += c;
    return RtfEscape(out.empty() ? "Arial" : out);
}

// Length of a well-formed directive group starting at s[i] ('^'), or 0.
std::size_t groupLength(std::string_view s, std::size_t i) {
    // For ^b"1"j"2"^ p moves from 1 to 5 to 9, where the closing caret is found, and the length is
    // 10. The search for a closing quote ignores carets, so a value may hold one. Two carets with
    // no pair between them give 0.
    if (i >= s.size() || s[i] != '^') return 0;
    std::size_t p = i + 1;
    int pairs = 0;
    while (p < s.size() && s[p] != '^') {
        const char key = s[p];
        if (!((key >= 'a' && key <= 'z') || (key >= 'A' && key <= 'Z'))) return 0;
        if (p + 1 >= s.size() || s[p + 1] != '"') return 0;
        const std::size_t close = s.find('"', p + 2);
        if (close == std::string_view::npos) return 0;
        p = close + 1;
        ++pairs;
    }
    if (p >= s.size() || pairs == 0) return 0;
    return p + 1 - i;
}

// The whole string has to be a number: "12x" is refused. On failure out is left as it was, which
// lets the callers keep their earlier setting.
bool parseInt(const std::string& v, int& out) {
    if (v.empty()) return false;
    char* end = nullptr;
    errno = 0;
    const long n = std::strtol(v.c_str(), &end, 10);
    if (*end != '\0' || errno != 0 || n < -2147483647L || n > 2147483647L) return false;
    out = static_cast<int>(n);
    return true;
}

// Three dashes in a row are required, so a row such as "| - |" still counts as data and not as a
// frame.
bool isFrameLine(std::string_view text) {
    if (text.find("---") == std::string_view::npos) return false;
    for (char c : text)
        if (c != '-' && c != '|' && c != '+' && c != ' ') return false;
    return true;
}

// Keeps references to the parameters and the state, so both must outlive it. One object serves one
// conversion, because run moves the finished text out of out_.
class Converter {
public:
    Converter(const par_wptools_t& p, StyleState& s) : p_(p), s_(s) { out_.reserve(1 << 16); }

    std::string run(const std::vector<std::string>& lines, std::string* title) {
        s_.fontCode = "f0";
        s_.tableMode = 1;
        s_.tableOpen = false;
        header();
        std::string text, nextText;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const std::string& raw = lines[i];
            // An empty physical line leaves no trace, while a line whose decoded text is empty
            // becomes a blank paragraph in line().
            if (raw.empty()) continue;
            if (raw.compare(0, 4, "@RYS") == 0) {
                picture(std::string_view(raw).substr(4));
                continue;
            }
            std::uint8_t kind = 0;
            DecodeReportLine(raw, text, kind);
            if (kind == kReportTitle && title) {
                // The title is what follows the last caret, so ^j"1"^Report gives "Report". A
                // later title line replaces an earlier one.
                const std::size_t caret = text.rfind('^');
                *title = caret == std::string::npos ? text : text.substr(caret + 1);
            }
            if (kind == kReportDate) continue;
            nextText.clear();
            // The look-ahead serves only the bottom borders in row(). Before a sketch or at the
            // end nextText stays empty, and no border is drawn.
            if (i + 1 < lines.size() && lines[i + 1].compare(0, 4, "@RYS") != 0) {
                std::uint8_t k = 0;
                DecodeReportLine(lines[i + 1], nextText, k);
            }
            line(text, kind, nextText);
        }
        // Covers a table whose end frame never came.
        if (s_.tableOpen) closeTable(kReportBody);
        // Groups a sketch left open are closed here; otherwise the last brace below would close
        // one of them and not the document.
        while (pictureDepth_ > 0) {
            out_ += '}';
            --pictureDepth_;
        }
        out_ += "\\pard\\ql\\li0\\fi0\\ri0\\sb0\\sl\\sa0 \\plain\\f0\\fs20\\cf0 \\par";
        out_ += kEol;
        out_ += "}";
        out_ += kEol;
        // out_ is a member, so without the explicit move the whole text would be copied.
        return std::move(out_);
    }

private:
    void header() {
        out_ += "{\\rtf1\\ansi\\deff0\\deftab2440{\\fonttbl{\\f0\\fnil\\fcharset238 " + fontName(p_.font_rap) + ";}";
        out_ += kEol;
        out_ += "{\\f1\\fnil\\fcharset0 MS Sans Serif;}{\\f2\\fnil\\fcharset238 " + fontName(p_.font_nagl) + ";}";
        out_ += "{\\f3\\fnil\\fcharset238 Courier New CE;}}";
        // The order matters, since \cf refers to a colour by its position. Text the converter
        // writes itself uses \cf0, the first entry.
        static const int colours[16][3] = {{0, 0, 0},     {255, 0, 0},   {0, 128, 0},     {0, 0, 255},
                                           {255, 255, 0}, {255, 0, 255}, {128, 0, 128},   {128, 0, 0},
                                           {0, 255, 0},   {0, 255, 255}, {0, 128, 128},   {0, 0, 128},
                                           {255, 255, 255}, {192, 192, 192}, {128, 128, 128}, {255, 255, 255}};
        out_ += "{\\colortbl";
        for (const auto& c : colours)
            out_ += "\\red" + std::to_string(c[0]) + "\\green" + std::to_string(c[1]) + "\\blue" + std::to_string(c[2]) + ";";
        out_ += "}";
        // A4: 21.0 x 29.7 cm.
        out_ += "\\paperw11906\\paperh16838\\margl" + CmToTwips(p_.lewy) + "\\margr" + CmToTwips(p_.prawy) + "\\margt" +
                CmToTwips(p_.gorny) + "\\margb" + CmToTwips(p_.dolny);
        static const char* const levels[9] = {
            "{\\*\\pnseclvl1\\pnucrm\\pnstart1\\pnhang\\pnindent720{\\pntxtb}{\\pntxta{.}}}",
            "{\\*\\pnseclvl2\\pnucltr\\pnstart1\\pnhang\\pnindent720{\\pntxtb}{\\pntxta{.}}}",
            "{\\*\\pnseclvl3\\pndec\\pnstart1\\pnhang\\pnindent720{\\pntxtb}{\\pntxta{.}}}",
            "{\\*\\pnseclvl4\\pnlcltr\\pnstart1\\pnhang\\pnindent720{\\pntxtb}{\\pntxta{)}}}",
            "{\\*\\pnseclvl5\\pndec\\pnstart1\\pnhang\\pnindent720{\\pntxtb{(}}{\\pntxta{)}}}",
            "{\\*\\pnseclvl6\\pnlcltr\\pnstart1\\pnhang\\pnindent720{\\pntxtb{(}}{\\pntxta{)}}}",
            "{\\*\\pnseclvl7\\pnlcrm\\pnstart1\\pnhang\\pnindent720{\\pntxtb{(}}{\\pntxta{)}}}",
            "{\\*\\pnseclvl8\\pnlcltr\\pnstart1\\pnhang\\pnindent720{\\pntxtb{(}}{\\pntxta{)}}}",
            "{\\*\\pnseclvl9\\pndec\\pnstart1\\pnhang\\pnindent720{\\pntxtb{(}}{\\pntxta{)}}}"};
        for (const char* l : levels) {
            out_ += l;
            out_ += kEol;
        }
    }

    // \plain clears character formatting, which is why callers add the size, bold and italic again
    // after it. fontCode must already hold the font for the current line.
    std::string prefix() const { return "\\pard\\ql\\li0\\fi0\\ri0\\sb0\\sl\\sa0 \\plain\\" + s_.fontCode; }
    int size(std::uint8_t kind) const { return kind == kReportTitle ? p_.font_nagl_h : p_.font_rap_h; }
    bool headKind(std::uint8_t k) const { return k == kReportHead || k == kReportHead2; }
    bool endKind(std::uint8_t k) const { return k == kReportEnd || k == kReportEnd2; }
    // A character is taken as 0.6 of the font height: at 10 points (200 twips) it is 120 twips
    // wide.
    long charTwips() const { return 12L * p_.font_rap_h; }

    // Sketch RTF goes out as it is, its braces kept balanced.
    void picture(std::string_view rtf) {
        for (char c : rtf) {
            if (c == '{') ++pictureDepth_;
            if (c == '}') {
                // A closing brace with no open partner would end the whole document, so it is
                // dropped. The depth lasts between calls, which lets one sketch span several
                // lines.
                if (pictureDepth_ == 0) continue;
                --pictureDepth_;
            }
            if (c == '\r' || c == '\n') continue;
            out_ += c;
        }
        out_ += kEol;
    }

    // Clearing tableOpen lets the next head frame write a new table mark.
    void closeTable(std::uint8_t kind) {
        out_ += prefix() + "\\fs" + std::to_string(2 * size(kind)) + "\\cf0 \\par";
        s_.tableOpen = false;
    }

    void line(std::string text, std::uint8_t kind, const std::string& next) {
        // A text line ends any sketch still open. Passing one brace for each open level through
        // picture() brings the depth back to 0, so the text doesn't land inside the sketch's
        // group.
        if (pictureDepth_ > 0) picture(std::string(pictureDepth_, '}'));
        if (text.empty()) {
            out_ += prefix() + "\\fs20\\cf0 \\par";
            out_ += kEol;
            return;
        }
        if (text.compare(0, 5, "^/RYS") == 0) return;
        // Set before the directives are parsed, because an 'a' key in the line may replace it. The
        // next text line sets it afresh.
        s_.fontCode = kind == kReportTitle ? "f2" : "f0";
        if (!ParseReportDirectives(text, s_)) return;  // a line of the markup's own
        if (text.empty()) return;                       // a line that only held a group
        // Frames print nothing of their own in table mode. One that starts with "--" opens the
        // table on the first head frame or closes it on an end frame; others, such as "|---|",
        // only matter to the row above, which has already read their dashes. In other modes a
        // frame goes on as plain text.
        if (isFrameLine(text) && s_.tableMode == 1) {
            if (text.compare(0, 2, "--") == 0) {
                if (headKind(kind) && !s_.tableOpen) {
                    out_ += "{\\*\\wptable}";
                    s_.tableOpen = true;
                } else if (endKind(kind)) {
                    closeTable(kind);
                }
            }
            return;
        }
        // Comes after the frame test, since a frame may also contain '|'. Outside table mode the
        // bars are printed as text.
        if (text.find('|') != std::string::npos && s_.tableMode == 1) {
            row(text, kind, next);
            return;
        }
        // A title gets an empty 10-point paragraph above it; \fs counts half points, hence also
        // the 2 * size below.
        if (kind == kReportTitle) out_ += prefix() + "\\fs20\\cf0 \\par";
        out_ += prefix() + "\\fs" + std::to_string(2 * size(kind)) + "\\cf0" + s_.bold + s_.italic + " " +
                RtfEscape(text) + "\\par";
        out_ += kEol;
    }

    // text is trimmed and may be shortened, while chars keeps the full width between the
    // separators. start counts within the trimmed line, so anything compared with it must be
    // trimmed too.
    struct RowCell {
        std::string text;
        int start = 0;  // index of the first character after its separator
        int chars = 0;
        long twips = 0;
    };

    std::vector<RowCell> split(const std::string& text) const {
        const std::u32string s = trimmed(toU32(text));
        const int L = static_cast<int>(s.size());
        std::vector<RowCell> cells;
        // Stops before the last character, so a closing '|' opens no cell. "|ab| c |" gives "ab"
        // (start 1, 2 characters) and "c" (start 4, 3 characters). Text before the first '|'
        // belongs to no cell.
        for (int i = 0; i < L - 1; ++i) {
            if (s[i] != U'|') continue;
            int e = i + 1;
            while (e < L && s[e] != U'|') ++e;
            RowCell c;
            std::u32string t = s.substr(i + 1, e - i - 1);
            if (t.size() > 100) t.resize(100);
            c.text = toUtf8(trimmed(t));
            c.start = i + 1;
            c.chars = e - i - 1;
            // An empty cell "||" counts as one character, so no column gets zero width.
            c.twips = std::max(1, c.chars) * charTwips();
            cells.push_back(std::move(c));
        }
        long sum = 0;
        for (const RowCell& c : cells) sum += c.twips;
        const long printable = roundHalfEven((21 - p_.lewy - p_.prawy) * kTwipsPerCm);
        // Rows wider than the space between the margins shrink in proportion. With 16 cm free
        // (9071 twips) and a sum of 14400, a cell of 2400 becomes 1511. Rounding down keeps the
        // total within the page, and the lower limit of 1 keeps each column present.
        if (printable > 0 && sum > printable)
            for (RowCell& c : cells) c.twips = std::max(1L, static_cast<long>(static_cast<double>(c.twips) * printable / sum));
        return cells;
    }

    void row(const std::string& text, std::uint8_t kind, const std::string& next) {
        std::vector<RowCell> cells = split(text);
        if (cells.empty()) return;
        const std::string border = "\\clbrdrt\\brdrs\\clbrdrb\\brdrs\\clbrdrl\\brdrs\\clbrdrr\\brdrs\\brdrw0\\cellx";
        long x = 0;
        if (headKind(kind)) {
            out_ += "{\\pard\\trowd\\trgaph36\\trleft0";
            s_.layout.clear();
            for (const RowCell& c : cells) {
                // \cellx gives a cell's right edge, not its width, so the widths are added up.
                x += c.twips;
                out_ += border + std::to_string(x);
                s_.layout.push_back({c.text, c.chars, c.twips});
            }
        } else {
            // The next line's dashes under a cell draw its bottom border.
            const std::u32string below = trimmed(toU32(StripDirectives(next)));
            out_ += "{\\pard\\trowd\\trgaph0\\trleft0";
            for (std::size_t i = 0; i < cells.size(); ++i) {
                const RowCell& c = cells[i];
                // The border needs a dash under every character of the cell. For "| a | b |" above
                // "|---|   |", positions 1 to 3 are dashes and the first cell gets a border;
                // positions 5 to 7 are blanks and the second gets none. A shorter next line gives
                // no border either.
                bool dashes = c.chars > 0 && c.start + c.chars <= static_cast<int>(below.size());
                for (int k = 0; dashes && k < c.chars; ++k) dashes = below[c.start + k] == U'-';
                // Columns are matched by position. A cell beyond the head row's columns falls back
                // to its own width.
                const long w = i < s_.layout.size() && s_.layout[i].twips > 0 ? s_.layout[i].twips : c.twips;
                x += w;
                out_ += std::string("\\clbrdrl\\brdrs\\clbrdrr\\brdrs\\") + (dashes ? "clbrdrb\\brdrs\\" : "") +
                        "brdrw0\\cellx" + std::to_string(x);
            }
        }
        const char q = s_.justification == 0 ? 'l' : s_.justification == 1 ? 'c' : 'r';
        // Opens a group that "\cell}" closes below. This is the one place the justification is
        // used; ordinary paragraphs go out with \ql.
        const std::string cellHead = std::string("\\intbl{\\q") + q + "\\li0\\fi0\\ri0\\sb0\\sl\\sa0 \\plain\\" +
                                     s_.fontCode + "\\fs" + std::to_string(2 * size(kind)) + "\\cf0" + s_.bold +
                                     s_.italic + " ";
        for (const RowCell& c : cells) {
            out_ += cellHead + RtfEscape(c.text) + (p_.ods ? "\\~" : "") + "\\cell}";
            out_ += kEol;
        }
        out_ += "\\row}";
        out_ += kEol;
    }

    const par_wptools_t& p_;
    StyleState& s_;
    std::string out_;
    int pictureDepth_ = 0;
};

}  // namespace

StyleState& ReportStyleState() {
    static StyleState state;
    return state;
}

std::string ReportRtfFile() { return ProgramBinFile("rap.rtf"); }

std::string CmToTwips(double cm) { return std::to_string(roundHalfEven(cm * kTwipsPerCm)); }

std::string RtfEscape(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size() + 8);
    for (char32_t c : toU32(utf8)) {
        if (c == U'\\' || c == U'{' || c == U'}') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == U'\t') {
            // The blank ends the control word; without it, letters that follow would be read as
            // part of its name.
            out += "\\tab ";
        } else if (c < 0x20 || c == 0x7F) {
            // Line breaks and other control characters become blanks.
            out += ' ';
        } else if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c == 0xA0) {
            out += "\\~";
        } else if (c < 0x10000) {
            out += "\\u" + std::to_string(c < 0x8000 ? static_cast<int>(c) : static_cast<int>(c) - 65536) + "?";
        } else {
            // Codes above 0xFFFF go out as a surrogate pair: for U+1F600, v is 0xF600, hi is
            // 0xD83D and lo is 0xDE00, written as -10179 and -8704.
            const char32_t v = c - 0x10000;
            const int hi = static_cast<int>(0xD800 + (v >> 10)), lo = static_cast<int>(0xDC00 + (v & 0x3FF));
            out += "\\u" + std::to_string(hi - 65536) + "?\\u" + std::to_string(lo - 65536) + "?";
        }
    }
    return out;
}

bool ParseReportDirectives(std::string& text, StyleState& state) {
    std::size_t at = std::string::npos, len = 0;
    for (std::size_t i = text.find('^'); i != std::string::npos; i = text.find('^', i + 1))
        if ((len = groupLength(text, i)) != 0) {
            at = i;
            break;
        }
    // Leaves before the state is touched, so a line with no group keeps the bold and italic set
    // earlier.
    if (at == std::string::npos) return true;
    const std::string group = text.substr(at + 1, len - 2);
    text.erase(at, len);
    int k = -1, b = -1;
    bool first = true;
    std::size_t p = 0;
    // groupLength has already checked that each key is followed by a quoted value, so the searches
    // here cannot miss.
    while (p < group.size()) {
        const char key = group[p];
        const std::size_t close = group.find('"', p + 2);
        const std::string value = group.substr(p + 2, close - p - 2);
        p = close + 1;
        // Only the first key can drop the line, and it does so before any setting is applied.
        // Further along, 'l' and 't' are ignored.
        if (first && (key == 'l' || key == 't')) {
            text.clear();
            return false;
        }
        int n = 0;
        switch (key) {
            case 'h': {
                char* end = nullptr;
                const double v = std::strtod(value.c_str(), &end);
                if (end && *end == '\0' && !value.empty()) state.directiveHeight = v;
                break;
            }
            case 'f': state.directiveFont = value.substr(0, 30); break;
            case 'j':
                if (parseInt(value, n)) state.justification = n;
                break;
            case 'k':
                if (parseInt(value, n)) k = n;
                break;
            case 'b':
                if (parseInt(value, n)) b = n;
                break;
            case 'a':
                if (parseInt(value, n)) {
                    // A value of 0 pairs the fixed-pitch font with table mode off, so drawn tables
                    // keep their columns as text. Other values select f0, but only 1 turns '|'
                    // lines into rows.
                    state.tableMode = n;
                    state.fontCode = n == 0 ? "f3" : "f0";
                }
                break;
            default: break;
        }
        first = false;
    }
    // Both are rewritten by every group that gets this far: one without a 'b' key, or with a bad
    // number, turns bold off, and the same holds for 'k' and italic.
    state.bold = b == 1 ? "\\b" : "";
    state.italic = k == 1 ? "\\i" : "";
    return true;
}

std::string StripDirectives(std::string_view text) {
    std::string s(text);
    // After an erase the search resumes at the same index, because the following text has moved
    // there. A caret that opens no group is stepped over.
    for (std::size_t i = s.find('^'); i != std::string::npos; i = s.find('^', i)) {
        const std::size_t len = groupLength(s, i);
        if (len) s.erase(i, len);
        else ++i;
    }
    return s;
}

std::string ConvertMarkupToRtf(const std::vector<std::string>& lines, const par_wptools_t& params, StyleState& state,
                               std::string* title) {
    std::string t;
    std::string rtf = Converter(params, state).run(lines, &t);
    // With no title line the caller's string is set to empty and doesn't keep its old value.
    if (title) *title = t;
    return rtf;
}

std::string ConvertReportToRtf(const std::string& rtfFile, const std::string& markupFile, const par_wptools_t& params,
                               StyleState& state, std::string* rtfOut) {
    // Reading comes first, so a markup file that can't be read leaves the RTF file and the style
    // state untouched.
    const std::vector<std::string> lines = ReadReportFile(markupFile);
    std::string title;
    std::string rtf = ConvertMarkupToRtf(lines, params, state, &title);
    // The state has already been changed by the conversion when the write fails, but rtfOut is not
    // filled. The file error is turned into ReportIoError so that callers handle one type for both
    // reading and writing.
    try {
        kavro::fs::writeFileAtomic(rtfFile, rtf);
    } catch (const kavro::fs::FsError& e) {
        throw ReportIoError(e.what());
    }
    if (rtfOut) *rtfOut = std::move(rtf);
    return title;
}

std::string ConvertReportToRtf(const std::string& rtfFile, const std::string& markupFile, const std::string& projectDir,
                               std::string* rtfOut) {
    // The parameters are loaded again on each call, while the style state carries on from the
    // previous one.
    return ConvertReportToRtf(rtfFile, markupFile, LoadReportParameters(projectDir), ReportStyleState(), rtfOut);
}
