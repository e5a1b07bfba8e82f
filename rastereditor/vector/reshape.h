#pragma once
// The reshape tool: picks one element, drags its control points and edges,
// walks and nudges vertices, and offers its popup menu's commands.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "rastereditor/drawing/shapes.h"
#include "rastereditor/vector/vectoraction.h"

namespace kavro::rvector {

// One entry of the tool's popup menu; "-" is a separator.
struct ReshapeMenuItem {
    std::string Caption;
    bool Enabled = false;
    std::function<void()> Run;
    std::vector<ReshapeMenuItem> Items;  // a submenu
};

class TSGReshapeElementAction : public TSGVectorAction {
public:
    TSGReshapeElementAction(TSGBaseDrawBox* box, int aperture);
    ~TSGReshapeElementAction() override;

    int ElementIndex = -1;
    int DragIndex = -1;
    bool Dragging = false;
    bool ElementPicked = false;
    TSGPoint DragPoint;
    int Aperture;
    std::unique_ptr<rdraw::TSGPolyLine> Marker;
    TSGPoint GrabPoint;
    bool SegmentDrag = false;
    int SegmentStart = 0, SegmentEnd = 0;
    rdraw::TSGIntegerList SelectedVertices;
    bool MovingCentre = false;
    TSGPoint SavedCentre = rdraw::UnsetPoint();
    // Opens the vertex window for (element index, vertex); the window layer sets it.
    std::function<void(int element, int vertex)> OnEditVertex;

    rdraw::TSGElement* Picked() const;
    // The control point nearest to p within tol, -1 when none; sets Marker.
    int HitControlPoint(const rdraw::TSGElement& e, const TSGPoint& p, double tol);
    // The popup menu as it stands (entries enabled when an element is picked).
    std::vector<ReshapeMenuItem> Menu();

    // Menu commands at the input point.
    void SetTangentKind(std::uint8_t mode);
    void InsertVertex();
    void DeleteVertex();
    void EditVertex();
    void MoveCentreOfRotation();
    void AllToCurve(bool curve);

    void MouseDown(rsurface::Button b, std::uint8_t shift, int x, int y) override;
    void MouseMove(std::uint8_t shift, int x, int y) override;
    void MouseUp(rsurface::Button b, std::uint8_t shift, int x, int y) override;
    void KeyPress(char& key) override;
    void KeyDown(int& key, std::uint8_t shift) override;

protected:
    void PaintFeedback() override;

private:
    void ShowFeedback();
    void HideFeedback();
    void ApplyReshape(bool apply);
    void AngleSnap();
    void StartDrag(int index);
    int VertexAt(const TSGPoint& p);
    bool IsLine() const;
    // Keeps a closed line's last point on its first.
    void CloseRing(rdraw::TSGElement& e) const;
    void Changed();
    std::unique_ptr<rdraw::TSGElement> Reshaped();
    TSGXorSlot feedback_, marker_;
    bool savedHighlight_ = true;
};

void ReshapeElement(TSGBaseDrawBox& box);

}  // namespace kavro::rvector
