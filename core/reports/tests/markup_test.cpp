/*
 * Pins down the stored form of report lines and the files built from them. A text and its kind are
 * encoded to bytes and decoded again, with expected bytes spelled out for the cases that matter
 * and random texts for the rest. Files are then split back into lines, including those whose count
 * bytes look like line ends. The last tests write real report files through TReportFile, read them
 * back and check that failures raise. One rule runs through it: an encoded line must hold no byte
 * that a reader could take for its end.
 */
#include <gtest/gtest.h>

#include <random>

#include "core/reports/markup.h"
#include "core/reports/tests/reports_fixture.h"
#include "platform/ui/ui.h"
#include "settings/reportoutput.h"

namespace {

std::string bytes(std::initializer_list<int> b) {
    std::string s;
    for (int x : b) s += static_cast<char>(x);
    return s;
}

// The length 4 is needed because the set itself holds a zero byte; without it the string would end
// there and NUL would not be looked for.
bool holdsLineBreak(const std::string& s) {
    return s.find_first_of(std::string("\n\r\x1a\0", 4)) != std::string::npos;
}

struct EncodeCase {
    const char* name;
    std::string text;
    std::uint8_t kind;
    std::string stored;
};
// GoogleTest calls this to print a parameter; the name is readable in a failure message where the
// stored bytes would not be.
void PrintTo(const EncodeCase& c, std::ostream* os) { *os << c.name; }

class EncodeTest : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(EncodeTest, StoresAndReadsBack) {
    const EncodeCase& c = GetParam();
    EXPECT_EQ(EncodeReportLine(c.text, c.kind), c.stored);
    // A value no case uses, so the empty title proves that the decoder really writes the text.
    std::string text = "unchanged";
    std::uint8_t kind = 0;
    ASSERT_TRUE(DecodeReportLine(c.stored, text, kind));
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(kind, c.kind);
}

// A stored line ends in the byte 256 - kind, so kind 5 gives 251. A line kept plain starts with #;
// otherwise a run is stored as 31, 256 - n and the character, so ten blanks become 31, 246, 32. A
// text that itself starts with # stays plain even with a long run, since its first character would
// otherwise be read as the plain mark.
INSTANTIATE_TEST_SUITE_P(
    Lines, EncodeTest,
    ::testing::Values(
        EncodeCase{"NoRunOfFour", "ABCD", 5, "#ABCD" + bytes({251})},
        EncodeCase{"TenBlanks", std::string(10, ' '), 5, bytes({31, 246, 32, 251})},
        EncodeCase{"RunOfTwoAtEndNotShorter", "x--", 5, "#x--" + bytes({251})},
        EncodeCase{"RunOfThreeInsideKept", "aaab", 5, "#aaab" + bytes({251})},
        EncodeCase{"RunOfThreeAtEndCompressed", "ab     cd---", 1,
                   "ab" + bytes({31, 251, ' '}) + "cd" + bytes({31, 253, '-', 255})},
        EncodeCase{"EmptyTitle", "", 10, "#" + bytes({246})},
        EncodeCase{"HashFirstAlwaysPlain", "#" + std::string(20, '-'), 2, "#" + std::string("#") + std::string(20, '-') + bytes({254})},
        // Polish letters are stored in code page 1250: ł is 0xB3, ą 0xB9.
        EncodeCase{"PolishLetters", "Miary kątów: ł", 5, "#Miary k" + bytes({0xB9}) + "t" + bytes({0xF3}) + "w: " + bytes({0xB3, 251})}),
    [](const auto& info) { return std::string(info.param.name); });

// The count byte 256 - n is a line feed for a run of 246, a carriage return
// for 243 and ^Z for 230; runs of those lengths must come out otherwise.
TEST(EncodeReportLineTest, NoRunLengthGivesALineBreakOrEndMark) {
    // The three dangerous lengths come with their neighbours, and short runs cover the point where
    // compression starts to pay.
    for (unsigned n : {230u, 243u, 246u, 2u, 4u, 229u, 231u, 245u, 247u, 253u}) {
        SCOPED_TRACE(n);
        // A run at the end of the text follows a different threshold from one with a character
        // after it, so both are tried.
        for (bool atEnd : {true, false}) {
            const std::string text = std::string(n, '-') + (atEnd ? "" : "|");
            // 253 dashes and a bar make 254 characters, one over the limit; the encoder would cut
            // the text and it could not come back equal.
            if (text.size() > kReportLineMax) continue;
            const std::string stored = EncodeReportLine(text, 5);
            EXPECT_FALSE(holdsLineBreak(stored));
            // Avoiding a bad count must not mean storing the run in full: 246 dashes split into
            // two runs take 6 bytes, and the bar and the kind byte make 8.
            EXPECT_LT(stored.size(), 10u);
            std::string back;
            std::uint8_t kind = 0;
            ASSERT_TRUE(DecodeReportLine(stored, back, kind));
            EXPECT_EQ(back, text);
            EXPECT_EQ(kind, 5);
        }
    }
}

TEST(EncodeReportLineTest, RandomTextsRoundTripWithoutLineBreaks) {
    // The fixed seed gives the same texts on every run, so a failure can be repeated.
    std::mt19937 rng(1234);
    const std::string alphabet = "  --||ab#^\"0";
    for (int i = 0; i < 3000; ++i) {
        std::string text;
        // Lengths go from 0 to 253, the longest text that is stored uncut.
        const int len = static_cast<int>(rng() % 254);
        while (static_cast<int>(text.size()) < len) {
            const char c = alphabet[rng() % alphabet.size()];
            // Adds a run of 1 to 250 equal characters, trimmed to what is left of len.
            // Neighbouring runs may use the same character and join into a longer one.
            text.append(std::min<std::size_t>(rng() % 250 + 1, len - text.size()), c);
        }
        // Kinds 1 to 12 end lines with the bytes 255 to 244, which stays clear of the refused
        // kinds: 246, for one, would give 256 - 246 = 10, a line feed.
        const std::uint8_t kind = static_cast<std::uint8_t>(1 + rng() % 12);
        const std::string stored = EncodeReportLine(text, kind);
        ASSERT_FALSE(holdsLineBreak(stored)) << text.size();
        std::string back;
        std::uint8_t k = 0;
        ASSERT_TRUE(DecodeReportLine(stored, back, k));
        ASSERT_EQ(back, text);
        ASSERT_EQ(k, kind);
    }
}

// The literals are split after \x1f and \x1a because the b and e that follow are hex digits and
// would be read as part of the escape.
TEST(EncodeReportLineTest, TextsOutsideTheFormat) {
    // Control bytes the format cannot hold become blanks; a long text is cut.
    EXPECT_EQ(EncodeReportLine("a\x1f" "b\nc\rd\x1a" "e", 5), "#a b c d e" + bytes({251}));
    const std::string stored = EncodeReportLine(std::string(300, 'x') + "yz", 5);
    std::string back;
    std::uint8_t kind = 0;
    ASSERT_TRUE(DecodeReportLine(stored, back, kind));
    EXPECT_EQ(back, std::string(253, 'x'));
    // Kinds whose byte would end the line are refused.
    for (int k : {0, 230, 243, 246}) EXPECT_THROW(EncodeReportLine("x", static_cast<std::uint8_t>(k)), std::invalid_argument) << k;
}

TEST(DecodeReportLineTest, EdgeLines) {
    std::string text = "keep";
    std::uint8_t kind = 77;
    // An empty line has no kind byte, so decoding fails and leaves both outputs as they were.
    EXPECT_FALSE(DecodeReportLine("", text, kind));
    EXPECT_EQ(text, "keep");
    EXPECT_EQ(kind, 77);
    // The kind byte alone is the empty text.
    ASSERT_TRUE(DecodeReportLine(bytes({251}), text, kind));
    EXPECT_EQ(text, "");
    EXPECT_EQ(kind, 5);
    // A count byte of 0 expands to nothing; a run cut off at the end is dropped.
    ASSERT_TRUE(DecodeReportLine("a" + bytes({31, 0, 'z'}) + "b" + bytes({31, 250, 251}), text, kind));
    // The last run has its mark and count but no character, because the final 251 is the kind
    // byte; only a and b remain.
    EXPECT_EQ(text, "ab");
}

// Files of older writers hold the count bytes LF, CR and ^Z inside lines.
TEST(SplitReportLinesTest, OldFilesWithBreakBytesInsideLinesReadWhole) {
    const std::string file = "#TYTU" + bytes({0xA3, 246}) + "\r\n" +
                             bytes({31, 10, ' ', 251}) + "\r\n" +          // 246 blanks
                             "|" + bytes({31, 13, '-', '|', 255}) + "\r\n" +  // 243 dashes
                             bytes({31, 26, '=', 251}) + "\r\n" +          // 230 '='
                             "#koniec" + bytes({254}) + "\r\n";
    // Once a file contains CR LF, only that pair ends a line. The lone 10, 13 and 26 here are run
    // counts, and breaking at them would tear lines apart.
    const std::vector<std::string> lines = SplitReportLines(file);
    ASSERT_EQ(lines.size(), 5u);
    const std::vector<std::pair<std::string, int>> expected = {
        {"TYTUŁ", 10}, {std::string(246, ' '), 5}, {"|" + std::string(243, '-') + "|", 1}, {std::string(230, '='), 5}, {"koniec", 2}};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string text;
        std::uint8_t kind = 0;
        ASSERT_TRUE(DecodeReportLine(lines[i], text, kind));
        EXPECT_EQ(text, expected[i].first) << i;
        EXPECT_EQ(kind, expected[i].second) << i;
    }
    // Unix line ends when the file has no CR LF; no end line at the end of the file.
    EXPECT_EQ(SplitReportLines("a\nb\n\nc"), (std::vector<std::string>{"a", "b", "", "c"}));
    EXPECT_EQ(SplitReportLines("a\r\nb"), (std::vector<std::string>{"a", "b"}));
}

TEST(PadLeftTest, Widths) {
    EXPECT_EQ(PadLeft("12.5", 8), "    12.5");
    // A text wider than the field is left whole, not cut to the width.
    EXPECT_EQ(PadLeft("123456789", 8), "123456789");
    EXPECT_EQ(PadLeft("ąę", 4), "  ąę");  // characters, not bytes
    // Padding stops at 80 blanks, which makes 81 characters here, while the text itself is cut at
    // 80 in the next check.
    EXPECT_EQ(PadLeft("x", 200), std::string(80, ' ') + "x");
    EXPECT_EQ(PadLeft(std::string(100, 'y'), 8), std::string(80, 'y'));
}

TEST(BoxCharsToAsciiTest, FramesBecomeSeparators) {
    // Corners, crossings and horizontals turn into dashes; only the vertical bar becomes the
    // separator.
    EXPECT_EQ(BoxCharsToAscii("┌───┬─┐", '|'), "-------");
    EXPECT_EQ(BoxCharsToAscii("│ a │ ł │", '|'), "| a | ł |");
    EXPECT_EQ(BoxCharsToAscii("├┼┤└┴┘", '|'), "------");
    // With a separator other than | the line is returned untouched, frame characters included.
    EXPECT_EQ(BoxCharsToAscii("│ a │", ';'), "│ a │");
    // Box characters that reach the file are its code page 852 bytes.
    EXPECT_EQ(EncodeReportLine("│─", 5), "#" + bytes({179, 196, 251}));
}

class ReportFileTest : public reports_test::ReportsFixture {};

TEST_F(ReportFileTest, WriterOrderForTempFileAndJournal) {
    TReportOutput output;
    output.ResultsJournal = false;
    {
        TReportFile f;
        // Opening also records the chosen path in output.ReportFileName, which is checked below.
        OpenReportFile(f, output, projectDir());
        WriteReportLine("^j\"0\"b\"1\"t\"1\"^TYTUŁ", kReportTitle, f, output);
        WriteReportLine(std::string(300, 'a'), kReportBody, f, output);
        f.Close();
    }
    EXPECT_EQ(output.ReportFileName, bin("wyniki.tmp"));
    std::vector<std::string> lines = ReadReportFile(bin("wyniki.tmp"));
    ASSERT_EQ(lines.size(), 3u);  // the long text goes on in a second line
    std::string text;
    std::uint8_t kind = 0;
    ASSERT_TRUE(DecodeReportLine(lines[0], text, kind));
    EXPECT_EQ(text, "^j\"0\"b\"1\"t\"1\"^TYTUŁ");
    ASSERT_TRUE(DecodeReportLine(lines[1], text, kind));
    std::string rest;
    ASSERT_TRUE(DecodeReportLine(lines[2], rest, kind));
    // Where the text is cut is left open; the two parts only have to join without loss.
    EXPECT_EQ(text + rest, std::string(300, 'a'));
    EXPECT_EQ(kind, kReportBody);

    // The journal is appended to, each report after its date line.
    output.ResultsJournal = true;
    // Each pass adds a date line and a title, so two reports make four lines and the second date
    // is at index 2.
    for (int day : {3, 4}) {
        TReportFile f;
        OpenReportFile(f, output, projectDir(), ReportDate{1998, 3, day});
        WriteReportLine("R", kReportTitle, f, output);
        f.Close();
    }
    lines = ReadReportFile(projectDir() + "/wyniki.geo");
    ASSERT_EQ(lines.size(), 4u);
    ASSERT_TRUE(DecodeReportLine(lines[2], text, kind));
    EXPECT_EQ(text, "04.03.1998");
    EXPECT_EQ(kind, kReportDate);
    // Nothing written to the temp file earlier contains an R, so finding one would mean a journal
    // report had gone there.
    EXPECT_EQ(read(bin("wyniki.tmp")).find("R"), std::string::npos);  // the temp file untouched

    // Prefixes go in front of the stored line.
    output.MarginPrefix = "  ";
    output.ResultsJournal = false;
    TReportFile f;
    // Opening the temp file starts it afresh, which is why the whole content can be compared
    // below.
    OpenReportFile(f, output, projectDir());
    WriteReportLine("x", kReportBody, f, output);
    // A picture line gets the @RYS mark but no margin prefix. The CR LF inside the given text
    // turns into two blanks, and a line end of its own follows.
    WriteReportPictureLine("{\\pict\\wmetafile8\r\n", f);
    f.Close();
    EXPECT_EQ(read(bin("wyniki.tmp")), "  #x" + bytes({251}) + "\r\n@RYS{\\pict\\wmetafile8  \r\n");
}

TEST_F(ReportFileTest, FailuresRaise) {
    TReportFile f;
    EXPECT_THROW(f.Rewrite(root_ + "/missing/folder/wyniki.tmp"), ReportIoError);
    // After the failed Rewrite no file is open, and writing must raise, not lose the text
    // silently.
    EXPECT_THROW(f.WriteRaw("x"), ReportIoError);
    EXPECT_THROW(ReadReportFile(root_ + "/none"), ReportIoError);
    TReportFile full;
    // Every write to this Linux device fails for lack of space. Buffering can delay the error, so
    // the many writes and the Close share one expectation.
    full.Rewrite("/dev/full");
    EXPECT_THROW({
        for (int i = 0; i < 100000; ++i) full.WriteRaw(std::string(100, 'x'));
        full.Close();
    }, ReportIoError);
}

TEST_F(ReportFileTest, AskSaveReportFollowsTheSwitch) {
    kavro::ui::ScriptedUi ui;
    kavro::ui::ScopedInstall installed(&ui);
    EXPECT_FALSE(AskSaveReport("Obliczenia", "Pyt_rap", false));
    EXPECT_TRUE(ui.shown().empty());
    // The setting is read at each call: the same question that was skipped above is now asked.
    write(bin("init.INI"), "[Obliczenia]\r\nPyt_rap=1\r\n");
    ui.queueAnswer(kavro::ui::Button::Yes);
    ui.queueAnswer(kavro::ui::Button::No);
    EXPECT_TRUE(AskSaveReport("Obliczenia", "Pyt_rap", false));
    EXPECT_FALSE(AskSaveReport("Obliczenia", "Pyt_rap", false));
    ASSERT_EQ(ui.shown().size(), 2u);
    EXPECT_EQ(ui.shown()[0].message.text, "Czy zapisać raport?");
}

}  // namespace
