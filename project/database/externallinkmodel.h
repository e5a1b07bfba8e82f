/*
 * Lets a Qt view show the rows a link lists without copying them: a grid line is looked up in the
 * list of visible row numbers, and that number picks the record in the external table. The list
 * belongs to the caller, so reset() must run after it changes, before a view reads lines that may
 * be gone.
 */
#pragma once
// The rows of an external table that a link shows, every field a column;
// Qt::UserRole gives a line's row of the table.
#include <QAbstractTableModel>
#include <cstddef>
#include <vector>

#include "project/database/externallink.h"
#include "project/database/qtext.h"

namespace kavro::database {

class ExternalLinkModel : public QAbstractTableModel {
public:
    ExternalLinkModel(const ExternalTable& table, const std::vector<std::size_t>& visible, QObject* parent)
        : QAbstractTableModel(parent), table_(table), visible_(visible) {}
    int rowCount(const QModelIndex& p = {}) const override { return p.isValid() ? 0 : static_cast<int>(visible_.size()); }
    int columnCount(const QModelIndex& p = {}) const override {
        return p.isValid() ? 0 : static_cast<int>(table_.Fields.size());
    }
    QVariant data(const QModelIndex& i, int role) const override {
        if (!i.isValid() || (role != Qt::DisplayRole && role != Qt::UserRole)) return {};
        const std::size_t row = visible_[static_cast<std::size_t>(i.row())];
        if (role == Qt::UserRole) return QVariant::fromValue<qulonglong>(row);
        const auto& v = table_.Rows[row][static_cast<std::size_t>(i.column())];
        // An empty value shows as an empty string, the same as a stored empty text.
        return v ? q(*v) : QString();
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override {
        if (role != Qt::DisplayRole) return {};
        if (o == Qt::Vertical) return section + 1;
        return q(table_.Fields[static_cast<std::size_t>(section)].Name);
    }
    void reset() {
        beginResetModel();
        endResetModel();
    }

private:
    // Held by reference: both must outlive the model.
    const ExternalTable& table_;
    const std::vector<std::size_t>& visible_;
};

}  // namespace kavro::database
