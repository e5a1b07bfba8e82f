#pragma once
// "Model 3d": the software 3-D view of terrain model files, with the turn,
// tilt, zoom and centre buttons, a spin, the wire and working-area switches,
// spot-height labels and printing. The drawing is SoftView's.
#include <QWidget>
#include <memory>
#include <string>

#include "compute/terrain/view3d/modelset.h"
#include "compute/terrain/view3d/softview.h"

class QAction;
class QTimer;
class QPrinter;

class Trys_NMT : public QWidget {
    Q_OBJECT
public:
    static constexpr std::uint8_t ModuleKind = 26;

    // fileList: model file paths, one a line. Files that cannot be read are
    // reported and skipped.
    Trys_NMT(const std::string& fileList, int heightDecimals, bool blackWhitePrint, QWidget* parent = nullptr);
    ~Trys_NMT() override;

    kavro::terrain::view3d::SoftView& View() { return *view_; }
    kavro::terrain::view3d::ModelSet& Models() { return *set_; }
    const QImage& Image() const { return im_; }
    // Prints on the printer; the screen view is left as it was.
    void PrintTo(QPrinter& printer);
    void Redraw();

    QAction* sbzoom = nullptr;
    QAction* sbunzoom = nullptr;
    QAction* sbcenter = nullptr;
    QAction* SB_druk = nullptr;
    QAction* sb_t_m = nullptr;
    QAction* sb_b_o = nullptr;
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
    QAction* koniecbtn = nullptr;
    QWidget* im = nullptr;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void mouse(QEvent* e);

    std::unique_ptr<kavro::terrain::view3d::ModelSet> set_;
    std::unique_ptr<kavro::terrain::view3d::SoftView> view_;
    QImage im_;
    QTimer* Timer1 = nullptr;
    int mode_ = 0;
    bool dragging_ = false;
    QPoint start_, end_;
    bool blackWhite_ = false;
};
