/*
 * Lays out the report of a raster fit as marked-up lines and writes them to a report file.
 * FitReportLines builds the point table through FitReportField, then the parameters from the pairs
 * of FitResultKeys; WriteFitReport opens the file, sends the lines in that order and closes it.
 */
#include "raster/fitreport.h"

#include <map>

#include "core/reports/markup.h"
#include "core/services/textformat.h"
#include "settings/reportoutput.h"

namespace kavro::raster {

// The result is exactly width characters, so the columns line up: an absent value gives blanks, a
// 6-character text in width 9 gets three leading spaces, and a longer text loses its end.
std::string FitReportField(double value, int decimals, int width) {
    const std::size_t w = width > 0 ? static_cast<std::size_t>(width) : 0;
    if (!FitHasValue(value)) return std::string(w, ' ');
    std::string s = FloatToText(decimals, value);
    if (s.size() < w) return std::string(w - s.size(), ' ') + s;
    return s.substr(0, w);
}

std::vector<FitReportLine> FitReportLines(const FitReportData& d) {
    const std::string rule(89, '-');
    std::vector<FitReportLine> out;
    out.push_back({"^j\"0\"b\"1\"h\"3\"t\"1\"^WPASOWANIE RASTRA (" + d.rasterName + ")", kReportTitle});
    out.push_back({"^b\"0\"h\"2.2\"^Punkty dostosowania", kReportBody});
    out.push_back({rule, kReportHead});
    out.push_back({"^j\"1\"b\"1\"^|   Numer   | X terenowe | Y terenowe | Numer | X rastra | Y rastra | popr. X | popr. Y |",
                   kReportHead});
    out.push_back({rule, kReportHead});
    out.push_back({"^j\"2\"b\"0\"^", kReportBody});
    if (d.rows) {
        for (const TFitPoint& r : *d.rows) {
            // Points without a raster number or terrain position are left out; absent raster
            // coordinates or residuals just print as blanks.
            if (r.RasterNumber.empty() || !r.HasTerrainPoint()) continue;
            const int k = d.decimals;
            // A star marks an inactive point. The fields and bars add up to 89 characters, the
            // length of rule, so a changed width must be matched there and in the heading.
            out.push_back({"|" + std::string(r.Active ? " " : "*") + PadLeft(r.TerrainNumber, 10) + "|" +
                               FitReportField(r.TerrainX, k, 12) + "|" + FitReportField(r.TerrainY, k, 12) + "|" +
                               PadLeft(r.RasterNumber, 7) + "|" + FitReportField(r.RasterX, 0, 10) + "|" +
                               FitReportField(r.RasterY, 0, 10) + "|" + FitReportField(r.ResidualX, k, 9) + "|" +
                               FitReportField(r.ResidualY, k, 9) + "|",
                           kReportBody});
        }
    }
    out.push_back({rule, kReportHead});
    out.push_back({"^j\"0\"^", kReportBody});

    std::map<std::string, std::string> keys;
    if (d.fit)
        for (const auto& [k, v] : FitResultKeys(*d.fit)) keys[k] = v;
    // A missing key gives an empty text, so without a fit the parameter lines still appear, with
    // nothing after the equals sign.
    auto key = [&](const std::string& k) {
        const auto it = keys.find(k);
        return it == keys.end() ? std::string() : it->second;
    };
    // Without a fit, or without key T, the Helmert form is used; a value other than H selects the
    // affine one.
    const std::string kind = keys.count("T") ? keys["T"] : "H";
    if (kind == "H") {
        out.push_back({"Parametry transformacji (transformacja Helmerta)", kReportBody});
        for (const char* k : {"u", "v", "mx", "my", "mt"}) out.push_back({std::string(k) + "=" + key(k), kReportBody});
    } else {
        out.push_back({"Parametry transformacji (transformacja afiniczna)", kReportBody});
        for (const char* k : {"a1", "a2", "a3", "b1", "b2", "b3"})
            out.push_back({std::string(k) + "=" + key(k), kReportBody});
        // The affine error comes from key mta but is printed under the same label, mt, as in the
        // Helmert form.
        out.push_back({"mt=" + key("mta"), kReportBody});
    }
    return out;
}

void WriteFitReport(const FitReportData& d, TReportOutput& output, const std::string& projectDir) {
    TReportFile file;
    OpenReportFile(file, output, projectDir);
    for (const FitReportLine& l : FitReportLines(d)) WriteReportLine(l.text, l.kind, file, output);
    file.Close();
}

}  // namespace kavro::raster
