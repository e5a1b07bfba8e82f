#pragma once
// The point table <table>.db of a project: its layout and creation, the sort
// value of point numbers, point marks, and the point-document tables
// pkt/<table>.db.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/db/table.h"

namespace kavro::store {

// A coordinate, height or extent of 1e20 or more holds no value.
inline constexpr double NoValue = 1e20;
// pomoc of a helper point (a vertex of a map object that is no surveyed point).
inline constexpr std::int32_t HelperPointMark = 2147483647;

// Fields Id_p .. wyb and the indexes of a new point table (kolor is added when
// the table is first opened).
kavro::db::TableDef PointTableDef();
// The fields every point table must have for the program to use it.
inline constexpr const char* kRequiredPointFields[] = {"Id_p", "Ozn", "Numer", "Kod",   "x",    "y",
                                                       "h",    "snum", "warstwa", "pomoc", "kat", "sort"};

// Layout of pkt/<table>.db.
kavro::db::TableDef PointDocumentTableDef();

// Appends a helper point at (x, y) through `points`, a cursor on the point
// table: pomoc HelperPointMark and warstwa 1, posted, then Numer "@" and its
// own Id_p. No other field is set. The helper point is on layer 1 like every
// other: the renderer draws points layer by layer, so one on no layer would
// never show, not even when helper points are shown. The cursor is left on
// the new row; returns its Id_p.
std::int32_t AppendHelperPoint(kavro::db::Table& points, double x, double y);

}  // namespace kavro::store

// Creates <projectFolder>/<tableName>.db. False when it exists already, or
// when it cannot be made: then the user is shown "Błąd bazy lub zła nazwa
// tabeli.Spróbuj jeszcze raz" (also for a name that is no file name).
bool CreatePointTable(const std::string& projectFolder, const std::string& tableName);

// The integer that a point number begins with (leading blanks and a sign
// allowed), 0 when it begins with none: "125a" 125, " 42b" 42, "-3" -3,
// "12.7" 12, "P5" 0. Values beyond 32 bits are clamped to the 32-bit range.
std::int32_t NumberSortValue(std::string_view number);

// Marks every point except the helper points.
void MarkAllPoints(const std::string& tableName, const std::string& folder);
void UnmarkAllPoints(const std::string& tableName, const std::string& folder);
// Inverts the mark of every row of `points` (walked from its first row within
// its index and range), then unmarks the helper points; all in one
// transaction.
void InvertPointMarks(const std::string& tableName, const std::string& folder, kavro::db::Table& points);

// Creates the folder "pkt" and pkt/<tableName>.db when missing; true when the
// table exists afterwards.
bool CreatePointDocumentTable(const std::string& projectFolder, const std::string& tableName);
// Adds typ (0 in every row) and opis to the point-document tables of the
// project's "pkt" folder that lack them. Errors reach the caller.
void UpgradePointDocumentTables(const std::string& projectFolder);
void UpgradePointDocumentTable(const std::string& path);
