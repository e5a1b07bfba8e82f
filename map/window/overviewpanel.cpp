/*
 * Puts the overview picture into a floating window and passes mouse input on to the Overview,
 * which owns the picture and the drag state. Changes come back through OnChanged, which only
 * schedules a repaint. When a drag ends, the picture widget emits viewChanged and the panel passes
 * it on as its own signal.
 */
#include "map/window/overviewpanel.h"

#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>

#include "map/control/overview.h"
#include "map/window/shielded.h"
#include "platform/ui/ui.h"

namespace kavro::mapwindow {

namespace {

OverviewMouse mouseOf(QMouseEvent* e, const QWidget* w) {
    const QPoint p = e->position().toPoint();
    // The widget's size goes along with the position because the picture is stretched to the
    // widget, so pixels here are not pixels of the picture.
    return {p.x(), p.y(), w->width(), w->height(), (e->modifiers() & Qt::ShiftModifier) != 0};
}

}  // namespace

OverviewPicture::OverviewPicture(Overview& overview, QWidget* parent) : QWidget(parent), overview_(overview) {
    setObjectName("im_p");
    // Qt then skips erasing the background, which relies on paintEvent covering the whole
    // rectangle.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::CrossCursor);
    refresh_ = new QToolButton(this);
    refresh_->setObjectName("podglad_ods");
    refresh_->setToolTip(QString::fromUtf8("Odswież podgląd"));
    refresh_->setText(QString::fromUtf8("↻"));
    refresh_->setFixedSize(16, 16);
    connect(refresh_, &QToolButton::clicked, this, [this] { shielded([&] { overview_.Refresh(); }); });
    // Assigning replaces any earlier callback, so an Overview repaints the widget that was created
    // last.
    overview_.OnChanged = [this] { update(); };
}

void OverviewPicture::resizeEvent(QResizeEvent*) {
    // ustaw_podglad_ods
    refresh_->move(width() - 18, height() - 17);
}

void OverviewPicture::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Smoothed, so that one-pixel lines of the picture survive the stretch.
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(rect(), overview_.Picture());
}

void OverviewPicture::mousePressEvent(QMouseEvent* e) {
    shielded([&] { overview_.MouseDown(mouseOf(e, this)); });
}

void OverviewPicture::mouseMoveEvent(QMouseEvent* e) {
    if (!overview_.Dragging()) return;
    shielded([&] { overview_.MouseMove(mouseOf(e, this)); });
}

void OverviewPicture::mouseReleaseEvent(QMouseEvent* e) {
    // Asked before MouseUp is called, so a release that ends no drag does not report a changed
    // view.
    if (!overview_.Dragging()) return;
    shielded([&] { overview_.MouseUp(mouseOf(e, this)); });
    emit viewChanged();
}

OverviewPanel::OverviewPanel(Overview& overview, QWidget* parent) : TFloatingWindow(parent) {
    setObjectName("Podglad_p");
    SetHeaderCaption(QString::fromUtf8("Podgląd"));
    picture_ = new OverviewPicture(overview, Client());
    auto* box = new QVBoxLayout(Client());
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(picture_);
    connect(picture_, &OverviewPicture::viewChanged, this, &OverviewPanel::viewChanged);
}

void OverviewPanel::PlaceIn(int w, int h) {
    int width, height;
    // Compares the area with 4:3 in whole numbers. 1600 x 900 is wider, so the height decides and
    // the panel is 300 x 225; 800 x 800 gives 200 x 150 from the width.
    if (3 * w > 4 * h) {
        width = h / 3;
        height = h / 4;
    } else {
        width = w / 4;
        height = 3 * w / 16;
    }
    width = std::max(width, minimumWidth());
    height = std::max(height, minimumHeight());
    // The position is taken from the size after the minimum is applied, so an enlarged panel still
    // ends in the lower right corner.
    setGeometry(w - width, h - height, width, height);
}

}  // namespace kavro::mapwindow
