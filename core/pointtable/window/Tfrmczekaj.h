#pragma once
// "Proszę czekać": runs the near-point search of a table once it has been
// shown for a moment, handling the window's events meanwhile; "Anuluj"
// stops the walk after the current point and keeps the groups found.
#include <QDialog>

#include "core/pointtable/nearpoints.h"

class QPushButton;
class Ttabele;

class Tfrmczekaj : public QDialog {
    Q_OBJECT
public:
    Tfrmczekaj(Ttabele& table, double radius, QWidget* owner = nullptr);

    // The groups found (also after "Anuluj").
    const kavro::pointtable::NearPointGroups& Result() const { return result_; }
    kavro::pointtable::NearPointGroups TakeResult() { return std::move(result_); }

    QPushButton* CancelBtn = nullptr;
    // How long the window shows before the search starts.
    int StartDelayMs = 1000;

protected:
    void showEvent(QShowEvent* e) override;
    void reject() override;

private:
    void search();

    Ttabele& table_;
    double radius_;
    bool started_ = false;
    bool running_ = false;
    bool cancelled_ = false;
    kavro::pointtable::NearPointGroups result_;
};
