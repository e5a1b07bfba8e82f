/*
 * Asks Qt for the default printer and returns its page in inches, or PrinterPage's defaults when
 * there is no such printer.
 */
#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>

#include "rastereditor/paper/paperbox.h"

namespace kavro::rpaper {

PrinterPage SystemPrinterPage() {
    if (QPrinterInfo::availablePrinters().isEmpty()) return PrinterPage{};
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    // Printers can be installed without one being the default.
    if (info.isNull()) return PrinterPage{};
    QPrinter printer(info, QPrinter::HighResolution);
    return PageOfLayout(printer.pageLayout());
}

}  // namespace kavro::rpaper
