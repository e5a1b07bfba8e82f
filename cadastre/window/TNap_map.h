#pragma once
// "Kontrola spójności mapy": the checks to run, "Start", a gauge with the
// step's label, a stop button while a run goes on, and "Anuluj". The dialog
// stays open for another run.
#include <QDialog>

#include "cadastre/mapcheck.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class Ttabele;

class TNap_map : public QDialog {
    Q_OBJECT
public:
    TNap_map(QWidget* parent, Ttabele& table, int xyDecimals);

    // Shows the dialog modally for the table.
    static void Run(QWidget* parent, Ttabele& table, int xyDecimals);

    // The last run's result (Done false when stopped or failed).
    const kavro::cadastre::MapCheckResult& Result() const { return result_; }
    int Runs() const { return runs_; }

    QGroupBox* GroupBox1 = nullptr;
    QCheckBox* cb_zbiory = nullptr;
    QCheckBox* cb_dzialki = nullptr;
    QCheckBox* cb_inne = nullptr;
    QCheckBox* cb_zakres = nullptr;
    QCheckBox* cb_napisy = nullptr;
    QCheckBox* cb_punkty = nullptr;
    QLabel* Label1 = nullptr;
    QProgressBar* gauge = nullptr;
    QPushButton* btn_start = nullptr;
    QPushButton* btn_anuluj = nullptr;
    QPushButton* BitBtn1 = nullptr;

private:
    void btn_startClick();
    void RunCheck();

    Ttabele& table_;
    int xyDecimals_;
    bool stop_ = false;
    int runs_ = 0;
    kavro::cadastre::MapCheckResult result_;
};
