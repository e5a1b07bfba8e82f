#include "map/window/frontsdialogwindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kavro::mapwindow {

namespace {

template <class Dialog>
void placeFormAndButtons(Dialog* dialog, QFormLayout* fields, void (Dialog::*confirm)()) {
    auto* ok = new QPushButton(QString::fromUtf8("&OK"), dialog);
    ok->setObjectName("ok");
    ok->setDefault(true);
    auto* cancel = new QPushButton(QString::fromUtf8("&Anuluj"), dialog);
    cancel->setObjectName("cancel");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* all = new QVBoxLayout(dialog);
    all->addLayout(fields);
    all->addLayout(buttons);
    QObject::connect(ok, &QPushButton::clicked, dialog, confirm);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
}

QLineEdit* edit(const std::string& text, const char* name, QWidget* parent) {
    auto* e = new QLineEdit(QString::fromStdString(text), parent);
    e->setObjectName(name);
    return e;
}

}  // namespace

TNextPointDialog::TNextPointDialog(NextPointForm& form, QWidget* parent) : QDialog(parent), form_(form) {
    setObjectName("NextPointDialog");
    setWindowTitle(QString::fromUtf8("Kolejny punkt"));
    length_ = edit(form.Length, "dlugosc", this);
    cumulative_ = new QCheckBox(QString::fromUtf8("narastająco od"), this);
    cumulative_->setObjectName("narastajaco");
    cumulative_->setChecked(form.Cumulative);
    start_ = edit(form.Start, "od", this);
    direction_ = new QComboBox(this);
    direction_->setObjectName("kierunek");
    direction_->addItems({"prosto", "w prawo", "w lewo"});
    direction_->setCurrentIndex(form.Direction);
    rightAngle_ = new QCheckBox(QString::fromUtf8("prosty (90°)"), this);
    rightAngle_->setObjectName("prosty");
    rightAngle_->setChecked(form.RightAngle);
    angle_ = edit(form.Angle, "kat", this);
    angle_->setEnabled(!form.RightAngle);
    connect(rightAngle_, &QCheckBox::toggled, angle_, [this](bool on) { angle_->setEnabled(!on); });
    number_ = edit(form.Number, "numer", this);
    number_->setMaxLength(15);
    code_ = edit(form.Code, "kod", this);
    code_->setMaxLength(5);
    auto* fields = new QFormLayout;
    fields->addRow(QString::fromUtf8("Długość :"), length_);
    fields->addRow(cumulative_, start_);
    fields->addRow(QString::fromUtf8("Kierunek :"), direction_);
    fields->addRow(rightAngle_, angle_);
    fields->addRow("Numer :", number_);
    fields->addRow("Kod :", code_);
    placeFormAndButtons(this, fields, &TNextPointDialog::Confirm);
    length_->selectAll();
    length_->setFocus();
}

void TNextPointDialog::Confirm() {
    form_.Length = length_->text().toStdString();
    form_.Start = start_->text().toStdString();
    form_.Cumulative = cumulative_->isChecked();
    form_.Direction = direction_->currentIndex();
    form_.RightAngle = rightAngle_->isChecked();
    form_.Angle = angle_->text().toStdString();
    form_.Number = number_->text().toStdString();
    form_.Code = code_->text().toStdString();
    if (form_.Accept()) {
        accept();
        return;
    }
    length_->setFocus();
    length_->selectAll();
}

TFrontsDialog::TFrontsDialog(FrontsForm& form, QWidget* parent) : QDialog(parent), form_(form) {
    setObjectName("FrontsDialog");
    setWindowTitle(QString::fromUtf8("Zakończ do czołówek"));
    first_ = edit(form.First, "czolowka1", this);
    second_ = edit(form.Second, "czolowka2", this);
    typ1_ = new QRadioButton(QString::fromUtf8("w prawo"), this);
    typ1_->setObjectName("typ1");
    typ2_ = new QRadioButton(QString::fromUtf8("w lewo"), this);
    typ2_->setObjectName("typ2");
    (form.Side ? typ1_ : typ2_)->setChecked(true);
    auto* sides = new QHBoxLayout;
    sides->addWidget(typ1_);
    sides->addWidget(typ2_);
    auto* fields = new QFormLayout;
    fields->addRow(QString::fromUtf8("Długość pierwszej czołówki:"), first_);
    fields->addRow(QString::fromUtf8("Długość drugiej czołówki:"), second_);
    fields->addRow(sides);
    placeFormAndButtons(this, fields, &TFrontsDialog::Confirm);
    first_->setFocus();
}

void TFrontsDialog::Confirm() {
    form_.First = first_->text().toStdString();
    form_.Second = second_->text().toStdString();
    form_.Side = typ1_->isChecked();
    if (form_.Accept()) {
        accept();
        return;
    }
    (form_.Focus == FrontsForm::Field::Second ? second_ : first_)->setFocus();
}

void InstallFrontsDialogs(FrontsCommands& commands, QWidget* parent) {
    commands.ShowNextPointDialog = [parent](NextPointRecord& r) {
        NextPointForm form(r);
        TNextPointDialog dialog(form, parent);
        return dialog.exec() == QDialog::Accepted;
    };
    commands.ShowCloseToFrontsDialog = [parent](FrontsRecord& r) {
        FrontsForm form(r);
        TFrontsDialog dialog(form, parent);
        return dialog.exec() == QDialog::Accepted;
    };
}

}  // namespace kavro::mapwindow
