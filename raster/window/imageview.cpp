#include "raster/window/imageview.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <utility>

TImageView::TImageView(QWidget* parent) : QAbstractScrollArea(parent) {
    QPalette p = viewport()->palette();
    p.setColor(QPalette::Window, Qt::black);
    viewport()->setPalette(p);
    viewport()->setAutoFillBackground(true);
    setFrameShape(QFrame::NoFrame);
}

void TImageView::SetImage(QImage image) {
    image_ = std::move(image);
    scaled_ = {};
    scaledZoom_ = 0;
    if (fit_) zoom_ = fitZoom();
    updateBars();
    viewport()->update();
    emit ZoomChanged(zoom_);
}

double TImageView::fitZoom() const {
    if (image_.isNull()) return 1;
    const QSize v = viewport()->size();
    const double z = std::min(double(std::max(1, v.width())) / image_.width(), double(std::max(1, v.height())) / image_.height());
    return std::clamp(z, MinZoom, MaxZoom);
}

void TImageView::SetFit(bool fit) {
    fit_ = fit;
    if (fit_) {
        zoom_ = fitZoom();
        updateBars();
        viewport()->update();
        emit ZoomChanged(zoom_);
    }
}

QSize TImageView::ScaledSize() const {
    if (image_.isNull()) return {};
    return QSize(std::max(1, int(std::lround(image_.width() * zoom_))), std::max(1, int(std::lround(image_.height() * zoom_))));
}

QPointF TImageView::Origin() const {
    const QSize s = ScaledSize();
    const QSize v = viewport()->size();
    // Smaller than the view: centred; larger: where the bars put it.
    const double x = s.width() <= v.width() ? (v.width() - s.width()) / 2.0 : -horizontalScrollBar()->value();
    const double y = s.height() <= v.height() ? (v.height() - s.height()) / 2.0 : -verticalScrollBar()->value();
    return {x, y};
}

void TImageView::updateBars() {
    const QSize s = ScaledSize();
    const QSize v = viewport()->size();
    horizontalScrollBar()->setRange(0, std::max(0, s.width() - v.width()));
    verticalScrollBar()->setRange(0, std::max(0, s.height() - v.height()));
    horizontalScrollBar()->setPageStep(v.width());
    verticalScrollBar()->setPageStep(v.height());
    horizontalScrollBar()->setSingleStep(20);
    verticalScrollBar()->setSingleStep(20);
}

void TImageView::SetZoom(double zoom, QPoint about) {
    if (image_.isNull()) return;
    if (about.x() < 0) about = viewport()->rect().center();
    const QPointF o = Origin();
    // The picture point under `about` stays there.
    const QPointF at((about.x() - o.x()) / zoom_, (about.y() - o.y()) / zoom_);
    fit_ = false;
    zoom_ = std::clamp(zoom, MinZoom, MaxZoom);
    updateBars();
    horizontalScrollBar()->setValue(int(std::lround(at.x() * zoom_ - about.x())));
    verticalScrollBar()->setValue(int(std::lround(at.y() * zoom_ - about.y())));
    viewport()->update();
    emit ZoomChanged(zoom_);
}

const QImage& TImageView::scaledImage() const {
    if (zoom_ >= 1 || image_.isNull()) return image_;
    if (scaledZoom_ != zoom_) {
        const QSize s = ScaledSize();
        QImage source = image_;
        // Halving first keeps a large picture's smooth scaling cheap.
        while (source.width() >= 4 * s.width() && source.height() >= 4 * s.height())
            source = source.scaled(source.width() / 2, source.height() / 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        scaled_ = source.scaled(s, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        scaledZoom_ = zoom_;
    }
    return scaled_;
}

void TImageView::paintEvent(QPaintEvent* e) {
    QPainter p(viewport());
    p.fillRect(e->rect(), Qt::black);
    if (image_.isNull()) return;
    const QPointF o = Origin();
    if (zoom_ < 1) {
        p.drawImage(o, scaledImage());
        return;
    }
    // Enlarged: only the part in view, pixels as squares.
    const QRectF target(o, QSizeF(image_.width() * zoom_, image_.height() * zoom_));
    const QRectF visible = target.intersected(QRectF(e->rect()));
    if (visible.isEmpty()) return;
    const QRectF source((visible.left() - o.x()) / zoom_, (visible.top() - o.y()) / zoom_, visible.width() / zoom_,
                        visible.height() / zoom_);
    p.drawImage(visible, image_, source);
}

void TImageView::resizeEvent(QResizeEvent* e) {
    QAbstractScrollArea::resizeEvent(e);
    if (fit_ && !image_.isNull()) {
        zoom_ = fitZoom();
        emit ZoomChanged(zoom_);
    }
    updateBars();
}

void TImageView::scrollContentsBy(int, int) { viewport()->update(); }

void TImageView::wheelEvent(QWheelEvent* e) {
    if (fit_ || image_.isNull()) return QAbstractScrollArea::wheelEvent(e);
    const int steps = e->angleDelta().y() / 120;
    if (steps == 0) return;
    SetZoom(zoom_ * std::pow(1.25, steps), e->position().toPoint());
    e->accept();
}

void TImageView::mousePressEvent(QMouseEvent* e) {
    pressed_ = e->position().toPoint();
    pressedScroll_ = QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
    pressedButton_ = e->button();
    dragging_ = false;
    e->accept();
}

void TImageView::mouseMoveEvent(QMouseEvent* e) {
    if (pressedButton_ == Qt::NoButton) return;
    const QPoint d = e->position().toPoint() - pressed_;
    if (!dragging_ && d.manhattanLength() < 4) return;
    dragging_ = true;
    horizontalScrollBar()->setValue(pressedScroll_.x() - d.x());
    verticalScrollBar()->setValue(pressedScroll_.y() - d.y());
}

void TImageView::mouseReleaseEvent(QMouseEvent* e) {
    const Qt::MouseButton b = pressedButton_;
    pressedButton_ = Qt::NoButton;
    if (dragging_ || fit_ || image_.isNull() || b != e->button()) return;
    if (b == Qt::LeftButton) SetZoom(zoom_ * 2, e->position().toPoint());
    if (b == Qt::RightButton) SetZoom(zoom_ / 2, e->position().toPoint());
}
