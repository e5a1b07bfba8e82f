#pragma once
// The arithmetic of form sheets: where a work field's map lies, the
// similarity transform from sheet millimetres to map metres, page grids and
// print scales, export sizes and world files, text placement and
// placeholders. No window and no table.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "map/forms/formchain.h"
#include "settings/optiondefaults.h"

namespace kavro::forms {

struct MapXY {
    double X = 0, Y = 0;
};

// The values of the last work field drawn with its map.
struct LastWorkField {
    double RefX = 0, RefY = 0;
    double FarX = 0, FarY = 0;
    std::string Designation;
    double Scale = 0;
};

// The map point under the field's upper-right corner at scale s.
MapXY FarCorner(const WorkField& field, double scale);
// The last-work-field values of a field drawn at scale s.
LastWorkField LastWorkFieldOf(const WorkField& field, double scale);

// Sheet millimetres to map metres: X = mX0 + b (x - sX0) - a (y - sY0),
// Y = mY0 + a (x - sX0) + b (y - sY0).
struct SheetTransform {
    double A = 1e20, B = 1e20;
    double SheetX0 = 0, SheetY0 = 0, MapX0 = 0, MapY0 = 0;
    MapXY Apply(double x, double y) const;
};
// The transform that maps the field's lower-left corner to its map point and
// its upper-right corner to the far corner; nullopt for a zero-size box.
std::optional<SheetTransform> FitFieldTransform(const WorkField& field, double scale);

// The renderer's origin for a field drawn at scale s when the sheet point
// (x0, y0) lies at the device's pixel (0, 0).
MapXY RendererOrigin(const WorkField& field, double scale, double x0, double y0);

// Pages of a sheet: rows along X (page height), columns along Y (page width).
struct PageGrid {
    int Rows = 1, Columns = 1;
};
PageGrid PagesFor(const std::optional<FormChain::Extent>& extent, bool pageDivision, double pageHeightMm,
                  double pageWidthMm);
// The order pages print in: column by column from the left, within each from
// the top row down. Pairs of (row, column), row 0 the bottom.
std::vector<std::pair<int, int>> PrintOrder(const PageGrid& grid);

// Printer dots per sheet millimetre along X (page vertical) and Y.
struct PrintScales {
    double X = 0, Y = 0;
};
PrintScales PrintScalesFor(int dotsWidth, int dotsHeight, double mmWidth, double mmHeight, double factorVertical,
                           double factorHorizontal, bool landscape, bool mirror);

// Where a sheet point lands in device pixels: row = rowBase - round((X - offX)
// * scaleX), column = columnBase + round((Y - offY) * scaleY).
struct SheetMapping {
    double RowBase = 0, ColumnBase = 0;
    double ScaleX = 1, ScaleY = 1;
    int Row(double x, double offX) const;
    int Column(double y, double offY) const;
};

// The dot rule of printed page (row, column) of the grid (row 0 the bottom):
// page offsets of height x row dots up and width x column dots left, or from
// the right edge when mirrored.
SheetMapping PrintPageMapping(const PrintScales& s, int dotsWidth, int dotsHeight, int row, int column, bool mirror);

// The rectangle of a field in pixels, left <= right and top <= bottom.
struct PixelBox {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
};
PixelBox FieldPixels(const SheetMapping& m, const SheetBox& box, const Offset& offset);

// Screen view of the window.
struct SheetView {
    double Zoom = 0, PreviousZoom = 0;
    int OriginRow = 0, OriginColumn = 0;
    PageGrid Pages;
    PixelBox PageFrame;
};
// Fits the view (image W x H, client area cw x ch) to the page grid.
void FitView(SheetView& v, int imageW, int imageH, int clientW, int clientH, double pageWmm, double pageHmm,
             int pageWDots, int pageHDots, const PageGrid& pages);
void UpdatePageFrame(SheetView& v, double pageWmm, double pageHmm);
// Click zoom at pixel (x, y): in doubles the zoom, out halves it.
void ClickZoom(SheetView& v, int imageW, int imageH, int x, int y, bool in);

// Raster export of the whole sheet.
int ExportDpiFrom(const std::string& typed);
struct ExportGeometry {
    double Zoom = 0;  // pixels per millimetre
    int Margin = 0;   // pixels
    int Width = 0, Height = 0;
    int OriginRow = 0, OriginColumn = 0;
};
ExportGeometry ExportGeometryFor(const FormChain::Extent& e, int dpi, int marginMm);
// World-file terms (A, D, B, E, C, F) of the exported raster through the
// transform: the pixel sizes and rotation terms from a and b, and the map
// point at the centre of the upper-left pixel.
std::array<double, 6> SheetWorldFile(const SheetTransform& t, const ExportGeometry& g);

// Text placement by orientation: how far a text of height t and width w
// reaches below, above, right and left of its reference point.
struct TextReach {
    double Below = 0, Above = 0, Right = 0, Left = 0;
    std::int32_t Angle = 0;  // tenths of a degree: 0, 900, -900
};
TextReach TextReachOf(std::uint8_t flags, double t, double w);
// The reference point (sheet millimetres, stored coordinates) of a text.
MapXY TextReference(const TextItem& text, const TextReach& r);
// The angle of an inserted text: round(angle - rotation in tenths of a degree).
std::int32_t InsertedTextAngle(std::int32_t angle, double rotation);

// A work field's lower-left corner from its insertion point (index row * 3 +
// column, rows from the bottom) at the field size in mm, scale and rotation;
// the field turns about the insertion point, as the preview shows it.
MapXY CornerFromInsertion(double px, double py, int index, double widthMm, double heightMm, double scale,
                          double rotation);

// What "$" texts show.
struct PlaceholderContext {
    std::string Date;  // today's date, already formatted
    LastWorkField Last;
    int XYDecimals = kavro::options::defaults::XYDecimals;
    // The sheet `north` rows up and `east` columns right of the designation.
    std::function<std::string(const std::string& designation, int north, int east)> Neighbour;
    // Line n (from 1) of the project's description.
    std::function<std::string(int n)> DescriptionLine;
};
std::string ExpandPlaceholder(const std::string& text, const PlaceholderContext& c);

// A number with a point and `decimals` decimals.
std::string FixedNumber(double v, int decimals);

}  // namespace kavro::forms
