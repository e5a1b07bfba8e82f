/*
 * Lets the user edit the re-referencing point, its new height, the H unit and the H decimals in a
 * modal dialog. The constructor fills the fields from the caller's HeightOptions and keeps a
 * reference to it. Nothing is written back until the OK handler runs, so Cancel leaves the
 * caller's values as they were.
 */
#include "compute/traverses/precise/window/Tniw_dlg.h"

#include <QDoubleValidator>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "compute/traverses/precise/precise.h"
#include "core/services/textformat.h"

using namespace kavro::precise;

Tniw_dlg::Tniw_dlg(HeightOptions& values, QWidget* parent) : QDialog(parent), values_(values) {
    setWindowTitle("Opcje");
    auto* box = new QVBoxLayout(this);
    auto* shift = new QGroupBox("Przeliczenie wysokości:", this);
    auto* sf = new QFormLayout(shift);
    Edit1 = new QLineEdit(QString::fromStdString(values.ShiftPointNumber), shift);
    Edit1->setMaxLength(12);
    Edit2 = new QLineEdit(shift);
    Edit2->setMaxLength(14);
    // An absent height leaves the field empty instead of showing the 1e20 marker.
    if (Present(values.ShiftHeight)) Edit2->setText(QString::fromStdString(FloatToText(5, values.ShiftHeight)));
    sf->addRow("na punkcie nr:", Edit1);
    sf->addRow("nowa wysokość:", Edit2);
    box->addWidget(shift);
    auto* units = new QGroupBox("Jednostki w jakich wyświetlana jest wartość H", this);
    auto* ul = new QHBoxLayout(units);
    const char* names[] = {"m", "cm", "mm", "0.1 mm", "0.01 mm"};
    for (std::size_t i = 0; i < Units.size(); ++i) {
        Units[i] = new QRadioButton(names[i], units);
        Units[i]->setAutoExclusive(false);  // none checked for a factor of no button
        // The state is set before the signal is connected. The handler walks all the buttons, and
        // those after this one are still null at this point.
        Units[i]->setChecked(values.HeightUnitFactor == kHeightUnitFactors[i]);
        connect(Units[i], &QRadioButton::toggled, this, [this, i](bool on) {
            // Unchecking the others makes them emit toggled(false), which returns here and ends
            // the chain.
            if (!on) return;
            for (std::size_t k = 0; k < Units.size(); ++k)
                if (k != i) Units[k]->setChecked(false);
        });
        ul->addWidget(Units[i]);
    }
    box->addWidget(units);
    auto* accuracy = new QGroupBox("Dokładność H", this);
    auto* af = new QFormLayout(accuracy);
    SpinEdit1 = new QSpinBox(accuracy);
    // The spin box clamps to this range, so a value of 12 would show as 9 and be stored as 9 on
    // OK.
    SpinEdit1->setRange(0, 9);
    SpinEdit1->setSingleStep(1);
    SpinEdit1->setValue(values.HeightDecimals);
    af->addRow("miejsc po kropce:", SpinEdit1);
    box->addWidget(accuracy);
    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton("OK", this);
    auto* cancel = new QPushButton("&Anuluj", this);
    ok->setDefault(true);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    box->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &Tniw_dlg::BitBtn1Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void Tniw_dlg::BitBtn1Click() {
    values_.ShiftPointNumber = Edit1->text().toStdString();
    // Text that yields no height is stored as NoValue, and the dialog still closes. With no unit
    // button checked, the loop below leaves the factor unchanged.
    const std::optional<double> h = ParseHeightAnswer(Edit2->text().toStdString());
    values_.ShiftHeight = h ? *h : NoValue;
    values_.HeightDecimals = SpinEdit1->value();
    for (std::size_t i = 0; i < Units.size(); ++i)
        if (Units[i]->isChecked()) values_.HeightUnitFactor = kHeightUnitFactors[i];
    accept();
}

namespace kavro::precise {

void ShowHeightOptionsDialog(QWidget* owner, HeightOptions& values) {
    Tniw_dlg d(values, owner);
    d.exec();
}

}  // namespace kavro::precise
