#pragma once
// "Translacja": adds to, multiplies or divides the coordinates of the marked
// points or of the whole map. Its settings live in the table's .grd file,
// section "translacja": read before it is shown, written when it closes.
#include <QDialog>

class QCheckBox;
class QLineEdit;
class QRadioButton;
class Ttabele;

class Tfrmtransl : public QDialog {
    Q_OBJECT
public:
    Tfrmtransl(QWidget* parent, Ttabele& table);

    QLineEdit *EditX, *EditY, *EditH, *EditInsH;
    QRadioButton *OpAdd, *OpMul, *OpDiv, *Marked, *WholeMap;
    QCheckBox *cb_dod, *cb_clear, *cb_ins;

    void OKBtnClick();

protected:
    void done(int result) override;
    void showEvent(QShowEvent* e) override;

private:
    Ttabele& table_;
};
