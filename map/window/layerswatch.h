#pragma once
// The colour and fill of a layer's sample in the layer lists (the layer
// manager and the legend).

#include <QBrush>
#include <QColor>

#include <cstdint>

#include "platform/gdi/canvas.h"

namespace kavro::mapwindow {

inline QColor LayerColour(std::int32_t colour) {
    return QColor::fromRgb(kavro::gdi::toQRgb(static_cast<kavro::gdi::Colour>(colour)));
}

// A fill pattern code: 1 solid, 2 to 7 the hatches, anything else none.
inline Qt::BrushStyle LayerFillBrushStyle(std::int32_t pattern) {
    switch (pattern) {
    case 1: return Qt::SolidPattern;
    case 2: return Qt::HorPattern;
    case 3: return Qt::VerPattern;
    case 4: return Qt::FDiagPattern;
    case 5: return Qt::BDiagPattern;
    case 6: return Qt::CrossPattern;
    case 7: return Qt::DiagCrossPattern;
    default: return Qt::NoBrush;
    }
}

}  // namespace kavro::mapwindow
