/*
 * Qt dialogs for the legend: a checklist of layers, a chooser for one file and a read-only table
 * of layer statistics. The two Choose functions run their dialog modally and hand back plain
 * values, so a caller deals with no widget but the parent. Cancelling gives an empty name or
 * leaves the caller's list as it was. The checklist sorts what it shows, so each entry carries its
 * place in the caller's list, by which the answers are put back in order.
 */
#include "map/legend/legendwindows.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace kavro::legend {

TfrmListaWarstw::TfrmListaWarstw(const std::vector<std::pair<std::string, bool>>& items, QWidget* parent)
    : QDialog(parent) {
    setObjectName("frmListaWarstw");
    setWindowTitle("Lista warstw");
    resize(180, 181);
    auto* l = new QVBoxLayout(this);
    lista_ = new QListWidget(this);
    lista_->setObjectName("lista");
    for (std::size_t i = 0; i < items.size(); ++i) {
        auto* item = new QListWidgetItem(QString::fromStdString(items[i].first), lista_);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(items[i].second ? Qt::Checked : Qt::Unchecked);
        // The index into items has to be stored here, because after sortItems the row number no
        // longer tells which item a row came from.
        item->setData(Qt::UserRole, static_cast<int>(i));
    }
    lista_->sortItems();
    l->addWidget(lista_, 1);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton("OK", QDialogButtonBox::AcceptRole);
    ok->setObjectName("BitBtn1");
    QPushButton* cancel = buttons->addButton("Anuluj", QDialogButtonBox::RejectRole);
    cancel->setObjectName("BitBtn2");
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    l->addWidget(buttons);
}

// Gives the checks in the order of the constructor's items, not of the rows on show. For the items
// "Woda" and "Budynki" the list shows "Budynki" first, but its stored index 1 puts its check at
// out[1].
std::vector<bool> TfrmListaWarstw::Checks() const {
    std::vector<bool> out(static_cast<std::size_t>(lista_->count()), false);
    for (int i = 0; i < lista_->count(); ++i) {
        const int at = lista_->item(i)->data(Qt::UserRole).toInt();
        if (at >= 0 && at < static_cast<int>(out.size()))
            out[static_cast<std::size_t>(at)] = lista_->item(i)->checkState() == Qt::Checked;
    }
    return out;
}

std::string ChooseFileInWindow(const std::string& defaultExtension, const std::string& filter, QWidget* parent) {
    const QStringList parts = QString::fromStdString(filter).split('|');
    QStringList filters;
    // The parts come in pairs of name and patterns, and an unpaired last part is ignored.
    // "CAD|*.dxf;*.dwg" becomes "CAD (*.dxf *.dwg)". The patterns are copied because replace
    // changes a string in place.
    for (int i = 0; i + 1 < parts.size(); i += 2)
        filters << parts[i] + " (" + QString(parts[i + 1]).replace(';', ' ') + ")";
    QFileDialog d(parent);
    d.setFileMode(QFileDialog::ExistingFile);
    d.setNameFilters(filters);
    d.setDefaultSuffix(QString::fromStdString(defaultExtension));
    // Cancelling gives an empty string; the isEmpty test keeps front() from being called on an
    // empty list.
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return {};
    return d.selectedFiles().front().toStdString();
}

bool ChooseLayersInWindow(std::vector<std::pair<std::string, bool>>& items, QWidget* parent) {
    TfrmListaWarstw w(items, parent);
    if (w.exec() != QDialog::Accepted) return false;
    // Reached only after OK, so a cancelled dialog leaves the checks in items untouched. Names and
    // order do not change in either case.
    const std::vector<bool> checks = w.Checks();
    for (std::size_t i = 0; i < items.size() && i < checks.size(); ++i) items[i].second = checks[i];
    return true;
}

Tfrmwlasciwosciwarstw::Tfrmwlasciwosciwarstw(const std::vector<LayerStatistics>& rows, std::function<void()> report,
                                             QWidget* parent)
    : QDialog(parent) {
    setObjectName("frmwlasciwosciwarstw");
    setWindowTitle(QString::fromUtf8("Właściwości"));
    resize(892, 480);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    toolBar_ = new QToolBar(this);
    toolBar_->setObjectName("ToolBar1");
    QAction* rep = toolBar_->addAction("Raport");
    rep->setObjectName("ToolButton1");
    toolBar_->addSeparator();
    QAction* close = toolBar_->addAction("Zamknij");
    close->setObjectName("ToolButton2");
    // The report function is captured by value because it is called after the constructor has
    // returned. It runs before accept, so the dialog is not yet closed meanwhile; with an empty
    // function the button just closes it.
    connect(rep, &QAction::triggered, this, [this, report] {
        if (report) report();
        accept();
    });
    connect(close, &QAction::triggered, this, &QDialog::reject);
    l->addWidget(toolBar_);

    struct Column {
        const char* title;
        int width;
    };
    // The titles must keep the same order as the cells built for each row below, and a new column
    // also means raising the 7 in the grid, the cell array and both column loops.
    const Column columns[] = {{"Nazwa", 153},          {"Ilość punktów", 83},
                              {"Ilość obiektów", 86},  {"Ilość napisów", 82},
                              {"Ilość rastrów", 78},   {"Suma długości łamanych", 155},
                              {"Suma powierzchni obiektów zamkniętych", 245}};
    grid_ = new QTableWidget(static_cast<int>(rows.size()), 7, this);
    grid_->setObjectName("DBGrid1");
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int c = 0; c < 7; ++c) {
        auto* h = new QTableWidgetItem(QString::fromUtf8(columns[c].title));
        QFont f = h->font();
        f.setBold(true);
        h->setFont(f);
        h->setBackground(QColor(Qt::yellow));
        h->setForeground(c < 5 ? QColor(0, 0x66, 0xcc) : QColor(0, 0, 0x80));
        grid_->setHorizontalHeaderItem(c, h);
        grid_->setColumnWidth(c, columns[c].width);
    }
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const LayerStatistics& s = rows[r];
        const QString cells[7] = {QString::fromStdString(s.Name),   QString::number(s.Points),
                                  QString::number(s.Objects),       QString::number(s.Texts),
                                  QString::number(s.Rasters),       QString::fromStdString(s.LengthText),
                                  QString::fromStdString(s.AreaText)};
        // The grid takes ownership of each item, so nothing here deletes them.
        for (int c = 0; c < 7; ++c) grid_->setItem(static_cast<int>(r), c, new QTableWidgetItem(cells[c]));
    }
    l->addWidget(grid_, 1);
}

}  // namespace kavro::legend
