/*
 * Shows terrain models through a SoftView that paints into an off-screen image, which the inner
 * widget then copies to the screen. Toolbar actions and the mouse change the view's state and then
 * call Redraw, the one place where the image is painted anew. The inner widget has no class of its
 * own: its paint, resize and mouse events come through eventFilter. Zooming and centring are
 * modes, chosen by a button and carried out by the next click or drag.
 */
#include "compute/terrain/window/Trys_NMT.h"

#include <QAction>
#include <QActionGroup>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinter>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include "core/services/window/Trys_frm.h"
#include "platform/ui/ui.h"

using kavro::terrain::view3d::ModelSet;
using kavro::terrain::view3d::SoftView;

Trys_NMT::Trys_NMT(const std::string& fileList, int heightDecimals, bool blackWhitePrint, QWidget* parent)
    : QWidget(parent), set_(std::make_unique<ModelSet>(fileList)), blackWhite_(blackWhitePrint) {
    setObjectName("rys_NMT");
    setWindowTitle("Model 3d");
    setAttribute(Qt::WA_DeleteOnClose);
    // The view refers to the model set, so the set is made first, and as the member declared
    // earlier it is also destroyed after the view. Both exist before the event filter is
    // installed, because a resize event leads straight to Redraw.
    view_ = std::make_unique<SoftView>(*set_);
    view_->HeightDecimals = heightDecimals;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QToolBar(this);
    layout->addWidget(bar);
    im = new QWidget(this);
    im->setObjectName("im");
    im->setMinimumSize(100, 100);
    im->setMouseTracking(true);
    im->installEventFilter(this);
    layout->addWidget(im, 1);
    Timer1 = new QTimer(this);
    Timer1->setInterval(10);

    // Takes the member pointer by reference, so the action is stored before its handler can run
    // and handlers such as the one of sb_t_m can read the member back.
    const auto add = [&](QAction*& a, const char* name, const QString& text, const QString& hint, auto&& fn) {
        a = bar->addAction(text);
        a->setObjectName(name);
        a->setToolTip(hint);
        connect(a, &QAction::triggered, this, fn);
    };
    // The returned lambda holds its own copy of fn, since it is called long after this constructor
    // has ended.
    const auto redrawAfter = [this](auto fn) {
        return [this, fn] {
            fn();
            Redraw();
        };
    };
    // The mode stays set after use, so several zooms can follow one press; it ends when the centre
    // button is pressed. Until either button is pressed the mode is 0 and clicks do nothing.
    add(sbzoom, "sbzoom", "+", "Powiększ", [this] { mode_ = 1; });
    add(sbunzoom, "sbunzoom", "-", "Pomniejsz", redrawAfter([this] { view_->ZoomOut(); }));
    add(sbcenter, "sbcenter", "C", "Centruj", [this] { mode_ = 3; });
    add(SB_druk, "SB_druk", "Drukuj", "Drukuj model", [this] {
        std::unique_ptr<QPrinter> printer = SketchPrintTarget()(this, windowTitle());
        if (printer) PrintTo(*printer);
    });
    // Qt changes the checked state before it emits triggered, so isChecked() already gives the new
    // state here and in the three switches below.
    add(sb_t_m, "sb_t_m", "T", "Typ modelu", redrawAfter([this] { view_->WireMode = sb_t_m->isChecked(); }));
    sb_t_m->setCheckable(true);
    add(sb_b_o, "sb_b_o", "O", "Tylko obszar\r\nopracowania", redrawAfter([this] { view_->WorkingAreaOnly = sb_b_o->isChecked(); }));
    sb_b_o->setCheckable(true);
    add(SB_Nr, "SB_Nr", "Nr", "Włącz numery pikiet", redrawAfter([this] { view_->NumbersOn = SB_Nr->isChecked(); }));
    SB_Nr->setCheckable(true);
    add(SB_h, "SB_h", "H", "Włącz wysokości pikiet", redrawAfter([this] { view_->HeightsOn = SB_h->isChecked(); }));
    SB_h->setCheckable(true);
    add(SpeedButton3, "SpeedButton3", "<", "Obróć w lewo", redrawAfter([this] { view_->TurnLeft(); }));
    add(SpeedButton4, "SpeedButton4", ">", "Obróć w prawo", redrawAfter([this] { view_->TurnRight(); }));
    add(SpeedButton5, "SpeedButton5", "^", "Obróć w górę", redrawAfter([this] { view_->TiltUp(); }));
    add(SpeedButton7, "SpeedButton7", "v", "Obróć w dół", redrawAfter([this] { view_->TiltDown(); }));
    // The spin buttons do their work in the toggled handler below, which also runs when one button
    // switches the other off; triggered would not be emitted then.
    add(sbobrotl, "sbobrotl", "<<", "Obót w lewo animacja", [this] {});
    add(sbobrotp, "sbobrotp", ">>", "Obót w prawo animacja", [this] {});
    for (QAction* a : {sbobrotl, sbobrotp}) {
        a->setCheckable(true);
        connect(a, &QAction::toggled, this, [this, a](bool on) {
            if (on) {
                QAction* other = a == sbobrotl ? sbobrotp : sbobrotl;
                // Unchecking the other button runs this same handler for it, with on false. As
                // this button is already checked, the timer is started there and not stopped.
                other->setChecked(false);
                (a == sbobrotl ? view_->TurnLeft() : view_->TurnRight());
                // The first step is shown at once, without waiting for the timer.
                Redraw();
            }
            if (sbobrotl->isChecked() || sbobrotp->isChecked()) Timer1->start();
            else Timer1->stop();
        });
    }
    connect(Timer1, &QTimer::timeout, this, [this] {
        if (sbobrotl->isChecked()) view_->TurnLeft();
        else if (sbobrotp->isChecked()) view_->TurnRight();
        Redraw();
    });
    add(SpeedButton1, "SpeedButton1", "Z+", "Zmiana skali Z", redrawAfter([this] { view_->ScaleZUp(); }));
    add(SpeedButton2, "SpeedButton2", "Z-", "Zmiana skali Z", redrawAfter([this] { view_->ScaleZDown(); }));
    add(koniecbtn, "koniecbtn", "Zamknij", "Zamknij moduł", [this] {
        // Inside an MDI area the frame around this widget has to close; closing only the widget
        // would act on the content and not on its frame.
        if (QWidget* w = parentWidget(); w && w->inherits("QMdiSubWindow")) w->close();
        else close();
    });
    resize(640, 480);
    for (const std::string& w : set_->Warnings()) kavro::ui::showWarning(w);
    Redraw();
}

Trys_NMT::~Trys_NMT() = default;

void Trys_NMT::Redraw() {
    // A widget without width or height still gets an image of at least 1 x 1, as a painter cannot
    // begin on an empty one. For example, 300 x 0 becomes 300 x 1.
    const QSize size = im->size().expandedTo(QSize(1, 1));
    if (im_.size() != size) im_ = QImage(size, QImage::Format_RGB32);
    view_->SetImageSize(size.width(), size.height());
    QPainter p(&im_);
    view_->Redraw(p);
    p.end();
    im->update();
}

void Trys_NMT::PrintTo(QPrinter& printer) {
    printer.setDocName(QString::fromUtf8("Model 3D: ") + QString::fromStdString(set_->Name()));
    QPainter p;
    if (!p.begin(&printer)) return;
    // The painter's origin is already the corner of the printable area, so only the width and
    // height are passed on, in printer pixels.
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    view_->PaintPage(p, page.width(), page.height(), blackWhite_);
    p.end();
}

bool Trys_NMT::eventFilter(QObject* o, QEvent* e) {
    if (o != im) return QWidget::eventFilter(o, e);
    switch (e->type()) {
    case QEvent::Paint: {
        QPainter p(im);
        p.drawImage(0, 0, im_);
        if (dragging_) {
            // XOR with white inverts the picture under the frame, so the frame shows on dark and
            // light ground alike. It is drawn on the widget only; im_ stays clean, and the next
            // paint removes the old frame.
            p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
            p.setPen(QPen(Qt::white, 1));
            p.drawRect(QRect(start_, end_).normalized());
        }
        return true;
    }
    case QEvent::Resize:
        Redraw();
        // False lets the widget handle its resize as well, whereas the paint and mouse events
        // above and below end here.
        return false;
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
        mouse(e);
        return true;
    default:
        return QWidget::eventFilter(o, e);
    }
}

void Trys_NMT::mouse(QEvent* e) {
    auto* m = static_cast<QMouseEvent*>(e);
    const QPoint pos = m->position().toPoint();
    if (e->type() == QEvent::MouseButtonPress && m->button() == Qt::LeftButton) {
        if (mode_ == 1) {
            dragging_ = true;
            start_ = end_ = pos;
        } else if (mode_ == 3) {
            view_->CentreAt(pos.x(), pos.y());
            Redraw();
        }
    } else if (e->type() == QEvent::MouseMove && dragging_) {
        end_ = pos;
        im->update();
    } else if (e->type() == QEvent::MouseButtonRelease && m->button() == Qt::LeftButton && dragging_) {
        dragging_ = false;
        end_ = pos;
        // The corners go on in the order of the drag, so the end may lie left of or above the
        // start; only the frame on screen is normalised.
        view_->ZoomToRectangle(start_.x(), start_.y(), end_.x(), end_.y());
        Redraw();
    }
}
