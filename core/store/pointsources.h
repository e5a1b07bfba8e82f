#pragma once
// The point tables a computation window fetches points from by number: the
// project's work table and a base table.
#include <memory>
#include <string>

class Tlisttabele;
class ScopedTable;
namespace kavro::db {
class Table;
}

struct PointSources {
    PointSources();
    PointSources(PointSources&&) noexcept;
    PointSources& operator=(PointSources&&) noexcept;
    ~PointSources();

    std::unique_ptr<ScopedTable> Work;       // null when it cannot be had
    std::unique_ptr<kavro::db::Table> Base;  // read-only; null when there is none
};

// The work table acquired from the project's list by name, and the base
// table <baseFolder>/<baseName>.db. A table that cannot be opened is left
// out: the window then works on typed coordinates.
PointSources OpenPointSources(Tlisttabele* list, const std::string& workName, const std::string& baseFolder,
                              const std::string& baseName);
