#pragma once
// Internal to platform/db: the undo log that makes a commit over several table
// files all or nothing.
//
// While a group of file connections is in one transaction, each records the
// rows its changes touch as they were before (SQLite's pre-update hook). At
// the group's commit each file gets, inside its own transaction, one row of
// `kavro_undo`:
//   seq    INTEGER PRIMARY KEY; rises with each commit and with the clock, so
//          that it is never reused (see the watermark below)
//   tx     the group commit's random 64-bit id (0 on the watermark row)
//   state  0 committed, 1 undone, 3 watermark: every row up to its seq is gone
//   files  one line per file of the group, "<seq> <name>": that file's seq
//          for this tx and its name relative to this file's folder
//   undo   the inverse of this file's changes (NULL once undone)
// then the files commit one by one. A file that holds a tx that another file
// of its group lacks (and has not pruned: its seq lies above that file's
// watermark) or holds undone is rolled back to before the tx when it is next
// opened, with every later tx of that file and, in turn, of those txs' files.
//
// Rows go once every file of their tx has been checkpointed (a complete
// checkpoint fsyncs the WAL and the file), oldest first, so that a tx still
// needed by a later recovery is never pruned.
#include <sqlite3.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace kavro::db {

class Connection;

inline constexpr const char* kUndoTable = "kavro_undo";

// Whether group commits keep the undo log (on unless a benchmark turns it off).
bool undoLogEnabled();

// The rows that a connection's changes touch, as they were before the first
// change. Installed as the connection's pre-update hook while it lives.
class UndoRecorder {
public:
    explicit UndoRecorder(sqlite3* db);
    ~UndoRecorder();
    UndoRecorder(const UndoRecorder&) = delete;
    UndoRecorder& operator=(const UndoRecorder&) = delete;

    // False when changes happened that the log cannot undo (a structure
    // change) or that were made before recording began.
    bool complete() const { return complete_; }
    void markIncomplete() { complete_ = false; }
    // Nothing recorded and nothing missed: no row of the file changed.
    bool empty() const { return complete_ && tables_.empty(); }
    // The inverse of the recorded changes.
    std::string encode() const;

private:
    static void hook(void* self, sqlite3* db, int op, const char* schema, const char* table, sqlite3_int64 key1,
                     sqlite3_int64 key2);
    void record(int op, const char* table, sqlite3_int64 key1, sqlite3_int64 key2);
    void saveOld(std::string_view table, sqlite3_int64 key, bool existed);

    struct TableLog {
        std::string name;
        int columns = 0;
        // The keys recorded: rising keys as runs of consecutive ones (rows
        // appended one after another), any other in the set.
        std::vector<std::pair<sqlite3_int64, sqlite3_int64>> runs;
        std::unordered_set<sqlite3_int64> seen;
        bool firstSeen(sqlite3_int64 key);
        std::string rows;
        std::uint64_t count = 0;
    };
    sqlite3* db_;
    std::vector<TableLog> tables_;
    TableLog* last_ = nullptr;
    bool complete_ = true;
};

// An inverse as read back.
struct UndoValue {
    int type = SQLITE_NULL;
    std::int64_t i = 0;
    double f = 0;
    std::string bytes;
};
struct UndoTableImage {
    std::string name;
    int columns = 0;
    std::vector<std::int64_t> remove;  // rows the tx added
    std::vector<std::pair<std::int64_t, std::vector<UndoValue>>> restore;  // rows it changed or deleted
};
using UndoImage = std::vector<UndoTableImage>;

// Parses an inverse; false (and `out` unspecified) when it is malformed.
bool decodeUndo(std::string_view blob, UndoImage& out);
// Applies an inverse in the open transaction of `db`. Throws DbError when the
// blob is malformed or does not fit the file's tables.
void applyUndo(sqlite3* db, std::string_view blob, const std::string& file);

// A `files` entry: the name of `target` relative to the folder of `from`
// (both canonical): "x.db", "../x.db", "sub/x.db" or "../sub/x.db"; nothing
// when it cannot be said that way.
std::optional<std::string> relativeTableName(const std::string& from, const std::string& target);
// The file that a `files` entry of the file `from` names, or nothing when the
// entry is not of those forms or passes through a symbolic link.
std::optional<std::string> resolveTableName(const std::string& from, std::string_view name);

struct UndoMember {
    std::int64_t seq = 0;
    std::string name;
};
// Parses a `files` column; false when malformed.
bool parseUndoFiles(std::string_view text, std::vector<UndoMember>& out);

// Per-connection state of the log (kept by Connection).
struct UndoFile {
    struct RowInfo {
        std::int64_t seq = 0;
        std::uint64_t tx = 0;
        int state = 0;
        bool durable = false;
    };
    std::vector<RowInfo> rows;  // the file's rows, by seq
    bool tableKnown = false;      // kavro_undo exists in the file as committed
    bool canPrune = false;        // the file may be written
    bool recoverPending = false;  // a group failed and could not be undone here
    // The highest seq of the file as this connection last wrote it, while the
    // file's data version (SQLite's count of changes, also by other
    // processes) stays as it was then.
    bool lastSeqKnown = false;
    std::int64_t lastSeq = 0;
    unsigned lastSeqVersion = 0;
    // The WAL's size in pages when last committed to, and the group commits
    // since it began again: each wrote a page of the log, which the size that
    // sets off a checkpoint leaves out.
    int walPages = 0;
    int undoPagesInWal = 0;
    // A checkpoint that a commit sets off waits for GroupCheckpoints.
    bool holdCheckpoint = false;
    bool checkpointDue = false;
};

// The connection of a file open in this process, by canonical path.
using FindOpen = std::function<std::shared_ptr<Connection>(const std::string&)>;

// Makes sure kavro_undo exists (inside the open transaction) and returns the
// seq the next row gets.
std::int64_t nextUndoSeq(Connection& c);
// Writes the row of one file of a group commit (inside its transaction).
void writeUndoRow(Connection& c, std::int64_t seq, std::uint64_t tx, const std::string& files,
                  const std::string* blob);
// After the group committed in `c` (or in every file): bookkeeping for pruning.
void noteGroupCommitted(Connection& c, std::int64_t seq, std::uint64_t tx, int files);
// Undoes tx `seq` of a connection whose group failed after it committed.
// Returns false when that failed too (the next open recovers it).
bool compensate(Connection& c, std::int64_t seq, const std::string& blob);

// When a file is first opened: the checkpoint hook, then recovery.
void openUndo(Connection& c, bool writable, const FindOpen& find);
// Undoes the incomplete group commits that reach the file.
void recoverUndo(Connection& c, const FindOpen& find);
// Everything committed on the connection is on disk (flushBuffers).
void markUndoDurable(Connection& c);
// The checkpoints of the files of a group commit: the one a file's commit
// sets off is held until committed() is told, then made on a thread of its
// own while the next files commit; finish() (or the destructor) waits for
// them all. A file is not used otherwise until then.
class GroupCheckpoints {
public:
    GroupCheckpoints() = default;
    GroupCheckpoints(const GroupCheckpoints&) = delete;
    GroupCheckpoints& operator=(const GroupCheckpoints&) = delete;
    ~GroupCheckpoints();
    void hold(Connection& c);
    void committed(Connection& c);
    void finish();

private:
    std::vector<Connection*> held_;
    std::vector<std::thread> running_;
};
// Deletes the rows that may go; called before a connection's write
// transaction begins and when it closes.
void pruneUndo(Connection& c);
// When the connection closes: a checkpoint, then pruning.
void closeUndo(Connection& c);

std::uint64_t randomTxId();

}  // namespace kavro::db
