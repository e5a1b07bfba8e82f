#pragma once
// The two-column list and the list of boundary points: an RTF template whose
// merge fields ({\field{\*\fldinst MERGEFIELD name}{\fldrslt ...}}) are
// filled from the points. The part of the template between the merge fields
// "@grupa" and "@koniec" is one group, repeated for every point (boundary
// points) or every pair of points (two columns); fields before and after it
// are filled once. A template without both marks has no group.
#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "settings/optiondefaults.h"

namespace kavro::coordlist {

inline constexpr const char* kGroupStartField = "@grupa";
inline constexpr const char* kGroupEndField = "@koniec";

// One point of the merge, with the text of every column of its table.
struct MergePoint {
    std::string number, code;  // code: the code's text
    double X = 1e20, Y = 1e20, H = 1e20;
    std::vector<std::string> values;  // in the order of MergePoints::columns
};

struct MergePoints {
    std::string tableName;
    std::vector<std::string> columns;
    std::vector<MergePoint> rows;  // the filtered points in display order
};

struct MergeOptions {
    int layout = 2;                         // 2 two columns, 3 boundary points
    std::array<std::string, 5> attributes;  // columns of id, zrd, bpp, stb, rzg
    int xyDecimals = kavro::options::defaults::XYDecimals;
    int hDecimals = kavro::options::defaults::HDecimals;
};

// Groups of a merge: one per point, or one per pair rounded up.
int MergeGroupCount(int layout, std::size_t points);

// The point cursor of a merge and the texts of its fields.
class CoordinateListMerge {
public:
    CoordinateListMerge(const MergePoints& points, MergeOptions options);

    int GroupCount() const { return groups_; }
    // Whether group `group` (from 1) runs: not past the points; `last` tells
    // whether it is the last group.
    bool BeforeProcessGroup(int group, bool& last) const;
    // The next point; the second column free again; the row counter on.
    void AfterProcessGroup();
    // The text of the merge field `name` (names compared exactly).
    std::string MailMergeGetText(const std::string& name);

    std::size_t Current() const { return current_; }

private:
    const MergePoint* row(std::size_t i) const { return i < points_.rows.size() ? &points_.rows[i] : nullptr; }
    std::string columnText(const MergePoint* p, const std::string& column) const;
    const MergePoint* secondColumn();

    const MergePoints& points_;
    MergeOptions options_;
    int groups_ = 0;
    std::size_t current_ = 0;
    bool secondTaken_ = false;
    int counter_ = 1;
};

// Fills the template: the text before the group, the group once for every
// group the merge runs (`afterGroup` called after each), the text after it.
// Fields that are not merge fields are kept as they are; a merge field
// becomes its text in the formatting of its shown text.
std::string MergeTemplate(std::string_view templateRtf, CoordinateListMerge& merge,
                          const std::function<void(int group)>& afterGroup = {});

// The document of a merge without a template.
inline constexpr const char* kEmptyRtfDocument = "{\\rtf1\\ansi\\deff0\n}";

}  // namespace kavro::coordlist
