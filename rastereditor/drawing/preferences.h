/*
 * Declares the settings object with its starting values, which hold until LoadFromIni or a caller
 * changes them, and the number conversions for its text form.
 */
#pragma once
// The settings that shape vector drawing and editing, kept in an INI section.
#include <cstdint>
#include <string>

#include "platform/gdi/canvas.h"
#include "rastereditor/drawing/geometry.h"
#include "rastereditor/drawing/styles.h"

namespace kavro::rdraw {

class TSGPreferences {
public:
    std::int32_t ControlPointsWidth = 8;
    bool SelectPickingInside = true;
    // Intervals per curve, so 50 gives 51 points.
    std::int32_t SegmentCurvePoints = 50;
    // Points per arc with both ends included: 20 points make 19 steps.
    std::int32_t ArcSegs = 20;
    // New ellipses take at least 80, so a setting of 50 acts as 80.
    std::int32_t EllipseSegs = 50;
    TSGPen DefaultPen;
    TSGBrush DefaultBrush;
    TSGFont DefaultFont;
    // When set, this point replaces a figure's own centre among its control points.
    TSGPoint RotationCentre = UnsetPoint();
    // 1 closes an arc through its centre, 2 by its chord; other values leave it open.
    std::uint8_t ArcStyle = 0;
    bool TextAntialias = true;
    std::int32_t MinDrawLimit = 5;
    gdi::Pen SelectionPen{0x0000FF, 1, gdi::PenStyle::Solid, gdi::PenMode::Copy};
    gdi::Brush SelectionBrush = gdi::Brush::solid(0x00FFFF);
    std::int32_t ApertureWidth = 8;
    std::int32_t HitSegment = -3;
    std::int32_t AlphaChannel = 0;
    std::int32_t CurrentBlock = 0;
    std::int32_t CurrentBlockHeight = 40;
    double CurrentBlockHeightReal = 0.5;
    std::int32_t SimplifyPrecision = 4;
    double SimplifyPrecisionReal = 0.2;
    std::int32_t CornerRoundness = 10;
    double CornerRoundnessReal = 0.1;

    void LoadFromIni(const std::string& section, const std::string& fileName);
    void SaveToIni(const std::string& section, const std::string& fileName) const;
};

// The one instance of the program.
TSGPreferences& SGPreferences();

// Settings-file numbers: 16 decimals, '.' as separator, below 1e-10 is 0.
std::string FormatIniFloat(double v);
double ParseIniFloat(const std::string& text);
int ParseIniInteger(const std::string& text);

}  // namespace kavro::rdraw
