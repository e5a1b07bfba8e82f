#pragma once
// The page of a map printout on the ground: its size at a print scale, its
// corners for a lower-left corner and a rotation, its centre, the origin the
// renderer draws from, and moves by one page.
//
// Map X points north (up on paper), Y east. With rotation a the page's up
// direction is (cos a, sin a) and its right direction (-sin a, cos a).
#include <array>

#include "map/render/trysuj.h"

namespace kavro::print {

// The printable area in printer dots and the dots per inch across and down
// the page, the print correction factors applied.
struct PrinterMetrics {
    int PageWidth = 0, PageHeight = 0;
    double DpiX = 0, DpiY = 0;
};

// The metrics of a printer: in portrait the dots across take the Y factor and
// those down the X factor, in landscape the other way round. A factor that is
// not positive counts as 1.
PrinterMetrics MetricsOf(int widthDots, int heightDots, int logicalDpiX, int logicalDpiY, bool portrait,
                         double factorX, double factorY);

// Where the page lies: its lower-left corner, the scale denominator, the
// rotation in radians.
struct PagePlace {
    double CornerX = 0, CornerY = 0;
    double Scale = 500;
    double Rotation = 0;
};

// Ground metres of the page across (W) and down (H).
double GroundWidth(const PrinterMetrics& m, double scale);
double GroundHeight(const PrinterMetrics& m, double scale);

// Lower-left, lower-right, upper-right, upper-left.
std::array<MapPoint, 4> PageCornersOf(const PrinterMetrics& m, const PagePlace& p);
MapPoint PageCentre(const PrinterMetrics& m, const PagePlace& p);
// The lower-left corner that puts the page's centre on `centre`.
MapPoint CornerForCentre(const PrinterMetrics& m, double scale, double rotation, MapPoint centre);

// The map point the renderer puts at the page's pixel (0, 0): the upper-left
// corner, or the upper-right one for a mirrored print.
MapPoint PrintOrigin(const PrinterMetrics& m, const PagePlace& p, bool mirrored);

// The lower-left corner one page further: 1 up, 2 down, 3 left, 4 right,
// exactly one page height or width along the page's own axes. Any other
// direction keeps the corner.
MapPoint MovedCorner(const PrinterMetrics& m, const PagePlace& p, int direction);

}  // namespace kavro::print
