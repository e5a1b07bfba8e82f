#pragma once
// Moving a georeferenced raster between the 1965 and 2000 systems (its four
// corners converted, the fitted rotation applied to the picture and the
// elements, a new axis-parallel georeference from the converted corners)
// and turning a raster by a quarter turn or any angle.
#include <QRgb>
#include <array>
#include <optional>
#include <string>

#include "rastereditor/files/sidefiles.h"

class TBigIniFile;

namespace kavro::rsurface {
class TSGDrawBox;
}

namespace kavro::rastereditor {

struct TransformChoice {
    bool From1965 = true;   // else from 2000 to 1965
    int Zone65 = 1;         // 1 to 5
    int Zone2000 = 1;       // 1 to 5: the meridians 15°, 18°, 21°, 24°, 27°
    bool Corrections = true;  // the 1965 global corrections
    QRgb Background = qRgb(255, 255, 255);
};

// Section "Trans" of the settings file: the dialog's controls as stored.
struct TransSettings {
    bool Korekty = true;
    bool P65 = true;
    int Kolor = 0xFFFFFF;  // 00BBGGRR
    int PStrefa = 0, PPol = 0, WStrefa = 0, WPol = 0;  // list indexes 0 to 4
};
// Indexes outside 0 to 4 read as 0.
TransSettings ReadTransSettings(TBigIniFile& ini);
void WriteTransSettings(TBigIniFile& ini, const TransSettings& s);
// The command's reading of the controls.
TransformChoice ChoiceFromSettings(const TransSettings& s);

// "PUWG2000S5" .. "PUWG2000S9" for a 2000 target, "1965S1" .. "1965S5" for a 1965 one.
std::string TargetSystemName(const TransformChoice& choice);

// Northing first, easting second.
struct Corner {
    double N = 0, E = 0;
};
using Corners = std::array<Corner, 4>;

// Lower left, lower right, upper right, upper left of a w x h raster.
Corners RasterCorners(const EditorGeoref& g, int w, int h);

struct CornersResult {
    Corners Converted{};
    std::string Error;  // empty when every corner was converted
};
// Converts the corners from 1965 zone `zone65` to 2000 at meridian number
// `zone2000` (or back), with the 1965 global corrections of
// `<programDir>/bin/korekty65.txt` when `corrections`.
CornersResult TransformCorners(const Corners& source, bool from1965, int zone65, int zone2000, bool corrections,
                               const std::string& programDir);

// The least-squares rotation (radians) that turns the source frame into the
// converted one, positive when the northing axis turns towards the easting axis.
double CornerRotation(const Corners& source, const Corners& converted);

// "" on success, else the Polish message; on failure nothing changed.
std::string TransformRaster(rsurface::TSGDrawBox& box, EditorGeoref& georef, std::string& rasterSystem,
                            const TransformChoice& choice, const std::string& programDir);

// Degrees counter-clockwise: 90, 180, 270 or any finite angle. A half turn
// turns the georeference with the raster; other angles cannot keep an
// axis-parallel georeference, which is dropped with a message.
std::string RotateRaster(rsurface::TSGDrawBox& box, EditorGeoref& georef, double degrees, QRgb background);

// A typed angle: the first ',' taken as '.'; nullopt for anything but a finite number.
std::optional<double> ParseAngle(const std::string& text);

// After the box's undo: when its raster is again the one that a turn or a
// transformation replaced, the georeference (and the system name, when the
// step set one) of that raster come back. False when nothing was restored.
bool RestoreGeorefAfterUndo(const rsurface::TSGDrawBox& box, EditorGeoref& georef, std::string& rasterSystem);

}  // namespace kavro::rastereditor
