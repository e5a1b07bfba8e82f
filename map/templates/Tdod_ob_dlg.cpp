/*
 * Lets the user edit a template's two codes, name and layer. The fields are filled from a private
 * copy of the record, and Record() returns that copy with the field contents laid over it, so the
 * template's other members pass through untouched.
 */
#include "map/templates/Tdod_ob_dlg.h"

#include <QDialogButtonBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QIntValidator>
#include <QLineEdit>
#include <QVBoxLayout>

#include "map/templates/dialogsupport.h"

namespace tp = kavro::templates;

Tdod_ob_dlg::Tdod_ob_dlg(QWidget* parent, int mode, tp::TemplateRecord record, const std::vector<std::string>& layers)
    : QDialog(parent), record_(std::move(record)) {
    setObjectName("dod_ob_dlg");
    setWindowTitle(QStringLiteral("Obiekt"));
    auto* layout = new QVBoxLayout(this);
    auto* codes = new QGroupBox(QStringLiteral("Kod:"), this);
    auto* cf = new QFormLayout(codes);
    kod_z = new QLineEdit(QString::fromStdString(record_.Kod_z), codes);
    kod_z->setObjectName("kod_z");
    kod_z->setMaxLength(20);
    kod_l = new QLineEdit(QString::number(record_.Kod_l), codes);
    kod_l->setObjectName("kod_l");
    // Limits typing to whole numbers in the int range. The validator is a child of the edit, which
    // deletes it.
    kod_l->setValidator(new QIntValidator(kod_l));
    cf->addRow(QStringLiteral("Znakowy:"), kod_z);
    cf->addRow(QStringLiteral("Liczbowy:"), kod_l);
    layout->addWidget(codes);
    auto* form = new QFormLayout;
    opis = new QLineEdit(QString::fromStdString(record_.Opis), this);
    opis->setObjectName("opis");
    opis->setMaxLength(150);
    form->addRow(QStringLiteral("Nazwa obiektu:"), opis);
    warstwa = tp::MakeLayerField(this, layers, true);
    warstwa->setObjectName("warstwa");
    // Only mode 1 shows the record's own layer. In other modes the field starts empty, even if the
    // record carries a layer.
    warstwa->setCurrentText(mode == 1 ? QString::fromStdString(record_.Warstwa) : QString());
    form->addRow(QStringLiteral("Warstwa:"), warstwa);
    layout->addLayout(form);
    layout->addWidget(tp::MakeOkCancel(this));
}

tp::TemplateRecord Tdod_ob_dlg::Record() const {
    tp::TemplateRecord r = record_;
    r.Kod_z = kod_z->text().toStdString();
    // toInt() gives 0 for an empty field or a lone "-", which can be left behind while typing.
    r.Kod_l = kod_l->text().toInt();
    r.Opis = opis->text().toStdString();
    r.Warstwa = warstwa->currentText().toStdString();
    return r;
}
