#pragma once
// "Struktura tabeli": the extra columns of a point table, edited in a grid
// and applied at once on OK. The caller closes its own cursors on the table
// before and reopens them after (Ttabele::ReopenPointTable).
#include <QDialog>
#include <string>
#include <vector>

#include "core/pointtable/structure.h"

class QTableWidget;

class Tfrmstbazy : public QDialog {
    Q_OBJECT
public:
    Tfrmstbazy(QWidget* parent, std::string pointTablePath);

    QTableWidget* Grid() const { return grid_; }
    std::vector<kavro::pointtable::ColumnRow> EditedRows() const;
    const std::vector<kavro::pointtable::ColumnRow>& OriginalRows() const { return original_; }
    // Delete: the current row goes; an empty row takes the place of the last.
    void DeleteRow(int row);
    // Down arrow on the last row: a new row, when the last has a name.
    void AppendRowAfterLast();
    // Applies the rows and closes.
    void OKBtnClick();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void addRow(const kavro::pointtable::ColumnRow& row);
    void renumber();
    void nameEdited(int row, int column);

    std::string path_;
    std::vector<kavro::pointtable::ColumnRow> original_;
    std::vector<int> positions_;  // per grid row
    QTableWidget* grid_;
};
