/*
 * Builds a fixed-size modal form for picking a target field and how to write to it. The
 * constructor places the widgets and connects the two buttons to accept and reject; no input is
 * checked or stored here. The caller reads the public widgets after the dialog ends.
 */
#include "shell/dialogs/Tfrmlipol2.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

Tfrmlipol2::Tfrmlipol2(QWidget* owner) : QDialog(owner) {
    setWindowTitle("Kopiowanie danych");
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setFixedSize(456, 252);

    TargetGroup = new QGroupBox("Wskaż pole docelowe:", this);
    TargetGroup->setGeometry(8, 8, 220, 200);
    list = new QListWidget(TargetGroup);
    list->setObjectName("list");
    auto* targetLayout = new QVBoxLayout(TargetGroup);
    targetLayout->addWidget(list);

    OptionsGroup = new QGroupBox("Opcje:", this);
    OptionsGroup->setGeometry(236, 8, 212, 124);
    rb1 = new QRadioButton("zastąp wartość istniejącą", OptionsGroup);
    rb1->setGeometry(10, 22, 196, 20);
    // Both radio buttons share OptionsGroup as parent, so Qt keeps them exclusive: checking rb2
    // clears this one.
    rb1->setChecked(true);
    rb2 = new QRadioButton("dodaj do wartości istniejącej", OptionsGroup);
    rb2->setGeometry(10, 46, 196, 20);
    auto* separatorLabel = new QLabel("rozdziel pola znakami:", OptionsGroup);
    separatorLabel->setGeometry(10, 72, 196, 16);
    Edit1 = new QLineEdit(OptionsGroup);
    Edit1->setObjectName("Edit1");
    Edit1->setGeometry(10, 92, 120, 22);
    separatorLabel->setBuddy(Edit1);

    DescriptionGroup = new QGroupBox("Opis:", this);
    DescriptionGroup->setGeometry(236, 136, 212, 72);
    auto* description = new QLabel("Wskaż pole do \nktórego przekopiować dane", DescriptionGroup);
    description->setGeometry(10, 20, 196, 40);
    // An explicitly hidden child stays hidden when the dialog is shown, so the description appears
    // only after a caller shows this group.
    DescriptionGroup->hide();

    BitBtn1 = new QPushButton("OK", this);
    BitBtn1->setObjectName("BitBtn1");
    // Enter presses this button, so the preselected choices can be accepted from the keyboard.
    BitBtn1->setDefault(true);
    BitBtn1->setGeometry(290, 218, 75, 25);
    BitBtn2 = new QPushButton("Anuluj", this);
    BitBtn2->setObjectName("BitBtn2");
    BitBtn2->setGeometry(373, 218, 75, 25);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}
