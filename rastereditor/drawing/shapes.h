#pragma once
// The shapes: open lines and polygons with arcs and curves, rectangles,
// images, three-point arcs, ellipses and texts.
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

#include "rastereditor/drawing/elements.h"

namespace kavro::rdraw {

// Arcs and curves of lines and polygons, and their flattened draw cache.
struct CurveData {
    std::unique_ptr<TSGIntegerList> Arcs;
    std::unique_ptr<TSGBezierPointList> Curves;
    std::unique_ptr<TSGPointsList> DrawCache;
    bool HasArcs() const { return Arcs && Arcs->Count() > 0; }
    bool HasCurves() const { return Curves && Curves->Count() > 0; }
};

// Points of a cubic Bezier: N + 1 of them (P0 and P3 alone for N < 2).
void FlattenBezier(const TSGPoint& p0, const TSGPoint& c1, const TSGPoint& c2, const TSGPoint& p3, int n,
                   TSGPointsList& out);

template <class Base>
class TSGCurvedElement : public Base {
public:
    TSGCurvedElement(int capacity, bool growable) : Base(capacity, growable) {}
    CurveData C;
    bool HasArcs() const { return C.HasArcs(); }
    bool HasCurves() const { return C.HasCurves(); }
    TSGIntegerList& GetArcs();
    TSGBezierPointList& GetCurves();
    void MakeCurve(int segment);
    void MoveCurveControl(int record, int which, const TSGPoint& q);
    void AllToCurve(bool notify);
    void AllToLinear(bool notify);

    const TSGPointsList& GetDrawPoints() const override { return C.DrawCache ? *C.DrawCache : this->Points; }
    void Draw(const DrawTarget& target, std::uint8_t mode) override;
    TSGPointsList GetControlPoints(const TSGGraphicsTransformer* t) const override;
    std::uint8_t ControlPointKind(int index) const override;
    void PointsChanged(const TSGGraphicsTransformer* t) override;
    void ApplyTransform() override;
    void MoveControlPoint(int index, const TSGPoint& p, const TSGGraphicsTransformer* t) override;
    void LoadFromStream(ByteReader& r) override;
    void SaveToStream(ByteWriter& w) const override;

private:
    static constexpr bool kPolygon = std::is_same_v<Base, TSGClosedElement>;
};

class TSGPolyLine : public TSGCurvedElement<TSGOpenedElement> {
public:
    using TSGCurvedElement::TSGCurvedElement;
    std::uint8_t ElementType() const override { return kTypePolyLine; }
};

class TSGPolygon : public TSGCurvedElement<TSGClosedElement> {
public:
    using TSGCurvedElement::TSGCurvedElement;
    std::uint8_t ElementType() const override { return kTypePolygon; }
};

class TSGRectangle : public TSGClosedElement {
public:
    TSGRectangle(int capacity, bool growable);
    TSGRectangle(const TSGPoint& a, const TSGPoint& b);
    double Roundness = 0;
    double Angle = 0;
    std::uint8_t ElementType() const override { return kTypeRectangle; }
    bool CanRotate() const override { return true; }
    void SetAngle(double a);
    void SetRoundness(double r);
    const TSGPointsList& GetDrawPoints() const override;
    void Draw(const DrawTarget& target, std::uint8_t mode) override;
    TSGPointsList GetControlPoints(const TSGGraphicsTransformer* t) const override;
    std::uint8_t ControlPointKind(int index) const override { return index == 8 ? 2 : index == 9 ? 3 : 1; }
    void PointsChanged(const TSGGraphicsTransformer* t) override;
    void ApplyTransform() override;
    void MoveControlPoint(int index, const TSGPoint& p, const TSGGraphicsTransformer* t) override;
    TSGPoint GetCentre() const override;
    void LoadFromStream(ByteReader& r) override;
    void SaveToStream(ByteWriter& w) const override;

protected:
    void BuildOutline(TSGPointsList& out, double roundness) const;
    std::unique_ptr<TSGPointsList> Outline;
};

class TSGImage : public TSGRectangle {
public:
    TSGImage(int capacity, bool growable);
    SGBitmap Bitmap;
    std::uint8_t Transparency = 0;
    std::uint8_t ImageFlag = 0;
    std::uint8_t ElementType() const override { return kTypeImage; }
    void Draw(const DrawTarget& target, std::uint8_t mode) override;
    void LoadFromStream(ByteReader& r) override;
    void SaveToStream(ByteWriter& w) const override;
};

class TSGArc : public TSGClosedElement {
public:
    TSGArc(int capacity, bool growable);
    TSGArc(const TSGPoint& start, const TSGPoint& middle, const TSGPoint& end);
    std::uint8_t ArcStyle = 0;  // 0 open, 1 pie, 2 chord
    double CentreX = 0, CentreY = 0, Radius = 0;
    std::uint16_t Segments = 20;
    TSGPointsList ArcPoints;

    std::uint8_t ElementType() const override { return kTypeArc; }
    // An open arc is open; pie and chord are closed figures.
    bool IsClosed() const override { return ArcStyle != 0; }
    void SetSegments(int n);
    bool IsCollinear() const;
    void ComputeCircle();
    // The arc's points with n segments (n below 3 counts as 3).
    void BuildArcPoints(TSGPointsList& out, int n) const;
    const TSGPointsList& GetDrawPoints() const override { return ArcPoints; }
    TSGPoint GetCentre() const override;
    void Draw(const DrawTarget& target, std::uint8_t mode) override;
    TSGPointsList GetControlPoints(const TSGGraphicsTransformer* t) const override;
    void PointsChanged(const TSGGraphicsTransformer* t) override;
    void MoveControlPoint(int index, const TSGPoint& p, const TSGGraphicsTransformer* t) override;
    void LoadFromStream(ByteReader& r) override;
    void SaveToStream(ByteWriter& w) const override;
};

class TSGEllipse : public TSGClosedElement {
public:
    TSGEllipse(int capacity, bool growable);
    TSGEllipse(const TSGPoint& a, const TSGPoint& b);
    double Angle = 0;
    std::int32_t Segments = 80;
    TSGPointsList EllipsePoints;

    std::uint8_t ElementType() const override { return kTypeEllipse; }
    void SetSegments(int n);
    void SetAngle(double a);
    void BuildEllipsePoints(TSGPointsList& out, int n) const;
    const TSGPointsList& GetDrawPoints() const override { return EllipsePoints; }
    void Draw(const DrawTarget& target, std::uint8_t mode) override;
    TSGPointsList GetControlPoints(const TSGGraphicsTransformer* t) const override;
    std::uint8_t ControlPointKind(int index) const override { return index == 8 ? 2 : index == 9 ? 3 : 1; }
    void PointsChanged(const TSGGraphicsTransformer* t) override;
    void ApplyTransform() override;
    void MoveControlPoint(int index, const TSGPoint& p, const TSGGraphicsTransformer* t) override;
    void LoadFromStream(ByteReader& r) override;
    void SaveToStream(ByteWriter& w) const override;
};

class TSGText : public TSGClosedElement {
public:
    TSGText(int capacity, bool growable);
    TSGText(const TSGPoint& insertion, double fontSize, double height, double width, const std::string& text);
    double Angle = 0;
    double Width = 0;
    double Height = 0;

    std::uint8_t ElementType() const override { return kTypeText; }
    void SetWidth(double w);
    void SetHeight(double h);
    void UpdateFromPoints(const TSGGraphicsTransformer* t) override;
    void Draw(const DrawTarget& target, std::uint8_t mode) override;
    TSGPointsList GetControlPoints(const TSGGraphicsTransformer* t) const override;
    std::uint8_t ControlPointKind(int index) const override { return index == 8 ? 2 : index == 9 ? 3 : 1; }
    void PointsChanged(const TSGGraphicsTransformer* t) override;
    void ApplyTransform() override;
    void MoveControlPoint(int index, const TSGPoint& p, const TSGGraphicsTransformer* t) override;
    void LoadFromStream(ByteReader& r) override;
    void SaveToStream(ByteWriter& w) const override;

private:
    void BuildBox();
};

// Moves the rectangle ring w0..w3 as dragging control point k (0..7) of a
// rectangle does.
void MoveRectangleHandle(TSGPoint w[4], int k, const TSGPoint& q);

}  // namespace kavro::rdraw
