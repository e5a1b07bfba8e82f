#pragma once
// The polar computation window "Obliczenia biegunowe": the control grid
// (station and reference points) with the misclosure or length label, the
// points grid of the mode, the mode buttons, renumbering and drawing into the
// map, on the computation window frame.
#include <QWidget>
#include <functional>
#include <memory>

#include "compute/basic/polarframe.h"

class QAction;
class QGroupBox;
class QLabel;
class QTableView;
class Tobliczfrm;

namespace kavro::polar {
struct RenumberRequest {
    long long first = 1;
    long long step = 1;
    std::string prefix, suffix;
};
}  // namespace kavro::polar

class Tbiegfrm : public QWidget {
    Q_OBJECT
public:
    explicit Tbiegfrm(kavro::calc::CalcEnvironment env, QWidget* parent = nullptr);
    ~Tbiegfrm() override;

    kavro::polar::PolarFrame& Controller() { return *controller_; }
    Tobliczfrm& Frame() const { return *frame_; }

    // The mode buttons' handlers.
    void biegbtnClick();
    void wspbtnClick();
    // SpeedButton3 "Przenumerowanie pikiet".
    void SpeedButton3Click();
    // SpeedButton2 "Przenieś rysunek na mapę".
    void SpeedButton2Click();
    // Redraws grids and labels after the rows changed.
    void Refresh();

    // The renumbering dialog; false when cancelled. Tests replace it.
    std::function<bool(kavro::polar::RenumberRequest&)> AskRenumber;

    QTableView* tabela = nullptr;   // points
    QTableView* tabela2 = nullptr;  // station and references
    QGroupBox* gb = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;  // misclosure (mode 1)
    QLabel* Label3 = nullptr;  // station to reference length (mode 0)
    QAction* biegbtn = nullptr;
    QAction* wspbtn = nullptr;
    QAction* SpeedButton3 = nullptr;
    QAction* SpeedButton2 = nullptr;
    QAction* DrukujH = nullptr;

private:
    void applyMode();
    void pageChanged(int page);

    std::unique_ptr<kavro::polar::PolarFrame> controller_;
    Tobliczfrm* frame_ = nullptr;
};
