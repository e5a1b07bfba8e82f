/*
 * Builds the report on a point table, and on its map if it has one, as finished text lines taken
 * from aggregate SQL. All queries go through one Query object, so each result is read out before
 * the next statement runs. Point counts and the x, y and h ranges come first; a table without map
 * tables ends there. The map part then adds its counts, a block of four extremes per table and the
 * extent that the table itself reports. Absent coordinates are stored as 1e20, which is why
 * several queries filter on that bound.
 */
#include "core/pointtable/statistics.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/store/Ttabele.h"
#include "core/store/pointtable.h"
#include "platform/db/query.h"
#include "platform/fs/fs.h"

namespace kavro::pointtable {

using kavro::db::Query;
using kavro::db::Value;
using kavro::store::HelperPointMark;
using kavro::store::NoValue;

std::string GeneralNumberText(double v) {
    // '.' whatever the locale.
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15);
    std::string s = r.ec == std::errc() ? std::string(buf, r.ptr) : std::string();
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const std::size_t e = s.find('E');
    // Plain decimals end here, and so do INF and NAN, which contain no E either.
    if (e == std::string::npos) return s;
    // "1E+20" -> "1E20", "1.5E-05" -> "1.5E-5".
    std::string mant = s.substr(0, e);
    // Reading the exponent as an integer drops its plus sign and leading zeros: "-05" gives -5,
    // "+20" gives 20.
    const int exp = std::atoi(s.c_str() + e + 1);
    return mant + "E" + std::to_string(exp);
}

namespace {

std::string fixedText(double v, int decimals) {
    // The largest double has 309 digits before the point; with a sign, the point and the 12
    // decimals allowed below, 400 bytes hold any value.
    char buf[400];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed,
                                 decimals < 0 ? 0 : (decimals > 12 ? 12 : decimals));
    return r.ec == std::errc() ? std::string(buf, r.ptr) : std::string();
}

// The order is fixed by position: the arrays v and ext below are filled as Max X, Max Y, Min X,
// Min Y, and a different order here would put numbers under the wrong label.
const char* const kRangeLabels[] = {"                 Max X: ", "                 Max Y: ",
                                    "                 Min X: ", "                 Min Y: "};

}  // namespace

std::vector<std::string> TableStatisticsLines(Ttabele& table, int xyDecimals) {
    std::vector<std::string> lines;
    Query q(table.ProjectFolder());
    const std::string pts = kavro::db::quoteTableName(table.TableName() + ".db");
    const std::vector<Value> helper{Value(HelperPointMark)};
    // The NULL test is needed because NULL <> ? is not true in SQL, so points with an empty pomoc
    // would drop out of every count.
    const std::string notHelper = "(pomoc IS NULL OR pomoc <> ?)";
    auto count = [&](const std::string& sql, const std::vector<Value>& params = {}) -> long long {
        q.exec(sql, params);
        return q.next() ? q.asInteger(0) : 0;
    };

    // One given coordinate, a height or a non-blank number is enough, so a point with only a
    // number counts, while a wholly empty row does not.
    lines.push_back("PUNKTÓW      : " +
                    std::to_string(count("SELECT COUNT(*) FROM " + pts + " WHERE " + notHelper +
                                             " AND (x < 1e19 OR y < 1e20 OR h < 1e20 OR"
                                             " (Numer IS NOT NULL AND trim(Numer) <> ''))",
                                         helper)));
    lines.push_back("ZAZNACZONYCH : " +
                    std::to_string(count("SELECT COUNT(*) FROM " + pts + " WHERE " + notHelper + " AND Ozn = 1", helper)));

    for (const char* c : {"x", "y", "h"}) {
        const std::string col = c;
        // The minimum needs no bound: an absent 1e20 wins only if there is nothing smaller, which
        // the test against NoValue then detects. The maximum must exclude it, or one missing
        // height would become the Max H. The condition stands twice, hence two parameters.
        q.exec("SELECT (SELECT MAX(" + col + ") FROM " + pts + " WHERE " + notHelper + " AND " + col +
                   " < 1e20), (SELECT MIN(" + col + ") FROM " + pts + " WHERE " + notHelper + ")",
               {Value(HelperPointMark), Value(HelperPointMark)});
        std::string mx, mn;
        if (q.next() && !q.isNull(1)) {
            const double lo = q.asFloat(1);
            // Without any value (no point, or only absent ones) both stay empty.
            if (lo != NoValue && !q.isNull(0)) {
                mx = fixedText(q.asFloat(0), xyDecimals);
                mn = fixedText(lo, xyDecimals);
            }
        }
        const std::string upper = col == "x" ? "X" : col == "y" ? "Y" : "H";
        lines.push_back("Min " + upper + " : " + mn);
        lines.push_back("Max " + upper + " : " + mx);
    }

    if (!table.HasMapTables()) return lines;
    const std::string map = table.TableName() + ".map/";
    auto mapTable = [&](const char* name) { return kavro::db::quoteTableName(map + name); };
    lines.push_back("Obiektów na mapie : " + std::to_string(count("SELECT COUNT(*) FROM " + mapTable("o.db"))));
    lines.push_back("Napisów na mapie : " + std::to_string(count("SELECT COUNT(*) FROM " + mapTable("n.db"))));
    lines.push_back("Działek na mapie : " +
                    std::to_string(count("SELECT COUNT(*) FROM " + mapTable("o.db") + " WHERE Typ = 'd'")));
    lines.push_back("Użytków na mapie : " +
                    std::to_string(count("SELECT COUNT(*) FROM " + mapTable("o.db") + " WHERE Typ = 'u'")));

    // Max X, Max Y, Min X, Min Y over a table, from -1e20 / 1e20.
    auto ranges = [&](const std::string& header, const std::string& from, const std::string& maxX,
                      const std::string& maxY, const std::string& minX, const std::string& minY, bool bounded) {
        auto agg = [&](const char* fn, const std::string& expr) {
            const std::string where = bounded ? " WHERE " + expr + " < 1e20" : "";
            return "(SELECT " + std::string(fn) + "(" + expr + ") FROM " + from + where + ")";
        };
        // COALESCE lets a column without values take the other one's result. With a largest x1 of
        // 5 and no usable x2, both arguments become 5 and the outer MAX returns 5 instead of NULL.
        auto aggPair = [&](const char* fn, const std::string& a) {
            // "a" may list two columns separated by '|': both enter.
            const std::size_t bar = a.find('|');
            if (bar == std::string::npos) return agg(fn, a);
            const char* pick = std::string(fn) == "MAX" ? "MAX" : "MIN";
            return std::string(pick) + "(COALESCE(" + agg(fn, a.substr(0, bar)) + ", " + agg(fn, a.substr(bar + 1)) +
                   "), COALESCE(" + agg(fn, a.substr(bar + 1)) + ", " + agg(fn, a.substr(0, bar)) + "))";
        };
        q.exec("SELECT " + aggPair("MAX", maxX) + ", " + aggPair("MAX", maxY) + ", " + aggPair("MIN", minX) + ", " +
               aggPair("MIN", minY));
        // A NULL aggregate leaves its start value in place, so an empty table prints -1E20 for the
        // maxima and 1E20 for the minima.
        double v[4] = {-NoValue, -NoValue, NoValue, NoValue};
        if (q.next())
            for (int i = 0; i < 4; ++i) {
                if (q.isNull(i)) continue;
                const double x = q.asFloat(i);
                if (i < 2 ? x > v[i] : x < v[i]) v[i] = x;
            }
        lines.push_back(header);
        for (int i = 0; i < 4; ++i) lines.push_back(kRangeLabels[i] + GeneralNumberText(v[i]));
    };
    ranges("Tabela napisów : ", mapTable("n.db"), "Max_x", "Max_y", "Min_x", "Min_y", false);
    ranges("Tabela lini : ", mapTable("l.db"), "X", "Y", "X", "Y", false);
    ranges("Tabela p : ", pts, "x", "y", "x", "y", true);
    ranges("Tabela ob zakresy: ", mapTable("o.db"), "Max_x", "Max_y", "Min_x", "Min_y", true);
    ranges("Tabela cz zakresy: ", mapTable("cz.db"), "x1|x2", "y1|y2", "x1|x2", "y1|y2", true);
    // This extent comes from the table object, not from the queries above, so it can differ from
    // the ranges just listed.
    const MapExtent e = table.GetMapExtent();
    lines.push_back("Zakresy mapy ");
    const double ext[4] = {e.MaxX, e.MaxY, e.MinX, e.MinY};
    for (int i = 0; i < 4; ++i) lines.push_back(kRangeLabels[i] + GeneralNumberText(ext[i]));
    return lines;
}

}  // namespace kavro::pointtable
