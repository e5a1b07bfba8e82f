// Printing to a printer of the system: a queue of cups-pdf, which cupsd
// (started by scripts/test) turns into a PDF file. Skipped when the system
// lists no printer.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <pwd.h>
#include <unistd.h>

#include <fstream>
#include <set>
#include <sstream>

#include "map/print/mapprintwindow.h"
#include "map/print/printprogresswindow.h"
#include "map/print/tests/printfixture.h"
#include "platform/testsupport/qt_widgets_environment.h"

using namespace kavro::print;
using namespace print_test;

namespace {

// Where cups-pdf puts its files: the job owner's ~/PDF or the anonymous spool.
QStringList outputFolders() {
    QStringList f;
    // The variable adds a folder ahead of the two usual ones and does not replace them. A user
    // without a password entry gets a null from getpwuid, and then the home folder is left out.
    if (const char* dir = std::getenv("KAVRO_CUPS_PDF_DIR")) f << dir;
    if (const passwd* pw = getpwuid(getuid())) f << QString::fromLocal8Bit(pw->pw_dir) + "/PDF";
    f << "/var/spool/cups-pdf/ANONYMOUS";
    return f;
}
std::set<QString> pdfFiles() {
    std::set<QString> s;
    // A folder that does not exist lists as empty, so the folders need no check first. Absolute
    // paths let one snapshot be compared with a later one.
    for (const QString& d : outputFolders())
        for (const QFileInfo& i : QDir(d).entryInfoList({"*.pdf"}, QDir::Files)) s.insert(i.absoluteFilePath());
    return s;
}
QString queuedJobs() {
    QProcess p;
    // Lists the unfinished jobs; the trimmed text is empty when there are none, which is what
    // queueDrained and the cancel test look for.
    p.start("lpstat", {"-o"});
    p.waitForFinished(10000);
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}
// Waits until the spooler has finished the jobs it holds (a PDF file
// appears before cups-pdf ends its job).
bool queueDrained(int milliseconds) {
    QElapsedTimer t;
    t.start();
    while (!queuedJobs().isEmpty()) {
        // The limit is looked at after a query, so the queue is asked at least once, even with a
        // limit of 0.
        if (t.elapsed() > milliseconds) return false;
        QThread::msleep(200);
    }
    return true;
}

class CupsPrintTest : public PrintFixture {
protected:
    void SetUp() override {
        PrintFixture::SetUp();
        // Either the model or the queue name may show that it is a PDF printer. When several
        // match, the last one listed is used.
        for (const QPrinterInfo& i : QPrinterInfo::availablePrinters())
            if (i.makeAndModel().contains("PDF", Qt::CaseInsensitive) || i.printerName().contains("pdf", Qt::CaseInsensitive))
                queue_ = i.printerName();
        // The skip returns from SetUp and the test body does not run, so printer_ may stay null
        // here.
        if (queue_.isEmpty())
            GTEST_SKIP() << "the system lists no cups-pdf printer (scripts/test starts cupsd with one)";
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer_->setPrinterName(queue_);
        printer_->setPageSize(QPageSize(QPageSize::A4));
        printer_->setPageOrientation(QPageLayout::Portrait);
    }
    // Opens the dialog with the page's corner given. A full A4 sheet at 1:500 covers about 105 m
    // by 148.5 m, and the fixture's points lie 20 m and 120 m up and 50 m across from that corner,
    // so both fall on the page.
    std::unique_ptr<TMap_PRN> dialog() {
        auto d = std::make_unique<TMap_PRN>(*map_, *printer_, area_, env_, MapPoint{kCornerX, kCornerY});
        d->show();
        QTest::mouseClick(d->SIn_RB, Qt::LeftButton);
        // Without the selection the digits would be inserted into the text already in the field.
        d->SIW_Edit->selectAll();
        QTest::keyClicks(d->SIW_Edit, "500");
        d->z_punktami->click();
        return d;
    }
    QString queue_;
    std::unique_ptr<QPrinter> printer_;
    PrintArea area_;
    MapPrintEnvironment env_;
};

TEST_F(CupsPrintTest, MapPageArrivesAsAPdfOfTheSameSize) {
    // Taken before printing, because the new file is known only by its absence from this set.
    const std::set<QString> before = pdfFiles();
    auto d = dialog();
    ASSERT_TRUE(d->PrintMap());
    QString made;
    QElapsedTimer t;
    t.start();
    // The job runs in the spooler after PrintMap has returned, so the file is polled for, up to a
    // minute. An empty file does not count yet.
    while (made.isEmpty() && t.elapsed() < 60000) {
        for (const QString& f : pdfFiles())
            if (!before.count(f) && QFileInfo(f).size() > 0) made = f;
        QThread::msleep(200);
    }
    ASSERT_FALSE(made.isEmpty()) << "no PDF arrived in " << outputFolders().join(", ").toStdString();
    // The file was taken as soon as it held any bytes; the pause gives its writer time to go on
    // before it is read.
    QThread::msleep(500);
    std::ifstream in(made.toStdString(), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    EXPECT_EQ(s.str().substr(0, 5), "%PDF-");
    const QString pdfinfo = QStandardPaths::findExecutable("pdfinfo");
    if (!pdfinfo.isEmpty()) {
        QProcess p;
        p.start(pdfinfo, {made});
        ASSERT_TRUE(p.waitForFinished(30000));
        // A4 in points: 210 / 25.4 * 72 = 595.3 and 297 / 25.4 * 72 = 841.9.
        EXPECT_TRUE(p.readAllStandardOutput().contains("595 x 842 pts (A4)"));
    }
    QFile::remove(made);
}

TEST_F(CupsPrintTest, CancelledPrintLeavesNoJob) {
    // The last check wants the whole queue empty, so a job left by an earlier test would fail it.
    ASSERT_TRUE(queueDrained(60000)) << "earlier jobs stay queued: " << queuedJobs().toStdString();
    auto d = dialog();
    // Queued before PrintMap, the timers fire in the events it processes. The inner one is queued
    // while the outer runs, which puts the press one pass later.
    QTimer::singleShot(0, d.get(), [&] {
        QTimer::singleShot(0, d.get(), [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* p = qobject_cast<TAnuluj_prn*>(w); p && p->isVisible())
                    QTest::mouseClick(p->CancelBtn(), Qt::LeftButton);
        });
    });
    // If the press found no visible progress window, the print would run to its end and this would
    // fail.
    EXPECT_FALSE(d->PrintMap());
    EXPECT_EQ(queuedJobs(), "");
}

}  // namespace
