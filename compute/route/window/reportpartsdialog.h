#pragma once
// "Co drukować w raporcie": the nine report switches, kept in init.INI.
#include <QDialog>
#include <string>

#include "compute/route/routereport.h"

class QCheckBox;
class QPushButton;

class Tco_druk_dlg2 : public QDialog {
    Q_OBJECT
public:
    // Shows the switches of the file; "OK" writes them back.
    explicit Tco_druk_dlg2(std::string iniPath, QWidget* parent = nullptr);

    QCheckBox* cb[kavro::route::ReportPartCount] = {};  // cb1 to cb9
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;

private:
    std::string ini_;
};

namespace kavro::route {
// The dialog, modal; the switches as the file holds them afterwards.
ReportPartSwitches ShowReportPartsDialog(const std::string& iniPath, QWidget* parent);
}  // namespace kavro::route
