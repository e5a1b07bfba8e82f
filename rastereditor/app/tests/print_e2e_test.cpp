// Printing from gridell's menus: the preview window driven with typed values,
// the pages printed to a PDF file (no printer: the user is told so) and
// measured with poppler's pdfimages and pdfinfo, the last scale kept, and a
// CUPS PDF queue when the system lists one.
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWheelEvent>
#include <cmath>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "map/print/printerchoice.h"
#include "platform/testsupport/keytyping.h"
#include "platform/testsupport/qt_widgets_environment.h"
#include "platform/testsupport/temp_folder.h"
#include "platform/ui/ui.h"
#include "rastereditor/app/TMainForm.h"
#include "rastereditor/app/commands.h"
#include "rastereditor/app/tests/fixtures.h"
#include "rastereditor/preview/TfrmPrintPreview.h"
#include "rastereditor/surface/rasterbox.h"

namespace print_e2e_detail {

using kavro::gridell::CommandId;
using kavro::gridell::TMainForm;
using kavro::rpreview::TfrmPrintPreview;
using kavro::gridell::CommandId;

// Runs `answer` on the first modal window of type D that shows while the
// caller's next step runs.
template <class D>
std::shared_ptr<std::function<void()>> WhenModal(std::function<void(D*)> answer, int* answered) {
    // The caller owns the poll and has to keep the returned pointer until the window has been
    // answered. The timers and the function itself hold only weak pointers, so once the caller
    // lets go the pending timer does nothing.
    auto poll = std::make_shared<std::function<void()>>();
    std::weak_ptr<std::function<void()>> weak = poll;
    *poll = [weak, answer, answered] {
        if (auto* d = qobject_cast<D*>(QApplication::activeModalWidget())) {
            // Counted before `answer` runs, so a failed ASSERT inside it, which merely returns
            // from the lambda, still counts as answered.
            ++*answered;
            answer(d);
            // One window for each call: a later modal window needs a WhenModal of its own.
            if (auto p = weak.lock()) *p = nullptr;
        } else {
            // Nothing modal yet, or a modal window of another type: look again in 10 ms.
            QTimer::singleShot(10, [weak] {
                if (auto p = weak.lock(); p && *p) (*p)();
            });
        }
    };
    QTimer::singleShot(0, [weak] {
        if (auto p = weak.lock(); p && *p) (*p)();
    });
    return poll;
}

// For an entry that opens a modal window this returns only after that window has closed, so
// WhenModal has to be set up before. A failed ASSERT leaves just this function and the test runs
// on, which is why callers look at `answered` or at what their lambda recorded.
void ChooseFromMenu(TMainForm& f, CommandId menuId, CommandId itemId) {
    f.menuBar()->setActiveAction(f.Action(menuId));
    QMenu* menu = f.Action(menuId)->menu();
    ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }));
    QAction* item = f.Action(itemId);
    ASSERT_TRUE(item->isEnabled()) << item->text().toStdString();
    menu->setActiveAction(item);
    QTest::keyClick(menu, Qt::Key_Return);
    QApplication::processEvents();
}

// The keys go to the focused widget, so the focus change is processed first. Selecting the old
// text makes the typed one replace it instead of adding to it.
void Retype(QLineEdit* e, const QString& text) {
    e->setFocus();
    QApplication::processEvents();
    e->selectAll();
    kavro::testing::typeText(text);
}

// The scale field lies on the second tab and cannot take the focus while that page is hidden, so
// this comes before any typing there.
void ShowScalePage(TfrmPrintPreview* d) {
    QTabBar* bar = d->Pages->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    ASSERT_EQ(d->Pages->currentIndex(), 1);
}

// What pdfimages and pdfinfo say of a PDF file.
struct PdfImages {
    int Pages = 0;
    int Images = 0;
    double Width = 0, Height = 0;  // inches: the images' pixels over their x-ppi and y-ppi
    double Area = 0;               // square inches, all images together
    // A set, because a page may carry several images and should count once.
    std::set<int> PagesWithImages;
};
// Gives empty text when the program cannot be started, so callers see "no output" and not an
// error. The wait ends after two minutes at the latest.
QString Run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    p.waitForFinished(120000);
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}
// The first image row's width and the heights of the first page's images added up.
PdfImages Measure(const QString& pdf) {
    PdfImages m;
    for (const QString& l : Run("pdfinfo", {pdf}).split('\n'))
        if (l.startsWith("Pages:")) m.Pages = l.mid(6).trimmed().toInt();
    const QStringList lines = Run("pdfimages", {"-list", pdf}).split('\n', Qt::SkipEmptyParts);
    // The first two lines of the list are the column titles and a dashed rule.
    for (int i = 2; i < lines.size(); ++i) {
        const QStringList c = lines[i].split(' ', Qt::SkipEmptyParts);
        // Columns used, counted from 0: page 0, type 2, width 3, height 4, x-ppi 12, y-ppi 13.
        // Rows of other types, such as soft masks, would count the same area twice.
        if (c.size() < 14 || c[2] != "image") continue;
        const int page = c[0].toInt();
        // Pixels over pixels per inch: 500 pixels at 100 ppi are 5 inches.
        const double w = c[3].toDouble() / c[12].toDouble(), h = c[4].toDouble() / c[13].toDouble();
        ++m.Images;
        m.PagesWithImages.insert(page);
        m.Area += w * h;
        // Images on page 1 are taken as bands lying one under another. Two bands of 5 x 2.5 and 5
        // x 1.5 inches give a width of 5 and a height of 4. The width is that of the last band
        // read, so it describes the whole picture only when the bands are equally wide.
        if (page == 1) {
            m.Width = w;
            m.Height += h;
        }
    }
    return m;
}

class PrintThroughMenus : public kavro::testing::TempFolderTest {
public:
    void SetUp() override {
        TempFolderTest::SetUp();
        program = path("program");
        std::filesystem::create_directories(program);
        std::filesystem::create_directories(path("dane"));
        // MapPrinter() is a process-wide hook. The old one is put back in TearDown, since the
        // replacement below captures this fixture and must not outlive it.
        kept = kavro::print::MapPrinter();
        // No printer: the PDF file the user names, on A4 whatever the locale.
        kavro::print::MapPrinter() = [this](QWidget* parent, const QString& title) {
            auto p = kavro::print::PdfForMissingPrinter(parent, title);
            if (p) {
                p->setPageSize(QPageSize(QPageSize::A4));
                p->setPageOrientation(QPageLayout::Portrait);
                // Read when the printer is made, not when the hook is set, so a test can still
                // choose `dpi` after SetUp. With 0 the printer keeps its own resolution.
                if (dpi > 0) p->setResolution(dpi);
            }
            return p;
        };
    }
    void TearDown() override {
        kavro::print::MapPrinter() = kept;
        TempFolderTest::TearDown();
    }
    std::unique_ptr<TMainForm> start() {
        auto f = std::make_unique<TMainForm>(program);
        f->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(f.get()));
        QApplication::processEvents();
        return f;
    }
    // A white raster with a black frame and the world file of its pixel size.
    void openRaster(TMainForm& f, int w, int h, double pixelSize) {
        QImage img(w, h, QImage::Format_RGB888);
        img.fill(Qt::white);
        for (int x = 0; x < w; ++x) img.setPixel(x, 0, 0), img.setPixel(x, h - 1, 0);
        const std::string p = path("dane/arkusz.png");
        ASSERT_TRUE(img.save(QString::fromStdString(p), "PNG"));
        std::ostringstream world;
        // The six lines of a world file: pixel width, two rotations, pixel height, then the x and
        // y of the upper left pixel. The height is negative because rows run down while y grows
        // upwards.
        world << pixelSize << "\n0\n0\n" << -pixelSize << "\n5000\n6000\n";
        // Same base name as the picture and written before OpenRaster, so the size is there when
        // the raster is loaded.
        WriteText(path("dane/arkusz.pgw"), world.str());
        f.OpenRaster(p);
        ASSERT_EQ(f.Box().Raster.size(), QSize(w, h));
    }
    std::vector<std::string> shownTexts() const {
        std::vector<std::string> t;
        for (const auto& s : ui.shown()) t.push_back(s.message.text);
        return t;
    }
    // "&Podgląd wydruku..." at `scale` with "Zastosuj" and "Drukuj wszystkie strony".
    int printAtScale(TMainForm& f, const QString& scale) {
        int answered = 0, pages = 0;
        // The result needs a name: dropped at once, it would end the polling, and the menu call
        // below would wait on a window nobody closes.
        auto wait = WhenModal<TfrmPrintPreview>(
            [&](TfrmPrintPreview* d) {
                ShowScalePage(d);
                Retype(d->ScaleEdit, scale);
                QTest::mouseClick(d->ApplyScaleBtn, Qt::LeftButton);
                // Read after the scale is applied, because the scale decides how many pages there
                // are, and before the window closes.
                pages = d->Box().PageCount();
                QTest::mouseClick(d->PrintAllBtn, Qt::LeftButton);
                QTest::mouseClick(d->CloseBtn, Qt::LeftButton);
            },
            &answered);
        ChooseFromMenu(f, CommandId::File1, CommandId::PrintPreview1);
        EXPECT_EQ(answered, 1);
        return pages;
    }

    kavro::ui::ScriptedUi ui;
    // Points at `ui`, so it has to stay declared after it.
    kavro::ui::ScopedInstall installed{&ui};
    std::string program;
    kavro::print::MapPrintTarget kept;
    int dpi = 0;
};

}  // namespace print_e2e_detail

using print_e2e_detail::PrintThroughMenus;
using kavro::rpreview::TfrmPrintPreview;
using kavro::gridell::CommandId;

TEST_F(PrintThroughMenus, PreviewAtScale1000PrintsEveryPageToThePdfFileAtItsSize) {
    auto f = start();
    // 500 x 400 pixels of 0.254 m are 127 x 101.6 m; at 1:1000 that is 127 x 101.6 mm, or 5 x 4
    // inches, which fits on one A4 page.
    openRaster(*f, 500, 400, 0.254);
    const std::string pdf = path("wydruk.pdf");
    // Queued before the preview opens, because the question for the PDF file's name comes up
    // inside the menu call.
    ui.queueText(pdf);
    const int pages = printAtScale(*f, "1000");
    const auto texts = shownTexts();
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts[0], "Brak domyślnej drukarki.");
    EXPECT_EQ(texts.size(), 1u) << texts.back();
    ASSERT_TRUE(QFileInfo::exists(QString::fromStdString(pdf)));
    EXPECT_EQ(pages, 1);
    if (QStandardPaths::findExecutable("pdfimages").isEmpty() || QStandardPaths::findExecutable("pdfinfo").isEmpty())
        GTEST_SKIP() << "poppler-utils (pdfimages, pdfinfo) not installed: the PDF file is not measured";
    const auto m = print_e2e_detail::Measure(QString::fromStdString(pdf));
    EXPECT_EQ(m.Pages, pages);
    EXPECT_NEAR(m.Width, 5.00, 0.01);
    EXPECT_NEAR(m.Height, 4.00, 0.01);
    // The scale is kept for the next opening.
    EXPECT_NE(ReadText(program + "/gridell.cfg").find("Skala=1000.00000"), std::string::npos);
}

TEST_F(PrintThroughMenus, AnA0SheetAt1To500TakesItsPagesAndTheirImagesCoverItOnce) {
    // An A0 sheet scanned at 50 dpi: 1656 x 2341 pixels of 0.254 m at 1:500, 33.12 x 46.82
    // inches; printed at 100 dpi on A4 (8.27 x 11.69 inches, no margins): 5 x 5 pages.
    dpi = 100;
    auto f = start();
    openRaster(*f, 1656, 2341, 0.254);
    const std::string pdf = path("a0.pdf");
    ui.queueText(pdf);
    const int pages = printAtScale(*f, "500");
    std::ifstream ref(std::string(KAVRO_SOURCE_DIR) + "/rastereditor/app/tests/data/print_a0_reference.txt");
    int refPages = 0;
    double refArea = 0;
    std::string key;
    // The reference is a list of key and value pairs. If the file cannot be opened the loop never
    // runs, refPages stays 0 and the ASSERT below stops the test.
    while (ref >> key) {
        if (key == "pages") ref >> refPages;
        else if (key == "area") ref >> refArea;
    }
    ASSERT_GT(refPages, 0) << "reference file missing";
    EXPECT_EQ(pages, refPages);
    if (QStandardPaths::findExecutable("pdfimages").isEmpty() || QStandardPaths::findExecutable("pdfinfo").isEmpty())
        GTEST_SKIP() << "poppler-utils (pdfimages, pdfinfo) not installed: the PDF file is not measured";
    const auto m = print_e2e_detail::Measure(QString::fromStdString(pdf));
    EXPECT_EQ(m.Pages, refPages);
    // The fifth column and row are slivers of about 0.04 and 0.06 inches. Losing the whole column
    // costs under 2 square inches, less than the area check below lets pass (0.2 percent of about
    // 1550), so it takes this count to notice a page without its image.
    EXPECT_EQ(static_cast<int>(m.PagesWithImages.size()), refPages);
    EXPECT_NEAR(m.Area, refArea, refArea * 0.002) << "the pages' images cover the raster once";
}

TEST_F(PrintThroughMenus, TypedScaleAndPlacementAreCheckedAndTheLastScaleComesBack) {
    auto f = start();
    openRaster(*f, 960, 480, 0.254);
    ui.queueText(path("p1.pdf"));
    int answered = 0;
    auto first = print_e2e_detail::WhenModal<TfrmPrintPreview>(
        [&](TfrmPrintPreview* d) {
            EXPECT_EQ(d->windowTitle().toStdString(), "Podgląd wydruku");
            // Nothing has been kept in the fresh program folder yet, so this is the starting
            // scale.
            EXPECT_EQ(d->ScaleEdit->text().toStdString(), "1000");
            EXPECT_EQ(d->PixelXEdit->text().toStdString(), "0.25400000000000");
            const QSize screen(1366, 768);
            EXPECT_LE(d->minimumSizeHint().width(), screen.width());
            EXPECT_LE(d->minimumSizeHint().height(), screen.height());
            auto& b = d->Box();
            // The fourth top button and the wheel turned down magnify, the fifth and the wheel up reduce.
            const double fit = b.View.Scale;
            QTest::mouseClick(d->ZoomInBtn, Qt::LeftButton);
            EXPECT_NEAR(b.View.Scale, fit / 0.85, 1e-9);
            QTest::mouseClick(d->ZoomOutBtn, Qt::LeftButton);
            EXPECT_NEAR(b.View.Scale, fit, 1e-9);
            // One notch down magnifies and two up reduce: fit / 0.85 * 0.85 * 0.85 leaves fit *
            // 0.85. Each turn of 120 is one notch.
            for (int turn : {-120, 120, 120}) {
                const QPointF at(d->Preview()->width() / 2.0, d->Preview()->height() / 2.0);
                QWheelEvent wheel(at, d->Preview()->mapToGlobal(at), QPoint(), QPoint(0, turn), Qt::NoButton,
                                  Qt::NoModifier, Qt::NoScrollPhase, false);
                QApplication::sendEvent(d->Preview(), &wheel);
                EXPECT_TRUE(wheel.isAccepted());
            }
            EXPECT_NEAR(b.View.Scale, fit * 0.85, 1e-9);
            QTest::mouseClick(d->ZoomFitPaperBtn, Qt::LeftButton);
            EXPECT_NEAR(b.View.Scale, fit, 1e-9);
            // A copy, so the checks below compare with the values from before the typing.
            const auto placed = b.Placement;
            // A placement that is no number is refused and kept.
            print_e2e_detail::Retype(d->WidthEdit, "2,5x");
            QTest::mouseClick(d->ApplyPlacementBtn, Qt::LeftButton);
            EXPECT_EQ(b.Placement.X2, placed.X2);
            // A comma is a decimal separator.
            print_e2e_detail::Retype(d->WidthEdit, "2,5");
            QTest::mouseClick(d->ApplyPlacementBtn, Qt::LeftButton);
            EXPECT_DOUBLE_EQ(b.Placement.X2 - b.Placement.X1, 2.5);
            print_e2e_detail::ShowScalePage(d);
            print_e2e_detail::Retype(d->ScaleEdit, "abc");
            QTest::mouseClick(d->ApplyScaleBtn, Qt::LeftButton);
            EXPECT_FALSE(b.MultiPage());
            print_e2e_detail::Retype(d->ScaleEdit, "0");
            QTest::mouseClick(d->ApplyScaleBtn, Qt::LeftButton);
            // 0 is a number, so it is ignored without a message; the count of three texts after
            // the window closes confirms that.
            EXPECT_FALSE(b.MultiPage()) << "scale 0 does nothing";
            // 960 pixels of 0.254 m at 1:250 are 38.4 inches: 5 pages across on A4.
            print_e2e_detail::Retype(d->ScaleEdit, "250");
            QTest::mouseClick(d->ApplyScaleBtn, Qt::LeftButton);
            ASSERT_TRUE(b.MultiPage());
            EXPECT_NEAR(b.PictureWidthInches(), 38.4, 1e-9);
            EXPECT_EQ(b.PageColumns(), 5);
            QTest::mouseClick(d->PrevPageBtn, Qt::LeftButton);
            EXPECT_EQ(b.PageIndex(), 0);
            // Two clicks more than there are pages, to show that the index stops at the last one.
            for (int i = 0; i < b.PageCount() + 2; ++i) QTest::mouseClick(d->NextPageBtn, Qt::LeftButton);
            EXPECT_EQ(b.PageIndex(), b.PageCount() - 1);
            QTest::mouseClick(d->CloseBtn, Qt::LeftButton);
        },
        &answered);
    print_e2e_detail::ChooseFromMenu(*f, CommandId::File1, CommandId::PrintPreview1);
    ASSERT_EQ(answered, 1);
    const auto texts = shownTexts();
    // The missing printer first, then the two refused texts in the order they were typed.
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[1], "\"2,5x\" nie jest liczbą.");
    EXPECT_EQ(texts[2], "\"abc\" nie jest liczbą.");
    EXPECT_NE(ReadText(program + "/gridell.cfg").find("Skala=250.00000"), std::string::npos);

    // Reopened: the scale used last.
    ui.queueText(path("p2.pdf"));
    std::string shownScale;
    auto second = print_e2e_detail::WhenModal<TfrmPrintPreview>(
        [&](TfrmPrintPreview* d) {
            shownScale = d->ScaleEdit->text().toStdString();
            d->reject();
        },
        &answered);
    print_e2e_detail::ChooseFromMenu(*f, CommandId::File1, CommandId::PrintPreview1);
    EXPECT_EQ(shownScale, "250");
}

TEST_F(PrintThroughMenus, SetUpOnceThenThePreviewOfTheSelectionUsesThatPrinter) {
    auto f = start();
    openRaster(*f, 100, 80, 0.5);
    ui.queueText(path("setup.pdf"));
    int answered = 0;
    // Left unchanged: what the dialog picks depends on the system's printers.
    auto setup = print_e2e_detail::WhenModal<QPrintDialog>([](QPrintDialog* d) { d->reject(); }, &answered);
    print_e2e_detail::ChooseFromMenu(*f, CommandId::File1, CommandId::PrintSetup1);
    ASSERT_EQ(answered, 1);
    EXPECT_EQ(shownTexts(), std::vector<std::string>{"Brak domyślnej drukarki."});

    f->Box().DefineSelection(10, 20, 30, 40);
    // Filled by the lambda while the preview is open: the window is gone once the menu call
    // returns.
    QSize shown;
    auto preview = print_e2e_detail::WhenModal<TfrmPrintPreview>(
        [&](TfrmPrintPreview* d) {
            shown = d->Box().Picture().size();
            QTest::mouseClick(d->PrintBtn, Qt::LeftButton);
            d->reject();
        },
        &answered);
    print_e2e_detail::ChooseFromMenu(*f, CommandId::File1, CommandId::PrintPreviewSel1);
    EXPECT_EQ(answered, 2);
    // The preview gets just the selection, 30 wide and 40 high, and not the 100 x 80 raster.
    EXPECT_EQ(shown, QSize(30, 40));
    EXPECT_EQ(ui.shown().size(), 1u) << "the set-up printer is used without asking again";
    // The name was queued for the set-up, and the dialog there was rejected, yet the preview's
    // printing lands in that file.
    EXPECT_TRUE(QFileInfo(QString::fromStdString(path("setup.pdf"))).size() > 0);
}

namespace print_e2e_detail {

// Where cups-pdf puts its files: the job owner's ~/PDF or the anonymous spool.
QStringList CupsOutputFolders() {
    QStringList f;
    // An optional folder named by the environment is looked at along with the usual ones.
    if (const char* dir = std::getenv("KAVRO_CUPS_PDF_DIR")) f << dir;
    if (const passwd* pw = getpwuid(getuid())) f << QString::fromLocal8Bit(pw->pw_dir) + "/PDF";
    f << "/var/spool/cups-pdf/ANONYMOUS";
    return f;
}
// Absolute paths, so that lists taken before and after printing can be compared. A folder that
// does not exist adds nothing.
std::set<QString> CupsPdfFiles() {
    std::set<QString> s;
    for (const QString& d : CupsOutputFolders())
        for (const QFileInfo& i : QDir(d).entryInfoList({"*.pdf"}, QDir::Files)) s.insert(i.absoluteFilePath());
    return s;
}

}  // namespace print_e2e_detail

TEST_F(PrintThroughMenus, TheCupsPdfQueueReceivesThePagesAtTheirSize) {
    QString queue;
    for (const QPrinterInfo& i : QPrinterInfo::availablePrinters())
        if (i.makeAndModel().contains("PDF", Qt::CaseInsensitive) || i.printerName().contains("pdf", Qt::CaseInsensitive))
            queue = i.printerName();
    if (queue.isEmpty()) GTEST_SKIP() << "the system lists no cups-pdf printer (scripts/test starts cupsd with one)";
    // Takes the place of the fixture's PDF hook for this test, so nobody is told of a missing
    // printer and no file name is asked for; TearDown still puts the first hook back.
    kavro::print::MapPrinter() = [queue](QWidget*, const QString& title) {
        auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
        p->setPrinterName(queue);
        p->setDocName(title);
        p->setPageSize(QPageSize(QPageSize::A4));
        p->setPageOrientation(QPageLayout::Portrait);
        return p;
    };
    // Jobs of earlier tests finish first: their files are not this one's.
    QElapsedTimer drain;
    // Waits at most a minute for the queue to empty. Without lpstat the output is empty and the
    // wait ends at once.
    drain.start();
    while (!print_e2e_detail::Run("lpstat", {"-o"}).trimmed().isEmpty() && drain.elapsed() < 60000) QThread::msleep(200);
    // Taken after the queue is empty and before printing, so a file missing from this list belongs
    // to this test's job.
    const std::set<QString> before = print_e2e_detail::CupsPdfFiles();
    auto f = start();
    openRaster(*f, 500, 400, 0.254);
    const int pages = printAtScale(*f, "1000");
    EXPECT_TRUE(ui.shown().empty());
    QString made;
    QElapsedTimer t;
    t.start();
    // Printing returns before the queue has written its file, so the folders are searched every
    // 200 ms for up to a minute. Files still empty are passed over.
    while (made.isEmpty() && t.elapsed() < 60000) {
        for (const QString& file : print_e2e_detail::CupsPdfFiles())
            if (!before.count(file) && QFileInfo(file).size() > 0) made = file;
        QThread::msleep(200);
    }
    ASSERT_FALSE(made.isEmpty()) << "no PDF arrived in " << print_e2e_detail::CupsOutputFolders().join(", ").toStdString();
    // A file that already has some bytes may still be growing, so it gets another half second
    // before it is measured.
    QThread::msleep(500);
    if (!QStandardPaths::findExecutable("pdfinfo").isEmpty() && !QStandardPaths::findExecutable("pdfimages").isEmpty()) {
        const auto m = print_e2e_detail::Measure(made);
        EXPECT_EQ(m.Pages, pages);
        EXPECT_NEAR(m.Width, 5.00, 0.01);
        EXPECT_NEAR(m.Height, 4.00, 0.01);
    }
    // The file lies outside the test's temporary folder, so TearDown would not remove it.
    QFile::remove(made);
}
