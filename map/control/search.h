#pragma once
// The search window of a map window without its widget: its fields as
// typed, filled from the view, and the search of a point by number, a circle,
// a rectangle or map sheet, and a map text by a point-number mask; a find
// becomes the highlighted element and the view is centred on it.
#include <cstdint>
#include <optional>
#include <string>

namespace kavro::mapwindow {

class MapController;

enum class SearchPage { Point, Circle, Rectangle, Text };

// The fields that get the focus when the search ends on them.
enum class SearchField {
    None, Number, Scale, X, Y, R, MinX, MaxX, MinY, MaxY, Sheet, Text, TextScale
};

struct SearchFields {
    std::string Number, Scale;                  // "Punkt"
    std::string X, Y, R;                        // "Okrąg"
    std::string MinX, MaxX, MinY, MaxY, Sheet;  // "Prostokąt"
    std::string Text, TextScale;                // "Napis"
};

struct SearchOutcome {
    bool Shown = false;                     // the view moved
    SearchField Focus = SearchField::None;  // the field to focus
};

class MapSearch {
public:
    MapSearch(MapController& map, int xyDecimals) : map_(map), decimals_(xyDecimals) {}

    SearchFields Fields;
    // The Id_n from which the next text search starts.
    std::int64_t NextTextId = 0;

    // The position, scale, circle and rectangle fields from the present view.
    void FillFromView();
    // The rectangle fields from the sheet designation; false (fields as they
    // were) when it names no sheet.
    bool SheetToExtent();
    SearchOutcome Search(SearchPage page);
    // The next text (from NextTextId, wrapping round) whose whole text
    // matches `mask` under the point-number mask rules.
    std::optional<std::int64_t> FindNextText(const std::string& mask);

private:
    SearchOutcome show(double denominator, double x, double y, char kind, std::int64_t id);

    MapController& map_;
    int decimals_;
};

}  // namespace kavro::mapwindow
