#pragma once
// "Transformacja mapy": the adjustment grid of a map's transformation, the
// Helmert and affine buttons, the fit shown, and "&Transformuj". A thin
// window over MapTransformController.
#include <QDialog>
#include <memory>

#include "compute/transform/maptransformcontroller.h"

class QTabWidget;
class QTableWidget;
class QToolButton;
class QPushButton;
class QWidget;

class Tfrmtransf : public QDialog {
    Q_OBJECT
public:
    Tfrmtransf(QWidget* owner, Ttabele& table, bool rotateTexts);
    ~Tfrmtransf() override;

    // Shows the dialog modally for the map's table.
    static void CreateForTable(QWidget* owner, Ttabele& table, bool rotateTexts);

    kavro::transform::MapTransformController& Controller() { return *controller_; }
    // Puts the rows into the grid again.
    void Repaint();

    QTabWidget* PageControl1 = nullptr;
    QTableWidget* tabela = nullptr;
    QWidget* Panel1 = nullptr;
    QToolButton* helmertabtn = nullptr;
    QToolButton* afinicznabtn = nullptr;
    QToolButton* SpeedButton1 = nullptr;  // "Pokaż współ. transformacji"
    QToolButton* SpeedButton4 = nullptr;  // "Nowe dane"
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;

private:
    void cellChanged(int row, int column);
    void repaintRow(int row);

    std::unique_ptr<kavro::transform::MapTransformController> controller_;
    int decimals_ = 2;
    bool painting_ = false;
};
