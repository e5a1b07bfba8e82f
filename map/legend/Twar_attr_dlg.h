#pragma once
// "Alternatywne atrybuty warstw": the grid of the project's alternative layer
// attributes (attr1), one row per layer name.
#include <QDialog>
#include <memory>
#include <string>

#include "map/legend/layerattributes.h"

class QTableWidget;
class Ttabele;

namespace kavro::legend {

class Twar_attr_dlg : public QDialog {
    Q_OBJECT
public:
    // Columns of the grid.
    enum Column { NameColumn = 0, StyleColumn = 1, WidthColumn = 2, ColourColumn = 3 };

    // Adds the rows of the map's layers that have none. Throws
    // kavro::db::DbError when the tables cannot be made or opened.
    Twar_attr_dlg(QWidget* owner, Ttabele& table, const std::string& projectDir);
    ~Twar_attr_dlg() override;
    QTableWidget* Grid() const { return grid_; }
    TAlternativeAttributes& Attributes() { return *attributes_; }

private:
    void fill();
    void cellChanged(int row, int column);
    void cellClicked(int row, int column);
    std::int64_t idOf(int row) const;

    std::unique_ptr<TAlternativeAttributes> attributes_;
    QTableWidget* grid_ = nullptr;
    bool filling_ = false;
};

// Opens the dialog modally for the map's table and frees it; an engine error
// reaches the user and the dialog does not open.
void ShowAlternativeAttributesDialog(QWidget* owner, Ttabele& table, const std::string& projectDir);

}  // namespace kavro::legend
