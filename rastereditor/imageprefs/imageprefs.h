#pragma once
// What the image preferences window edits, and the closing lines of ".tab"
// files kept in the settings file's tab_desc1 .. tab_desc5.
#include <QImage>
#include <cstdint>
#include <string>
#include <vector>

#include "rastereditor/files/rasterfiles.h"

namespace kavro::rsurface {
class TSGDrawBox;
}

namespace kavro::rimageprefs {

inline constexpr int kTabDescKeys = 5;
inline constexpr int kEraserMin = 1;
inline constexpr int kEraserMax = 100;

// The memo's lines at opening: tab_desc1 .. tab_desc5 of "Save" up to the
// first that is missing or reads "xxxx"; none, and the two default lines.
std::vector<std::string> ReadTabDescLines(const std::string& cfgFile);
// tab_desc1 .. tab_desc5 := the first five lines, empty past the last; the
// five values written. Throws kavro::IniError when the file cannot be written.
std::vector<std::string> WriteTabDescLines(const std::string& cfgFile, const std::vector<std::string>& lines);

// The values the window edits, each where it lives.
struct ImagePrefsTarget {
    rsurface::TSGDrawBox* Box = nullptr;
    int* EraserSize = nullptr;
    std::uint8_t* PlaceAlpha = nullptr;
    std::uint8_t* BlendMode = nullptr;
    int* BrushShape = nullptr;
    QImage* CustomBrush = nullptr;
    std::uint8_t* CustomBrushAlpha = nullptr;
    rastereditor::SaveSettings* Save = nullptr;
    std::string CfgFile;
    std::string PalIni;      // the colour dialog's colour stacks
    std::string ProgramDir;  // where the custom brush's file dialog starts
};

// The custom brush's transparent colour: its bottom-left pixel.
QRgb CustomBrushKeyColour(const QImage& brush);

}  // namespace kavro::rimageprefs
