// Printing and form sheets as a user reaches them in the program, on the
// sample project: the map window opened from the project tree and its
// table's menu, "Drukowanie > Całość" printed at 1:500 to a PDF file of one
// A4 page; "&Formularz" with the shipped A4 sheet, its work field set to the
// sample's map in its dialog, printed to PDF, exported as a raster with its
// world file and put onto the map.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/pointtable/window/commands.h"
#include "core/store/Tlisttabele.h"
#include "core/store/Ttabele.h"
#include "map/forms/window/TFormularz.h"
#include "map/forms/window/workfielddialog.h"
#include "map/print/mapprintwindow.h"
#include "platform/db/table.h"
#include "project/tree/Tfrmprojekf.h"
#include "project/tree/tests/tree_fixture.h"
#include "settings/options.h"
#include "shell/mainwindow/commandswidgets.h"
#include "shell/mainwindow/formsheetform.h"
#include "shell/mainwindow/mapform.h"
#include "shell/mainwindow/pointtableform.h"
#include "shell/mainwindow/projectdock.h"
#include "shell/mainwindow/tests/mapwindows_fixture.h"
#include "shell/mainwindow/windowopeners.h"
#include "shell/session/session.h"
#include "tools/sampleproject/sampleproject.h"

namespace {

using kavro::mainwindow::CommandAction;
using kavro::mainwindow::CommandId;
using kavro::mainwindow::TFormSheetForm;
using kavro::mainwindow::TMapForm;

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// pdfinfo's "Pages:" and "Page size:" lines; empty without poppler.
struct PdfInfo {
    bool Ran = false;
    std::string Pages, PageSize;
};
PdfInfo pdfInfo(const std::string& file) {
    PdfInfo r;
    const QString exe = QStandardPaths::findExecutable("pdfinfo");
    if (exe.isEmpty()) return r;
    QProcess p;
    p.start(exe, {QString::fromStdString(file)});
    if (!p.waitForFinished(30000)) return r;
    r.Ran = true;
    std::istringstream lines(p.readAllStandardOutput().toStdString());
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("Pages:", 0) == 0) r.Pages = line;
        if (line.rfind("Page size:", 0) == 0) r.PageSize = line;
    }
    return r;
}

// Pages of a PDF by its page objects, for machines without poppler.
int pageObjects(const std::string& bytes) {
    int pages = 0;
    for (std::size_t at = bytes.find("/Type /Page"); at != std::string::npos; at = bytes.find("/Type /Page", at + 1))
        pages += bytes.compare(at, 12, "/Type /Pages") != 0;
    return pages;
}

void type(QLineEdit* e, const QString& text) {
    e->selectAll();
    QTest::keyClicks(e, text);
}

class SamplePrintingTest : public MapWindowsFixture {
protected:
    kavro::project::testing::QueuedDialogs dialogs;

    void SetUp() override {
        MapWindowsFixture::SetUp();
        kavro::mainwindow::RegisterFormSheetWindow();
        savedOpen_ = kavro::forms::FormSheetOpenDialog();
        savedSetup_ = kavro::forms::FormSheetPrinterSetup();
        MakeSampleProject(program.path());
    }
    void TearDown() override {
        form.reset();
        kavro::forms::FormSheetOpenDialog() = savedOpen_;
        kavro::forms::FormSheetPrinterSetup() = savedSetup_;
        kavro::mainwindow::UnregisterFormSheetWindow();
        MapWindowsFixture::TearDown();
    }
    template <class W> std::vector<W*> windows() {
        std::vector<W*> out;
        for (QMdiSubWindow* sub : form->MdiArea()->subWindowList())
            if (auto* w = qobject_cast<W*>(sub->widget())) out.push_back(w);
        return out;
    }
    // The sample's table opened from the project tree, its map from the table's menu.
    TMapForm* openSampleMap() {
        CommandAction(*form, CommandId::Projekt1)->trigger();
        Tfrmprojekf* frame = kavro::mainwindow::ProjectTreeFrame(*form);
        if (!frame) return nullptr;
        frame->SetDialogs(&dialogs);
        kavro::project::ProjectTree& tree = frame->Tree();
        kavro::project::TreeRow* row = tree.FindTableRow(SampleProjectName, SampleTableName);
        if (!row) return nullptr;
        tree.FocusRow(row);
        tree.OpenFocused();
        QApplication::processEvents();
        if (!run(CommandId::itm_mapa_tab)) return nullptr;
        QApplication::processEvents();
        auto maps = windows<TMapForm>();
        return maps.size() == 1 ? maps[0] : nullptr;
    }
    // Runs a command as its menu item does; false when the item is greyed.
    bool run(CommandId id) {
        QAction* a = CommandAction(*form, id);
        if (!a || !a->isEnabled()) return false;
        a->trigger();
        return true;
    }
    std::int64_t mapRecords(const char* which) {
        ScopedTable t(*ProjectTableList, SampleTableName);
        kavro::db::Table& table = std::string(which) == "O" ? t->O : t->N;
        return table.openAnother(kavro::db::OpenMode::ReadOnly).recordCount();
    }

    std::unique_ptr<TMainForm> form;
    kavro::forms::FormSheetFileChooser savedOpen_;
    kavro::forms::PrinterSetupRunner savedSetup_;
};

// "Drukowanie > Całość" of the sample's map window: with no default printer
// the program says so and asks for a PDF file; the dialog at 1:500 prints
// one A4 page into it.
TEST_F(SamplePrintingTest, TheWholeMapPrintsFromTheMenuToOneA4PdfPage) {
    if (!QPrinterInfo::defaultPrinter().isNull())
        GTEST_SKIP() << "the system has a default printer: the map would go to it, not to a PDF file";
    form = start();
    ASSERT_TRUE(form->Usable());
    ASSERT_EQ(GlobalOptions->ProjectFolder, SampleProjectName);
    TMapForm* map = openSampleMap();
    ASSERT_NE(map, nullptr);

    const std::string pdf = program / "mapa.pdf";
    ui.queueText(pdf);
    bool dialogSeen = false, printed = false;
    double groundWidth = 0;
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<kavro::print::TMap_PRN*>(QApplication::activeModalWidget());
        if (!d) return;
        dialogSeen = true;
        QTest::mouseClick(d->SIn_RB, Qt::LeftButton);
        type(d->SIW_Edit, "500");
        groundWidth = d->Model().GroundWidth();
        QTest::mouseClick(d->OKBtn, Qt::LeftButton);
        printed = std::filesystem::exists(pdf);
        d->reject();
    });
    ASSERT_TRUE(run(CommandId::itm_druk1)) << "\"Całość\" is greyed over the map window";
    EXPECT_TRUE(dialogSeen);
    EXPECT_TRUE(printed) << "OK printed the page while the dialog stayed";
    const std::vector<std::string> texts = shownTexts();
    EXPECT_EQ(texts, std::vector<std::string>{"Brak domyślnej drukarki."}) << "and nothing went wrong";
    // An A4 page of 600 dpi at 1:500: about 105 m across.
    EXPECT_NEAR(groundWidth, 104.99, 0.05);

    const std::string bytes = slurp(pdf);
    ASSERT_EQ(bytes.substr(0, 5), "%PDF-");
    EXPECT_EQ(pageObjects(bytes), 1);
    const PdfInfo info = pdfInfo(pdf);
    if (!info.Ran) {
        std::cout << "[ NOTE ] poppler-utils absent: the page is counted in the file itself\n";
        return;
    }
    EXPECT_EQ(info.Pages, "Pages:           1");
    EXPECT_EQ(info.PageSize, "Page size:       595 x 842 pts (A4)");
}

// "&Formularz": the shipped A4 sheet opened, its work field given the
// sample's map at 1:500 in the field's dialog, printed to PDF, exported as
// a TIFF with its world file and inserted onto the map's first layer.
TEST_F(SamplePrintingTest, AFormSheetIsFilledPrintedExportedAndPutOnTheMap) {
    const std::string sheet = std::string(KAVRO_SOURCE_DIR) + "/data/formular/ramka_a4.frm";
    kavro::forms::FormSheetOpenDialog() = [&](QWidget*, const std::string&, const std::string&) {
        return std::optional<std::string>(sheet);
    };
    // "Ustawienia drukarki": the user prints to a PDF file on A4.
    const std::string pdf = program / "formularz.pdf";
    kavro::forms::FormSheetPrinterSetup() = [&](QWidget*, QPrinter& p) {
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(QString::fromStdString(pdf));
        p.setPageSize(QPageSize(QPageSize::A4));
        p.setPageOrientation(QPageLayout::Portrait);
        return true;
    };
    form = start();
    ASSERT_TRUE(form->Usable());
    ASSERT_TRUE(run(CommandId::Formularz1));
    QApplication::processEvents();
    ASSERT_EQ(windows<TFormSheetForm>().size(), 1u);
    kavro::forms::TFormularz* w = windows<TFormSheetForm>().front()->Content();
    w->Button("openbtn")->click();
    ASSERT_EQ(w->Document().FileName, sheet);
    const std::vector<kavro::forms::FormChain::ListedField> before = w->Document().Chain.WorkFieldList();
    EXPECT_TRUE(before.empty()) << "the shipped sheet's field shows no map yet";

    // The work field (50, 15)-(272, 195), clicked at its middle.
    const MapExtent extent = [] {
        ScopedTable t(*ProjectTableList, SampleTableName);
        return t->GetMapExtent();
    }();
    bool fieldDialog = false;
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<kavro::forms::TFormularz_pole_robocze*>(QApplication::activeModalWidget());
        if (!d) return;
        fieldDialog = true;
        d->Map_Edit()->setCurrentText(QString::fromStdString(SampleTableName));
        QTest::mouseClick(d->SIn_RB(), Qt::LeftButton);
        type(d->SIW_Edit(), "500");
        type(d->PX_Edit(), QString::number(extent.MinX, 'f', 2));
        type(d->PY_Edit(), QString::number(extent.MinY, 'f', 2));
        QTest::mouseClick(d->OKBtn(), Qt::LeftButton);
    });
    const kavro::forms::SheetView& v = w->Document().View;
    const QPoint field(v.OriginColumn + static_cast<int>(std::lround(105 * v.Zoom)),
                       v.OriginRow - static_cast<int>(std::lround(161 * v.Zoom)));
    QTest::mouseClick(w->Im(), Qt::LeftButton, {}, field);
    ASSERT_TRUE(fieldDialog);
    const std::vector<kavro::forms::FormChain::ListedField> fields = w->Document().Chain.WorkFieldList();
    ASSERT_EQ(fields.size(), 1u);
    EXPECT_EQ(fields[0].TableName, SampleTableName);
    EXPECT_EQ(w->Document().FileState, kavro::forms::FileChanged);

    // Printed to PDF: one A4 page.
    w->Button("printsetbtn")->click();
    w->Button("printbtn")->click();
    const std::string bytes = slurp(pdf);
    ASSERT_EQ(bytes.substr(0, 5), "%PDF-");
    EXPECT_EQ(pageObjects(bytes), 1);
    if (const PdfInfo info = pdfInfo(pdf); info.Ran) {
        EXPECT_EQ(info.Pages, "Pages:           1");
        EXPECT_EQ(info.PageSize, "Page size:       595 x 842 pts (A4)");
    }

    // Exported as a TIFF at 100 dpi with the world file of the field's map.
    const std::string tif = program / "formularz.tif";
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!d || d->objectName() != "Texp_formul_dlg") return;
        type(d->findChild<QLineEdit*>("naz_plik"), QString::fromStdString(tif));
        d->findChild<QLineEdit*>("e_dpi")->setText("100");
        EXPECT_EQ(d->findChild<QComboBox*>("cb_map")->currentText().toStdString(), SampleTableName);
        d->findChild<QPushButton*>("BitBtn1")->click();
    });
    w->Button("SpeedButton4")->click();
    const std::string tiff = slurp(tif);
    EXPECT_TRUE(tiff.rfind("II*", 0) == 0 || tiff.rfind("MM", 0) == 0) << "a TIFF file";
    std::ifstream tfw(program / "formularz.tfw");
    std::vector<double> terms;
    for (double x; tfw >> x;) terms.push_back(x);
    ASSERT_EQ(terms.size(), 6u);
    // 1:500 at 100 dpi: 0.127 m a pixel.
    EXPECT_NEAR(terms[0], 0.127, 1e-9);
    EXPECT_NEAR(terms[3], -0.127, 1e-9);
    const std::vector<std::string> texts = shownTexts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Eksport do pliku rastrowego zakończony!"), texts.end());

    // Onto the map: the sheet's seven lines as objects and its texts.
    const std::int64_t objects = mapRecords("O"), mapTexts = mapRecords("N");
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!d || d->objectName() != "Twyb_map_war_dlg") return;
        d->findChild<QPushButton*>("BitBtn1")->click();
    });
    w->Button("sb_mapa")->click();
    EXPECT_EQ(mapRecords("O"), objects + 7);
    EXPECT_GT(mapRecords("N"), mapTexts);
    // Nothing went wrong on the way: the only words were these.
    for (const std::string& t : shownTexts())
        EXPECT_TRUE(t == "Eksport do pliku rastrowego zakończony!" || t.rfind("Nie ustawiono drukarki.", 0) == 0) << t;
}

}  // namespace
