// The style windows' decisions without their widgets.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/gdi/fontmap.h"
#include "platform/testsupport/qt_widgets_environment.h"
#include "platform/testsupport/temp_folder.h"
#include "rastereditor/drawing/linetypes.h"
#include "rastereditor/drawing/transformer.h"
#include "rastereditor/stylewin/ownerdraw.h"
#include "platform/ui/ui.h"
#include "rastereditor/stylewin/stylelogic.h"

using namespace kavro;
using namespace kavro::stylewin;

namespace stylelogic_test_detail {

// A picture of `rows` text rows, '#' black, anything else white.
QImage Picture(const std::vector<std::string>& rows) {
    // The width comes from the first row, so there must be at least one row and no later one may
    // be shorter.
    QImage im(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()), QImage::Format_RGB32);
    for (int y = 0; y < im.height(); ++y)
        for (int x = 0; x < im.width(); ++x)
            im.setPixel(x, y, rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] == '#' ? qRgb(0, 0, 0)
                                                                                                    : qRgb(255, 255, 255));
    return im;
}

// The program's line types in a scratch folder, empty at the start and the end.
class LineTypeButtons : public kavro::testing::TempFolderTest {
public:
    // The base comes first because path() lies in the folder it prepares. The list belongs to the
    // whole program and may hold entries from an earlier test, so it is emptied before the test
    // adds its own.
    void SetUp() override {
        TempFolderTest::SetUp();
        types().Clear();
        types().FileName = path(rdraw::kLineTypeFileName);
    }
    // The reverse order of SetUp: the list outlives the test, so it must let go of its entries and
    // of the file name before the folder goes. A name left behind would make a later save aim at a
    // removed folder.
    void TearDown() override {
        types().Clear();
        types().FileName.clear();
        TempFolderTest::TearDown();
    }
    static rdraw::TSGRasterLineTypes& types() { return rdraw::SGRasterLineTypes(); }
    // What the file holds now.
    int CountInFile() const {
        // A second list object reads the file, so the count comes from the disk and not from the
        // shared list in memory.
        rdraw::TSGRasterLineTypes read;
        read.FileName = path(rdraw::kLineTypeFileName);
        read.LoadFromFile();
        return read.Count();
    }
};

}  // namespace stylelogic_test_detail

using namespace stylelogic_test_detail;

// The cases take both ends of each range, 1 and 7, 8 and 14, 17 and 104, and the three styles
// outside them. A range moved by one in BrushButtonsFor fails here. 104 is the last style,
// kBrushStyleCount - 1.
TEST(BrushButtons, FollowTheStyleGroups) {
    struct Case {
        int style;
        bool color, mid, to, dontUse, transparent, define;
        const char* colorCaption;
        const char* toCaption;
    };
    const Case cases[] = {
        {0, false, false, false, false, false, false, "", ""},
        {15, false, false, false, false, false, false, "", ""},
        {16, false, false, false, false, false, true, "", ""},
        {1, true, false, false, false, false, false, "me_color", ""},
        {7, true, false, false, false, false, false, "me_color", ""},
        {8, true, true, true, true, false, false, "me_from_color", "me_to_color"},
        {14, true, true, true, true, false, false, "me_from_color", "me_to_color"},
        {17, true, false, true, false, true, false, "me_fore_color", "me_back_color"},
        {104, true, false, true, false, true, false, "me_fore_color", "me_back_color"},
    };
    for (const Case& c : cases) {
        const BrushButtons b = BrushButtonsFor(c.style);
        // The style is streamed into each check, since the loop would otherwise not tell which row
        // failed.
        EXPECT_EQ(b.Color, c.color) << c.style;
        EXPECT_EQ(b.MidColor, c.mid) << c.style;
        EXPECT_EQ(b.ToColor, c.to) << c.style;
        EXPECT_EQ(b.DontUse, c.dontUse) << c.style;
        EXPECT_EQ(b.Transparent, c.transparent) << c.style;
        EXPECT_EQ(b.Define, c.define) << c.style;
        EXPECT_EQ(b.ColorCaption, c.colorCaption) << c.style;
        EXPECT_EQ(b.ToColorCaption, c.toCaption) << c.style;
    }
}

// Whole means that the entire text has to be the number, not that it must be an integer: 2.5 is
// taken and 2.5x is not.
TEST(TypedNumbers, OnlyWholeNumbersAreTaken) {
    struct Case {
        const char* text;
        std::optional<double> value;
    };
    // Each text reaches another step of ParseNumber: the trimming, the comma, the skipped plus,
    // the empty check, the leftover rest, the range error, the finite check and the second minus.
    const Case cases[] = {{"2.5", 2.5},  {" 3 ", 3.0},        {"1,5", 1.5},         {"-0.25", -0.25},
                          {"+4", 4.0},   {"", std::nullopt},  {"   ", std::nullopt}, {"abc", std::nullopt},
                          {"2.5x", std::nullopt}, {"1e400", std::nullopt}, {"nan", std::nullopt}, {"--1", std::nullopt}};
    for (const Case& c : cases) EXPECT_EQ(ParseNumber(c.text), c.value) << c.text;
    // Sizes: integers as typed, another number 8 points, a text nothing.
    EXPECT_EQ(SizeInPoints("12"), 12);
    EXPECT_EQ(SizeInPoints(" 36 "), 36);
    // The integer read stops at the point, ParseNumber accepts the text, and so the fixed 8 comes
    // out rather than 10 or 11.
    EXPECT_EQ(SizeInPoints("10.5"), 8);
    EXPECT_EQ(SizeInPoints("abc"), std::nullopt);
    EXPECT_EQ(SizeInPoints(""), std::nullopt);
    // Shown numbers read back as themselves.
    for (double v : {0.1, 2.7, -1.0 / 3, 1e-7, 0.0}) EXPECT_EQ(ParseNumber(ShortestDecimal(v)), v) << v;
    EXPECT_EQ(ShortestDecimal(2.5), "2.5");
    // 2.5 lies halfway and goes to the even 2, where ordinary rounding would give 3. The next
    // three show plain rounding and the clamp at both ends of the list.
    EXPECT_EQ(WidthItemOf(2.5), 2);
    EXPECT_EQ(WidthItemOf(2.7), 3);
    EXPECT_EQ(WidthItemOf(-1), 0);
    EXPECT_EQ(WidthItemOf(1e9), kWidthItems - 1);
}

// The order of the two assignments cannot be seen in the final values, so it is read from the
// change notices.
TEST(ApplyToPreferences, ThePageInFrontGoesLastAndTheirOwnStylesStayWhole) {
    rdraw::TSGPreferences prefs;
    std::vector<std::string> order;
    // Each notice adds one word, so the comparisons below also prove that pen and brush are each
    // assigned just once a call.
    prefs.DefaultPen.OnChange = [&] { order.push_back("pen"); };
    prefs.DefaultBrush.OnChange = [&] { order.push_back("brush"); };
    rdraw::TSGPen pen;
    pen.Style = 3;
    pen.Width = 2.5;
    rdraw::TSGBrush brush;
    brush.Style = 4;
    brush.Color2 = rdraw::kNoColour;
    ApplyToPreferences(&pen, &brush, true, prefs);
    EXPECT_EQ(order, (std::vector<std::string>{"pen", "brush"}));
    order.clear();
    ApplyToPreferences(&pen, &brush, false, prefs);
    EXPECT_EQ(order, (std::vector<std::string>{"brush", "pen"}));
    EXPECT_EQ(prefs.DefaultPen.Style, 3);
    EXPECT_EQ(prefs.DefaultPen.Width, 2.5);
    EXPECT_EQ(prefs.DefaultBrush.Style, 4);
    // Absent ones change nothing; the preferences' own styles keep their bitmap.
    order.clear();
    // With no pen and no brush there is nothing to assign, and not even an empty notice may come.
    ApplyToPreferences(nullptr, nullptr, true, prefs);
    EXPECT_TRUE(order.empty());
    // The bitmap is what a copy of the brush onto itself could lose, so it serves as the witness
    // that the copy is skipped.
    prefs.DefaultBrush.GetBitmap().bmp = "BM-bytes";
    ApplyToPreferences(&prefs.DefaultPen, &prefs.DefaultBrush, false, prefs);
    ASSERT_TRUE(prefs.DefaultBrush.HasBitmap());
    EXPECT_EQ(prefs.DefaultBrush.Bitmap->bmp, "BM-bytes");
}

// Goes through one element in sequence: read, apply, apply with a fractional size, then a refusal.
// Each part starts from what the one before left in `text` and `c`.
TEST(TextControls, ReadAndApplyKeepAlignmentAndConvertPoints) {
    rdraw::TSGImageGraphicsTransformer t(false);
    t.SetDeviceRect(0, 0, 399, 299);
    // 800 world units lie over 400 pixels, so the expected sizes are taken from the transformer
    // and not written as plain points.
    t.SetWorldWindow(0, 800, 0, 600);
    rdraw::TSGText text(rdraw::TSGPoint{10, 10}, t.PointsToWorld(10), 20, 40, "Dz 12");
    text.HorzAlign = 2;
    text.VertAlign = 7;  // anything else reads as the bottom
    text.Font.Name = "Liberation Serif";
    // Italic plus a bit without a button; the 8 has to come through the apply further down
    // unchanged.
    text.Font.Style = 2 | 8;
    TextControls c = ReadTextControls(text, t);
    EXPECT_EQ(c.Horz, 2);
    EXPECT_EQ(c.Vert, 2);
    // The 10 points went to world units and back, and ShortestDecimal would show any drift as a
    // long fraction, so the conversion must return exactly 10.
    EXPECT_EQ(c.Size, "10");
    EXPECT_FALSE(c.Bold);
    EXPECT_TRUE(c.Italic);
    EXPECT_EQ(c.Face, "Liberation Serif");

    c.Size = "12";
    c.Bold = true;
    // The break between the words belongs to the text and stays; the run of three characters at
    // the end goes.
    c.Text = "dwie\r\nlinie\r\n\n";
    ASSERT_TRUE(ApplyTextControls(text, c, t));
    EXPECT_DOUBLE_EQ(text.Font.Size, t.PointsToWorld(12));
    EXPECT_EQ(text.Text, "dwie\r\nlinie");
    EXPECT_EQ(text.HorzAlign, 2);
    // The 7 set above was read as bottom, so applying writes the plain value 2 in its place.
    EXPECT_EQ(text.VertAlign, 2);
    // Bold and italic from the buttons; strike-out, which no button shows, stays.
    EXPECT_EQ(text.Font.Style, 1 | 2 | 8);

    c.Size = "10.5";
    ASSERT_TRUE(ApplyTextControls(text, c, t));
    EXPECT_DOUBLE_EQ(text.Font.Size, t.PointsToWorld(8));
    // Size and text are both changed in the controls before the refusal, so either would betray a
    // partial write.
    const double before = text.Font.Size;
    c.Size = "duży";
    c.Text = "inny";
    EXPECT_FALSE(ApplyTextControls(text, c, t));
    EXPECT_EQ(text.Font.Size, before);
    EXPECT_EQ(text.Text, "dwie\r\nlinie");
}

// Depends on the fonts of the running environment: Liberation Sans has to be installed under its
// own name.
TEST(FontLists, OfferTheInstalledFamiliesOfTheFontTableOnce) {
    const QStringList families = OfferedFontFamilies();
    ASSERT_FALSE(families.isEmpty());
    EXPECT_TRUE(families.contains("Liberation Sans"));
    EXPECT_FALSE(families.contains("sans-serif"));
    // Arial is a face that another family stands in for here, so it is no entry of its own.
    EXPECT_FALSE(families.contains("Arial"));
    QStringList sorted = families;
    // Sorting a copy and removing its repeats must change nothing; that one comparison covers both
    // the order and the uniqueness.
    sorted.sort();
    sorted.removeDuplicates();
    EXPECT_EQ(sorted, families);
    for (const QString& f : families) {
        const std::optional<std::string> installed = gdi::installedFamily(f.toStdString());
        EXPECT_TRUE(installed && *installed == f.toStdString()) << f.toStdString();
    }
    // A face shows as itself, else as the family that draws it.
    const QStringList list{"DejaVu Sans", "Liberation Sans", "Liberation Serif"};
    EXPECT_EQ(FontEntryFor(list, "Liberation Serif"), 2);
    EXPECT_EQ(FontEntryFor(list, "Times New Roman"), 2);
    EXPECT_EQ(FontEntryFor(list, "Arial CE"), 1);
    EXPECT_EQ(FontEntryFor(list, "Nieznany krój"), 1);
    EXPECT_EQ(FontEntryFor(QStringList{"DejaVu Sans"}, "Arial"), -1);
}

// Checks single pixels of the drawn items. The points are chosen from the 60 by 28 size, where the
// outline runs from (4,4) to (55,23).
TEST(BrushItems, LabelsAndFillFollowTheStyle) {
    EXPECT_EQ(BrushItemLabel(0, false), "me_none");
    EXPECT_EQ(BrushItemLabel(16, false), "me_bmp");
    EXPECT_EQ(BrushItemLabel(16, true), "");
    EXPECT_EQ(BrushItemLabel(4, false), "");

    // Equal channels, so the grey reads the same as a gdi colour and as a QRgb; the red below does
    // not, having its red in the low byte.
    constexpr gdi::Colour kBack = 0xE0E0E0;
    rdraw::TSGBrush swatches;
    swatches.Color = 0x0000FF;  // red
    const QSize size(60, 28);
    const QImage solid = BrushStyleItem(1, size, kBack, swatches);
    const QImage none = BrushStyleItem(0, size, kBack, swatches);
    const QImage hatched = BrushStyleItem(4, size, kBack, swatches);
    // The black outline 4 pixels in; the fill inside it; the margin stays.
    EXPECT_EQ(solid.pixel(4, 14) & 0xFFFFFF, 0x000000u);
    EXPECT_EQ(solid.pixel(2, 14), QColor(0xE0, 0xE0, 0xE0).rgb());
    EXPECT_EQ(solid.pixel(30, 6), qRgb(255, 0, 0));
    // Inside the outline, so the background here proves that style 0 fills nothing.
    EXPECT_EQ(none.pixel(10, 6), QColor(0xE0, 0xE0, 0xE0).rgb());
    // A hatch: both the colour and the ground inside.
    int red = 0, ground = 0;
    for (int y = 6; y < 22; ++y)
        for (int x = 6; x < 54; ++x) {
            // The comparisons count as 0 or 1. The loops cover 48 by 16 pixels, 768 in all, clear
            // of the outline.
            red += hatched.pixel(x, y) == qRgb(255, 0, 0);
            ground += hatched.pixel(x, y) != qRgb(255, 0, 0);
        }
    // The pair catches both failures: a solid fill would give 768 red and no ground, a missing
    // fill no red at all. The exact share depends on the hatch and is left open.
    EXPECT_GT(red, 20);
    EXPECT_GT(ground, red);
    // Style 16 tiles the bitmap when there is one, else shows only its label.
    rdraw::TSGBrush withBitmap = swatches;
    QImage tile(4, 4, QImage::Format_RGB32);
    tile.fill(qRgb(0, 128, 0));
    {
        // The brush keeps its bitmap as the bytes of a BMP file, so the tile is written through a
        // buffer in that format.
        QByteArray bytes;
        QBuffer buf(&bytes);
        buf.open(QIODevice::WriteOnly);
        tile.save(&buf, "BMP");
        withBitmap.GetBitmap().bmp.assign(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    }
    // The tile has a single colour, so the pixel does not depend on where the tiling starts.
    EXPECT_EQ(BrushStyleItem(16, size, kBack, withBitmap).pixel(8, 8), qRgb(0, 128, 0));
    EXPECT_NE(BrushStyleItem(16, size, kBack, swatches).pixel(8, 8), qRgb(0, 128, 0));
}

TEST_F(LineTypeButtons, DeleteAsksFirstAndLeavesTheBuiltInStylesAlone) {
    // Added straight to the list, without the saving that AddLineTypeFromBitmap does. They become
    // items 7 and 8.
    types().AddFromBitmap(Picture({"##..##.."}), {});
    types().AddFromBitmap(Picture({"###.", "#.#."}), {});
    int asked = 0;
    // The comma counts the question and then gives the answer.
    const auto no = [&] { return ++asked, false; };
    const auto yes = [&] { return ++asked, true; };
    for (int builtIn : {-1, 0, 6}) EXPECT_FALSE(DeleteLineTypeItem(builtIn, yes)) << builtIn;
    EXPECT_FALSE(DeleteLineTypeItem(9, yes));  // past the list
    // Neither the built-in items nor the one past the end may lead to a question, although `yes`
    // would have agreed.
    EXPECT_EQ(asked, 0);
    EXPECT_FALSE(DeleteLineTypeItem(7, no));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(types().Count(), 2);
    EXPECT_TRUE(DeleteLineTypeItem(7, yes));
    ASSERT_EQ(types().Count(), 1);
    // The names were given when the types were added, so the one left keeps its 1 after moving to
    // entry 0. That shows that the first was removed.
    EXPECT_EQ(types().GetItem(0)->Name, "Dash Pattern 1");
    // The first change creates the file.
    EXPECT_EQ(CountInFile(), 1);
}

// The first picture is named with 0 because the list was still empty, the second with 1.
TEST_F(LineTypeButtons, AddedLineTypesAreNamedByTheCountAndSaved) {
    // A null picture is turned down before the list is touched, hence no file either.
    EXPECT_FALSE(AddLineTypeFromBitmap(QImage()));
    EXPECT_FALSE(std::filesystem::exists(path(rdraw::kLineTypeFileName)));
    ASSERT_TRUE(AddLineTypeFromBitmap(Picture({"##.."})));
    ASSERT_TRUE(AddLineTypeFromBitmap(Picture({"#...", "####", "#..."})));
    ASSERT_EQ(types().Count(), 2);
    EXPECT_EQ(types().GetItem(0)->Name, "Dash Pattern 0");
    EXPECT_EQ(types().GetItem(1)->Name, "Dash Pattern 1");
    // Seven built-in styles and the two just added.
    EXPECT_EQ(PenStyleItemCount(), 9);
    EXPECT_EQ(CountInFile(), 2);
    // Without a file name nothing is written.
    types().FileName.clear();
    std::filesystem::remove(path(rdraw::kLineTypeFileName));
    ASSERT_TRUE(AddLineTypeFromBitmap(Picture({"#."})));
    EXPECT_FALSE(std::filesystem::exists(path(rdraw::kLineTypeFileName)));
}

// Follows one line type through a refused item, a discarded edit and a kept one.
TEST_F(LineTypeButtons, EditTakesTheEditedPictureOnlyWhenKept) {
    types().AddFromBitmap(Picture({"##.."}), {});
    int edits = 0;
    // Pixel 2 painted black: the dash grows into the gap.
    const auto paint = [&](QImage& p) {
        ++edits;
        EXPECT_EQ(p.size(), QSize(4, 1));
        // With a colour table setPixel takes an index, without one a colour, so the edit works for
        // either form of the rendered picture.
        p.setPixel(2, 0, p.colorCount() ? 1u : qRgb(0, 0, 0));
        return true;
    };
    // Item 3 is a built-in style and has no line type to edit, so the editor must not even be
    // called.
    EXPECT_FALSE(EditLineTypeItem(3, paint));
    EXPECT_EQ(edits, 0);
    // Thrown away: the line type stays and no file is written.
    EXPECT_FALSE(EditLineTypeItem(7, [](QImage& p) {
        // The picture is altered before the edit is declined, which shows that the changes stay in
        // the copy.
        p.fill(0);
        return false;
    }));
    const rdraw::TSGDashPattern& row = *types().GetItem(0)->Patterns[0];
    // "##.." is a dash of 2 and a gap of 2. With pixel 2 painted it becomes "###.", runs of 3 and
    // 1.
    ASSERT_EQ(row.Runs.Count(), 2);
    EXPECT_EQ(row.Runs.Get(0), 2);
    EXPECT_FALSE(std::filesystem::exists(path(rdraw::kLineTypeFileName)));
    ASSERT_TRUE(EditLineTypeItem(7, paint));
    EXPECT_EQ(edits, 1);
    // Fetched again, since loading the new picture may replace the pattern that `row` refers to.
    const rdraw::TSGDashPattern& edited = *types().GetItem(0)->Patterns[0];
    ASSERT_EQ(edited.Runs.Count(), 2);
    EXPECT_EQ(edited.Runs.Get(0), 3);
    EXPECT_EQ(edited.Runs.Get(1), 1);
    EXPECT_EQ(CountInFile(), 1);
}

// A line-type file that cannot be written: the change stays in memory and
// the window says why, rather than throwing out of the button's handler.
TEST_F(LineTypeButtons, AFileThatCannotBeWrittenIsSaidAndTheListKept) {
    // Takes the place of the real user interface for this scope, so the error message is recorded
    // and can be counted.
    kavro::ui::ScriptedUi ui;
    kavro::ui::ScopedInstall installed{&ui};
    // Nothing creates the folder "brak", so the save has no place to write to.
    types().FileName = path("brak/" + std::string(rdraw::kLineTypeFileName));
    ASSERT_TRUE(AddLineTypeFromBitmap(Picture({"#."})));
    EXPECT_EQ(types().Count(), 1);
    ASSERT_EQ(ui.shown().size(), 1u);
    // Looking backwards from position 0 tests the beginning only. The rest holds the path and the
    // system's reason, which vary.
    EXPECT_EQ(ui.shown()[0].message.text.rfind("Nie można zapisać pliku ", 0), 0u) << ui.shown()[0].message.text;
    EXPECT_TRUE(EditLineTypeItem(7, [](QImage& p) {
        p.setPixel(1, 0, p.colorCount() ? 1u : qRgb(0, 0, 0));
        return true;
    }));
    // The empty function stands for no question, so the item goes at once.
    EXPECT_TRUE(DeleteLineTypeItem(7, {}));
    EXPECT_EQ(types().Count(), 0);
    // One message for each of the three changes: add, edit and delete.
    EXPECT_EQ(ui.shown().size(), 3u);
}
