/*
 * Builds the XML text of one layer's areas and writes it to a file. ExportLayer calls GmlDocument,
 * which reads the layer's name and extent, collects the keys of its area objects and then loads
 * them one by one through the Ttabele it was given. Two small helpers inside GmlDocument write the
 * system name and the coordinate pairs, so the box and the rings follow the same SwapAxes setting.
 * Loading overwrites the table's vertex buffer, and the count is left at zero, so an object the
 * caller had loaded is no longer there afterwards. File and database errors come back as text in
 * the result.
 */
#include "exchange/gml/gmlexport.h"

#include <cstdio>
#include <pugixml.hpp>
#include <sstream>

#include "core/store/Ttabele.h"
#include "platform/db/table.h"
#include "platform/fs/fs.h"
#include "platform/text/codepage.h"

namespace kavro::exchange::gml {

using kavro::db::DbError;
using kavro::db::OpenMode;
using kavro::db::Table;
using kavro::db::Value;

namespace {

std::string fixed(double v, int decimals) {
    char buf[80];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

// Gives the index name in the spelling the table itself uses, matched without regard to case, or
// an empty string when the table has no such index.
std::string indexOr(const Table& t, std::string_view name) {
    for (const std::string& n : t.indexNames())
        if (kavro::text::equalsNoCase(n, name)) return n;
    return {};
}

}  // namespace

std::optional<int> EpsgCode(const GmlSystem& s) {
    switch (s.Kind) {
        case 1:
            if (s.Zone1965 == 1) return 3120;
            // Zones 2 to 5 have consecutive codes: zone 2 gives 2172 and zone 5 gives 2175. Zone 1
            // is outside that run.
            if (s.Zone1965 >= 2 && s.Zone1965 <= 5) return 2170 + s.Zone1965;
            return std::nullopt;
        case 3:
            if (s.Meridian2000 >= 0 && s.Meridian2000 <= 3) return 2176 + s.Meridian2000;
            return std::nullopt;
        case 4: return 2180;
        default: return std::nullopt;
    }
}

std::string GmlFileName(const std::string& chosen) {
    // The length is tested first because size() - 4 would wrap around for a shorter name and
    // substr would then throw.
    if (chosen.size() >= 4 && kavro::text::equalsNoCase(std::string_view(chosen).substr(chosen.size() - 4), ".xml"))
        return chosen;
    return chosen + ".xml";
}

std::string GmlDocument(Ttabele& table, std::int32_t layer, const GmlOptions& options, int* features) {
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("wfs:FeatureCollection");
    root.append_attribute("xmlns:gml") = "http://www.opengis.net/gml";
    root.append_attribute("xmlns:wfs") = "http://www.opengis.net/wfs";
    root.append_attribute("xmlns:xsi") = "http://www.w3.org/2001/XMLSchema-instance";
    const std::optional<int> epsg = EpsgCode(options.System);
    const auto srs = [&](pugi::xml_node n) {
        // X,Y pairs (northing first) name the system by its URN, whose axis
        // order is the EPSG one; Y,X pairs by "EPSG:n", which GIS programs
        // read easting first.
        if (epsg)
            n.append_attribute("srsName") =
                ((options.SwapAxes ? "EPSG:" : "urn:ogc:def:crs:EPSG::") + std::to_string(*epsg)).c_str();
    };
    // Takes northing and easting in that order whatever the setting: pair(1, 2, 5) gives
    // "1.00000,2.00000", or "2.00000,1.00000" with SwapAxes.
    const auto pair = [&](double x, double y, int decimals) {
        return options.SwapAxes ? fixed(y, decimals) + "," + fixed(x, decimals) : fixed(x, decimals) + "," + fixed(y, decimals);
    };

    // The layer's name and extent.
    std::string name;
    {
        Table opis = table.Opis.openAnother(OpenMode::ReadOnly);
        opis.setIndex(indexOr(opis, "nr"));
        // A layer number that is not found leaves the name empty, and the extent below is asked
        // for by that name, not by the number.
        if (opis.findKey({Value(layer)})) name = opis["Nazwa"].asString();
    }
    const MapExtent e = table.GetLayersExtent({kavro::text::toUpper(name)});
    pugi::xml_node box = root.append_child("gml:boundedBy").append_child("gml:Box");
    srs(box);
    box.append_child("gml:coordinates")
        .text()
        .set((pair(e.MinX, e.MinY, 10) + " " + pair(e.MaxX, e.MaxY, 10)).c_str());

    struct Item {
        std::int32_t idO, id;
        char typ;
    };
    // The keys are gathered first and the handle closed, so LoadObject does not run in the middle
    // of the walk over the range.
    std::vector<Item> items;
    {
        Table o = table.O.openAnother(OpenMode::ReadOnly);
        o.setIndex(indexOr(o, "war"));
        o.setRange({Value(), Value(layer)}, {Value(), Value(layer)});
        for (o.first(); o.hasCurrent();) {
            const std::string typ = o["Typ"].asString();
            // Only the first character of the type counts; an empty type becomes 0 and matches
            // none of the four letters.
            const char c = typ.empty() ? 0 : typ[0];
            if (c == 'z' || c == 'u' || c == 'd' || c == 'b')
                items.push_back({static_cast<std::int32_t>(o["Id_o"].asInteger()),
                                 static_cast<std::int32_t>(o["Id"].asInteger()), c});
            o.next();
            if (o.eof()) break;
        }
    }
    int count = 0;
    for (const Item& it : items) {
        // An object that does not load or has fewer than three vertices is passed over before the
        // count rises, so the fid numbers have no gaps.
        if (!table.LoadObject(it.idO, it.id, it.typ) || table.VertexCount < 3) continue;
        ++count;
        std::string coords;
        const int n = table.VertexCount;
        for (int i = 0; i < n; ++i) coords += pair(table.Vertices[i].X, table.Vertices[i].Y, 5) + " ";
        const VertexEntry& first = table.Vertices[0];
        const VertexEntry& last = table.Vertices[static_cast<std::size_t>(n - 1)];
        // A ring stored open gets its first pair again, so four vertices give five pairs. One
        // already closed is left as it is.
        if (first.X != last.X || first.Y != last.Y) coords += pair(first.X, first.Y, 5) + " ";
        pugi::xml_node go = root.append_child("gml:featureMember").append_child("wfs:GO");
        go.append_attribute("fid") = ("GO." + std::to_string(count)).c_str();
        go.append_child("wfs:ID").text().set(count);
        go.append_child("wfs:POW");
        pugi::xml_node poly = go.append_child("wfs:GM").append_child("gml:Polygon");
        srs(poly);
        poly.append_child("gml:outerBoundaryIs")
            .append_child("gml:LinearRing")
            .append_child("gml:coordinates")
            .text()
            .set(coords.c_str());
    }
    table.VertexCount = 0;
    if (features) *features = count;
    std::ostringstream out;
    doc.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
    return out.str();
}

GmlResult ExportLayer(Ttabele& table, std::int32_t layer, const std::string& fileName, const GmlOptions& options) {
    GmlResult r;
    try {
        // Features is filled in before the file is written, so it can be above zero in a failed
        // result; Done is what tells success. The text is complete before the write starts, so a
        // database error leaves an existing file as it was.
        const std::string text = GmlDocument(table, layer, options, &r.Features);
        kavro::fs::writeFileAtomic(fileName, text);
        r.Done = true;
    } catch (const kavro::fs::FsError& e) {
        r.Error = std::string("Błąd pliku ") + fileName + ": " + e.what();
    } catch (const DbError& e) {
        r.Error = e.message();
    }
    return r;
}

}  // namespace kavro::exchange::gml
