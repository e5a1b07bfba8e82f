/*
 * Shows the sketch on a canvas with zoom, pan and a readout of map coordinates, and prints it.
 * Trys_frm owns the view and the print options; the canvas only paints from that view, and its
 * keys, mouse and resizing are handled by the window through an event filter. FormActivate loads
 * the data, so nothing is there to draw before it has run. FormDeactivate notes the file stamp by
 * which the next activation decides whether to fit again. Print options are read on construction,
 * edited in place by the print dialog and written back on destruction.
 */
#include "core/services/window/Trys_frm.h"

#include <QAction>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/reports/window/TWordPadForm.h"
#include "core/services/textformat.h"
#include "platform/ui/ui.h"

using namespace kavro::sketch;

// Works directly on the caller's options, which must outlive the dialog, and keeps a copy from
// before the editing for done() to restore.
Trys_druk_dlg::Trys_druk_dlg(SketchPrintOptions& options, QWidget* parent)
    : QDialog(parent), options_(options), copy_(options) {
    setWindowTitle(QStringLiteral("Drukowanie rysunku"));
    auto* grid = new QGridLayout(this);
    // Radio buttons with the same parent exclude each other, so checking one of the pair is enough
    // to set the mode.
    szkic_rb = new QRadioButton(QStringLiteral("szkic"), this);
    skala_rb = new QRadioButton(QStringLiteral("skala  1:"), this);
    skala = new QLineEdit(QString::fromStdString(FloatToReportText(2, options.scale)), this);
    centr_x = new QCheckBox(QStringLiteral("po osi X"), this);
    centr_y = new QCheckBox(QStringLiteral("po osi Y"), this);
    (options.sketchMode == 1 ? szkic_rb : skala_rb)->setChecked(true);
    centr_x->setChecked(options.centreX != 0);
    centr_y->setChecked(options.centreY != 0);
    grid->addWidget(szkic_rb, 0, 0);
    grid->addWidget(skala_rb, 1, 0);
    grid->addWidget(skala, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Centrowanie:"), this), 2, 0);
    grid->addWidget(centr_x, 3, 0);
    grid->addWidget(centr_y, 3, 1);
    OKBtn = new QPushButton(QStringLiteral("&Drukuj"), this);
    CancelBtn = new QPushButton(QStringLiteral("Anuluj"), this);
    BitBtn1 = new QPushButton(QStringLiteral("D&rukarka"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    buttons->addWidget(BitBtn1);
    grid->addLayout(buttons, 4, 0, 1, 2);
    OKBtn->setDefault(true);
    connect(OKBtn, &QPushButton::clicked, this, [this] {
        // Set before accept(), because accept() calls done(), which reads this byte to choose
        // between keeping and restoring.
        options_.confirmed = 1;
        accept();
    });
    connect(CancelBtn, &QPushButton::clicked, this, [this] {
        options_.confirmed = 0;
        reject();
    });
    connect(BitBtn1, &QPushButton::clicked, this, [this] {
        QPrinter printer;
        QPageSetupDialog setup(&printer, this);
        setup.exec();
    });
}

// The buttons, Escape and the title bar all end here. A result other than Accepted clears the
// byte, so closing without a button counts as a cancel.
void Trys_druk_dlg::done(int r) {
    if (r != QDialog::Accepted) options_.confirmed = 0;
    if (options_.confirmed) {
        bool ok = false;
        const double s = skala->text().trimmed().replace(',', '.').toDouble(&ok);
        // A scale that is no positive number keeps the one before.
        if (ok && s > 0) options_.scale = s;
        options_.sketchMode = szkic_rb->isChecked() ? 1 : 0;
        options_.centreX = centr_x->isChecked() ? 1 : 0;
        options_.centreY = centr_y->isChecked() ? 1 : 0;
    } else {
        // The copy holds the confirmed byte from before this opening, which may still be 1 from an
        // earlier printout. Restoring it as well would report a cancelled dialog as confirmed, so
        // the present byte is carried over.
        const std::uint8_t confirmed = options_.confirmed;
        options_ = copy_;
        options_.confirmed = confirmed;
    }
    QDialog::done(r);
}

bool ShowSketchPrintDialog(SketchPrintOptions& options, QWidget* parent) {
    Trys_druk_dlg dlg(options, parent);
    dlg.exec();
    // The result of exec() is not needed, since done() leaves the byte nonzero only for an
    // accepted dialog.
    return options.confirmed != 0;
}

std::unique_ptr<QPrinter> ChoosePrintTarget(QWidget* parent, const QString& title) {
    return kavro::reports::ChooseReportPrinter(parent, title);
}

PrintTargetChooser& SketchPrintTarget() {
    // One chooser serves the whole program. It is returned by reference, so assigning to the
    // result replaces it for later printouts.
    static PrintTargetChooser chooser = ChoosePrintTarget;
    return chooser;
}

namespace {

class SketchCanvas : public QWidget {
public:
    SketchCanvas(const SketchView& view, QWidget* parent) : QWidget(parent), view_(view) {
        setAutoFillBackground(false);
        // Without tracking, move events arrive only while a button is held, and the coordinate
        // readout would stand still.
        setMouseTracking(true);
        setMinimumSize(120, 120);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        // The canvas is a child widget and is destroyed by the base class after the window's own
        // members, including the view it refers to. The window's destructor clears this flag
        // first, so a late paint does not touch the view.
        if (!SketchWindowOpen) return;
        QPainter p(this);
        view_.paint(p, width(), height());
    }

private:
    const SketchView& view_;
};

QToolButton* toolButton(QWidget* parent, const QString& text, const QString& tip) {
    auto* b = new QToolButton(parent);
    b->setText(text);
    b->setToolTip(tip);
    b->setAutoRaise(true);
    return b;
}

}  // namespace

Trys_frm::Trys_frm(QWidget* parent) : QWidget(parent) {
    setWindowTitle(QStringLiteral("Rysunek"));
    options_ = ReadPrintOptions();
    // A confirmation saved with the options must not count as one for this window.
    options_.confirmed = 0;
    SketchWindowOpen = true;

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    panel_ = new QWidget(this);
    auto* tools = new QVBoxLayout(panel_);
    SpeedButton1 = toolButton(panel_, QStringLiteral("Nr"), QStringLiteral("Numery punktów"));
    SpeedButton1->setCheckable(true);
    SpeedButton1->setChecked(true);
    SpeedButton2 = toolButton(panel_, QStringLiteral("Druk"), QStringLiteral("Drukowanie rysunku"));
    zoombtn = toolButton(panel_, QStringLiteral("+"), QStringLiteral("Powiększ"));
    unzoombtn = toolButton(panel_, QStringLiteral("-"), QStringLiteral("Pomniejsz"));
    SpeedButton4 = toolButton(panel_, QStringLiteral("[ ]"), QStringLiteral("Cały rysunek"));
    exit_btn = toolButton(panel_, QStringLiteral("Koniec"), QStringLiteral("Koniec"));
    for (QToolButton* b : {SpeedButton1, SpeedButton2, zoombtn, unzoombtn, SpeedButton4, exit_btn}) tools->addWidget(b);
    tools->addStretch();
    row->addWidget(panel_);
    canvas_ = new SketchCanvas(view_, this);
    row->addWidget(canvas_, 1);
    canvas_->installEventFilter(this);
    // The canvas needs the keyboard focus for the arrow keys to arrive at the event filter.
    canvas_->setFocusPolicy(Qt::StrongFocus);

    Popup = new QMenu(this);
    Linie = Popup->addAction(QStringLiteral("&Linie"));
    Punkty = Popup->addAction(QStringLiteral("&Punkty"));
    // The checks are set before the signal is connected, so this setup does not run the handler
    // and the view keeps its own starting flags. Later each toggle copies the state of both
    // actions.
    for (QAction* a : {Linie, Punkty}) {
        a->setCheckable(true);
        a->setChecked(true);
        connect(a, &QAction::toggled, this, [this] {
            view_.showLines = Linie->isChecked();
            view_.showPoints = Punkty->isChecked();
            canvas_->update();
        });
    }
    connect(SpeedButton1, &QToolButton::toggled, this, [this](bool on) {
        view_.showNumbers = on;
        canvas_->update();
    });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
    connect(zoombtn, &QToolButton::clicked, this, [this] {
        view_.zoomIn(ViewWidth(), ViewHeight(), 0);
        canvas_->update();
    });
    connect(unzoombtn, &QToolButton::clicked, this, [this] {
        view_.zoomOut(ViewWidth(), ViewHeight(), 0);
        canvas_->update();
    });
    connect(SpeedButton4, &QToolButton::clicked, this, [this] {
        fit();
        canvas_->update();
    });
    connect(exit_btn, &QToolButton::clicked, this, [this] {
        // A host that sets OnCloseRequest decides how the window goes away; without one the window
        // closes itself.
        if (OnCloseRequest) OnCloseRequest();
        else close();
    });
    resize(640, 480);
}

Trys_frm::~Trys_frm() {
    // Saves the changes of confirmed print dialogs; cancelled ones were already undone in done().
    WritePrintOptions(options_);
    SketchWindowOpen = false;
}

// Measured on the canvas, not the window, because the tool panel takes part of the window's width.
int Trys_frm::ViewWidth() const { return canvas_->width(); }
int Trys_frm::ViewHeight() const { return canvas_->height(); }

void Trys_frm::fit() {
    view_.fit(ViewWidth(), ViewHeight(), 0);
    fitted_ = true;
}

bool Trys_frm::FormActivate() {
    view_.setData(ReadSketchFiles());
    if (view_.data().empty()) {
        // Empty data ends the activation before any fitting. Without a callback the window stays
        // open, and the false result is the caller's only sign.
        if (OnCloseRequest) OnCloseRequest();
        return false;
    }
    // The first activation with data fits the view unless a resize has done so already. Later ones
    // keep the user's zoom and pan while the file stamp has not grown: a noted stamp of 100 and a
    // present one of 100 change nothing, but 101 fits again.
    if (!fitted_ || SketchFileStamp() > deactivatedStamp_) fit();
    canvas_->update();
    return true;
}

void Trys_frm::FormDeactivate() { deactivatedStamp_ = SketchFileStamp(); }

bool Trys_frm::SpeedButton2Click() {
    if (!ShowSketchPrintDialog(options_, this)) return false;
    // A null printer means that no target was chosen, and the printout ends without a message. The
    // printer is declared before the painter, so it is destroyed after it, as the painter draws on
    // it until end().
    std::unique_ptr<QPrinter> printer = SketchPrintTarget()(this, QStringLiteral("Rysunek"));
    if (!printer) return false;
    printer->setDocName(QStringLiteral("Rysunek"));
    QPainter painter;
    if (!painter.begin(printer.get())) {
        kavro::ui::showError("Nie można drukować.");
        return false;
    }
    // The page area is taken in pixels at the printer's own resolution, so the size passed to
    // PrintSketch is in the same units as the resolution beside it.
    const QRect page = printer->pageLayout().paintRectPixels(printer->resolution());
    const bool portrait = printer->pageLayout().orientation() == QPageLayout::Portrait;
    PrintSketch(painter, view_.data(), options_, page.width(), page.height(), printer->resolution(), portrait);
    painter.end();
    return true;
}

bool Trys_frm::eventFilter(QObject* watched, QEvent* event) {
    if (watched != canvas_) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        int dx = 0, dy = 0;
        if (key == Qt::Key_Left) dx = -1;
        else if (key == Qt::Key_Right) dx = 1;
        else if (key == Qt::Key_Up) dy = -1;
        else if (key == Qt::Key_Down) dy = 1;
        else break;
        // The arrows give only a direction of -1, 0 or 1 on each axis; how far that moves the
        // picture is up to the view. Other keys have left the switch by now and go on to the base
        // class.
        view_.pan(dx, dy, ViewWidth(), ViewHeight());
        canvas_->update();
        return true;
    }
    case QEvent::MouseButtonPress: {
        auto* me = static_cast<QMouseEvent*>(event);
        // A left click zooms exactly as the zoom button does: the mouse position is not passed on.
        if (me->button() == Qt::LeftButton) {
            view_.zoomIn(ViewWidth(), ViewHeight(), 0);
            canvas_->update();
            return true;
        }
        break;
    }
    case QEvent::MouseMove: {
        // Without a listener or data there is nothing to report. The event is not consumed in
        // either case, so the canvas still gets it.
        if (!OnCoordinates || view_.data().empty()) break;
        const QPoint p = static_cast<QMouseEvent*>(event)->position().toPoint();
        double X = 0, Y = 0;
        view_.mapAt(p.x(), p.y(), ViewHeight(), X, Y);
        OnCoordinates(QString::fromStdString(FloatToText(XYDecimals, X)),
                      QString::fromStdString(FloatToText(XYDecimals, Y)));
        break;
    }
    case QEvent::ContextMenu:
        // popup() returns at once; the choice takes effect later through the toggled signals of
        // the two actions.
        Popup->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    case QEvent::Resize:
        // Data may be loaded before the layout has given the canvas its size. Once a fit has been
        // made, resizing leaves zoom and pan to the user.
        if (!fitted_ && !view_.data().empty()) fit();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}
