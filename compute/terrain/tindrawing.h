#pragma once
// The plan of a triangle model being built, for the drawing window "Rysunek":
// the extents and view (north up, east right), zoom, the picking of edges and
// vertices within 4 pixels, flipping or releasing the picked edge, and new
// breaklines drawn from vertex to vertex. Works on the builder's arrays.
#include <functional>
#include <string>
#include <utility>

#include "compute/terrain/tin.h"

namespace kavro::terrain {

struct ScreenRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
};

class TinDrawing {
public:
    enum class Tool { Select, Line, ZoomIn, ZoomOut };
    enum class Arrow { Left, Up, Right, Down };

    explicit TinDrawing(TinBuilder& model);

    TinBuilder& Model;
    double Xmin = 0, Xmax = 0, Ymin = 0, Ymax = 0;
    double Xc = 0, Yc = 0, Zoom = 1.0;
    bool ShowNumbers = false;
    Tool Current = Tool::Select;
    int PendingStart = -1;  // the start vertex of a connection being drawn
    double FarX = 0, FarY = 0;
    // Breaklines added (the second vertex's number first) and released, for
    // the window's table of fixed connections.
    std::function<void(const std::string& a, const std::string& b)> BreaklineAdded, BreaklineReleased;

    double Scale(const ScreenRect& r) const;
    std::pair<int, int> ToScreen(const ScreenRect& r, double x, double y) const;
    std::pair<double, double> ToModel(const ScreenRect& r, int sx, int sy) const;
    // The nearest edge that is not an outer one, with the foot of the
    // perpendicular strictly inside it, closer than 4 pixels; -1 when none.
    int PickEdge(const ScreenRect& r, int sx, int sy) const;
    // The nearest vertex closer than 4 pixels; -1 when none.
    int PickVertex(const ScreenRect& r, int sx, int sy) const;
    // A left click with the current tool; true when the drawing changed.
    bool Click(const ScreenRect& r, int sx, int sy);
    void SetTool(Tool t);
    void Key(Arrow a);
    void ShowAll();
    // "Odśwież model": one more flip pass.
    void Refresh();

private:
    std::string number(int v) const;
};

}  // namespace kavro::terrain
