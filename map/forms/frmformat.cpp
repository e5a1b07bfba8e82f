/*
 * Converts form-sheet text to items and back, one line at a time. A line is first split into
 * keyword and remainder, and the remainder goes to the parser for that keyword, which pulls its
 * values in a fixed order through one ValueReader. The writers put the values out in the same
 * order, choosing digits that read back exactly. Whole-file conversion is separate: it handles
 * line ends, keyword capitals and the code page without parsing any values.
 */
#include "map/forms/frmformat.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>

#include "platform/text/codepage.h"

namespace kavro::forms {

namespace frmformat_detail {

struct Keyword {
    std::string_view Text;
    FrmKeyword Kind;
};
// Longer keywords first: none is the start of another, but the order is the
// one the main program tests them in.
constexpr std::array<Keyword, 5> kKeywords{{{"POLE_ROBOCZE", FrmKeyword::WorkField},
                                            {"LINIA", FrmKeyword::Line},
                                            {"TEKST", FrmKeyword::Text},
                                            {"GRUPA", FrmKeyword::Group},
                                            {"KONIEC_GRUPA", FrmKeyword::GroupEnd}}};

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Only the line is raised to capitals, so `word` must already be in capitals. Letters outside
// ASCII compare as they are.
bool startsNoCase(std::string_view line, std::string_view word) {
    if (line.size() < word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i)
        if (upper(line[i]) != word[i]) return false;
    return true;
}

// Values read one after another: blanks before a value are skipped, a value
// ends at the first character that cannot continue it, and that character is
// dropped.
class ValueReader {
public:
    explicit ValueReader(std::string_view s) : s_(s) {}
    bool number(double& out, bool last) {
        skipBlanks();
        const char* b = s_.data() + pos_;
        const char* e = s_.data() + s_.size();
        // The fixed format takes no exponent: "1e3" reads as 1, the "e" is dropped as the
        // separator, and 3 becomes the next value. from_chars also accepts "inf" and "nan", hence
        // the finite test.
        const auto r = std::from_chars(b, e, out, std::chars_format::fixed);
        if (r.ec != std::errc() || !std::isfinite(out)) return false;
        return advance(r.ptr, last);
    }
    bool whole(long& out, bool last) {
        skipBlanks();
        const char* b = s_.data() + pos_;
        const char* e = s_.data() + s_.size();
        // from_chars knows a minus sign but no plus, so a leading plus is stepped over here.
        if (b < e && *b == '+') ++b;
        const auto r = std::from_chars(b, e, out);
        // long may be wider than 32 bits; this range lets the callers cast to int or int32_t
        // without changing the value.
        if (r.ec != std::errc() || out < INT32_MIN || out > INT32_MAX) return false;
        return advance(r.ptr, last);
    }
    std::string_view rest() const { return s_.substr(pos_); }

private:
    void skipBlanks() {
        while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t')) ++pos_;
    }
    // Moves past the value and one separator. Reaching the end of the line is accepted only for a
    // value marked `last`; a trailing blank after an earlier value passes here, but the next read
    // then finds no digits and fails.
    bool advance(const char* ptr, bool last) {
        pos_ = static_cast<std::size_t>(ptr - s_.data());
        if (pos_ >= s_.size()) return last;
        ++pos_;
        return true;
    }
    std::string_view s_;
    std::size_t pos_ = 0;
};

// Four values in file order: X1 Y1 X2 Y2.
bool readFour(ValueReader& r, double& x1, double& y1, double& x2, double& y2, bool last) {
    return r.number(x1, false) && r.number(y1, false) && r.number(x2, false) && r.number(y2, last);
}

bool readsBackAs(const char* s, std::size_t n, double v) {
    double back = 0;
    const auto r = std::from_chars(s, s + n, back, std::chars_format::fixed);
    // The whole text must be consumed and the result must be equal, not merely close.
    return r.ec == std::errc() && r.ptr == s + n && back == v;
}

// `decimals` digits when they give the value back exactly, else the shortest
// fixed-point text that does; right-aligned to `width`.
std::string number(double v, int decimals, int width) {
    if (v == 0) v = 0;  // no "-0"
    // Large enough for any finite double in fixed notation, including the long run of zeros of the
    // tiniest ones, so to_chars below does not run out of room.
    char buf[400];
    int n = std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    // With 0 decimals 12.5 prints as "12", which does not read back as 12.5, so to_chars supplies
    // "12.5". A whole 12 keeps its short form.
    if (n <= 0 || n >= static_cast<int>(sizeof buf) || !readsBackAs(buf, static_cast<std::size_t>(n), v)) {
        const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
        n = static_cast<int>(r.ptr - buf);
    }
    std::string s(buf, static_cast<std::size_t>(n));
    if (static_cast<int>(s.size()) < width) s.insert(0, static_cast<std::size_t>(width) - s.size(), ' ');
    return s;
}

// The leading blank separates the values even when the number fills its width: 10 gives two blanks
// and "10", 1250 gives one blank and "1250".
std::string coordinate(double v) { return " " + number(v, 0, 3); }

}  // namespace frmformat_detail

using namespace frmformat_detail;

FrmLineParts SplitFormLine(std::string_view line) {
    for (const Keyword& k : kKeywords) {
        if (!startsNoCase(line, k.Text)) continue;
        const std::string_view after = line.substr(k.Text.size());
        // The keyword must be a whole word: "LINIA2 ..." is no line item.
        if (!after.empty() && after.front() != ' ' && after.front() != '\t') continue;
        // Exactly one blank is taken off here; ValueReader skips further ones.
        return {k.Kind, k.Text.size(), after.empty() ? after : after.substr(1)};
    }
    return {};
}

std::string_view FormKeywordText(FrmKeyword k) {
    for (const Keyword& w : kKeywords)
        if (w.Kind == k) return w.Text;
    return {};
}

std::uint32_t FormColourFromIndex(int index) {
    switch (index) {
    case 2: return 0xFFFFFF;
    case 3: return 0x00FFFF;  // yellow, 0x00BBGGRR
    case 4: return 0x0000FF;
    case 5: return 0x008000;
    case 6: return 0xFFFF00;
    case 7: return 0xFF0000;
    default: return 0;
    }
}

int FormIndexFromColour(std::uint32_t colour) {
    // Starts at 2 because index 1 is black, which the fallback below returns along with any colour
    // outside the table.
    for (int i = 2; i <= 7; ++i)
        if (FormColourFromIndex(i) == colour) return i;
    return 1;
}

std::optional<FormLineItem> ParseFormLine(std::string_view rest) {
    ValueReader r(rest);
    FormLineItem l;
    long colour = 0, type = 0;
    // The evaluation order is the field order on the line, and the first failure stops the
    // reading. Whatever follows the width is ignored.
    if (!(readFour(r, l.X1, l.Y1, l.X2, l.Y2, false) && r.whole(colour, false) && r.whole(type, false) &&
          r.number(l.Width, true)))
        return std::nullopt;
    l.Colour = FormColourFromIndex(static_cast<int>(colour));
    l.LineType = static_cast<std::int32_t>(type);
    return l;
}

std::optional<FormTextItem> ParseFormText(std::string_view rest) {
    ValueReader r(rest);
    FormTextItem t;
    long align = 0, colour = 0, flags = 0;
    if (!(readFour(r, t.BottomX, t.LeftY, t.TopX, t.RightY, false) && r.whole(align, false) &&
          r.whole(colour, false) && r.whole(flags, false) && r.number(t.Height, true)))
        return std::nullopt;
    // A negative alignment would give a negative remainder below, and flags must fit their byte.
    if (align < 0 || flags < 0 || flags > 255) return std::nullopt;
    // One number carries both alignments as 3 * vertical + horizontal: 7 gives vertical 2 and
    // horizontal 1. The cap keeps a large quotient from wrapping in the byte.
    t.VAlign = static_cast<std::uint8_t>(std::min(align / 3, 255L));
    t.HAlign = static_cast<std::uint8_t>(align % 3);
    t.Colour = FormColourFromIndex(static_cast<int>(colour));
    t.Flags = static_cast<std::uint8_t>(flags);
    // The reader has already dropped the character after the height. Leading blanks go too, so
    // they do not survive a write and a read; trailing ones stay. A missing text is valid and
    // gives an empty string.
    std::string_view text = r.rest();
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    t.Text = std::string(text);
    return t;
}

std::optional<FormWorkFieldItem> ParseFormWorkField(std::string_view rest) {
    ValueReader r(rest);
    FormWorkFieldItem f;
    if (!readFour(r, f.BottomX, f.LeftY, f.TopX, f.RightY, true)) return std::nullopt;
    return f;
}

std::string FormLineToText(const FormLineItem& l) {
    // The semicolon keeps SplitFormLine from recognising the keyword, so a line of no length is
    // kept in the text but is not read back as an item.
    const bool point = l.X1 == l.X2 && l.Y1 == l.Y2;
    return std::string(point ? ";LINIA" : "LINIA") + coordinate(l.X1) + coordinate(l.Y1) + coordinate(l.X2) +
           coordinate(l.Y2) + " " + std::to_string(FormIndexFromColour(l.Colour)) + " " + std::to_string(l.LineType) +
           " " + number(l.Width, 1, 4);
}

std::string FormTextToText(const FormTextItem& t) {
    std::string text = t.Text;
    for (char& c : text)
        if (c == '\r' || c == '\n') c = ' ';
    return "TEKST" + coordinate(t.BottomX) + coordinate(t.LeftY) + coordinate(t.TopX) + coordinate(t.RightY) + " " +
           std::to_string(3 * t.VAlign + t.HAlign) + " " + std::to_string(FormIndexFromColour(t.Colour)) + " " +
           std::to_string(t.Flags) + " " + number(t.Height, 1, 3) + " " + text;
}

std::string FormWorkFieldToText(const FormWorkFieldItem& f) {
    return "POLE_ROBOCZE" + coordinate(f.BottomX) + coordinate(f.LeftY) + coordinate(f.TopX) + coordinate(f.RightY);
}

std::string CapitaliseFormKeywords(std::string_view text) {
    std::string out(text);
    std::size_t pos = 0;
    // Equality is allowed because an empty last line starts at size(); the following step then
    // moves past it and ends the loop.
    while (pos <= out.size()) {
        std::size_t eol = out.find_first_of("\r\n", pos);
        if (eol == std::string::npos) eol = out.size();
        const FrmLineParts p = SplitFormLine(std::string_view(out).substr(pos, eol - pos));
        // The replacement has the same length as what it replaces, so `eol` and the positions
        // after it remain valid.
        if (p.Keyword != FrmKeyword::None) out.replace(pos, p.KeywordLength, FormKeywordText(p.Keyword));
        pos = eol + 1;
    }
    return out;
}

std::string FormFileToText(std::string_view bytes) {
    std::string lf;
    lf.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r') {
            lf += '\n';
            // Skips the LF of a CR LF pair, which would otherwise give an extra empty line.
            if (i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        } else {
            lf += bytes[i];
        }
    }
    return kavro::text::toUtf8(lf, kavro::text::CodePage::Cp1250);
}

std::string FormTextToFile(std::string_view utf8, bool* lossless) {
    std::string crlf;
    crlf.reserve(utf8.size() + utf8.size() / 16);
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const char c = utf8[i];
        if (c == '\r' || c == '\n') {
            crlf += "\r\n";
            // A CR LF pair, a lone CR and a lone LF each become one CR LF, so text that already
            // has file line ends is not doubled.
            if (c == '\r' && i + 1 < utf8.size() && utf8[i + 1] == '\n') ++i;
        } else {
            crlf += c;
        }
    }
    return kavro::text::fromUtf8(CapitaliseFormKeywords(crlf), kavro::text::CodePage::Cp1250, '?', lossless);
}

}  // namespace kavro::forms
