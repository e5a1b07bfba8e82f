#pragma once
// The state of the map print dialog without its widgets: the scale chosen,
// the page's corner and rotation, the small preview of the map (its extent,
// step and origin, pans) and the page outline on it, placed, dragged and
// moved by pages. The dialog draws what this holds.
#include <array>
#include <optional>
#include <string_view>

#include "map/print/pagegeometry.h"

namespace kavro::print {

// The preview image's size and the part of it the map is fitted into.
inline constexpr int kPreviewWidth = 383, kPreviewHeight = 300;
inline constexpr int kPreviewFitWidth = 360, kPreviewFitHeight = 280;

struct PreviewPixel {
    int Column = 0, Row = 0;
    bool operator==(const PreviewPixel&) const = default;
};
using PageOutline = std::array<PreviewPixel, 4>;  // lower-left, lower-right, upper-right, upper-left

struct PreviewExtent {
    double MinX = 0, MaxX = 0, MinY = 0, MaxY = 0;
};

// A number typed into one of the dialog's edits: the whole text, '.' or ','
// as the decimal separator; nothing for anything else.
std::optional<double> ParseTypedNumber(std::string_view text);

class MapPrintModel {
public:
    // What the dialog starts from: the printer, the map window's scale and
    // view, the map's extent; `corner` the page's lower-left corner, none to
    // centre the page on the view's centre.
    struct Start {
        PrinterMetrics Metrics;
        double MapScale = 500;
        double ViewScale = 500;     // the view's scale denominator, the first typed scale
        double Rotation = 0;        // the view's, radians
        MapPoint ViewCentre;
        std::optional<MapPoint> Corner;
        PreviewExtent Extent;
    };
    explicit MapPrintModel(const Start& s);

    // ------------------------------------------------------------ page
    const PrinterMetrics& Metrics() const { return metrics_; }
    void SetMetrics(const PrinterMetrics& m);  // the outline follows
    PagePlace Place() const { return place_; }
    double MapScale() const { return mapScale_; }
    double TypedScale() const { return typedScale_; }
    bool UsesTypedScale() const { return typed_; }
    double GroundWidth() const { return kavro::print::GroundWidth(metrics_, place_.Scale); }
    double GroundHeight() const { return kavro::print::GroundHeight(metrics_, place_.Scale); }
    // The corners of the page as the outline update last left them.
    const std::array<MapPoint, 4>& PageCorners() const { return corners_; }

    // "Domyślna 1 : ..." and "1 :": the scale chosen, the page keeps its centre.
    void ChooseMapScale();
    void ChooseTypedScale();
    // A scale typed after "1 :" (the lower-left corner stays); not positive: ignored.
    void SetTypedScale(double scale);
    void SetCornerX(double x);
    void SetCornerY(double y);
    void SetCorner(MapPoint c);
    void SetRotationDegrees(double degrees);
    // One page further (1 up, 2 down, 3 left, 4 right).
    void MovePage(int direction);
    // The five vertices of the page's outline as a closed ring.
    std::array<MapPoint, 5> OutlineRing();

    // ------------------------------------------------------------ preview
    const PreviewExtent& Extent() const { return extent_; }
    double PreviewStep() const { return step_; }
    double PreviewTopX() const { return topX_; }
    double PreviewLeftY() const { return leftY_; }
    double PanX() const { return panX_; }
    double PanY() const { return panY_; }
    const PageOutline& Outline() const { return outline_; }
    PreviewPixel PixelOf(MapPoint p) const;

    // The preview of an extent: its step and origin (the pans added); the
    // outline moves off the image and is brought up to date.
    void ShowExtent(const PreviewExtent& e);
    // "Pokaż całość": pans reset, the whole map.
    void WholeMap(const PreviewExtent& mapExtent);
    void ZoomIn();
    void ZoomOut();
    void ZoomToPage();
    // 1 up, 2 down, 3 left, 4 right: a third of the shown extent.
    void Pan(int direction);

    // ------------------------------------------------------------ outline
    void UpdatePageOutline();
    bool PointInPage(int column, int row) const;
    // A press on the preview: inside the outline starts a drag, outside
    // centres the page on the pixel.
    void MouseDown(int column, int row);
    // True when the outline moved.
    bool MouseMove(int column, int row);
    void MouseUp();
    bool Dragging() const { return dragging_; }

private:
    void cornerFromOutline();
    void resetOutline();

    PrinterMetrics metrics_;
    PagePlace place_;
    double mapScale_ = 500, typedScale_ = 500;
    bool typed_ = false;
    bool recentre_ = false;
    PreviewExtent extent_;
    double step_ = 1, topX_ = 0, leftY_ = 0, panX_ = 0, panY_ = 0;
    PageOutline outline_{};
    std::array<MapPoint, 4> corners_{};
    bool dragging_ = false;
    PreviewPixel drag_{};
};

}  // namespace kavro::print
