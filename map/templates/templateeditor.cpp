/*
 * Keeps two in-memory grids, templates above and the current template's elements below, in step
 * with the tables behind a TemplateStore. A command writes to the store first and then reads the
 * rows back through Reload or loadElements, so the vectors are replaced rather than patched.
 * Pointers from CurrentTemplate and CurrentElementRecord therefore hold only until the next read,
 * and ids are what carries a selection across it. The three commands that delete data ask the user
 * first, and file errors end in a message and a false result.
 */
#include "map/templates/templateeditor.h"

#include <exception>

#include "map/templates/dobfile.h"
#include "platform/ui/ui.h"

namespace kavro::templates {

std::optional<ElementKind> KindOfType(const std::string& typ) {
    if (typ == SymbolType) return ElementKind::Symbol;
    if (typ == TextType) return ElementKind::Text;
    if (typ == OpenType) return ElementKind::Open;
    if (typ == ClosedType) return ElementKind::Closed;
    return std::nullopt;
}

TemplateRecord NewTemplateRecord() { return {}; }

ElementRecord NewElementRecord(ElementKind kind, std::int32_t templateId) {
    ElementRecord e;
    e.Id_o = templateId;
    e.Kolor = -1;
    switch (kind) {
        case ElementKind::Text:
            e.Typ = TextType;
            e.B3 = true;
            e.B5 = true;
            break;
        case ElementKind::Open:
        case ElementKind::Closed:
            e.Typ = kind == ElementKind::Open ? OpenType : ClosedType;
            e.I1 = 1;
            break;
        case ElementKind::Symbol:
            e.Typ = SymbolType;
            e.I1 = -1;
            e.Kod_l = -1;
            break;
    }
    return e;
}

std::string MoveMemoText(const TemplateRecord& t) {
    return "Obiekt \"" + t.Kod_z + " " + t.Opis + "\"\njest obecnie na warstwie \"" + t.Warstwa + "\"";
}

TemplateEditor::TemplateEditor(TemplateStore& store) : store_(store) {
    // The tables have to exist before Reload selects from them.
    CreateTemplateTables(store_.Folder());
    Reload(-1);
}

const TemplateRecord* TemplateEditor::CurrentTemplate() const {
    return Current >= 0 && Current < static_cast<int>(Templates.size()) ? &Templates[static_cast<std::size_t>(Current)]
                                                                        : nullptr;
}

const ElementRecord* TemplateEditor::CurrentElementRecord() const {
    return CurrentElement >= 0 && CurrentElement < static_cast<int>(Elements.size())
               ? &Elements[static_cast<std::size_t>(CurrentElement)]
               : nullptr;
}

void TemplateEditor::Reload(std::int32_t id) {
    Templates = store_.AllTemplates(OrderField);
    Current = Templates.empty() ? -1 : 0;
    // An id that matches no row leaves the first row current, which is how callers use Reload(-1).
    for (std::size_t k = 0; k < Templates.size(); ++k)
        if (Templates[k].Id == id) Current = static_cast<int>(k);
    // Comes after Current is set, because loadElements filters by the current template.
    loadElements(-1);
}

void TemplateEditor::loadElements(std::int32_t elementId) {
    // With no template the filter is id_o=-1.
    Elements = store_.ElementsOf(CurrentTemplate() ? CurrentTemplate()->Id : -1);
    CurrentElement = Elements.empty() ? -1 : 0;
    for (std::size_t k = 0; k < Elements.size(); ++k)
        if (Elements[k].Id == elementId) CurrentElement = static_cast<int>(k);
}

void TemplateEditor::SelectTemplate(int row) {
    // A click on the row already current returns early, so the lower grid keeps its selected
    // element.
    if (row < 0 || row >= static_cast<int>(Templates.size()) || row == Current) return;
    Current = row;
    loadElements(-1);
}

void TemplateEditor::SelectElement(int row) {
    if (row >= 0 && row < static_cast<int>(Elements.size())) CurrentElement = row;
}

void TemplateEditor::SortBy(const std::string& field) {
    // A name outside the four leaves OrderField as it was; the grid is still read again.
    for (const char* f : {"kod_z", "kod_l", "opis", "warstwa"})
        if (field == f) OrderField = f;
    Reload();
}

bool TemplateEditor::Find(const std::string& typed) {
    const std::optional<TemplateRecord> hit = store_.FindByPrefix(typed);
    if (!hit) return false;
    // The search runs in kod_z order whatever the grid's order is, so the hit is located in the
    // grid by its id, not by its position.
    Reload(hit->Id);
    return true;
}

bool TemplateEditor::NewDefinition() {
    if (!kavro::ui::askYesNo(ClearQuestion)) return false;
    store_.Clear();
    Reload(-1);
    return true;
}

bool TemplateEditor::OpenFile(const std::string& path) {
    bool ok = true;
    try {
        LoadDob(store_, path);
    } catch (const std::exception& e) {
        kavro::ui::showError(e.what());
        ok = false;
    }
    Reload(-1);
    return ok;
}

bool TemplateEditor::SaveFile(const std::string& path) {
    const std::int32_t id = CurrentTemplate() ? CurrentTemplate()->Id : -1;
    bool ok = true;
    try {
        SaveDob(store_, path);
    } catch (const std::exception& e) {
        kavro::ui::showError(e.what());
        ok = false;
    }
    // Reading the rows again would fall back to the first template, hence the id taken before
    // saving; the lower grid returns to its first element.
    Reload(id);
    return ok;
}

bool TemplateEditor::DeleteTemplate() {
    const TemplateRecord* t = CurrentTemplate();
    if (!t) return false;
    if (!kavro::ui::askYesNo("Czy na pewno usunąć obiekt \"" + t->Kod_z + " " + t->Opis + "\" ?")) return false;
    store_.DeleteTemplate(t->Id);
    // Reload(-1) moves to the first row, so the old position is kept here and restored, then the
    // elements are loaded for it. Deleting row 1 of 5 selects the row that followed it; deleting
    // row 4 leaves 4 rows, and the selection becomes row 3.
    const int row = Current;
    Reload(-1);
    if (!Templates.empty()) {
        Current = row < static_cast<int>(Templates.size()) ? row : static_cast<int>(Templates.size()) - 1;
        loadElements(-1);
    }
    return true;
}

bool TemplateEditor::DeleteElement() {
    const ElementRecord* e = CurrentElementRecord();
    if (!e) return false;
    if (!kavro::ui::askYesNo("Czy na pewno usunąć element obiektu \"" + e->Typ + " " + e->Nazwa + "\" ?"))
        return false;
    store_.DeleteElement(e->Id);
    loadElements(-1);
    return true;
}

void TemplateEditor::PostTemplate(const TemplateRecord& t, bool isNew) {
    std::int32_t id = t.Id;
    if (isNew)
        id = store_.AddTemplate(t);
    else
        store_.UpdateTemplate(t);
    Reload(id);
}

void TemplateEditor::PostElement(const ElementRecord& e, bool isNew) {
    std::int32_t id = e.Id;
    if (isNew)
        id = store_.AddElement(e);
    else
        store_.UpdateElement(e);
    loadElements(id);
}

void TemplateEditor::MergeLayers(const std::string& from, const std::string& to) {
    store_.MergeLayers(from, to);
    Reload();
}

void TemplateEditor::MoveCurrent(const std::string& to) {
    if (const TemplateRecord* t = CurrentTemplate()) {
        // Copied because Reload replaces Templates and leaves t dangling.
        const std::int32_t id = t->Id;
        store_.MoveTemplate(id, to);
        Reload(id);
    }
}

}  // namespace kavro::templates
