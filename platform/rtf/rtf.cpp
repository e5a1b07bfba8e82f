/*
 * Reads RTF in one pass over the bytes and builds two views of the text side by side: a flat list
 * of paragraphs, and blocks in which tables keep their rows and cells. Braces save and restore a
 * state that holds formatting and the current destination, and that destination decides whether
 * bytes become text, font names, colours, list data, picture data or nothing. Body characters go
 * through one filter into both open paragraphs, which break words then close. Finished cells
 * gather into rows, rows into a table, and the table joins the blocks once text outside it follows
 * or the input ends. Font, colour and list tables have to come before the text that refers to
 * them.
 */
#include "platform/rtf/rtf.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <utility>

#include "platform/text/codepage.h"

namespace kavro::rtf {

// Runs that hold a picture have no text and so leave no trace in the result.
std::string Paragraph::text() const {
    std::string s;
    for (const Run& r : runs) s += r.text;
    return s;
}

namespace {

constexpr std::size_t kMaxDepth = 200;     // deeper groups are dropped whole
constexpr int kMaxWordLength = 32;          // longer control words are ignored
// Sizes count in half points, so this is 12 points.
constexpr int kDefaultHalfPoints = 24;
constexpr int kMaxUnicodeSkip = 16;

// ASCII only: the C library's classes follow the locale, which Qt sets.
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
int hexValue(char c) {
    if (isDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Splits the code point into six bit groups under a lead byte: 0x20AC becomes E2 82 AC. It does
// not check for surrogates; the filter in emit replaces those beforehand.
void appendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

// First code point of well-formed UTF-8 (the code page converter's output).
std::uint32_t firstCodePoint(const std::string& s) {
    if (s.empty()) return 0xFFFD;
    auto b = [&](std::size_t i) { return std::uint32_t(std::uint8_t(s[i])); };
    std::uint32_t c = b(0);
    if (c < 0x80) return c;
    if ((c & 0xE0) == 0xC0 && s.size() >= 2) return ((c & 0x1F) << 6) | (b(1) & 0x3F);
    if ((c & 0xF0) == 0xE0 && s.size() >= 3)
        return ((c & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
    // Empty input, stray lead bytes and four byte sequences all end as the replacement character.
    return 0xFFFD;
}

using ByteTable = std::array<std::uint32_t, 256>;

// Converts each of the 256 byte values once, so that reading text later costs one array access a
// byte.
ByteTable tableFrom(text::CodePage cp) {
    ByteTable t{};
    for (int i = 0; i < 256; ++i) t[i] = firstCodePoint(text::toUtf8(std::string(1, char(i)), cp));
    return t;
}

ByteTable table1252() {
    static constexpr std::uint16_t high[32] = {
        0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};
    ByteTable t{};
    // Only 0x80 to 0x9F differ from the code points of the same number; 0x80 gives 0x20AC, while
    // 0xE9 stays 0xE9.
    for (int i = 0; i < 256; ++i) t[i] = (i >= 0x80 && i < 0xA0) ? high[i - 0x80] : std::uint32_t(i);
    return t;
}

// Code pages other than 1250 and 852 are read as 1252.
const ByteTable& tableFor(int codePage) {
    // Built on the first call and kept for the life of the program, so the returned references
    // stay valid.
    static const ByteTable cp1250 = tableFrom(text::CodePage::Cp1250);
    static const ByteTable cp852 = tableFrom(text::CodePage::Cp852);
    static const ByteTable cp1252 = table1252();
    if (codePage == 1250) return cp1250;
    if (codePage == 852) return cp852;
    return cp1252;
}

int codePageOfCharset(int charset) {
    switch (charset) {
    case 0: return 1252;
    case 238: return 1250;
    case 255: return 852;  // OEM: the Central European DOS code page
    default: return 0;     // the document's
    }
}

// What the bytes of the current group are used for. It is part of State, so a closing brace
// returns to the destination outside the group.
enum class Dest { Text, FontTable, ColorTable, ListDef, ListTable, ListOverrides, Picture, Skip };

// Everything here is local to a group: copied at an opening brace and put back at the closing one.
// Font, colour and list tables and the table row under construction live in the parser instead,
// because they must outlast the group that sets them.
struct State {
    Dest dest = Dest::Text;
    int font = -1;  // -1: the default font (\deff)
    int halfPoints = kDefaultHalfPoints;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    bool protect = false;
    bool hidden = false;
    // An index into the colour table, resolved when a character is added; an index outside the
    // table means no colour.
    int color = 0;
    Align align = Align::Left;
    bool inTable = false;  // \intbl
    int leftIndent = 0, rightIndent = 0, firstIndent = 0, spaceBefore = 0, spaceAfter = 0;
    std::vector<TabStop> tabs;
    TabStop::Kind tabKind = TabStop::Left;  // of the next \tx
    ListStyle list = ListStyle::None;
    int ls = 0, ilvl = 0;  // \ls: the list override; \ilvl: its level
    int uc = 1;
};

constexpr int kMaxTwips = 100000;     // positions are kept to this range
constexpr int kMaxCellTwips = 31680;  // widest cell, and furthest row indent: 22 inches
constexpr int kDefaultCellTwips = 1440;  // width of a cell without \cellx
constexpr int kMaxBorderTwips = 255;

// A cell as the row definition describes it.
struct CellDef {
    int cellx = 0;
    // The order is relied on twice: tableWord gets the index from the letters "tblr", and
    // finishRow reads the sides by number.
    std::array<Border, 4> borders{};  // top, bottom, left, right
    bool mergedUp = false;
};

struct Font {
    std::string name;
    int codePage = 0;  // 0: the document's
};

// Words whose group is dropped with its text. The words pict, listtable and listoverridetable are
// listed too, but controlWord tests for them first where they are wanted, so here they only catch
// the remaining places. The comparison is exact, including case.
bool isSkippedDestination(std::string_view w) {
    static constexpr std::string_view words[] = {
        "aftncn", "aftnsep", "aftnsepc", "annotation", "atnauthor", "atnid", "author",
        "bkmkend", "bkmkstart", "buptim", "colorschememapping", "comment", "company",
        "creatim", "datastore", "doccomm", "docvar", "falt", "filetbl", "fldinst", "footer",
        "footerf", "footerl", "footerr", "footnote", "ftncn", "ftnsep", "ftnsepc", "generator",
        "header", "headerf", "headerl", "headerr", "info", "keywords", "latentstyles", "listtext",
        "listoverridetable", "listpicture", "listtable", "mmathPr", "nonshppict", "object",
        "operator", "panose", "pgdsctbl", "pict", "pntext", "pntxta", "pntxtb", "printim",
        "private", "revtbl", "revtim", "rsidtbl", "shp", "shpinst", "shppict", "stylesheet",
        "subject", "tc", "template", "themedata", "title", "txe", "userprops",
        "wgrffmtfilter", "xe", "xmlnstbl"};
    return std::find(std::begin(words), std::end(words), w) != std::end(words);
}

// Works for one run only, since the result is moved out at the end. It holds a view of the input,
// whose bytes must live as long as the parser.
class Parser {
public:
    explicit Parser(std::string_view in) : in_(in) {}

    // Input of any kind gives a document with at least one paragraph and one block; broken syntax
    // is skipped, not reported.
    Document run() {
        bool sawOpen = false;
        while (pos_ < in_.size()) {
            const char c = in_[pos_++];
            if (c == '{') {
                sawOpen = true;
                openGroup();
            } else if (c == '}') {
                closeGroup();
                // The brace that closes the outermost group ends the document, so bytes behind it
                // are not read. A stray closing brace before the first opening one is ignored.
                if (sawOpen && stack_.empty() && overflow_ == 0) break;  // end of the document
            } else if (c == '\\') {
                controlSequence();
            } else if (c == '\r' || c == '\n') {
                // line ends in RTF source carry no meaning
            } else {
                textByte(std::uint8_t(c));
            }
        }
        // Half a surrogate pair at the very end still has to become a character before the
        // paragraph is closed.
        flushHighSurrogate();
        // The last paragraph, without \par, keeps the properties it had when
        // the document closed.
        if (closingState_) st_ = *closingState_;
        if (!cur_.runs.empty() || doc_.paragraphs.empty()) endParagraph();
        // If the text ended inside a table, this puts the paragraph into the open cell, and the
        // flush after it closes cell, row and table. The order of the two matters.
        if (!scur_.runs.empty()) endBlockParagraph();
        flushTable();
        if (doc_.blocks.empty()) {
            finishParagraph(scur_);
            doc_.blocks.emplace_back(std::move(scur_));
        }
        return std::move(doc_);
    }

private:
    bool dropping() const { return overflow_ > 0 || st_.dest == Dest::Skip; }

    // Groups beyond the depth limit are only counted, so that their closing braces can be matched
    // without touching the stack. A brace also ends the skipping of fallback characters.
    void openGroup() {
        skipCount_ = 0;
        if (overflow_ > 0 || stack_.size() >= kMaxDepth) {
            ++overflow_;
            return;
        }
        stack_.push_back(st_);
    }

    void closeGroup() {
        skipCount_ = 0;
        if (overflow_ > 0) {
            --overflow_;
            return;
        }
        if (stack_.empty()) return;
        // Must run before the state is restored: the last font of a group may lack its semicolon.
        if (st_.dest == Dest::FontTable) commitFont();
        // Saved because the outer state, restored next, lacks what was set inside the document: in
        // {\qc text} the centring would be lost for the last paragraph.
        if (stack_.size() == 1) closingState_ = st_;  // the document's closing brace
        // Groups nested in a picture inherit its destination, so only the brace that leads out of
        // it finishes the picture.
        const bool endsPicture = st_.dest == Dest::Picture && stack_.back().dest != Dest::Picture;
        st_ = stack_.back();
        stack_.pop_back();
        // Runs after the state is restored, so the picture gets the format and destination of the
        // text around it.
        if (endsPicture) finishPicture();
    }

    void controlSequence() {
        if (pos_ >= in_.size()) return;
        const char c = in_[pos_];
        if (isLetter(c)) {
            controlWord();
            return;
        }
        ++pos_;
        if (c == '\'') {
            int value = 0;
            int digits = 0;
            // Takes up to two digits: \'e9 is the byte 0xE9. One digit is accepted, and none at
            // all adds nothing.
            while (digits < 2 && pos_ < in_.size() && hexValue(in_[pos_]) >= 0) {
                value = value * 16 + hexValue(in_[pos_++]);
                ++digits;
            }
            // Marked as escaped, so that it neither ends a font name nor counts as a hex digit of
            // a picture.
            if (digits > 0) textByte(std::uint8_t(value), true);
            return;
        }
        // A control symbol stands for one fallback character. The star is exempt, as it introduces
        // a destination.
        if (skipCount_ > 0 && c != '*') {
            --skipCount_;
            return;
        }
        switch (c) {
        case '\\': case '{': case '}': textByte(std::uint8_t(c), true); break;
        case '~': emit(0x00A0); break;
        case '_': emit(0x2011); break;
        case '*':
            // The group is skipped from here on unless the next control word is one that
            // controlWord knows after a star; the flag lets it tell.
            if (overflow_ == 0) {
                st_.dest = Dest::Skip;
                starred_ = true;
            }
            break;
        case '\r': case '\n': paragraphBreak(); break;
        default: break;  // \- optional hyphen, \| \: and unknown symbols
        }
    }

    // Reads a letter word, an optional number and one delimiting space, then hands it to the
    // current destination. The tests below depend on their order: binary data first, then fallback
    // skipping, then destinations, and plain formatting last.
    void controlWord() {
        const std::size_t start = pos_;
        while (pos_ < in_.size() && isLetter(in_[pos_])) ++pos_;
        const std::string_view word = in_.substr(start, pos_ - start);
        bool hasParam = false;
        std::int64_t param = 0;
        // A minus belongs to the word only when a digit follows; otherwise it stays in the input
        // as text.
        if (pos_ < in_.size() &&
            (isDigit(in_[pos_]) || (in_[pos_] == '-' && pos_ + 1 < in_.size() && isDigit(in_[pos_ + 1])))) {
            const bool negative = in_[pos_] == '-';
            if (negative) ++pos_;
            hasParam = true;
            while (pos_ < in_.size() && isDigit(in_[pos_])) {
                // The cap keeps long digit strings from overflowing: 99999999999 stops at
                // 4294967296 and is then clamped to 2147483647.
                param = std::min<std::int64_t>(param * 10 + (in_[pos_] - '0'), 1LL << 32);
                ++pos_;
            }
            if (negative) param = -param;
        }
        if (pos_ < in_.size() && in_[pos_] == ' ') ++pos_;
        const int value = int(std::clamp<std::int64_t>(param, INT32_MIN, INT32_MAX));

        if (word == "bin") {
            // Binary data: skipped whatever the destination.
            const std::size_t n = std::min(std::size_t(std::max(0, value)), in_.size() - pos_);
            // The raw bytes may contain braces and backslashes, so they are stepped over in one go
            // even in dropped groups. The count is cut to what is left of the input, and a
            // negative one counts as zero.
            if (st_.dest == Dest::Picture && overflow_ == 0 && skipCount_ == 0) pictureBytes(in_.substr(pos_, n));
            pos_ += n;
            if (skipCount_ > 0) --skipCount_;
            return;
        }
        // A whole control word, with its number, counts as one fallback character.
        if (skipCount_ > 0) {
            --skipCount_;
            return;
        }
        if (word.size() > std::size_t(kMaxWordLength) || overflow_ > 0) return;
        // Reading the mark clears it, so later words of the group are not taken for starred ones.
        const bool starred = std::exchange(starred_, false);
        // {\*\pn ...}: the list of the paragraph it stands in.
        if (st_.dest == Dest::Skip && starred && word == "pn" && !stack_.empty() && stack_.back().dest == Dest::Text) {
            st_.dest = Dest::ListDef;
            // The style goes to the state outside the group, since the current state is thrown
            // away at the closing brace. Numbered is the default until \pnlvlblt says otherwise.
            stack_.back().list = ListStyle::Decimal;
            return;
        }
        if (st_.dest == Dest::ListDef) {
            if (word == "pnlvlblt") stack_.back().list = ListStyle::Bullet;
            else if (isSkippedDestination(word)) st_.dest = Dest::Skip;
            return;
        }
        // {\*\listtable ...} and {\*\listoverridetable ...}: the lists that
        // \ls numbers refer to.
        if ((word == "listtable" || word == "listoverridetable") &&
            (starred ? st_.dest == Dest::Skip && !stack_.empty() && stack_.back().dest == Dest::Text
                     : st_.dest == Dest::Text)) {
            st_.dest = word == "listtable" ? Dest::ListTable : Dest::ListOverrides;
            return;
        }
        if (st_.dest == Dest::ListTable || st_.dest == Dest::ListOverrides) {
            listTableWord(word, value);
            return;
        }
        // {\*\shppict{\pict ...}}: the picture of a shape, read as the text's.
        if (st_.dest == Dest::Skip && starred && word == "shppict" && !stack_.empty() && stack_.back().dest == Dest::Text) {
            // Turning back to text lets the \pict inside be read in the normal way. Its fallback
            // copy in \nonshppict is on the skip list, so the picture does not appear twice.
            st_.dest = Dest::Text;
            return;
        }
        if (st_.dest == Dest::Skip) return;
        if (st_.dest == Dest::Picture) {
            pictureWord(word, hasParam, value);
            return;
        }
        // Tested ahead of the skip list, which contains the same word and would drop the picture.
        if (word == "pict" && st_.dest == Dest::Text) {
            st_.dest = Dest::Picture;
            pict_ = PictureBuild{};
            return;
        }

        if (word == "fonttbl") { st_.dest = Dest::FontTable; fontIndex_ = -1; return; }
        if (word == "colortbl") { st_.dest = Dest::ColorTable; resetColorEntry(); return; }
        // Comes before the font table words, so that \falt and \panose groups inside a font entry
        // are skipped and stay out of the font's name.
        if (isSkippedDestination(word)) { st_.dest = Dest::Skip; return; }

        if (st_.dest == Dest::FontTable) {
            fontTableWord(word, hasParam, value);
            return;
        }
        if (st_.dest == Dest::ColorTable) {
            const int v = std::clamp(value, 0, 255);
            if (word == "red") { red_ = v; rgbSeen_ = true; }
            else if (word == "green") { green_ = v; rgbSeen_ = true; }
            else if (word == "blue") { blue_ = v; rgbSeen_ = true; }
            return;
        }
        bodyWord(word, hasParam, value);
    }

    // A new \f also finishes the entry before it, in case that one had no semicolon.
    void fontTableWord(std::string_view word, bool hasParam, int value) {
        if (word == "f" && hasParam) {
            commitFont();
            fontIndex_ = value;
            fontName_.clear();
            fontCodePage_ = 0;
        } else if (word == "fcharset" && hasParam) {
            // \cpg takes precedence in either order: it overwrites the value, while the charset
            // only fills an empty one.
            if (fontCodePage_ == 0) fontCodePage_ = codePageOfCharset(value);
        } else if (word == "cpg" && hasParam) {
            fontCodePage_ = value;
        }
    }

    void bodyWord(std::string_view word, bool hasParam, int value) {
        // A switch without a number turns on: \b and \b1 set bold, \b0 clears it.
        const bool on = !hasParam || value != 0;
        if (word == "par" || word == "sect" || word == "page") paragraphBreak();
        else if (word == "row") rowEnd();
        else if (word == "cell") cellEnd();
        else if (word == "line" || word == "nestrow") emit(0x2028);
        else if (word == "tab" || word == "nestcell") emit('\t');
        else if (tableWord(word, hasParam, value)) return;
        else if (word == "b") st_.bold = on;
        else if (word == "i") st_.italic = on;
        else if (word == "ul" || word == "uld" || word == "uldb" || word == "ulw" ||
                 word == "uldash" || word == "ulth" || word == "ulwave")
            st_.underline = on;
        else if (word == "ulnone") st_.underline = false;
        else if (word == "strike" || word == "striked") st_.strikeOut = on;
        else if (word == "v") st_.hidden = on;
        else if (word == "protect") st_.protect = on;
        else if (word == "f" && hasParam) st_.font = value;
        else if (word == "fs") st_.halfPoints = hasParam ? std::clamp(value, int(2 * kMinPointSize), int(2 * kMaxPointSize)) : kDefaultHalfPoints;
        else if (word == "cf") st_.color = hasParam ? value : 0;
        else if (word == "plain") {
            // Resets character properties only; alignment, indents and list stay as they are.
            st_.font = -1;
            st_.halfPoints = kDefaultHalfPoints;
            st_.bold = st_.italic = st_.underline = st_.strikeOut = st_.hidden = st_.protect = false;
            st_.color = 0;
        } else if (word == "ls" && hasParam) {
            st_.ls = value;
            // Looked up when the word is read, so the list tables must have been read by then. The
            // level may come before or after \ls, as both words repeat the lookup.
            st_.list = listStyleOf(st_.ls, st_.ilvl);
        } else if (word == "ilvl" && hasParam) {
            // The limits match the nine levels that a list stores, which the lookup relies on.
            st_.ilvl = std::clamp(value, 0, 8);
            if (st_.ls != 0) st_.list = listStyleOf(st_.ls, st_.ilvl);
        } else if (word == "pard") {
            st_.ls = st_.ilvl = 0;
            st_.align = Align::Left;
            // This is what ends a table: the next paragraph without \intbl closes it.
            st_.inTable = false;
            st_.leftIndent = st_.rightIndent = st_.firstIndent = st_.spaceBefore = st_.spaceAfter = 0;
            st_.tabs.clear();
            st_.tabKind = TabStop::Left;
            st_.list = ListStyle::None;
        }
        else if (word == "li" || word == "lin") st_.leftIndent = std::clamp(value, -kMaxTwips, kMaxTwips);
        else if (word == "ri" || word == "rin") st_.rightIndent = std::clamp(value, -kMaxTwips, kMaxTwips);
        else if (word == "fi") st_.firstIndent = std::clamp(value, -kMaxTwips, kMaxTwips);
        else if (word == "sb") st_.spaceBefore = std::clamp(value, 0, kMaxTwips);
        else if (word == "sa") st_.spaceAfter = std::clamp(value, 0, kMaxTwips);
        else if (word == "tqr") st_.tabKind = TabStop::Right;
        else if (word == "tqc") st_.tabKind = TabStop::Center;
        else if (word == "tqdec") st_.tabKind = TabStop::Decimal;
        else if (word == "tx" || word == "tb") {
            // The kind set by \tqr, \tqc or \tqdec serves the next \tx only and is reset even when
            // the stop is not stored.
            if (hasParam && st_.tabs.size() < kMaxTabs)
                st_.tabs.push_back(TabStop{std::clamp(value, 0, kMaxTwips), word == "tb" ? TabStop::Left : st_.tabKind});
            st_.tabKind = TabStop::Left;
        }
        else if (word == "ql") st_.align = Align::Left;
        else if (word == "qc") st_.align = Align::Center;
        else if (word == "qr") st_.align = Align::Right;
        else if (word == "qj" || word == "qd") st_.align = Align::Justify;
        else if (word == "uc" && hasParam) st_.uc = std::clamp(value, 0, kMaxUnicodeSkip);
        else if (word == "u" && hasParam) unicode(value);
        else if (word == "ansicpg" && hasParam) docCodePage_ = value;
        else if (word == "ansi") docCodePage_ = 1252;
        else if (word == "pca") docCodePage_ = 850;
        else if (word == "deff" && hasParam) defaultFont_ = value;
        else if (word == "emdash") emit(0x2014);
        else if (word == "endash") emit(0x2013);
        else if (word == "bullet") emit(0x2022);
        else if (word == "lquote") emit(0x2018);
        else if (word == "rquote") emit(0x2019);
        else if (word == "ldblquote") emit(0x201C);
        else if (word == "rdblquote") emit(0x201D);
        else if (word == "emspace") emit(0x2003);
        else if (word == "enspace") emit(0x2002);
        else if (word == "qmspace") emit(0x2005);
    }

    // The words of tables and their borders; false for any other word.
    bool tableWord(std::string_view word, bool hasParam, int value) {
        // The seventh letter names the side: clbrdrl is found at index 2 of "tblr", the left
        // border. Another letter gives no target, and the words for its line are then swallowed.
        const bool isBorderSide = word.size() == 7 && word.substr(0, 6) == "clbrdr";
        if (isBorderSide) {
            const std::string_view sides = "tblr";
            const std::size_t side = sides.find(word[6]);
            borderTarget_ = side == std::string_view::npos ? -1 : int(side);
            return true;
        }
        if (word == "intbl") { st_.inTable = true; return true; }
        // Starts a new row definition but leaves the cells already read alone; they take the
        // definition that stands when their row ends.
        if (word == "trowd") {
            defs_.clear();
            pending_ = CellDef{};
            rowLeft_ = 0;
            rowGap_ = 0;
            borderTarget_ = -1;
            return true;
        }
        if (word == "trleft") { rowLeft_ = std::clamp(value, -kMaxCellTwips, kMaxCellTwips); return true; }
        if (word == "trgaph") { rowGap_ = std::clamp(value, 0, kDefaultCellTwips); return true; }
        if (word == "clvmrg") { pending_.mergedUp = true; return true; }
        if (word == "cellx") {
            // This word closes a cell definition, so borders and merging must come before it.
            // Beyond the limit the definition is dropped, but the pending one is still cleared so
            // it cannot leak into another cell.
            if (hasParam && defs_.size() < kMaxCells) {
                pending_.cellx = std::clamp(value, -kMaxTwips, kMaxTwips);
                defs_.push_back(pending_);
            }
            pending_ = CellDef{};
            borderTarget_ = -1;
            return true;
        }
        if (word.substr(0, 4) != "brdr" && word.substr(0, 6) != "trbrdr" && word != "box") return false;
        // Borders of rows, paragraphs and pages are not read; their style
        // words must not reach a cell.
        if (word.substr(0, 6) == "trbrdr" || word == "box" || word == "brdrt" || word == "brdrb" ||
            word == "brdrl" || word == "brdrr" || word == "brdrbtw" || word == "brdrbar") {
            borderTarget_ = -1;
            return true;
        }
        // The word is still reported as handled, so it does not go on to the text formatting
        // tests.
        if (borderTarget_ < 0) return true;
        Border& b = pending_.borders[std::size_t(borderTarget_)];
        // A width alone does not switch the border on; that takes a line style such as \brdrs.
        if (word == "brdrw") b.width = std::clamp(value, 0, kMaxBorderTwips);
        else if (word == "brdrnone" || word == "brdrnil") b.on = false;
        else if (word != "brdrcf" && word != "brdrsp") b.on = true;  // a line style
        return true;
    }

    void unicode(int value) {
        std::uint32_t cp = 0xFFFD;
        // The number is a signed 16 bit value: -4064 stands for 61472, that is 0xF020. Values
        // outside 16 bits become the replacement character.
        if (value >= -32768 && value < 0) cp = std::uint32_t(value + 65536);
        else if (value >= 0 && value <= 0xFFFF) cp = std::uint32_t(value);
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            // Two high halves in a row mean that the first lost its partner; it is written as a
            // replacement character.
            flushHighSurrogate();
            highSurrogate_ = cp;
        } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
            if (highSurrogate_ != 0) {
                // The halves 0xD83D and 0xDE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600.
                const std::uint32_t full = 0x10000 + ((highSurrogate_ - 0xD800) << 10) + (cp - 0xDC00);
                highSurrogate_ = 0;
                emit(full);
            } else {
                emit(0xFFFD);
            }
        } else {
            emit(cp);
        }
        skipCount_ = st_.uc;
    }

    void pictureWord(std::string_view word, bool hasParam, int value) {
        if (word == "pngblip") pict_.kind = Picture::Png, pict_.known = true;
        else if (word == "jpegblip") pict_.kind = Picture::Jpeg, pict_.known = true;
        else if (word == "wmetafile") pict_.kind = Picture::Wmf, pict_.known = true;
        else if (word == "emfblip") pict_.kind = Picture::Emf, pict_.known = true;
        else if (word == "macpict" || word == "pmmetafile" || word == "dibitmap" || word == "wbitmap")
            pict_.foreign = true;
        else if (word == "picw" && hasParam) pict_.picw = std::clamp(value, 0, kMaxTwips);
        else if (word == "pich" && hasParam) pict_.pich = std::clamp(value, 0, kMaxTwips);
        else if (word == "picwgoal" && hasParam) pict_.goalW = std::clamp(value, 0, kMaxTwips);
        else if (word == "pichgoal" && hasParam) pict_.goalH = std::clamp(value, 0, kMaxTwips);
        else if (word == "picscalex" && hasParam) pict_.scaleX = std::clamp(value, 1, 1000);
        else if (word == "picscaley" && hasParam) pict_.scaleY = std::clamp(value, 1, 1000);
    }

    // Two digits make a byte, the high half first: 4 and D give 0x4D. A waiting half survives line
    // breaks, which run drops.
    void pictureNibble(int v) {
        if (pict_.halfByte < 0) {
            pict_.halfByte = v;
            return;
        }
        const char b = char((pict_.halfByte << 4) | v);
        pict_.halfByte = -1;
        pictureBytes(std::string_view(&b, 1));
    }

    void pictureBytes(std::string_view bytes) {
        // Once over the limit the mark stays, and finishPicture drops the whole picture instead of
        // keeping a cut one.
        if (pict_.data.size() + bytes.size() > kMaxPictureBytes) pict_.tooBig = true;
        if (!pict_.tooBig) pict_.data.append(bytes);
    }

    // The closed \pict group becomes a run of the paragraph it stands in.
    void finishPicture() {
        PictureBuild b = std::move(pict_);
        pict_ = PictureBuild{};
        if (!b.known || b.foreign || b.tooBig || b.data.empty()) return;
        // The state is already that of the surrounding text, so a picture in hidden text or a
        // skipped group is dropped here.
        if (dropping() || st_.dest != Dest::Text || st_.hidden) return;
        // Both models point to one shared picture, so its bytes are held once.
        auto p = std::make_shared<Picture>();
        p->kind = b.kind;
        p->data = std::move(b.data);
        p->picw = b.picw;
        p->pich = b.pich;
        // A WMF without a goal size is as large as \picw and \pich say.
        int goalW = b.goalW, goalH = b.goalH;
        // A stated size of 2540 units becomes 1440 twips, one inch. If either goal side is
        // missing, both are replaced.
        if (b.kind == Picture::Wmf && (goalW == 0 || goalH == 0) && b.picw > 0 && b.pich > 0) {
            goalW = int(std::lround(b.picw * 1440.0 / 2540.0));
            goalH = int(std::lround(b.pich * 1440.0 / 2540.0));
        }
        // The scale is in percent: a goal of 1440 at 50 gives 720. With no goal the result stays
        // zero, which the layout takes as no size given.
        p->widthTwips = int(std::int64_t(goalW) * b.scaleX / 100);
        p->heightTwips = int(std::int64_t(goalH) * b.scaleY / 100);
        const CharFormat f = currentFormat();
        cur_.runs.push_back(Run{{}, f, p});
        scur_.runs.push_back(Run{{}, f, std::move(p)});
    }

    void flushHighSurrogate() {
        if (highSurrogate_ == 0) return;
        // Cleared before the call, because emit calls back into this method as long as a half is
        // pending.
        highSurrogate_ = 0;
        emit(0xFFFD);
    }

    // The font's own code page comes first, then the document's. A font that is not in the table
    // also leads to the document's.
    int currentCodePage() const {
        const int index = st_.font >= 0 ? st_.font : defaultFont_;
        const auto it = fonts_.find(index);
        if (it != fonts_.end() && it->second.codePage != 0) return it->second.codePage;
        return docCodePage_;
    }

    // A byte of text: literal, or from \'hh (escaped), or \\ \{ \}.
    void textByte(std::uint8_t byte, bool escaped = false) {
        // Comes before the destination is looked at, so fallback bytes are used up wherever they
        // stand.
        if (skipCount_ > 0) {
            --skipCount_;
            return;
        }
        if (overflow_ > 0) return;
        switch (st_.dest) {
        case Dest::Skip: case Dest::ListDef: case Dest::ListTable: case Dest::ListOverrides: return;
        case Dest::Picture:
            // Line breaks, spaces and other bytes between the hex digits are passed over.
            if (!escaped && hexValue(char(byte)) >= 0) pictureNibble(hexValue(char(byte)));
            return;
        case Dest::FontTable:
            // Only a bare semicolon ends the entry; an escaped one belongs to the name. Bytes past
            // 256 are dropped.
            if (byte == ';' && !escaped) commitFont();
            else if (fontIndex_ >= 0 && fontName_.size() < 256) fontName_ += char(byte);
            return;
        case Dest::ColorTable:
            if (byte == ';') {
                // An entry without components means the automatic colour. The source
                // ;\red255\green0\blue0; gives two entries: index 0 without a colour, then
                // 0xFF0000.
                colors_.push_back(rgbSeen_ ? std::optional<std::uint32_t>((red_ << 16) | (green_ << 8) | blue_)
                                           : std::nullopt);
                resetColorEntry();
            }
            return;
        case Dest::Text: break;
        }
        if (byte == '\t') {
            emit('\t');
            return;
        }
        emit(byte < 0x80 ? byte : tableFor(currentCodePage())[byte]);
    }

    void commitFont() {
        // Several places call this for the same entry; the index is reset below, so the second
        // call does nothing.
        if (fontIndex_ < 0) return;
        std::string_view raw(fontName_);
        while (!raw.empty() && raw.front() == ' ') raw.remove_prefix(1);
        while (!raw.empty() && raw.back() == ' ') raw.remove_suffix(1);
        Font f;
        f.codePage = fontCodePage_;
        // The name is decoded only now, when the words that set its code page have been read.
        const ByteTable& t = tableFor(f.codePage != 0 ? f.codePage : docCodePage_);
        for (char ch : raw) {
            const std::uint32_t cp = t[std::uint8_t(ch)];
            if (cp >= 0x20 && cp != 0xFFFD) appendUtf8(f.name, cp);
        }
        // A font number defined twice keeps the later definition.
        fonts_[fontIndex_] = std::move(f);
        fontIndex_ = -1;
        fontName_.clear();
    }

    void resetColorEntry() {
        red_ = green_ = blue_ = 0;
        rgbSeen_ = false;
    }

    // Lists are stored by a copy taken at \listid, so the levels must be read before it. For
    // overrides, \listid has to come before the \ls that stores the pair. Levels beyond the ninth
    // are ignored.
    void listTableWord(std::string_view word, int value) {
        if (st_.dest == Dest::ListTable) {
            if (word == "list") listBuild_ = {}, levelIndex_ = -1;
            else if (word == "listlevel") ++levelIndex_;
            else if ((word == "levelnfc" || word == "levelnfcn") && levelIndex_ >= 0 && levelIndex_ < 9)
                listBuild_.nfc[std::size_t(levelIndex_)] = value;
            else if (word == "listid" && lists_.size() < kMaxLists) lists_[value] = listBuild_;
        } else {
            if (word == "listoverride") overrideList_ = 0;
            else if (word == "listid") overrideList_ = value;
            else if (word == "ls" && overrides_.size() < kMaxLists) overrides_[value] = overrideList_;
        }
    }

    // A bullet list for number format 23, none for 255, else a numbered one;
    // an \ls without its list is taken as bullets.
    ListStyle listStyleOf(int ls, int level) const {
        if (ls == 0) return ListStyle::None;
        const auto o = overrides_.find(ls);
        if (o == overrides_.end()) return ListStyle::Bullet;
        const auto l = lists_.find(o->second);
        if (l == lists_.end()) return ListStyle::Bullet;
        // The level must lie between 0 and 8, as \ilvl ensures.
        const int nfc = l->second.nfc[std::size_t(level)];
        return nfc == 23 ? ListStyle::Bullet : nfc == 255 ? ListStyle::None : ListStyle::Decimal;
    }

    // Resolves font and colour indexes into values, so the runs do not depend on the parser's
    // tables later. An unknown font leaves the name unset.
    CharFormat currentFormat() const {
        CharFormat f;
        const int index = st_.font >= 0 ? st_.font : defaultFont_;
        if (const auto it = fonts_.find(index); it != fonts_.end()) f.font = it->second.name;
        f.pointSize = st_.halfPoints / 2.0;
        f.bold = st_.bold;
        f.italic = st_.italic;
        f.underline = st_.underline;
        f.strikeOut = st_.strikeOut;
        f.protect = st_.protect;
        if (st_.color >= 0 && std::size_t(st_.color) < colors_.size()) f.color = colors_[std::size_t(st_.color)];
        return f;
    }

    // Appends a character of body text, keeping out what a text document
    // would read as structure.
    void emit(std::uint32_t cp) {
        if (dropping() || st_.dest != Dest::Text || st_.hidden) return;
        // Any character other than a completed pair shows that the pending half has no partner,
        // whose replacement must come first.
        if (highSurrogate_ != 0 && !(cp >= 0x10000)) flushHighSurrogate();
        if (cp < 0x20 && cp != '\t') return;
        if (cp >= 0x7F && cp < 0xA0) return;
        // A paragraph separator would start a new block in the document behind the model's back; a
        // line separator only breaks the line.
        if (cp == 0x2029) cp = 0x2028;
        // Qt marks inline objects with 0xFFFC and frame borders with code points from 0xFDD0 on,
        // so such characters must not arrive as text. The mask test catches the last two code
        // points of each plane, such as 0x1FFFE.
        if ((cp >= 0xD800 && cp <= 0xDFFF) || (cp >= 0xFDD0 && cp <= 0xFDEF) || cp == 0xFFFC ||
            (cp & 0xFFFE) == 0xFFFE || cp > 0x10FFFF)
            cp = 0xFFFD;
        const CharFormat f = currentFormat();
        // Both models get the same character. A run grows as long as the format stays equal; a
        // picture run is not extended, so text after it opens a new one.
        for (Paragraph* p : {&cur_, &scur_}) {
            if (p->runs.empty() || p->runs.back().picture || !(p->runs.back().format == f)) p->runs.push_back(Run{{}, f, {}});
            appendUtf8(p->runs.back().text, cp);
        }
    }

    void paragraphBreak() {
        if (dropping() || st_.dest != Dest::Text) return;
        // Done first, so that the replacement character lands in the paragraph being closed.
        flushHighSurrogate();
        endParagraph();
        endBlockParagraph();
    }

    // Paragraph properties are read when the paragraph ends, so an alignment set just before \par
    // applies to all of it. The mark holds the character format at that point, which gives an
    // empty paragraph its font size.
    void finishParagraph(Paragraph& p) const {
        p.align = st_.align;
        p.leftIndent = st_.leftIndent;
        p.rightIndent = st_.rightIndent;
        p.firstIndent = st_.firstIndent;
        p.spaceBefore = st_.spaceBefore;
        p.spaceAfter = st_.spaceAfter;
        p.tabs = st_.tabs;
        p.list = st_.list;
        p.mark = currentFormat();
    }

    void endParagraph() {
        finishParagraph(cur_);
        doc_.paragraphs.push_back(std::move(cur_));
        cur_ = Paragraph{};
    }

    // The paragraph of the block model: into the open cell inside a table,
    // else after the table, which it closes.
    void endBlockParagraph() {
        finishParagraph(scur_);
        if (st_.inTable) {
            cell_.paragraphs.push_back(std::move(scur_));
        } else {
            flushTable();
            doc_.blocks.emplace_back(std::move(scur_));
        }
        scur_ = Paragraph{};
    }

    // The paragraph is added even when empty, so an empty cell keeps its place in the row. The
    // flat paragraph goes on and ends only with the row.
    void cellEnd() {
        if (dropping() || st_.dest != Dest::Text) return;
        flushHighSurrogate();
        emitTabToFlat();
        finishParagraph(scur_);
        cell_.paragraphs.push_back(std::move(scur_));
        scur_ = Paragraph{};
        pushCell();
    }

    // The flat paragraph shows the end of a cell as a tab.
    void emitTabToFlat() {
        if (st_.hidden) return;
        const CharFormat f = currentFormat();
        if (cur_.runs.empty() || cur_.runs.back().picture || !(cur_.runs.back().format == f)) cur_.runs.push_back(Run{{}, f, {}});
        cur_.runs.back().text += '\t';
    }

    // Does nothing without paragraphs, so rowEnd and finishRow can both call it.
    void pushCell() {
        if (cell_.paragraphs.empty()) return;
        if (row_.cells.size() >= kMaxCells) {
            // Past the limit the text is not lost; it is added to the last cell.
            auto& last = row_.cells.back().paragraphs;
            for (Paragraph& p : cell_.paragraphs) last.push_back(std::move(p));
        } else {
            row_.cells.push_back(std::move(cell_));
        }
        cell_ = Cell{};
    }

    void rowEnd() {
        if (dropping() || st_.dest != Dest::Text) return;
        flushHighSurrogate();
        // Closes the flat paragraph, in which the whole row stands as text separated by tabs.
        endParagraph();
        // Text after the last cell of a row is a cell of its own.
        if (!scur_.runs.empty()) {
            finishParagraph(scur_);
            cell_.paragraphs.push_back(std::move(scur_));
            scur_ = Paragraph{};
        }
        pushCell();
        finishRow();
    }

    // Gives the row its definition; cells without one follow the last.
    void finishRow() {
        pushCell();
        // A \row without cells leaves no row behind.
        if (row_.cells.empty()) return;
        row_.left = rowLeft_;
        row_.gap = rowGap_;
        int edge = rowLeft_;
        for (std::size_t i = 0; i < row_.cells.size(); ++i) {
            Cell& c = row_.cells[i];
            int x = edge + kDefaultCellTwips;
            if (i < defs_.size()) {
                const CellDef& d = defs_[i];
                x = d.cellx;
                c.top = d.borders[0];
                c.bottom = d.borders[1];
                c.left = d.borders[2];
                c.right = d.borders[3];
                // The first row of a table has nothing above it to merge with.
                c.mergedUp = d.mergedUp && !table_.rows.empty();
            }
            // Widths, not positions, are kept to their range, so that a row
            // written again from its widths reads the same.
            c.cellx = edge + std::clamp(x - edge, 1, kMaxCellTwips);
            // The next cell starts here, so the edges of a row rise strictly, which the layout
            // needs for its spans. With edges at 2000 and then 1500, the second cell ends at 2001.
            edge = c.cellx;
        }
        table_.rows.push_back(std::move(row_));
        row_ = Row{};
    }

    // Completes a row that had no \row, then moves the table to the blocks. With nothing collected
    // it adds no block.
    void flushTable() {
        if (!cell_.paragraphs.empty() || !row_.cells.empty()) finishRow();
        if (table_.rows.empty()) return;
        doc_.blocks.emplace_back(std::move(table_));
        table_ = Table{};
    }

    std::string_view in_;
    std::size_t pos_ = 0;
    State st_;
    std::vector<State> stack_;
    // Counts the open groups beyond the depth limit; while it is above zero the stack stays
    // unchanged.
    std::size_t overflow_ = 0;
    std::optional<State> closingState_;
    int skipCount_ = 0;  // fallback characters still to skip after \u
    bool starred_ = false;  // the last control was \*
    struct ListBuild {
        // A level whose number format is not given counts as a bullet.
        std::array<int, 9> nfc{23, 23, 23, 23, 23, 23, 23, 23, 23};
    };
    static constexpr std::size_t kMaxLists = 1000;
    ListBuild listBuild_;
    int levelIndex_ = -1;
    int overrideList_ = 0;
    std::map<int, ListBuild> lists_;  // by \listid
    std::map<int, int> overrides_;    // \ls -> \listid
    // The first half of a surrogate pair waiting for the second; zero when none waits.
    std::uint32_t highSurrogate_ = 0;

    int docCodePage_ = 1252;
    int defaultFont_ = 0;
    std::map<int, Font> fonts_;
    int fontIndex_ = -1;
    std::string fontName_;
    int fontCodePage_ = 0;
    std::vector<std::optional<std::uint32_t>> colors_;
    int red_ = 0, green_ = 0, blue_ = 0;
    bool rgbSeen_ = false;

    struct PictureBuild {
        Picture::Kind kind = Picture::Png;
        bool known = false, foreign = false, tooBig = false;
        std::string data;
        // The first hex digit of an unfinished byte, or -1.
        int halfByte = -1;
        int goalW = 0, goalH = 0, scaleX = 100, scaleY = 100;
        int picw = 0, pich = 0;
    };
    PictureBuild pict_;

    Document doc_;
    Paragraph cur_;   // of the flat paragraph list
    Paragraph scur_;  // of the block model
    // Cell, row and table under construction. Each is moved into the next when finished and
    // replaced by an empty one.
    Cell cell_;
    Row row_;
    Table table_;
    // Kept until the next \trowd, so a row without a definition of its own reuses the one before.
    std::vector<CellDef> defs_;
    CellDef pending_;
    int borderTarget_ = -1;  // side of the next cell the border words describe
    int rowLeft_ = 0;
    int rowGap_ = 0;
};

}  // namespace

Document parse(std::string_view rtf) { return Parser(rtf).run(); }

}  // namespace kavro::rtf
