#include "cadastre/window/Trenum_dlg.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/ui/ui.h"

Trenum_dlg::Trenum_dlg(QWidget* owner, const kavro::cadastre::RenumberParams& start, bool withOldPointSwitches)
    : QDialog(owner), params_(start) {
    setObjectName("renum_dlg");
    setWindowTitle(QStringLiteral("Zmiana numerów"));
    auto* group = new QGroupBox(QStringLiteral("Parametry:"), this);
    auto* form = new QFormLayout(group);
    e1 = new QLineEdit(QString::number(start.First), group);
    e1->setObjectName("e1");
    e1->setMaxLength(11);
    e1->setValidator(new QIntValidator(e1));
    e2 = new QLineEdit(QString::number(start.Step), group);
    e2->setObjectName("e2");
    e2->setMaxLength(6);
    e2->setValidator(new QIntValidator(-99999, 999999, e2));
    e3 = new QLineEdit(QString::fromStdString(start.Prefix), group);
    e3->setObjectName("e3");
    e3->setMaxLength(10);
    e4 = new QLineEdit(QString::fromStdString(start.Suffix), group);
    e4->setObjectName("e4");
    e4->setMaxLength(10);
    form->addRow(QStringLiteral("Nr pierwszego punktu:"), e1);
    form->addRow(QStringLiteral("Skok renumeracji:"), e2);
    form->addRow(QStringLiteral("Przedrostek:"), e3);
    form->addRow(QStringLiteral("Przyrostek:"), e4);
    cb1 = new QCheckBox(QStringLiteral("przenumeruj tylko punkty bez numeru (@)"), group);
    cb1->setObjectName("cb1");
    cb1->setChecked(start.OnlyUnnumbered);
    cb2 = new QCheckBox(QStringLiteral("zaznacz stare punkty w tabeli"), group);
    cb2->setObjectName("cb2");
    cb3 = new QCheckBox(QStringLiteral("usuń stare punkty z tabeli"), group);
    cb3->setObjectName("cb3");
    cb2->setEnabled(withOldPointSwitches);
    cb3->setEnabled(withOldPointSwitches);
    form->addRow(cb1);
    form->addRow(cb2);
    form->addRow(cb3);
    auto* ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setObjectName("OKBtn");
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("&Anuluj"), this);
    cancel->setObjectName("CancelBtn");
    connect(ok, &QPushButton::clicked, this, &Trenum_dlg::OKBtnClick);
    connect(cancel, &QPushButton::clicked, this, &Trenum_dlg::CancelBtnClick);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* l = new QVBoxLayout(this);
    l->addWidget(group);
    l->addLayout(buttons);
}

bool Trenum_dlg::MarkOldPoints() const { return cb2->isEnabled() && cb2->isChecked(); }
bool Trenum_dlg::DeleteOldPoints() const { return cb3->isEnabled() && cb3->isChecked(); }

void Trenum_dlg::OKBtnClick() {
    bool okFirst = false, okStep = false;
    const int first = e1->text().trimmed().toInt(&okFirst);
    const int step = e2->text().trimmed().toInt(&okStep);
    if (!okFirst || !okStep) {
        kavro::ui::showError("Błędna liczba: " + (okFirst ? e2 : e1)->text().toStdString());
        (okFirst ? e2 : e1)->setFocus();
        return;
    }
    params_.First = first;
    params_.Step = step;
    params_.Prefix = e3->text().toStdString();
    params_.Suffix = e4->text().toStdString();
    params_.OnlyUnnumbered = cb1->isChecked();
    accepted_ = true;
    accept();
}

void Trenum_dlg::CancelBtnClick() {
    accepted_ = false;
    reject();
}

bool Trenum_dlg::Ask(QWidget* owner, kavro::cadastre::RenumberParams& params, bool withOldPointSwitches,
                     bool* markOldPoints, bool* deleteOldPoints) {
    Trenum_dlg d(owner, params, withOldPointSwitches);
    d.exec();
    if (!d.Accepted()) return false;
    params = d.Params();
    if (markOldPoints) *markOldPoints = d.MarkOldPoints();
    if (deleteOldPoints) *deleteOldPoints = d.DeleteOldPoints();
    return true;
}
