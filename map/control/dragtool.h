#pragma once
// Drags of the select tool on the highlighted element: a vertex of a line or
// object moved, or a new vertex pulled out of a side, with rubber lines to
// its neighbours while the mouse moves; a corner of a parcel's boundary
// moved, or a new corner pulled out of a segment; a text moved by the way of the mouse. The release writes the change in one
// transaction. A vertex released on empty map moves there (with a point of
// its own); only a release onto one of its neighbours removes it. A tool
// change during a drag cancels it and leaves the element as it was, on its
// layer.
#include <cstdint>
#include <vector>

#include "map/control/maptool.h"
#include "map/render/trysuj.h"

namespace kavro::mapwindow {

class MapController;

class DragInput : public MapTool {
public:
    explicit DragInput(MapController& map);
    DragInput(const DragInput&) = delete;
    DragInput& operator=(const DragInput&) = delete;

    // The drags' moves and releases; a tool change cancels the drag.
    void Move(int tool, const MouseEvent& e, MapPoint at) override;
    void Release(int tool, const MouseEvent& e, MapPoint at) override;
    void Cancel(int tool, int subMode) override;

    // The select tool's press on the highlighted element: true when it
    // grabbed a vertex or a side and a drag began.
    bool StartDrag(const MouseEvent& e, MapPoint at);
    // The free end of the rubber lines follows the mouse.
    void MoveDrag(double x, double y);
    // The release of a vertex drag at (x, y).
    void DropObjectVertex(double x, double y);
    // The release of a boundary drag at (x, y): a parcel's or land use's
    // corner moves onto the point there (a helper point on empty map) with
    // every ring that uses it, or a new corner goes into the held segment
    // for the boundaries of the visible kinds.
    void DropBoundaryPoint(double x, double y);
    // The release of a text drag: the text moves by the way from the press.
    void DropText(double x, double y);
    // Ends a drag without a change (rubber lines taken off).
    void CancelDrag();
    bool Dragging() const { return active_; }

    // What the drag holds: 'p' a vertex, 'l' a side (PartId: the l Id of the
    // vertex that ends it), 'w' a boundary corner (its Id_p), 'c' a boundary
    // segment (its cz Id), 'n' a text (PartId its row, NeighbourA the
    // press), and the fixed ends of the rubber lines.
    char PartKind = 0;
    std::int64_t PartId = 0;
    std::int32_t ObjectId = 0;
    MapPoint NeighbourA, NeighbourB;
    bool HasNeighbourA = false, HasNeighbourB = false;

private:
    void rubber();
    void finish();
    void begin(int dragTool, MapPoint at);
    bool startTextDrag(std::int32_t id, MapPoint at);
    bool startBoundaryDrag(std::int32_t id, MapPoint at);

    MapController& map_;
    bool active_ = false;
    double lastX_ = 0, lastY_ = 0;
};

}  // namespace kavro::mapwindow
