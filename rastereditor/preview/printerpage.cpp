/*
 * Reads a QPrinter's sheet, margins and dots into a plain PrinterPage, and prints bands through
 * one QPainter opened on the printer. Begin opens the painter, PutBand and NewPage work between
 * Begin and End, and End or Abort closes and drops it. The printer is only borrowed and has to
 * outlive the job.
 */
#include "rastereditor/preview/printerpage.h"

#include <QPageLayout>
#include <QPrinter>
#include <stdexcept>

#include "map/print/pagegeometry.h"
#include "map/print/printerchoice.h"
#include "platform/gdi/canvas.h"

namespace kavro::rpreview {

PrinterPage PageOf(const QPrinter& printer) {
    PrinterPage p;
    const QPageLayout layout = printer.pageLayout();
    const QRectF full = layout.fullRect(QPageLayout::Inch);
    const QRectF paint = layout.paintRect(QPageLayout::Inch);
    p.PaperWidth = full.width();
    p.PaperHeight = full.height();
    // The margins are the gaps between the whole sheet and its paintable part, side by side.
    p.Left = paint.left() - full.left();
    p.Top = paint.top() - full.top();
    p.Right = full.right() - paint.right();
    p.Bottom = full.bottom() - paint.bottom();
    const print::PrinterMetrics m = print::MetricsOfPrinter(printer, 1, 1);
    p.PageWidth = m.PageWidth;
    p.PageHeight = m.PageHeight;
    p.DpiX = static_cast<int>(m.DpiX);
    p.DpiY = static_cast<int>(m.DpiY);
    return p;
}

PrinterPageJob::~PrinterPageJob() {
    if (painter_ && painter_->isActive()) Abort();
}

void PrinterPageJob::AbortLeftover() {
    if (printer_.printerState() == QPrinter::Active) printer_.abort();
}

bool PrinterPageJob::Begin(const std::string& title) {
    printer_.setDocName(QString::fromStdString(title));
    painter_ = std::make_unique<QPainter>();
    return painter_->begin(&printer_);
}

void PrinterPageJob::PutBand(gdi::Canvas& band, int top) {
    // Reached without a successful Begin, or after End or Abort, this throws instead of losing the
    // band silently.
    if (!painter_ || !painter_->isActive()) throw std::runtime_error("drukarka nie przyjmuje strony");
    painter_->drawImage(QPoint(BandLeft, top), *band.image());
}

void PrinterPageJob::NewPage() {
    if (!printer_.newPage()) throw std::runtime_error("drukarka nie przyjmuje następnej strony");
}

bool PrinterPageJob::End() {
    if (!painter_) return false;
    // The painter has to close first; a printer left in the Error state then still makes the job
    // fail.
    const bool ok = painter_->end() && printer_.printerState() != QPrinter::Error;
    painter_.reset();
    return ok;
}

void PrinterPageJob::Abort() {
    // The run is cancelled while the painter is still open, so that end() does not complete it as
    // a normal print.
    printer_.abort();
    if (painter_ && painter_->isActive()) painter_->end();
    painter_.reset();
}

}  // namespace kavro::rpreview
