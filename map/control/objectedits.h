#pragma once
// The popup's object commands over the highlighted and marked elements:
// "Połacz w całość", "Domknij obiekt otwarty", "Rozgrupuj na odcinki" and
// "Przeciecie obiektów".
// Widget-free: the widget's menu items call these.
#include <cstdint>
#include <functional>

#include "map/control/mapcontroller.h"

namespace kavro::mapwindow {

class ObjectEditCommands {
public:
    explicit ObjectEditCommands(MapController& map) : map_(map) {}

    // What the popup offers.
    bool CanJoin() const;
    bool CanClose() const;
    bool CanSplit() const;

    // "Połacz w całość": the highlighted element and the marked ones; the
    // result becomes the highlighted element. Warns without an editable
    // layer or with fewer than two pieces.
    void Join();
    // "Domknij obiekt otwarty" on a highlighted o.
    void CloseOpen();
    // "Rozgrupuj na odcinki" on a highlighted o or z.
    void Split();

    // "Przeciecie obiektów": object I is the highlighted closed object (z,
    // d, u), object II the first other one of those kinds in the marked
    // list; the set operations dialog opens for them and the editable
    // layer. Nothing happens without both.
    bool CanIntersect() const;
    void Intersect();
    std::function<void(std::int32_t first, std::int32_t second, std::int32_t layer)> ShowObjectSetDialog;

private:
    MapController& map_;
};

}  // namespace kavro::mapwindow
