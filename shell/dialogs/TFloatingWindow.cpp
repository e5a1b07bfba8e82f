/*
 * Implements a panel that draws its own frame and title bar and can be moved, sized, collapsed and
 * closed with the mouse. Its rectangles come from layout(), worked out afresh from the position,
 * style and size for painting, hit testing and placing the client widget, so no stored copy can
 * fall out of step. A left press is classified by HitAt and then closes the panel, toggles it or
 * starts a drag; later moves work from the geometry kept at the press. Keyboard focus inside the
 * panel decides whether the title bar looks active.
 */
#include "shell/dialogs/TFloatingWindow.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <algorithm>

using kavro::floating::Hit;

namespace {

// PixelRect's right and bottom lie one past the last pixel, while QRect::right() is the last pixel
// itself. Going through the size avoids the difference: x = 10 with width 5 has Right = 15 but
// QRect::right() = 14.
QRect toQRect(const PixelRect& r) { return QRect(QPoint(r.Left, r.Top), QSize(r.Width(), r.Height())); }
PixelRect toPixelRect(const QRect& r) { return {r.x(), r.y(), r.x() + r.width(), r.y() + r.height()}; }

constexpr QRgb HoverGreen = qRgb(0, 255, 0);

}  // namespace

TFloatingWindow::TFloatingWindow(QWidget* parent) : QFrame(parent) {
    client_ = new QWidget(this);
    client_->setObjectName("Client");
    // Without a cursor of its own the client would inherit the sizing cursors set on the panel.
    client_->setCursor(Qt::ArrowCursor);
    // Mouse moves over the client go to that widget, not to the panel, so the filter is what sees
    // them.
    client_->installEventFilter(this);
    // Moves must arrive with no button down for the hover colours and the sizing cursors to work.
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    // Tells Qt not to erase the window before painting, so paintEvent has to cover it all; a spot
    // left undrawn would keep its old pixels.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAutoFillBackground(backRefresh_);
    setMinimumSize(kavro::floating::MinimumPanelSize(position_, ctl3d_).Width,
                   kavro::floating::MinimumPanelSize(position_, ctl3d_).Height);
    resize(185, kavro::floating::CreatedHeight);
    relayout();
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { focusChanged(now); });
}

TFloatingWindow::~TFloatingWindow() = default;

kavro::floating::PanelLayout TFloatingWindow::layout() const {
    return kavro::floating::LayoutPanel(position_, ctl3d_, showButtons_, {width(), height()});
}

// Needed after a change of the title bar's side, the frame style or the size, since the client's
// rectangle depends on them.
void TFloatingWindow::relayout() {
    client_->setGeometry(toQRect(layout().Client));
    update();
}

void TFloatingWindow::SetHeaderCaption(const QString& text) {
    if (text == headerCaption_) return;
    headerCaption_ = text;
    update();
}

void TFloatingWindow::SetCaption(const QString& text) {
    if (text == caption_) return;
    caption_ = text;
    update();
}

void TFloatingWindow::SetExpanded(bool expanded) {
    if (expanded == expanded_) return;
    const bool top = position_ == TTitleBarPosition::tbTop;
    expanded_ = expanded;
    if (!expanded) {
        // Keeps the one dimension that collapsing takes away: the height under a top title bar,
        // the width beside a side one. A panel 185 by 200 with a top bar saves 200 and gets it
        // back on expanding, with whatever width it has by then.
        savedSize_ = top ? height() : width();
        const PixelSize s = kavro::floating::CollapsedSize(position_, ctl3d_, {width(), height()});
        resize(s.Width, s.Height);
    } else if (top) {
        resize(width(), savedSize_);
    } else {
        resize(savedSize_, height());
    }
    relayout();
    // Sent on collapsing as well as expanding, so a slot has to ask for the state.
    emit OnExpand();
}

void TFloatingWindow::SetBackRefresh(bool on) {
    backRefresh_ = on;
    setAutoFillBackground(on);
}

void TFloatingWindow::SetShowButtons(bool on) {
    if (on == showButtons_) return;
    showButtons_ = on;
    // Clears the highlight so that a button does not come back green when the buttons are shown
    // again.
    if (!on) setHover(false, false);
    update();
}

void TFloatingWindow::SetTitleBarPosition(TTitleBarPosition position) {
    if (position == position_) return;
    position_ = position;
    const PixelSize minimum = kavro::floating::MinimumPanelSize(position_, ctl3d_);
    setMinimumSize(minimum.Width, minimum.Height);
    // For whole pixels this is the larger of height() and TitleBarSwitchHeight: one pixel short is
    // raised, an equal height stays.
    const int h = height() <= kavro::floating::TitleBarSwitchHeight - 1 ? kavro::floating::TitleBarSwitchHeight
                                                                        : height();
    const int w = std::max(width(), kavro::floating::TitleBarSwitchWidth);
    resize(w, h);
    relayout();
}

void TFloatingWindow::SetCtl3D(bool on) {
    if (on == ctl3d_) return;
    ctl3d_ = on;
    const PixelSize minimum = kavro::floating::MinimumPanelSize(position_, ctl3d_);
    setMinimumSize(minimum.Width, minimum.Height);
    relayout();
}

void TFloatingWindow::setVisible(bool visible) {
    QFrame::setVisible(visible);
    // Sent for each call with true, even when the panel is already visible. Hiding sends nothing
    // from here.
    if (visible) emit OnShow();
}

// The two captions are separate texts: the header caption belongs to the top title bar, the other
// one to the side bar.
const QString& TFloatingWindow::TitleBarText() const {
    return position_ == TTitleBarPosition::tbTop ? headerCaption_ : caption_;
}

Hit TFloatingWindow::HitAt(const QPoint& windowPos) const {
    const kavro::floating::PanelLayout l = layout();
    // HitTest takes client coordinates, so points above or left of the client are negative: with
    // Client.Top at 20, window y = 5 becomes -15.
    return kavro::floating::HitTest(position_, sizeable_, l, {width(), height()}, windowPos.x() - l.Client.Left,
                                    windowPos.y() - l.Client.Top);
}

void TFloatingWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const kavro::floating::PanelLayout l = layout();
    const QPalette& pal = palette();
    const int w = width();
    const int h = height();

    // Frame.
    auto edge = [&](int inset, const QColor& topLeft, const QColor& bottomRight) {
        // The last pixel inside the inset: a width of 185 and inset 1 put the right line at x =
        // 183.
        const int r = w - 1 - inset;
        const int b = h - 1 - inset;
        p.setPen(topLeft);
        p.drawLine(inset, inset, r, inset);
        p.drawLine(inset, inset, inset, b);
        // Drawn second, so this colour wins in the top right and bottom left corners, which both
        // pairs of lines share.
        p.setPen(bottomRight);
        p.drawLine(inset, b, r, b);
        p.drawLine(r, inset, r, b);
    };
    if (ctl3d_) {
        edge(0, pal.color(QPalette::Button), pal.color(QPalette::Shadow));
        edge(1, pal.color(QPalette::Light), pal.color(QPalette::Dark));
    } else {
        edge(0, pal.color(QPalette::Shadow), pal.color(QPalette::Shadow));
    }

    // Title bar.
    const QColor background = active_ ? pal.color(QPalette::Highlight) : pal.color(QPalette::Dark);
    const QColor text = active_ ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::Light);
    p.fillRect(toQRect(l.Title), background);
    p.setPen(text);
    p.setFont(font());
    if (position_ == TTitleBarPosition::tbTop) {
        const QRect r = toQRect(l.Text);
        if (r.width() > 0)
            p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                       fontMetrics().elidedText(TitleBarText(), Qt::ElideRight, r.width()));
    } else if (l.TextLength > 0) {
        p.save();
        // Turned by -90 degrees, the text runs up the screen: x grows upwards and y to the right.
        // TextStart is therefore the lower left corner of the text area.
        p.translate(l.TextStart.X, l.TextStart.Y);
        p.rotate(-90);
        p.drawText(QRect(0, 0, l.TextLength, l.TextBreadth), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   fontMetrics().elidedText(TitleBarText(), Qt::ElideRight, l.TextLength));
        p.restore();
    }
    if (showButtons_) {
        p.fillRect(toQRect(kavro::floating::CloseGlyph(l.Close)), closeHover_ ? QColor(HoverGreen) : text);
        QPolygon triangle;
        for (const PixelPoint& v : kavro::floating::ExpandGlyph(position_, expanded_, l.Expand))
            triangle << QPoint(v.X, v.Y);
        const QColor glyph = expandHover_ ? QColor(HoverGreen) : text;
        p.setPen(glyph);
        p.setBrush(glyph);
        p.drawPolygon(triangle);
    }

    // Client area in the panel's colour; the controls draw themselves.
    p.fillRect(toQRect(l.Client), pal.color(QPalette::Window));
}

void TFloatingWindow::resizeEvent(QResizeEvent* e) {
    QFrame::resizeEvent(e);
    relayout();
}

// Any button focuses and raises the panel, but only the left one goes on to the title bar and the
// edges. Close and expand act on the press, not on the release.
void TFloatingWindow::mousePressEvent(QMouseEvent* e) {
    const QPoint pos = e->position().toPoint();
    if (focusPolicy() & Qt::ClickFocus) setFocus(Qt::MouseFocusReason);
    raise();
    e->accept();
    if (e->button() != Qt::LeftButton) return;
    const Hit hit = HitAt(pos);
    if (hit == Hit::Close) {
        closeByButton();
        return;
    }
    if (hit == Hit::Expand) {
        SetExpanded(!expanded_);
        return;
    }
    if (hit == Hit::Caption || kavro::floating::IsSizingHit(hit)) {
        dragging_ = true;
        dragHit_ = hit;
        // Kept in the parent's coordinates, or the screen's without a parent, because the panel's
        // own coordinates shift under the pointer as it moves.
        pressedInParent_ = parentWidget() ? mapToParent(pos) : mapToGlobal(pos);
        startGeometry_ = geometry();
    }
}

void TFloatingWindow::mouseMoveEvent(QMouseEvent* e) {
    const QPoint pos = e->position().toPoint();
    e->accept();
    if (dragging_) {
        QWidget* parent = parentWidget();
        const QPoint now = parent ? mapToParent(pos) : mapToGlobal(pos);
        if (dragHit_ == Hit::Caption) {
            const PixelSize area = parent ? PixelSize{parent->width(), parent->height()} : PixelSize{};
            // Each move starts again from the geometry at the press, so errors do not add up:
            // pressed at x = 100 and now at 130, the shift is 30 whatever came between.
            const PixelPoint to =
                kavro::floating::MovedPosition({startGeometry_.x(), startGeometry_.y()},
                                               {pressedInParent_.x(), pressedInParent_.y()}, {now.x(), now.y()}, area);
            move(to.X, to.Y);
        } else {
            const PixelRect r = kavro::floating::ResizedRect(toPixelRect(startGeometry_), dragHit_,
                                                            now.x() - pressedInParent_.x(),
                                                            now.y() - pressedInParent_.y(),
                                                            {minimumWidth(), minimumHeight()});
            setGeometry(toQRect(r));
        }
        return;
    }
    const Hit hit = HitAt(pos);
    const kavro::floating::PanelLayout l = layout();
    const int x = pos.x() - l.Client.Left;
    const int y = pos.y() - l.Client.Top;
    if (hit == Hit::Client) {
        setHover(false, false);
    } else {
        const bool close = l.CloseClient.Contains(x, y);
        // At most one of the two buttons lights up; close wins if both areas contain the point.
        setHover(close, !close && l.ExpandClient.Contains(x, y));
    }
    updateCursor(hit);
}

void TFloatingWindow::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) dragging_ = false;
    e->accept();
}

void TFloatingWindow::mouseDoubleClickEvent(QMouseEvent* e) {
    // No maximising or restoring: the second click of a double click does
    // nothing with the left button.
    if (e->button() == Qt::LeftButton) {
        // A fast double click on the expand button therefore toggles the panel once, not twice.
        e->accept();
        return;
    }
    mousePressEvent(e);
}

void TFloatingWindow::leaveEvent(QEvent* e) {
    setHover(false, false);
    unsetCursor();
    QFrame::leaveEvent(e);
}

bool TFloatingWindow::eventFilter(QObject* watched, QEvent* e) {
    if (watched == client_) {
        switch (e->type()) {
        case QEvent::Enter:
        case QEvent::MouseMove:
            // The pointer has left the title bar for the client, so neither button may stay lit.
            setHover(false, false);
            break;
        case QEvent::MouseButtonPress:
            raise();
            break;
        default:
            break;
        }
    }
    // The event is only observed, not consumed: the client still gets it.
    return QFrame::eventFilter(watched, e);
}

void TFloatingWindow::setHover(bool close, bool expand) {
    // Called on every mouse move, so it repaints only on a real change.
    if (close == closeHover_ && expand == expandHover_) return;
    closeHover_ = close;
    expandHover_ = expand;
    update();
}

void TFloatingWindow::updateCursor(Hit hit) {
    switch (hit) {
    case Hit::Left:
    case Hit::Right:
        setCursor(Qt::SizeHorCursor);
        break;
    case Hit::Top:
    case Hit::Bottom:
        setCursor(Qt::SizeVerCursor);
        break;
    case Hit::TopLeft:
    case Hit::BottomRight:
        setCursor(Qt::SizeFDiagCursor);
        break;
    case Hit::TopRight:
    case Hit::BottomLeft:
        setCursor(Qt::SizeBDiagCursor);
        break;
    // The caption, the buttons and the client area get the inherited cursor back.
    default:
        unsetCursor();
        break;
    }
}

void TFloatingWindow::focusChanged(QWidget* now) {
    // Focus in any child counts as active. A null `now`, as when the application loses the focus,
    // makes the panel inactive.
    const bool active = now && (now == this || isAncestorOf(now));
    if (active == active_) return;
    active_ = active;
    if (active) raise();
    update();
}

void TFloatingWindow::closeByButton() {
    hide();
    // Otherwise the close button could still be green when the panel is shown again.
    closeHover_ = false;
    update();
    // Sent once the panel is hidden, and for the close button alone: a plain hide() does not send
    // it.
    emit OnHide();
}
