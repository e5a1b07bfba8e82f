#pragma once
// The popup's object commands over the highlighted and marked elements:
// "Połacz w całość", "Domknij obiekt otwarty" and "Rozgrupuj na odcinki".
// Widget-free: the widget's menu items call these.
#include "map/window/mapcontroller.h"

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

private:
    MapController& map_;
};

}  // namespace kavro::mapwindow
