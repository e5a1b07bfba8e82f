/*
 * Builds the whole printout in memory and opens the output only when it is complete, so a database
 * error leaves an existing file as it was. The field definitions decide which of the requested
 * fields are printed, how wide and with what scale; the same columns then shape the head, the
 * rules and each record line. The query returns ozn first and the requested fields after it, and
 * printed leads from a printed column to its place in that result.
 */
#include "core/datasets/datasetprintout.h"

#include <charconv>
#include <cmath>

#include "core/datasets/datasetsupport.h"
#include "core/reports/markup.h"
#include "core/store/Ttabele.h"
#include "platform/db/query.h"
#include "platform/db/schema.h"
#include "platform/db/table.h"
#include "platform/text/codepage.h"

namespace kavro::datasets {

using kavro::db::FieldDef;
using kavro::db::FieldType;

namespace {

struct PrintColumn {
    std::string Name;
    FieldType Type = FieldType::Text;
    std::size_t Width = 0;
    int Decimals = 2;
    double Divisor = 1;
};

// to_chars ignores the locale, so the decimal sign is a point. The buffer holds the 309 digits of
// the largest double with its sign and a fair number of decimals; if it is still too short, the
// result is empty.
std::string fixed(double v, int decimals) {
    char buf[400];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
    return ec == std::errc() ? std::string(buf, end) : std::string();
}

std::string cut(const std::string& s, std::size_t n) { return kavro::text::leftChars(s, n); }

std::string cell(const PrintColumn& c, const kavro::db::Value& v) {
    switch (c.Type) {
    case FieldType::Text: return AlignRight(v.isNull() ? std::string() : v.asString(), c.Width);
    case FieldType::Int32: return AlignRight(v.isNull() ? std::string() : std::to_string(v.asInteger()), c.Width);
    case FieldType::Float:
        if (v.isNull()) return std::string(12, ' ');
        // The cut keeps the left end, so a number that is too long loses its last decimals first.
        // An area of 12345 in ha with 4 decimals becomes 1.2345 behind 6 blanks.
        return cut(AlignRight(fixed(v.asFloat() / c.Divisor, c.Decimals), 12), 12);
    case FieldType::Date: return cut(AlignRight(v.isNull() ? std::string() : v.asString(), 10), 10);
    case FieldType::Memo: return cut(AlignRight(v.isNull() ? std::string() : v.asString(), 20), 20);
    default: return {};
    }
}

}  // namespace

std::string AlignRight(const std::string& text, std::size_t width) {
    const std::size_t n = kavro::text::lengthInChars(text);
    if (n >= width) return text;
    // Both limits can make the result shorter than width: 90 characters in a width of 200 give 80
    // blanks and 80 characters.
    return std::string(std::min<std::size_t>(80, width - n), ' ') + kavro::text::leftChars(text, 80);
}

std::vector<PrintoutLine> DataSetPrintout(Ttabele& table, std::int32_t nr, const std::vector<std::string>& fields,
                                          const PrintoutOptions& o) {
    std::vector<PrintoutLine> out;
    out.push_back({10, "^j\"0\"b\"1\"h\"" + o.TitleHeight + "\"t\"1\"^BAZA DANYCH"});
    out.push_back({5, "^b\"0\"h\"" + o.TextHeight + "\"^"});
    std::vector<FieldDef> defs;
    {
        const kavro::db::Table set = OpenSetTable(table, nr);
        defs = set.fields();
    }
    std::vector<int> printed;  // result columns printed, after ozn
    std::vector<PrintColumn> columns;
    std::string sql = "SELECT " + kavro::db::quoteIdentifier("ozn");
    for (std::size_t k = 0; k < fields.size(); ++k) {
        sql += "," + kavro::db::quoteIdentifier(fields[k]);
        const FieldDef* def = nullptr;
        for (const FieldDef& d : defs)
            if (kavro::text::equalsNoCase(d.name, fields[k])) def = &d;
        if (!def) continue;
        PrintColumn c;
        c.Name = def->name;
        c.Type = def->type;
        const std::string upper = kavro::text::toUpper(def->name);
        switch (def->type) {
        case FieldType::Text: c.Width = static_cast<std::size_t>(def->size) + 3; break;
        case FieldType::Int32:
        case FieldType::Date: c.Width = 10; break;
        case FieldType::Float:
            c.Width = 12;
            if (upper == "X" || upper == "Y") c.Decimals = o.XYDecimals;
            if (upper == "H") c.Decimals = o.HDecimals;
            if (!o.AreaField.empty() && upper == kavro::text::toUpper(o.AreaField)) {
                c.Decimals = o.AreaDecimals;
                // Turns square metres into the chosen unit: 2500 becomes 25 in ares and 0.25 in
                // hectares. The are is matched with its leading blank.
                c.Divisor = o.AreaUnit == " a" ? 100 : o.AreaUnit == "ha" ? 10000 : 1;
            }
            break;
        case FieldType::Memo: c.Width = 20; break;
        default: continue;
        }
        // Column 0 is ozn, hence the + 1. A field that is not printed stays in the SELECT, so
        // later positions do not shift: with the second of three skipped, printed holds 1 and 3.
        printed.push_back(static_cast<int>(k) + 1);
        columns.push_back(c);
    }
    sql += " FROM " + kavro::db::quoteTableName(std::to_string(nr) + ".db");
    std::string head = "|";
    for (const PrintColumn& c : columns) head += cut(AlignRight(c.Name, c.Width), c.Width) + "|";
    // Counted in characters, since a Polish letter takes two bytes in UTF-8 and a byte count would
    // make the rule longer than the head.
    const std::string rule(kavro::text::lengthInChars(head), '-');
    out.push_back({1, "^j\"1\"^" + rule});
    out.push_back({1, head});
    out.push_back({1, rule});
    kavro::db::Query q(table.MapFolder());
    q.exec(sql);
    while (q.next()) {
        // Filtered here rather than in the SQL, which is why ozn is selected though it is not
        // printed for its own sake.
        if (o.MarkedOnly && !q.value(0).asBool()) continue;
        std::string line = "^j\"2\"^|";
        for (std::size_t i = 0; i < columns.size(); ++i) line += cell(columns[i], q.value(printed[i])) + "|";
        out.push_back({5, line});
    }
    out.push_back({2, rule});
    return out;
}

void WriteDataSetPrintout(Ttabele& table, std::int32_t nr, const std::vector<std::string>& fields,
                          const PrintoutOptions& options, const std::string& path) {
    const std::vector<PrintoutLine> lines = DataSetPrintout(table, nr, fields, options);
    TReportFile file;
    file.Rewrite(path);
    for (const PrintoutLine& l : lines) file.WriteRaw(EncodeReportLine(l.Text, l.Kind));
    file.Close();
}

}  // namespace kavro::datasets
