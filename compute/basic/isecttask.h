#pragma once
// The task file of the intersections window (".wca"): the input of all six
// pages in one INI-style file, numbered keys per page.
//
// The instrument height of the combined page is kept under its own key "hi"
// of section "KB", so that it no longer shares "22" with row 2's code. Files
// without "hi" (written before) hold under "22" the height when it was set,
// else row 2's code: OldKey22IsInstrumentHeight tells which.
#include <string>

#include "compute/basic/adjusted.h"
#include "compute/basic/intersection.h"

class TBigIniFile;

namespace kavro::isect {

// Every page of the window.
struct IsectData {
    LinearPage linear;
    AngularPage angular;
    ResectionPage resection;
    AdjustedPage adjusted;
    CombinedPage combined;
    SpatialPage spatial;
};

struct TaskDecimals {
    int xy = 2;  // coordinates and distances
    int h = 3;   // heights
};

// Writes every page into the (empty) INI object, in the file's order.
void WriteIsectTask(TBigIniFile& ini, const IsectData& data, const TaskDecimals& dec);
// Reads every page from the INI object into `data`; absent numbers and codes
// give empty texts, absent or unreadable values NoValue, absent a-priori
// errors "0.01", "0.001", "0.001" and absent modes 1. The result fields of
// `data` are left as they are.
void ReadIsectTask(TBigIniFile& ini, IsectData& data);

// The same through a file. Writing replaces the file; false when it cannot
// be written (nothing is reported). A missing file reads as an empty task.
bool SaveIsectTaskFile(const std::string& path, const IsectData& data, const TaskDecimals& dec);
void LoadIsectTaskFile(const std::string& path, IsectData& data);

// Whether the "KB" "22" text of a file without "hi" is the instrument height
// (else row 2's code); `rowHasPoint`: row 2 has a point number.
inline constexpr double kOldInstrumentHeightLimit = 10;
bool OldKey22IsInstrumentHeight(const std::string& text, bool rowHasPoint);

// Empties every page (the a-priori errors and modes are the caller's).
void ClearIsectInput(IsectData& data);

}  // namespace kavro::isect
