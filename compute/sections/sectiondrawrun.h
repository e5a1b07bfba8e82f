#pragma once
// "Wykonaj rysunek przekrojów" without widgets: the drawing of the loaded
// task into the map of its drawing table, with the scales question, the
// table's name and origin checks and the form sheet.
#include <functional>
#include <string>

#include "compute/sections/sectiondrawing.h"

namespace kavro::sections {

class SectionFrame;

// The proposal of the scales dialog: denominators from the page.
struct ScaleProposal {
    double vertical = 100, horizontal = 500;
};

struct DrawingRun {
    DrawingOptions options;
    // Paper width and height of the printer's page, millimetres.
    double paperWidth = 287, paperHeight = 200;
    // The scales dialog on the task with the proposal; false when cancelled.
    std::function<bool(SectionTask& task, const ScaleProposal& p)> askScales;
    bool formSheet = true;  // "generuj formularz"
};

struct DrawingOutcome {
    bool drawn = false;
    std::string table;      // the drawing table
    std::string formSheet;  // the sheet written; empty when none
    DrawingMetrics metrics;
};

// The name of the marker file that says a table holds a section drawing.
inline constexpr const char* kSectionDrawingMark = "przekroje.rys";

// The run. Messages go through platform/ui; the map windows of the table are
// the caller's to redraw or open.
DrawingOutcome DrawSections(SectionFrame& frame, const DrawingRun& run);

// The base name of the form sheet of a task file: its name without the
// extension (profil.prt -> profil, km12.5.prt -> km12.5).
std::string FormSheetBaseName(const std::string& taskFile);

}  // namespace kavro::sections
