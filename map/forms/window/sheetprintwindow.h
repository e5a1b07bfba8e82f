#pragma once
// TFormularz_Anuluj_prn "Drukowanie": the small modal window that runs a
// form sheet's print job once it is shown, counts the renderer's ticks and
// lets the user cancel; it closes itself when the job is over. Pages go to a
// QPrinter (a system printer or a PDF file).
#include <QDialog>

#include <memory>
#include <string>

#include "map/forms/sheetprint.h"

class QLabel;
class QPrinter;
class QPushButton;
class QTimer;

namespace kavro::forms {

// Pages drawn on bitmaps of the printer's page and sent to the printer.
class QPrinterTarget : public PrintTarget {
public:
    explicit QPrinterTarget(QPrinter& printer);
    ~QPrinterTarget() override;
    bool Begin(const std::string& title) override;
    kavro::gdi::Canvas& PageCanvas() override;
    bool NewPage() override;
    bool End() override;
    void Abort() override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

class TFormularz_Anuluj_prn : public QDialog {
    Q_OBJECT
public:
    TFormularz_Anuluj_prn(const FormChain& chain, Tlisttabele* project, const SheetDrawOptions& options,
                          const SheetPrintSetup& setup, QPrinter& printer, QWidget* parent = nullptr);
    ~TFormularz_Anuluj_prn() override;

    QLabel* Panel1() const { return panel_; }
    QPushButton* CancelBtn() const { return cancel_; }
    PrintOutcome Outcome() const { return outcome_; }
    const SheetPrintRun& Run() const { return run_; }
    int Ticks() const { return ticks_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    void printSheet();

    const FormChain& chain_;
    Tlisttabele* project_;
    SheetDrawOptions options_;
    SheetPrintSetup setup_;
    QPrinter& printer_;
    SheetPrintRun run_;
    QLabel* panel_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QTimer* timer_ = nullptr;
    bool started_ = false, cancelled_ = false, done_ = false;
    int ticks_ = 0;
    PrintOutcome outcome_ = PrintOutcome::Failed;
};

// Prints the sheet through the printing window, shown modally; a failure is
// shown once the window closed.
PrintOutcome ShowFormSheetPrint(QWidget* owner, const FormChain& chain, Tlisttabele* project,
                                const SheetDrawOptions& options, const SheetPrintSetup& setup, QPrinter& printer);

}  // namespace kavro::forms
