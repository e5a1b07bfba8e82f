#pragma once
// Point lookup and store by number, shared by every computation window and the
// point-file imports: FindPoint reads the work table (then the base table),
// StorePoint writes into the work table and asks the user, through the store
// dialog, what to do with a number that exists with other values.
//
// A caller owns a PointStoreSession and passes it to every call: it holds the
// map side of a store (the hooks), the caller's switches, what the store
// reports back and the switches of the open batch. GUI thread only.
// Calling order of a batch: BeginPointStore; for each point, unless
// StoreAborted: StorePoint, then copy LastStoredNumber back; EndPointStore.
//
// The points of a batch are written in one transaction per table, committed
// by EndPointStore (or, for a batch whose end was never called, by the next
// BeginPointStore or EndPointStore(nullptr) of any caller), every few
// thousand points and before each dialog. Batches of several sessions into
// one table share its transaction; each keeps its own switches. Each point is a savepoint of its own: a failed point
// leaves nothing of itself. A caller must not open its own transaction on
// the table inside a batch. A StorePoint outside a batch commits its point
// at once.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class Ttabele;
namespace kavro::db {
class Table;
}
namespace kavro::store {
struct StoreOptions;
}

// The point passed between the computations and the store.
struct PointRecord {
    std::string number;  // at most 15 characters
    double X = 1e20;     // NoValue when empty
    double Y = 1e20;
    double H = 1e20;
    std::string code;    // at most 10 characters: character or numeric code text

    static constexpr std::size_t NumberLength = 15;
    static constexpr std::size_t CodeLength = 10;
};

// What the store keeps per table object beside Ttabele's own LastPointId and
// LastStoredPointId: the point last found and the position last stored or
// made current.
struct TablePointState {
    std::int32_t FoundPointId = -1;
    double LastPointX = 1e20;
    double LastPointY = 1e20;
    std::string Path;  // the point table the state belongs to
};
TablePointState& PointState(const Ttabele& table);
// Commits the table's open batch and drops its state: for a table object
// that goes away.
void ForgetPointState(const Ttabele& table);

// The map side of a point change, given by the caller: the map edits of
// core/edits (kavro::edits::MapPointHooks) or, in tests, recorders. Where one
// is empty the store does without it (the point row is still written; the
// map is not brought along).
struct PointStoreHooks {
    // Layer of the point's code (assigned unless onlyLookup); -1 without a map.
    std::function<std::int32_t(Ttabele&, std::int32_t pointId, std::int32_t code, bool onlyLookup)> SetPointCode;
    std::function<void(Ttabele&, std::int32_t pointId, double x, double y)> MovePoint;
    std::function<void(Ttabele&, std::int32_t pointId, std::int32_t layer, bool withDataSet)> DetachPoint;
    std::function<void(Ttabele&, std::int32_t pointId, std::int32_t layer, const std::string& number, double x,
                       double y, double h, bool numberMode)>
        UpdatePointDataSetRow;
};

// One caller's lookups and stores (false / empty when made).
struct PointStoreSession {
    PointStoreHooks Hooks;

    // Set by the caller around its calls.
    bool StoreUnnumberedPoints = false;  // an empty number is stored as an ordinary point
    std::int32_t AskForTwinPoints = 0;   // 1: FindPoint offers the twin-point chooser

    // Reported back: the number StorePoint last stored under (or was asked
    // to), the existing and the new point of the store dialog, whether
    // FindPoint took the point from the base table.
    std::string LastStoredNumber;
    PointRecord ExistingPointRecord;
    PointRecord NewPointRecord;
    bool FoundInBaseTable = false;

    // The batch's switches, set by the store dialog's buttons.
    bool StoreAborted = false;
    bool OverwriteRepeatedPoints = false;
    bool SkipNumberCheck = false;
    bool StoreXYOnly = false;
    // Set by the caller for a batch of heights alone: an existing point takes
    // only the height, a point added (new, renumbered or a twin) gets no
    // coordinates. Cleared by BeginPointStore and EndPointStore.
    bool StoreHOnly = false;

    // Kept by the store: between BeginPointStore and EndPointStore, and the
    // codes of the batch that the dictionary lacks, to be reported.
    bool InBatch = false;
    std::vector<std::string> UnknownCodes;
};

// The equality tolerance of coordinates with `decimals` decimals: 1, 0.1 ...
// 0.00001 for 0 to 5, and on down by tens to 9.
double CoordinateTolerance(int decimals);
// The value written with `decimals` decimals and read back; 1e20 and more
// come back unchanged.
double RoundToDecimals(int decimals, double value);
// True when both values, rounded to `decimals` (0 to 9), are the same number
// of units of the last decimal. Values too large for whole units (1e20 and
// the like) are equal only when their rounded values are.
bool EqualAtDecimals(int decimals, double a, double b);
// X and Y to the options' X, Y decimals, H to the H decimals, each below 1e20.
void RoundPointRecord(PointRecord& record, const kavro::store::StoreOptions& options);

// Looks the record's number up (as passed) in the work table, then in the
// base table (null or closed: none). On success fills code, X, Y, H. Sets
// the session's FoundInBaseTable; asks about twin numbers as it says.
bool FindPoint(PointStoreSession& session, PointRecord& record, kavro::db::Table* baseTable, Ttabele* workTable);
// The same without a session: no twin-point question.
bool FindPoint(PointRecord& record, kavro::db::Table* baseTable, Ttabele* workTable);

// Stores one point into the work table; see the file comment. Afterwards the
// session's LastStoredNumber holds the number used and StoreAborted whether
// the user stopped the batch. A read-only work table (which also stops the batch) is
// shown to the user and nothing of the point is written. A point whose code
// the code dictionary does not know is stored with code -1 and the code is
// reported (ReportUnknownCode).
// Errors of the table layer reach the caller; nothing of the failed point
// is then left written.
void StorePoint(PointStoreSession& session, PointRecord record, kavro::db::Table* baseTable, Ttabele* workTable);

// Notes a code that the dictionary lacks, of a point stored with code -1:
// within a batch every such code is reported once, when the batch ends (or
// the next one begins); outside a batch at once, with the point's number.
void ReportUnknownCode(PointStoreSession& session, const std::string& code, const std::string& number);

// Commits any open batch, then clears the batch switches.
void BeginPointStore(PointStoreSession& session);
// Commits the table's batch and makes it durable (none: commits every open
// batch); clears StoreXYOnly. Errors of the commit reach the caller.
void EndPointStore(PointStoreSession& session, Ttabele* table);

// The store dialog for the session's ExistingPointRecord and NewPointRecord;
// applies the button's effect on the session's switches and records and
// returns its modal result: 1 store the new values, 3 store the averages,
// 5 keep the existing point, 2 stop.
int AskPointStoreMode(PointStoreSession& session, Ttabele& workTable);
// The change-number dialog: a number that the work table does not hold, or
// false when cancelled.
bool ShowChangeNumberDialog(Ttabele& workTable, std::string& number);
