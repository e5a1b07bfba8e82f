#pragma once
// Printing a form sheet at its true size: one printable page, or with page
// division the sheet cut into a grid of pages, column by column from the
// left and the top page of each column first. The pages go to a print
// target (a printer, a PDF file, bitmaps in tests).
#include <functional>
#include <string>

#include "map/forms/formsheet.h"

class Tlisttabele;
namespace kavro::gdi {
class Canvas;
}

namespace kavro::forms {

// Where printed pages go.
class PrintTarget {
public:
    virtual ~PrintTarget() = default;
    // Starts the job; false when it cannot be started.
    virtual bool Begin(const std::string& title) = 0;
    // The canvas of the current page, the page's size in dots.
    virtual kavro::gdi::Canvas& PageCanvas() = 0;
    // Sends the current page and starts the next one.
    virtual bool NewPage() = 0;
    // Sends the last page and ends the job.
    virtual bool End() = 0;
    // Drops the job: nothing of it is printed.
    virtual void Abort() = 0;
};

struct SheetPrintSetup {
    PrinterPage Page;
    double FactorVertical = 1, FactorHorizontal = 1;  // printer calibration
    bool Mirror = false, PageDivision = false;
    std::string SheetName;
};

enum class PrintOutcome { Printed, Cancelled, Failed };

struct SheetPrintRun {
    // Asked before each record and at the renderer's ticks; true stops the job.
    std::function<bool()> Cancelled;
    // The caption of each page as it starts ("Drukowanie Strona 1.").
    std::function<void(const std::string&)> OnPage;
    // Messages for the user (missing tables, once per field and page).
    std::function<void(const std::string&)> OnMessage;
    std::string Title;  // the job's title, set by the run
    int Pages = 0;      // pages begun
    std::string Error;  // why a failed job failed
};

// The print scales of the setup (dots per sheet millimetre).
PrintScales PrintScalesOf(const SheetPrintSetup& s);
// The job's title: "Formularz: <name>", with "  - stron <n>" for a grid.
std::string PrintJobTitle(const std::string& sheetName, const PageGrid& grid, bool divided);

// Prints the sheet. A cancelled job and a job whose drawing fails are
// aborted, so nothing of them is printed; the failure is in run.Error.
PrintOutcome PrintSheet(const FormChain& chain, Tlisttabele* project, const SheetDrawOptions& options,
                        const SheetPrintSetup& setup, PrintTarget& target, SheetPrintRun& run);

}  // namespace kavro::forms
