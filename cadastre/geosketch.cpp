/*
 * Turns a parcel survey sketch into form records and saves them, and keeps the sketch's settings
 * in the project's ini file. WriteSketch calls BuildSketch, which picks one of two fixed layouts
 * from the stored version; both layouts draw through Sheet, which passes texts, lines and the map
 * field to the form writer. The caller fills SketchInput beforehand: settings come from
 * ReadSketchSettings, place names from TerritorialCodesOf followed by LookUpTerritorialNames. The
 * first refused record makes the whole build fail, and then no file is written.
 */
#include "cadastre/geosketch.h"

#include <filesystem>
#include <stdexcept>

#include "cadastre/geomanager.h"
#include "cadastre/swdetasks.h"
#include "map/forms/formsheetwriter.h"
#include "platform/fs/fs.h"
#include "platform/ini/bigini.h"
#include "platform/text/codepage.h"

namespace kavro::geo {

namespace {

using kavro::forms::TTworz_Formularz;

// Wraps the form writer with a sticky result: once a record is refused, the && in each drawing
// method skips the writer, so later records are not added. It holds a reference, so the writer
// must outlive it.
class Sheet {
public:
    explicit Sheet(TTworz_Formularz& w) : w_(w) {}
    // An editable black text, style 0.
    void text(double x1, double x2, double y1, double y2, double h, std::uint8_t v, std::uint8_t hz,
              const std::string& utf8) {
        // Callers give both x values and then both y values, while AddText takes corner pairs, so
        // the coordinates are reordered here. line() and field() already take corner pairs.
        ok_ = ok_ && w_.AddText(v, hz, true, x1, y1, x2, y2, 1, 0, h,
                                kavro::text::fromUtf8(utf8, kavro::text::CodePage::Cp1250));
    }
    void line(double x1, double y1, double x2, double y2, double width) {
        ok_ = ok_ && w_.AddFrame(1, 0, x1, y1, x2, y2, width);
    }
    void field(const SketchInput& in, double xMin, double yMin, double xMax, double yMax) {
        // The map origin lies below and left of the centre by 0.09 of the scale: with scale 1000
        // and centre (5000, 3000) it is (4910, 2910).
        const double x0 = in.CentreX - 0.09 * in.Scale, y0 = in.CentreY - 0.09 * in.Scale;
        ok_ = ok_ && w_.AddField(2, in.Table, xMin, yMin, xMax, yMax, x0, y0, in.Scale, "");
    }
    bool ok() const { return ok_; }

private:
    TTworz_Formularz& w_;
    bool ok_ = true;
};

// The fallback is applied at layout time and the settings keep their empty date, so a sketch built
// later takes its own Today.
std::string dateOf(const SketchInput& in) { return in.Settings.Date.empty() ? in.Today : in.Settings.Date; }

// Here x selects the row and y the position along it. A label and its value share the same x pair,
// as "Powiat" and County do at 33 to 36, so moving a row means changing both calls.
void version1(Sheet& s, const SketchInput& in) {
    s.text(271, 276, 58, 155, 4, 7, 1, "Szkic pomiaru działek rolnych");
    s.text(264, 269, 57, 154, 4, 7, 1, "Znak sprawy obszarowej " + in.Settings.CaseRef);
    s.field(in, 70, 14, 255, 194);
    s.line(69.5, 13.5, 69.5, 194.5, 0.2);
    s.line(255.5, 13.5, 255.5, 194.5, 0.2);
    s.line(69.5, 13.5, 255.5, 13.5, 0.2);
    s.line(69.5, 194.5, 255.5, 194.5, 0.2);
    for (double x : {59, 52, 45, 38}) s.line(x, 14, x, 194, 0.2);
    for (double x : {31, 24, 17, 10}) s.line(x, 194, x, 14, 0.2);
    s.line(10, 14, 59, 14, 0.3);
    // This divider and those at 110 and 144 stop at 45, which leaves the two rows above it
    // undivided for the long values at 59 to 192.
    s.line(45, 44, 10, 44, 0.3);
    s.line(10, 194, 59, 194, 0.3);
    s.line(45, 110, 10, 110, 0.3);
    s.line(45, 144, 10, 144, 0.3);
    s.text(65, 68, 16, 25, 2, 3, 0, "Skala 1:");
    // The two characters go into the form as they stand; in.Scale is not put in here.
    s.text(65, 68, 25, 45, 2, 3, 0, "$S");
    s.text(54, 57, 16, 47, 3, 3, 0, "Oznaczenie działki rolnej:");
    s.text(47, 50, 16, 47, 3, 3, 0, "Numer działki ewidencyjnej:");
    s.text(40, 43, 16, 40, 3, 3, 0, "Województwo");
    s.text(33, 36, 16, 40, 3, 3, 0, "Powiat");
    s.text(26, 29, 16, 40, 3, 3, 0, "Gmina");
    s.text(19, 22, 16, 40, 3, 3, 0, "Obręb");
    s.text(12, 15, 16, 40, 3, 3, 0, "Nr arkusza mapy");
    s.text(40, 43, 112, 133, 3, 3, 0, "Sporządził");
    s.text(33, 36, 112, 133, 3, 3, 0, "Zatwierdził");
    s.text(26, 29, 112, 133, 3, 3, 0, "Data sporządzenia");
    s.text(19, 22, 112, 133, 3, 3, 0, "Numer szkicu");
    s.text(12, 15, 112, 133, 3, 3, 0, "Nr zdjęcia");
    // An empty text still adds an editable record, so the cell exists in the form although
    // SketchInput has no value for it.
    s.text(54, 57, 59, 192, 3, 3, 0, "");
    s.text(47, 50, 59, 192, 3, 3, 0, in.Number);
    s.text(40, 43, 47, 108, 3, 3, 0, in.Names.Voivodeship);
    s.text(33, 36, 47, 108, 3, 3, 0, in.Names.County);
    s.text(26, 29, 47, 108, 3, 3, 0, in.Names.Municipality);
    s.text(19, 22, 47, 108, 3, 3, 0, in.DistrictName);
    s.text(12, 15, 47, 108, 3, 3, 0, in.Sheet);
    s.text(40, 43, 147, 192, 3, 3, 0, in.Settings.Prepared);
    s.text(33, 36, 147, 192, 3, 3, 0, in.Settings.Approved);
    s.text(26, 29, 147, 192, 3, 3, 0, dateOf(in));
    s.text(19, 22, 147, 192, 3, 3, 0, "");
    s.text(12, 15, 147, 192, 3, 3, 0, "");
}

// Version 2 has no "Zatwierdził": the preparer stands beside "Sporządził".
void version2(Sheet& s, const SketchInput& in) {
    // The title has its own frame from 260 to 280. This layout has no scale text and no row for
    // the map sheet, so in.Sheet does not reach it.
    s.line(280, 14, 280, 194, 0.2);
    s.line(260, 14, 260, 194, 0.2);
    s.line(280, 14, 260, 14, 0.2);
    s.line(280, 194, 260, 194, 0.2);
    // The field stays half a unit inside its frame, drawn next at 52, 255.5, 14 and 194.
    s.field(in, 52.5, 14.5, 255, 193.5);
    s.line(255.5, 14, 255.5, 194, 0.2);
    s.line(52, 14, 255.5, 14, 0.2);
    s.line(52, 194, 255.5, 194, 0.2);
    s.line(52, 14, 52, 194, 0.2);
    // With the frame line at 52 these bound six rows, so the same x means another row than in
    // version 1: 33 to 36 holds the voivodeship here and the county there.
    for (double x : {45, 38, 31}) s.line(x, 14, x, 194, 0.2);
    for (double x : {24, 17, 10}) s.line(x, 194, x, 14, 0.2);
    s.line(10, 14, 52, 14, 0.3);
    s.line(38, 44, 10, 44, 0.3);
    s.line(10, 194, 52, 194, 0.3);
    s.line(38, 110, 10, 110, 0.3);
    s.line(38, 144, 10, 144, 0.3);
    s.text(271, 276, 25, 155, 4, 3, 0, "Szkic z pomiaru działek rolnych");
    s.text(264, 269, 25, 155, 4, 3, 0, "Znak sprawy obszarowej " + in.Settings.CaseRef);
    s.text(47, 50, 16, 47, 3, 3, 0, "Oznaczenie działki rolnej:");
    s.text(40, 43, 16, 47, 3, 3, 0, "Numer działki ewidencyjnej:");
    s.text(33, 36, 16, 40, 3, 3, 0, "Województwo");
    s.text(26, 29, 16, 40, 3, 3, 0, "Powiat");
    s.text(19, 22, 16, 40, 3, 3, 0, "Gmina");
    s.text(12, 15, 16, 40, 3, 3, 0, "Obręb");
    s.text(33, 36, 112, 133, 3, 3, 0, "Sporządził");
    s.text(26, 29, 112, 133, 3, 3, 0, "Data sporządzenia");
    s.text(12, 15, 112, 133, 3, 3, 0, "");
    s.text(47, 50, 59, 192, 3, 3, 0, "");
    s.text(40, 43, 59, 192, 3, 3, 0, in.Number);
    s.text(33, 36, 47, 108, 3, 3, 0, in.Names.Voivodeship);
    s.text(26, 29, 47, 108, 3, 3, 0, in.Names.County);
    s.text(19, 22, 47, 108, 3, 3, 0, in.Names.Municipality);
    s.text(12, 15, 47, 108, 3, 3, 0, in.DistrictName);
    s.text(33, 36, 147, 192, 3, 3, 0, in.Settings.Prepared);
    s.text(26, 29, 147, 192, 3, 3, 0, dateOf(in));
    s.text(19, 22, 147, 192, 3, 3, 0, "");
    s.text(12, 15, 147, 192, 3, 3, 0, "");
}

}  // namespace

SketchSettings ReadSketchSettings(const std::string& projectDir) {
    SketchSettings s;
    // Without the file the defaults stand: empty texts and version 0, which selects the first
    // layout.
    if (!kavro::fs::exists(GeoIniPath(projectDir))) return s;
    TBigIniFile ini(GeoIniPath(projectDir));
    s.Prepared = ini.ReadString("Opcje", "sp", "");
    s.Approved = ini.ReadString("Opcje", "za", "");
    s.CaseRef = ini.ReadString("Opcje", "zn", "");
    s.Date = ini.ReadString("Opcje", "da", "");
    s.Version = ini.ReadInteger("Opcje", "wer", 0);
    return s;
}

// Empty values are written too, so clearing a setting replaces the stored text. Unlike reading,
// this does not require geo.ini to exist beforehand.
void WriteSketchSettings(const std::string& projectDir, const SketchSettings& s) {
    TBigIniFile ini(GeoIniPath(projectDir));
    ini.WriteString("Opcje", "za", s.Approved);
    ini.WriteString("Opcje", "sp", s.Prepared);
    ini.WriteString("Opcje", "zn", s.CaseRef);
    ini.WriteString("Opcje", "da", s.Date);
    ini.WriteInteger("Opcje", "wer", s.Version);
    ini.UpdateFile();
    ini.Modified = false;
}

// Text before the first digit is skipped, so "AB120304" gives 12, 3 and 4.
TerritorialCodes TerritorialCodesOf(const std::string& table) {
    TerritorialCodes c;
    const std::size_t first = table.find_first_of("0123456789");
    if (first == std::string::npos) return c;
    const std::string t = table.substr(first);
    // Reads the pair at offset `at`. A short or non-numeric pair gives 0 without affecting the
    // others: "0612" leaves Gmina 0, and "06a102" gives 6, 0 and 2.
    const auto two = [&](std::size_t at) {
        if (t.size() < at + 2) return 0;
        int v = 0;
        for (std::size_t i = at; i < at + 2; ++i) {
            if (t[i] < '0' || t[i] > '9') return 0;
            v = v * 10 + (t[i] - '0');
        }
        return v;
    };
    c.Woj = two(0);
    c.Powiat = two(2);
    c.Gmina = two(4);
    return c;
}

// The three searches are independent and the first matching row wins. A voivodeship that is not
// found does not stop the next two, which still filter by the codes given.
TerritorialNames LookUpTerritorialNames(const std::string& terytPath, const TerritorialCodes& c) {
    TerritorialNames n;
    for (const auto& r : kavro::swde::Voivodeships(terytPath))
        if (r.Woj == c.Woj) {
            n.Voivodeship = r.Nazwa;
            break;
        }
    for (const auto& r : kavro::swde::Counties(terytPath, c.Woj))
        if (r.Powiat == c.Powiat) {
            n.County = r.Nazwa;
            break;
        }
    for (const auto& r : kavro::swde::Communes(terytPath, c.Woj, c.Powiat))
        if (r.Gmina == c.Gmina) {
            n.Municipality = r.Nazwa;
            break;
        }
    return n;
}

bool BuildSketch(TTworz_Formularz& sheet, const SketchInput& in) {
    Sheet s(sheet);
    // Any value other than 0 selects the second layout, not just 1.
    if (in.Settings.Version != 0) version2(s, in);
    else version1(s, in);
    return s.ok();
}

// The file name is fixed, so sketches made for one bin folder share a path.
std::string SketchFilePath(const std::string& binDir) {
    return kavro::fs::parentPath(binDir) + "/formular/geo_temp.fr";
}

void WriteSketch(const std::string& file, const SketchInput& in) {
    TTworz_Formularz sheet;
    // Building comes before any disk access, so a refused sheet creates no folder and leaves an
    // existing file alone. The partly filled sheet is local and is discarded.
    if (!BuildSketch(sheet, in)) throw std::runtime_error("Szkic nie mieści się w formularzu " + file);
    const std::string folder = kavro::fs::parentPath(file);
    // A bare file name has an empty parent and needs no folder.
    if (!folder.empty() && !kavro::fs::isDirectory(folder)) kavro::fs::makeDirectories(folder);
    sheet.SaveToFile(file);
}

}  // namespace kavro::geo
