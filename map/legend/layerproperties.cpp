#include "map/legend/layerproperties.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <span>
#include <unordered_map>
#include <utility>

#include "core/edits/layercommands.h"
#include "core/layers/layerstatistics.h"
#include "core/store/Ttabele.h"
#include "core/store/tablefiles.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "platform/fs/fs.h"
#include "platform/text/codepage.h"
#include "platform/ui/ui.h"
#include "raster/rasterchain.h"

namespace kavro::legend {

namespace {

// Kinds of the report's lines.
constexpr std::uint8_t kHead = 1, kEnd = 2, kBody = 5, kTitle = 10;

std::int64_t rastersOnLayer(const Ttabele& t, std::int32_t nr) {
    std::int64_t n = 0;
    for (const auto& r : t.RasterChain)
        if (r->Layer == nr) ++n;
    return n;
}

double pathLength(std::span<const VertexEntry> v) {
    double sum = 0;
    for (std::size_t i = 1; i < v.size(); ++i) sum += std::hypot(v[i].X - v[i - 1].X, v[i].Y - v[i - 1].Y);
    return sum;
}

std::span<const VertexEntry> buffer(const Ttabele& t) {
    return {t.Vertices.data(), static_cast<std::size_t>(t.VertexCount)};
}

// An object of the walk: its layer, letter and the keys LoadObject takes.
struct ObjectRow {
    std::int32_t Layer = 0;
    char Typ = 0;
    std::int32_t IdO = 0, Id = 0;
};

// A chain read through the cursor costs about as much as this many rows read
// by one statement: sparser chains are loaded one by one.
constexpr std::int64_t kRowsPerLoad = 80;
// The same for a ring of dp links, which looks up each segment and point.
constexpr std::int64_t kRowsPerRing = 400;

double areaFactor(const std::string& unit) {
    if (unit == " a" || unit == "a") return 0.01;
    if (unit == "ha") return 0.0001;
    return 1;
}

std::string trimmed(const std::string& s) {
    const auto b = s.find_first_not_of(' ');
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

std::string padLeft(const std::string& s, std::size_t width) {
    // Widths count characters, not bytes, of the UTF-8 text.
    std::size_t chars = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++chars;
    return chars >= width ? s : std::string(width - chars, ' ') + s;
}

}  // namespace

double RoundHalfEven(double x, int decimals) {
    double scale = 1;
    for (int i = 0; i < decimals; ++i) scale *= 10;
    return std::nearbyint(x * scale) / scale;  // the default rounding mode: halves to even
}

std::string FixedText(double x, int decimals) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed, decimals < 0 ? 0 : decimals);
    if (r.ec != std::errc()) return "0";
    std::string s(buf, r.ptr);
    if (s.size() > 1 && s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);  // no "-0.00"
    return s;
}

TLayerProperties::TLayerProperties(Ttabele& table, LayerStatisticsOptions options)
    : table_(table), options_(std::move(options)) {}

const TLayerProperties::Counts& TLayerProperties::countsOf(std::int32_t nr) {
    if (!counted_) {
        for (const auto& [l, n] : kavro::layers::RowsByLayer(table_.Points, "\"warstwa\""))
            counts_[static_cast<std::int32_t>(l)].Points += n;
        for (const auto& [l, n] : kavro::layers::RowsByLayer(table_.O, "\"Warstwa\""))
            counts_[static_cast<std::int32_t>(l)].Objects += n;
        for (const auto& [l, n] : kavro::layers::RowsByLayer(table_.N, "\"Warstwa\""))
            counts_[static_cast<std::int32_t>(l)].Texts += n;
        counted_ = true;
    }
    return counts_[nr];
}

std::int64_t TLayerProperties::ElementCount(std::int32_t nr) {
    const Counts& c = countsOf(nr);
    return c.Points + c.Objects + c.Texts + rastersOnLayer(table_, nr);
}

namespace {

std::int64_t rowCount(const kavro::db::Table& file) {
    kavro::db::Query q(kavro::fs::parentPath(file.path()));
    q.exec("SELECT count(*) FROM " + kavro::db::quoteTableName(kavro::fs::fileName(file.path())));
    return q.next() ? q.asInteger(0) : 0;
}

// The rings read as LoadObject reads them: their dp links by one statement in
// Id order, the segments and the points whole. A ring whose first link an
// earlier one already took, and the rings of a layer too small to pay for
// reading the tables whole, go through LoadObject.
template <class Load>
void measureRings(Ttabele& t, const LayerStatisticsOptions& options, const std::vector<ObjectRow>& objects,
                  std::vector<std::size_t> rings, std::vector<double>& values, const Load& load) {
    if (rings.empty()) return;
    std::stable_sort(rings.begin(), rings.end(),
                     [&](std::size_t a, std::size_t b) { return objects[a].Id < objects[b].Id; });
    const std::int64_t span = std::int64_t{objects[rings.back()].Id} - objects[rings.front()].Id;
    if (!t.DP.isOpen() || !t.CZ.isOpen() || !t.Points.isOpen() ||
        static_cast<std::int64_t>(rings.size()) * kRowsPerRing < span + rowCount(t.CZ) + rowCount(t.Points)) {
        for (std::size_t k : rings) values[k] = load(objects[k]);
        return;
    }
    struct End {
        std::int32_t Id;
        double X, Y;
    };
    std::unordered_map<std::int64_t, std::pair<End, End>> segments;
    std::unordered_map<std::int64_t, std::pair<double, double>> points;
    {
        kavro::db::Query q(kavro::fs::parentPath(t.CZ.path()));
        q.exec("SELECT \"Id\", \"Id_p1\", \"x1\", \"y1\", \"Id_p2\", \"x2\", \"y2\" FROM " +
               kavro::db::quoteTableName(kavro::fs::fileName(t.CZ.path())));
        while (q.next())
            segments[q.asInteger(0)] = {{kavro::store::IntegerOr(q.value(1), -1), q.asFloat(2), q.asFloat(3)},
                                        {kavro::store::IntegerOr(q.value(4), -1), q.asFloat(5), q.asFloat(6)}};
        kavro::db::Query p(kavro::fs::parentPath(t.Points.path()));
        p.exec("SELECT \"Id_p\", \"x\", \"y\" FROM " + kavro::db::quoteTableName(kavro::fs::fileName(t.Points.path())));
        while (p.next()) points[p.asInteger(0)] = {p.asFloat(1), p.asFloat(2)};
    }
    kavro::db::Query q(kavro::fs::parentPath(t.DP.path()));
    q.exec("SELECT \"Id\", \"Next\", \"Id_cz\" FROM " + kavro::db::quoteTableName(kavro::fs::fileName(t.DP.path())) +
               " WHERE \"Id\" >= ? ORDER BY \"Id\"",
           {kavro::db::Value(std::int64_t{objects[rings.front()].Id})});
    struct Row {
        std::int64_t Id = 0, Next = 0, Segment = 0;
    } row;
    bool have = false;
    const auto step = [&] {
        have = q.next();
        if (have) row = {q.asInteger(0), q.asInteger(1), q.asInteger(2)};
    };
    step();
    std::int64_t taken = INT64_MIN;  // the last link taken
    std::vector<VertexEntry> v;
    for (std::size_t k : rings) {
        const ObjectRow& o = objects[k];
        if (o.Id <= taken) {
            values[k] = load(o);
            continue;
        }
        while (have && row.Id < o.Id) step();
        if (!have || row.Id != o.Id) continue;  // no first link: no vertices
        v.clear();
        bool refused = false;
        std::int32_t s = -1, e = -1;
        bool first = true;
        for (;;) {
            const std::int64_t next = row.Next;
            if (const auto seg = segments.find(row.Segment); seg != segments.end()) {
                End a = seg->second.first, b = seg->second.second;
                // The first segment may run against the walk: decided by
                // whether it touches the second one at its end.
                if (first && e >= 0 && e != a.Id && e != b.Id) {
                    std::swap(s, e);
                    first = false;
                }
                if (e != a.Id) std::swap(a, b);
                s = a.Id;
                e = b.Id;
                const End& end = first ? a : b;
                if (v.size() == static_cast<std::size_t>(Ttabele::MaxVertices)) {
                    refused = true;
                    break;
                }
                const auto point = end.Id > 0 ? points.find(end.Id) : points.end();
                if (point != points.end()) v.push_back({end.Id, point->second.first, point->second.second, 0});
                else v.push_back({-1, end.X, end.Y, 0});
            }
            taken = row.Id;
            step();
            if (next == 0 || !have) break;
        }
        if (!refused) values[k] = Ttabele::PolygonArea(v, options.XYDecimals) * areaFactor(options.AreaUnit);
    }
}

}  // namespace

std::map<std::int32_t, TLayerProperties::Measure> TLayerProperties::measure(const std::vector<std::int32_t>& layers) {
    Ttabele& t = table_;
    std::map<std::int32_t, Measure> out;
    for (std::int32_t nr : layers) {
        if (out.contains(nr)) continue;
        Measure& m = out[nr];
        if (const auto layer = kavro::layers::ReadLayerState(t, nr)) {
            m.Name = layer->Name;
            m.Kind = layer->Kind;
        }
        if (m.Kind != 'd' && m.Kind != 'u') continue;
        // Free boundary segments of the whole map: those of the layer's
        // letter or "w" that no dp row names, in Id order.
        std::vector<VertexEntry> ends;
        if (t.CZ.isOpen() && t.DP.isOpen()) {
            kavro::db::Query q(kavro::fs::parentPath(t.CZ.path()));
            q.exec("SELECT c.\"Typ\", c.\"x1\", c.\"y1\", c.\"x2\", c.\"y2\" FROM " +
                   kavro::db::quoteTableName(kavro::fs::fileName(t.CZ.path())) + " c WHERE NOT EXISTS (SELECT 1 FROM " +
                   kavro::db::quoteTableName(kavro::fs::fileName(t.DP.path())) +
                   " d WHERE d.\"Id_cz\" = c.\"Id\") ORDER BY c.\"Id\"");
            const std::string kind(1, m.Kind);
            while (q.next()) {
                const std::string typ = q.asString(0);
                if (!kavro::text::equalsNoCase(typ, kind) && !kavro::text::equalsNoCase(typ, "w")) continue;
                ends.push_back({-1, q.asFloat(1), q.asFloat(2), 0});
                ends.push_back({-1, q.asFloat(3), q.asFloat(4), 0});
            }
        }
        try {
            // More than the vertex buffer holds: refused by the table's own
            // loading, with its message.
            if (ends.size() > static_cast<std::size_t>(Ttabele::MaxVertices) || !t.CZ.isOpen() || !t.DP.isOpen()) {
                t.LoadFreeSegments(m.Kind);
                ends.assign(t.Vertices.begin(), t.Vertices.begin() + t.VertexCount);
            }
            m.FreeSegments = static_cast<std::int64_t>(ends.size() + 1) / 2;
            for (std::size_t i = 0; i + 1 < ends.size(); i += 2) m.Length += pathLength(std::span(ends).subspan(i, 2));
        } catch (const kavro::db::DbError& e) {
            kavro::ui::showError(e.message());
        }
    }
    if (!t.O.isOpen() || out.empty()) return out;

    // The measured objects in the table's order: not selected, of a letter
    // that has a length or an area.
    std::vector<ObjectRow> objects;
    {
        const bool hasWyb = t.O.hasField("wyb");
        kavro::db::Query q(kavro::fs::parentPath(t.O.path()));
        q.exec(std::string("SELECT \"Warstwa\", \"Typ\", \"Id_o\", \"Id\"") + (hasWyb ? ", \"wyb\"" : "") + " FROM " +
               kavro::db::quoteTableName(kavro::fs::fileName(t.O.path())) + " ORDER BY \"Id_o\"");
        while (q.next()) {
            if (q.isNull(0) || (hasWyb && !q.isNull(4))) continue;
            const std::int64_t layer = q.asInteger(0);
            if (layer < INT32_MIN || layer > INT32_MAX || !out.contains(static_cast<std::int32_t>(layer))) continue;
            const std::string typ = q.asString(1);
            const char c = typ.empty() ? 0 : typ[0];
            if (c != 'o' && c != 'd' && c != 'u' && c != 'z') continue;
            objects.push_back({static_cast<std::int32_t>(layer), c, static_cast<std::int32_t>(q.asInteger(2)),
                               static_cast<std::int32_t>(q.asInteger(3))});
        }
    }

    const double factor = areaFactor(options_.AreaUnit);
    const auto valueOf = [&](char c, std::span<const VertexEntry> v) {
        return c == 'o' ? pathLength(v) : Ttabele::PolygonArea(v, options_.XYDecimals) * factor;
    };
    // An object through the table's vertex buffer; one the buffer cannot
    // hold counts but adds nothing.
    const auto load = [&](const ObjectRow& o) {
        try {
            if (!t.LoadObject(o.IdO, o.Id, o.Typ)) return 0.0;
        } catch (const kavro::db::DbError&) {
            return 0.0;
        }
        return valueOf(o.Typ, buffer(t));
    };

    std::vector<double> values(objects.size(), 0.0);
    std::vector<std::size_t> chains;  // open and closed chains of l rows, by their first row
    std::vector<std::size_t> rings;   // rings of dp links, by their first link
    for (std::size_t k = 0; k < objects.size(); ++k)
        (objects[k].Typ == 'o' || objects[k].Typ == 'z' ? chains : rings).push_back(k);
    measureRings(t, options_, objects, rings, values, load);
    std::stable_sort(chains.begin(), chains.end(),
                     [&](std::size_t a, std::size_t b) { return objects[a].Id < objects[b].Id; });
    const std::int64_t span =
        chains.empty() ? 0 : std::int64_t{objects[chains.back()].Id} - objects[chains.front()].Id;
    if (!chains.empty() && static_cast<std::int64_t>(chains.size()) * kRowsPerLoad < span) {
        for (std::size_t k : chains) values[k] = load(objects[k]);
    } else if (!chains.empty()) {
        // The chains read as LoadObject reads them, from one statement over
        // the l rows in Id order: from the first row on until a Next of 0 or
        // back to the first, or the last row. A chain whose first row an
        // earlier one already took goes through LoadObject.
        kavro::db::Query q(kavro::fs::parentPath(t.L.path()));
        q.exec("SELECT \"Id\", \"x\", \"y\", \"Next\" FROM " +
                   kavro::db::quoteTableName(kavro::fs::fileName(t.L.path())) + " WHERE \"Id\" >= ? ORDER BY \"Id\"",
               {kavro::db::Value(std::int64_t{objects[chains.front()].Id})});
        struct Row {
            std::int64_t Id = 0;
            double X = 0, Y = 0;
            std::int64_t Next = 0;
        } row;
        bool have = false;
        const auto step = [&] {
            have = q.next();
            if (have) row = {q.asInteger(0), q.asFloat(1), q.asFloat(2), q.asInteger(3)};
        };
        step();
        std::int64_t taken = INT64_MIN;  // the last row taken
        std::vector<VertexEntry> v;
        for (std::size_t k : chains) {
            const ObjectRow& o = objects[k];
            if (o.Id <= taken) {
                values[k] = load(o);
                continue;
            }
            while (have && row.Id < o.Id) step();
            if (!have || row.Id != o.Id) continue;  // no first row: nothing to add
            v.clear();
            bool refused = false, closed = false;
            for (;;) {
                if (v.size() == static_cast<std::size_t>(Ttabele::MaxVertices)) {
                    refused = true;
                    break;
                }
                v.push_back({-1, row.X, row.Y, 0});
                taken = row.Id;
                const std::int64_t next = row.Next;
                step();
                if (next == 0) break;
                if (next == o.Id) {
                    closed = true;
                    break;
                }
                if (!have) break;
            }
            if (o.Typ == 'o' && closed && !refused) {
                if (v.size() == static_cast<std::size_t>(Ttabele::MaxVertices)) refused = true;
                else v.push_back(v.front());
            }
            if (!refused) values[k] = valueOf(o.Typ, v);
        }
    }
    // Summed in the table's order, each layer from its free segments on.
    for (std::size_t k = 0; k < objects.size(); ++k) {
        Measure& m = out[objects[k].Layer];
        (objects[k].Typ == 'o' ? m.Length : m.Area) += values[k];
    }
    return out;
}

LayerStatistics TLayerProperties::record(std::int32_t nr, const Measure& m) {
    LayerStatistics s;
    s.Name = m.Name;
    const Counts& c = countsOf(nr);
    s.Points = c.Points;
    s.Objects = c.Objects + m.FreeSegments;
    s.Texts = c.Texts;
    s.Rasters = rastersOnLayer(table_, nr);
    s.Length = RoundHalfEven(m.Length, options_.Decimals);
    s.Area = RoundHalfEven(m.Area, options_.Decimals);
    s.LengthText = FixedText(s.Length, options_.Decimals) + " m";
    s.AreaText = FixedText(s.Area, options_.Decimals) + " " + trimmed(options_.AreaUnit);
    return s;
}

LayerStatistics TLayerProperties::Count(std::int32_t nr) { return record(nr, measure({nr})[nr]); }

const std::vector<LayerStatistics>& TLayerProperties::Fill(const std::vector<std::int32_t>& layers) {
    results_.clear();
    const std::map<std::int32_t, Measure> measures = measure(layers);
    for (std::int32_t nr : layers) results_.push_back(record(nr, measures.at(nr)));
    return results_;
}

std::vector<std::pair<std::string, std::uint8_t>> TLayerProperties::ReportLines(const std::string& titleHeight,
                                                                               const std::string& textHeight) const {
    const std::string rule(108, '-');  // as wide as the lines
    std::vector<std::pair<std::string, std::uint8_t>> out = {
        {"^j\"0\"b\"1\"h\"" + titleHeight + "\"t\"1\"^STATYSTYKA", kTitle},
        {"^b\"0\"h\"" + textHeight + "\"^", kBody},
        {rule, kHead},
        {"^j\"1\"b\"1\"^|               Nazwa               | Punktów | Obiektów | Napisów | Rastrów | Długość ob. "
         "| Pow. obiektów |",
         kHead},
        {"^j\"2\"b\"0\"^", kBody},
        {rule, kHead},
    };
    for (const LayerStatistics& s : results_)
        out.emplace_back("|" + padLeft(s.Name, 35) + "|" + padLeft(std::to_string(s.Points), 9) + "|" +
                             padLeft(std::to_string(s.Objects), 10) + "|" + padLeft(std::to_string(s.Texts), 9) + "|" +
                             padLeft(std::to_string(s.Rasters), 9) + "|" + padLeft(s.LengthText, 13) + "|" +
                             padLeft(s.AreaText, 15) + "|",
                         kBody);
    out.emplace_back(rule, kEnd);
    return out;
}

}  // namespace kavro::legend
