#pragma once
// "Rysunek": the triangle model being built, in plan, shown modally before
// it is written. Edges in the colour of their kind (breakline red, outer
// blue), vertices as small squares, optionally numbered; a click flips or
// releases an edge, or draws a breakline from vertex to vertex. The logic is
// TinDrawing's.
#include <QDialog>

#include "compute/terrain/tindrawing.h"
#include "core/services/sketch/sketch.h"

class QAction;
class QPainter;
class QSlider;
class QWidget;

// The model drawn into `r`: a white field in a black frame, the edges in the
// colours of their kind, the vertices, their numbers when shown, and the
// connection being drawn; `unit` device pixels to a screen pixel.
void DrawTinModel(QPainter& p, const kavro::terrain::TinDrawing& d, const kavro::terrain::ScreenRect& r, int unit = 1);

class Trys_frm_model_tr : public QDialog {
    Q_OBJECT
public:
    Trys_frm_model_tr(kavro::terrain::TinBuilder& model, QWidget* parent = nullptr);

    kavro::terrain::TinDrawing& Drawing() { return drawing_; }
    QWidget* Canvas() const { return canvas_; }
    kavro::terrain::ScreenRect CanvasRect() const;

    QAction* SpeedButton1 = nullptr;  // "Numery punktów"
    QAction* SpeedButton4 = nullptr;  // "Pokaż całość"
    QAction* unzoombtn = nullptr;     // "Pomniejsz"
    QAction* zoombtn = nullptr;       // "Powiększ"
    QAction* wyborbtn = nullptr;      // selection
    QAction* liniabtn = nullptr;      // "Wstaw połączenie"
    QAction* optymbtn = nullptr;      // "Odśwież model"
    QAction* exit_btn = nullptr;      // "Koniec"
    QAction* SpeedButton2 = nullptr;  // "Drukowanie rysunku"
    QSlider* TrackBar1 = nullptr;     // the flip factor x 100 (hidden)

    // "Drukowanie rysunku": the sketch print dialog, then the drawing over
    // the printable page. False when not confirmed or not printed.
    bool Print();

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    kavro::terrain::TinDrawing drawing_;
    QWidget* canvas_ = nullptr;
    kavro::sketch::SketchPrintOptions printOptions_;
};
