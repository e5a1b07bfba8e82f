#pragma once
// The report of the intersections window's current page, in the report
// markup: title, the page's tables and lines.
#include <functional>
#include <string>

#include "compute/basic/isecttask.h"

class TReportFile;
struct TReportOutput;

namespace kavro::isect {

enum IsectPageIndex { kLinearPage = 0, kAngularPage, kResectionPage, kAdjustedPage, kCombinedPage, kSpatialPage };

struct IsectReportSettings {
    int dec = 2;   // X, Y
    int hdec = 3;  // H
    int adec = 4;  // angles
    std::string titleHeight = "3";
    std::string textHeight = "2.2";
};

// The value with k decimals; the empty text above 1e15.
std::string FormatFloatOrEmpty(int decimals, double value);

// Writes the lines of `page` into the open file. `sketch`, when given, is
// called right after the style line (the sketch in the report).
void WriteIsectReport(TReportFile& file, const TReportOutput& output, const IsectData& data, int page,
                      const IsectReportSettings& s, const std::function<void(TReportFile&)>& sketch = {});

}  // namespace kavro::isect
