#pragma once
// The tools that put new elements on a draw box: lines, polygons,
// rectangles, ellipses, arcs, pictures and block inserts point by point,
// circles, free-hand sketches, texts and the measuring tool.
#include <functional>
#include <memory>
#include <string>

#include "rastereditor/drawing/shapes.h"
#include "rastereditor/vector/balloon.h"
#include "rastereditor/vector/vectoraction.h"

namespace kavro::rvector {

class TSGAddElementAction : public TSGVectorAction {
public:
    // Takes the element; aspect (0, 0) imposes no ratio on the second point.
    TSGAddElementAction(TSGBaseDrawBox* box, int aspectX, int aspectY, std::unique_ptr<rdraw::TSGElement> element);
    ~TSGAddElementAction() override;
    std::unique_ptr<rdraw::TSGElement> Element;
    int PointIndex = 0;
    int AspectX = 0, AspectY = 0;
    bool KeepAspect = false;
    bool IsBlockInsert = false;

    void MouseDown(rsurface::Button b, std::uint8_t shift, int x, int y) override;
    void MouseMove(std::uint8_t shift, int x, int y) override;
    void KeyPress(char& key) override;

protected:
    void PaintFeedback() override;

private:
    bool Grows() const;
    void SetCurrentPoint(TSGPoint p);
    void Complete();
    void ShowFeedback();
    TSGXorSlot feedback_;
};

class TSGDrawCircleAction : public TSGVectorAction {
public:
    // 0 two points on a diameter, 1 three points on the circle, 2 centre and a point.
    TSGDrawCircleAction(TSGBaseDrawBox* box, std::uint8_t mode);
    TSGPoint Points[3];
    std::unique_ptr<rdraw::TSGEllipse> Circle;
    int PointIndex = 0;
    std::uint8_t CircleMode;
    int LastIndex() const { return CircleMode == 1 ? 2 : 1; }
    // The circle through the points; false (the circle unchanged) when the
    // points that define it coincide or are collinear.
    bool ComputeCircle();

    void MouseDown(rsurface::Button b, std::uint8_t shift, int x, int y) override;
    void MouseMove(std::uint8_t shift, int x, int y) override;
    void KeyPress(char& key) override;

protected:
    void PaintFeedback() override;

private:
    void SetPointAt(TSGPoint q);
    bool valid_ = false;
    TSGXorSlot feedback_;
};

class TSGSketchAction : public TSGVectorAction {
public:
    TSGSketchAction(TSGBaseDrawBox* box, std::unique_ptr<rdraw::TSGPolyLine> line);
    std::unique_ptr<rdraw::TSGPolyLine> Line;
    int PointCount = 0;
    bool Started = false;

    void MouseDown(rsurface::Button b, std::uint8_t shift, int x, int y) override;
    void MouseMove(std::uint8_t shift, int x, int y) override;
    void KeyPress(char& key) override;

protected:
    void PaintFeedback() override;

private:
    void Append(const TSGPoint& p);
    TSGXorSlot feedback_;
};

// "Długość = <length> <unit>\r\nKąt = <angle>": '.' as the decimal point and
// a space between thousands, whatever the locale.
std::string MeasureText(double length, int decimals, const std::string& unit, double angle);
// Digits with a space between thousands and '.' before `decimals` places.
std::string FormatThousands(double v, int decimals);

class TSGMeasuresAction : public TSGVectorAction {
public:
    explicit TSGMeasuresAction(TSGBaseDrawBox* box);
    std::unique_ptr<rdraw::TSGPolyLine> Path;
    int PointCount = 0;
    TSGBalloonControl Balloon;
    // The box's client rectangle and its origin on the screen.
    std::function<BalloonRect()> BoxScreenRect;
    double Length() const;
    double Angle() const;

    void MouseDown(rsurface::Button b, std::uint8_t shift, int x, int y) override;
    void MouseMove(std::uint8_t shift, int x, int y) override;
    void KeyPress(char& key) override;

protected:
    void PaintFeedback() override;

private:
    void SetCurrentPoint(TSGPoint p);
    void UpdateBalloon();
    TSGXorSlot feedback_;
};

// Places the text given by the editor at each click.
class TSGAddTextAction : public TSGVectorAction {
public:
    explicit TSGAddTextAction(TSGBaseDrawBox* box);
    ~TSGAddTextAction() override;
    std::unique_ptr<rdraw::TSGText> Text;
    // The next text to place at p, from the editor window; none, no text waits.
    std::function<std::unique_ptr<rdraw::TSGText>(const TSGPoint&)> PrepareText;
    // The editor window goes with the tool.
    std::function<void()> OnDestroy;
    // The editor window closed: the tool ends.
    void EditorClosed();

    void MouseDown(rsurface::Button b, std::uint8_t shift, int x, int y) override;
    void MouseMove(std::uint8_t shift, int x, int y) override;
    void KeyPress(char& key) override;

protected:
    void PaintFeedback() override;

private:
    void MoveText(const TSGPoint& p);
    TSGXorSlot feedback_;
};

// The box's tool commands: each clears the stack and starts its tool.
void DrawPolyline(TSGBaseDrawBox& box);
void DrawPolygon(TSGBaseDrawBox& box);
void DrawRectangle(TSGBaseDrawBox& box);
void DrawRoundRectangle(TSGBaseDrawBox& box);
void DrawEllipse(TSGBaseDrawBox& box);
void DrawArc(TSGBaseDrawBox& box);
// The preferences' current block at the current block height.
void InsertBlock(TSGBaseDrawBox& box);
void DrawCircle2Points(TSGBaseDrawBox& box);
void DrawCircle3Points(TSGBaseDrawBox& box);
void DrawCircleCenterRadius(TSGBaseDrawBox& box);
void DrawSketch(TSGBaseDrawBox& box);
// A picture keeps the bitmap's proportions.
void InsertPicture(TSGBaseDrawBox& box, const QImage& bitmap);
TSGMeasuresAction* Measure(TSGBaseDrawBox& box);
TSGAddTextAction* DrawText(TSGBaseDrawBox& box);

}  // namespace kavro::rvector
