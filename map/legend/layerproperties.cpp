#include "map/legend/layerproperties.h"

#include <charconv>
#include <cmath>
#include <span>

#include "core/edits/layercommands.h"
#include "core/store/Ttabele.h"
#include "platform/db/table.h"
#include "platform/ui/ui.h"
#include "raster/rasterchain.h"

namespace kavro::legend {

using kavro::db::OpenMode;
using kavro::db::Table;

namespace {

// Kinds of the report's lines.
constexpr std::uint8_t kHead = 1, kEnd = 2, kBody = 5, kTitle = 10;

template <class F>
void eachLayerRow(const Table& source, F&& f) {
    if (!source.isOpen()) return;
    Table t = source.openAnother(OpenMode::ReadOnly);
    t.setIndex("");
    for (t.first(); t.hasCurrent() && !t.eof(); t.next())
        if (!t.field("Warstwa").isNull()) f(static_cast<std::int32_t>(t.field("Warstwa").asInteger()));
}

std::int64_t rastersOnLayer(const Ttabele& t, std::int32_t nr) {
    std::int64_t n = 0;
    for (const auto& r : t.RasterChain)
        if (r->Layer == nr) ++n;
    return n;
}

double pathLength(const Ttabele& t, int from, int to) {
    double sum = 0;
    for (int i = from + 1; i < to; ++i)
        sum += std::hypot(t.Vertices[i].X - t.Vertices[i - 1].X, t.Vertices[i].Y - t.Vertices[i - 1].Y);
    return sum;
}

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
        eachLayerRow(table_.Points, [this](std::int32_t l) { ++counts_[l].Points; });
        eachLayerRow(table_.O, [this](std::int32_t l) { ++counts_[l].Objects; });
        eachLayerRow(table_.N, [this](std::int32_t l) { ++counts_[l].Texts; });
        counted_ = true;
    }
    return counts_[nr];
}

std::int64_t TLayerProperties::ElementCount(std::int32_t nr) {
    const Counts& c = countsOf(nr);
    return c.Points + c.Objects + c.Texts + rastersOnLayer(table_, nr);
}

LayerStatistics TLayerProperties::Count(std::int32_t nr) {
    Ttabele& t = table_;
    LayerStatistics s;
    char kind = 0;
    if (const auto layer = kavro::layers::ReadLayerState(t, nr)) {
        s.Name = layer->Name;
        kind = layer->Kind;
    }
    const Counts& c = countsOf(nr);
    s.Points = c.Points;
    s.Objects = c.Objects;
    s.Texts = c.Texts;
    s.Rasters = rastersOnLayer(t, nr);
    double length = 0, area = 0;
    try {
        if (kind == 'd' || kind == 'u') {
            // Free boundary segments of the whole map, as pairs of vertices.
            t.LoadFreeSegments(kind);
            s.Objects += (t.VertexCount + 1) / 2;
            for (int i = 0; i + 1 < t.VertexCount; i += 2) length += pathLength(t, i, i + 2);
        }
    } catch (const kavro::db::DbError& e) {
        kavro::ui::showError(e.message());
    }
    const double factor = areaFactor(options_.AreaUnit);
    if (t.O.isOpen()) {
        Table o = t.O.openAnother(OpenMode::ReadOnly);
        o.setIndex("");
        for (o.first(); o.hasCurrent() && !o.eof(); o.next()) {
            if (o.field("Warstwa").isNull() || o.field("Warstwa").asInteger() != nr) continue;
            if (o.hasField("wyb") && !o.field("wyb").isNull()) continue;
            const std::string typ = o.field("Typ").asString();
            const char c = typ.empty() ? 0 : typ[0];
            if (c != 'o' && c != 'd' && c != 'u' && c != 'z') continue;
            try {
                if (!t.LoadObject(static_cast<std::int32_t>(o.field("Id_o").asInteger()),
                                  static_cast<std::int32_t>(o.field("Id").asInteger()), c))
                    continue;
            } catch (const kavro::db::DbError&) {
                continue;  // an object the buffer cannot hold counts but adds nothing
            }
            if (c == 'o') length += pathLength(t, 0, t.VertexCount);
            else
                area += Ttabele::PolygonArea(std::span(t.Vertices.data(), static_cast<std::size_t>(t.VertexCount)),
                                             options_.XYDecimals) * factor;
        }
    }
    s.Length = RoundHalfEven(length, options_.Decimals);
    s.Area = RoundHalfEven(area, options_.Decimals);
    s.LengthText = FixedText(s.Length, options_.Decimals) + " m";
    s.AreaText = FixedText(s.Area, options_.Decimals) + " " + trimmed(options_.AreaUnit);
    return s;
}

const std::vector<LayerStatistics>& TLayerProperties::Fill(const std::vector<std::int32_t>& layers) {
    results_.clear();
    for (std::int32_t nr : layers) results_.push_back(Count(nr));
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
