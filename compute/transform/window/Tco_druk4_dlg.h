#pragma once
// "Parametry raportu": which columns of the transformed points go into the
// report, and whether to compute before printing; keys co_do_r1 ... co_do_r9
// of section Trf of init.INI.
#include <QDialog>
#include <array>

class QCheckBox;
class QPushButton;

class Tco_druk4_dlg : public QDialog {
    Q_OBJECT
public:
    explicit Tco_druk4_dlg(QWidget* parent = nullptr);
    // Tags 1-9: primary number, X, Y, H, secondary number, X, Y, H, compute.
    std::array<QCheckBox*, 9> boxes{};
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    // Writes every box to init.INI and closes.
    void OKBtnClick();
};
