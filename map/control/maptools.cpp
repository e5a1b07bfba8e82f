#include "map/control/maptools.h"

namespace kavro::mapwindow {

ToolPresentation PresentationOf(int t, int subMode, MapCursor d) {
    using B = ToolButton;
    using P = MapPopup;
    using C = MapCursor;
    switch (t) {
    case 1: return {B::ZoomIn, P::None, C::ZoomIn};
    case 2: return {B::Centre, P::None, C::Centre};
    case 3: return {B::ZoomOut, P::None, C::ZoomOut};
    case 4: return {B::ClosedObject, P::Drawing, d};
    case 5: return {B::Point, P::None, C::PointCross};
    case 6: {
        const bool drawing = (subMode >= 11 && subMode <= 17) || (subMode >= 23 && subMode <= 26) ||
                             subMode == 28 || subMode == 32;
        return {B::Select, P::Select, drawing ? d : C::Arrow};
    }
    case 7: return {B::OpenObject, P::Drawing, d};
    case 8: return {B::Text, P::None, d};
    case 10: return {B::Symbol, P::None, C::Symbol};
    case 14: return {B::Measure, P::None, C::Measure};
    case 15: return {B::Circle, P::Circle, d};
    case 16: return {B::Arc, P::Drawing, d};
    case 17: return {B::SideLabels, P::None, d};
    case 18: return {B::Contours, P::None, C::Arrow};
    case 19: return {B::Contours, P::Drawing, d};
    case 20: return {B::Curve, P::Drawing, d};
    case 23: case 26: case 28: return {B::Select, P::Drawing, d};
    case 27: return {B::Point, P::None, C::PointCross};
    case 29: return {B::Circle, P::Drawing, d};
    case 30: return {B::Masking, P::Drawing, d};
    case 31: return {B::Select, P::Drawing, C::Arrow};
    case 33: return {B::None, P::None, C::Cross};
    default: return {B::None, P::None, C::Arrow};
    }
}

ContourButtonLook ContourButtonFor(int t) {
    if (t == 18)
        return {1, "Warstwice (punkty)|", "Tworzy punty przez które bedą prowadzone wartwice."};
    if (t == 19) return {2, "Warstwice (połączenia)|", "Tworzy warstwice (łączy punkty)."};
    return {0, "Warstwice|", "Tworzy punkty / połączenia warstwic."};
}

}  // namespace kavro::mapwindow
