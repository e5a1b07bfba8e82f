#pragma once
// The boundary preview of the parcel window: the ring's points fitted into
// an image of the given size, Y to the right and X upwards. No widgets: the
// window paints what this returns.
#include <string>
#include <vector>

#include "cadastre/boundary.h"

namespace kavro::cadastre {

struct PreviewPoint {
    std::string Number;
    int Column = 0;
    int Row = 0;
};

struct ParcelPreview {
    int Width = 0, Height = 0;
    int Counted = 0;  // rows with X and Y anywhere in the list
    double Scale = 0;
    double OffsetH = 0, OffsetV = 0;
    double MinX = 0, MinY = 0;
    // Rows 1 .. up to the first without coordinates, in pixels; the closing
    // side runs from the last back to the first.
    std::vector<PreviewPoint> Ring;

    bool Drawn() const { return Counted >= 2; }
    // Pixel column and row of a point; a value beyond a 32-bit pixel
    // coordinate gives 1073741823.
    int ColumnOf(double y) const;
    int RowOf(double x) const;
};

// Fits rows 1 .. last of `rows` (row 0 is the work row) into width x height
// with a margin of 10 pixels.
ParcelPreview FitParcelPreview(const std::vector<BoundaryRow>& rows, int width, int height);

}  // namespace kavro::cadastre
