#pragma once
// The logic of the dialog "Przecięcie obiektów" without its widgets: the
// outlines of two closed objects, the result of the chosen set operation,
// the fit of the three previews and inserting the result into the map.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/edits/objectedits.h"

namespace kavro::mapwindow {

class MapController;

// Map X runs up the preview, map Y to the right.
struct PreviewFit {
    double MinX = 0, MaxX = 0, MinY = 0, MaxY = 0;
    double K = 1, RowOffset = 0, ColumnOffset = 0;
    // Fits the extent of the contours into an image of width x height with
    // a margin of 10 pixels; no vertices keep the last fit.
    void Fit(const std::vector<kavro::edits::Contour>& contours, int width, int height);
    // Column and row of a map point in an image of that height.
    std::pair<int, int> Pixel(double x, double y, int height) const;
};

class ObjectSetForm {
public:
    // Object I and object II by Id_o; the result starts as their common
    // part. An outline that is no polygon is reported at once.
    ObjectSetForm(MapController& map, std::int32_t firstId, std::int32_t secondId, std::int32_t layer);

    const std::vector<kavro::edits::Contour>& First() const { return first_; }
    const std::vector<kavro::edits::Contour>& Second() const { return second_; }
    const std::vector<kavro::edits::Contour>& Result() const { return result_; }
    kavro::edits::SetOperation Operation() const { return op_; }
    const std::string& Refusal() const { return refusal_; }

    // A radio button: the result of this operation.
    void Choose(kavro::edits::SetOperation op);
    // "Wstaw obiekt wynikowy na mapę": every result contour as a closed
    // object on the editable layer; the map is redrawn. Without an editable
    // layer the message "Nie ma warstwy edytowalnej" and nothing else.
    // Returns the new objects' Id_o; the dialog closes after it either way.
    std::vector<std::int32_t> Insert();

private:
    MapController& map_;
    std::int32_t layer_ = 0;
    kavro::edits::SetOperation op_ = kavro::edits::SetOperation::Intersection;
    std::vector<kavro::edits::Contour> first_, second_, result_;
    std::string refusal_;
};

}  // namespace kavro::mapwindow
