#pragma once
// "Transformacja rastrów" of the "Raster" menu: the batch transformation
// dialog, modal over the main window.
namespace kavro::mainwindow {

void RegisterRasterTransformWindow();
void UnregisterRasterTransformWindow();

}  // namespace kavro::mainwindow
