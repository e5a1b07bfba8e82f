#pragma once
// Report output settings of the report writers.
#include <cstdint>
#include <string>

struct TReportOutput {
    std::int32_t PageLength = 60;
    std::int16_t LineCount = 0;
    char CellSeparator = '|';
    std::string MarginPrefix;     // at most 4 characters
    std::string MarginPrefix2;    // at most 15 characters
    bool ResultsJournal = false;
    std::string ReportFileName;   // at most 80 characters
};
