#pragma once
// Podglad_p: the overview panel over the map image. Shows the overview's
// picture stretched over itself and hands the mouse to it; the button
// podglad_ods ("Odswież podgląd") draws the picture again.
#include <QWidget>

class QToolButton;

namespace kavro::mapwindow {

class Overview;

class OverviewPanel : public QWidget {
    Q_OBJECT
public:
    OverviewPanel(Overview& overview, QWidget* parent);
    QToolButton* RefreshButton() const { return refresh_; }
    // Sized and placed at the bottom right of a map area of w x h pixels.
    void PlaceIn(int w, int h);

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

}  // namespace kavro::mapwindow
