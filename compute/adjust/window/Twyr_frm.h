#pragma once
// The network adjustment window "Wyrównanie ścisłe": six grids bound in place
// to the engine's tables (points, angles, directions, distances, heights,
// height differences), on the computation window frame, with the menus of
// the horizontal and the levelling network. The logic is AdjustFrame's.
#include <QWidget>
#include <memory>
#include <string>

#include "compute/adjust/window/adjustframe.h"

class QAction;
class QMenu;
class QTableView;
class QToolButton;
class Tlisttabele;
class Tobliczfrm;

namespace kavro::adjust {
class AdjustGridModel;
}

class Twyr_frm : public QWidget {
    Q_OBJECT
public:
    explicit Twyr_frm(kavro::calc::CalcEnvironment env, QWidget* parent = nullptr);
    ~Twyr_frm() override;

    kavro::adjust::AdjustFrame& Controller() { return *controller_; }
    Tobliczfrm& Frame() const { return *frame_; }

    // The project tree's entry: reads a .wyr task (empty: none).
    void OpenTask(const std::string& path);
    void AttachPointTables(Tlisttabele* list);
    // Grids, status and caption from the controller.
    void Refresh();
    bool CanClose();
    void CommitEdits();

    QTableView* Grid(int page) const { return grids_[page]; }

    QToolButton* SpeedButton4 = nullptr;  // "Sieć poz."
    QMenu* pop_poz = nullptr;
    QAction* Kontoladanych1 = nullptr;    // "Kontrola danych "
    QAction* Wyrwnanie1 = nullptr;        // "Wyrównanie sieci poziomej"
    QAction* Ocenadokadnociprojektusieci1 = nullptr;
    QToolButton* SpeedButton5 = nullptr;  // "Sieć niw."
    QMenu* niw_pop = nullptr;
    QAction* MenuItem1 = nullptr;  // "Kontrola danych "
    QAction* MenuItem2 = nullptr;  // "Wyrównanie sieci niwelacyjnej"
    QAction* MenuItem3 = nullptr;  // "Ocena dokładności projektu sieci"
    QAction* Przemieszczenia1 = nullptr;  // "Przemieszczenia"
    QToolButton* SpeedButton6 = nullptr;  // "Do tabeli"
    QMenu* do_tabeli_pop = nullptr;
    QAction* Siepozioma1 = nullptr;       // the adjusted coordinates
    QAction* Sieniwelacyjna1 = nullptr;   // the adjusted heights
    QAction* wpisz_m_btn = nullptr;       // "Wpisz błędy"
    QToolButton* SpeedButton8 = nullptr;  // "Import danych z zadań obliczeniowych"
    QMenu* pop_imp = nullptr;
    QAction* Importzcigwpoligonowych1 = nullptr;   // "Import z ciągów poligonowych"
    QAction* Importztachimetrii1 = nullptr;        // "Import z tachimetrii"
    QAction* Importzdziennikwktwibokw1 = nullptr;  // "Import z dzienników kątów i boków"
    QAction* SpeedButton7 = nullptr;  // "Kolejna iteracja"
    QAction* nawiazanie = nullptr;    // toolbar "Oznacz jako nawiązanie"
    QAction* naw1 = nullptr;          // menu "N&awiązanie" (F5)

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void import(int kind);
    void run(void (kavro::adjust::AdjustFrame::*command)());
    void pageChanged(int page);
    int currentRow(int page) const;
    // Refresh with each grid's cursor kept on its row and column.
    void refreshKeepingCursor();

    std::unique_ptr<kavro::adjust::AdjustFrame> controller_;
    Tobliczfrm* frame_ = nullptr;
    QTableView* grids_[kavro::adjust::kPages] = {};
    // The viewports that take tachymetry drops, as the event filter knows them.
    const QObject* dropViewports_[kavro::adjust::kPages] = {};
    kavro::adjust::AdjustGridModel* models_[kavro::adjust::kPages] = {};
};
