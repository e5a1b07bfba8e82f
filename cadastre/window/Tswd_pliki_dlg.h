#pragma once
// "Tworzenie pliku SWDE i GEO": writes the current task's GEO, SWDE and CTD
// files into the project's SWDE folder.
#include <QDialog>
#include <functional>
#include <string>

#include "cadastre/swdefiles.h"

class QCheckBox;
class QLabel;

class Tswd_pliki_dlg : public QDialog {
    Q_OBJECT
public:
    // `now` gives the moment the files are written.
    Tswd_pliki_dlg(QWidget* owner, std::string projectDir, std::string task, int taskIndex,
                   std::function<kavro::swde::Timestamp()> now);

    // Shows "Nie określono układu odniesienia" when the task has no system.
    void showEvent(QShowEvent* e) override;

    QCheckBox* cbGeoInfo = nullptr;  // "wersja GeoInfo"

private:
    void ZapiszClick();

    std::string projectDir_, task_;
    int taskIndex_;
    std::function<kavro::swde::Timestamp()> now_;
    bool noSystem_ = false, warned_ = false;
};
