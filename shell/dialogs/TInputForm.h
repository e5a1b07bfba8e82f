#pragma once
// The one-line text prompt: the caller sets the caption and Label1's text,
// runs it modally and, unless it was cancelled, reads Edit1.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TInputForm : public QDialog {
    Q_OBJECT
public:
    explicit TInputForm(QWidget* owner = nullptr);

    QLabel* Image1 = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QPushButton* OkBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
};
