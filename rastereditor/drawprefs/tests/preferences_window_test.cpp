// "Preferences" driven as a user drives it: numbers typed into the boxes
// and left with Tab, items clicked, the colour dialog answered.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "platform/testsupport/keytyping.h"
#include "platform/testsupport/qt_widgets_environment.h"
#include "platform/testsupport/temp_folder.h"
#include "rastereditor/drawing/blocks.h"
#include "rastereditor/drawing/preferences.h"
#include "rastereditor/drawprefs/TfrmPreferences.h"
#include "rastereditor/drawprefs/prefsitems.h"
#include "rastereditor/surface/colourdialog.h"

using namespace kavro;
using namespace kavro::rdrawprefs;
using P = rdraw::TSGPreferences;

namespace preferences_window_test_detail {

// Answers a dialog that blocks the test while it is open. It is called before the click that opens
// the dialog and polls from timers, which the dialog's own event loop keeps running. A try that
// finds no active modal D is repeated 10 ms later.
template <class D>
void WhenModal(std::function<void(D*)> step) {
    // The function holds a pointer to itself so that each timer can run it again. Emptying it
    // after the step breaks that cycle, and the timers check for empty before they call.
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [poll, step] {
        if (auto* d = qobject_cast<D*>(QApplication::activeModalWidget())) {
            step(d);
            *poll = nullptr;
            return;
        }
        QTimer::singleShot(10, [poll] {
            if (*poll) (*poll)();
        });
    };
    QTimer::singleShot(0, [poll] {
        if (*poll) (*poll)();
    });
}

// Finds a box by the member its row points to, so the tests do not depend on the order of the
// rows. Null when no row names the member.
QSpinBox* Box(TfrmPreferences& w, std::int32_t P::*member) {
    const auto fields = SpinFields();
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (fields[i].preference == member) return w.Spins[i];
    return nullptr;
}

// Focus into the box, its text selected and typed over key by key.
void TypeInto(QAbstractSpinBox* box, const QString& text) {
    box->setFocus();
    // Focus changes arrive as events, so they are handled before the text is selected. typeText
    // names no target and relies on the box having the focus.
    QApplication::processEvents();
    box->selectAll();
    kavro::testing::typeText(text);
}

QColor SwatchColour(QLabel* l) { return l->palette().color(QPalette::Window); }

// The preferences and the blocks are global to the program, so both are reset before and after
// each test. A test may therefore set them freely, as long as it does so before it builds a window
// that is to show them. The temporary folder gives the colour dialog's store a path of its own.
class PreferencesWindow : public kavro::testing::TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        rdraw::SGPreferences() = rdraw::TSGPreferences();
        rdraw::SGBlocks().Clear();
    }
    void TearDown() override {
        rdraw::SGPreferences() = rdraw::TSGPreferences();
        rdraw::SGBlocks().Clear();
        TempFolderTest::TearDown();
    }
    // Shown, the box has the focus when a key arrives.
    void Show(TfrmPreferences& w) {
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    }
};

}  // namespace preferences_window_test_detail

using namespace preferences_window_test_detail;

// Values outside a range are limited both in the box and in the stored preference, by the
// constructor alone, as the window is never shown here. A value already in range, such as 33,
// stays as it was.
TEST_F(PreferencesWindow, OpeningShowsAndStoresValuesWithinTheRanges) {
    P& prefs = rdraw::SGPreferences();
    prefs.SegmentCurvePoints = 5;
    prefs.ControlPointsWidth = 80;
    prefs.AlphaChannel = -3;
    prefs.ArcSegs = 33;
    prefs.ArcStyle = 2;
    prefs.TextAntialias = false;
    prefs.SelectPickingInside = true;
    // Colours are stored as 0xBBGGRR, so 0x123456 has red 0x56, green 0x34 and blue 0x12, as the
    // swatch check below expects. The width of 55 lies past the pen box's end of 40.
    prefs.SelectionPen = gdi::Pen{0x123456, 55, gdi::PenStyle::DashDot, gdi::PenMode::Copy};
    prefs.SelectionBrush = gdi::Brush::hatch(gdi::BrushStyle::Cross, 0x00FF00);
    TfrmPreferences w(path("pal.ini"));
    EXPECT_EQ(w.windowTitle(), "Preferences");
    EXPECT_EQ(Box(w, &P::SegmentCurvePoints)->value(), 10);
    EXPECT_EQ(prefs.SegmentCurvePoints, 10);
    EXPECT_EQ(Box(w, &P::ControlPointsWidth)->value(), 50);
    EXPECT_EQ(prefs.ControlPointsWidth, 50);
    EXPECT_EQ(prefs.AlphaChannel, 0);
    EXPECT_EQ(Box(w, &P::ArcSegs)->value(), 33);
    EXPECT_EQ(prefs.ArcSegs, 33);
    EXPECT_EQ(w.PenWidth->value(), 40);
    EXPECT_EQ(prefs.SelectionPen.width, 40);
    EXPECT_EQ(w.ArcStyle->currentIndex(), 2);
    EXPECT_FALSE(w.TextAntialias->isChecked());
    EXPECT_TRUE(w.PickingInside->isChecked());
    EXPECT_EQ(w.PenStyles->currentRow(), 3);
    // Rows follow the style numbers: Cross is brush style 6, just as DashDot is pen style 3.
    EXPECT_EQ(w.BrushStyles->currentRow(), 6);
    EXPECT_EQ(SwatchColour(w.PenSwatch), QColor(0x56, 0x34, 0x12));
    EXPECT_EQ(SwatchColour(w.BrushSwatch), QColor(0, 0xFF, 0));
    EXPECT_EQ(w.Pages->currentIndex(), 0);
    EXPECT_EQ(w.Pages->tabText(0), "&Blocks");
    // Nothing else moved.
    EXPECT_EQ(prefs.SelectionPen.style, gdi::PenStyle::DashDot);
    EXPECT_EQ(prefs.SelectionBrush.style, gdi::BrushStyle::Cross);
}

TEST_F(PreferencesWindow, TypedNumbersGoToTheirOwnPreferenceAtOnce) {
    P& prefs = rdraw::SGPreferences();
    TfrmPreferences w(path("pal.ini"));
    Show(w);
    QSpinBox* aperture = Box(w, &P::ApertureWidth);
    QSpinBox* ellipse = Box(w, &P::EllipseSegs);
    TypeInto(aperture, "17");
    EXPECT_EQ(prefs.ApertureWidth, 17);
    // The untouched preference still has its starting 50, which shows that typing in one box does
    // not write another's.
    EXPECT_EQ(prefs.EllipseSegs, 50);
    kavro::testing::typeKey(Qt::Key_Tab);
    // The first key alone makes 1, below this box's minimum of 10, so the preference is checked
    // only once the number is complete.
    TypeInto(ellipse, "120");
    EXPECT_EQ(prefs.EllipseSegs, 120);
    EXPECT_EQ(prefs.ApertureWidth, 17);

    // A cleared box changes nothing until a number is typed; letters are refused.
    TypeInto(aperture, "");
    // Typing an empty text sends no keys and leaves the old number selected; Backspace is what
    // empties the box.
    kavro::testing::typeKey(Qt::Key_Backspace);
    EXPECT_TRUE(aperture->text().isEmpty());
    EXPECT_EQ(prefs.ApertureWidth, 17);
    kavro::testing::typeText("x");
    EXPECT_EQ(prefs.ApertureWidth, 17);
    kavro::testing::typeText("9");
    EXPECT_EQ(prefs.ApertureWidth, 9);
    // Beyond the range the box keeps its last number.
    TypeInto(aperture, "99");
    // A second 9 would make 99, beyond the maximum of 50. Only the upper bound is checked, so the
    // test does not fix which number the box keeps.
    EXPECT_LE(prefs.ApertureWidth, 50);

    TypeInto(w.PenWidth, "6");
    EXPECT_EQ(prefs.SelectionPen.width, 6);
    TypeInto(Box(w, &P::SegmentCurvePoints), "250");
    EXPECT_EQ(prefs.SegmentCurvePoints, 250);
    TypeInto(Box(w, &P::AlphaChannel), "128");
    EXPECT_EQ(prefs.AlphaChannel, 128);

    // Aimed near the left edge, where the check mark is: Qt toggles a check box only for clicks on
    // its mark or text, and the middle of a wide one can miss both.
    QTest::mouseClick(w.TextAntialias, Qt::LeftButton, {}, QPoint(6, w.TextAntialias->height() / 2));
    EXPECT_FALSE(prefs.TextAntialias);
    QTest::mouseClick(w.PickingInside, Qt::LeftButton, {}, QPoint(6, w.PickingInside->height() / 2));
    EXPECT_FALSE(prefs.SelectPickingInside);
    w.ArcStyle->setFocus();
    // Down moves one entry on from the starting 0.
    QTest::keyClick(w.ArcStyle, Qt::Key_Down);
    EXPECT_EQ(prefs.ArcStyle, 1);

    // "Close" only closes: what was typed stays.
    QTest::mouseClick(w.CloseButton, Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(prefs.EllipseSegs, 120);
}

TEST_F(PreferencesWindow, StyleItemsClickedSetTheSelectionPenAndBrush) {
    P& prefs = rdraw::SGPreferences();
    TfrmPreferences w(path("pal.ini"));
    Show(w);
    // The page is switched first so that its list is shown and laid out before item positions are
    // asked for.
    w.Pages->setCurrentIndex(1);
    QListWidget* pens = w.PenStyles;
    EXPECT_EQ(pens->count(), 7);
    EXPECT_EQ(pens->visualItemRect(pens->item(0)).height(), 26);
    // A list's viewport receives its mouse clicks, and visualItemRect is given in the viewport's
    // coordinates.
    QTest::mouseClick(pens->viewport(), Qt::LeftButton, {}, pens->visualItemRect(pens->item(2)).center());
    EXPECT_EQ(prefs.SelectionPen.style, gdi::PenStyle::Dot);
    w.Pages->setCurrentIndex(2);
    QListWidget* brushes = w.BrushStyles;
    EXPECT_EQ(brushes->count(), 8);
    // The last of the eight items may lie below the visible part, where its centre would be no
    // point of the viewport to click.
    brushes->scrollToItem(brushes->item(7));
    QTest::mouseClick(brushes->viewport(), Qt::LeftButton, {}, brushes->visualItemRect(brushes->item(7)).center());
    EXPECT_EQ(prefs.SelectionBrush.style, gdi::BrushStyle::DiagCross);
}

TEST_F(PreferencesWindow, TheColourDialogSetsOrKeepsTheColour) {
    P& prefs = rdraw::SGPreferences();
    prefs.SelectionPen.colour = 0x0000FF;
    prefs.SelectionBrush.colour = 0x00FFFF;
    TfrmPreferences w(path("pal.ini"));
    Show(w);
    // Must be called before each click on a colour button, because that click does not return
    // until the modal dialog has closed.
    auto answer = [](bool ok) {
        WhenModal<rsurface::TFormcolor>([ok](rsurface::TFormcolor* d) {
            // Typed keys go to the active window, so the dialog has to be active before the red
            // field is filled in.
            d->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(d));
            if (ok) {
                auto* red = d->findChild<QLineEdit*>("EdR");
                ASSERT_NE(red, nullptr);
                red->setFocus();
                red->selectAll();
                kavro::testing::typeText("10");
                kavro::testing::typeKey(Qt::Key_Return);
            }
            // The buttons are told apart by their captions: "Zastosuj" takes the colour and
            // "Anuluj" drops it.
            for (QPushButton* b : d->findChildren<QPushButton*>())
                if (b->text() == (ok ? "Zastosuj" : "Anuluj")) {
                    QTest::mouseClick(b, Qt::LeftButton);
                    return;
                }
            ADD_FAILURE() << "no button";
        });
    };
    w.Pages->setCurrentIndex(1);
    answer(false);
    QTest::mouseClick(w.PenColourButton, Qt::LeftButton);
    EXPECT_EQ(prefs.SelectionPen.colour, 0x0000FFu);
    EXPECT_EQ(SwatchColour(w.PenSwatch), QColor(255, 0, 0));
    answer(true);
    QTest::mouseClick(w.PenColourButton, Qt::LeftButton);
    // Only red was typed: it goes from 255 to 10 while green and blue stay 0, so 0x0000FF becomes
    // 0x00000A.
    EXPECT_EQ(prefs.SelectionPen.colour, 0x00000Au);
    EXPECT_EQ(SwatchColour(w.PenSwatch), QColor(10, 0, 0));
    w.Pages->setCurrentIndex(2);
    answer(false);
    QTest::mouseClick(w.BrushColourButton, Qt::LeftButton);
    EXPECT_EQ(prefs.SelectionBrush.colour, 0x00FFFFu);
    // 0x00FFFF has full red and green and no blue, hence a yellow swatch.
    EXPECT_EQ(SwatchColour(w.BrushSwatch), QColor(255, 255, 0));
}

TEST_F(PreferencesWindow, TheBlockListHoldsOneItemABlock) {
    P& prefs = rdraw::SGPreferences();
    prefs.CurrentBlock = 4;
    {
        // With no blocks the click finds no item, and CurrentBlock keeps its 4 although no such
        // block exists. The scope destroys this window before blocks are added, and a second one
        // is built over the new list.
        TfrmPreferences w(path("pal.ini"));
        Show(w);
        EXPECT_EQ(w.Blocks->count(), 0);
        QTest::mouseClick(w.Blocks->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
        EXPECT_EQ(prefs.CurrentBlock, 4);
    }
    for (int i = 0; i < 3; ++i) rdraw::SGBlocks().AddBlock(std::make_unique<rdraw::TSGBlock>());
    prefs.CurrentBlock = 1;
    TfrmPreferences w(path("pal.ini"));
    Show(w);
    ASSERT_EQ(w.Blocks->count(), 3);
    EXPECT_EQ(w.Blocks->currentRow(), 1);
    EXPECT_EQ(w.Blocks->visualItemRect(w.Blocks->item(0)).height(), 32);
    QTest::mouseClick(w.Blocks->viewport(), Qt::LeftButton, {}, w.Blocks->visualItemRect(w.Blocks->item(2)).center());
    EXPECT_EQ(prefs.CurrentBlock, 2);
}

TEST_F(PreferencesWindow, FitsItsClientAreaAndTheScreen) {
    TfrmPreferences w(path("pal.ini"));
    Show(w);
    EXPECT_EQ(w.size(), QSize(334, 454));
    // The layout's minimum must fit in the fixed size checked above, otherwise the controls would
    // not have the room they ask for.
    EXPECT_LE(w.layout()->minimumSize().width(), 334);
    EXPECT_LE(w.layout()->minimumSize().height(), 454) << w.layout()->minimumSize().height();
    for (QLabel* l : w.findChildren<QLabel*>()) {
        // A label without text has no caption to cut off, and one on a hidden page need not have
        // its final width yet.
        if (l->text().isEmpty() || !l->isVisible()) continue;
        EXPECT_GE(l->width(), l->sizeHint().width()) << l->text().toStdString();
    }
    for (QCheckBox* c : w.findChildren<QCheckBox*>()) EXPECT_GE(c->width(), c->sizeHint().width());
    // Every control of the shown page lies inside the window.
    for (QWidget* c : w.findChildren<QWidget*>()) {
        // A child that is a window of its own, such as a combo box's popup, may lie outside and is
        // skipped.
        if (!c->isVisible() || c->isWindow()) continue;
        // A control's position is relative to its parent, so it is mapped to the window before the
        // two rectangles are compared.
        const QRect r(c->mapTo(&w, QPoint(0, 0)), c->size());
        EXPECT_TRUE(w.rect().contains(r)) << c->metaObject()->className();
    }
    for (QSpinBox* b : w.findChildren<QSpinBox*>()) {
        if (b->isVisible()) EXPECT_GE(b->width(), b->minimumSizeHint().width());
    }
}
