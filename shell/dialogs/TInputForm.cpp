/*
 * Builds a fixed-size dialog by hand, with its children placed in pixels and owned by the form,
 * and wires its two buttons straight to accept and reject.
 */
#include "shell/dialogs/TInputForm.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

TInputForm::TInputForm(QWidget* owner) : QDialog(owner) {
    setObjectName("InputForm");
    setFixedSize(323, 129);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    Image1 = new QLabel(this);
    Image1->setGeometry(8, 12, 32, 32);
    Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion, nullptr, this).pixmap(32, 32));
    Label1 = new QLabel(this);
    Label1->setObjectName("Label1");
    Label1->setGeometry(49, 12, 252, 16);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName("Edit1");
    Edit1->setGeometry(49, 30, 252, 21);
    OkBtn = new QPushButton("Ok", this);
    OkBtn->setGeometry(145, 88, 75, 25);
    // Enter in the edit field presses this button.
    OkBtn->setDefault(true);
    CancelBtn = new QPushButton("Anuluj", this);
    CancelBtn->setGeometry(226, 88, 75, 25);
    // Nothing checks the text first, so an empty entry is accepted like any other.
    connect(OkBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}
