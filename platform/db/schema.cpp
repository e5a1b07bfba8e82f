/*
 * Turns a table definition into checked, ready-made SQL text and lookup tables, and keeps that
 * definition inside the table's own SQLite file. build() checks a TableDef and then calls
 * derive(), which computes the rest from the fields and indexes: quoted names, sort orders, select
 * and insert statements. storeMeta() writes the definition as rows; load() reads them back and
 * passes them through build(), so a definition from disk meets the same rules as a new one. The
 * two must agree on table names, type names and the format of field lists. A bad definition is
 * reported as a Definition error, a file whose stored parts do not fit together as Damaged.
 */
#include "platform/db/schema.h"

#include <algorithm>
#include <limits>

#include "platform/db/connection.h"

namespace kavro::db {

namespace {

[[noreturn]] void badDef(const std::string& file, const std::string& why) {
    throw DbError(DbError::Kind::Definition, msg::badDefinition(file), why);
}

// Date is left out although its column holds text too: this test decides which index columns get
// the case-insensitive collation, and dates are compared plainly.
bool isTextType(FieldType t) { return t == FieldType::Text || t == FieldType::Memo; }

}  // namespace

// These names are stored in kavro_fields, so changing a spelling makes load() refuse existing
// files with "unknown field type".
const char* fieldTypeName(FieldType t) {
    switch (t) {
    case FieldType::Int16: return "int16";
    case FieldType::Int32: return "int32";
    case FieldType::AutoInc: return "autoinc";
    case FieldType::Float: return "float";
    case FieldType::Bool: return "bool";
    case FieldType::Text: return "text";
    case FieldType::Memo: return "memo";
    case FieldType::Blob: return "blob";
    case FieldType::Date: return "date";
    }
    return "?";
}

// Inverts fieldTypeName() by trying each listed type, so the spellings live in one place; a new
// type has to be added to the list as well. The match is exact, including case, and out stays
// untouched when the result is false.
bool parseFieldTypeName(std::string_view s, FieldType& out) {
    static const FieldType all[] = {FieldType::Int16, FieldType::Int32, FieldType::AutoInc,
                                    FieldType::Float, FieldType::Bool,  FieldType::Text,
                                    FieldType::Memo,  FieldType::Blob,  FieldType::Date};
    for (FieldType t : all) {
        if (s == fieldTypeName(t)) {
            out = t;
            return true;
        }
    }
    return false;
}

// Doubling embedded quotes keeps a name from ending its own quoting: a"b becomes "a""b".
std::string quoteIdentifier(std::string_view name) {
    std::string q = "\"";
    for (char c : name) {
        q += c;
        if (c == '"') q += '"';
    }
    q += '"';
    return q;
}

// Changes A to Z only. The bytes of UTF-8 letters such as Ł pass through unchanged, so names that
// differ only in the case of such a letter count as different.
std::string lowerAscii(std::string_view s) {
    std::string r(s);
    for (char& c : r) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
    }
    return r;
}

// Splits at semicolons, trims spaces and drops empty parts: " Nazwa; ;Kod" gives "Nazwa" and
// "Kod", and an empty list gives no names.
std::vector<std::string> splitFieldList(std::string_view list) {
    std::vector<std::string> out;
    std::size_t start = 0;
    // start may equal the size, after a trailing semicolon or for an empty list; substr() still
    // accepts that position and yields an empty part.
    while (start <= list.size()) {
        std::size_t semi = list.find(';', start);
        std::string_view part =
            list.substr(start, semi == std::string_view::npos ? std::string_view::npos : semi - start);
        while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
        while (!part.empty() && part.back() == ' ') part.remove_suffix(1);
        if (!part.empty()) out.emplace_back(part);
        if (semi == std::string_view::npos) break;
        start = semi + 1;
    }
    return out;
}

// Checks the whole definition before copying any of it into the schema. Fields go first because
// the index checks look their names up in the map built here.
std::shared_ptr<Schema> Schema::build(const TableDef& def, const std::string& file) {
    auto s = std::make_shared<Schema>();
    if (def.fields.empty()) badDef(file, "a table needs at least one field");
    std::unordered_map<std::string, int> names;
    int autoinc = -1;
    for (std::size_t i = 0; i < def.fields.size(); ++i) {
        const FieldDef& f = def.fields[i];
        if (f.name.empty() || f.name.size() > 128) badDef(file, "bad field name '" + f.name + "'");
        // The unsigned type matters: where char is signed, UTF-8 bytes from 0x80 up would be
        // negative and be taken for control characters.
        for (unsigned char c : f.name) {
            if (c < 0x20) badDef(file, "control character in field name '" + f.name + "'");
        }
        const std::string low = lowerAscii(f.name);
        // SQLite lets a column with one of these names hide the real row id, which selectList, the
        // sort orders and the natural order refer to as rowid.
        if (low == "rowid" || low == "_rowid_" || low == "oid")
            badDef(file, "reserved field name '" + f.name + "'");
        // The key is the lowered name, so "Nazwa" and "NAZWA" clash, as they would as SQLite
        // column names.
        if (!names.emplace(low, static_cast<int>(i)).second)
            badDef(file, "field '" + f.name + "' given twice");
        if (f.type == FieldType::Text && (f.size < 1 || f.size > 4000))
            badDef(file, "text field '" + f.name + "' needs a width of 1 to 4000");
        if (f.type == FieldType::AutoInc) {
            if (autoinc >= 0) badDef(file, "more than one autoincrement field");
            autoinc = static_cast<int>(i);
        }
    }
    std::unordered_map<std::string, int> indexNames;
    bool hasPrimary = false;
    for (const IndexDef& ix : def.indexes) {
        if (ix.name.empty() || ix.name.size() > 128) badDef(file, "bad index name '" + ix.name + "'");
        if (!indexNames.emplace(lowerAscii(ix.name), 0).second)
            badDef(file, "index '" + ix.name + "' given twice");
        if (ix.fields.empty()) badDef(file, "index '" + ix.name + "' has no fields");
        // Holds field positions, not spellings, so "Kod" and "KOD" in one index are caught as the
        // same field.
        std::vector<int> seen;
        for (const std::string& fn : ix.fields) {
            auto it = names.find(lowerAscii(fn));
            if (it == names.end()) badDef(file, "index '" + ix.name + "' names a missing field '" + fn + "'");
            if (std::find(seen.begin(), seen.end(), it->second) != seen.end())
                badDef(file, "index '" + ix.name + "' names field '" + fn + "' twice");
            seen.push_back(it->second);
        }
        if (ix.primary) {
            if (hasPrimary) badDef(file, "more than one primary index");
            hasPrimary = true;
        }
    }
    s->fields = def.fields;
    s->indexes.clear();
    for (const IndexDef& ix : def.indexes) {
        IndexInfo info;
        info.def = ix;
        s->indexes.push_back(std::move(info));
    }
    s->derive(file);
    return s;
}

// Rebuilds everything computed from fields and indexes, and must run again whenever either
// changes. It relies on the checks in build(): each index field exists, and there is at most one
// AutoInc field and one primary index.
void Schema::derive(const std::string& /*file*/) {
    quoted.clear();
    byName_.clear();
    autoinc = -1;
    primary = -1;
    // This loop has to come first: fieldIndex() reads byName_ and orderExpr() reads quoted, and
    // both are used below.
    for (std::size_t i = 0; i < fields.size(); ++i) {
        quoted.push_back(quoteIdentifier(fields[i].name));
        byName_.emplace(lowerAscii(fields[i].name), static_cast<int>(i));
        if (fields[i].type == FieldType::AutoInc) autoinc = static_cast<int>(i);
    }
    for (std::size_t i = 0; i < indexes.size(); ++i) {
        if (indexes[i].def.primary) primary = static_cast<int>(i);
    }

    // Fills the parts that follow from ix.order, so order must be complete before the call. lowest
    // gets one start value for each order column, at the same position.
    auto orderLists = [this](IndexInfo& ix) {
        ix.orderAsc.clear();
        ix.orderDesc.clear();
        ix.lowest.clear();
        for (const OrderCol& c : ix.order) {
            // Text columns hold text ('' is the least); others numbers, and
            // whatever else they hold sorts above every number.
            const bool text = c.field >= 0 && (fields[c.field].type == FieldType::Text ||
                                                fields[c.field].type == FieldType::Memo ||
                                                fields[c.field].type == FieldType::Date);
            ix.lowest.push_back(text ? Value(std::string()) : Value(-std::numeric_limits<double>::infinity()));
        }
        for (std::size_t i = 0; i < ix.order.size(); ++i) {
            const std::string e = orderExpr(ix.order[i]);
            if (i) {
                ix.orderAsc += ", ";
                ix.orderDesc += ", ";
            }
            ix.orderAsc += e;
            // Every column is reversed, the closing row id included, so the descending order is
            // the exact mirror of the ascending one.
            ix.orderDesc += e + " DESC";
        }
    };

    std::vector<int> pkFields;
    if (primary >= 0) {
        for (const std::string& fn : indexes[primary].def.fields) pkFields.push_back(fieldIndex(fn));
    }
    for (IndexInfo& ix : indexes) {
        ix.keyFields.clear();
        ix.order.clear();
        for (const std::string& fn : ix.def.fields) ix.keyFields.push_back(fieldIndex(fn));
        // The primary index ignores the case-insensitive flag; its unique SQL index is created
        // without a collation, and the order must match it.
        const bool noCase = ix.def.caseInsensitive && !ix.def.primary;
        for (int f : ix.keyFields) ix.order.push_back({f, noCase && isTextType(fields[f].type)});
        // The primary key fields break ties between equal keys in other indexes. Fields already in
        // the key are skipped, since a repeat could not change the order.
        if (!ix.def.primary) {
            for (int f : pkFields) {
                if (std::find(ix.keyFields.begin(), ix.keyFields.end(), f) == ix.keyFields.end())
                    ix.order.push_back({f, false});
            }
        }
        const bool hasRowId = std::any_of(ix.order.begin(), ix.order.end(),
                                          [this](const OrderCol& c) { return c.field == autoinc; });
        // Makes the order total, so that no two rows compare equal. With Id as AutoInc primary
        // key, an index on Nazwa gives Nazwa, Id and needs nothing more; in a table with neither a
        // primary index nor an AutoInc field it gives Nazwa, rowid.
        if (!hasRowId || autoinc < 0) ix.order.push_back({-1, false});
        // A primary key made of the AutoInc field alone is the row id itself, so the table is
        // already stored in that order. The empty sqlName tells createIndexSql() to create no
        // index.
        const bool rowIdOrder = ix.def.primary && ix.keyFields.size() == 1 && ix.keyFields[0] == autoinc;
        if (rowIdOrder) {
            ix.sqlName.clear();
            ix.from = "data";
        } else {
            // Tables and indexes share one set of names in SQLite. The prefix lets an index be
            // called "data" without clashing with the table: it becomes "ix_data".
            ix.sqlName = "ix_" + ix.def.name;
            ix.from = "data INDEXED BY " + quoteIdentifier(ix.sqlName);
        }
        orderLists(ix);
    }
    // The order used without an index: plain row id. It stays outside indexes, so it is neither
    // stored nor created as an SQL index.
    natural = IndexInfo{};
    natural.order.push_back({-1, false});
    natural.from = "data";
    orderLists(natural);

    // The row id takes result column 0, so field i is found at result column i + 1.
    selectList = "rowid";
    for (const std::string& q : quoted) selectList += ", " + q;
    // The ? marks follow field order. Without the id, the AutoInc field has no mark and later
    // fields move down by one; in a table with no AutoInc field both statements are the same.
    auto insert = [this](bool withId) {
        std::string cols, marks;
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (static_cast<int>(i) == autoinc && !withId) continue;
            if (!cols.empty()) {
                cols += ", ";
                marks += ", ";
            }
            cols += quoted[i];
            marks += "?";
        }
        // Reached when the AutoInc field is the only one and is left out; SQL does not accept an
        // empty column list.
        if (cols.empty()) return std::string("INSERT INTO data DEFAULT VALUES");
        return "INSERT INTO data (" + cols + ") VALUES (" + marks + ")";
    };
    insertSql = insert(false);
    insertWithId = insert(true);
}

int Schema::fieldIndex(std::string_view name) const {
    auto it = byName_.find(lowerAscii(name));
    return it == byName_.end() ? -1 : it->second;
}

int Schema::indexOf(std::string_view name) const {
    const std::string low = lowerAscii(name);
    for (std::size_t i = 0; i < indexes.size(); ++i) {
        if (lowerAscii(indexes[i].def.name) == low) return static_cast<int>(i);
    }
    return -1;
}

// Returns only what was defined, without the derived parts; build() can compute those again from
// the result.
TableDef Schema::definition() const {
    TableDef d;
    d.fields = fields;
    for (const IndexInfo& ix : indexes) d.indexes.push_back(ix.def);
    return d;
}

// A negative field stands for the row id. The collation named here has to be registered on the
// connection before SQL containing it is prepared.
std::string Schema::orderExpr(const OrderCol& c) const {
    if (c.field < 0) return "rowid";
    return c.noCase ? quoted[c.field] + " COLLATE kavro_nocase" : quoted[c.field];
}

// The CHECK clauses let NULL through, because SQLite rejects a row only when the condition is
// false. Whether NULL is allowed thus depends on the NOT NULL added at the end.
std::string Schema::columnSql(int i) const {
    const FieldDef& f = fields[i];
    const std::string& q = quoted[i];
    std::string s = q;
    switch (f.type) {
    // INTEGER PRIMARY KEY makes the column another name for the row id, which derive() counts on
    // when it lets this field close an order. The early return skips NOT NULL, which has no use
    // here since SQLite fills in a missing id.
    case FieldType::AutoInc: return s + " INTEGER PRIMARY KEY AUTOINCREMENT";
    case FieldType::Int16: s += " INTEGER CHECK (" + q + " BETWEEN -32768 AND 32767)"; break;
    case FieldType::Int32: s += " INTEGER CHECK (" + q + " BETWEEN -2147483648 AND 2147483647)"; break;
    case FieldType::Float: s += " REAL"; break;
    case FieldType::Bool: s += " INTEGER CHECK (" + q + " IN (0, 1))"; break;
    // For text, length() counts characters, not bytes: "Łódź" fits a width of 4 though it takes 7
    // bytes in UTF-8.
    case FieldType::Text: s += " TEXT CHECK (length(" + q + ") <= " + std::to_string(f.size) + ")"; break;
    case FieldType::Memo: s += " TEXT"; break;
    case FieldType::Blob: s += " BLOB"; break;
    // date() returns NULL for text it cannot read, such as "2024-1-5". IS then gives false and the
    // row is refused, where = would give NULL and let it in. A NULL date passes, as NULL IS NULL.
    case FieldType::Date: s += " TEXT CHECK (" + q + " IS date(" + q + "))"; break;
    }
    if (f.required) s += " NOT NULL";
    return s;
}

std::string Schema::createTableSql(const std::string& table) const {
    std::string s = "CREATE TABLE " + quoteIdentifier(table) + " (";
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i) s += ", ";
        s += columnSql(static_cast<int>(i));
    }
    return s + ")";
}

// Builds the index on the table named data, whatever name createTableSql() was given, so the table
// must bear that name when this SQL runs.
std::string Schema::createIndexSql(const IndexInfo& ix) const {
    std::string cols;
    if (ix.def.primary) {
        for (int f : ix.keyFields) cols += (cols.empty() ? "" : ", ") + quoted[f];
    } else {
        // Every SQL index ends in the row id: the row id (or the AutoInc field,
        // which is the row id) closing the order needs no column of its own.
        for (std::size_t i = 0; i < ix.order.size(); ++i) {
            const OrderCol& c = ix.order[i];
            // Only a closing AutoInc field is dropped. In an index on Id, Nazwa it stands first
            // and stays a column; in the order Nazwa, Id it is left out and the index holds Nazwa
            // alone.
            if (c.field < 0 || (i + 1 == ix.order.size() && c.field == autoinc)) continue;
            cols += (cols.empty() ? "" : ", ") + orderExpr(c);
        }
        if (cols.empty()) cols = quoted[autoinc];  // an index on the AutoInc field alone
    }
    return std::string(ix.def.primary ? "CREATE UNIQUE INDEX " : "CREATE INDEX ") +
           quoteIdentifier(ix.sqlName) + " ON data (" + cols + ")";
}

std::vector<std::string> Schema::createIndexSql() const {
    std::vector<std::string> out;
    for (const IndexInfo& ix : indexes) {
        if (!ix.sqlName.empty()) out.push_back(createIndexSql(ix));
    }
    return out;
}

namespace {

void execOrThrow(sqlite3* db, const char* sql, const std::string& file) {
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) throwSqlite(db, rc, file);
}

// Owns one prepared statement and finalizes it on every way out of the scope, exceptions included.
// When preparing fails, SQLite leaves the handle null, so nothing is lost although the destructor
// does not run.
struct Stmt {
    sqlite3_stmt* s = nullptr;
    Stmt(sqlite3* db, const char* sql, const std::string& file) {
        const int rc = sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
        if (rc != SQLITE_OK) throwSqlite(db, rc, file);
    }
    ~Stmt() { sqlite3_finalize(s); }
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;
};

// The text is fetched before its length, because fetching may convert the value and
// sqlite3_column_bytes() then counts the converted form. NULL becomes an empty string.
std::string columnText(sqlite3_stmt* s, int i) {
    const unsigned char* t = sqlite3_column_text(s, i);
    return t ? std::string(reinterpret_cast<const char*>(t), static_cast<std::size_t>(sqlite3_column_bytes(s, i)))
             : std::string();
}

[[noreturn]] void notOurs(const std::string& file, const std::string& why) {
    throw DbError(DbError::Kind::Damaged, msg::cannotOpen(file), why);
}

}  // namespace

// Replaces the stored definition completely: the old rows are deleted, then the present ones
// inserted. It opens no transaction itself, so the change is all or nothing only inside one held
// by the caller.
void Schema::storeMeta(sqlite3* db, const std::string& file) const {
    execOrThrow(db,
                "CREATE TABLE IF NOT EXISTS kavro_info (key TEXT PRIMARY KEY, value TEXT NOT NULL);"
                "CREATE TABLE IF NOT EXISTS kavro_fields (pos INTEGER PRIMARY KEY, name TEXT NOT NULL,"
                " type TEXT NOT NULL, size INTEGER NOT NULL, required INTEGER NOT NULL);"
                "CREATE TABLE IF NOT EXISTS kavro_indexes (pos INTEGER PRIMARY KEY, name TEXT NOT NULL,"
                " fields TEXT NOT NULL, is_primary INTEGER NOT NULL, no_case INTEGER NOT NULL);"
                "DELETE FROM kavro_fields; DELETE FROM kavro_indexes;",
                file);
    {
        Stmt st(db, "INSERT OR REPLACE INTO kavro_info (key, value) VALUES ('format', '1'), ('nocase', ?)", file);
        // The string from to_string() is gone at the end of this line, so SQLite has to take its
        // own copy.
        sqlite3_bind_text(st.s, 1, std::to_string(kNoCaseVersion).c_str(), -1, SQLITE_TRANSIENT);
        const int rc = sqlite3_step(st.s);
        if (rc != SQLITE_DONE) throwSqlite(db, rc, file);
    }
    {
        Stmt st(db, "INSERT INTO kavro_fields (pos, name, type, size, required) VALUES (?, ?, ?, ?, ?)", file);
        for (std::size_t i = 0; i < fields.size(); ++i) {
            sqlite3_bind_int64(st.s, 1, static_cast<sqlite3_int64>(i));
            sqlite3_bind_text(st.s, 2, fields[i].name.c_str(), -1, SQLITE_TRANSIENT);
            // The type names are string literals that outlive the statement, so no copy is needed.
            sqlite3_bind_text(st.s, 3, fieldTypeName(fields[i].type), -1, SQLITE_STATIC);
            sqlite3_bind_int(st.s, 4, fields[i].size);
            sqlite3_bind_int(st.s, 5, fields[i].required ? 1 : 0);
            const int rc = sqlite3_step(st.s);
            if (rc != SQLITE_DONE) throwSqlite(db, rc, file);
            // A statement must be reset before SQLite accepts new bindings. Old values need no
            // clearing, as each pass binds all five parameters.
            sqlite3_reset(st.s);
        }
    }
    {
        Stmt st(db, "INSERT INTO kavro_indexes (pos, name, fields, is_primary, no_case) VALUES (?, ?, ?, ?, ?)",
                file);
        for (std::size_t i = 0; i < indexes.size(); ++i) {
            const IndexDef& d = indexes[i].def;
            std::string list;
            // Joins the names in the form splitFieldList() takes apart in load(): Nazwa and Kod
            // become "Nazwa;Kod". Their order is the key order.
            for (const std::string& f : d.fields) list += (list.empty() ? "" : ";") + f;
            sqlite3_bind_int64(st.s, 1, static_cast<sqlite3_int64>(i));
            sqlite3_bind_text(st.s, 2, d.name.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st.s, 3, list.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(st.s, 4, d.primary ? 1 : 0);
            sqlite3_bind_int(st.s, 5, d.caseInsensitive ? 1 : 0);
            const int rc = sqlite3_step(st.s);
            if (rc != SQLITE_DONE) throwSqlite(db, rc, file);
            sqlite3_reset(st.s);
        }
    }
}

// Goes from coarse to fine: the four tables, the format, the stored rows, the real columns, then
// build(). The first step lets a foreign SQLite file get a clear message instead of an SQL error
// about a missing table.
std::shared_ptr<Schema> Schema::load(sqlite3* db, const std::string& file) {
    {
        Stmt st(db,
                "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name IN "
                "('data', 'kavro_info', 'kavro_fields', 'kavro_indexes')",
                file);
        const int rc = sqlite3_step(st.s);
        if (rc != SQLITE_ROW) throwSqlite(db, rc, file);
        if (sqlite3_column_int(st.s, 0) != 4) notOurs(file, "the file holds no table of this program");
    }
    {
        Stmt st(db, "SELECT value FROM kavro_info WHERE key = 'format'", file);
        const int rc = sqlite3_step(st.s);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) throwSqlite(db, rc, file);
        // A missing format row counts as an unknown format; the column is read only when there is
        // a row.
        if (rc != SQLITE_ROW || columnText(st.s, 0) != "1") notOurs(file, "unknown table format");
    }
    TableDef def;
    {
        // The order by pos matters: a field's position is its index throughout the schema, and the
        // column check below compares by position.
        Stmt st(db, "SELECT name, type, size, required FROM kavro_fields ORDER BY pos", file);
        int rc;
        while ((rc = sqlite3_step(st.s)) == SQLITE_ROW) {
            FieldDef f;
            f.name = columnText(st.s, 0);
            if (!parseFieldTypeName(columnText(st.s, 1), f.type))
                notOurs(file, "unknown field type '" + columnText(st.s, 1) + "'");
            f.size = sqlite3_column_int(st.s, 2);
            f.required = sqlite3_column_int(st.s, 3) != 0;
            def.fields.push_back(std::move(f));
        }
        // The loop ends on any code but SQLITE_ROW, so a read error must be told apart from the
        // normal end, or a shortened list would pass as complete.
        if (rc != SQLITE_DONE) throwSqlite(db, rc, file);
    }
    {
        Stmt st(db, "SELECT name, fields, is_primary, no_case FROM kavro_indexes ORDER BY pos", file);
        int rc;
        while ((rc = sqlite3_step(st.s)) == SQLITE_ROW) {
            IndexDef ix;
            ix.name = columnText(st.s, 0);
            ix.fields = splitFieldList(columnText(st.s, 1));
            ix.primary = sqlite3_column_int(st.s, 2) != 0;
            ix.caseInsensitive = sqlite3_column_int(st.s, 3) != 0;
            def.indexes.push_back(std::move(ix));
        }
        if (rc != SQLITE_DONE) throwSqlite(db, rc, file);
    }
    {
        // Compares the real columns with the stored fields one by one, ignoring ASCII case. The
        // generated statements name columns from the definition, so a mismatch is caught here
        // rather than in a later query.
        Stmt st(db, "SELECT name FROM pragma_table_info('data') ORDER BY cid", file);
        std::size_t i = 0;
        int rc;
        while ((rc = sqlite3_step(st.s)) == SQLITE_ROW) {
            if (i >= def.fields.size() || lowerAscii(columnText(st.s, 0)) != lowerAscii(def.fields[i].name))
                notOurs(file, "the columns of the data table do not match its field definitions");
            ++i;
        }
        if (rc != SQLITE_DONE) throwSqlite(db, rc, file);
        // The loop catches extra and differing columns; this catches a data table with too few.
        if (i != def.fields.size()) notOurs(file, "the columns of the data table do not match its field definitions");
    }
    try {
        return build(def, file);
    } catch (const DbError& e) {
        // In a stored file a broken rule means damage, not a mistake in the caller's definition,
        // so the error changes its kind and keeps the reason in its details.
        notOurs(file, "stored definitions are invalid: " + e.details());
    }
}

}  // namespace kavro::db
