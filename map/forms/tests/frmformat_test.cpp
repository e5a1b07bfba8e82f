/*
 * Checks the text form of a sheet: writing items as lines, splitting a line into keyword and rest,
 * parsing the rest, and converting whole texts to and from code page 1250. Most cases go round: an
 * item is written, split by SplitFormLine and parsed again, and the values must come back equal.
 * The last case joins the two sides, passing text made by the editor's functions to FormChain and
 * reading the records from there.
 */
#include "map/forms/frmformat.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "map/forms/formchain.h"

namespace {

using namespace kavro::forms;

// Binary mode keeps the CR LF pairs and code page bytes as they are. A file that cannot be opened
// gives an empty string, so callers have to check for that.
std::string slurp(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

std::string reference(const std::string& name) {
    return slurp(std::string(KAVRO_SOURCE_DIR) + "/map/forms/tests/reference/" + name);
}

TEST(FrmFormat, ItemsAreWrittenInTheFileLayout) {
    // The members run X1, Y1, X2, Y2, line type, colour, width, but the written line has the
    // colour index before the line type. Colour 0 is written as index 1, and coordinates are
    // padded to three places.
    FormLineItem line{100, 50, 100, 250, 0, 0, 0.1};
    EXPECT_EQ(FormLineToText(line), "LINIA 100  50 100 250 1 0  0.1");
    line.X2 = 100;
    line.Y2 = 50;
    // The leading semicolon turns the line into a comment, which SplitFormLine does not take for
    // an item.
    EXPECT_EQ(FormLineToText(line), ";LINIA 100  50 100  50 1 0  0.1") << "ends that coincide";

    FormTextItem text;
    text.BottomX = 10;
    text.LeftY = 20;
    text.TopX = 30;
    text.RightY = 120;
    text.VAlign = 1;
    text.HAlign = 1;
    text.Colour = FormColourFromIndex(4);
    text.Flags = 2;
    text.Height = 5;
    text.Text = "Nazwa";
    // The first 4 is the alignment, 3 * VAlign + HAlign = 3 + 1; the second is the colour index.
    EXPECT_EQ(FormTextToText(text), "TEKST  10  20  30 120 4 4 2 5.0 Nazwa");
    text.Text.clear();
    EXPECT_EQ(FormTextToText(text), "TEKST  10  20  30 120 4 4 2 5.0 ") << "the blank stays before an empty text";
    text.Text = "a\r\nb";
    EXPECT_EQ(FormTextToText(text), "TEKST  10  20  30 120 4 4 2 5.0 a  b") << "a text never breaks its line";

    // The line is written bottom, left, top, right, while the struct declares its members in
    // another order. Designated initialisers have to follow the declaration, so the names, not the
    // positions, tell which value is which.
    EXPECT_EQ(FormWorkFieldToText({.LeftY = 5, .TopX = 250, .RightY = 1000, .BottomX = -7}), "POLE_ROBOCZE  -7   5 250 1000");
}

TEST(FrmFormat, ValuesKeepTheirDecimalsAndColoursOutsideTheSevenAreBlack) {
    struct Case {
        FormLineItem item;
        const char* written;
    } cases[] = {
        {{100.25, 50.5, 100, 250.125, 0, 0x0000FF, 0.25}, "LINIA 100.25 50.5 100 250.125 4 0 0.25"},
        {{0.1, -0.0, 12, 13, 2, 0x123456, 1.5}, "LINIA 0.1   0  12  13 1 2  1.5"},
        {{1, 2, 3, 4, -5, 0xFF0000, 12}, "LINIA   1   2   3   4 7 -5 12.0"},
    };
    for (const Case& c : cases) {
        const std::string text = FormLineToText(c.item);
        EXPECT_EQ(text, c.written);
        const auto back = ParseFormLine(SplitFormLine(text).Rest);
        ASSERT_TRUE(back) << text;
        // The comparison is exact, with no tolerance: the writer must give as many decimals as the
        // value needs.
        EXPECT_EQ(back->X1, c.item.X1);
        EXPECT_EQ(back->Y2, c.item.Y2);
        EXPECT_EQ(back->Width, c.item.Width);
        EXPECT_EQ(back->LineType, c.item.LineType);
    }
    // Any value a move gives reads back exactly.
    FormTextItem t;
    t.BottomX = 100.0 / 3;
    t.LeftY = 1e-7;
    t.TopX = 123456789.123;
    t.RightY = -2.0 / 7;
    t.Height = 3.14159;
    t.Text = std::string(300, 'x') + "  koniec";
    const auto back = ParseFormText(SplitFormLine(FormTextToText(t)).Rest);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->BottomX, t.BottomX);
    EXPECT_EQ(back->LeftY, t.LeftY);
    EXPECT_EQ(back->TopX, t.TopX);
    EXPECT_EQ(back->RightY, t.RightY);
    EXPECT_EQ(back->Height, t.Height);
    EXPECT_EQ(back->Text, t.Text) << "a long text is kept whole";
}

TEST(FrmFormat, LinesThatAreItemsAndLinesThatAreNot) {
    // Numbers end at a blank or a comma, so "1,5 2 3 4 1 0" holds seven values: the 5 becomes Y1,
    // the 4 the colour and the 0 the width. Keywords match in either case but must start the line
    // and end at a separator. For texts, alignment 9 is still accepted, while -1 and flags of 256
    // are refused.
    struct Case {
        const char* line;
        FrmKeyword keyword;
        bool parses;
    } cases[] = {
        {"LINIA 1 2 3 4 1 0 0.1", FrmKeyword::Line, true},
        {"linia 1 2 3 4 1 0 0.1", FrmKeyword::Line, true},
        {"LiNiA    1   2 3 4 1 0 0.1 uwaga", FrmKeyword::Line, true},  // a comment after the width
        {"LINIA 1 2 3 4 1 0", FrmKeyword::Line, false},               // no width
        {"LINIA 1 2 3 4 a 0 0.1", FrmKeyword::Line, false},           // colour not a number
        {"LINIA 1 2 3 4 99999999999 0 0.1", FrmKeyword::Line, false}, // beyond 32 bits
        {"LINIA 1,5 2 3 4 1 0", FrmKeyword::Line, true},  // ',' ends the 1: the 0 is the width
        {"LINIA 1 2 3 4 1 0 nan", FrmKeyword::Line, false},
        {";LINIA 1 2 3 4 1 0 0.1", FrmKeyword::None, false},
        {" LINIA 1 2 3 4 1 0 0.1", FrmKeyword::None, false},
        {"LINIA1 2 3 4 1 0 0.1", FrmKeyword::None, false},
        {"TEKST 1 2 3 4 0 1 0 2.5", FrmKeyword::Text, true},
        {"tekst 1 2 3 4 9 1 0 2.5 x", FrmKeyword::Text, true},
        {"TEKST 1 2 3 4 -1 1 0 2.5 x", FrmKeyword::Text, false},
        {"TEKST 1 2 3 4 0 1 256 2.5 x", FrmKeyword::Text, false},
        {"TEKST 1 2 3 4 0 1 0", FrmKeyword::Text, false},
        {"POLE_ROBOCZE 1 2 3 4", FrmKeyword::WorkField, true},
        {"pole_robocze 1 2 3 4 mapa", FrmKeyword::WorkField, true},
        {"POLE_ROBOCZE 1 2 3", FrmKeyword::WorkField, false},
        {"POLE_ROBOCZE 1 2 3 ", FrmKeyword::WorkField, false},
        {"KONIEC_GRUPA", FrmKeyword::GroupEnd, true},
        {"", FrmKeyword::None, false},
    };
    for (const Case& c : cases) {
        const FrmLineParts p = SplitFormLine(c.line);
        EXPECT_EQ(p.Keyword, c.keyword) << c.line;
        bool parsed = false;
        switch (p.Keyword) {
        case FrmKeyword::Line: parsed = ParseFormLine(p.Rest).has_value(); break;
        case FrmKeyword::Text: parsed = ParseFormText(p.Rest).has_value(); break;
        case FrmKeyword::WorkField:
        case FrmKeyword::Group: parsed = ParseFormWorkField(p.Rest).has_value(); break;
        // The group end carries no values, so recognising the keyword is enough.
        case FrmKeyword::GroupEnd: parsed = true; break;
        case FrmKeyword::None: break;
        }
        EXPECT_EQ(parsed, c.parses) << c.line;
    }
}

TEST(FrmFormat, TextFieldsAndTheirMeaning) {
    const auto t = ParseFormText(SplitFormLine("TEKST 10 20 30 40 7 3 13 2.5    Pole  nr 1").Rest);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->BottomX, 10);
    EXPECT_EQ(t->LeftY, 20);
    EXPECT_EQ(t->TopX, 30);
    EXPECT_EQ(t->RightY, 40);
    // Alignment 7 splits into 7 / 3 = 2 for the vertical and the remainder 1 for the horizontal.
    EXPECT_EQ(t->VAlign, 2);
    EXPECT_EQ(t->HAlign, 1) << "alignment 7 is centred at the bottom";
    EXPECT_EQ(t->Colour, 0x00FFFFu);
    EXPECT_EQ(t->Flags, 13);
    EXPECT_EQ(t->Height, 2.5);
    // Blanks before the text are dropped, those inside it are kept.
    EXPECT_EQ(t->Text, "Pole  nr 1");
    const auto empty = ParseFormText(SplitFormLine("TEKST 10 20 30 40 0 1 0 2.5").Rest);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->Text, "");
    EXPECT_EQ(ParseFormLine(SplitFormLine("LINIA 1 2 3 4 0 0 0.1").Rest)->Colour, 0u) << "index 0 is black";
}

TEST(FrmFormat, SavingWritesKeywordsInCapitals) {
    // A keyword counts at the start of a line, whether CR LF, LF or a lone CR ended the line
    // before. The word "linia" inside a text, the longer "liniatura" and the commented line stay
    // as typed.
    EXPECT_EQ(CapitaliseFormKeywords("linia 1 2 3 4 1 0 0.1\r\nTekst 1 2 3 4 0 1 0 2 linia\nliniatura\n;linia 1\n"
                                     "Pole_Robocze 1 2 3 4\rkoniec_grupa"),
              "LINIA 1 2 3 4 1 0 0.1\r\nTEKST 1 2 3 4 0 1 0 2 linia\nliniatura\n;linia 1\n"
              "POLE_ROBOCZE 1 2 3 4\rKONIEC_GRUPA");
}

TEST(FrmFormat, FilesAreCodePage1250WithCrLf) {
    // zolw.frm is made by iconv from zolw.utf8.txt (make_frm_reference.py).
    const std::string bytes = reference("zolw.frm");
    const std::string utf8 = reference("zolw.utf8.txt");
    // Without this a missing reference file would compare as empty text against empty text and
    // pass.
    ASSERT_FALSE(bytes.empty());
    std::string lf = utf8;
    // Drops the CR of each CR LF pair, since the editor's text uses LF alone. Each pass shortens
    // the string by one, so the loop ends.
    for (std::size_t p; (p = lf.find("\r\n")) != std::string::npos;) lf.erase(p, 1);
    EXPECT_EQ(FormFileToText(bytes), lf);

    FormTextItem t;
    t.BottomX = 10;
    t.LeftY = 20;
    t.TopX = 30;
    t.RightY = 120;
    t.VAlign = 1;
    t.HAlign = 1;
    t.Colour = FormColourFromIndex(4);
    t.Flags = 2;
    t.Text = "Żółw";
    const std::string sheet = "linia 100 50 100 250 1 0 0.1\n" + FormTextToText(t) + "\n" +
                              FormWorkFieldToText({.LeftY = 20, .TopX = 200, .RightY = 300, .BottomX = 40}) + "\n; ąćęłńóśźż ĄĆĘŁŃÓŚŹŻ\n";
    // The first line as typed: the keyword is capitalised, the rest kept.
    std::string want = bytes;
    // The sheet's first line was typed without padding, so the padded one in the reference is
    // swapped for it before comparing.
    want.replace(0, want.find("\r\n"), "LINIA 100 50 100 250 1 0 0.1");
    bool lossless = false;
    EXPECT_EQ(FormTextToFile(sheet, &lossless), want);
    EXPECT_TRUE(lossless);
    // The euro sign has a place in the code page, byte 0x80. The character after it has none and
    // becomes a question mark, which clears the lossless flag.
    EXPECT_EQ(FormTextToFile("TEKST 1 2 3 4 0 1 0 2 \xe2\x82\xac\xe6\xbc\xa2", &lossless), "TEKST 1 2 3 4 0 1 0 2 \x80?");
    EXPECT_FALSE(lossless) << "a character code page 1250 has no place for";
    EXPECT_EQ(FormFileToText("a\rb\r\nc\nd"), "a\nb\nc\nd");
}

TEST(FrmFormat, TheMainProgramReadsWhatTheEditorWrites) {
    FormTextItem t;
    t.BottomX = 10.5;
    t.LeftY = 20;
    t.TopX = 30;
    t.RightY = 120.25;
    t.VAlign = 2;
    t.HAlign = 2;
    t.Colour = FormColourFromIndex(5);
    t.Flags = 8 + 16;
    t.Height = 3.5;
    t.Text = "Opis";
    const std::string text = FormTextToFile(FormLineToText({1, 2, 3, 4.75, 2, 0xFF0000, 0.35}) + "\n" +
                                            FormTextToText(t) + "\n" + FormWorkFieldToText({.LeftY = 6, .TopX = 7, .RightY = 8, .BottomX = 5}) + "\n" +
                                            "linia 9 9 19 19 1 0 0.5\n");
    FormChain c;
    ASSERT_TRUE(c.LoadText(text, {}).Ok);
    std::vector<std::int16_t> kinds;
    c.Walk([&](std::int32_t, std::int16_t k) { kinds.push_back(k); });
    // The settings record is put in by the loader, so the first written item is reached with
    // Next(0). The last line was typed in small letters and still arrives as a line.
    ASSERT_EQ(kinds, (std::vector<std::int16_t>{KindSettings, KindLine, KindText, KindWorkField, KindLine}));
    std::int32_t i = c.Next(0);
    const LineItem l = c.ReadLine(i);
    EXPECT_EQ(l.Y2, 4.75);
    EXPECT_EQ(l.Style, 2);
    EXPECT_EQ(l.Colour, 0xFF0000u);
    EXPECT_EQ(l.Width, 0.35);
    i = c.Next(i);
    const TextItem rt = c.ReadText(i);
    EXPECT_EQ(rt.Box.XBottom, 10.5);
    EXPECT_EQ(rt.Box.YRight, 120.25);
    EXPECT_EQ(rt.VAlign, 2);
    EXPECT_EQ(rt.HAlign, 2);
    EXPECT_EQ(rt.Flags, 24);
    EXPECT_EQ(rt.Height, 3.5);
    EXPECT_EQ(rt.Text, "Opis");
    i = c.Next(i);
    const WorkField f = c.ReadWorkField(i);
    EXPECT_EQ(f.Box.XBottom, 5);
    EXPECT_EQ(f.Box.YLeft, 6);
    EXPECT_EQ(f.Box.XTop, 7);
    EXPECT_EQ(f.Box.YRight, 8);
}

}  // namespace
