/*
 * Works out each parcel's area in the chosen mode and compares it with the land uses inside it.
 * BuildSettlement checks the layer and its tables, makes one row and one ppm correction per parcel
 * with an object, has the land uses summarised in a single call and joins the results by index.
 * SettlementReportLines later parses the stored land-use text back into names and areas to lay out
 * the rows. A failed check leaves a message and no rows.
 */
#include "cadastre/settlement.h"

#include <cmath>
#include <cstdlib>

#include "cadastre/areaadjust.h"
#include "core/edits/landuse.h"
#include "core/reports/markup.h"
#include "core/store/Ttabele.h"
#include "core/store/tablefiles.h"
#include "platform/db/table.h"

namespace kavro::cadastre {

namespace {

std::string settleDashes() { return std::string(65, '-'); }

std::string landUseLine(const std::string& text, int line) {
    std::size_t pos = 0;
    for (int i = 0; i < line; ++i) {
        pos = text.find('\r', pos);
        if (pos == std::string::npos) return {};
        pos += (pos + 1 < text.size() && text[pos + 1] == '\n') ? 2 : 1;
    }
    const std::size_t end = text.find('\r', pos);
    if (end == std::string::npos) return {};
    return text.substr(pos, end - pos);
}

std::string trimmed(const std::string& s) {
    const std::size_t a = s.find_first_not_of(' ');
    if (a == std::string::npos) return {};
    return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

}  // namespace

int CountLandUseLines(const std::string& text) {
    int n = 0;
    for (char c : text) n += c == '\r';
    return n;
}

bool LandUseLinePart(const std::string& text, int line, std::string& name, double& area) {
    name.clear();
    area = 0;
    if (line < 0 || line >= CountLandUseLines(text)) return false;
    const std::string l = landUseLine(text, line);
    // The last blank separates name and area, so names may hold blanks: "Ps IV 0.1250" gives "Ps
    // IV" and 0.125. Without a blank the whole line is the name and the area is 0.
    const std::size_t blank = l.find_last_of(' ');
    if (blank == std::string::npos) {
        name = trimmed(l);
        return true;
    }
    name = trimmed(l.substr(0, blank));
    const std::string a = trimmed(l.substr(blank + 1));
    char* end = nullptr;
    const double v = std::strtod(a.c_str(), &end);
    // An area part that is empty or not wholly a number counts as 0, and the line still succeeds.
    area = end && *end == 0 && !a.empty() ? v : 0;
    return true;
}

SettlementResult BuildSettlement(Ttabele& t, SettlementMode mode, const SettlementSettings& s,
                                 const std::function<bool(int, int)>& progress) {
    SettlementResult out;
    const ParcelLayer layer = FindLayerOfKind(t, 'd');
    if (layer.Nr < 0) {
        out.Message = "Brak warstwy działek";
        return out;
    }
    if (layer.NumberField.empty()) {
        out.Message = "Nie wskazano w danych pola numeru";
        return out;
    }
    const std::string path = kavro::store::TableFilePath(t.MapFolder(), std::to_string(layer.Nr));
    if (!layer.HasDataSet || layer.PointSet || !t.HasMapTables() || !kavro::db::tableExists(path)) {
        out.Message = "Brak zbiorów danych";
        return out;
    }
    {
        kavro::db::Table set = kavro::db::Table::open(path, kavro::db::OpenMode::ReadOnly);
        if (mode == SettlementMode::Adjusted && !set.hasField("Pow_wyr")) {
            out.Message = "Brak powierzchni wyrównanych";
            return out;
        }
        if (set.recordCount() == 0) {
            out.Message = "Brak obiektów";
            return out;
        }
    }
    const std::vector<LayerParcel> parcels = ReadLayerParcels(t, layer, s.XYDecimals);
    std::vector<kavro::edits::ParcelCorrection> corrections;
    int loaded = 0;
    for (const LayerParcel& p : parcels) {
        // Skipped parcels remain in the total given to progress, so the count may end below it.
        if (!p.HasObject) continue;
        LandUseSettlementRow r;
        r.Number = p.Number.substr(0, 12);
        r.IdO = p.IdO;
        const RingArea ring = ShoelaceArea(p.Ring);
        double ppm = 0;
        switch (mode) {
        case SettlementMode::Computed:
            r.ParcelArea = RoundToDecimals(ToAreaUnit(ring.Area, s.AreaUnit), s.AreaDecimals);
            break;
        case SettlementMode::Real: {
            const double delta = ring.Points > 0 ? LinearScaleDistortion(s.Real, ring.MeanX, ring.MeanY) : 0;
            // An area changes by about twice the linear distortion, here in parts per million.
            // With delta 0.0001, ppm is 200 and an area of 10000 becomes 10000 - 100 * 200 / 10000
            // = 9998.
            ppm = 2e6 * delta;
            r.ParcelArea = RoundToDecimals(ToAreaUnit(ring.Area - ring.Area / 100 * ppm / 10000, s.AreaUnit),
                                           s.AreaDecimals);
            break;
        }
        case SettlementMode::Adjusted:
            // Without an adjusted area, or with nothing to scale it by, the
            // parcel has no adjusted area and its land uses stay as computed.
            if (!(p.AdjustedArea < NoValue) || ring.Area == 0) {
                r.NoAdjustedArea = true;
                r.ParcelArea = NoValue;
            } else {
                // As in the real mode, ppm is the share taken off the computed area: 10000 against
                // an adjusted 9998 gives 200.
                ppm = (ring.Area - p.AdjustedArea) * 1e6 / ring.Area;
                r.ParcelArea = ToAreaUnit(RoundToDecimals(p.AdjustedArea, s.AreaDecimals), s.AreaUnit);
            }
            break;
        }
        out.Rows.push_back(r);
        // Must be pushed together with its row, because sums[i] below is matched to Rows[i] by
        // position alone.
        corrections.push_back({p.IdO, ppm});
        ++loaded;
        if (progress && !progress(loaded, static_cast<int>(parcels.size()))) {
            out.Rows.clear();
            return out;
        }
    }
    kavro::edits::LandUseOptions lo;
    lo.XYDecimals = s.XYDecimals;
    lo.AreaDecimals = s.AreaDecimals;
    lo.AreaUnit = s.AreaUnit;
    const std::vector<kavro::edits::LandUseSummary> sums = kavro::edits::SummariseLandUseInParcels(t, corrections, lo);
    for (std::size_t i = 0; i < out.Rows.size(); ++i) {
        // One refusal discards the whole settlement, including rows already filled.
        if (!sums[i].Refusal.empty()) {
            out.Message = sums[i].Refusal;
            out.Rows.clear();
            return out;
        }
        LandUseSettlementRow& r = out.Rows[i];
        r.LandUseSum = sums[i].Sum;
        r.LandUseText = sums[i].Text;
        if (r.ParcelArea < NoValue) {
            r.Difference = r.ParcelArea - r.LandUseSum;
            // Floating-point noise becomes an exact 0: 0.3 - (0.1 + 0.2) is about -5.6e-17.
            if (std::fabs(r.Difference) < 1e-6) r.Difference = 0;
        }
    }
    if (out.Rows.empty()) out.Message = "Brak obiektów";
    return out;
}

std::vector<ReportLine> SettlementReportLines(const std::vector<LandUseSettlementRow>& rows, const SettlementSettings& s,
                                              const SettlementReport& rep) {
    std::vector<ReportLine> l;
    l.push_back({10, "^j\"0\"b\"1\"h\"" + rep.TitleHeight + "\"t\"1\"^ROZLICZENIE UŻYTKÓW W DZIAŁKACH [" + s.AreaUnit + "]"});
    l.push_back({5, "^b\"0\"h\"" + rep.BodyHeight + "\"^"});
    l.push_back({1, settleDashes()});
    l.push_back({1, "^j\"1\"b\"1\"^| Nr działki |  Pow. dz. | Pow.użytków | Nr użytku |Pow. użytku |"});
    l.push_back({5, "^j\"2\"b\"0\"^"});
    l.push_back({1, settleDashes()});
    const int d = s.AreaDecimals;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const LandUseSettlementRow& r = rows[i];
        if (!r.Mark) continue;
        const int n = CountLandUseLines(r.LandUseText);
        int first = 0;
        std::string name;
        double area = 0;
        // The parcel's main row shows the first land use above the threshold; when none is, first
        // stays 0.
        if (rep.Threshold > 0)
            for (int k = 0; k < n; ++k)
                if (LandUseLinePart(r.LandUseText, k, name, area) && area > rep.Threshold) {
                    first = k;
                    break;
                }
        // Takes the area as text, so the report keeps the decimals of the stored line instead of
        // formatting the parsed value again.
        const auto areaText = [&](int k) {
            const std::string line = landUseLine(r.LandUseText, k);
            const std::size_t blank = line.find_last_of(' ');
            return blank == std::string::npos ? std::string() : trimmed(line.substr(blank + 1));
        };
        std::string firstName, firstArea;
        if (n > 0 && LandUseLinePart(r.LandUseText, first, name, area)) {
            firstName = name;
            firstArea = areaText(first);
        }
        // The cells match the 65 dashes: 1 + 11 + 2 + 11 + 1 + 13 + 1 + 11 + 1 + 12 + 1.
        // LandUseSum is printed unchanged even when the threshold hides some land uses.
        l.push_back({5, "|" + PadLeft(r.Number, 11) + " |" + FormatAreaCell(d, 11, r.ParcelArea) + "|" +
                            FormatAreaCell(d, 13, r.LandUseSum) + "|" + PadLeft(firstName, 11) + "|" +
                            PadLeft(firstArea, 12) + "|"});
        for (int k = first + 1; k < n; ++k) {
            if (!LandUseLinePart(r.LandUseText, k, name, area)) break;
            // A threshold of 0 turns the filter off, so land uses with area 0 are listed as well.
            if (rep.Threshold > 0 && !(area > rep.Threshold)) continue;
            l.push_back({5, "|" + std::string(11, ' ') + " |" + std::string(11, ' ') + "|" + std::string(13, ' ') + "|" +
                                PadLeft(name, 11) + "|" + PadLeft(areaText(k), 12) + "|"});
        }
        if (i + 1 < rows.size()) l.push_back({5, settleDashes()});
    }
    l.push_back({2, settleDashes()});
    return l;
}

}  // namespace kavro::cadastre
