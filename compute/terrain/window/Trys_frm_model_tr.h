#pragma once
// "Rysunek": the triangle model being built, in plan, shown modally before
// it is written. Edges in the colour of their kind (breakline red, outer
// blue), vertices as small squares, optionally numbered; a click flips or
// releases an edge, or draws a breakline from vertex to vertex. The logic is
// TinDrawing's.
#include <QDialog>

#include "compute/terrain/tindrawing.h"

class QAction;
class QWidget;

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

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    kavro::terrain::TinDrawing drawing_;
    QWidget* canvas_ = nullptr;
};
