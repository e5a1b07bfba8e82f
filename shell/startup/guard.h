#pragma once
// Runs a window's handler so that no exception reaches the event loop: an
// error is shown to the user and the handler is abandoned.
#include <exception>
#include <string>

#include "platform/ui/ui.h"

template <class F>
void RunGuarded(F&& handler) {
    try {
        handler();
    } catch (const std::exception& e) {
        kavro::ui::showError(e.what());
    } catch (...) {
        kavro::ui::showError("Nieoczekiwany błąd programu.");
    }
}
