#pragma once
// The window "Azymuty i długości": azimuths and lengths of lines on one
// page, angles at a vertex on the other, on the computation window frame.
#include <QWidget>
#include <memory>

#include "compute/basic/azimuthcalc.h"

class QAction;
class QMenu;
class QTableView;
class Tobliczfrm;

class Tazd_frm : public QWidget {
    Q_OBJECT
public:
    explicit Tazd_frm(kavro::calc::CalcEnvironment env, QWidget* parent = nullptr);
    ~Tazd_frm() override;

    kavro::calc::AzimuthCalc& Controller() { return *controller_; }
    Tobliczfrm& Frame() const { return *frame_; }
    // FormCloseQuery: commits an open edit, then asks about both pages.
    bool CanClose();
    // OpenTask of the project tree.
    void OpenTask(const std::string& path);
    void Refresh();

    QTableView* tabela = nullptr;   // azimuths
    QTableView* tabela1 = nullptr;  // angles
    QAction* zred_btn = nullptr;    // "Odległości zredukowane"
    QAction* przestrz_btn = nullptr;  // "Odległości przestrzenne"
    QMenu* kody_m = nullptr;           // "Ostatnie kody" of the popup menu
    // The display of the recent codes: character or numeric codes.
    bool CharacterCodes = true;

private:
    std::unique_ptr<kavro::calc::AzimuthCalc> controller_;
    Tobliczfrm* frame_ = nullptr;
};
