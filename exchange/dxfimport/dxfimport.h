#pragma once
// A DXF drawing (dxfreader.h) imported into the map of one table: layers,
// helper and coded points, objects and texts. Map rows are written through
// the operations of core/edits and core/layers, all in one transaction: an
// error keeps nothing of the drawing.
//
// The x (east) of the drawing is the map's Y, its y (north) the map's X.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "exchange/dxfimport/dxfreader.h"

class Ttabele;

namespace kavro::dxf {

class Tfrmmetdxf;

// The layers the user chose out of those the LAYER table declares (both
// lists as the chooser showed them).
struct DxfLayerChoice {
    std::vector<std::string> all;
    std::vector<std::string> selected;
};

// Whether entities of the DXF layer `name` are imported: a selected layer
// is, a declared one that was not selected is not, a layer the table does
// not declare is. Without regard to case.
bool DxfAcceptLayer(const DxfLayerChoice& choice, const std::string& name);

struct DxfImportOptions {
    std::string textFont;  // face of the new texts
};

// What an import stored and what it left out.
struct DxfImportTotals {
    int symbols = 0;  // coded points of INSERTs
    int objects = 0;
    int points = 0;   // helper points of POINTs
    int texts = 0;
    int layersAdded = 0;
    // Entities not read, by kind (the drawing's own count and those the
    // import left out: INSERTs of blocks that are no code, open polylines and
    // arcs on parcel or land-use layers, entities without coordinates).
    std::map<std::string, int> skipped;
    int cutPolylines = 0;

    bool lostAnything() const { return cutPolylines > 0 || !skipped.empty(); }
};

// The texts the user is shown at the end: the counts, and a line for each
// kind left out and for the polylines that were cut.
std::vector<std::string> DxfTotalsLines(const DxfImportTotals& totals);

// Imports the entities into the table's map. The table must have a map.
// Errors of the table layer reach the caller (kavro::db::DbError); the map
// is then as it was and `totals` as it was passed in.
void ImportDxf(Ttabele& table, const DxfDrawing& drawing, const DxfLayerChoice& choice,
               const DxfImportOptions& options, Tfrmmetdxf* progress, DxfImportTotals& totals);

// The layer names the chooser offers: those of the LAYER table, in lower
// case.
std::vector<std::string> DxfChooserNames(const DxfDrawing& drawing);

// Chooses layers out of the names; none when cancelled.
using DxfLayerChooser = std::function<std::optional<std::vector<std::string>>(const std::vector<std::string>& names)>;

// ImportDxfFile without its windows: reads the file, lets `choose` pick the
// layers and imports them with the progress and the totals shown through
// kavro::ui. False when nothing was imported (the file unreadable or a
// binary DXF, the chooser cancelled, the table without a map).
bool RunDxfImport(const std::string& path, Ttabele& table, const DxfLayerChooser& choose,
                  const DxfImportOptions& options);

}  // namespace kavro::dxf
