/*
 * Shows the points behind a list of text entries and lets the user delete or print them. Choosing
 * an entry runs ShowEntry, which asks rowsOf for the points and stores them in rows_, and the grid
 * is filled from there. Grid row i stands for rows_[i], so deletion and printing read rows_ rather
 * than cell text. After a deletion the entry is read again, which keeps the two in step. The mode
 * decides whether an entry's text is taken as a point number or as the name of a group.
 */
#include "core/pointtable/window/Tfrmnumery.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/store/Ttabele.h"
#include "platform/db/table.h"
#include "platform/ui/ui.h"

namespace {

// Gives five decimals, so 12.5 becomes "12.50000". Values of 1e15 and above count as "no
// coordinate" and give an empty cell.
QString coordinate(double v) { return v < 1e15 ? QString::number(v, 'f', 5) : QString(); }

}  // namespace

// One callable is shared by all dialogs and starts empty. It is returned by reference so that
// assigning to the result installs the printer.
std::function<void(const std::vector<kavro::pointtable::ReportLine>&)>& Tfrmnumery::PrintReport() {
    static std::function<void(const std::vector<kavro::pointtable::ReportLine>&)> print;
    return print;
}

Tfrmnumery::Tfrmnumery(QWidget* owner, kavro::pointtable::NearPointGroups* groups, int mode,
                       const QStringList& list, Ttabele& table, PointStoreHooks mapHooks)
    : QDialog(owner), groups_(groups), mode_(mode), table_(table), mapHooks_(std::move(mapHooks)) {
    setWindowTitle("Znaleziono ...");
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    ListBox1 = new QListWidget(this);
    ListBox1->addItems(list);
    StringGrid1 = new QTableWidget(0, 6, this);
    StringGrid1->setHorizontalHeaderLabels({"Lp.", "Numer", "Kod", "X", "Y", "H"});
    StringGrid1->verticalHeader()->hide();
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    top->addWidget(ListBox1, 1);
    top->addWidget(StringGrid1, 3);
    layout->addLayout(top);
    auto* buttons = new QHBoxLayout;
    PrintBtn = new QPushButton("Drukuj", this);
    DeleteBtn = new QPushButton("&Usuń punkt", this);
    CloseBtn = new QPushButton("&Zamknij", this);
    buttons->addWidget(PrintBtn);
    buttons->addWidget(DeleteBtn);
    buttons->addStretch();
    buttons->addWidget(CloseBtn);
    layout->addLayout(buttons);
    // The state is taken once, here: a printer installed while the dialog is open doesn't enable
    // this button.
    PrintBtn->setEnabled(static_cast<bool>(PrintReport()));

    connect(ListBox1, &QListWidget::currentRowChanged, this, &Tfrmnumery::ShowEntry);
    connect(DeleteBtn, &QPushButton::clicked, this, &Tfrmnumery::DeleteCurrentPoint);
    connect(CloseBtn, &QPushButton::clicked, this, &Tfrmnumery::accept);
    connect(PrintBtn, &QPushButton::clicked, this, [this] {
        if (!PrintReport()) return;
        const auto lines = ReportLines();
        PrintReport()(lines);
        accept();
    });
    // The signal is already connected, so this selection fills the grid through ShowEntry. With an
    // empty list it is skipped and the grid stays without rows.
    if (ListBox1->count()) ListBox1->setCurrentRow(0);
}

// Returns a single default row, not an empty vector, when the entry is out of range, its group
// can't be read or the database fails.
std::vector<kavro::pointtable::ResultRow> Tfrmnumery::rowsOf(int entry) {
    if (entry < 0 || entry >= ListBox1->count()) return {kavro::pointtable::ResultRow{}};
    const QString text = ListBox1->item(entry)->text();
    try {
        if (mode_ == 0) return kavro::pointtable::RowsWithNumber(table_, text.toStdString());
        bool ok = false;
        // The number is whatever follows the five letters of "grupa": "grupa 12" leaves " 12",
        // trimmed and converted to 12.
        const int group = text.mid(text.indexOf("grupa") + 5).trimmed().toInt(&ok);
        if (ok && groups_) return kavro::pointtable::RowsOfGroup(table_, *groups_, group);
    } catch (const kavro::db::DbError& e) {
        kavro::ui::showError(e.message());
    }
    return {kavro::pointtable::ResultRow{}};
}

void Tfrmnumery::ShowEntry(int entry) {
    rows_ = rowsOf(entry);
    StringGrid1->setRowCount(static_cast<int>(rows_.size()));
    for (int i = 0; i < static_cast<int>(rows_.size()); ++i) {
        const auto& r = rows_[static_cast<std::size_t>(i)];
        // A row with a negative Id_p stands for no point, so its ordinal stays blank.
        const QStringList cells = {r.Id_p < 0 ? QString() : QString::number(i + 1), QString::fromStdString(r.Number),
                                   QString::fromStdString(r.Code), coordinate(r.X), coordinate(r.Y), coordinate(r.H)};
        for (int c = 0; c < cells.size(); ++c) StringGrid1->setItem(i, c, new QTableWidgetItem(cells[c]));
    }
    if (!rows_.empty()) StringGrid1->setCurrentCell(0, 1);
}

void Tfrmnumery::DeleteCurrentPoint() {
    const int row = StringGrid1->currentRow();
    if (row < 0 || row >= static_cast<int>(rows_.size())) return;
    const std::int32_t id = rows_[static_cast<std::size_t>(row)].Id_p;
    // The placeholder row has no record behind it, so there is nothing to delete.
    if (id < 0) return;
    if (table_.Options.ConfirmObjectDelete &&
        !kavro::ui::askYesNo("Usunięcie punktu spowoduje usunięcie wszystkich obiektów do niego zaczepionych. Po "
                             "wykonaniu 'Cofnij usuń' tylko punkt zostanie odzyskany. Czy chcesz kontynuować ?"))
        return;
    try {
        kavro::pointtable::DeleteResultPoint(table_, id, mapHooks_);
    } catch (const kavro::db::DbError& e) {
        kavro::ui::showError(e.message());
        return;
    }
    // Reached only after a successful deletion. The id must leave the group before ShowEntry reads
    // the group again, or the lookup would still include the deleted point.
    if (mode_ == 1 && groups_) groups_->Remove(id);
    ShowEntry(ListBox1->currentRow());
}

std::vector<kavro::pointtable::ReportLine> Tfrmnumery::ReportLines() {
    std::vector<std::vector<kavro::pointtable::ResultRow>> entries;
    for (int i = 0; i < ListBox1->count(); ++i) {
        // Changing the row runs ShowEntry at once, which refills rows_ for the copy below. If row
        // i is already current no signal comes, but rows_ then holds that entry already. The
        // selection ends on the last entry.
        ListBox1->setCurrentRow(i);
        entries.push_back(rows_);
    }
    kavro::pointtable::ReportFormat f;
    f.XYDecimals = table_.Options.XYDecimals;
    f.HDecimals = table_.Options.HDecimals;
    return kavro::pointtable::NearPointReport(entries, f);
}
