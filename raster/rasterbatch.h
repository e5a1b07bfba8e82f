#pragma once
// Batch transformation of RCF rasters into another coordinate system: each
// raster is unpacked to a scratch bitmap, its corners are transformed, a
// similarity from its pixels to the new corners is fitted and the bitmap is
// resampled into a north-up RCF in the target folder. Widget-free: the
// dialog fills the settings and shows the report.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "raster/rasterwarp.h"

struct RcfBmpInfo;

namespace kavro::rasterbatch {

enum class System { S1965 = 0, S2000 = 1, S1992 = 2 };

struct Settings {
    std::string sourceDir, targetDir, prefix;
    // Helmert parameters: Xbp, Ybp, Xbw, Ybw, u, v.
    double Xbp = 0, Ybp = 0, Xbw = 0, Ybw = 0, u = 0, v = 0;
    bool betweenSystems = true;  // the page "Między układami"; else "Współczynniki"
    System source = System::S1965, target = System::S2000;
    int sourceZone = 0, targetZone = 0;  // list index: 1965 zones 1-5, 2000 meridians 15-27
    bool corrections = true;
};

// Keys "trf_ras_*" of section "opcje" of the settings file.
void LoadSettings(const std::string& iniFile, Settings& s);
void SaveSettings(const std::string& iniFile, const Settings& s);
// Helmert parameters of section "T" of a coordinate transformation task.
void ReadHelmertFromTask(const std::string& trfFile, Settings& s);

struct Point {
    double X = 0, Y = 0;
};
// Order of corners: lower-left, lower-right, upper-right, upper-left.
using Corners = std::array<Point, 4>;

// Pixel corners of a bitmap (row upward from the bottom edge, column) in
// that order, counted from 0: (0, 0), (0, cols), (rows, cols), (rows, 0).
Corners PixelCorners(int rows, int cols);
Corners MapCorners(const RcfBmpInfo& info);
// X' = Xbw + v (X - Xbp) - u (Y - Ybp), Y' = Ybw + u (X - Xbp) + v (Y - Ybp).
Corners HelmertCorners(const Settings& s, const Corners& c);
// Converts the corners between the national systems of the settings, with
// the 1965 global corrections when they are on. Throws kavro::RasterError
// when a conversion is refused.
Corners SystemCorners(const Settings& s, const Corners& c);
// Least-squares similarity from pixel corners to map corners.
ResampleCoefficients FitSimilarity(const Corners& pixels, const Corners& map);

struct FileEntry {
    std::string name;
    std::uint64_t size = 0;
    std::string type;      // the extension in capitals, without the dot
    std::string modified;  // yyyy.mm.dd
    std::string attributes;
};
// The files of folder whose names end in ".rcf" (any case), by name.
std::vector<FileEntry> ListRcfFiles(const std::string& folder);
// "Zakres X: (..) Y: (..)" and the type of the raster, for the information line.
std::string RasterInfoText(const std::string& file, int decimals);

// The choice of systems on the page "Między układami": the target never
// equals the source.
struct SystemChoice {
    System source = System::S1965, target = System::S2000;
    bool targetEnabled[3] = {false, true, true};  // by System
    bool sourceListEnabled = true, targetListEnabled = true;
    bool sourceShowsZones = true, targetShowsZones = false;  // 1965 zones, else 2000 meridians
    std::string sourceLabel = "strefa:", targetLabel = "południk:";
};
void ChooseSource(SystemChoice& c, System s);
void ChooseTarget(SystemChoice& c, System s);

// What the batch asks and reports; the dialog gives the user's answers.
struct Hooks {
    std::function<void(const std::string&)> report;          // one line of the report
    std::function<bool(const std::string& question)> overwrite;  // true: overwrite
    RowProgress progress;                                     // per output row; false cancels
};

// Transforms each file of `files` (names in the source folder) in turn. A
// file that fails is reported as "***Błąd (plik: <name>)" with the reason,
// and the next one follows. Returns the number of rasters written.
int RunBatch(const Settings& s, const std::vector<std::string>& files, const Hooks& hooks);

}  // namespace kavro::rasterbatch
