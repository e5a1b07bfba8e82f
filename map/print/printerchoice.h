#pragma once
// The printer a printout goes to: the system's default printer (through the
// toolkit's print support, CUPS on Linux) or, with none, a PDF file the user
// names; its metrics, and its selection as print schemes keep it.
#include <functional>
#include <memory>
#include <string>

class QPrinter;
class QString;
class QWidget;

namespace kavro::print {

struct PrinterMetrics;
struct PrinterSetup;

// Where map printouts go; null: nothing printed. Tests replace it.
using MapPrintTarget = std::function<std::unique_ptr<QPrinter>(QWidget* parent, const QString& title)>;
MapPrintTarget& MapPrinter();
// The default printer at its full resolution, or with none the message
// "Brak domyślnej drukarki." and a PDF file (600 dpi, no margins).
std::unique_ptr<QPrinter> ChooseMapPrinter(QWidget* parent, const QString& title);
// The same without asking the system: "Brak domyślnej drukarki." and the
// PDF file (`initialFile` offered; empty: <home>/<title>.pdf); null when
// no file was named.
std::unique_ptr<QPrinter> PdfForMissingPrinter(QWidget* parent, const QString& title, const std::string& initialFile = {});

// The printable area in dots and the resolution, the correction factors applied.
PrinterMetrics MetricsOfPrinter(const QPrinter& printer, double factorX, double factorY);

// The printer's index among the system's printers; -1 for a PDF file or one not listed.
int PrinterIndexOf(const QPrinter& printer);
// Makes the system's printer of `index` current; false when there is none.
bool SelectPrinterIndex(QPrinter& printer, int index);

PrinterSetup SetupOf(const QPrinter& printer);
// Applies a kept selection: its printer when the system has it (a PDF file
// stays a PDF file), and unless it holds only a name, its page, orientation,
// resolution, colour mode and duplex.
void ApplySetup(QPrinter& printer, const PrinterSetup& setup);

}  // namespace kavro::print
