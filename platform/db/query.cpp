/*
 * Runs one statement of local SQL at a time on the table files of a folder. Query::exec goes by
 * the first word: CREATE, ALTER and DROP are parsed here and carried out by the table layer, while
 * statements on rows go to SQLite once their quoted ".db" names are replaced by schema names.
 * Those run on the connection of a table that is already open, or on the query's own in-memory
 * connection with the files attached. A SELECT stays prepared for next() to step through;
 * Impl::close then lets go of the statement, the attached files and the shared connection.
 */
#include "platform/db/query.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>

#include "platform/db/connection.h"
#include "platform/db/schema.h"
#include "platform/db/schemacheck.h"
#include "platform/db/sqltoken.h"
#include "platform/fs/fs.h"

namespace kavro::db {

using K = DbError::Kind;

std::string quoteTableName(std::string_view fileName) { return quoteIdentifier(fileName); }

namespace {

bool endsWithDb(std::string_view s) {
    // The name needs something before the extension: "a.DB" passes, ".db" alone does not.
    return s.size() > 3 && lowerAscii(s.substr(s.size() - 3)) == ".db";
}

std::string canonicalPath(const std::string& path) {
    char buf[PATH_MAX];
    // realpath fails for a path that does not exist; the path as given then serves as the key.
    if (::realpath(path.c_str(), buf)) return buf;
    return path;
}

struct Token {
    enum class Kind { Word, Quoted, Number, Punct, End } kind = Kind::End;
    std::string text;  // a quoted name without its quotes
    std::size_t begin = 0, end = 0;
};

// SQLite's tokens as the statement parsers here see them: [name] and `name`
// are words, a string literal is punctuation whose text is never a name.
class Lexer {
public:
    explicit Lexer(std::string_view sql) : lex_(sql) {}

    Token next() {
        SqlToken s = lex_.next();
        Token t;
        t.begin = s.begin;
        t.end = s.end;
        t.text = std::move(s.text);
        switch (s.kind) {
        case SqlToken::Kind::End: t.kind = Token::Kind::End; break;
        case SqlToken::Kind::Quoted: t.kind = Token::Kind::Quoted; break;
        case SqlToken::Kind::Word:
        case SqlToken::Kind::Bracket: t.kind = Token::Kind::Word; break;
        case SqlToken::Kind::Number: t.kind = Token::Kind::Number; break;
        case SqlToken::Kind::String:
        case SqlToken::Kind::Blob:
            t.kind = Token::Kind::Punct;
            // The content of a literal is replaced so that 't.db' in single quotes cannot be taken
            // for a table, nor a literal ';' for the end of a statement.
            t.text = "'";
            break;
        case SqlToken::Kind::Param:
        case SqlToken::Kind::Punct: t.kind = Token::Kind::Punct; break;
        case SqlToken::Kind::Bad: throw DbError(K::Sql, msg::sqlError(), "unterminated name or string");
        }
        return t;
    }

private:
    SqlLexer lex_;
};

// `w` must be given in lower case. A double-quoted token never matches, so "from" in quotes stays
// a name.
bool isWord(const Token& t, const char* w) { return t.kind == Token::Kind::Word && lowerAscii(t.text) == w; }

// Statements that read or write rows begin with one of these words; any
// other (VACUUM, PRAGMA, ATTACH, EXPLAIN, ...) is refused before SQLite sees it.
bool rowStatement(const Token& first) {
    for (const char* w : {"select", "insert", "update", "delete", "replace", "with", "values"}) {
        if (isWord(first, w)) return true;
    }
    return false;
}

// Sets the connection's flag that puts its authorizer in charge while a
// statement of local SQL is prepared or stepped.
class UserSqlScope {
public:
    // Resetting `denied` here makes it tell about this run alone. The destructor clears only
    // `active`, because sqlFail reads `denied` after the scope has ended.
    explicit UserSqlScope(UserSql* u) : u_(u) { *u_ = {true, false}; }
    ~UserSqlScope() { u_->active = false; }
    UserSqlScope(const UserSqlScope&) = delete;
    UserSqlScope& operator=(const UserSqlScope&) = delete;

private:
    UserSql* u_;
};

// A double-quoted ".db" name in the statement that stands for a table file.
struct TableName {
    Token token;
    bool qualifier = false;  // "t.db".column: a table named elsewhere in the statement
};

// The ".db" names in table positions: the FROM list (each item, and after
// JOIN), INSERT INTO, UPDATE, DELETE FROM; and such a name before a dot,
// which qualifies a column. A ".db" name anywhere else is a column's name.
std::vector<TableName> tableNames(std::string_view sql) {
    // One level for each open parenthesis, so that a comma in a function call or a subquery does
    // not touch the FROM list around it.
    struct Level {
        bool fromList = false;   // in a FROM list (commas begin new items)
        bool wantTable = false;  // the next name is a table
        bool afterUpdate = false;
    };
    std::vector<Level> levels(1);
    std::vector<TableName> out;
    std::vector<Token> toks;
    Lexer lex(sql);
    for (Token t = lex.next(); t.kind != Token::Kind::End; t = lex.next()) toks.push_back(std::move(t));
    static const char* const kEndsFrom[] = {"where",  "group", "order",     "having", "limit",  "window",
                                            "union",  "except", "intersect", "select", "values", "set",
                                            "returning", "default", "do", "with"};
    for (std::size_t i = 0; i < toks.size(); ++i) {
        const Token& t = toks[i];
        Level& lv = levels.back();
        if (t.kind == Token::Kind::Punct && t.text == "(") {
            // A parenthesized join where a table is due, else a subquery or an expression.
            const bool join = lv.wantTable;
            // `lv` points into `levels`, and push_back may move the elements, so it has to be
            // written before the push.
            lv.wantTable = false;
            // The new level starts as a FROM list only where a table was due: FROM ("a.db" JOIN
            // "b.db") finds both names. In FROM (SELECT ...) the word "select" switches that off
            // again.
            levels.push_back({join, join, false});
            continue;
        }
        if (t.kind == Token::Kind::Punct && t.text == ")") {
            if (levels.size() > 1) levels.pop_back();
            continue;
        }
        if (t.kind == Token::Kind::Punct && t.text == ",") {
            // In FROM "a.db", "b.db" the comma makes the second name a table; in a select list or
            // a SET list fromList is false and it does not.
            lv.wantTable = lv.fromList;
            continue;
        }
        if (t.kind == Token::Kind::Quoted) {
            const bool dotAfter = i + 1 < toks.size() && toks[i + 1].kind == Token::Kind::Punct && toks[i + 1].text == ".";
            // In SELECT "t.db".Id FROM "t.db" the first name is recorded as a qualifier and the
            // second as a table.
            if (endsWithDb(t.text) && (lv.wantTable || dotAfter)) out.push_back({t, !lv.wantTable});
            lv.wantTable = false;
            lv.afterUpdate = false;
            continue;
        }
        if (t.kind != Token::Kind::Word) {
            lv.wantTable = false;
            continue;
        }
        if (isWord(t, "from")) {
            lv.fromList = lv.wantTable = true;
        } else if (isWord(t, "join")) {
            lv.fromList = lv.wantTable = true;
        } else if (isWord(t, "into") || isWord(t, "update")) {
            // ON CONFLICT DO UPDATE SET also passes here; the word "set" that follows takes the
            // request for a table back.
            lv.wantTable = true;
            lv.fromList = false;
            lv.afterUpdate = isWord(t, "update");
        } else if (lv.afterUpdate && (isWord(t, "or") || isWord(t, "replace") || isWord(t, "ignore") ||
                                      isWord(t, "abort") || isWord(t, "fail") || isWord(t, "rollback"))) {
            // UPDATE OR IGNORE "t.db"
        } else if (isWord(t, "on") || isWord(t, "using")) {
            lv.wantTable = false;  // a join's condition; a comma after it begins the next item
        } else if (std::any_of(std::begin(kEndsFrom), std::end(kEndsFrom), [&](const char* w) { return isWord(t, w); })) {
            lv.fromList = lv.wantTable = lv.afterUpdate = false;
        } else {
            lv.wantTable = false;  // a bare table name, an alias, a keyword such as NATURAL
            lv.afterUpdate = false;
        }
    }
    return out;
}

}  // namespace

// Holds everything one query owns. It lives on the heap and does not move with the Query, so the
// address of ownUserSql given to installAuthorizer stays good when a Query is moved.
struct Query::Impl {
    std::string folder;
    sqlite3* own = nullptr;  // the query's own connection, made when needed
    UserSql ownUserSql;
    std::vector<std::string> attached;
    std::shared_ptr<Connection> tableConn;  // when the statement runs on a table's connection
    sqlite3_stmt* stmt = nullptr;
    sqlite3* stmtDb = nullptr;
    UserSql* stmtUserSql = nullptr;  // the authorizer's state on stmtDb
    bool row = false;
    std::int64_t changes = 0;
    std::vector<std::string> columns;
    std::vector<std::string> files;  // the referenced table files

    ~Impl() {
        close();
        if (own) sqlite3_close_v2(own);
    }

    // Can be called repeatedly. The statement must go first: SQLite does not detach a database
    // that a running statement still reads, and resetting tableConn may release the connection the
    // statement belongs to. Columns, files and the change count are kept, so they can still be
    // asked for after the last row.
    void close() {
        if (stmt) sqlite3_finalize(stmt);
        stmt = nullptr;
        stmtDb = nullptr;
        stmtUserSql = nullptr;
        row = false;
        for (const std::string& schemaName : attached) {
            // The schema names are made in runDml (k1, k2, ...), so they need no quoting.
            const std::string sql = "DETACH " + schemaName;
            sqlite3_exec(own, sql.c_str(), nullptr, nullptr, nullptr);
        }
        attached.clear();
        tableConn.reset();
    }

    sqlite3* ownConnection() {
        if (own) return own;
        configureSqliteOnce();
        const int rc = sqlite3_open_v2(":memory:", &own, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK) {
            // SQLite can hand back a handle even when opening fails, and it has to be closed;
            // setting `own` to null lets a later call try again.
            sqlite3_close_v2(own);
            own = nullptr;
            throw DbError(K::Io, msg::sqlError(), sqlite3_errstr(rc));
        }
        configureConnection(own, 2000);
        installAuthorizer(own, &ownUserSql);
        return own;
    }

    // The path of a table that the statement names, checked to stay inside
    // the folder.
    std::string resolve(const std::string& name) const {
        bool escapes = name.empty() || name.front() == '/';
        std::size_t start = 0;
        // The <= matters for a trailing slash: "sub/" leaves start equal to the size, the last
        // part is empty and the name is refused. "a//b.db" and "../t.db" are refused too,
        // "sub/t.db" passes.
        while (!escapes && start <= name.size()) {
            const auto slash = name.find('/', start);
            const std::string part = name.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
            if (part == ".." || part.empty()) escapes = true;
            if (slash == std::string::npos) break;
            start = slash + 1;
        }
        if (escapes)
            throw DbError(K::Sql, "Nieprawidłowa nazwa tabeli: " + name, "a table must be a file inside " + folder);
        const std::string path = fs::resolveNoCase(folder, name);
        refuseLinks(path);
        return path;
    }

    // A symbolic link inside the folder (the file or a folder on the way)
    // could lead out of it: refused as Table::open refuses a link.
    void refuseLinks(const std::string& path) const {
        // The check starts behind the folder, which may itself be a link. For folder /p and path
        // /p/sub/t.db it looks at /p/sub, then at /p/sub/t.db.
        std::size_t pos = folder.size();
        while (pos < path.size()) {
            std::size_t next = path.find('/', pos + 1);
            if (next == std::string::npos) next = path.size();
            struct stat st {};
            // A name that does not exist passes, as CREATE TABLE needs; whether a missing file is
            // an error is decided later.
            if (::lstat(path.substr(0, next).c_str(), &st) == 0 && S_ISLNK(st.st_mode))
                throw DbError(K::Io, msg::cannotOpen(path), "the name is a symbolic link");
            pos = next;
        }
    }

    [[noreturn]] void sqlFail(sqlite3* db, int rc, const std::string& sql, const UserSql& user) {
        // The message and the denied flag are read before close(), which may replace the one and
        // release the connection holding the other.
        const std::string why = sqlite3_errmsg(db);
        if (user.denied) rc = SQLITE_AUTH;  // SQLite reports some refusals as plain errors
        close();
        // The low byte is the primary code: SQLITE_CONSTRAINT_UNIQUE is 2067, and 2067 & 0xff is
        // 19, SQLITE_CONSTRAINT. The full code is still what throwSqlite gets.
        switch (rc & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_READONLY:
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
        case SQLITE_FULL:
        case SQLITE_IOERR:
        case SQLITE_CONSTRAINT: {
            std::string names;
            for (const std::string& f : files) names += (names.empty() ? "" : ", ") + f;
            throwSqlite(nullptr, rc, names.empty() ? folder : names, why);
        }
        case SQLITE_AUTH: throw DbError(K::Sql, msg::sqlRefused(), why + " in: " + sql);
        default: throw DbError(K::Sql, msg::sqlError(), why + " in: " + sql);
        }
    }

    void runDml(std::string_view sql, const std::vector<Value>& params);
    void runDdl(std::string_view sql);
};

void Query::Impl::runDml(std::string_view sql, const std::vector<Value>& params) {
    // A stretch of the statement, in byte offsets, that will be replaced by the table at index
    // `file` of `files`.
    struct Ref {
        std::size_t begin, end;
        int file;
    };
    std::vector<Ref> refs;
    std::vector<std::string> canon;
    const std::vector<TableName> names = tableNames(sql);
    for (const TableName& n : names) {
        if (n.qualifier) continue;
        const Token& t = n.token;
        const std::string path = resolve(t.text);
        checkTableFile(path);
        const std::string c = canonicalPath(path);
        // `canon` runs parallel to `files`. Two names with the same real path share one index, so
        // a self-join attaches its file once and still counts as a single file below.
        auto it = std::find(canon.begin(), canon.end(), c);
        int idx = static_cast<int>(it - canon.begin());
        if (it == canon.end()) {
            canon.push_back(c);
            files.push_back(path);
        }
        refs.push_back({t.begin, t.end, idx});
    }
    // A qualifier stands for the table of that name named in the statement;
    // other quoted names are left to SQLite.
    for (const TableName& n : names) {
        if (!n.qualifier) continue;
        for (const TableName& m : names) {
            if (!m.qualifier && lowerAscii(m.token.text) == lowerAscii(n.token.text)) {
                const auto r = std::find_if(refs.begin(), refs.end(), [&](const Ref& x) { return x.begin == m.token.begin; });
                // `r` is always found, since the loop above added a Ref for each name that is not
                // a qualifier.
                refs.push_back({n.token.begin, n.token.end, r->file});
                break;
            }
        }
    }
    // Qualifiers were added after the tables but often stand before them in the text; the splicing
    // below walks from left to right and needs ascending offsets.
    std::sort(refs.begin(), refs.end(), [](const Ref& a, const Ref& b) { return a.begin < b.begin; });

    std::vector<std::string> schemaNames(files.size());
    sqlite3* db;
    UserSql* userSql;
    // A statement on one open table runs on that table's connection, where it also sees changes
    // not yet committed there, and works even if the table is held exclusively. The shared pointer
    // keeps the connection alive until close(). A statement without table files, such as SELECT 1,
    // takes the other branch and attaches nothing.
    if (files.size() == 1 && (tableConn = Connection::findOpen(files[0]))) {
        db = tableConn->db();
        userSql = &tableConn->userSql;
        schemaNames[0] = "main";
    } else {
        db = ownConnection();
        userSql = &ownUserSql;
        for (std::size_t i = 0; i < files.size(); ++i) {
            auto open = Connection::findOpen(files[i]);
            // Here the file would be opened by a second connection, which an exclusive holder
            // rules out, so a join with such a table is refused by name.
            if (open && open->exclusive())
                throw DbError(K::Locked, msg::inUse(files[i]), "the table is open exclusively");
            if (!open) inspectTableFile(files[i]);  // an open table was checked when it was opened
            schemaNames[i] = "k" + std::to_string(i + 1);
            sqlite3_stmt* a = nullptr;
            const std::string attach = "ATTACH ? AS " + schemaNames[i];
            int rc = sqlite3_prepare_v2(db, attach.c_str(), -1, &a, nullptr);
            if (rc == SQLITE_OK) {
                // Binding the path as a parameter means that quotes in a file name need no
                // escaping. This statement runs outside a UserSqlScope, so the authorizer is not
                // in charge of it.
                sqlite3_bind_text(a, 1, files[i].c_str(), -1, SQLITE_TRANSIENT);
                rc = sqlite3_step(a);
                if (rc == SQLITE_DONE) rc = SQLITE_OK;
            }
            sqlite3_finalize(a);
            if (rc != SQLITE_OK) {
                // The message is copied first, because the DETACH statements in close() would
                // overwrite it.
                const std::string why = sqlite3_errmsg(db);
                close();
                throw DbError(K::Io, msg::cannotOpen(files[i]), why);
            }
            // Recorded only after ATTACH has succeeded, so close() detaches just what is attached;
            // the failures below rely on it.
            attached.push_back(schemaNames[i]);
            // Only tables of this program: a foreign database is refused.
            const std::string check = "SELECT count(*) FROM " + schemaNames[i] +
                                      ".sqlite_master WHERE type = 'table' AND name IN ('data', 'kavro_fields')";
            sqlite3_stmt* c = nullptr;
            rc = sqlite3_prepare_v2(db, check.c_str(), -1, &c, nullptr);
            if (rc == SQLITE_OK) rc = sqlite3_step(c);
            // Both tables must be there: a file with only a `data` table counts 1 and is refused.
            const bool ours = rc == SQLITE_ROW && sqlite3_column_int(c, 0) == 2;
            const std::string why = rc == SQLITE_ROW ? "the file holds no table of this program" : sqlite3_errmsg(db);
            sqlite3_finalize(c);
            if (!ours) {
                close();
                throw DbError(K::Damaged, msg::cannotOpen(files[i]), why);
            }
            try {
                checkSchemaObjects(db, schemaNames[i], nullptr, files[i]);
            } catch (...) {
                close();
                throw;
            }
        }
    }

    std::string text;
    std::size_t pos = 0;
    // With t.db as the only file and already open, SELECT "t.db".Id FROM "t.db" becomes SELECT
    // main.data.Id FROM main.data; on the own connection it would be k1.data in both places.
    for (const Ref& r : refs) {
        text.append(sql.substr(pos, r.begin - pos));
        text += schemaNames[r.file] + ".data";
        pos = r.end;
    }
    text.append(sql.substr(pos));

    const char* tail = nullptr;
    int rc;
    {
        UserSqlScope scope(userSql);
        rc = sqlite3_prepare_v2(db, text.c_str(), static_cast<int>(text.size()), &stmt, &tail);
    }
    if (rc != SQLITE_OK) sqlFail(db, rc, text, *userSql);
    if (!stmt) {
        close();
        throw DbError(K::Sql, msg::sqlError(), "empty statement");
    }
    stmtDb = db;
    stmtUserSql = userSql;
    if (sqlite3_stmt_isexplain(stmt) != 0) {
        close();
        throw DbError(K::Sql, msg::sqlRefused(), "EXPLAIN in: " + text);
    }
    // Nothing may follow but blanks, comments and semicolons.
    Lexer rest(tail ? std::string_view(tail) : std::string_view());
    // SQLite compiles only the first statement and points `tail` at the rest of `text`. This is
    // checked before the first step, so a refused text has changed no rows.
    for (Token t = rest.next(); t.kind != Token::Kind::End; t = rest.next()) {
        if (!(t.kind == Token::Kind::Punct && t.text == ";")) {
            close();
            throw DbError(K::Sql, msg::sqlError(), "only one statement may be run at a time");
        }
    }
    // The count is the highest parameter number, so a statement whose only parameter is ?3 needs
    // three values.
    const int n = sqlite3_bind_parameter_count(stmt);
    if (n != static_cast<int>(params.size())) {
        close();
        throw DbError(K::Sql, msg::sqlError(),
                      "the statement has " + std::to_string(n) + " parameters, " + std::to_string(params.size()) +
                          " values given");
    }
    for (int i = 0; i < n; ++i) {
        const Value& v = params[static_cast<std::size_t>(i)];
        switch (v.kind()) {
        case Value::Kind::Text:
            // SQLITE_TRANSIENT makes SQLite copy the bytes, which a SELECT needs: it is stepped in
            // next(), when the caller's values may be gone. Parameters are numbered from 1.
            sqlite3_bind_text(stmt, i + 1, v.bytes().data(), static_cast<int>(v.bytes().size()), SQLITE_TRANSIENT);
            break;
        case Value::Kind::Blob:
            sqlite3_bind_blob(stmt, i + 1, v.bytes().data(), static_cast<int>(v.bytes().size()), SQLITE_TRANSIENT);
            break;
        default: bindValue(stmt, i + 1, v);
        }
    }
    for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
        const char* name = sqlite3_column_name(stmt, i);
        columns.emplace_back(name ? name : "");
    }
    // Both conditions count: INSERT ... RETURNING has columns but writes, so it is run to its end
    // here, its rows are dropped and next() returns false.
    if (sqlite3_stmt_readonly(stmt) && !columns.empty()) return;  // rows are read with next()

    {
        UserSqlScope scope(userSql);
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        }
    }
    if (rc != SQLITE_DONE) sqlFail(db, rc, text, *userSql);
    // Read before close(), which may release the connection behind `db`.
    changes = sqlite3_changes64(db);
    // Cursors on these files re-read what they hold.
    for (const std::string& f : files) {
        if (auto c = Connection::findOpen(f)) c->bump();
    }
    close();
}

namespace {

// A parser that looks one token ahead: `tok` is the next token not yet used. The accept functions
// consume it only if it matches, the expect functions throw if it does not.
struct DdlParser {
    Lexer lex;
    Token tok;
    explicit DdlParser(std::string_view sql) : lex(sql) { tok = lex.next(); }

    [[noreturn]] void fail(const std::string& why) const { throw DbError(K::Sql, msg::sqlError(), why); }
    void advance() { tok = lex.next(); }
    bool accept(const char* word) {
        if (!isWord(tok, word)) return false;
        advance();
        return true;
    }
    void expect(const char* word) {
        if (!accept(word)) fail(std::string("expected ") + word + " near '" + tok.text + "'");
    }
    bool acceptPunct(char c) {
        if (tok.kind != Token::Kind::Punct || tok.text != std::string(1, c)) return false;
        advance();
        return true;
    }
    void expectPunct(char c) {
        if (!acceptPunct(c)) fail(std::string("expected '") + c + "' near '" + tok.text + "'");
    }
    std::string name() {
        // Keywords are allowed as names, since an unquoted one is a Word like the rest.
        if (tok.kind != Token::Kind::Word && tok.kind != Token::Kind::Quoted) fail("expected a name near '" + tok.text + "'");
        std::string n = tok.text;
        advance();
        return n;
    }
    std::string tableRef() {
        // Only a double-quoted name will do; a bare or bracketed one is a Word and is refused.
        if (tok.kind != Token::Kind::Quoted || !endsWithDb(tok.text)) fail("expected a table name such as \"t.db\"");
        std::string n = tok.text;
        advance();
        return n;
    }
    int number() {
        if (tok.kind != Token::Kind::Number) fail("expected a number near '" + tok.text + "'");
        const int n = std::atoi(tok.text.c_str());
        advance();
        return n;
    }
    void end() {
        while (acceptPunct(';')) {
        }
        if (tok.kind != Token::Kind::End) fail("unexpected '" + tok.text + "'");
    }

    // Reads a name, a type with optional numbers in parentheses, and an optional NOT NULL. Numbers
    // are accepted after every type but used only by the character types and BLOB, so NUMERIC(10,
    // 2) is a plain Float.
    FieldDef column() {
        FieldDef f;
        f.name = name();
        const std::string t = lowerAscii(name());
        std::vector<int> args;
        if (acceptPunct('(')) {
            args.push_back(number());
            while (acceptPunct(',')) args.push_back(number());
            expectPunct(')');
        }
        if (t == "smallint" || t == "short") {
            f.type = FieldType::Int16;
        } else if (t == "integer" || t == "int" || t == "long") {
            f.type = FieldType::Int32;
        } else if (t == "autoinc") {
            f.type = FieldType::AutoInc;
        } else if (t == "float" || t == "numeric" || t == "money" || t == "double" || t == "real" ||
                   t == "decimal") {
            f.type = FieldType::Float;
        } else if (t == "boolean" || t == "logical" || t == "bool") {
            f.type = FieldType::Bool;
        } else if (t == "char" || t == "varchar" || t == "character") {
            f.type = FieldType::Text;
            // CHAR(20) gives size 20, CHAR alone gives 1.
            f.size = args.empty() ? 1 : args[0];
        } else if (t == "date") {
            f.type = FieldType::Date;
        } else if (t == "memo") {
            f.type = FieldType::Memo;
        } else if (t == "blob") {
            // The second number is a subtype: BLOB(10, 1) becomes a Memo of size 10, BLOB(10, 2)
            // and BLOB(10) a Blob of size 10.
            f.type = args.size() >= 2 && args[1] == 1 ? FieldType::Memo : FieldType::Blob;
            if (!args.empty()) f.size = args[0];
        } else {
            fail("unknown type " + t);
        }
        if (accept("not")) {
            expect("null");
            f.required = true;
        }
        return f;
    }

    std::vector<std::string> nameList() {
        std::vector<std::string> out;
        expectPunct('(');
        out.push_back(name());
        while (acceptPunct(',')) out.push_back(name());
        expectPunct(')');
        return out;
    }
};

}  // namespace

// Each branch parses its statement up to p.end() before it creates, opens or deletes a table, so a
// syntax error near the end leaves the files untouched.
void Query::Impl::runDdl(std::string_view sql) {
    DdlParser p(sql);
    if (p.accept("create")) {
        if (p.accept("table")) {
            const std::string path = resolve(p.tableRef());
            TableDef def;
            p.expectPunct('(');
            do {
                // An unquoted PRIMARY begins the key clause, which may stand anywhere among the
                // columns; a column of that name has to be written in double quotes.
                if (p.accept("primary")) {
                    p.expect("key");
                    IndexDef ix;
                    ix.name = "primary";
                    ix.fields = p.nameList();
                    ix.primary = true;
                    ix.caseInsensitive = false;
                    def.indexes.push_back(std::move(ix));
                } else {
                    def.fields.push_back(p.column());
                }
            } while (p.acceptPunct(','));
            p.expectPunct(')');
            p.end();
            createTable(path, def);
            return;
        }
        p.expect("index");
        IndexDef ix;
        ix.name = p.name();
        p.expect("on");
        const std::string path = resolve(p.tableRef());
        ix.fields = p.nameList();
        p.end();
        Table t = Table::open(path, OpenMode::Exclusive);
        t.addIndex(ix);
        return;
    }
    if (p.accept("alter")) {
        p.expect("table");
        const std::string path = resolve(p.tableRef());
        std::vector<FieldDef> adds;
        std::vector<std::string> drops;
        do {
            if (p.accept("add")) {
                // The word COLUMN is optional, so a field called that must be quoted here.
                p.accept("column");
                adds.push_back(p.column());
            } else {
                p.expect("drop");
                p.accept("column");
                drops.push_back(p.name());
            }
        } while (p.acceptPunct(','));
        p.end();
        Table t = Table::open(path, OpenMode::Exclusive);
        // Additions are made before drops, whatever their order in the statement, and each is a
        // call of its own.
        for (const FieldDef& f : adds) t.addField(f);
        for (const std::string& d : drops) t.dropField(d);
        return;
    }
    p.expect("drop");
    if (p.accept("table")) {
        const std::string path = resolve(p.tableRef());
        p.end();
        if (!tableExists(path)) throw DbError(K::NotFound, msg::cannotOpen(path), "the file does not exist");
        deleteTable(path);
        return;
    }
    p.expect("index");
    const std::string path = resolve(p.tableRef());
    p.expectPunct('.');
    const std::string index = p.name();
    p.end();
    Table t = Table::open(path, OpenMode::Exclusive);
    // DROP INDEX "t.db".primary means the primary index whatever its real name, unless an index is
    // really called "primary". The loop returns straight after the drop and so never goes on
    // through a list that has just changed.
    if (lowerAscii(index) == "primary" && !t.hasIndex(index)) {
        for (const IndexDef& d : t.indexes()) {
            if (d.primary) {
                t.dropIndex(d.name);
                return;
            }
        }
    }
    t.dropIndex(index);
}

Query::Query(std::string folder) : impl_(std::make_unique<Impl>()) {
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    impl_->folder = std::move(folder);
}

// A Query that was moved from has no Impl and may only be assigned to or destroyed.
Query::Query(Query&&) noexcept = default;
Query& Query::operator=(Query&&) noexcept = default;
Query::~Query() = default;

const std::string& Query::folder() const { return impl_->folder; }

void Query::exec(std::string_view sql, const std::vector<Value>& params) {
    Impl& q = *impl_;
    // The earlier result goes before the new statement is checked, so after a failed exec there
    // are no old rows, columns or change count to be mistaken for new ones.
    q.close();
    q.changes = 0;
    q.columns.clear();
    q.files.clear();
    struct stat st {};
    if (::stat(q.folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        throw DbError(K::NotFound, "Brak folderu: " + q.folder, "the folder does not exist");
    Lexer lex(sql);
    // This lexer serves only to find the first word; runDdl and runDml read the text again from
    // its start.
    const Token first = lex.next();
    if (isWord(first, "create") || isWord(first, "alter") || isWord(first, "drop")) {
        if (!params.empty()) throw DbError(K::Sql, msg::sqlError(), "structure statements take no parameters");
        q.runDdl(sql);
        return;
    }
    if (!rowStatement(first))
        throw DbError(K::Sql, msg::sqlRefused(), "not a statement that reads or writes rows: " + std::string(sql));
    q.runDml(sql, params);
}

bool Query::next() {
    Impl& q = *impl_;
    // Also the case before the first exec, after the last row and after a statement that wrote, so
    // calling again past the end is harmless.
    if (!q.stmt) return false;
    int rc;
    {
        UserSqlScope scope(q.stmtUserSql);
        rc = sqlite3_step(q.stmt);
    }
    if (rc == SQLITE_ROW) {
        q.row = true;
        return true;
    }
    if (rc != SQLITE_DONE) {
        // A copy, because sqlFail closes the query and may thereby release the connection that
        // holds the original.
        const UserSql user = *q.stmtUserSql;
        q.sqlFail(q.stmtDb, rc, sqlite3_sql(q.stmt) ? sqlite3_sql(q.stmt) : "", user);
    }
    // Reaching the end detaches the files and frees the shared connection at once, without waiting
    // for the caller to close.
    q.close();
    return false;
}

void Query::close() { impl_->close(); }

int Query::columnCount() const { return static_cast<int>(impl_->columns.size()); }

std::string Query::columnName(int column) const {
    if (column < 0 || column >= columnCount()) return {};
    return impl_->columns[static_cast<std::size_t>(column)];
}

int Query::columnIndex(std::string_view name) const {
    const std::string low = lowerAscii(name);
    for (int i = 0; i < columnCount(); ++i) {
        // If several columns share a name, the leftmost is found.
        if (lowerAscii(impl_->columns[static_cast<std::size_t>(i)]) == low) return i;
    }
    return -1;
}

Value Query::value(int column) const {
    const Impl& q = *impl_;
    // A blank comes back both for a NULL in the row and when there is no current row or column, so
    // callers that must tell them apart have to rely on what next() returned.
    if (!q.stmt || !q.row || column < 0 || column >= columnCount()) return Value();
    return columnValue(q.stmt, column);
}

Value Query::value(std::string_view column) const {
    const int i = columnIndex(column);
    // Unlike a bad index, an unknown name throws, even when no row is current.
    if (i < 0) throw DbError(K::NotFound, "Brak kolumny " + std::string(column) + " w wyniku zapytania");
    return value(i);
}

// Stays 0 after a SELECT, a structure statement or a failed exec.
std::int64_t Query::rowsAffected() const { return impl_->changes; }

}  // namespace kavro::db
