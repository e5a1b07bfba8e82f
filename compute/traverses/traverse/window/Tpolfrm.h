#pragma once
// The traverse window "Ciągi poligonowe": the tie grid (P1, P2, K1, K2) with
// the compute button beside it, the rows grid with stations and sides on
// alternate rows, the kind and misclosure panels, the builder from
// tachymetry stations and the export, on the computation window frame. The
// rows grid takes rows dragged from a tachymetry window.
#include <QWidget>
#include <functional>
#include <memory>

#include "compute/traverses/traverse/window/traverseframe.h"

class QAction;
class QLabel;
class QTableView;
class QToolButton;
class Tobliczfrm;

class Tpolfrm : public QWidget {
    Q_OBJECT
public:
    explicit Tpolfrm(kavro::calc::CalcEnvironment env, QWidget* parent = nullptr);
    ~Tpolfrm() override;

    kavro::traverse::TraverseFrame& Controller() { return *controller_; }
    Tobliczfrm& Frame() const { return *frame_; }

    // Reads a task named by the project tree.
    void OpenTask(const std::string& path);
    // The work table of the options changed.
    void AttachPointTables();
    // Redraws grids and panels after the rows changed.
    void Refresh();

    // The builder and the export; tests may replace them.
    std::function<void()> ShowBuilder;
    std::function<void()> ShowExport;

    QTableView* tabela = nullptr;   // ties
    QTableView* tabela2 = nullptr;  // stations and sides
    QToolButton* BitBtn1 = nullptr;
    QLabel* Panelciag = nullptr;
    QLabel* panelfkmax = nullptr;
    QLabel* panelfk = nullptr;
    QLabel* Panelsuma = nullptr;
    QLabel* Panelfx = nullptr;
    QLabel* Panelfy = nullptr;
    QLabel* panelfl = nullptr;
    QLabel* panelflmax = nullptr;
    QAction* SpeedButton1 = nullptr;  // "Stwórz ciąg z zadań tachimetrycznych"
    QAction* SpeedButton2 = nullptr;  // export
    QAction* TransferAction = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void moveToNextCell(QTableView* grid, bool back);
    std::unique_ptr<kavro::traverse::TraverseFrame> controller_;
    Tobliczfrm* frame_ = nullptr;
    QWidget* rowsViewport_ = nullptr;  // takes the drops
};
