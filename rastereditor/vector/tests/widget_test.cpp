// The vector tools on the draw box widget, offscreen, driven by mouse and
// key events: drawing, measuring with its balloon, the reshape tool's menu
// and vertex window, undo, selecting by band and grouping.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <functional>

#include "platform/testsupport/keytyping.h"
#include "platform/testsupport/qt_widgets_environment.h"
#include "platform/ui/ui.h"
#include "rastereditor/vector/drawtools.h"
#include "rastereditor/vector/reshape.h"
#include "rastereditor/vector/tests/fixtures.h"
#include "rastereditor/vector/window/balloonwindow.h"
#include "rastereditor/vector/window/editvertex.h"
#include "rastereditor/vector/window/vectorwidget.h"

using namespace kavro;
using namespace kavro::rvector;
using rdraw::TSGPoint;

namespace {

// The balloon is a top-level window of its own, so it is looked for in the application and not
// under the box's widget. Hidden ones are passed over; null when none is up.
TSGBalloon* ShownBalloon() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* b = qobject_cast<TSGBalloon*>(w); b && b->isVisible()) return b;
    return nullptr;
}

// Runs `work` on the modal window of type W as soon as it is up.
template <class W>
void WhenModal(std::function<void(W*)> work, int tries = 200) {
    // Has to be queued before the code that opens the window, because a modal window blocks its
    // caller; the timer then fires inside the window's own event loop. It looks every 5
    // milliseconds, so 200 tries give the window about a second before the test fails.
    QTimer::singleShot(5, [work, tries] {
        if (auto* w = qobject_cast<W*>(QApplication::activeModalWidget())) {
            work(w);
        } else if (tries > 0) {
            WhenModal<W>(work, tries - 1);
        } else {
            ADD_FAILURE() << "no modal window";
        }
    });
}

struct Shown {
    Shown() {
        // The shared tool state is reset on both sides of a test, so that nothing is carried over
        // from one test to the next.
        kavro::rvector::testing::ResetGlobals();
        w.resize(240, 200);
        w.show();
        w.Box().SetBitmap(QImage(240, 200, QImage::Format_RGB32));
        w.Box().Transformer.SetWorldWindow(0, 239, 0, 199);  // one screen pixel a raster pixel
        // Points near a vertex already placed snap onto it, as the aids would.
        w.Box().PointFilter = [](const TSGPoint& p, std::uint8_t) {
            // The last point of the element is left out of the search. A click at (22, 21) is 2.24
            // from a vertex at (20, 20), under the limit of 4, so the vertex itself is returned
            // and the line closes exactly.
            if (const rdraw::TSGElement* e = ConstructionElement)
                for (int i = 0; i + 1 < e->Points.Count(); ++i)
                    if (rdraw::Distance(p, e->Points[i]) < 4) return e->Points[i];
            return p;
        };
    }
    ~Shown() { kavro::rvector::testing::ResetGlobals(); }
    rsurface::TSGDrawBox& Box() { return w.Box(); }
    void Click(int x, int y, Qt::KeyboardModifiers m = {}) {
        // The pointer is moved first, so that a tool that follows it has seen the place before the
        // press arrives.
        QTest::mouseMove(&w, QPoint(x, y));
        QTest::mouseClick(&w, Qt::LeftButton, m, QPoint(x, y));
    }
    void Key(int key) { QTest::keyClick(&w, static_cast<Qt::Key>(key)); }
    // Declared before the host, whose initialiser takes its address: members are built in the
    // order of their declaration.
    rsurface::TSGDrawBoxWidget w;
    TSGVectorToolsHost* host = new TSGVectorToolsHost(&w);
};

TEST(VectorWidget, DrawMeasureReshapeByTheVertexWindowUndoAndGroup) {
    ui::ScriptedUi ui;
    ui::ScopedInstall installed(&ui);
    Shown s;
    auto& box = s.Box();
    ASSERT_TRUE(dynamic_cast<TSGDefaultAction*>(box.CurrentAction()));

    // A closed line whose last click, 2 pixels off, lands on its first vertex.
    DrawPolygon(box);
    for (auto [x, y] : {std::pair{20, 20}, {100, 20}, {100, 80}, {22, 21}}) s.Click(x, y);
    s.Key(Qt::Key_Return);
    ASSERT_EQ(box.Elements.Count(), 1);
    const auto& ring = box.Elements.Get(0)->Points;
    ASSERT_EQ(ring.Count(), 4);
    kavro::rvector::testing::ExpectPoint(ring[3], 20, 20);

    // A circle through three points.
    DrawCircle3Points(box);
    // The first and third points are the ends of a diameter, so the centre is (180, 100), the
    // radius 40 and the extent 80 wide.
    for (auto [x, y] : {std::pair{140, 100}, {180, 60}, {220, 100}}) s.Click(x, y);
    ASSERT_EQ(box.Elements.Count(), 2);
    const rdraw::TSGRect c = box.Elements.Get(1)->Extent;
    EXPECT_NEAR((c.X1 + c.X2) / 2, 180, 1e-6);
    EXPECT_NEAR(c.X2 - c.X1, 80, 1e-6);

    // A measurement of 3 and 4 pixels, shown in a balloon over the box.
    TSGMeasuresAction* m = Measure(box);
    ASSERT_TRUE(m);
    // The length runs along the path, 3 + 4 = 7, and is not the 5 between its two ends.
    for (auto [x, y] : {std::pair{10, 150}, {13, 150}, {13, 154}}) s.Click(x, y);
    TSGBalloonWindow* bw = m->Balloon.Window();
    ASSERT_TRUE(bw);
    TSGBalloon* balloon = ShownBalloon();
    ASSERT_TRUE(balloon);
    EXPECT_EQ(balloon->geometry(), QRect(bw->Layout().window.left, bw->Layout().window.top, bw->Layout().window.width,
                                         bw->Layout().window.height));
    EXPECT_TRUE(balloon->isVisible());
    EXPECT_EQ(balloon->TitleLabel()->text(), "Pomiary");
    EXPECT_EQ(balloon->TextLabel()->text(), "Długość = 7.00 Pixels\nKąt = 90.00");
    const QPoint origin = s.w.mapToGlobal(QPoint(0, 0));
    // QRect's bottom is the last row inside, hence the + 1. The balloon stands on the box's top
    // edge if there is room; otherwise it is held at y 1 and ends at its height + 1, and the
    // maximum picks the case that applies.
    EXPECT_EQ(balloon->geometry().bottom() + 1, std::max(origin.y(), balloon->geometry().height() + 1));
    s.Key(Qt::Key_Escape);
    EXPECT_TRUE(dynamic_cast<TSGDefaultAction*>(box.CurrentAction()));
    EXPECT_FALSE(ShownBalloon());

    // Reshape: pick the closed line, then "Edit vertex..." on vertex 1 from the popup menu.
    ReshapeElement(box);
    auto* r = dynamic_cast<TSGReshapeElementAction*>(box.CurrentAction());
    ASSERT_TRUE(r);
    s.Click(60, 20);
    ASSERT_EQ(r->ElementIndex, 0);
    // A failed ASSERT inside a lambda leaves just the lambda, so these flags tell the test itself
    // whether the menu and the window were reached.
    bool menuSeen = false, windowSeen = false;
    QString caption;
    // Queued before the right click, since an open menu keeps control until it closes.
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        menuSeen = true;
        // Queued before the entry is chosen, for the same reason: the vertex window keeps control
        // until it is closed.
        WhenModal<TfrmEditVertex>([&](TfrmEditVertex* dlg) {
            windowSeen = true;
            caption = dlg->windowTitle();
            EXPECT_EQ(dlg->NumEd1->text(), "100");
            EXPECT_TRUE(dlg->rg1->isEnabled());
            QApplication::setActiveWindow(dlg);
            dlg->NumEd1->setFocus();
            dlg->NumEd1->selectAll();
            kavro::testing::typeText("110.5");
            kavro::testing::typeKey(Qt::Key_Tab);
            // The typed text goes to whichever widget has the focus, so without this stop the
            // second number could land in the wrong field.
            ASSERT_EQ(QApplication::focusWidget(), dlg->NumEd2);
            dlg->NumEd2->selectAll();
            kavro::testing::typeText("12");
            kavro::testing::typeKey(Qt::Key_Return);
        });
        // "Edit vertex..." is the sixth entry.
        for (int i = 0; i < 6; ++i) QTest::keyClick(menu, Qt::Key_Down);
        ASSERT_TRUE(menu->activeAction());
        EXPECT_EQ(menu->activeAction()->text(), "Edit vertex...");
        QTest::keyClick(menu, Qt::Key_Return);
    });
    QTest::mouseClick(&s.w, Qt::RightButton, {}, QPoint(100, 20));
    if (!menuSeen) {
        // The platform sends the menu event after the right button's click.
        QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(100, 20), s.w.mapToGlobal(QPoint(100, 20)));
        QApplication::sendEvent(&s.w, &e);
    }
    QApplication::processEvents();
    ASSERT_TRUE(menuSeen);
    ASSERT_TRUE(windowSeen);
    // The vertex number counts from 0, while the 4 is the number of points with the closing one
    // included.
    EXPECT_EQ(caption, "Edit Vertex 1 / 4");
    kavro::rvector::testing::ExpectPoint(box.Elements.Get(0)->Points[1], 110.5, 12);

    // Undo the reshape through the box's one history.
    ASSERT_TRUE(box.Undo());
    kavro::rvector::testing::ExpectPoint(box.Elements.Get(0)->Points[1], 100, 20);
    s.Key(Qt::Key_Escape);
    EXPECT_TRUE(dynamic_cast<TSGDefaultAction*>(box.CurrentAction()));

    // Both elements in a band, then grouped. The band shows over the picture.
    QTest::mousePress(&s.w, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseMove(&s.w, QPoint(120, 120));
    QTest::mouseMove(&s.w, QPoint(230, 145));
    QApplication::processEvents();
    // The band is drawn on the overlay, so that is what gets grabbed. Each check compares a pixel
    // on an edge with one 3 pixels inside, which does not tie the test to the band's colour.
    const QImage overlay = s.host->Overlay()->grab().toImage();
    EXPECT_NE(overlay.pixelColor(5, 70), overlay.pixelColor(8, 70));  // the band's left edge
    EXPECT_NE(overlay.pixelColor(120, 145), overlay.pixelColor(120, 142));
    QTest::mouseRelease(&s.w, Qt::LeftButton, {}, QPoint(230, 145));
    EXPECT_EQ(box.Selection.Count(), 2);
    box.GroupSelection();
    ASSERT_EQ(box.Elements.Count(), 1);
    EXPECT_EQ(box.Elements.Get(0)->ElementType(), rdraw::kTypeGroup);
    EXPECT_TRUE(ui.shown().empty());
}

TEST(VectorWidget, AnArrowKeyNudgesThePickedVertexUp) {
    Shown s;
    auto& box = s.Box();
    auto line = std::make_unique<rdraw::TSGPolyLine>(0, true);
    line->Points.AddXY(20, 50);
    line->Points.AddXY(80, 50);
    line->PointsChanged(&box.Transformer);
    box.Elements.Add(std::move(line));
    ReshapeElement(box);
    s.Click(50, 50);
    // Ctrl with Right picks vertex 0 here, and a plain arrow then moves it. Y grows downwards, so
    // Up makes it smaller. Two Downs are needed: the first makes up for the Up, the second goes
    // past 50.
    QTest::keyClick(&s.w, Qt::Key_Right, Qt::ControlModifier);
    QTest::keyClick(&s.w, Qt::Key_Up);
    EXPECT_LT(box.Elements.Get(0)->Points[0].Y, 50);
    QTest::keyClick(&s.w, Qt::Key_Down);
    QTest::keyClick(&s.w, Qt::Key_Down);
    EXPECT_GT(box.Elements.Get(0)->Points[0].Y, 50);
}

TEST(VectorWidget, AVertexWindowWithAWordForXSaysSoAndLeavesTheVertex) {
    ui::ScriptedUi ui;
    ui::ScopedInstall installed(&ui);
    Shown s;
    auto& box = s.Box();
    auto line = std::make_unique<rdraw::TSGPolyLine>(0, true);
    line->Points.AddXY(20, 50);
    line->Points.AddXY(80, 50);
    box.Elements.Add(std::move(line));
    TfrmEditVertex dlg(&s.w);
    bool typed = false;
    WhenModal<TfrmEditVertex>([&](TfrmEditVertex* d) {
        QApplication::setActiveWindow(d);
        d->NumEd1->setFocus();
        d->NumEd1->selectAll();
        kavro::testing::typeText("abc");
        kavro::testing::typeKey(Qt::Key_Return);
        typed = true;
    });
    EXPECT_EQ(dlg.Execute(box, 0, 1), QDialog::Rejected);
    EXPECT_TRUE(typed);
    ASSERT_EQ(ui.shown().size(), 1u);
    EXPECT_EQ(ui.shown()[0].message.text, "'abc' is not a valid floating point value");
    kavro::rvector::testing::ExpectPoint(box.Elements.Get(0)->Points[1], 80, 50);
    // ApplyVertexEdit parses both numbers before it records the change, so refused text leaves no
    // undo step behind.
    EXPECT_EQ(box.UndoPool.StepCount(), 0);
}

TEST(BalloonWindow, FramelessOnTopWithoutFocusAndMaskedToItsShape) {
    // Another window is made active first, so that a balloon taking the activation would be
    // noticed.
    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    other.setFocus();
    TSGBalloonControl c;
    // The factory is shared by the whole process, so it is set before the first show and taken
    // back at the end of the test.
    InstallBalloonWindows();
    c.Title = "Pomiary";
    c.SetText("Długość = 1.00 m");
    c.PixelCoordinateX = -30;
    c.PixelCoordinateY = 300;
    c.Position = TSGBalloonPosition::blnArrowTopRight;
    c.ShowPixelBalloon(false);
    ASSERT_TRUE(c.Window());
    TSGBalloon* b = ShownBalloon();
    ASSERT_TRUE(b);
    const Qt::WindowFlags f = b->windowFlags();
    EXPECT_TRUE(f & Qt::FramelessWindowHint);
    EXPECT_TRUE(f & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(f & Qt::WindowDoesNotAcceptFocus);
    EXPECT_TRUE(b->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_NE(QApplication::activeWindow(), b);
    EXPECT_EQ(b->geometry().left(), 1);
    EXPECT_EQ(c.Window()->Layout().screenTip().x, -28);
    // The mask is the rounded body: its corners are cut away.
    const QRegion mask = b->mask();
    EXPECT_FALSE(mask.isEmpty());
    EXPECT_TRUE(mask.contains(QPoint(b->width() / 2, 10)));
    EXPECT_FALSE(mask.contains(QPoint(0, 0)));
    EXPECT_FALSE(mask.contains(QPoint(b->width() - 1, b->height() - 1)));
    // Duration 0 keeps it; a duration closes it when its time is up.
    QTest::qWait(50);
    EXPECT_TRUE(c.Window());
    // Showing works as a switch: this call closes the balloon, and the next one opens it again,
    // now with a duration.
    c.ShowPixelBalloon(false);
    EXPECT_FALSE(c.Window());
    c.Duration = 1;
    c.ShowPixelBalloon(false);
    ASSERT_TRUE(c.Window());
    EXPECT_TRUE(QTest::qWaitFor([&] { return c.Window() == nullptr; }, 3000));
    SetBalloonWindowFactory(nullptr);
}

}  // namespace
