#pragma once
// The calculator window "Kalkulator": a small stay-on-top window over the
// calculator, with 5 decimals, memory keys and the count of items. It frees
// itself when closed.
#include <QWidget>
#include <map>

#include "shell/dialogs/calculator.h"

class QLabel;
class QPushButton;

class Tkalk_frm : public QWidget {
    Q_OBJECT
public:
    explicit Tkalk_frm(QWidget* owner = nullptr);

    const kavro::calc::Calculator& Calculator() const { return calc_; }
    // The key with this caption ("7", "+", "MR" ...); null when there is none.
    QPushButton* Key(const QString& caption) const;

    QLabel* Display = nullptr;
    QLabel* Memory = nullptr;  // "M" while the memory holds a value
    QLabel* Items = nullptr;   // the count of items

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void press(const QString& caption);
    void refresh();

    kavro::calc::Calculator calc_{5};
    std::map<QString, QPushButton*> keys_;
};
