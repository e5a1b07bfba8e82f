#pragma once
// The route window's buttons and menu items for storing the points, drawing
// the route into the map, the GSI and text files and the profile task.
class Tlukifrm;

namespace kavro::route {

void AddRouteOutputCommands(Tlukifrm& w);

}  // namespace kavro::route
