#pragma once
// The point files of the point table: P89 (number, X, Y, H), the DOS
// edition's .TVO (P89 and a code) and the Kartometr XY / XYH files (6-byte
// reals). Records only, little-endian, texts as length-prefixed strings of
// code page 1250 with a fixed capacity.
//
// Readers check every record: a length byte beyond its field's capacity or
// a coordinate that is no number refuses that record; an incomplete last
// record is ignored. Writers write every value exactly or refuse the point
// (with the reason), never cutting a number or a code.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/pointstore/pointstore.h"
#include "settings/optiondefaults.h"

class Ttabele;

namespace kavro::pointtable {

enum class PointFileFormat { P89, Dos, KartometrXY, KartometrXYH };

inline constexpr std::size_t P89RecordSize = 35;
inline constexpr std::size_t DosRecordSize = 41;
inline constexpr std::size_t KartometrXYRecordSize = 18;
inline constexpr std::size_t KartometrXYHRecordSize = 24;
std::size_t RecordSize(PointFileFormat format);

// Capacities of the text fields, in bytes of code page 1250.
inline constexpr std::size_t PointNumberCapacity = 10;
inline constexpr std::size_t DosCodeCapacity = 5;
inline constexpr std::size_t KartometrRestCapacity = 3;

// Kartometr heights of this size or more are written as six zero bytes.
inline constexpr double KartometrNoHeight = 1e13;

// The 6-byte real: exponent byte biased by 129 (0: the value 0), 39 fraction
// bits least significant first with an implicit leading 1, the sign in the
// top bit of the last byte.
using Real48 = std::array<std::uint8_t, 6>;
// To the nearest 6-byte real; values too small for it become 0. Nullopt for
// a value that is no number or too large (2^127 or more).
std::optional<Real48> ToReal48(double value);
double FromReal48(const std::uint8_t* bytes);

// A Kartometr point number: the leading decimal digits (at most five) as a
// number, and what follows, in code page 1250 (not cut).
struct KartometrNumber {
    std::uint32_t Numeric = 0;
    std::string Rest;
};
// Trims blanks at both ends first.
KartometrNumber SplitKartometrNumber(std::string_view utf8Number);
// The number a Kartometr record names: the numeric part (left out when it
// is 0 and a rest follows) and the rest (code page 1250), as UTF-8.
std::string JoinKartometrNumber(std::uint16_t numeric, std::string_view cp1250Rest);

// One record of `format` for the point, appended to `out`; false with the
// reason (Polish, for the user) when the point cannot be written exactly.
// `xyDecimals` and `hDecimals` bound the rounding of the 6-byte reals: a
// value whose 6-byte real differs from it by half a unit of the last decimal
// or more is refused.
struct WriteOptions {
    int XYDecimals = kavro::options::defaults::XYDecimals;
    int HDecimals = kavro::options::defaults::HDecimals;
};
bool EncodePointRecord(const PointRecord& point, PointFileFormat format, const WriteOptions& options,
                       std::string& out, std::string& reason);

// A record read back: the point, and for Kartometr files nothing else.
struct PointFileContents {
    std::vector<PointRecord> Points;
    std::vector<std::size_t> BadRecords;  // numbers (from 1) of records refused
    std::size_t TrailingBytes = 0;        // of an incomplete last record, ignored
};
// Parses the bytes of a whole file of `format`. A Kartometr height of six
// zero bytes reads as 0, as the file says.
PointFileContents ParsePointFile(std::string_view bytes, PointFileFormat format);

// The marked points of the table in the order of its mark index, with their
// code texts; the table is left on its display index.
std::vector<PointRecord> MarkedPoints(Ttabele& table);

// Reads each file in turn and stores its points into the table, each file in
// one store batch (a stop asked for in the store dialog ends that file). A
// file that cannot be read, and the records refused, are reported to the
// user; the other files are still read. Returns the number of points passed
// to the store. `hooks` bring the map along.
std::size_t ImportPointFiles(const std::vector<std::string>& paths, PointFileFormat format, Ttabele& table,
                             const PointStoreHooks& hooks);

// Writes the marked points of the table to `path` after the save dialog.
// An existing P89 or DOS file: the user chooses to append, replace or stop;
// an existing Kartometr file is replaced when the user agrees. Points that
// cannot be written exactly are left out and listed to the user. The file
// is written whole or not at all. Returns the number of points written,
// nullopt when nothing was written (no marked point, stopped, or an error,
// each shown to the user).
std::optional<std::size_t> ExportPointFile(Ttabele& table, const std::string& path, PointFileFormat format);

// The same for given points, with no question about an existing file:
// `append` adds the records after the file's own.
std::optional<std::size_t> WritePointFile(const std::string& path, const std::vector<PointRecord>& points,
                                          PointFileFormat format, const WriteOptions& options, bool append);

}  // namespace kavro::pointtable
