#pragma once
// Small helpers of the windows that show tables: the captions of
// descriptive-database fields, the record number of a cursor's row and the
// grids' day numbers.
#include <cstdint>
#include <string>

namespace kavro::db {
class Table;
}

inline constexpr int PolishInterfaceLanguage = 1045;

// The caption of a descriptive-database field in the interface language
// `languageId` (1045 Polish); a field without a caption of its own keeps its
// name as given.
std::string FieldCaption(const std::string& fieldName, int languageId);

// The position of the cursor's current row in its order, from 1; 0 when it
// has none.
std::int64_t GetRecordNumber(kavro::db::Table& dataset);

// The grids' dates are day numbers, day 0 being 1 January 1600; -1 is no date.
// Date-times count days from 30 December 1899, the time of day as the fraction.
inline constexpr std::int32_t NoOvcDate = -1;
// The day of a date-time (its time of day dropped); no date for a value that
// is no date between the years 1 and 9999.
std::int32_t DateTimeToOvcDate(double dateTime);
// The date-time at midnight of the day; no date gives 0.
double OvcDateToDateTime(std::int32_t day);
