#pragma once
// The raster editor's raster files: twelve extensions read into a bitmap in
// its own pixel format with the georeference of their side files, and
// written back with the side files the save settings ask for.
#include <QImage>
#include <string>
#include <vector>

#include "rastereditor/files/sidefiles.h"

namespace kavro::rastereditor {

// Section "Save" of gridell.cfg.
struct SaveSettings {
    int tif_comp = 1;  // 0 none, 1 CCITT 1D, 2 G3 1D, 3 G3 2D, 4 G4, 5 LZW, 6 JPEG, 7 PackBits
    int jpeg_q = 75;
    int rcf_kol = 0;
    bool make_tfw = false, make_tab = false, make_rr = false, make_dan = false, make_taf = false,
         make_geo = false;
    std::vector<std::string> tab_desc;  // tab_desc1 .. tab_desc5 as read
};

// What the ".geo" data dialog gave.
struct GeoFileFields {
    std::string System, Teryt, Precinct;
};

struct RasterLoad {
    QImage Image;             // null when nothing was loaded
    bool HasGeoref = false;   // a side file or the file's own tags placed it
    EditorGeoref Georef;
    std::string GeorefFile;   // the side file read, if any
    std::string Error;        // why nothing was loaded (Polish), or why the georeference was refused
    bool Loaded() const { return !Image.isNull(); }
};

// The file read by its extension; nothing loaded and an error for a missing
// file, an unknown extension or a file its reader refuses. The caller's
// raster is not touched.
RasterLoad LoadRasterFile(const std::string& path);

// The pixels of a file's bytes by its extension ("tif", ".png", ...),
// with the placement an RCF, CIT or GeoTIFF holds itself; no side files.
// At most maxPixels pixels.
RasterLoad LoadRasterData(const std::string& bytes, const std::string& extension,
                          long long maxPixels = 1'500'000'000);

// False for an extension no raster format is written in.
bool IsWritableRasterExtension(const std::string& path);

// The image through a temporary file renamed over `path`, then the side
// files the settings ask for. Throws kavro::RasterError with a Polish
// message; an unknown extension writes nothing.
void SaveRasterFile(const QImage& image, const std::string& path, const EditorGeoref& georef,
                    const SaveSettings& settings, const GeoFileFields& geo);

// Filters of the open and save dialogs, Qt's form ("Opis (*.a *.b);;...").
std::string RasterOpenFilter();
std::string RasterSaveFilter();

}  // namespace kavro::rastereditor
