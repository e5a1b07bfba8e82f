#pragma once
// The parcels (or land uses) of a layer as the cadastral windows read them:
// the layer of a kind with its data-set fields, and the data-set rows in
// number order with their map objects' rings.
#include <cstdint>
#include <string>
#include <vector>

#include "cadastre/boundary.h"

class Ttabele;

namespace kavro::cadastre {

struct ParcelLayer {
    std::int32_t Nr = -1;
    bool HasDataSet = false;  // Zbior
    bool PointSet = false;    // Typ_z
    std::string NumberField;  // N_n
    std::string AreaField;    // N_p
};

// The last layer whose Typ_w begins with `kind`; Nr -1 when none.
ParcelLayer FindLayerOfKind(Ttabele& table, char kind);
// The layer check of the parcel windows: "" when the window can work on the
// layer, else the message ("Brak warstwy dzialek", "Brak warstwy użytków",
// "Nie wskazano w danych pola numeru", "Brak zbiorow danych").
std::string CheckParcelLayer(const ParcelLayer& layer, char kind);

struct LayerParcel {
    std::int32_t IdO = -1;
    std::string Number;              // the number field's text
    bool HasObject = false;          // the map holds the object
    std::vector<BoundaryRow> Ring;   // X, Y rounded to the coordinate decimals, point ids, numbers
    double MeanX = 0, MeanY = 0;     // of the unrounded vertices
    double RegisteredArea = NoValue; // Pow_ew, m2; NoValue when missing or empty
    double AdjustedArea = NoValue;   // Pow_wyr, m2; NoValue when missing or empty
    bool HasRegisteredField = false;
    bool HasAdjustedField = false;
};

// The rows of the layer's object data set in the order of the number field
// (case-insensitive, then id), with their rings read through
// Ttabele::LoadObject. Without `withRings` only ids and numbers are read.
std::vector<LayerParcel> ReadLayerParcels(Ttabele& table, const ParcelLayer& layer, int xyDecimals, bool withRings = true);
// The data-set row of one object (HasObject false and no ring when it is
// not in the map); IdO -1 when the set has no row for it.
LayerParcel ReadLayerParcel(Ttabele& table, const ParcelLayer& layer, std::int32_t idO, int xyDecimals);
// The ring of the object `idO` of the map (empty when there is none), with
// the measured fronts of its segments and its points' numbers.
std::vector<BoundaryRow> LoadParcelRing(Ttabele& table, std::int32_t idO, int xyDecimals);

}  // namespace kavro::cadastre
