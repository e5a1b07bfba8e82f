#pragma once
// GEO-INFO exchange files read into a table by the sections a configuration
// names: records of point sections become points, records of structure
// sections objects on a layer of the section's name, with their attribute
// values in the layer's data set. The file is code page 852.
#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

class Ttabele;

namespace kavro::exchange::geoinfo {

// geoinfo.ini: [Tablice] the header names that open sections (value not 0),
// [Kody-Tablice] the codes that start a record, each in the sections its
// value lists (comma separated). Names and codes compared without regard to case.
struct GeoInfoConfig {
    std::map<std::string, int> Sections;
    std::map<std::string, std::string> CodeSections;
    int SectionValue(const std::string& name) const;
    std::string CodeValue(const std::string& code) const;  // "blad" for none
};
GeoInfoConfig ReadGeoInfoConfig(const std::string& iniFile);

// Splits at every separator; the text after the last one is a field too.
std::vector<std::string> SplitGeoInfoFields(std::string_view line, std::string_view separator);

// The header names of a file's text (UTF-8) that the configuration gives 1,
// each once, in file order: the chooser's list.
std::vector<std::string> GeoInfoSectionNames(std::string_view text, const GeoInfoConfig& config);

// One record: its section, the section's columns, the vertex columns in force,
// and its lines (the object or point line first).
struct GeoInfoRecord {
    std::string Section;
    std::vector<std::string> Columns;
    std::vector<std::string> VertexColumns;
    std::vector<std::string> Lines;
    std::string Separator = ";";
};

// The records of the chosen sections in file order. `codeOf` gives a line
// key's character code (the key itself when the dictionary lacks it);
// `stop` is asked at every record start.
std::vector<GeoInfoRecord> ReadGeoInfoRecords(std::string_view text, const GeoInfoConfig& config,
                                              const std::vector<std::string>& chosen,
                                              const std::function<std::string(const std::string&)>& codeOf,
                                              const std::function<bool()>& stop = {});

// "Klasa" 1 .. 11 and "Użytek"/"Uzytek" land-use numbers as their symbols;
// anything else as it is.
std::string LandClassSymbol(const std::string& value, const std::string& fieldName);

struct GeoInfoImportResult {
    bool Done = false;
    std::string Error;  // set when nothing was written
    int Points = 0;     // points added
    int Objects = 0;    // objects stored
    int ShortLines = 0;  // point lines with fewer fields than columns
    std::vector<std::string> RefusedColumns;  // columns no data-set field could be made for
};

// Imports the chosen sections of the file in one edit. A file that cannot
// be read, or a table that refuses what the import needs, writes nothing.
GeoInfoImportResult ImportGeoInfoFile(Ttabele& table, const std::string& fileName, const GeoInfoConfig& config,
                                      const std::vector<std::string>& chosen,
                                      const std::function<bool()>& stop = {});

// The same over the file's bytes (the fuzzer's way in).
GeoInfoImportResult ImportGeoInfoBytes(Ttabele& table, std::string_view bytes, const GeoInfoConfig& config,
                                       const std::vector<std::string>& chosen,
                                       const std::function<bool()>& stop = {});

// What one file's text holds, for a caller that lists before it imports.
std::string GeoInfoFileText(std::string_view bytes);

}  // namespace kavro::exchange::geoinfo
