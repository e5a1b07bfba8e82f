#pragma once
// Charts of a data set's floating-point columns: the lists the parameters
// dialog offers, the series of a chart (one bar per record, or one point per
// point of a named object along its "x", "y" distance) and the report of the
// chosen columns.
#include <string>
#include <vector>

#include "core/datasets/datasetprintout.h"
#include "platform/db/table.h"

namespace kavro::datasets {

// The chart window's room: series of each kind.
inline constexpr int ChartMaxColumns = 16;
// Points of one object: "<name>_1" .. "<name>_1024".
inline constexpr int ChartMaxObjectPoints = 1024;

struct ChartRequest {
    bool Line = false;          // "wykres liniowy"
    std::string Object;         // empty: a chart of the records
    bool Differences = false;   // values less the first chosen column's
    int RowsPerPage = 10;       // 1 .. 32
    std::vector<std::string> Columns;
    std::string Title;
    std::string LabelColumn;    // empty: none
    std::string VerticalTitle;
    std::string HorizontalTitle;
};

struct ChartPoint {
    double S = 0;  // distance along the object's points (with "x" and "y")
    double Value = 0;
    std::string Label;
};

struct ChartSeries {
    std::string Name;
    std::vector<ChartPoint> Points;
};

struct ChartData {
    std::vector<ChartSeries> Series;
    bool Distances = false;  // an object's points with "x" and "y": S holds the distance
};

// The set's floating-point fields, in table order.
std::vector<std::string> FloatColumns(const kavro::db::Table& set);
// The object names of "obiekt": the text before its first "_", each name
// once (exact comparison), in the order first met; a value without "_", or
// with nothing before it, names none.
std::vector<std::string> ObjectNames(kavro::db::Table& set);

// The series of the request, one a column. Without an object: one point a
// record in table order, labelled by the label column's text. With one: the
// records "<object>_1", "_2", ... up to the first missing number. An empty
// value counts as 0; with differences a value is the column's less the first
// column's when both are there, else 0.
ChartData BuildChart(kavro::db::Table& set, const ChartRequest& request);

// Pages of `records` at `rowsPerPage` a page (at least one).
int ChartPages(int records, int rowsPerPage);

// The first 8 characters of `text`, right-aligned in 8.
std::string ChartCell(const std::string& text);

// The report of the chosen columns: title, head, one line a record, end.
std::vector<PrintoutLine> ChartReport(kavro::db::Table& set, const ChartRequest& request);
// Writes it as report markup to `path`, rewritten. ReportIoError when the
// file cannot be written.
void WriteChartReport(kavro::db::Table& set, const ChartRequest& request, const std::string& path);

}  // namespace kavro::datasets
