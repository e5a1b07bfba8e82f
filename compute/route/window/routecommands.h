#pragma once
// The route window's buttons and menu items for storing the points, drawing
// the route into the map, the GSI and text files and the profile task.
#include <QWidget>
#include <cstdint>
#include <functional>

class Tlukifrm;

namespace kavro::route {

// How a window the route window `from` opens (the road model) becomes a
// document window of the program, with its ModuleKind; unset: shown on its
// own.
using RouteChildOpenerFn = std::function<void(QWidget* from, QWidget* child, std::uint8_t kind)>;
RouteChildOpenerFn& RouteChildOpener();

void AddRouteOutputCommands(Tlukifrm& w);

}  // namespace kavro::route
