#pragma once
// "Zmiana numerów": renumbering the marked points or cutting characters off
// their numbers. Its settings live in the table's .grd file, section
// "przenumerowanie": read when the dialog is made, written when it closes.
#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class Ttabele;

class Tfrmprzepunktow : public QDialog {
    Q_OBJECT
public:
    Tfrmprzepunktow(QWidget* parent, Ttabele& table);

    QRadioButton *r1, *r2, *radiop, *radiok;
    QLineEdit *Edit1, *Edit2, *Edit3, *Edit4;
    QCheckBox* Down;
    QSpinBox* Count;
    QPushButton* OKBtn;

    void OKBtnClick();

protected:
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void modeChanged();

    Ttabele& table_;
    QGroupBox* renumberGroup_;
    QGroupBox* cutGroup_;
};
