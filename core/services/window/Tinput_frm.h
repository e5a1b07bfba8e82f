#pragma once
// The coordinate entry window: one row of number, code, X, Y and H bound to
// EnteredPoint.
#include <QDialog>

class QPushButton;
class QTableWidget;

class Tinput_frm : public QDialog {
    Q_OBJECT
public:
    Tinput_frm(const QString& title, int xyDecimals, int hDecimals, QWidget* parent = nullptr);

    QTableWidget* tabela = nullptr;
    QPushButton* OKBtn = nullptr;      // "&OK"
    QPushButton* CancelBtn = nullptr;  // "&Anuluj"

    // The cells into EnteredPoint.
    void OKBtnClick();
    void CancelBtnClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void store();
};

// Shows the window on EnteredPoint with the caption; a cancelled entry
// leaves X = NoValue.
void ShowCoordinateEntryDialog(const QString& title, int xyDecimals, int hDecimals, QWidget* parent = nullptr);
