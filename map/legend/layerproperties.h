#pragma once
// Statistics of a set of layers of one map: for each layer the number of its
// points, objects, texts and rasters, the summed length of its open objects
// and the summed area of its closed ones; and the element count by which
// the legend finds empty layers.
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>
#include "settings/optiondefaults.h"

class Ttabele;

namespace kavro::legend {

struct LayerStatisticsOptions {
    int Decimals = kavro::options::defaults::AreaDecimals;  // of lengths and areas
    std::string AreaUnit = kavro::options::defaults::AreaUnit;  // "m2", " a" or "ha"
    // coordinates rounded so before an area is taken
    int XYDecimals = kavro::options::defaults::XYDecimals;
};

struct LayerStatistics {
    std::string Name;
    std::int64_t Points = 0, Objects = 0, Texts = 0, Rasters = 0;
    double Length = 0;  // metres, rounded
    double Area = 0;    // in the area unit, rounded
    std::string LengthText, AreaText;
    bool operator==(const LayerStatistics&) const = default;
};

// x rounded to `decimals` places, halves to even.
double RoundHalfEven(double x, int decimals);
// x in fixed notation with `decimals` places ('.' whatever the locale).
std::string FixedText(double x, int decimals);

class TLayerProperties {
public:
    explicit TLayerProperties(Ttabele& table, LayerStatisticsOptions options = {});

    // Points, objects, texts and rasters of the layer (free segments left out).
    std::int64_t ElementCount(std::int32_t nr);
    // One layer's record. A number no layer has keeps an empty name.
    LayerStatistics Count(std::int32_t nr);
    // One record per layer, in the order given.
    const std::vector<LayerStatistics>& Fill(const std::vector<std::int32_t>& layers);
    const std::vector<LayerStatistics>& Results() const { return results_; }
    // The report "STATYSTYKA" over the results: (text, line kind).
    std::vector<std::pair<std::string, std::uint8_t>> ReportLines(const std::string& titleHeight,
                                                                  const std::string& textHeight) const;

private:
    struct Counts {
        std::int64_t Points = 0, Objects = 0, Texts = 0;
    };
    // What the object walk of a layer gives: its name and letter, its free
    // boundary segments (parcel and land-use layers) and the sums.
    struct Measure {
        std::string Name;
        char Kind = 0;
        std::int64_t FreeSegments = 0;
        double Length = 0, Area = 0;
    };
    // Rows of each layer in the point, object and text tables, counted once.
    const Counts& countsOf(std::int32_t nr);
    // The measures of `layers` from one walk over the object table.
    std::map<std::int32_t, Measure> measure(const std::vector<std::int32_t>& layers);
    LayerStatistics record(std::int32_t nr, const Measure& m);
    Ttabele& table_;
    bool counted_ = false;
    std::map<std::int32_t, Counts> counts_;
    LayerStatisticsOptions options_;
    std::vector<LayerStatistics> results_;
};

}  // namespace kavro::legend
