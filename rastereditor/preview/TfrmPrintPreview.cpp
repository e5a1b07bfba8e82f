/*
 * Builds a modal print preview dialog in code and turns its buttons and edits into calls on the
 * drawing box inside the preview widget. The box keeps the picture, the paper layout and
 * Placement; after a fit, an alignment or a new scale the dialog copies Placement back into the
 * four placement edits. Execute links a raster, and showEvent paints it once the widget has its
 * size. The box reports a repaint through a callback, and the widget then copies the finished back
 * buffer to the screen. The scale is read from the settings in the constructor and written back in
 * done.
 */
#include "rastereditor/preview/TfrmPrintPreview.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <QPrinter>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <filesystem>

#include "platform/ini/bigini.h"
#include "platform/ui/ui.h"
#include "rastereditor/files/sidefiles.h"
#include "rastereditor/preview/printerpage.h"
#include "rastereditor/surface/rasterbox.h"

namespace kavro::rpreview {

namespace printpreview_detail {

// Fifteen significant digits hide binary rounding: 0.1 + 0.2 shows as 0.3, not
// 0.30000000000000004.
QString General(double v) { return QString::number(v, 'g', 15); }

QPushButton* Button(const QString& caption, QWidget* parent, const char* name) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    // In a QDialog a push button is auto-default unless told otherwise, and Enter in one of the
    // edits would then press it.
    b->setAutoDefault(false);
    return b;
}

QToolButton* ToolButton(QStyle::StandardPixmap icon, const QString& hint, QWidget* parent, const char* name) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setIcon(parent->style()->standardIcon(icon));
    b->setToolTip(hint);
    b->setAutoRaise(true);
    return b;
}

QLineEdit* Edit(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    return e;
}

}  // namespace printpreview_detail

TSGPreviewBoxWidget::TSGPreviewBoxWidget(const rdraw::Resolutions& screen, QWidget* parent)
    : QWidget(parent), box_(screen) {
    setFocusPolicy(Qt::WheelFocus);
    setMinimumSize(200, 200);
    box_.BackgroundColor = palette().color(QPalette::Dark).rgb();
    box_.PaperPenColor = palette().color(QPalette::Highlight).rgb();
    // The box draws into its own buffer, so update() just schedules a paintEvent that copies it.
    box_.OnRepaint = [this] { update(); };
}

void TSGPreviewBoxWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, box_.BackBuffer());
}

void TSGPreviewBoxWidget::resizeEvent(QResizeEvent*) {
    // SetClientSize adjusts the view but draws nothing, so Repaint has to follow to get a buffer
    // of the new size. While the box has Updating set, as before the first show, that Repaint
    // returns at once.
    box_.SetClientSize(width(), height());
    box_.Repaint();
}

void TSGPreviewBoxWidget::wheelEvent(QWheelEvent* e) {
    const int d = e->angleDelta().y();
    // A negative delta gives the factor of ZoomInBtn, a positive one its reciprocal, so one step
    // each way multiplies to 1. The size of the delta does not matter, and a purely horizontal
    // movement has delta 0 and leaves the zoom alone.
    if (d != 0) box_.ZoomBy(d < 0 ? 0.85 : 1 / 0.85);
    e->accept();
}

double ReadPrintScale(const std::string& cfgFile) {
    // The fallback survives a missing file, text that is no number and a std::exception while
    // reading, so the caller needs no error handling.
    double v = 1000;
    try {
        if (!std::filesystem::exists(cfgFile)) return v;
        TBigIniFile ini(cfgFile);
        double read = 0;
        if (ParseNumber(ini.ReadString("Print", "Skala", "1000"), read)) v = read;
    } catch (const std::exception&) {
    }
    return v;
}

void WritePrintScale(const std::string& cfgFile, double scale) {
    // A failed write ends in a message instead of an exception, which lets done go on and close
    // the window.
    try {
        TBigIniFile ini(cfgFile);
        ini.WriteString("Print", "Skala", rastereditor::FormatFixed(scale, 5));
    } catch (const std::exception& e) {
        ui::Message m;
        m.caption = "Podgląd wydruku";
        m.text = std::string("Nie można zapisać ustawień: ") + e.what();
        m.icon = ui::Icon::Warning;
        ui::current().message(m);
    }
}

// The printer is held by reference and must outlive the dialog.
TfrmPrintPreview::TfrmPrintPreview(QWidget* parent, const std::string& cfgFile, QPrinter& printer,
                                   double pixelSizeX, double pixelSizeY, const rdraw::Resolutions& screen)
    : QDialog(parent), cfgFile_(cfgFile), printer_(printer) {
    using namespace printpreview_detail;
    setObjectName("frmPrintPreview");
    setWindowTitle("Podgląd wydruku");
    setModal(true);
    auto* root = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    PrintBtn = ToolButton(QStyle::SP_DialogSaveButton, "Drukuj", this, "PrintBtn");
    ZoomFitPaperBtn = ToolButton(QStyle::SP_DesktopIcon, "Cała kartka", this, "ZoomFitPaperBtn");
    ZoomPaperRectBtn = ToolButton(QStyle::SP_FileDialogDetailedView, "Obszar kartki", this, "ZoomPaperRectBtn");
    ZoomInBtn = ToolButton(QStyle::SP_ArrowUp, "Powiększ", this, "ZoomInBtn");
    ZoomOutBtn = ToolButton(QStyle::SP_ArrowDown, "Pomniejsz", this, "ZoomOutBtn");
    for (QToolButton* b : {PrintBtn, ZoomFitPaperBtn, ZoomPaperRectBtn, ZoomInBtn, ZoomOutBtn}) bar->addWidget(b);
    bar->addStretch();
    PrintAllBtn = Button("Drukuj wszystkie strony", this, "PrintAllBtn");
    CloseBtn = Button("Zamknij", this, "CloseBtn");
    bar->addWidget(PrintAllBtn);
    bar->addWidget(CloseBtn);
    root->addLayout(bar);

    auto* body = new QHBoxLayout;
    preview_ = new TSGPreviewBoxWidget(screen, this);
    preview_->setObjectName("Preview");
    // Stretch 1 gives the preview the extra width; the side column has stretch 0.
    body->addWidget(preview_, 1);
    auto* side = new QVBoxLayout;
    FitPageBtn = Button("Dopasuj do strony", this, "FitPageBtn");
    FitScaledBtn = Button("Dopasuj z zach. proporcji", this, "FitScaledBtn");
    side->addWidget(FitPageBtn);
    side->addWidget(FitScaledBtn);
    auto* align = new QGridLayout;
    LeftBtn = Button("Do lewej", this, "LeftBtn");
    CenterHBtn = Button("Centralnie w poziomie", this, "CenterHBtn");
    RightBtn = Button("Do prawej", this, "RightBtn");
    TopBtn = Button("Do góry", this, "TopBtn");
    CenterVBtn = Button("Centralnie w pionie", this, "CenterVBtn");
    BottomBtn = Button("Do dołu", this, "BottomBtn");
    align->addWidget(LeftBtn, 0, 0);
    align->addWidget(CenterHBtn, 1, 0);
    align->addWidget(RightBtn, 2, 0);
    align->addWidget(TopBtn, 0, 1);
    align->addWidget(CenterVBtn, 1, 1);
    align->addWidget(BottomBtn, 2, 1);
    side->addLayout(align);

    Pages = new QTabWidget(this);
    Pages->setObjectName("Pages");
    auto* placePage = new QWidget;
    auto* pl = new QVBoxLayout(placePage);
    auto* placeGroup = new QGroupBox("Położenie:", placePage);
    auto* pg = new QGridLayout(placeGroup);
    LeftEdit = Edit(placeGroup, "LeftEdit");
    TopEdit = Edit(placeGroup, "TopEdit");
    WidthEdit = Edit(placeGroup, "WidthEdit");
    HeightEdit = Edit(placeGroup, "HeightEdit");
    int row = 0;
    for (auto [caption, e] : {std::pair{"&Lewo:", LeftEdit}, {"&Góra:", TopEdit}, {"&Szer.:", WidthEdit},
                              {"&Wys.:", HeightEdit}}) {
        auto* l = new QLabel(QString::fromUtf8(caption), placeGroup);
        // The buddy makes the letter after & in the caption move the focus to this edit.
        l->setBuddy(e);
        pg->addWidget(l, row, 0);
        pg->addWidget(e, row++, 1);
    }
    // The loop has left row at 4, the first free row under the four edits.
    ApplyPlacementBtn = Button("&Zastosuj", placeGroup, "ApplyPlacementBtn");
    pg->addWidget(ApplyPlacementBtn, row, 1);
    pl->addWidget(placeGroup);
    pl->addStretch();
    Pages->addTab(placePage, "Położenie");

    auto* scalePage = new QWidget;
    auto* sl = new QVBoxLayout(scalePage);
    auto* pixelGroup = new QGroupBox("Rozmiar piksela w [m]", scalePage);
    auto* xg = new QGridLayout(pixelGroup);
    PixelXEdit = Edit(pixelGroup, "PixelXEdit");
    PixelYEdit = Edit(pixelGroup, "PixelYEdit");
    xg->addWidget(new QLabel("X:", pixelGroup), 0, 0);
    xg->addWidget(PixelXEdit, 0, 1);
    xg->addWidget(new QLabel("Y:", pixelGroup), 1, 0);
    xg->addWidget(PixelYEdit, 1, 1);
    sl->addWidget(pixelGroup);
    auto* scaleGroup = new QGroupBox("Skala:", scalePage);
    auto* sg = new QHBoxLayout(scaleGroup);
    ScaleEdit = Edit(scaleGroup, "ScaleEdit");
    sg->addWidget(new QLabel("1:", scaleGroup));
    sg->addWidget(ScaleEdit, 1);
    sl->addWidget(scaleGroup);
    ApplyScaleBtn = Button("Zastosuj", scalePage, "ApplyScaleBtn");
    NextPageBtn = Button("Następna strona", scalePage, "NextPageBtn");
    PrevPageBtn = Button("Poprzednia strona", scalePage, "PrevPageBtn");
    sl->addWidget(ApplyScaleBtn);
    sl->addWidget(NextPageBtn);
    sl->addWidget(PrevPageBtn);
    sl->addStretch();
    Pages->addTab(scalePage, "Skala");
    side->addWidget(Pages);
    side->addStretch();
    body->addLayout(side);
    root->addLayout(body, 1);

    // Fixed notation keeps a small pixel size free of an exponent: 0.00001 shows as
    // 0.00001000000000.
    PixelXEdit->setText(QString::number(pixelSizeX, 'f', 14));
    PixelYEdit->setText(QString::number(pixelSizeY, 'f', 14));
    scale_ = ReadPrintScale(cfgFile_);
    ScaleEdit->setText(General(scale_));
    Pages->setCurrentIndex(0);

    // The lambdas below capture this reference. It stays valid after the constructor returns
    // because it is bound to the box inside preview_, a child of the dialog.
    auto& b = Box();
    connect(PrintBtn, &QToolButton::clicked, this, [this] { PrintPages(false); });
    connect(ZoomFitPaperBtn, &QToolButton::clicked, this, [&b] { b.ZoomFitPaper(); });
    connect(ZoomPaperRectBtn, &QToolButton::clicked, this, [&b] { b.ZoomPaperRect(); });
    connect(ZoomInBtn, &QToolButton::clicked, this, [&b] { b.ZoomBy(0.85); });
    connect(ZoomOutBtn, &QToolButton::clicked, this, [&b] { b.ZoomBy(1 / 0.85); });
    connect(PrintAllBtn, &QPushButton::clicked, this, [this] { PrintPages(true); });
    // QDialog::reject goes through done, so closing with this button saves the scale too.
    connect(CloseBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(FitPageBtn, &QPushButton::clicked, this, [this] { Fit(false); });
    connect(FitScaledBtn, &QPushButton::clicked, this, [this] { Fit(true); });
    // Wraps an alignment method of the box in a handler that also refreshes the edits, since the
    // box knows nothing of them.
    auto aligned = [this, &b](void (TSGPreviewDrawBox::*f)()) {
        return [this, &b, f] {
            (b.*f)();
            RefreshEdits();
        };
    };
    connect(LeftBtn, &QPushButton::clicked, this, aligned(&TSGPreviewDrawBox::AlignLeft));
    connect(CenterHBtn, &QPushButton::clicked, this, aligned(&TSGPreviewDrawBox::CenterHorizontally));
    connect(RightBtn, &QPushButton::clicked, this, aligned(&TSGPreviewDrawBox::AlignRight));
    connect(TopBtn, &QPushButton::clicked, this, aligned(&TSGPreviewDrawBox::AlignTop));
    connect(CenterVBtn, &QPushButton::clicked, this, aligned(&TSGPreviewDrawBox::CenterVertically));
    connect(BottomBtn, &QPushButton::clicked, this, aligned(&TSGPreviewDrawBox::AlignBottom));
    connect(ApplyPlacementBtn, &QPushButton::clicked, this, [this] { ApplyPlacement(); });
    connect(ApplyScaleBtn, &QPushButton::clicked, this, [this] { ApplyScale(); });
    // SetPageIndex ignores an index outside the pages and any call in single-page mode, so neither
    // navigation button needs a check here.
    connect(NextPageBtn, &QPushButton::clicked, this, [&b] { b.SetPageIndex(b.PageIndex() + 1); });
    connect(PrevPageBtn, &QPushButton::clicked, this, [&b] { b.SetPageIndex(b.PageIndex() - 1); });
    resize(1000, 680);
}

int TfrmPrintPreview::Execute(rsurface::TSGDrawBox& box, bool selectedOnly) {
    auto& b = Box();
    // Holds back the repaints that the calls below would trigger before the widget has its final
    // size; showEvent lifts it.
    b.Updating = true;
    // Must be set before SetDrawBox, whose UpdateLayout uses it to choose between the selection
    // and the whole raster.
    b.SelectionOnly = selectedOnly;
    b.SetPrinter(PageOf(printer_));
    b.SetDrawBox(&box);
    b.FitScaled();
    RefreshEdits();
    b.SetMultiPage(false);
    const int r = exec();
    // The raster box belongs to the caller, so the pointer and the shared picture are dropped as
    // soon as the modal loop ends.
    b.SetDrawBox(nullptr);
    return r;
}

void TfrmPrintPreview::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (shown_) return;
    shown_ = true;
    auto& b = Box();
    // The layout has given the preview its size by now. ZoomFitPaper still runs with Updating set,
    // so the first picture is drawn once, by the Repaint below.
    b.SetClientSize(preview_->width(), preview_->height());
    b.ZoomFitPaper();
    b.Updating = false;
    b.Repaint();
}

void TfrmPrintPreview::done(int r) {
    double v = 0;
    // The typed scale is saved even if it was never applied. Text that is no number leaves scale_
    // at the value last read or applied.
    if (ParseNumber(ScaleEdit->text().toStdString(), v)) scale_ = v;
    WritePrintScale(cfgFile_, scale_);
    QDialog::done(r);
}

void TfrmPrintPreview::RefreshEdits() {
    using printpreview_detail::General;
    const rdraw::TSGRect& p = Box().Placement;
    LeftEdit->setText(General(p.X1));
    TopEdit->setText(General(p.Y1));
    // The edits hold a size, not the far edges: a Placement of 0.5, 0.5, 4.5, 3.5 shows as 0.5,
    // 0.5, 4 and 3.
    WidthEdit->setText(General(p.X2 - p.X1));
    HeightEdit->setText(General(p.Y2 - p.Y1));
}

void TfrmPrintPreview::Fit(bool scaled) {
    auto& b = Box();
    if (scaled) b.FitScaled();
    else b.FitToPage();
    RefreshEdits();
    // The fit above has already repainted in the old page mode. SetMultiPage draws nothing itself,
    // so the Repaint after it is what shows the single placement.
    b.SetMultiPage(false);
    b.Repaint();
}

bool TfrmPrintPreview::NumberIn(QLineEdit* e, double& v) {
    if (ParseNumber(e->text().toStdString(), v)) return true;
    ui::Message m;
    m.caption = "Podgląd wydruku";
    m.text = "\"" + e->text().toStdString() + "\" nie jest liczbą.";
    m.icon = ui::Icon::Warning;
    ui::current().message(m);
    // Focus and selection go to the rejected text so that typing replaces it; v is left as it was.
    e->setFocus();
    e->selectAll();
    return false;
}

void TfrmPrintPreview::ApplyPlacement() {
    double l = 0, t = 0, w = 0, h = 0;
    // The conditions stop at the first bad field, so the user gets one message at a time and
    // Placement stays unchanged.
    if (!NumberIn(LeftEdit, l) || !NumberIn(TopEdit, t) || !NumberIn(WidthEdit, w) || !NumberIn(HeightEdit, h))
        return;
    // Turns the size back into edges. A zero or negative size is stored as it is, and the box then
    // shows and prints no picture in single-page mode.
    Box().SetPlacement({l, t, l + w, t + h});
}

void TfrmPrintPreview::ApplyScale() {
    double s = 0, l = 0, t = 0, sx = 0, sy = 0;
    if (!NumberIn(ScaleEdit, s)) return;
    // The scale is a divisor in PlaceAtScale; zero is dropped without a message.
    if (s == 0) return;
    if (!NumberIn(LeftEdit, l) || !NumberIn(TopEdit, t) || !NumberIn(PixelXEdit, sx) || !NumberIn(PixelYEdit, sy))
        return;
    scale_ = s;
    // PlaceAtScale works out a new width and height, repaints and switches to page tiles. When it
    // refuses, for example for a pixel size of 0, the edits keep their text.
    if (Box().PlaceAtScale(l, t, sx, sy, s)) RefreshEdits();
}

void TfrmPrintPreview::PrintPages(bool all) {
    auto& b = Box();
    // Without a linked raster there is no layout, and no job is started.
    if (!b.LayoutReady()) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    PrinterPageJob job(printer_);
    std::string title = "Gridell";
    if (b.DrawBox() && !b.DrawBox()->FileName.empty())
        title = std::filesystem::path(b.DrawBox()->FileName).filename().string();
    // PrintAll sends the page tiles whatever mode the preview is in; PrintCurrent sends the tile
    // on show or, in single-page mode, the picture at Placement.
    const print::PrintOutcome out = all ? b.PrintAll(job, title) : b.PrintCurrent(job, title);
    // The normal cursor has to be back before the message below waits for the user.
    QApplication::restoreOverrideCursor();
    if (!out.Fault.empty()) {
        ui::Message m;
        m.caption = "Podgląd wydruku";
        m.text = out.Fault;
        m.icon = ui::Icon::Error;
        ui::current().message(m);
    }
}

}  // namespace kavro::rpreview
