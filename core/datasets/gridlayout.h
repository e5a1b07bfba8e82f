#pragma once
// The column layout of the data window's grid for one data set,
// <project>/<table>_<set>.g1: a header line "kavro-g1", then one line per
// column in grid order: field, width, check box (0 or 1) and title,
// separated by tabs.
#include <string>
#include <vector>

namespace kavro::datasets {

// <project>/<table>_<set>.g1, the set's name without a trailing ".db".
std::string GridLayoutFile(const std::string& projectFolder, const std::string& tableName, const std::string& setName);

struct GridColumn {
    std::string Field;
    int Width = 64;
    std::string Title;
    bool CheckBox = false;
    bool operator==(const GridColumn&) const = default;
};
// Columns in order. A file of one byte or less, missing or not a layout:
// none.
std::vector<GridColumn> ParseGridLayout(const std::string& bytes);
std::string FormatGridLayout(const std::vector<GridColumn>& columns);
std::vector<GridColumn> ReadGridLayout(const std::string& file);
// Written through a temporary file and a rename.
bool WriteGridLayout(const std::string& file, const std::vector<GridColumn>& columns);

}  // namespace kavro::datasets
