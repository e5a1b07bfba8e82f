// The print dialog on the sample map, driven as the user drives it: a page
// at 1:500 printed to a PDF file of A4 size, with the two points where the
// scale puts them; a cancelled print leaves no file; a scheme saved, the
// dialog opened again and the scheme applied prints the same page; the
// page outline goes into the map only onto an editable layer.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "map/print/mapprintwindow.h"
#include "map/print/printerchoice.h"
#include "map/print/printprogresswindow.h"
#include "map/print/tests/printfixture.h"
#include "platform/db/table.h"
#include "platform/testsupport/qt_widgets_environment.h"

using namespace kavro::print;
using namespace print_test;

namespace {

std::unique_ptr<QPrinter> pdfPrinter(const std::string& file) {
    auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
    p->setOutputFormat(QPrinter::PdfFormat);
    p->setOutputFileName(QString::fromStdString(file));
    p->setResolution(600);
    p->setPageSize(QPageSize(QPageSize::A4));
    p->setPageOrientation(QPageLayout::Portrait);
    p->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    return p;
}

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void type(QLineEdit* e, const QString& text) {
    e->selectAll();
    QTest::keyClicks(e, text);
}

class MapPrintDialogTest : public PrintFixture {
protected:
    void SetUp() override {
        PrintFixture::SetUp();
        env_.SettingsFile = root_ + "/sample/bin/init.INI";
        env_.BlackWhite = &blackWhite_;
        pdf_ = root_ + "/mapa.pdf";
    }
    // The page of the two points at 1:500, as the user sets it up.
    void setUpPage(TMap_PRN& d) {
        QTest::mouseClick(d.SIn_RB, Qt::LeftButton);
        type(d.SIW_Edit, "500");
        type(d.PX_Edit, QString::number(kCornerX, 'f', 2));
        type(d.PY_Edit, QString::number(kCornerY, 'f', 2));
        d.z_punktami->click();
        d.Pukty_rozmiar->setCurrentIndex(4);
        if (d.Pg_nr->isChecked()) d.Pg_nr->click();
    }
    MapPrintEnvironment env_;
    bool blackWhite_ = false;
    std::string pdf_;
};

// pdfinfo's page line and the distance of the points in pdftoppm's 600 dpi
// raster, from the reference made by make_pdf_reference beside this test.
struct Reference {
    std::string PageLine;
    double Distance = 0;
};
Reference readReference() {
    Reference r;
    std::istringstream in(slurp(std::string(KAVRO_SOURCE_DIR) + "/map/print/tests/data/a4_two_points.txt"));
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("Page size:", 0) == 0) r.PageLine = line;
        if (line.rfind("distance ", 0) == 0) r.Distance = std::stod(line.substr(9));
    }
    return r;
}

TEST_F(MapPrintDialogTest, PrintsAnA4PageAtItsScaleToPdf) {
    auto printer = pdfPrinter(pdf_);
    PrintArea area;
    TMap_PRN d(*map_, *printer, area, env_, std::nullopt);
    d.show();
    // The printable area is the printer's, and what it covers follows from it.
    EXPECT_EQ(d.Model().Metrics().PageWidth, printer->width());
    EXPECT_EQ(d.Model().Metrics().PageHeight, printer->height());
    EXPECT_DOUBLE_EQ(d.Model().Metrics().DpiX, 600);
    setUpPage(d);
    EXPECT_NEAR(d.Model().GroundWidth(), printer->width() * 0.0254 * 500 / 600, 1e-9);
    EXPECT_NEAR(d.Model().GroundHeight(), printer->height() * 0.0254 * 500 / 600, 1e-9);
    EXPECT_DOUBLE_EQ(d.Model().Place().CornerX, kCornerX);
    EXPECT_DOUBLE_EQ(d.Model().Place().CornerY, kCornerY);
    QTest::mouseClick(d.OKBtn, Qt::LeftButton);
    EXPECT_TRUE(d.isVisible());  // the dialog stays open
    const std::string bytes = slurp(pdf_);
    // make_pdf_reference keeps the file to measure it.
    if (const char* keep = std::getenv("KAVRO_KEEP_PRINT_PDF")) QFile::copy(QString::fromStdString(pdf_), keep);
    ASSERT_EQ(bytes.substr(0, 5), "%PDF-");
    EXPECT_NE(bytes.find("/MediaBox [0 0 595.000000 842.000000]"), std::string::npos);
    // The "Mapa_Druk" keys went to init.INI.
    EXPECT_NE(slurp(env_.SettingsFile).find("Punkty_Rozmiar=4"), std::string::npos);

    const Reference ref = readReference();
    EXPECT_EQ(ref.PageLine, "Page size:       595 x 842 pts (A4)");
    EXPECT_NEAR(ref.Distance, 4724.4, 3);
    // With poppler at hand the file printed now is measured as well.
    const QString pdfinfo = QStandardPaths::findExecutable("pdfinfo");
    const QString pdftoppm = QStandardPaths::findExecutable("pdftoppm");
    if (pdfinfo.isEmpty() || pdftoppm.isEmpty()) {
        std::cout << "[ NOTE ] poppler-utils absent: the PDF is checked against the committed reference only\n";
        return;
    }
    QProcess info;
    info.start(pdfinfo, {QString::fromStdString(pdf_)});
    ASSERT_TRUE(info.waitForFinished(60000));
    EXPECT_TRUE(info.readAllStandardOutput().contains("595 x 842 pts (A4)"));
    QProcess ppm;
    const QString stem = QString::fromStdString(root_ + "/strona");
    ppm.start(pdftoppm, {"-r", "600", "-gray", "-singlefile", QString::fromStdString(pdf_), stem});
    ASSERT_TRUE(ppm.waitForFinished(120000));
    QImageReader::setAllocationLimit(1024);
    const QImage page(stem + ".pgm");
    ASSERT_FALSE(page.isNull());
    const std::vector<Blob> blobs = DarkBlobs(page);
    ASSERT_EQ(blobs.size(), 2u);
    EXPECT_NEAR(blobs[1].Row - blobs[0].Row, 4724.4, 3);
    EXPECT_NEAR(blobs[1].Column, blobs[0].Column, 1);
}

TEST_F(MapPrintDialogTest, CancelledPrintLeavesNoFile) {
    auto printer = pdfPrinter(pdf_);
    PrintArea area;
    TMap_PRN d(*map_, *printer, area, env_, std::nullopt);
    d.show();
    setUpPage(d);
    bool pressed = false;
    // The cancel button is pressed while the map is drawn: the window's
    // first tick starts the drawing, the next one is the press.
    QTimer::singleShot(0, &d, [&] {
        QTimer::singleShot(0, &d, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* p = qobject_cast<TAnuluj_prn*>(w); p && p->isVisible()) {
                    EXPECT_NE(p->Panel1()->text(), "0");
                    QTest::mouseClick(p->CancelBtn(), Qt::LeftButton);
                    pressed = true;
                }
        });
    });
    EXPECT_FALSE(d.PrintMap());
    EXPECT_TRUE(pressed);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(pdf_)));
}

// The page's bands wait in a temporary file while the map is drawn (a large
// page's would fill the memory); the file is closed with the print, printed
// or cancelled.
TEST_F(MapPrintDialogTest, TheBandsWaitInATemporaryFileThatGoesWithThePrint) {
    const std::string tmp = root_ + "/tmp";
    std::filesystem::create_directories(tmp);
    const QByteArray savedTmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QByteArray::fromStdString(tmp));
    // Files of the folder this process holds open (a file made unnamed still shows its folder).
    const auto files = [&] {
        long n = 0;
        std::error_code ec;
        for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
            const std::string target = std::filesystem::read_symlink(fd.path(), ec).string();
            n += !ec && target.rfind(tmp + "/", 0) == 0;
        }
        return n;
    };
    auto printer = pdfPrinter(pdf_);
    PrintArea area;
    TMap_PRN d(*map_, *printer, area, env_, std::nullopt);
    d.show();
    setUpPage(d);
    for (bool cancel : {false, true}) {
        // Watched at every event pass while the progress window shows; a
        // cancel is pressed once the first band is kept.
        long whileDrawing = 0;
        QTimer watch;
        watch.setInterval(0);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* p = qobject_cast<TAnuluj_prn*>(w); p && p->isVisible()) {
                    whileDrawing = std::max(whileDrawing, static_cast<long>(files()));
                    if (cancel && whileDrawing > 0 && p->CancelBtn()->isEnabled())
                        QTest::mouseClick(p->CancelBtn(), Qt::LeftButton);
                }
        });
        watch.start();
        EXPECT_EQ(d.PrintMap(), !cancel);
        watch.stop();
        EXPECT_EQ(whileDrawing, 1) << (cancel ? "cancelled" : "printed");
        EXPECT_EQ(files(), 0) << (cancel ? "cancelled" : "printed");
    }
    if (savedTmp.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", savedTmp);
}

TEST_F(MapPrintDialogTest, SchemeSavedAndAppliedInANewDialogPrintsTheSamePage) {
    auto printer = pdfPrinter(pdf_);
    {
        PrintArea area;
        TMap_PRN d(*map_, *printer, area, env_, std::nullopt);
        d.show();
        setUpPage(d);
        type(d.PKat_Edit, "0");
        ui_.queueText("plan");
        QTest::mouseClick(d.sb_save, Qt::LeftButton);
        ASSERT_EQ(d.lb_ogr->count(), 1);
        EXPECT_EQ(d.lb_ogr->item(0)->text(), "plan");
        // A name that would leave the map's folder is refused, with a word why.
        ui_.queueText("../plan");
        QTest::mouseClick(d.sb_save, Qt::LeftButton);
        EXPECT_EQ(d.lb_ogr->count(), 1);
        ASSERT_FALSE(ui_.shown().empty());
        EXPECT_NE(ui_.shown().back().message.text.find("Nazwa schematu"), std::string::npos);
    }
    PrintArea area;
    TMap_PRN d(*map_, *printer, area, env_, std::nullopt);
    d.show();
    EXPECT_TRUE(d.SDo_RB->isChecked());
    ASSERT_EQ(d.lb_ogr->count(), 1);
    d.lb_ogr->setCurrentRow(0);
    QTest::mouseClick(d.sb_zast, Qt::LeftButton);
    EXPECT_TRUE(d.SIn_RB->isChecked());
    EXPECT_DOUBLE_EQ(d.Model().Place().Scale, 500);
    EXPECT_DOUBLE_EQ(d.Model().Place().CornerX, kCornerX);
    EXPECT_DOUBLE_EQ(d.Model().Place().CornerY, kCornerY);
    EXPECT_TRUE(d.z_punktami->isChecked());
    EXPECT_FALSE(area.Active);
    EXPECT_TRUE(d.PrintMap());
    EXPECT_EQ(slurp(pdf_).substr(0, 5), "%PDF-");
}

TEST_F(MapPrintDialogTest, OutlineGoesOntoTheFirstEditableLayerOnly) {
    Ttabele& t = map_->Table();
    const auto setEditable = [&](std::int32_t nr) {
        kavro::db::Table opis = t.Opis.openAnother();
        opis.setIndex("");
        for (opis.first(); !opis.eof(); opis.next()) {
            opis.edit();
            opis.field("Edytowalna").setBool(opis.field("Nr").asInteger() == nr);
            opis.post();
        }
    };
    const auto objects = [&] {
        kavro::db::Table o = t.O.openAnother(kavro::db::OpenMode::ReadOnly);
        return o.recordCount();
    };
    auto printer = pdfPrinter(pdf_);
    PrintArea area;
    int changed = 0;
    env_.MapChanged = [&] { ++changed; };
    TMap_PRN d(*map_, *printer, area, env_, std::nullopt);
    d.show();
    setEditable(-1);
    const auto before = objects();
    ui_.clear();
    QTest::mouseClick(d.sb_zarys, Qt::LeftButton);
    ASSERT_EQ(ui_.shown().size(), 1u);
    EXPECT_EQ(ui_.shown()[0].message.text, "Nie ma warstwy edytowalnej");
    EXPECT_EQ(objects(), before);
    EXPECT_EQ(changed, 0);

    setEditable(1);
    QTest::mouseClick(d.sb_zarys, Qt::LeftButton);
    EXPECT_EQ(objects(), before + 1);
    EXPECT_EQ(changed, 1);
    kavro::db::Table o = t.O.openAnother(kavro::db::OpenMode::ReadOnly);
    o.setIndex("");
    o.last();
    EXPECT_EQ(o.field("Typ").asString(), "o");
    ASSERT_TRUE(t.LoadObject(0, static_cast<std::int32_t>(o.field("Id").asInteger()), 'o'));
    ASSERT_EQ(t.VertexCount, 5);
    const auto ring = d.Model().OutlineRing();
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(t.Vertices[i].X, ring[i].X, 1e-3);
        EXPECT_NEAR(t.Vertices[i].Y, ring[i].Y, 1e-3);
    }
}

}  // namespace
