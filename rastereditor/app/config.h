#pragma once
// The raster editor's settings file (sections "Save" and "Last_files"), its
// recent-file list and the small computations of the main window's commands,
// without widgets.
#include <array>
#include <string>

#include "rastereditor/files/rasterfiles.h"

namespace kavro::gridell {

inline constexpr int kLastFileCount = 10;
using LastFileList = std::array<std::string, kLastFileCount>;

struct EditorConfig {
    rastereditor::SaveSettings Save;
    LastFileList LastFiles;
};

// `<programDir>/gridell.cfg`.
std::string ConfigFilePath(const std::string& programDir);

// The defaults for a missing file or key. Throws kavro::IniError when the
// file exists but cannot be read.
EditorConfig ReadEditorConfig(const std::string& cfgFile);
// All keys of "Save" but the tab_desc lines (those belong to the image
// preferences), and "Last_files" 1 to 10, empty entries as empty strings.
// Throws kavro::IniError; the file is then left as it was.
void WriteEditorConfig(const std::string& cfgFile, const EditorConfig& config);

// The newest first; the oldest falls out. The same file may stand twice.
void PushLastFile(LastFileList& list, const std::string& path);

// Status panel 0: "(col, row) [northing; easting]" for the world point (wx, wy).
std::string PointerText(double wx, double wy, const rastereditor::EditorGeoref& g);

// Width and height of a new raster from the dialog's numbers: units 0
// pixels, 1 inches, 2 centimetres; truncated. Zero or less when the input
// gives no raster.
struct PixelSize {
    long long Width = 0, Height = 0;
};
PixelSize NewImageSize(double w, double h, int units, double dpiX, double dpiY);
// The largest side a new raster may have.
inline constexpr long long kMaxNewSide = 100000;

// Why the fitting parameters cannot be taken (Polish), empty when they can.
std::string CheckFitting(const rastereditor::EditorGeoref& g);

// The fitting dialog's numbers: 15 decimals, '.' as separator, and below
// 1e15 no more than 15 significant digits (the places past them written 0).
std::string FittingNumber(double v);

// A decimal number typed with '.' or ',', whatever the locale.
bool ParseDecimal(const std::string& text, double& value);

}  // namespace kavro::gridell
