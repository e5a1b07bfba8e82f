#pragma once
// The cut and fill volume table of a run of sections (obj.txt): the areas
// of each section and, between consecutive sections, the average-end-area
// volumes, their balance, the volume used on the spot and the running sum.
#include <string>
#include <vector>

#include "compute/sections/sectiongrid.h"

namespace kavro::sections {

struct VolumeSums {
    double distance = 0, fill = 0, cut = 0, avgFill = 0, avgCut = 0, volFill = 0, volCut = 0, onSpot = 0;
    double running = 0;
};

class VolumeTable {
public:
    // version 1 or 2 of the table.
    explicit VolumeTable(int version);

    // A section with its areas: the first gives the first-section line,
    // each later one the two lines of the interval from the previous one.
    void AddSection(double chainage, double cut, double fill);
    // A section whose areas could not be computed: a line naming it and the
    // reason; it takes no part in the intervals or the sums.
    void AddFailedSection(double chainage, const std::string& fileName, const std::string& reason);
    // The sums line and the closing rule.
    void Finish();

    const std::vector<std::string>& Lines() const { return lines_; }
    const VolumeSums& Sums() const { return sums_; }
    int Sections() const { return sections_; }
    int Failed() const { return failed_; }

private:
    std::string rule() const;
    void head();

    int version_;
    std::vector<std::string> lines_;
    VolumeSums sums_;
    int sections_ = 0, failed_ = 0;
    double prevS_ = 0, prevC_ = 0, prevF_ = 0;
};

}  // namespace kavro::sections
