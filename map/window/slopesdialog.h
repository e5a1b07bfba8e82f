#pragma once
// The logic of the dialogs "Skarpy" and "Ściana oporowa" without their
// widgets: the outline of the highlighted object, the start and end vertex of
// its top edge, the spacing and pattern chosen, the strokes they give, the
// preview's fit, zoom and pan, and storing the strokes on the editable layer.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/edits/slopes.h"

namespace kavro::mapwindow {

class MapController;

// The preview's map of X (north) and Y (east) to rows and columns.
class HachurePreview {
public:
    void Fit(const std::vector<kavro::edits::PlanePoint>& ring, int width, int height);
    int Column(double y) const;
    int Row(double x) const;
    void ZoomIn();
    void ZoomOut();  // ignored at the smallest scale
    void PanLeft();
    void PanRight();
    void PanUp();
    void PanDown();
    double Scale() const { return k_; }

private:
    double minX_ = 0, maxX_ = 0, minY_ = 0, maxY_ = 0, k_ = 1, rowOffset_ = 0, columnOffset_ = 0;
    int width_ = 0, height_ = 0;
};

class SlopesForm {
public:
    enum class Kind { Slopes, RetainingWall };

    // Checks the editable layer (none, or one of parcels or land use: the
    // message, and Usable() is false) and reads the object's outline (a
    // missing object, one of another kind or fewer than three distinct
    // vertices: no message, not usable). Outlines of any length are taken.
    SlopesForm(MapController& map, std::int32_t objectId, std::int32_t layer, Kind kind);

    bool Usable() const { return usable_; }
    Kind FormKind() const { return kind_; }
    const std::vector<kavro::edits::PlanePoint>& Ring() const { return ring_; }
    int Vertices() const { return kavro::edits::HachureSides(ring_); }
    int Start() const { return start_; }  // 0-based
    int End() const { return end_; }
    // The spin buttons: the next or previous vertex, wrapping round.
    void StartUp();
    void StartDown();
    void EndUp();
    void EndDown();
    void Swap();
    // The spacing as typed ("2,5" is taken as 2.5): one that is no number
    // gives no strokes.
    void SetSpacing(const std::string& text);
    // The default spacing as the box shows it ("2.5").
    std::string SpacingText() const { return defaultSpacing_; }
    void SetPattern(int index);  // 0 ... 3
    void SetSeparateLines(bool on) { separate_ = on; }
    // The top edge's sides (0-based), from the start vertex round to the end.
    std::vector<int> TopEdge() const;
    const std::vector<kavro::edits::HachureStroke>& Strokes() const { return strokes_; }
    int MovedStarts() const { return moved_; }
    // OK: the strokes on the layer and the map redrawn. Without strokes
    // nothing is stored. The new Id_o, -1 for separate lines, or 0.
    std::int32_t Store();

    HachurePreview& Preview() { return preview_; }

private:
    void recompute();

    MapController& map_;
    std::int32_t layer_ = 0;
    Kind kind_;
    bool usable_ = false;
    std::vector<kavro::edits::PlanePoint> ring_;
    int start_ = 0, end_ = 0, pattern_ = 0;
    bool separate_ = false;
    double spacing_ = 0;
    bool spacingValid_ = true;
    std::string defaultSpacing_;
    std::vector<kavro::edits::HachureStroke> strokes_;
    int moved_ = 0;
    HachurePreview preview_;
};

}  // namespace kavro::mapwindow
