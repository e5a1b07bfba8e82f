#pragma once
// The plane-distance windows "Odległości od Płaszczyzny" on the computation
// window frame: Tstatki_v2 (one grid of marked plane points and measured
// points) and Tstatki (three plane points and the measured points). Their
// grids read and write the controller's rows in place.
#include <QWidget>
#include <memory>
#include <vector>

#include "compute/special/planeframe.h"

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QVBoxLayout;
class QLineEdit;
class QTableView;
class Tobliczfrm;

namespace kavro::special {
class PlaneGridModel;
}

class PlaneWindowBase : public QWidget {
    Q_OBJECT
public:
    Tobliczfrm& Frame() const { return *frame_; }
    bool CanClose();
    void OpenTask(const std::string& path);
    void Refresh();

    QComboBox* jednostka = nullptr;  // "Jednostka długości"
    QLabel* rysunek = nullptr;       // the sketch in the group "Rysunek"
    QMenu* etykiety = nullptr;       // the sketch's label popup
    QMenu* kolumny = nullptr;        // the report columns: switch and width of each group
    QAction* transm = nullptr;       // "Transmisje z rejestratorów"

protected:
    explicit PlaneWindowBase(QWidget* parent);
    ~PlaneWindowBase() override;
    // The frame and the common tools over the window's controller.
    void build(kavro::special::PlaneFrameBase& c);
    // A grid on the window's page over `model`, typed as the frame's grids.
    // After a typed number was found, the next move into one of the columns
    // `from` to `to` goes to the number column of the next row (the last
    // row: its own number).
    QTableView* addGrid(kavro::special::PlaneGridModel* model, QWidget* host, int numberColumn, int from, int to);
    std::vector<bool> fetched_;  // per grid
    virtual void afterRefresh() {}

    kavro::special::PlaneFrameBase* base_ = nullptr;
    Tobliczfrm* frame_ = nullptr;
    QWidget* page_ = nullptr;
    QVBoxLayout* left_ = nullptr;  // the grids' column
    void drawSketch();
    std::vector<QTableView*> grids_;
    std::vector<kavro::special::PlaneGridModel*> models_;
};

class Tstatki_v2 : public PlaneWindowBase {
    Q_OBJECT
public:
    explicit Tstatki_v2(kavro::calc::CalcEnvironment env, QWidget* parent = nullptr);
    ~Tstatki_v2() override;
    kavro::special::Statki2Controller& Controller() const { return *c_; }
    QTableView* tabela() const { return grids_.at(0); }

    QComboBox* wyniki = nullptr;  // measured / computed / differences
    QLineEdit* przyrostek = nullptr;

protected:
    void afterRefresh() override;

private:
    void showView();
    std::unique_ptr<kavro::special::Statki2Controller> c_;
};

class Tstatki : public PlaneWindowBase {
    Q_OBJECT
public:
    explicit Tstatki(kavro::calc::CalcEnvironment env, QWidget* parent = nullptr);
    ~Tstatki() override;
    kavro::special::StatkiController& Controller() const { return *c_; }
    QTableView* tabela1() const { return grids_.at(0); }
    QTableView* tabela2() const { return grids_.at(1); }

    QAction* odleglosci = nullptr;  // "[ ] Współrzędne / [v] Odległości"

protected:
    void afterRefresh() override;

private:
    std::unique_ptr<kavro::special::StatkiController> c_;
};
