/*
 * Builds the small modal form that asks for a fill value and for the rows that take it. The
 * constructor lays out the controls and ties the two buttons to accept and reject. Nothing is
 * written here: the result is read from the live controls, so the dialog object must still exist
 * when the caller asks for it.
 */
#include "project/database/Tfrmwypelnijpole.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "project/database/qtext.h"

namespace kavro::database {

Tfrmwypelnijpole::Tfrmwypelnijpole(QWidget* parent) : QDialog(parent) {
    setObjectName("frmwypelnijpole");
    setWindowTitle(q("Wypełnij pole"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* layout = new QVBoxLayout(this);
    auto* valueRow = new QHBoxLayout;
    auto* label = new QLabel(q("Wartość :"), this);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName("Edit1");
    label->setBuddy(Edit1);
    valueRow->addWidget(label);
    valueRow->addWidget(Edit1, 1);
    layout->addLayout(valueRow);
    auto* group = new QGroupBox(this);
    auto* groupLayout = new QVBoxLayout(group);
    RadioAll = new QRadioButton(q("Wszystkie"), group);
    RadioMarked = new QRadioButton(q("Tylko zaznaczone"), group);
    RadioEmpty = new QRadioButton(q("Puste"), group);
    // One choice is checked from the start, and auto-exclusive radio buttons in one group keep
    // exactly one checked, so Rows() has an answer even if the user touches nothing.
    RadioAll->setChecked(true);
    for (QRadioButton* r : {RadioAll, RadioMarked, RadioEmpty}) groupLayout->addWidget(r);
    layout->addWidget(group);
    auto* buttons = new QHBoxLayout;
    OKBtn = new QPushButton(q("OK"), this);
    OKBtn->setObjectName("OKBtn");
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(q("Anuluj"), this);
    CancelBtn->setObjectName("CancelBtn");
    buttons->addStretch(1);
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    layout->addLayout(buttons);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

std::string Tfrmwypelnijpole::Value() const { return Edit1->text().toStdString(); }

// The two narrower choices are tested and everything else falls through to All, which matches the
// initial choice.
kavro::edits::FillRows Tfrmwypelnijpole::Rows() const {
    if (RadioMarked->isChecked()) return kavro::edits::FillRows::Marked;
    if (RadioEmpty->isChecked()) return kavro::edits::FillRows::Empty;
    return kavro::edits::FillRows::All;
}

}  // namespace kavro::database
