#pragma once
// The object palette "K1" without widgets: its layer and template lists, the
// element menus of the loaded template, the picks that arm the active map
// window's drawing tools, the recent symbols and templates and the find.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "map/templates/templatestore.h"
#include "map/control/drawtool.h"

class Ttabele;
class tkodk;
class TBigIniFile;

namespace kavro::mapwindow {
class MapController;
}


namespace kavro::templates {

// The scale field f1..f4 (0..3) for a map scale: above 3000 f4, above 1500
// f3, above 700 f2, otherwise f1.
int ScaleField(double mapScale);
// The width class of a line width in hundredths of a millimetre: 13 -> 0,
// 18 -> 1, 25 -> 2, 35 -> 3, 50 -> 4, 70 -> 5, 100 -> 6, any other -> 0.
int TemplateWidthClass(int w);

inline constexpr int RecentCount = 16;
struct RecentSymbol {
    std::int32_t Id_k = -1;  // -1: an empty slot
    std::int32_t Element = -1;
    std::string Code;
    bool operator==(const RecentSymbol&) const = default;
};
struct RecentTemplate {
    std::int32_t Id = -1;  // -1: an empty slot
    std::string Caption;
    bool operator==(const RecentTemplate&) const = default;
};

// Newest first. A value already held keeps its slot; a new one goes to slot
// 1 and pushes the others down, the last one out.
struct RecentLists {
    std::array<RecentSymbol, RecentCount> Symbols{};
    std::array<RecentTemplate, RecentCount> Templates{};

    void AddSymbol(std::int32_t id_k, std::int32_t element, const std::string& code);
    void AddTemplate(std::int32_t id, const std::string& caption);
    // projekt.INI sections Last_kod2 and Last_ob; missing integers read -1.
    void Read(TBigIniFile& ini);
    // Writes the slots that are not -1; keys of empty slots are left as they are.
    void Write(TBigIniFile& ini) const;
};

struct PaletteOptions {
    bool CodesToLayers = false;  // "przypisanie kodów punktów do warstw"
    std::string TextFont;        // the map text font of the options
    tkodk* Codes = nullptr;      // the code dictionary; not owned; null: none
};

// What a pick armed the map window with.
using TemplatePick = kavro::mapwindow::TemplateDrawing;

// "BUDYNKI" takes the first building layer when there is one; otherwise the
// layer of that name, added (colour 0, line type 257; "BUDYNKI" made the
// building layer) when there is none. A layer that is not editable becomes
// the only editable one, visible and selectable. Returns its Nr, 0 on failure.
std::int32_t ActivateTemplateLayer(Ttabele& table, const std::string& name);
// The symbol pick's layer: looked up by name only, added as above when none.
std::int32_t SymbolLayer(Ttabele& table, const std::string& name);

// The text tool armed with a template's text: the text dialog on a record
// made from the pick (the window's own text settings stay as they were);
// confirmed, the texts then made join the pick's element group. A cancelled
// dialog returns to the select tool. True when armed.
bool StartTextFromTemplate(kavro::mapwindow::MapController& map, const TemplatePick& pick);

class ObjectPalette {
public:
    static constexpr const char* NotAtScale = "W tej skali mapy obiekt nie istnieje";

    ObjectPalette(TemplateStore& store, PaletteOptions options);

    PaletteOptions& Options() { return options_; }

    // Lists.
    std::vector<std::string> Layers;
    std::string Layer;                       // the layer box text
    std::vector<TemplateRecord> Templates;   // the template box
    int SelectedTemplate = -1;               // index into Templates, -1 none
    // The element menus of the loaded template: symbols, texts, closed
    // outlines, open lines.
    std::array<std::vector<ElementRecord>, 4> Menus;
    RecentLists Recent;
    std::int32_t CurrentSymbolElement = -1;
    // The last pick armed (None when a pick did nothing).
    TemplatePick LastPick;

    void FillLayers();
    // Sets the layer box text and refills the template box (nothing selected).
    void SelectLayer(const std::string& layer);
    void SelectTemplate(int index);
    void LoadTemplate(std::int32_t id);
    std::int32_t SelectedTemplateId() const;
    std::string SelectedCaption() const;

    // The picks. `map` is the active map window, nullptr when there is none
    // (the pick does nothing). The message of an element that does not exist
    // at the map's scale goes through the platform's ui.
    void PickText(std::int32_t element, kavro::mapwindow::MapController* map);
    void PickLine(std::int32_t element, bool closed, kavro::mapwindow::MapController* map);
    void PickSymbol(std::int32_t element, bool fromMenu, kavro::mapwindow::MapController* map);
    // A cell of the recent symbols, 0..15.
    void ClickRecentSymbol(int cell, kavro::mapwindow::MapController* map);
    // A recent template: its layer and template selected, its elements loaded.
    void ClickRecentTemplate(std::int32_t id);
    // "Znajdź kod".
    void Find(const std::string& typed);

private:
    std::optional<ElementRecord> pickedElement(std::int32_t element, kavro::mapwindow::MapController* map,
                                               double& size);
    void showTemplate(const TemplateRecord& t);
    void arm(kavro::mapwindow::MapController& map, const TemplatePick& pick);

    TemplateStore& store_;
    PaletteOptions options_;
};

}  // namespace kavro::templates
