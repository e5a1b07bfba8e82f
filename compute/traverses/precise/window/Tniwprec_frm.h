#pragma once
// The precise levelling window "Niwelacja precyzyjna": the grid of staff
// readings of both runs and both scales, the right - left panels, the line's
// results and the commands of one line, on the computation window frame. The
// logic is PreciseFrame's.
#include <QWidget>
#include <array>
#include <memory>
#include <string>

#include "compute/traverses/precise/window/preciseframe.h"

class QAction;
class QLabel;
class QMenu;
class QTableView;
class QToolButton;
class Tlisttabele;
class Tobliczfrm;

class Tniwprec_frm : public QWidget {
    Q_OBJECT
public:
    explicit Tniwprec_frm(kavro::calc::CalcEnvironment env, QWidget* parent = nullptr);
    ~Tniwprec_frm() override;

    kavro::precise::PreciseFrame& Controller() { return *controller_; }
    Tobliczfrm& Frame() const { return *frame_; }

    // The project tree's entry: reads the task named (empty: none).
    void OpenTask(const std::string& path);
    void AttachPointTables(Tlisttabele* list);
    // Grid, panels, check marks and caption from the controller.
    void Refresh();
    bool CanClose();
    // policz_lp of a grid row.
    void policz_lp(int row);
    // niw_param: the height options dialog on this line.
    void niw_paramClick();

    QTableView* tabela2 = nullptr;
    std::array<QLabel*, 4> RightLeft{};  // "I pomiar", "II pomiar", "pośr. I", "pośr. II"
    QLabel* LengthLabel = nullptr;       // "Długość ciągu:" / "Ilość stanowisk:"
    QLabel* LengthValue = nullptr;
    QLabel* Measured = nullptr;          // "Pomierzone:"
    QLabel* Theoretical = nullptr;       // "Teoretyczne:"

    QAction* niw_param = nullptr;        // "Przeliczenie i jednostki H "
    QToolButton* sp3 = nullptr;          // "Podział na łacie"
    QAction* Podzialcm = nullptr;        // "podział centymetrowy"
    QAction* Podzialpolcm = nullptr;     // "podział półcentymetrowy"
    QToolButton* domm = nullptr;         // "Dokładność obserwacji"
    std::array<QAction*, 3> ReadingUnits{};  // "0.01 mm", "0.001 mm", "0.0001 mm"
    std::array<QAction*, 5> popm{};      // the report sections of "Opcje"
    QToolButton* interval = nullptr;     // "!"
    QAction* lowerBound = nullptr;
    QAction* upperBound = nullptr;
    QAction* transm = nullptr;           // hidden, disabled: no field data transfer here
    QAction* helmertabtn = nullptr;      // hidden
    QMenu* Nawydruku = nullptr;          // hidden: the print order kept in init.INI
    QAction* wpp1 = nullptr;             // "wstecz, w przód, pośrednie"
    QAction* wpp2 = nullptr;             // "wstecz, pośrednie, w przód"

private:
    void applyColumns();
    void afterCommand();
    int currentRow() const;

    std::unique_ptr<kavro::precise::PreciseFrame> controller_;
    Tobliczfrm* frame_ = nullptr;
};
