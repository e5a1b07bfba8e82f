/*
 * Holds two dialogs on a layer's data set. Tfrmstzb edits the list of fields through editor_, and
 * only Apply on OK takes the changes to the table; its handlers change editor_ first, then refill
 * rebuilds the list and showSelected the side panel, with selected_ as the common index. Tfrmlipol
 * lets the user pick a real-number field, and a field added there goes into the data set at once.
 */
#include "project/database/Tfrmstzb.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/datasets/datasetmarks.h"
#include "core/store/Ttabele.h"
#include "platform/text/codepage.h"
#include "platform/ui/ui.h"
#include "project/database/qtext.h"

namespace kavro::database {

using namespace kavro::datasets;

namespace {
}  // namespace

Tfrmstzb::Tfrmstzb(Ttabele& table, std::int32_t layer, QWidget* parent) : QDialog(parent), table_(table) {
    setObjectName("frmstzb");
    setWindowTitle(q("Tabela: " + table.TableName()));
    auto* layout = new QHBoxLayout(this);
    list_ = new QTreeWidget(this);
    list_->setObjectName("list");
    list_->setColumnCount(3);
    list_->setHeaderHidden(true);
    list_->setRootIsDecorated(false);
    layout->addWidget(list_, 1);
    auto* side = new QVBoxLayout;
    auto* form = new QFormLayout;
    name_ = new QLineEdit(this);
    name_->setObjectName("Edit1");
    name_->setMaxLength(16);
    type_ = new QComboBox(this);
    type_->setObjectName("comb");
    // The combo index is used as the type number in both directions, by the handler below and by
    // showSelected. That holds only while TextType is 0 and the types follow one another without
    // gaps.
    for (int t = TextType; t <= MemoType; ++t) type_->addItem(q(StructureTypeCaption(t)));
    width_ = new QLineEdit(this);
    width_->setObjectName("szer");
    width_->setMaxLength(2);
    width_->setValidator(new QIntValidator(0, 99, width_));
    widthLabel_ = new QLabel(q("Szer.:"), this);
    form->addRow(q("Nazwa:"), name_);
    form->addRow(q("Typ:"), type_);
    form->addRow(widthLabel_, width_);
    side->addLayout(form);
    number_ = new QRadioButton(q("Numer"), this);
    area_ = new QRadioButton(q("Powierzchnia"), this);
    other_ = new QRadioButton(q("Inna"), this);
    side->addWidget(number_);
    side->addWidget(area_);
    side->addWidget(other_);
    auto* add = new QPushButton(q("Dodaj pole"), this);
    auto* remove = new QPushButton(q("Usuń pole"), this);
    side->addWidget(add);
    side->addWidget(remove);
    side->addStretch(1);
    auto* ok = new QPushButton(q("OK"), this);
    ok->setObjectName("BitBtn1");
    auto* cancel = new QPushButton(q("Anuluj"), this);
    side->addWidget(ok);
    side->addWidget(cancel);
    layout->addLayout(side);

    connect(list_, &QTreeWidget::currentItemChanged, this, [this] {
        // Without the showing_ check, rebuilding the list or selecting from code would come back
        // into Select and overwrite selected_.
        if (!showing_) Select(list_->indexOfTopLevelItem(list_->currentItem()));
    });
    // textEdited fires only for typing, so showSelected can set the text without ending up here.
    // The panel is not refreshed, which leaves the box and its cursor alone while the user types.
    connect(name_, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (selected_ < 0) return;
        editor_.SetName(selected_, text.toStdString());
        refill();
    });
    // activated fires only for a choice made by the user. The panel is refreshed because the type
    // decides whether the width is shown.
    connect(type_, &QComboBox::activated, this, [this](int t) {
        editor_.SetType(selected_, t);
        refill();
        showSelected();
    });
    // The list has no width column, so nothing is redrawn. An emptied box converts to 0.
    connect(width_, &QLineEdit::textEdited, this, [this](const QString& text) { editor_.SetWidth(selected_, text.toInt()); });
    connect(add, &QPushButton::clicked, this, [this] { AddField(); });
    connect(remove, &QPushButton::clicked, this, [this] { RemoveField(); });
    // Redraws from editor_ after success and failure alike, so a refused role jumps back to the
    // one the field really has. The slots capture this lambda by copy because it is a local of the
    // constructor.
    auto role = [this](const std::string& error) {
        if (!error.empty()) kavro::ui::showError(error);
        refill();
        showSelected();
    };
    connect(number_, &QRadioButton::clicked, this, [this, role] { role(editor_.MakeNumberField(selected_)); });
    connect(area_, &QRadioButton::clicked, this, [this, role] { role(editor_.MakeAreaField(selected_)); });
    connect(other_, &QRadioButton::clicked, this, [this, role] {
        editor_.ClearRole(selected_);
        role({});
    });
    connect(ok, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    valid_ = editor_.Load(table_, layer);
    refill();
    // The list must be filled first, since Select looks the entry up among its items. With no
    // fields, -1 means no selection.
    Select(editor_.Entries().empty() ? -1 : 0);
}

// Rebuilds the list from editor_ with showing_ set, so the changes of current item on the way are
// ignored. A field is tested for the number role first, then for the area role, ignoring case.
void Tfrmstzb::refill() {
    showing_ = true;
    list_->clear();
    for (const StructureEntry& e : editor_.Entries()) {
        const char* role = kavro::text::equalsNoCase(e.Name, editor_.NumberField())
                               ? "Numer"
                               : (kavro::text::equalsNoCase(e.Name, editor_.AreaField()) ? "Pow.     " : "");
        list_->addTopLevelItem(new QTreeWidgetItem({q(e.Name), q(StructureTypeCaption(e.Type)), q(role)}));
    }
    // Clearing dropped the current item, so it is restored here. After removing the last of three
    // fields selected_ is still 2 with two items left; the range check skips it until Select sets
    // a new entry.
    if (selected_ >= 0 && selected_ < list_->topLevelItemCount()) list_->setCurrentItem(list_->topLevelItem(selected_));
    showing_ = false;
}

// Makes `entry` current in selected_, the list and the panel; -1 selects nothing. The focus goes
// to the name, so a field just added can be renamed by typing.
void Tfrmstzb::Select(int entry) {
    selected_ = entry;
    showing_ = true;
    if (entry >= 0 && entry < list_->topLevelItemCount()) list_->setCurrentItem(list_->topLevelItem(entry));
    showing_ = false;
    showSelected();
    name_->setFocus();
}

void Tfrmstzb::showSelected() {
    const auto& entries = editor_.Entries();
    // Covers both no selection and an index past the end; only the name is cleared.
    if (selected_ < 0 || selected_ >= static_cast<int>(entries.size())) {
        name_->clear();
        return;
    }
    const StructureEntry& e = entries[static_cast<std::size_t>(selected_)];
    name_->setText(q(e.Name));
    // Types past MemoType have no item in the combo, so the index is left alone for them.
    if (e.Type <= MemoType) type_->setCurrentIndex(e.Type);
    const bool text = e.Type == TextType;
    // Only text fields show a width, so the box and its label appear and vanish together.
    width_->setVisible(text);
    widthLabel_->setVisible(text);
    width_->setText(QString::number(e.Width));
    // setChecked does not emit clicked, so showing a role does not assign it again.
    if (kavro::text::equalsNoCase(e.Name, editor_.NumberField()))
        number_->setChecked(true);
    else if (kavro::text::equalsNoCase(e.Name, editor_.AreaField()))
        area_->setChecked(true);
    else
        other_->setChecked(true);
}

void Tfrmstzb::AddField() {
    const int entry = editor_.AddField();
    // The new item has to exist in the list before Select can make it current.
    refill();
    Select(entry);
}

void Tfrmstzb::RemoveField() {
    int select = selected_;
    // When the editor refuses the removal, list and selection stay as they are. Otherwise
    // `select`, handed over with the present entry in it, tells what to select next.
    if (!editor_.RemoveField(selected_, select)) return;
    refill();
    Select(select);
}

// The dialog closes either way; the caller tells success from failure by the dialog's result.
void Tfrmstzb::BitBtn1Click() {
    if (editor_.Apply(table_))
        accept();
    else
        reject();
}

// `lengths` changes only the hint, between lengths of objects and a computed area; the list and
// its handling are the same for both.
Tfrmlipol::Tfrmlipol(Ttabele& table, std::int32_t layer, bool lengths, QWidget* parent)
    : QDialog(parent), table_(table), layer_(layer) {
    setObjectName("frmlipol");
    DataSetLayer l;
    ReadDataSetLayer(table_, layer_, l);
    setWindowTitle(q("Dla warstwy: " + l.Name));
    auto* layout = new QVBoxLayout(this);
    auto* hint = new QLabel(lengths ? q("Wskaż pole w zbiorze danych, do \nktórego zapisać długości obiektów")
                                    : q("Wskaż pole w zbiorze opisów, do \nktórego zapisać obliczoną \npowierzchnię"),
                            this);
    hint->setAlignment(Qt::AlignCenter);
    layout->addWidget(hint);
    list_ = new QListWidget(this);
    layout->addWidget(list_);
    auto* buttons = new QHBoxLayout;
    auto* add = new QPushButton(q("Dodaj"), this);
    auto* ok = new QPushButton(q("OK"), this);
    auto* cancel = new QPushButton(q("Anuluj"), this);
    buttons->addWidget(add);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(add, &QPushButton::clicked, this, [this] {
        bool okPressed = false;
        const QString name =
            QInputDialog::getText(this, q("Dodawanie nowego pola"), q("Podaj nazwe pola"), QLineEdit::Normal, {}, &okPressed);
        // A cancelled prompt and an empty name are both ignored.
        if (okPressed && !name.isEmpty()) AddField(name.toStdString());
    });
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    refill();
}

// Reads the fields anew from the data set, so the list shows what is there now. The first row is
// made current, so OK has a choice whenever a field exists.
void Tfrmlipol::refill() {
    list_->clear();
    for (const std::string& f : RealFieldsOf(table_, layer_)) list_->addItem(q(f));
    if (list_->count() > 0) list_->setCurrentRow(0);
}

bool Tfrmlipol::AddField(const std::string& name) {
    // Takes effect immediately, and Cancel does not take the field back. The list is refilled even
    // when adding fails.
    const bool added = AddRealField(table_, layer_, name);
    refill();
    return added;
}

std::optional<std::string> Tfrmlipol::Chosen() const {
    // Gives nothing while the dialog has not been accepted, after Cancel, or when there was no
    // field to choose.
    if (result() != QDialog::Accepted || !list_->currentItem()) return std::nullopt;
    return list_->currentItem()->text().toStdString();
}

}  // namespace kavro::database
