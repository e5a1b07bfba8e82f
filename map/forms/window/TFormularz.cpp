/*
 * Shows a form sheet in a window and lets the user zoom, scroll, edit, save, export and print it
 * or put it on a map. The document object holds the item chain, the printer page, the view and the
 * file state. Toolbar, menu, keys and clicks change that state, and Redraw then paints it into a
 * screen-sized image that the image widget copies to the window. The printer's page has to be read
 * before the view is fitted. Opening another file or closing first asks about unsaved changes, and
 * a cancelled question or save stops the action.
 */
#include "map/forms/window/TFormularz.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <filesystem>

#include "core/store/Tlisttabele.h"
#include "map/forms/sheetinsertion.h"
#include "map/forms/sheetprint.h"
#include "map/forms/window/formdialogs.h"
#include "map/forms/window/sheetexport.h"
#include "map/forms/window/sheetprintwindow.h"
#include "map/print/printerchoice.h"
#include "platform/gdi/canvas.h"
#include "platform/text/codepage.h"
#include "platform/ui/ui.h"

namespace kavro::forms {

namespace {

constexpr const char* kAskSave = "Czy chcesz zachować zmiany w formularzu?";
constexpr const char* kNoPrinter =
    "Nie ustawiono drukarki. Formularz jest układany na stronie A4, a drukowany do pliku PDF.";
constexpr int kPanelHeight = 31;

// The flag is shared by all windows of the process, so the missing printer is announced once per
// run and not at each opening.
bool& noPrinterSaid() {
    static bool said = false;
    return said;
}

// A cancelled dialog and an empty selection both give nullopt, so callers have one case to test
// for giving up.
std::optional<std::string> runFileDialog(QWidget* owner, const std::string& folder, const std::string& preset,
                                         bool save) {
    QFileDialog d(owner, QString(), QString::fromStdString(folder),
                  save ? QStringLiteral("Formularz binarny (*.fr)")
                       : QStringLiteral("Formularz (*.frm *.fr);;Formularz tekstowy (*.frm);;Formularz binarny "
                                        "(*.fr);;Wszystki pliki (*)"));
    d.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    d.setDefaultSuffix(save ? QStringLiteral("FR") : QStringLiteral("frm"));
    if (!preset.empty()) d.selectFile(QString::fromStdString(preset));
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return std::nullopt;
    return d.selectedFiles().front().toStdString();
}

}  // namespace

// Returns a reference to the stored function, so assigning to it replaces the dialog for all later
// calls. The default is set up on the first call.
FormSheetFileChooser& FormSheetOpenDialog() {
    static FormSheetFileChooser chooser = [](QWidget* owner, const std::string& folder, const std::string& preset) {
        return runFileDialog(owner, folder, preset, false);
    };
    return chooser;
}

// Works as the open chooser does, but the dialog is in save mode and offers the binary form alone.
FormSheetFileChooser& FormSheetSaveDialog() {
    static FormSheetFileChooser chooser = [](QWidget* owner, const std::string& folder, const std::string& preset) {
        return runFileDialog(owner, folder, preset, true);
    };
    return chooser;
}

// The runner changes the given printer in place. Its result says whether the dialog was accepted.
PrinterSetupRunner& FormSheetPrinterSetup() {
    static PrinterSetupRunner run = [](QWidget* owner, QPrinter& printer) {
        QPageSetupDialog d(&printer, owner);
        return d.exec() == QDialog::Accepted;
    };
    return run;
}

SheetImage::SheetImage(QWidget* parent) : QWidget(parent) { setObjectName("Im"); }

// Copies the finished image and draws nothing of the sheet itself, so exposing the window is
// cheap. A change in the sheet shows up after the image was repainted and update() called.
void SheetImage::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, Image);
}

// The base handler is not called, so the press stays accepted here and does not travel on to the
// parent window.
void SheetImage::mousePressEvent(QMouseEvent* e) {
    if (OnPress) OnPress(e);
}

TFormularz::TFormularz(FormSheetEnvironment env, const std::string& fileName, QWidget* parent)
    : QWidget(parent), env_(std::move(env)), printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
    setObjectName("Formularz");
    setWindowTitle("Formularz");
    setFocusPolicy(Qt::StrongFocus);

    panel_ = new QWidget(this);
    panel_->setObjectName("Panel1");
    panel_->setFixedHeight(kPanelHeight);
    auto* row = new QHBoxLayout(panel_);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(1);
    // A hint may hold two texts split by a bar: "Odświeżenie|Przerysowuje całą mape." gives the
    // tooltip "Odświeżenie" and puts the rest in the status tip. Without a bar the whole hint is
    // the tooltip. The object name is what Button() searches by.
    const auto button = [&](const char* name, const QString& hint, const QString& text, auto handler) {
        auto* b = new QToolButton(panel_);
        b->setObjectName(name);
        const int bar = hint.indexOf('|');
        b->setToolTip(bar < 0 ? hint : hint.left(bar));
        if (bar >= 0) b->setStatusTip(hint.mid(bar + 1));
        b->setText(text);
        // Buttons must not take the keyboard focus, or the arrow and plus or minus keys would stop
        // reaching keyPressEvent after a click.
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QToolButton::clicked, this, handler);
        row->addWidget(b);
        return b;
    };
    button("openbtn", "Wczytaj formularz", "Wczytaj", [this] { openbtnClick(0); });
    button("SpeedButton1", "Wczytaj formularz z katalogu projektu", "Projekt", [this] { openbtnClick(1); });
    button("savebtn", "Zapisz formularz", "Zapisz", [this] { SaveFile(); });
    button("SpeedButton4", "Eksport do pliku rastrowego", "Eksport", [this] { SpeedButton4Click(); });
    button("sb_mapa", "Wstaw formularz na mapę", "Na mapę", [this] { sb_mapaClick(); });
    button("printbtn", "Drukuj formularz", "Drukuj", [this] { printbtnClick(); });
    button("printsetbtn", "Ustawienia drukarki", "Drukarka", [this] { printsetbtnClick(); });
    // The mode numbers are 0 for selecting, 1 for zooming out and 2 for zooming in. The three
    // buttons are kept in variables because the popup menu has to check them too.
    QToolButton* in = button("SpeedButton3", "Powiększ", "+", [this] { setMouseMode(2); });
    QToolButton* out = button("SpeedButton2", "Pomniejsz", "-", [this] { setMouseMode(1); });
    button("SpeedButton13", "Całość", "Całość", [this] { SpeedButton13Click(); });
    QToolButton* select = button("SpeedButton6", "Wybieranie", "Wybieranie", [this] { setMouseMode(0); });
    button("SpeedButton12", "Odświeżenie|Przerysowuje całą mape.", "Odśwież", [this] {
        // A full redraw follows at once, so one still pending after scrolling is called off.
        redrawCountdown_ = 0;
        Redraw();
    });
    QToolButton* pages = button("SbCalosc", "Podział na kartki, parametry|Dzieli cały formularz na kartki", "Kartki",
                                [this] { SbCaloscClick(); });
    button("koniec_btn", "Zamknięcie okna formularza", "Zamknij", [this] {
        // A host that sets OnCloseRequest decides how the window goes away. Otherwise close()
        // leads to closeEvent and its question about changes.
        if (OnCloseRequest)
            OnCloseRequest();
        else
            close();
    });
    // Auto-exclusive buttons with the same parent form one group, so checking one of these
    // releases the others.
    for (QToolButton* b : {in, out, select}) {
        b->setCheckable(true);
        b->setAutoExclusive(true);
    }
    select->setChecked(true);
    pages->setCheckable(false);
    row->addStretch(1);

    image_ = new SheetImage(this);
    image_->OnPress = [this](QMouseEvent* e) { imagePressed(e); };

    popup_ = new QMenu(this);
    popup_->setObjectName("PopupMenu1");
    const auto item = [&](const char* name, const QString& caption, auto handler) {
        QAction* a = popup_->addAction(caption, this, handler);
        a->setObjectName(name);
    };
    // setChecked does not emit clicked, so the item sets the mode itself besides checking the
    // button.
    item("Powiksz1", "Powiększ", [this, in] {
        in->setChecked(true);
        setMouseMode(2);
    });
    item("Pomniejsz1", "Pomniejsz", [this, out] {
        out->setChecked(true);
        setMouseMode(1);
    });
    item("Cao1", "Całość", [this] { SpeedButton13Click(); });
    item("Wybieranie1", "Wybieranie", [this, select] {
        select->setChecked(true);
        setMouseMode(0);
    });
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) { popup_->popup(mapToGlobal(at)); });

    timer_ = new QTimer(this);
    timer_->setObjectName("Timer1");
    // The timer runs all the time, and timerTick counts its 100 ms steps down to a delayed redraw.
    timer_->setInterval(100);
    connect(timer_, &QTimer::timeout, this, [this] { timerTick(); });

    // The screen's size, whatever the window's.
    const QSize screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->size() : QSize(1024, 768);
    // The image keeps this size for the life of the window. Resizing the window moves the image
    // and needs no new one, and the view's origin stays valid because it is counted in image
    // pixels.
    image_->Image = QImage(screen, QImage::Format_RGB32);
    image_->Image.fill(Qt::white);
    image_->resize(screen);

    // A PrinterListed function in the environment answers in place of the system's printer list.
    const bool listed = env_.PrinterListed ? env_.PrinterListed() : !QPrinterInfo::availablePrinters().isEmpty();
    if (!listed) {
        // Without a printer the sheet lies on an A4 page and prints to PDF.
        noPrinter_ = true;
        printer_->setOutputFormat(QPrinter::PdfFormat);
        printer_->setResolution(600);
        printer_->setPageSize(QPageSize(QPageSize::A4));
        printer_->setPageOrientation(QPageLayout::Portrait);
        // Full-page mode without margins makes the paint rectangle, which pageOfPrinter reads,
        // cover the whole 210 x 297 mm.
        printer_->setFullPage(true);
        printer_->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
        if (!noPrinterSaid()) {
            // Set before the message appears, so that a window created while it is open does not
            // repeat it.
            noPrinterSaid() = true;
            kavro::ui::showInformation(kNoPrinter);
        }
    }
    // Page and window size come first because the fit that follows depends on them. The file is
    // opened last, and a message from loading is shown whenever there is one, whether or not
    // loading succeeded.
    readPrinterPage();
    resize(800, 600);
    FitView();
    if (!fileName.empty()) {
        const LoadResult r = doc_.Open(fileName);
        if (!r.Message.empty()) kavro::ui::showInformation(r.Message);
    }
    Redraw();
    timer_->start();
}

// Defined here, where QPrinter is a complete type, as destroying the owned printer requires.
TFormularz::~TFormularz() = default;

// Gives null when the panel has no button of that name.
QToolButton* TFormularz::Button(const char* name) const { return panel_->findChild<QToolButton*>(name); }

namespace {

// Takes the printable area, not the paper, in millimetres and in dots at the printer's resolution.
// For a width of 210 mm at 600 dots per inch that is 210 / 25.4 * 600, about 4960 dots.
PrinterPage pageOfPrinter(const QPrinter& printer) {
    const QPageLayout layout = printer.pageLayout();
    const int dpi = printer.resolution();
    const QRect dots = layout.paintRectPixels(dpi);
    const QRectF mm = layout.paintRect(QPageLayout::Millimeter);
    PrinterPage p;
    p.WidthMm = mm.width();
    p.HeightMm = mm.height();
    p.WidthDots = dots.width();
    p.HeightDots = dots.height();
    p.Landscape = layout.orientation() == QPageLayout::Landscape;
    // A printer that reports an empty area gets a whole A4 page in its place, which also replaces
    // the landscape flag read above.
    if (p.WidthMm <= 0 || p.HeightMm <= 0 || p.WidthDots <= 0 || p.HeightDots <= 0) p = A4Page(600);
    return p;
}

}  // namespace

void TFormularz::readPrinterPage() { doc_.Page = pageOfPrinter(*printer_); }

// Centres the image in the space under the panel. In an 800 x 600 window with a 1920 x 1080 image
// it sits at ((800 - 1920) / 2, (600 + 31 - 1080) / 2) = (-560, -224), so its edges are cut off by
// the window.
void TFormularz::placeImage() {
    const QSize s = image_->Image.size();
    image_->move((width() - s.width()) / 2, (height() + kPanelHeight - s.height()) / 2);
    panel_->setGeometry(0, 0, width(), kPanelHeight);
    // The image usually reaches above the window's top edge, so the panel has to be kept in front
    // of it.
    panel_->raise();
}

// Changes the view without painting, so callers follow it with Redraw.
void TFormularz::FitView() {
    placeImage();
    doc_.Fit(image_->Image.width(), image_->Image.height(), width(), height());
}

// Resizing keeps zoom and origin and repaints nothing. The picture just stays centred.
void TFormularz::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    placeImage();
}

// Paints the whole sheet anew into the image. With mapContent false the pass leaves out the map
// content, which scrolling uses to stay quick. The set of reported names belongs to the document
// and so carries over from one painter to the next.
void TFormularz::Redraw(bool mapContent) {
    auto canvas = kavro::gdi::Canvas::forImage(&image_->Image);
    SheetPainter painter(doc_.Chain, env_.Project, env_.Draw);
    painter.Reported = &doc_.Reported;
    painter.OnMessage = [](const std::string& m) { kavro::ui::showInformation(m); };
    painter.Draw(*canvas, doc_.ScreenPass(mapContent));
    // The canvas is let go before the widget is asked to paint, so that nothing is still drawing
    // on the image by then.
    canvas.reset();
    image_->update();
}

// Sets the mode and its cursor but leaves the buttons' checked state to the caller.
void TFormularz::setMouseMode(int mode) {
    mouseMode_ = mode;
    image_->setCursor(mode == 2 ? Qt::CrossCursor : mode == 1 ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void TFormularz::imagePressed(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    // Takes the focus back from another widget, so that the window's keys work after a click on
    // the sheet.
    if (QWidget* f = QApplication::focusWidget(); f && f != this) setFocus();
    // The position is relative to the image widget, which draws its image at (0, 0), so it serves
    // directly as an image pixel for zooming and for finding an item.
    const QPoint at = e->position().toPoint();
    if (mouseMode_ == 1 || mouseMode_ == 2) {
        ClickZoom(doc_.View, image_->Image.width(), image_->Image.height(), at.x(), at.y(), mouseMode_ == 2);
        doc_.UpdateFrame();
        Redraw();
        return;
    }
    EditAt(at.x(), at.y());
}

std::string TFormularz::formFolder() const { return env_.ProgramDir + "/formular"; }

// True means the caller may go on and drop the sheet. Answering no returns true without touching
// the state, while yes returns SaveFile's result, so a cancelled file dialog or a failed save also
// holds the caller back.
bool TFormularz::settleChanges() {
    if (doc_.FileState != FileChanged) return true;
    const kavro::ui::Button b = kavro::ui::askYesNoCancel(kAskSave);
    if (b == kavro::ui::Button::Cancel) return false;
    if (b == kavro::ui::Button::Yes) return SaveFile();
    return true;
}

// False means the user kept the present sheet. A file that fails to load shows its message and
// still returns true.
bool TFormularz::OpenFile(const std::string& fileName) {
    if (!settleChanges()) return false;
    const LoadResult r = doc_.Open(fileName);
    if (!r.Message.empty()) kavro::ui::showInformation(r.Message);
    Redraw();
    emit fileChanged();
    return true;
}

// Tag 1 starts in the project folder and any other value in the program's form folder. Changes are
// settled before a file is chosen, so after the answer no a cancelled dialog leaves the edited
// sheet open and still marked as changed.
void TFormularz::openbtnClick(int tag) {
    if (!settleChanges()) return;
    const std::string folder = tag == 1 ? env_.ProjectFolder : formFolder();
    const std::optional<std::string> file = FormSheetOpenDialog()(this, folder, {});
    if (!file || file->empty()) return;
    const LoadResult r = doc_.Open(*file);
    if (!r.Message.empty()) kavro::ui::showInformation(r.Message);
    Redraw();
    emit fileChanged();
}

// Asks for a file name on each save and proposes the sheet's name, such as "ramka.FR". Without a
// sheet, after a cancelled dialog or on a write error it returns false, which settleChanges passes
// on to stop closing or opening.
bool TFormularz::SaveFile() {
    if (doc_.FileState == NoFile) return false;
    const std::optional<std::string> file = FormSheetSaveDialog()(this, env_.ProjectFolder, doc_.SheetName + ".FR");
    if (!file || file->empty()) return false;
    const LoadResult r = doc_.Save(*file);
    if (!r.Ok) {
        kavro::ui::showError(r.Message);
        return false;
    }
    emit fileChanged();
    return true;
}

// Lets a host ask the same question as closeEvent before it removes the window.
bool TFormularz::CanClose() { return settleChanges(); }

void TFormularz::closeEvent(QCloseEvent* e) {
    if (!CanClose()) {
        // An ignored close event keeps the window open.
        e->ignore();
        return;
    }
    QWidget::closeEvent(e);
}

// Ctrl+C opens a file, Ctrl+D prints and Ctrl+Z saves. Without Ctrl these letters go on to the
// base class, as do keys not listed.
void TFormularz::keyPressEvent(QKeyEvent* e) {
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    switch (e->key()) {
    case Qt::Key_C:
        if (ctrl) return openbtnClick(0);
        break;
    case Qt::Key_D:
        if (ctrl) return printbtnClick();
        break;
    case Qt::Key_Z:
        if (ctrl) {
            SaveFile();
            return;
        }
        break;
    case Qt::Key_Plus: return setMouseMode(2);
    case Qt::Key_Minus: return setMouseMode(1);
    case Qt::Key_Home: return scrollBy(0, 0, true);
    // Arrows move by a quarter of the window, 200 pixels at a width of 800. Left adds to the
    // origin column, which shifts the sheet right and brings its left part into view, and up
    // shifts it down in the same way.
    case Qt::Key_Left: return scrollBy(0, width() / 4, false);
    case Qt::Key_Right: return scrollBy(0, -(width() / 4), false);
    case Qt::Key_Up: return scrollBy(height() / 4, 0, false);
    case Qt::Key_Down: return scrollBy(-(height() / 4), 0, false);
    default: break;
    }
    QWidget::keyPressEvent(e);
}

// The origin row is where the sheet's lower edge lies, since X grows upwards. Home centres all
// pages at the present zoom: a single page of 287 mm at zoom 2 in an image 1080 high gives (574 +
// 1080) / 2 = 827, so the sheet fills rows 253 to 827.
void TFormularz::scrollBy(int dRow, int dColumn, bool home) {
    SheetView& v = doc_.View;
    if (home) {
        v.OriginRow = (static_cast<int>(std::lround(doc_.Page.HeightMm * v.Zoom * v.Pages.Rows)) +
                       image_->Image.height()) / 2;
        v.OriginColumn =
            (image_->Image.width() - static_cast<int>(std::lround(doc_.Page.WidthMm * v.Zoom * v.Pages.Columns))) / 2;
    } else {
        v.OriginRow += dRow;
        v.OriginColumn += dColumn;
    }
    doc_.UpdateFrame();
    // Ten ticks of 100 ms put the full redraw about a second after the last step. Each further key
    // press starts the count again, and until then the sheet is shown without map content.
    redrawCountdown_ = 10;
    Redraw(false);
}

// Zero means nothing is pending. The redraw happens on the tick that brings the count to zero, so
// it runs once.
void TFormularz::timerTick() {
    if (redrawCountdown_ <= 0) return;
    if (--redrawCountdown_ == 0) Redraw();
}

// Both zoom values are cleared before the fit, so the previous zoom is not kept either.
void TFormularz::SpeedButton13Click() {
    doc_.View.Zoom = 0;
    doc_.View.PreviousZoom = 0;
    FitView();
    Redraw();
}

// The dialog works on a copy, and the document takes the values over when it is accepted. The view
// is fitted again in either case.
void TFormularz::SbCaloscClick() {
    SheetOptions o{doc_.PageDivision, doc_.MirrorPrint, doc_.Chain.BaseOffset};
    if (EditSheetOptions(this, o)) doc_.SetOptions(o.PageDivision, o.MirrorPrint, o.Base);
    FitView();
    Redraw();
}

// The page is read again even after a cancelled dialog, so the result of the runner does not
// matter here. The zoom is cleared because the page may have a new size.
void TFormularz::printsetbtnClick() {
    FormSheetPrinterSetup()(this, *printer_);
    readPrinterPage();
    doc_.View.Zoom = 0;
    doc_.View.PreviousZoom = 0;
    FitView();
    Redraw();
}

void TFormularz::printbtnClick() {
    readPrinterPage();
    // Without a default printer (a system printer would be the first queue
    // the system lists), or on a PDF printer nobody named a file for, the
    // print goes as a map's does: the message, then a PDF file asked for
    // this print only, on the page set up.
    const bool pdf = printer_->outputFormat() == QPrinter::PdfFormat;
    // A DefaultPrinter function in the environment answers in place of the system.
    const bool hasDefault = env_.DefaultPrinter ? env_.DefaultPrinter() : !QPrinterInfo::defaultPrinter().isNull();
    std::unique_ptr<QPrinter> file;
    if (pdf ? printer_->outputFileName().isEmpty() : !hasDefault) {
        // Without a project folder the proposed file goes to the home folder, and an unnamed sheet
        // is offered as "Formularz.pdf".
        const std::string folder = env_.ProjectFolder.empty() ? QDir::homePath().toStdString() : env_.ProjectFolder;
        const std::string name = doc_.SheetName.empty() ? std::string("Formularz") : doc_.SheetName;
        file = kavro::print::PdfForMissingPrinter(this, QStringLiteral("Formularz"), folder + "/" + name + ".pdf");
        if (!file) return;
        // The PDF takes over the page layout of the set-up printer, so the sheet is divided over
        // the same pages as on screen.
        file->setFullPage(printer_->fullPage());
        file->setPageLayout(printer_->pageLayout());
    }
    // The reference may point to the local PDF printer, so it is good until this method returns.
    QPrinter& target = file ? *file : *printer_;
    SheetPrintSetup setup;
    // The page is measured on the printer really used, not taken from the document, because the
    // number of dots depends on that printer's resolution.
    setup.Page = pageOfPrinter(target);
    setup.FactorVertical = env_.FactorVertical;
    setup.FactorHorizontal = env_.FactorHorizontal;
    setup.Mirror = doc_.MirrorPrint;
    setup.PageDivision = doc_.PageDivision;
    setup.SheetName = doc_.SheetName;
    LastPrintScales = PrintScalesOf(setup);
    // Black and white is set on a copy, so that the screen keeps its own drawing options.
    SheetDrawOptions options = env_.Draw;
    options.BlackWhitePrint = env_.BlackWhite;
    ShowFormSheetPrint(this, doc_.Chain, env_.Project, options, setup, target);
}

// Edits the item under an image pixel. Each kind is read from the chain as a copy, changed in its
// dialog and written back by index, and the sheet is marked as changed at the end.
void TFormularz::EditAt(int x, int y) {
    const std::int32_t index = doc_.HitAt(x, y);
    if (index < 0) return;
    FormChain& chain = doc_.Chain;
    bool changed = false;
    const std::int16_t kind = chain.Kind(index);
    if (kind == KindWorkField) {
        WorkField f = chain.ReadWorkField(index);
        WorkFieldDialogEnv env;
        env.Project = env_.Project;
        env.BlackWhite = &env_.BlackWhite;
        env.Scheme = env_.Draw.Scheme;
        if (EditWorkField(this, f, env)) {
            // Writing can fail when the chain has no room for the changed field. Returning here
            // skips both the repaint and the changed mark.
            if (!chain.WriteWorkField(index, f)) {
                kavro::ui::showWarning("Formularz jest pełny: zmiany pola roboczego nie zmieszczą się.");
                return;
            }
            // Takes the field's table out of the reported names before the repaint, so the painter
            // does not find it there from earlier drawing.
            doc_.Reported.erase(f.TableName);
            changed = true;
            auto canvas = kavro::gdi::Canvas::forImage(&image_->Image);
            SheetPainter painter(chain, env_.Project, env_.Draw);
            painter.Reported = &doc_.Reported;
            painter.OnMessage = [](const std::string& m) { kavro::ui::showInformation(m); };
            // Repaints this one field over the image, which spares drawing the whole sheet.
            painter.DrawWorkFieldAt(*canvas, doc_.ScreenPass(true), index);
            canvas.reset();
            image_->update();
        }
    } else if (kind == KindText) {
        TextItem t = chain.ReadText(index);
        TextFollowOn follow;
        TextDialogEnv env;
        env.FindPoint = env_.FindPoint;
        env.XYDecimals = env_.Draw.XYDecimals;
        env.HDecimals = env_.HDecimals;
        // Opens a canvas for a single call and lets it go on return, so none stays open on the
        // image while the text dialog is shown.
        const auto drawText = [&](std::int32_t i, bool erase) {
            auto canvas = kavro::gdi::Canvas::forImage(&image_->Image);
            SheetPainter painter(chain, env_.Project, env_.Draw);
            painter.DrawTextAt(*canvas, doc_.ScreenPass(true), i, erase);
        };
        // The old text must be erased while the chain still holds it, because after WriteText its
        // former content is gone. The text is drawn again below even if the dialog was cancelled.
        drawText(index, true);
        changed = EditTextItem(this, t, follow, env);
        if (changed && !chain.WriteText(index, t)) kavro::ui::showWarning("Formularz jest pełny: napis się nie zmieści.");
        drawText(index, false);
        std::int32_t at = index;
        // Further lines from the dialog go into the texts that follow in the chain. With
        // ExtraLines at 2, Line2 replaces the next text and Line3 the one after it. The loop ends
        // early when no text follows.
        for (int n = 0; changed && n < follow.ExtraLines; ++n) {
            at = chain.NextTextAfter(at);
            if (at < 0) break;
            drawText(at, true);
            TextItem next = chain.ReadText(at);
            // The text is converted to the single-byte code page first and cut to 255 afterwards,
            // so the cut cannot split a character.
            next.Text = kavro::text::fromUtf8(n == 0 ? follow.Line2 : follow.Line3, kavro::text::CodePage::Cp1250)
                            .substr(0, 255);
            chain.WriteText(at, next);
            drawText(at, false);
        }
        image_->update();
    } else if (kind == KindGroup) {
        GroupItem g = chain.ReadGroup(index);
        if (EditGroup(this, g)) {
            chain.WriteGroup(index, g);
            changed = true;
            // A changed group is shown by painting the whole sheet, unlike a field or a text,
            // which is drawn alone.
            Redraw();
        }
    }
    if (changed) doc_.FileState = FileChanged;
}

void TFormularz::SpeedButton4Click() {
    std::vector<std::string> names;
    for (const FormChain::ListedField& f : doc_.Chain.WorkFieldList()) names.push_back(f.TableName);
    // No options means the dialog was cancelled, and nothing is written.
    const std::optional<SheetExportOptions> o =
        RunSheetExportDialog(this, names, env_.SettingsFile, env_.ProgramDir + "/bin/work.gif");
    if (!o) return;
    SheetExportResult r;
    // The wait cursor is pushed on a stack and has to be restored once for each push. Catching
    // exceptions below makes sure the restore is reached.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        r = ExportSheet(doc_.Chain, env_.Project, env_.Draw, *o);
    } catch (const std::exception&) {
        // An exception, such as running out of memory for a large raster, ends in the same warning
        // as a reported failure.
        r.Outcome = ExportOutcome::Failed;
    }
    QApplication::restoreOverrideCursor();
    switch (r.Outcome) {
    case ExportOutcome::Written: kavro::ui::showInformation("Eksport do pliku rastrowego zakończony!"); break;
    case ExportOutcome::Empty:
        kavro::ui::showInformation("Formularz jest pusty: nie zapisano żadnego pliku rastrowego.");
        break;
    case ExportOutcome::Failed:
        kavro::ui::showWarning(
            "Błąd w czasie próby eksportu do pliku rastrowego. Prawdopodobnie brak zasobów do utworzenia tak dużego "
            "rastra.");
        break;
    }
}

void TFormularz::sb_mapaClick() {
    std::vector<std::string> names;
    for (const FormChain::ListedField& f : doc_.Chain.WorkFieldList()) names.push_back(f.TableName);
    // Without a work field there is no table to choose, and without a project there is no map to
    // write to, so the button does nothing.
    if (names.empty() || !env_.Project) return;
    const auto choice = ChooseMapAndLayer(this, names, env_.Project);
    if (!choice) return;
    try {
        auto canvas = kavro::gdi::Canvas::forImage(&image_->Image);
        // The choice holds the table name first and the layer second. The insertion gets the
        // screen's canvas and pass, so the image is refreshed afterwards.
        const auto result = InsertSheetIntoMap(doc_.Chain, *env_.Project, env_.Draw, choice->first, choice->second,
                                               *canvas, doc_.ScreenPass(true));
        canvas.reset();
        image_->update();
        // Maps showing the table are redrawn only if the insertion gave a result. It gives none
        // when the sheet has no field to place it by.
        if (result && env_.RedrawMaps) env_.RedrawMaps(choice->first);
    } catch (const std::exception& e) {
        kavro::ui::showError(e.what());
    }
}

}  // namespace kavro::forms
