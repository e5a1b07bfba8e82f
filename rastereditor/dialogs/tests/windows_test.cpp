// The effect windows driven by keys and clicks on a small raster: what the
// preview shows, what "&Apply" or "Zatwierdź" writes and the undo step.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>

#include "rastereditor/dialogs/TfrmApplyAntialias.h"
#include "rastereditor/dialogs/TfrmApplyBlendModes.h"
#include "rastereditor/dialogs/TfrmApplyBrightness.h"
#include "rastereditor/dialogs/TfrmApplyMore.h"
#include "rastereditor/dialogs/TfrmApplyRotate.h"
#include "rastereditor/dialogs/TfrmLayers.h"
#include "rastereditor/dialogs/tests/fixtures.h"
#include "rastereditor/dialogs/tests/windowtest.h"
#include "rastereditor/drawing/effects.h"

using namespace kavro::rdialogs;
using namespace kavro::rdialogs::testing;
using kavro::testing::typeKey;

namespace {

class EffectWindowTest : public WindowTest {
protected:
    // original_ is copied before any window opens; previews, cancelled windows and undone steps
    // are compared with it.
    void SetUp() override {
        box_.SetBitmap(Picture("fixture.ppm"));
        original_ = box_.Raster.copy();
    }
    // Clicks the tab itself, as a user would. A failed ASSERT_EQ returns from this helper alone,
    // so the caller's steps go on after the failure is recorded.
    static void OpenPage(QTabWidget* pages, int index) {
        QTabBar* bar = pages->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(index).center());
        QApplication::processEvents();
        ASSERT_EQ(pages->currentIndex(), index);
    }
    // Gives a reference into the preview's box, so it follows later refreshes; a test that needs
    // the picture afterwards has to copy it.
    static const QImage& Shown(kavro::rsurface::TSGDrawBoxWidget* preview) { return preview->Box().Raster; }
    kavro::rsurface::TSGDrawBox box_;
    QImage original_;
    // Used where no colour is chosen; the tests that go through the colour dialog pass a file in a
    // temporary directory instead.
    std::string palIni_ = "pal.ini";
};

}  // namespace

TEST_F(EffectWindowTest, BrightnessPreviewedThenAppliedAsOneStep) {
    WhenShown<TfrmApplyBrightness>([](TfrmApplyBrightness* w) {
        EXPECT_EQ(w->windowTitle(), "Brightness");
        EXPECT_EQ(Difference(Shown(w->Preview), Picture("fixture.ppm")), "");
        w->TrackBar->setFocus();
        // One step of the bar is worth 10, so three steps to the right give the brightness of 30
        // in the reference.
        Keys(Qt::Key_Right, 3);
        EXPECT_EQ(Difference(Shown(w->Preview), Picture("brightness30.ppm")), "");
        // The bar keeps the focus, and Return reaches the window's default button.
        typeKey(Qt::Key_Return);
    });
    ASSERT_TRUE(ShowBrightnessWindow(nullptr, box_));
    EXPECT_EQ(Difference(box_.Raster, Picture("brightness30.ppm")), "");
    // Three moves of the bar refreshed the preview three times, but the raster has one step, made
    // on applying.
    EXPECT_EQ(box_.RasterStepCount(), 1);
    ASSERT_TRUE(box_.Undo());
    EXPECT_EQ(Difference(box_.Raster, original_), "");
}

TEST_F(EffectWindowTest, LargeRasterPreviewedOnAReducedCopy) {
    // The channels repeat after 251, 241 and 239 pixels, so neighbouring pixels differ and a
    // preview pixel taken from the wrong place is noticed.
    QImage large(1500, 1100, QImage::Format_BGR888);
    for (int y = 0; y < large.height(); ++y)
        for (int x = 0; x < large.width(); ++x) large.setPixel(x, y, qRgb(x % 251, y % 241, (x + y) % 239));
    box_.SetBitmap(large);
    WhenShown<TfrmApplyBrightness>([&large](TfrmApplyBrightness* w) {
        w->TrackBar->setFocus();
        Keys(Qt::Key_Left, 2);
        const QImage& shown = Shown(w->Preview);
        EXPECT_LE(shown.width(), w->Preview->width());
        EXPECT_LE(shown.height(), w->Preview->height());
        EXPECT_LT(shown.width(), large.width());
        // Each preview pixel is a target pixel darkened by 20.
        const int sx = (shown.width() - 1) * large.width() / shown.width();
        // Maps the last preview row back to the target: if 220 rows stood for 1100, row 219 would
        // come from 219 * 1100 / 220 = 1095. The column is found in the same way from the widths.
        const int sy = (shown.height() - 1) * large.height() / shown.height();
        const QRgb t = large.pixel(sx, sy), p = shown.pixel(shown.width() - 1, shown.height() - 1);
        // Two steps to the left take 20 off each channel, stopping at 0: 50 becomes 30 and 15
        // becomes 0.
        EXPECT_EQ(qRed(p), std::max(0, qRed(t) - 20));
        EXPECT_EQ(qGreen(p), std::max(0, qGreen(t) - 20));
        EXPECT_EQ(qBlue(p), std::max(0, qBlue(t) - 20));
        typeKey(Qt::Key_Return);
    });
    ASSERT_TRUE(ShowBrightnessWindow(nullptr, box_));
    ASSERT_EQ(box_.Raster.size(), large.size());
    // Wrong pixels are counted and checked once after the loops, so a failure gives one message
    // and not thousands. The steps of 7 and 3 look at 158 rows of 500 pixels, enough to show that
    // the full-size raster was changed and not the reduced copy.
    int wrong = 0;
    for (int y = 0; y < large.height(); y += 7)
        for (int x = 0; x < large.width(); x += 3) {
            const QRgb t = large.pixel(x, y), r = box_.Raster.pixel(x, y);
            wrong += qRed(r) != std::max(0, qRed(t) - 20) || qGreen(r) != std::max(0, qGreen(t) - 20) ||
                     qBlue(r) != std::max(0, qBlue(t) - 20);
        }
    EXPECT_EQ(wrong, 0);
    ASSERT_TRUE(box_.Undo());
    EXPECT_EQ(box_.Raster, large);
}

TEST_F(EffectWindowTest, CancelledWindowsLeaveTheTarget) {
    WhenShown<TfrmApplyBrightness>([](TfrmApplyBrightness* w) {
        w->TrackBar->setFocus();
        Keys(Qt::Key_Left, 4);
        typeKey(Qt::Key_Escape);
    });
    EXPECT_FALSE(ShowBrightnessWindow(nullptr, box_));
    WhenShown<TfrmApplyMore>([](TfrmApplyMore* w) {
        // Both windows are left after a bar has moved, so a preview that wrote to the target would
        // show in the raster or in the step count.
        OpenPage(w->Pages, 0);
        w->Contrast->setFocus();
        typeKey(Qt::Key_End);
        Click(w->CancelBtn);
    });
    EXPECT_FALSE(ShowMoreEffectsWindow(nullptr, box_, palIni_));
    EXPECT_EQ(Difference(box_.Raster, original_), "");
    EXPECT_EQ(box_.RasterStepCount(), 0);
}

TEST_F(EffectWindowTest, BrightnessRefusedBelow24Bits) {
    box_.SetBitmap(original_.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither));
    // No steps are registered with WhenShown here: the call is expected to show its message and
    // return false without opening the window.
    const QImage indexed = box_.Raster.copy();
    EXPECT_FALSE(ShowBrightnessWindow(nullptr, box_));
    ASSERT_EQ(ui_.shown().size(), 1u);
    EXPECT_EQ(ui_.shown()[0].message.text, "Operacja dostępna tylko dla bitmap o minimum 24 bitowej palecie barw!");
    EXPECT_EQ(box_.Raster, indexed);
}

TEST_F(EffectWindowTest, ContrastAt25AppliedAndUndone) {
    WhenShown<TfrmApplyMore>([this](TfrmApplyMore* w) {
        // The window opens on the noise page with no effect chosen, so the preview is the plain
        // target until a control is used.
        EXPECT_EQ(w->Pages->tabText(w->Pages->currentIndex()), "Szum");
        EXPECT_EQ(Difference(Shown(w->Preview), original_), "");
        OpenPage(w->Pages, 0);
        w->Contrast->setFocus();
        // The bar's last position is 25, worth 250; twelve steps from Home give 120.
        typeKey(Qt::Key_End);
        EXPECT_EQ(Difference(Shown(w->Preview), Picture("contrast250.ppm")), "");
        // Every refresh starts from the target.
        typeKey(Qt::Key_Home);
        EXPECT_EQ(Difference(Shown(w->Preview), original_), "");
        Keys(Qt::Key_Right, 12);
        EXPECT_EQ(Difference(Shown(w->Preview), Picture("contrast120.ppm")), "");
        typeKey(Qt::Key_End);
        typeKey(Qt::Key_Return);
    });
    ASSERT_TRUE(ShowMoreEffectsWindow(nullptr, box_, palIni_));
    EXPECT_EQ(Difference(box_.Raster, Picture("contrast250.ppm")), "");
    // End, Home, the arrow keys and End again refreshed the preview many times, yet applying makes
    // one step.
    EXPECT_EQ(box_.RasterStepCount(), 1);
    ASSERT_TRUE(box_.Undo());
    EXPECT_EQ(Difference(box_.Raster, original_), "");
}

TEST_F(EffectWindowTest, PictureBarsApplyInTheirOrder) {
    WhenShown<TfrmApplyMore>([](TfrmApplyMore* w) {
        OpenPage(w->Pages, 0);
        // Saturation is set first, but the expected picture is lightened first: the window runs
        // the effects in a fixed order, whatever order the bars were moved in. Since divisions
        // truncate, swapping the two effects can give other channel values.
        w->Saturate->setFocus();
        typeKey(Qt::Key_Right);  // 10
        w->Lighten->setFocus();
        Keys(Qt::Key_Right, 7);  // 70
        QImage expected = Picture("lighten70.ppm");
        SaturateBitmap(expected, 10);
        EXPECT_EQ(Difference(Shown(w->Preview), expected), "");
        typeKey(Qt::Key_Return);
    });
    ASSERT_TRUE(ShowMoreEffectsWindow(nullptr, box_, palIni_));
    QImage expected = Picture("lighten70.ppm");
    SaturateBitmap(expected, 10);
    EXPECT_EQ(Difference(box_.Raster, expected), "");
}

TEST_F(EffectWindowTest, BlurPositionsOfBothKinds) {
    WhenShown<TfrmApplyMore>([this](TfrmApplyMore* w) {
        OpenPage(w->Pages, 1);
        EXPECT_EQ(w->BlurBar->maximum(), 7);  // min(11, 8) - 1
        // The same bar means different things for the two kinds. Here the position is the number
        // of passes less one, so position 1 is two passes with offset 3.
        Click(w->GaussRadio);
        w->BlurBar->setFocus();
        typeKey(Qt::Key_Right);
        EXPECT_EQ(Difference(Shown(w->Preview), Picture("gauss1.ppm")), "");
        typeKey(Qt::Key_Left);  // position 0 still makes one pass
        EXPECT_EQ(Difference(Shown(w->Preview), Picture("blur3.ppm")), "");
        Click(w->SplitRadio);
        // Clicking the radio button moved the focus off the bar, so it is set again before the
        // arrow keys. The bar stands at 0, and two steps give the split blur an offset of 2.
        w->BlurBar->setFocus();
        Keys(Qt::Key_Right, 2);
        EXPECT_EQ(Difference(Shown(w->Preview), Picture("blur2.ppm")), "");
        // For the split blur position 0 is an offset of 0, which leaves the picture as it was,
        // unlike position 0 of the repeated blur.
        Keys(Qt::Key_Left, 2);
        EXPECT_EQ(Difference(Shown(w->Preview), original_), "");
        Keys(Qt::Key_Right, 4);
        typeKey(Qt::Key_Return);
    });
    ASSERT_TRUE(ShowMoreEffectsWindow(nullptr, box_, palIni_));
    EXPECT_EQ(Difference(box_.Raster, Picture("blur4.ppm")), "");
}

TEST_F(EffectWindowTest, InvertOnAMovedSelectionAndBack) {
    box_.DefineSelection(1, 1, 6, 5);
    // Off its origin, the selection is not drawn into the raster when the effect is applied; the
    // copy taken next must therefore still match at the end.
    box_.SetSelectionPosition(QPoint(3, 2), false);
    const QImage raster = box_.Raster.copy();
    const QImage sel = box_.FloatSel->Bitmap.copy();
    WhenShown<TfrmApplyMore>([sel](TfrmApplyMore* w) {
        EXPECT_EQ(Difference(Shown(w->Preview), sel), "");
        OpenPage(w->Pages, 3);
        w->InvertBtn->setFocus();
        typeKey(Qt::Key_Space);
        QImage inverted = sel.convertToFormat(QImage::Format_BGR888);
        kavro::rdraw::InvertBitmap(inverted);
        EXPECT_EQ(Difference(Shown(w->Preview), inverted), "");
        // Going back drops the chosen effect, and the preview shows the target again.
        Click(w->BackBtn);
        EXPECT_EQ(Difference(Shown(w->Preview), sel), "");
        w->InvertBtn->setFocus();
        // Inverted a second time after going back, the selection must end up inverted once: the
        // effect runs on the target and not on what the preview last showed.
        typeKey(Qt::Key_Space);
        typeKey(Qt::Key_Return);
    });
    ASSERT_TRUE(ShowMoreEffectsWindow(nullptr, box_, palIni_));
    ASSERT_TRUE(box_.FloatSel);
    const QImage fullInverted = Picture("invert.ppm");
    // The selection still holds the pixels it was lifted from, so the reference is the inverted
    // fixture cut at (1, 1) and not at the new position.
    EXPECT_EQ(Difference(box_.FloatSel->Bitmap, fullInverted.copy(1, 1, 6, 5)), "");
    EXPECT_EQ(Difference(box_.Raster, raster), "");
    EXPECT_EQ(box_.FloatSel->UndoList.Count(), 1);
}

TEST_F(EffectWindowTest, MosaicAndNoisePreviewsAreWhatIsApplied) {
    for (int page : {2, 5}) {
        // The first round leaves a mosaic in the raster, so the second starts again from the
        // original.
        box_.SetBitmap(original_.copy());
        QImage preview;
        WhenShown<TfrmApplyMore>([&preview, page](TfrmApplyMore* w) {
            OpenPage(w->Pages, page);
            if (page == 2) {
                w->MosaicX->setFocus();
                // Selecting the text makes the typed 3 replace the default width. The height is
                // left alone, hence the cells of 3 by 5 in the expected picture.
                w->MosaicX->selectAll();
                kavro::testing::typeText("3");
                typeKey(Qt::Key_Tab);
                Click(w->MosaicBtn);
            } else {
                w->NoiseSize->setFocus();
                w->NoiseSize->selectAll();
                kavro::testing::typeText("40");
                Click(w->NoiseBtn);
            }
            // Copied because the reference belongs to a widget of the window, while the comparison
            // comes after the window has closed.
            preview = Shown(w->Preview).copy();
            Click(w->OkBtn);
        });
        ASSERT_TRUE(ShowMoreEffectsWindow(nullptr, box_, palIni_));
        QImage expected = original_.copy();
        if (page == 2) kavro::rdraw::MosaicBitmap(expected, 3, 5);
        // The mosaic can be computed here and compared. The first check makes sure that it changes
        // the fixture at all, as equality would prove little otherwise.
        if (page == 2) {
            EXPECT_NE(Difference(expected, original_), "");
            EXPECT_EQ(Difference(box_.Raster, expected), "");
        }
        EXPECT_NE(Difference(box_.Raster, original_), "") << page;
        // For noise the preview is the reference: applying must draw the same random pattern
        // again, so the seed has to be kept between the two runs.
        EXPECT_EQ(Difference(box_.Raster, preview), "") << page;
    }
}

TEST_F(EffectWindowTest, RotationPosition9TurnsAQuarterCounterClockwise) {
    box_.BackgroundColor = qRgb(10, 200, 30);
    kavro::rastereditor::EditorGeoref georef;
    WhenShown<TfrmApplyRotate>([this](TfrmApplyRotate* w) {
        EXPECT_EQ(w->Background(), qRgb(10, 200, 30));
        EXPECT_EQ(Difference(Shown(w->Preview), original_), "");
        w->TrackBar->setFocus();
        // Three steps are 30 degrees, at 10 each; the tilted picture leaves the corner uncovered,
        // and the background shows there.
        Keys(Qt::Key_Right, 3);
        EXPECT_EQ(Shown(w->Preview).pixel(0, 0) & 0xFFFFFF, qRgb(10, 200, 30) & 0xFFFFFF);
        // Nine steps make 90 degrees, a quarter turn that is exact, so the preview can be compared
        // pixel for pixel with no background in it.
        Keys(Qt::Key_Right, 6);
        EXPECT_EQ(Difference(Shown(w->Preview), Picture("rotate90.ppm")), "");
        typeKey(Qt::Key_Return);
    });
    ASSERT_TRUE(ShowRotateWindow(nullptr, box_, georef, palIni_));
    EXPECT_EQ(Difference(box_.Raster, Picture("rotate90.ppm")), "");
    EXPECT_EQ(box_.RasterStepCount(), 1);
    // The turn swapped the raster's width and height, and Difference compares sizes first, so
    // undoing must bring the old size back too.
    ASSERT_TRUE(box_.Undo());
    EXPECT_EQ(Difference(box_.Raster, original_), "");
}

TEST_F(EffectWindowTest, RotationBackgroundTakesEffectAtTheNextMove) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    box_.BackgroundColor = qRgb(10, 200, 30);
    kavro::rastereditor::EditorGeoref georef;
    WhenShown<TfrmApplyRotate>([](TfrmApplyRotate* w) {
        w->TrackBar->setFocus();
        Keys(Qt::Key_Right, 3);
        // The steps for the colour dialog are registered from inside the window's own steps,
        // before the click that opens it.
        WhenShown<QDialog>([](QDialog* colours) {
            auto* red = colours->findChild<QLineEdit*>("EdR");
            // Stops these steps if the field is not found, before the pointer is used.
            ASSERT_NE(red, nullptr);
            red->setFocus();
            red->selectAll();
            QTest::keyClicks(red, "200");
            // Leaving the field makes the dialog take the typed number before OK is clicked.
            QTest::keyClick(red, Qt::Key_Tab);
            QTest::mouseClick(colours->findChild<QPushButton*>("sbOK"), Qt::LeftButton);
        });
        Click(w->ColourBtn);
        Settle(w);
        // Only red was changed, from 10 to 200; green and blue keep the values of the box's
        // background colour.
        EXPECT_EQ(w->Background(), qRgb(200, 200, 30));
        // The new colour is stored, but the preview still has the corner drawn with the old one.
        EXPECT_EQ(Shown(w->Preview).pixel(0, 0) & 0xFFFFFF, qRgb(10, 200, 30) & 0xFFFFFF);
        w->TrackBar->setFocus();
        // The step to 40 degrees draws the preview again, now with the chosen colour.
        typeKey(Qt::Key_Right);
        EXPECT_EQ(Shown(w->Preview).pixel(0, 0) & 0xFFFFFF, qRgb(200, 200, 30) & 0xFFFFFF);
        typeKey(Qt::Key_Return);
    });
    ASSERT_TRUE(ShowRotateWindow(nullptr, box_, georef, dir.filePath("pal.ini").toStdString()));
    EXPECT_EQ(box_.Raster.pixel(0, 0) & 0xFFFFFF, qRgb(200, 200, 30) & 0xFFFFFF);
    EXPECT_EQ(box_.RasterStepCount(), 1);
}

TEST_F(EffectWindowTest, RotatingAMovedSelectionTurnsOnlyTheSelection) {
    // Five pixels wide and three high, the selection becomes three wide and five high after the
    // quarter turn.
    box_.DefineSelection(0, 0, 5, 3);
    box_.SetSelectionPosition(QPoint(4, 4), false);
    const QImage raster = box_.Raster.copy();
    kavro::rastereditor::EditorGeoref georef;
    WhenShown<TfrmApplyRotate>([](TfrmApplyRotate* w) {
        w->TrackBar->setFocus();
        Keys(Qt::Key_Right, 9);
        EXPECT_EQ(Shown(w->Preview).size(), QSize(3, 5));
        typeKey(Qt::Key_Return);
    });
    ASSERT_TRUE(ShowRotateWindow(nullptr, box_, georef, palIni_));
    ASSERT_TRUE(box_.FloatSel);
    // The fixture is 11 pixels wide, so turned it is 11 high and the cut below starts at row 11 -
    // 5 = 6.
    const QImage turned = Picture("rotate90.ppm");
    // The top-left 5 x 3 of the fixture turned is the bottom-left 3 x 5 of the turned fixture.
    EXPECT_EQ(Difference(box_.FloatSel->Bitmap, turned.copy(0, turned.height() - 5, 3, 5)), "");
    EXPECT_EQ(Difference(box_.Raster, raster), "");
}

TEST_F(EffectWindowTest, AntialiasPreviewIsWhatIsApplied) {
    WhenShown<TfrmApplyAntialias>([this](TfrmApplyAntialias* w) {
        EXPECT_EQ(Difference(Shown(w->Preview), original_), "");
        w->TrackBar->setFocus();
        // Five steps of the bar correspond to the amount 20 passed to AntialiasBitmap below.
        Keys(Qt::Key_Right, 5);
        QImage expected = original_.copy();
        kavro::rdraw::AntialiasBitmap(expected, 20);
        // Guards the next check: if smoothing left the fixture unchanged, a preview without any
        // effect would pass as well.
        EXPECT_NE(Difference(expected, original_), "");
        EXPECT_EQ(Difference(Shown(w->Preview), expected), "");
        typeKey(Qt::Key_Return);
    });
    ASSERT_TRUE(ShowAntialiasWindow(nullptr, box_));
    QImage expected = original_.copy();
    kavro::rdraw::AntialiasBitmap(expected, 20);
    EXPECT_EQ(Difference(box_.Raster, expected), "");
    EXPECT_EQ(box_.RasterStepCount(), 1);
}

TEST_F(EffectWindowTest, BlendModesNeverAccumulate) {
    const QImage blend = Picture("blend.ppm");
    // Builds each reference from a fresh copy of the original, so that no mode is laid over the
    // result of another.
    auto blended = [&](int mode) {
        QImage t = original_.copy();
        kavro::rdraw::BlendBitmaps(t, blend, QPoint(0, 0), mode);
        return t;
    };
    WhenShown<TfrmApplyBlendModes>([&](TfrmApplyBlendModes* w) {
        EXPECT_EQ(w->Modes->count(), 30);
        EXPECT_EQ(w->Modes->currentText(), "Normal");
        EXPECT_EQ(Difference(Shown(w->Base), original_), "");
        ChooseFile([w] { Click(w->LoadBtn); }, DataPath("blend.bmp"));
        EXPECT_EQ(Difference(Shown(w->Blend), blend), "");
        // No blend before a mode is chosen.
        EXPECT_EQ(Difference(Shown(w->Base), original_), "");
        w->Modes->setFocus();
        // The list starts at its first row, so pressing Down as many times as the mode's number
        // reaches that mode. This relies on the rows standing in the order of the numbers.
        Keys(Qt::Key_Down, kavro::rdraw::bmDarken);
        ASSERT_EQ(w->Modes->currentText(), "Darken");
        EXPECT_EQ(Difference(Shown(w->Base), blended(kavro::rdraw::bmDarken)), "");
        // Normal was shown when the window opened, with no blend; once it is chosen by hand it
        // blends like the other modes.
        typeKey(Qt::Key_Home);
        EXPECT_EQ(Difference(Shown(w->Base), blended(kavro::rdraw::bmNormal)), "");
        Keys(Qt::Key_Down, kavro::rdraw::bmLighten);
        ASSERT_EQ(w->Modes->currentText(), "Lighten");
        // This is what the preview would show if Lighten were laid over the earlier Darken result.
        // It must differ from Lighten alone, or the check after it could not tell the two cases
        // apart.
        QImage stacked = blended(kavro::rdraw::bmDarken);
        kavro::rdraw::BlendBitmaps(stacked, blend, QPoint(0, 0), kavro::rdraw::bmLighten);
        EXPECT_NE(Difference(stacked, blended(kavro::rdraw::bmLighten)), "");
        EXPECT_EQ(Difference(Shown(w->Base), blended(kavro::rdraw::bmLighten)), "");
        w->ApplyBtn->setFocus();
        typeKey(Qt::Key_Return);
    });
    ASSERT_TRUE(ShowBlendModesWindow(nullptr, box_));
    EXPECT_EQ(Difference(box_.Raster, blended(kavro::rdraw::bmLighten)), "");
    EXPECT_EQ(box_.RasterStepCount(), 1);
    ASSERT_TRUE(box_.Undo());
    EXPECT_EQ(Difference(box_.Raster, original_), "");
}

TEST_F(EffectWindowTest, UnreadableBlendPictureChangesNothing) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string bad = dir.filePath("bad.bmp").toStdString();
    {
        QFile f(QString::fromStdString(bad));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("BM this is no bitmap");
    }
    WhenShown<TfrmApplyBlendModes>([&](TfrmApplyBlendModes* w) {
        // Kept as a copy because the reference would follow the box if the failed load had
        // replaced its picture.
        const QImage blendBefore = Shown(w->Blend).copy();
        ChooseFile([w] { Click(w->LoadBtn); }, bad);
        // The failure is reported in one message, and both previews stay as they were.
        EXPECT_EQ(ui_.shown().size(), 1u);
        EXPECT_EQ(Difference(Shown(w->Blend), blendBefore), "");
        EXPECT_EQ(Difference(Shown(w->Base), original_), "");
        typeKey(Qt::Key_Escape);
    });
    EXPECT_FALSE(ShowBlendModesWindow(nullptr, box_));
    EXPECT_EQ(box_.RasterStepCount(), 0);
}

TEST_F(EffectWindowTest, TintColourChosenInTheColourDialog) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    WhenShown<TfrmApplyMore>([](TfrmApplyMore* w) {
        OpenPage(w->Pages, 4);
        WhenShown<QDialog>([](QDialog* colours) {
            auto* hex = colours->findChild<QLineEdit*>("EdHex");
            ASSERT_NE(hex, nullptr);
            hex->setFocus();
            hex->selectAll();
            // The field takes red, green, blue as hexadecimal pairs: 33, 66 and CC. The same
            // colour is passed to ColorizeBitmap with its pairs in the opposite order, as
            // 0xCC6633.
            QTest::keyClicks(hex, "3366CC");
            QTest::keyClick(hex, Qt::Key_Tab);
            QTest::mouseClick(colours->findChild<QPushButton*>("sbOK"), Qt::LeftButton);
        });
        Click(w->ColourBtn);
        Settle(w);
        EXPECT_EQ(w->Swatch->palette().color(QPalette::Window), QColor(0x33, 0x66, 0xCC));
        Click(w->ColorizeBtn);
        typeKey(Qt::Key_Return);
    });
    ASSERT_TRUE(ShowMoreEffectsWindow(nullptr, box_, dir.filePath("pal.ini").toStdString()));
    QImage expected = original_.copy();
    kavro::rdraw::ColorizeBitmap(expected, 0xCC6633);  // 00BBGGRR
    EXPECT_EQ(Difference(box_.Raster, expected), "");
}

// Each window within 1366 x 768, its caption whole; Esc leaves the raster.
TEST_F(EffectWindowTest, EveryWindowFitsTheSmallScreen) {
    kavro::rastereditor::EditorGeoref georef;
    // The calls differ in their arguments, so each is wrapped to let one loop run the same checks
    // on the six windows.
    const std::function<bool()> open[] = {
        [&] { return ShowBrightnessWindow(nullptr, box_); },
        [&] { return ShowMoreEffectsWindow(nullptr, box_, palIni_); },
        [&] { return ShowRotateWindow(nullptr, box_, georef, palIni_); },
        [&] { return ShowAntialiasWindow(nullptr, box_); },
        [&] { return ShowBlendModesWindow(nullptr, box_); },
        [&] { return ShowLayersWindow(nullptr, box_, KAVRO_SOURCE_DIR); },
    };
    for (const auto& run : open) {
        // Declared outside the steps because it is filled while the window is open and read by the
        // check after the window has closed.
        std::string title;
        WhenShown<QDialog>([&title](QDialog* w) {
            title = w->windowTitle().toStdString();
            EXPECT_LE(w->frameGeometry().width(), 1366) << title;
            EXPECT_LE(w->frameGeometry().height(), 768) << title;
            EXPECT_GE(w->width(), w->fontMetrics().horizontalAdvance(w->windowTitle())) << title;
            // Buttons not visible in the window are passed over, such as those on a tab page that
            // is not open: they may not have been laid out, and their width would say nothing.
            for (QPushButton* b : w->findChildren<QPushButton*>())
                if (b->isVisibleTo(w)) {
                    EXPECT_GE(b->width(), b->sizeHint().width()) << title << ": " << b->text().toStdString();
                }
            typeKey(Qt::Key_Escape);
        });
        EXPECT_FALSE(run()) << title;
    }
    // Checked once after the loop: a change left by any of the six windows would still be there.
    EXPECT_EQ(Difference(box_.Raster, original_), "");
    EXPECT_EQ(box_.RasterStepCount(), 0);
}
