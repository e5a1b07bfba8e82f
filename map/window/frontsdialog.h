#pragma once
// The logic of the dialogs "Kolejny punkt" and "Zakończ do czołówek"
// without their widgets: the fields as the dialog opens, and OK.
#include <functional>
#include <string>

#include "map/control/fronts.h"

namespace kavro::mapwindow {

// A typed length or angle (a comma reads as the decimal point); false when
// the text is no finite number.
bool ReadDialogNumber(const std::string& text, double& out);
// A value as the dialogs show it (shortest form, "." as the point).
std::string DialogNumberText(double v);

class NextPointForm {
public:
    // Start proposes the record's previous length, the length is 0, the
    // number empty; the rest as the record holds it.
    explicit NextPointForm(NextPointRecord& record);
    std::string Length, Start, Angle, Number, Code;
    bool Cumulative = false, RightAngle = true;
    int Direction = 0;
    // OK: false (the length field to be focused) while the length reads as
    // 0 or not at all; else the record takes the values.
    bool Accept();

private:
    NextPointRecord& record_;
};

// The corner at `dA` from `a` and `dB` from `b` on the left of the
// direction from `a` to `b` (X north, Y east); false when the lengths
// make no triangle with the base.
bool CornerLeftOf(MapPoint a, double dA, MapPoint b, double dB, MapPoint& out);

// Where a preview of `width` x `height` pixels draws the base's two ends and
// the corner (columns grow east, rows south); Empty when there is no corner.
struct FrontsPreview {
    bool Empty = true;
    int FirstCol = 0, FirstRow = 0, LastCol = 0, LastRow = 0, CornerCol = 0, CornerRow = 0;
};
FrontsPreview PreviewOf(const FrontsRecord& record, MapPoint corner, int width, int height);

// The dialog "Zakończ do czołówek": two fronts, a preview of the corner on
// each side of the base from the first vertex (point 1) to the last one
// (point 2), and an OK under each preview that picks its corner.
class FrontsForm {
public:
    // A typed length to the plane at (x, y); null: no reduction.
    using Reduction = std::function<double(double x, double y, double length)>;
    FrontsForm(FrontsRecord& record, int decimals = 2, Reduction reduce = {});
    std::string First, Second;
    // The corners of the left (0) and right (1) preview; X 1e20: none. Both
    // start empty until a field changes.
    MapPoint Corners[2];
    // A field changed: both corners again, from the fronts reduced to the plane.
    void Compute();
    // The OK under preview `solution` (0 left, 1 right): false with the
    // refusal shown (Focus the field to correct) when the typed fronts make
    // no triangle with the base; else the record takes the fronts and the side.
    bool Accept(int solution);
    enum class Field { None, First, Second } Focus = Field::None;
    const FrontsRecord& Record() const { return record_; }

private:
    FrontsRecord& record_;
    Reduction reduce_;
};

}  // namespace kavro::mapwindow
