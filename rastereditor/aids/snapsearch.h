#pragma once
// The object snap search: for the pointer's world position, the point that
// one snap mode offers on the elements under it, or on the element that the
// current tool is placing.
#include <cstdint>
#include <vector>

#include "rastereditor/drawing/elements.h"
#include "rastereditor/drawing/transformer.h"

namespace kavro::raids {

enum TSGOsnapSetting : std::uint8_t {
    osEndPoint,
    osMidPoint,
    osCenter,
    osIntersect,
    osPerpend,
    osTangent,
    osNearest,
    osOrigin,
    osParallel,
    osKeyPoint,
    osBisector,
};
inline constexpr int kSnapModeCount = 11;

// What the search looks at. `construction` is the element the current tool
// is placing (its last point follows the pointer), or null.
struct SnapInput {
    const rdraw::TSGElementList& elements;
    const rdraw::TSGGraphicsTransformer& transformer;
    const rdraw::TSGElement* construction = nullptr;
    rdraw::TSGPoint pointer;
    rdraw::TSGPoint downPoint = rdraw::UnsetPoint();  // the current tool's press, unset before it
    int snapDivisor = 2;
    bool pickInside = true;
};

struct SnapResult {
    bool snapped = false;
    rdraw::TSGPoint point;
    int element = -1;   // -1: the element under construction, or none
    int vertex = -1;    // control point at the snap point, negative when none
    bool onElement = false;
    rdraw::TSGPoint refStart;  // reference segment (perpendicular, parallel; the vertex when one was hit)
    rdraw::TSGPoint refEnd;
};

// Half the aperture in world units along X and Y, the larger, times the
// square root of 2.
double ApertureTolerance(const rdraw::TSGGraphicsTransformer& t, int aperturePixels);

// The topmost visible element hit at p (index, or -1) with its hit code;
// with a list, every hit index from the top down.
int FindElementsAt(const rdraw::TSGElementList& elements, const rdraw::TSGGraphicsTransformer& t,
                   const rdraw::TSGPoint& p, int aperturePixels, bool pickInside, std::vector<int>* list,
                   int& hitCode);

SnapResult FindSnapPoint(const SnapInput& in, int aperturePixels, TSGOsnapSetting mode);

}  // namespace kavro::raids
