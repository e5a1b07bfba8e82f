// The pattern editor's logic: the preferences it borrows, its status texts,
// typed sizes, the resized picture and the way an edit reaches the file.
#include <gtest/gtest.h>

#include <QImage>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "platform/testsupport/temp_folder.h"
#include "rastereditor/drawing/linetypes.h"
#include "rastereditor/drawing/preferences.h"
#include "rastereditor/pattern/patternedit.h"

using namespace kavro;
using namespace kavro::rpattern;

namespace patternedit_test_detail {

// Rows of '#' (set) and '.' (white) as a 24-bit picture.
QImage Picture(std::initializer_list<const char*> rows) {
    // The first row sets the width for all, so the list must not be empty and no row may be
    // shorter than the first. An 'r' gives pure red, a pixel that is neither black nor white.
    const int w = static_cast<int>(std::strlen(*rows.begin())), h = static_cast<int>(rows.size());
    QImage img(w, h, QImage::Format_RGB888);
    int y = 0;
    for (const char* r : rows) {
        for (int x = 0; x < w; ++x) img.setPixel(x, y, r[x] == '#' ? qRgb(0, 0, 0) : r[x] == 'r' ? qRgb(255, 0, 0) : qRgb(255, 255, 255));
        ++y;
    }
    return img;
}

// Reads a picture back as text with a line break after every row. Anything but pure white becomes
// '#', so a red pixel from Picture comes back as '#' and not as 'r'.
std::string Rows(const QImage& img) {
    std::string s;
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) s += (img.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF ? '.' : '#';
        s += '\n';
    }
    return s;
}

}  // namespace patternedit_test_detail

using namespace patternedit_test_detail;

// Every field the constructor overwrites first gets a value different from the borrowed one, so a
// field left out of the saving or the restoring shows up in the last block of checks. The inner
// scope sets the moment of the destructor.
TEST(PatternPreferences, PaintsInBlackAndGivesTheOldStylesBack) {
    rdraw::TSGPreferences prefs;
    prefs.DefaultPen.Style = 3;
    prefs.DefaultPen.Color = 0x0000FF;
    prefs.DefaultPen.Width = 2.5;
    prefs.DefaultBrush.Style = 4;
    prefs.DefaultBrush.Color = 0x00FF00;
    prefs.DefaultFont.Color = 0x123456;
    prefs.DefaultFont.Style = 3;
    prefs.DefaultFont.Size = 22;
    std::string order;
    prefs.DefaultBrush.OnChange = [&] { order += 'b'; };
    prefs.DefaultPen.OnChange = [&] { order += 'p'; };
    {
        PatternPreferences borrowed(prefs);
        EXPECT_EQ(prefs.DefaultPen.Style, 1);
        EXPECT_EQ(prefs.DefaultPen.Color, 0u);
        EXPECT_EQ(prefs.DefaultPen.Width, 0);
        EXPECT_EQ(prefs.DefaultBrush.Style, 1);
        EXPECT_EQ(prefs.DefaultBrush.Color, 0u);
        EXPECT_EQ(prefs.DefaultFont.Color, 0u);
        EXPECT_EQ(prefs.DefaultFont.Style, 0);
        EXPECT_EQ(prefs.DefaultFont.Size, 10);
        borrowed.SetPenWhite(true);
        borrowed.SetBrushWhite(true);
        EXPECT_EQ(prefs.DefaultPen.Color, 0xFFFFFFu);
        EXPECT_EQ(prefs.DefaultBrush.Color, 0xFFFFFFu);
        // Drops the notifications recorded while the defaults were borrowed, so the string
        // afterwards holds those of the destructor alone.
        order.clear();
    }
    // Assigned back brush first, each with its notification.
    EXPECT_EQ(order, "bp");
    EXPECT_EQ(prefs.DefaultPen.Style, 3);
    EXPECT_EQ(prefs.DefaultPen.Color, 0x0000FFu);
    EXPECT_EQ(prefs.DefaultPen.Width, 2.5);
    EXPECT_EQ(prefs.DefaultBrush.Style, 4);
    EXPECT_EQ(prefs.DefaultBrush.Color, 0x00FF00u);
    EXPECT_EQ(prefs.DefaultFont.Color, 0x123456u);
    EXPECT_EQ(prefs.DefaultFont.Style, 3);
    EXPECT_EQ(prefs.DefaultFont.Size, 22);
}

// Negative coordinates tell truncation from rounding down: -5.9 has to give -5, where floor would
// give -6. The two SizeText calls differ in the case of the x.
TEST(PatternTexts, StatusPanels) {
    EXPECT_EQ(PointerText(12.9, 3.2), "(12, 3)");
    EXPECT_EQ(PointerText(-0.7, -5.9), "(0, -5)");
    EXPECT_EQ(SizeText(300, 300, false), "300 x 300");
    EXPECT_EQ(SizeText(8, 3, true), "8 X 3");
    EXPECT_EQ(SelectionText(QPoint(2, 1), 4, 5), "Origin : (2, 1); Size (4 x 5)");
}

TEST(PatternTexts, TypedSides) {
    struct Case {
        const char* text;
        int value;  // 0: refused
    } cases[] = {{"12", 12}, {" 7 ", 7}, {"12.9", 12}, {"3,5", 3}, {"+4", 4}, {"1", 1}, {"4096", 4096},
                 {"", 0},    {"abc", 0}, {"12a", 0},  {"0", 0},   {"0.9", 0}, {"-3", 0},  {"4097", 0},
                 {"1e9", 0}, {"nan", 0}, {"inf", 0}};
    // Value and message must agree in every case: a refused text has value 0 and a message, an
    // accepted one a value and no message. 4096 and 4097 lie on either side of kMaxPatternSide,
    // and "0.9" is a valid number refused because it truncates to 0.
    for (const Case& c : cases) {
        const SideValue v = ParsePatternSide(c.text);
        EXPECT_EQ(v.value, c.value) << c.text;
        EXPECT_EQ(v.error.empty(), c.value != 0) << c.text;
    }
    EXPECT_NE(ParsePatternSide("abc").error.find("nie jest liczbą"), std::string::npos);
}

// The red pixel at (2, 0) shows that the test is "not white" and not "black": it ends up set in
// the results that reach column 2.
TEST(PatternResize, KeepsTheUpperLeftPixelsInTwoColours) {
    const QImage old = Picture({"#.r#", "..#.", "#..#"});
    struct Case {
        int w, h;
        const char* rows;
    } cases[] = {
        {6, 4, "#.##..\n..#...\n#..#..\n......\n"},  // larger: white added right and below
        {2, 3, "#.\n..\n#.\n"},                      // narrower: cut on the right
        {4, 1, "#.##\n"},                            // lower: cut at the bottom
    };
    for (const Case& c : cases) {
        const QImage r = ResizedPattern(old, c.w, c.h);
        EXPECT_EQ(r.format(), QImage::Format_Mono);
        EXPECT_EQ(r.size(), QSize(c.w, c.h));
        EXPECT_EQ(Rows(r), c.rows) << c.w << "x" << c.h;
    }
}

class PatternStore : public kavro::testing::TempFolderTest {};

// Covers the refusal of a missing index, an edit read back from disk, and a picture that goes
// through rendering and storing without change.
TEST_F(PatternStore, TheEditReachesTheLineTypeAndItsFile) {
    rdraw::TSGRasterLineTypes list;
    list.FileName = path("rlinetypes.sgr");
    list.AddFromBitmap(Picture({"########"}), "Solid");
    list.AddFromBitmap(Picture({"##..##..", "........", "#.#.#.#."}), "");
    // Index 2 is one past the two entries. The refusal has to come before any write, hence the
    // check that no file exists yet.
    EXPECT_FALSE(StoreEditedLineType(list, 2, Picture({"#"})));
    EXPECT_FALSE(std::filesystem::exists(list.FileName));

    ASSERT_TRUE(StoreEditedLineType(list, 1, Picture({"###.....", "........", "#......."})));
    // A second list reads the file, so the checks below see what was written and not what the
    // first list still holds in memory.
    rdraw::TSGRasterLineTypes back;
    back.FileName = list.FileName;
    back.LoadFromFile();
    ASSERT_EQ(back.Count(), 2);
    // The type was added with an empty name; at index 1 it comes back with this generated one.
    EXPECT_EQ(back.GetItem(1)->Name, "Dash Pattern 1");
    // The blank middle row has to survive, since it keeps the distance between the two drawn rows.
    EXPECT_EQ(Rows(rdraw::RenderLineTypeBitmap(*back.GetItem(1))), "###.....\n........\n#.......\n");
    // The solid row stays one solid row.
    ASSERT_TRUE(StoreEditedLineType(list, 0, rdraw::RenderLineTypeBitmap(*list.GetItem(0))));
    back.LoadFromFile();
    // A fully set row must be recognised as solid again, not split into runs, and must stay on the
    // line itself at offset 0.
    ASSERT_EQ(back.GetItem(0)->Patterns.size(), 1u);
    EXPECT_TRUE(back.GetItem(0)->Patterns[0]->Solid);
    EXPECT_EQ(back.GetItem(0)->Patterns[0]->Offset, 0);
}

// The failed write has to surface as an exception through StoreEditedLineType and leave the bytes
// on disk as they were.
TEST_F(PatternStore, AFileThatCannotBeWrittenKeepsTheOldOne) {
    rdraw::TSGRasterLineTypes list;
    list.FileName = path("rlinetypes.sgr");
    list.AddFromBitmap(Picture({"##.."}), "");
    list.SaveToFile();
    const std::string before = read(list.FileName);
    // The temporary file cannot be made in a folder without write access.
    std::filesystem::permissions(path(""), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    // Permission bits do not bind root, so the failure cannot be provoked there and the test is
    // skipped.
    if (::access(path("").c_str(), W_OK) == 0) GTEST_SKIP() << "the folder stays writable (root)";
    EXPECT_THROW(StoreEditedLineType(list, 0, Picture({"#..."})), std::exception);
    // Write access returns before the fixture ends, since a folder without it does not let its
    // files be removed.
    std::filesystem::permissions(path(""), std::filesystem::perms::owner_all);
    EXPECT_EQ(read(list.FileName), before);
}
