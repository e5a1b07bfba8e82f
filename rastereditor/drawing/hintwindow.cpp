/*
 * Replaces Qt's tool tips with one shared window that is measured, placed and painted here. An
 * application-wide event filter catches the tool tip request, finds the widget whose tip applies,
 * has the window size itself for the text and then shows it. The filter remembers that widget, so
 * that leaving it hides the hint, and a timer hides it otherwise. Measuring and painting must use
 * the same font and margins, or the text would wrap differently from its measured size.
 */
#include "rastereditor/drawing/hintwindow.h"

#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QPainter>
#include <QScreen>

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/gdi/fontmap.h"

namespace kavro::rdraw {

namespace hintwindow_detail {

// The information icon: '.' transparent, '#' its rim, 'o' its face, 'w' the letter.
constexpr std::string_view kInfoPicture[] = {
    "................",
    "....#####.......",
    "..##ooooo##.....",
    ".#ooooooooo#....",
    ".#oooowoooo#....",
    "#oooooooooo#....",
    "#ooooowwoooo#...",
    "#oooooowoooo#...",
    "#oooooowoooo#...",
    "#oooooowoooo#...",
    ".#ooooowwooo#...",
    ".#oooooooo#.....",
    "..##ooooo##.....",
    "....#####.......",
    "................",
    "................",
};

QImage makeInfoIcon() {
    const int n = static_cast<int>(std::size(kInfoPicture));
    QImage img(16, n, QImage::Format_RGB32);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < 16; ++x) {
            // The loop reads 16 columns from each row, so every row of the picture must be 16
            // characters long.
            const char c = kInfoPicture[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
            const QRgb v = c == '#' ? qRgb(0x00, 0x00, 0x80) : c == 'o' ? qRgb(0x20, 0x60, 0xE0)
                         : c == 'w' ? qRgb(0xFF, 0xFF, 0xFF) : qRgb(0xFF, 0x00, 0xFF);
            img.setPixel(x, y, v);
        }
    return img;
}

// The icon with its transparent colour cleared.
QImage transparentIcon() {
    const QImage& icon = TSGGraphicHintWindow::InfoIcon();
    QImage out = icon.convertToFormat(QImage::Format_ARGB32);
    // The bottom-left pixel defines the transparent colour, so that corner of the picture has to
    // stay '.'. Both images hold opaque pixels at this point, so the comparison matches on alpha
    // too.
    const QRgb clear = icon.pixel(0, icon.height() - 1);
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x)
            if (out.pixel(x, y) == clear) out.setPixel(x, y, 0);
    return out;
}

}  // namespace hintwindow_detail

// The left and top corrections come last, so a hint larger than the desktop keeps its top-left
// corner visible. On a desktop 1920 wide starting at 0, a 200 wide hint at 1800 moves to 1720.
QRect PlaceHintRect(const QRect& rect, const QRect& desktop) {
    QRect r = rect;
    if (r.x() + r.width() > desktop.x() + desktop.width()) r.moveLeft(desktop.x() + desktop.width() - r.width());
    if (r.y() + r.height() > desktop.y() + desktop.height()) r.moveTop(desktop.y() + desktop.height() - r.height());
    if (r.x() < desktop.x()) r.moveLeft(desktop.x());
    if (r.y() < desktop.y()) r.moveTop(desktop.y());
    return r;
}

TSGGraphicHintWindow::TSGGraphicHintWindow(QWidget* parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                          Qt::WindowDoesNotAcceptFocus) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Keeps the hint from taking mouse events meant for the widgets beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    QFont f(QString::fromStdString(gdi::drawingFamily("Arial")));
    f.setPointSize(8);
    f.setBold(true);
    setFont(f);
}

const QImage& TSGGraphicHintWindow::InfoIcon() {
    static const QImage icon = hintwindow_detail::makeInfoIcon();
    return icon;
}

QRect TSGGraphicHintWindow::CalcHintRect(const QString& hint, const QPoint& at) const {
    const QFontMetrics fm(font());
    // Wraps at 300 pixels; the height of 0 is no limit, since the returned rectangle grows with
    // the text.
    QRect text = fm.boundingRect(QRect(0, 0, 300, 0), Qt::AlignLeft | Qt::TextWordWrap, hint);
    return QRect(at, QSize(text.width() + 6, text.height() + 2));
}

void TSGGraphicHintWindow::ActivateHint(const QRect& rect, const QString& hint) {
    caption_ = hint;
    // The extra 20 pixels of width are the icon's 16 plus the gap of 4 that paintEvent leaves.
    // Text 100 wide measures 106, the window becomes 126, and 106 remain for the text.
    QRect r(rect.topLeft(), QSize(rect.width() + 20, rect.height() + 14));
    QScreen* screen = QGuiApplication::screenAt(rect.topLeft());
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (screen) r = PlaceHintRect(r, screen->geometry());
    setGeometry(r);
    show();
    raise();
    // If the window is already visible, show() does nothing, so the new caption needs this repaint
    // request.
    update();
}

void TSGGraphicHintWindow::paintEvent(QPaintEvent*) {
    static const QImage icon = hintwindow_detail::transparentIcon();
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.setPen(QColor(0x80, 0x80, 0x80));
    p.setBrush(QColor(0xC0, 0xC0, 0xC0));
    // Columns 0 .. icon width, its bottom edge below the window.
    p.drawRect(0, 0, icon.width(), height());
    p.drawImage(2, (height() - icon.height()) / 2, icon);
    p.setPen(Qt::black);
    p.setBrush(Qt::NoBrush);
    p.setFont(font());
    const int x = icon.width() + 4;
    p.drawText(QRect(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, caption_);
}

GraphicHintFilter::GraphicHintFilter(QObject* parent) : QObject(parent), window_(new TSGGraphicHintWindow) {
    hideTimer_.setSingleShot(true);
    connect(&hideTimer_, &QTimer::timeout, this, &GraphicHintFilter::hideHint);
}

// The window is created without a parent, so the filter has to delete it.
GraphicHintFilter::~GraphicHintFilter() { delete window_; }

void GraphicHintFilter::hideHint() {
    hideTimer_.stop();
    owner_ = nullptr;
    window_->hide();
}

bool GraphicHintFilter::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::ToolTip: {
        auto* widget = qobject_cast<QWidget*>(watched);
        // The hint window must not raise a hint about itself.
        if (!widget || widget == window_) break;
        // The first widget up the chain that has a tip, as tool tips go.
        QWidget* owner = widget;
        while (owner && owner->toolTip().isEmpty() && !owner->isWindow()) owner = owner->parentWidget();
        if (!owner || owner->toolTip().isEmpty()) {
            // No tip applies here, so an older hint goes away and the event continues to the
            // widget.
            hideHint();
            return false;
        }
        const auto* help = static_cast<QHelpEvent*>(event);
        owner_ = owner;
        const QString tip = owner->toolTip();
        window_->ActivateHint(window_->CalcHintRect(tip, help->globalPos() + QPoint(0, 20)), tip);
        // Starting a running timer restarts it, so each new hint gets the full pause. Returning
        // true then stops Qt from showing its own tip as well.
        hideTimer_.start(kHidePauseMs);
        return true;
    }
    case QEvent::Leave:
        // Only the widget that supplied the tip counts; leaving a child inside it keeps the hint.
        // owner_ turns null by itself if that widget is destroyed.
        if (owner_ && watched == owner_.data()) hideHint();
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::Wheel:
    case QEvent::WindowDeactivate:
        // These events only hide the hint; they go on to their receiver because the function
        // returns false.
        if (window_->isVisible()) hideHint();
        break;
    default: break;
    }
    return false;
}

GraphicHintFilter* InstallGraphicHints(QApplication* app) {
    if (!app) return nullptr;
    // A second call finds the filter among the application's direct children, which avoids two
    // filters handling the same events.
    if (auto* existing = app->findChild<GraphicHintFilter*>(QString(), Qt::FindDirectChildrenOnly)) return existing;
    auto* filter = new GraphicHintFilter(app);
    app->installEventFilter(filter);
    return filter;
}

}  // namespace kavro::rdraw
