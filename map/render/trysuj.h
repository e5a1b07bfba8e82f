#pragma once
// Trysuj: the map renderer. Knows a canvas, its resolution, the table whose
// map it draws and the view (scale, rotation, mirroring, origin); draws lines
// with pens and line styles, circles, arcs and smooth curves.
//
// Map X points north, map Y east; pixel columns grow to the right and rows
// downward. Scales are denominators (500 means 1:500).
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "map/render/pixelround.h"
#include "map/render/trysujoptions.h"
#include "platform/gdi/canvas.h"

class Ttabele;
class Tczcionka;
struct LineStyleSet;

struct MapPoint {
    double X = 0;
    double Y = 0;
};

struct TextMatrix {
    double a = 0, b = 0, c = 0, d = 0;
};

void MakeTextMatrix(TextMatrix& m, double a, double b, double c, double d);
void MakeMapPoint(MapPoint& p, double x, double y);

// The value truncated toward zero, minus 1 when the value lies below that.
double FloorValue(double v);
// The value rounded to the largest power of ten not above the step (at
// least 1e-10), halves upward: RoundToPixel(0.26, 12.34) = 12.3.
double RoundToPixel(double step, double value);
// Scale class 0..3 of a scale denominator (thresholds 700, 1500, 3000, strict).
std::uint8_t ScaleClassOf(double scale);
// Azimuth of a vector, from X toward Y, 0..2 pi; 0 for the null vector.
double Azimuth(double dX, double dY);

// Paper width of pen width class 0..6 in millimetres; class 255 is the grid
// line, `gridLineWidth` mm.
double PenClassMillimetres(int widthClass, double gridLineWidth);

class Trysuj {
public:
    using Colour = std::int32_t;  // Windows colour value; negative: the layer's colour
    using ProgressHandler = void (*)(void* object, Trysuj& renderer, std::int32_t kind);

    // The table may be null (palettes). The view is usable after SetScale.
    // The options set CoordDecimals, HeightDecimals, AvoidLabelOverlap and
    // the slant of the fonts; the drawing reads the rest from Options.
    Trysuj(kavro::gdi::Canvas* canvas, Ttabele* table, int pixelsPerInchX, int pixelsPerInchY,
           std::uint8_t tag, const TrysujOptions& options);
    ~Trysuj();
    Trysuj(const Trysuj&) = delete;
    Trysuj& operator=(const Trysuj&) = delete;

    // ---------------------------------------------------------------- fields
    TrysujOptions Options;
    kavro::gdi::Canvas* Canvas;
    Ttabele* Table;
    std::unique_ptr<kavro::gdi::Canvas> PointBitmap;
    Colour PointBitmapColour = 0;
    double Scale = 0;
    double Rotation = 0;
    std::int32_t RotationTenths = 0;
    double MetresPerPixelX = 0;
    double MetresPerPixelY = 0;
    double NominalScale = 0;
    std::uint8_t ScaleClass = 0;
    double OriginX = 0, OriginY = 0;
    bool LabelsOn = false;
    Colour LabelColour = 0;
    bool DotForMissingSymbol = true;
    std::uint8_t DotRadius = 0;
    bool SheetFramesOn = false;
    bool SquareGridOn = false;
    bool GridLines = false;
    bool SymbolsAtCurrentScale = false;
    bool TextsAtCurrentScale = false;
    bool GridAtCurrentScale = false;
    bool StylesAtCurrentScale = true;
    bool Monochrome = false;
    bool ThinLines = false;
    bool GridLabels = false;
    bool MaskFills = true;
    bool DotForCodeless = false;
    bool HelperPointsOn = false;
    std::int32_t PixelsPerMetre = 0;
    double PixelsPerMetreX = 0;
    double PixelsPerMetreY = 0;
    std::uint8_t LabelItems = 13;  // bits: number, code, X, Y, H
    std::uint8_t Tag = 0;
    double DashPhase = -1.0;
    bool Cancelled = false;
    bool StartFree = true, EndFree = true;
    ProgressHandler OnProgress = nullptr;
    void* OnProgressObject = nullptr;
    std::int32_t CoordDecimals = 0;
    std::int32_t HeightDecimals = 0;
    bool CurveVertexMarks = false;
    bool AvoidLabelOverlap = false;
    bool SimpleDrawing = false;
    std::unique_ptr<Tczcionka> TextFont;
    std::unique_ptr<Tczcionka> LabelFont;
    bool Mirrored = false;
    bool PrinterLabelSize = false;
    std::uint8_t NumberMode = 0;
    char NumberSeparator = 0;
    std::int32_t NumberCut = 0;
    bool Printing = false;
    Colour BackgroundColour = 0xFFFFFF;
    double PrevVertexX = 1e20, PrevVertexY = 1e20, NextVertexX = 1e20, NextVertexY = 1e20;
    bool JointMode = false;

    // ---------------------------------------------------------------- view
    // A scale of 0 or less is ignored: the view keeps its transform.
    void SetScale(double scale);
    void SetRotation(double radians);
    void SetThinLines(bool on);

    // Inline: every vertex, segment end and point of a drawing asks.
    double ScreenXF(double x, double y) const { return (x - OriginX) * cx_ + (y - OriginY) * cy_; }
    double ScreenYF(double x, double y) const { return (x - OriginX) * rx_ + (y - OriginY) * ry_; }
    std::int32_t ScreenX(double x, double y) const { return kavro::render::RoundPixel(ScreenXF(x, y)); }
    std::int32_t ScreenY(double x, double y) const { return kavro::render::RoundPixel(ScreenYF(x, y)); }
    kavro::gdi::Point MapToPixel(const MapPoint& p) const;
    double MapX(double column, double row) const;
    double MapY(double column, double row) const;
    MapPoint PixelToMap(kavro::gdi::Point p) const;
    double PixelDeltaToX(double dColumn, double dRow) const;
    double PixelDeltaToY(double dColumn, double dRow) const;

    Colour DrawColour(Colour colour) const;
    bool IsBackground(Colour colour) const { return colour == BackgroundColour; }

    // Line-style sets the drawing reads; the loaded ones unless set.
    void SetLineStyleSets(std::span<const LineStyleSet> sets);

    // ---------------------------------------------------------------- lines
    std::uint8_t PenWidth(std::uint8_t widthClass) const;
    void DrawSegment(Colour colour, std::uint16_t lineType, double x1, double y1, double x2, double y2,
                     const kavro::gdi::Rect& clip);
    void DrawStyledSegment(std::uint8_t style, std::uint8_t set, std::int32_t x1, std::int32_t y1,
                           std::int32_t x2, std::int32_t y2, double& phase);
    void DrawLine(double x1, double y1, double x2, double y2);
    void MarkPoint(double x, double y);
    void MarkPointLarge(double x, double y);

    // ---------------------------------------------------------------- circles and curves
    void DrawEllipse(Colour colour, std::uint16_t lineType, const kavro::gdi::Rect& clip, double x1, double y1,
                     double x2, double y2);
    void DrawArc(Colour colour, std::uint16_t lineType, const kavro::gdi::Rect& clip, double startX,
                 double startY, double endX, double endY, double throughX, double throughY);
    void DrawCircle3(Colour colour, std::uint16_t lineType, const kavro::gdi::Rect& clip, double x1, double y1,
                     double x2, double y2, double x3, double y3);
    // Smooth curve through the first `count` points (at most points.size()).
    void DrawCurve(std::span<const kavro::gdi::Point> points, std::int32_t count, bool closed,
                   std::uint16_t lineType, Colour colour);
    void ArcClipped(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::int32_t x3,
                    std::int32_t y3, std::int32_t x4, std::int32_t y4);
    void EllipseClipped(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);

    // ---------------------------------------------------------------- fills, hatches, masks, grids, frames, title box
    // What decides the fill of a closed element: its own pattern (o.wzor) and
    // fill colour (o.wzor_kolor, used as stored; HasPatternColour false when o
    // lacks the column), its line type (Typ_l) and its layer's pattern (opis
    // wzor, low byte), colour (already through DrawColour) and kind.
    struct ElementFill {
        std::int32_t Pattern = 0;
        Colour PatternColour = 0;
        bool HasPatternColour = true;
        std::int32_t LineType = 0;
        std::int32_t LayerPattern = 0;
        Colour LayerColour = 0;
        bool BuildingLayer = false;
    };
    // The hatch spacing factor (option wsp_wypel); -1 leaves hatches to the
    // canvas's own hatch brushes.
    double HatchFactor() const;
    // Hatch line spacing in pixels at this renderer's resolution.
    std::int32_t HatchSpacing() const;
    // Fills the polygon of the first `count` points (even-odd): styles 2..7
    // with hatch lines `width` pixels wide (at most 50), aligned to the device
    // origin and clipped to the polygon and to the clip region the canvas
    // already has, which is kept; other styles with a brush of that style
    // (solid for 0). Leaves the pen width 1.
    void FillPolygon(kavro::gdi::Canvas& canvas, std::span<const kavro::gdi::Point> points, int width,
                     int style, Colour colour, std::int32_t count);
    // The fill rule of a closed element of an ordinary layer, `pixels` its
    // vertices on the canvas. True when it asks for the mask pass. Leaves the
    // brush clear in the background colour and the pen solid, for the outline.
    bool FillClosedElement(std::span<const kavro::gdi::Point> pixels, const ElementFill& fill);
    // The fill rule of a parcel or land-use element: only patterns 1..8 fill.
    void FillAreaElement(std::span<const kavro::gdi::Point> pixels, std::int32_t pattern, Colour colour);
    // Whether an o row is a mask (letter z or Z, Typ_l 119, wzor 8), and the
    // filter on o that selects the masks of a layer for the mask pass.
    static bool IsMask(char letter, std::int32_t lineType, std::int32_t pattern);
    static constexpr const char* MaskFilter = "(typ_l=119) and (wzor=8)";
    // One element of the mask pass: its polygon filled with the background colour.
    void FillMask(std::span<const kavro::gdi::Point> pixels);

    // The square grid every 10 cm of paper over a pixel rectangle (lines or
    // crosses), then its labels when GridLabels is set.
    void DrawSquareGrid(const kavro::gdi::Rect& rect);
    // Coordinates of the grid node nearest the lower left corner, and the
    // 1965 sheet designation of its square when a zone is configured.
    void DrawGridLabels(const kavro::gdi::Rect& rect);
    // Frames and designations of the sheets of the nominal scale.
    void DrawSheetGrid(const kavro::gdi::Rect& rect);

    // ---------------------------------------------------------------- point symbols, labels, map texts
    // Rectangles of the labels placed in the current drawing; created by the
    // first label or map text placed through it, dropped by the map pass.
    struct LabelRegisterDeleter {
        void operator()(class Tprzysl_napis* r) const;
    };
    std::unique_ptr<class Tprzysl_napis, LabelRegisterDeleter> LabelRegister;

    // Symbol libraries, one per scale class, that the drawing reads; the
    // loaded ones unless set.
    void SetSymbolLibraries(std::span<const struct SymbolLibrary> libraries);

    // The symbol of a point's code at (x, y), `angle` in degrees, or a dot in
    // its place; true when something was drawn.
    bool DrawSymbol(Colour colour, std::int32_t code, double x, double y, double angle,
                    const kavro::gdi::Rect& clip, bool noDot);
    bool DrawDot(Colour colour, const kavro::gdi::Rect& clip, double x, double y);
    void SetPointColour(Colour colour);
    // The label font for the point labels of a drawing: upright, its height
    // the options' screen (or printer) label size in pixels.
    void SetUpLabelFont();
    // The lines of a point label (number, code, X, Y, H as LabelItems asks)
    // beside the point's pixel.
    void DrawPointLabel(std::string_view number, std::int32_t code, double x, double y, double h,
                        const kavro::gdi::Rect& clip);
    // One label line, or one map text, drawn only where it touches no label
    // placed before in this drawing.
    void PlaceLabelLine(std::int32_t x, std::int32_t y, std::string_view text);
    void PlaceMapText(std::int32_t x, std::int32_t y, std::string_view text, double widthFactor,
                      double heightFactor);

    // One map text row: angle in tenths of a degree counter-clockwise (negative:
    // turns with the view), height w and em width d in millimetres of paper.
    void DrawMapText(std::int32_t angle, std::string_view text, double x, double y, double w, double d,
                     Colour colour, kavro::gdi::PenMode mode, std::string_view fontName, char ownerKind,
                     std::int32_t ownerId);
    // A rich text ("@RTF" font) laid out into its rectangle from the anchor.
    void DrawRtfMapText(std::int32_t angle, std::string_view text, double x, double y, double w, double d,
                        bool inverted);
    // A rich text painted into a rectangle of a bitmap at a zoom in percent.
    void DrawRtfText(std::int32_t x, std::int32_t y, kavro::gdi::Canvas& bitmap, std::string_view text,
                     std::int32_t zoom, std::int32_t height, std::int32_t width);
    // TextFont at a pixel point: on the canvas (with the opaque frame of style
    // 16) or on a bitmap (without it).
    void DrawVectorText(std::int32_t x, std::int32_t y, std::string_view text);
    void DrawTextToBitmap(std::int32_t x, std::int32_t y, kavro::gdi::Canvas& bitmap, std::string_view text);
    // LabelFont at a pixel point; heights 2..11 on an unmirrored view through
    // the canvas's own text.
    void DrawLabelText(std::int32_t x, std::int32_t y, std::string_view text);
    std::int32_t TextWidthPx(std::string_view text) const;
    std::int32_t TextHeightPx(std::string_view text) const;
    std::int32_t LabelTextWidthPx(std::string_view text) const;
    std::int32_t LabelTextHeightPx(std::string_view text) const;
    // TextFont measuring in ground units: height h mm of paper at the map scale.
    void SelectTextFont(std::string_view fontName, double h);
    struct MapBox {
        double Xmin = 0, Xmax = 0, Ymin = 0, Ymax = 0;
    };
    // Moves (x, y) to where a text of the placement (0..6) starts and returns
    // the square that holds the text at any angle around it.
    MapBox TextCorners(std::int32_t angle, std::string_view text, int placement, double& x, double& y) const;
    MapBox TextBox(std::string_view text, double& x, double& y, double lineFactor) const;

    // ---------------------------------------------------------------- whole-map pass
    // Draws everything of the table's map that falls into the pixel
    // rectangle `rect` of the canvas (also the clip of every primitive):
    // background and rasters; areas and lines of the visible layers from the
    // highest Kolej to 1; then points, texts and upright symbols in the same
    // layer order; masks; the square grid and the sheet frames. Reports
    // progress (kind 0) before each layer and element and stops once
    // Cancelled is set. Reads the map through cursors of its own, so the
    // table's cursors keep their index, range and current row. Nothing
    // without a canvas or a table with a map. Table layer errors reach the
    // caller after the renderer's state is put back. Labels avoid each other
    // as AvoidLabelOverlap says; a wait cursor is the caller's to show.
    void DrawMap(const kavro::gdi::Rect& rect);
    // The mask pass of the running drawing: masking elements of the visible
    // layers filled with the background colour again. Nothing outside DrawMap.
    void DrawMasks();

    // ---------------------------------------------------------------- background and rasters
    // Fills the pixel rectangle with BackgroundColour and draws into it, in
    // chain order, every raster of the table that is visible, georeferenced,
    // whose file exists and whose layer (if any) is shown; layers marked
    // "print" are left out of printouts. When Printing with a raster print
    // method r > 0 the rasters go through a buffer at 1/r of the resolution.
    void DrawBackground(const kavro::gdi::Rect& rect);
    // The rasters' progress: reports kind 1 to OnProgress; true (stop) once
    // Cancelled is set.
    bool RasterProgress(std::int32_t permille);
    // Rasters of the last DrawBackground that could not be drawn (a damaged
    // or unreadable file), each "<file>: <reason>".
    std::vector<std::string> RasterFaults;

private:
    struct Walk;
    std::span<const LineStyleSet> sets() const;
    void markPoint(double x, double y, int r);
    void setUpPen(Colour colour, std::uint16_t lineType, std::uint8_t& style, const LineStyleSet*& set);
    void walkRuns(const LineStyleSet& set, int style, double k, double cx, double cy, double radius,
                  double t0, double tEnd, const kavro::gdi::Rect& box, const kavro::gdi::Rect& clip);
    void clippedCurve(double x1, double y1, double x2, double y2, bool whole, double xs, double ys, double xe,
                      double ye);
    // The segments between consecutive pixels (and back to the first when
    // closed) drawn as DrawSegment draws each, in one call to the canvas; only
    // for a solid line type whose pixels all lie within the clip, on a canvas
    // that does not record. False, with nothing drawn, for any other.
    bool drawSolidChain(Colour colour, std::uint16_t lineType, std::span<const kavro::gdi::Point> pixels,
                        bool closed, const kavro::gdi::Rect& clip);

    double cx_ = 0, rx_ = 0, cy_ = 0, ry_ = 0;     // forward: column-from-X, row-from-X, column-from-Y, row-from-Y
    double xc_ = 0, yc_ = 0, xr_ = 0, yr_ = 0;     // inverse: X-from-column, Y-from-column, X-from-row, Y-from-row
    std::int32_t prevPixelX_ = 0, prevPixelY_ = 0, nextPixelX_ = 0, nextPixelY_ = 0;
    bool prevValid_ = false, nextValid_ = false;
    const LineStyleSet* setsData_ = nullptr;
    std::size_t setsSize_ = 0;
    bool setsGiven_ = false;
    std::uint8_t penWidthOf(std::uint8_t widthClass, double factor) const;
    struct PenWidthKept {
        std::int32_t PixelsPerMetre = 0;
        double Factor = 0;
        std::uint8_t Width = 0;  // 0: none kept
    };
    mutable PenWidthKept penWidths_[7];
    std::vector<kavro::gdi::Point> batchPoints_;
    std::vector<int> batchCounts_;
    std::vector<kavro::gdi::Point> chainPoints_;
    std::vector<int> chainCounts_;

    // ---------------------------------------------------------------- point symbols, labels, map texts
    const struct SymbolLibrary& symbolLibrary() const;
    const SymbolLibrary* symbolLibs_ = nullptr;
    std::size_t symbolLibCount_ = 0;
    bool symbolLibsGiven_ = false;
    // ---------------------------------------------------------------- whole-map pass
    struct MapPass;
    MapPass* mapPass_ = nullptr;  // the running drawing
    // What a drawing of the map found in the indexes, for the next one.
    struct DrawnLists;
    struct DrawnListsDeleter {
        void operator()(DrawnLists* l) const;
    };
    std::unique_ptr<DrawnLists, DrawnListsDeleter> drawnLists_;
};
