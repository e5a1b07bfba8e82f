#pragma once
// The frame of one external table linked to a data set: the mode buttons
// "Wyszukiwanie", "Filtrowanie" and "Brak", "Wyszukaj", a grid of the whole
// table that follows the set's current record, the menu item that writes a
// column onto the map and the field pairs at the bottom. It is the external
// table the map's text writer walks.
#include <QWidget>
#include <functional>
#include <memory>

#include "map/control/datasettexts.h"
#include "project/database/externallink.h"

class QLabel;
class QRadioButton;
class QPushButton;
class QSortFilterProxyModel;
class QTableView;

namespace kavro::database {

class ExternalLinkModel;

class TframeOutDane : public QWidget, public kavro::mapwindow::ExternalDataset {
    Q_OBJECT
public:
    TframeOutDane(ExternalLinkCursor cursor, QWidget* parent = nullptr);
    ~TframeOutDane() override;

    ExternalLinkCursor& Cursor() { return cursor_; }
    // The set's current record: the grid follows it. DbError from a missing field.
    bool SyncTo(kavro::db::Table& set);
    // Shows the cursor's rows again, the current one selected.
    void Refresh();
    // The table's row shown in the grid's current line; none without one.
    std::optional<std::size_t> GridRow() const;

    // "Wstaw wartości z tej kolumny na mape": the column's field and whether
    // the frame filters.
    std::function<void(TframeOutDane& frame, const std::string& field, bool filtered)> InsertColumn;
    // The mode buttons sync again against the set's current record.
    std::function<void(TframeOutDane& frame)> Resync;
    // The text "Wyszukaj" looks for; tests answer it.
    std::function<std::optional<QString>(QWidget* parent)> AskFindText;

    // ExternalDataset: the filtered records in filter mode, else the current one.
    void First() override;
    void Next() override;
    bool Eof() const override;
    std::optional<std::string> FieldText(const std::string& field) const override;

    QRadioButton* rWysz = nullptr;   // "Wyszukiwanie"
    QRadioButton* rFiltr = nullptr;  // "Filtrowanie"
    QRadioButton* rBrak = nullptr;   // "Brak"
    QPushButton* cc = nullptr;       // "Wyszukaj"
    QTableView* DBGrid1 = nullptr;
    QLabel* Panel2 = nullptr;        // the field pairs

    void ccClick();
    void InsertFocusedColumn();

private:
    void modeChanged();

    ExternalLinkCursor cursor_;
    ExternalLinkModel* model_ = nullptr;
    QSortFilterProxyModel* sorted_ = nullptr;
    std::size_t walk_ = 0;
};

}  // namespace kavro::database
