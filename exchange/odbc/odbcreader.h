#pragma once
// Tables of an ODBC data source through unixODBC, read only: the data
// sources the system knows, the tables of one, and one table read whole with
// its values as text. Connections name a DSN alone (no password); a table is
// read only when the source lists it, its name quoted as the source quotes
// identifiers.
#include <optional>
#include <string>
#include <vector>

namespace kavro::exchange::odbc {

struct OdbcField {
    std::string Name;
    enum class Kind { Text, Number, Logical, Other } Type = Kind::Text;
};

// Values as text, none for an empty (NULL) value.
struct OdbcTable {
    std::vector<OdbcField> Fields;
    std::vector<std::vector<std::optional<std::string>>> Rows;
};

// The data sources' names, user and system ones.
std::vector<std::string> OdbcDataSources();
// Whether `dsn` can name a source in a connection string (no ";", "{",
// "}" or "=").
bool IsPlainDsn(const std::string& dsn);
// The tables and views of `dsn`; none with `error` when it cannot be reached.
std::optional<std::vector<std::string>> ListOdbcTables(const std::string& dsn, std::string& error);
// Table `name` of `dsn` read whole (at most 512 MiB of values).
std::optional<OdbcTable> ReadOdbcTable(const std::string& dsn, const std::string& name, std::string& error);

}  // namespace kavro::exchange::odbc
