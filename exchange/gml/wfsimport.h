#pragma once
// Parcels of a WFS file (GML 2 or GML 3) into a district's map: each feature
// wfs:GO, wfs:PZ, wfs:DR or ingr:DZIALKA gives its number, sheet, identifier
// and registered area, and each exterior ring of its polygons becomes a
// closed object of layer 2 through points p1, p2, ... with a row of the
// layer's data set. Holes are not stored; they are counted.
//
// Coordinates come from gml:coordinates (GML 2), gml:posList and gml:pos
// (GML 3, srsDimension from the element or its ancestors, 2 by default).
// Pairs are stored as X the northing, Y the easting, the order taken from the
// geometry's srsName: "EPSG:<code>" and the epsg.xml# form list the easting
// first; the URN and the http://www.opengis.net/def/crs/ forms follow the
// system's own order (northing first for the Polish systems and for geographic
// latitude-longitude); without srsName the pairs are taken as X, Y.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cadastre/swdefiles.h"

class Tlisttabele;

namespace kavro::exchange::gml {

inline constexpr std::size_t kMaxRingVertices = 5115;
inline constexpr std::size_t kMaxWfsFileBytes = 256u << 20;

// How a srsName lists a pair.
struct SrsAxes {
    std::optional<int> Epsg;
    bool EastingFirst = false;
    bool Geographic = false;  // WGS84 degrees
};
// Without a srsName (empty) the pair is taken as listed (X first).
SrsAxes AxesOfSrsName(std::string_view srsName);

struct WfsVertex {
    double X = 0, Y = 0;
};

struct WfsParcel {
    std::string Number, Sheet, Identifier;
    std::optional<double> Area;     // wfs:POW
    std::vector<WfsVertex> Ring;    // as listed, the closing vertex included
    bool Geographic = false;        // X latitude, Y longitude
};

struct WfsDocument {
    std::vector<WfsParcel> Parcels;  // one per exterior ring, in document order
    std::size_t Holes = 0;           // interior rings, not stored
    std::vector<std::string> Refused;  // rings not taken, each with its reason
    std::string Error;               // the document could not be read
};

// Reads the document's bytes.
WfsDocument ParseWfs(std::string_view bytes);

// The number and sheet of an identifier: the part after its last "." (all of
// it without one), the sheet the 5 characters after "AR_" of the part before.
void SplitParcelIdentifier(const std::string& id, std::string& number, std::string& sheet);

// The target system of geographic coordinates: Ttransf_m_ukladami's system
// type and index.
struct TargetSystem {
    int Type = 0, Index = 0;
};
// From the options' projection (1 system 1965, 3 system 2000, 4 system 1992,
// else 1942) and zones (Zone1965 1-5, Zone2000 0-4).
TargetSystem TargetSystemOf(int projection, int zone1965, int zone2000);

struct WfsImportEnv {
    std::string ProjectDir;
    std::string BinDir;  // <program>/bin, with xml.sz
    Tlisttabele* Tables = nullptr;
    kavro::swde::Timestamp Now;
    TargetSystem Target;
};

struct WfsImportResult {
    bool Done = false;  // the file was read into the table
    std::string Table;
    std::size_t Parcels = 0, Points = 0, Holes = 0;
    std::vector<std::string> Refused;
};

// Imports one file: asks the district name ("Nazwa obrębu"), writes its
// geo.ini section, makes the table and map with the layers of xml.sz when
// missing (a failure stops the file after its message), then stores the
// parcels in one batch. Messages are shown on the way; file and table
// errors throw.
WfsImportResult ImportWfsFile(const WfsImportEnv& env, const std::string& path);

// The same into an existing table, from a parsed document.
WfsImportResult ImportWfsDocument(const WfsImportEnv& env, const std::string& table, const WfsDocument& doc);

}  // namespace kavro::exchange::gml
