/*
 * Checks the code page conversions, the UTF-8 helpers and the case functions against outside
 * references and small hand-written tables. The byte-by-byte and case mapping tests take expected
 * values from Python tables and encode them with utf8Of, which shares no code with the module
 * under test. Several others loop over local arrays of cases and name the failing one in their
 * output. The last test needs no expected values: it draws random texts and holds compareNoCase to
 * the order of foldCase's results.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/text/codepage.h"

namespace {

#include "reference_tables.inc"

using kavro::text::CodePage;
namespace t = kavro::text;

// Written out again here so that a mistake in the module's own encoder cannot hide itself. cp must
// not be negative: the cast to unsigned would make it huge and the last branch would emit
// nonsense.
std::string utf8Of(int cp) {
    std::string s;
    auto c = static_cast<unsigned>(cp);
    if (c < 0x80) {
        s += static_cast<char>(c);
    } else if (c < 0x800) {
        s += static_cast<char>(0xC0 | (c >> 6));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        s += static_cast<char>(0xE0 | (c >> 12));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | (c >> 18));
        s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    }
    return s;
}

int sign(int v) { return (v > 0) - (v < 0); }

// python points to 256 code points indexed by byte, with a negative value where Python's codec
// defines none.
struct PageCase {
    CodePage cp;
    const int* python;
    const char* name;
};
const PageCase kPages[] = {{CodePage::Cp1250, kPython1250, "1250"}, {CodePage::Cp852, kPython852, "852"}};

}  // namespace

// Every byte of each page against Python's codecs, both ways.
TEST(TextCodePage, EveryByteMatchesPythonBothWays) {
    for (const auto& p : kPages) {
        SCOPED_TRACE(p.name);
        std::string all, expectedAll;
        for (int b = 0; b < 256; ++b) {
            SCOPED_TRACE(b);
            const std::string byte(1, static_cast<char>(b));
            const int cp = p.python[b];
            const std::string expected = utf8Of(cp < 0 ? 0xFFFD : cp);
            EXPECT_EQ(t::toUtf8(byte, p.cp), expected);
            all += byte;
            expectedAll += expected;
            // Undefined bytes are tested one way only, since U+FFFD has no byte in the page to
            // return to.
            if (cp >= 0) {
                // Starts as the opposite of the expected answer, so the check below fails if the
                // function never sets it.
                bool lossless = false;
                EXPECT_EQ(t::fromUtf8(expected, p.cp, '?', &lossless), byte);
                EXPECT_TRUE(lossless);
            }
        }
        // A whole buffer converts as its bytes one by one.
        EXPECT_EQ(t::toUtf8(all, p.cp), expectedAll);
    }
}

TEST(TextCodePage, PolishTextInBothPages) {
    // Holds all nine Polish letters with diacritics in both cases, so the way to the page and back
    // covers each.
    const std::string text = "Zażółć gęślą jaźń ZAŻÓŁĆ GĘŚLĄ JAŹŃ";
    for (const auto& p : kPages) {
        SCOPED_TRACE(p.name);
        bool lossless = false;
        std::string bytes = t::fromUtf8(text, p.cp, '?', &lossless);
        EXPECT_TRUE(lossless);
        // Each page uses one byte per character, so the byte count equals the number of code
        // points, not text.size().
        EXPECT_EQ(t::lengthInChars(text), bytes.size());
        EXPECT_EQ(t::toUtf8(bytes, p.cp), text);
    }
    // Two letters at known places of each page.
    EXPECT_EQ(t::fromUtf8("ąŁ", CodePage::Cp1250), "\xB9\xA3");
    EXPECT_EQ(t::fromUtf8("ąŁ", CodePage::Cp852), "\xA5\x9D");
}

// A malformed byte is replaced on its own: the cut-off E2 82 gives two marks, while a whole
// character the page lacks, such as the four bytes of U+1F600, gives one.
TEST(TextCodePage, UnmappableAndInvalidInputBecomeReplacement) {
    struct Case {
        const char* utf8;
        CodePage cp;
        const char* expected;
    } cases[] = {
        {"cena 5€", CodePage::Cp1250, "cena 5\x80"},
        {"cena 5€", CodePage::Cp852, "cena 5#"},   // no euro sign in 852
        {"α=1", CodePage::Cp1250, "#=1"},
        {"a\xF0\x9F\x98\x80z", CodePage::Cp1250, "a#z"},  // outside the BMP
        {"a\xC4z", CodePage::Cp1250, "a#z"},              // lead byte with no continuation
        {"\xE2\x82", CodePage::Cp1250, "##"},             // cut-off sequence
        {"\xED\xA0\x80", CodePage::Cp852, "###"},         // surrogate
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.utf8);
        bool lossless = true;
        EXPECT_EQ(t::fromUtf8(c.utf8, c.cp, '#', &lossless), c.expected);
        // No input contains '#', so finding it in the expected text means that something was
        // replaced.
        EXPECT_EQ(lossless, std::string(c.expected).find('#') == std::string::npos);
    }
    EXPECT_EQ(t::fromUtf8("", CodePage::Cp1250), "");
    // The explicit length 3 keeps the text after the zero byte, which a plain literal would lose.
    EXPECT_EQ(t::toUtf8(std::string("a\0b", 3), CodePage::Cp1250), std::string("a\0b", 3));
}

TEST(TextCodePage, FirstUseFromManyThreadsAgrees) {
    // Sized before the threads start, so each thread writes its own element and no lock is needed.
    std::vector<std::string> results(8);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < results.size(); ++i)
        threads.emplace_back([&, i] { results[i] = t::toUtf8("\xB9\xA5", i % 2 ? CodePage::Cp852 : CodePage::Cp1250); });
    for (auto& th : threads) th.join();
    // The same bytes B9 A5 read as ąĄ in 1250 (even i) and ╣ą in 852 (odd i), so mixed-up tables
    // would show.
    for (std::size_t i = 0; i < results.size(); ++i) EXPECT_EQ(results[i], i % 2 ? "╣ą" : "ąĄ") << i;
}

// Some rows sit on either side of a limit in decodeAt: F4 8F BF BF is the last code point and F4
// 90 80 80 the first value above it.
TEST(TextUtf8, Validity) {
    struct Case {
        std::string bytes;
        bool valid;
    } cases[] = {
        {"", true},
        {"plain ascii", true},
        {"zażółć €", true},
        {"\xF0\x9F\x98\x80", true},          // U+1F600
        {"\xF4\x8F\xBF\xBF", true},          // U+10FFFF
        {"\xEF\xBF\xBD", true},              // U+FFFD
        {"\xC0\xAF", false},                 // overlong '/'
        {"\xE0\x80\xAF", false},             // overlong
        {"\xF0\x80\x80\xAF", false},         // overlong
        {"\xED\xA0\x80", false},             // surrogate D800
        {"\xF4\x90\x80\x80", false},         // above U+10FFFF
        {"\xC4", false},                     // truncated
        {"\xE2\x82", false},                 // truncated
        {"\x80", false},                     // stray continuation
        {"\xB9\xE6\xEA", false},             // code page 1250 text
        {"\xFF", false},
    };
    for (const auto& c : cases) EXPECT_EQ(t::isValidUtf8(c.bytes), c.valid) << testing::PrintToString(c.bytes);
}

TEST(TextUtf8, DecodeLegacyTextKeepsUtf8AndConvertsTheRest) {
    EXPECT_EQ(t::decodeLegacyText("Łódź"), "Łódź");
    EXPECT_EQ(t::decodeLegacyText("\xA3\xF3\x64\x9F"), "Łódź");
    EXPECT_EQ(t::decodeLegacyText("\x9D\xA2\x64\xAB", CodePage::Cp852), "Łódź");
    EXPECT_EQ(t::decodeLegacyText("abc"), "abc");
}

// Literals such as "\x80" "b" are split because b is a hex digit and would join the escape.
TEST(TextUtf8, LengthAndLeftCountCodePoints) {
    struct Case {
        std::string text;
        std::size_t length;
        std::size_t n;
        std::string left;
    } cases[] = {
        {"", 0, 3, ""},
        {"abc", 3, 0, ""},
        {"zażółć", 6, 3, "zaż"},
        {"zażółć", 6, 6, "zażółć"},
        {"zażółć", 6, 100, "zażółć"},
        {"a\xF0\x9F\x98\x80" "b", 3, 1, "a"},
        {"a\xF0\x9F\x98\x80" "b", 3, 2, "a\xF0\x9F\x98\x80"},
        {"\xB9\xE6x", 3, 2, "\xB9\xE6"},          // stray bytes count one each
        {"a\xE2\x82", 3, 2, "a\xE2"},             // a cut-off sequence is bytes
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        EXPECT_EQ(t::lengthInChars(c.text), c.length);
        EXPECT_EQ(t::leftChars(c.text, c.n), c.left);
    }
}

// Each covered code point against Python's lower(), upper() and casefold().
TEST(TextCase, MappingsMatchPython) {
    for (const auto& r : kPythonCase) {
        SCOPED_TRACE(r.cp);
        const std::string ch = utf8Of(r.cp);
        EXPECT_EQ(t::toLower(ch), utf8Of(r.lower));
        EXPECT_EQ(t::toUpper(ch), utf8Of(r.upper));
        // Dotted capital I folds alone: folding it to 'i' would make it equal to 'I'.
        EXPECT_EQ(t::foldCase(ch), r.cp == 0x130 ? ch : utf8Of(r.fold));
    }
}

TEST(TextCase, StringsKeepStrayBytesAndNonLetters) {
    EXPECT_EQ(t::toUpper("zażółć gęślą jaźń 12"), "ZAŻÓŁĆ GĘŚLĄ JAŹŃ 12");
    EXPECT_EQ(t::toLower("ZAŻÓŁĆ GĘŚLĄ JAŹŃ"), "zażółć gęślą jaźń");
    EXPECT_EQ(t::foldCase("Software\\Dravinel\\KAVRO"), "software\\dravinel\\kavro");
    // B9 is a stray continuation byte and the final C4 lacks its second byte, so both stay while
    // the letters around them fold.
    EXPECT_EQ(t::foldCase("A\xB9Z\xC4"), "a\xB9z\xC4");
    EXPECT_EQ(t::toUpper("\xFF" "ą"), "\xFF" "Ą");
    EXPECT_EQ(t::toUpper("€ ß ∑"), "€ ß ∑");
}

TEST(TextCase, CompareNoCaseOrdersFoldedCodePoints) {
    struct Case {
        const char* a;
        const char* b;
        int expected;
    } cases[] = {
        {"", "", 0},
        {"Łódź", "ŁÓDŹ", 0},
        {"software\\dravinel\\kavro\\login", "Software\\Dravinel\\Kavro\\Login", 0},
        {"abc", "ABCD", -1},
        {"ABCD", "abc", 1},
        {"a", "ą", -1},
        {"Ą", "b", 1},        // code point order, not the alphabet
        {"ą", "Ć", -1},
        {"Ź", "ż", -1},       // U+017A before U+017C
        {"ZA", "ża", -1},
        {"x\xB9", "X\xB9", 0},  // stray bytes compare as themselves
        {"x\xB9", "x\xBA", -1},
        {"x\xFF", "xą", 1},    // 0xFF after the lead byte of ą
        {"ÿ", "Ÿ", 0},
        {"ſ", "S", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " | " + c.b);
        EXPECT_EQ(sign(t::compareNoCase(c.a, c.b)), c.expected);
        EXPECT_EQ(sign(t::compareNoCase(c.b, c.a)), -c.expected);
        EXPECT_EQ(t::equalsNoCase(c.a, c.b), c.expected == 0);
    }
}

// compareNoCase is the byte order of foldCase's results, for any input.
TEST(TextCase, CompareNoCaseAgreesWithFoldCaseOnRandomText) {
    // Broken pieces can join: C4 followed by 85 is a well-formed ą, so the texts also test where a
    // sequence begins and ends.
    const std::vector<std::string> pieces = {"a", "A", "z", "Z", "ą", "Ą", "ł", "Ł", "ż", "Ż", "ß", "ÿ", "Ÿ",
                                             "€", "\xC4", "\x85", "\xFF", "\xE2\x82", "\xF0\x9F\x98\x80", "İ",
                                             "i", "I", "ſ", "s", "\\", " "};
    std::mt19937 rng(12345);
    // Both bounds are inclusive, hence size() - 1, and a len of 0 gives an empty text.
    std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1), len(0, 6);
    auto randomText = [&] {
        std::string s;
        for (std::size_t n = len(rng); n > 0; --n) s += pieces[pick(rng)];
        return s;
    };
    for (int k = 0; k < 20000; ++k) {
        const std::string a = randomText();
        // Every fourth pair is a text and its upper case, so long equal runs occur, which two
        // random texts would seldom give.
        const std::string b = k % 4 ? randomText() : t::toUpper(a);
        // std::string orders char as unsigned bytes, the order compareNoCase promises.
        const int expected = sign(t::foldCase(a).compare(t::foldCase(b)));
        ASSERT_EQ(sign(t::compareNoCase(a, b)), expected) << testing::PrintToString(a) << " vs " << testing::PrintToString(b);
    }
}
