#pragma once
// The task file of the raster fitting window (".kal", an INI file):
//   [T]   Helm=0                     only when the affine fit is chosen
//   [File] name=<raster file>         only when one is named
//   [<row>] 1=TerrainNumber 2=TerrainX 3=TerrainY 4=RasterNumber
//           5=RasterX 6=RasterY 7=Active ("1"/"0")
// Every row that holds anything is written under its own row number, so a
// gap in the table does not lose the rows after it.
#include <string>

#include "raster/rasterfit.h"

namespace kavro::raster {

struct FitTask {
    FitKind kind = FitKind::Helmert;
    FitRows rows = EmptyFitRows();
    std::string rasterFile;  // the raster the points were taken on
};

// True when the row holds a number or a coordinate.
bool FitRowHasData(const TFitPoint& r);

// Writes the task, replacing an older file; coordinates with `decimals`
// decimals ("1e20" when absent). False when the file cannot be written.
bool WriteFitTask(const std::string& path, const FitTask& task, int decimals);
// Reads rows 1 to 100 (a missing row stays empty): numbers cut to 15 and 7
// characters, absent or unreadable coordinates absent, Active true unless
// "0". False when the file cannot be read; `task` is then unchanged.
bool ReadFitTask(const std::string& path, FitTask& task);

}  // namespace kavro::raster
