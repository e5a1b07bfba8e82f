/*
 * Turns the rows of a table into chart series and into a fixed-width text report of the same
 * columns. Column names are first resolved to field indexes, where a negative index means the
 * column is absent, and the readers then take values from the table's current row. They are
 * therefore called only while a walk or a move has placed the table on a record. The chart either
 * follows the records in table order or gathers one object's numbered points and measures the
 * distance along them. The report shares the value reader with the chart but treats empty values
 * differently when differences are asked for.
 */
#include "core/datasets/datasetchart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <unordered_map>

#include "core/reports/markup.h"
#include "core/store/rows.h"

namespace kavro::datasets {

namespace {

// An absent column and a null value both come back as nullopt, so the caller decides whether that
// counts as 0 or cancels a difference.
std::optional<double> FloatAt(kavro::db::Table& set, int index) {
    if (index < 0) return std::nullopt;
    kavro::db::Field f = set.field(index);
    if (f.isNull()) return std::nullopt;
    return f.asFloat();
}

std::string TextAt(kavro::db::Table& set, int index) {
    if (index < 0) return {};
    kavro::db::Field f = set.field(index);
    return f.isNull() ? std::string() : f.asString();
}

std::string Fixed(double v, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

// The value of column `c` of the current row, as the chart and the report take it.
struct ValueReader {
    std::vector<int> columns;
    bool differences = false;
    bool emptyIsZero = false;  // the report's differences: an empty value counts as 0
    // With differences on, columns[0] is the baseline, so the first series comes out as 0. If the
    // first column is empty and this one holds 7, the chart gets 0 but the report, with
    // emptyIsZero, gets 7 - 0 = 7.
    double at(kavro::db::Table& set, std::size_t c) const {
        const std::optional<double> v = FloatAt(set, columns[c]);
        if (!differences) return v.value_or(0);
        const std::optional<double> first = FloatAt(set, columns[0]);
        if (emptyIsZero) return v.value_or(0) - first.value_or(0);
        return v && first ? *v - *first : 0;
    }
};

ValueReader ReaderFor(kavro::db::Table& set, const ChartRequest& r) {
    ValueReader out;
    out.differences = r.Differences;
    // Unknown names stay in the list as negative indexes, so position c means the same column
    // here, in the request and in the series.
    for (const std::string& c : r.Columns) out.columns.push_back(set.fieldIndex(c));
    return out;
}

}  // namespace

std::vector<std::string> FloatColumns(const kavro::db::Table& set) {
    std::vector<std::string> out;
    for (const kavro::db::FieldDef& f : set.fields())
        if (f.type == kavro::db::FieldType::Float) out.push_back(f.name);
    return out;
}

std::vector<std::string> ObjectNames(kavro::db::Table& set) {
    std::vector<std::string> out;
    const int obiekt = set.fieldIndex("obiekt");
    if (obiekt < 0) return out;
    kavro::store::forEachRow(set, [&] {
        const std::string v = TextAt(set, obiekt);
        // "dom_12" yields "dom", while "dom" and "_5" yield nothing.
        const std::size_t cut = v.find('_');
        if (cut == std::string::npos || cut == 0) return;
        std::string name = v.substr(0, cut);
        if (std::find(out.begin(), out.end(), name) == out.end()) out.push_back(std::move(name));
    });
    return out;
}

ChartData BuildChart(kavro::db::Table& set, const ChartRequest& request) {
    ChartData out;
    const ValueReader values = ReaderFor(set, request);
    const int label = request.LabelColumn.empty() ? -1 : set.fieldIndex(request.LabelColumn);
    for (const std::string& c : request.Columns) out.Series.push_back({c, {}});
    if (request.Columns.empty()) return out;
    if (request.Object.empty()) {
        kavro::store::forEachRow(set, [&] {
            const std::string text = TextAt(set, label);
            // S stays 0 for a chart of records, and Distances stays false to show that S carries
            // no distance.
            for (std::size_t c = 0; c < out.Series.size(); ++c)
                out.Series[c].Points.push_back({0, values.at(set, c), text});
        });
        return out;
    }
    // The object's points by number, found once.
    const int obiekt = set.fieldIndex("obiekt");
    if (obiekt < 0) return out;
    const std::string prefix = request.Object + "_";
    // Maps the full "obiekt" text to its record number. The number is counted for every row,
    // matching or not, because moveToRecNo needs the position in the whole table, and emplace
    // keeps the first row when a value is repeated.
    std::unordered_map<std::string, std::int64_t> rows;
    std::int64_t row = 0;
    kavro::store::forEachRow(set, [&] {
        ++row;
        const std::string v = TextAt(set, obiekt);
        if (v.compare(0, prefix.size(), prefix) == 0) rows.emplace(v, row);
    });
    const int x = set.fieldIndex("x"), y = set.fieldIndex("y");
    out.Distances = x >= 0 && y >= 0;
    double s = 0;
    std::optional<std::pair<double, double>> last;
    for (int n = 1; n <= ChartMaxObjectPoints; ++n) {
        // The key is built without leading zeros, so "dom_1" is found and "dom_01" is not. With
        // points 1, 2 and 4 the chart ends after 2.
        const auto it = rows.find(prefix + std::to_string(n));
        if (it == rows.end() || !set.moveToRecNo(it->second)) break;
        std::string text;
        if (out.Distances) {
            const double px = FloatAt(set, x).value_or(0), py = FloatAt(set, y).value_or(0);
            // Adds the straight step from the previous point: (0,0), (3,4), (3,10) give S of 0, 5
            // and 11. An empty coordinate counts as 0.
            if (n > 1 && last) s += std::hypot(px - last->first, py - last->second);
            last = std::pair{px, py};
            // Without a label column the distance itself becomes the label, for example "5.00".
            text = label >= 0 ? TextAt(set, label) : Fixed(s, 2);
        }
        for (std::size_t c = 0; c < out.Series.size(); ++c)
            out.Series[c].Points.push_back({s, values.at(set, c), text});
    }
    return out;
}

int ChartPages(int records, int rowsPerPage) {
    if (rowsPerPage < 1 || records <= 0) return 1;
    // Rounds up: 21 records at 10 a page give 30 / 10 = 3 pages, and 20 give 29 / 10 = 2.
    return (records + rowsPerPage - 1) / rowsPerPage;
}

std::string ChartCell(const std::string& text) {
    // Eight characters, not bytes: the names and values may hold Polish letters.
    std::size_t bytes = 0;
    int chars = 0;
    while (bytes < text.size() && chars < 8) {
        const unsigned char c = static_cast<unsigned char>(text[bytes]);
        // The lead byte of a UTF-8 character tells its length, so a two-byte Polish letter counts
        // as one character and is not split.
        bytes += c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        ++chars;
    }
    // At most 8 characters were counted, so the padding cannot go negative. A sequence cut short
    // at the end of the text can push bytes past its size, hence the min. "12.500" gets two spaces
    // in front, and "1234567.125" is cut to "1234567.".
    return std::string(static_cast<std::size_t>(8 - chars), ' ') + text.substr(0, std::min(bytes, text.size()));
}

std::vector<PrintoutLine> ChartReport(kavro::db::Table& set, const ChartRequest& request) {
    std::vector<PrintoutLine> out;
    const std::size_t k = request.Columns.size();
    std::string rule = "--------";
    for (std::size_t i = 0; i < k; ++i) rule += "----------";
    out.push_back({kReportTitle, "^j\"0\"b\"1\"h\"3\"t\"1\"^WYKRES - DANE"});
    out.push_back({kReportBody, "^b\"0\"h\"2.2\"^"});
    out.push_back({kReportHead, rule});
    std::string head = "^j\"1\"b\"1\"^|" + ChartCell(request.LabelColumn);
    for (const std::string& c : request.Columns) head += "|" + ChartCell(c);
    out.push_back({kReportHead, head + "|"});
    out.push_back({kReportHead, rule});
    out.push_back({kReportBody, "^j\"2\"b\"0\"^"});
    const int label = request.LabelColumn.empty() ? -1 : set.fieldIndex(request.LabelColumn);
    ValueReader values = ReaderFor(set, request);
    // ReaderFor leaves this off for the chart; it has an effect only when differences are on.
    values.emptyIsZero = true;
    kavro::store::forEachRow(set, [&] {
        // Without a label column the cell is eight blanks, which keeps the value columns under
        // their headings.
        std::string line = label >= 0 ? "|" + ChartCell(TextAt(set, label)) : "|        ";
        for (std::size_t c = 0; c < k; ++c) line += "|" + ChartCell(Fixed(values.at(set, c), 3));
        out.push_back({kReportBody, line + "|"});
    });
    out.push_back({kReportEnd, rule});
    return out;
}

void WriteChartReport(kavro::db::Table& set, const ChartRequest& request, const std::string& path) {
    // The report is complete in memory before the file is rewritten, so a failure while reading
    // the table leaves the old file as it was.
    const std::vector<PrintoutLine> lines = ChartReport(set, request);
    TReportFile file;
    file.Rewrite(path);
    for (const PrintoutLine& l : lines) file.WriteRaw(EncodeReportLine(l.Text, l.Kind));
    file.Close();
}

}  // namespace kavro::datasets
