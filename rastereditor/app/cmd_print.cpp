// The print commands: the printer set-up, and the print preview of the whole
// raster or of the selected fragment. Without a printer the user is told so
// and the printout goes to a PDF file.
#include <QObject>
#include <QPrintDialog>
#include <QPrinter>
#include <memory>

#include "map/print/printerchoice.h"
#include "rastereditor/app/TMainForm.h"
#include "rastereditor/app/commands.h"
#include "rastereditor/drawing/transformer.h"
#include "rastereditor/preview/TfrmPrintPreview.h"
#include "rastereditor/surface/rasterbox.h"

namespace kavro::gridell {

namespace cmd_print_detail {

// The printer the user set up, kept with the main window.
class PrintState final : public QObject {
public:
    explicit PrintState(QObject* parent) : QObject(parent) { setObjectName("PrintState"); }
    std::unique_ptr<QPrinter> Printer;
};

PrintState& State(TMainForm& f) {
    if (auto* s = f.findChild<PrintState*>("PrintState", Qt::FindDirectChildrenOnly)) return *s;
    return *new PrintState(&f);
}

}  // namespace cmd_print_detail

void CmdPrintSetup(TMainForm& f, int) {
    auto& s = cmd_print_detail::State(f);
    std::unique_ptr<QPrinter> printer =
        s.Printer ? std::move(s.Printer) : print::MapPrinter()(&f, "Ustawienia drukarki");
    if (!printer) return;
    QPrintDialog d(printer.get(), &f);
    d.setObjectName("PrintSetupDialog");
    d.setWindowTitle("Ustawienia drukarki");
    d.exec();
    s.Printer = std::move(printer);
}

void CmdPrintPreview(TMainForm& f, int selectedOnly) {
    auto& b = f.Box();
    if (b.Raster.isNull()) return;
    auto& s = cmd_print_detail::State(f);
    std::unique_ptr<QPrinter> chosen;
    QPrinter* printer = s.Printer.get();
    if (!printer) {
        chosen = print::MapPrinter()(&f, "Podgląd wydruku");
        printer = chosen.get();
    }
    if (!printer) return;
    rpreview::TfrmPrintPreview w(&f, f.CfgFile, *printer, f.Georef.PixelSizeX, f.Georef.PixelSizeY,
                                 rdraw::SystemResolutions());
    w.Execute(b, selectedOnly != 0);
    b.Repaint();
}

}  // namespace kavro::gridell
