#pragma once
// "Importuje ......": the progress of a DGN import, its bar `m`, the count
// `lp` ("Obiektów : n z total") and "Przerwij", which stops the import
// (keeping what was stored) and closes the window.
#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

class Tfrmmetdgn : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmmetdgn(QWidget* parent = nullptr);

    // Shows the bar from 0 to `total` and the count.
    void Start(int total);
    // `done` of the total dispatched: the bar and the count follow, the
    // window takes its events every StepEvents elements and at the end.
    // True once "Przerwij" was pressed.
    bool Step(int done);
    bool Stopped() const { return stopped_; }
    // "Importowanie zakończone." and the window closed.
    void Finish();

    static constexpr int StepEvents = 100;

    QProgressBar* m;
    QLabel* lp;
    QLabel* lp2;
    QPushButton* Przerwij;

signals:
    // After each time the window took its events.
    void stepped(int done);

private:
    void showCount(int done);
    int total_ = 0;
    bool stopped_ = false;
};
