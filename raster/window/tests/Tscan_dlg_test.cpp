// The scanning dialog driven as the user drives it, on SANE's test backend.
#include <gtest/gtest.h>
#include <sane/sane.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <map>
#include <string>

#include "platform/ini/inifile.h"
#include "platform/scan/scan.h"
#include "platform/scan/tests/scan_fixture.h"
#include "platform/testsupport/qt_widgets_environment.h"
#include "platform/ui/ui.h"
#include "raster/window/Tscan_dlg.h"
#include "raster/window/imageview.h"

namespace {

using kavro::testing::SaneTestBackend;

// Drives the scanning dialog against SANE's software test devices and compares what it returns
// with stored reference pictures. Configure sets up the devices and writeSettings the ini file;
// both must come before the dialog opens, since it takes its starting values from them. open then
// runs the dialog's activation, a click on button1 starts a transfer that goes on while events are
// processed, and settle waits for it to end. Messages go to a scripted UI that the tests read, so
// no real box can block a run.
class ScanDialog : public SaneTestBackend {
protected:
    void SetUp() override {
        SaneTestBackend::SetUp();
        ini = path("init.INI");
    }
    void writeSettings(const std::map<std::string, std::string>& values) {
        TIniFile f(ini);
        for (const auto& [k, v] : values) f.WriteString("Scan", k, v);
    }
    std::string setting(const std::string& key) const { return TIniFile(ini).ReadString("Scan", key, "<none>"); }
    // Shows the dialog and lets its activation run.
    static void open(Tscan_dlg& dlg) {
        dlg.show();
        // Work run by one pass may post more events, so the queue is drained several times.
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
    }
    static void click(QPushButton* b) { QTest::mouseClick(b, Qt::LeftButton); }
    // Waits for the transfer to end and the dialog to take its result.
    static bool settle(Tscan_dlg& dlg, int ms = 10000) {
        // Both the scan flag and the progress bar must be back at rest, or the time must run out;
        // the result then tells a finished transfer from a timeout.
        QElapsedTimer t;
        t.start();
        while ((dlg.Scanning() || dlg.ProgressBar1->value() != 0) && t.elapsed() < ms) QTest::qWait(10);
        QTest::qWait(60);
        return !dlg.Scanning();
    }
    std::string ini;
    kavro::ui::ScriptedUi ui;
    // Declared after ui, so it is destroyed first and the installed pointer does not outlive its
    // object.
    kavro::ui::ScopedInstall scope{&ui};
};

TEST_F(ScanDialog, WithoutAScannerSaysSoAndClosesItself) {
    Configure({}, false);
    Tscan_dlg dlg(ini);
    QElapsedTimer t;
    t.start();
    // Nothing clicks here: exec returns only because the dialog closes itself.
    EXPECT_EQ(dlg.exec(), QDialog::Rejected);
    EXPECT_LT(t.elapsed(), 5000);
    ASSERT_EQ(ui.shown().size(), 1u);
    EXPECT_EQ(ui.shown()[0].message.text, "Brak zainstalowanego skanera!");
    EXPECT_EQ(ui.shown()[0].message.buttons, std::vector<kavro::ui::Button>{kavro::ui::Button::Ok});
    EXPECT_FALSE(dlg.Scanned());
    EXPECT_TRUE(dlg.Image().isNull());
}

TEST_F(ScanDialog, ScansWhatSanesOwnFrontEndScansAndKeepsTheFieldsUnderTheirKeys) {
    Configure({{"test-picture", "\"Grid\""}});
    // The field beside "DPI-Y:" keeps "dpix", the one beside "DPI-X:" "dpiy".
    writeSettings({{"dpix", "100"}, {"dpiy", "0100"}, {"typ", "1"}});
    // The leading zero in "0100" shows that the text is carried as it stands; a number read and
    // printed again would give "100".
    Tscan_dlg dlg(ini);
    open(dlg);
    EXPECT_EQ(dlg.windowTitle(), QString::fromUtf8("Skanowanie dokumentu"));
    EXPECT_EQ(dlg.ComboBox1->count(), 2);
    EXPECT_EQ(dlg.Edit1->text(), "100");
    EXPECT_EQ(dlg.Edit2->text(), "0100");
    ASSERT_EQ(dlg.ComboBox2->count(), 3);
    EXPECT_EQ(dlg.ComboBox2->itemText(0), QString::fromUtf8("Czarno&Biały"));
    EXPECT_EQ(dlg.ColourMode(), QString::fromUtf8("Odcienie szarości"));
    click(dlg.button1);
    ASSERT_TRUE(settle(dlg));
    // The streamed text is evaluated only when the expectation fails, so shown()[0] is not reached
    // on an empty list.
    EXPECT_TRUE(ui.shown().empty()) << ui.shown()[0].message.text;
    EXPECT_TRUE(dlg.Scanned());
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.ProgressBar1->value(), 0);
    const QImage want = reference("grid_gray_100.pgm");
    ASSERT_EQ(dlg.Image().size(), want.size());
    // Both sides are brought to one format, as QImage equality also depends on the format the
    // pixels are stored in.
    EXPECT_EQ(dlg.Image().convertToFormat(QImage::Format_RGB32), want.convertToFormat(QImage::Format_RGB32));
    // Each comes back unchanged, into its own field.
    EXPECT_EQ(setting("dpix"), "100");
    EXPECT_EQ(setting("dpiy"), "0100");
    EXPECT_EQ(setting("typ"), "1");
    EXPECT_EQ(setting("scaner"), "0");
    Tscan_dlg again(ini);
    open(again);
    EXPECT_EQ(again.Edit1->text(), "100");
    EXPECT_EQ(again.Edit2->text(), "0100");
}

TEST_F(ScanDialog, ModeListShowsTheStoredIndexOrTheScannersCurrentMode) {
    struct Case {
        const char* mode;
        const char* depth;
        const char* typ;
        const char* shown;
    } cases[] = {
        {"Color", "8", "-1", "RGB"},
        {"Gray", "8", "-1", "Odcienie szarości"},
        {"Gray", "1", "-1", "Czarno&Biały"},
        {"Color", "8", "0", "Czarno&Biały"},
        {"Color", "8", "7", "RGB"},  // no such mode: the current one
    };
    // A stored index from 0 to 2 wins over the device's mode; -1 and 7 lie outside the three
    // entries, so the mode set on the device is shown. Gray at depth 1 counts as black and white.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " typ " + c.typ);
        Configure({{"mode", c.mode}, {"depth", c.depth}});
        writeSettings({{"typ", c.typ}});
        Tscan_dlg dlg(ini);
        open(dlg);
        EXPECT_EQ(dlg.ColourMode(), QString::fromUtf8(c.shown));
    }
}

TEST_F(ScanDialog, BilevelAndColourScansMatchTheReference) {
    struct Case {
        const char* picture;
        const char* typ;
        const char* dpi;
        const char* reference;
    } cases[] = {
        {"\"Grid\"", "0", "100", "grid_bilevel_100.pbm"},
        {"\"Color pattern\"", "2", "50", "colour_pattern_50.ppm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reference);
        Configure({{"test-picture", c.picture}});
        // Index 0 is the bilevel mode and 2 the colour one. Both resolution fields get one value,
        // so their crossed keys do not matter here.
        writeSettings({{"typ", c.typ}, {"dpix", c.dpi}, {"dpiy", c.dpi}});
        Tscan_dlg dlg(ini);
        open(dlg);
        click(dlg.button1);
        ASSERT_TRUE(settle(dlg));
        ASSERT_TRUE(dlg.Scanned());
        EXPECT_EQ(dlg.Image().convertToFormat(QImage::Format_RGB32),
                  reference(c.reference).convertToFormat(QImage::Format_RGB32));
    }
}

// The scanner shown is the one whose modes are listed and the one used: with
// test:0 held busy, a stored index of 1 lists and scans test:1.
TEST_F(ScanDialog, TheStoredScannerIsTheOneListedAndUsed) {
    Configure({{"test-picture", "\"Grid\""}});
    // sane_open is valid only while the library is initialised, so the session is made first and
    // lives past sane_close at the end.
    kavro::scan::ScanSession keep;
    SANE_Handle busy = nullptr;
    ASSERT_EQ(sane_open("test:0", &busy), SANE_STATUS_GOOD);
    writeSettings({{"scaner", "1"}, {"dpix", "100"}, {"dpiy", "100"}});
    {
        Tscan_dlg dlg(ini);
        open(dlg);
        EXPECT_EQ(dlg.ComboBox1->currentIndex(), 1);
        ASSERT_EQ(dlg.ComboBox2->count(), 3);
        click(dlg.button1);
        ASSERT_TRUE(settle(dlg));
        EXPECT_TRUE(dlg.Scanned());
        EXPECT_EQ(setting("scaner"), "1");
    }
    // Choosing the busy one in the list loads its (unreadable) modes.
    Tscan_dlg dlg(ini);
    open(dlg);
    dlg.ComboBox1->setFocus();
    // A key press, unlike setCurrentIndex, makes the combo box emit its activated signal, as a
    // user's choice does.
    QTest::keyClick(dlg.ComboBox1, Qt::Key_Up);
    EXPECT_EQ(dlg.ComboBox1->currentIndex(), 0);
    EXPECT_EQ(dlg.ComboBox2->count(), 0);
    click(dlg.button1);
    ASSERT_TRUE(settle(dlg));
    EXPECT_FALSE(dlg.Scanned());
    // Selecting the busy device and trying to scan from it give one message between them.
    ASSERT_EQ(ui.shown().size(), 1u);
    EXPECT_NE(ui.shown()[0].message.text.find("zajęty"), std::string::npos) << ui.shown()[0].message.text;
    sane_close(busy);
}

// Each case spoils one field and leaves the other at 150, so the label named must be that field's:
// letters, a fraction, zero, a negative number, an empty text and a value beyond 32 bits are all
// refused.
TEST_F(ScanDialog, AResolutionThatIsNotAWholeNumberIsNamedAndNothingIsScanned) {
    struct Case {
        const char* y;
        const char* x;
        const char* named;
    } cases[] = {
        {"abc", "150", "DPI-Y:"},
        {"150", "12.5", "DPI-X:"},
        {"", "150", "DPI-Y:"},
        {"150", "0", "DPI-X:"},
        {"-300", "150", "DPI-Y:"},
        {"99999999999", "150", "DPI-Y:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.y) + " / " + c.x);
        ui.clear();
        writeSettings({{"dpix", "150"}, {"dpiy", "150"}});
        Tscan_dlg dlg(ini);
        open(dlg);
        dlg.Edit1->setText(QString::fromUtf8(c.y));
        dlg.Edit2->setText(QString::fromUtf8(c.x));
        click(dlg.button1);
        EXPECT_FALSE(dlg.Scanning());
        ASSERT_EQ(ui.shown().size(), 1u);
        EXPECT_NE(ui.shown()[0].message.text.find(std::string("\"") + c.named + "\""), std::string::npos)
            << ui.shown()[0].message.text;
        EXPECT_FALSE(dlg.Scanned());
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_EQ(setting("dpix"), "150");  // nothing written
        // This key was never set, so it would show if the settings were saved ahead of the check.
        EXPECT_EQ(setting("typ"), "<none>");
    }
}

TEST_F(ScanDialog, ACancelledJammedOrEmptyScanLeavesTheFlagDownAndSaysWhy) {
    if (kavro::testing::saneStatusCasesHang()) GTEST_SKIP() << "the test backend's reader cannot be killed under ASan";
    struct Case {
        const char* code;
        const char* says;
    } cases[] = {
        {"\"SANE_STATUS_CANCELLED\"", "przerwano"},
        {"\"SANE_STATUS_JAMMED\"", "zaciął"},
        {"\"SANE_STATUS_NO_DOCS\"", "Brak dokumentów"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        ui.clear();
        Configure({{"read-status-code", c.code}});
        Tscan_dlg dlg(ini);
        open(dlg);
        click(dlg.button1);
        ASSERT_TRUE(settle(dlg));
        EXPECT_FALSE(dlg.Scanned());
        EXPECT_TRUE(dlg.Image().isNull());
        EXPECT_TRUE(dlg.isVisible());  // the user may try again
        ASSERT_EQ(ui.shown().size(), 1u);
        EXPECT_NE(ui.shown()[0].message.text.find(c.says), std::string::npos) << ui.shown()[0].message.text;
        // The test stores no resolution, so 150 is the dialog's own starting value, written
        // although the scan failed.
        EXPECT_EQ(setting("dpix"), "150");  // "Skanuj" ran: the settings are kept
    }
}

TEST_F(ScanDialog, CancelDuringTheTransferStopsItAndCloses) {
    // At most 1000 bytes come per read, with a delay of 50000 microseconds each time, so about
    // 20000 bytes a second: slow enough to cancel midway.
    Configure({{"test-picture", "\"Grid\""}, {"read-limit", "true"}, {"read-limit-size", "1000"},
               {"read-delay", "true"}, {"read-delay-duration", "50000"}});
    writeSettings({{"dpix", "100"}, {"dpiy", "100"}});
    Tscan_dlg dlg(ini);
    open(dlg);
    click(dlg.button1);
    QElapsedTimer t;
    t.start();
    while (dlg.ProgressBar1->value() == 0 && t.elapsed() < 10000) QTest::qWait(10);
    EXPECT_GT(dlg.ProgressBar1->value(), 0);
    EXPECT_FALSE(dlg.button1->isEnabled());
    // The part received so far is shown.
    t.restart();
    while (dlg.ImageEnView1->Image().isNull() && t.elapsed() < 10000) QTest::qWait(10);
    EXPECT_FALSE(dlg.ImageEnView1->Image().isNull());
    click(dlg.BitBtn1);
    ASSERT_TRUE(settle(dlg));
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_FALSE(dlg.Scanned());
    // A cancel the user asked for is not reported, unlike the status the device returned in the
    // test before.
    EXPECT_TRUE(ui.shown().empty());
    // The clock was restarted before the wait for the picture, so the five seconds cover that
    // wait, the cancel and the closing.
    EXPECT_LT(t.elapsed(), 5000);
}

TEST_F(ScanDialog, TheRasterEditorsVariantStartsFromTheScannerAndKeepsNothing) {
    Configure({{"mode", "Color"}, {"resolution", "75.0"}, {"test-picture", "\"Color pattern\""}});
    writeSettings({{"dpix", "300"}, {"dpiy", "300"}, {"typ", "0"}});
    Tscan_dlg dlg(ini, Tscan_dlg::Variant::RasterEditor);
    open(dlg);
    // The device's 75.0 is shown as the whole number 75; the stored 300 is passed over.
    EXPECT_EQ(dlg.Edit1->text(), "75");
    EXPECT_EQ(dlg.Edit2->text(), "75");
    EXPECT_EQ(dlg.ColourMode(), "RGB");
    dlg.Edit1->setText("50");
    dlg.Edit2->setText("50");
    click(dlg.button1);
    ASSERT_TRUE(settle(dlg));
    ASSERT_TRUE(dlg.Scanned());
    EXPECT_EQ(dlg.Image().convertToFormat(QImage::Format_RGB32),
              reference("colour_pattern_50.ppm").convertToFormat(QImage::Format_RGB32));
    // The scan ran at 50 in colour, yet the file keeps 300 and 0.
    EXPECT_EQ(setting("dpix"), "300");
    EXPECT_EQ(setting("typ"), "0");
}

}  // namespace
