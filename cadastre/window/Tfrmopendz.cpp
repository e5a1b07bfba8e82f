/*
 * Fills a modal list with the sorted parcels of one layer, moves the highlight as a number is
 * typed, and hands back the id of the highlighted row. The entries and the list widget share one
 * index, so both change together. Deletion acts on the table at once, and cancelling the dialog
 * afterwards does not bring the parcel back.
 */
#include "cadastre/window/Tfrmopendz.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/edits/pointedits.h"
#include "core/store/Ttabele.h"
#include "platform/ui/ui.h"

Tfrmopendz::Tfrmopendz(QWidget* owner, Ttabele& table, const kavro::cadastre::ParcelLayer& layer,
                       const kavro::cadastre::CadastreEnv& env)
    : QDialog(owner), table_(table), env_(env) {
    setObjectName("frmopendz");
    setWindowTitle(QStringLiteral("Numer ?"));
    QFont f = font();
    f.setBold(true);
    setFont(f);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName("Edit1");
    Edit1->setMaxLength(20);
    lista = new QListWidget(this);
    lista->setObjectName("lista");
    auto* ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setObjectName("OKBtn");
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("&Anuluj"), this);
    cancel->setObjectName("CancelBtn");
    auto* del = new QPushButton(QStringLiteral("&Usuń"), this);
    del->setObjectName("BitBtn1");
    del->setToolTip(QStringLiteral("Skasowanie działki"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(del, &QPushButton::clicked, this, &Tfrmopendz::BitBtn1Click);
    // textEdited fires for the user's edits only, not for text set from code.
    connect(Edit1, &QLineEdit::textEdited, this, &Tfrmopendz::Edit1KeyUp);
    auto* b = new QHBoxLayout;
    b->addWidget(ok);
    b->addWidget(cancel);
    b->addWidget(del);
    auto* l = new QVBoxLayout(this);
    l->addWidget(Edit1);
    l->addWidget(lista);
    l->addLayout(b);
    for (const kavro::cadastre::LayerParcel& p : kavro::cadastre::ReadLayerParcels(table, layer, 2, false))
        entries_.push_back({p.IdO, p.Number.substr(0, 20)});
    // Sorting has to come before fill(), because list row i is later read as entries_[i].
    kavro::cadastre::SortParcelEntries(entries_);
    fill();
}

void Tfrmopendz::fill() {
    lista->clear();
    for (const kavro::cadastre::ParcelEntry& e : entries_) lista->addItem(QString::fromStdString(e.Number));
}

// With three entries, rows 0 to 2 give an id; -1, which Qt reports when no row is current, gives
// -1.
std::int32_t Tfrmopendz::Highlighted() const {
    const int i = lista->currentRow();
    return i >= 0 && i < static_cast<int>(entries_.size()) ? entries_[static_cast<std::size_t>(i)].IdO : -1;
}

void Tfrmopendz::Edit1KeyUp() {
    const int i = kavro::cadastre::FindParcelEntry(entries_, Edit1->text().left(20).toStdString());
    // Without a match the earlier highlight stays, and OK would still return it.
    if (i < 0) return;
    lista->setCurrentRow(i);
    lista->scrollToItem(lista->item(i));
}

void Tfrmopendz::BitBtn1Click() {
    const int i = lista->currentRow();
    if (i < 0 || i >= static_cast<int>(entries_.size())) return;
    const std::int32_t id = entries_[static_cast<std::size_t>(i)].IdO;
    // The drawing callback is optional, and it runs while the object is still in the table.
    if (env_.DrawElement) env_.DrawElement(table_.TableName(), id, 'D');
    try {
        kavro::edits::DeleteObject(table_, id, true, false);
    } catch (const std::exception& e) {
        kavro::ui::showError(e.what());
        // A failed deletion leaves the entry in the list.
        return;
    }
    // Erasing and refilling keeps rows and entries aligned; clearing the list also drops the
    // current row.
    entries_.erase(entries_.begin() + i);
    fill();
}

std::int32_t Tfrmopendz::Choose(QWidget* owner, Ttabele& table, const kavro::cadastre::ParcelLayer& layer,
                                const kavro::cadastre::CadastreEnv& env) {
    Tfrmopendz d(owner, table, layer, env);
    if (d.exec() != QDialog::Accepted) return -1;
    return d.Highlighted();
}
