#pragma once
// Podglad_p: the overview's floating window over the map image, headed
// "Podgląd": its title bar moves it, its buttons fold it to the title bar
// and close it. Its picture im_p shows the overview's picture stretched over
// itself and hands the mouse to it; the button podglad_ods ("Odswież
// podgląd") draws the picture again.
#include <QWidget>

#include "shell/dialogs/TFloatingWindow.h"

class QToolButton;

namespace kavro::mapwindow {

class Overview;

// im_p: the picture, the whole client area of the window.
class OverviewPicture : public QWidget {
    Q_OBJECT
public:
    OverviewPicture(Overview& overview, QWidget* parent);
    QToolButton* RefreshButton() const { return refresh_; }

signals:
    // The main view moved or zoomed from the overview.
    void viewChanged();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    Overview& overview_;
    QToolButton* refresh_ = nullptr;
};

class OverviewPanel : public TFloatingWindow {
    Q_OBJECT
public:
    OverviewPanel(Overview& overview, QWidget* parent);
    OverviewPicture* Picture() const { return picture_; }
    QToolButton* RefreshButton() const { return picture_->RefreshButton(); }
    // Sized and placed at the bottom right of a map area of w x h pixels.
    void PlaceIn(int w, int h);

signals:
    // The main view moved or zoomed from the overview.
    void viewChanged();

private:
    OverviewPicture* picture_ = nullptr;
};

}  // namespace kavro::mapwindow
