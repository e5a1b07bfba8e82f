#pragma once
// The grid's model: rows and cells of a PointTableController, read through
// its page cache as the view asks for them.
#include <QAbstractTableModel>
#include <QColor>
#include <QImage>
#include <optional>

#include "core/pointtable/pointtablecontroller.h"

namespace kavro::pointtable {

class PointGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit PointGridModel(PointTableController& controller, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    // Model columns are the grid's columns 1 and up (the row head is the
    // vertical header).
    static int GridColumn(int modelColumn) { return modelColumn + 1; }
    static int ModelColumn(int gridColumn) { return gridColumn - 1; }

    // The swatch of a kolor cell, 25 by 10: a colour of 0 or more fills it
    // inside a grey border; a negative one (the layer's colour) is the button
    // face with a shadow edge and a corner in `layerColour` when known.
    static QImage ColourSwatch(std::int32_t colour, std::optional<std::int32_t> layerColour, const QColor& face,
                               const QColor& shadow);

    // Everything may have changed.
    void Reload();
    // One row's cells changed.
    void RowChanged(int row);

private:
    PointTableController& c_;
};

}  // namespace kavro::pointtable
