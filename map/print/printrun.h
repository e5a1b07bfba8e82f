#pragma once
// One map page sent to a print job: the renderer set up from the dialog's
// choices, the map drawn in bands of rows (so that a large page never needs
// its whole image at once), the outside of a print area painted white, the
// title box, then the job ended, or aborted when the drawing was cancelled
// or failed.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "map/print/pagegeometry.h"
#include "map/render/titlebox.h"
#include "map/render/trysuj.h"

namespace kavro::gdi {
class Canvas;
}

namespace kavro::print {

// What the dialog asks of the printout.
struct MapPrintSettings {
    bool Numbers = false;            // "Podgląd numerów"
    std::uint8_t TitleFlags = 0;     // TitleBoxSettings bits
    int PointSize = 1;               // 1 to 5
    bool SymbolsRealSize = true, TextsRealSize = true;
    bool Mirrored = false;           // "druk lewostronny"
    bool Points = false;             // "Punkty"
    bool SheetDivision = false;      // "Podział sekcyjny"
    bool BlackWhite = false;         // "Druk czarno-biały"
    bool ThinLines = false;
    bool GridLabels = false;         // "Opis siatki kwadratów"
    double MapScale = 500;           // the map's own scale
};

// Sets a renderer made on the printer's resolution for the page: the
// switches, the label content and grids of the map window's renderer, the
// print scale, rotation and the origin of the page's upper-left corner (the
// upper-right one when mirrored).
void SetUpPrintRenderer(Trysuj& r, const Trysuj& mapRenderer, const MapPrintSettings& s, const PrinterMetrics& m,
                        const PagePlace& page);

// The print job the page goes to.
class PrintJob {
public:
    virtual ~PrintJob() = default;
    // Ends a job an earlier print left running.
    virtual void AbortLeftover() {}
    // Begins the document; false when the printer cannot start it.
    virtual bool Begin(const std::string& title) = 0;
    // A band of the page, drawn, its top at page row `top`.
    virtual void PutBand(kavro::gdi::Canvas& band, int top) = 0;
    // Ends the document: the page goes to the printer. False on failure.
    virtual bool End() = 0;
    // Drops the document: nothing of it is printed.
    virtual void Abort() = 0;
};

struct PrintPage {
    int Width = 0, Height = 0;  // the printable area in dots
    int DpiX = 300, DpiY = 300;
    std::span<const MapPoint> Area;  // the print area; fewer than 3 vertices: none
    TitleBoxSettings Title;
    std::string JobTitle;            // "Mapa: " and the table's name
    std::size_t BandBytes = 64u << 20;  // the largest band image
};

struct PrintOutcome {
    bool Printed = false;
    bool Cancelled = false;
    std::string Fault;  // why the page was not printed, for the user; empty when cancelled
};

// Rows per band for a page width within `bandBytes` (at least one row).
int BandRows(int width, std::size_t bandBytes);

// Draws the page with `r` (set up by SetUpPrintRenderer; its canvas is
// replaced by each band's and put back) into `job`. Progress and
// cancellation go through the renderer's OnProgress and Cancelled.
PrintOutcome PrintMapPage(Trysuj& r, PrintJob& job, const PrintPage& page);

}  // namespace kavro::print
