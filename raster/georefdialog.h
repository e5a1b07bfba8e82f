#pragma once
// What the georeference dialog of a TIFF without any writes beside it: a world
// file from the upper-left corner and the pixel size, or a corner file from
// the lower-left and upper-right corners. Widget-free; raster/window shows it.
#include <string>

namespace kavro::raster {

struct TiffGeorefForm {
    std::string folder, name;  // the TIFF is folder + name + ".tif"
    bool worldFile = true;     // "plik tfw", else "plik geo"
    double tfw_x = 0, tfw_y = 0;          // upper-left corner, X north, Y east
    double tfw_roz_x = 0, tfw_roz_y = 0;  // pixel size along X and Y
    double geo_x1 = 0, geo_y1 = 0;        // lower-left corner
    double geo_x2 = 0, geo_y2 = 0;        // upper-right corner
    int GeorefResult = 0;                 // 0 nothing written, 1 world file, 2 corner file

    // "Wczytaj": sets GeorefResult for the choice, turns the pixel sizes to
    // the signs of a north-up raster (Y positive, X negative) and writes the
    // file, replacing one that exists. Throws kavro::RasterError when it
    // cannot be written; GeorefResult is then already set.
    void Accept();
    // The raster kind the written file gives: 4 world file, 3 corner file, 0 none.
    int Kind() const { return GeorefResult == 1 ? 4 : GeorefResult == 2 ? 3 : 0; }
};

// Fixed notation with 15 decimals of the value rounded to 15 significant
// digits, with '.' as the decimal separator.
std::string FloatToFixed15(double v);

// The three lines of the dialog's explanation.
extern const char* const kTiffGeorefMemo[3];

}  // namespace kavro::raster
