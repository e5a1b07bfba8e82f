/*
 * Puts the controller c_ on screen: menu, toolbar, mouse and table events change the controller,
 * and the window then reads it back through RefreshTable() and Redraw(). Redraw() paints bitmap
 * and markers into image_, which TRasterView merely copies in its paint event, so a change in c_
 * stays invisible until Redraw() runs. The flag loading_ is set while code fills the table or
 * moves the scroll bars, so that their signals are not taken for user input. The loupe runs apart
 * from this: mouse moves set its target and a timer does the drawing.
 */
#include "raster/window/rasterfitwindow.h"

#include <QAction>
#include <QActionGroup>
#include <QButtonGroup>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSplitter>
#include <QStyle>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <fstream>

#include "map/graphics/bmpstream.h"
#include "platform/gdi/canvas.h"
#include "raster/rasterfitcontroller.h"
#include "raster/window/crossgriddialog.h"
#include "shell/dialogs/TFloatingWindow.h"

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

// The start point of a fine-positioning drag of the loupe, shared by every
// fitting window.
QPoint& loupeDragStart() {
    // Starts at (-1, -1), which MoveAt() reads as "no start yet". Moves without Ctrl overwrite it
    // with the pointer position, so a drag begins where the last plain move ended.
    static QPoint p(-1, -1);
    return p;
}

constexpr int kLoupeSize = 64;

}  // namespace

// Keeps no picture of its own: it copies the owner's finished image and passes mouse positions on
// unchanged. They match the image's pixels because Redraw() makes the image as large as this view.
class TRasterView : public QWidget {
public:
    explicit TRasterView(TRaster& owner) : QWidget(&owner), owner_(owner) {
        setObjectName("Image2");
        // Without tracking, Qt reports moves only while a button is held, and neither the
        // coordinates in the caption nor the loupe would follow a free pointer.
        setMouseTracking(true);
        setMinimumSize(100, 100);
    }
    std::function<void()> OnResize;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.drawImage(0, 0, owner_.ViewImage());
    }
    void resizeEvent(QResizeEvent*) override {
        if (OnResize) OnResize();
    }
    void mousePressEvent(QMouseEvent* e) override {
        owner_.ClickAt(e->position().toPoint().x(), e->position().toPoint().y(),
                       e->modifiers() & Qt::ControlModifier);
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        owner_.MoveAt(e->position().toPoint().x(), e->position().toPoint().y(), e->modifiers() & Qt::ControlModifier);
    }

private:
    TRaster& owner_;
};

TRaster::TRaster(kavro::raster::RasterFitController& c, QWidget* parent) : QWidget(parent), c_(c) {
    setObjectName("TRaster");
    AskGridParameters = [this](kavro::raster::GridParameters& g) {
        kavro::rasterwindow::ShowGridParametersDialog(this, g.scale, g.kx, g.ky);
    };
    build();
    // OnCaptionChanged is still empty here, so this first call sets just the window title; whoever
    // installs the callback later does not get this one.
    captionChanged();
}

TRaster::~TRaster() = default;

namespace {
// A floating panel of the window, hidden until asked for; its controls go
// into the returned client.
QWidget* floatingPanel(QWidget* owner, QWidget*& panel, const char* name, const QString& caption) {
    auto* f = new TFloatingWindow(owner);
    f->setObjectName(name);
    f->SetHeaderCaption(caption);
    f->hide();
    panel = f;
    return f->Client();
}

// Resizes a panel so that its client area is w x h.
void fitClient(QWidget* panel, int w, int h) {
    auto* f = static_cast<TFloatingWindow*>(panel);
    PixelSize size{w, h};
    // The first pass adds what the title bar and frame take away at the wanted size; the second
    // measures again at the corrected size and adds any remainder. If w = 260 leaves a client of
    // 254, the width becomes 266, and when that gives 260 the second pass adds 0.
    for (int pass = 0; pass < 2; ++pass) {
        const kavro::floating::PanelLayout l =
            kavro::floating::LayoutPanel(f->TitleBarPosition(), f->Ctl3D(), f->ShowButtons(), size);
        size.Width += w - l.Client.Width();
        size.Height += h - l.Client.Height();
    }
    f->resize(std::max(size.Width, f->minimumWidth()), std::max(size.Height, f->minimumHeight()));
}

void showPanel(QWidget* panel) {
    panel->show();
    panel->raise();
}
}  // namespace

QWidget* TRaster::Image2() const { return view_; }

QAction* TRaster::FindAction(const QString& text) const {
    // Searches all levels below the window, submenus and the table's actions included, for the
    // first exact match. The mnemonic sign counts: the insert action is found as "&Wstaw linie".
    for (QAction* a : findChildren<QAction*>())
        if (a->text() == text) return a;
    return nullptr;
}

// The toolbar handlers use controls created further down, such as tabela_ and loupeWindow_. They
// capture this and read the members when triggered, so no action may be triggered before build()
// ends.
void TRaster::build() {
    using kavro::raster::FitImport;
    using kavro::raster::FitKind;
    bar_ = new QToolBar(this);
    bar_->setOrientation(Qt::Vertical);
    bar_->setToolButtonStyle(Qt::ToolButtonTextOnly);

    auto* plik = new QMenu("Plik", this);
    auto add = [&](QMenu* m, const char* text, std::function<void()> f) {
        QAction* a = m->addAction(QString::fromUtf8(text));
        connect(a, &QAction::triggered, this, [f] { f(); });
        return a;
    };
    add(plik, "Nowe zadanie", [this] {
        c_.NewTask();
        RefreshTable();
        Redraw();
    });
    add(plik, "Wczytaj zadanie", [this] {
        if (c_.OpenTaskCommand()) {
            // The indexes follow the order in which the two actions join fitGroup_, Helmert first.
            // setChecked() does not emit triggered, so the handler that writes Kind does not run.
            fitGroup_->actions()[c_.Kind == FitKind::Helmert ? 0 : 1]->setChecked(true);
            RefreshTable();
            Redraw();
        }
    });
    add(plik, "Zapisz zadanie", [this] { c_.SaveTaskCommand(); });
    add(plik, "Wczytaj raster", [this] {
        c_.LoadRasterCommand();
        captionChanged();
        Redraw();
    });
    add(plik, "Zmień nazwę rastra", [this] {
        if (c_.RenameCommand()) captionChanged();
    });
    QMenu* imp = plik->addMenu("Importuj ...");
    add(imp, "Import z pliku *.tfw + *.tif (ArcView)", [this] { c_.ImportCommand(FitImport::TfwTif); });
    add(imp, "Import z pliku CIT (Intergraph)", [this] { c_.ImportCommand(FitImport::Cit); });
    add(imp, "Import z pliku *.geo + *.tif (SWDE)", [this] { c_.ImportCommand(FitImport::GeoTif); });
    add(imp, "Import z pliku *.geo + *.CIT", [this] { c_.ImportCommand(FitImport::GeoCit); });
    auto* plikButton = new QToolButton(bar_);
    plikButton->setText("Plik");
    plikButton->setMenu(plik);
    plikButton->setPopupMode(QToolButton::InstantPopup);
    bar_->addWidget(plikButton);

    auto* colours = new QMenu(QString::fromUtf8("Ilość kolorów rastra wynikowego"), this);
    colourGroup_ = new QActionGroup(this);
    for (auto [text, tag] : {std::pair{"Dwa kolory (czarny/bialy)", 2}, std::pair{"16 odcieni szarości", 16},
                             std::pair{"256 odcieni szarości", 256}, std::pair{"16 kolorów", -16},
                             std::pair{"256 kolorów", -256}}) {
        QAction* a = colours->addAction(QString::fromUtf8(text));
        a->setCheckable(true);
        a->setChecked(tag == c_.ColourDepth);
        colourGroup_->addAction(a);
        connect(a, &QAction::triggered, this, [this, tag = tag] { c_.SetColourDepth(tag); });
    }
    auto* colourButton = new QToolButton(bar_);
    colourButton->setText(colours->title());
    colourButton->setMenu(colours);
    colourButton->setPopupMode(QToolButton::InstantPopup);
    bar_->addWidget(colourButton);

    auto tool = [&](const char* text, std::function<void()> f) {
        QAction* a = bar_->addAction(QString::fromUtf8(text));
        connect(a, &QAction::triggered, this, [f] { f(); });
        return a;
    };
    tool("Opis rastra", [this] {
        if (opisWindow_->isVisible()) opisWindow_->hide();
        else showPanel(opisWindow_);
    });
    tool("Drukuj raport", [this] { c_.PrintReportCommand(); });
    tool("Raport", [this] { c_.ReportCommand(); });
    fitGroup_ = new QActionGroup(this);
    QAction* helmert = tool("Transformacja Helmerta", [this] { c_.Kind = FitKind::Helmert; });
    QAction* affine = tool("Transformacja afiniczna", [this] { c_.Kind = FitKind::Affine; });
    for (QAction* a : {helmert, affine}) {
        a->setCheckable(true);
        fitGroup_->addAction(a);
    }
    (c_.Kind == FitKind::Helmert ? helmert : affine)->setChecked(true);
    tool("Powiększ raster", [this] {
        c_.ZoomIn();
        Redraw();
    });
    tool("Pomniejsz raster", [this] {
        c_.ZoomOut();
        Redraw();
    });
    tool("Usuń punkt wpasowania rastra", [this] {
        c_.ActiveRow = tabela_->currentRow() < 0 ? 0 : tabela_->currentRow();
        c_.DeletePoint();
        RefreshTable();
        Redraw();
    });
    tool("Lupa", [this] {
        showPanel(loupeWindow_);
        // Aims at pixel (0, 0) until the pointer moves over the bitmap, and asks for a drawing at
        // once. The timer first starts here; earlier requests from MoveAt() just wait.
        loupeCol_ = loupeRow_ = 0;
        loupeRequest_ = true;
        loupeTimer_->start();
    });
    tool("Siatka krzyży", [this] { SpeedButton1Click(); });
    tool("Oblicz współczynniki transformacji rastra", [this] {
        c_.Compute(true);
        RefreshTable();
    });
    tool("Wpasuj raster", [this] {
        // The typed text must reach the controller before the command runs; afterwards the
        // controller's text goes back into the editor, which emits textChanged and runs
        // syncDescription() once more.
        syncDescription();
        c_.FitRasterCommand();
        opis_->setPlainText(qs(c_.Description));
        RefreshTable();
    });

    view_ = new TRasterView(*this);
    view_->OnResize = [this] { resized(); };
    hbar_ = new QScrollBar(Qt::Horizontal, this);
    hbar_->setObjectName("ScrollBar2");
    vbar_ = new QScrollBar(Qt::Vertical, this);
    vbar_->setObjectName("ScrollBar1");
    connect(hbar_, &QScrollBar::valueChanged, this, [this](int v) {
        // Redraw() itself moves the bars to the position the controller reports. Without this test
        // that would call ScrollHorizontal() again and start a nested Redraw().
        if (loading_) return;
        c_.ScrollHorizontal(v, view_->width(), view_->height());
        Redraw();
    });
    connect(vbar_, &QScrollBar::valueChanged, this, [this](int v) {
        if (loading_) return;
        c_.ScrollVertical(v, view_->width(), view_->height());
        Redraw();
    });
    auto* viewBox = new QWidget(this);
    auto* grid = new QGridLayout(viewBox);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    grid->addWidget(view_, 0, 0);
    grid->addWidget(vbar_, 0, 1);
    grid->addWidget(hbar_, 1, 0);

    buildTable();
    auto* split = new QSplitter(this);
    split->addWidget(viewBox);
    split->addWidget(tabela_);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    auto* box = new QHBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(bar_);
    box->addWidget(split);

    QWidget* opisClient = floatingPanel(this, opisWindow_, "fw_opis", "Opis rastra");
    opis_ = new QPlainTextEdit(opisClient);
    opis_->setObjectName("M_opis");
    auto* opisBox = new QVBoxLayout(opisClient);
    opisBox->setContentsMargins(0, 0, 0, 0);
    opisBox->addWidget(opis_);
    fitClient(opisWindow_, 260, 140);
    opisWindow_->move(40, 40);
    connect(opis_, &QPlainTextEdit::textChanged, this, [this] { syncDescription(); });

    QWidget* gridClient = floatingPanel(this, gridWindow_, "fw_siatka", QString::fromUtf8("Siatka krzyży"));
    gridLayout_ = new QGridLayout(gridClient);
    gridLayout_->setSpacing(0);
    gridLayout_->setContentsMargins(1, 1, 1, 1);
    gridWindow_->move(60, 60);

    QWidget* loupeClient = floatingPanel(this, loupeWindow_, "panel_lup", "Lupa");
    loupe_ = new QLabel(loupeClient);
    loupe_->setObjectName("im_lup");
    loupe_->setFixedSize(3 * kLoupeSize, 3 * kLoupeSize);
    auto* loupeBox = new QVBoxLayout(loupeClient);
    loupeBox->setContentsMargins(0, 0, 0, 0);
    loupeBox->addWidget(loupe_);
    fitClient(loupeWindow_, 3 * kLoupeSize, 3 * kLoupeSize);
    loupeWindow_->move(80, 80);
    loupeTimer_ = new QTimer(this);
    // Limits the loupe to about ten drawings a second: moves in between merely raise
    // loupeRequest_, and one file read serves them all.
    loupeTimer_->setInterval(100);
    connect(loupeTimer_, &QTimer::timeout, this, [this] { loupeTick(); });
}

void TRaster::buildTable() {
    tabela_ = new QTableWidget(kavro::raster::kFitRowCount, 10, this);
    tabela_->setObjectName("tabela");
    tabela_->setHorizontalHeaderLabels({"Numer", "X terenowe", "Y terenowe", "Numer", "X rastra", "Y rastra", "Akt.",
                                        "popr dX", "popr dY", ""});
    // The form's widths, widened where a heading would be cut.
    const int widths[] = {70, 75, 75, 40, 50, 50, 30, 45, 45, 20};
    QHeaderView* heads = tabela_->horizontalHeader();
    const int margin = 2 * heads->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, heads);
    for (int i = 0; i < 10; ++i) {
        const QString text = tabela_->horizontalHeaderItem(i) ? tabela_->horizontalHeaderItem(i)->text() : QString();
        tabela_->setColumnWidth(i, std::max(widths[i], heads->fontMetrics().horizontalAdvance(text) + margin));
    }
    tabela_->verticalHeader()->setDefaultSectionSize(18);
    for (int r = 0; r < kavro::raster::kFitRowCount; ++r) loadRow(r);
    connect(tabela_, &QTableWidget::cellChanged, this, [this](int r, int col) { cellChanged(r, col); });
    connect(tabela_, &QTableWidget::currentCellChanged, this, [this](int r, int, int, int) {
        if (r >= 0) c_.ActiveRow = r;
    });
    connect(tabela_, &QTableWidget::cellClicked, this, [this](int r, int col) {
        // Qt counts columns from 0, so 9 is the last, untitled one, which works as a button that
        // centres the view on the row's point.
        if (col == 9 && c_.CentreOnRow(r)) Redraw();
    });
    tabela_->setContextMenuPolicy(Qt::ActionsContextMenu);
    QAction* ins = new QAction("&Wstaw linie", tabela_);
    ins->setShortcut(QKeySequence("Ctrl+W"));
    QAction* del = new QAction("&Kasuj linie", tabela_);
    del->setShortcut(QKeySequence("Ctrl+K"));
    tabela_->addAction(ins);
    tabela_->addAction(del);
    connect(ins, &QAction::triggered, this, [this] {
        c_.ActiveRow = std::max(0, tabela_->currentRow());
        c_.InsertRow();
        RefreshTable();
        Redraw();
    });
    connect(del, &QAction::triggered, this, [this] {
        c_.ActiveRow = std::max(0, tabela_->currentRow());
        c_.DeleteRow();
        RefreshTable();
        Redraw();
    });
}

// The controller counts columns from 1 and the table from 0, hence col - 1 in setItem(): the tick
// box is column 7 here and 6 in the table. setItem() hands the item to the table, which deletes
// the one it replaces.
void TRaster::loadRow(int r) {
    // setItem() makes the table emit cellChanged, which would write the loaded values back as if
    // typed. The flag is cleared at the end, not restored, so a caller that needs it set must set
    // it again.
    loading_ = true;
    for (int col = 1; col <= 10; ++col) {
        auto* it = new QTableWidgetItem;
        if (col == 7) {
            it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
            it->setCheckState(c_.Rows[static_cast<std::size_t>(r)].Active ? Qt::Checked : Qt::Unchecked);
        } else if (col == 8 || col == 9 || col == 10) {
            it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            if (col != 10) {
                it->setText(qs(c_.CellText(r, col)));
                it->setBackground(palette().button());
            }
        } else {
            it->setText(qs(c_.CellText(r, col)));
        }
        tabela_->setItem(r, col - 1, it);
    }
    loading_ = false;
}

void TRaster::RefreshTable() {
    // Silences the table widget but not its model, so the cells still repaint while no handler
    // here runs.
    tabela_->blockSignals(true);
    for (int r = 0; r < kavro::raster::kFitRowCount; ++r) loadRow(r);
    tabela_->blockSignals(false);
}

// Carries an edit to the controller and shows what the controller made of it. Signals are blocked
// round the write-back, otherwise setText() would call this method again.
void TRaster::cellChanged(int r, int col0) {
    if (loading_) return;
    const int col = col0 + 1;
    QTableWidgetItem* it = tabela_->item(r, col0);
    if (!it) return;
    if (col == 7) {
        c_.SetCell(r, 7, it->checkState() == Qt::Checked ? "1" : "0");
        return;
    }
    c_.SetCell(r, col, it->text().toStdString());
    // The cell shows what was stored (numbers cut to their length, values as
    // read); the item stays, it is the one being changed.
    tabela_->blockSignals(true);
    it->setText(qs(c_.CellText(r, col)));
    tabela_->blockSignals(false);
    if (col == 1) {
        // Column 1 is the point number. When NumberEditEnded() returns true the whole row is
        // reloaded, not just the typed cell, and the cursor goes to the number below; on the last
        // row it stays.
        c_.NumberTyped();
        if (c_.NumberEditEnded(r)) {
            tabela_->blockSignals(true);
            loadRow(r);
            tabela_->blockSignals(false);
            if (r + 1 < kavro::raster::kFitRowCount) tabela_->setCurrentCell(r + 1, 0);
        }
    }
    if (col == 5 || col == 6) Redraw();
}

void TRaster::captionChanged() {
    setWindowTitle(qs(c_.Caption()));
    if (OnCaptionChanged) OnCaptionChanged();
}

void TRaster::resized() {
    Redraw();
}

// Paints everything anew and opens the bitmap file at each call. With no raster name the picture
// stays white; when the file does not open, the markers are still drawn.
void TRaster::Redraw() {
    // A size of zero would give a null QImage, which cannot be painted on.
    const int w = std::max(1, view_->width()), h = std::max(1, view_->height());
    if (image_.width() != w || image_.height() != h) image_ = QImage(w, h, QImage::Format_RGB32);
    image_.fill(Qt::white);
    if (!c_.RasterName().empty()) {
        const kavro::raster::FitView v = c_.View(w, h);
        loading_ = true;
        // The range comes first because a scroll bar clamps its value: setting 500 while the
        // maximum is still 100 would leave it at 100.
        hbar_->setRange(0, v.hMax);
        hbar_->setPageStep(std::max(1, v.hLargeStep));
        hbar_->setValue(v.hPos);
        vbar_->setRange(0, v.vMax);
        vbar_->setPageStep(std::max(1, v.vLargeStep));
        vbar_->setValue(v.vPos);
        loading_ = false;
        {
            auto canvas = kavro::gdi::Canvas::forImage(&image_);
            std::ifstream in(c_.DisplayedFile(), std::ios::binary);
            if (in && v.srcW > 0 && v.srcH > 0)
                DrawBmpFromStream(*canvas, v.offsetX, v.offsetY, v.dstW, v.dstH, in, v.firstCol, v.firstRow, v.srcW,
                                  v.srcH, -1);
        }
        QPainter p(&image_);
        p.setPen(QPen(Qt::red, 1));
        p.setBrush(Qt::NoBrush);
        QFont f = p.font();
        f.setPointSize(7);
        p.setFont(f);
        for (const kavro::raster::FitMarker& m : c_.Markers(v)) {
            p.drawEllipse(QPoint(m.x, m.y), m.radius, m.radius);
            p.drawLine(m.x - m.radius, m.y, m.x + m.radius, m.y);
            p.drawLine(m.x, m.y - m.radius, m.x, m.y + m.radius);
            // drawText() takes the baseline, so the ascent is added to put the label right below
            // the circle: y = 50, radius 5 and ascent 8 give 63, with the top of the text at 55.
            p.drawText(QPoint(m.x, m.y + m.radius + p.fontMetrics().ascent()), qs(m.label));
        }
    }
    view_->update();
}

// Turns a click into a bitmap pixel for PointAt(), whose row becomes the current one. With Ctrl
// and the loupe open the click position is ignored and the pixel under the loupe's cross is taken:
// target column 200 with offset 12 gives 212.
void TRaster::ClickAt(int x, int y, bool ctrl) {
    if (c_.RasterName().empty()) return;
    int col = 0, row = 0;
    if (ctrl && loupeWindow_->isVisible() && loupeCol_ >= 0) {
        col = loupeCol_ + loupeDx_;
        row = loupeRow_ + loupeDy_;
    } else if (!c_.ScreenToPixel(c_.View(view_->width(), view_->height()), x, y, col, row)) {
        return;
    }
    const int r = c_.PointAt(col, row);
    RefreshTable();
    tabela_->setCurrentCell(r, 0);
    Redraw();
}

// Without Ctrl the loupe's target follows the pointer; with Ctrl and the loupe open the target
// stays and the drag shifts the cross, which allows finer aim than the pointer. Drawing is left to
// the timer in both cases.
void TRaster::MoveAt(int x, int y, bool ctrl) {
    if (c_.RasterName().empty()) return;
    QPoint& start = loupeDragStart();
    if (ctrl && loupeWindow_->isVisible()) {
        if (start.x() < 0 || start.y() < 0) {
            start = QPoint(x, y);
            loupeDx_ = loupeDy_ = 0;
        } else {
            // Four screen pixels move the cross by one bitmap pixel: going from 100 to 150 gives
            // 50 / 4 = 12, while 100 to 300 gives 50, cut to 32, half the loupe's side.
            loupeDx_ = std::clamp((x - start.x()) / 4, -32, 32);
            loupeDy_ = std::clamp((y - start.y()) / 4, -32, 32);
        }
        loupeRequest_ = true;
        return;
    }
    start = QPoint(x, y);
    int col = 0, row = 0;
    if (!c_.ScreenToPixel(c_.View(view_->width(), view_->height()), x, y, col, row)) return;
    // A move inside the same bitmap pixel keeps the cross offset and asks for no drawing.
    if (col != loupeCol_ || row != loupeRow_) {
        loupeCol_ = col;
        loupeRow_ = row;
        loupeDx_ = loupeDy_ = 0;
        loupeRequest_ = true;
    }
    // X is counted from the bottom of the bitmap and Y is the column: with 1000 rows, row 10 and
    // column 25 show as X=990 and Y=25. This title stands in for Caption() until captionChanged()
    // runs again.
    setWindowTitle(qs("Wpasowanie rastra [X=" + std::to_string(c_.BitmapHeight() - row) + "   Y=" + std::to_string(col) +
                      "]"));
    if (OnCaptionChanged) OnCaptionChanged();
}

void TRaster::loupeTick() {
    if (!loupeRequest_) return;
    loupeRequest_ = false;
    // Stopped for the drawing and started after it, so the interval counts from the end and a slow
    // file read leaves time for other events.
    loupeTimer_->stop();
    if (loupeCol_ >= 0 && loupeRow_ >= 0 && !c_.RasterName().empty()) drawLoupe();
    loupeTimer_->start();
}

void TRaster::drawLoupe() {
    QImage img(kLoupeSize, kLoupeSize, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        auto canvas = kavro::gdi::Canvas::forImage(&img);
        std::ifstream in(c_.DisplayedFile(), std::ios::binary);
        // Copies 64 x 64 bitmap pixels one to one with the target at 32 from the left: for column
        // 200 the square covers 168 to 231. Near an edge the start is negative, as column 5 gives
        // -27.
        if (in)
            DrawBmpFromStream(*canvas, 0, 0, kLoupeSize, kLoupeSize, in, loupeCol_ - kLoupeSize / 2,
                              loupeRow_ - kLoupeSize / 2, kLoupeSize, kLoupeSize, -1);
    }
    QPainter p(&img);
    // XOR with white inverts what lies beneath, so the cross shows on black and on white alike.
    p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    p.setPen(Qt::white);
    // The offset moves the cross and not the square. With loupeDx_ = 12 the vertical line is drawn
    // at 44, over the column that ClickAt() would take.
    p.drawLine(0, 32 + loupeDy_, kLoupeSize, 32 + loupeDy_);
    p.drawLine(32 + loupeDx_, 0, 32 + loupeDx_, kLoupeSize);
    p.end();
    // Enlarges 64 to 192 without smoothing, so a bitmap pixel shows as a sharp 3 x 3 block.
    loupe_->setPixmap(QPixmap::fromImage(img.scaled(loupe_->size())));
}

void TRaster::syncDescription() {
    if (opis_) c_.Description = opis_->toPlainText().toStdString();
}

void TRaster::SpeedButton1Click() {
    // The panel is rebuilt even when the command returns false, so that its buttons match
    // c_.Crosses as the command left it; it is just not brought up.
    const bool ok = c_.CrossGridCommand(AskGridParameters);
    buildGridPanel();
    if (ok) showPanel(gridWindow_);
}

void TRaster::buildGridPanel() {
    // Deleted at once, so the layout cells are free for the new buttons. For that reason this must
    // not be called from the click handler of one of these buttons.
    for (QToolButton* b : gridWindow_->findChildren<QToolButton*>()) delete b;
    const kavro::raster::CrossGrid& g = c_.Crosses;
    if (!g.built) return;
    auto* group = new QButtonGroup(gridWindow_);
    group->setExclusive(true);
    // One more than kx and ky each way: kx = 2 and ky = 3 give 3 rows of 4 buttons, 12 in all. i
    // is the layout row and j the column, both counted from 1.
    for (int i = 1; i <= g.kx + 1; ++i)
        for (int j = 1; j <= g.ky + 1; ++j) {
            auto* b = new QToolButton(gridWindow_);
            b->setObjectName(qs(kavro::raster::CrossGrid::buttonName(i, j)));
            b->setProperty("tag", 10 * i + j);
            b->setText("+");
            b->setFixedSize(18, 18);
            b->setAutoRaise(true);
            b->setCheckable(true);
            group->addButton(b);
            gridLayout_->addWidget(b, i - 1, j - 1);
            connect(b, &QToolButton::clicked, this, [this, b, i, j] {
                c_.CrossClicked(i, j);
                b->setChecked(true);
                // The group keeps just the last clicked button checked, while the red colour
                // stays, so red marks the crosses clicked since the panel was built.
                b->setStyleSheet("color: red");
                RefreshTable();
                tabela_->setCurrentCell(c_.ActiveRow, 0);
                Redraw();
            });
        }
    fitClient(gridWindow_, g.panelWidth(), g.panelHeight());
}
