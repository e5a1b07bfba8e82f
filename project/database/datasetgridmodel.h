#pragma once
// The grid of the data window: a model over a cursor on the set table, in
// the cursor's index order, whose rows are read a page at a time. Id_o is
// not shown; Ozn is a check box; area fields show the stored square metres
// in the options' unit, coordinates and heights with their decimals.
#include <QAbstractTableModel>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/pointtable/pagecache.h"
#include "platform/db/table.h"

namespace kavro::database {

struct DataWindowOptions {
    std::string AreaUnit = "m2";  // "ha", " a" or "m2"
    int AreaDecimals = 2;
    int XYDecimals = 2;
    int HDecimals = 2;
    std::string ReportTitleHeight = "3";  // the printout's heights, mm
    std::string ReportFontHeight = "2.5";
    int Language = 1045;
    bool ZoomToObject = false;
};

class DataSetGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DataSetGridModel(QObject* parent = nullptr);
    ~DataSetGridModel() override;

    // Shows the rows of `cursor` (owned by the caller; null: nothing) with
    // the area fields `areaFields` (names, any case).
    void Attach(kavro::db::Table* cursor, const std::vector<std::string>& areaFields, const DataWindowOptions& options);
    void Detach();
    // Reads every row again (after a change of the rows or the order).
    void Reload();
    kavro::db::Table* Cursor() const { return cursor_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    // The field shown in a column; the column of a field (-1 when none).
    std::string FieldOf(int column) const;
    int ColumnOf(const std::string& field) const;
    kavro::db::FieldType TypeOf(int column) const;
    // Id_o of a row; -1 beyond the rows.
    std::int32_t IdAt(int row) const;
    // The row of `id` in the shown order; -1 when none.
    int RowOf(std::int32_t id) const;
    // The text of a cell as shown.
    std::string Text(int row, int column) const;
    // Id_o of every row in the shown order.
    std::vector<std::int32_t> IdsInOrder() const;

    // A typed value or a clicked check box: (Id_o, field, text); false keeps
    // the cell.
    std::function<bool(std::int32_t id, const std::string& field, const std::string& text)> WriteValue;
    // The column titles: a field's caption; unset: its name.
    std::function<std::string(const std::string& field)> Caption;

private:
    struct Column {
        int Field = 0;
        kavro::db::FieldType Type = kavro::db::FieldType::Text;
        enum class Format { Plain, Area, XY, H } Fmt = Format::Plain;
    };
    const kavro::pointtable::PointRowRecord* row(int r) const;
    kavro::db::Table* cursor_ = nullptr;
    std::unique_ptr<kavro::pointtable::PointPageCache> cache_;
    std::vector<Column> columns_;
    std::vector<std::string> names_;
    int idField_ = -1;
    DataWindowOptions options_;
};

}  // namespace kavro::database
