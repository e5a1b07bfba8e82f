#pragma once
// "Edycja" and "Kopia" on a highlighted point: the point dialog, then the
// point written back (a number another point has needs a yes) or a second
// record of the point with another code. Widget-free: the dialog is a hook.
#include <functional>

#include "core/edits/pointchange.h"
#include "map/control/mapcontroller.h"

namespace kavro::mapwindow {

// Mode 0: "Zmiana kodu punktu", 1: "Tworzenie kopi punktu". Changes the
// values and returns true only when confirmed.
using PointDialogRunner = std::function<bool(kavro::edits::PointValues& values, int mode)>;

class PointEditCommands {
public:
    explicit PointEditCommands(MapController& map) : map_(map) {}

    bool CanEdit() const;
    void EditPoint();
    void CopyPoint();

    PointDialogRunner ShowDialog;

private:
    MapController& map_;
};

}  // namespace kavro::mapwindow
