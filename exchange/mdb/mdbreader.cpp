/*
 * Reads Access databases through mdbtools in a forked child that sends back a byte stream over a
 * pipe, so the library's work stays out of this process. The Child* functions write that stream
 * with Writer, RunIsolated collects it, and the detail::Parse* functions decode it with Reader;
 * both sides must change together, since the stream holds no version or field names. Its first
 * byte picks the form: E for an error text, O for a list or a table, Q for a query's definition.
 * ReadMdbTable may run two children, the second for the table that a simple stored query selects
 * from.
 */
#include "exchange/mdb/mdbreader.h"

#include "exchange/mdb/mdbquery.h"

#include <mdbtools.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(__SANITIZE_ADDRESS__)
#define KAVRO_MDB_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KAVRO_MDB_ASAN 1
#endif
#endif

namespace kavro::exchange::mdb {

namespace {

// What the child may use, and how much it may send.
constexpr rlim_t kChildMemory = 1024ull * 1024 * 1024;
constexpr unsigned kChildSeconds = 120;
constexpr std::size_t kMaxReply = 512u * 1024 * 1024;

// The child's reply: "E" and a message, or "O" and length-prefixed strings.
class Writer {
public:
    explicit Writer(int fd) : fd_(fd) {}
    void byte(char c) { buf_.push_back(c); }
    // Writes a four-byte length and then the bytes, so a text may hold any byte, zero included.
    // Only this method flushes on its own, once more than 1 MiB has gathered; what byte() and
    // count() add waits for the next text or the final flush in RunIsolated.
    void text(const std::string& s) {
        const std::uint32_t n = static_cast<std::uint32_t>(s.size());
        buf_.append(reinterpret_cast<const char*>(&n), sizeof n);
        buf_ += s;
        if (buf_.size() > 1 << 20) flush();
    }
    // The number goes out in the machine's own byte order, which Reader::count can copy straight
    // back because the reader is the process this one was forked from.
    void count(std::uint32_t n) { buf_.append(reinterpret_cast<const char*>(&n), sizeof n); }
    // write() may take only part of the buffer, so the loop goes on from where it stopped. A
    // failed write ends the child with status 4, which RunIsolated reports as failure; _exit skips
    // the exit handlers copied from the parent.
    void flush() {
        std::size_t at = 0;
        while (at < buf_.size()) {
            const ssize_t w = ::write(fd_, buf_.data() + at, buf_.size() - at);
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) ::_exit(4);
            at += static_cast<std::size_t>(w);
        }
        buf_.clear();
    }

private:
    int fd_;
    std::string buf_;
};

// Walks a reply from front to back. at_ never passes the end, so size() minus at_ cannot wrap
// around. After a false result the position may stand behind a length already taken, so callers
// stop at the first failure. It keeps only a reference: the string must outlive it and stay
// unchanged.
class Reader {
public:
    explicit Reader(const std::string& s) : s_(s) {}
    bool count(std::uint32_t& n) {
        if (s_.size() - at_ < sizeof n) return false;
        std::memcpy(&n, s_.data() + at_, sizeof n);
        at_ += sizeof n;
        return true;
    }
    bool text(std::string& out) {
        std::uint32_t n = 0;
        if (!count(n) || s_.size() - at_ < n) return false;
        out.assign(s_, at_, n);
        at_ += n;
        return true;
    }
    bool byte(char& c) {
        if (at_ >= s_.size()) return false;
        c = s_[at_++];
        return true;
    }

private:
    const std::string& s_;
    std::size_t at_ = 0;
};

bool IsNumberType(int t) {
    return t == MDB_BYTE || t == MDB_INT || t == MDB_LONGINT || t == MDB_FLOAT || t == MDB_DOUBLE ||
           t == MDB_NUMERIC || t == MDB_MONEY || t == MDB_COMPLEX;
}

// On null the error reply is already written, so the caller only returns. Otherwise the caller
// owns the handle and closes it with mdb_close.
MdbHandle* OpenFile(const std::string& path, Writer& w) {
    MdbHandle* h = mdb_open(path.c_str(), MDB_NOFLAGS);
    if (!h) {
        w.byte('E');
        w.text("Nie można otworzyć bazy danych Access: " + path);
        return nullptr;
    }
    mdb_set_date_fmt(h, "%Y-%m-%d %H:%M:%S");
    return h;
}

void ChildList(const std::string& path, Writer& w) {
    MdbHandle* h = OpenFile(path, w);
    if (!h) return;
    if (!mdb_read_catalog(h, MDB_ANY)) {
        w.byte('E');
        w.text("Nie można odczytać spisu tabel bazy Access: " + path);
        mdb_close(h);
        return;
    }
    std::vector<std::string> tables, queries;
    for (unsigned i = 0; i < h->num_catalog; ++i) {
        auto* e = static_cast<MdbCatalogEntry*>(g_ptr_array_index(h->catalog, i));
        if (e->object_type == MDB_TABLE && !mdb_is_system_table(e)) tables.emplace_back(e->object_name);
        else if (e->object_type == MDB_QUERY) queries.emplace_back(e->object_name);
    }
    w.byte('O');
    w.count(static_cast<std::uint32_t>(tables.size()));
    for (const std::string& t : tables) w.text(t);
    w.count(static_cast<std::uint32_t>(queries.size()));
    for (const std::string& q : queries) w.text(q);
    mdb_close(h);
}

// The MSysQueries rows of the query whose catalog entry is `query`:
// "Q", their count, then each as attribute, flag (or '-'), Name1, Name2,
// Expression.
void ChildQuery(MdbHandle* h, const MdbCatalogEntry* query, Writer& w) {
    MdbCatalogEntry* system = nullptr;
    for (unsigned i = 0; i < h->num_catalog; ++i) {
        auto* e = static_cast<MdbCatalogEntry*>(g_ptr_array_index(h->catalog, i));
        // MSysQueries is a system table, which the table search in ChildTable passes over, so it
        // is looked up here by its exact name.
        if (e->object_type == MDB_TABLE && std::strcmp(e->object_name, "MSysQueries") == 0) system = e;
    }
    MdbTableDef* t = system ? mdb_read_table(system) : nullptr;
    if (!t || !mdb_read_columns(t)) {
        if (t) mdb_free_tabledef(t);
        w.byte('E');
        w.text(std::string("Nie można odczytać definicji zapytania ") + query->object_name);
        return;
    }
    const char* names[] = {"ObjectId", "Attribute", "Flag", "Name1", "Name2", "Expression"};
    constexpr int kCols = 6;
    // mdb_bind_column keeps the addresses of these buffers and lengths, and each mdb_fetch_row
    // fills them anew. They must therefore not be resized or moved until the last row is read.
    std::vector<std::vector<char>> values(kCols, std::vector<char>(MDB_BIND_SIZE + 1));
    int lens[kCols] = {};
    bool bound[kCols] = {};
    for (unsigned c = 0; c < t->num_cols; ++c) {
        auto* col = static_cast<MdbColumn*>(g_ptr_array_index(t->columns, c));
        for (int k = 0; k < kCols; ++k)
            if (std::strcmp(col->name, names[k]) == 0 && !bound[k]) {
                mdb_bind_column(t, static_cast<int>(c) + 1, values[k].data(), &lens[k]);
                bound[k] = true;
            }
    }
    // Without ObjectId and Attribute the rows cannot be told apart. A missing column among the
    // other four just reads as empty text.
    if (!bound[0] || !bound[1]) {
        mdb_free_tabledef(t);
        w.byte('E');
        w.text(std::string("Nie można odczytać definicji zapytania ") + query->object_name);
        return;
    }
    const auto text = [&](int k) {
        return bound[k] && lens[k] > 0
                   ? std::string(values[k].data(), static_cast<std::size_t>(std::min(lens[k], MDB_BIND_SIZE)))
                   : std::string();
    };
    struct Row {
        std::uint32_t attribute;
        bool hasFlag;
        std::int32_t flag;
        std::string name1, name2, expression;
    };
    std::vector<Row> rows;
    mdb_rewind_table(t);
    while (mdb_fetch_row(t)) {
        // Object ids carry the catalog's page number in their low 24 bits.
        const long long id = std::strtoll(text(0).c_str(), nullptr, 10);
        // An id printed as -2147483636 is 0x8000000C in its low 32 bits; the mask leaves 12, which
        // must equal the masked table_pg. Rows that belong to other queries are skipped here.
        if ((static_cast<unsigned long long>(id) & 0xFFFFFFu) != (query->table_pg & 0xFFFFFFu)) continue;
        const std::string flag = text(2);
        // An empty Flag is kept apart from 0: it is sent as '-' and arrives in MdbQueryRow as no
        // value.
        rows.push_back({static_cast<std::uint32_t>(std::strtol(text(1).c_str(), nullptr, 10)), !flag.empty(),
                        static_cast<std::int32_t>(std::strtol(flag.c_str(), nullptr, 10)), text(3), text(4), text(5)});
    }
    mdb_free_tabledef(t);
    w.byte('Q');
    w.count(static_cast<std::uint32_t>(rows.size()));
    for (const Row& r : rows) {
        w.count(r.attribute);
        if (r.hasFlag) {
            w.byte('F');
            w.count(static_cast<std::uint32_t>(r.flag));
        } else {
            w.byte('-');
        }
        w.text(r.name1);
        w.text(r.name2);
        w.text(r.expression);
    }
}

void ChildTable(const std::string& path, const std::string& name, bool queries, Writer& w) {
    MdbHandle* h = OpenFile(path, w);
    if (!h) return;
    MdbCatalogEntry* found = nullptr;
    MdbCatalogEntry* query = nullptr;
    if (mdb_read_catalog(h, MDB_ANY))
        for (unsigned i = 0; i < h->num_catalog; ++i) {
            auto* e = static_cast<MdbCatalogEntry*>(g_ptr_array_index(h->catalog, i));
            if (name != e->object_name) continue;
            // A user table wins over a query of the same name, as the query is looked at only when
            // no table was found.
            if (e->object_type == MDB_TABLE && !mdb_is_system_table(e)) found = e;
            else if (e->object_type == MDB_QUERY) query = e;
        }
    // `queries` is true for the name the caller asked for and false for the table behind a select.
    // That keeps a query built on another query from being followed; it ends in the error below.
    if (!found && query && queries) {
        ChildQuery(h, query, w);
        mdb_close(h);
        return;
    }
    if (!found) {
        w.byte('E');
        w.text(query ? "Zapytanie " + name + " korzysta z innego zapytania, a nie z tabeli"
                     : "Baza Access nie ma tabeli " + name);
        mdb_close(h);
        return;
    }
    MdbTableDef* t = mdb_read_table(found);
    if (!t || !mdb_read_columns(t)) {
        w.byte('E');
        w.text("Nie można odczytać tabeli " + name + " bazy Access");
        mdb_close(h);
        return;
    }
    mdb_rewind_table(t);
    const unsigned n = t->num_cols;
    std::vector<std::vector<char>> values(n, std::vector<char>(MDB_BIND_SIZE + 1));
    std::vector<int> lens(n);
    std::vector<int> types(n);
    w.byte('O');
    w.count(n);
    for (unsigned c = 0; c < n; ++c) {
        auto* col = static_cast<MdbColumn*>(g_ptr_array_index(t->columns, c));
        types[c] = col->col_type;
        w.text(col->name);
        const char kind = col->col_type == MDB_BOOL              ? 'L'
                          : IsNumberType(col->col_type)           ? 'N'
                          : col->col_type == MDB_TEXT || col->col_type == MDB_MEMO || col->col_type == MDB_DATETIME
                              ? 'T'
                              : 'O';
        w.byte(kind);
        // A column of kind 'O' is declared but not bound, and each of its values goes out as '0'.
        // It still takes its place in the reply, so that values keep matching fields by position.
        if (kind != 'O') mdb_bind_column(t, static_cast<int>(c) + 1, values[c].data(), &lens[c]);
    }
    while (mdb_fetch_row(t)) {
        // Rows are sent as they are fetched, with no count ahead of them: 'R' opens each and '.'
        // closes the table. A reply cut short therefore lacks the dot and is refused by
        // ParseTableReply.
        w.byte('R');
        for (unsigned c = 0; c < n; ++c) {
            if (types[c] == MDB_BOOL) {
                // A logical is never empty: its bit is the value.
                w.byte(values[c][0] == '1' ? 'T' : 'F');
                continue;
            }
            if (lens[c] <= 0 || !IsNumberType(types[c]) && types[c] != MDB_TEXT && types[c] != MDB_MEMO &&
                                    types[c] != MDB_DATETIME) {
                w.byte('0');
                continue;
            }
            w.byte('1');
            w.text(std::string(values[c].data(), static_cast<std::size_t>(std::min(lens[c], MDB_BIND_SIZE))));
        }
    }
    w.byte('.');
    mdb_free_tabledef(t);
    mdb_close(h);
}

// Runs `work` in a child and gives what it wrote; false when the child
// failed (crashed, ran out of memory or time, wrote too much).
template <class F>
bool RunIsolated(F&& work, std::string& reply) {
    int fds[2];
    if (::pipe(fds) != 0) return false;
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return false;
    }
    if (pid == 0) {
        ::close(fds[0]);
#ifndef KAVRO_MDB_ASAN
        // (AddressSanitizer's shadow memory needs more address space than this.)
        const rlimit mem{kChildMemory, kChildMemory};
        ::setrlimit(RLIMIT_AS, &mem);
#endif
        ::alarm(kChildSeconds);
        // Set only in the child, so that numbers the library prints or parses use a decimal point
        // whatever the program's locale is.
        std::setlocale(LC_ALL, "C");
        // Jet 3 texts carry no code page: they are the Polish Windows one.
        ::setenv("MDB_JET3_CHARSET", "CP1250", 1);
        Writer w(fds[1]);
        work(w);
        w.flush();
        ::_exit(0);
    }
    ::close(fds[1]);
    char buf[65536];
    bool tooMuch = false;
    // Reading goes on until end of file, which comes when the child ends, as the parent has closed
    // its own copy of the writing end. Waiting for the child before draining the pipe would block
    // both once the pipe is full.
    while (true) {
        const ssize_t r = ::read(fds[0], buf, sizeof buf);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        // Tested before the append, so `reply` never grows past kMaxReply when it starts empty.
        if (reply.size() + static_cast<std::size_t>(r) > kMaxReply) {
            tooMuch = true;
            ::kill(pid, SIGKILL);
            break;
        }
        reply.append(buf, static_cast<std::size_t>(r));
    }
    ::close(fds[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A child stopped by a signal, such as the alarm or a crash, fails WIFEXITED; one that could
    // not write its reply fails on its status 4.
    return !tooMuch && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Fifteen significant digits bring back a decimal without binary noise: 0.10000000000000001 gives
// 0.1 and 1200.5000 gives 1200.5. A text with no number at its start is returned as it is.
std::string Shortest(const std::string& number) {
    char* end = nullptr;
    const double v = std::strtod(number.c_str(), &end);
    if (end == number.c_str()) return number;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15g", v);
    return buf;
}

std::string Damaged(const std::string& path) { return "Nie można odczytać bazy danych Access: " + path; }

}  // namespace

namespace detail {

std::optional<MdbObjects> ParseListReply(const std::string& reply, const std::string& path, std::string& error) {
    Reader r(reply);
    char kind = 0;
    if (!r.byte(kind)) {
        error = Damaged(path);
        return std::nullopt;
    }
    if (kind == 'E') {
        if (!r.text(error) || error.empty()) error = Damaged(path);
        return std::nullopt;
    }
    MdbObjects out;
    std::uint32_t n = 0;
    bool ok = kind == 'O' && r.count(n);
    // The loop stops at the first name that does not fit, and nothing is reserved from n, so a
    // false count costs no memory.
    for (std::uint32_t i = 0; ok && i < n; ++i) ok = r.text(out.Tables.emplace_back());
    ok = ok && r.count(n);
    for (std::uint32_t i = 0; ok && i < n; ++i) ok = r.text(out.Queries.emplace_back());
    if (!ok) {
        error = Damaged(path);
        return std::nullopt;
    }
    return out;
}

std::optional<MdbTable> ParseTableReply(const std::string& reply, const std::string& path, std::string& error) {
    Reader r(reply);
    char kind = 0;
    if (!r.byte(kind)) {
        error = Damaged(path);
        return std::nullopt;
    }
    if (kind == 'E') {
        if (!r.text(error) || error.empty()) error = Damaged(path);
        return std::nullopt;
    }
    MdbTable out;
    std::uint32_t n = 0;
    // The bound matters for row.reserve(n) below, which would otherwise let a damaged count claim
    // memory for each row.
    bool ok = kind == 'O' && r.count(n) && n <= 4096;
    for (std::uint32_t i = 0; ok && i < n; ++i) {
        MdbField f;
        char k = 0;
        ok = r.text(f.Name) && r.byte(k);
        f.Type = k == 'L' ? MdbField::Kind::Logical
                 : k == 'N' ? MdbField::Kind::Number
                 : k == 'T' ? MdbField::Kind::Text
                            : MdbField::Kind::Other;
        out.Fields.push_back(std::move(f));
    }
    char mark = 0;
    while (ok && (ok = r.byte(mark)) && mark == 'R') {
        auto& row = out.Rows.emplace_back();
        row.reserve(n);
        for (std::uint32_t c = 0; ok && c < n; ++c) {
            char v = 0;
            ok = r.byte(v);
            if (!ok) break;
            if (v == 'T' || v == 'F') {
                row.emplace_back(std::string(1, v));
            } else if (v == '1') {
                std::string text;
                ok = r.text(text);
                // Fields is complete by now, so a number sent as 950.0000 is stored as 950 while
                // the same characters in a text column stay untouched.
                row.emplace_back(out.Fields[c].Type == MdbField::Kind::Number ? Shortest(text) : text);
            } else {
                row.emplace_back();
            }
        }
    }
    if (!ok || mark != '.') {
        error = Damaged(path);
        return std::nullopt;
    }
    return out;
}

std::optional<std::vector<MdbQueryRow>> ParseQueryReply(const std::string& reply, const std::string& path,
                                                        std::string& error) {
    Reader r(reply);
    char kind = 0;
    std::uint32_t n = 0;
    bool ok = r.byte(kind) && kind == 'Q' && r.count(n);
    std::vector<MdbQueryRow> out;
    for (std::uint32_t i = 0; ok && i < n; ++i) {
        MdbQueryRow row;
        std::uint32_t attribute = 0, flag = 0;
        char has = 0;
        // The && chain fixes the reading order, and the flag's four bytes are read only after 'F',
        // just as ChildQuery wrote them.
        ok = r.count(attribute) && r.byte(has) && (has != 'F' || r.count(flag)) && r.text(row.Name1) &&
             r.text(row.Name2) && r.text(row.Expression);
        row.Attribute = static_cast<int>(attribute & 0xFF);
        if (has == 'F') row.Flag = static_cast<std::int32_t>(flag);
        out.push_back(std::move(row));
    }
    if (!ok) {
        error = Damaged(path);
        return std::nullopt;
    }
    return out;
}

std::optional<std::vector<MdbQueryRow>> ReadQueryDefinition(const std::string& path, const std::string& name,
                                                            std::string& error) {
    std::string reply;
    if (!RunIsolated([&](Writer& w) { ChildTable(path, name, true, w); }, reply)) {
        error = Damaged(path);
        return std::nullopt;
    }
    // ParseTableReply is called only to put the message into `error`; the comma drops its result.
    if (!reply.empty() && reply[0] == 'E') return detail::ParseTableReply(reply, path, error), std::nullopt;
    return ParseQueryReply(reply, path, error);
}

}  // namespace detail

std::optional<MdbObjects> ListMdbObjects(const std::string& path, std::string& error) {
    std::string reply;
    if (!RunIsolated([&](Writer& w) { ChildList(path, w); }, reply)) {
        error = Damaged(path);
        return std::nullopt;
    }
    return detail::ParseListReply(reply, path, error);
}

std::optional<MdbTable> ReadMdbTable(const std::string& path, const std::string& name, std::string& error) {
    std::string reply;
    if (!RunIsolated([&](Writer& w) { ChildTable(path, name, true, w); }, reply)) {
        error = Damaged(path);
        return std::nullopt;
    }
    if (reply.empty() || reply[0] != 'Q') return detail::ParseTableReply(reply, path, error);
    const std::optional<std::vector<MdbQueryRow>> definition = detail::ParseQueryReply(reply, path, error);
    if (!definition) return std::nullopt;
    const std::string refused =
        "Zapytanie " + name + " (" + MdbQueryKind(*definition) + ") nie jest prostym zapytaniem wybierającym z jednej tabeli";
    const std::optional<MdbSimpleSelect> select = ParseSimpleSelect(*definition);
    if (!select) {
        error = refused;
        return std::nullopt;
    }
    // The query's table, never another query.
    reply.clear();
    // `reply` is emptied above because RunIsolated appends: the old Q would otherwise still stand
    // in front.
    if (!RunIsolated([&](Writer& w) { ChildTable(path, select->Table, false, w); }, reply)) {
        error = Damaged(path);
        return std::nullopt;
    }
    const std::optional<MdbTable> source = detail::ParseTableReply(reply, path, error);
    if (!source) return std::nullopt;
    std::string why;
    std::optional<MdbTable> rows = RunSimpleSelect(*select, *source, why);
    if (!rows) error = refused;
    return rows;
}

}  // namespace kavro::exchange::mdb
