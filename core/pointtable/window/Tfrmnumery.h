#pragma once
// "Znaleziono ...": the list of repeated numbers (mode 0) or of near-point
// groups "grupa <n>" (mode 1) beside a grid of the points of the chosen
// entry; deletes points and prints the whole list as a report.
#include <QDialog>
#include <QStringList>
#include <functional>
#include <vector>

#include "core/pointstore/pointstore.h"
#include "core/pointtable/nearpoints.h"

class QListWidget;
class QPushButton;
class QTableWidget;
class Ttabele;

class Tfrmnumery : public QDialog {
    Q_OBJECT
public:
    // `groups` (mode 1) stays the caller's; deleted points leave it.
    Tfrmnumery(QWidget* owner, kavro::pointtable::NearPointGroups* groups, int mode, const QStringList& list,
               Ttabele& table, PointStoreHooks mapHooks);

    // Lists the points of the entry in the grid.
    void ShowEntry(int entry);
    // Deletes the point of the grid's current row (nothing for the empty row).
    void DeleteCurrentPoint();
    // The report of every entry of the list.
    std::vector<kavro::pointtable::ReportLine> ReportLines();

    // Prints report lines: the report pipeline installs it; without one
    // "Drukuj" is disabled.
    static std::function<void(const std::vector<kavro::pointtable::ReportLine>&)>& PrintReport();

    QListWidget* ListBox1 = nullptr;
    QTableWidget* StringGrid1 = nullptr;
    QPushButton* PrintBtn = nullptr;
    QPushButton* DeleteBtn = nullptr;
    QPushButton* CloseBtn = nullptr;

private:
    std::vector<kavro::pointtable::ResultRow> rowsOf(int entry);

    kavro::pointtable::NearPointGroups* groups_;
    int mode_;
    Ttabele& table_;
    PointStoreHooks mapHooks_;
    std::vector<kavro::pointtable::ResultRow> rows_;
};
