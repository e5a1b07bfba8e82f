#pragma once
// The constructed vertices of a drawn object: the next point at a length
// straight on, to the right or to the left of the last side; the corner
// that closes an object where the perpendiculars at its last and first
// vertex meet; and the corner given by two side lengths (fronts) over the
// base from the first to the last vertex. X north, Y east.
#include <cstdint>
#include <functional>
#include <string>

#include "map/render/trysuj.h"
#include "settings/optiondefaults.h"

namespace kavro::mapwindow {

// What the next-point dialog "Kolejny punkt" exchanges with the window.
struct NextPointRecord {
    double Length = 0;        // must not be 0
    double Start = 0;         // cumulative value at the last vertex
    bool Cumulative = false;  // the side is Length - Start
    std::uint8_t Direction = 0;  // 0 straight on, 1 right, 2 left
    double Angle = 90;        // degrees, when not a right angle
    bool RightAngle = true;
    std::string Number;       // of the new point (15 characters); empty: none
    std::string Code;         // (5 characters)
};

// What the dialog "Zakończ do czołówek" exchanges.
struct FrontsRecord {
    double First = 0, Second = 0, Base = 0;
    double FirstX = 0, FirstY = 0, LastX = 0, LastY = 0;
    bool Side = true;
};

// The next vertex after the side from `beforeLast` to `last`; false when the
// direction has no length.
bool NextPointPosition(const NextPointRecord& record, MapPoint beforeLast, MapPoint last, MapPoint& out);

// The corner where the perpendicular to the last side at the last vertex
// meets the perpendicular to the first side at the first vertex; false
// when the two sides are parallel.
bool PerpendicularCorner(MapPoint first, MapPoint second, MapPoint beforeLast, MapPoint last, MapPoint& out);

// Why the fronts make no triangle with the base (the dialog's message);
// empty when they do.
std::string FrontsRefusal(double first, double second, double base);
// The corner at `second` from the first vertex and `first` from the last
// one, on the side the record chooses; false when the fronts make no
// triangle with the base.
bool FrontsCorner(const FrontsRecord& record, MapPoint& out);

}  // namespace kavro::mapwindow

namespace kavro::edits {
struct DrawnVertex;
}

namespace kavro::mapwindow {

class MapController;
using VertexRecord = kavro::edits::DrawnVertex;

// The drawing popup's constructions over one map window: the next point,
// the perpendicular closing and the closing to fronts of the pending
// closed or open object.
class FrontsCommands {
public:
    explicit FrontsCommands(MapController& map);
    FrontsCommands(const FrontsCommands&) = delete;
    FrontsCommands& operator=(const FrontsCommands&) = delete;

    // Kept between uses.
    NextPointRecord NextPoint;
    FrontsRecord Fronts;
    // The modal dialogs "Kolejny punkt" and "Zakończ do czołówek": true
    // when confirmed (the record then holds the values). Unset: nothing
    // is constructed.
    std::function<bool(NextPointRecord&)> ShowNextPointDialog;
    std::function<bool(FrontsRecord&)> ShowCloseToFrontsDialog;
    // What the fronts dialog shows and computes with: the decimals of its
    // fields and a typed length reduced to the projection plane at a map
    // point (null: none).
    int Decimals = kavro::options::defaults::XYDecimals;
    std::function<double(double x, double y, double length)> ReduceToPlane;

    // When the popup offers "nastepny punkt", "zakończ prostopadle" and
    // "zakończ do czołówek".
    bool NextPointOffered() const;
    bool PerpendicularOffered() const;
    bool FrontsOffered() const;

    // "prosto", "w prawo", "w lewo" (0, 1, 2): the dialog, then the vertex.
    void NextPointCommand(int direction);
    // The vertex of the record for the pending input's letter ('z' or 'o');
    // true when the input changed.
    bool AddNextPoint(char letter);
    // "zakończ prostopadle".
    void FinishPerpendicularCommand();
    void FinishPerpendicular(char letter);
    // "zakończ do czołówek": the record filled, the dialog, the closing.
    void CloseToFrontsCommand();
    void CloseToFronts();

private:
    char letterOfTool() const;
    // The closing corner at (x, y): numbered automatically when some vertex
    // is no point, else offered in the new-point dialog (Refused: cancelled,
    // `corner` then holds the bare position).
    enum class Corner { Point, Numbered, Refused };
    Corner cornerVertex(double x, double y, VertexRecord& corner);
    void numberCorner(VertexRecord& corner);

    MapController& map_;
};

}  // namespace kavro::mapwindow
