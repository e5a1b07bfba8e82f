/*
 * Drives TBigIniFile through real files in a temporary directory: a test writes exact bytes, opens
 * the file, reads or edits it, and compares the values returned or the bytes left on disk. A path
 * given to the constructor is loaded at once; where a switch or callback must act on loading, the
 * object is made with an empty name and SetFileName follows. Pending changes are written when the
 * object is destroyed, so byte checks often come after an inner block, and setting Modified to
 * false prevents that write. The last test compares the hashed lookups with a linear model.
 */
#include "platform/ini/bigini.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <map>
#include <random>

#include "platform/ini/sectionlist.h"
#include "platform/ini/tests/testutil.h"
#include "platform/ui/ui.h"

namespace {

using initest::readBytes;
using initest::writeBytes;

// GoogleTest makes a new fixture for each test, so no test sees another's files. dir must be
// declared before path, whose initializer uses it. The file itself does not exist until a test
// creates it.
class BigIni : public ::testing::Test {
protected:
    initest::TempDir dir;
    std::string path = dir / "zad.ini";

    // Starts from an empty list because ReadSectionValues appends to what it is given unless
    // ClearBeforeReadSectionValues is set.
    TStrings sectionValues(TBigIniFile& ini, const std::string& section) {
        TStrings lines;
        ini.ReadSectionValues(section, lines);
        return lines;
    }
};

TEST_F(BigIni, DuplicateSectionKeepsFirstAndIsDroppedOnRewrite) {
    writeBytes(path, "[A]\r\na=1\r\n[B]\r\nb=2\r\n[a]\r\na=2\r\nc=3\r\n");
    {
        TBigIniFile ini(path);
        // Loading alone sets this: the file still holds the dropped [a] section and has to be
        // rewritten.
        EXPECT_TRUE(ini.Modified);
        EXPECT_EQ(ini.ReadString("A", "a", "?"), "1");
        EXPECT_EQ(ini.ReadString("a", "c", "?"), "?");  // lines of the later one are not merged
        TStrings names;
        ini.ReadSections(names);
        EXPECT_EQ(names, (TStrings{"A", "B"}));
    }
    // The rewrite also normalizes the layout: CRLF line ends and an empty line after each section.
    EXPECT_EQ(readBytes(path), "[A]\r\na=1\r\n\r\n[B]\r\nb=2\r\n\r\n");
}

// Records each duplicate reported and gives a fixed answer. fn is static, so the object reaches it
// through the context pointer. It reads the first line of both sections with at(0), which throws
// for an empty section; the fixtures give each section a line.
struct DupCallback {
    std::vector<std::string> calls;
    bool answer = false;
    static bool fn(void* ctx, const std::string& name, const TStrings& earlier, const TStrings& later) {
        auto* self = static_cast<DupCallback*>(ctx);
        self->calls.push_back(name + ":" + earlier.at(0) + "/" + later.at(0));
        return self->answer;
    }
};

TEST_F(BigIni, DuplicateSectionCallbackMayDiscardTheEarlier) {
    writeBytes(path, "[S]\nk=first\n[T]\nt=1\n[s]\nk=second\n[S]\nk=third\n");
    for (bool keepEarlier : {false, true}) {
        DupCallback cb;
        cb.answer = keepEarlier;
        // The callback has to be in place before the file is loaded, hence the empty name here and
        // SetFileName below.
        TBigIniFile ini("");
        ini.OnDuplicateSection = &DupCallback::fn;
        ini.OnDuplicateSectionContext = &cb;
        ini.SetFileName(path);
        ini.Modified = false;  // keep the fixture as it is
        if (keepEarlier) {
            // The first [S] survives both rounds, so it is the earlier section in both calls.
            EXPECT_EQ(cb.calls, (std::vector<std::string>{"S:k=first/k=second", "S:k=first/k=third"}));
            EXPECT_EQ(ini.ReadString("S", "k", ""), "first");
        } else {
            // The first call discards "S" in favour of "s", so the third section is compared with
            // "s", and the name passed is that of the current survivor.
            EXPECT_EQ(cb.calls, (std::vector<std::string>{"S:k=first/k=second", "s:k=second/k=third"}));
            EXPECT_EQ(ini.ReadString("S", "k", ""), "third");
        }
        TStrings names;
        ini.ReadSections(names);
        EXPECT_EQ(names.size(), 2u);
    }
}

TEST_F(BigIni, NamesMatchWithoutRegardToCaseIncludingPolishLetters) {
    writeBytes(path, "[Łódź]\nŻółw=zielony\nKey=v\n[a]\nx=1\n");
    TBigIniFile ini(path);
    EXPECT_EQ(ini.ReadString("łÓDŹ", "żÓŁW", ""), "zielony");
    EXPECT_EQ(ini.ReadString("ŁÓDŹ", "KEY", ""), "v");
    EXPECT_TRUE(ini.SectionExists("A"));
    EXPECT_TRUE(ini.ValueExists("ŁÓDŹ", "żółw"));
    // Folding changes case only. It does not strip diacritics, so "zolw" and "żółw" remain
    // different keys.
    EXPECT_FALSE(ini.ValueExists("ŁÓDŹ", "zolw"));
    ini.WriteString("A", "X", "2");  // replaces, in the spelling given
    EXPECT_EQ(sectionValues(ini, "a"), (TStrings{"X=2"}));
}

TEST_F(BigIni, DuplicateKeysAndLinesWithoutEqualsAreKept) {
    writeBytes(path, "[S]\nk=1\nplain text\nK=2\n=empty key\nv=\nw=a=b;c\n");
    {
        TBigIniFile ini(path);
        // Repeated keys are legal content, unlike repeated sections, and do not cause a rewrite.
        EXPECT_FALSE(ini.Modified);
        EXPECT_EQ(ini.ReadString("S", "k", "?"), "1");
        EXPECT_EQ(ini.ReadString("S", "plain text", "?"), "?");
        EXPECT_EQ(ini.ReadString("S", "v", "?"), "");  // present but empty: not the default
        EXPECT_EQ(ini.ReadString("S", "w", "?"), "a=b;c");
        EXPECT_EQ(ini.ReadValue("S", "w", "?"), "a=b;c");
        TStrings keys;
        ini.ReadSection("S", keys);
        // Both spellings of the repeated key are listed, while the line without '=' and the one
        // with an empty key are left out.
        EXPECT_EQ(keys, (TStrings{"k", "K", "v", "w"}));
        ini.WriteString("S", "k", "one");  // replaces the first only
        EXPECT_EQ(ini.ReadString("S", "K", "?"), "one");
        // The key "k" has two lines, in slots 0 and 2. Removing the first lowers its count to 1,
        // and the scan in unindex moves the entry on to "K=2".
        ini.DeleteKey("S", "k");  // the second now answers
        EXPECT_EQ(ini.ReadString("S", "k", "?"), "2");
        ini.WriteString("S", "new", "n");
    }
    EXPECT_EQ(readBytes(path), "[S]\r\nplain text\r\nK=2\r\n=empty key\r\nv=\r\nw=a=b;c\r\nnew=n\r\n\r\n");
}

TEST_F(BigIni, LoadingSkipsEmptyLinesCtrlZAndLinesBeforeTheFirstSection) {
    writeBytes(path, "orphan=1\n; lead\n\n[S]\r\n\x1a\r\n\r\n;c=1\n a = b \n[Empty]\n[T]\nx\n");
    TBigIniFile ini(path);
    EXPECT_EQ(sectionValues(ini, "S"), (TStrings{";c=1", " a = b "}));
    EXPECT_EQ(ini.ReadString("S", " a ", "?"), " b ");
    EXPECT_EQ(ini.ReadString("S", "a", "?"), "?");  // blanks belong to the key
    TStrings names, all;
    ini.ReadSections(names);
    EXPECT_EQ(names, (TStrings{"S", "Empty", "T"}));
    ini.GetStrings(all);
    // [Empty] is known to ReadSections but left out of the text form, and each section that is
    // listed ends with an empty string.
    EXPECT_EQ(all, (TStrings{"[S]", ";c=1", " a = b ", "", "[T]", "x", ""}));
}

TEST_F(BigIni, ReadIntegerBoolFloatAndDateTables) {
    writeBytes(path, "[n]\n");
    TBigIniFile ini(path);
    struct IntCase {
        const char* text;
        int expected;
    };
    // No case expects this number, so a result of -999 can only mean that the text was rejected.
    const int def = -999;
    // Hexadecimal text may fill 32 bits and is then taken as signed, so 0xFFFFFFFF gives -1.
    // Leading zeros do not count towards that limit, but 0x100000000 needs a 33rd bit and falls
    // back to the default. Decimal text stops at 2147483647, and surrounding blanks are not
    // skipped.
    for (IntCase c : {IntCase{"0x1F", 31}, {"0X1f", 31}, {"", def}, {"12abc", def}, {"-7", -7}, {"+7", 7},
                      {"0x", def}, {"0xFFFFFFFF", -1}, {"0x000000001F", 31}, {"0x100000000", def},
                      {"2147483647", 2147483647}, {"2147483648", def}, {" 5", def}, {"5 ", def}, {"0x1G", def},
                      {"+-5", def}, {"1.0", def}}) {
        ini.WriteString("n", "i", c.text);
        EXPECT_EQ(ini.ReadInteger("n", "i", def), c.expected) << "'" << c.text << "'";
    }
    // Any number other than zero is true, as "2" shows; text that is not a number yields the
    // default.
    for (auto [text, def, expected] : {std::tuple{"1", false, true}, {"0", true, false}, {"2", false, true},
                                       {"abc", true, true}, {"", false, false}}) {
        ini.WriteString("n", "b", text);
        EXPECT_EQ(ini.ReadBool("n", "b", def), expected) << "'" << text << "'";
    }
    struct FloatCase {
        const char* text;
        double expected;
    };
    const double fdef = -1.25;
    // Only plain decimal notation with a point is accepted. "1e400" has a valid form but exceeds
    // the range of a double, so it yields the default just as "inf", "nan" and hexadecimal text
    // do.
    for (FloatCase c : {FloatCase{"2.5", 2.5}, {"2,5", fdef}, {"1e20", 1e20}, {"1E20", 1e20}, {"1e+20", 1e20},
                        {"-1.5E-3", -1.5e-3}, {"", fdef}, {"inf", fdef}, {"nan", fdef}, {"1e400", fdef},
                        {".5", 0.5}, {"+3", 3.0}, {"abc", fdef}, {"2.5x", fdef}, {"0x10", fdef}, {"--1", fdef}}) {
        ini.WriteString("n", "f", c.text);
        EXPECT_EQ(ini.ReadFloat("n", "f", fdef), c.expected) << "'" << c.text << "'";
    }
    struct DateCase {
        const char* text;
        TDateTime expected;
    };
    const TDateTime ddef = 7.0;
    // Dates are day counts from 30-12-1899, written day first with two-digit days and months:
    // 29-02-2004 is 38046 and five days later 05-03-2004 is 38051. The year 2100 is not a leap
    // year, so its 29 February is refused. A time after the date is ignored.
    for (DateCase c : {DateCase{"05-03-2004", 38051}, {"29-02-2004", 38046}, {"31-02-2004", ddef},
                       {"29-02-2100", ddef}, {"5-3-2004", ddef}, {"", ddef}, {"05-13-2004", ddef},
                       {"05-03-2004 18:00:00", 38051}, {"30-12-1899", 0}, {"01-01-0001", -693593},
                       {"31-12-9999", 2958465}, {"00-01-2000", ddef}}) {
        ini.WriteString("n", "d", c.text);
        EXPECT_EQ(ini.ReadDate("n", "d", ddef), c.expected) << "'" << c.text << "'";
    }
    ini.Modified = false;
}

TEST_F(BigIni, DatesAndTimesRoundTripInFixedForms) {
    TBigIniFile ini(path);
    // The fraction .9 is cut off, not rounded up to the next day.
    ini.WriteDate("d", "date", 38051.9);
    EXPECT_EQ(ini.ReadString("d", "date", ""), "05-03-2004");
    EXPECT_EQ(ini.ReadDate("d", "date", 0), 38051);
    // The fraction is the part of the day passed: 0.75 * 24 gives 18 hours.
    ini.WriteDateTime("d", "dt", 38051.75);
    EXPECT_EQ(ini.ReadString("d", "dt", ""), "05-03-2004 18:00:00");
    EXPECT_DOUBLE_EQ(ini.ReadDateTime("d", "dt", 0), 38051.75);
    ini.WriteTime("d", "t", 0.5 + 1.0 / 86400);
    EXPECT_EQ(ini.ReadString("d", "t", ""), "12:00:01");
    EXPECT_DOUBLE_EQ(ini.ReadTime("d", "t", 0), 0.5 + 1.0 / 86400);
    // Before 1899-12-30 the time counts backwards from the (negative) day.
    ini.WriteDateTime("d", "old", -1.25);
    // Day -1 is 29-12-1899, and the fraction .25 adds six hours to it.
    EXPECT_EQ(ini.ReadString("d", "old", ""), "29-12-1899 06:00:00");
    EXPECT_DOUBLE_EQ(ini.ReadDateTime("d", "old", 0), -1.25);
    // 23:59:59.7 rounds into the next day.
    ini.WriteDateTime("d", "carry", 38051 + (86399.7 / 86400));
    EXPECT_EQ(ini.ReadString("d", "carry", ""), "06-03-2004 00:00:00");
    // -1.0 is the default and marks a refused text. Seconds may be missing and single digits are
    // fine, unlike in dates, but 24:00:00 and a minute of 60 are out of range.
    for (auto [text, expected] : {std::pair{"12:30", 0.5 + 30.0 / 1440}, {"24:00:00", -1.0}, {"12:60", -1.0},
                                  {"05-03-2004", -1.0}, {"1:2:3", (3600 + 120 + 3) / 86400.0}}) {
        ini.WriteString("d", "t2", text);
        EXPECT_DOUBLE_EQ(ini.ReadTime("d", "t2", -1.0), expected) << text;
    }
    ini.WriteString("d", "t3", "12:00:00");
    // A time without a date is accepted and falls on day 0.
    EXPECT_DOUBLE_EQ(ini.ReadDateTime("d", "t3", -1.0), 0.5);
    ini.WriteString("d", "t3", "05-03-2004 25:00:00");
    // A bad hour spoils the whole value; the valid date before it is not returned alone.
    EXPECT_DOUBLE_EQ(ini.ReadDateTime("d", "t3", -1.0), -1.0);
}

TEST_F(BigIni, WriteFloatIsShortestRoundTripWithPoint) {
    TBigIniFile ini(path);
    // The exponent form starts at 1e15 for large values, while 123456789012345 is still written
    // out. For small ones 0.00001 stays in fixed form and 1e-7 does not.
    for (auto [value, text] : {std::pair{2.5, "2.5"}, {1e20, "1e20"}, {0.1, "0.1"}, {5500000.0, "5500000"},
                               {-1234567.891, "-1234567.891"}, {1e-7, "1e-7"}, {0.0001, "0.0001"},
                               {0.00001, "0.00001"}, {0.0, "0"}, {123456789012345.0, "123456789012345"},
                               {1e15, "1e15"}, {2.5e-300, "2.5e-300"}}) {
        ini.WriteFloat("f", "x", value);
        EXPECT_EQ(ini.ReadString("f", "x", ""), text);
    }
    // The fixed seed makes each run test the same values, so a failure can be repeated.
    std::mt19937_64 gen(42);
    std::uniform_int_distribution<std::uint64_t> bits;
    for (int i = 0; i < 2000; ++i) {
        std::uint64_t b = bits(gen);
        double v;
        // Using random bits as a double covers the whole range of exponents, which a uniform range
        // of values would hardly touch.
        std::memcpy(&v, &b, sizeof v);
        // Infinities and NaNs are skipped because ReadFloat refuses their text.
        if (!std::isfinite(v)) continue;
        ini.WriteFloat("f", "r", v);
        double back = ini.ReadFloat("f", "r", NAN);
        // Comparing bytes is stricter than ==, which would accept 0.0 for -0.0. If the text were
        // refused, the NAN default would differ from the finite value too.
        EXPECT_EQ(std::memcmp(&back, &v, sizeof v), 0) << ini.ReadString("f", "r", "");
    }
}

TEST_F(BigIni, NumbersIgnoreACommaLocale) {
    const char* saved = std::setlocale(LC_NUMERIC, nullptr);
    // The text must be copied, since a later setlocale call may overwrite the storage that saved
    // points to.
    std::string restore = saved ? saved : "C";
    if (!std::setlocale(LC_NUMERIC, "pl_PL.UTF-8") && !std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
        GTEST_SKIP() << "no locale with a decimal comma installed";
    // Makes sure that the locale really uses a comma; otherwise the test would prove nothing.
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    TBigIniFile ini(path);
    ini.WriteFloat("f", "x", 2.5);
    // Results are gathered while the comma locale is active and checked after the former one is
    // restored.
    std::string written = ini.ReadString("f", "x", "");
    ini.WriteString("f", "comma", "2,5");
    double withPoint = ini.ReadFloat("f", "x", 0);
    double withComma = ini.ReadFloat("f", "comma", -1);
    ini.Modified = false;
    std::setlocale(LC_NUMERIC, restore.c_str());
    EXPECT_EQ(written, "2.5");
    EXPECT_EQ(withPoint, 2.5);
    EXPECT_EQ(withComma, -1);
}

TEST_F(BigIni, UnchangedFileIsNotRewritten) {
    writeBytes(path, "[S]\nk=1\nf=2.5\nb=1\n");
    auto before = initest::stampOf(path);
    {
        TBigIniFile ini(path);
        // Writing a value equal to the present one must not count as a change. The float and the
        // flag below are compared as text: 2.5 becomes "2.5" and true becomes "1", just as in the
        // file.
        ini.WriteString("S", "k", "1");
        ini.WriteFloat("S", "f", 2.5);
        ini.WriteBool("S", "b", true);
        ini.WriteString("", "", "");  // flush: nothing to write
        EXPECT_FALSE(ini.Modified);
    }
    EXPECT_EQ(initest::stampOf(path), before);
    // The bare LF line ends are further proof, since a rewrite would have turned them into CRLF.
    EXPECT_EQ(readBytes(path), "[S]\nk=1\nf=2.5\nb=1\n");
    {
        TBigIniFile ini(path);
        ini.WriteString("S", "k", "2");
        ini.Flush();
        EXPECT_FALSE(ini.Modified);
    }
    EXPECT_NE(initest::stampOf(path), before);
    EXPECT_EQ(readBytes(path), "[S]\r\nk=2\r\nf=2.5\r\nb=1\r\n\r\n");
}

TEST_F(BigIni, EmptiedSectionDisappearsAndEmptyKeyErasesSection) {
    writeBytes(path, "[A]\na=1\nb=2\n[B]\nx=1\n[C]\ny=1\n[D]\nz=1\n");
    {
        TBigIniFile ini(path);
        ini.DeleteKey("A", "a");
        ini.DeleteKey("A", "B");
        EXPECT_TRUE(ini.SectionExists("A"));  // still in memory, empty
        ini.WriteString("B", "", "");         // a named section: erased
        ini.WriteString("C", "", "anything");
        EXPECT_FALSE(ini.SectionExists("B"));
        EXPECT_FALSE(ini.HasSection("C"));
        ini.DeleteKey("Nowhere", "k");  // creates an empty section, never written
        EXPECT_TRUE(ini.SectionExists("Nowhere"));
    }
    // [A] lost its last key and [Nowhere] never had one, so both are skipped when writing; [B] and
    // [C] were erased outright.
    EXPECT_EQ(readBytes(path), "[D]\r\nz=1\r\n\r\n");
}

TEST_F(BigIni, EraseSectionResetsLookupIndexes) {
    writeBytes(path, "[A]\na=1\n[B]\nb=1\n[C]\nc=1\n");
    TBigIniFile ini(path);
    EXPECT_EQ(ini.ReadString("C", "c", ""), "1");
    // Reading a value makes its section the current one, and [C] has index 2.
    EXPECT_EQ(ini.CurrentSection, 2);
    EXPECT_TRUE(ini.SectionExists("B"));
    // SectionExists records its hit here, but leaves CurrentSection where it was.
    EXPECT_EQ(ini.Sections().LastFoundIndex, 1);
    ini.EraseSection("a");
    EXPECT_EQ(ini.Sections().LastFoundIndex, 0);
    EXPECT_EQ(ini.CurrentSection, 0);  // was beyond the end
    EXPECT_EQ(ini.ReadString("C", "c", ""), "1");
    // With [A] gone, the later sections are renumbered and [C] moves from 2 to 1.
    EXPECT_EQ(ini.CurrentSection, 1);
    ini.WriteString("New", "k", "v");  // a new section goes to the end
    EXPECT_EQ(ini.CurrentSection, 2);
    EXPECT_EQ(ini.Sections().Name(2), "New");
    ini.Modified = false;
}

// One row for each switch. The pointer to member lets a single loop set a different flag for each
// row.
struct SwitchCase {
    const char* name;
    bool TBigIniFile::*flag;
    const char* lines;    // the section's lines in the file
    TStrings off, on;     // the lines read
};

TEST_F(BigIni, SwitchesEditLinesWhenRead) {
    // DropQuotes removes one pair of equal quotes around a value. Mixed quotes, a lone quote and a
    // line with an empty key stay as they are. TrimRight also cuts control characters, and a line
    // of blanks becomes an empty line that is kept, although a line empty in the file is skipped.
    const SwitchCase cases[] = {
        {"DropCommentLines", &TBigIniFile::DropCommentLines, ";c=1\nk=v\n", {";c=1", "k=v"}, {"k=v"}},
        {"DropLinesWithoutEquals", &TBigIniFile::DropLinesWithoutEquals, "plain\nk=v\n", {"plain", "k=v"}, {"k=v"}},
        {"DropWhiteSpace", &TBigIniFile::DropWhiteSpace, "k \t= \tv w \nx\t =y\n  =z\n",
         {"k \t= \tv w ", "x\t =y", "  =z"}, {"k=v w ", "x=y", "=z"}},
        {"DropQuotes", &TBigIniFile::DropQuotes, "a=\"x y\"\nb='x'\nc=\"x'\nd='\ne=''\n=\"z\"\nf=x\"\n",
         {"a=\"x y\"", "b='x'", "c=\"x'", "d='", "e=''", "=\"z\"", "f=x\""},
         {"a=x y", "b=x", "c=\"x'", "d='", "e=", "=\"z\"", "f=x\""}},
        {"TrimRight", &TBigIniFile::TrimRight, "k=v \t\x01\n   \n", {"k=v \t\x01", "   "}, {"k=v", ""}},
    };
    for (const SwitchCase& c : cases) {
        // [S2] follows so that a switch that damaged the next section would be noticed.
        writeBytes(path, std::string("[S]\n") + c.lines + "[S2]\nq=1\n");
        for (bool on : {false, true}) {
            TBigIniFile ini("");
            // The switch must be set before SetFileName, because these edits happen while the
            // lines are loaded.
            ini.*c.flag = on;
            ini.SetFileName(path);
            EXPECT_EQ(sectionValues(ini, "S"), on ? c.on : c.off) << c.name << (on ? " on" : " off");
            EXPECT_EQ(ini.ReadString("S2", "q", ""), "1") << c.name;
        }
    }
}

TEST_F(BigIni, SwitchesThatActWhenQueried) {
    writeBytes(path, "[S]\nk=v\n");
    TBigIniFile ini("");
    ini.DropCommentLines = true;
    ini.SetFileName(path);
    ini.WriteString("S", ";note", "1");  // written after loading: only the queries skip it
    TStrings keys;
    ini.ReadSection("S", keys);
    EXPECT_EQ(keys, (TStrings{"k"}));
    EXPECT_FALSE(ini.ValueExists("S", ";note"));
    // ReadString still finds the line; only the key list and ValueExists pass over it.
    EXPECT_EQ(ini.ReadString("S", ";note", ""), "1");

    TStrings target{"kept"};
    ini.ReadSectionValues("S", target);
    EXPECT_EQ(target, (TStrings{"kept", "k=v", ";note=1"}));
    ini.ClearBeforeReadSectionValues = true;
    ini.ReadSectionValues("S", target);
    EXPECT_EQ(target, (TStrings{"k=v", ";note=1"}));
    // The list is cleared even though there is no such section, so no old values linger.
    ini.ReadSectionValues("Missing", target);
    EXPECT_TRUE(target.empty());
    ini.Modified = false;
}

TEST_F(BigIni, EncodingAndLineEnds) {
    // Code page 1250 in, code page 1250 out while every character fits.
    writeBytes(path, "[Pomiar]\nopis=\xA3\xF3\x64\x9F \xB9\xE6\n");  // "Łódź ąć"
    {
        TBigIniFile ini(path);
        EXPECT_EQ(ini.ReadString("pomiar", "opis", ""), "Łódź ąć");
        ini.WriteString("Pomiar", "znak", "€");
    }
    // The letter d is written as \x64 because a plain d after \xF3 would be taken for another
    // hexadecimal digit.
    EXPECT_EQ(readBytes(path), "[Pomiar]\r\nopis=\xA3\xF3\x64\x9F \xB9\xE6\r\nznak=\x80\r\n\r\n");
    // UTF-8 (with a byte-order mark) in; a character outside the code page keeps the file UTF-8.
    writeBytes(path, "\xEF\xBB\xBF[Pomiar]\r\nopis=Łódź\r\n");
    {
        TBigIniFile ini(path);
        EXPECT_EQ(ini.ReadString("Pomiar", "opis", ""), "Łódź");
        ini.WriteString("Pomiar", "strzałka", "→ Ω");
    }
    // The arrow and the omega force UTF-8, but the byte-order mark is not written back.
    EXPECT_EQ(readBytes(path), "[Pomiar]\r\nopis=Łódź\r\nstrzałka=→ Ω\r\n\r\n");
}

TEST_F(BigIni, EveryTextWrittenReadsBackTheSame) {
    // Texts whose code page 1250 bytes happen to be valid UTF-8 ("ÓŁ" is D3 A3,
    // "Ćś" C6 9C, "Ă©" C3 A9) go out as UTF-8; others stay in the code page.
    struct Case {
        const char* text;
        const char* bytes;  // the value as written
    } cases[] = {
        {"PÓŁNOC", "PÓŁNOC"},         {"Ćśx", "Ćśx"},   {"Ă©", "Ă©"},  {"→", "→"},
        {"Łódź", "\xA3\xF3\x64\x9F"}, {"zażółć", "za\xBF\xF3\xB3\xE6"}, {"abc", "abc"},
    };
    for (const Case& c : cases) {
        // Each case must start without a file, or the previous text and its encoding would play a
        // part.
        std::remove(path.c_str());
        {
            TBigIniFile ini(path);
            ini.WriteString("S", "k", c.text);
        }
        // The expected literals with plain letters are UTF-8, and those with escapes are code page
        // 1250.
        EXPECT_EQ(readBytes(path), std::string("[S]\r\nk=") + c.bytes + "\r\n\r\n") << c.text;
        TBigIniFile again(path);
        EXPECT_EQ(again.ReadString("S", "k", "?"), c.text) << c.text;
    }
    // Where only the file as a whole is valid UTF-8 the same holds: a
    // code-page letter elsewhere keeps it in the code page.
    {
        std::remove(path.c_str());
        TBigIniFile ini(path);
        ini.WriteString("S", "a", "ÓŁ");
        ini.WriteString("S", "b", "ą");
    }
    // D3 A3 alone would pass for one UTF-8 character, but B9 cannot begin one. The file as a whole
    // is thus not valid UTF-8 and is read back through the code page.
    EXPECT_EQ(readBytes(path), "[S]\r\na=\xD3\xA3\r\nb=\xB9\r\n\r\n");
    TBigIniFile again(path);
    EXPECT_EQ(again.ReadString("S", "a", ""), "ÓŁ");
}

// A missing file is no error: it reads as empty, with defaults returned, and only a real change
// brings it into being.
TEST_F(BigIni, MissingFileReadsEmptyAndFirstWriteCreatesIt) {
    {
        TBigIniFile ini(path);
        TStrings names;
        ini.ReadSections(names);
        EXPECT_TRUE(names.empty());
        EXPECT_EQ(ini.ReadInteger("S", "k", 5), 5);
    }
    EXPECT_FALSE(std::filesystem::exists(path));  // nothing written, nothing created
    {
        TBigIniFile ini(path);
        ini.WriteInteger("S", "k", -12);
    }
    EXPECT_EQ(readBytes(path), "[S]\r\nk=-12\r\n\r\n");
}

TEST_F(BigIni, FileNameMatchesWithoutRegardToCase) {
    std::string real = dir / "ZAD.INI";
    writeBytes(real, "[S]\nk=1\n");
    {
        TBigIniFile ini(path);  // zad.ini
        // The name is reported as it was given, although the content comes from ZAD.INI.
        EXPECT_EQ(ini.FileName(), path);
        EXPECT_EQ(ini.ReadString("S", "k", ""), "1");
        ini.WriteString("S", "k", "2");
    }
    // The write has to go to the file that was found, not to a second one beside it. This check
    // needs a file system that tells case apart; elsewhere both names mean the same file.
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(readBytes(real), "[S]\r\nk=2\r\n\r\n");
}

TEST_F(BigIni, SetFileNameWritesTheOldFileAndLoadsTheNew) {
    std::string other = dir / "inny.ini";
    writeBytes(other, "[O]\no=1\n");
    TBigIniFile ini(path);
    ini.WriteString("S", "k", "v");
    // The pending change goes to the old path first, and then the sections in memory are replaced
    // by those of the new file.
    ini.SetFileName(other);
    EXPECT_FALSE(ini.Modified);
    EXPECT_EQ(readBytes(path), "[S]\r\nk=v\r\n\r\n");
    EXPECT_FALSE(ini.SectionExists("S"));
    EXPECT_EQ(ini.ReadString("O", "o", ""), "1");
    // LoadFile adds another file's sections; the ones already held win.
    writeBytes(path, "[O]\no=2\n[P]\np=3\n");
    ini.LoadFile(path);
    EXPECT_EQ(ini.ReadString("O", "o", ""), "1");
    EXPECT_EQ(ini.ReadString("P", "p", ""), "3");
    // The merged content now differs from the file the object is bound to, so it counts as
    // changed.
    EXPECT_TRUE(ini.Modified);
    ini.Modified = false;
}

TEST_F(BigIni, UnreadableFileRaisesAndChangesNothing) {
    std::filesystem::create_directory(path);  // a folder where the file should be
    try {
        TBigIniFile ini(path);
        // Reached only when the constructor does not throw.
        FAIL() << "no error";
    } catch (const kavro::IniError& e) {
        // The message has to name the path, so that a user can tell which file failed.
        EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
    }
    EXPECT_TRUE(std::filesystem::is_directory(path));
    EXPECT_TRUE(std::filesystem::is_empty(path));
}

TEST_F(BigIni, FailedWriteLeavesTheOldFileWhole) {
    std::string old = "[S]\nk=old\n";
    writeBytes(path, old);
    TBigIniFile ini(path);
    // Well above the 1024-byte limit below, so the write must break off partway.
    ini.WriteString("S", "big", std::string(4096, 'x'));
    {
        // The limit ends with this block, which lets the second UpdateFile succeed.
        initest::FileSizeLimit limit(1024);  // the new file cannot be written whole
        EXPECT_THROW(ini.UpdateFile(), kavro::IniError);
    }
    EXPECT_TRUE(ini.Modified);  // still to be written
    EXPECT_EQ(readBytes(path), old);
    // The ini file itself is the one entry allowed.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);  // no temporary left
    ini.UpdateFile();
    // The 20 extra bytes are 5 for "[S]", 7 for "k=old", 4 for "big=" and 2 for its line end, and
    // 2 for the closing empty line, with CRLF counted as two.
    EXPECT_EQ(readBytes(path).size(), 4096 + 20u);
}

TEST_F(BigIni, DestructorReportsAFailedWriteThroughTheUi) {
    kavro::ui::ScriptedUi ui;
    // Installed before the inner block and removed after it, so the scripted UI is there to
    // receive the message when ini is destroyed.
    kavro::ui::ScopedInstall installed(&ui);
    std::string sub = dir / "zadanie";
    std::filesystem::create_directory(sub);
    std::string file = sub + "/zad.ini";
    writeBytes(file, "[S]\nk=1\n");
    {
        TBigIniFile ini(file);
        ini.WriteString("S", "k", "2");
        // The folder is replaced by a plain file: the write cannot even start.
        std::filesystem::rename(sub, dir / "moved");
        writeBytes(sub, "not a folder");
        EXPECT_THROW(ini.UpdateFile(), kavro::IniError);
    }  // must not throw
    // Exactly one message: the explicit UpdateFile reports by throwing, and only the destructor
    // turns the failure into a dialog.
    ASSERT_EQ(ui.shown().size(), 1u);
    EXPECT_EQ(ui.shown()[0].message.icon, kavro::ui::Icon::Error);
    EXPECT_NE(ui.shown()[0].message.text.find(file), std::string::npos) << ui.shown()[0].message.text;
    EXPECT_EQ(readBytes(dir / "moved/zad.ini"), "[S]\nk=1\n");
    EXPECT_EQ(readBytes(sub), "not a folder");
}

// The hashed lookups against a plain list searched from the start, over many
// keys with deletes, replacements and duplicates.
TEST_F(BigIni, HashedLookupsAgreeWithLinearSearch) {
    // A fixed seed gives the same sequence of operations in each run.
    std::mt19937 gen(7);
    auto pick = [&](int n) { return static_cast<int>(gen() % static_cast<unsigned>(n)); };
    std::map<std::string, std::vector<std::string>> model;  // folded section -> lines
    std::vector<std::string> sectionNames = {"Punkty", "PUNKTY2", "ciągi"};
    // Lowers ASCII letters only, which is enough: the one section name with another letter is
    // always used in the same spelling.
    auto fold = [](std::string s) {
        for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    // A line matches when '=' stands right after as many characters as the key has and those
    // characters agree without regard to case. The first match wins, as in TSectionLines::Find.
    auto modelFind = [&](const std::string& sec, const std::string& key) {
        auto& lines = model[fold(sec)];
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const std::string& l = lines[i];
            if (l.size() > key.size() && l[key.size()] == '=' && ::strncasecmp(l.data(), key.data(), key.size()) == 0)
                return static_cast<int>(i);
        }
        return -1;
    };
    std::string file;
    for (const auto& s : sectionNames) {
        file += "[" + s + "]\n";
        for (int i = 0; i < 3000; ++i) {
            std::string line = i % 10 == 0 ? std::string("bare") : std::to_string(i % 2500).insert(0, 1, 'K');
            if (i % 10 != 0) line += '=';
            line += std::to_string(i);
            file += line + "\n";
            model[fold(s)].push_back(line);
        }
    }
    writeBytes(path, file);
    TBigIniFile ini(path);
    for (int step = 0; step < 8000; ++step) {
        const std::string& sec = sectionNames[static_cast<std::size_t>(pick(3))];
        // Numbers from 2500 up and those ending in 0 are not keys in the file at first, so misses
        // and appended keys occur as well.
        std::string key = (pick(2) ? "k" : "K") + std::to_string(pick(2600));
        // Out of ten steps, about two delete, three write and five only read.
        int op = pick(10);
        if (op < 2) {
            int i = modelFind(sec, key);
            // Only the first match goes, so a duplicate further down must answer from then on.
            if (i >= 0) model[fold(sec)].erase(model[fold(sec)].begin() + i);
            ini.DeleteKey(sec, key);
        } else if (op < 5) {
            std::string value = std::to_string(step);
            int i = modelFind(sec, key);
            if (i >= 0)
                model[fold(sec)][static_cast<std::size_t>(i)] = key + "=" + value;
            else
                model[fold(sec)].push_back(key + "=" + value);
            ini.WriteString(sec, key, value);
        } else {
            int i = modelFind(sec, key);
            std::string expected = i < 0 ? "-" : model[fold(sec)][static_cast<std::size_t>(i)].substr(
                                                      model[fold(sec)][static_cast<std::size_t>(i)].find('=') + 1);
            // The default "-" cannot be mistaken for a stored value, since the values are all
            // digits.
            ASSERT_EQ(ini.ReadString(sec, key, "-"), expected) << "step " << step << " " << sec << "/" << key;
            ASSERT_EQ(ini.ValueExists(sec, key), i >= 0);
        }
        // Steps 0, 2000, 4000 and 6000. The lookups that follow run on a rebuilt index.
        if (step % 2000 == 0) {
            ASSERT_EQ(sectionValues(ini, sec), model[fold(sec)]) << "step " << step;
            // The holes are squeezed out here, and the slots move.
            ASSERT_EQ(ini.Sections().SectionLines(ini.Sections().IndexOf(sec)), model[fold(sec)]);
        }
    }
    // Deleting most keys of a section squeezes it on the way.
    const std::string& sec = sectionNames[0];
    for (int k = 0; k < 2600; ++k) {
        // Keys divisible by 3 stay, so survivors are spread among the holes and their slots shift
        // when the section is squeezed.
        if (k % 3 == 0) continue;
        std::string key = "k" + std::to_string(k);
        // Repeats until the model has no line left with this key, because each pass deletes just
        // one of the duplicates.
        for (int i; (i = modelFind(sec, key)) >= 0;) {
            model[fold(sec)].erase(model[fold(sec)].begin() + i);
            ini.DeleteKey(sec, key);
        }
    }
    for (int k = 0; k < 2600; ++k) {
        std::string key = "K" + std::to_string(k);
        int i = modelFind(sec, key);
        std::string expected = i < 0 ? "-" : model[fold(sec)][static_cast<std::size_t>(i)].substr(key.size() + 1);
        ASSERT_EQ(ini.ReadString(sec, key, "-"), expected) << key;
    }
    for (const auto& s : sectionNames) EXPECT_EQ(sectionValues(ini, s), model[fold(s)]);
    TStrings expected;
    for (const auto& s : sectionNames) {
        expected.push_back("[" + s + "]");
        // The lines without '=' are never deleted, so no section is empty and all three appear in
        // the written file.
        for (const auto& l : model[fold(s)]) expected.push_back(l);
        expected.emplace_back();
    }
    ini.UpdateFile();
    TBigIniFile again(path);
    TStrings reread;
    again.GetStrings(reread);
    // Compares what a fresh object loads with the model, which covers the order of lines as well
    // as their text.
    EXPECT_EQ(reread, expected);
}

}  // namespace
