#pragma once
// The dialog "Tworzenie dziennika ze stanowisk tach.": the station files of
// the task folder in one list, the stations chosen for the book in the
// other, and the build of the book task from the chosen ones.
#include <QDialog>
#include <string>
#include <vector>

#include "compute/basic/calcframe.h"
#include "compute/traverses/fieldbooks/builder.h"

class QButtonGroup;
class QListWidget;
class QPushButton;

class Tszukajdfrm : public QDialog {
    Q_OBJECT
public:
    explicit Tszukajdfrm(const kavro::calc::CalcEnvironment& env, QWidget* parent = nullptr);

    QListWidget* SrcList = nullptr;  // "St. tachimetryczne", sorted
    QListWidget* DstList = nullptr;  // "St. do dziennika", in the order chosen
    QPushButton* IncludeBtn = nullptr;  // ">"
    QPushButton* IncAllBtn = nullptr;   // ">>"
    QPushButton* ExcludeBtn = nullptr;  // "<"
    QPushButton* ExAllBtn = nullptr;    // "<<"
    QButtonGroup* Kolejnosc = nullptr;  // "Kolejność kierunków"
    QPushButton* BitBtn1 = nullptr;     // OK

    const std::vector<kavro::fieldbook::TachStationFile>& Stations() const { return stations_; }
    // The build: the save dialog, then the task of the chosen stations. The
    // path written; empty when cancelled or failed.
    std::string Build();

private:
    void move(QListWidget* from, QListWidget* to, bool all);
    void enableButtons();

    kavro::calc::CalcEnvironment env_;
    std::vector<kavro::fieldbook::TachStationFile> stations_;
};
