#pragma once
// The folder rows of a map's legend (the table folder): the folders of
// layers, rasters, data sets and views.
#include <cstdint>
#include <optional>
#include <string>

class Ttabele;

namespace kavro::edits {

// A new folder under folder `parent` (0 the head of its branch) of `type`
// (1 layers, 2 rasters, 3 data sets, 4 views). Returns its IdFolder; 0, and
// nothing written, when the folder table is not open or is read-only.
// Errors reach the caller as kavro::db::DbError.
std::int32_t AddFolderRow(Ttabele& table, const std::string& name, std::int32_t parent, int type);

// Each field that holds a value is written.
struct FolderRowChange {
    std::optional<std::string> Name{};
    std::optional<std::int32_t> Parent{};
};
// False, and nothing written, when there is no such folder or the table is
// not open or read-only.
bool ChangeFolderRow(Ttabele& table, std::int32_t id, const FolderRowChange& change);
bool DeleteFolderRow(Ttabele& table, std::int32_t id);

}  // namespace kavro::edits
