#pragma once
// "Wprowadź promień": the radius of the near-point check, in metres.
#include <QDialog>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

class Tfrmprn : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmprn(QWidget* owner = nullptr);

    // The radius typed: a number of 0 or more ('.' or ',' before the
    // decimals); nullopt for anything else.
    std::optional<double> Radius() const;

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;  // "R="
    QLineEdit* Edit1 = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;

    void accept() override;
};
