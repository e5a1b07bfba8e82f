/*
 * Feeds RTF strings to parse and checks the Document it returns: paragraphs, their runs and
 * formats, pictures and lists, without any Qt. Most tests walk a table of cases, each an input
 * with its expected outcome, and a trace names the input that failed. To compare a whole document
 * at once, texts and bodyText flatten it to one UTF-8 string and pictures turns its images into
 * short strings. Limits such as the point size range or the number of tabs are taken from the
 * parser's own constants, so the tests follow when those change.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include <string>
#include <vector>

#include "platform/rtf/rtf.h"

namespace kavro::rtf {
namespace {

// All paragraphs' texts, separated by '|'.
std::string texts(const Document& d) {
    std::string s;
    // The bar goes before every paragraph but the first, so empty paragraphs stay visible: "||x"
    // means two empty ones and then "x".
    for (std::size_t i = 0; i < d.paragraphs.size(); ++i) s += (i ? "|" : "") + d.paragraphs[i].text();
    return s;
}

std::string bodyText(std::string_view rtf) { return texts(parse(rtf)); }

// The raw line ends in this text carry no meaning in RTF and must not show up in any run. The
// empty first entry of the colour table is number 0, which makes red number 1.
constexpr std::string_view kMapText =
    "{\\rtf1\\ansi\\ansicpg1250\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset238 Arial;}"
    "{\\f1\\froman\\fcharset0 Times New Roman;}}{\\colortbl ;\\red255\\green0\\blue0;}\r\n"
    "\\pard\\qc\\f0\\fs24 Dzia\\'b3ka \\b nr\\b0  12/3\\par\r\n"
    "\\pard\\qr\\cf1\\i\\f1\\fs30 right \\ul under\\ulnone\\par}\r\n";

TEST(RtfParse, MapTextParagraphsRunsAndFormats) {
    const Document d = parse(kMapText);
    // An ASSERT ends the test here, so the indexing below cannot run past the vector.
    ASSERT_EQ(d.paragraphs.size(), 2u);

    const Paragraph& p0 = d.paragraphs[0];
    EXPECT_EQ(p0.align, Align::Center);
    // A new run starts only where the format changes: before and after the bold word.
    ASSERT_EQ(p0.runs.size(), 3u);
    EXPECT_EQ(p0.runs[0].text, "Działka ");
    EXPECT_EQ(p0.runs[1].text, "nr");
    EXPECT_EQ(p0.runs[2].text, " 12/3");  // the first space after \b0 ends the word
    EXPECT_EQ(p0.runs[0].format.font, "Arial");
    EXPECT_DOUBLE_EQ(p0.runs[0].format.pointSize, 12.0);
    EXPECT_FALSE(p0.runs[0].format.bold);
    EXPECT_TRUE(p0.runs[1].format.bold);
    EXPECT_FALSE(p0.runs[2].format.bold);
    // No \cf leaves the colour unset, which is different from black.
    EXPECT_FALSE(p0.runs[0].format.color.has_value());

    const Paragraph& p1 = d.paragraphs[1];
    EXPECT_EQ(p1.align, Align::Right);
    ASSERT_EQ(p1.runs.size(), 2u);
    EXPECT_EQ(p1.runs[0].text, "right ");
    EXPECT_EQ(p1.runs[1].text, "under");
    for (const auto& r : p1.runs) {
        EXPECT_EQ(r.format.font, "Times New Roman");
        EXPECT_DOUBLE_EQ(r.format.pointSize, 15.0);
        EXPECT_TRUE(r.format.italic);
        // The colour is packed as 0xRRGGBB, so red 255 with no green or blue is 0xFF0000.
        EXPECT_EQ(r.format.color, std::optional<std::uint32_t>(0xFF0000));
    }
    EXPECT_FALSE(p1.runs[0].format.underline);
    EXPECT_TRUE(p1.runs[1].format.underline);
}

TEST(RtfParse, GroupsRestoreAndToggleCharacterFormat) {
    const Document d = parse("{\\rtf1{\\b a{\\i b}c\\ul d\\ul0 e}f\\i g\\i0 h\\ul i\\ulnone j"
                             "\\b\\i\\ul\\fs40 k\\plain l}");
    ASSERT_EQ(d.paragraphs.size(), 1u);
    struct Want { const char* text; bool b, i, ul; double pt; };
    const Want want[] = {{"a", 1, 0, 0, 12}, {"b", 1, 1, 0, 12}, {"c", 1, 0, 0, 12},
                         {"d", 1, 0, 1, 12}, {"e", 1, 0, 0, 12}, {"f", 0, 0, 0, 12},
                         {"g", 0, 1, 0, 12}, {"h", 0, 0, 0, 12}, {"i", 0, 0, 1, 12},
                         {"j", 0, 0, 0, 12}, {"k", 1, 1, 1, 20}, {"l", 0, 0, 0, 12}};
    const auto& runs = d.paragraphs[0].runs;
    // Comparing the count first keeps the loop inside want, and it fails if neighbouring runs are
    // merged or split wrongly.
    ASSERT_EQ(runs.size(), std::size(want));
    for (std::size_t k = 0; k < runs.size(); ++k) {
        SCOPED_TRACE(want[k].text);
        EXPECT_EQ(runs[k].text, want[k].text);
        EXPECT_EQ(runs[k].format.bold, want[k].b);
        EXPECT_EQ(runs[k].format.italic, want[k].i);
        EXPECT_EQ(runs[k].format.underline, want[k].ul);
        EXPECT_DOUBLE_EQ(runs[k].format.pointSize, want[k].pt);
    }
}

TEST(RtfParse, ColoursAndSizesOutOfRange) {
    // The semicolon right after \colortbl closes an empty entry 0, the automatic colour. Entries 1
    // and 2 follow, so \cf9 points past the end.
    const Document d = parse("{\\rtf1{\\colortbl;\\red0\\green128\\blue255;\\red300\\green-4\\blue7;}"
                             "\\cf1 a\\cf2 b\\cf9 c\\cf0 d\\fs99999999999 e\\fs1 f\\fs0 g\\fs h}");
    const auto& runs = d.paragraphs.at(0).runs;
    ASSERT_EQ(runs.size(), 6u);  // "cd" and "fg" share their formats
    // Red 0, green 128 and blue 255 pack to 0x0080FF.
    EXPECT_EQ(runs[0].format.color, std::optional<std::uint32_t>(0x0080FF));
    // 300 comes down to 255 and -4 goes up to 0, which with blue 7 gives 0xFF0007. Without the
    // clamp the extra bits would spill into the neighbouring channel.
    EXPECT_EQ(runs[1].format.color, std::optional<std::uint32_t>(0xFF0007));  // channels clamped
    EXPECT_EQ(runs[2].text, "cd");  // no such entry; the automatic first entry
    EXPECT_FALSE(runs[2].format.color);
    // The number does not fit in 32 bits, so it has to stop at the upper limit and not wrap round
    // to a small or negative size.
    EXPECT_DOUBLE_EQ(runs[3].format.pointSize, kMaxPointSize);
    // \fs1 is half a point and \fs0 none. Both rise to the minimum, which makes the two formats
    // equal and joins the letters into one run.
    EXPECT_EQ(runs[4].text, "fg");
    EXPECT_DOUBLE_EQ(runs[4].format.pointSize, kMinPointSize);
    EXPECT_EQ(runs[5].text, "h");
    // \fs without a number means the default size, not zero.
    EXPECT_DOUBLE_EQ(runs[5].format.pointSize, 12.0);
}

TEST(RtfParse, ParagraphsLinesTabsAndAlignment) {
    // The list of alignments also fixes how many paragraphs are expected.
    struct Case { const char* rtf; const char* text; std::vector<Align> aligns; };
    // A paragraph takes the alignment in force at its end, so in "a\qr\par" the \qr still counts
    // although it comes after the text. The setting carries over to later paragraphs until \pard.
    // A backslash before a line end acts like \par, \cell leaves a tab, and \row and \page end the
    // paragraph. A closing \par adds no empty paragraph, but empty input still gives one.
    const Case cases[] = {
        {"{\\rtf1 a\\tab b\\line c\\par d}", "a\tb\u2028c|d", {Align::Left, Align::Left}},
        {"{\\rtf1 a\\par}", "a", {Align::Left}},
        {"{\\rtf1 \\par\\par x}", "||x", {Align::Left, Align::Left, Align::Left}},
        {"", "", {Align::Left}},
        {"{\\rtf1\\qc a\\par b\\par\\pard c\\par}", "a|b|c", {Align::Center, Align::Center, Align::Left}},
        {"{\\rtf1 a\\qr\\par\\qj b\\ql\\par\\qc c}", "a|b|c", {Align::Right, Align::Left, Align::Center}},
        {"{\\rtf1 a\\\r\nb\\~c\\emdash\\endash\\bullet}", "a|b\u00A0c\u2014\u2013\u2022", {Align::Left, Align::Left}},
        {"{\\rtf1 a\\cell b\\cell\\row c\\page d}", "a\tb\t|c|d", {Align::Left, Align::Left, Align::Left}},
        {"{\\rtf1 lit\\\\ \\{\\}\r\nx\ty}", "lit\\ {}x\ty", {Align::Left}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rtf);
        const Document d = parse(c.rtf);
        EXPECT_EQ(texts(d), c.text);
        // Checked before the loop, which indexes the paragraphs by the length of the expected
        // list.
        ASSERT_EQ(d.paragraphs.size(), c.aligns.size());
        for (std::size_t k = 0; k < c.aligns.size(); ++k) EXPECT_EQ(d.paragraphs[k].align, c.aligns[k]);
    }
}

TEST(RtfParse, ParagraphMarkKeepsItsFormat) {
    // The mark is the format in force where the paragraph ends. The first one ends under \fs40\b,
    // the second after \plain, the third only with the document itself.
    const Document d = parse("{\\rtf1\\fs40\\b\\par\\plain x\\par{\\i y\\fs16}}");
    ASSERT_EQ(d.paragraphs.size(), 3u);
    // With no runs to carry a size, the mark is the sole record of how tall the empty paragraph
    // is.
    EXPECT_TRUE(d.paragraphs[0].runs.empty());
    EXPECT_DOUBLE_EQ(d.paragraphs[0].mark.pointSize, 20.0);
    EXPECT_TRUE(d.paragraphs[0].mark.bold);
    EXPECT_DOUBLE_EQ(d.paragraphs[1].mark.pointSize, 12.0);
    EXPECT_FALSE(d.paragraphs[2].mark.italic);  // the group closed before the document did
}

TEST(RtfParse, CodePages) {
    struct Case { const char* rtf; const char* text; };
    // Byte b3 tells the pages apart: it is ł in 1250 and ³ in 1252. The font's \fcharset or \cpg
    // comes before the document's \ansicpg, so charset 0 gives ³ even in a 1250 document. Charset
    // 238 stands for page 1250, and 255 reads here as 852, where a5 and 86 are ą and ć. \deff
    // names the font in use before any \f, and \plain goes back to it.
    const Case cases[] = {
        {"{\\rtf1\\ansi\\ansicpg1250 \\'b3\\'9c\\'a5\\'8c}", "łśĄŚ"},
        {"{\\rtf1\\ansi \\'e9\\'80\\'b3}", "é€³"},  // 1252 when nothing says otherwise
        {"{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0 A;}{\\f1\\fcharset238 B;}}\\f0\\'b3\\f1\\'b3}", "³ł"},
        {"{\\rtf1\\ansicpg1250{\\fonttbl{\\f0\\fcharset0 A;}}\\f0\\'b3}", "³"},
        {"{\\rtf1{\\fonttbl{\\f0\\cpg852 C;}}\\f0\\'a5\\'86\\'9d}", "ąćŁ"},
        {"{\\rtf1{\\fonttbl{\\f0\\fcharset255 C;}}\\f0\\'a5\\'86}", "ąć"},
        {"{\\rtf1\\deff1{\\fonttbl{\\f0 A;}{\\f1\\fcharset238 B;}}\\'b3\\plain\\'b3}", "łł"},
        {"{\\rtf1\\ansicpg1250 \xb3\xbf\\'}", "łż"},  // raw bytes are in the code page too
        {"{\\rtf1\\ansicpg1250\\b\xb3x}", "łx"},  // a letter outside ASCII ends a control word
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rtf);
        EXPECT_EQ(bodyText(c.rtf), c.text);
    }
}

TEST(RtfParse, FontTableForms) {
    // Entries may stand in the table directly, ended by semicolons, or each in a group of its own.
    // The groups nested in the third entry must not add to its name, or it would read "Arial" with
    // digits or "Helvetica" mixed in. Names are decoded by the entry's own charset, so \'b3 under
    // 238 is ł.
    const Document d = parse(
        "{\\rtf1\\ansi{\\fonttbl\\f0\\fnil Courier New;\\f1\\fcharset238 Czcionka \\'b3;"
        "{\\f2\\fswiss{\\*\\panose 020b0604020202020204}Arial{\\*\\falt Helvetica};}}"
        "\\f0 a\\f1 b\\f2 c\\f7 d}");
    const auto& runs = d.paragraphs.at(0).runs;
    // Four different names, the missing one counted as empty, make four runs.
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_EQ(runs[0].format.font, "Courier New");
    EXPECT_EQ(runs[1].format.font, "Czcionka ł");
    EXPECT_EQ(runs[2].format.font, "Arial");
    EXPECT_EQ(runs[3].format.font, "");  // not in the table
}

TEST(RtfParse, Unicode) {
    struct Case { const char* rtf; const char* text; };
    const Case cases[] = {
        {"{\\rtf1 Zo\\u322?w}", "Zołw"},
        {"{\\rtf1\\uc0\\u322 x}", "łx"},
        {"{\\rtf1\\uc2\\u955\\'3f\\'3fx}", "λx"},
        {"{\\rtf1 \\u8364\\'80x}", "€x"},
        {"{\\rtf1 \\u-10179?\\u-8704?}", "\U0001F600"},
        {"{\\rtf1 {\\uc3\\u955 a}b}", "λb"},  // the group's end ends the skip
        {"{\\rtf1 {\\uc2\\u955 ab}\\u955 cd}", "λλd"},
        {"{\\rtf1 \\u-10179?x}", "\uFFFDx"},  // a lone half of a pair
        {"{\\rtf1 \\u99999999 a\\u-99999 b}", "\uFFFD\uFFFD"},
        {"{\\rtf1 \\u64976?\\u65535?}", "\uFFFD\uFFFD"},  // non-characters
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rtf);
        EXPECT_EQ(bodyText(c.rtf), c.text);
    }
}

TEST(RtfParse, SkippedDestinations) {
    struct Case { const char* rtf; const char* text; };
    // A group that starts with \* and an unknown word is skipped with all the groups inside it. Of
    // a field only the result is text, not the instruction. \bin4 takes the four bytes "{}}{" raw,
    // so "b" is plain text and the brace after it ends the document. A \bin count longer than the
    // input uses up what is left. \v is undone by the end of its group, by \v0 or by \plain.
    const Case cases[] = {
        {"{\\rtf1{\\*\\generator Writer;}{\\info{\\title T}{\\author A}}{\\stylesheet{\\s0 Normal;}}"
         "{\\pict\\wmetafile8 0102ff}{\\*\\unknown y {\\b z}}a}", "a"},
        {"{\\rtf1 a{\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt link}}b}", "alinkb"},
        {"{\\rtf1 a\\bin4 {}}{b}", "ab"},  // binary bytes are not braces
        {"{\\rtf1 a{\\header h}{\\footer f}{\\footnote n}{\\object{\\objdata 00}}b}", "ab"},
        {"{\\rtf1 a\\bin999999 }", "a"},
        {"{\\rtf1 a{\\v hidden}b\\v c\\v0 d\\v e\\plain f}", "abdf"},  // hidden text
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rtf);
        EXPECT_EQ(bodyText(c.rtf), c.text);
    }
}

// The pictures of all paragraphs, as "kind:bytes:width x height" in twips.
std::vector<std::string> pictures(const Document& d) {
    std::vector<std::string> out;
    for (const Paragraph& p : d.paragraphs)
        for (const Run& r : p.runs)
            if (r.picture) {
                // A picture has a run to itself and must bring no text with it.
                EXPECT_TRUE(r.text.empty());
                // Indexed by the picture's kind, so the order must match the values of that enum,
                // and a new kind needs a name here too.
                static const char* const kinds[] = {"png:", "jpeg:", "wmf:", "emf:"};
                // The data goes in as raw bytes, which is why the cases use hex for readable
                // letters: 41 42 4a 6b is "ABJk".
                out.push_back(std::string(kinds[r.picture->kind]) + r.picture->data + ":" +
                              std::to_string(r.picture->widthTwips) + "x" + std::to_string(r.picture->heightTwips));
            }
    return out;
}

TEST(RtfParse, Pictures) {
    struct Case {
        const char* rtf;
        std::vector<std::string> pictures;
        const char* text;
    };
    // A goal size is multiplied by the scale in percent: 200 x 100 at 50 and 200 percent gives 100
    // x 200. For a WMF without a goal, 2540 hundredths of a millimetre are one inch, so 1440
    // twips; a goal size, where given, wins over \picw. A lone last hex digit is dropped, so "414"
    // is just "A". With \bin3 the bytes "{}x" are data and the next brace closes the picture. \par
    // inside the picture group starts no paragraph.
    const Case cases[] = {
        // Hex digits in any case, broken by line ends and blanks.
        {"{\\rtf1 a{\\pict\\pngblip\\picw10\\pich5\\picwgoal300\\pichgoal150 41\r\n42 4a6b}b}", {"png:ABJk:300x150"}, "ab"},
        {"{\\rtf1{\\pict\\jpegblip\\picwgoal200\\pichgoal100\\picscalex50\\picscaley200 4142}}", {"jpeg:AB:100x200"}, ""},
        // Binary data inside the picture.
        {"{\\rtf1{\\pict\\pngblip\\bin3 {}x}z}", {"png:{}x:0x0"}, "z"},
        // Metafiles; pictures without data or of other kinds; odd half bytes.
        {"{\\rtf1 a{\\pict\\wmetafile8 414243}{\\pict\\pngblip}{\\pict 4142}{\\pict\\macpict 41}b}", {"wmf:ABC:0x0"}, "ab"},
        // A WMF without a goal size is as large as \\picw and \\pich (0.01 mm) say.
        {"{\\rtf1{\\pict\\wmetafile8\\picw2540\\pich1270 41}}", {"wmf:A:1440x720"}, ""},
        {"{\\rtf1{\\pict\\wmetafile8\\picw2540\\pich1270\\picwgoal100\\pichgoal50\\picscalex200 41}}", {"wmf:A:200x50"}, ""},
        {"{\\rtf1{\\pict\\emfblip\\picwgoal300\\pichgoal150\\bin2 AB}}", {"emf:AB:300x150"}, ""},
        {"{\\rtf1{\\pict\\pngblip 414}}", {"png:A:0x0"}, ""},
        // A shape's picture is read once: its stand-in for old readers is skipped.
        {"{\\rtf1 a{\\*\\shppict{\\pict\\pngblip 43}}{\\nonshppict{\\pict\\wmetafile8 44}}b}", {"png:C:0x0"}, "ab"},
        // A picture in hidden text or inside a skipped group is not shown.
        {"{\\rtf1{\\v{\\pict\\pngblip 41}}{\\*\\x{\\pict\\pngblip 42}}{\\header{\\pict\\pngblip 43}}}", {}, ""},
        // Text written inside the picture group is not text.
        {"{\\rtf1{\\pict\\pngblip{\\*\\blipuid 0011}\\par 41 zz}}", {"png:A:0x0"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rtf);
        const Document d = parse(c.rtf);
        EXPECT_EQ(pictures(d), c.pictures);
        EXPECT_EQ(texts(d), c.text);
    }
}

TEST(RtfParse, PictureRunStandsAloneInItsParagraphAndCell) {
    // The text before and after the picture has the same format, so only the picture keeps "ab"
    // and "cd" from joining into one run.
    const Document d = parse("{\\rtf1 ab{\\pict\\pngblip 41}cd\\par"
                             "\\trowd\\cellx1000\\intbl x{\\pict\\pngblip 42}\\cell\\row}");
    ASSERT_GE(d.paragraphs.size(), 1u);
    const auto& runs = d.paragraphs[0].runs;
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].text, "ab");
    EXPECT_TRUE(runs[1].picture);
    EXPECT_EQ(runs[2].text, "cd");  // the text after the picture is a run of its own
    // The block list holds the paragraph first and then the table made from the row.
    ASSERT_EQ(d.blocks.size(), 2u);
    const Table& t = std::get<Table>(d.blocks[1]);
    // at() throws when a row, cell or paragraph is missing, which fails the test instead of
    // reading past the end.
    const auto& cellRuns = t.rows.at(0).cells.at(0).paragraphs.at(0).runs;
    ASSERT_EQ(cellRuns.size(), 2u);
    ASSERT_TRUE(cellRuns[1].picture);
    EXPECT_EQ(cellRuns[1].picture->data, "B");
}

TEST(RtfParse, OversizedPictureIsDropped) {
    // The picture is one byte over the limit. \bin is used because it takes one character per
    // byte, where hex would need two.
    std::string rtf = "{\\rtf1 a{\\pict\\pngblip\\bin" + std::to_string(kMaxPictureBytes + 1) + " ";
    rtf.append(kMaxPictureBytes + 1, 'x');
    rtf += "}b}";
    const Document d = parse(rtf);
    EXPECT_TRUE(pictures(d).empty());
    // The data is dropped but still has to be read past: if the reader lost its place, the x's
    // would turn up as text or "b" would be missing.
    EXPECT_EQ(texts(d), "ab");
}

TEST(RtfParse, MalformedAndHostileInput) {
    // The input is a std::string here because some cases are put together at run time.
    struct Case { std::string rtf; const char* text; };
    // Input may end in the middle of an escape or a control word; what was read before stays and
    // the broken piece adds nothing. The case with 100000 opening braces would exhaust the stack
    // of a reader that calls itself for each group. Its "x" lies too deep and is dropped, while
    // "b" after the closing braces is kept, so the depth must still be counted down correctly.
    const Case cases[] = {
        {"{\\rtf1 a}}}b", "a"},       // reading stops at the document's end
        {"}}{\\rtf1 a", "a"},         // stray closers, no end
        {"plain text", "plain text"},
        {"{\\rtf1 a\\", "a"},
        {"{\\rtf1 a\\'4", "a"},  // \'04 is a control character
        {"{\\rtf1 a\\u", "a"},
        {"{\\rtf1 a\\-\\verylongcontrolwordthatgoesonforeverandeverandever b}", "ab"},
        {"{\\rtf1 a" + std::string(100000, '{') + "\\b x" + std::string(100000, '}') + "b}", "ab"},
    };
    for (const Case& c : cases) {
        // Shortened because one of the inputs is some 200000 characters long.
        SCOPED_TRACE(c.rtf.substr(0, 40));
        EXPECT_EQ(bodyText(c.rtf), c.text);
    }
    // Groups past the depth limit are dropped whole: their formatting does not leak.
    const Document d = parse("{\\rtf1 a" + std::string(300, '{') + "\\b x" + std::string(300, '}') + "b}");
    // One run means that "a" and "b" have the same format: had the \b from the dropped groups
    // leaked out, "b" would stand in a bold run of its own.
    ASSERT_EQ(d.paragraphs.at(0).runs.size(), 1u);
    EXPECT_FALSE(d.paragraphs[0].runs[0].format.bold);
}


TEST(RtfParse, IndentsSpacingTabsAndLists) {
    // All the measures are in twips. Each \tqr, \tqc or \tqdec sets the kind of the \tx after it,
    // and a plain \tx is a left stop. \pntext holds the bullet or number already written out for
    // readers without lists, and the \pn group says what kind of list it is.
    const Document d = parse(
        "{\\rtf1 \\pard\\li720\\ri360\\fi-360\\sb120\\sa240\\tx1000\\tqr\\tx3000\\tqc\\tx4000\\tqdec\\tx5000 a\\par"
        " still\\par"
        "\\pard{\\pntext \\'95\\tab}{\\*\\pn\\pnlvlblt\\pnindent360{\\pntxtb\\'95}}one\\par"
        "\\pard{\\pntext 1.\\tab}{\\*\\pn\\pnlvlbody\\pndec{\\pntxta .}}two\\par"
        "\\pard plain\\par}");
    // The failure message shows the paragraphs found, as a wrong count alone would not tell where
    // the text was split.
    ASSERT_EQ(d.paragraphs.size(), 5u) << texts(d);
    const Paragraph& a = d.paragraphs[0];
    // The values stay in twips as written; turning them into pixels is left to the layout.
    EXPECT_EQ(a.leftIndent, 720);
    EXPECT_EQ(a.rightIndent, 360);
    EXPECT_EQ(a.firstIndent, -360);
    EXPECT_EQ(a.spaceBefore, 120);
    EXPECT_EQ(a.spaceAfter, 240);
    EXPECT_EQ(a.tabs, (std::vector<TabStop>{{1000, TabStop::Left}, {3000, TabStop::Right}, {4000, TabStop::Center},
                                            {5000, TabStop::Decimal}}));
    // Paragraph properties stay until \pard.
    EXPECT_EQ(d.paragraphs[1].leftIndent, 720);
    EXPECT_EQ(d.paragraphs[1].tabs.size(), 4u);
    // The list's own text is not read as body text.
    EXPECT_EQ(d.paragraphs[2].text(), "one");
    EXPECT_EQ(d.paragraphs[2].list, ListStyle::Bullet);
    EXPECT_EQ(d.paragraphs[3].text(), "two");
    EXPECT_EQ(d.paragraphs[3].list, ListStyle::Decimal);
    EXPECT_EQ(d.paragraphs[4].list, ListStyle::None);
    // \pard clears the indents and tab stops along with the list.
    EXPECT_EQ(d.paragraphs[4].leftIndent, 0);
    EXPECT_TRUE(d.paragraphs[4].tabs.empty());

    // More tab stops than kept; a \pn outside body text does nothing.
    std::string many = "{\\rtf1 {\\fonttbl{\\*\\pn\\pnlvlblt}}";
    // Writes 40 stops from 100 to 4000 twips, so the cap is tested only as long as kMaxTabs is
    // below 40.
    for (int i = 0; i < 40; ++i) many += "\\tx" + std::to_string(100 * (i + 1));
    const Document m = parse(many + " x}");
    EXPECT_EQ(m.paragraphs[0].tabs.size(), kMaxTabs);
    // The \pn sits in the font table, outside body text, and must not turn the first paragraph
    // into a bullet.
    EXPECT_EQ(m.paragraphs[0].list, ListStyle::None);
}


// Lists as current word processors write them: a list table, overrides that
// \ls numbers refer to, and the bullet's own text in \listtext. The file is
// data/lists.html converted by LibreOffice:
//   soffice --headless --convert-to 'rtf:Rich Text Format' lists.html
TEST(RtfParse, ListTablesGiveTheParagraphsTheirLists) {
    // Opened as binary so that line ends and bytes outside ASCII reach the parser unchanged.
    std::ifstream in(std::string(KAVRO_SOURCE_DIR) + "/platform/rtf/tests/data/lists.rtf", std::ios::binary);
    // The extra parentheses round the first iterator are needed: without them the line would
    // declare a function.
    const std::string rtf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that cannot be opened reads as an empty string. Stopping here shows that as the cause
    // instead of a puzzling list mismatch below.
    ASSERT_FALSE(rtf.empty());
    const Document d = parse(rtf);
    // Empty paragraphs are passed over, so the comparison does not depend on any that the file
    // holds between the lists.
    std::vector<std::pair<std::string, ListStyle>> got;
    for (const Paragraph& p : d.paragraphs)
        if (!p.text().empty()) got.emplace_back(p.text(), p.list);
    EXPECT_EQ(got, (std::vector<std::pair<std::string, ListStyle>>{
                       {"one", ListStyle::Bullet}, {"two", ListStyle::Bullet}, {"three", ListStyle::Decimal},
                       {"plain", ListStyle::None}}));

    // Levels, a format without numbers, and an \ls of no list.
    const Document l = parse(
        "{\\rtf1{\\*\\listtable{\\list{\\listlevel\\levelnfc0}{\\listlevel\\levelnfc23}{\\listlevel\\levelnfc255}\\listid7}}"
        "{\\listoverridetable{\\listoverride\\listid7\\ls4}}"
        "\\pard\\ls4 a\\par\\pard\\ls4\\ilvl1 b\\par\\pard\\ilvl2\\ls4 c\\par\\pard\\ls9 d\\par\\pard e\\par}");
    // \ls4 leads through the override to list 7, and \ilvl picks the level, 0 when absent. Level 0
    // with number format 0 is decimal, level 1 with 23 a bullet, level 2 with 255 no list at all.
    // \ilvl may come before or after \ls, as "c" shows. \ls9 has no override, yet the paragraph
    // still counts as a bullet, and \pard without \ls ends the list.
    std::vector<ListStyle> lists;
    for (const Paragraph& p : l.paragraphs) lists.push_back(p.list);
    EXPECT_EQ(lists, (std::vector<ListStyle>{ListStyle::Decimal, ListStyle::Bullet, ListStyle::None, ListStyle::Bullet,
                                             ListStyle::None}));
    // The words of the list tables must not run into the first paragraph.
    EXPECT_EQ(l.paragraphs.at(0).text(), "a");
}

}  // namespace
}  // namespace kavro::rtf
