/*
 * Lists the ODBC data sources and the tables of one source, and reads a whole table into memory
 * with its values as text. Listing and reading each open a connection of their own and hold a
 * statement on it; both are released by destructors, so an early return frees them too. Fetched
 * text passes through one piecewise reader that draws on a byte budget per call. Failures come
 * back as an empty optional with a message in `error`.
 */
#include "exchange/odbc/odbcreader.h"

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace kavro::exchange::odbc {

namespace {

// Limit on the text bytes fetched in one call, 512 MiB over all rows and columns together. Nulls
// use none of it.
constexpr std::size_t kMaxBytes = 512u * 1024 * 1024;

// Success with info has to count as success: SQLGetData answers that way when a value is longer
// than the buffer.
bool Ok(SQLRETURN r) { return r == SQL_SUCCESS || r == SQL_SUCCESS_WITH_INFO; }

// The first diagnostic of a handle, for the message.
std::string Diagnostic(SQLSMALLINT type, SQLHANDLE h) {
    SQLCHAR state[8] = {}, text[512] = {};
    SQLINTEGER native = 0;
    SQLSMALLINT len = 0;
    if (Ok(SQLGetDiagRec(type, h, 1, state, &native, text, sizeof text, &len)))
        return reinterpret_cast<char*>(text);
    return {};
}

// An environment and a connection to a DSN, freed on leaving.
class Connection {
public:
    // Meant for one call per object, as a second would overwrite the handles. After a failure the
    // destructor frees whatever was allocated.
    bool open(const std::string& dsn, std::string& error) {
        if (!IsPlainDsn(dsn)) {
            error = "Niewłaściwa nazwa źródła danych ODBC: " + dsn;
            return false;
        }
        // The order matters: ODBC wants the version set on the environment before a connection is
        // allocated from it.
        if (!Ok(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env_)) ||
            !Ok(SQLSetEnvAttr(env_, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0)) ||
            !Ok(SQLAllocHandle(SQL_HANDLE_DBC, env_, &dbc_))) {
            error = "Brak sterownika ODBC";
            return false;
        }
        std::string in = "DSN=" + dsn + ";";
        SQLCHAR out[1024];
        SQLSMALLINT outLen = 0;
        // With NOPROMPT the driver shows no dialog; if the DSN alone is not enough, the call
        // fails.
        if (!Ok(SQLDriverConnect(dbc_, nullptr, reinterpret_cast<SQLCHAR*>(in.data()), SQL_NTS, out, sizeof out,
                                 &outLen, SQL_DRIVER_NOPROMPT))) {
            // The diagnostic belongs to the handle, so it is read before the handle is freed.
            // Clearing dbc_ then keeps the destructor from freeing it again.
            error = "Nie można połączyć ze źródłem danych ODBC " + dsn + ": " + Diagnostic(SQL_HANDLE_DBC, dbc_);
            SQLFreeHandle(SQL_HANDLE_DBC, dbc_);
            dbc_ = SQL_NULL_HANDLE;
            return false;
        }
        connected_ = true;
        return true;
    }
    ~Connection() {
        // ODBC requires this order: disconnect, free the connection, then free its environment.
        if (connected_) SQLDisconnect(dbc_);
        if (dbc_) SQLFreeHandle(SQL_HANDLE_DBC, dbc_);
        if (env_) SQLFreeHandle(SQL_HANDLE_ENV, env_);
    }
    SQLHDBC dbc() const { return dbc_; }
    SQLHENV env() const { return env_; }

private:
    SQLHENV env_ = SQL_NULL_HANDLE;
    SQLHDBC dbc_ = SQL_NULL_HANDLE;
    bool connected_ = false;
};

// Declare it after its Connection, so that it is destroyed first. If the allocation fails the
// handle stays null, and the next ODBC call on it reports an error.
class Statement {
public:
    explicit Statement(SQLHDBC dbc) { SQLAllocHandle(SQL_HANDLE_STMT, dbc, &h_); }
    ~Statement() {
        if (h_) SQLFreeHandle(SQL_HANDLE_STMT, h_);
    }
    SQLHSTMT get() const { return h_; }

private:
    SQLHSTMT h_ = SQL_NULL_HANDLE;
};

// Column `c` of the current row as text; false when the source failed.
bool ColumnText(SQLHSTMT s, SQLUSMALLINT c, std::optional<std::string>& out, std::size_t& budget) {
    std::string value;
    char buf[4096];
    while (true) {
        SQLLEN len = 0;
        const SQLRETURN r = SQLGetData(s, c, SQL_C_CHAR, buf, sizeof buf, &len);
        if (r == SQL_NO_DATA) break;
        if (!Ok(r)) return false;
        if (len == SQL_NULL_DATA) {
            out.reset();
            return true;
        }
        // `len` is the length that was left before this call, not what fits in the buffer. From
        // 4096 up, or when the driver gives no total, the piece is therefore a full buffer less
        // its zero.
        const std::size_t got =
            (len == SQL_NO_TOTAL || len >= static_cast<SQLLEN>(sizeof buf)) ? sizeof buf - 1 : static_cast<std::size_t>(len);
        // The budget is the caller's and shrinks across columns and rows, so many small values can
        // use it up as well as one large value.
        if (got > budget) return false;
        budget -= got;
        value.append(buf, got);
        // Plain success marks the last piece; success with info means more is waiting.
        if (r == SQL_SUCCESS) break;
    }
    out = std::move(value);
    return true;
}

// Dates and times count as text and keep the form the driver gives them. Types not listed, such as
// binary, become Other, and their values are not fetched.
OdbcField::Kind KindOf(SQLSMALLINT t) {
    switch (t) {
        case SQL_CHAR: case SQL_VARCHAR: case SQL_LONGVARCHAR: case SQL_WCHAR: case SQL_WVARCHAR:
        case SQL_WLONGVARCHAR: case SQL_TYPE_DATE: case SQL_TYPE_TIME: case SQL_TYPE_TIMESTAMP: case SQL_DATE:
        case SQL_TIME: case SQL_TIMESTAMP:
            return OdbcField::Kind::Text;
        case SQL_DECIMAL: case SQL_NUMERIC: case SQL_SMALLINT: case SQL_INTEGER: case SQL_REAL: case SQL_FLOAT:
        case SQL_DOUBLE: case SQL_TINYINT: case SQL_BIGINT:
            return OdbcField::Kind::Number;
        case SQL_BIT: return OdbcField::Kind::Logical;
        default: return OdbcField::Kind::Other;
    }
}

// Drops trailing zeros, keeping up to 15 significant digits: "12.500" gives "12.5" and "100.00"
// gives "100". Text that does not start with a number is returned unchanged.
std::string Shortest(const std::string& number) {
    char* end = nullptr;
    const double v = std::strtod(number.c_str(), &end);
    if (end == number.c_str()) return number;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15g", v);
    return buf;
}

}  // namespace

// The name is placed in "DSN=...;", where these characters have a meaning of their own: "a;UID=b"
// would add a second keyword.
bool IsPlainDsn(const std::string& dsn) {
    return !dsn.empty() && dsn.find_first_of(";{}=") == std::string::npos;
}

std::vector<std::string> OdbcDataSources() {
    std::vector<std::string> out;
    SQLHENV env = SQL_NULL_HANDLE;
    // Without an environment the list is empty, the same answer as for no sources.
    if (!Ok(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env))) return out;
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLCHAR name[256], description[256];
    SQLSMALLINT nameLen = 0, descriptionLen = 0;
    SQLUSMALLINT direction = SQL_FETCH_FIRST;
    while (Ok(SQLDataSources(env, direction, name, sizeof name, &nameLen, description, sizeof description,
                             &descriptionLen))) {
        out.emplace_back(reinterpret_cast<char*>(name));
        direction = SQL_FETCH_NEXT;
    }
    SQLFreeHandle(SQL_HANDLE_ENV, env);
    return out;
}

std::optional<std::vector<std::string>> ListOdbcTables(const std::string& dsn, std::string& error) {
    Connection c;
    if (!c.open(dsn, error)) return std::nullopt;
    Statement s(c.dbc());
    SQLCHAR types[] = "TABLE,VIEW";
    if (!Ok(SQLTables(s.get(), nullptr, 0, nullptr, 0, nullptr, 0, types, SQL_NTS))) {
        error = "Nie można odczytać spisu tabel źródła " + dsn + ": " + Diagnostic(SQL_HANDLE_STMT, s.get());
        return std::nullopt;
    }
    std::vector<std::string> out;
    std::size_t budget = kMaxBytes;
    while (Ok(SQLFetch(s.get()))) {
        std::optional<std::string> name;
        // Column 3 of the SQLTables result is the table name; the catalog and schema before it are
        // not used.
        if (!ColumnText(s.get(), 3, name, budget)) break;
        if (name) out.push_back(*name);
    }
    return out;
}

std::optional<OdbcTable> ReadOdbcTable(const std::string& dsn, const std::string& name, std::string& error) {
    std::string listError;
    const auto tables = ListOdbcTables(dsn, listError);
    if (!tables) {
        error = listError;
        return std::nullopt;
    }
    // The name must equal a listed one exactly, including case, before it goes into the SQL text.
    if (std::find(tables->begin(), tables->end(), name) == tables->end()) {
        error = "Źródło danych ODBC " + dsn + " nie ma tabeli " + name;
        return std::nullopt;
    }
    Connection c;
    if (!c.open(dsn, error)) return std::nullopt;
    // The name as an identifier, quoted as the source quotes them.
    char quote[8] = "\"";
    SQLSMALLINT quoteLen = 0;
    SQLGetInfo(c.dbc(), SQL_IDENTIFIER_QUOTE_CHAR, quote, sizeof quote, &quoteLen);
    // A blank or empty answer from the driver falls back to the double quote.
    const char q = quote[0] == ' ' || quote[0] == 0 ? '"' : quote[0];
    std::string quoted(1, q);
    for (char ch : name) {
        quoted += ch;
        // A quote character inside the name is doubled, so a"b becomes "a""b" and remains one
        // identifier.
        if (ch == q) quoted += ch;
    }
    quoted += q;
    std::string sql = "SELECT * FROM " + quoted;
    Statement s(c.dbc());
    if (!Ok(SQLExecDirect(s.get(), reinterpret_cast<SQLCHAR*>(sql.data()), SQL_NTS))) {
        error = "Nie można odczytać tabeli " + name + ": " + Diagnostic(SQL_HANDLE_STMT, s.get());
        return std::nullopt;
    }
    SQLSMALLINT columns = 0;
    SQLNumResultCols(s.get(), &columns);
    OdbcTable out;
    // ODBC numbers columns from 1, hence Fields[i - 1] below. The max keeps a negative count from
    // turning into a large unsigned one.
    for (SQLUSMALLINT i = 1; i <= static_cast<SQLUSMALLINT>(std::max<SQLSMALLINT>(columns, 0)); ++i) {
        SQLCHAR colName[256] = {};
        SQLSMALLINT nameLen = 0, type = 0, decimals = 0, nullable = 0;
        SQLULEN size = 0;
        SQLDescribeCol(s.get(), i, colName, sizeof colName, &nameLen, &type, &size, &decimals, &nullable);
        out.Fields.push_back({reinterpret_cast<char*>(colName), KindOf(type)});
    }
    std::size_t budget = kMaxBytes;
    while (true) {
        const SQLRETURN r = SQLFetch(s.get());
        if (r == SQL_NO_DATA) break;
        if (!Ok(r)) {
            error = "Błąd odczytu tabeli " + name + ": " + Diagnostic(SQL_HANDLE_STMT, s.get());
            return std::nullopt;
        }
        auto& row = out.Rows.emplace_back();
        for (SQLUSMALLINT i = 1; i <= out.Fields.size(); ++i) {
            std::optional<std::string> v;
            // A column of kind Other is not read and stays empty like a null, so the row still has
            // one value for each field.
            if (out.Fields[i - 1].Type != OdbcField::Kind::Other && !ColumnText(s.get(), i, v, budget)) {
                error = "Tabela " + name + " jest za duża albo nie daje się odczytać";
                return std::nullopt;
            }
            if (v && out.Fields[i - 1].Type == OdbcField::Kind::Number) v = Shortest(*v);
            // A bit fetched as text is "1" or "0"; it is stored as "T" or "F", and a null stays
            // null.
            if (v && out.Fields[i - 1].Type == OdbcField::Kind::Logical) v = (*v == "1" ? "T" : "F");
            row.push_back(std::move(v));
        }
    }
    return out;
}

}  // namespace kavro::exchange::odbc
