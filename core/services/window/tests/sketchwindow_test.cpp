/*
 * Tests the sketch window on sketch files in a temporary program folder: zooming and moving, print
 * options, printing to a PDF and reloading when the files change. FormActivate loads the files, so
 * the tests call it before they look at the view. The print dialog blocks inside SpeedButton2Click
 * and is therefore driven by onNextDialog, armed beforehand. The fixture also installs a scripted
 * user interface for messages and puts back the printer chooser that a test may replace.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <filesystem>

#include "core/services/sketch/sketch.h"
#include "core/services/window/Trys_frm.h"
#include "platform/testsupport/qt_widgets_environment.h"
#include "platform/ui/ui.h"
#include "settings/paths.h"
#include "settings/testsupport/programfolders.h"

using namespace kavro::sketch;

namespace {

SketchPoint point(const std::string& n, double X, double Y, const std::string& code = "2") {
    SketchPoint p;
    p.number = n;
    p.X = X;
    p.Y = Y;
    p.code = code;
    return p;
}

// Runs `action` on the next modal dialog once it is shown.
void onNextDialog(std::function<void(QDialog*)> action) {
    // Has to be armed before the call that opens the dialog. After about 500 looks, 10 ms apart,
    // it gives up and the action never runs.
    auto* timer = new QTimer;
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, action, tries] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            // Stopping first keeps the action from being started again while it processes events
            // of its own.
            timer->stop();
            timer->deleteLater();
            action(d);
        } else if (++*tries > 500) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start(10);
}

class SketchWindow : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = std::string(KAVRO_TEST_BINARY_DIR) + "/sketchwin-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        root_ = tmpl;
        std::filesystem::create_directories(root_ + "/bin");
        // Set before WriteSketchFiles, which puts its files into the bin folder below it.
        ProgramDir = root_;
        SketchData d;
        d.points = {point("1", 0, 0), point("2", 100, 50, "1"), point("3", 50, 20, "0")};
        // The two lines join the points above: 1 to 2, from (0, 0) to (100, 50), then 2 to 3,
        // ending at (50, 20).
        d.lines = {SketchLine{0, 0, 100, 50, 1}, SketchLine{100, 50, 50, 20, 2}};
        ASSERT_TRUE(WriteSketchFiles(d));
        savedChooser_ = SketchPrintTarget();
    }
    void TearDown() override {
        // The chooser is shared state. A replacement that captures locals of its test by reference
        // must not be called after that test has ended.
        SketchPrintTarget() = savedChooser_;
        std::filesystem::remove_all(root_);
    }
    std::string root_;
    ScopedProgramFolders folders_;
    PrintTargetChooser savedChooser_;
    kavro::ui::ScriptedUi ui_;
    // Declared after ui_, so it is destroyed first and ui_ outlives its installation.
    kavro::ui::ScopedInstall install_{&ui_};
};

}  // namespace

TEST_F(SketchWindow, ShowsZoomsAndKeepsItsPrintOptions) {
    {
        // The window lives in its own block because its destruction is part of the test: only then
        // is SketchWindowOpen false again and the option file written.
        Trys_frm w;
        EXPECT_TRUE(SketchWindowOpen);
        EXPECT_EQ(w.windowTitle(), "Rysunek");
        w.show();
        ASSERT_TRUE(w.FormActivate());
        EXPECT_EQ(w.View().data().points.size(), 3u);
        // The scale that fits the sketch to the window. Both the zoom button and a click on the
        // canvas multiply it by 1.5, and SpeedButton4 returns to it.
        const double s = w.View().scale();
        EXPECT_GT(s, 0);
        w.zoombtn->click();
        EXPECT_NEAR(w.View().scale(), s * 1.5, 1e-9);
        w.unzoombtn->click();
        EXPECT_NEAR(w.View().scale(), s, 1e-9);
        QTest::mouseClick(w.Canvas(), Qt::LeftButton);
        EXPECT_NEAR(w.View().scale(), s * 1.5, 1e-9);
        w.SpeedButton4->click();
        EXPECT_NEAR(w.View().scale(), s, 1e-9);
        const double h = w.View().hOffset();
        QTest::keyClick(w.Canvas(), Qt::Key_Left);
        // The Left key raises the horizontal offset by half the visible width.
        EXPECT_NEAR(w.View().hOffset(), h + w.ViewWidth() / 2, 1e-9);
        w.SpeedButton1->click();
        EXPECT_FALSE(w.View().showNumbers);
        w.Linie->toggle();
        EXPECT_FALSE(w.View().showLines);

        QString x, y;
        w.OnCoordinates = [&](const QString& a, const QString& b) {
            x = a;
            y = b;
        };
        // Fits the view again, since the key press has moved it, and the mapping below must belong
        // to the view that the mouse meets.
        w.SpeedButton4->click();
        const SketchMapping m = w.View().mapping(w.ViewHeight());
        // The axes are swapped on screen: Y runs horizontally and X vertically. The mouse goes to
        // X = 100, Y = 50, which is point 2.
        QTest::mouseMove(w.Canvas(), QPoint(m.x(50), m.y(100)));
        QApplication::processEvents();
        // The mouse stops on whole pixels, so 1.5 pixels in sketch units are allowed, plus 0.01
        // for the rounded text. At a scale of 4 that is 0.375 + 0.01 = 0.385.
        EXPECT_NEAR(x.toDouble(), 100, 1.5 / w.View().scale() + 0.01);
        EXPECT_NEAR(y.toDouble(), 50, 1.5 / w.View().scale() + 0.01);

        // Cancelling the print dialog after changing the scale keeps the old one.
        onNextDialog([](QDialog* d) {
            auto* dlg = static_cast<Trys_druk_dlg*>(d);
            dlg->skala->setText("250");
            dlg->skala_rb->setChecked(true);
            dlg->CancelBtn->click();
        });
        EXPECT_FALSE(w.SpeedButton2Click());
        EXPECT_EQ(w.PrintOptions().scale, 1000.0);
        EXPECT_EQ(w.PrintOptions().sketchMode, 1);
    }
    EXPECT_FALSE(SketchWindowOpen);
    // Written at close: 20 bytes with the defaults.
    EXPECT_EQ(std::filesystem::file_size(root_ + "/bin/druk_rys.opc"), 20u);
    EXPECT_EQ(ReadPrintOptions().scale, 1000.0);
}

TEST_F(SketchWindow, PrintsToThePrinterItGets) {
    const QString pdf = QString::fromStdString(root_ + "/rys.pdf");
    int asked = 0;
    // Stands in for the choice of a printer: it counts the calls and returns one that prints into
    // a PDF file.
    SketchPrintTarget() = [&](QWidget*, const QString& title) {
        ++asked;
        EXPECT_EQ(title, "Rysunek");
        auto p = std::make_unique<QPrinter>();
        p->setOutputFormat(QPrinter::PdfFormat);
        p->setResolution(150);
        p->setOutputFileName(pdf);
        return p;
    };
    {
        Trys_frm w;
        w.show();
        ASSERT_TRUE(w.FormActivate());
        onNextDialog([](QDialog* d) {
            auto* dlg = static_cast<Trys_druk_dlg*>(d);
            dlg->skala->setText("500");
            dlg->skala_rb->setChecked(true);
            dlg->centr_y->setChecked(false);
            dlg->OKBtn->click();
        });
        ASSERT_TRUE(w.SpeedButton2Click());
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(w.PrintOptions().scale, 500);
        // Choosing skala_rb gives mode 0; the test above shows 1 for the untouched options.
        EXPECT_EQ(w.PrintOptions().sketchMode, 0);
        EXPECT_EQ(w.PrintOptions().centreY, 0);
    }
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // A PDF file starts with these five bytes, so the check proves that a document was written
    // without looking at its contents.
    EXPECT_TRUE(f.read(5) == "%PDF-");
    // The window is gone by now, so these options come from the file and not from its memory.
    const SketchPrintOptions kept = ReadPrintOptions();
    EXPECT_EQ(kept.scale, 500);
    EXPECT_EQ(kept.confirmed, 1);
}

TEST_F(SketchWindow, WithoutAPrinterTheUserChoosesAPdf) {
    // With a default printer the question for a file name is not expected, so the test applies
    // only to machines without one.
    if (!QPrinterInfo::defaultPrinter().isNull()) GTEST_SKIP() << "this machine has a default printer";
    const std::string pdf = root_ + "/wydruk.pdf";
    // Answers are queued before the call because it asks for the file name while it runs;
    // std::nullopt further down stands for a cancelled question.
    ui_.queueText(pdf);
    std::unique_ptr<QPrinter> p = ChoosePrintTarget(nullptr, "Rysunek");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->outputFormat(), QPrinter::PdfFormat);
    EXPECT_EQ(p->outputFileName().toStdString(), pdf);
    ASSERT_EQ(ui_.shown().size(), 1u);
    EXPECT_EQ(ui_.shown()[0].message.text, "Brak domyślnej drukarki.");
    // Without a file name nothing is printed.
    ui_.queueText(std::nullopt);
    EXPECT_EQ(ChoosePrintTarget(nullptr, "Rysunek"), nullptr);
}

TEST_F(SketchWindow, ClosesOnEmptyFilesAndRefitsOnANewSketch) {
    Trys_frm w;
    w.show();
    bool closeAsked = false;
    w.OnCloseRequest = [&] { closeAsked = true; };
    ASSERT_TRUE(w.FormActivate());
    w.zoombtn->click();
    const double zoomed = w.View().scale();
    w.FormDeactivate();
    // The same files: the view stays as the user left it.
    ASSERT_TRUE(w.FormActivate());
    EXPECT_EQ(w.View().scale(), zoomed);
    // A new sketch, written after the deactivation, is fitted.
    w.FormDeactivate();
    // Sets the points file back ten seconds, and the second FormDeactivate lets the window take
    // note of that time. The sketch written next is then clearly newer, even where file times are
    // coarse.
    std::filesystem::last_write_time(root_ + "/bin/rys.pkt",
                                     std::filesystem::last_write_time(root_ + "/bin/rys.pkt") -
                                         std::chrono::seconds(10));
    w.FormDeactivate();
    SketchData d;
    d.points = {point("9", 0, 0), point("10", 10, 10)};
    ASSERT_TRUE(WriteSketchFiles(d));
    ASSERT_TRUE(w.FormActivate());
    EXPECT_EQ(w.View().data().points.size(), 2u);
    EXPECT_NE(w.View().scale(), zoomed);
    EXPECT_FALSE(closeAsked);
    // A sketch without points makes FormActivate return false and call OnCloseRequest, which none
    // of the earlier activations did.
    ASSERT_TRUE(WriteSketchFiles(SketchData{}));
    EXPECT_FALSE(w.FormActivate());
    EXPECT_TRUE(closeAsked);
}
