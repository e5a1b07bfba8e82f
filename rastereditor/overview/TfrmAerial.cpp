/*
 * Wraps the overview drawing held in view_ as a tool window: Qt events are turned into calls on
 * view_, and view_ asks for repaints through OnRepaint. ShowFor attaches the main box and shows
 * the window; painting then renders view_ again when it has gone stale. DragBegins and DragEnds
 * must come as a pair around a drag, and painting skips the rendering while view_ is suspended.
 */
#include "rastereditor/overview/TfrmAerial.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QPainter>

namespace kavro::roverview {

namespace tfrmaerial_detail {

rsurface::Button ButtonOf(Qt::MouseButton b) {
    if (b == Qt::RightButton) return rsurface::Button::Right;
    if (b == Qt::MiddleButton) return rsurface::Button::Middle;
    return rsurface::Button::Left;
}

std::uint8_t ShiftOf(Qt::KeyboardModifiers m) {
    std::uint8_t s = 0;
    if (m & Qt::ShiftModifier) s |= rsurface::ssShift;
    if (m & Qt::AltModifier) s |= rsurface::ssAlt;
    if (m & Qt::ControlModifier) s |= rsurface::ssCtrl;
    return s;
}

}  // namespace tfrmaerial_detail

using namespace tfrmaerial_detail;

TfrmAerial::TfrmAerial(QWidget* owner) : QWidget(owner, Qt::Tool) {
    // Closing deletes the window, so it must be created with new, and pointers to it are to be
    // dropped when OnClosed is called.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QString::fromUtf8("Podgląd całości"));
    setMouseTracking(true);
    resize(240, 240);
    view_.SetClientSize(width(), height());
    view_.OnRepaint = [this] {
        SyncCursor();
        update();
    };
}

// The callback captures this, so it is removed before view_ is destroyed.
TfrmAerial::~TfrmAerial() { view_.OnRepaint = nullptr; }

void TfrmAerial::ShowFor(rsurface::TSGDrawBox& base) {
    view_.SetBaseDrawBox(&base);
    view_.SetDefaultAction(std::make_unique<TSGAerialDefaultAction>(&view_));
    view_.ShowAnnotations = false;
    view_.ShowLayers = false;
    view_.SetClientSize(width(), height());
    view_.Repaint();
    show();
}

void TfrmAerial::DragBegins() {
    view_.BeginUpdate();
    dragSize_ = size();
}

void TfrmAerial::DragEnds() {
    // A drag that ends at the old size needs no new picture and cancels the update; a changed size
    // ends it normally.
    if (size() == dragSize_) view_.CancelUpdate();
    else view_.EndUpdate();
}

void TfrmAerial::paintEvent(QPaintEvent*) {
    // Edits and a new raster of the main box show at the next paint.
    if (!view_.Suspended() && view_.Stale()) view_.Render();
    QPainter p(this);
    p.drawImage(0, 0, view_.Compose());
}

void TfrmAerial::resizeEvent(QResizeEvent*) {
    view_.SetClientSize(width(), height());
    view_.Repaint();
}

void TfrmAerial::mousePressEvent(QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    view_.MouseDown(ButtonOf(e->button()), ShiftOf(e->modifiers()), p.x(), p.y());
}

void TfrmAerial::mouseMoveEvent(QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    view_.MouseMove(ShiftOf(e->modifiers()), p.x(), p.y());
    SyncCursor();
}

void TfrmAerial::mouseReleaseEvent(QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    view_.MouseUp(ButtonOf(e->button()), ShiftOf(e->modifiers()), p.x(), p.y());
}

void TfrmAerial::SyncCursor() {
    setCursor(view_.BoxCursor == kAerialHandCursor ? Qt::OpenHandCursor : Qt::CrossCursor);
}

void TfrmAerial::closeEvent(QCloseEvent* e) {
    // Moved to a local, so the callback stays alive while it runs even if it assigns OnClosed
    // anew; an unset one is skipped.
    if (auto closed = std::move(OnClosed)) closed();
    e->accept();
}

}  // namespace kavro::roverview
