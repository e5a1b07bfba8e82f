#pragma once
// Storing a parcel or land-use ring typed in the parcel window: the ring
// replaces the object's old one (or becomes a new object), the measured
// fronts go into its shared segments and the number and areas into the
// object's data-set row. One transaction over the point table, the map
// files and the data set: an error leaves all of them as they were and
// reaches the caller as kavro::db::DbError.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class Ttabele;

namespace kavro::edits {

struct ParcelRingVertex {
    std::int32_t PointId = -1;  // a point of the table
    double X = 0;
    double Y = 0;
    // cz_z of the side from this vertex to the next (the last: to the
    // first); 1e20 none.
    double MeasuredFront = 1e20;
};

struct ParcelRingRequest {
    // The object the ring replaces; -1 (or an object no longer in the map)
    // for a new one.
    std::int32_t IdO = -1;
    std::int32_t Layer = 0;
    char Kind = 'd';  // 'd' parcels, 'u' land use
    std::vector<ParcelRingVertex> Ring;
    // The data-set fields: the number (left alone when the name or the
    // number is empty), the computed area in m2 (when named), and Pow_ew in
    // m2 where the set has it (1e20 writes null).
    std::string NumberField;
    std::string Number;
    std::string AreaField;
    double RegisteredArea = 1e20;
};

struct ParcelRingResult {
    std::int32_t IdO = -1;
    double Area = 0;        // m2, of the stored ring
    bool Replaced = false;  // an existing object kept its Id_o
};

// Stores the ring (at least three vertices, each a point of the table; a
// repeated closing vertex is the caller's to leave out). The old ring's
// helper points that the new ring does not use and nothing else names are
// deleted after the new ring is written.
ParcelRingResult StoreParcelRing(Ttabele& table, const ParcelRingRequest& request);

}  // namespace kavro::edits

namespace kavro::edits {

// The adjusted areas (m2) into the field Pow_wyr of the data set of
// `layer`, one value per object id; the field is added (FLOAT) when the set
// lacks it. Rows of other objects keep their values. One transaction over
// the data set. False when the layer has no data-set file.
bool StoreAdjustedAreas(Ttabele& table, std::int32_t layer, const std::vector<std::pair<std::int32_t, double>>& areas);

}  // namespace kavro::edits
