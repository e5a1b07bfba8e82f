#pragma once
// A levelling line as a field book: rows of staff readings (millimetres),
// sight distances and heights (metres); the line computation between two
// bench marks with its misclosure and tolerance; the points to store; and
// the two generators that make readings from heights.
//
// Rows are held 0-based (book row r is index r - 1). A reading, distance or
// height counts as present below 1e10.
#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace kavro::levelling {

inline constexpr double NoValue = 1e20;
inline constexpr int kRows = 3000;       // rows the window holds
inline constexpr int kNumberLength = 15;
inline constexpr int kCodeLength = 5;
inline bool Present(double v) { return v < 1e10; }

enum Role : std::uint8_t { RoleOther = 0, RoleBack = 1, RoleFore = 2 };

struct LevellingRow {
    std::string Number;                 // at most 15 characters
    std::string Code;                   // at most 5 characters
    double Distance = NoValue;          // m
    double ReadingI = NoValue;          // mm, back or fore, first measurement
    double IntermediateI = NoValue;     // mm
    double ReadingII = NoValue;         // mm, second measurement
    double Dh = NoValue;                // mm, computed
    double Fdh = NoValue;               // mm, computed
    double H = NoValue;                 // m
    double IntermediateII = NoValue;    // mm
    std::uint8_t Role = RoleOther;

    bool IsIntermediate() const { return Present(IntermediateI) || Present(IntermediateII); }
    // Any of the four readings.
    bool HasReading() const {
        return Present(ReadingI) || Present(ReadingII) || IsIntermediate();
    }
    // Anything a task file keeps: number, code, distance, readings, H.
    bool HasData() const {
        return !Number.empty() || !Code.empty() || Present(Distance) || HasReading() || Present(H);
    }
    void Clear() { *this = LevellingRow{}; }
};

using Book = std::vector<LevellingRow>;
inline Book EmptyBook() { return Book(kRows); }

// The last row (1-based) that holds data; 0 for none.
int LastDataRow(const Book& rows);

// Rows from `row` (1-based) move one down and `row` becomes empty; refused
// (false, nothing changed) when the last row holds data.
bool InsertRow(Book& rows, int row);
// Rows after `row` move one up; the last becomes empty.
void DeleteRow(Book& rows, int row);

// Rows taken into the line: those before the first two consecutive rows
// without any reading (at most kRows - 1).
int LineRowCount(const Book& rows);

enum class ToleranceBasis { Length, Stations };

struct LineResult {
    int RowCount = 0;
    int EndRow = 0;              // 1-based; 0: none
    double Length = 0;           // m
    int Stations = 0;
    double Start = NoValue;      // Hp, m
    double End = NoValue;        // Hk, m; NoValue: not known
    double Fh = NoValue;         // m; NoValue without an end height
    double FhMax = NoValue;      // mm; NoValue without an end height
    double Correction = 0;       // v per station, m
    double Measured = NoValue;   // H(end row) - Hp, m
    double Theoretical = NoValue;  // Hk - Hp, m
    bool Stopped = false;        // no start height: nothing computed
    std::string Error;           // a book the pairing refuses; nothing computed
};

// The heights of the bench marks by number: from the point table or the
// user; nullopt when there is none (the question was rejected).
using BenchmarkLookup = std::function<std::optional<double>(const std::string& number)>;

// The whole computation over the book: stations, dh and fdh, heights of the
// stations and the intermediate sights, misclosure and tolerance.
LineResult ComputeLevellingLine(Book& rows, ToleranceBasis basis, const BenchmarkLookup& benchmark);

// One pass over the stations with the correction v (m) per station; fills
// dh, fdh, H and roles and gives line length and station count. `carried`
// is the number carried into an empty back-row number (kept between passes).
// An intermediate-sight row between a back row and its fore row stops the
// pass with a message naming the row.
struct PassResult {
    double Length = 0;
    int Stations = 0;
    std::string Error;
};
PassResult ComputeLevellingPass(Book& rows, int rowCount, double start, double v, std::string& carried);

// The heights of the intermediate sights from the station heights.
void ComputeIntermediateHeights(Book& rows, int rowCount);

// Stores the points of rows 2 .. count: each row whose number is not blank
// and differs from the whole number of the row stored before it. `store`
// gives the number the point now stands under (nullopt: not stored); the
// row takes it. The count stored.
using StoreFunction = std::function<std::optional<std::string>(const LevellingRow& row)>;
int StoreLevellingPoints(Book& rows, int rowCount, const StoreFunction& store);

// The tolerance fh max in mm: 20 sqrt(L / 1 km) or 20 sqrt(n / 10).
double ToleranceMm(ToleranceBasis basis, double lengthM, int stations);

// The generators' parameters (minimum and maximum staff reading, the
// constant of the second measurement, the error between readings).
struct GeneratorParams {
    int Min = 500;
    int Max = 1999;
    int Constant = 50;
    int Error = 0;
};
// The message when no back reading can be drawn; empty when they can.
std::string CheckGeneratorParams(const GeneratorParams& p);

// "Stwórz dziennik": readings I and II of each pair of rows (odd row back,
// even row fore) whose even row has a height. False (nothing changed) with
// the message of CheckGeneratorParams.
bool MakeBookFromHeights(Book& rows, const GeneratorParams& p, std::mt19937& random, std::string& message);

// "Stwórz pośrednie": intermediate I of every row with a height and no
// reading I that follows a station, from the station's back reading (its
// reading II when `second`). The count of rows filled.
int MakeIntermediatesFromHeights(Book& rows, bool second);

// Renumbering of the rows with intermediate I: step < 0 keeps the old
// numbers between prefix and suffix. The count of rows renumbered.
int RenumberIntermediates(Book& rows, long long first, long long step, const std::string& prefix,
                          const std::string& suffix);

}  // namespace kavro::levelling
