#include "map/window/pointtooldialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kavro::mapwindow {

Tfrmnewpoint::Tfrmnewpoint(NewPointForm& form, bool centroid, QWidget* parent) : QDialog(parent), form_(form) {
    setObjectName("frmnewpoint");
    setWindowTitle(QString::fromUtf8(centroid ? "Dodaj centroid" : "Dodaj punkt"));
    const NewPointFields& f = form_.Fields;
    number_ = new QLineEdit(QString::fromStdString(f.Number), this);
    number_->setMaxLength(20);
    code_ = new QComboBox(this);
    code_->setEditable(true);
    code_->setCurrentText(QString::fromStdString(f.Code));
    x_ = new QLineEdit(QString::fromStdString(f.X), this);
    y_ = new QLineEdit(QString::fromStdString(f.Y), this);
    h_ = new QLineEdit(QString::fromStdString(f.H), this);
    insertH_ = new QCheckBox(QString::fromUtf8("wstaw H"), this);
    insertH_->setChecked(f.InsertH);
    auto* fields = new QFormLayout;
    fields->addRow("Nr", number_);
    fields->addRow("Kod", code_);
    fields->addRow("X", x_);
    fields->addRow("Y", y_);
    fields->addRow("H", h_);
    fields->addRow(insertH_);
    auto* ok = new QPushButton(QString::fromUtf8("&OK"), this);
    ok->setDefault(true);
    auto* cancel = new QPushButton(QString::fromUtf8("&Anuluj"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* all = new QVBoxLayout(this);
    all->addLayout(fields);
    all->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &Tfrmnewpoint::Confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void Tfrmnewpoint::Confirm() {
    NewPointFields& f = form_.Fields;
    f.Number = number_->text().toStdString();
    f.Code = code_->currentText().toUpper().toStdString();
    f.X = x_->text().toStdString();
    f.Y = y_->text().toStdString();
    f.H = h_->text().toStdString();
    f.InsertH = insertH_->isChecked();
    if (form_.Accept()) {
        accept();
        return;
    }
    switch (form_.Focus) {
    case NewPointForm::Field::Number: number_->setFocus(); break;
    case NewPointForm::Field::X: x_->setFocus(); break;
    case NewPointForm::Field::Y: y_->setFocus(); break;
    default: break;
    }
}

void InstallPointToolDialogs(PointInput& points, QWidget* parent) {
    points.NewPointDialog = [parent](NewPointForm& form, bool centroid) {
        Tfrmnewpoint dialog(form, centroid, parent);
        return dialog.exec() == QDialog::Accepted;
    };
}

}  // namespace kavro::mapwindow
