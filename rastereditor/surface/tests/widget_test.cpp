// The draw box widget driven offscreen by mouse and key events.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <set>

#include "platform/testsupport/qt_widgets_environment.h"
#include "platform/ui/ui.h"
#include "rastereditor/drawing/preferences.h"
#include "rastereditor/surface/colourdialog.h"
#include "rastereditor/surface/drawboxwidget.h"
#include "rastereditor/surface/textwindows.h"
#include "rastereditor/surface/tests/fixtures.h"
#include "rastereditor/surface/tools.h"

using namespace kavro::rsurface;
using namespace kavro::rsurface::testing;

namespace {

// The widget and the world window are both 200 x 160, so a mouse position in a test is also a
// raster position. The raster is only 41 x 33 and fills the top left corner. The first member
// keeps the starting pixels for comparison after an undo.
struct Shown {
    Shown() {
        w.resize(200, 160);
        w.show();
        w.Box().SetBitmap(first);
        w.Box().Transformer.SetWorldWindow(0, 200, 0, 160);  // one screen pixel per raster pixel
    }
    QImage first = PatternRaster(41, 33);
    TSGDrawBoxWidget w;
};

}  // namespace

TEST(SurfaceWidget, SelectMoveCopyPastePaintAndUndoBackToTheFirstPixels) {
    kavro::ui::ScriptedUi ui;
    // Installed before the widget is built and, as locals die in reverse order, removed after it
    // is gone. Messages raised in between land in shown(), where the test can count them.
    kavro::ui::ScopedInstall installed(&ui);
    Shown s;
    TSGDrawBox& box = s.w.Box();
    // Mode 1 collects the pointer's positions into a free outline; mode 0, used further down,
    // drags out a rectangle.
    box.StartAction(std::make_unique<TSelectionAction>(&box, 1), true);
    // A lasso of four positions back to its start.
    QTest::mousePress(&s.w, Qt::LeftButton, {}, QPoint(4, 4));
    QTest::mouseMove(&s.w, QPoint(20, 4));
    QTest::mouseMove(&s.w, QPoint(20, 18));
    QTest::mouseMove(&s.w, QPoint(4, 4));
    QTest::mouseRelease(&s.w, Qt::LeftButton, {}, QPoint(4, 4));
    ASSERT_TRUE(box.FloatSel);
    // A copy taken before the move, to hold against what comes back from the clipboard.
    const QImage lifted = box.FloatSel->Bitmap;
    // Ctrl-move: the origin is erased once, with one undo step.
    QTest::mousePress(&s.w, Qt::LeftButton, Qt::ControlModifier, QPoint(15, 8));
    QTest::mouseMove(&s.w, QPoint(25, 13));
    QTest::mouseRelease(&s.w, Qt::LeftButton, Qt::ControlModifier, QPoint(25, 13));
    EXPECT_TRUE(box.FloatSel->Lifted);
    // The drag from (15, 8) to (25, 13) adds 10 and 5 to the block's old corner at (4, 4).
    EXPECT_EQ(box.FloatSel->Position, QPoint(14, 9));
    EXPECT_EQ(box.RasterStepCount(), 1);
    // This pixel lay inside the lasso's triangle and lies above the block's new place, which
    // starts at row 9, so it shows the erased origin and not the moved pixels.
    EXPECT_EQ(box.Raster.pixel(15, 5), qRgb(255, 255, 255));
    // Copy special puts the block on the clipboard; paste special gives it back.
    const auto outline = box.FloatSel->Outline;
    ASSERT_TRUE(s.w.CopySpecial());
    EXPECT_TRUE(QApplication::clipboard()->mimeData()->hasFormat(kBitmapPtsMime));
    ASSERT_TRUE(s.w.PasteSpecial());
    ASSERT_TRUE(box.FloatSel);
    ASSERT_EQ(box.FloatSel->Outline.size(), outline.size());
    for (std::size_t i = 0; i < outline.size(); ++i) {
        EXPECT_EQ(box.FloatSel->Outline[i].X, outline[i].X);
        EXPECT_EQ(box.FloatSel->Outline[i].Y, outline[i].Y);
    }
    // QImage compares the format as well as the pixels, and the trip over the clipboard may change
    // the format, so both sides are brought to RGB32 first.
    EXPECT_EQ(box.FloatSel->Bitmap.convertToFormat(QImage::Format_RGB32), lifted.convertToFormat(QImage::Format_RGB32));
    // A rectangle stretched by its bottom-right handle with Ctrl.
    box.StartAction(std::make_unique<TSelectionAction>(&box, 0), true);  // commits the pasted copy
    QTest::mousePress(&s.w, Qt::LeftButton, {}, QPoint(2, 22));
    QTest::mouseMove(&s.w, QPoint(8, 28));
    QTest::mouseRelease(&s.w, Qt::LeftButton, {}, QPoint(8, 28));
    ASSERT_TRUE(box.FloatSel);
    ASSERT_EQ(box.FloatSel->Bounds(), QRect(2, 22, 6, 6));
    // The selection covers columns 2 to 7 and rows 22 to 27, so this press falls just outside its
    // corner and still takes the handle.
    QTest::mousePress(&s.w, Qt::LeftButton, Qt::ControlModifier, QPoint(9, 29));
    QTest::mouseMove(&s.w, QPoint(12, 32));
    QTest::mouseRelease(&s.w, Qt::LeftButton, Qt::ControlModifier, QPoint(12, 32));
    // The new size is the pointer less the fixed corner, 12 - 2 = 10 and 32 - 22 = 10, not the old
    // 6 plus the 3 dragged.
    EXPECT_EQ(box.FloatSel->Bounds(), QRect(2, 22, 10, 10));
    QTest::keyClick(&s.w, Qt::Key_Escape);  // the stretched pixels merge
    EXPECT_EQ(box.FloatSel, nullptr);
    // The pencil paints.
    box.StartAction(std::make_unique<TFreeHandAction>(&box), true);
    QTest::mouseClick(&s.w, Qt::LeftButton, {}, QPoint(30, 25));
    EXPECT_EQ(box.Raster.pixel(30, 25), qRgb(0, 0, 0));
    int steps = 0;
    while (box.Undo()) ++steps;
    EXPECT_GE(steps, 2);
    // Undo has returned false by now, so nothing is left to take back. A change to the raster that
    // was made without recording a step would show here as a difference.
    EXPECT_EQ(box.Raster, s.first);
    EXPECT_TRUE(ui.shown().empty());
}

TEST(SurfaceWidget, KeysReachTheToolAndAFailingToolIsReportedInPolish) {
    struct Failing : TSGBaseAction {
        using TSGBaseAction::TSGBaseAction;
        // Qt does not support exceptions that leave an event handler, so the widget must catch
        // this one before it reaches the event loop.
        void KeyPress(char&) override { throw std::runtime_error("Index out of bounds"); }
    };
    kavro::ui::ScriptedUi ui;
    kavro::ui::ScopedInstall installed(&ui);
    Shown s;
    TSGDrawBox& box = s.w.Box();
    box.StartAction(std::make_unique<TZoomWindowAction>(&box), false);
    QTest::keyClick(&s.w, Qt::Key_Escape);
    EXPECT_EQ(box.StackDepth(), 0);
    box.StartAction(std::make_unique<Failing>(&box), false);
    QTest::keyClick(&s.w, Qt::Key_A);
    // The failing tool is taken off the stack as well as reported; left there, it would throw
    // again at the next key.
    EXPECT_EQ(box.StackDepth(), 0);
    ASSERT_EQ(ui.shown().size(), 1u);
    EXPECT_NE(ui.shown()[0].message.text.find("Narzędzie przerwano"), std::string::npos);
}

TEST(SurfaceWidget, ABrokenClipboardBlockIsRefusedWithAMessage) {
    kavro::ui::ScriptedUi ui;
    kavro::ui::ScopedInstall installed(&ui);
    Shown s;
    // The clipboard takes ownership in setMimeData, so the object is made with new and not deleted
    // here.
    auto* data = new QMimeData;
    data->setData(kBitmapPtsMime, QByteArray("\xff\xff\xff\x7f" "BM", 6));
    QApplication::clipboard()->setMimeData(data);
    EXPECT_FALSE(s.w.PasteSpecial());
    EXPECT_EQ(s.w.Box().FloatSel, nullptr);
    EXPECT_EQ(ui.shown().size(), 1u);
}

TEST(SurfaceWidget, ToolCursorsAreThirtyTwoSquareWithTheirHotSpots) {
    const std::pair<int, QPoint> cases[] = {{1, {7, 20}}, {3, {5, 5}}, {13, {11, 11}}, {15, {15, 15}}};
    for (const auto& [n, hot] : cases) {
        const QCursor c = ToolCursor(n);
        EXPECT_EQ(c.shape(), Qt::BitmapCursor) << n;
        EXPECT_EQ(c.bitmap().size(), QSize(32, 32)) << n;
        EXPECT_EQ(c.hotSpot(), hot) << n;
    }
    // The numbers just outside the tested range on both sides, 0 and 16, give the plain arrow
    // instead of a bitmap cursor.
    EXPECT_EQ(ToolCursor(0).shape(), Qt::ArrowCursor);
    EXPECT_EQ(ToolCursor(16).shape(), Qt::ArrowCursor);
}

// The pen colour picked by typing into the colour dialog paints the next pixel.
TEST(SurfaceWidget, ColourTypedIntoTheDialogPaints) {
    kavro::ui::ScriptedUi ui;
    kavro::ui::ScopedInstall installed(&ui);
    QTemporaryDir dir;
    Shown s;
    TSGDrawBox& box = s.w.Box();
    // Each pass builds a new dialog and closes it with a different button. The result differs, 1
    // or 2, but the colour handed back is the same.
    for (const char* button : {"sbOK", "sbCancel"}) {
        TFormcolor dlg(QDir(dir.path()).filePath("pal.ini").toStdString());
        EXPECT_LE(dlg.width(), 1366);
        EXPECT_LE(dlg.height(), 768);
        // Execute does not return until a button closes the dialog, so the typing is queued
        // beforehand and runs inside the dialog's event loop. With the dialog as context object,
        // the call is dropped should the dialog be destroyed first.
        QTimer::singleShot(0, &dlg, [&dlg, button] {
            auto* r = dlg.findChild<QLineEdit*>("EdR");
            auto* g = dlg.findChild<QLineEdit*>("EdG");
            dlg.activateWindow();
            r->setFocus();
            r->selectAll();
            QTest::keyClicks(r, "200");
            QTest::keyClick(r, Qt::Key_Tab);
            g->selectAll();
            QTest::keyClicks(g, "abc");  // not a number: refused, the old value stays
            QTest::keyClick(g, Qt::Key_Return);
            QTest::mouseClick(dlg.findChild<QPushButton*>(button), Qt::LeftButton);
        });
        // Green starts at 50 so that the refused entry can be seen: red becomes 200, "abc" leaves
        // green at 50, and the outcome is (200, 50, 0).
        ColourValue c = MakeColour(0, 50, 0);
        const int result = dlg.Execute(MakeColour(0, 0, 0), c);
        EXPECT_EQ(result, std::string(button) == "sbOK" ? 1 : 2);
        EXPECT_EQ(c, MakeColour(200, 50, 0));  // the colour shown last, whatever the button
        EXPECT_EQ(dlg.findChild<QLineEdit*>("EdG")->text(), "50");
        box.PenColor = qRgb(RedOf(c), GreenOf(c), BlueOf(c));
    }
    // One message a pass, for the green entry; typing 200 into the red field raises none.
    ASSERT_EQ(ui.shown().size(), 2u);
    EXPECT_EQ(ui.shown()[0].message.caption, "Rainbow");
    box.StartAction(std::make_unique<TFreeHandAction>(&box), true);
    QTest::mouseClick(&s.w, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(box.Raster.pixel(3, 3), qRgb(200, 50, 0));
    EXPECT_TRUE(QFile::exists(QDir(dir.path()).filePath("pal.ini")));
}

TEST(SurfaceWidget, TextTypedIntoTheTextWindowIsStampedAndTakenBack) {
    kavro::ui::ScriptedUi ui;
    kavro::ui::ScopedInstall installed(&ui);
    QTemporaryDir dir;
    Shown s;
    TSGDrawBox& box = s.w.Box();
    // On an all-white raster whatever is not white must be ink, which lets the test count glyph
    // pixels without knowing their shapes.
    QImage white(60, 40, QImage::Format_RGB888);
    white.fill(Qt::white);
    box.SetBitmap(white);
    box.Transformer.SetWorldWindow(0, 200, 0, 160);
    auto tool = std::make_unique<TDrawTextAction>(&box);
    // Ownership moves to the box on the next line, so this pointer is good only while the tool is
    // on the stack; it must not be used after the depth has dropped to 0.
    TDrawTextAction* t = tool.get();
    box.StartAction(std::move(tool), true);
    auto* editor = new TfrmTextEditor(QDir(dir.path()).filePath("pal.ini").toStdString());
    editor->Attach(t);
    auto* memo = editor->findChild<QPlainTextEdit*>("Memo1");
    memo->selectAll();
    QTest::keyClicks(memo, "WW");
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClicks(memo, "MM");
    EXPECT_EQ(t->Text, "WW\nMM");
    // Moving shows the outlines of the glyphs over the view, not in the raster.
    QTest::mouseMove(&s.w, QPoint(3, 3));
    QTest::mouseMove(&s.w, QPoint(2, 2));
    EXPECT_TRUE(t->PreviewShown);
    {
        QImage v(200, 160, QImage::Format_RGB32);
        QPainter p(&v);
        // The image starts with undefined pixels, so the counts below also rely on PaintBox
        // covering the whole view. The background is white like the raster, which leaves the
        // outlines as the one thing that can differ.
        PaintBox(box, p, v.size(), 128, qRgb(255, 255, 255));
        p.end();
        // Pixels that are not white are split by place: those within 100 x 60 of the pointer at
        // (2, 2) are taken for glyph outlines, and one anywhere else counts as far and fails the
        // test.
        int outlined = 0, far = 0;
        for (int y = 0; y < 160; ++y)
            for (int x = 0; x < 200; ++x)
                if (v.pixel(x, y) != qRgb(255, 255, 255)) ++(x < 2 + 100 && y < 2 + 60 ? outlined : far);
        EXPECT_GT(outlined, 0);
        EXPECT_EQ(far, 0);
        EXPECT_EQ(box.Raster, white);
    }
    QTest::mouseClick(&s.w, Qt::LeftButton, {}, QPoint(2, 2));
    int inked = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x) inked += box.Raster.pixel(x, y) != qRgb(255, 255, 255);
    EXPECT_GT(inked, 0);
    EXPECT_EQ(box.RasterStepCount(), 1);
    // Esc in the window closes it and finishes the tool.
    QTest::keyClick(editor, Qt::Key_Escape);
    // The depth is checked after one more pointer event, so the tool need not be gone at the very
    // moment the window closes.
    QTest::mouseMove(&s.w, QPoint(5, 5));
    EXPECT_EQ(box.StackDepth(), 0);
    ASSERT_TRUE(box.Undo());
    EXPECT_EQ(box.Raster, white);
}

TEST(SurfaceWidget, BlockWindowScalesTakeNumbersOnly) {
    kavro::rdraw::TSGBlockInsert element(0, true);
    element.ScaleY = 1.5;
    int refreshed = 0;
    TfrmBlockInsert w;
    w.Execute(&element, [&] { ++refreshed; }, nullptr);
    auto* e2 = w.findChild<QLineEdit*>("Edit2");
    auto* why = w.findChild<QLabel*>("lblWhy");
    EXPECT_EQ(e2->text(), "1.5");
    // An empty field is not a number, so the element keeps 1.5 and the callback is not run; the
    // count goes up only when a value is accepted.
    e2->clear();
    EXPECT_EQ(element.ScaleY, 1.5);
    EXPECT_EQ(refreshed, 0);
    QTest::keyClicks(e2, "2");
    EXPECT_EQ(element.ScaleY, 2);
    EXPECT_EQ(refreshed, 1);
    // The field is read as it is typed into: the "2" was taken at once, and the added letter
    // spoils the text but not the scale already set.
    QTest::keyClicks(e2, "x");  // "2x" is not a number: the scale stays
    EXPECT_EQ(element.ScaleY, 2);
    EXPECT_TRUE(why->text().contains("nie jest liczbą"));
}

// The view samples the raster in its own format: one raster pixel fills
// d x d screen pixels, and outside the raster the background shows.
TEST(SurfaceWidget, RenderRasterSamplesEachFormat) {
    for (auto f : {QImage::Format_Mono, QImage::Format_Indexed8, QImage::Format_RGB888, QImage::Format_RGB32}) {
        const QImage src = f == QImage::Format_Mono ? PatternRaster(7, 5, QImage::Format_RGB32).convertToFormat(f, Qt::ThresholdDither)
                                                   : PatternRaster(7, 5, f);
        for (int d : {1, 4}) {
            kavro::rdraw::TSGImageGraphicsTransformer t(false);
            // Device corners are inclusive, so 39 and 29 stand for 40 x 30 pixels. Dividing the
            // world window by d below then gives each raster pixel d screen pixels.
            t.SetDeviceRect(0, 0, 39, 29);
            t.SetWorldWindow(0, 40.0 / d, 0, 30.0 / d);
            QImage view(40, 30, QImage::Format_RGB32);
            RenderRaster(src, t, view, qRgb(1, 2, 3));
            for (int y = 0; y < 30; ++y)
                for (int x = 0; x < 40; ++x) {
                    const int sx = x / d, sy = y / d;
                    // With d = 4, column 27 gives 27 / 4 = 6, the last of seven columns, and
                    // column 28 gives 7, which is outside and takes the background. The alpha bits
                    // are set because an RGB32 view reads back as opaque.
                    const QRgb want = (sx < 7 && sy < 5) ? src.pixel(sx, sy) | 0xFF000000u : qRgb(1, 2, 3);
                    ASSERT_EQ(view.pixel(x, y), want) << f << " d=" << d << " " << x << "," << y;
                }
        }
    }
}

TEST(SurfaceWidget, ScrollBarsMoveTheViewAndComeBackToTheMiddle) {
    Shown s;
    const double x1 = s.w.Box().Transformer.X1;
    QScrollBar* h = s.w.HorizontalBar();
    ASSERT_TRUE(h->isVisible());
    // The bar gives a step and not a position. Pushed to its maximum it shifts the view by 50 and
    // returns to 50, so it can be pushed the same way again however far the view has gone.
    h->setValue(h->maximum());
    EXPECT_DOUBLE_EQ(s.w.Box().Transformer.X1, x1 + 50);
    EXPECT_EQ(h->value(), 50);
}

TEST(SurfaceWidget, PasteSpecialPrefersAPlainBitmap) {
    Shown s;
    BitmapPts b;
    b.outline = {{1, 1}, {5, 1}, {1, 5}};
    b.bitmap = PatternRaster(5, 5);
    const std::string block = WriteBitmapPts(b);
    auto* data = new QMimeData;
    // The length is passed along because the block is binary: without it the array would end at
    // the first zero byte.
    data->setData(kBitmapPtsMime, QByteArray(block.data(), static_cast<qsizetype>(block.size())));
    // Both formats are now offered, with different sizes, so the result tells which was taken: 3 x
    // 2 is the plain image, 5 x 5 would be the block with its outline.
    data->setImageData(PatternRaster(3, 2));
    QApplication::clipboard()->setMimeData(data);
    ASSERT_TRUE(s.w.PasteSpecial());
    EXPECT_TRUE(s.w.Box().FloatSel->Outline.empty());
    EXPECT_EQ(s.w.Box().FloatSel->Bitmap.size(), QSize(3, 2));
    // A rectangular selection goes out as a plain bitmap.
    EXPECT_TRUE(s.w.CopySpecial());
    // The pasted selection has an empty outline, so there is no shape to carry and the special
    // format is left off.
    EXPECT_FALSE(QApplication::clipboard()->mimeData()->hasFormat(kBitmapPtsMime));
    EXPECT_TRUE(QApplication::clipboard()->mimeData()->hasImage());
}

TEST(SurfaceWidget, MarchingOutlineCrawlsTwoPixelsATick) {
    std::vector<int> seen;
    std::uint8_t p = 128;
    // The result is stored back into p, so each call continues from the last. The value drops by
    // two bits a tick, 128, 32, 8, 2, and then starts again at 128.
    for (int i = 0; i < 6; ++i) seen.push_back(p = NextAntsPhase(p));
    EXPECT_EQ(seen, (std::vector<int>{32, 8, 2, 128, 32, 8}));
}

TEST(SurfaceWidget, CutPutsThePixelsOnTheClipboardAndPasteBringsThemBack) {
    Shown s;
    TSGDrawBox& box = s.w.Box();
    box.MakeSelection(QRect(1, 1, 4, 3), {});
    ASSERT_TRUE(s.w.CutSelection());
    // The rectangle covers columns 1 to 4 and rows 1 to 3, so (2, 2) is inside and has been
    // whitened. The clipboard must still hold the pixels from before that.
    EXPECT_EQ(box.Raster.pixel(2, 2), qRgb(255, 255, 255));
    const QImage clip = QApplication::clipboard()->image();
    EXPECT_EQ(clip.convertToFormat(QImage::Format_RGB32), s.first.copy(1, 1, 4, 3).convertToFormat(QImage::Format_RGB32));
    ASSERT_TRUE(s.w.PasteSpecial());
    EXPECT_EQ(box.FloatSel->Bitmap.size(), QSize(4, 3));
    // A new widget has no selection, so there is nothing to copy and the call answers false.
    EXPECT_FALSE(TSGDrawBoxWidget().CopySelection());
}

TEST(SurfaceWidget, GridShowsFromTheLimitOn) {
    // The same picture is painted on both sides of the limit: at three screen pixels a raster
    // pixel the grid is left out, at four it is drawn.
    for (auto [d, grid] : {std::pair{3, false}, std::pair{4, true}}) {
        TSGDrawBox box;
        QImage white(20, 20, QImage::Format_RGB888);
        white.fill(Qt::white);
        box.SetBitmap(white);
        box.ShowGrid = true;
        box.GridColor = qRgb(255, 0, 0);
        box.Transformer.SetDeviceRect(0, 0, 59, 59);
        box.Transformer.SetWorldWindow(0, 60.0 / d, 0, 60.0 / d);
        ASSERT_EQ(box.PixelSize(), d);
        QImage screen(60, 60, QImage::Format_RGB32);
        QPainter p(&screen);
        PaintBox(box, p, screen.size(), 128, qRgb(0, 0, 0));
        p.end();
        // Column d is the first screen column of the second raster pixel, where a grid line runs.
        // Pixel (1, 1) lies inside the first raster pixel and stays white in both cases.
        EXPECT_EQ(screen.pixel(d, 1) == qRgb(255, 0, 0), grid) << d;
        EXPECT_EQ(screen.pixel(1, 1), qRgb(255, 255, 255)) << d;
    }
}

TEST(SurfaceWidget, ColourMarksFollowThePointerAndOutliveTheDialog) {
    QTemporaryDir dir;
    const std::string pal = QDir(dir.path()).filePath("pal.ini").toStdString();
    // The marks are shared by all dialogs in the process, so they are reset here; otherwise an
    // earlier test's pick would decide where the square starts.
    TFormcolor::Marks() = ColourMarks{};
    auto shown = [](TFormcolor& d, const char* name) { return d.findChild<QLabel*>(name)->pixmap().toImage(); };
    QPoint picked;
    {
        TFormcolor dlg(pal);
        dlg.show();
        // Before a pick the square sits at the corner; a double click there hides it.
        EXPECT_NE(shown(dlg, "ImSpectro24bit").pixel(0, 2), dlg.SpectrumPicture().pixel(0, 2));
        QTest::mouseDClick(dlg.findChild<QLabel*>("ImSpectro24bit"), Qt::LeftButton, {}, QPoint(50, 50));
        EXPECT_EQ(shown(dlg, "ImSpectro24bit"), dlg.SpectrumPicture().convertToFormat(QImage::Format_RGB32));
        auto* spectrum = dlg.findChild<QLabel*>("ImSpectro24bit");
        QTest::mousePress(spectrum, Qt::LeftButton, {}, QPoint(100, 50));
        QTest::mouseMove(spectrum, QPoint(120, 60));
        QTest::mouseRelease(spectrum, Qt::LeftButton, {}, QPoint(120, 60));
        picked = QPoint(120, 60);
        EXPECT_EQ(TFormcolor::Marks().Spectrum, picked);
        const QRgb under = dlg.SpectrumPicture().pixel(picked);
        EXPECT_EQ(dlg.Chooser().CurrentColor, MakeColour(qRed(under), qGreen(under), qBlue(under)));
        // The square's outline is drawn inverted, its inside left as it is.
        const QImage s = shown(dlg, "ImSpectro24bit");
        // The square reaches three pixels from the pick at (120, 60), so its corner is at (117,
        // 57). Inverting flips the alpha bits too, hence the mask that sets them again: 0xFF204060
        // becomes 0xFFDFBF9F.
        EXPECT_EQ(s.pixel(117, 57), ~dlg.SpectrumPicture().pixel(117, 57) | 0xFF000000u);
        EXPECT_EQ(s.pixel(119, 59), dlg.SpectrumPicture().pixel(119, 59) | 0xFF000000u);
        // A press on a strip moves its band only; dragging takes the colour and the strips stay.
        auto* sat = dlg.findChild<QLabel*>("ImSat24bit");
        const ColourValue before = dlg.Chooser().CurrentColor;
        // Kept from before the drag. The strip must stay as it is while the colour is being taken
        // from it, or the colours would shift under the pointer.
        const QImage strip = dlg.SaturationPicture();
        QTest::mousePress(sat, Qt::LeftButton, {}, QPoint(10, 40));
        EXPECT_EQ(TFormcolor::Marks().SatY, 40);
        // The press has already moved the band to row 40, yet the colour is the old one; it
        // changes with the move that follows.
        EXPECT_EQ(dlg.Chooser().CurrentColor, before);
        QTest::mouseMove(sat, QPoint(10, 150));
        QTest::mouseRelease(sat, Qt::LeftButton, {}, QPoint(10, 150));
        const QRgb s150 = strip.pixel(10, 150);
        EXPECT_EQ(dlg.Chooser().CurrentColor, MakeColour(qRed(s150), qGreen(s150), qBlue(s150)));
        EXPECT_EQ(dlg.SaturationPicture(), strip);
        EXPECT_EQ(shown(dlg, "ImSat24bit").pixel(5, 147), ~strip.pixel(5, 147) | 0xFF000000u);
        dlg.close();
    }
    // A second dialog in the same process finds the shared marks, so the square and the band are
    // drawn at the old places before anything is clicked.
    TFormcolor again(pal);
    again.show();
    EXPECT_EQ(TFormcolor::Marks().Spectrum, picked);
    EXPECT_EQ(shown(again, "ImSpectro24bit").pixel(117, 57), ~again.SpectrumPicture().pixel(117, 57) | 0xFF000000u);
    EXPECT_EQ(shown(again, "ImSat24bit").pixel(5, 147), ~again.SaturationPicture().pixel(5, 147) | 0xFF000000u);
}

namespace {

// A host that counts the window's calls and supplies the scale. With two world units a pixel, a
// size left unconverted comes out wrong by a factor of two instead of passing by chance.
struct TextHost : TVectTextHost {
    kavro::rdraw::TSGImageGraphicsTransformer t{false, kavro::rdraw::Resolutions{}};
    int changes = 0;
    bool closed = false;
    TextHost() {
        t.SetDeviceRect(0, 0, 199, 199);
        t.SetWorldWindow(0, 400, 0, 400);  // two world units a pixel
    }
    const kavro::rdraw::TSGGraphicsTransformer& TextTransformer() const override { return t; }
    void TextChanged() override { ++changes; }
    void EditorClosed() override { closed = true; }
};

// Looks one level down: first a submenu with the given text, then the item in it. Texts are
// compared whole, with their & marks, and a null pointer comes back when nothing matches.
QAction* MenuItem(QMenu* menu, const QString& sub, const QString& item) {
    for (QAction* a : menu->actions())
        if (a->menu() && a->text() == sub)
            for (QAction* b : a->menu()->actions())
                if (b->text() == item) return b;
    return nullptr;
}

}  // namespace

TEST(SurfaceWidget, VectorTextWindowPreparesTheWaitingText) {
    QTemporaryDir dir;
    auto& prefs = kavro::rdraw::SGPreferences();
    // The preferences are one shared object, so the old font is kept and put back at the end of
    // the test for those that run later.
    const kavro::rdraw::TSGFont saved = prefs.DefaultFont;
    prefs.DefaultFont.Name = "No Such Face";  // not installed: the window starts with Arial
    prefs.DefaultFont.Style = 1;
    TextHost host;
    // Arial stands second in the list, so the window has to find it by name; taking the first
    // entry would give Zeta Sans.
    auto* w = new TfrmVectTextEditor(QDir(dir.path()).filePath("pal.ini").toStdString(), {"Zeta Sans", "Arial", "Courier New"});
    w->Attach(&host);
    EXPECT_EQ(w->findChild<QComboBox*>("cboFontName")->currentText(), "Arial");
    EXPECT_EQ(w->findChild<QComboBox*>("CboSize")->currentText(), "12");
    EXPECT_TRUE(w->findChild<QToolButton*>("BtnBold")->isChecked());
    ASSERT_NE(host.WaitingText, nullptr);
    EXPECT_EQ(host.WaitingText->Text, "");
    EXPECT_DOUBLE_EQ(host.WaitingText->Font.Size, host.t.PointsToWorld(12));
    // Two lines, each ended with Enter: no trailing break, the wider line's width.
    auto* memo = w->findChild<QPlainTextEdit*>("Memo1");
    memo->setFocus();
    QTest::keyClicks(memo, "ab");
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClicks(memo, "abcdefgh");
    QTest::keyClick(memo, Qt::Key_Return);
    EXPECT_EQ(host.WaitingText->Text, "ab\nabcdefgh");
    QImage probe(1, 1, QImage::Format_RGB32);
    // Measuring against an image ties the metrics to the image's resolution and not to the
    // screen's, which is what the expected width and height are built on.
    const QFontMetrics fm(w->ChosenFont(), &probe);
    EXPECT_DOUBLE_EQ(host.WaitingText->Width, host.t.PixelsToWorldX(fm.horizontalAdvance("abcdefgh")));
    // Two line heights, not three: the Enter after the second line adds nothing to the text or to
    // its height.
    EXPECT_DOUBLE_EQ(host.WaitingText->Height, host.t.PixelsToWorldY(2 * fm.height()));
    EXPECT_EQ(host.WaitingText->Font.Name, "Arial");
    // The menu's choices reach the text at once.
    QMenu* menu = w->findChild<QMenu*>("PopupMenu1");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(host.WaitingText->VertAlign, 0);
    QAction* bottom = MenuItem(menu, "&Vertical Align", "&Bottom");
    ASSERT_NE(bottom, nullptr);
    bottom->trigger();
    EXPECT_EQ(host.WaitingText->VertAlign, 2);
    // The alignments of one submenu exclude each other, so choosing the bottom has to clear the
    // mark at the top.
    EXPECT_FALSE(MenuItem(menu, "&Vertical Align", "&Top")->isChecked());
    MenuItem(menu, "&Horizontal Align", "&Right")->trigger();
    EXPECT_EQ(host.WaitingText->HorzAlign, 2);
    MenuItem(menu, "&Horizontal Align", "&Center")->trigger();
    EXPECT_EQ(host.WaitingText->HorzAlign, 1);
    // A size that is not a number counts as 8.
    auto* size = w->findChild<QComboBox*>("CboSize");
    size->lineEdit()->selectAll();
    QTest::keyClicks(size->lineEdit(), "x");
    EXPECT_DOUBLE_EQ(host.WaitingText->Font.Size, host.t.PointsToWorld(8));
    EXPECT_GT(host.changes, 0);
    // A new text at a point keeps the window's choices.
    w->PrepareText(kavro::rdraw::TSGPoint{10, 20});
    EXPECT_EQ(host.WaitingText->Points[0].X, 10);
    EXPECT_EQ(host.WaitingText->VertAlign, 2);
    w->close();
    EXPECT_TRUE(host.closed);
    prefs.DefaultFont = saved;
}

TEST(SurfaceWidget, ElementsAreDrawnOverTheRasterUnlessHidden) {
    TSGDrawBox box;
    QImage white(20, 20, QImage::Format_RGB888);
    white.fill(Qt::white);
    box.SetBitmap(white);
    box.Transformer.SetDeviceRect(0, 0, 159, 159);
    box.Transformer.SetWorldWindow(0, 20, 0, 20);  // eight screen pixels a raster pixel
    auto e = kavro::rdraw::NewElement(kavro::rdraw::kTypePolyLine, 0, true);
    e->Points.AddXY(2, 10);
    e->Points.AddXY(18, 10);
    e->EndUpdate();
    box.Elements.Add(std::move(e));
    auto paint = [&box] {
        QImage img(160, 160, QImage::Format_RGB32);
        QPainter p(&img);
        PaintBox(box, p, img.size(), 128, qRgb(255, 255, 255));
        return img;
    };
    const QImage shown = paint();
    // At eight screen pixels a raster pixel, (80, 80) is raster point (10, 10), on the line at y =
    // 10. The next check at (80, 40) is point (10, 5), well above it.
    EXPECT_NE(shown.pixel(80, 80), qRgb(255, 255, 255));  // on the line
    EXPECT_EQ(shown.pixel(80, 40), qRgb(255, 255, 255));
    box.HideElements = true;
    const QImage hidden = paint();
    EXPECT_EQ(hidden.pixel(80, 80), qRgb(255, 255, 255));
}

TEST(SurfaceWidget, DrawBitmapTextStartsTheToolWithItsWindow) {
    QTemporaryDir dir;
    Shown s;
    TSGDrawBox& box = s.w.Box();
    // Puts another tool on the stack first. The depth of 1 checked below then shows that the text
    // tool has replaced it and was not laid on top.
    box.SelectRectangle();
    TfrmTextEditor* editor = box.DrawBitmapText(QDir(dir.path()).filePath("pal.ini").toStdString(), &s.w);
    ASSERT_NE(editor, nullptr);
    auto* tool = dynamic_cast<TDrawTextAction*>(box.CurrentAction());
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(box.StackDepth(), 1);
    EXPECT_EQ(tool->Editor, editor);
    EXPECT_EQ(editor->windowTitle(), "Edytor tekstu");
    EXPECT_TRUE(editor->isVisible());
    QTest::keyClick(editor, Qt::Key_Escape);
    QTest::mouseMove(&s.w, QPoint(5, 5));
    EXPECT_EQ(box.StackDepth(), 0);
}

namespace {

// The box's view as PaintBox draws it, 200 x 200.
QImage View(const TSGDrawBox& box) {
    // The raster of the tests below covers a quarter of this view. The grey background keeps what
    // lies outside it apart from the white raster and from the black bands.
    QImage img(200, 200, QImage::Format_RGB32);
    QPainter p(&img);
    PaintBox(box, p, img.size(), 128, qRgb(128, 128, 128));
    return img;
}

// A white raster of 100 x 100 pixels, each shown as d x d screen pixels. At d = 8 the view shows
// 25 raster pixels a side, at d = 1 the whole raster.
struct White {
    explicit White(int d = 1) {
        QImage img(100, 100, QImage::Format_RGB888);
        img.fill(Qt::white);
        box.ClientWidth = box.ClientHeight = 200;
        box.SetBitmap(img);
        box.Transformer.SetDeviceRect(0, 0, 199, 199);
        box.Transformer.SetWorldWindow(0, 200.0 / d, 0, 200.0 / d);
    }
    TSGDrawBox box;
};

}  // namespace

TEST(SurfaceWidget, ToolsShowTheirBandsFramesAndFiguresInNotXor) {
    const QRgb black = qRgb(0, 0, 0), white = qRgb(255, 255, 255);
    {
        White w;  // the selection band
        w.box.SelectRectangle();
        w.box.MouseDown(Button::Left, 0, 10, 10);
        w.box.MouseMove(ssLeft, 30, 20);
        const QImage v = View(w.box);
        EXPECT_EQ(v.pixel(20, 10), black);
        EXPECT_EQ(v.pixel(29, 15), black);  // right and bottom edges left out, as the platform's rectangles
        EXPECT_EQ(v.pixel(30, 15), white);
        EXPECT_EQ(v.pixel(20, 15), white);
        w.box.MouseUp(Button::Left, 0, 30, 20);
        EXPECT_EQ(View(w.box).pixel(20, 15), white);  // the selection's pixels, the band gone
    }
    {
        White w(8);  // the zoom window at large zoom: a band a raster pixel wide inside the frame
        w.box.StartZoomWindow();
        w.box.MouseDown(Button::Left, 0, 13, 13);
        w.box.MouseMove(ssLeft, 60, 60);
        const QImage v = View(w.box);
        // The press at 13 falls in raster pixel 1, screen columns 8 to 15, and the pointer at 60
        // in raster pixel 7, columns 56 to 63. Both ends of each band are black, and the columns
        // next to them at 16, 55 and 64 are white.
        for (int x : {8, 15, 56, 63}) EXPECT_EQ(v.pixel(x, 30), black) << x;
        EXPECT_EQ(v.pixel(16, 30), white);
        EXPECT_EQ(v.pixel(55, 30), white);
        EXPECT_EQ(v.pixel(64, 30), white);
    }
    {
        White w;  // a figure is shown while dragged and painted only at the release
        w.box.DrawShape(1);
        w.box.MouseDown(Button::Left, 0, 5, 5);
        w.box.MouseMove(ssLeft, 25, 15);
        EXPECT_EQ(View(w.box).pixel(15, 5), black);
        EXPECT_EQ(w.box.Raster.pixel(15, 5), white);
        EXPECT_EQ(w.box.RasterStepCount(), 0);
        w.box.MouseUp(Button::Left, 0, 25, 15);
        EXPECT_EQ(w.box.Raster.pixel(15, 5), black);
    }
    {
        White w;  // a selection dragged is shown where it would land
        w.box.SelectRectangle();
        w.box.MouseDown(Button::Left, 0, 10, 10);
        w.box.MouseMove(ssLeft, 20, 20);
        w.box.MouseUp(Button::Left, 0, 20, 20);
        ASSERT_NE(w.box.FloatSel, nullptr);
        // Recoloured so that the dragged pixels stand out; as lifted they are white and could not
        // be told from the raster.
        w.box.FloatSel->Bitmap.fill(Qt::red);
        w.box.MouseDown(Button::Left, 0, 15, 15);
        w.box.MouseMove(ssLeft, 45, 15);
        const QImage v = View(w.box);
        // The pointer went 30 to the right, so the block's columns 10 to 19 are shown at 40 to 49.
        EXPECT_EQ(v.pixel(45, 15), qRgb(255, 0, 0));
        EXPECT_EQ(v.pixel(15, 15), white);  // a copy moved without Ctrl: the raster shows through
        EXPECT_EQ(w.box.FloatSel->Position, QPoint(10, 10));  // moved at the release only
        w.box.MouseUp(Button::Left, 0, 45, 15);
        EXPECT_EQ(w.box.FloatSel->Position, QPoint(40, 10));
    }
}

TEST(SurfaceWidget, TheSelectionIsShownWithItsTransparency) {
    White w;
    w.box.DefineSelection(10, 10, 20, 20);
    ASSERT_NE(w.box.FloatSel, nullptr);
    // The selection starts at (10, 10), so view pixel (15, 12) is its pixel (5, 2), and (15, 15)
    // is its pixel (5, 5), the one made red below.
    w.box.FloatSel->Bitmap.fill(Qt::blue);
    w.box.FloatSel->Bitmap.setPixel(5, 5, qRgb(255, 0, 0));  // the bottom-left pixel stays blue
    EXPECT_EQ(View(w.box).pixel(15, 12), qRgb(0, 0, 255));
    w.box.SelectionTransparent = true;  // blue is the transparent colour now
    QImage v = View(w.box);
    EXPECT_EQ(v.pixel(15, 12), qRgb(255, 255, 255));
    EXPECT_EQ(v.pixel(15, 15), qRgb(255, 0, 0));
    w.box.SelectionTransparent = false;
    w.box.SelectionAlphaChannel = 128;  // half the raster shows through
    v = View(w.box);
    // Blue at alpha 128 over white leaves about 255 - 128 = 127 of red, and the margin of 2 allows
    // for rounding. Blue is 255 in both layers, so it is compared exactly.
    EXPECT_NEAR(qRed(v.pixel(15, 12)), 128, 2);
    EXPECT_EQ(qBlue(v.pixel(15, 12)), 255);
}

TEST(SurfaceWidget, StampedTextIsSmoothedOnlyWhenThePreferencesSaySo) {
    auto& prefs = kavro::rdraw::SGPreferences();
    const bool saved = prefs.TextAntialias;
    auto colours = [](bool smooth) {
        // This writes to the shared preferences, so the value saved above is put back after both
        // runs.
        kavro::rdraw::SGPreferences().TextAntialias = smooth;
        TSGDrawBox box;
        QImage white(120, 60, QImage::Format_RGB888);
        white.fill(Qt::white);
        box.SetBitmap(white);
        TDrawTextAction tool(&box);
        tool.Font.Size = 24;
        tool.Text = "Wg";
        tool.Stamp(QPoint(5, 5));
        // A set keeps one entry for each colour, so its size is the number of different colours.
        // Smoothing shows as shades between black and white, which take the count above two.
        std::set<QRgb> seen;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 120; ++x) seen.insert(box.Raster.pixel(x, y));
        return seen.size();
    };
    EXPECT_EQ(colours(false), 2u);  // black glyphs on white, nothing between
    EXPECT_GT(colours(true), 2u);
    prefs.TextAntialias = saved;
}

TEST(SurfaceWidget, TheStampIsShownWhereItWouldLand) {
    White w;
    QImage stamp(5, 3, QImage::Format_RGB888);
    stamp.fill(Qt::red);
    stamp.setPixel(0, 2, qRgb(0, 255, 0));  // the transparent colour, bottom-left
    // The box becomes the owner on the next line, through the unique_ptr made from this pointer.
    auto* tool = new TDrawBitmapAction(&w.box, stamp, true, 0, 0);
    w.box.StartAction(std::unique_ptr<TSGBaseAction>(tool), true);
    EXPECT_EQ(View(w.box).pixel(30, 20), qRgb(255, 255, 255));  // nothing before a move
    // A stamp of 5 x 3 centred on (30, 20) covers columns 28 to 32 and rows 19 to 21. So (28, 21)
    // is its bottom-left pixel, and (33, 20) is the first one past its right edge.
    w.box.MouseMove(0, 30, 20);
    const QImage v = View(w.box);
    EXPECT_EQ(v.pixel(30, 20), qRgb(255, 0, 0));  // centred on the pointer's pixel
    EXPECT_EQ(v.pixel(28, 19), qRgb(255, 0, 0));
    EXPECT_EQ(v.pixel(28, 21), qRgb(255, 255, 255));  // left out: the transparent colour
    EXPECT_EQ(v.pixel(33, 20), qRgb(255, 255, 255));
    EXPECT_EQ(w.box.Raster.pixel(30, 20), qRgb(255, 255, 255));  // shown, not stamped
    EXPECT_EQ(w.box.RasterStepCount(), 0);
}
