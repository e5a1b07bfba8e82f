#pragma once
// The raster box's tools: pencil, figures, the selection tool and the
// three view tools.
#include <QPoint>
#include <QRect>
#include <vector>

#include "platform/gdi/canvas.h"
#include "rastereditor/surface/rasterbox.h"

namespace kavro::rsurface {

// A tool that shows what it is doing over the picture: bands, frames and
// figures drawn with a not-XOR pen onto the view (device pixels).
class TRasterFeedback {
public:
    virtual ~TRasterFeedback() = default;
    virtual void DrawFeedback(gdi::Canvas& canvas) const = 0;
    // Feedback drawn on the view's pixels themselves (text outlines).
    virtual void DrawFeedbackImage(QImage& /*view*/) const {}
    // Raster pixels the floating selection is shown moved by while dragged.
    virtual QPoint SelectionOffset() const { return {}; }
};

// The platform's sizing cursors, as BoxCursor values beside the library's 1 .. 15.
enum StandardCursor : int { crSizeNWSE = -1, crSizeNS = -2, crSizeNESW = -3, crSizeWE = -4, crSizeAll = -5 };

class TFreeHandAction : public TSGBaseAction {
public:
    explicit TFreeHandAction(TSGDrawBox* box) : TSGBaseAction(box), box_(box) { Cursor = 3; }
    bool Drawing = false;
    QPoint LastPixel, CurrentPixel;
    void MouseDown(Button, std::uint8_t, int x, int y) override;
    void MouseMove(std::uint8_t, int x, int y) override;
    void MouseUp(Button, std::uint8_t, int, int) override;
    void KeyPress(char& key) override;

private:
    TSGDrawBox* box_;
};

// One undo step a press; sprays again while dragging once the brush's interval passed.
class TAirSprayAction : public TSGBaseAction {
public:
    explicit TAirSprayAction(TSGDrawBox* box) : TSGBaseAction(box), box_(box) { Cursor = 4; }
    bool Spraying = false;
    void MouseDown(Button, std::uint8_t, int x, int y) override;
    void MouseMove(std::uint8_t, int x, int y) override;
    void MouseUp(Button, std::uint8_t, int, int) override { Spraying = false; }
    void KeyPress(char& key) override;

private:
    TSGDrawBox* box_;
};

// Left button: the pen colour from the pixel under the pointer; right: the brush colour.
class TPickColorAction : public TSGBaseAction {
public:
    explicit TPickColorAction(TSGDrawBox* box) : TSGBaseAction(box), box_(box) { Cursor = 8; }
    bool Active = false;
    bool ToPen = true;
    void MouseDown(Button b, std::uint8_t, int x, int y) override;
    void MouseMove(std::uint8_t, int x, int y) override;
    void MouseUp(Button, std::uint8_t, int, int) override { Active = false; }
    void KeyPress(char& key) override;

private:
    bool Pick(int x, int y);
    TSGDrawBox* box_;
};

// Stamps a bitmap centred on every pixel the pointer passes with the button down.
class TDrawBitmapAction : public TSGBaseAction, public TRasterFeedback {
public:
    // After a move: the stamp shown centred on EndPixel, as it would land.
    bool PreviewShown = false;
    void DrawFeedback(gdi::Canvas&) const override {}
    void DrawFeedbackImage(QImage& view) const override;
    TDrawBitmapAction(TSGDrawBox* box, QImage stamp, bool transparent, int blendMode, std::uint8_t transparency)
        : TSGBaseAction(box), Stamp(std::move(stamp)), Transparent(transparent), BlendMode(blendMode),
          Transparency(transparency), box_(box) {}
    QImage Stamp;
    bool Transparent;
    int BlendMode;
    std::uint8_t Transparency;
    QPoint StartPixel, EndPixel;
    QPoint LastStamped{2147483647, 2147483647};
    int Stamps = 0;  // stamps put down
    void MouseDown(Button, std::uint8_t, int x, int y) override;
    void MouseMove(std::uint8_t shift, int x, int y) override;
    void KeyPress(char& key) override;

private:
    void StampLine();
    void StampAt(QPoint p);
    TSGDrawBox* box_;
};

class TDrawShapeAction : public TSGBaseAction, public TRasterFeedback {
public:
    void DrawFeedback(gdi::Canvas& canvas) const override;
    TDrawShapeAction(TSGDrawBox* box, std::uint8_t kind);
    std::uint8_t Kind;  // 0 line, 1 rectangle, 2 ellipse, 3 rounded rectangle
    bool Active = false;
    QPoint StartPixel, EndPixel;
    void MouseDown(Button, std::uint8_t, int x, int y) override;
    void MouseMove(std::uint8_t shift, int x, int y) override;
    void MouseUp(Button, std::uint8_t, int, int) override;
    void KeyPress(char& key) override;
    // EndPixel held to a horizontal or vertical line, or a square.
    static QPoint Constrain(std::uint8_t kind, QPoint start, QPoint end);
    // The closed outline of the rounded rectangle over the pixels a .. b
    // with corners of the given radius, in raster pixels.
    static std::vector<QPoint> RoundRectPoints(QPoint a, QPoint b, int roundness);

private:
    void DrawFinal();
    TSGDrawBox* box_;
};

// Clicked points with a floating last one; Enter draws, Esc takes a point back.
class TDrawPolyAction : public TSGBaseAction, public TRasterFeedback {
public:
    void DrawFeedback(gdi::Canvas& canvas) const override;
    TDrawPolyAction(TSGDrawBox* box, bool closed) : TSGBaseAction(box), Closed(closed), box_(box) { Cursor = 14; }
    std::vector<rdraw::TSGPoint> Points;
    bool Closed;
    int FixedCount = 0;
    void MouseDown(Button b, std::uint8_t, int x, int y) override;
    void MouseMove(std::uint8_t, int x, int y) override;
    void KeyPress(char& key) override;

protected:
    // Enter with enough points; false keeps the tool.
    virtual bool Complete();
    void SetFloating(int x, int y);
    TSGDrawBox* box_;
};

// A polygon clicked point by point becomes the selection; a lasso-mode
// selection tool follows to move it.
class TPolygonSelectionAction : public TDrawPolyAction {
public:
    explicit TPolygonSelectionAction(TSGDrawBox* box) : TDrawPolyAction(box, true) {}
    bool KeepsSelection() const override { return true; }

protected:
    bool Complete() override;
};

class TSelectionAction : public TSGBaseAction, public TRasterFeedback {
public:
    void DrawFeedback(gdi::Canvas& canvas) const override;
    QPoint SelectionOffset() const override;
    // The resize frame in device pixels for the pointer at p.
    QRect ResizeFrame(QPoint p) const;
    TSelectionAction(TSGDrawBox* box, std::uint8_t mode);
    ~TSelectionAction() override;
    std::uint8_t Mode;   // 0 rectangle, 1 lasso
    std::uint8_t State = 0;  // 0 idle, 1 new selection, 2 moving, 3 resizing
    std::uint8_t Handle = 0;
    QPoint PressPoint, BandStart, BandEnd;
    // The handle 1 .. 8 under a device point of a rectangular selection, or 0.
    int HandleAt(int x, int y) const;
    // The cursor for the pointer at a device point with no button down.
    int HoverCursor(int x, int y) const;
    std::vector<rdraw::TSGPoint> Lasso;
    bool KeepsSelection() const override { return true; }
    void MouseDown(Button, std::uint8_t shift, int x, int y) override;
    void MouseMove(std::uint8_t shift, int x, int y) override;
    void MouseUp(Button, std::uint8_t shift, int x, int y) override;
    void KeyPress(char& key) override;

private:
    TSGDrawBox* box_;
};

class TZoomWindowAction : public TSGBaseAction, public TRasterFeedback {
public:
    void DrawFeedback(gdi::Canvas& canvas) const override;
    explicit TZoomWindowAction(TSGDrawBox* box) : TSGBaseAction(box), box_(box) { Cursor = 7; }
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    bool Active = false;
    QPoint PressPoint;
    bool KeepsSelection() const override { return true; }
    void MouseDown(Button, std::uint8_t, int x, int y) override;
    void MouseMove(std::uint8_t, int x, int y) override;
    void MouseUp(Button, std::uint8_t, int, int) override;
    void KeyPress(char& key) override;

private:
    TSGDrawBox* box_;
};

class TScrollingAction : public TSGBaseAction {
public:
    explicit TScrollingAction(TSGDrawBox* box) : TSGBaseAction(box), box_(box) { Cursor = 1; }
    ~TScrollingAction() override;
    QPoint StartPoint, LastPoint;
    bool Active = false;
    bool Moved = false;
    rdraw::TSGRect ScrollWindow;
    bool KeepsSelection() const override { return true; }
    void MouseDown(Button, std::uint8_t, int x, int y) override;
    void MouseMove(std::uint8_t, int x, int y) override;
    void MouseUp(Button, std::uint8_t, int, int) override;
    void KeyPress(char& key) override;

private:
    QPoint Reduced(int x, int y) const;
    TSGDrawBox* box_;
};

class TRealTimeZoomAction : public TSGBaseAction {
public:
    explicit TRealTimeZoomAction(TSGDrawBox* box) : TSGBaseAction(box), box_(box) { Cursor = 7; }
    ~TRealTimeZoomAction() override;
    QPoint PressPoint;
    bool Active = false;
    bool KeepsSelection() const override { return true; }
    void MouseDown(Button, std::uint8_t, int x, int y) override;
    void MouseMove(std::uint8_t, int x, int y) override;
    void MouseUp(Button, std::uint8_t, int x, int y) override;
    void KeyPress(char& key) override;
    // Zoom steps for a drag of dy pixels in a client of height h; negative zooms out.
    static int Steps(int dy, int h);

private:
    void ApplyTo(rdraw::TSGGraphicsTransformer& t, int y) const;
    rdraw::TSGRect savedWindow_;
    double savedCx_ = 0, savedCy_ = 0, savedScale_ = 1;
    TSGDrawBox* box_;
};

}  // namespace kavro::rsurface
