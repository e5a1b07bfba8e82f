/*
 * Chooses the printer for map printouts and converts between a QPrinter and the values kept of it.
 * MapPrinter holds the function that supplies the printer. MetricsOfPrinter reads its size for the
 * page geometry, while SetupOf and ApplySetup carry its settings to and from a PrinterSetup.
 * Printers are matched against the system's list by name.
 */
#include "map/print/printerchoice.h"

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>

#include "core/reports/window/TWordPadForm.h"
#include "map/print/pagegeometry.h"
#include "map/print/printschemes.h"

namespace kavro::print {

// One target for the whole process, handed out by reference: assigning to the result replaces the
// chooser for later callers too.
MapPrintTarget& MapPrinter() {
    static MapPrintTarget target = ChooseMapPrinter;
    return target;
}

std::unique_ptr<QPrinter> ChooseMapPrinter(QWidget* parent, const QString& title) {
    if (QPrinterInfo::defaultPrinter().isNull()) return PdfForMissingPrinter(parent, title);
    return kavro::reports::ChooseReportPrinter(parent, title);
}

std::unique_ptr<QPrinter> PdfForMissingPrinter(QWidget* parent, const QString& title, const std::string& initialFile) {
    std::unique_ptr<QPrinter> p = kavro::reports::PdfInsteadOfPrinter(parent, title, initialFile);
    if (p) {
        // The page geometry is computed from dots and dpi, so both settings decide how much ground
        // a PDF page covers. With zero margins the printable area is the full sheet.
        p->setResolution(600);
        p->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    }
    return p;
}

PrinterMetrics MetricsOfPrinter(const QPrinter& printer, double factorX, double factorY) {
    const bool portrait = printer.pageLayout().orientation() == QPageLayout::Portrait;
    return MetricsOf(printer.width(), printer.height(), printer.logicalDpiX(), printer.logicalDpiY(), portrait,
                     factorX, factorY);
}

int PrinterIndexOf(const QPrinter& printer) {
    // A PDF printer must not be matched by name against the system's printers.
    if (printer.outputFormat() != QPrinter::NativeFormat) return -1;
    const QList<QPrinterInfo> all = QPrinterInfo::availablePrinters();
    for (int i = 0; i < all.size(); ++i)
        if (all[i].printerName() == printer.printerName()) return i;
    return -1;
}

bool SelectPrinterIndex(QPrinter& printer, int index) {
    // The list is read anew on each call, so an index holds only as long as the system's printers
    // and their order stay the same.
    const QList<QPrinterInfo> all = QPrinterInfo::availablePrinters();
    if (index < 0 || index >= all.size()) return false;
    printer.setOutputFormat(QPrinter::NativeFormat);
    printer.setPrinterName(all[index].printerName());
    return true;
}

PrinterSetup SetupOf(const QPrinter& printer) {
    PrinterSetup s;
    // A PDF printer leaves the name unset here; ApplySetup takes an empty name as a sign to keep
    // the current printer.
    if (printer.outputFormat() == QPrinter::NativeFormat) s.PrinterName = printer.printerName().toStdString();
    s.PageSizeId = static_cast<int>(printer.pageLayout().pageSize().id());
    s.Landscape = printer.pageLayout().orientation() == QPageLayout::Landscape;
    s.Resolution = printer.resolution();
    s.Colour = printer.colorMode() == QPrinter::Color;
    s.Duplex = static_cast<int>(printer.duplex());
    return s;
}

void ApplySetup(QPrinter& printer, const PrinterSetup& s) {
    if (!s.PrinterName.empty()) {
        const QPrinterInfo info = QPrinterInfo::printerInfo(QString::fromStdString(s.PrinterName));
        // A printer the system no longer has is passed over: the current one stays, and the page
        // settings below still go to it.
        if (!info.isNull()) {
            printer.setOutputFormat(QPrinter::NativeFormat);
            printer.setPrinterName(info.printerName());
        }
    }
    if (s.NameOnly) return;
    // Custom is left out because the id alone carries no dimensions, and QPageSize made from it
    // would be invalid. The current page size then stays.
    if (s.PageSizeId >= 0 && s.PageSizeId <= QPageSize::LastPageSize && s.PageSizeId != QPageSize::Custom)
        printer.setPageSize(QPageSize(static_cast<QPageSize::PageSizeId>(s.PageSizeId)));
    printer.setPageOrientation(s.Landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    // A resolution outside 1 to 4800 keeps the printer's own.
    if (s.Resolution > 0 && s.Resolution <= 4800) printer.setResolution(s.Resolution);
    printer.setColorMode(s.Colour ? QPrinter::Color : QPrinter::GrayScale);
    printer.setDuplex(static_cast<QPrinter::DuplexMode>(s.Duplex));
}

}  // namespace kavro::print
