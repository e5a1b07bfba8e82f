/*
 * Puts two small modal dialogs over RadiusForm and RotationForm. The Show and Ask functions make
 * the form first and the dialog after it, run it, and change the caller's value only on OK. The
 * radius dialog accepts whatever is typed and leaves the reading to the form, while the rotation
 * dialog closes with OK only when the form can read the text.
 */
#include "map/window/radiusdialogwindow.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <functional>

namespace kavro::mapwindow {

namespace {

QHBoxLayout* okCancel(QDialog* d, std::function<void()> confirm) {
    auto* ok = new QPushButton("OK", d);
    ok->setObjectName("OKBtn");
    ok->setDefault(true);
    auto* cancel = new QPushButton(QString::fromUtf8("Anuluj"), d);
    cancel->setObjectName("CancelBtn");
    // `d` is the context object, so the connection ends with the dialog that `confirm` refers to.
    QObject::connect(ok, &QPushButton::clicked, d, std::move(confirm));
    QObject::connect(cancel, &QPushButton::clicked, d, &QDialog::reject);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}

}  // namespace

Tpromien::Tpromien(RadiusForm& form, QWidget* parent) : QDialog(parent), form_(form) {
    setObjectName("promien");
    setWindowTitle(QString::fromUtf8("Promień"));
    sf_ = new QLineEdit(this);
    sf_->setObjectName("sf");
    sf_->setMaxLength(14);
    auto* units = new QGroupBox(QString::fromUtf8("Jednostki"), this);
    // Both radio buttons have the group box as parent, which makes them exclude each other.
    mm_ = new QRadioButton(QString::fromUtf8("mm (mapa)"), units);
    mm_->setObjectName("mm");
    m_ = new QRadioButton(QString::fromUtf8("m (teren)"), units);
    m_->setObjectName("m");
    (form.MapMillimetres ? mm_ : m_)->setChecked(true);
    auto* unitRows = new QVBoxLayout(units);
    unitRows->addWidget(mm_);
    unitRows->addWidget(m_);
    auto* all = new QVBoxLayout(this);
    all->addWidget(new QLabel(QString::fromUtf8("Promień okręgu:"), this));
    all->addWidget(sf_);
    all->addWidget(units);
    all->addLayout(okCancel(this, [this] { Confirm(); }));
    sf_->setFocus();
}

// No check here: text that is no number still closes the dialog, and Radius() then gives 0.
void Tpromien::Confirm() {
    form_.Value = sf_->text().toStdString();
    form_.MapMillimetres = mm_->isChecked();
    accept();
}

TPytaj_o_kat::TPytaj_o_kat(RotationForm& form, QWidget* parent) : QDialog(parent), form_(form) {
    setObjectName("Pytaj_o_kat");
    setWindowTitle(QString::fromUtf8("Kąt obrotu"));
    auto* group = new QGroupBox(QString::fromUtf8("Kąt obrotu mapy:"), this);
    edit_ = new QLineEdit(QString::fromStdString(form.Text), group);
    edit_->setObjectName("Edit1");
    auto* inside = new QVBoxLayout(group);
    inside->addWidget(edit_);
    auto* all = new QVBoxLayout(this);
    all->addWidget(group);
    all->addLayout(okCancel(this, [this] { Confirm(); }));
    // The old angle is selected, so typing replaces it.
    edit_->selectAll();
    edit_->setFocus();
}

void TPytaj_o_kat::Confirm() {
    form_.Text = edit_->text().toStdString();
    // angle_ is written only when the text is accepted, so Angle() has a meaning only after OK.
    if (form_.Accept(angle_)) {
        accept();
        return;
    }
    edit_->setFocus();
}

void ShowRadiusDialog(QWidget* parent, double& radius, double scale) {
    RadiusForm form(scale);
    Tpromien dialog(form, parent);
    // Radius() is read after exec(), once Confirm has stored the text and the unit in `form`.
    if (dialog.exec() == QDialog::Accepted) radius = form.Radius();
}

bool AskRotationAngle(QWidget* parent, double& degrees) {
    RotationForm form(degrees);
    TPytaj_o_kat dialog(form, parent);
    if (dialog.exec() != QDialog::Accepted) return false;
    degrees = dialog.Angle();
    return true;
}

}  // namespace kavro::mapwindow
