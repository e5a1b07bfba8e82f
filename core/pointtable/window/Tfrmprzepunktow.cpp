/*
 * Changes the numbers of marked points in one of two ways: numbering them anew, or cutting
 * characters off their start or end. The r1 button decides the way, and modeChanged derives the
 * enabled group and the OK caption from it. The constructor loads the last settings from an ini
 * file and done writes them back, so both must use the same keys. OKBtnClick passes the fields to
 * the renumbering functions and closes the dialog if they succeed.
 */
#include "core/pointtable/window/Tfrmprzepunktow.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QVBoxLayout>

#include "core/pointtable/renumber.h"
#include "core/pointtable/window/grdsettings.h"
#include "core/store/Ttabele.h"
#include "platform/ini/inifile.h"
#include "platform/ui/ui.h"

namespace {
const char* const kSection = "przenumerowanie";
}

Tfrmprzepunktow::Tfrmprzepunktow(QWidget* parent, Ttabele& table) : QDialog(parent), table_(table) {
    setWindowTitle(QStringLiteral("Zmiana numerów"));
    auto* layout = new QVBoxLayout(this);
    r1 = new QRadioButton(QStringLiteral("Przenumerowanie"), this);
    r2 = new QRadioButton(QStringLiteral("Usuń z numeru"), this);
    layout->addWidget(r1);
    layout->addWidget(r2);

    renumberGroup_ = new QGroupBox(QStringLiteral("Przenumerowanie:"), this);
    auto* form = new QFormLayout(renumberGroup_);
    Edit1 = new QLineEdit(renumberGroup_);
    Edit2 = new QLineEdit(renumberGroup_);
    Edit3 = new QLineEdit(renumberGroup_);
    Edit4 = new QLineEdit(renumberGroup_);
    // Digits or nothing can be typed, so the first number and the step may both be left empty.
    for (QLineEdit* e : {Edit1, Edit2})
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), e));
    // Routes key presses of the four fields through eventFilter, which turns Enter into a move to
    // the next field.
    for (QLineEdit* e : {Edit1, Edit2, Edit3, Edit4}) e->installEventFilter(this);
    form->addRow(QStringLiteral("Nr pierwszego pkt:"), Edit1);
    form->addRow(QStringLiteral("Skok renumeracji:"), Edit2);
    form->addRow(QStringLiteral("Przedrostek:"), Edit3);
    form->addRow(QStringLiteral("Przyrostek:"), Edit4);
    Down = new QCheckBox(QStringLiteral("Numeruj w dól"), renumberGroup_);
    form->addRow(Down);
    layout->addWidget(renumberGroup_);

    cutGroup_ = new QGroupBox(QStringLiteral("Usuń z numeru:"), this);
    auto* cut = new QVBoxLayout(cutGroup_);
    auto* countRow = new QHBoxLayout();
    Count = new QSpinBox(cutGroup_);
    Count->setRange(0, 20);
    Count->setWrapping(true);  // down from 0 gives 20
    countRow->addWidget(Count);
    countRow->addWidget(new QLabel(QStringLiteral("ilość znaków:"), cutGroup_));
    cut->addLayout(countRow);
    // These two have the group box as parent, unlike r1 and r2, so Qt treats them as a separate
    // exclusive pair and choosing one doesn't uncheck the mode.
    radiop = new QRadioButton(QStringLiteral("znaki z początku numeru"), cutGroup_);
    radiok = new QRadioButton(QStringLiteral("znaki z końca numeru"), cutGroup_);
    cut->addWidget(radiop);
    cut->addWidget(radiok);
    layout->addWidget(cutGroup_);

    auto* buttons = new QHBoxLayout();
    OKBtn = new QPushButton(this);
    auto* cancel = new QPushButton(QStringLiteral("Anuluj"), this);
    buttons->addWidget(OKBtn);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(OKBtn, &QPushButton::clicked, this, &Tfrmprzepunktow::OKBtnClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // A switch toggles both buttons and so calls modeChanged twice. That does no harm, since it
    // works everything out from r1.
    connect(r1, &QRadioButton::toggled, this, &Tfrmprzepunktow::modeChanged);
    connect(r2, &QRadioButton::toggled, this, &Tfrmprzepunktow::modeChanged);

    try {
        const TIniFile ini(kavro::pointtable::GrdFilePath(table_));
        // r2 wins only if r1 is stored as false and r2 as true. With both false, or with no stored
        // values, r1 is chosen, so one button is always checked.
        const bool renumber = ini.ReadBool(kSection, "r1", true);
        (renumber || !ini.ReadBool(kSection, "r2", false) ? r1 : r2)->setChecked(true);
        Edit1->setText(QString::fromStdString(ini.ReadString(kSection, "edit1", "")));
        Edit2->setText(QString::fromStdString(ini.ReadString(kSection, "edit2", "")));
        Edit3->setText(QString::fromStdString(ini.ReadString(kSection, "edit3", "")));
        Edit4->setText(QString::fromStdString(ini.ReadString(kSection, "edit4", "")));
        // The spin box clamps the stored value to its range: 35 would come up as 20.
        Count->setValue(ini.ReadInteger(kSection, "m", 0));
        (ini.ReadBool(kSection, "radiop", true) || !ini.ReadBool(kSection, "radiok", false) ? radiop : radiok)
            ->setChecked(true);
    } catch (const std::exception&) {
        // If the settings can't be read the dialog still opens with a valid choice in both pairs.
        // Text fields filled before the failure keep their contents.
        r1->setChecked(true);
        radiop->setChecked(true);
    }
    // Makes the groups and the caption match r1 without relying on a toggled signal. OKBtn was
    // created without text and gets it from modeChanged.
    modeChanged();
}

void Tfrmprzepunktow::modeChanged() {
    const bool renumber = r1->isChecked();
    renumberGroup_->setEnabled(renumber);
    cutGroup_->setEnabled(!renumber);
    OKBtn->setText(renumber ? QStringLiteral("Przenumeruj") : QStringLiteral("Usuń z numeru"));
}

bool Tfrmprzepunktow::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        const auto key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            QLineEdit* order[] = {Edit1, Edit2, Edit3, Edit4};
            for (int i = 0; i < 4; ++i) {
                if (watched == order[i]) {
                    // The order wraps round: from Edit4, i = 3, (3 + 1) % 4 is 0 and focus returns
                    // to Edit1. Returning true ends the event here, so Enter doesn't reach the
                    // dialog and press its default button.
                    order[(i + 1) % 4]->setFocus();
                    return true;
                }
            }
        }
    }
    return QDialog::eventFilter(watched, e);
}

void Tfrmprzepunktow::OKBtnClick() {
    try {
        if (r1->isChecked()) {
            kavro::pointtable::RenumberSettings s;
            // First and step are handed over as text, not as integers, so a leading zero as in
            // "007" isn't lost at this point.
            s.First = Edit1->text().toStdString();
            s.Step = Edit2->text().toStdString();
            s.Prefix = Edit3->text().toStdString();
            s.Suffix = Edit4->text().toStdString();
            s.Down = Down->isChecked();
            // A false result keeps the dialog open so the settings can be changed.
            if (!kavro::pointtable::RenumberMarked(table_, s)) return;
        } else {
            // The second value is true for cutting at the start of the number and false for
            // cutting at its end.
            kavro::pointtable::CutMarkedNumbers(table_, {Count->value(), radiop->isChecked()});
        }
    } catch (const kavro::db::DbError& e) {
        kavro::ui::showError(e.message());
        return;
    }
    accept();
}

// Accepting, cancelling and closing all end here, so the settings are stored even after a cancel.
// A failed OK doesn't get here, because OKBtnClick returns before accept.
void Tfrmprzepunktow::done(int result) {
    try {
        TIniFile ini(kavro::pointtable::GrdFilePath(table_));
        ini.WriteBool(kSection, "r1", r1->isChecked());
        ini.WriteBool(kSection, "r2", r2->isChecked());
        ini.WriteString(kSection, "edit1", Edit1->text().toStdString());
        ini.WriteString(kSection, "edit2", Edit2->text().toStdString());
        ini.WriteString(kSection, "edit3", Edit3->text().toStdString());
        ini.WriteString(kSection, "edit4", Edit4->text().toStdString());
        ini.WriteInteger(kSection, "m", Count->value());
        ini.WriteBool(kSection, "radiop", radiop->isChecked());
        ini.WriteBool(kSection, "radiok", radiok->isChecked());
    } catch (const std::exception& e) {
        kavro::ui::showError(e.what());
    }
    // Stands outside the try block so that the dialog closes even when the settings couldn't be
    // written.
    QDialog::done(result);
}
