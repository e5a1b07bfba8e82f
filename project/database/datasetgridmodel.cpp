/*
 * Serves a Qt table view from a database cursor, taking rows through a page cache. Attach works
 * out which fields become columns and how each is formatted, and the read methods then look up
 * columns_ and fetch the record through row(). Edits go the other way: setData passes the text
 * with the row's Id_o to the WriteValue callback, then has the cache read that row again. The
 * cursor stays the caller's and has to remain valid until Detach or another Attach.
 */
#include "project/database/datasetgridmodel.h"

#include <cstdio>

#include "core/datasets/datasetselection.h"
#include "platform/text/codepage.h"

namespace kavro::database {

using kavro::db::FieldType;
using kavro::db::Table;
using kavro::db::Value;

namespace {

QString fromUtf8(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); }

// Decimals are held between 0 and 5, so a setting of 7 prints 5 and a negative one prints none.
std::string fixed(double v, int decimals) {
    if (decimals < 0) decimals = 0;
    if (decimals > 5) decimals = 5;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

}  // namespace

DataSetGridModel::DataSetGridModel(QObject* parent) : QAbstractTableModel(parent) {}
DataSetGridModel::~DataSetGridModel() = default;

void DataSetGridModel::Attach(Table* cursor, const std::vector<std::string>& areaFields, const DataWindowOptions& options) {
    beginResetModel();
    cursor_ = cursor;
    options_ = options;
    columns_.clear();
    names_.clear();
    // The old cache was built on the previous cursor, so it goes before a new one is made.
    cache_.reset();
    idField_ = -1;
    if (cursor_ && cursor_->isOpen()) {
        // Stays -1 in a table without this field; IdAt then returns -1 for every row and setData
        // refuses every edit.
        idField_ = cursor_->fieldIndex("id_o");
        const auto& fields = cursor_->fields();
        for (int i = 0; i < static_cast<int>(fields.size()); ++i) {
            // From here on grid columns and field numbers differ. With the fields id_o, nazwa, x,
            // grid column 1 is field 2, which is why Column keeps Field. columns_ and names_ grow
            // together and share one index.
            if (i == idField_) continue;
            Column c;
            c.Field = i;
            c.Type = fields[static_cast<std::size_t>(i)].type;
            const std::string& n = fields[static_cast<std::size_t>(i)].name;
            if (kavro::text::equalsNoCase(n, "x") || kavro::text::equalsNoCase(n, "y"))
                c.Fmt = Column::Format::XY;
            else if (kavro::text::equalsNoCase(n, "h"))
                c.Fmt = Column::Format::H;
            // Runs after the x, y and h tests, so a field listed as an area is formatted as one
            // whatever its name.
            for (const std::string& a : areaFields)
                if (!a.empty() && kavro::text::equalsNoCase(a, n)) c.Fmt = Column::Format::Area;
            columns_.push_back(c);
            names_.push_back(n);
        }
        cache_ = std::make_unique<kavro::pointtable::PointPageCache>(*cursor_, 64, 8);
        cache_->Reset(cursor_->recordCount());
    }
    endResetModel();
}

// An empty cursor drops the columns and the cache but keeps the options.
void DataSetGridModel::Detach() { Attach(nullptr, {}, options_); }

// Only the record count and the cached rows are renewed. A change of the table's fields needs
// Attach, which rebuilds the columns.
void DataSetGridModel::Reload() {
    beginResetModel();
    if (cache_ && cursor_ && cursor_->isOpen()) cache_->Reset(cursor_->recordCount());
    endResetModel();
}

int DataSetGridModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || !cache_) return 0;
    return static_cast<int>(cache_->RowCount());
}

int DataSetGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

// A database error becomes a null record, so a view in the middle of painting shows an empty cell
// and no exception passes through Qt. Every caller has to check for null.
const kavro::pointtable::PointRowRecord* DataSetGridModel::row(int r) const {
    if (!cache_ || r < 0) return nullptr;
    try {
        return cache_->Row(r);
    } catch (const kavro::db::DbError&) {
        return nullptr;
    }
}

std::string DataSetGridModel::Text(int r, int column) const {
    const auto* rec = row(r);
    if (!rec || column < 0 || column >= static_cast<int>(columns_.size())) return {};
    const Column& c = columns_[static_cast<std::size_t>(column)];
    const Value& v = rec->Values[static_cast<std::size_t>(c.Field)];
    // Null is tested before any conversion, so a missing number shows as empty and not as 0.00.
    // The type is then decided before the format: a memo field named "h" still shows "(MEMO)".
    if (v.isNull()) return {};
    switch (c.Type) {
    case FieldType::Blob: return "(BLOB)";
    case FieldType::Memo: return "(MEMO)";
    case FieldType::Bool: return v.asBool() ? "True" : "False";
    default: break;
    }
    switch (c.Fmt) {
    case Column::Format::Area:
        return kavro::datasets::FormatArea(v.asFloat(), options_.AreaUnit, options_.AreaDecimals);
    case Column::Format::XY: return fixed(v.asFloat(), options_.XYDecimals);
    case Column::Format::H: return fixed(v.asFloat(), options_.HDecimals);
    default: return v.asString();
    }
}

QVariant DataSetGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.column() >= static_cast<int>(columns_.size())) return {};
    const Column& c = columns_[static_cast<std::size_t>(index.column())];
    // A Bool cell shows its check box alone; the empty display text keeps "True" or "False" from
    // appearing beside it. A null or unreadable row must still give a check state.
    if (c.Type == FieldType::Bool) {
        if (role == Qt::CheckStateRole) {
            const auto* rec = row(index.row());
            return rec && rec->Values[static_cast<std::size_t>(c.Field)].asBool() ? Qt::Checked : Qt::Unchecked;
        }
        if (role == Qt::DisplayRole) return {};
    }
    if (role == Qt::DisplayRole) return fromUtf8(Text(index.row(), index.column()));
    // The editor gets the stored value and not the rounded text of the cell. If 12.3456 is shown
    // as 12.35, editing from the shown text would write 12.35 back.
    if (role == Qt::EditRole) {
        const auto* rec = row(index.row());
        if (!rec) return {};
        const Value& v = rec->Values[static_cast<std::size_t>(c.Field)];
        return v.isNull() ? QString() : fromUtf8(v.asString());
    }
    return {};
}

QVariant DataSetGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Vertical) return section + 1;
    if (section < 0 || section >= static_cast<int>(names_.size())) return {};
    const std::string& name = names_[static_cast<std::size_t>(section)];
    return fromUtf8(Caption ? Caption(name) : name);
}

// Bool cells are toggled and not typed into; blob, memo and auto-increment cells can only be
// selected.
Qt::ItemFlags DataSetGridModel::flags(const QModelIndex& index) const {
    if (!index.isValid() || index.column() >= static_cast<int>(columns_.size())) return Qt::NoItemFlags;
    const Column& c = columns_[static_cast<std::size_t>(index.column())];
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (c.Type == FieldType::Bool) return f | Qt::ItemIsUserCheckable;
    if (c.Type == FieldType::Blob || c.Type == FieldType::Memo || c.Type == FieldType::AutoInc) return f;
    return f | Qt::ItemIsEditable;
}

bool DataSetGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || !WriteValue) return false;
    const Column& c = columns_[static_cast<std::size_t>(index.column())];
    std::string text;
    if (role == Qt::CheckStateRole && c.Type == FieldType::Bool)
        text = value.toInt() == Qt::Checked ? "1" : "0";
    else if (role == Qt::EditRole)
        text = value.toString().toStdString();
    else
        return false;
    // The row number is turned into an Id_o first, because the callback knows records by id. A row
    // without one, or a refused write, leaves the cache and the view untouched.
    const std::int32_t id = IdAt(index.row());
    if (id < 0 || !WriteValue(id, names_[static_cast<std::size_t>(index.column())], text)) return false;
    // Must come before dataChanged, since the view answers that signal by asking data() again. The
    // whole row is announced, so other cells altered by the write are redrawn too.
    if (cache_) cache_->Reload(index.row());
    emit dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount() - 1));
    return true;
}

std::string DataSetGridModel::FieldOf(int column) const {
    return column >= 0 && column < static_cast<int>(names_.size()) ? names_[static_cast<std::size_t>(column)] : std::string();
}

int DataSetGridModel::ColumnOf(const std::string& field) const {
    for (int i = 0; i < static_cast<int>(names_.size()); ++i)
        if (kavro::text::equalsNoCase(names_[static_cast<std::size_t>(i)], field)) return i;
    return -1;
}

FieldType DataSetGridModel::TypeOf(int column) const {
    return column >= 0 && column < static_cast<int>(columns_.size()) ? columns_[static_cast<std::size_t>(column)].Type
                                                                      : FieldType::Text;
}

std::int32_t DataSetGridModel::IdAt(int r) const {
    const auto* rec = row(r);
    if (!rec || idField_ < 0) return -1;
    return static_cast<std::int32_t>(rec->Values[static_cast<std::size_t>(idField_)].asInteger());
}

// A second cursor looks the id up by key, so cursor_ keeps its index. The record found is then
// located in cursor_, whose recNo counts from 1 in the shown order: recNo 5 is row 4. On success
// cursor_ is left standing on that record.
int DataSetGridModel::RowOf(std::int32_t id) const {
    if (!cursor_ || !cursor_->isOpen()) return -1;
    try {
        Table byId = cursor_->openAnother(kavro::db::OpenMode::ReadOnly);
        byId.setIndex("");
        if (!byId.findKey({Value(id)})) return -1;
        const std::int64_t rowId = byId.rowId();
        if (!cursor_->findRowId(rowId)) return -1;
        return static_cast<int>(cursor_->recNo()) - 1;
    } catch (const kavro::db::DbError&) {
        return -1;
    }
}

std::vector<std::int32_t> DataSetGridModel::IdsInOrder() const {
    std::vector<std::int32_t> ids;
    if (!cursor_ || !cursor_->isOpen() || idField_ < 0) return ids;
    // A cursor of its own, set to the same index, gives the shown order without moving cursor_.
    Table walk = cursor_->openAnother(kavro::db::OpenMode::ReadOnly);
    walk.setIndex(cursor_->indexName());
    // An empty table fails hasCurrent and gives an empty list; the end is tested right after
    // next(), before another id is taken.
    for (walk.first(); walk.hasCurrent();) {
        ids.push_back(static_cast<std::int32_t>(walk.field(idField_).asInteger()));
        walk.next();
        if (walk.eof()) break;
    }
    return ids;
}

}  // namespace kavro::database
