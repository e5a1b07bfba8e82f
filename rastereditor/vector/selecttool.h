#pragma once
// The default tool of a draw box: selects elements by click and band, and
// moves, scales and rotates the selection through its frame.
#include <memory>

#include "rastereditor/drawing/shapes.h"
#include "rastereditor/vector/vectoraction.h"

namespace kavro::rvector {

// The union of the selected elements' extents, EmptyExtent() when none.
TSGRect SelectionExtent(const TSGBaseDrawBox& box);
// Appends every element whose extent lies inside rect, from the last down;
// returns whether one was found and the joined extent.
bool SelectInRect(TSGBaseDrawBox& box, const TSGRect& rect, TSGRect& extent);

class TSGDefaultAction : public TSGVectorAction {
public:
    explicit TSGDefaultAction(TSGBaseDrawBox* box);

    bool DefaultCanTransform = true;
    std::uint8_t PickAperture = 4;
    std::uint8_t Mode = 0;  // 0 idle, 1 band, 2 transforming
    std::unique_ptr<rdraw::TSGPolyLine> RubberBand;
    int CornerIndex = 0;
    TSGPoint Corners[2];
    bool ButtonDown = false;
    int DownPixelX = 0, DownPixelY = 0;
    TSGPoint DownWorld, Anchor, MovePoint, OriginCorner;
    std::uint8_t ScaleAxes = 0;  // 0 both, 1 horizontal, 2 vertical
    bool JustSelected = false;
    std::unique_ptr<rdraw::TSGRectangle> Frame;
    std::uint8_t TransformKind = 0;  // 1 move, 2 rotate, 3 scale
    double StartWidth = 0, StartHeight = 0;
    TSGRect StartExtent = rdraw::EmptyExtent();

    bool FrameShown() const { return frame_.Shown(); }
    bool FeedbackShown() const { return feedback_.Shown(); }
    // The matrix the transformation stands at.
    rdraw::TSGMatrix CurrentMatrix() const;
    // Handle of the shown frame nearest to p within tol, -1 when none.
    int HitFrameHandle(const TSGPoint& p, double tol) const;

    void MouseDown(rsurface::Button b, std::uint8_t shift, int x, int y) override;
    void MouseMove(std::uint8_t shift, int x, int y) override;
    void MouseUp(rsurface::Button b, std::uint8_t shift, int x, int y) override;
    void KeyPress(char& key) override;

protected:
    void PaintFeedback() override;

private:
    void SetPoint(TSGPoint p);
    void ShowFrame();
    void HideFrame();
    void ShowFeedback(bool withFrame);
    void HideFeedback(bool apply);
    void DrawOrApplyTransform(bool apply);
    void UpdateFrame();
    void FitFrame(const TSGRect& r);
    void SnapRotation(TSGPoint& p) const;
    void ShowBand();
    int HoverCursor(int handle) const;
    TSGXorSlot band_, frame_, feedback_;
};

}  // namespace kavro::rvector
