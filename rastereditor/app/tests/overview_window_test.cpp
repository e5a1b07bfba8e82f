// gridell's overview, magnifier and image preferences reached through its
// menus offscreen, as a user reaches them.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <sstream>

#include "platform/testsupport/keytyping.h"
#include "platform/testsupport/qt_widgets_environment.h"
#include "platform/testsupport/temp_folder.h"
#include "platform/ui/ui.h"
#include "rastereditor/app/TMainForm.h"
#include "rastereditor/app/commands.h"
#include "rastereditor/app/tests/fixtures.h"
#include "rastereditor/drawing/geometry.h"
#include "rastereditor/imageprefs/TfrmImgPref.h"
#include "rastereditor/overview/TfrmAerial.h"
#include "rastereditor/overview/TfrmBlowup.h"
#include "rastereditor/surface/drawboxwidget.h"

using namespace kavro::gridell;
using namespace kavro::gridell::testing;

namespace overview_window_test_detail {

// Runs `answer` on the first modal window of type D that shows while the caller's next step runs.
template <class D>
void whenModal(std::function<void(D*)> answer, int* answered) {
    // A modal dialog blocks the step that opens it, but its own event loop still runs timers. The
    // timer must therefore be started before that step, and it lives on the heap because it
    // outlasts this function.
    auto* timer = new QTimer;
    // The answer is captured by value, but the counter is a bare pointer and must stay valid until
    // the timer has fired on a matching dialog.
    QObject::connect(timer, &QTimer::timeout, [timer, answer, answered] {
        // A modal window of another type is left alone, and polling goes on until one of type D
        // appears.
        if (auto* d = qobject_cast<D*>(QApplication::activeModalWidget())) {
            // Stopped before answering, since the answer may run events and another tick would
            // answer twice. Deletion is deferred because this code runs inside the timer's own
            // signal.
            timer->stop();
            timer->deleteLater();
            ++*answered;
            answer(d);
        }
    });
    timer->start(10);
}

// Opens the menus of `path` with the keys and chooses its last item with Enter.
void chooseMenu(TMainForm& f, std::initializer_list<CommandId> path) {
    // The path must start with a menu of the menu bar. The items after it are followed one level
    // at a time.
    QAction* first = f.Action(*path.begin());
    f.menuBar()->setActiveAction(first);
    QMenu* menu = first->menu();
    ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }));
    auto it = path.begin();
    for (++it; it != path.end(); ++it) {
        QAction* item = f.Action(*it);
        // A disabled item would ignore Enter and leave the caller waiting for an effect. The
        // assertion leaves only this helper, so callers still check the outcome themselves.
        ASSERT_TRUE(item->isEnabled()) << item->text().toStdString();
        menu->setActiveAction(item);
        if (item->menu()) {
            // The Right key opens the submenu, which then receives the following keys once it is
            // visible.
            QTest::keyClick(menu, Qt::Key_Right);
            menu = item->menu();
            ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }));
        } else {
            // Enter runs the item's action before keyClick returns, including the whole life of
            // any modal dialog it opens. Any whenModal answer must already be in place.
            QTest::keyClick(menu, Qt::Key_Return);
        }
    }
    QApplication::processEvents();
}

class GridellFloating : public kavro::testing::TempFolderTest {
public:
    void SetUp() override {
        TempFolderTest::SetUp();
        program = path("program");
        std::filesystem::create_directories(program);
        std::filesystem::create_directories(path("dane"));
    }
    // gridell with a 400 x 300 sheet and its world file opened through "&Otwórz...".
    std::unique_ptr<TMainForm> startWithSheet() {
        auto f = std::make_unique<TMainForm>(program);
        f->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(f.get()));
        const std::string p = path("dane/arkusz.png");
        EXPECT_TRUE(PatternRaster(400, 300).save(QString::fromStdString(p), "PNG"));
        WriteText(path("dane/arkusz.pgw"), kWorldFile);
        int answered = 0;
        // Armed before the menu is chosen, because chooseMenu does not return until the dialog has
        // closed. That is also why the local counter can be captured.
        whenModal<QFileDialog>(
            [p](QFileDialog* d) {
                d->selectFile(QString::fromStdString(p));
                // accept is protected in QFileDialog, so it is called by name. Queued, it runs in
                // the dialog's event loop after the timer callback has returned.
                QMetaObject::invokeMethod(d, "accept", Qt::QueuedConnection);
            },
            &answered);
        chooseMenu(*f, {CommandId::File1, CommandId::Open1});
        EXPECT_EQ(answered, 1);
        EXPECT_EQ(f->Box().Raster.size(), QSize(400, 300));
        return f;
    }
    // Gives null both for a window that does not exist and for one that is hidden. To prove a
    // window was freed, the tests call findChild directly.
    template <class W>
    static W* shown(TMainForm& f) {
        W* w = f.findChild<W*>();
        return w && w->isVisible() ? w : nullptr;
    }
    static QPoint overPixel(TMainForm& f, int c, int r) {
        // Adding 0.5 aims at the middle of the pixel, so rounding to a screen point does not slip
        // into its neighbour. Columns outside the raster, such as -3, work the same way.
        const kavro::gdi::Point p = f.Box().Transformer.WorldToDevice(kavro::rdraw::TSGPoint{c + 0.5, r + 0.5});
        return {p.x, p.y};
    }

    kavro::ui::ScriptedUi ui;
    // Declared after ui, which it points to. Members are destroyed in reverse order, so it goes
    // first.
    kavro::ui::ScopedInstall installed{&ui};
    std::string program;
};

}  // namespace overview_window_test_detail

namespace ow = overview_window_test_detail;
using ow::GridellFloating;

TEST_F(GridellFloating, TheOverviewShowsTheRasterAndAFrameDragMovesTheMainView) {
    auto f = startWithSheet();
    // Enlarged, the main view covers only part of the sheet, which leaves the overview's frame
    // room to be dragged.
    ow::chooseMenu(*f, {CommandId::View1, CommandId::Magnify1, CommandId::MagnifyX10});
    ow::chooseMenu(*f, {CommandId::View1, CommandId::Overview1});
    auto* w = shown<kavro::roverview::TfrmAerial>(*f);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    EXPECT_TRUE(f->Action(CommandId::Overview1)->isChecked());
    EXPECT_EQ(w->View().BaseDrawBox(), &f->Box());

    const kavro::rdraw::TSGRect before = f->Box().Transformer.World();
    // The middle of the main view, converted to the overview's screen coordinates, is a point
    // inside the frame, so the press takes hold of it.
    const kavro::gdi::Point c = w->View().Transformer.WorldToDevice({(before.X1 + before.X2) / 2, (before.Y1 + before.Y2) / 2});
    const QPoint a(c.x, c.y), b = a + QPoint(-30, 18);
    QTest::mousePress(w, Qt::LeftButton, {}, a);
    QTest::mouseMove(w, b);
    QTest::mouseRelease(w, Qt::LeftButton, {}, b);
    const kavro::rdraw::TSGPoint wa = w->View().Transformer.DeviceToWorld({a.x(), a.y()});
    const kavro::rdraw::TSGPoint wb = w->View().Transformer.DeviceToWorld({b.x(), b.y()});
    const kavro::rdraw::TSGRect after = f->Box().Transformer.World();
    // The main view moves by whole raster units. If the drag spans -61.4 units at the overview's
    // scale, the view must move by exactly -61.
    EXPECT_EQ(after.X1 - before.X1, std::nearbyint(wb.X - wa.X));
    EXPECT_EQ(after.Y1 - before.Y1, std::nearbyint(wb.Y - wa.Y));
    // Rules out a drag too small to move anything, which would satisfy the two equalities above
    // with zero.
    EXPECT_LT(after.X1, before.X1);
    // An unchanged width shows that the drag moved the view and did not zoom it.
    EXPECT_DOUBLE_EQ(after.X2 - after.X1, before.X2 - before.X1);

    // A zoom of the main view moves the frame without drawing the raster again.
    const int repaints = w->View().RepaintCount();
    const QImage framed = w->View().Compose();
    ow::chooseMenu(*f, {CommandId::View1, CommandId::ZoomOut1});
    // The composed picture changes while the repaint count does not, so the frame must be drawn
    // over a stored copy of the raster.
    EXPECT_EQ(w->View().RepaintCount(), repaints);
    EXPECT_NE(w->View().Compose(), framed);

    // The next toggle frees the window; closing it unchecks the item.
    ow::chooseMenu(*f, {CommandId::View1, CommandId::Overview1});
    QApplication::processEvents();
    // A null result here means the window object is gone, not merely hidden. The old w must not be
    // used after this and is assigned again below.
    EXPECT_EQ(f->findChild<kavro::roverview::TfrmAerial*>(), nullptr);
    EXPECT_FALSE(f->Action(CommandId::Overview1)->isChecked());
    ow::chooseMenu(*f, {CommandId::View1, CommandId::Overview1});
    w = shown<kavro::roverview::TfrmAerial>(*f);
    ASSERT_NE(w, nullptr);
    // Closes the window itself instead of using the menu, so the item has to be unchecked by the
    // window's closing.
    w->close();
    QApplication::processEvents();
    EXPECT_FALSE(f->Action(CommandId::Overview1)->isChecked());
    EXPECT_EQ(f->findChild<kavro::roverview::TfrmAerial*>(), nullptr);

    // Both windows go with the main window.
    ow::chooseMenu(*f, {CommandId::View1, CommandId::Overview1});
    ow::chooseMenu(*f, {CommandId::View1, CommandId::Magnifier1});
    QPointer<QWidget> aerial = shown<kavro::roverview::TfrmAerial>(*f);
    QPointer<QWidget> blowup = shown<kavro::roverview::TfrmBlowup>(*f);
    // Without this, windows that never opened would pass the null checks below, since an empty
    // QPointer is null too.
    ASSERT_TRUE(aerial && blowup);
    f.reset();
    EXPECT_TRUE(aerial.isNull());
    EXPECT_TRUE(blowup.isNull());
}

TEST_F(GridellFloating, TheMagnifierFollowsThePointerAndItsFactor) {
    auto f = startWithSheet();
    ow::chooseMenu(*f, {CommandId::View1, CommandId::Magnifier1});
    auto* w = shown<kavro::roverview::TfrmBlowup>(*f);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(f->Action(CommandId::Magnifier1)->isChecked());
    const QSize size = w->Buffer().size();

    // The raster pixel nearest to the pointer's world point is the centre.
    const auto pixelAt = [&f](QPoint at) {
        // Starts from the screen point actually used, not from the pixel aimed at, so the rounding
        // on the way to the screen is part of the expected centre.
        const kavro::rdraw::TSGPoint p = f->Box().Transformer.DeviceToWorld({at.x(), at.y()});
        return QPoint(kavro::rdraw::RoundEven(p.X), kavro::rdraw::RoundEven(p.Y));
    };
    QPoint at = overPixel(*f, 120, 80);
    QTest::mouseMove(f->BoxWidget(), at);
    EXPECT_TRUE(w->Shown().Inside);
    // The default factor 2.
    EXPECT_EQ(w->Shown().Source.width(), 2 * (size.width() / 2 / 2));
    // With a buffer 200 wide and factor 2, the source reaches 200 / 2 / 2 = 50 pixels to each
    // side. A pointer on column 120 then gives a left edge of 70 and a width of 100.
    EXPECT_EQ(w->Shown().Source.left(), pixelAt(at).x() - size.width() / 2 / 2);

    ow::chooseMenu(*f, {CommandId::View1, CommandId::BlowUp1, CommandId::BlowUpF5});
    EXPECT_TRUE(f->Action(CommandId::BlowUpF5)->isChecked());
    EXPECT_FALSE(f->Action(CommandId::BlowUpF2)->isChecked());
    at = overPixel(*f, 200, 150);
    QTest::mouseMove(f->BoxWidget(), at);
    // Whole-number division comes before doubling, so the width is even and the reach equal on
    // both sides: 203 / 2 / 5 is 20, which gives 40.
    EXPECT_EQ(w->Shown().Source.width(), 2 * (size.width() / 2 / 5));
    EXPECT_EQ(w->Shown().Source.top(), pixelAt(at).y() - size.height() / 2 / 5);

    // Past the raster's left edge.
    QTest::mouseMove(f->BoxWidget(), overPixel(*f, -3, 150));
    EXPECT_FALSE(w->Shown().Inside);

    w->close();
    QApplication::processEvents();
    EXPECT_FALSE(f->Action(CommandId::Magnifier1)->isChecked());
    // Moves after the close reach no window.
    QTest::mouseMove(f->BoxWidget(), overPixel(*f, 100, 100));
    EXPECT_EQ(f->findChild<kavro::roverview::TfrmBlowup*>(), nullptr);
}

TEST_F(GridellFloating, SettingsMakeTheNextSaveWriteTheTabFileWithTheStoredLines) {
    auto f = startWithSheet();
    EXPECT_FALSE(f->Save.make_tab);
    int shownPrefs = 0;
    ow::whenModal<kavro::rimageprefs::TfrmImgPref>(
        [](kavro::rimageprefs::TfrmImgPref* d) {
            // The fixture writes no settings file, so these two lines are the defaults the window
            // starts with.
            EXPECT_EQ(d->TabDesc->toPlainText().toStdString(), "CoordSys NonEarth Units \"m\"\nUnits \"m\"");
            // Selects the old number so that the typed 7 replaces it instead of being added to its
            // digits.
            QTest::keyClick(d->EraserSize, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(d->EraserSize, "7");
            d->Pages->setCurrentIndex(1);
            // The check box sits on the second page, which has to be current for the click to
            // reach it. The click goes near the left edge, on the box, because the middle of a
            // wide check box may lie past its label and do nothing.
            QTest::mouseClick(d->MakeTab, Qt::LeftButton, {}, QPoint(5, d->MakeTab->height() / 2));
            d->CloseBtn->click();
        },
        &shownPrefs);
    ow::chooseMenu(*f, {CommandId::Options1, CommandId::Settings1});
    EXPECT_EQ(shownPrefs, 1);
    EXPECT_TRUE(f->Save.make_tab);
    EXPECT_EQ(f->EraserSize, 7);
    // The new size must reach the spin box in the main window as well as the stored field.
    EXPECT_EQ(f->EraserSpin()->value(), 7);

    // Saved under the name the dialog proposes.
    int answered = 0;
    ow::whenModal<QFileDialog>(
        [](QFileDialog* d) { QMetaObject::invokeMethod(d, "accept", Qt::QueuedConnection); }, &answered);
    ow::chooseMenu(*f, {CommandId::File1, CommandId::SaveAs1});
    EXPECT_EQ(answered, 1);
    const std::string tabFile = f->SaveDir + "/arkusz.tab";
    ASSERT_TRUE(std::filesystem::exists(f->SaveDir + "/arkusz.png"));
    ASSERT_TRUE(std::filesystem::exists(tabFile));
    std::istringstream tab(ReadText(tabFile));
    std::vector<std::string> lines;
    for (std::string l; std::getline(tab, l);) {
        // Removes a carriage return, so the comparison holds for either kind of line end.
        if (!l.empty() && l.back() == '\r') l.pop_back();
        lines.push_back(l);
    }
    // Guards the iterator arithmetic below, which needs at least five lines.
    ASSERT_GE(lines.size(), 5u);
    const std::vector<std::string> closing(lines.end() - 5, lines.end());
    // The description has five lines. The three that were not filled in are still written, as
    // empty ones.
    EXPECT_EQ(closing, (std::vector<std::string>{"CoordSys NonEarth Units \"m\"", "Units \"m\"", "", "", ""}));
    // The main window is still open here, so the settings must reach the disk without waiting for
    // it to close. The fifth description line is stored even though it is empty.
    const std::string cfg = ReadText(program + "/gridell.cfg");
    EXPECT_NE(cfg.find("tab_desc5="), std::string::npos) << cfg;
}
