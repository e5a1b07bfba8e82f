/*
 * Keeps the state of the template palette: which layer and template are shown, the four menus of
 * elements, the recent lists, and what happens when an element is picked. Selecting a layer fills
 * Templates, and selecting a template fills Menus from the store. A pick turns an element record
 * into a TemplatePick, finds or adds its layer in the map's table, and hands it to arm, which
 * starts the matching map tool. The recent templates are updated after that, so Layer and
 * SelectedTemplate have to describe the element's own template before a pick.
 */
#include "map/templates/palettemodel.h"

#include <cmath>

#include "core/codes/tkodk.h"
#include "core/edits/layeredits.h"
#include "core/edits/layerrows.h"
#include "core/layers/layers.h"
#include "core/store/Ttabele.h"
#include "map/interact/maprows.h"
#include "map/control/mapcontroller.h"
#include "map/control/maptools.h"
#include "map/control/symboltool.h"
#include "map/control/texttool.h"
#include "platform/db/table.h"
#include "platform/ini/bigini.h"
#include "platform/ui/ui.h"

namespace kavro::templates {

// The result indexes the F values of an element. Scale 500 gives 0, 1000 gives 1, 2000 gives 2 and
// 5000 gives 3; a limit itself belongs to the lower field, so 700 still gives 0.
int ScaleField(double s) {
    if (s > 3000) return 3;
    if (s > 1500) return 2;
    if (s > 700) return 1;
    return 0;
}

// w is in hundredths of a millimetre; a width outside the list falls back to the thinnest class.
int TemplateWidthClass(int w) {
    switch (w) {
        case 13: return 0;
        case 18: return 1;
        case 25: return 2;
        case 35: return 3;
        case 50: return 4;
        case 70: return 5;
        case 100: return 6;
        default: return 0;
    }
}

// ---------------------------------------------------------------- recent lists

void RecentLists::AddSymbol(std::int32_t id_k, std::int32_t element, const std::string& code) {
    // A symbol already listed keeps its slot and is not moved to the front.
    for (const RecentSymbol& s : Symbols)
        if (s.Id_k == id_k) return;
    for (std::size_t i = Symbols.size() - 1; i > 0; --i) Symbols[i] = Symbols[i - 1];
    Symbols[0] = {id_k, element, code};
}

void RecentLists::AddTemplate(std::int32_t id, const std::string& caption) {
    for (const RecentTemplate& t : Templates)
        if (t.Id == id) return;
    for (std::size_t i = Templates.size() - 1; i > 0; --i) Templates[i] = Templates[i - 1];
    Templates[0] = {id, caption};
}

void RecentLists::Read(TBigIniFile& ini) {
    for (int n = 1; n <= RecentCount; ++n) {
        const std::string k = std::to_string(n);
        RecentSymbol& s = Symbols[static_cast<std::size_t>(n - 1)];
        // Slot 3 uses the keys 3, 3O and 3K. A missing id reads as -1, the mark of an empty slot
        // that Write tests for.
        s.Id_k = ini.ReadInteger("Last_kod2", k, -1);
        s.Element = ini.ReadInteger("Last_kod2", k + "O", -1);
        s.Code = ini.ReadString("Last_kod2", k + "K", "");
        RecentTemplate& t = Templates[static_cast<std::size_t>(n - 1)];
        t.Id = ini.ReadInteger("Last_ob", k, -1);
        t.Caption = ini.ReadString("Last_ob", k + "K", "");
    }
}

void RecentLists::Write(TBigIniFile& ini) const {
    for (int n = 1; n <= RecentCount; ++n) {
        const std::string k = std::to_string(n);
        const RecentSymbol& s = Symbols[static_cast<std::size_t>(n - 1)];
        if (s.Id_k != -1) {
            ini.WriteInteger("Last_kod2", k, s.Id_k);
            ini.WriteInteger("Last_kod2", k + "O", s.Element);
            ini.WriteString("Last_kod2", k + "K", s.Code);
        }
        const RecentTemplate& t = Templates[static_cast<std::size_t>(n - 1)];
        if (t.Id != -1) {
            ini.WriteInteger("Last_ob", k, t.Id);
            ini.WriteString("Last_ob", k + "K", t.Caption);
        }
    }
}

// ---------------------------------------------------------------- layers

namespace {

std::int32_t addTemplateLayer(Ttabele& t, const std::string& name) {
    std::int32_t nr = 0;
    if (!AddLayer(t, name, 0, 257, nr)) return 0;
    if (name == BuildingLayer) MakeBuildingLayer(t, name);
    return nr;
}

// Makes `nr` the only editable layer (visible and selectable) unless it is
// editable already.
void makeEditable(Ttabele& t, std::int32_t nr) {
    const std::vector<kavro::interact::LayerInfo> layers = kavro::interact::ReadLayers(t);
    const kavro::interact::LayerInfo* taken = kavro::interact::FindLayer(layers, nr);
    if (!taken || taken->Editable) return;
    kavro::edits::SetEditableLayer(t, nr, true);
}

}  // namespace

std::int32_t ActivateTemplateLayer(Ttabele& t, const std::string& name) {
    std::int32_t nr = 0;
    // The building layer is looked up by kind before name, so a layer of kind b is used even under
    // another name. Only when neither search finds one is a layer added; 0 means that failed too,
    // and then no layer is made editable.
    if (name == BuildingLayer)
        for (const kavro::interact::LayerInfo& l : kavro::interact::ReadLayers(t))
            if (l.Kind == 'b') {
                nr = l.Nr;
                break;
            }
    if (nr == 0) nr = kavro::layers::FindLayerNr(t, name);
    if (nr == 0) nr = addTemplateLayer(t, name);
    if (nr != 0) makeEditable(t, nr);
    return nr;
}

// Unlike ActivateTemplateLayer, this searches by name alone and does not go through makeEditable.
std::int32_t SymbolLayer(Ttabele& t, const std::string& name) {
    const std::int32_t nr = kavro::layers::FindLayerNr(t, name);
    return nr != 0 ? nr : addTemplateLayer(t, name);
}

// ---------------------------------------------------------------- the palette

ObjectPalette::ObjectPalette(TemplateStore& store, PaletteOptions options)
    : store_(store), options_(std::move(options)) {}

void ObjectPalette::FillLayers() {
    Layers = store_.Layers();
    if (!Layers.empty()) SelectLayer(Layers.front());
}

void ObjectPalette::SelectLayer(const std::string& layer) {
    Layer = layer;
    Templates = store_.TemplatesOfLayer(layer);
    // The old index would point into the previous list, and SelectedTemplateId reads Templates
    // without a further check.
    SelectedTemplate = -1;
}

void ObjectPalette::SelectTemplate(int index) {
    if (index < 0 || index >= static_cast<int>(Templates.size())) return;
    SelectedTemplate = index;
    LoadTemplate(Templates[static_cast<std::size_t>(index)].Id);
}

void ObjectPalette::LoadTemplate(std::int32_t id) {
    for (auto& m : Menus) m.clear();
    for (ElementRecord& e : store_.ElementsOf(id)) {
        // Menus 0 to 3 hold symbols, texts, closed and open lines; an element of another type
        // appears in none.
        int menu = -1;
        if (e.Typ == SymbolType) menu = 0;
        else if (e.Typ == TextType) menu = 1;
        else if (e.Typ == ClosedType) menu = 2;
        else if (e.Typ == OpenType) menu = 3;
        if (menu >= 0) Menus[static_cast<std::size_t>(menu)].push_back(std::move(e));
    }
}

std::int32_t ObjectPalette::SelectedTemplateId() const {
    return SelectedTemplate >= 0 ? Templates[static_cast<std::size_t>(SelectedTemplate)].Id : -1;
}

std::string ObjectPalette::SelectedCaption() const {
    return SelectedTemplate >= 0 ? Templates[static_cast<std::size_t>(SelectedTemplate)].Caption() : std::string();
}

void ObjectPalette::showTemplate(const TemplateRecord& t) {
    // SelectLayer comes first, since it refills Templates and clears the selection. If no caption
    // matches, SelectedTemplate stays -1 although the menus are still filled.
    SelectLayer(t.Warstwa);
    for (std::size_t i = 0; i < Templates.size(); ++i)
        if (Templates[i].Caption() == t.Caption()) {
            SelectedTemplate = static_cast<int>(i);
            break;
        }
    LoadTemplate(t.Id);
}

std::optional<ElementRecord> ObjectPalette::pickedElement(std::int32_t element, kavro::mapwindow::MapController* map,
                                                          double& size) {
    LastPick = TemplatePick{};
    if (!map) return std::nullopt;
    std::optional<ElementRecord> e = store_.Element(element);
    if (!e) return std::nullopt;
    size = e->F[static_cast<std::size_t>(ScaleField(map->Table().MapScale))];
    return e;
}

bool StartTextFromTemplate(kavro::mapwindow::MapController& map, const TemplatePick& pick) {
    using kavro::mapwindow::TextSettingsRecord;
    kavro::mapwindow::TextInput& t = map.Texting();
    // The dialog works on the template's record; the window's own stays.
    TextSettingsRecord r;
    r.Text = pick.Text;
    r.FontName = pick.Font;
    r.Height = pick.Height;
    r.Width = 0;
    r.Italic = pick.Italic;
    r.Underline = pick.Underline;
    r.AngleTyped = pick.KeepDirection;
    r.Angle = pick.Angle;
    r.Leader = 0;
    // Holds copies of the window's settings and dialog runner and puts them back on both ways out.
    // It must be built before the two are replaced below.
    struct Restore {
        kavro::mapwindow::TextInput& t;
        TextSettingsRecord settings;
        kavro::mapwindow::TextDialogRunner run;
        ~Restore() {
            t.TextSettings = std::move(settings);
            t.ShowDialog = std::move(run);
        }
    } restore{t, t.TextSettings, t.ShowDialog};
    bool confirmed = false;
    t.TextSettings = r;
    // The wrapper notes whether the dialog was confirmed, and a window without a runner counts as
    // cancelled. It refers to locals of this function, so it must not stay in ShowDialog after the
    // return; Restore sees to that.
    t.ShowDialog = [&](TextSettingsRecord& record, bool& quick) {
        confirmed = restore.run && restore.run(record, quick);
        return confirmed;
    };
    t.StartTextTool();
    if (!confirmed) {
        if (map.CurrentTool() == kavro::mapwindow::tool::Text) map.SetTool(kavro::mapwindow::tool::Select);
        return false;
    }
    map.PresetGroup = pick.GroupCode;
    map.PresetGroupAux = pick.MemberValue;
    if (pick.Group >= 0) map.PresetOwner = pick.Group;
    return true;
}

void ObjectPalette::arm(kavro::mapwindow::MapController& map, const TemplatePick& pick) {
    LastPick = pick;
    map.UpdateEditableLayerInfo();
    map.Drawing().SetTemplateDrawing(pick);
    switch (pick.What) {
        case TemplatePick::Kind::Closed:
        case TemplatePick::Kind::Open:
            map.Drawing().StartObjectFromCode(pick.What == TemplatePick::Kind::Closed ? 'z' : 'o', pick.LineType,
                                              pick.GroupCode, pick.MemberValue, pick.Group);
            break;
        case TemplatePick::Kind::Symbol:
            map.Symbols().StartSymbolFromCode(pick.SymbolCode, pick.GroupCode, pick.Group, pick.FreePlacement,
                                              pick.MemberValue);
            break;
        case TemplatePick::Kind::Text: StartTextFromTemplate(map, pick); break;
        case TemplatePick::Kind::None: break;
    }
    // The tool change sets the colour of the editable layer's drawing; the
    // pick's own stays.
    map.Drawing().SetTemplateDrawing(pick);
}

namespace {

void notAtScale() {
    kavro::ui::Message m;
    m.text = ObjectPalette::NotAtScale;
    m.icon = kavro::ui::Icon::Information;
    kavro::ui::current().message(m);
}

}  // namespace

void ObjectPalette::PickText(std::int32_t element, kavro::mapwindow::MapController* map) {
    double h = 0;
    const std::optional<ElementRecord> e = pickedElement(element, map, h);
    if (!e) return;
    // 0 in the field of this scale means the text is not offered at it. The test precedes
    // ActivateTemplateLayer, so a refused pick adds no layer.
    if (h == 0) {
        notAtScale();
        return;
    }
    TemplatePick p;
    p.What = TemplatePick::Kind::Text;
    p.Text = e->S1;
    p.Font = options_.TextFont;
    p.Height = h;
    p.Italic = e->B1;
    p.Underline = e->B2;
    p.KeepDirection = !e->B4;
    p.Angle = e->B5 ? -360 : 0;
    p.Colour = e->Kolor;
    // For a text, GroupCode takes the template id and MemberValue the element's Kod_l, the reverse
    // of lines and symbols. Group 0 passes the test for PresetOwner in StartTextFromTemplate,
    // where -1 would not.
    p.GroupCode = SelectedTemplateId();
    p.MemberValue = e->Kod_l;
    p.Group = 0;
    p.Layer = ActivateTemplateLayer(map->Table(), Layer);
    arm(*map, p);
    Recent.AddTemplate(SelectedTemplateId(), SelectedCaption());
}

void ObjectPalette::PickLine(std::int32_t element, bool closed, kavro::mapwindow::MapController* map) {
    double f = 0;
    const std::optional<ElementRecord> e = pickedElement(element, map, f);
    if (!e) return;
    // 3.5 becomes 35. The test for 0 follows the rounding, so 0.04 also counts as not available at
    // this scale.
    const int w = static_cast<int>(std::nearbyint(f * 10));  // halves to even
    if (w == 0) {
        notAtScale();
        return;
    }
    TemplatePick p;
    p.What = closed ? TemplatePick::Kind::Closed : TemplatePick::Kind::Open;
    // Style in the low byte, width class above it: I1 of 5 with w of 35 is 5 + 256 * 3 = 773.
    p.LineType = e->I1 + 256 * TemplateWidthClass(w);
    p.Colour = e->Kolor;
    p.GroupCode = e->Kod_l;
    p.MemberValue = SelectedTemplateId();
    p.Group = -1;
    p.Layer = ActivateTemplateLayer(map->Table(), Layer);
    arm(*map, p);
    Recent.AddTemplate(SelectedTemplateId(), SelectedCaption());
}

void ObjectPalette::PickSymbol(std::int32_t element, bool fromMenu, kavro::mapwindow::MapController* map) {
    // Without fromMenu the element argument is not used: the pick goes by CurrentSymbolElement,
    // which ClickRecentSymbol sets before the call.
    if (fromMenu) CurrentSymbolElement = element;
    LastPick = TemplatePick{};
    if (!map) return;
    const std::optional<ElementRecord> e = store_.Element(CurrentSymbolElement);
    const std::int32_t kod_l = e ? e->Kod_l : 0;
    Ttabele& t = map->Table();
    TemplatePick p;
    p.Layer = SymbolLayer(t, Layer);
    std::int32_t id_k = 0;
    std::string code;
    bool known = false;
    if (tkodk* codes = options_.Codes) {
        // FindKey searches by the current index, so the table is switched to kod_l for the lookup.
        // It goes back to id_k whether or not the code was found, after the fields have been
        // copied out.
        codes->SetIndexfieldnames("kod_l");
        codes->Current.kod_l = kod_l;
        if (codes->FindKey()) {
            known = true;
            id_k = codes->Current.id_k;
            code = codes->Current.kod_z;
        }
        codes->SetIndexfieldnames("id_k");
    }
    // With CodesToLayers the code is tied to the layer and ActivateTemplateLayer is not called;
    // otherwise p.Layer is looked up again by that function, which may choose a building layer of
    // another name.
    if (options_.CodesToLayers) {
        if (p.Layer != 0) kavro::edits::AddCodeLayerRow(t, id_k, p.Layer);
    } else {
        p.Layer = ActivateTemplateLayer(t, Layer);
    }
    p.What = TemplatePick::Kind::Symbol;
    p.Colour = e ? e->Kolor : -1;
    p.SymbolCode = kod_l;
    p.GroupCode = kod_l;
    p.MemberValue = SelectedTemplateId();
    p.Group = -1;
    p.FreePlacement = e && e->B1;
    arm(*map, p);
    Recent.AddTemplate(SelectedTemplateId(), SelectedCaption());
    // Symbols picked from the recent list are not added again, nor are codes missing from the
    // table.
    if (fromMenu && known) Recent.AddSymbol(id_k, CurrentSymbolElement, code);
}

void ObjectPalette::ClickRecentSymbol(int cell, kavro::mapwindow::MapController* map) {
    if (cell < 0 || cell >= RecentCount) return;
    const RecentSymbol slot = Recent.Symbols[static_cast<std::size_t>(cell)];
    if (slot.Element < 0) return;
    // The template is shown first because PickSymbol reads Layer and the selected template from
    // the palette.
    if (const std::optional<ElementRecord> e = store_.Element(slot.Element))
        if (const std::optional<TemplateRecord> t = store_.Template(e->Id_o)) showTemplate(*t);
    CurrentSymbolElement = slot.Element;
    PickSymbol(slot.Element, false, map);
}

void ObjectPalette::ClickRecentTemplate(std::int32_t id) {
    if (id <= 0) return;
    if (const std::optional<TemplateRecord> t = store_.Template(id)) showTemplate(*t);
}

// Goes to the first hit only; without one the palette stays as it was.
void ObjectPalette::Find(const std::string& typed) {
    const std::vector<TemplateRecord> hits = store_.FindByCode(typed);
    if (hits.empty()) return;
    SelectLayer(hits.front().Warstwa);
    for (std::size_t i = 0; i < Templates.size(); ++i)
        if (Templates[i].Id == hits.front().Id) {
            SelectTemplate(static_cast<int>(i));
            break;
        }
}

}  // namespace kavro::templates
