/*
 * Saves, lists, finds, applies and deletes the named views of a map folder, and writes the
 * layer-set template. View names pass through IsValidViewName before they become paths, and
 * FindViewFile resolves a name to the file actually on disk. WriteView copies the state of
 * renderer, settings and layer table into a ViewFile, and LoadView puts such a value back. File
 * system calls here use error codes and turn trouble into an empty or false result, while
 * exceptions from writing are caught and shown.
 */
#include "map/control/views.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <system_error>

#include "core/edits/elementstyles.h"
#include "core/store/Ttabele.h"
#include "core/store/layersetfile.h"
#include "map/control/mapcontroller.h"
#include "map/control/viewfile.h"
#include "platform/ui/ui.h"
#include "settings/paths.h"

namespace kavro::mapwindow {

namespace {


// Folds ASCII letters only, so "Plan.WID" matches whatever the locale. The length 4 is that of
// kViewExtension and is also built into nameOfFile and FindViewFile; a new extension of another
// length has to change all three.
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
    // A file called just ".wid" leaves an empty name, which is refused here.
    if (!IsValidViewName(name)) return std::nullopt;
    return name;
}

std::string viewPath(const std::string& folder, const std::string& name) {
    return (std::filesystem::path(folder) / (name + kViewExtension)).string();
}

void removeView(const std::string& folder, const std::string& name) {
    std::error_code ec;
    // Repeats because a case-sensitive file system can hold both "a.wid" and "a.WID". The break on
    // a failed removal keeps the loop from finding the same file for ever.
    for (std::string f = FindViewFile(folder, name); !f.empty(); f = FindViewFile(folder, name))
        if (!std::filesystem::remove(f, ec)) break;
}

// The layer rows of opis in the order the table is kept in.
kavro::db::Table layerCursor(Ttabele& t) {
    kavro::db::Table opis = t.Opis.openAnother();
    // The separate cursor takes over the table's index, so the layers are saved in that order; an
    // empty index name is not passed on.
    if (!t.Opis.indexName().empty()) opis.setIndex(t.Opis.indexName());
    return opis;
}

}  // namespace

bool IsValidViewName(const std::string& name) {
    // No name at all would make a hidden ".wid".
    if (name.find_first_not_of(" \t") == std::string::npos) return false;
    if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos) return false;
    // Refused anywhere in the name, so "a..b" fails too.
    if (name.find("..") != std::string::npos) return false;
    // The bytes must be unsigned: as signed char, the bytes of a UTF-8 letter such as "ż" would be
    // negative and fail the control character test.
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7F) return false;
    return true;
}

std::vector<std::string> ListViews(const std::string& mapFolder) {
    std::vector<std::string> names;
    std::error_code ec;
    // With the error code a folder that cannot be opened gives an empty list instead of an
    // exception.
    for (const auto& e : std::filesystem::directory_iterator(mapFolder, ec)) {
        if (e.is_directory(ec)) continue;
        const std::string file = e.path().filename().string();
        if (auto name = nameOfFile(file)) names.push_back(*name);
    }
    std::sort(names.begin(), names.end());
    // Files that differ only in the case of their extension yield the same name; unique drops the
    // repeats because sorting has put them side by side.
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

// Tries the usual lower-case spelling first and scans the folder only when that fails. The scan
// ignores case in the extension alone; the name itself must match byte for byte.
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
    // Writing always uses the lower-case extension, so an old "plan.WID" would otherwise remain
    // beside the new "plan.wid".
    removeView(folder, name);
    Ttabele& t = map.Table();
    const Trysuj& r = map.Renderer();
    const MapSettings& s = map.Settings();
    ViewFile v;
    v.View = map.ViewToStore();
    v.StandardScale = t.MapScale;
    v.GridSecondMode = r.GridLines;
    v.GridOn = r.SquareGridOn;
    v.LabelsOn = r.LabelsOn;
    v.Information = s.Information;
    v.LabelItems = r.LabelItems;
    v.Overview = s.Overview;
    try {
        // All layers are read before WriteViewFile is called, so a table error ends in the catch
        // before the new file is begun.
        kavro::db::Table opis = layerCursor(t);
        for (opis.first(); !opis.eof(); opis.next())
            v.Layers.emplace_back(opis["Nr"].asInteger(), opis["Widoczna"].asBool());
        WriteViewFile(viewPath(folder, name), v);
    } catch (const std::exception& e) {
        kavro::ui::showError(e.what());
        return false;
    }
    return true;
}

// An empty result covers three cases: a cancelled dialog, which stays silent, a refused name,
// which is warned about here, and a failed write, which WriteView has already shown.
std::string SaveView(MapController& map) {
    const auto typed = kavro::ui::current().inputText("Zapisywanie widoku", "Podaj nazwę", "");
    if (!typed) return {};
    if (!IsValidViewName(*typed)) {
        kavro::ui::showWarning(typed->find_first_not_of(" \t") == std::string::npos
                                   ? "Podaj nazwę widoku."
                                   : "Nazwa widoku nie może zawierać znaków / \\ .. ani znaków sterujących.");
        return {};
    }
    if (!WriteView(map, *typed)) return {};
    return *typed + kViewExtension;
}

bool LoadView(MapController& map, const std::string& fileName) {
    const auto name = nameOfFile(fileName);
    if (!name) return false;
    // For a view that is gone FindViewFile returns an empty path, which ReadViewFile answers with
    // the defaults and no layers.
    const ViewFile v = ReadViewFile(FindViewFile(map.MapFolder(), *name));
    Ttabele& t = map.Table();
    Trysuj& r = map.Renderer();
    MapSettings& s = map.Settings();
    r.GridLines = v.GridSecondMode;
    r.SquareGridOn = v.GridOn;
    r.LabelsOn = v.LabelsOn;
    r.LabelItems = v.LabelItems;
    s.Information = v.Information;
    s.Overview = v.Overview;
    // Without a usable scale and origin the whole map as it is shown now.
    const MapExtent whole = t.GetMapExtent();

    // Layers the view lists take its visibility (a later section of one
    // layer wins); every other layer is hidden.
    std::map<std::int64_t, bool> shown;
    for (const auto& [nr, visible] : v.Layers) shown[nr] = visible;
    // The extent was taken above, before this call changes which layers are visible; keep that
    // order, or the fallback fit would measure the new state.
    kavro::edits::SetLayerVisibility(t, shown);

    if (v.StandardScale) map.SetStandardScale(*v.StandardScale);
    // The fit also serves when ShowStoredView turns the stored view down.
    if (!v.View || !map.ShowStoredView(*v.View)) map.FitExtent(whole);
    return true;
}

bool DeleteView(MapController& map, const std::string& name) {
    if (!IsValidViewName(name)) return false;
    // The question comes before the search, so false can mean a refusal, a missing file or a
    // failed removal.
    if (!kavro::ui::askYesNo("Na pewno usunąć widok " + name)) return false;
    const std::string path = FindViewFile(map.MapFolder(), name);
    if (path.empty()) return false;
    std::error_code ec;
    return std::filesystem::remove(path, ec);
}

bool SaveTemplate(MapController& map, const TemplateFileChooser& choose) {
    // Calling an empty std::function would throw, so a missing chooser counts as nothing chosen.
    if (!choose) return false;
    const auto file = choose("Szablony SZ (*.SZ)", "SZ", ProgramBinFile(""));
    if (!file || file->empty()) return false;
    try {
        std::error_code ec;
        std::filesystem::remove(*file, ec);
        kavro::store::SaveLayerSetFile(map.Table(), *file);
    } catch (const std::exception& e) {
        kavro::ui::showError(e.what());
        return false;
    }
    return true;
}

}  // namespace kavro::mapwindow
