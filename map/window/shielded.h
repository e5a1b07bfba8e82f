#pragma once

#include <exception>

#include "platform/ui/ui.h"

namespace kavro::mapwindow {

// Runs f from a Qt slot or event handler: an error of the tables is shown,
// it never reaches the event loop.
template <class F> void shielded(F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        kavro::ui::showError(e.what());
    }
}

}  // namespace kavro::mapwindow
