#pragma once
// The three field books of a book task (.dzi): the angle book (two targets
// read in two faces per station), the side book (direction, zenith angle,
// slope distance and heights per side) and the direction-method book (sets
// of directions in two faces per station). Angles are held in the user's
// angle unit; NoValue (1e20) marks an empty value, and a value counts as
// present below 1e15.
#include <cstddef>
#include <string>
#include <vector>

namespace kavro::tachy {
struct TachyDrag;
}

namespace kavro::fieldbook {

inline constexpr double NoValue = 1e20;
inline bool Present(double v) { return v < 1e15; }

inline constexpr std::size_t kNameLength = 15;
// Decimals of the angles written and reported.
inline constexpr int kAngleDecimals = 4;
// The records a new or loaded book starts with.
inline constexpr int kInitialStations = 100;
inline constexpr int kInitialSides = 200;
// The direction book's fixed rows (1 to 500).
inline constexpr int kDirectionRows = 500;
// The most records of the angle or the side book a task holds.
inline constexpr int kMaxBookRecords = 10000;

struct AngleStationRecord {
    std::string Station;
    std::string LeftTarget;
    std::string RightTarget;
    double LeftI = NoValue;   // face-I reading to the left target
    double LeftII = NoValue;  // face-II reading to the left target
    double RightI = NoValue;
    double RightII = NoValue;
    double Angle = NoValue;       // computed
    double Misclosure = NoValue;  // fk, computed
    bool HasData() const;
};

struct SideRecord {
    std::string Start;
    std::string End;
    double Hz = NoValue;
    double V = NoValue;       // zenith angle, 100 grads horizontal
    double Dp = NoValue;      // slope distance
    double Dzred = NoValue;   // horizontal distance
    double dH = NoValue;      // height difference
    double Hi = NoValue;      // instrument height
    double Hc = NoValue;      // target height
    double DH = NoValue;      // height difference with hi and hc
    bool HasData() const;
};

struct DirectionRow {
    std::string Station;  // only on the first row of a station's block
    std::string Target;
    double K1 = NoValue;  // face-I direction
    double K2 = NoValue;  // face-II direction
    double O1 = NoValue;  // face-I distance
    double O2 = NoValue;  // face-II distance
    double Fk = NoValue;  // fk I-II, computed
    bool HasData() const;
};

struct FieldBooks {
    std::vector<AngleStationRecord> Angles = std::vector<AngleStationRecord>(kInitialStations);
    std::vector<SideRecord> Sides = std::vector<SideRecord>(kInitialSides);
    // Index 0 is row 1.
    std::vector<DirectionRow> Directions = std::vector<DirectionRow>(kDirectionRows);

    // Every book blank, the lists at their initial sizes.
    void Clear() { *this = FieldBooks(); }
};

// The records that hold data: up to the last one holding any, so that a
// blank record between filled ones loses nothing after it.
int CountedStations(const FieldBooks& books);
int CountedSides(const FieldBooks& books);
// Direction rows 1 to the last with data (0 for none).
int CountedDirectionRows(const FieldBooks& books);

// Dropping a row of a tachymetry window onto a book.
// Angle book, station `index`; `rightTarget`: the even (right-target) row.
// Fills face I, then face II, of that target; a third drop changes only
// the station.
void DropOnAngleBook(FieldBooks& books, int index, bool rightTarget, const kavro::tachy::TachyDrag& drag);
// Side book, record `index`.
void DropOnSideBook(FieldBooks& books, int index, const kavro::tachy::TachyDrag& drag);
// Direction book, row `index` (0 is row 1).
void DropOnDirectionBook(FieldBooks& books, int index, const kavro::tachy::TachyDrag& drag);

// Inserting and deleting a record at `index` of a book. Deleting the only
// record left blanks it; the direction book keeps its 500 rows.
void InsertAngleStation(FieldBooks& books, int index);
void DeleteAngleStation(FieldBooks& books, int index);
void InsertSide(FieldBooks& books, int index);
void DeleteSide(FieldBooks& books, int index);
void InsertDirectionRow(FieldBooks& books, int index);
void DeleteDirectionRow(FieldBooks& books, int index);

}  // namespace kavro::fieldbook
