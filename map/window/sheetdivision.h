#pragma once
// The logic of "Wstaw podział sekcyjny / siatkę kwadratów" without its
// widgets: the frames of the map sheets over an extent (with their
// designations) or a grid of crosses or squares, as objects to store.
#include <cstdint>
#include <string>
#include <vector>

#include "core/edits/gridinsert.h"
#include "map/sheets/sheets.h"

namespace kavro::mapwindow {

struct SheetDivisionRequest {
    enum class Kind { Sheets, Crosses, Squares };
    Kind What = Kind::Sheets;
    kavro::map::SheetScheme Scheme = kavro::map::SheetScheme::Zones1965;
    int Zone = 0;          // 1965 zone where zones overlap (2 and 4 are preferred when chosen), 0 none
    double Scale = 1000;   // of the sheets, or of the grid (spacing 10 cm on paper)
    double MinX = 0, MinY = 0, MaxX = 0, MaxY = 0;
    bool Typed = false;    // the extent was typed, not the map's
    bool Labels = false;   // a designation beside each frame
    double TextHeight = 10;  // millimetres of paper
    int Position = 1;      // 1 top-left, 2 bottom-left, 3 bottom-right, 4 top-right, 5 centre
    double MapScale = 1000;
    double WidthFactor = 1;  // character width as a share of the height
};

struct SheetDivisionPlan {
    std::vector<kavro::edits::GridObject> Objects;
    std::string Error;       // set when nothing can be planned
    long long CountX = 0;    // sheets or grid lines along X and Y
    long long CountY = 0;
};

// Counts only (for the questions before a large run), or the whole plan.
SheetDivisionPlan PlanSheetDivision(const SheetDivisionRequest& request, bool countsOnly = false);

class MapController;

struct SheetLayerChoice {
    std::int32_t Nr = 0;
    std::string Name;
};

class SheetDivisionForm {
public:
    // `initFile`: the program's init.INI, where the text height is kept
    // ([mapa] godlo_h_opis, the height times 10); `projection` the options'
    // coordinate system and `zone1965` their 1965 zone.
    SheetDivisionForm(MapController& map, std::string initFile, int projection, int zone1965);

    // The layers that may take the objects: all but parcel, land-use and
    // building layers, in number order.
    const std::vector<SheetLayerChoice>& Layers() const { return layers_; }
    // The starting values: the options' zone and scheme, the map's scale,
    // the kept text height, the map's extent.
    const SheetDivisionRequest& Defaults() const { return defaults_; }

    // "Wyznacz zakres z godła": the extent of a designation (its first 15
    // characters); false with `error` set when it names no sheet.
    bool ExtentFromName(const std::string& name, SheetDivisionRequest& request, std::string& error) const;

    // OK: the map's extent unless typed; the questions for more than 1000
    // sheets or grid lines along an axis; the objects stored on `layer` and
    // the map redrawn. True when the run went to its end (also when every
    // object already existed).
    bool Run(std::int32_t layer, SheetDivisionRequest request);
    const kavro::edits::GridInsertResult& Outcome() const { return outcome_; }

    // Keeps the text height for the next time.
    void KeepTextHeight(double height) const;

private:
    MapController& map_;
    std::string initFile_;
    std::vector<SheetLayerChoice> layers_;
    SheetDivisionRequest defaults_;
    kavro::edits::GridInsertResult outcome_;
};

}  // namespace kavro::mapwindow
