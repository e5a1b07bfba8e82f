#pragma once
// The georeference side files of the raster editor's rasters: the world file
// (".<first letter><last letter>w", ".<ext>w", ".wld", ".tfw"), MapInfo's
// ".tab", ".rr", ".dan", ".taf" and the corner file ".geo". The georeference
// is the editor's four values: pixel sizes (world units a column and a row,
// the row's negative when north is up) and the easting and northing of the
// upper-left corner of the upper-left pixel.
#include <string>
#include <vector>

namespace kavro::rastereditor {

struct EditorGeoref {
    double PixelSizeX = 0, PixelSizeY = 0, InsertX = 0, InsertY = 0;
    bool operator==(const EditorGeoref&) const = default;
};

// `v` with `decimals` decimals, '.' whatever the locale, at most 15
// significant digits (positions beyond them written 0).
std::string FormatFixed(double v, int decimals);

// ".tfw" for "tif" and "tiff", ".jgw" for "jpg" and "jpeg": the first and
// last letter of the lower-case extension (without its dot) and "w".
std::string WorldFileExtension(const std::string& extension);

struct SideFileRead {
    bool Found = false;        // a side file was there
    bool Read = false;         // and gave a georeference
    EditorGeoref Georef;
    int Orientation = 1;       // a ".taf"'s: 5 and up turn the raster by 270 degrees first
    std::string File;          // the side file read
    std::string Error;         // why a found file gave none
};

// The first side file beside `raster` (w × h pixels) that exists, in the
// order world file, .tab, .rr, .dan, .taf; the others are not read. A
// rotated placement (world file or .tab) is refused with a message.
SideFileRead ReadRasterGeoreference(const std::string& raster, int w, int h);

// The readers, from the text (or INI text) of a file.
SideFileRead ParseTab(const std::string& text);
SideFileRead ParseRr(const std::string& iniFile, int w, int h);
SideFileRead ParseDan(const std::string& text, int w, int h);
SideFileRead ParseTaf(const std::string& iniFile);

// The writers, beside `raster`, each written whole or not at all. Throw
// kavro::RasterError (world file, text files) or kavro::IniError.
void WriteWorldSideFile(const std::string& raster, const EditorGeoref& g);
void WriteTabFile(const std::string& raster, const EditorGeoref& g, int w, int h,
                  const std::vector<std::string>& closingLines);
void WriteRrFile(const std::string& raster, const EditorGeoref& g, int w, int h);
void WriteDanFile(const std::string& raster, const EditorGeoref& g, int w, int h);
void WriteTafFile(const std::string& raster, const EditorGeoref& g, int w, int h);
void WriteGeoSideFile(const std::string& raster, const EditorGeoref& g, int w, int h, const std::string& system,
                      const std::string& teryt, const std::string& precinct);

// The closing lines of a ".tab" from the settings' tab_desc1 .. tab_desc5:
// up to the first that reads "xxxx".
std::vector<std::string> TabClosingLines(const std::vector<std::string>& tabDesc);

}  // namespace kavro::rastereditor
