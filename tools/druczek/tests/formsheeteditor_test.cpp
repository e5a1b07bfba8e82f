#include "tools/druczek/formsheeteditor.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <fstream>
#include <iterator>

#include "map/forms/formchain.h"
#include "map/forms/frmformat.h"
#include "platform/testsupport/qt_gui_environment.h"
#include "platform/text/codepage.h"

namespace {

using namespace kavro::druczek;
using kavro::forms::FormChain;

// An editor with a view of 800 x 600 pixels at 2 pixels per mm, centred on
// X 100, Y 200: pixel (400, 300) is that point, Y grows right, X up.
FormSheetEditor editorAt2() {
    FormSheetEditor e;
    e.SetViewSize(800, 600);
    e.SetView({100, 200}, 2);
    return e;
}

Pixel at(const FormSheetEditor& e, double x, double y) { return e.ToPixel(x, y); }

EditOutcome drag(FormSheetEditor& e, Pixel from, Pixel to) {
    e.Press(from);
    e.MoveTo(to);
    return e.Release(to);
}

TEST(FormSheetEditor, ViewMappingAndFitting) {
    FormSheetEditor e = editorAt2();
    EXPECT_EQ(e.ToPixel(100, 200), (Pixel{400, 300}));
    EXPECT_EQ(e.ToPixel(110, 190), (Pixel{380, 280})) << "X upward, Y to the right";
    const SheetPoint s = e.ToSheet(380, 280);
    EXPECT_DOUBLE_EQ(s.X, 110);
    EXPECT_DOUBLE_EQ(s.Y, 190);
    EXPECT_EQ(e.ToPixel(1e9, -1e9), (Pixel{-16380 + 400, 300 - 16380})) << "clamped";

    // The default sheet 594 x 841 in 1000 x 600: the height limits.
    e.SetViewSize(1000, 600);
    e.FitSheet();
    EXPECT_DOUBLE_EQ(e.Scale(), 0.9 * 600 / 594);
    EXPECT_DOUBLE_EQ(e.Centre().X, 297);
    EXPECT_DOUBLE_EQ(e.Centre().Y, 420.5);
    e.SetViewSize(800, 600);
    e.FitSheet();
    EXPECT_DOUBLE_EQ(e.Scale(), 0.9 * 800 / 841) << "the width limits";
    e.SetExtent({0, 0, 1, 1});
    EXPECT_EQ(e.Scale(), 100) << "never beyond 100 pixels per mm";
}

TEST(FormSheetEditor, SnapStepFollowsTheScale) {
    struct Case {
        double scale, step;
    } cases[] = {{100, 1}, {20, 1}, {10, 2}, {4, 5}, {3, 5}, {2, 10}, {1, 20}, {0.5, 20}, {0.3, 50}, {0.1, 200}};
    FormSheetEditor e = editorAt2();
    for (const Case& c : cases) {
        e.SetView({0, 0}, c.scale);
        EXPECT_EQ(e.SnapStep(), c.step) << c.scale;
    }
    e.SetView({0, 0}, 0.3);
    EXPECT_EQ(e.Snap(124), 100);
    EXPECT_EQ(e.Snap(126), 150);
}

TEST(FormSheetEditor, ToolsAppendSnappedItems) {
    FormSheetEditor e = editorAt2();  // step 10 mm
    e.SetText("; nagłówek");
    e.CurrentTool = Tool::Line;
    EditOutcome out = drag(e, at(e, 101, 52), at(e, 99, 248));
    EXPECT_TRUE(out.TextChanged);
    EXPECT_EQ(out.ChangedLine, 1);
    EXPECT_EQ(e.Line(1), "LINIA 100  50 100 250 1 0  0.1");
    // A click writes a line of no length, kept out of the sheet.
    drag(e, at(e, 50, 50), at(e, 50, 50));
    EXPECT_EQ(e.Line(2), ";LINIA  50  50  50  50 1 0  0.1");

    e.CurrentTool = Tool::Text;
    e.TextSettings.AskText = true;
    int asked = 0;
    e.AskText = [&]() -> std::optional<std::string> {
        ++asked;
        return std::string(300, 'z');
    };
    // Drawn from the upper right to the lower left: the box is put in order.
    drag(e, at(e, 131, 219), at(e, 109, 151));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(e.Line(3), "TEKST 110 150 130 220 4 1 0 5.0 " + std::string(255, 'z'));
    e.AskText = [] { return std::optional<std::string>{}; };
    drag(e, at(e, 0, 0), at(e, 20, 20));
    EXPECT_EQ(e.Line(4), "TEKST   0   0  20  20 4 1 0 5.0 ") << "a cancelled question gives no text";

    e.CurrentTool = Tool::WorkField;
    drag(e, at(e, 40, 300), at(e, 10, 260));
    EXPECT_EQ(e.Line(5), "POLE_ROBOCZE  10 260  40 300");
    EXPECT_EQ(e.Items().size(), 4u) << "the ;LINIA line is no item";
}

TEST(FormSheetEditor, FindingItems) {
    FormSheetEditor e = editorAt2();
    e.SetText("LINIA 100 150 100 250 1 0 0.5\n"
              "TEKST 90 160 110 180 0 1 0 2.5 a\n"
              "POLE_ROBOCZE 120 160 80 180\n"  // corners swapped: never found
              "LINIA 60 200 60 200 1 0 0.5\n"  // no length: never found
              "POLE_ROBOCZE 50 190 70 210\n"
              "linia 10 150 10 250 1 0 0.5");
    struct Case {
        double x, y;
        int line;
    } cases[] = {
        {100, 170, 0},    // on the line, before the text box under it
        {102, 200, 0},    // 4 pixels off
        {102.5, 200, -1}, // 5 pixels off
        {100, 150, -1},   // an end is not strictly between
        {100, 151, 0},
        {95, 170, 1},
        {90, 160, 1},     // edges included
        {115, 170, -1},
        {60, 200, 4},     // the point line is skipped, the field under it found
        {10, 200, 5},
    };
    for (const Case& c : cases) EXPECT_EQ(e.FindItem(at(e, c.x, c.y)), c.line) << c.x << " " << c.y;
}

TEST(FormSheetEditor, MovingKeepsDecimalsAndTextAndCapitalisesTheKeyword) {
    FormSheetEditor e = editorAt2();
    const std::string longText(300, 'q');
    e.SetText("linia 100.25 150 100.25 250 4 2 0.25 uwaga\nTEKST 20 160 40 180 0 1 0 2.5 " + longText);
    e.CurrentTool = Tool::Select;
    // The first press selects, the second on the highlighted item moves it.
    EditOutcome out = e.Press(at(e, 100.25, 200));
    EXPECT_TRUE(out.HighlightChanged);
    EXPECT_EQ(e.Selected(), 0);
    e.Release(at(e, 100.25, 200));
    e.Press(at(e, 100.25, 200));
    EXPECT_TRUE(e.Moving());
    e.MoveTo(at(e, 105.25, 201));
    EXPECT_EQ(e.XLabel(), "dX :      5 mm.");
    out = e.Release(at(e, 105.25, 201.5));
    EXPECT_TRUE(out.TextChanged);
    EXPECT_EQ(out.ChangedLine, 0);
    EXPECT_EQ(e.Line(0), "LINIA 105.25 151.5 105.25 251.5 4 2 0.25");
    EXPECT_TRUE(e.HighlightShown()) << "highlighted again";
    EXPECT_EQ(e.Selected(), 0);

    // A text moved by half a millimetre keeps all its characters.
    e.Press(at(e, 30, 170));
    e.Release(at(e, 30, 170));
    e.Press(at(e, 30, 170));
    e.Release({at(e, 30, 170).x + 1, at(e, 30, 170).y});
    EXPECT_EQ(e.Line(1), "TEKST  20 160.5  40 180.5 0 1 0 2.5 " + longText);
    // A press and release in place leaves the line as written.
    const std::string before = e.Line(1);
    e.Press(at(e, 30, 170.5));
    EXPECT_TRUE(e.Moving());
    EXPECT_FALSE(e.Release(at(e, 30, 170.5)).TextChanged);
    EXPECT_EQ(e.Line(1), before);
    // A press off every item removes the highlight.
    e.Press(at(e, 0, 0));
    EXPECT_FALSE(e.HighlightShown());
    EXPECT_EQ(e.Selected(), -1);
}

TEST(FormSheetEditor, ViewTools) {
    FormSheetEditor e = editorAt2();
    e.CurrentTool = Tool::ZoomOut;
    EXPECT_TRUE(e.Press(at(e, 110, 220)).ViewChanged);
    EXPECT_EQ(e.Scale(), 1);
    EXPECT_DOUBLE_EQ(e.Centre().X, 110);
    EXPECT_DOUBLE_EQ(e.Centre().Y, 220);

    // A band 100 wide and 50 high in a view of 4:3: the width limits.
    e.SetView({100, 200}, 2);
    e.CurrentTool = Tool::ZoomWindow;
    drag(e, {100, 100}, {200, 150});
    EXPECT_DOUBLE_EQ(e.Scale(), 2 * 0.9 * 800 / 100);
    EXPECT_DOUBLE_EQ(e.Centre().Y, 200 + (150 - 400) / 2.0);
    // A band 20 high and 10 wide: the height limits; one of 15 pixels doubles.
    e.SetView({100, 200}, 2);
    drag(e, {100, 100}, {110, 120});
    EXPECT_DOUBLE_EQ(e.Scale(), 2 * 0.9 * 600 / 20);
    e.SetView({100, 200}, 2);
    drag(e, {100, 100}, {115, 110});
    EXPECT_EQ(e.Scale(), 4);
    e.SetView({100, 200}, 80);
    drag(e, {100, 100}, {300, 300});
    EXPECT_EQ(e.Scale(), 100);

    e.SetView({297, 420}, 2);
    const ScrollBars b = e.Scroll();
    EXPECT_EQ(b.VMin, -12);  // -round(594 * 2 / 100)
    EXPECT_EQ(b.VMax, 0);
    EXPECT_EQ(b.VPos, -6);
    EXPECT_EQ(b.HMax, 17);
    EXPECT_EQ(b.HPos, 8);
    e.ScrollVertical(-3);
    e.ScrollHorizontal(5);
    EXPECT_DOUBLE_EQ(e.Centre().X, 150);
    EXPECT_DOUBLE_EQ(e.Centre().Y, 250);
}

TEST(FormSheetEditor, SheetSizeChoices) {
    EXPECT_EQ(BoxesForPaper(4, true).XMax, "297");
    EXPECT_EQ(BoxesForPaper(4, true).YMax, "210");
    EXPECT_EQ(BoxesForPaper(0, false).XMax, "841");
    EXPECT_EQ(BoxesForPaper(0, false).YMax, "1189");
    struct Case {
        SizeBoxes boxes;
        bool number, portrait;
        int paper;
    } cases[] = {
        {{"0", "420", "0", "297"}, true, true, 3},
        {{"0", "297", "0", "420"}, true, false, 3},
        {{"0", "841", "0", "1189"}, true, false, 0},
        {{"1", "421", "0", "297"}, true, true, kOtherPaper},
        {{"0", "300", "0", "300"}, true, true, kOtherPaper},
        {{"0", "x", "0", "300"}, false, true, 0},
    };
    for (const Case& c : cases) {
        const auto choice = ChoiceForBoxes(c.boxes);
        ASSERT_EQ(choice.has_value(), c.number) << c.boxes.XMax;
        if (!choice) continue;
        EXPECT_EQ(choice->Portrait, c.portrait) << c.boxes.XMax << " " << c.boxes.YMax;
        EXPECT_EQ(choice->Paper, c.paper) << c.boxes.XMax << " " << c.boxes.YMax;
    }
    const SizeBoxes wide{"0", "210", "5", "297"};
    EXPECT_EQ(BoxesForOrientation(wide, true).XMax, "297");
    EXPECT_EQ(BoxesForOrientation(wide, true).XMin, "5");
    EXPECT_EQ(BoxesForOrientation(wide, false).XMax, "210") << "already landscape";
    EXPECT_EQ(FirstBadBox({"0", "1", "a", ""}), 2);
    EXPECT_EQ(FirstBadBox({"0", "1,5", " 2 ", "3"}), -1);
}

// Every item the editor shows is a record of the main program's reader, with
// the same values.
void expectSameItems(const FormSheetEditor& e, const std::string& fileBytes) {
    FormChain chain;
    ASSERT_TRUE(chain.LoadText(fileBytes, {}).Ok);
    std::vector<std::int32_t> records;
    chain.Walk([&](std::int32_t i, std::int16_t k) {
        if (k != kavro::forms::KindSettings) records.push_back(i);
    });
    ASSERT_EQ(records.size(), e.Items().size());
    for (std::size_t n = 0; n < records.size(); ++n) {
        const SheetItem& item = e.Items()[n];
        const std::int32_t r = records[n];
        switch (item.Kind) {
        case FrmKeyword::Line: {
            ASSERT_EQ(chain.Kind(r), kavro::forms::KindLine) << n;
            const auto l = chain.ReadLine(r);
            EXPECT_EQ(l.X1, item.LineItem.X1);
            EXPECT_EQ(l.Y1, item.LineItem.Y1);
            EXPECT_EQ(l.X2, item.LineItem.X2);
            EXPECT_EQ(l.Y2, item.LineItem.Y2);
            EXPECT_EQ(l.Width, item.LineItem.Width);
            EXPECT_EQ(l.Colour, item.LineItem.Colour);
            EXPECT_EQ(l.Style, item.LineItem.LineType);
            break;
        }
        case FrmKeyword::Text: {
            ASSERT_EQ(chain.Kind(r), kavro::forms::KindText) << n;
            const auto t = chain.ReadText(r);
            EXPECT_EQ(t.Box.YLeft, item.Text.LeftY);
            EXPECT_EQ(t.Box.YRight, item.Text.RightY);
            if (item.Text.BottomX < item.Text.TopX) {  // boxes of height are read as they stand
                EXPECT_EQ(t.Box.XBottom, item.Text.BottomX);
                EXPECT_EQ(t.Box.XTop, item.Text.TopX);
            }
            EXPECT_EQ(t.Height, item.Text.Height);
            EXPECT_EQ(t.Colour, item.Text.Colour);
            EXPECT_EQ(t.Flags, item.Text.Flags);
            EXPECT_EQ(t.VAlign, item.Text.VAlign);
            EXPECT_EQ(t.HAlign, item.Text.HAlign);
            EXPECT_EQ(kavro::text::toUtf8(t.Text, kavro::text::CodePage::Cp1250), item.Text.Text);
            break;
        }
        case FrmKeyword::WorkField: {
            ASSERT_EQ(chain.Kind(r), kavro::forms::KindWorkField) << n;
            const auto f = chain.ReadWorkField(r);
            EXPECT_EQ(f.Box.XBottom, item.Field.BottomX);
            EXPECT_EQ(f.Box.YLeft, item.Field.LeftY);
            EXPECT_EQ(f.Box.XTop, item.Field.TopX);
            EXPECT_EQ(f.Box.YRight, item.Field.RightY);
            break;
        }
        default: FAIL() << "item of no kind";
        }
    }
}

TEST(FormSheetEditor, TheMainProgramReadsItemForItemWhatTheEditorShows) {
    std::ifstream f(std::string(KAVRO_SOURCE_DIR) + "/data/formular/ramka_a4.frm", std::ios::binary);
    const std::string shipped((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(shipped.empty());
    FormSheetEditor e = editorAt2();
    e.SetText(kavro::forms::FormFileToText(shipped));
    EXPECT_GE(e.Items().size(), 20u);
    expectSameItems(e, kavro::forms::FormTextToFile(e.Text()));

    // Drawn, moved and typed items, a lower-case keyword among them.
    e.SetText(e.Text() + "\nlinia 5 5 5 100 3 1 0.7\ntekst 5 5 5 100 3 2 1 3.5 Żółw\n");
    e.CurrentTool = Tool::Line;
    drag(e, at(e, 101, 52), at(e, 140, 248));
    e.CurrentTool = Tool::WorkField;
    drag(e, at(e, 40, 300), at(e, 10, 260));
    e.CurrentTool = Tool::Select;
    e.Press(at(e, 25, 280));
    e.Release(at(e, 25, 280));
    ASSERT_TRUE(e.HighlightShown());
    e.Press(at(e, 25, 280));
    EXPECT_TRUE(e.Release({at(e, 25, 280).x + 3, at(e, 25, 280).y - 1}).TextChanged);
    expectSameItems(e, kavro::forms::FormTextToFile(e.Text()));
}

TEST(FormSheetEditor, DrawsItemsWhereTheyLie) {
    FormSheetEditor e = editorAt2();
    e.SetExtent({0, 0, 594, 841});
    e.SetView({100, 200}, 2);
    e.SetText("LINIA 100 150 100 250 4 0 1.5\nPOLE_ROBOCZE 20 150 60 250\nTEKST 120 150 140 250 0 1 0 5.0\n"
              "TEKST 120 260 140 300 0 1 0 0.1 niewidoczny");
    QImage img(800, 600, QImage::Format_RGB32);
    QPainter p(&img);
    e.DrawSheet(p);
    p.end();
    const auto px = [&](double x, double y) { return img.pixelColor(at(e, x, y).x, at(e, x, y).y); };
    EXPECT_EQ(px(100, 200), QColor(255, 0, 0)) << "the red line, 3 pixels wide";
    EXPECT_EQ(px(40, 160), QColor(255, 255, 255)) << "inside the work field";
    EXPECT_EQ(px(40, 200), QColor(0, 0, 0)) << "its diagonals cross in the middle";
    EXPECT_EQ(px(20, 200), QColor(0, 0, 0)) << "its frame";
    EXPECT_EQ(img.pixelColor(799, 599), QColor(128, 128, 128)) << "grey below the sheet";
    int hatched = 0;
    for (int x = at(e, 0, 152).x; x < at(e, 0, 248).x; ++x)
        if (img.pixelColor(x, at(e, 130, 0).y) == QColor(128, 128, 128)) ++hatched;
    EXPECT_GT(hatched, 10) << "an empty text is a hatched box";
    int dark = 0;
    for (int x = at(e, 0, 260).x; x < at(e, 0, 300).x; ++x)
        for (int y = at(e, 140, 0).y; y < at(e, 120, 0).y; ++y) dark += img.pixelColor(x, y) != QColor(255, 255, 255);
    EXPECT_EQ(dark, 0) << "a text of no pixel height is not drawn";
}

TEST(FormSheetEditor, TextsArePlacedInTheirBoxByAlignmentAndTurn) {
    // A box 80 pixels high and 400 wide; the red text takes a corner or a side of it.
    struct Case {
        const char* line;
        bool left, right, top, bottom;  // where the drawn text lies in the box
        bool upright;                   // taller than wide
    } cases[] = {
        {"TEKST 200 100 240 300 0 4 0 5.0 Abc", true, false, true, false, false},
        {"TEKST 200 100 240 300 8 4 0 5.0 Abc", false, true, false, true, false},
        {"TEKST 200 100 240 300 7 4 0 5.0 Abc", false, false, false, true, false},  // centred at the bottom
        {"TEKST 200 100 240 300 6 4 8 5.0 Abc", true, false, false, true, true},
        {"TEKST 200 100 240 300 0 4 24 5.0 Abc", true, false, true, false, true},
    };
    for (const Case& c : cases) {
        FormSheetEditor e = editorAt2();
        e.SetView({220, 200}, 2);
        e.SetText(c.line);
        QImage img(800, 600, QImage::Format_RGB32);
        QPainter p(&img);
        e.DrawSheet(p);
        p.end();
        const Pixel lt = e.ToPixel(240, 100), rb = e.ToPixel(200, 300);
        int minX = 10000, maxX = -1, minY = 10000, maxY = -1;
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x)
                if (const QColor c = img.pixelColor(x, y); c.red() > 200 && c.green() < 160 && c.blue() < 160) {
                    minX = std::min(minX, x), maxX = std::max(maxX, x);
                    minY = std::min(minY, y), maxY = std::max(maxY, y);
                }
        ASSERT_GE(maxX, 0) << c.line;
        EXPECT_GE(minX, lt.x - 1) << c.line;
        EXPECT_LE(maxX, rb.x + 1) << c.line;
        EXPECT_GE(minY, lt.y - 1) << c.line;
        EXPECT_LE(maxY, rb.y + 1) << c.line;
        const int midX = (lt.x + rb.x) / 2, midY = (lt.y + rb.y) / 2;
        if (c.left) EXPECT_LT(maxX, midX) << c.line;
        if (c.right) EXPECT_GT(minX, midX) << c.line;
        if (!c.left && !c.right) EXPECT_TRUE(minX < midX && maxX > midX) << c.line;
        if (c.top) EXPECT_LT(maxY, midY) << c.line;
        if (c.bottom) EXPECT_GT(minY, midY) << c.line;
        EXPECT_EQ(maxY - minY > maxX - minX, c.upright) << c.line;
    }
}

}  // namespace
