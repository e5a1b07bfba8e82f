#pragma once
// The rasters of a map's raster chain: which kind of file a raster is, where
// its side files place it, and the hook through which the table object asks.
#include <functional>
#include <string>

#include "core/store/neighbours.h"

namespace kavro::raster {

// Installs the raster code into the table object's hooks (ProbeRaster).
void InstallRasterHooks();

// Fills a raster that the chain is about to take: its kind when 0 (from
// which files exist beside it), the data file's full name, and its
// georeference (ReadGeoreference). False when no kind is found: the chain
// does not take the raster. A raster of a given kind is always taken, with
// Georeferenced false when its files are missing or damaged.
bool CreateRaster(TLRaster& raster);

// Kind from the files of `baseName` in `folder`: 1 .rcf; 2 .ras and .bmp;
// 3 .geo and .tif; 4 .tfw and .tif; 5 .tif with GeoTIFF tags; 0 none.
int DetectRasterKind(const std::string& folder, const std::string& baseName);

// Re-reads the placement and the pixel size from the raster's files; sets
// and returns Georeferenced.
bool ReadGeoreference(TLRaster& raster);

// The raster's name without a data file extension (.rcf, .bmp, .tif, .tiff).
std::string RasterBaseName(const std::string& fileName);
// Path of baseName + ext in folder, matched without regard to case.
std::string RasterFilePath(const std::string& folder, const std::string& baseName, const std::string& ext);

// Removes every raster of the chain whose data file is fileName, ignoring
// case; true when at least one went.
bool RemoveRasterFromChain(TRasterChain& chain, const std::string& fileName);

// The georeference dialog asked for a TIFF without any: it writes a side file
// and returns the kind it wrote (3 or 4), or 0 when cancelled. Unset: such a
// TIFF is not taken.
using TiffGeorefDialog = std::function<int(const std::string& baseName, const std::string& folder)>;
void SetTiffGeorefDialog(TiffGeorefDialog dialog);

}  // namespace kavro::raster
