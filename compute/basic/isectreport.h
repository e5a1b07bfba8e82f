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

// The blank line, the page's title and the style line.
void WriteIsectReportTitle(TReportFile& file, const TReportOutput& output, int page, const IsectReportSettings& s);
// The page's tables and lines.
void WriteIsectReportBody(TReportFile& file, const TReportOutput& output, const IsectData& data, int page,
                          const IsectReportSettings& s);
// Title and body; `sketch`, when given, is called between them (the sketch
// in the report).
void WriteIsectReport(TReportFile& file, const TReportOutput& output, const IsectData& data, int page,
                      const IsectReportSettings& s, const std::function<void(TReportFile&)>& sketch = {});

}  // namespace kavro::isect
