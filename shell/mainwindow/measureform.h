#pragma once
// The map's single measuring window (MapMeasureWindow): made above the main
// window by the map's "Obliczenia" button or its first measured point, and
// gone when it is closed.
#include <cstdint>
#include <string>

class QWidget;
class Tpomiary_frm;

namespace kavro::mainwindow {

// The window, or null when there is none.
Tpomiary_frm* MapMeasureWindow();
// The window, made (and shown) when there is none; `owner` is the main window.
Tpomiary_frm* ShowMapMeasureWindow(QWidget* owner);

}  // namespace kavro::mainwindow
