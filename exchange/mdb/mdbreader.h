#pragma once
// Access databases (.mdb, Jet 3 and Jet 4), read only, through libmdb: the
// user tables and stored queries of a file, and one table read whole with
// its values as text. The library runs in a child process with bounded
// memory and time, so that a damaged file costs an error message, never the
// program.
#include <optional>
#include <string>
#include <vector>

namespace kavro::exchange::mdb {

struct MdbField {
    std::string Name;
    enum class Kind { Text, Number, Logical, Other } Type = Kind::Text;
};

// Values as text (numbers in their shortest form, dates "YYYY-MM-DD
// hh:mm:ss", logicals "T" / "F"); none for an empty value.
struct MdbTable {
    std::vector<MdbField> Fields;
    std::vector<std::vector<std::optional<std::string>>> Rows;
};

struct MdbQueryRow;  // mdbquery.h

struct MdbObjects {
    std::vector<std::string> Tables;   // without system and linked tables, in the file's order
    std::vector<std::string> Queries;  // stored queries
};

// The tables and queries of `path`; none with `error` set when the file
// cannot be read.
std::optional<MdbObjects> ListMdbObjects(const std::string& path, std::string& error);

// Table `name` of `path` read whole. A stored query that is a plain select
// over one table gives its rows as a table does; any other query is refused
// by name and kind, as is a table the file does not have.
std::optional<MdbTable> ReadMdbTable(const std::string& path, const std::string& name, std::string& error);

namespace detail {
// What this process makes of the child's reply (for the fuzzer).
std::optional<MdbObjects> ParseListReply(const std::string& reply, const std::string& path, std::string& error);
std::optional<MdbTable> ParseTableReply(const std::string& reply, const std::string& path, std::string& error);
// The MSysQueries rows of stored query `name`, as the child reads them.
std::optional<std::vector<MdbQueryRow>> ReadQueryDefinition(const std::string& path, const std::string& name,
                                                            std::string& error);
std::optional<std::vector<MdbQueryRow>> ParseQueryReply(const std::string& reply, const std::string& path,
                                                               std::string& error);
}  // namespace detail

}  // namespace kavro::exchange::mdb
