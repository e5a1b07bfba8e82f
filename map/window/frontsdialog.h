#pragma once
// The logic of the dialogs "Kolejny punkt" and "Zakończ do czołówek"
// without their widgets: the fields as the dialog opens, and OK.
#include <string>

#include "map/window/fronts.h"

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

class FrontsForm {
public:
    explicit FrontsForm(FrontsRecord& record);
    std::string First, Second;
    bool Side = true;
    // OK: the refusal message shown and false when the fronts make no
    // triangle with the base (or do not read); else the record takes them.
    bool Accept();
    enum class Field { None, First, Second } Focus = Field::None;

private:
    FrontsRecord& record_;
};

}  // namespace kavro::mapwindow
