// The pre-update hook is in Debian's libsqlite3; its header declares it on request.
#define SQLITE_ENABLE_PREUPDATE_HOOK 1
#include "platform/db/undo.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <map>
#include <mutex>
#include <limits>
#include <random>
#include <set>
#include <system_error>
#include <thread>

#include "platform/db/connection.h"
#include "platform/db/undoswitch.h"

namespace kavro::db {

using K = DbError::Kind;

namespace {

// Read and written here only by the two accessors further down. Recovery and pruning do not
// consult it, so undo rows already in a file are still handled when the log is switched off.
bool gUndoEnabled = true;

// ------------------------------------------------------------ encoding

constexpr char kMagic[4] = {'K', 'V', 'U', '1'};
// Upper bound that decodeUndo puts on a table's column count before it allocates a vector of that
// many values.
constexpr int kMaxColumns = 2000;
// Limit in bytes, used both for a table name in an undo record and for a member name in the files
// column.
constexpr std::size_t kMaxName = 1000;

// Seven bits a byte, lowest first; the high bit says that another byte follows. 300 becomes 0xAC
// 0x02: the low seven bits 0x2C with the flag, then 300 >> 7 = 2.
void putVarint(std::string& out, std::uint64_t v) {
    while (v >= 0x80) {
        out.push_back(static_cast<char>((v & 0x7f) | 0x80));
        v >>= 7;
    }
    out.push_back(static_cast<char>(v));
}

// Maps small magnitudes of either sign to small codes, which putVarint then stores in few bytes:
// 0, -1, 1, -2 become 0, 1, 2, 3. The shift is done unsigned so that the smallest int64 does not
// overflow.
std::uint64_t zigzag(std::int64_t v) {
    return (static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63);
}
// Exact inverse of zigzag: 3 gives 3 >> 1 = 1, xor all ones because the low bit is set, which is
// -2.
std::int64_t unzigzag(std::uint64_t v) {
    return static_cast<std::int64_t>(v >> 1) ^ -static_cast<std::int64_t>(v & 1);
}

// Writes a tag byte (0 null, 1 integer, 2 float, 3 text, 4 blob) and then the payload. readValue
// is the mirror image, so a change of tag or layout must be made in both, and files may already
// hold records in the present form.
void putValue(std::string& out, sqlite3_value* v) {
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        out.push_back(1);
        putVarint(out, zigzag(sqlite3_value_int64(v)));
        break;
    case SQLITE_FLOAT: {
        out.push_back(2);
        const double d = sqlite3_value_double(v);
        std::uint64_t bits;
        std::memcpy(&bits, &d, sizeof bits);
        // Low byte first by shifting, so the record does not depend on the byte order of the
        // machine.
        for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((bits >> (8 * i)) & 0xff));
        break;
    }
    case SQLITE_TEXT: {
        out.push_back(3);
        // The text is fetched before its length: the fetch may convert the value to UTF-8, and
        // sqlite3_value_bytes then counts the converted bytes.
        const auto* t = reinterpret_cast<const char*>(sqlite3_value_text(v));
        const auto n = static_cast<std::size_t>(sqlite3_value_bytes(v));
        putVarint(out, n);
        out.append(t ? t : "", t ? n : 0);
        break;
    }
    case SQLITE_BLOB: {
        out.push_back(4);
        const auto* b = static_cast<const char*>(sqlite3_value_blob(v));
        const auto n = static_cast<std::size_t>(sqlite3_value_bytes(v));
        putVarint(out, n);
        if (b) out.append(b, n);
        break;
    }
    default: out.push_back(0);
    }
}

// A cursor over a record that reports a short or malformed input by returning false instead of
// reading past the end. It holds only a view, so the bytes must outlive it. p_ never passes the
// size, which keeps the subtraction in left() and bytes() from wrapping.
class Reader {
public:
    explicit Reader(std::string_view s) : s_(s) {}
    bool varint(std::uint64_t& v) {
        v = 0;
        // At most ten bytes are taken (shifts 0, 7, ... 63). If the tenth still has its
        // continuation bit set, the number is refused.
        for (int shift = 0; shift < 64; shift += 7) {
            if (p_ >= s_.size()) return false;
            const auto b = static_cast<unsigned char>(s_[p_++]);
            v |= static_cast<std::uint64_t>(b & 0x7f) << shift;
            if (!(b & 0x80)) return true;
        }
        return false;
    }
    bool byte(unsigned char& b) {
        if (p_ >= s_.size()) return false;
        b = static_cast<unsigned char>(s_[p_++]);
        return true;
    }
    bool bytes(std::size_t n, std::string& out) {
        // Compared with what is left, not as p_ + n, because a huge n from the record could wrap
        // the sum.
        if (n > s_.size() - p_) return false;
        out.assign(s_.data() + p_, n);
        p_ += n;
        return true;
    }
    std::size_t left() const { return s_.size() - p_; }

private:
    std::string_view s_;
    std::size_t p_ = 0;
};

// Fills only the member that belongs to the type: i, f or bytes. False on an unknown tag or a
// short input, and v may then be half set.
bool readValue(Reader& r, UndoValue& v) {
    unsigned char tag;
    if (!r.byte(tag)) return false;
    switch (tag) {
    case 0: v.type = SQLITE_NULL; return true;
    case 1: {
        std::uint64_t u;
        if (!r.varint(u)) return false;
        v.type = SQLITE_INTEGER;
        v.i = unzigzag(u);
        return true;
    }
    case 2: {
        std::string b;
        if (!r.bytes(8, b)) return false;
        std::uint64_t bits = 0;
        for (int i = 0; i < 8; ++i) bits |= static_cast<std::uint64_t>(static_cast<unsigned char>(b[i])) << (8 * i);
        v.type = SQLITE_FLOAT;
        std::memcpy(&v.f, &bits, sizeof bits);
        return true;
    }
    case 3:
    case 4: {
        std::uint64_t n;
        // The length is checked as 64 bits against the bytes left before it is narrowed to size_t,
        // so a large claimed length causes no allocation.
        if (!r.varint(n) || n > r.left()) return false;
        v.type = tag == 3 ? SQLITE_TEXT : SQLITE_BLOB;
        return r.bytes(static_cast<std::size_t>(n), v.bytes);
    }
    default: return false;
    }
}

// ------------------------------------------------------------ statements

class Stmt {
public:
    // The destructor does not run when a constructor throws, so the statement is finalized here
    // before the throw.
    Stmt(sqlite3* db, const std::string& sql, const std::string& file) : db_(db), file_(file) {
        const int rc = sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &s_, nullptr);
        if (rc != SQLITE_OK) {
            sqlite3_finalize(s_);
            throwSqlite(db, rc, file, sql);
        }
    }
    ~Stmt() { sqlite3_finalize(s_); }
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;
    sqlite3_stmt* get() const { return s_; }
    // True for a row, false at the end; any other result code throws, so callers need not look at
    // codes.
    bool step() {
        const int rc = sqlite3_step(s_);
        if (rc == SQLITE_ROW) return true;
        if (rc != SQLITE_DONE) throwSqlite(db_, rc, file_);
        return false;
    }
    // Dropping the bindings matters where values are bound as SQLITE_STATIC: no pointer into a row
    // already dealt with stays behind in the statement.
    void reset() {
        sqlite3_reset(s_);
        sqlite3_clear_bindings(s_);
    }

private:
    sqlite3* db_;
    std::string file_;
    sqlite3_stmt* s_ = nullptr;
};

bool hasUndoTable(sqlite3* db, const std::string& file) {
    Stmt s(db, "SELECT 1 FROM main.sqlite_master WHERE type = 'table' AND name = 'kavro_undo'", file);
    return s.step();
}

// Doubles inner quotes, so a table named a"b is written "a""b" and cannot end the identifier
// early.
std::string quoteId(std::string_view s) {
    std::string q = "\"";
    for (char ch : s) {
        if (ch == '"') q += '"';
        q += ch;
    }
    return q + '"';
}

// Works on the text alone: "/a/t" gives "/a", "/t" gives "/", and "t" gives ".". The parent of "/"
// is "/" again, which callers have to rule out themselves.
std::string dirOf(const std::string& p) {
    const auto slash = p.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return p.substr(0, slash);
}
std::string baseOf(const std::string& p) {
    const auto slash = p.find_last_of('/');
    return slash == std::string::npos ? p : p.substr(slash + 1);
}

// A single path component. A newline is refused because the files column holds one member a line,
// and a NUL because it would cut the path short in the system calls.
bool plainPart(std::string_view s) {
    return !s.empty() && s != "." && s != ".." && s.find('/') == std::string_view::npos &&
           s.find('\n') == std::string_view::npos && s.find('\0') == std::string_view::npos;
}

// ------------------------------------------------------------ the book
//
// Per tx committed or found in this process: how many of its files are not
// yet known to be durable. A tx is settled when none is left.
struct TxState {
    // Starts at the number of files of the group and goes down as markDurable reaches each file's
    // row.
    int pending = 0;
    bool stuck = false;  // a file of it may not be durable and is out of reach
    int refs = 0;        // rows of open connections that name it
};

// Guards gBook. bookRelease and settled expect the caller to hold it; markDurable takes it itself
// and must not be called with it held, since std::mutex is not recursive.
std::mutex gBookMutex;
std::unordered_map<std::uint64_t, TxState> gBook;

// Drops one row's reference; the entry goes with the last one. Tx 0, which watermark rows carry,
// is never in the book because randomTxId does not return it, so releasing it does nothing.
void bookRelease(std::uint64_t tx) {
    auto it = gBook.find(tx);
    if (it != gBook.end() && --it->second.refs <= 0) gBook.erase(it);
}

// A tx that the book does not know counts as unsettled, which keeps its undo row rather than
// pruning it on no evidence.
bool settled(std::uint64_t tx) {
    auto it = gBook.find(tx);
    return it != gBook.end() && it->second.pending <= 0 && !it->second.stuck;
}

void markDurable(Connection& c) {
    if (!c.undo) return;
    std::lock_guard lock(gBookMutex);
    for (auto& r : c.undo->rows) {
        // A row is counted once only: without this test a second checkpoint would lower the
        // pending count again and settle the tx while another file still waits.
        if (r.durable) continue;
        r.durable = true;
        if (r.state == 0) {
            auto it = gBook.find(r.tx);
            if (it != gBook.end()) --it->second.pending;
        }
    }
}

// A checkpoint of every frame makes the file durable (it syncs the WAL, then
// the file). Takes over SQLite's automatic checkpoint, at the same size in
// pages of the file's own rows: the undo log's page that each group commit
// writes is not counted, so that files are synced after as many commits as
// without the log.
int walHook(void* ctx, sqlite3* db, const char* schema, int pages) {
    Connection& c = *static_cast<Connection*>(ctx);
    int logPages = 0;
    if (c.undo) {
        // Fewer pages than at the last commit means that frames are being written from the start
        // of the WAL again, so the log pages counted for the old contents no longer apply.
        if (pages < c.undo->walPages) c.undo->undoPagesInWal = 0;  // the WAL began again
        c.undo->walPages = pages;
        logPages = c.undo->undoPagesInWal;
    }
    // With 40 group commits since the WAL began, the checkpoint comes at 1040 pages, which is 1000
    // pages of the file's own.
    if (pages < 1000 + logPages) return SQLITE_OK;
    // During a group commit the checkpoint is only noted as due, and GroupCheckpoints runs it once
    // this file has committed.
    if (c.undo && c.undo->holdCheckpoint) {
        c.undo->checkpointDue = true;
        return SQLITE_OK;
    }
    int log = -1, done = -1;
    const int rc = sqlite3_wal_checkpoint_v2(db, schema, SQLITE_CHECKPOINT_PASSIVE, &log, &done);
    // A passive checkpoint waits for nobody and may leave frames behind when a reader needs them.
    // Only when all frames in the log were copied is the whole file durable.
    if (rc == SQLITE_OK && log >= 0 && log == done) markDurable(c);
    // The commit has already happened when the hook runs. An error returned here would be reported
    // by the committing statement, and the caller would take the commit for failed.
    return SQLITE_OK;
}

// The checkpoint that walHook put off. GroupCheckpoints calls it, normally on a thread of its own;
// markDurable locks the book, so several may run side by side for different files.
void heldCheckpoint(Connection& c) {
    int log = -1, done = -1;
    const int rc = sqlite3_wal_checkpoint_v2(c.db(), "main", SQLITE_CHECKPOINT_PASSIVE, &log, &done);
    if (rc == SQLITE_OK && log >= 0 && log == done) markDurable(c);
}

// No WAL, or one of length zero, means that no commit is waiting to be copied into the file. A WAL
// that was checkpointed but still has its length counts as not empty, which errs towards keeping
// undo rows.
bool walIsEmpty(const std::string& path) {
    struct stat st {};
    return ::stat((path + "-wal").c_str(), &st) != 0 || st.st_size == 0;
}

// ------------------------------------------------------------ recovery

struct ViewRow {
    std::int64_t seq = 0;
    std::uint64_t tx = 0;
    // 0 is a group commit that may still have to be undone, 1 one that has been undone, 3 the
    // watermark that pruning leaves.
    int state = 0;
    std::vector<UndoMember> members;
    bool membersOk = false;
};

// One file as recovery sees it, in a write transaction of its own.
struct View {
    std::string path;
    sqlite3* db = nullptr;
    bool own = false;      // a connection opened for recovery
    bool missing = false;  // absent, not a table file, or out of reach
    bool busy = false;     // in a transaction of this process: left alone
    // Set while a transaction begun by view() is open; the destructor rolls back whatever still
    // has it set.
    bool inTx = false;
    std::vector<ViewRow> rows;
    // Highest seq of a state 3 row, or 0 without one. Groups at or below it that have no row here
    // were pruned, not lost.
    std::int64_t watermark = 0;
    const ViewRow* find(std::uint64_t tx) const {
        for (const auto& r : rows)
            if (r.tx == tx && r.state != 3) return &r;
        return nullptr;
    }
};

// A file without the log table has no rows, which is no error. The order by seq is relied on
// later: run() looks for groups after an undone one, and undoIn walks the rows backwards.
void loadRows(View& v) {
    if (!hasUndoTable(v.db, v.path)) return;
    Stmt s(v.db, "SELECT seq, tx, state, files FROM kavro_undo ORDER BY seq", v.path);
    while (s.step()) {
        ViewRow r;
        r.seq = sqlite3_column_int64(s.get(), 0);
        r.tx = static_cast<std::uint64_t>(sqlite3_column_int64(s.get(), 1));
        r.state = sqlite3_column_int(s.get(), 2);
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 3));
        r.membersOk = parseUndoFiles(t ? t : "", r.members);
        if (r.state == 3) v.watermark = std::max(v.watermark, r.seq);
        v.rows.push_back(std::move(r));
    }
}

// Starting from the file being opened, follows the member lists to the other files of its groups,
// decides which groups did not reach all their files, and undoes those. A write transaction stays
// open on each usable file until the decision is carried out. The FindOpen is held by reference
// and must outlive the object.
class Recovery {
public:
    Recovery(Connection& c, const FindOpen& find) : c_(c), find_(find) {}
    // Also the way out when nothing is to be undone or an exception passes through. Connections
    // borrowed from open tables are only rolled back; those opened here are closed too, including
    // a handle left by a failed open.
    ~Recovery() {
        for (auto& [p, v] : views_) {
            if (v.inTx) sqlite3_exec(v.db, "ROLLBACK", nullptr, nullptr, nullptr);
            if (v.own) sqlite3_close_v2(v.db);
        }
    }

    void run() {
        View& self = view(c_.canonical());
        if (self.missing || self.busy) return;
        std::set<std::uint64_t> undo;
        std::set<std::uint64_t> judged;
        bool changed = true;
        // Repeats until a round adds neither a tx to undo nor a file to look at. Both sets only
        // grow and are finite, so the loop ends.
        while (changed) {
            changed = false;
            // Indexed on purpose: complete() may open more files and append to order_, which would
            // invalidate iterators. Files appended this way are visited in the same pass.
            for (std::size_t i = 0; i < order_.size(); ++i) {
                View* v = &views_.at(order_[i]);
                for (std::size_t k = 0; k < v->rows.size(); ++k) {
                    const ViewRow r = v->rows[k];
                    if (r.state != 0 || undo.count(r.tx) || judged.count(r.tx)) continue;
                    judged.insert(r.tx);
                    if (!complete(*v, r)) {
                        undo.insert(r.tx);
                        changed = true;
                    }
                    v = &views_.at(order_[i]);
                }
            }
            // A later tx of a file may build on an undone one: it goes too.
            for (std::size_t i = 0; i < order_.size(); ++i) {
                View& v = views_.at(order_[i]);
                if (v.busy || v.missing) continue;
                // Rows are in seq order, so one flag is enough. With groups A, B, C in a file and
                // B to be undone, A stays and C goes as well; C's other files are then reached
                // below, and their later groups follow in the next round.
                bool after = false;
                for (const auto& r : v.rows) {
                    if (r.state != 0) continue;
                    if (undo.count(r.tx)) after = true;
                    else if (after) {
                        undo.insert(r.tx);
                        changed = true;
                    }
                }
            }
            // Every file of a tx to undo is reached.
            for (std::size_t i = 0; i < order_.size(); ++i) {
                const std::vector<ViewRow> rows = views_.at(order_[i]).rows;
                // Both copies are taken because view() appends to order_, which may move the
                // strings it holds.
                const std::string from = order_[i];
                for (const auto& r : rows) {
                    if (r.state != 0 || !undo.count(r.tx)) continue;
                    for (const auto& m : r.members) {
                        if (auto p = resolveTableName(from, m.name); p && !views_.count(*p)) {
                            view(*p);
                            changed = true;
                        }
                    }
                }
            }
        }
        if (undo.empty()) return;
        for (const std::string& p : order_) {
            View& v = views_.at(p);
            if (v.missing || v.busy) continue;
            try {
                // The undo is applied in all files before the first commit. A failure in the file
                // being opened ends recovery, and the destructor rolls everything back; a failure
                // in another file gives up that file alone.
                undoIn(v, undo);
            } catch (const DbError&) {
                if (p == c_.canonical()) throw;
                sqlite3_exec(v.db, "ROLLBACK", nullptr, nullptr, nullptr);
                v.inTx = false;
            }
        }
        for (const std::string& p : order_) {
            View& v = views_.at(p);
            if (!v.inTx) continue;
            // Cleared before COMMIT, because from here on this branch deals with a failure itself
            // and the destructor must not roll back again.
            v.inTx = false;
            const int rc = sqlite3_exec(v.db, "COMMIT", nullptr, nullptr, nullptr);
            if (rc != SQLITE_OK) {
                // The message is saved first, since the ROLLBACK replaces the connection's last
                // error.
                const std::string why = sqlite3_errmsg(v.db);
                sqlite3_exec(v.db, "ROLLBACK", nullptr, nullptr, nullptr);
                if (p == c_.canonical()) throwSqlite(v.db, rc, c_.file(), why);
            } else if (!v.own) {
                if (auto open = p == c_.canonical() ? nullptr : find_(p)) open->bump();
            }
        }
    }

    // The file's rows after recovery, and what is known of the other files.
    const View& self() { return views_.at(c_.canonical()); }

private:
    // Returns the view of a file, making it on first use, so each file is entered and its
    // transaction begun only once. The handle is the caller's own, that of a table already open in
    // this process, or a new one. References stay valid while files are added, because std::map
    // does not move its elements.
    View& view(const std::string& path) {
        auto it = views_.find(path);
        if (it != views_.end()) return it->second;
        View& v = views_[path];
        order_.push_back(path);
        v.path = path;
        if (path == c_.canonical()) {
            v.db = c_.db();
        } else if (auto open = find_(path)) {
            if (open->txDepth > 0 || open->handleReadOnly()) {
                v.busy = true;
                return v;
            }
            v.db = open->db();
        } else {
            struct stat st {};
            // lstat, so that a symbolic link counts as missing instead of being followed; the open
            // below refuses links as well.
            if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
                v.missing = true;
                return v;
            }
            try {
                checkTableFile(path);
            } catch (const DbError&) {
                v.missing = true;
                return v;
            }
            const int rc = sqlite3_open_v2(path.c_str(), &v.db,
                                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW | SQLITE_OPEN_NOMUTEX, nullptr);
            // Set before the result is looked at: a failed open can still leave a handle that has
            // to be closed.
            v.own = true;
            if (rc != SQLITE_OK) {
                v.missing = true;
                return v;
            }
            configureConnection(v.db, 2000);
        }
        // Takes the write lock at once, so no other process can change the file between the
        // judgement and the undo.
        const int rc = sqlite3_exec(v.db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            // The low byte is the primary code: 261, SQLITE_BUSY_RECOVERY, masks to 5,
            // SQLITE_BUSY. A locked file must stop recovery instead of being called missing, since
            // a missing member would get a finished group undone.
            if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED) throwSqlite(v.db, rc, path);
            v.missing = true;
            return v;
        }
        v.inTx = true;
        try {
            loadRows(v);
        } catch (const DbError&) {
            if (path == c_.canonical()) throw;
            v.rows.clear();
            v.missing = true;
        }
        return v;
    }

    // Whether every file of the row's group holds the tx (or pruned it).
    bool complete(const View& at, const ViewRow& r) {
        // Without a readable member list it cannot be shown that the group reached all its files,
        // so it counts as incomplete.
        if (!r.membersOk) return false;
        for (const auto& m : r.members) {
            const auto p = resolveTableName(at.path, m.name);
            if (!p) return false;
            if (*p == at.path) continue;
            const View& v = view(*p);
            // The file is in use by this process and its rows were not read, so it is no evidence
            // against the group.
            if (v.busy) continue;
            if (v.missing) return false;
            if (const ViewRow* other = v.find(r.tx)) {
                // Already undone over there, so it has to be undone here too. This is also how a
                // file that an earlier recovery could not write is brought into line when it is
                // opened.
                if (other->state != 0) return false;
            } else if (m.seq > v.watermark) {
                return false;
            }
        }
        return true;
    }

    void undoIn(View& v, const std::set<std::uint64_t>& undo) {
        Stmt get(v.db, "SELECT undo FROM kavro_undo WHERE seq = ?", v.path);
        Stmt mark(v.db, "UPDATE kavro_undo SET state = 1, undo = NULL WHERE seq = ?", v.path);
        // Newest first, because each image holds the state just before its own group. If one group
        // changed 1 to 2 and the next 2 to 3, restoring 2 and then 1 ends right; the other order
        // would end at 2.
        for (auto it = v.rows.rbegin(); it != v.rows.rend(); ++it) {
            if (it->state != 0 || !undo.count(it->tx)) continue;
            sqlite3_bind_int64(get.get(), 1, it->seq);
            if (get.step() && sqlite3_column_type(get.get(), 0) == SQLITE_BLOB) {
                const auto* b = static_cast<const char*>(sqlite3_column_blob(get.get(), 0));
                // Copied out because the column's memory is gone after the reset, and the reset
                // has to come before applyUndo so that no read is open over the tables it changes.
                const std::string blob(b ? b : "", static_cast<std::size_t>(sqlite3_column_bytes(get.get(), 0)));
                get.reset();
                applyUndo(v.db, blob, v.path);
            } else {
                get.reset();
            }
            sqlite3_bind_int64(mark.get(), 1, it->seq);
            mark.step();
            mark.reset();
            // Keeps the view in step with the file, since recoverUndo builds the connection's rows
            // from it.
            it->state = 1;
        }
    }

    Connection& c_;
    const FindOpen& find_;
    std::map<std::string, View> views_;
    // Files in the order found, the one being opened first. Its commit therefore comes first too,
    // and if it fails the other files have not been committed yet.
    std::vector<std::string> order_;
};

}  // namespace

bool undoLogEnabled() { return gUndoEnabled; }
void setUndoLogEnabled(bool on) { gUndoEnabled = on; }

// ------------------------------------------------------------ recorder

UndoRecorder::UndoRecorder(sqlite3* db) : db_(db) { sqlite3_preupdate_hook(db, &UndoRecorder::hook, this); }

// The hook holds a pointer to this object, so it must be removed before the object goes. SQLite
// keeps one such hook per connection, so a second recorder on the same connection would replace
// the first.
UndoRecorder::~UndoRecorder() { sqlite3_preupdate_hook(db_, nullptr, nullptr); }

// Runs before each row change. Only the main schema is recorded; changes in temporary or attached
// databases are passed over.
void UndoRecorder::hook(void* self, sqlite3*, int op, const char* schema, const char* table, sqlite3_int64 key1,
                        sqlite3_int64 key2) {
    if (!schema || std::strcmp(schema, "main") != 0 || !table) return;
    // SQLite's own tables (the autoincrement counters) and the log itself.
    if (std::strncmp(table, "sqlite_", 7) == 0 || std::strcmp(table, kUndoTable) == 0) return;
    static_cast<UndoRecorder*>(self)->record(op, table, key1, key2);
}

// key1 is the rowid before the change and key2 the one after it. An update that moves row 5 to 9
// touches two rows: 5, whose values are saved, and 9, which is noted as not having existed.
void UndoRecorder::record(int op, const char* table, sqlite3_int64 key1, sqlite3_int64 key2) {
    switch (op) {
    case SQLITE_INSERT: saveOld(table, key2, false); break;
    case SQLITE_DELETE: saveOld(table, key1, true); break;
    case SQLITE_UPDATE:
        saveOld(table, key1, true);
        if (key2 != key1) saveOld(table, key2, false);
        break;
    default: break;
    }
}

// Keeps sequential rowids cheap: ascending keys extend the last run, while keys that fall before
// or between runs go into the set. Keys 1, 2, 3, 7 make the runs 1-3 and 7-7, 5 then goes into the
// set, and a second 2 is found in a run and returns false.
bool UndoRecorder::TableLog::firstSeen(sqlite3_int64 key) {
    if (!runs.empty() && key >= runs.front().first && key <= runs.back().second) {
        auto it = std::upper_bound(runs.begin(), runs.end(), key,
                                   [](sqlite3_int64 k, const auto& run) { return k < run.first; });
        if (it != runs.begin() && key <= std::prev(it)->second) return false;
    }
    if (seen.count(key)) return false;
    if (runs.empty() || key > runs.back().second) {
        // Adding 1 cannot overflow: key is larger than the run's end, so the end is below the
        // maximum.
        if (!runs.empty() && key == runs.back().second + 1)
            runs.back().second = key;
        else
            runs.emplace_back(key, key);
    } else {
        seen.insert(key);
    }
    return true;
}

// Only the first change of a row is kept, since undo needs its state before the recording began. A
// row inserted and then updated stays marked as not having existed, and undo removes it; a row
// deleted and inserted again gets its first values back.
void UndoRecorder::saveOld(std::string_view table, sqlite3_int64 key, bool existed) {
    if (!last_ || last_->name != table) {
        last_ = nullptr;
        for (auto& t : tables_)
            if (t.name == table) last_ = &t;
        if (!last_) {
            tables_.emplace_back();
            last_ = &tables_.back();
            last_->name = std::string(table);
            // Fixed at the first change of the table, because the record stores one column count
            // for all its rows. A different count later marks the recording as incomplete.
            last_->columns = sqlite3_preupdate_count(db_);
            for (auto& t : tables_)  // the vector may have moved
                if (t.name == table) last_ = &t;
        }
    }
    TableLog& t = *last_;
    if (!t.firstSeen(key)) return;
    if (sqlite3_preupdate_count(db_) != t.columns) complete_ = false;
    // Row layout: a kind byte (1 restore, 0 remove), the zigzag rowid, and for kind 1 one value
    // per column. decodeUndo reads the same order.
    t.rows.push_back(existed ? 1 : 0);
    putVarint(t.rows, zigzag(key));
    ++t.count;
    if (!existed) return;
    for (int i = 0; i < t.columns; ++i) {
        sqlite3_value* v = nullptr;
        if (sqlite3_preupdate_old(db_, i, &v) != SQLITE_OK || !v) {
            complete_ = false;
            // A null stands in for the unread value so that the row still has as many values as
            // columns and stays decodable; complete_ tells that the record is not to be relied on.
            t.rows.push_back(0);
        } else {
            putValue(t.rows, v);
        }
    }
}

// Magic, number of tables, then for each its name length, name, column count, row count and rows.
// The rows were encoded as the changes came in, so they are appended as they are.
std::string UndoRecorder::encode() const {
    std::string out(kMagic, sizeof kMagic);
    putVarint(out, tables_.size());
    for (const auto& t : tables_) {
        putVarint(out, t.name.size());
        out += t.name;
        putVarint(out, static_cast<std::uint64_t>(t.columns));
        putVarint(out, t.count);
        out += t.rows;
    }
    return out;
}

// Checks each count against the bytes left before acting on it. On false, out may hold the tables
// decoded so far and must not be used.
bool decodeUndo(std::string_view blob, UndoImage& out) {
    out.clear();
    if (blob.size() < sizeof kMagic || std::memcmp(blob.data(), kMagic, sizeof kMagic) != 0) return false;
    Reader r(blob.substr(sizeof kMagic));
    std::uint64_t tables;
    if (!r.varint(tables) || tables > r.left()) return false;
    for (std::uint64_t ti = 0; ti < tables; ++ti) {
        UndoTableImage t;
        std::uint64_t n, cols, rows;
        if (!r.varint(n) || n == 0 || n > kMaxName || !r.bytes(static_cast<std::size_t>(n), t.name)) return false;
        if (t.name.find('\0') != std::string::npos) return false;
        if (!r.varint(cols) || cols == 0 || cols > static_cast<std::uint64_t>(kMaxColumns)) return false;
        t.columns = static_cast<int>(cols);
        // A row takes at least two bytes, its kind and its key, so with 10 bytes left more than 5
        // rows cannot be real.
        if (!r.varint(rows) || rows > r.left() / 2) return false;
        for (std::uint64_t k = 0; k < rows; ++k) {
            unsigned char kind;
            std::uint64_t key;
            if (!r.byte(kind) || kind > 1 || !r.varint(key)) return false;
            if (kind == 0) {
                t.remove.push_back(unzigzag(key));
                continue;
            }
            // Each value takes at least its tag byte; tested before the vector for the row is
            // allocated.
            if (r.left() < cols) return false;
            std::vector<UndoValue> values(static_cast<std::size_t>(cols));
            for (auto& v : values)
                if (!readValue(r, v)) return false;
            t.restore.emplace_back(unzigzag(key), std::move(values));
        }
        out.push_back(std::move(t));
    }
    // Bytes after the last table make the record malformed too.
    return r.left() == 0;
}

// Puts the rows of a record back within the caller's transaction. It may throw after some rows
// have been changed, so the caller has to roll back on an exception.
void applyUndo(sqlite3* db, std::string_view blob, const std::string& file) {
    UndoImage image;
    if (!decodeUndo(blob, image)) throw DbError(K::Damaged, msg::damaged(file), "a malformed undo record");
    for (const auto& t : image) {
        // The recorder's hook skips these tables, so a record that names one was not made by it.
        // Applying it could alter the log while the log is being read.
        if (t.name.compare(0, 7, "sqlite_") == 0 || t.name == kUndoTable)
            throw DbError(K::Damaged, msg::damaged(file), "an undo record of table " + t.name);
        // The table's columns as the file has them now.
        std::vector<std::string> names;
        // Position of the column that is an alias of the rowid, or -1: a single primary key column
        // whose type is exactly INTEGER.
        int ipk = -1, pkCount = 0;
        {
            Stmt info(db, "SELECT name, pk, upper(type) FROM pragma_table_info(?, 'main') ORDER BY cid", file);
            sqlite3_bind_text(info.get(), 1, t.name.data(), static_cast<int>(t.name.size()), SQLITE_TRANSIENT);
            while (info.step()) {
                const auto* n = reinterpret_cast<const char*>(sqlite3_column_text(info.get(), 0));
                names.emplace_back(n ? n : "");
                if (sqlite3_column_int(info.get(), 1) > 0) {
                    ++pkCount;
                    const auto* ty = reinterpret_cast<const char*>(sqlite3_column_text(info.get(), 2));
                    if (ty && std::string_view(ty) == "INTEGER") ipk = static_cast<int>(names.size()) - 1;
                }
            }
        }
        if (pkCount != 1) ipk = -1;
        // Values are stored by position without column names, so they fit only a table with the
        // same number of columns.
        if (names.empty() || static_cast<int>(names.size()) != t.columns)
            throw DbError(K::Damaged, msg::damaged(file), "an undo record that does not fit table " + t.name);
        const std::string q = "main." + quoteId(t.name);
        // Rows that came in are removed before old ones return. If row 5 was deleted and row 8
        // inserted with the same unique value, 8 has to be gone before 5 is put back.
        Stmt del(db, "DELETE FROM " + q + " WHERE rowid = ?", file);
        for (std::int64_t id : t.remove) {
            sqlite3_bind_int64(del.get(), 1, id);
            del.step();
            del.reset();
        }
        if (t.restore.empty()) continue;
        // The rowid must be restored exactly, as the records refer to rows by it. A table (id
        // INTEGER PRIMARY KEY, name) gets ("id", "name") with two marks; a table (a, b) without
        // such a key gets (rowid, "a", "b") with three.
        std::string cols = ipk >= 0 ? "" : "rowid", marks = ipk >= 0 ? "" : "?";
        for (const auto& n : names) {
            cols += (cols.empty() ? "" : ", ") + quoteId(n);
            marks += marks.empty() ? "?" : ", ?";
        }
        // An updated row is still present under its rowid, so the old version has to replace it; a
        // deleted one is simply inserted.
        Stmt put(db, "INSERT OR REPLACE INTO " + q + " (" + cols + ") VALUES (" + marks + ")", file);
        for (const auto& [id, values] : t.restore) {
            int k = 1;
            if (ipk < 0) sqlite3_bind_int64(put.get(), k++, id);
            for (int i = 0; i < t.columns; ++i, ++k) {
                const UndoValue& v = values[static_cast<std::size_t>(i)];
                if (i == ipk) {
                    sqlite3_bind_int64(put.get(), k, id);
                    continue;
                }
                switch (v.type) {
                case SQLITE_INTEGER: sqlite3_bind_int64(put.get(), k, v.i); break;
                case SQLITE_FLOAT: sqlite3_bind_double(put.get(), k, v.f); break;
                case SQLITE_TEXT:
                    // No copy is needed: the image outlives the step, and the reset drops the
                    // binding.
                    sqlite3_bind_text(put.get(), k, v.bytes.data(), static_cast<int>(v.bytes.size()), SQLITE_STATIC);
                    break;
                case SQLITE_BLOB:
                    sqlite3_bind_blob(put.get(), k, v.bytes.data(), static_cast<int>(v.bytes.size()), SQLITE_STATIC);
                    break;
                default: sqlite3_bind_null(put.get(), k);
                }
            }
            put.step();
            put.reset();
        }
    }
}

// ------------------------------------------------------------ names

std::optional<std::string> relativeTableName(const std::string& from, const std::string& target) {
    // Names a target in the same folder, a direct subfolder, the parent, or a folder beside it;
    // anything further away gives nullopt. From /a/b/x: /a/b/y is "y", /a/b/c/y is "c/y", /a/y is
    // "../y", and /a/d/y is "../d/y". resolveTableName accepts the same four forms.
    const std::string fromDir = dirOf(from), targetDir = dirOf(target), base = baseOf(target);
    if (!plainPart(base)) return std::nullopt;
    if (targetDir == fromDir) return base;
    const std::string up = dirOf(fromDir);
    const std::string sub = baseOf(targetDir);
    // The folder name is empty when the target lies in the root. That is allowed only if the root
    // is the parent folder, where the name is not used.
    if (!plainPart(sub) && targetDir != up) return std::nullopt;
    if (dirOf(targetDir) == fromDir) return sub + "/" + base;
    // dirOf("/") is "/" again, so without this the root would pass for its own parent.
    if (fromDir == "/") return std::nullopt;
    if (targetDir == up) return "../" + base;
    if (dirOf(targetDir) == up) return "../" + sub + "/" + base;
    return std::nullopt;
}

// The names come out of a file, so only one leading "../" and one subfolder are accepted:
// "../../y" and "c/d/y" both give nullopt. A path is returned even if no file is there; nullopt
// means that the name is not acceptable or leads to something other than a regular file.
std::optional<std::string> resolveTableName(const std::string& from, std::string_view name) {
    std::string dir = dirOf(from);
    if (name.substr(0, 3) == "../") {
        if (dir == "/") return std::nullopt;
        dir = dirOf(dir);
        name.remove_prefix(3);
    }
    const auto slash = name.find('/');
    std::string path = dir == "/" ? "" : dir;
    if (slash != std::string_view::npos) {
        const std::string_view sub = name.substr(0, slash);
        if (!plainPart(sub)) return std::nullopt;
        path += "/" + std::string(sub);
        struct stat st {};
        // A folder that is a symbolic link is not followed; a missing one
        // leaves the file missing.
        if (::lstat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) return std::nullopt;
        name.remove_prefix(slash + 1);
    }
    if (!plainPart(name)) return std::nullopt;
    path += "/" + std::string(name);
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return std::nullopt;
    return path;
}

// Reads lines of the form "seq name". Only the first space separates, so names may contain spaces,
// and the last line may lack its newline. An empty text, an empty line or more than 64 members
// gives false.
bool parseUndoFiles(std::string_view text, std::vector<UndoMember>& out) {
    out.clear();
    while (!text.empty()) {
        const auto nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
        const auto sp = line.find(' ');
        if (sp == 0 || sp == std::string_view::npos || sp > 19) return false;
        std::int64_t seq = 0;
        for (char ch : line.substr(0, sp)) {
            if (ch < '0' || ch > '9') return false;
            // 19 digits can pass the largest seq: such a line is not ours.
            if (seq > (std::numeric_limits<std::int64_t>::max() - (ch - '0')) / 10) return false;
            seq = seq * 10 + (ch - '0');
        }
        const std::string_view name = line.substr(sp + 1);
        if (name.empty() || name.size() > kMaxName) return false;
        out.push_back({seq, std::string(name)});
        if (out.size() > 64) return false;
    }
    return !out.empty();
}

// ------------------------------------------------------------ group commits

std::uint64_t randomTxId() {
    // Seeded once per process, with the process id mixed in.
    static std::mt19937_64 rng([] {
        std::random_device rd;
        return (static_cast<std::uint64_t>(rd()) << 32) ^ rd() ^ static_cast<std::uint64_t>(::getpid());
    }());
    std::uint64_t id;
    // Zero is kept out because it is the tx of watermark rows.
    do {
        id = rng() & 0x7fffffffffffffffULL;  // a positive SQLite integer
    } while (id == 0);
    return id;
}

namespace {
// The value changes with commits to the file by any connection, this one included, so an equal
// value means that nothing has been committed since it was read.
bool dataVersion(Connection& c, unsigned& out) {
    return sqlite3_file_control(c.db(), "main", SQLITE_FCNTL_DATA_VERSION, &out) == SQLITE_OK;
}
}  // namespace

std::int64_t nextUndoSeq(Connection& c) {
    if (!c.undo) c.undo = std::make_unique<UndoFile>();
    // Made in the group's own transaction, so a rollback takes it away again:
    // known only once a group commit has committed here.
    if (!c.undo->tableKnown)
        c.exec("CREATE TABLE IF NOT EXISTS kavro_undo (seq INTEGER PRIMARY KEY, tx INTEGER NOT NULL,"
               " state INTEGER NOT NULL DEFAULT 0, files TEXT NOT NULL, undo BLOB)");
    // Past every seq of the file, and past the clock in microseconds: a seq
    // taken by a group that then failed to commit here is never taken again,
    // so a later watermark above it cannot pass for that group being pruned.
    std::int64_t last = 0;
    unsigned version = 0;
    // The remembered seq saves the query only while nobody has committed since the last group
    // commit noted here; otherwise another process may have added a higher one.
    if (c.undo->lastSeqKnown && dataVersion(c, version) && version == c.undo->lastSeqVersion) {
        last = c.undo->lastSeq;
    } else {
        sqlite3_stmt* s = c.prepare("SELECT max(seq) FROM kavro_undo");
        StmtReset guard(s);
        const int rc = sqlite3_step(s);
        if (rc != SQLITE_ROW) c.fail(rc);
        last = sqlite3_column_int64(s, 0);  // 0 when empty
    }
    const auto now = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::system_clock::now().time_since_epoch());
    // With a last seq of 1000 and a clock at 5000 this gives 5000; if the clock has been set back
    // to 900, it gives 1001, so seqs still ascend within the file.
    return std::max<std::int64_t>(last + 1, now.count());
}

void writeUndoRow(Connection& c, std::int64_t seq, std::uint64_t tx, const std::string& files,
                  const std::string* blob) {
    // Has to run in the same transaction as the changes it describes, so that the file holds
    // either both or neither; recovery takes the row as proof that the group committed here.
    sqlite3_stmt* s = c.prepare("INSERT INTO kavro_undo (seq, tx, state, files, undo) VALUES (?, ?, 0, ?, ?)");
    StmtReset guard(s);
    sqlite3_bind_int64(s, 1, seq);
    sqlite3_bind_int64(s, 2, static_cast<sqlite3_int64>(tx));
    sqlite3_bind_text(s, 3, files.data(), static_cast<int>(files.size()), SQLITE_STATIC);
    if (blob)
        sqlite3_bind_blob(s, 4, blob->data(), static_cast<int>(blob->size()), SQLITE_STATIC);
    else
        sqlite3_bind_null(s, 4);
    const int rc = sqlite3_step(s);
    if (rc != SQLITE_DONE) c.fail(rc);
}

// To be called once for each file of the group after its commit, with the total number of files
// each time. For three files the first call sets pending to 3, and the refs reach 3; the tx is
// settled when all three have been checkpointed.
void noteGroupCommitted(Connection& c, std::int64_t seq, std::uint64_t tx, int files) {
    if (!c.undo) c.undo = std::make_unique<UndoFile>();
    c.undo->tableKnown = true;
    c.undo->lastSeq = std::max(c.undo->lastSeq, seq);
    c.undo->lastSeqKnown = dataVersion(c, c.undo->lastSeqVersion);
    // Lets walHook leave the log's own page out when it measures the WAL.
    ++c.undo->undoPagesInWal;
    std::lock_guard lock(gBookMutex);
    auto [it, fresh] = gBook.try_emplace(tx);
    if (fresh) it->second.pending = files;
    ++it->second.refs;
    c.undo->rows.push_back({seq, tx, 0, false});
}

// Takes back a group commit in this one file, from the record the caller still has in memory.
// False means that the undo did not go through; the transaction is rolled back in that case.
bool compensate(Connection& c, std::int64_t seq, const std::string& blob) {
    if (sqlite3_exec(c.db(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return false;
    try {
        Stmt state(c.db(), "SELECT state FROM kavro_undo WHERE seq = ?", c.file());
        sqlite3_bind_int64(state.get(), 1, seq);
        // Looked up inside the transaction, because another process's recovery may have undone the
        // group already. Applying the record a second time could overwrite newer rows.
        if (state.step() && sqlite3_column_int(state.get(), 0) == 0) {
            applyUndo(c.db(), blob, c.file());
            Stmt mark(c.db(), "UPDATE kavro_undo SET state = 1, undo = NULL WHERE seq = ?", c.file());
            sqlite3_bind_int64(mark.get(), 1, seq);
            mark.step();
        }
        if (sqlite3_exec(c.db(), "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
            throw DbError(K::Io, msg::ioError(c.file()));
    } catch (const DbError&) {
        // Some errors make SQLite roll back by itself; autocommit being on again shows that no
        // transaction is left to end.
        if (!sqlite3_get_autocommit(c.db())) sqlite3_exec(c.db(), "ROLLBACK", nullptr, nullptr, nullptr);
        c.bump();
        return false;
    }
    c.bump();
    std::lock_guard lock(gBookMutex);
    for (auto& r : c.undo->rows) {
        if (r.seq == seq) {
            r.state = 1;
            // The undo is a new commit in the WAL, so the row has to wait for another checkpoint
            // before it may be pruned.
            r.durable = false;
        }
    }
    return true;
}

// ------------------------------------------------------------ open, prune, close

void recoverUndo(Connection& c, const FindOpen& find) {
    // Runs recovery and then rebuilds the connection's rows and its share of the book from what
    // the file holds. If recovery throws, the rows known so far are left untouched.
    if (!c.undo) c.undo = std::make_unique<UndoFile>();
    c.undo->recoverPending = false;
    Recovery rec(c, find);
    rec.run();
    const View& self = rec.self();
    // What is left: bookkeeping so that it is pruned in time.
    const bool selfDurable = walIsEmpty(c.canonical());
    std::lock_guard lock(gBookMutex);
    // The old references go first, so that a repeated recovery does not count the same rows twice.
    for (const auto& r : c.undo->rows) bookRelease(r.tx);
    c.undo->rows.clear();
    for (const auto& r : self.rows) {
        UndoFile::RowInfo info{r.seq, r.tx, r.state, selfDurable};
        if (r.state == 0) {
            auto [it, fresh] = gBook.try_emplace(r.tx);
            ++it->second.refs;
            // Only the first connection to name the tx sets up its entry; later ones add a
            // reference and leave the counts as they are.
            if (fresh) {
                if (!selfDurable) ++it->second.pending;
                for (const auto& m : r.members) {
                    const auto p = resolveTableName(c.canonical(), m.name);
                    if (!p) {
                        it->second.stuck = true;
                    } else if (*p != c.canonical() && !find(*p) && !walIsEmpty(*p)) {
                        it->second.stuck = true;  // maybe not durable, and not ours to checkpoint
                    }
                }
            }
        }
        c.undo->rows.push_back(info);
    }
}

// The WAL hook gets the address of c, so the Connection must not move while its handle is open. A
// table opened for reading only gets neither the hook nor recovery, since both write.
void openUndo(Connection& c, bool writable, const FindOpen& find) {
    if (c.isMemory()) return;
    c.undo = std::make_unique<UndoFile>();
    c.undo->canPrune = writable;
    c.undo->tableKnown = hasUndoTable(c.db(), c.file());
    if (!writable) return;
    sqlite3_wal_hook(c.db(), walHook, &c);
    if (c.undo->tableKnown) recoverUndo(c, find);
}

// Removes the oldest rows that no recovery can need any more and leaves one watermark row in their
// place. Only an unbroken run from the start may go, because the watermark claims that everything
// up to its seq has been dealt with.
void pruneUndo(Connection& c) {
    if (!c.undo || !c.undo->canPrune || c.txDepth > 0) return;
    if (c.undo->recoverPending) {
        try {
            recoverUndo(c, [](const std::string& p) { return Connection::findOpen(p); });
        } catch (const DbError&) {
            // Recovery did not succeed, for instance because a file was locked; the flag makes the
            // next prune try again.
            c.undo->recoverPending = true;
        }
    }
    auto& rows = c.undo->rows;
    std::size_t n = 0;
    {
        std::lock_guard lock(gBookMutex);
        while (n < rows.size() && rows[n].durable && (rows[n].state != 0 || settled(rows[n].tx))) ++n;
    }
    // A lone watermark is already the pruned form, and rewriting it would be a commit for nothing.
    if (n == 0 || (n == 1 && rows[0].state == 3)) return;
    // With seqs 10 (the watermark), 20 and 30 ready and 40 not, n is 3 and last is 30: rows 10 and
    // 20 are deleted, row 30 becomes the new watermark, and 40 stays.
    const std::int64_t last = rows[n - 1].seq;
    // Pruning is only tidying, so if the file is locked the rows are left for a later call.
    if (sqlite3_exec(c.db(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return;
    try {
        sqlite3_stmt* del = c.prepare("DELETE FROM kavro_undo WHERE seq < ?");
        {
            StmtReset g(del);
            sqlite3_bind_int64(del, 1, last);
            if (const int rc = sqlite3_step(del); rc != SQLITE_DONE) c.fail(rc);
        }
        sqlite3_stmt* mark =
            c.prepare("UPDATE kavro_undo SET tx = 0, state = 3, files = '', undo = NULL WHERE seq = ?");
        {
            StmtReset g(mark);
            sqlite3_bind_int64(mark, 1, last);
            if (const int rc = sqlite3_step(mark); rc != SQLITE_DONE) c.fail(rc);
        }
        if (const int rc = sqlite3_exec(c.db(), "COMMIT", nullptr, nullptr, nullptr); rc != SQLITE_OK) c.fail(rc);
    } catch (const DbError&) {
        if (!sqlite3_get_autocommit(c.db())) sqlite3_exec(c.db(), "ROLLBACK", nullptr, nullptr, nullptr);
        return;
    }
    std::lock_guard lock(gBookMutex);
    // The book and the rows in memory change only after the COMMIT, so a failed prune leaves them
    // matching the file.
    for (std::size_t i = 0; i < n; ++i) bookRelease(rows[i].tx);
    // One slot fewer than n is erased; the one left at the front is then overwritten with the
    // watermark.
    rows.erase(rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(n - 1));
    rows[0] = {last, 0, 3, true};
}

void markUndoDurable(Connection& c) { markDurable(c); }

// From here on walHook only notes that a checkpoint is due, so the commits of a group are not held
// up by the syncs of a file that committed earlier.
void GroupCheckpoints::hold(Connection& c) {
    if (!c.undo) return;
    c.undo->holdCheckpoint = true;
    held_.push_back(&c);
}

// A second call for the same connection does nothing, as the hold is already gone; finish() relies
// on that.
void GroupCheckpoints::committed(Connection& c) {
    if (!c.undo || !c.undo->holdCheckpoint) return;
    c.undo->holdCheckpoint = false;
    if (!c.undo->checkpointDue) return;
    c.undo->checkpointDue = false;
    try {
        // One thread per file lets the syncs overlap. The thread uses c by reference, so the
        // Connection must stay alive until finish() has joined it.
        running_.emplace_back([&c] { heldCheckpoint(c); });
    } catch (const std::system_error&) {
        // No thread could be started, so the checkpoint is made here, only more slowly.
        heldCheckpoint(c);
    }
}

void GroupCheckpoints::finish() {
    // Also releases connections whose commit never came, which would otherwise keep putting off
    // their checkpoints.
    for (Connection* c : held_) committed(*c);
    held_.clear();
    for (std::thread& t : running_) t.join();
    running_.clear();
}

// Covers an exception between hold() and finish(): destroying a thread that was not joined would
// end the process. After an explicit finish() both lists are empty and this does nothing.
GroupCheckpoints::~GroupCheckpoints() { finish(); }

void closeUndo(Connection& c) {
    if (!c.undo) return;
    if (c.undo->canPrune && !c.undo->rows.empty() && c.txDepth == 0) {
        // A last attempt to make the file durable, so that its rows can be pruned now and the next
        // open finds little to recover.
        int log = -1, done = -1;
        const int rc = sqlite3_wal_checkpoint_v2(c.db(), "main", SQLITE_CHECKPOINT_PASSIVE, &log, &done);
        if (rc == SQLITE_OK && log >= 0 && log == done) markDurable(c);
        pruneUndo(c);
    }
    std::lock_guard lock(gBookMutex);
    // Rows that could not be pruned stay in the file for the next open; only this process's
    // references to them are dropped.
    for (const auto& r : c.undo->rows) bookRelease(r.tx);
    c.undo->rows.clear();
}

}  // namespace kavro::db
