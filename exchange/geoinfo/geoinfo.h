#pragma once
// Exchange files of the Geo-Info system read into a table: point files
// (.WSP) into the point table and, on a table with a map, the object lists
// of parcels (.DZI), land use (.UZY), buildings (.BUD) and other objects
// (.INN) into the map.
#include <string>
#include <string_view>
#include <vector>

class Ttabele;

namespace kavro::exchange::geoinfo {

// One line of a point file: code;number;X;Y;H; with each field the text up
// to its following ";" (a field without one is missing). The number is
// trimmed; a coordinate that is missing or no number (a decimal comma
// among them) is 1e20. `Unread` counts the coordinates that held text
// which is no number.
struct GeoInfoPointLine {
    std::string Code, Number;
    double X = 1e20, Y = 1e20, H = 1e20;
    int Unread = 0;
};
GeoInfoPointLine ParseGeoInfoPointLine(std::string_view line);

// What a file of that name is imported as: 'w' points, 'd', 'u', 'b', 'i'
// the object lists (only `withMap`), 0 nothing. The extension is the three
// characters after the last point, in lower or in upper case.
char GeoInfoFileKind(const std::string& fileName, bool withMap);

// The open dialog's filter caption and patterns.
struct GeoInfoFilter {
    std::string Caption;
    std::vector<std::string> Patterns;
};
GeoInfoFilter GeoInfoFileFilter(bool withMap);

struct GeoInfoPointsResult {
    bool Imported = false;  // false: nothing written, the user was told
    int Lines = 0;          // point lines read
    int Added = 0;          // points appended
    int LinesWithUnread = 0;  // lines that lost X, Y or H
};

// Reads the point file in one transaction (comments "#..." and empty lines
// passed over). A point whose number the table has under the same code is
// not added again. Lines whose X, Y or H could not be read are stored
// without them and counted, and the user is told how many.
GeoInfoPointsResult ImportGeoInfoPoints(Ttabele& table, const std::string& fileName);

// Imports the files in their order, each by its kind, as one edit: the
// first file that fails stops the import and nothing of it is kept. Returns
// how many files were imported (0 when the import stopped).
int ImportGeoInfoObjects(Ttabele& table, const std::vector<std::string>& fileNames);

}  // namespace kavro::exchange::geoinfo
