#pragma once
// Tfrmsigi: the small progress window "Importuje .." of the exchange runs: a
// gauge, a label and "Przerwij", which sets the stop flag it is given.
#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

namespace kavro::exchange {

class Tfrmsigi : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmsigi(bool* stop = nullptr, QWidget* parent = nullptr);

    QProgressBar* m = nullptr;
    QLabel* lt = nullptr;
    QPushButton* BitBtn1 = nullptr;

    void SetStopFlag(bool* stop) { stop_ = stop; }

private:
    bool* stop_;
};

}  // namespace kavro::exchange
