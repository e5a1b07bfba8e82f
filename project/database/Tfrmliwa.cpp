/*
 * Offers the layers of one table in a list and either returns the chosen Nr or creates a data set
 * for that layer. Create runs the whole course: the constructor acquires the table and fills the
 * list through ChooserLayers, a button handler closes the dialog, and Result() is read before the
 * destructor releases the table. Only OkClick stores a layer in result_, so every other way out
 * gives -1.
 */
#include "project/database/Tfrmliwa.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/datasets/layerdatasets.h"
#include "core/store/Tlisttabele.h"
#include "core/store/Ttabele.h"
#include "platform/db/table.h"
#include "platform/ui/ui.h"
#include "project/database/qtext.h"

namespace kavro::database {

std::vector<ChooserLayer> ChooserLayers(Ttabele& table, bool importMode) {
    std::vector<ChooserLayer> out;
    if (!table.HasMapTables() || !table.Opis.isOpen()) return out;
    // A second read-only cursor does the walk, so the position of table.Opis itself does not move.
    // Database errors are left to the caller; the constructor catches them.
    kavro::db::Table opis = table.Opis.openAnother(kavro::db::OpenMode::ReadOnly);
    opis.setIndex("");
    for (opis.first(); opis.hasCurrent() && !opis.eof(); opis.next()) {
        bool offered;
        if (importMode) {
            const std::string kind = opis.field("Typ_w").asString();
            // Any other kind is offered, an empty one included.
            offered = kind != "d" && kind != "u" && kind != "b";
        } else {
            offered = !opis.field("Zbior").asBool();
        }
        if (offered)
            out.push_back({static_cast<std::int32_t>(opis.field("Nr").asInteger()), opis.field("Nazwa").asString()});
    }
    return out;
}

Tfrmliwa::Tfrmliwa(Tlisttabele& list, const std::string& tableName, bool importMode, QWidget* parent)
    : QDialog(parent), tables_(list), table_(list.AcquireTable(tableName)), importMode_(importMode) {
    setObjectName("frmliwa");
    setWindowTitle(q("Zbiory"));
    setFixedSize(334, 320);
    auto* layout = new QVBoxLayout(this);
    auto* about = new QGroupBox(q("Opis:"), this);
    auto* aboutLayout = new QVBoxLayout(about);
    if (importMode) {
        for (const char* line : {"Wybierz warstwę na którą ", "importować inne obiekty."}) {
            auto* l = new QLabel(q(line), about);
            l->setAlignment(Qt::AlignHCenter);
            QFont f = l->font();
            f.setPointSizeF(f.pointSizeF() * 1.2);
            l->setFont(f);
            aboutLayout->addWidget(l);
        }
    } else {
        for (const char* line : {"Punkty - dane dla punktów.", "Obiekty - dane dla obiektów."})
            aboutLayout->addWidget(new QLabel(q(line), about));
    }
    layout->addWidget(about);
    auto* layersBox = new QGroupBox(q("Warstwy:"), this);
    auto* layersLayout = new QVBoxLayout(layersBox);
    list_ = new QListWidget(layersBox);
    list_->setObjectName("lista");
    layersLayout->addWidget(list_);
    layout->addWidget(layersBox, 1);
    auto* buttons = new QHBoxLayout;
    points_ = new QPushButton(q("&Punkty"), this);
    points_->setObjectName("btnpunkty");
    ok_ = new QPushButton(q("&OK"), this);
    ok_->setObjectName("btnok");
    objects_ = new QPushButton(q("&Obiekty"), this);
    objects_->setObjectName("btnobiekty");
    cancel_ = new QPushButton(q("&Anuluj"), this);
    cancel_->setObjectName("btnanuluj");
    buttons->addWidget(importMode ? ok_ : points_);
    if (!importMode) buttons->addWidget(objects_);
    buttons->addStretch(1);
    buttons->addWidget(cancel_);
    layout->addLayout(buttons);
    // All four buttons exist in both modes, so the accessors never return null. Those left out of
    // the layout must be hidden, or they would appear in the dialog's corner as plain children.
    points_->setVisible(!importMode);
    objects_->setVisible(!importMode);
    ok_->setVisible(importMode);
    (importMode ? ok_ : points_)->setDefault(true);
    connect(points_, &QPushButton::clicked, this, &Tfrmliwa::PointsClick);
    connect(objects_, &QPushButton::clicked, this, &Tfrmliwa::ObjectsClick);
    connect(ok_, &QPushButton::clicked, this, &Tfrmliwa::OkClick);
    connect(cancel_, &QPushButton::clicked, this, &Tfrmliwa::CancelClick);
    // Leaves only after the widgets are built, so a dialog without its table is still a valid
    // object with an empty list. Usable() tells the two cases apart.
    if (!table_) return;
    try {
        for (const ChooserLayer& l : ChooserLayers(*table_, importMode)) {
            auto* item = new QListWidgetItem(q(l.Name), list_);
            // The row number cannot stand for the layer, since some layers are left out: if Nr 1
            // is not offered, row 0 may hold Nr 2.
            item->setData(Qt::UserRole, static_cast<int>(l.Nr));
        }
    } catch (const kavro::db::DbError& e) {
        kavro::ui::showError(e.message());
    }
    if (list_->count() > 0) list_->setCurrentRow(0);
}

Tfrmliwa::~Tfrmliwa() {
    // Pairs with AcquireTable in the constructor. The list is kept by reference, so it must
    // outlive the dialog.
    if (table_) tables_.ReleaseTable(table_.get());
}

std::int32_t Tfrmliwa::Create(QWidget* owner, Tlisttabele& list, bool importMode, const std::string& tableName) {
    Tfrmliwa dialog(list, tableName, importMode, owner);
    // Usable() has to be tested first, because table_ may be null. On this early return the
    // destructor still releases an acquired table.
    if (!dialog.Usable() || dialog.table_->Points.isReadOnly()) return -1;
    dialog.exec();
    return dialog.Result();
}

std::int32_t Tfrmliwa::selectedNr() const {
    const QListWidgetItem* item = list_->currentItem();
    return item ? item->data(Qt::UserRole).toInt() : -1;
}

void Tfrmliwa::createSet(int kind) {
    const std::int32_t nr = selectedNr();
    // Nothing is created without a selected layer or a table, yet the dialog closes all the same.
    // result_ is not touched, so Create returns -1 in this mode.
    if (nr >= 0 && table_) ::CreateLayerDataSet(*table_, nr, kind);
    accept();
}

void Tfrmliwa::PointsClick() { createSet(kavro::datasets::PointSet); }
void Tfrmliwa::ObjectsClick() { createSet(kavro::datasets::ObjectSet); }

void Tfrmliwa::OkClick() {
    // With an empty list this stores -1, which a caller of Create cannot tell from a cancelled
    // dialog.
    result_ = selectedNr();
    accept();
}

void Tfrmliwa::CancelClick() {
    result_ = -1;
    reject();
}

}  // namespace kavro::database
