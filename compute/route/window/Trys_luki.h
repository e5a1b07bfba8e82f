#pragma once
// "Model Drogi": the road of the route window as a 3-D model on the software
// view, with the turn, tilt, zoom, centre, Z-scale, eye-distance, drawing
// mode, label, drive and print buttons. It keeps its own copy of the
// intermediate points, so it goes on after the route window closed.
#include <QImage>
#include <array>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <vector>

#include "compute/route/roadmodel.h"

class QAction;
class QPrinter;
class QSlider;
class QTimer;
class QToolButton;

class Trys_luki : public QWidget {
    Q_OBJECT
public:
    static constexpr std::uint8_t ModuleKind = 26;

    Trys_luki(std::vector<kavro::route::RoutePoint> points, int heightDecimals, bool blackWhitePrint,
              QWidget* parent = nullptr);
    ~Trys_luki() override;

    kavro::route::RoadView& Road() { return *road_; }
    const QImage& Image() const { return im_; }
    void Redraw();
    // The model on the printer's page; the screen view stays as it was.
    void PrintTo(QPrinter& printer);

    QAction* sbzoom = nullptr;
    QAction* sbunzoom = nullptr;
    QAction* sbcenter = nullptr;
    QAction* SB_druk = nullptr;
    QAction* sb_t_m = nullptr;
    QAction* SB_Nr = nullptr;
    QAction* SB_h = nullptr;
    QAction* SpeedButton3 = nullptr;
    QAction* SpeedButton4 = nullptr;
    QAction* SpeedButton5 = nullptr;
    QAction* SpeedButton7 = nullptr;
    QAction* sbobrotl = nullptr;
    QAction* sbobrotp = nullptr;
    QAction* SpeedButton1 = nullptr;
    QAction* SpeedButton2 = nullptr;
    QAction* SpeedButton10 = nullptr;
    QAction* SpeedButton11 = nullptr;
    QAction* SpeedButton8 = nullptr;  // "W tył"
    QAction* SpeedButton9 = nullptr;  // "W przód"
    QAction* koniecbtn = nullptr;
    QSlider* ProgressBar1 = nullptr;
    QTimer* Timer1 = nullptr;
    QWidget* im = nullptr;
    // The turn, tilt, animation, Z-scale and eye-distance buttons: 276 pixels
    // wide in perspective (with the eye-distance buttons), 220 without.
    QWidget* RotationPanel = nullptr;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void mouse(QEvent* e);
    void drive(int p);
    void tick();
    void showEyeButtons(bool on);

    std::unique_ptr<kavro::route::RoadView> road_;
    QImage im_;
    int mode_ = 0;
    bool dragging_ = false;
    QPoint start_, end_;
    bool blackWhite_ = false;
    std::array<QToolButton*, 2> eyeButtons_{};
};
