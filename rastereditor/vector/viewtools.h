#pragma once
// Tools that change the view or name the element clicked, leaving the
// drawing alone: zoom to a window, scroll by hand, pick an element.
#include <functional>
#include <memory>
#include <string>

#include "rastereditor/drawing/shapes.h"
#include "rastereditor/vector/vectoraction.h"

namespace kavro::rvector {

class TSGZoomWindowAction : public TSGVectorAction {
public:
    explicit TSGZoomWindowAction(TSGBaseDrawBox* box);
    std::unique_ptr<rdraw::TSGRectangle> Dragged;
    // Dragged widened to the view's proportions: what will be visible.
    std::unique_ptr<rdraw::TSGRectangle> Shown;
    std::unique_ptr<rdraw::TSGPolyLine> Guide;
    int PointCount = 0;
    int StartPixelX = 0, StartPixelY = 0;
    bool Zooming = false;
    // The guide edges drawn with the last feedback.
    int GuideEdges() const { return guides_; }
    void SetPoint(const TSGPoint& p);

    void MouseDown(rsurface::Button b, std::uint8_t shift, int x, int y) override;
    void MouseMove(std::uint8_t shift, int x, int y) override;
    void MouseUp(rsurface::Button b, std::uint8_t shift, int x, int y) override;
    void KeyPress(char& key) override;

protected:
    void PaintFeedback() override;

private:
    void DrawFeedback();
    void Zoom();
    TSGXorSlot feedback_;
    int guides_ = 0;
};

// The host's side of a hand scroll: the picture shifted by (dx, dy) device
// pixels while dragging.
struct HandScrollView {
    std::function<void(int dx, int dy)> ShiftPicture;
};

class TSGHandScrollAction : public TSGVectorAction {
public:
    // dpi: the screen's pixels per inch.
    TSGHandScrollAction(TSGBaseDrawBox* box, int dpi = 96);
    int StartPixelX = 0, StartPixelY = 0, LastPixelX = 0, LastPixelY = 0;
    bool Dragging = false;
    int Dpi;
    HandScrollView View;
    // Pointer steps the drag has followed.
    int Steps = 0;

    void MouseDown(rsurface::Button b, std::uint8_t shift, int x, int y) override;
    void MouseMove(std::uint8_t shift, int x, int y) override;
    void MouseUp(rsurface::Button b, std::uint8_t shift, int x, int y) override;
    void KeyPress(char& key) override;
};

// Reports the element under each press to OnElementClick, tagged with ActionID.
using TSGElementClickEvent = std::function<void(TSGBaseDrawBox* sender, rsurface::Button b, std::uint8_t shift, int x,
                                                int y, const std::string& actionID, rdraw::TSGElement* element,
                                                int recno)>;

class TSGElementClickAction : public TSGVectorAction {
public:
    TSGElementClickAction(TSGBaseDrawBox* box, TSGElementClickEvent onClick);
    int LastIndex = 0;
    TSGElementClickEvent OnElementClick;

    void MouseDown(rsurface::Button b, std::uint8_t shift, int x, int y) override;
    void KeyPress(char& key) override;
};

void StartZoomWindow(TSGBaseDrawBox& box);
void StartHandScroll(TSGBaseDrawBox& box, int dpi = 96);
void PickElement(TSGBaseDrawBox& box, const std::string& name, TSGElementClickEvent onClick);

}  // namespace kavro::rvector
