/*
 * Runs the contour interpolation from stored settings to redrawn map. RunContourInterpolation
 * reads the map's layers, loads the dialog values from two INI files, lets the chooser edit them,
 * saves them, turns layer names into numbers and starts the run in a temporary folder. The same
 * layer list serves loading, choosing and conversion, so a name means the same layer throughout.
 * The helpers keep no state; a single flag here blocks a second run while one is active.
 */
#include "map/window/contoursdialog.h"

#include <QTemporaryDir>
#include <cctype>
#include <charconv>
#include <cmath>

#include "core/services/textformat.h"
#include "core/store/Ttabele.h"
#include "map/control/mapcontroller.h"
#include "map/control/pointtool.h"
#include "platform/ini/inifile.h"
#include "platform/ui/ui.h"

namespace kavro::mapwindow {

namespace {

constexpr const char* kSection = "Interpolacja";
// These three arrays and kContourClassCaptions share one index. Index 0, for example, is "war_pog"
// with an interval of 5, drawn by default. Reorder them together or not at all.
constexpr std::array<const char*, 4> kIntervalKeys{"war_pog", "war_c", "war_p", "war_u"};
constexpr std::array<double, 4> kIntervals{5, 1, 0.5, 0.25};
constexpr std::array<bool, 4> kDrawn{true, true, true, false};

// key(1, "_on") gives "war_c_on"; an empty suffix gives the bare key.
std::string key(int i, const char* suffix) { return std::string(kIntervalKeys[static_cast<std::size_t>(i)]) + suffix; }

// Returns 0 for an empty or unknown name, so 0 serves as "no layer" in this code. Of several
// layers with one name the first wins.
std::int32_t layerNumber(const std::vector<ContourLayer>& layers, const std::string& name) {
    if (name.empty()) return 0;
    for (const ContourLayer& l : layers)
        if (l.Name == name) return l.Nr;
    return 0;
}

// A program-wide guard: one run at a time.
bool running = false;

}  // namespace

// Walks a second, read-only handle instead of table.Opis itself. A closed table or one without map
// tables gives an empty list, and rows with a null Nr are left out.
std::vector<ContourLayer> ContourLayersOf(Ttabele& table) {
    std::vector<ContourLayer> out;
    if (!table.IsOpen() || !table.HasMapTables()) return out;
    kavro::db::Table opis = table.Opis.openAnother(kavro::db::OpenMode::ReadOnly);
    opis.setIndex("");
    for (opis.first(); opis.hasCurrent();) {
        const kavro::db::Field nr = opis.field("Nr"), name = opis.field("Nazwa");
        if (!nr.isNull()) out.push_back({static_cast<std::int32_t>(nr.asInteger()), name.asString()});
        opis.next();
        // Leaves as soon as next() passes the end, without relying on hasCurrent() alone.
        if (opis.eof()) break;
    }
    return out;
}

// Defaults go in first and serve as the fallback for each key, so a missing entry or an unreadable
// file still leaves usable values. Both files use the same section and bare keys with different
// meanings: "war_pog" is an interval in init.INI and a layer name in MAPA.INI.
ContourDialogValues LoadContourDialog(const std::string& initIni, const std::string& mapaIni,
                                      const std::vector<ContourLayer>& layers) {
    ContourDialogValues v;
    for (int i = 0; i < 4; ++i) {
        ContourDialogClass& c = v.Classes[static_cast<std::size_t>(i)];
        c.Interval = kIntervals[static_cast<std::size_t>(i)];
        c.Drawn = kDrawn[static_cast<std::size_t>(i)];
        c.Label = true;
    }
    try {
        const TIniFile ini(initIni);
        for (int i = 0; i < 4; ++i) {
            ContourDialogClass& c = v.Classes[static_cast<std::size_t>(i)];
            c.Interval = ini.ReadFloat(kSection, key(i, ""), c.Interval);
            c.Drawn = ini.ReadBool(kSection, key(i, "_on"), c.Drawn);
            c.Label = ini.ReadBool(kSection, key(i, "_op"), c.Label);
        }
    } catch (const kavro::IniError&) {
    }
    // A separate try, so an error in init.INI does not cost the layer names.
    try {
        const TIniFile ini(mapaIni);
        const auto known = [&](const std::string& name) { return layerNumber(layers, name) != 0 ? name : std::string(); };
        for (int i = 0; i < 4; ++i)
            v.Classes[static_cast<std::size_t>(i)].LayerName = known(ini.ReadString(kSection, key(i, ""), ""));
        v.SourceLayer = known(ini.ReadString(kSection, "war_source", ""));
    } catch (const kavro::IniError&) {
    }
    return v;
}

// init.INI is handled first. An error there returns before MAPA.INI is opened, while an error in
// MAPA.INI does not undo what was written to init.INI.
bool SaveContourDialog(const std::string& initIni, const std::string& mapaIni, const ContourDialogValues& v) {
    try {
        TIniFile ini(initIni);
        for (int i = 0; i < 4; ++i) {
            const ContourDialogClass& c = v.Classes[static_cast<std::size_t>(i)];
            ini.WriteString(kSection, key(i, ""), FloatToText(3, c.Interval));
            ini.WriteString(kSection, key(i, "_on"), c.Drawn ? "1" : "0");
            ini.WriteString(kSection, key(i, "_op"), c.Label ? "1" : "0");
        }
        TIniFile map(mapaIni);
        for (int i = 0; i < 4; ++i) map.WriteString(kSection, key(i, ""), v.Classes[static_cast<std::size_t>(i)].LayerName);
        map.WriteString(kSection, "war_source", v.SourceLayer);
    } catch (const kavro::IniError&) {
        return false;
    }
    return true;
}

// Starts from Defaults(), so whatever the dialog does not offer keeps its default.
kavro::edits::ContourSettings ContourSettingsOf(const ContourDialogValues& v, const std::vector<ContourLayer>& layers,
                                                const std::string& textFont) {
    kavro::edits::ContourSettings s = kavro::edits::ContourSettings::Defaults();
    for (int i = 0; i < 4; ++i) {
        const ContourDialogClass& d = v.Classes[static_cast<std::size_t>(i)];
        kavro::edits::ContourClass& c = s.Classes[static_cast<std::size_t>(i)];
        c.Interval = d.Interval;
        c.On = d.Drawn;
        c.Label = d.Label;
        const std::int32_t nr = layerNumber(layers, d.LayerName);
        // The fallbacks differ on purpose of use: contours need some layer to go to, so a class
        // without one gets 1, while a missing triangle layer stays 0 and makes
        // RunContourInterpolation refuse.
        c.Layer = nr > 0 ? nr : 1;
    }
    s.TriangleLayer = layerNumber(layers, v.SourceLayer);
    s.TextFont = textFont;
    return s;
}

// Drops all white space and turns commas into points, so "1 000,5" reads as 1000.5. The whole text
// must be used up: "5m" and "1.000,5" fail. Infinity and NaN are rejected, but zero and negative
// numbers pass. On failure value is left untouched.
bool ParseContourInterval(const std::string& text, double& value) {
    std::string t;
    for (char ch : text) {
        if (std::isspace(static_cast<unsigned char>(ch))) continue;
        t += ch == ',' ? '.' : ch;
    }
    if (t.empty()) return false;
    double v = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    if (ec != std::errc() || end != t.data() + t.size() || !std::isfinite(v)) return false;
    value = v;
    return true;
}

ContourCommandResult RunContourInterpolation(MapController& map, const std::string& initIni,
                                             const ContourDialogChooser& choose) {
    ContourCommandResult result;
    // A modal chooser runs its own event loop, through which the command can be reached again.
    // This return comes before Release exists, so the second call does not clear the first one's
    // flag.
    if (running) {
        result.State = ContourCommandResult::Status::Busy;
        return result;
    }
    running = true;
    // Clears the flag on each way out from here, including an exception; without it one early
    // return would block the command for the rest of the session.
    struct Release {
        ~Release() { running = false; }
    } release;

    Ttabele& t = map.Table();
    const std::vector<ContourLayer> layers = ContourLayersOf(t);
    const std::string mapaIni = MapSettingsPath(map.MapFolder());
    ContourDialogValues values = LoadContourDialog(initIni, mapaIni, layers);
    // An empty chooser counts as Cancel: State still has its initial value, Cancelled, and nothing
    // is saved.
    if (!choose || !choose(values, layers)) return result;
    // The run uses the values in memory, so it goes ahead whether or not they could be saved.
    SaveContourDialog(initIni, mapaIni, values);
    const kavro::edits::ContourSettings settings = ContourSettingsOf(values, layers, map.Points().Options.TextFont);
    // Refused holds until a later outcome replaces it, so a run that ends with Nothing returns it
    // as well.
    result.State = ContourCommandResult::Status::Refused;
    if (settings.TriangleLayer <= 0 || kavro::edits::CuttingInterval(settings) <= 0) return result;

    // Deletes the folder and the work file in it when it goes out of scope, so it must live until
    // the run is over.
    QTemporaryDir scratch;
    if (!scratch.isValid()) {
        kavro::ui::showWarning("Błąd w czasie operacji dyskowych lub pełny dysk");
        result.State = ContourCommandResult::Status::Failed;
        return result;
    }
    const std::string work = scratch.filePath(QStringLiteral("warstw.rys")).toStdString();
    try {
        result.Run = kavro::edits::InterpolateContours(t, settings, work);
    } catch (const std::exception& e) {
        kavro::ui::showError(e.what());
        result.State = ContourCommandResult::Status::Failed;
        // Redrawn after an exception too, so that anything the run changed before it stopped is
        // shown.
        map.Redraw();
        return result;
    }
    using S = kavro::edits::ContourRunResult::Status;
    switch (result.Run.State) {
    case S::Nothing: return result;
    case S::TooManyLevels:
        kavro::ui::showWarning("Za małe cięcie warstwicowe");
        result.State = ContourCommandResult::Status::Failed;
        return result;
    case S::DiskError:
        kavro::ui::showWarning("Błąd w czasie operacji dyskowych lub pełny dysk");
        result.State = ContourCommandResult::Status::Failed;
        return result;
    case S::Done: break;
    }
    result.State = ContourCommandResult::Status::Done;
    map.Redraw();
    return result;
}

}  // namespace kavro::mapwindow
