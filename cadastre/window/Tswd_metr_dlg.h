#pragma once
// "Metryka": a centroid task's raster scale, scanning and calibration dates
// and coordinate system, kept in the task's section of swd.INI.
#include <QDialog>
#include <string>

class QComboBox;
class QDateEdit;
class QLineEdit;

class Tswd_metr_dlg : public QDialog {
    Q_OBJECT
public:
    Tswd_metr_dlg(QWidget* owner, std::string projectDir, std::string task, int taskIndex);

    QLineEdit* eSkala = nullptr;
    QComboBox* cbUklad = nullptr;
    QDateEdit* deSkan = nullptr;  // the minimum date shows "no date"
    QDateEdit* deKalib = nullptr;

private:
    void OKBtnClick();

    std::string projectDir_, task_;
};
