#pragma once
// The map-from-codes wizard without its window: makes the map folder and the
// empty map tables of a point table, keeps the map scale in projekt.ini and
// builds the layer table automatically (one layer per point code), from a
// layer template or by hand, moving codes (and with them their points)
// between layers. Every change goes to the map tables at once.
//
// The window shows Page, the scale box, the radio buttons, the three lists
// and the buttons' states, and calls the actions; messages and questions go
// through kavro::ui.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class Ttabele;

namespace kavro::mapwizard {

enum class WizardPage { None, Creation, Parameters, CodesAndLayers };

struct MapWizardInputs {
    std::string InitIniPath;     // <program>/bin/init.INI: [Mapa] skala, the default scale
    std::string TemplateFolder;  // where the template chooser starts: <program>/bin/
};

// Asks for a layer template: the filter and the starting folder; nullopt
// when cancelled.
using TemplateChooser =
    std::function<std::optional<std::string>(const std::string& filter, const std::string& folder)>;

inline constexpr const char* TemplateFilter = "Szablony (*.sz *.SZ)";

// A selectable list: its texts and the selected position (-1: none).
struct WizardList {
    std::vector<std::string> Items;
    int Selected = -1;
    const std::string* SelectedText() const {
        return Selected >= 0 && Selected < static_cast<int>(Items.size()) ? &Items[static_cast<std::size_t>(Selected)]
                                                                          : nullptr;
    }
};

class MapWizard {
public:
    // Mode 0 makes a map (creating it first when the table has none), mode 1
    // rearranges the codes and layers of an existing map. The scale box is
    // filled and the first page chosen; a missing map is made by
    // RunCreation, which the window calls from its start timer.
    MapWizard(Ttabele& table, int mode, MapWizardInputs inputs);

    int Mode() const { return mode_; }
    // 0 no page yet, 1 parameters, 2 codes and layers.
    int Step() const { return step_; }
    WizardPage Page() const { return page_; }
    bool NeedsCreation() const { return needsCreation_; }
    Ttabele& Table() { return table_; }

    // The creation page: the map folder and tables are made; then the
    // parameters page, whatever came of it.
    void RunCreation();

    // The scale box ("Skala mapy 1:").
    std::string ScaleText;
    static const std::vector<std::string>& ScaleChoices();
    // "Automatyczne" (true) or "Ręczne".
    bool Automatic = true;

    bool NextEnabled() const { return nextEnabled_; }
    bool NextVisible() const { return nextVisible_; }
    bool OpenMapVisible() const { return openMapVisible_; }
    bool OpenMapEnabled() const { return openMapEnabled_; }

    // Reads the scale box: false (nothing stored) when it is not a number;
    // otherwise projekt.ini [Dane mapy] <table> and the table's scale get it
    // (500 for a number below 1).
    bool StoreScale();

    // "Dalej" at step 1. False when the scale was refused (the window puts
    // the focus into the scale box).
    bool Next();
    // "Wczytaj szablon". False when the scale was refused.
    bool LoadTemplate(const TemplateChooser& choose);
    // "Zamknij": stores the scale (a refused one is left) before the window closes.
    void Close();

    // The codes-and-layers page.
    const WizardList& FreeCodes() const { return free_; }    // "Kody w tabeli"
    const WizardList& Layers() const { return layers_; }     // "Warstwy"
    const WizardList& LayerCodes() const { return onLayer_; }  // "Kody na warstwie"
    void SelectFreeCode(int i) { free_.Selected = i; }
    void SelectLayerCode(int i) { onLayer_.Selected = i; }
    // A layer chosen by click or arrow key: its codes are listed.
    void SelectLayer(int i);

    void AssignCode();      // ">>"
    void UnassignCode();    // "<<"
    void AddLayer();        // "Dodaj warstwę"
    void DeleteLayer();     // "Usuń warstwę"
    void AddCodeToLayer();  // "Dodaj kod na warstwę"

private:
    void fillScale();
    void createMap();
    bool ensureMapTables();
    void replaceObjectIndex();
    void showCodesPage();
    void refillLayers();
    void refillLayerCodes();
    void refillFreeCodes();
    std::vector<std::string> codesOnLayer(std::int32_t nr);
    template <class F>
    bool guarded(F&& f);

    Ttabele& table_;
    int mode_ = 0;
    MapWizardInputs inputs_;
    int step_ = 0;
    WizardPage page_ = WizardPage::None;
    bool needsCreation_ = false;
    bool nextEnabled_ = true;
    bool nextVisible_ = true;
    bool openMapVisible_ = false;
    bool openMapEnabled_ = true;
    WizardList free_, layers_, onLayer_;
};

}  // namespace kavro::mapwizard
