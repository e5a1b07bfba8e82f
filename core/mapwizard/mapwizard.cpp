/*
 * Runs the steps of a map wizard: creating the map's folder and tables, setting the scale,
 * emptying the map or loading a layer template, then sorting codes onto layers. The constructor
 * picks the starting step, and a missing map is created only when RunCreation is called
 * afterwards. Next and LoadTemplate lead from the parameters to the codes page. The layer, code
 * and free-code lists there are copies of table contents, so each edit writes to the tables first
 * and then refills the lists it affects. Work on the tables mostly runs inside guarded, which
 * shows an exception as a message.
 */
#include "core/mapwizard/mapwizard.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/edits/layeredits.h"
#include "core/edits/layerorder.h"
#include "core/edits/layerrows.h"
#include "core/layers/TLista_Obiektow.h"
#include "core/layers/layers.h"
#include "core/store/Ttabele.h"
#include "core/store/layersetfile.h"
#include "core/store/maptables.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "platform/fs/fs.h"
#include "platform/ini/inifile.h"
#include "platform/ini/initext.h"
#include "platform/ui/ui.h"
#include "settings/options.h"

namespace kavro::mapwizard {

namespace {

using kavro::db::Query;
using kavro::db::Value;

void inform(const std::string& text) {
    kavro::ui::Message m;
    m.caption = "Informacja";
    m.text = text;
    m.icon = kavro::ui::Icon::Information;
    m.buttons = {kavro::ui::Button::Ok};
    m.escapeAnswer = kavro::ui::Button::Ok;
    kavro::ui::current().message(m);
}

// Escape counts as No, so dismissing the question never agrees to the loss of data.
bool askWarning(const std::string& text) {
    kavro::ui::Message m;
    m.caption = "Uwaga";
    m.text = text;
    m.icon = kavro::ui::Icon::Warning;
    m.buttons = {kavro::ui::Button::Yes, kavro::ui::Button::No};
    m.escapeAnswer = kavro::ui::Button::No;
    return kavro::ui::current().message(m) == kavro::ui::Button::Yes;
}

std::string projectIni(const Ttabele& t) { return kavro::fs::resolveNoCase(t.ProjectFolder(), "projekt.ini"); }

std::string tableSql(const kavro::db::Table& t) { return kavro::db::quoteTableName(kavro::fs::fileName(t.path())); }

// Keeps a position on a refilled list: the same one, one back when it fell
// off the end, the first when the list was empty.
int keptPosition(int before, bool wasEmpty, std::size_t count) {
    // With 4 entries left, position 4 becomes 3 and position 2 stays 2. An empty list gives -1,
    // which means no selection.
    if (count == 0) return -1;
    if (wasEmpty || before < 0) return 0;
    const int last = static_cast<int>(count) - 1;
    return std::min(before, last);
}

}  // namespace

const std::vector<std::string>& MapWizard::ScaleChoices() {
    static const std::vector<std::string> choices{"500", "1000", "2000", "5000"};
    return choices;
}

// Any mode other than 1 is treated as 0. Mode 0 starts at the parameters if the map folder exists,
// otherwise it only notes that RunCreation has work to do. Mode 1 goes straight to the codes page.
MapWizard::MapWizard(Ttabele& table, int mode, MapWizardInputs inputs)
    : table_(table), mode_(mode == 1 ? 1 : 0), inputs_(std::move(inputs)) {
    step_ = 0;
    const bool hasMap = kavro::fs::isDirectory(kavro::store::MapFolderPath(table_.ProjectFolder(), table_.TableName()));
    fillScale();
    if (mode_ == 0) {
        if (!hasMap) {
            needsCreation_ = true;
        } else {
            step_ = 1;
            page_ = WizardPage::Parameters;
        }
        return;
    }
    // The result is not used: if the tables can't be made, the codes page still opens and its
    // lists stay empty, because the refills check HasMapTables.
    guarded([&] {
        ensureMapTables();
        return true;
    });
    step_ = 2;
    openMapEnabled_ = false;
    nextEnabled_ = false;
    showCodesPage();
}

// An existing map takes its scale from the project file, a new one from the initial settings if a
// path was given.
void MapWizard::fillScale() {
    const bool hasMap = kavro::fs::isDirectory(kavro::store::MapFolderPath(table_.ProjectFolder(), table_.TableName()));
    // Set before the reading, so that 500 remains when the ini file can't be read.
    ScaleText = "500";
    try {
        if (hasMap)
            ScaleText = TIniFile(projectIni(table_)).ReadString("Dane mapy", table_.TableName(), "500");
        else if (!inputs_.InitIniPath.empty())
            ScaleText = TIniFile(inputs_.InitIniPath).ReadString("Mapa", "skala", "500");
    } catch (const kavro::IniError&) {
    }
}

// Gives back what f returns, or false after showing the exception's text. A false from f itself
// means it stopped on purpose and shows nothing more here. Changes made before an exception are
// not undone, so f should move step_ and the buttons only after the work that can fail.
template <class F>
bool MapWizard::guarded(F&& f) {
    try {
        return f();
    } catch (const std::exception& e) {
        kavro::ui::showError(e.what());
        return false;
    }
}

void MapWizard::RunCreation() {
    if (!needsCreation_) return;
    // Cleared before the work, so a second call does nothing even if creation failed. The wizard
    // still moves on to the parameters, where Next and LoadTemplate try again through
    // ensureMapTables.
    needsCreation_ = false;
    page_ = WizardPage::Creation;
    createMap();
    step_ = 1;
    page_ = WizardPage::Parameters;
}

void MapWizard::createMap() {
    const std::string folder = kavro::store::MapFolderPath(table_.ProjectFolder(), table_.TableName());
    std::error_code ec;
    std::filesystem::create_directory(folder, ec);
    // A folder that exists already, or one the user may not list, is no
    // reason to stop; the tables then tell.
    if (ec && ec != std::errc::permission_denied) {
        inform("Blad tworzenia katalogu");
        return;
    }
    // Next stays disabled if making or opening the tables fails, since the return in the handler
    // skips the line that enables it.
    nextEnabled_ = false;
    try {
        CreateMapTables(table_.ProjectFolder(), table_.TableName());
        // The shared table object of the table now holds its map, as every
        // window that opens the map expects.
        if (!table_.HasMapTables()) table_.OpenMapTables();
    } catch (const std::exception&) {
        inform("Blad tworzenia tabel");
        return;
    }
    nextEnabled_ = true;
}

// Returns true or throws, never false, so it belongs inside guarded. The second HasMapTables check
// catches an opening that reported no error but left the table without its map.
bool MapWizard::ensureMapTables() {
    if (table_.HasMapTables()) return true;
    CreateMapTables(table_.ProjectFolder(), table_.TableName());
    table_.OpenMapTables();
    if (!table_.HasMapTables())
        throw kavro::db::DbError(kavro::db::DbError::Kind::NotFound, "Tabela " + table_.TableName() + " nie ma mapy.");
    return true;
}

// Returns false only for text that is not a number; the callers then stay where they are. A number
// below 1 is replaced, so "0" is stored as 500, while "1000" is kept.
bool MapWizard::StoreScale() {
    const std::optional<double> v = kavro::options::ParseDecimal(ScaleText);
    if (!v) return false;
    const double scale = *v >= 1 ? *v : 500.0;
    try {
        TIniFile(projectIni(table_)).WriteString("Dane mapy", table_.TableName(), kavro::ini::formatFloat(scale));
    } catch (const kavro::IniError& e) {
        // A failed write is shown but does not stop the wizard: the scale still applies to the
        // open table.
        kavro::ui::showError(e.what());
    }
    table_.MapScale = scale;
    return true;
}

// Starts an empty object index under the same file name. The table's old index is written out and
// let go before the file is removed, and the new one is made last. A failed removal is ignored
// through ec.
void MapWizard::replaceObjectIndex() {
    const std::string file = kavro::fs::resolveNoCase(table_.ProjectFolder(), table_.TableName() + ".k2");
    if (table_.ElementGroups) {
        table_.ElementGroups->WriteFile();
        table_.ElementGroups.reset();
    }
    std::error_code ec;
    std::filesystem::remove(file, ec);
    table_.ElementGroups = std::make_shared<TLista_Obiektow>(file);
}

// False means only that the scale could not be read. A refused warning or a reported error also
// returns true, so callers must look at the step to see whether the wizard advanced.
bool MapWizard::Next() {
    if (step_ != 1) return true;
    if (!StoreScale()) return false;
    guarded([&] {
        ensureMapTables();
        // A map without objects and texts is cleared without asking.
        if ((!table_.O.isEmpty() || !table_.N.isEmpty()) &&
            !askWarning("Ta operacja zniszczy wszystkie obiekty mapy. Czy kontynuować?"))
            return false;
        if (!Automatic) {
            // The step changes after ClearMap has returned, so an exception leaves the wizard on
            // the parameters.
            ClearMap(table_, MapLayers::Base);
            step_ = 2;
            openMapVisible_ = true;
            nextVisible_ = false;
        } else {
            // Clearing with layers made from the codes goes together with a new object index; the
            // manual branch leaves the index as it is.
            ClearMap(table_, MapLayers::FromCodes);
            replaceObjectIndex();
            step_ = 2;
            openMapVisible_ = true;
            nextEnabled_ = false;
            nextVisible_ = false;
        }
        showCodesPage();
        return true;
    });
    return true;
}

// As in Next, false stands only for an unreadable scale. A missing chooser, a cancelled choice or
// a rejected file returns true and leaves the step unchanged.
bool MapWizard::LoadTemplate(const TemplateChooser& choose) {
    if (!StoreScale()) return false;
    if (!choose) return true;
    const std::optional<std::string> file = choose(TemplateFilter, inputs_.TemplateFolder);
    if (!file || file->empty()) return true;
    guarded([&] {
        ensureMapTables();
        // Read once before anything is cleared, so that an unsuitable file costs the user nothing.
        const kavro::store::LayerSetReading reading = kavro::store::ReadLayerSetFile(*file);
        // Only a layer template replaces the map; anything else leaves it.
        if (!reading.Set) {
            if (!reading.Error.empty()) kavro::ui::showError(reading.Error);
            return false;
        }
        if (!reading.Set->Marked) return false;
        if ((!table_.O.isEmpty() || !table_.N.isEmpty()) &&
            !askWarning("Ta operacja zniszczy wszystkie obiekty mapy. Czy kontynuować?"))
            return false;
        // The checks and the question must stay above this line, because from here on the old
        // contents of the map are gone.
        ClearMap(table_, MapLayers::None);
        if (!kavro::store::LoadLayerSetFile(table_, *file)) return false;
        step_ = 2;
        openMapVisible_ = true;
        nextEnabled_ = false;
        showCodesPage();
        return true;
    });
    return true;
}

// The result is ignored, so unreadable text does not hold up closing; the scale stored earlier
// then stays.
void MapWizard::Close() { StoreScale(); }

// ---------------------------------------------------------------------------
// Codes and layers

void MapWizard::showCodesPage() {
    page_ = WizardPage::CodesAndLayers;
    guarded([&] {
        // The layers come first, because refillLayerCodes reads the layer selected in that list.
        refillLayers();
        refillLayerCodes();
        refillFreeCodes();
        return true;
    });
}

// The selection is kept by position, not by name, so it may land on another layer after a
// deletion. Both old values must be read before the list is emptied.
void MapWizard::refillLayers() {
    const bool wasEmpty = layers_.Items.empty();
    const int before = layers_.Selected;
    layers_.Items.clear();
    if (table_.HasMapTables()) {
        Query q(table_.MapFolder());
        q.exec("SELECT \"Nazwa\" FROM " + tableSql(table_.Opis) + " ORDER BY \"Nr\"");
        while (q.next()) layers_.Items.push_back(q.asString(0));
    }
    layers_.Selected = keptPosition(before, wasEmpty, layers_.Items.size());
}

// Number 0 stands for codes that are on no layer. Codes without a text are left out, and without
// map tables the result is empty.
std::vector<std::string> MapWizard::codesOnLayer(std::int32_t nr) {
    std::vector<std::string> out;
    if (!table_.HasMapTables()) return out;
    Query q(table_.MapFolder());
    q.exec("SELECT \"Kod\" FROM " + tableSql(table_.Owik) + " WHERE \"Id_w\" = ?", {Value(nr)});
    while (q.next()) {
        std::string text = table_.GetCodeText(static_cast<std::int32_t>(q.asInteger(0)));
        if (!text.empty()) out.push_back(std::move(text));
    }
    // Sorted by plain string comparison, so "10" comes before "2".
    std::sort(out.begin(), out.end());
    return out;
}

void MapWizard::refillLayerCodes() {
    onLayer_.Items.clear();
    if (const std::string* name = layers_.SelectedText()) {
        const std::int32_t nr = kavro::layers::FindLayerNr(table_, *name);
        // The test for a positive number matters: 0 would list the free codes as if they were on
        // this layer.
        if (nr > 0) onLayer_.Items = codesOnLayer(nr);
    }
    onLayer_.Selected = onLayer_.Items.empty() ? -1 : 0;
}

void MapWizard::refillFreeCodes() {
    free_.Items = codesOnLayer(0);
    free_.Selected = free_.Items.empty() ? -1 : 0;
}

void MapWizard::SelectLayer(int i) {
    // -1 is accepted and clears the selection; any other index outside the list is ignored.
    if (i < -1 || i >= static_cast<int>(layers_.Items.size())) return;
    layers_.Selected = i;
    guarded([&] {
        refillLayerCodes();
        return true;
    });
}

void MapWizard::AssignCode() {
    const std::string* code = free_.SelectedText();
    const std::string* layer = layers_.SelectedText();
    if (!code || !layer) return;
    // Id and name are taken now, because the refills rebuild the lists that the pointers lead
    // into.
    const std::int32_t id = table_.FindCodeId(*code);
    const std::string name = *layer;
    guarded([&] {
        ::AssignCodeToLayer(table_, id, name);
        refillLayerCodes();
        refillFreeCodes();
        return true;
    });
}

// Takes the selected code off its layer, then refills both code lists, as the code moves from one
// to the other. The edit is called with a leading :: because the bare name would find this method.
void MapWizard::UnassignCode() {
    const std::string* code = onLayer_.SelectedText();
    if (!code) return;
    const std::int32_t id = table_.FindCodeId(*code);
    guarded([&] {
        ::UnassignCode(table_, id);
        refillLayerCodes();
        refillFreeCodes();
        return true;
    });
}

void MapWizard::AddLayer() {
    const std::optional<std::string> name = kavro::ui::current().inputText("Nowa warstwa", "Podaj nazwe", "");
    // No value means the dialog was cancelled. An empty name adds no layer either, but still
    // refills the list.
    if (!name) return;
    guarded([&] {
        if (!name->empty()) {
            // Names must stay unique, since the wizard passes layers around by name and looks up
            // their numbers from it.
            if (kavro::layers::FindLayerNr(table_, *name) > 0) {
                kavro::ui::showError("Warstwa o podanej nazwie już istnieje");
                return false;
            }
            std::int32_t nr = 0;
            ::AddLayer(table_, *name, 0, 257, nr);
        }
        refillLayers();
        return true;
    });
}

void MapWizard::DeleteLayer() {
    const std::string* layer = layers_.SelectedText();
    if (!layer) return;
    // Copied because refillLayers empties the list that holds the selected name.
    const std::string name = *layer;
    if (!kavro::ui::askYesNo("Wszystkie obiekty i napisy na tej warstwie zostaną zniszczone. Czy chcesz kontynuować?"))
        return;
    guarded([&] {
        // The order is renumbered only when a layer was really deleted; the lists are refilled
        // either way.
        if (::DeleteLayer(table_, name)) kavro::edits::RenumberLayerOrder(table_);
        refillLayers();
        refillLayerCodes();
        refillFreeCodes();
        return true;
    });
}

// Handles a typed code in one of three ways: a code with no row in Owik gets one, a code on no
// layer is assigned here, and a code already on a layer stays there and the user is told where.
void MapWizard::AddCodeToLayer() {
    const std::string* layer = layers_.SelectedText();
    if (!layer) return;
    const std::string name = *layer;
    const std::optional<std::string> text =
        kavro::ui::current().inputText("Dodane kodu na warstwę : " + name, "Podaj kod", "");
    if (!text || text->empty()) return;
    guarded([&] {
        const std::int32_t code = table_.FindCodeId(*text);
        // Ids of known codes start at 1, so anything lower means the text was not found.
        if (code < 1) {
            kavro::ui::showError("Kod nie występuje w instrukcji");
            return false;
        }
        const std::int32_t nr = kavro::layers::FindLayerNr(table_, name);
        if (nr < 1) return false;
        // A separate read-only table does the search, so the position and index of table_.Owik are
        // not disturbed.
        kavro::db::Table owik = table_.Owik.openAnother(kavro::db::OpenMode::ReadOnly);
        owik.setIndex("");
        // The key is the code alone, so the row found shows the one layer the code is on. An Id_w
        // of 0 leads to the assignment, 7 to the message naming layer 7.
        if (owik.findKey({Value(code)})) {
            const auto onLayer = static_cast<std::int32_t>(owik.field("Id_w").asInteger());
            if (onLayer == 0) {
                // A code of the points that is on no layer goes onto this
                // one with its points, as ">>" puts it.
                ::AssignCodeToLayer(table_, code, name);
            } else {
                std::string where;
                Query q(table_.MapFolder());
                q.exec("SELECT \"Nazwa\" FROM " + tableSql(table_.Opis) + " WHERE \"Nr\" = ?", {Value(onLayer)});
                if (q.next()) where = q.asString(0);
                inform("Kod : " + *text + " istnieje już na warstwie : " + where);
            }
        } else {
            // The reading table is closed before the new row is written to the same table.
            owik.close();
            kavro::edits::AddCodeLayerRow(table_, code, nr);
        }
        // Reached after the message too, where the refills simply show the unchanged state.
        refillLayerCodes();
        refillFreeCodes();
        return true;
    });
}

}  // namespace kavro::mapwizard
