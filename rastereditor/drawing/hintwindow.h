#pragma once
// The program's hint window: a tool tip with an information icon on a silver
// strip at its left, shown for the whole application by an event filter in
// place of the platform's tool tips.
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QTimer>
#include <QWidget>

class QApplication;
class QEvent;
class QPaintEvent;

namespace kavro::rdraw {

// Where a hint window of `rect` goes so that it stays on the desktop: pulled
// left and up when it would leave the right or bottom edge, pushed right and
// down when it would leave the left or top edge.
QRect PlaceHintRect(const QRect& rect, const QRect& desktop);

class TSGGraphicHintWindow : public QWidget {
    Q_OBJECT
public:
    explicit TSGGraphicHintWindow(QWidget* parent = nullptr);

    // The information icon; its bottom-left pixel's colour is transparent.
    static const QImage& InfoIcon();

    // The rectangle the hint's text takes with its top-left at `at`.
    QRect CalcHintRect(const QString& hint, const QPoint& at) const;
    // Shows the hint: the rectangle (global) is enlarged by 20 pixels in
    // width and 14 in height, kept on the desktop, shown on top without
    // taking the focus, and repainted.
    void ActivateHint(const QRect& rect, const QString& hint);
    QString caption() const { return caption_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString caption_;
};

// Shows the tool tip of the widget under the mouse in the one hint window
// and hides it when the mouse leaves that widget, a button or key is
// pressed, or after a pause.
class GraphicHintFilter : public QObject {
    Q_OBJECT
public:
    explicit GraphicHintFilter(QObject* parent = nullptr);
    ~GraphicHintFilter() override;
    TSGGraphicHintWindow* window() const { return window_; }
    static constexpr int kHidePauseMs = 10000;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void hideHint();
    TSGGraphicHintWindow* window_;
    QPointer<QWidget> owner_;
    QTimer hideTimer_;
};

// Installs the hint filter on the application, once; returns it (owned by
// the application).
GraphicHintFilter* InstallGraphicHints(QApplication* app);

}  // namespace kavro::rdraw
