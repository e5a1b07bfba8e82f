// The paper box: sheet sizes and units, the printer's page, the paper drawn
// under the elements, zooming to the elements, and the rulers' steps, ticks
// and rubber line.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QPageLayout>
#include <QPageSize>
#include <QTest>
#include <QVBoxLayout>
#include <fstream>

#include "platform/testsupport/qt_widgets_environment.h"
#include "platform/testsupport/temp_folder.h"
#include "rastereditor/drawing/preferences.h"
#include "rastereditor/drawing/shapes.h"
#include "rastereditor/paper/paperbox.h"
#include "rastereditor/paper/paperwidget.h"
#include "rastereditor/vector/drawtools.h"

using namespace kavro::rpaper;
using kavro::rdraw::TSGPoint;
using kavro::rdraw::TSGRect;

namespace {

// A printer with a one-inch margin left and half an inch elsewhere, on A4.
PrinterPage FakePrinter() { return PrinterPage{8.27, 11.69, 1, 0.5, 0.5, 0.5}; }

// Replaces the system's printer with a fixed page. The box has already asked the system in its
// constructor, so SetPaperSize must run again to take over the new source, and results then do not
// depend on the machine.
struct PaperBox : kavro::testing::TempFolderTest {
    void SetUp() override {
        TempFolderTest::SetUp();
        box.PrinterSource = FakePrinter;
        box.SetPaperSize("Printer");
        // A 4 : 3 client, which the expected view windows in the zoom tests rely on.
        box.SetClientSize(400, 300);
    }
    TSGStylishDrawBox box;
};

// Reads the pixel under a world point. The mask drops the alpha byte, leaving 0xRRGGBB, the
// reverse byte order of a gdi colour.
QRgb At(const QImage& img, const TSGStylishDrawBox& b, double x, double y) {
    const kavro::gdi::Point p = b.Transformer.WorldToDevice(TSGPoint{x, y});
    return img.pixel(p.x, p.y) & 0xFFFFFF;
}

}  // namespace

TEST_F(PaperBox, SheetNamesIgnoreCaseAndUnknownNamesFallBackToThePrinter) {
    struct Case {
        const char* name;
        const char* kept;
        double w, h;
    };
    // Known names come back as typed. "A7" and the empty name are not in the list, so they read
    // "Printer" and take the fake page's 8.27 by 11.69.
    for (const Case& c : {Case{"a4", "a4", 8.27, 11.69}, Case{"LEGAL", "LEGAL", 8.5, 14},
                          Case{"A4 Plus", "A4 Plus", 8.77, 14}, Case{"printer", "printer", 8.27, 11.69},
                          Case{"A7", "Printer", 8.27, 11.69}, Case{"", "Printer", 8.27, 11.69}}) {
        box.SetPaperSize(c.name);
        EXPECT_EQ(box.PaperSize(), c.kept) << c.name;
        // The list stores floats, and 8.27f differs slightly from the double 8.27, hence the
        // tolerance.
        EXPECT_NEAR(box.EffectiveWidth, c.w, 1e-5) << c.name;
        EXPECT_NEAR(box.EffectiveHeight, c.h, 1e-5) << c.name;
    }
    EXPECT_EQ(box.CustomPaperList.size(), 24u);
    // The list entry has no size of its own; the printer's real page is held in Printer, not here.
    EXPECT_EQ(box.CustomPaperList[0].DisplayName(), "Printer - 0.000000 X 0.000000");
    EXPECT_EQ(TSGCustomPaperItem{}.DisplayName(), "TSGCustomPaperItem");
}

TEST_F(PaperBox, LandscapeSwapsASheetButNotThePrintersPaper) {
    box.SetOrientation(TSGPaperOrientation::Landscape);
    // On the printer's paper the request is dropped, not remembered, so the orientation still
    // reads Portrait.
    EXPECT_EQ(box.Orientation(), TSGPaperOrientation::Portrait);
    EXPECT_NEAR(box.EffectiveWidth, 8.27, 1e-6);

    box.SetPaperSize("A4");
    box.SetOrientation(TSGPaperOrientation::Landscape);
    // The sides of A4, 8.27 by 11.69, have changed places.
    EXPECT_NEAR(box.EffectiveWidth, 11.69, 1e-5);
    EXPECT_NEAR(box.EffectiveHeight, 8.27, 1e-5);
    // Landscape again changes nothing; portrait swaps back.
    box.SetOrientation(TSGPaperOrientation::Landscape);
    // A second swap would have brought 8.27 back here.
    EXPECT_NEAR(box.EffectiveWidth, 11.69, 1e-5);
    box.SetOrientation(TSGPaperOrientation::Portrait);
    EXPECT_NEAR(box.EffectiveWidth, 8.27, 1e-5);
}

TEST_F(PaperBox, SizesAndMarginsReadInTheChosenUnits) {
    box.SetPaperSize("A4");
    struct Case {
        TSGPaperUnits units;
        double width, left;
    };
    // The same sheet and margin in each unit: 8.27 inches are 8.27 * 25.4 = 210.058 mm or 21.0058
    // cm, and the 1-inch margin is 25.4 mm or 2.54 cm.
    for (const Case& c : {Case{TSGPaperUnits::suInches, 8.27, 1}, Case{TSGPaperUnits::suMms, 210.058, 25.4},
                          Case{TSGPaperUnits::suCms, 21.0058, 2.54}}) {
        box.PaperUnits = c.units;
        EXPECT_NEAR(box.PaperWidth(), c.width, 1e-3);
        EXPECT_NEAR(box.LeftMargin(), c.left, 1e-9);
        EXPECT_NEAR(box.TopMargin(), box.InchesToUnits(0.5), 1e-9);
        // Converting there and back must return the value in each unit, which fails if only one of
        // the two functions is changed.
        EXPECT_NEAR(box.UnitsToInches(box.InchesToUnits(3.25)), 3.25, 1e-12);
    }
    // Written in millimetres, negative taken as positive.
    box.PaperUnits = TSGPaperUnits::suMms;
    box.SetPaperWidth(-254);
    // 254 mm are 10 inches; storage stays in inches whatever the unit.
    EXPECT_NEAR(box.EffectiveWidth, 10, 1e-12);
    EXPECT_NEAR(box.PaperWidth(), 254, 1e-9);
    // The printer's paper reads the printer's size whatever was written.
    box.SetPaperSize("Printer");
    box.SetPaperHeight(100);
    // The written 100 went into EffectiveHeight, but on this paper the reading comes from
    // Printer.Height: 11.69 * 25.4 = 296.926 mm.
    EXPECT_NEAR(box.PaperHeight(), 11.69 * 25.4, 1e-6);
}

TEST(PaperPage, PageLayoutGivesThePageAndMarginsInInches) {
    // Four different margins, so that a mix-up of sides would show.
    const QPageLayout a4(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 20, 5, 15),
                         QPageLayout::Millimeter);
    const PrinterPage p = PageOfLayout(a4);
    EXPECT_NEAR(p.Width, 210 / 25.4, 1e-3);
    EXPECT_NEAR(p.Height, 297 / 25.4, 1e-3);
    EXPECT_NEAR(p.Left, 10 / 25.4, 1e-3);
    EXPECT_NEAR(p.Top, 20 / 25.4, 1e-3);
    EXPECT_NEAR(p.Right, 5 / 25.4, 1e-3);
    EXPECT_NEAR(p.Bottom, 15 / 25.4, 1e-3);
    const QPageLayout land(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(), QPageLayout::Millimeter);
    // The layout's full page is already turned, so the long side is the width.
    EXPECT_NEAR(PageOfLayout(land).Width, 297 / 25.4, 1e-3);

    // Without a printer: Letter, no margins.
    const PrinterPage none;
    // These are the struct's own defaults, which SystemPrinterPage returns when it finds no
    // default printer.
    EXPECT_EQ(none.Width, 8.5);
    EXPECT_EQ(none.Height, 11);
    EXPECT_EQ(none.Left + none.Top + none.Right + none.Bottom, 0);
}

TEST_F(PaperBox, TheFirstPaintFitsThePaperWithItsShadowAndMargins) {
    box.SetPaperSize("A4");
    box.Repaint();
    // The fit happens inside the first Repaint, so the view checked below does not exist before
    // it.
    ASSERT_TRUE(box.WindowFitted());
    const auto& t = box.Transformer;
    // The taller side fits with 1 % either side, the centre on the paper's.
    EXPECT_NEAR(t.Y1, -11.69 / 100, 1e-4);
    // The visible height is 11.69 * 1.02, about 11.92 inches on 300 pixels, or some 25 pixels per
    // inch. The width has room to spare, so only its centre is checked.
    EXPECT_NEAR(t.Y2, 11.69 * 1.01, 1e-4);
    EXPECT_NEAR((t.X1 + t.X2) / 2, 8.27 / 2, 1e-4);

    const QImage& img = box.BackBuffer;
    EXPECT_EQ(At(img, box, 4, 6), 0xFFFFFFu);        // the paper
    EXPECT_EQ(At(img, box, -0.05, 6), 0xC0C0C0u);    // the background beside it
    // The shadow below the bottom edge, the margin line one inch in.
    const kavro::gdi::Point bottom = t.WorldToDevice(TSGPoint{4, 11.69});
    EXPECT_EQ(img.pixel(bottom.x, bottom.y + 3) & 0xFFFFFF, 0xC0C0C0u);
    const kavro::gdi::Point margin = t.WorldToDevice(TSGPoint{1, 6});
    EXPECT_EQ(img.pixel(margin.x, margin.y) & 0xFFFFFF, 0xC0C0C0u);
    // Two pixels further in the paper is white again, so the margin frame is a line and has no
    // fill.
    EXPECT_EQ(img.pixel(margin.x + 2, margin.y) & 0xFFFFFF, 0xFFFFFFu);

    // Later paints keep the view where a zoom put it.
    box.ZoomIn(50);
    // t refers to the live transformer, so the value is copied to have something to compare after
    // the repaint.
    const double x1 = t.X1;
    box.Repaint();
    EXPECT_EQ(t.X1, x1);

    box.DrawPaper = false;
    box.Repaint();
    // The point that was white paper before now shows the background.
    EXPECT_EQ(At(box.BackBuffer, box, 4, 6), 0xC0C0C0u);
}

TEST_F(PaperBox, ElementsAreDrawnOverThePaper) {
    box.SetPaperSize("A5");
    auto r = std::make_unique<kavro::rdraw::TSGRectangle>(TSGPoint{1, 1}, TSGPoint{3, 3});
    // gdi colours keep red in the lowest byte, so the pen is red and the brush blue.
    r->Pen.Color = 0x0000FF;
    r->Brush.Color = 0xFF0000;
    r->UpdateFromPoints(&box.Transformer);
    box.Elements.Add(std::move(r));
    box.Repaint();
    EXPECT_EQ(At(box.BackBuffer, box, 2, 2), 0x0000FFu);  // blue fill (0xRRGGBB on screen)
    // Outside the rectangle but still on the A5 sheet, which is 5.83 by 8.27, so the paper shows.
    EXPECT_EQ(At(box.BackBuffer, box, 4, 4), 0xFFFFFFu);
}

TEST_F(PaperBox, ZoomExtentsShowsTheElementsWithAFortiethAround) {
    box.Repaint();
    const TSGRect before = box.Transformer.World();
    // With no elements there is nothing to fit, and the call returns before it touches the view.
    box.ZoomExtents();
    EXPECT_EQ(box.Transformer.World().X1, before.X1);
    EXPECT_EQ(box.Transformer.World().Y2, before.Y2);

    box.Elements.Add(std::make_unique<kavro::rdraw::TSGRectangle>(TSGPoint{2, 3}, TSGPoint{6, 4}));
    box.ZoomExtents();
    const TSGRect w = box.Transformer.World();
    // 4 x 1 on a 4 : 3 view: the width decides, 4.2 across, centred.
    EXPECT_NEAR(w.X1, 1.9, 1e-6);
    EXPECT_NEAR(w.X2, 6.1, 1e-6);
    // The height needs only 1 + 2 / 40, from 2.975 to 4.025, but 4.2 across on a 4 : 3 client
    // shows about 3.15. The vertical sides can therefore only be bounded.
    EXPECT_LE(w.Y1, 2.975);
    EXPECT_GE(w.Y2, 4.025);
}

TEST_F(PaperBox, FileNameOfAMissingFileChangesNothing) {
    box.Elements.Add(std::make_unique<kavro::rdraw::TSGRectangle>(TSGPoint{0, 0}, TSGPoint{1, 1}));
    // The selection serves as the witness: a reset empties it, an ignored name leaves it at 1.
    box.Selection.Add(0);
    box.SetFileName("/nonexistent/sheet.sga");
    EXPECT_EQ(box.FileName(), "");
    EXPECT_EQ(box.Selection.Count(), 1);

    const std::string f = path("sheet.sga");
    // The content does not matter, since SetFileName only checks that a regular file exists.
    write(f, "x");
    box.SetFileName(f);
    EXPECT_EQ(box.FileName(), f);
    EXPECT_EQ(box.Selection.Count(), 0);       // reset
    EXPECT_EQ(box.Elements.Count(), 1);        // nothing loaded or dropped
}

TEST_F(PaperBox, RoundedRectangleTakesThePreferencesRoundness) {
    // Must be set before the call below, which reads the preference once, when it creates the
    // rectangle.
    kavro::rdraw::SGPreferences().CornerRoundnessReal = 0.3;
    box.DrawRoundRectangle();
    auto* a = dynamic_cast<kavro::rvector::TSGAddElementAction*>(box.CurrentAction());
    ASSERT_NE(a, nullptr);
    // The new rectangle waits inside the action until the user has drawn it, so it is looked up
    // there and not in Elements.
    auto* r = dynamic_cast<kavro::rdraw::TSGRectangle*>(a->Element.get());
    ASSERT_NE(r, nullptr);
    EXPECT_DOUBLE_EQ(r->Roundness, 0.3);
}

TEST_F(PaperBox, RulerStepsFollowTheZoomInEachUnit) {
    // Uses up the one-time fit, so that a later paint cannot replace the windows set below.
    box.Repaint();
    struct Case {
        double zoom;  // home width / current width
        TSGPaperUnits units;
        double labelled, small;
    };
    const Case cases[] = {
        {0.2, TSGPaperUnits::suInches, 4, 0.5},     {0.3, TSGPaperUnits::suInches, 2, 0.5},
        {0.4, TSGPaperUnits::suInches, 1, 0.125},   {1.0, TSGPaperUnits::suInches, 1, 0.125},
        {2.0, TSGPaperUnits::suInches, 1, 0.0625},  {0.2, TSGPaperUnits::suMms, 100, 10},
        {0.4, TSGPaperUnits::suMms, 50, 10},        {1.0, TSGPaperUnits::suMms, 20, 2},
        {2.0, TSGPaperUnits::suMms, 10, 1},         {0.3, TSGPaperUnits::suCms, 5, 1},
        {1.0, TSGPaperUnits::suCms, 2, 0.2},        {2.0, TSGPaperUnits::suCms, 1, 0.1},
    };
    const auto& t = box.Transformer;
    const double home = t.HomeX2 - t.HomeX1;
    for (const Case& c : cases) {
        // A window of home / zoom across gives the wanted percentage: 0.2 shows five times the
        // home width and counts as 20, the coarsest column. The tiny height makes the width decide
        // the scale.
        box.Transformer.ZoomToRect(TSGRect{t.HomeX1, t.HomeY1, t.HomeX1 + home / c.zoom, t.HomeY1 + 1e-9});
        box.PaperUnits = c.units;
        double lab = 0, sm = 0;
        box.GetRulerSteps(lab, sm);
        // The steps are constants taken from a table, so they compare exactly.
        EXPECT_EQ(lab, c.labelled) << c.zoom;
        EXPECT_EQ(sm, c.small) << c.zoom;
    }
}

TEST_F(PaperBox, RulerTicksCarryTheLabelsAndTheLengthsOfAnInchScale) {
    box.SetPaperSize("A4");
    box.Repaint();  // zoom 100: 1 inch labelled, eighths between
    const std::vector<RulerTick> ticks = RulerTicks(box, true, 400, 22, 0);
    ASSERT_FALSE(ticks.empty());
    const int L = 22 - 4;
    // Labels are whole inches plus the left margin, at the pixels of those inches.
    std::vector<const RulerTick*> labelled;
    // Addresses of elements in ticks are kept, so ticks must not change while labelled is in use.
    for (const RulerTick& t : ticks)
        if (t.Labelled) labelled.push_back(&t);
    ASSERT_GE(labelled.size(), 3u);
    // Found by its pixel and not by its label, so that the label can be checked on its own.
    const RulerTick* two = nullptr;
    for (const RulerTick* t : labelled)
        if (t->Pos == box.Transformer.WorldToDevice(TSGPoint{2, 0}).x) two = t;
    ASSERT_NE(two, nullptr);
    // The label counts from the paper's margin value, not from the world's origin.
    EXPECT_EQ(two->Label, "3");  // 2 inches + the 1-inch margin
    EXPECT_EQ(two->Length, L);
    // The seven ticks after it: odd L/5, even L/3, the half inch L/2.
    const auto at = two - &ticks[0];
    // With L = 18 these are 3, 6, 3, 9, 3, 6, 3 pixels. The pointer difference above gives the
    // index of the 2-inch tick, and its small ticks follow it directly.
    const int expected[7] = {L / 5, L / 3, L / 5, L / 2, L / 5, L / 3, L / 5};
    for (int i = 0; i < 7; ++i) {
        const RulerTick& s = ticks[static_cast<std::size_t>(at + 1 + i)];
        EXPECT_FALSE(s.Labelled);
        EXPECT_EQ(s.Length, expected[i]) << i;
        // Tick i stands (i + 1) eighths past 2 inches; the fourth, at 2.5, is the long one.
        EXPECT_EQ(s.Pos, box.Transformer.WorldToDevice(TSGPoint{2 + (i + 1) * 0.125, 0}).x);
    }
    // Nothing at or right of the tick area's end.
    for (const RulerTick& t : ticks) EXPECT_LT(t.Pos, 398);

    // Millimetres: the half-way tick L/2, the others L/4.
    box.PaperUnits = TSGPaperUnits::suMms;
    // The ruler is much longer than the box so that a whole step of 20 fits with all its small
    // ticks, none cut off at the end.
    const std::vector<RulerTick> mm = RulerTicks(box, true, 4000, 22, 0);
    std::vector<int> lengths;
    // The first tick is a labelled one, so counting starts after it and stops at the next label:
    // 20 / 2 - 1 = 9 ticks.
    for (std::size_t i = 1; i < mm.size() && !mm[i].Labelled; ++i) lengths.push_back(mm[i].Length);
    ASSERT_EQ(lengths.size(), 9u);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(lengths[static_cast<std::size_t>(i)], i == 4 ? L / 2 : L / 4);
}

TEST_F(PaperBox, AFarZoomedOutRulerShowsNothingButItsBackground) {
    box.Repaint();
    box.ZoomOut(1);  // a hundred times the window
    // At a hundredth of about 25 pixels per inch, the 4-inch step is about one pixel, below the
    // limit of more than 10, so no ticks are made.
    EXPECT_TRUE(RulerTicks(box, true, 400, 22, 0).empty());
    EXPECT_TRUE(RulerTicks(box, false, 300, 22, 0).empty());

    QWidget host;
    auto* lay = new QVBoxLayout(&host);
    auto* ruler = new TSGRuler(true, &host);
    auto* widget = new TSGStylishDrawBoxWidget(&host);
    lay->addWidget(ruler);
    lay->addWidget(widget);
    // Only a horizontal ruler is attached; the missing vertical one is skipped.
    widget->SetRulers(ruler, nullptr);
    host.resize(300, 200);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    widget->Box().PrinterSource = FakePrinter;
    widget->Box().Repaint();
    // Ticks must be there first, or the empty ruler after the zoom would prove nothing.
    ASSERT_FALSE(ruler->Ticks().empty());
    widget->Box().ZoomOut(1);
    // Read after ZoomOut, since its repaint makes the ruler draw its scale anew.
    const QImage& b = ruler->Buffer();
    // The corner stands for the background, and any mark or label left over would differ from it.
    const QRgb bg = b.pixel(0, 0);
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x) ASSERT_EQ(b.pixel(x, y), bg) << x << "," << y;
}

TEST_F(PaperBox, TheRubberLineFollowsThePointerOnTheGrid) {
    QWidget host;
    auto* grid = new QHBoxLayout(&host);
    auto* vruler = new TSGRuler(false, &host);
    auto* widget = new TSGStylishDrawBoxWidget(&host);
    // Without margins and spacing the 22-pixel ruler touches the box, leaving 300 of the 322
    // pixels for the box.
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    grid->addWidget(vruler);
    grid->addWidget(widget);
    // A child of the box widget placed at its corner, so ruler pixel 0 is box pixel 0 and the
    // positions can be compared directly.
    auto* hruler = new TSGRuler(true, widget);
    hruler->setGeometry(0, 0, 300, 22);
    widget->SetRulers(hruler, vruler);
    host.resize(322, 240);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    TSGStylishDrawBox& b = widget->Box();
    // Showing the window has drawn the scale but no pointer has moved, so the line is still
    // hidden.
    EXPECT_EQ(hruler->RubberPos(), -1000);

    auto& g = b.Aids.GridInfo;
    g.SnapToGrid = true;
    g.GridSnap = kavro::raids::TSGPointTool{0.5, 0.5};
    g.GridOffset = kavro::raids::TSGPointTool{0, 0};
    // 1.3 snaps to 1.5; 1.25 is a tie and goes to the even 1.0.
    for (auto [x, snapped] : {std::pair{1.3, 1.5}, std::pair{1.25, 1.0}}) {
        hruler->MoveRubberLine(*widget, TSGPoint{x, 2});
        // In steps of 0.5, 1.3 is 2.6 and goes to 3, while 1.25 is exactly 2.5 and goes to 2.
        EXPECT_EQ(hruler->RubberPos(), b.Transformer.WorldToDevice(TSGPoint{snapped, 0}).x) << x;
    }
    // The vertical ruler lies left of the box: its pixels are the box's.
    vruler->MoveRubberLine(*widget, TSGPoint{1, 2.1});
    // 2.1 is 4.2 steps and snaps to 4, or 2.0. The x of the point plays no part on a vertical
    // ruler.
    EXPECT_EQ(vruler->RubberPos(), b.Transformer.WorldToDevice(TSGPoint{0, 2.0}).y);
    g.SnapToGrid = false;
    const kavro::gdi::Point p = b.Transformer.WorldToDevice(TSGPoint{3.3, 4});
    // Sent as a real mouse event, so the path through mouseMoveEvent is covered as well. With
    // snapping off the line sits on the pointer's own pixel.
    QTest::mouseMove(widget, QPoint(p.x, p.y));
    EXPECT_EQ(hruler->RubberPos(), p.x);
    // A repaint of the scale hides the line.
    b.Repaint();
    // The box's repaint reaches DrawScale through OnRepainted, and that resets the position.
    EXPECT_EQ(hruler->RubberPos(), -1000);
}
