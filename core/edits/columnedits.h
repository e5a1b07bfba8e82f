#pragma once
// Whole-column writes of a layer's data set, as the data window runs them:
// one value into a column, one column copied into another, and the points'
// X, Y or H copied into a point set. Each is one edit over the set.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/table.h"

class Ttabele;

namespace kavro::edits {

enum class FillRows {
    All,     // every row
    Marked,  // rows whose Ozn is true
    Empty    // rows whose value in the column is blank
};

// Whether `text` suits a column of `type`: a float column takes a number
// with a decimal point ("1.5", not "1,5"), an integer column a whole number
// in its range; other columns take any text.
bool FillValueSuits(kavro::db::FieldType type, const std::string& text);

// Puts `text` into `field` of the chosen rows of layer `nr`'s set. Nothing
// (std::nullopt) when the value does not suit the column; otherwise the
// number of rows written. A layer without a set, a field it lacks, a value
// the engine refuses: DbError, nothing written.
std::optional<int> FillDataSetColumn(Ttabele& table, std::int32_t nr, const std::string& field,
                                     const std::string& text, FillRows rows);

// Copies `source` into `target` on every row of layer `nr`'s set. A text
// target takes the source's text, or (append) its own text, `separator` and
// the source's text; a number target takes the source's text read as its
// number (commas as decimal points for a float), or (append) its own value
// plus that; a row whose source does not read stays as it was, and targets
// of other types are left. Returns the rows written; errors as above.
int CopyDataSetColumn(Ttabele& table, std::int32_t nr, const std::string& source, const std::string& target,
                      bool append, const std::string& separator);

// Writes the X, Y or H (`axis` 'x', 'y' or 'h') of the point whose Id_p is
// each row's Id_o into the set's field of that name. Rows without such a
// point, or whose point has no value there (blank or from 1e20 up), keep
// theirs. Returns the rows written; errors as above.
int CopyPointValuesToDataSet(Ttabele& table, std::int32_t nr, char axis);

// Puts `bytes` into the BLOB field `field` of row `id` of layer `nr`'s set.
// False when the set has no such row; a field that is no BLOB: DbError
// Conversion; other errors as above.
bool StoreDataSetBlob(Ttabele& table, std::int32_t nr, std::int32_t id, const std::string& field,
                      std::string_view bytes);

// Rows of a text file merged into a set by a key: each row whose value in
// the file column `FileKey` equals (exactly) the value of the set's field
// `DataKey` writes, as text, every file column that is a field of the set.
struct DataSetImportRow {
    std::string Line;                 // the whole line, for the report
    std::vector<std::string> Values;  // by file column
};
struct DataSetImport {
    std::vector<std::string> Columns;  // the file's column names
    std::vector<DataSetImportRow> Rows;
    std::string FileKey, DataKey;
};
struct DataSetImportReport {
    int RowsInFile = 0;
    int RowsImported = 0;
    int RecordsInSet = 0;
    std::vector<std::string> NotFound;  // lines of the rows whose key the set lacks
    std::vector<std::string> Missing;   // keys of the set no row gives (any case)
    std::string Error;                  // the value that stopped the import
};
// Two rows of one key both write, the later last. A value a field refuses
// stops the import there: the rows before it keep their values and `Error`
// says why. A layer without a set or a missing key field: DbError.
DataSetImportReport ImportDataSetRows(Ttabele& table, std::int32_t nr, const DataSetImport& import);

// The report as the import's summary shows it, one line an entry.
std::vector<std::string> DataSetImportReportLines(const DataSetImportReport& report);

}  // namespace kavro::edits
