#pragma once
// Chosen fields of a layer's data set written to a dBase file or to a
// delimited text file. Field names enter the statement quoted, so that a
// name with a blank ("STARY NUMER") reads like any other. DBF text is code
// page 1250 (LDID 200 and a ".cpg" beside it).
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class Ttabele;

namespace kavro::exchange::shp {

// The fields offered: every field of the set but the first (Id_o) and Ozn.
std::vector<std::string> ExportableFields(Ttabele& table, std::int32_t nr);

// The statement that reads `fields` (after "ozn" when `withMark`) from the
// set of layer `nr`, every name quoted.
std::string DataSetSelect(std::int32_t nr, const std::vector<std::string>& fields, bool withMark);

struct DbfExport {
    // (field, DBF column) for every field written, in order; a name longer
    // than 10 bytes or equal to another in any case gets a shorter one.
    std::vector<std::pair<std::string, std::string>> Columns;
    int Records = 0;
    std::string Error;  // empty when written
};
// Writes every record of the set into `path` (".dbf" put in place of its
// extension), replacing the file. Binary fields are left out.
DbfExport WriteDataSetDbf(Ttabele& table, std::int32_t nr, const std::vector<std::string>& fields,
                          const std::string& path);

struct TextExportChoice {
    char Separator = '\t';
    bool MarkedOnly = false;
    bool Titles = false;  // the field names in the first line
};
// The text of the export: the first line holds the names (or nothing), then
// one line a record; every value is followed by the separator; CR LF after
// each line. UTF-8.
std::string DataSetText(Ttabele& table, std::int32_t nr, const std::vector<std::string>& fields,
                        const TextExportChoice& choice);
// Writes it to `path` in code page 1250; false when the file cannot be written.
bool WriteDataSetText(Ttabele& table, std::int32_t nr, const std::vector<std::string>& fields,
                      const TextExportChoice& choice, const std::string& path);

}  // namespace kavro::exchange::shp
