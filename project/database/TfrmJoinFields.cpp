/*
 * Three dialogs gather what is needed to link a data set to an external table: pairs of fields,
 * one item of a list, or an Access table with the fields to join on. They share one OK and Cancel
 * row that maps to accept and reject, and they store nothing themselves, so the accessors have to
 * be read while the dialog object still exists. The pair dialog is filled through Init and the
 * plain list by its owner through the public list member. The Access dialog asks the database in
 * its constructor and again when another table or query becomes current.
 */
#include "project/database/TfrmJoinFields.h"

#include "exchange/mdb/mdbreader.h"
#include "platform/ui/ui.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "project/database/qtext.h"

namespace kavro::database {

namespace {
// The layout is returned without a parent; the caller's addLayout takes it over. The buttons
// belong to d, and the OK button is passed back through ok so that the dialog can publish it as
// OKBtn.
QHBoxLayout* okCancel(QDialog* d, QPushButton*& ok) {
    auto* buttons = new QHBoxLayout;
    ok = new QPushButton(q("OK"), d);
    ok->setObjectName("OKBtn");
    auto* cancel = new QPushButton(q("Anuluj"), d);
    cancel->setObjectName("CancelBtn");
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    // OK closes the dialog whether or not something is selected, so whoever reads the result has
    // to cope with empty strings or an empty pair list.
    QObject::connect(ok, &QPushButton::clicked, d, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, d, &QDialog::reject);
    return buttons;
}
}  // namespace

TfrmJoinFields::TfrmJoinFields(QWidget* parent) : QDialog(parent) {
    setObjectName("frmJoinFields");
    setWindowTitle(q("Połącz pola"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(q("Wskaż pole w danych i zewnętrznej bazie i kliknij \"Połącz\" :"), this));
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(q("Pola w zbiorze danych"), this), 0, 0);
    grid->addWidget(new QLabel(q("Pola w zewnętrznej bazie"), this), 0, 1);
    grid->addWidget(new QLabel(q("Połączone pola :"), this), 0, 2);
    srclist = new QListWidget(this);
    srclist->setObjectName("srclist");
    outlist = new QListWidget(this);
    outlist->setObjectName("outlist");
    lpolaczen = new QListWidget(this);
    lpolaczen->setObjectName("lpolaczen");
    grid->addWidget(srclist, 1, 0);
    grid->addWidget(outlist, 1, 1);
    grid->addWidget(lpolaczen, 1, 2);
    auto* join = new QPushButton(q("Połącz"), this);
    auto* unjoin = new QPushButton(q("Usuń połączenie"), this);
    grid->addWidget(join, 2, 1);
    grid->addWidget(unjoin, 2, 2);
    layout->addLayout(grid, 1);
    layout->addLayout(okCancel(this, OKBtn));
    connect(join, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(unjoin, &QPushButton::clicked, this, [this] { Button2Click(); });
}

// Replaces all earlier content, so the same dialog can be filled again. The given pairs are taken
// as they are, without a check that their names occur in the two field lists.
void TfrmJoinFields::Init(const std::vector<std::string>& dataFields, const std::vector<std::string>& externalFields,
                          const std::vector<std::pair<std::string, std::string>>& pairs) {
    srclist->clear();
    outlist->clear();
    lpolaczen->clear();
    pairs_.clear();
    for (const std::string& f : dataFields) srclist->addItem(q(f));
    for (const std::string& f : externalFields) outlist->addItem(q(f));
    for (const auto& p : pairs) {
        // pairs_ and lpolaczen grow together: row n of the list shows pairs_[n]. Button2Click
        // relies on this when it erases by row number.
        pairs_.push_back(p);
        lpolaczen->addItem(q(p.first + "->" + p.second));
    }
}

// Joins the current items of both lists and does nothing when either has none. Fields stay in
// their lists after joining, so one field can take part in several pairs, and the same pair added
// twice gives two rows. KOD joined with ID is shown as KOD->ID.
void TfrmJoinFields::Button1Click() {
    if (!srclist->currentItem() || !outlist->currentItem()) return;
    pairs_.emplace_back(srclist->currentItem()->text().toStdString(), outlist->currentItem()->text().toStdString());
    lpolaczen->addItem(q(pairs_.back().first + "->" + pairs_.back().second));
}

void TfrmJoinFields::Button2Click() {
    // Nothing without a selected pair.
    const int row = lpolaczen->currentRow();
    if (row < 0 || row >= static_cast<int>(pairs_.size())) return;
    pairs_.erase(pairs_.begin() + row);
    // takeItem gives up ownership of the item, so it has to be deleted here. The row must be the
    // one just erased from pairs_, or the list and the vector would drift apart.
    delete lpolaczen->takeItem(row);
}

// Entry n belongs to entry n of ExternalFieldNames, since both walk pairs_ in the same order and
// so have equal length.
std::vector<std::string> TfrmJoinFields::DataFieldNames() const {
    std::vector<std::string> out;
    for (const auto& p : pairs_) out.push_back(p.first);
    return out;
}

std::vector<std::string> TfrmJoinFields::ExternalFieldNames() const {
    std::vector<std::string> out;
    for (const auto& p : pairs_) out.push_back(p.second);
    return out;
}

TfrmSelectAccessTable::TfrmSelectAccessTable(QWidget* parent) : QDialog(parent) {
    setObjectName("frmSelectAccessTable");
    setWindowTitle(q("Wybierz tablicę"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* layout = new QVBoxLayout(this);
    list = new QListWidget(this);
    list->setObjectName("list");
    layout->addWidget(list, 1);
    layout->addLayout(okCancel(this, OKBtn));
    // The first press of a double click already makes the item current, so Selected returns it
    // after the accept.
    connect(list, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
}

std::string TfrmSelectAccessTable::Selected() const {
    return list->currentItem() ? list->currentItem()->text().toStdString() : std::string();
}

Tfrmpolaaccess::Tfrmpolaaccess(const std::string& mdb, const std::vector<std::string>& dataFields, QWidget* parent)
    : QDialog(parent), mdb_(mdb) {
    setObjectName("frmpolaaccess");
    setWindowTitle(q("Wybierz tabele lub zapytanie"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* layout = new QVBoxLayout(this);
    auto* lists = new QGridLayout;
    lists->addWidget(new QLabel(q("Wybierz tabele lub zapytanie"), this), 0, 0);
    lists->addWidget(new QLabel(q("Wybierz pole po którym ma sie łączyć"), this), 0, 1);
    lists->addWidget(new QLabel(q("Wybierz pola w tabeli dane"), this), 0, 2);
    lista = new QListWidget(this);
    lista->setObjectName("lista");
    listapol = new QListWidget(this);
    listapol->setObjectName("listapol");
    listapoldane = new QListWidget(this);
    listapoldane->setObjectName("listapoldane");
    lists->addWidget(lista, 1, 0);
    lists->addWidget(listapol, 1, 1);
    lists->addWidget(listapoldane, 1, 2);
    layout->addLayout(lists, 1);
    layout->addLayout(okCancel(this, OKBtn));
    std::string error;
    // The database is read while the dialog is being built. When that fails, the message appears
    // before the dialog does and lista stays empty, so Table returns an empty string.
    if (const auto objects = kavro::exchange::mdb::ListMdbObjects(mdb, error)) {
        for (const std::string& t : objects->Tables) lista->addItem(q(t));
        for (const std::string& t : objects->Queries) lista->addItem(q(t));
    } else {
        kavro::ui::showError(error);
    }
    for (const std::string& f : dataFields) listapoldane->addItem(q(f));
    // Connected after the lists are filled, so filling them cannot start a table read.
    connect(lista, &QListWidget::currentRowChanged, this, [this](int row) { listaClick(row); });
}

// Runs when the current row of lista changes. The old fields go first, so row -1 or a failed read
// leaves listapol empty instead of showing the fields of another table, and AccessField then
// returns an empty string.
void Tfrmpolaaccess::listaClick(int row) {
    listapol->clear();
    if (row < 0 || row >= lista->count()) return;
    std::string error;
    const auto t = kavro::exchange::mdb::ReadMdbTable(mdb_, lista->item(row)->text().toStdString(), error);
    if (!t) {
        kavro::ui::showError(error);
        return;
    }
    for (const auto& f : t->Fields) listapol->addItem(q(f.Name));
}

std::string Tfrmpolaaccess::Table() const {
    return lista->currentItem() ? lista->currentItem()->text().toStdString() : std::string();
}
std::string Tfrmpolaaccess::AccessField() const {
    return listapol->currentItem() ? listapol->currentItem()->text().toStdString() : std::string();
}
std::string Tfrmpolaaccess::DataField() const {
    return listapoldane->currentItem() ? listapoldane->currentItem()->text().toStdString() : std::string();
}

}  // namespace kavro::database
