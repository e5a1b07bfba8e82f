/*
 * Puts the paper box on the screen: Qt mouse and key events are translated and passed to the box,
 * which repaints its back buffer and calls back. One callback schedules a widget paint, the other
 * redraws the scales of the attached rulers. Guidelines, aids and the current tool's outline are
 * added at paint time and never enter the back buffer. A ruler keeps its scale in a buffer of its
 * own and draws the rubber line over it, so pointer moves need no new scale.
 */
#include "rastereditor/paper/paperwidget.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <QWheelEvent>

#include "rastereditor/vector/vectoraction.h"

namespace kavro::rpaper {

namespace paperwidget_detail {

// The lowest byte is red, so 0xFFFF00 becomes red 0, green 255, blue 255.
QColor ColourOf(gdi::Colour c) {
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF));
}

// Whatever is neither right nor middle is reported as Left, extra mouse buttons included.
rsurface::Button ButtonOf(Qt::MouseButton b) {
    if (b == Qt::RightButton) return rsurface::Button::Right;
    if (b == Qt::MiddleButton) return rsurface::Button::Middle;
    return rsurface::Button::Left;
}

// Merges the modifier keys with the buttons held. In a release event Qt no longer lists the
// released button, so its bit is absent there.
std::uint8_t ShiftOf(Qt::KeyboardModifiers m, Qt::MouseButtons b) {
    std::uint8_t s = 0;
    if (m & Qt::ShiftModifier) s |= rsurface::ssShift;
    if (m & Qt::AltModifier) s |= rsurface::ssAlt;
    if (m & Qt::ControlModifier) s |= rsurface::ssCtrl;
    if (b & Qt::LeftButton) s |= rsurface::ssLeft;
    if (b & Qt::RightButton) s |= rsurface::ssRight;
    if (b & Qt::MiddleButton) s |= rsurface::ssMiddle;
    return s;
}

}  // namespace paperwidget_detail

using namespace paperwidget_detail;

TSGStylishDrawBoxWidget::TSGStylishDrawBoxWidget(QWidget* parent) : QWidget(parent) {
    // Without tracking, Qt sends moves only while a button is down, and the rulers could not
    // follow a free pointer.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // paintEvent covers the whole widget with the frame, so Qt need not erase the background
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    box_.OnRepaint = [this] { update(); };
    // The box calls this at the end of each repaint, when the view is settled, so the scales match
    // the picture.
    box_.OnRepainted = [this] {
        if (hruler_) hruler_->DrawScale(*this);
        if (vruler_) vruler_->DrawScale(*this);
    };
}

// The rulers are not owned, and either may be null. They must outlive their use here, and they get
// a scale at the next repaint of the box.
void TSGStylishDrawBoxWidget::SetRulers(TSGRuler* horizontal, TSGRuler* vertical) {
    hruler_ = horizontal;
    vruler_ = vertical;
}

void TSGStylishDrawBoxWidget::paintEvent(QPaintEvent*) {
    if (box_.BackBuffer.size() != size()) box_.Repaint();
    // QImage shares its data until written to, so painting on frame makes a copy and leaves the
    // back buffer without overlays.
    QImage frame = box_.BackBuffer;
    {
        // This painter ends with its block, before the canvas below opens the same image; an image
        // takes one painter at a time.
        QPainter g(&frame);
        // Guidelines: dotted blue across the visible window.
        const auto& t = box_.Transformer;
        QPen dotted(Qt::blue, 1, Qt::DotLine);
        g.setPen(dotted);
        for (double y : box_.Aids.HorizontalGuidelines)
            if (y >= t.Y1 && y <= t.Y2) {
                const int py = t.WorldToDevice(TSGPoint{0, y}).y;
                g.drawLine(0, py, width(), py);
            }
        for (double x : box_.Aids.VerticalGuidelines)
            if (x >= t.X1 && x <= t.X2) {
                const int px = t.WorldToDevice(TSGPoint{x, 0}).x;
                g.drawLine(px, 0, px, height());
            }
    }
    {
        auto canvas = gdi::Canvas::forImage(&frame);
        raids::PaintAttachedAids(box_, *canvas);
    }
    QPainter p(this);
    p.drawImage(0, 0, frame);
    // The cast gives null when no action runs or the action is not a vector one, and no outline is
    // drawn.
    if (const auto* action = dynamic_cast<const rvector::TSGVectorAction*>(box_.CurrentAction())) {
        // White in difference mode inverts what lies below, so the outline is black on white paper
        // and white on black. It is redrawn with each paint, so nothing has to be erased.
        p.setCompositionMode(QPainter::CompositionMode_Difference);
        p.setPen(QPen(Qt::white, 1));
        for (const rvector::XorKey& key : action->Xor.Shapes()) {
            // Figures are built through the current transformer at each paint, so they follow
            // zooming and scrolling.
            const rvector::XorFigure f = rvector::FigureOf(key, box_.Transformer);
            QPolygon outline;
            for (const gdi::Point& q : f.Outline) outline << QPoint(q.x, q.y);
            // A polyline of one point would draw nothing, so a lone point is drawn as such.
            if (outline.size() == 1) p.drawPoint(outline[0]);
            else p.drawPolyline(outline);
            for (const gdi::Point& q : f.Handles) p.drawRect(q.x - 3, q.y - 3, 6, 6);
        }
    }
}

void TSGStylishDrawBoxWidget::resizeEvent(QResizeEvent*) {
    // The client size goes first because Repaint sizes the back buffer from it.
    box_.SetClientSize(width(), height());
    box_.Repaint();
}

void TSGStylishDrawBoxWidget::mousePressEvent(QMouseEvent* e) {
    const QPoint pos = e->position().toPoint();
    box_.MouseDown(ButtonOf(e->button()), ShiftOf(e->modifiers(), e->buttons()), pos.x(), pos.y());
    // Tool feedback lives only in paintEvent, so the widget is painted again even if the box did
    // not repaint.
    update();
}

void TSGStylishDrawBoxWidget::mouseMoveEvent(QMouseEvent* e) {
    const QPoint pos = e->position().toPoint();
    box_.MouseMove(ShiftOf(e->modifiers(), e->buttons()), pos.x(), pos.y());
    // Converted after MouseMove, so the point fits the view even if the tool has just moved it.
    // The rubber lines also have to come after, because a repaint of the scale hides them.
    const TSGPoint w = box_.Transformer.DeviceToWorld(gdi::Point{pos.x(), pos.y()});
    if (hruler_ && hruler_->isVisible()) hruler_->MoveRubberLine(*this, w);
    if (vruler_ && vruler_->isVisible()) vruler_->MoveRubberLine(*this, w);
    if (OnPointer) OnPointer(w);
    update();
}

void TSGStylishDrawBoxWidget::mouseReleaseEvent(QMouseEvent* e) {
    const QPoint pos = e->position().toPoint();
    box_.MouseUp(ButtonOf(e->button()), ShiftOf(e->modifiers(), e->buttons()), pos.x(), pos.y());
    update();
}

void TSGStylishDrawBoxWidget::keyPressEvent(QKeyEvent* e) {
    int vk = e->key();
    // KeyDown comes before KeyPress and gets every key, with modifiers but no mouse buttons.
    // KeyPress below gets only Escape, Enter and single ASCII characters; for other keys c stays 0
    // and it is skipped.
    box_.KeyDown(vk, ShiftOf(e->modifiers(), Qt::NoButton));
    char c = 0;
    if (e->key() == Qt::Key_Escape) c = 27;
    else if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) c = 13;
    else if (e->text().size() == 1 && e->text()[0].unicode() < 128) c = static_cast<char>(e->text()[0].unicode());
    if (c != 0) box_.KeyPress(c);
    update();
}

void TSGStylishDrawBoxWidget::wheelEvent(QWheelEvent* e) {
    // A wheel turn that nobody handles goes to the base class, which ignores it, so Qt can offer
    // it to the parent.
    if (OnWheel && OnWheel(e->angleDelta().y())) {
        e->accept();
        return;
    }
    QWidget::wheelEvent(e);
}

// ---------------------------------------------------------------- rulers

TSGRuler::TSGRuler(bool horizontal, QWidget* parent) : QWidget(parent), horizontal_(horizontal) {
    // A thickness of 22 leaves 18 pixels for a labelled tick, from 2 to 20.
    if (horizontal) setFixedHeight(22);
    else setFixedWidth(22);
}

// Rebuilds ticks and picture for the box's current view and hides the rubber line, whose old pixel
// may no longer match.
void TSGRuler::DrawScale(TSGStylishDrawBoxWidget& box) {
    rubber_ = -1000;
    buffer_ = QImage(std::max(1, width()), std::max(1, height()), QImage::Format_RGB32);
    buffer_.fill(palette().window().color());
    // The ruler's pixel 0 in the box's pixels, through the screen.
    const QPoint origin = box.mapFromGlobal(mapToGlobal(QPoint(0, 0)));
    const int length = horizontal_ ? width() : height();
    const int thick = horizontal_ ? height() : width();
    ticks_ = RulerTicks(box.Box(), horizontal_, length, thick, horizontal_ ? origin.x() : origin.y());
    QPainter p(&buffer_);
    p.setFont(font());
    const QColor marks = ColourOf(MarksColor), shadow = palette().dark().color();
    const int far = thick - 2;
    for (const RulerTick& t : ticks_) {
        // Ticks end at the same far edge: with thickness 22 a labelled one runs from 2 to 20, one
        // of length 9 from 11 to 20.
        const int from = t.Labelled ? 2 : far - t.Length;
        for (int d = -1; d <= 1; ++d) {
            // Each tick is three lines, shadow before and white after the mark, which makes it
            // look engraved.
            p.setPen(d == 0 ? marks : d < 0 ? shadow : QColor(Qt::white));
            if (horizontal_) p.drawLine(t.Pos + d, from, t.Pos + d, far);
            else p.drawLine(from, t.Pos + d, far, t.Pos + d);
        }
        if (!t.Labelled) continue;
        p.setPen(palette().windowText().color());
        // drawText places the baseline, so the ascent is added to put the top of the text where it
        // is wanted.
        if (horizontal_) p.drawText(t.Pos + 3, 2 + p.fontMetrics().ascent(), QString::fromStdString(t.Label));
        else p.drawText(2, t.Pos + 1 + p.fontMetrics().ascent(), QString::fromStdString(t.Label));
    }
    update();
}

// Snaps only the ruler's own axis, then goes from world to box pixel to screen to ruler pixel, so
// the line fits wherever the ruler sits.
void TSGRuler::MoveRubberLine(TSGStylishDrawBoxWidget& box, const TSGPoint& world) {
    const TSGStylishDrawBox& b = box.Box();
    TSGPoint w = world;
    if (horizontal_) w.X = b.SnapRulerValue(w.X, true);
    else w.Y = b.SnapRulerValue(w.Y, false);
    const gdi::Point d = b.Transformer.WorldToDevice(w);
    const QPoint here = mapFromGlobal(box.mapToGlobal(QPoint(d.x, d.y)));
    rubber_ = horizontal_ ? here.x() : here.y();
    update();
}

void TSGRuler::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (!buffer_.isNull()) p.drawImage(0, 0, buffer_);
    // A negative position means hidden, which also covers a pointer before the ruler's start.
    if (rubber_ < 0) return;
    // Rubber colour XOR the ruler's shows as the rubber colour on it.
    p.setPen(QPen(ColourOf(RubberPenColor), 1, Qt::DotLine));
    if (horizontal_) p.drawLine(rubber_, 0, rubber_, height());
    else p.drawLine(0, rubber_, width(), rubber_);
}

}  // namespace kavro::rpaper
