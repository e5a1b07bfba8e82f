/*
 * Works out which part of a parcel each land-use object covers and turns the shares into text
 * lines or a rounded summary. Rings are built from the border segments of a dp chain, overlay()
 * intersects the parcel's ring with the land-use objects whose boxes cross its box, and the names
 * come from the data set of the land-use layer. SummariseLandUseInParcels does this for many
 * parcels from one reading of o, dp and cz, and ends in the same summariseOverlay as the single
 * parcel. An invalid ring or a failed intersection travels as a refusal text, which then replaces
 * that parcel's result.
 */
#include "core/edits/landuse.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <optional>
#include <unordered_map>

#include "core/edits/editcontext.h"
#include "core/edits/geoshandle.h"
#include "core/store/Ttabele.h"
#include "core/store/spatialindex.h"
#include "core/store/tablefiles.h"
#include "platform/text/codepage.h"

namespace kavro::edits {

using detail::GeosHandle;
using kavro::db::Field;
using kavro::db::OpenMode;
using kavro::db::Table;
using kavro::db::Value;

namespace {

constexpr std::size_t kSummaryTextLimit = 2048;

// A null reads as 0, for coordinates and box edges alike.
double num(const Field& f) { return f.isNull() ? 0.0 : f.asFloat(); }
std::int32_t integer(const Field& f, std::int32_t absent = 0) {
    return f.isNull() ? absent : static_cast<std::int32_t>(f.asInteger());
}

// Counts the bytes that do not continue a UTF-8 character, for padding by characters: "łąka" has 6
// bytes but counts as 4.
std::size_t charCount(const std::string& utf8) {
    std::size_t n = 0;
    for (unsigned char c : utf8) n += (c & 0xC0) != 0x80;
    return n;
}

// The factor for RoundToStep: 2 decimals give 100. Negative counts are taken as 0, and counts
// above 15 as 15.
double stepOf(int decimals) { return std::pow(10.0, std::clamp(decimals, 0, 15)); }

// Fixed with `decimals` decimals (halves away from zero) and '.',
// right-aligned in `width`.
std::string fixed(double v, int decimals, int width = 0) {
    // Rounded before formatting, because to_chars rounds the exact binary value with ties to even:
    // 0.125 with 2 decimals would print as 0.12, but is first made 0.13 here.
    v = RoundToStep(v, stepOf(decimals));
    char buf[512];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, std::clamp(decimals, 0, 20));
    std::string s = r.ec == std::errc() ? std::string(buf, r.ptr) : std::string("0");
    // Pads only; a number longer than the width is kept whole and pushes the column out.
    if (static_cast<int>(s.size()) < width) s.insert(0, static_cast<std::size_t>(width) - s.size(), ' ');
    return s;
}

struct Parcel {
    bool found = false;
    std::int32_t firstLink = 0;
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
};

struct Share {
    std::int32_t idO = 0;
    double area = 0;  // m2
};

// The overlay of one parcel with the land-use objects.
struct Overlay {
    double parcelArea = 0;  // m2
    std::vector<Share> shares;
    std::int32_t landUseLayer = 0;
    // Non-empty when a ring is invalid or an intersection failed. The shares are then empty, and
    // callers must look here before they use the areas.
    std::string refusal;
};

// The first layer in the scan whose Typ_w begins with u or U wins; 0 means that the map has none
// or that the columns are lacking.
std::int32_t landUseLayerOf(Ttabele& t) {
    Table opis = t.Opis.openAnother(OpenMode::ReadOnly);
    opis.setIndex("");
    const int kind = opis.fieldIndex("Typ_w"), nr = opis.fieldIndex("Nr");
    if (kind < 0 || nr < 0) return 0;
    for (opis.first(); opis.hasCurrent();) {
        const std::string k = opis.field(kind).isNull() ? "" : opis.field(kind).asString();
        if (!k.empty() && (k[0] == 'u' || k[0] == 'U')) return integer(opis.field(nr));
        opis.next();
        if (opis.eof()) break;
    }
    return 0;
}

std::string invalidRing(const char* what, std::int32_t idO) {
    return std::string("Granica ") + what + " (id=" + std::to_string(idO) +
           ") nie jest poprawnym wielokątem: przecina się sama ze sobą lub nie obejmuje powierzchni.";
}

Overlay overlay(Ttabele& t, std::int32_t parcelIdO, int xyDecimals) {
    Overlay out;
    if (!detail::hasMap(t)) return out;
    Parcel parcel;
    Table o = t.O.openAnother(OpenMode::ReadOnly);
    o.setIndex("");
    if (o.findKey({Value(parcelIdO)})) {
        parcel.found = true;
        parcel.firstLink = integer(o.field("Id"));
        parcel.minX = num(o.field("Min_x"));
        parcel.maxX = num(o.field("Max_x"));
        parcel.minY = num(o.field("Min_y"));
        parcel.maxY = num(o.field("Max_y"));
    }
    if (!parcel.found) return out;  // an empty polygon: area 0, no shares

    GeosHandle geos;
    const std::vector<PlanePoint> ring = BuildBoundaryPolygon(t, parcel.firstLink, xyDecimals);
    const GeosHandle::Geometry area = geos.polygon(ring);
    if (!geos.isValid(area.get())) {
        out.refusal = invalidRing("działki", parcelIdO);
        return out;
    }
    // Set before the land-use layer is looked up, so a map without such a layer still gives the
    // parcel's area, with no shares.
    out.parcelArea = geos.area(area.get());

    out.landUseLayer = landUseLayerOf(t);
    if (out.landUseLayer == 0) return out;
    struct Candidate {
        std::int32_t idO, firstLink;
        double maxX, maxY, minX, minY;
    };
    std::vector<Candidate> candidates;
    const int fIdO = o.fieldIndex("Id_o"), fTyp = o.fieldIndex("Typ"), fLayer = o.fieldIndex("Warstwa"),
              fId = o.fieldIndex("Id"), fMaxX = o.fieldIndex("Max_x"), fMaxY = o.fieldIndex("Max_y"),
              fMinX = o.fieldIndex("Min_x"), fMinY = o.fieldIndex("Min_y");
    for (o.first(); o.hasCurrent();) {
        const Field typ = o.field(fTyp);
        if (!typ.isNull() && detail::letterOf(typ.asString()) == 'u' && integer(o.field(fLayer)) == out.landUseLayer) {
            const Candidate c{integer(o.field(fIdO)), integer(o.field(fId)),          num(o.field(fMaxX)),
                              num(o.field(fMaxY)),   num(o.field(fMinX)),             num(o.field(fMinY))};
            // A cheap test on the stored boxes before any ring is built, so an object whose box in
            // o is out of date can be missed. The comparisons are strict: a land use ending at x =
            // 100 beside a parcel starting at x = 100 shares no area and is left out.
            if (c.maxX > parcel.minX && c.maxY > parcel.minY && c.minX < parcel.maxX && c.minY < parcel.maxY)
                candidates.push_back(c);
        }
        o.next();
        if (o.eof()) break;
    }
    // The order of the objects' box index.
    std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        if (a.maxX != b.maxX) return a.maxX < b.maxX;
        if (a.maxY != b.maxY) return a.maxY < b.maxY;
        if (a.minX != b.minX) return a.minX < b.minX;
        return a.minY < b.minY;
    });
    for (const Candidate& c : candidates) {
        const GeosHandle::Geometry land = geos.polygon(BuildBoundaryPolygon(t, c.firstLink, xyDecimals));
        if (!geos.isValid(land.get())) {
            out.refusal = invalidRing("użytku", c.idO);
            // The shares gathered so far are dropped, so that a refused parcel never shows a
            // partial list.
            out.shares.clear();
            return out;
        }
        const std::optional<double> share = geos.overlapArea(area.get(), land.get());
        if (!share) {
            out.refusal = "Nie udało się wyznaczyć części wspólnej działki i użytku (id=" + std::to_string(c.idO) +
                          "): " + geos.lastError();
            out.shares.clear();
            return out;
        }
        out.shares.push_back({c.idO, *share});
    }
    return out;
}

// The land-use layer's data set, read-only; closed when it has none.
struct LandUseData {
    Table table;
    int idField = -1;
    // True when id_o alone is the primary key. Then find() is a key lookup; otherwise each call
    // scans the whole set.
    bool keyed = false;
    int number = -1, name = -1;

    LandUseData(Ttabele& t, std::int32_t layer) {
        if (layer == 0) return;
        const std::string path = kavro::store::TableFilePath(t.MapFolder(), std::to_string(layer));
        if (!kavro::db::tableExists(path)) return;
        table = Table::open(path, OpenMode::ReadOnly);
        idField = table.fieldIndex("id_o");
        number = table.fieldIndex("Numer_uzytku");
        name = table.fieldIndex("Nazwa_obiektu");
        for (const kavro::db::IndexDef& d : table.indexes())
            if (d.primary && d.fields.size() == 1 && kavro::text::compareNoCase(d.fields[0], "id_o") == 0) keyed = true;
        if (keyed) table.setIndex("");
    }
    // Leaves the table on the row found, which text() then reads; text() may be called only after
    // this returned true, and with a field index that is not -1.
    bool find(std::int32_t idO) {
        if (idField < 0) return false;
        if (keyed) return table.findKey({Value(idO)});
        for (table.first(); table.hasCurrent();) {
            const Field f = table.field(idField);
            if (!f.isNull() && f.asInteger() == idO) return true;
            table.next();
            if (table.eof()) break;
        }
        return false;
    }
    std::string text(int field) {
        const Field f = table.field(field);
        return f.isNull() ? std::string() : f.asString();
    }
};

// The unit must match exactly, the ares with their leading blank; any other string leaves square
// metres. 12345 m2 become 1.2345 ha or 123.45 a.
double toUnit(double squareMetres, const std::string& unit) {
    if (unit == "ha") return squareMetres / 10000;
    if (unit == " a") return squareMetres / 100;
    return squareMetres;
}

}  // namespace

// Rounds to multiples of 1/factor, halves away from zero: 0.125 with factor 100 is scaled to 12.5,
// moved to 13 and returned as 0.13, and -0.125 gives -0.13. A value that is not finite, or a
// factor that is not above 0, returns the value unchanged.
double RoundToStep(double value, double factor) {
    if (!std::isfinite(value) || !(factor > 0)) return value;
    const double scaled = value * factor;
    // From 2^52 on a double has no fraction left to round, and adding 0.5 could only disturb it.
    if (!std::isfinite(scaled) || std::fabs(scaled) >= 4503599627370496.0) return value;
    return std::trunc(scaled + (scaled < 0 ? -0.5 : 0.5)) / factor;
}

namespace {

// A border segment with the ids and coordinates of its two ends. The ids decide how segments join,
// so reverse() must swap ids and coordinates together.
struct RingSegment {
    std::int32_t p1 = 0, p2 = 0;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    void reverse() {
        std::swap(p1, p2);
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
};

// One point per segment, the segments turned to follow each other.
std::vector<PlanePoint> ringOfSegments(std::vector<RingSegment> segs, int xyDecimals) {
    std::vector<PlanePoint> out;
    bool takeStart = true;
    for (std::size_t i = 1; i < segs.size(); ++i) {
        // The second segment shows which way the first one runs. For the segments 2-1, 2-3, 3-1
        // neither end of the second is point 1, so the first is turned to 1-2; the others then
        // follow, each turned where its start is not the end of the one before.
        if (i == 1 && segs[1].p1 != segs[0].p2 && segs[1].p2 != segs[0].p2) {
            segs[0].reverse();
            takeStart = false;
        }
        if (segs[i].p1 != segs[i - 1].p2) segs[i].reverse();
    }
    const double f = stepOf(xyDecimals);
    out.reserve(segs.size());
    for (const RingSegment& s : segs) {
        // After turning the first segment the ends are taken instead of the starts, so the ring
        // begins at the first segment's stored p1 either way: the example above gives 2, 3, 1. The
        // first point is not repeated at the end.
        const double x = takeStart ? s.x1 : s.x2, y = takeStart ? s.y1 : s.y2;
        out.push_back({RoundToStep(x, f), RoundToStep(y, f)});
    }
    return out;
}

}  // namespace

// Gives an empty ring when there is no map or no dp row of that id. Ids and coordinates come from
// cz, the order of the segments from dp.
std::vector<PlanePoint> BuildBoundaryPolygon(Ttabele& t, std::int32_t firstLinkId, int xyDecimals) {
    std::vector<PlanePoint> out;
    if (!detail::hasMap(t) || firstLinkId <= 0) return out;
    std::vector<RingSegment> segs;
    Table dp = t.DP.openAnother(OpenMode::ReadOnly);
    Table cz = t.CZ.openAnother(OpenMode::ReadOnly);
    dp.setIndex("");
    cz.setIndex("");
    if (!dp.findKey({Value(firstLinkId)})) return out;
    const int fNext = dp.fieldIndex("Next"), fCz = dp.fieldIndex("Id_cz");
    for (;;) {
        // A dp row whose cz row is absent is passed over, and the ring goes on without that
        // segment.
        if (cz.findKey({Value(integer(dp.field(fCz)))})) {
            segs.push_back({integer(cz.field("Id_p1"), -1), integer(cz.field("Id_p2"), -1), num(cz.field("x1")),
                            num(cz.field("y1")), num(cz.field("x2")), num(cz.field("y2"))});
        }
        // Next is only tested for 0; the walk itself takes the following dp row. The rows of a
        // chain must therefore lie together in Id order: 10, 11 and 12, with Next 0 in row 12,
        // give three segments.
        if (integer(dp.field(fNext)) == 0) break;
        dp.next();
        if (dp.eof() || !dp.hasCurrent()) break;
    }
    return ringOfSegments(std::move(segs), xyDecimals);
}

ObjectInfoLines BuildObjectInfoList(Ttabele& t, std::int32_t parcelIdO, const LandUseOptions& options) {
    ObjectInfoLines out;
    const Overlay ov = overlay(t, parcelIdO, options.XYDecimals);
    if (!ov.refusal.empty()) {
        out.Refusal = ov.refusal;
        return out;
    }
    LandUseData data(t, ov.landUseLayer);
    double sum = 0;
    for (const Share& s : ov.shares) {
        // Shares without area and objects without a data-set row get no line and do not enter the
        // sum, which can thus stay below the parcel's area.
        if (!(s.area > 0) || data.number < 0 || !data.find(s.idO)) continue;
        std::string number = data.text(data.number);
        const std::size_t n = charCount(number);
        // 21 characters plus the blank are as long as the label before the parcel's area, so the
        // areas stand under each other.
        if (n < 21) number.insert(0, 21 - n, ' ');
        out.Lines.push_back(number + " " + fixed(s.area, options.AreaDecimals, 16));
        sum += s.area;
    }
    out.Lines.push_back("        Suma użytków: " + fixed(sum, options.AreaDecimals));
    out.Lines.push_back("Powierzchnia działki: " + fixed(ov.parcelArea, options.AreaDecimals, 16));
    return out;
}

namespace {

LandUseSummary summariseOverlay(const Overlay& ov, LandUseData& data, double correctionPpm, const LandUseOptions& options) {
    LandUseSummary out;
    if (!ov.refusal.empty()) {
        out.Refusal = ov.refusal;
        return out;
    }
    // The correction is in parts per million and a positive one makes the area smaller: 10000 m2
    // with 100 ppm lose 1 m2 and become 9999. Shares and parcel go through the same formula, so
    // they stay comparable.
    const auto corrected = [&](double s) { return s - (s / 100) * correctionPpm / 10000; };
    struct Record {
        std::string name;
        double value = 0;
    };
    // Ordered by the name's bytes in the tables' code page.
    std::map<std::string, Record> records;
    for (const Share& s : ov.shares) {
        const double c = corrected(s.area);
        if (!(c > 0)) continue;
        if ((data.number < 0 && data.name < 0) || !data.find(s.idO)) continue;
        const double value = toUnit(c, options.AreaUnit);
        std::string name = data.name >= 0 ? data.text(data.name) : data.text(data.number);
        // Cut before it becomes the key, so names that agree in their first 23 characters fall
        // into one record and their areas are added.
        name = kavro::text::leftChars(name, 23);
        Record& r = records[kavro::text::fromUtf8(name, kavro::text::CodePage::Cp1250)];
        r.name = name;
        r.value += value;
        out.Sum += value;
    }
    const double parcel = toUnit(corrected(ov.parcelArea), options.AreaUnit);
    const double step = stepOf(options.AreaDecimals);
    // The rounding is balanced only when the land uses cover the parcel to within the step. Where
    // part of it has no land use, the values stay as they are and the gap remains visible in the
    // totals.
    if (RoundToStep(parcel - out.Sum, step) == 0) {
        double rounded = 0;
        Record* largest = nullptr;
        for (auto& [key, r] : records) {
            r.value = RoundToStep(r.value, step);
            rounded += r.value;
            // The first of equal values in name order is kept, and it takes the rounding
            // difference. A parcel of 100 in three equal parts, without decimals, rounds to 33
            // each and sums to 99, so the first becomes 34. Sum keeps the unrounded total.
            if (!largest || r.value > largest->value) largest = &r;
        }
        if (largest && RoundToStep(parcel - rounded, step) != 0)
            largest->value = RoundToStep(parcel - rounded + largest->value, step);
    }
    for (const auto& [key, r] : records) {
        // A land use that the rounding above brought to 0 gets no line.
        if (r.value == 0) continue;
        std::string name = r.name;
        const std::size_t n = charCount(name);
        if (n < 11) name.append(11 - n, ' ');
        out.Text += name + " " + fixed(r.value, options.AreaDecimals, 8) + "\r\n";
    }
    if (out.Text.size() > kSummaryTextLimit) {
        // The limit counts bytes, and the last line may end partway. If a two-byte character lies
        // in bytes 2047 and 2048, cut goes back to 2047 and the character is dropped whole.
        std::size_t cut = kSummaryTextLimit;
        while (cut > 0 && (static_cast<unsigned char>(out.Text[cut]) & 0xC0) == 0x80) --cut;  // whole characters
        out.Text.resize(cut);
    }
    return out;
}

}  // namespace

// Reads the tables anew for its one parcel; for a list, SummariseLandUseInParcels reads them once.
LandUseSummary SummariseLandUseInParcel(Ttabele& t, std::int32_t parcelIdO, double correctionPpm,
                                        const LandUseOptions& options) {
    const Overlay ov = overlay(t, parcelIdO, options.XYDecimals);
    LandUseData data(t, ov.landUseLayer);
    return summariseOverlay(ov, data, correctionPpm, options);
}

namespace {

struct LinkRow {
    std::int32_t id = 0, next = 0, idCz = 0;
};

// The dp and cz rows of the map in memory, for building many rings.
struct RingTables {
    // ring() searches this by bisection and then walks it row by row, so the order must hold. The
    // rows are those at construction; later edits of the map are not seen.
    std::vector<LinkRow> links;  // in Id order
    std::unordered_map<std::int32_t, RingSegment> segments;

    explicit RingTables(Ttabele& t) {
        Table dp = t.DP.openAnother(OpenMode::ReadOnly);
        dp.setIndex("");
        const int fId = dp.fieldIndex("Id"), fNext = dp.fieldIndex("Next"), fCz = dp.fieldIndex("Id_cz");
        for (dp.first(); dp.hasCurrent();) {
            links.push_back({integer(dp.field(fId)), integer(dp.field(fNext)), integer(dp.field(fCz))});
            dp.next();
            if (dp.eof()) break;
        }
        Table cz = t.CZ.openAnother(OpenMode::ReadOnly);
        cz.setIndex("");
        const int cId = cz.fieldIndex("Id"), p1 = cz.fieldIndex("Id_p1"), p2 = cz.fieldIndex("Id_p2"),
                  x1 = cz.fieldIndex("x1"), y1 = cz.fieldIndex("y1"), x2 = cz.fieldIndex("x2"), y2 = cz.fieldIndex("y2");
        for (cz.first(); cz.hasCurrent();) {
            segments[integer(cz.field(cId))] = {integer(cz.field(p1), -1), integer(cz.field(p2), -1), num(cz.field(x1)),
                                                num(cz.field(y1)),         num(cz.field(x2)),         num(cz.field(y2))};
            cz.next();
            if (cz.eof()) break;
        }
    }

    // As BuildBoundaryPolygon reads the chain: consecutive dp rows from the
    // first up to the one whose Next is 0.
    std::vector<PlanePoint> ring(std::int32_t firstLink, int xyDecimals) const {
        std::vector<RingSegment> segs;
        auto it = std::lower_bound(links.begin(), links.end(), firstLink,
                                   [](const LinkRow& l, std::int32_t id) { return l.id < id; });
        // lower_bound stops at the next higher id when the wanted one is absent, hence the
        // comparison; without it the ring of another object would be returned.
        if (firstLink <= 0 || it == links.end() || it->id != firstLink) return {};
        for (; it != links.end(); ++it) {
            const auto seg = segments.find(it->idCz);
            if (seg != segments.end()) segs.push_back(seg->second);
            if (it->next == 0) break;
        }
        return ringOfSegments(std::move(segs), xyDecimals);
    }
};

}  // namespace

// Result k belongs to parcels[k]. A parcel listed twice is worked out twice, each time with its
// own correction, and one that o lacks gives an empty summary.
std::vector<LandUseSummary> SummariseLandUseInParcels(Ttabele& t, const std::vector<ParcelCorrection>& parcels,
                                                      const LandUseOptions& options) {
    std::vector<LandUseSummary> out(parcels.size());
    if (!detail::hasMap(t) || parcels.empty()) return out;
    struct Box {
        std::int32_t idO = 0, firstLink = 0;
        double maxX = 0, maxY = 0, minX = 0, minY = 0;
    };
    const std::int32_t landLayer = landUseLayerOf(t);
    std::unordered_map<std::int32_t, Box> parcelBoxes;
    // The wanted ids are entered first, so that a single pass over o can pick out the parcels'
    // boxes and collect the land uses together.
    for (const ParcelCorrection& p : parcels) parcelBoxes.emplace(p.IdO, Box{});
    std::unordered_map<std::int32_t, bool> parcelFound;
    std::vector<Box> lands;
    {
        Table o = t.O.openAnother(OpenMode::ReadOnly);
        o.setIndex("");
        const int fIdO = o.fieldIndex("Id_o"), fTyp = o.fieldIndex("Typ"), fLayer = o.fieldIndex("Warstwa"),
                  fId = o.fieldIndex("Id"), fMaxX = o.fieldIndex("Max_x"), fMaxY = o.fieldIndex("Max_y"),
                  fMinX = o.fieldIndex("Min_x"), fMinY = o.fieldIndex("Min_y");
        for (o.first(); o.hasCurrent();) {
            const Box b{integer(o.field(fIdO)), integer(o.field(fId)), num(o.field(fMaxX)),
                        num(o.field(fMaxY)),    num(o.field(fMinX)),   num(o.field(fMinY))};
            const auto p = parcelBoxes.find(b.idO);
            if (p != parcelBoxes.end()) {
                p->second = b;
                parcelFound[b.idO] = true;
            }
            const Field typ = o.field(fTyp);
            if (landLayer != 0 && !typ.isNull() && detail::letterOf(typ.asString()) == 'u' &&
                integer(o.field(fLayer)) == landLayer)
                lands.push_back(b);
            o.next();
            if (o.eof()) break;
        }
    }
    const RingTables rings(t);
    std::vector<kavro::store::MapIndexEntry> entries;
    entries.reserve(lands.size());
    for (std::size_t i = 0; i < lands.size(); ++i) {
        kavro::store::MapIndexEntry e;
        e.MinX = lands[i].minX;
        e.MinY = lands[i].minY;
        e.MaxX = lands[i].maxX;
        e.MaxY = lands[i].maxY;
        // The position in lands, not a row of o; the search hits lead back through it.
        e.RowId = static_cast<std::int64_t>(i);
        entries.push_back(std::move(e));
    }
    const kavro::store::MapIndex index(std::move(entries));

    GeosHandle geos;
    struct LandGeometry {
        bool built = false, valid = false;
        GeosHandle::Geometry g;
        double area = 0;
    };
    std::vector<LandGeometry> landGeometry(lands.size());
    // Built at first use and kept, since neighbouring parcels often share a land use. An invalid
    // ring is remembered too, and refuses each parcel whose box it crosses. landGeometry is never
    // resized, so the references stay good.
    const auto land = [&](std::size_t i) -> LandGeometry& {
        LandGeometry& l = landGeometry[i];
        if (!l.built) {
            l.built = true;
            l.g = geos.polygon(rings.ring(lands[i].firstLink, options.XYDecimals));
            l.valid = geos.isValid(l.g.get());
            if (l.valid) l.area = geos.area(l.g.get());
        }
        return l;
    };
    LandUseData data(t, landLayer);
    std::vector<const kavro::store::MapIndexEntry*> hits;
    for (std::size_t k = 0; k < parcels.size(); ++k) {
        Overlay ov;
        ov.landUseLayer = landLayer;
        const std::int32_t idO = parcels[k].IdO;
        if (parcelFound.count(idO)) {
            const Box& pb = parcelBoxes[idO];
            const GeosHandle::Geometry area = geos.polygon(rings.ring(pb.firstLink, options.XYDecimals));
            if (!geos.isValid(area.get())) {
                ov.refusal = invalidRing("działki", idO);
            } else {
                ov.parcelArea = geos.area(area.get());
                hits.clear();
                index.Search(pb.minX, pb.minY, pb.maxX, pb.maxY, hits);
                std::vector<std::size_t> cands;
                for (const kavro::store::MapIndexEntry* e : hits) {
                    const Box& c = lands[static_cast<std::size_t>(e->RowId)];
                    // The same strict test as in overlay(), so both ways take the same candidates.
                    if (c.maxX > pb.minX && c.maxY > pb.minY && c.minX < pb.maxX && c.minY < pb.maxY)
                        cands.push_back(static_cast<std::size_t>(e->RowId));
                }
                // The order of the single parcel's overlay: the objects' box
                // index over their o order.
                std::sort(cands.begin(), cands.end());
                // Stable over the positions sorted just before, so equal boxes keep their order in
                // o. The order decides which object a refusal names when several are invalid.
                std::stable_sort(cands.begin(), cands.end(), [&](std::size_t a, std::size_t b) {
                    const Box &x = lands[a], &y = lands[b];
                    if (x.maxX != y.maxX) return x.maxX < y.maxX;
                    if (x.maxY != y.maxY) return x.maxY < y.maxY;
                    if (x.minX != y.minX) return x.minX < y.minX;
                    return x.minY < y.minY;
                });
                // Preparing the parcel once speeds up the tests against its many candidates. A
                // null result is allowed for: each candidate then goes to overlapArea.
                const GEOSPreparedGeometry* prepared = GEOSPrepare_r(geos.get(), area.get());
                for (std::size_t c : cands) {
                    LandGeometry& l = land(c);
                    if (!l.valid) {
                        ov.refusal = invalidRing("użytku", lands[c].idO);
                        ov.shares.clear();
                        break;
                    }
                    // GEOS returns 0 for no, 1 for yes and 2 for an error. Only a clear no skips
                    // the object, and an error falls through to the full intersection. overlay()
                    // may list such an object with area 0, which the summary drops anyway.
                    if (prepared && GEOSPreparedIntersects_r(geos.get(), prepared, l.g.get()) == 0) continue;
                    std::optional<double> share;
                    // A land use wholly inside the parcel, not touching its border, shares its
                    // entire area, so the stored area replaces a costly intersection.
                    if (prepared && GEOSPreparedContainsProperly_r(geos.get(), prepared, l.g.get()) == 1)
                        share = l.area;
                    else
                        share = geos.overlapArea(area.get(), l.g.get());
                    if (!share) {
                        ov.refusal = "Nie udało się wyznaczyć części wspólnej działki i użytku (id=" +
                                     std::to_string(lands[c].idO) + "): " + geos.lastError();
                        ov.shares.clear();
                        break;
                    }
                    ov.shares.push_back({lands[c].idO, *share});
                }
                // The prepared geometry refers to area without owning it and must go first. A
                // refusal only breaks out of the inner loop, so this line is still reached.
                if (prepared) GEOSPreparedGeom_destroy_r(geos.get(), prepared);
            }
        }
        // Runs for refused and absent parcels as well, so the other parcels of the list are not
        // held up by one bad ring.
        out[k] = summariseOverlay(ov, data, parcels[k].CorrectionPpm, options);
    }
    return out;
}

}  // namespace kavro::edits
