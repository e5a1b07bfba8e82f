/*
 * Shows balloons as frameless Qt windows and supplies them to the vector tools through a factory.
 * ShowAt fills the labels, has LayoutBalloon compute all places from their measured sizes, then
 * positions the labels and the window. One outline, built by Shape from the stored layout, serves
 * both as the window's mask and as the border that is painted. The widget deletes itself when
 * closed, so the adapter behind the factory holds it through a guarded pointer and tests that
 * before use.
 */
#include "rastereditor/vector/window/balloonwindow.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

namespace kavro::rvector {

namespace balloonwindow_detail {

QPainterPath Shape(const BalloonLayout& l) {
    QPainterPath body;
    body.addRoundedRect(QRectF(l.body.left, l.body.top, l.body.width, l.body.height), 7, 7);
    if (!l.hasArrow) return body;
    QPainterPath arrow;
    arrow.moveTo(l.arrow[0].x, l.arrow[0].y);
    arrow.lineTo(l.arrow[1].x, l.arrow[1].y);
    arrow.lineTo(l.arrow[2].x, l.arrow[2].y);
    arrow.closeSubpath();
    // Uniting the two paths gives one outline, without a border line where the arrow meets the
    // body.
    return body.united(arrow);
}

class QtBalloon : public TSGBalloonWindow {
public:
    QtBalloon() : w_(new TSGBalloon) {}
    ~QtBalloon() override {
        // The balloon may have closed and deleted itself already; the guarded pointer is null
        // then.
        if (w_) delete w_.data();
    }
    void ShowAt(int x, int y, bool showArrow, TSGBalloonPosition pos, int duration, TSGBalloonType type,
                const std::string& text, const std::string& title) override {
        if (w_)
            w_->ShowAt(x, y, showArrow, pos, duration, type, QString::fromStdString(text),
                       QString::fromStdString(title));
    }
    bool Alive() const override { return !w_.isNull(); }
    const BalloonLayout& Layout() const override {
        // The method returns a reference, so the empty layout for a vanished balloon must outlive
        // the call.
        static const BalloonLayout none;
        return w_ ? w_->Layout() : none;
    }

private:
    QPointer<TSGBalloon> w_;
};

}  // namespace balloonwindow_detail

using namespace balloonwindow_detail;

TSGBalloon::TSGBalloon()
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::WindowDoesNotAcceptFocus) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Closing, by the timer or otherwise, destroys the widget, so holders need a QPointer rather
    // than a plain one.
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::NoFocus);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::ToolTipBase);
    setForegroundRole(QPalette::ToolTipText);
    title_ = new QLabel(this);
    title_->setObjectName("TitleLabel");
    QFont bold = font();
    bold.setBold(true);
    title_->setFont(bold);
    text_ = new QLabel(this);
    text_->setObjectName("TextLabel");
    // A QLabel guesses the format by default, and text that looks like markup would be rendered as
    // such instead of shown as typed.
    text_->setTextFormat(Qt::PlainText);
    title_->setTextFormat(Qt::PlainText);
    icon_ = new QLabel(this);
    icon_->setObjectName("IconImage");
    icon_->setAttribute(Qt::WA_TranslucentBackground);
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] { close(); });
}

QPixmap TSGBalloon::Icon(TSGBalloonType type) {
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // A type that is neither error nor warning gets the blue information icon.
    const QColor fill = type == TSGBalloonType::blnError     ? QColor(200, 30, 30)
                        : type == TSGBalloonType::blnWarning ? QColor(240, 200, 0)
                                                             : QColor(30, 80, 200);
    p.setPen(Qt::black);
    p.setBrush(fill);
    if (type == TSGBalloonType::blnWarning) {
        p.drawPolygon(QPolygonF({QPointF(8, 1), QPointF(15, 15), QPointF(1, 15)}));
        p.fillRect(QRectF(7, 5, 2, 6), Qt::black);
        p.fillRect(QRectF(7, 12, 2, 2), Qt::black);
    } else {
        p.drawEllipse(QRectF(0.5, 0.5, 15, 15));
        p.setPen(QPen(Qt::white, 2));
        if (type == TSGBalloonType::blnError) {
            p.drawLine(QPointF(5, 5), QPointF(11, 11));
            p.drawLine(QPointF(11, 5), QPointF(5, 11));
        } else {
            p.drawPoint(QPointF(8, 4));
            p.drawLine(QPointF(8, 7), QPointF(8, 12));
        }
    }
    return pm;
}

void TSGBalloon::ShowAt(int x, int y, bool showArrow, TSGBalloonPosition pos, int duration, TSGBalloonType type,
                        const QString& text, const QString& title) {
    title_->setText(title);
    text_->setText(QString(text).replace("\r\n", "\n"));
    // The labels must take their new sizes before LayoutBalloon reads them; otherwise the balloon
    // would be laid out for the previous texts.
    title_->adjustSize();
    text_->adjustSize();
    icon_->setPixmap(Icon(type));
    icon_->adjustSize();
    // Used only when Qt reports no primary screen.
    QSize screen(1366, 768);
    if (const QScreen* s = QGuiApplication::primaryScreen()) screen = s->geometry().size();
    layout_ = LayoutBalloon(x, y, pos, showArrow, title_->width(), title_->height(), text_->width(), text_->height(),
                            screen.width(), screen.height());
    title_->move(layout_.title.x, layout_.title.y);
    icon_->move(layout_.icon.x, layout_.icon.y);
    text_->move(layout_.text.x, layout_.text.y);
    setGeometry(layout_.window.left, layout_.window.top, layout_.window.width, layout_.window.height);
    // Cuts the window to body and arrow, so the corners and the space beside the arrow do not
    // belong to it. It must follow the new layout, since the mask does not change by itself.
    setMask(QRegion(Shape(layout_).toFillPolygon().toPolygon()));
    show();
    raise();
    // A balloon shown again must not be closed by the countdown of its earlier showing. The
    // duration is in seconds, 5 giving 5000 milliseconds; with 0 or less no countdown starts and
    // the balloon stays until it is closed.
    timer_.stop();
    if (duration > 0) {
        timer_.setInterval(duration * 1000);
        timer_.start();
    }
}

// Draws just the border: the painter has no brush, and the auto-filled background already gives
// the tooltip colour.
void TSGBalloon::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(Qt::black);
    p.drawPath(Shape(layout_));
}

void TSGBalloon::changeEvent(QEvent* e) {
    // Takes back a minimizing of the balloon. The change made here raises another state event, but
    // that one no longer has the minimized flag, so the calls do not go on.
    if (e->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMinimized))
        setWindowState(windowState() & ~Qt::WindowMinimized);
    QWidget::changeEvent(e);
}

void InstallBalloonWindows() {
    // Each call of the factory makes a new widget, so it may run only while a QApplication exists.
    SetBalloonWindowFactory([] { return std::make_unique<QtBalloon>(); });
}

}  // namespace kavro::rvector
