#pragma once
// TAnuluj_prn "Drukowanie": the small modal window that sends one map page
// to the printer. It counts the renderer's progress ticks while the map is
// drawn, lets the user cancel ("Anuluj"), and closes itself when the page
// went out, was dropped or failed (a failure is said, the job aborted).
#include <QDialog>

#include "map/print/printrun.h"

class QLabel;
class QPrinter;
class QPushButton;
class QTimer;

namespace kavro::print {

class TAnuluj_prn : public QDialog {
    Q_OBJECT
public:
    TAnuluj_prn(Trysuj& renderer, QPrinter& printer, const PrintPage& page, QWidget* parent = nullptr);
    bool Printed() const { return printed_; }
    QLabel* Panel1() const { return panel1_; }
    QPushButton* CancelBtn() const { return cancel_; }
    // The renderer's progress callback: counts, shows, lets events through.
    static void ProgressStep(void* window, Trysuj& renderer, std::int32_t kind);

protected:
    void showEvent(QShowEvent* e) override;
    void reject() override;

private:
    void run();
    Trysuj& r_;
    QPrinter& printer_;
    PrintPage page_;
    QLabel* panel1_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QTimer* timer1_ = nullptr;
    int ticks_ = 0;
    bool started_ = false, drawing_ = false, done_ = false, printed_ = false, cancelRequested_ = false;
};

// Prints the page with the renderer through the progress window; true when
// the page went to the printer.
bool RunMapPrint(QWidget* parent, Trysuj& renderer, QPrinter& printer, const PrintPage& page);

}  // namespace kavro::print
