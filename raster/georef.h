#pragma once
// Side files that place a raster in map coordinates (X north, Y east).
#include <string>

#include "raster/rcf.h"

// Where a raster lies: the corner placement, and its left edge (top-left to
// bottom-left corner) and top edge (top-left to top-right corner) as southward
// and eastward extents.
struct RasterGeoref {
    RasterPlacement placement;
    double LeftEdgeSouth = 0, LeftEdgeEast = 0, TopEdgeSouth = 0, TopEdgeEast = 0;
    bool Rotated = false;
};

// The six values of a world file in file order, with C and F moved to the
// outer top-left corner (the file holds the centre of the top-left pixel).
struct WorldFile {
    double A = 0, D = 0, B = 0, E = 0, C = 0, F = 0;
};

// Reads a world file; false when it cannot be read, has fewer than six
// numbers or describes no area.
bool ReadWorldFile(const std::string& fileName, WorldFile& out);
// Writes it in the convention of every GIS. Throws kavro::RasterError.
void WriteWorldFile(const std::string& fileName, const WorldFile& w);

// Georeference of a raster of the given pixel size from its world file.
RasterGeoref GeorefFromWorldFile(const WorldFile& w, int columns, int rows);

// The corner file: lines 5 to 8 hold lower-left, upper-left, upper-right and
// lower-right corners, X then Y.
bool ReadGeoFile(const std::string& fileName, RasterGeoref& out);

// The 32-byte placement block of a BMP's side file.
bool ReadRasFile(const std::string& fileName, RasterPlacement& out);
// Throws kavro::RasterError.
void WriteRasFile(const std::string& fileName, const RasterPlacement& p);

// Edges of an axis-parallel raster.
RasterGeoref AxisParallel(const RasterPlacement& p);
