#pragma once
// The preview box's printer: the sheet and printable rectangle from the
// printer's page layout, and a print job that paints the bands straight
// into the printer's pages.
#include <QPainter>
#include <memory>

#include "rastereditor/preview/previewbox.h"

class QPrinter;

namespace kavro::rpreview {

// Paper, margins and printable area of the printer's page layout; the
// printable area in dots and the resolution as map printing measures them.
PrinterPage PageOf(const QPrinter& printer);

// Bands painted at their place as they come, one printer page after the
// other: no more than one band is held at a time.
class PrinterPageJob final : public PagePrintJob {
public:
    explicit PrinterPageJob(QPrinter& printer) : printer_(printer) {}
    ~PrinterPageJob() override;
    void AbortLeftover() override;
    bool Begin(const std::string& title) override;
    void PutBand(gdi::Canvas& band, int top) override;
    void NewPage() override;
    bool End() override;
    void Abort() override;

private:
    QPrinter& printer_;
    std::unique_ptr<QPainter> painter_;
};

}  // namespace kavro::rpreview
