/*
 * Keeps named views of a map as ini files in the map's folder. Saving writes the scale, origin,
 * display switches and the visibility of the layers, read from the controller, its table and its
 * renderer; loading reads the same keys and puts them back, with a default for a missing switch.
 * Names are checked before they become part of a path, and files are looked up through
 * FindViewFile, which takes the extension in any letter case. Layer-set templates are saved here
 * too, to a file picked by the caller's chooser.
 */
#include "map/window/views.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <system_error>

#include "core/store/Ttabele.h"
#include "core/store/layersetfile.h"
#include "map/window/mapcontroller.h"
#include "platform/ini/bigini.h"
#include "platform/ui/ui.h"
#include "settings/paths.h"

namespace kavro::mapwindow {

namespace {

constexpr const char* kMapa = "Mapa";
// Highest section number that loading looks at; the scan usually ends earlier, at the first
// section without "nr".
constexpr int kMaxViewLayers = 1024;

// The ending is folded to lower case before the comparison, so "plan.WID" counts as well as
// "plan.wid". The length test keeps the subtraction below from wrapping round.
bool isViewExtension(const std::string& fileName) {
    if (fileName.size() < 4) return false;
    std::string ext = fileName.substr(fileName.size() - 4);
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return ext == kViewExtension;
}

// The view name of a file name handed in as "<name>.wid".
std::optional<std::string> nameOfFile(const std::string& fileName) {
    if (!isViewExtension(fileName)) return std::nullopt;
    std::string name = fileName.substr(0, fileName.size() - 4);
    if (!IsValidViewName(name)) return std::nullopt;
    return name;
}

std::string viewPath(const std::string& folder, const std::string& name) {
    return (std::filesystem::path(folder) / (name + kViewExtension)).string();
}

// Loops because files that differ just in the case of the extension, such as plan.wid and
// plan.WID, can lie side by side. A failed removal must end the loop, or FindViewFile would return
// the same file for ever.
void removeView(const std::string& folder, const std::string& name) {
    std::error_code ec;
    for (std::string f = FindViewFile(folder, name); !f.empty(); f = FindViewFile(folder, name))
        if (!std::filesystem::remove(f, ec)) break;
}

// The layer rows of opis in the order the table is kept in.
kavro::db::Table layerCursor(Ttabele& t) {
    // Walks a cursor of its own instead of moving t.Opis, with the same index set so that the rows
    // come in the same order.
    kavro::db::Table opis = t.Opis.openAnother();
    if (!t.Opis.indexName().empty()) opis.setIndex(t.Opis.indexName());
    return opis;
}

}  // namespace

// The name becomes a file name inside the map's folder, so separators and ".." are refused
// anywhere in it, even in "a..b". Bytes are tested as unsigned, which lets the bytes of UTF-8
// letters (0x80 and up) through.
bool IsValidViewName(const std::string& name) {
    if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos) return false;
    if (name.find("..") != std::string::npos) return false;
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7F) return false;
    return true;
}

std::vector<std::string> ListViews(const std::string& mapFolder) {
    std::vector<std::string> names;
    std::error_code ec;
    // A folder that cannot be opened gives an empty list: the error lands in ec and the iterator
    // starts at its end.
    for (const auto& e : std::filesystem::directory_iterator(mapFolder, ec)) {
        if (e.is_directory(ec)) continue;
        const std::string file = e.path().filename().string();
        if (auto name = nameOfFile(file)) names.push_back(*name);
    }
    std::sort(names.begin(), names.end());
    // plan.wid and plan.WID both give "plan", which should be listed once. unique drops neighbours
    // alone, hence the sort before it.
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

// Tries the usual spelling first and scans the folder just when that fails. The name must match in
// letter case, the extension need not. An empty result means an invalid name or no such file.
std::string FindViewFile(const std::string& mapFolder, const std::string& name) {
    if (!IsValidViewName(name)) return {};
    std::error_code ec;
    const std::string exact = viewPath(mapFolder, name);
    if (std::filesystem::is_regular_file(exact, ec)) return exact;
    for (const auto& e : std::filesystem::directory_iterator(mapFolder, ec)) {
        const std::string file = e.path().filename().string();
        if (file.size() == name.size() + 4 && file.compare(0, name.size(), name) == 0 && isViewExtension(file) &&
            e.is_regular_file(ec))
            return e.path().string();
    }
    return {};
}

bool WriteView(MapController& map, const std::string& name) {
    if (!IsValidViewName(name)) return false;
    const std::string folder = map.MapFolder();
    // Runs before the new file is opened, so that no section of an older view, such as one for a
    // layer since deleted, is there to be carried over.
    removeView(folder, name);
    Ttabele& t = map.Table();
    const Trysuj& r = map.Renderer();
    const MapSettings& s = map.Settings();
    try {
        TBigIniFile ini(viewPath(folder, name));
        ini.WriteString(kMapa, "widok", ScientificText(map.ViewScale()));
        ini.WriteString(kMapa, "pocz_x", ScientificText(r.OriginX));
        ini.WriteString(kMapa, "pocz_y", ScientificText(r.OriginY));
        ini.WriteString(kMapa, "std_skala", DecimalText(t.MapScale));
        ini.WriteBool(kMapa, "s_kw_t", r.GridLines);
        ini.WriteBool(kMapa, "s_kw", r.SquareGridOn);
        ini.WriteBool(kMapa, "opis_punktow", r.LabelsOn);
        ini.WriteBool(kMapa, "informacja", s.Information);
        // Each label item is one bit of LabelItems and gets a key of its own; LoadView puts the
        // bits together again.
        ini.WriteBool(kMapa, "XYH_nr", r.LabelItems & kLabelNumber);
        ini.WriteBool(kMapa, "XYH_kod", r.LabelItems & kLabelCode);
        ini.WriteBool(kMapa, "XYH_x", r.LabelItems & kLabelX);
        ini.WriteBool(kMapa, "XYH_y", r.LabelItems & kLabelY);
        ini.WriteBool(kMapa, "XYH_h", r.LabelItems & kLabelH);
        ini.WriteBool(kMapa, "podglad", s.Overview);
        kavro::db::Table opis = layerCursor(t);
        int n = 0;
        for (opis.first(); !opis.eof(); opis.next()) {
            // Sections are numbered from W1 without gaps, because loading stops at the first
            // number that is missing. The layer is identified by "nr", not by its position.
            const std::string section = "W" + std::to_string(++n);
            ini.WriteBool(section, "w", opis["Widoczna"].asBool());
            ini.WriteString(section, "nr", std::to_string(opis["Nr"].asInteger()));
        }
        ini.UpdateFile();
    } catch (const std::exception& e) {
        kavro::ui::showError(e.what());
        return false;
    }
    return true;
}

// Returns the file name with its extension, or an empty string when the dialog was cancelled, the
// name refused or the writing failed.
std::string SaveView(MapController& map) {
    const auto typed = kavro::ui::current().inputText("Zapisywanie widoku", "Podaj nazwę", "");
    if (!typed) return {};
    if (!IsValidViewName(*typed)) {
        kavro::ui::showWarning("Nazwa widoku nie może zawierać znaków / \\ .. ani znaków sterujących.");
        return {};
    }
    if (!WriteView(map, *typed)) return {};
    return *typed + kViewExtension;
}

// False means just that the file name was not acceptable. With the file gone or unreadable the
// defaults apply: number labels and the overview on, the other switches off, the layers hidden and
// the whole map fitted.
bool LoadView(MapController& map, const std::string& fileName) {
    const auto name = nameOfFile(fileName);
    if (!name) return false;
    const std::string path = FindViewFile(map.MapFolder(), *name);
    Ttabele& t = map.Table();
    Trysuj& r = map.Renderer();
    MapSettings& s = map.Settings();
    TBigIniFile ini("");
    try {
        if (!path.empty()) ini.LoadFile(path);
    } catch (const kavro::IniError&) {
        // Unreadable: as a file that is gone.
    }
    const auto scale = ReadScientific(ini.ReadString(kMapa, "widok", ""));
    const auto ox = ReadScientific(ini.ReadString(kMapa, "pocz_x", ""));
    const auto oy = ReadScientific(ini.ReadString(kMapa, "pocz_y", ""));
    r.GridLines = ini.ReadBool(kMapa, "s_kw_t", false);
    r.SquareGridOn = ini.ReadBool(kMapa, "s_kw", false);
    r.LabelsOn = ini.ReadBool(kMapa, "opis_punktow", false);
    s.Information = ini.ReadBool(kMapa, "informacja", false);
    std::uint8_t items = 0;
    if (ini.ReadBool(kMapa, "XYH_nr", true)) items |= kLabelNumber;
    if (ini.ReadBool(kMapa, "XYH_kod", false)) items |= kLabelCode;
    if (ini.ReadBool(kMapa, "XYH_x", false)) items |= kLabelX;
    if (ini.ReadBool(kMapa, "XYH_y", false)) items |= kLabelY;
    if (ini.ReadBool(kMapa, "XYH_h", false)) items |= kLabelH;
    r.LabelItems = items;
    s.Overview = ini.ReadBool(kMapa, "podglad", true);

    // Without the view's scale and origin the whole map as it is shown now.
    const bool hasView = scale && ox && oy && *scale > 0;
    // Has to stay ahead of the layer loop, which changes what is visible and may hide everything.
    const MapExtent whole = hasView ? MapExtent{} : t.GetMapExtent();

    // Layers the view lists take its visibility (a later section of one
    // layer wins); every other layer is hidden.
    std::map<std::int64_t, bool> shown;
    for (int i = 1; i <= kMaxViewLayers; ++i) {
        const std::string section = "W" + std::to_string(i);
        const std::string nr = ini.ReadString(section, "nr", "");
        // ReadString gives "" for a missing key and for an empty one, so existence is asked
        // separately. A missing "nr" ends the scan, while one that is no number is skipped: with
        // 5, "x" and 7 in W1 to W3, layers 5 and 7 are taken.
        if (!ini.ValueExists(section, "nr")) break;
        char* end = nullptr;
        const long long v = std::strtoll(nr.c_str(), &end, 10);
        if (end == nr.c_str() || *end != 0) continue;
        shown[v] = ini.ReadBool(section, "w", true);
    }
    kavro::db::Table opis = layerCursor(t);
    for (opis.first(); !opis.eof(); opis.next()) {
        const auto it = shown.find(opis["Nr"].asInteger());
        const bool visible = it != shown.end() && it->second;
        // Rows that already hold the wanted value are not edited; a null is always replaced by a
        // definite value.
        if (opis["Widoczna"].isNull() || opis["Widoczna"].asBool() != visible) {
            opis.edit();
            opis["Widoczna"].setBool(visible);
            opis.post();
        }
    }

    if (ini.ValueExists(kMapa, "std_skala")) {
        const double standard = ReadDecimal(ini.ReadString(kMapa, "std_skala", ""), 0);
        // Text that cannot be read becomes 0 and fails this test, which leaves the standard scale
        // as it was.
        if (standard >= 1) map.SetStandardScale(standard);
    }
    // The file holds no rotation, so the map keeps its present one.
    if (hasView)
        map.SetView({*scale, *ox, *oy, map.Rotation()});
    else
        map.FitExtent(whole);
    return true;
}

bool DeleteView(MapController& map, const std::string& name) {
    if (!IsValidViewName(name)) return false;
    if (!kavro::ui::askYesNo("Na pewno usunąć widok " + name)) return false;
    const std::string path = FindViewFile(map.MapFolder(), name);
    if (path.empty()) return false;
    std::error_code ec;
    return std::filesystem::remove(path, ec);
}

bool SaveTemplate(MapController& map, const TemplateFileChooser& choose) {
    if (!choose) return false;
    const auto file = choose("Szablony SZ (*.SZ)", "SZ", ProgramBinFile(""));
    if (!file || file->empty()) return false;
    try {
        std::error_code ec;
        // A file that does not exist is no error here, and the content of ec is not looked at:
        // saving goes ahead and reports its own failure.
        std::filesystem::remove(*file, ec);
        kavro::store::SaveLayerSetFile(map.Table(), *file);
    } catch (const std::exception& e) {
        kavro::ui::showError(e.what());
        return false;
    }
    return true;
}

}  // namespace kavro::mapwindow
