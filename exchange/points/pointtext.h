#pragma once
// Delimited point text: the import of points from text lines in a chosen
// column order, and the export of the marked points with a separator or in
// fixed-width fields. Files are code page 1250 with CR LF line ends; a file
// that is valid UTF-8 is read as such. No widgets: the dialogs (Tfrmptxt,
// Tfrmexptxt) hold the choices and call these.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/pointstore/pointstore.h"

class Ttabele;

namespace kavro::exchange {

// A decimal number: leading blanks, an optional sign, digits with at most one
// point, an optional exponent, and nothing else; NoValue (1e20) otherwise.
double ParseDecimal(std::string_view text);

// The lines of a text: CR LF, LF or CR end a line; a last line without a
// break counts, an empty text has no line. Bytes that are not UTF-8 are read
// as code page 1250.
std::vector<std::string> SplitTextLines(std::string_view bytes);

// The separator character as the dialogs keep it in INI files: a blank or a
// tab in quotes, since the files trim them from a bare value.
std::string SeparatorIniValue(const std::string& separator);

// ---- Import ----------------------------------------------------------------

// Only this many characters of a line are read.
inline constexpr std::size_t TextLineLimit = 250;

struct TextImportSettings {
    char Separator = '\t';
    bool TitleLine = false;        // the first line holds titles and is skipped
    bool MergeSeparators = false;  // a run of separators counts as one
    // Field names of the checked columns in file order: "numer", "kod", "x",
    // "y", "h", "snum" or a further field of the point table.
    std::vector<std::string> Columns;
};

struct TextImportLine {
    PointRecord Point;
    std::string OldNumber;
    std::vector<std::pair<std::string, std::string>> Extra;  // (field, token), in column order
};
TextImportLine ParseTextImportLine(std::string_view line, const TextImportSettings& settings);

struct TextImportResult {
    std::size_t Lines = 0;   // data lines read
    std::size_t Stored = 0;  // lines that stored or matched a point
    bool Aborted = false;    // the user stopped the batch
};
// Stores every data line through the point store into the table; old numbers
// and further columns go into the point the line stored or matched. A
// further column that is not text takes only a token that is a number.
// Errors of the table layer reach the caller (the batch is ended first).
TextImportResult ImportTextLines(const std::vector<std::string>& lines, const TextImportSettings& settings,
                                 Ttabele& table, const PointStoreHooks& hooks,
                                 const std::function<void(std::size_t)>& progress = {});

// ---- Export ----------------------------------------------------------------

enum class ExportKind { Number, Code, X, Y, H, OldNumber, Field };

struct ExportColumn {
    std::string Name;  // shown and used as the settings key
    int Width = 20;
    bool Export = true;
    ExportKind Kind = ExportKind::Field;
    std::string Field;  // for Field: the point-table field
    bool operator==(const ExportColumn&) const = default;
};

// The six standard rows, then one row per further field (`fields`: the point
// table's fields after the twelve standard ones, "wyb" left out here) named
// by `caption`; width 20, exported except the colour field.
std::vector<ExportColumn> DefaultExportColumns(const std::vector<std::string>& fields,
                                               const std::function<std::string(const std::string&)>& caption);
// The point table's fields after the twelve standard ones, without "wyb".
std::vector<std::string> FurtherPointFields(Ttabele& table);

struct TextExportSettings {
    std::optional<char> Separator;  // none: fixed widths
    bool TitleLine = true;
    int XYDecimals = 2;
    int HDecimals = 2;
};

// Blanks in front up to `width`; a longer text is kept whole.
std::string PadToWidth(const std::string& text, int width);
// One line (without its end) of the texts of the rows, in row order; rows
// not exported are left out. `texts` has one entry per row.
std::string FormatExportLine(const std::vector<ExportColumn>& columns, const std::vector<std::string>& texts,
                             const TextExportSettings& settings);
// The title line, at most 255 characters.
std::string FormatExportTitle(const std::vector<ExportColumn>& columns, const TextExportSettings& settings);
// The lines of the marked points in the order of the index "moj" (the table
// is left on it), the title line first when asked for; CR LF after each.
// UTF-8.
std::string ExportTextLines(Ttabele& table, const std::vector<ExportColumn>& columns,
                            const TextExportSettings& settings, std::size_t* points = nullptr);
// Writes them to `path` in code page 1250; the number of points written.
// Throws kavro::fs::FsError when the file cannot be written.
std::size_t WriteTextExport(Ttabele& table, const std::vector<ExportColumn>& columns,
                            const TextExportSettings& settings, const std::string& path);

}  // namespace kavro::exchange
