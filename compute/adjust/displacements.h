#pragma once
// Vertical displacements between two epochs of a levelling network: the
// adjusted heights of two saved adjustment tasks compared point by point
// (bench marks left out), and their report.
#include <string>
#include <vector>

#include "compute/adjust/adjustreport.h"

namespace kavro::adjust {

// One adjusted height of an epoch.
struct EpochHeight {
    std::string Number;  // whole, at most 15 characters
    double H = NoValue;
    double MH = NoValue;
};

// The adjusted heights of every height row of a .wyr task that is not a
// bench mark; rows without an adjusted height are passed over. Nothing for
// a file that cannot be read.
std::vector<EpochHeight> ReadEpochHeights(const std::string& path);

struct DisplacementRow {
    std::string Number;
    double BaseH = NoValue, BaseMH = NoValue;
    double CurrH = NoValue, CurrMH = NoValue;
    double Displacement = NoValue;       // current minus base height
    double DisplacementError = NoValue;  // sqrt(mHbase² + mHcurr²)
    bool Marked = true;
};

// For every base point (in base order) the first current point of the same
// number (exact text); base points without a partner are left out. An error
// is absent when either epoch lacks its error.
std::vector<DisplacementRow> ComputeDisplacements(const std::vector<EpochHeight>& base,
                                                  const std::vector<EpochHeight>& current);

// The report of the marked rows; baseName and currentName as the window
// shows them.
std::vector<AdjustReportLine> DisplacementReportLines(const std::vector<DisplacementRow>& rows,
                                                      const std::string& baseName, const std::string& currentName,
                                                      const AdjustReportFormat& f);

}  // namespace kavro::adjust
