// The document viewer driven as the user drives it, on a documents table of
// its own.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QComboBox>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>
#include <cmath>
#include <filesystem>
#include <string>

#include "core/pointtable/pointdocuments.h"
#include "platform/db/query.h"
#include "platform/testsupport/keytyping.h"
#include "platform/testsupport/qt_widgets_environment.h"
#include "platform/testsupport/run_command.h"
#include "platform/testsupport/temp_folder.h"
#include "platform/ui/ui.h"
#include "raster/window/Tview_dlg.h"
#include "raster/window/imageview.h"
#include "shell/dialogs/TFloatingWindow.h"
#include "shell/dialogs/tests/widgettest.h"

namespace {

using kavro::pointtable::ReadPointDocumentRecord;
using kavro::pointtable::WritePointDocumentDescription;

// Colour bands: stored as a PNG of exactly these pixels.
QImage bands(int w, int h) {
    // Steps of 50 pixels: (120, 70) gets red 2 * 20 = 40, green 1 * 20 = 20 and blue 90. At 600 by
    // 400 red stops at 11 * 20 = 220, inside a byte.
    QImage p(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) p.setPixel(x, y, qRgb((x / 50) * 20, (y / 50) * 20, 90));
    return p;
}

// Each test gets a temporary folder whose table T1 holds one document: a 600 by 400 picture
// described as "szkic". The viewer reads that record when built and writes the description back
// when closed, so the tests look at the table again through opis(), while messages collect in ui.
class ViewDialog : public kavro::testing::TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        id = kavro::pointtable::AddPointDocument(dir_, "T1", 0, 7, bands(600, 400));
        ASSERT_GT(id, 0);
        ASSERT_TRUE(WritePointDocumentDescription(dir_, "T1", id, "szkic"));
    }
    std::string opis() const { return ReadPointDocumentRecord(dir_, "T1", id)->Opis; }
    // Writes the picture column directly, since AddPointDocument takes an image and could not
    // store a damaged one.
    void setBig(const std::string& bytes) {
        kavro::db::Query q(dir_ + "/pkt");
        q.exec("UPDATE \"T1.db\" SET big = ? WHERE Id = ?", {kavro::db::Value::blob(bytes), kavro::db::Value(id)});
    }
    // Sent straight to the viewport, with the pointer's place given both in its own and in screen
    // coordinates. A delta of 120 is one notch of a common wheel.
    static void wheel(TImageView* v, QPoint at, int delta) {
        QWheelEvent e(QPointF(at), QPointF(v->viewport()->mapToGlobal(at)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(v->viewport(), &e);
    }
    std::int32_t id = 0;
    kavro::ui::ScriptedUi ui;
    kavro::ui::ScopedInstall scope{&ui};
};

TEST_F(ViewDialog, StartsFittedWithZoomingDownAndTheDescriptionShown) {
    Tview_dlg dlg(dir_, "T1", id);
    dlg.show();
    QApplication::processEvents();
    EXPECT_EQ(dlg.windowTitle(), QString::fromUtf8("Podgląd"));
    EXPECT_TRUE(ui.shown().empty());
    EXPECT_TRUE(dlg.sb_zoom->isChecked());
    // The picture is fitted once on loading, yet Fit() is off: with zooming down the view does not
    // refit by itself.
    EXPECT_FALSE(dlg.ImageEnView1->Fit());
    EXPECT_EQ(dlg.ImageEnView1->viewport()->cursor().shape(), Qt::CrossCursor);
    ASSERT_EQ(dlg.ImageEnView1->Image().size(), QSize(600, 400));
    EXPECT_EQ(dlg.ImageEnView1->Image().convertToFormat(QImage::Format_RGB32), bands(600, 400));
    // Fitted as it came in: the whole picture in view, touching two sides.
    const QSize view = dlg.ImageEnView1->viewport()->size();
    const QSize shown = dlg.ImageEnView1->ScaledSize();
    EXPECT_LE(shown.width(), view.width());
    EXPECT_LE(shown.height(), view.height());
    // Scaling keeps the proportions, so one side fills the view and the other may fall short; one
    // pixel is allowed for rounding.
    EXPECT_TRUE(std::abs(shown.width() - view.width()) <= 1 || std::abs(shown.height() - view.height()) <= 1);
    EXPECT_EQ(dlg.fw_snape->HeaderCaption(), "Opis");
    EXPECT_TRUE(dlg.fw_snape->isVisible());
    EXPECT_EQ(dlg.DBMemo1->toPlainText(), "szkic");
    EXPECT_EQ(dlg.Panel1->x(), 3);
    dlg.resize(700, 500);
    EXPECT_EQ(dlg.Panel1->x(), 3);
}

TEST_F(ViewDialog, TheMouseZoomsWhileZoomingIsDownAndTheViewFitsWhileUp) {
    Tview_dlg dlg(dir_, "T1", id);
    dlg.show();
    QApplication::processEvents();
    TImageView* v = dlg.ImageEnView1;
    const double fitted = v->Zoom();
    const QPoint centre = v->viewport()->rect().center();
    wheel(v, centre, 240);
    // 240 is two notches of 1.25 each: 1.25 * 1.25 = 1.5625. The left click then doubles it to
    // 3.125.
    EXPECT_NEAR(v->Zoom(), fitted * 1.5625, 1e-9);
    QTest::mouseClick(v->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
    EXPECT_NEAR(v->Zoom(), fitted * 3.125, 1e-9);
    // Zoomed about the pointer: the picture's point under it stays there.
    const QPointF before = (QPointF(centre) - v->Origin()) / v->Zoom();
    // The point under the pointer is (pointer - origin) / zoom in picture coordinates; the click
    // changes both zoom and origin, and this quotient has to stay.
    QTest::mouseClick(v->viewport(), Qt::RightButton, Qt::NoModifier, centre);
    const QPointF after = (QPointF(centre) - v->Origin()) / v->Zoom();
    EXPECT_NEAR(before.x(), after.x(), 1.0);
    EXPECT_NEAR(before.y(), after.y(), 1.0);
    // A drag scrolls the enlarged picture.
    const QPointF origin = v->Origin();
    QTest::mousePress(v->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
    QTest::mouseMove(v->viewport(), centre + QPoint(-40, -30));
    QTest::mouseRelease(v->viewport(), Qt::LeftButton, Qt::NoModifier, centre + QPoint(-40, -30));
    // The picture follows the pointer: 40 left and 30 up move its origin by as much.
    EXPECT_NEAR(v->Origin().x(), origin.x() - 40, 1.0);
    EXPECT_NEAR(v->Origin().y(), origin.y() - 30, 1.0);

    QTest::mouseClick(dlg.sb_zoom, Qt::LeftButton);
    EXPECT_FALSE(dlg.sb_zoom->isChecked());
    EXPECT_TRUE(v->Fit());
    // Back at the first scale, since the window has kept its size; the wheel then has no effect.
    EXPECT_NEAR(v->Zoom(), fitted, 1e-9);
    EXPECT_EQ(v->viewport()->cursor().shape(), Qt::ArrowCursor);
    wheel(v, centre, 240);
    EXPECT_NEAR(v->Zoom(), fitted, 1e-9);
    dlg.resize(500, 400);
    // The new size reaches the view through events, so they are run before the scale is read.
    QApplication::processEvents();
    EXPECT_LT(v->Zoom(), fitted);  // fitted again to the smaller window
}

TEST_F(ViewDialog, ClosingWritesTheDescriptionTypedOrNot) {
    {
        Tview_dlg dlg(dir_, "T1", id);
        dlg.show();
        QApplication::processEvents();
        // Changed behind the viewer's back: the close writes the memo's text.
        ASSERT_TRUE(WritePointDocumentDescription(dir_, "T1", id, "inny"));
        // The memo still holds "szkic", loaded before the change, and the close writes it over
        // "inny" even though nothing was typed.
        QTest::mouseClick(dlg.sb4, Qt::LeftButton);
        EXPECT_FALSE(dlg.isVisible());
        EXPECT_EQ(opis(), "szkic");
    }
    Tview_dlg dlg(dir_, "T1", id);
    dlg.show();
    QApplication::processEvents();
    // The typing helpers take no widget, so the memo gets the focus; with the caret at the end the
    // text is added to "szkic".
    dlg.DBMemo1->setFocus();
    QTest::keyClick(dlg.DBMemo1, Qt::Key_End, Qt::ControlModifier);
    kavro::testing::typeKey(Qt::Key_Space, " ");
    kavro::testing::typeText("granica 12");
    QTest::keyClick(dlg.DBMemo1, Qt::Key_Escape);  // Escape closes the dialog too
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(opis(), "szkic granica 12");
}

TEST_F(ViewDialog, APictureThatCannotBeReadIsSaidAndTheDescriptionStillOpens) {
    // One picture starts like a PNG and then breaks off, the other has no bytes at all; both are
    // to be reported in one message.
    for (const std::string& big : {std::string("\x89PNG\r\n\x1A\n broken", 16), std::string()}) {
        ui.clear();
        setBig(big);
        Tview_dlg dlg(dir_, "T1", id);
        dlg.show();
        QApplication::processEvents();
        ASSERT_EQ(ui.shown().size(), 1u);
        EXPECT_NE(ui.shown()[0].message.text.find("Nie można odczytać obrazu dokumentu nr " + std::to_string(id)),
                  std::string::npos);
        EXPECT_TRUE(dlg.ImageEnView1->Image().isNull());
        EXPECT_EQ(dlg.DBMemo1->toPlainText(), "szkic");
        dlg.DBMemo1->setPlainText("opis bez obrazu");
        dlg.close();
        EXPECT_EQ(opis(), "opis bez obrazu");
        // Puts the description back, because the next pass expects the memo to open with "szkic".
        ASSERT_TRUE(WritePointDocumentDescription(dir_, "T1", id, "szkic"));
    }
}

TEST_F(ViewDialog, AMissingDocumentIsSaidAndNothingIsWritten) {
    // The table holds one document, so id + 1 is missing; the message comes from the constructor,
    // before any show().
    Tview_dlg dlg(dir_, "T1", id + 1);
    ASSERT_EQ(ui.shown().size(), 1u);
    EXPECT_EQ(ui.shown()[0].message.text, "Brak dokumentu nr " + std::to_string(id + 1) + ".");
    EXPECT_FALSE(dlg.RecordRead());
    dlg.close();
    // Closing must not create a record for the missing number, nor touch the one that exists.
    EXPECT_FALSE(ReadPointDocumentRecord(dir_, "T1", id + 1));
    EXPECT_EQ(opis(), "szkic");
}

TEST_F(ViewDialog, TheMaximiseButtonMaximisesAndRestores) {
    Tview_dlg dlg(dir_, "T1", id);
    dlg.show();
    QApplication::processEvents();
    // One button does both: each click turns the window state over.
    QTest::mouseClick(dlg.sb3, Qt::LeftButton);
    EXPECT_TRUE(dlg.windowState() & Qt::WindowMaximized);
    QTest::mouseClick(dlg.sb3, Qt::LeftButton);
    EXPECT_FALSE(dlg.windowState() & Qt::WindowMaximized);
}

// Printed to a PDF file through the print dialog: one page that holds the
// picture, as poppler's tools read it.
TEST_F(ViewDialog, PrintingToAPdfGivesOnePageHoldingThePicture) {
    // command -v prints the paths of the tools it finds, so empty output means there is nothing to
    // read the PDF with.
    if (kavro::testing::runCommand("command -v pdfinfo pdfimages 2>/dev/null").empty())
        GTEST_SKIP() << "poppler-utils are not installed";
    Tview_dlg dlg(dir_, "T1", id);
    dlg.show();
    QApplication::processEvents();
    const std::string pdf = path("dokument.pdf");
    dlg.Printer().setOutputFormat(QPrinter::PdfFormat);
    dlg.Printer().setOutputFileName(QString::fromStdString(pdf));
    // As a user does where a printer is installed too: "Print to File (PDF)"
    // chosen (the dialog's last entry) and the file named.
    kavro::testing::onModal<QPrintDialog>([&pdf](QPrintDialog* d) {
        if (auto* printers = d->findChild<QComboBox*>("printers")) printers->setCurrentIndex(printers->count() - 1);
        if (auto* file = d->findChild<QLineEdit*>("filename")) file->setText(QString::fromStdString(pdf));
        d->accept();
    });
    // The click opens the print dialog and blocks; the handler registered above accepts it from
    // inside.
    QTest::mouseClick(dlg.sb_print, Qt::LeftButton);
    EXPECT_TRUE(ui.shown().empty());
    ASSERT_TRUE(std::filesystem::exists(pdf));
    const std::string info = kavro::testing::runCommand("pdfinfo '" + pdf + "'");
    const std::size_t pages = info.find("Pages:");
    ASSERT_NE(pages, std::string::npos) << info;
    // "Pages:" is six characters long, and stoi skips the blanks that follow it.
    EXPECT_EQ(std::stoi(info.substr(pages + 6)), 1) << info;
    EXPECT_NE(info.find("pts (A4)"), std::string::npos) << info;
    const std::string images = kavro::testing::runCommand("pdfimages -list '" + pdf + "'");
    // One picture of 600 x 400 pixels on page 1.
    EXPECT_NE(images.find("   1     0 image     600   400"), std::string::npos) << images;
    std::size_t lines = 0;
    for (char c : images) lines += c == '\n';
    EXPECT_EQ(lines, 3u) << images;  // the two heading lines and the picture
}

}  // namespace
