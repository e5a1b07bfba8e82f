#pragma once
// A layer's areas as a GML feature collection: the layer's bounding box and
// one polygon feature (wfs:GO) per closed object, parcel, land-use area or
// building.
#include <cstdint>
#include <optional>
#include <string>

class Ttabele;

namespace kavro::exchange::gml {

// The project's coordinate system as the options give it: kind 1 the 1965
// system (zone 1 to 5), 3 the 2000 system (meridian index 0 to 3 for 15° to
// 24°), 4 the 1992 system; anything else has no EPSG code.
struct GmlSystem {
    int Kind = 0;
    int Zone1965 = 0;
    int Meridian2000 = 0;
};
std::optional<int> EpsgCode(const GmlSystem& system);

struct GmlOptions {
    GmlSystem System;
    bool SwapAxes = false;  // "Czy zamieniać osie X i Y?": Y,X pairs in place of X,Y
};

struct GmlResult {
    bool Done = false;
    int Features = 0;
    std::string Error;
};

// The chosen name with ".xml" added unless it ends in it (any case).
std::string GmlFileName(const std::string& chosen);

// The document of layer `layer` (its objects z, u, d, b), every ring closed,
// the box and the rings in the same axis order: X,Y under the srsName
// "urn:ogc:def:crs:EPSG::<code>" (EPSG's northing-first order), Y,X under
// "EPSG:<code>" (read easting first); no srsName without a code.
std::string GmlDocument(Ttabele& table, std::int32_t layer, const GmlOptions& options, int* features = nullptr);

// Writes the document to `fileName`.
GmlResult ExportLayer(Ttabele& table, std::int32_t layer, const std::string& fileName, const GmlOptions& options);

}  // namespace kavro::exchange::gml
