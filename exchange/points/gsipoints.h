#pragma once
// Total-station point files: Leica GSI coordinate lines with 8- or
// 16-character data words (written and read), coded GSI (a point line and
// its code line "41"), Topcon GTS and SSS coordinate files (read). The words
// are split by devices/tachymetry's GSI reader. Point numbers are code page
// 1250 in the files; a file that is valid UTF-8 is read as such.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/pointstore/pointstore.h"
#include "devices/coordinates/gsilines.h"
#include "devices/coordinates/pointreaders.h"

class Ttabele;

namespace kavro::exchange {

// ---- GSI -------------------------------------------------------------------

// After a leading "*": the line has 16-character data words.
bool IsGsi16Line(std::string_view line);
// The value in metres of the data word whose index the marker names ("81..":
// word 81), NoValue when the line has no such word or its data are no number.
double GsiWordValue(std::string_view line, std::string_view marker);

// The GSI line writer lives with the coordinate senders.
using kavro::coordinates::FormatGsiLine16;
using kavro::coordinates::FormatGsiLine8;
using kavro::coordinates::GsiBlockNumber;
using kavro::coordinates::GsiRefusal;

// The points of a GSI file: lines "11" with words 81 (Y), 82 (X), 83 (H);
// numbers without their leading zeros (zeros only: "0"); lines without a
// number, X or Y are left out.
std::vector<PointRecord> ParseGsiPoints(std::string_view bytes);

// A point of a coded GSI file: the code number of the last code line (none
// before the first), and the attribute text (its data).
struct CodedGsiPoint {
    PointRecord Point;  // code empty: see CodeNumber
    std::optional<int> CodeNumber;
    std::string Attribute;
};
// Removes every leading "0" (zeros only: empty).
std::string StripAllLeadingZeros(std::string_view text);
std::vector<CodedGsiPoint> ParseCodedGsi(std::string_view bytes);

// ---- Topcon ----------------------------------------------------------------

// The GTS stream reader lives with the coordinate receivers.
using kavro::coordinates::ParseTopconGts;
// The text before the next comma; `rest` continues after it without its
// leading blanks (empty when there is no comma).
std::string NextCommaField(std::string& rest);
// SSS lines "number, X, Y, H" in metres. Lines without X or Y are left out.
std::vector<PointRecord> ReadTopconSssLines(std::string_view bytes);

// ---- Table -----------------------------------------------------------------

struct PointImportResult {
    std::size_t Read = 0;    // points in the file
    std::size_t Stored = 0;  // points passed to the store
    bool Aborted = false;
};
// Stores the points in one batch; stops at the user's "Przerwij". Errors of
// the table layer reach the caller (the batch is ended first).
PointImportResult StorePoints(const std::vector<PointRecord>& points, Ttabele& table, const PointStoreHooks& hooks);

// Adds the column "attr" CHAR(25) when the point table lacks it: true when it
// was added. The point table is reopened in either case; a database error
// reaches the caller.
bool AddAttributeColumn(Ttabele& table);
// Stores coded points: the code by its number (unknown: none), and the
// attribute text into "attr" of the point stored or matched. A stop of the
// user stores nothing more of this call.
PointImportResult StoreCodedPoints(const std::vector<CodedGsiPoint>& points, Ttabele& table,
                                   const PointStoreHooks& hooks);

// The marked points of the table in its current order, helper points left
// out; the table keeps its index and is positioned on its first row.
std::vector<PointRecord> MarkedPointsInOrder(Ttabele& table);

// A GSI file of the points (CR LF lines, code page 1250), numbered from
// block 1; points that do not fit are left out and named in `refused`
// ("number: reason").
std::string FormatGsiFile(const std::vector<PointRecord>& points, bool longWords,
                          std::vector<std::string>* refused = nullptr);

// ---- Commands (messages through platform/ui) --------------------------------

enum class PointFileKind { Gsi, TopconGts, TopconSss };
// Reads the file and stores its points; an unreadable file or a table error
// is shown to the user (nullopt).
std::optional<PointImportResult> ImportPointFile(const std::string& path, PointFileKind kind, Ttabele& table,
                                                 const PointStoreHooks& hooks);
// Writes the marked points to `path`. Without marked points: "Brak
// zaznaczonych punktów". In 8 characters, points that do not fit are named
// and the user chooses 16 characters (Yes), 8 without them (No) or nothing
// (Cancel). The file is written whole or not at all. The number of points
// written, nullopt when nothing was written.
std::optional<std::size_t> ExportPointsToGsi(Ttabele& table, const std::string& path, bool longWords);

// Coded GSI files one after another into the table, after adding "attr"
// when missing (its failure is shown and nothing is imported: nullopt).
// `columnAdded` tells whether the column was added; `progress` is called
// after each file.
struct CodedImportResult {
    std::size_t Files = 0;
    std::size_t Stored = 0;
    bool ColumnAdded = false;
};
std::optional<CodedImportResult> ImportCodedGsiFiles(const std::vector<std::string>& paths, Ttabele& table,
                                                     const PointStoreHooks& hooks,
                                                     const std::function<void(std::size_t)>& progress = {});

}  // namespace kavro::exchange
