/*
 * Shows a 3-D road model that the user can turn, zoom, print and drive along. Buttons, slider and
 * timer change the state of the view inside road_, and Redraw() then renders it into the buffer
 * im_. The picture widget im has no paint code of its own: the event filter copies im_ to it and
 * passes its mouse events to mouse(). The timer runs only while an animation button is down; its
 * ticks turn the model or move the slider, which calls drive(). A change to the view needs
 * Redraw(), as a repaint alone shows the old picture.
 */
#include "compute/route/window/Trys_luki.h"

#include <QAction>
#include <QActionGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinter>
#include <QSlider>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/services/window/Trys_frm.h"

using kavro::route::RoadView;

Trys_luki::Trys_luki(std::vector<kavro::route::RoutePoint> points, int heightDecimals, bool blackWhitePrint,
                     QWidget* parent)
    : QWidget(parent), road_(std::make_unique<RoadView>(std::move(points))), blackWhite_(blackWhitePrint) {
    setObjectName("rys_luki");
    setWindowTitle("Model Drogi");
    setAttribute(Qt::WA_DeleteOnClose);
    road_->View().HeightDecimals = heightDecimals;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QToolBar(this);
    layout->addWidget(bar);
    im = new QWidget(this);
    im->setObjectName("im");
    im->setMinimumSize(100, 100);
    im->installEventFilter(this);
    layout->addWidget(im, 1);
    ProgressBar1 = new QSlider(Qt::Horizontal, this);
    ProgressBar1->setObjectName("ProgressBar1");
    // With no points the range is 1 to 1, so the slider cannot move. Range and value are set
    // before valueChanged is connected, so drive() does not run during construction.
    ProgressBar1->setRange(1, std::max(1, road_->PointCount()));
    ProgressBar1->setValue(1);
    layout->addWidget(ProgressBar1);
    Timer1 = new QTimer(this);
    Timer1->setInterval(10);

    // Stores the new action in the member before it can be triggered, so the handlers may read
    // that member.
    const auto add = [&](QAction*& a, const char* name, const QString& text, const QString& hint, auto&& fn) {
        a = bar->addAction(text);
        a->setObjectName(name);
        a->setToolTip(hint);
        connect(a, &QAction::triggered, this, fn);
    };
    // The rotation buttons share a panel of a set width.
    RotationPanel = new QWidget(this);
    RotationPanel->setObjectName("RotationPanel");
    auto* panelLayout = new QHBoxLayout(RotationPanel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->setSpacing(0);
    // Like add, but with a button placed by hand. The action is the button's default action, so a
    // click triggers it and its check state shows on the button.
    const auto addRotation = [&](QAction*& a, const char* name, const QString& text, const QString& hint,
                                 auto&& fn) -> QToolButton* {
        a = new QAction(text, this);
        a->setObjectName(name);
        a->setToolTip(hint);
        connect(a, &QAction::triggered, this, fn);
        auto* b = new QToolButton(RotationPanel);
        b->setObjectName(name);
        b->setDefaultAction(a);
        // With an ignored width the layout shares the panel evenly whatever the button texts: ten
        // buttons in 276 pixels and eight in 220 both get about 27.5 each.
        b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        panelLayout->addWidget(b);
        return b;
    };
    // fn is copied into the returned handler, because the handler outlives the constructor.
    const auto redrawAfter = [this](auto fn) {
        return [this, fn] {
            fn();
            Redraw();
        };
    };
    // Some handlers below keep a reference to this view, so road_ must hold the same object for as
    // long as the buttons live.
    kavro::terrain::view3d::SoftView& v = road_->View();
    add(sbzoom, "sbzoom", "+", "Powiększ", [this] { mode_ = 1; });
    add(sbunzoom, "sbunzoom", "-", "Pomniejsz", redrawAfter([&v] { v.ZoomOut(); }));
    add(sbcenter, "sbcenter", "C", "Centruj", [this] { mode_ = 3; });
    auto* mouseModes = new QActionGroup(this);
    for (QAction* a : {sbzoom, sbunzoom, sbcenter}) {
        a->setCheckable(true);
        mouseModes->addAction(a);
    }
    add(SB_druk, "SB_druk", "Drukuj", "Drukuj model", [this] {
        std::unique_ptr<QPrinter> printer = SketchPrintTarget()(this, windowTitle());
        if (printer) PrintTo(*printer);
    });
    add(sb_t_m, "sb_t_m", "T", "Typ modelu", redrawAfter([this] {
            road_->NextDrawingMode();
            // The click has already flipped the check mark, so it is set again to match the new
            // mode. setChecked() does not emit triggered, so the handler does not call itself.
            sb_t_m->setChecked(road_->View().WireMode);
            showEyeButtons(road_->View().Perspective);
        }));
    sb_t_m->setCheckable(true);
    add(SB_Nr, "SB_Nr", "Nr", "Włącz numery pikiet", redrawAfter([this] { road_->View().NumbersOn = SB_Nr->isChecked(); }));
    SB_Nr->setCheckable(true);
    add(SB_h, "SB_h", "H", "Włącz wysokości pikiet", redrawAfter([this] { road_->View().HeightsOn = SB_h->isChecked(); }));
    SB_h->setCheckable(true);
    addRotation(SpeedButton3, "SpeedButton3", "<", "Obróć w lewo", redrawAfter([this] { road_->TurnLeft(); }));
    addRotation(SpeedButton4, "SpeedButton4", ">", "Obróć w prawo", redrawAfter([this] { road_->TurnRight(); }));
    addRotation(SpeedButton5, "SpeedButton5", "^", "Obróć w górę", redrawAfter([this] { road_->TiltUp(); }));
    addRotation(SpeedButton7, "SpeedButton7", "v", "Obróć w dół", redrawAfter([this] { road_->TiltDown(); }));
    // The handler is empty because the work of the animation buttons hangs on their toggled
    // signal, connected by pair() below, and is done in tick().
    addRotation(sbobrotl, "sbobrotl", "<<", "Obót w lewo animacja", [] {});
    addRotation(sbobrotp, "sbobrotp", ">>", "Obót w prawo animacja", [] {});
    addRotation(SpeedButton1, "SpeedButton1", "Z+", "Zmiana skali Z", redrawAfter([&v] { v.ScaleZUp(); }));
    addRotation(SpeedButton2, "SpeedButton2", "Z-", "Zmiana skali Z", redrawAfter([&v] { v.ScaleZDown(); }));
    eyeButtons_[0] = addRotation(SpeedButton10, "SpeedButton10", "E+", "", redrawAfter([&v] { v.EyeDistance *= 2; }));
    eyeButtons_[1] = addRotation(SpeedButton11, "SpeedButton11", "E-", "", redrawAfter([&v] { v.EyeDistance *= 0.5; }));
    bar->addWidget(RotationPanel);
    showEyeButtons(false);
    add(SpeedButton8, "SpeedButton8", "|<", "W tył", [] {});
    add(SpeedButton9, "SpeedButton9", ">|", "W przód", [] {});
    // One of each pair down, or none; while any is down the timer runs.
    const auto pair = [this](QAction* a, QAction* b) {
        for (QAction* x : {a, b}) {
            x->setCheckable(true);
            connect(x, &QAction::toggled, this, [this, x, a, b](bool on) {
                // Releasing the partner enters this handler again with on false. x is already down
                // by then, so the timer keeps running.
                if (on) (x == a ? b : a)->setChecked(false);
                const bool any = sbobrotl->isChecked() || sbobrotp->isChecked() || SpeedButton8->isChecked() ||
                                 SpeedButton9->isChecked();
                if (any) Timer1->start();
                else Timer1->stop();
            });
        }
    };
    pair(sbobrotl, sbobrotp);
    pair(SpeedButton8, SpeedButton9);
    connect(Timer1, &QTimer::timeout, this, [this] { tick(); });
    connect(ProgressBar1, &QSlider::valueChanged, this, [this](int p) { drive(p); });
    add(koniecbtn, "koniecbtn", "Zamknij", "Zamknij moduł", [this] {
        // Inside an MDI area the subwindow is closed, so that its frame goes together with this
        // widget.
        if (QWidget* w = parentWidget(); w && w->inherits("QMdiSubWindow")) w->close();
        else close();
    });
    resize(760, 560);
    Redraw();
}

Trys_luki::~Trys_luki() = default;

// The actions and their hand-placed buttons are switched separately, since such a button does not
// follow its action's visibility.
void Trys_luki::showEyeButtons(bool on) {
    SpeedButton10->setVisible(on);
    SpeedButton11->setVisible(on);
    for (QToolButton* b : eyeButtons_) b->setVisible(on);
    RotationPanel->setFixedWidth(on ? 276 : 220);
}

// One animation step, 10 milliseconds after the last. Turning and driving can go on together, but
// each pair has at most one direction down. At either end of the slider the drive button is
// released, and its toggled handler stops the timer if no other animation button is down.
void Trys_luki::tick() {
    if (sbobrotl->isChecked()) road_->TurnLeft();
    if (sbobrotp->isChecked()) road_->TurnRight();
    if (SpeedButton8->isChecked()) {
        if (ProgressBar1->value() > ProgressBar1->minimum()) ProgressBar1->setValue(ProgressBar1->value() - 1);
        else SpeedButton8->setChecked(false);
    }
    if (SpeedButton9->isChecked()) {
        if (ProgressBar1->value() < ProgressBar1->maximum()) ProgressBar1->setValue(ProgressBar1->value() + 1);
        else SpeedButton9->setChecked(false);
    }
    Redraw();
}

// p is the slider position, counted from 1. When DriveTo() returns false the picture is left
// alone.
void Trys_luki::drive(int p) {
    if (road_->DriveTo(p)) Redraw();
}

void Trys_luki::Redraw() {
    // A widget of size zero still gets an image of 1 by 1, since a QPainter cannot start on a null
    // image.
    const QSize size = im->size().expandedTo(QSize(1, 1));
    if (im_.size() != size) im_ = QImage(size, QImage::Format_RGB32);
    // The view gets the buffer's size before it draws. The buffer starts at the corner of im, so
    // mouse positions in im are pixels of this image too.
    road_->View().SetImageSize(size.width(), size.height());
    QPainter p(&im_);
    road_->View().Redraw(p);
    p.end();
    im->update();
}

void Trys_luki::PrintTo(QPrinter& printer) {
    printer.setDocName("Model Drogi");
    QPainter p;
    if (!p.begin(&printer)) return;
    // The printable area in device pixels: a width of 8 inches at 300 dpi gives 2400.
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    road_->View().PaintPage(p, page.width(), page.height(), blackWhite_);
    p.end();
}

// A paint event is answered here in full, so im's own handling is skipped. A resize returns false
// and still reaches im after the redraw.
bool Trys_luki::eventFilter(QObject* o, QEvent* e) {
    if (o != im) return QWidget::eventFilter(o, e);
    switch (e->type()) {
        case QEvent::Paint: {
            QPainter p(im);
            p.drawImage(0, 0, im_);
            if (dragging_) {
                // XOR with white inverts the pixels below, so the frame shows on light and dark
                // parts alike. It is drawn on the widget only and does not get into im_.
                p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
                p.setPen(QPen(Qt::white, 1));
                p.drawRect(QRect(start_, end_).normalized());
            }
            return true;
        }
        case QEvent::Resize: Redraw(); return false;
        case QEvent::MouseButtonPress:
        case QEvent::MouseMove:
        case QEvent::MouseButtonRelease: mouse(e); return true;
        default: return QWidget::eventFilter(o, e);
    }
}

// Turns left-button events into view commands by mode_: 1 starts a zoom rectangle, 3 centres on
// the pressed point, and 0, the start value, ignores the press. dragging_ ties a move or release
// to a press made in mode 1, so the release after centring does nothing.
void Trys_luki::mouse(QEvent* e) {
    auto* m = static_cast<QMouseEvent*>(e);
    const QPoint pos = m->position().toPoint();
    if (e->type() == QEvent::MouseButtonPress && m->button() == Qt::LeftButton) {
        if (mode_ == 1) {
            dragging_ = true;
            start_ = end_ = pos;
        } else if (mode_ == 3) {
            road_->View().CentreAt(pos.x(), pos.y());
            Redraw();
        }
    } else if (e->type() == QEvent::MouseMove && dragging_) {
        end_ = pos;
        im->update();
    } else if (e->type() == QEvent::MouseButtonRelease && m->button() == Qt::LeftButton && dragging_) {
        dragging_ = false;
        end_ = pos;
        // The corners are passed in drag order, so a drag up and to the left gives the larger
        // coordinates first.
        road_->View().ZoomToRectangle(start_.x(), start_.y(), end_.x(), end_.y());
        Redraw();
    }
}
