#pragma once
// The template editor "Definicja obiektów" without widgets: the templates
// (upper grid) with their order and current row, the current template's
// elements (lower grid), the toolbar commands and what the record dialogs
// and the layer tools start from and write back.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "map/templates/templatestore.h"

namespace kavro::templates {

// The colour combo's value for "no colour"; the record keeps -1.
inline constexpr std::int32_t NoColour = 536870911;  // 0x1FFFFFFF
inline std::int32_t ComboColour(std::int32_t kolor) { return kolor == -1 ? NoColour : kolor; }
inline std::int32_t RecordColour(std::int32_t combo) { return combo == NoColour ? -1 : combo; }

enum class ElementKind { Symbol, Text, Open, Closed };
// The kind of an element's typ; nullopt for any other typ (no dialog).
std::optional<ElementKind> KindOfType(const std::string& typ);

// A new record of a dialog, with its defaults.
TemplateRecord NewTemplateRecord();
ElementRecord NewElementRecord(ElementKind kind, std::int32_t templateId);

// "Przenieś obiekt": the memo's two lines.
std::string MoveMemoText(const TemplateRecord& t);

class TemplateEditor {
public:
    static constexpr const char* Caption = "Definicja obiektów";
    static constexpr const char* ClearQuestion =
        "Bieżące dane zostaną usunięte. Czy na pewno wyczyścić defincję obiektów?";

    explicit TemplateEditor(TemplateStore& store);

    TemplateStore& Store() { return store_; }

    // Upper grid, in the order of OrderField.
    std::vector<TemplateRecord> Templates;
    std::string OrderField = "kod_z";
    int Current = -1;
    // Lower grid: the current template's elements.
    std::vector<ElementRecord> Elements;
    int CurrentElement = -1;

    const TemplateRecord* CurrentTemplate() const;
    const ElementRecord* CurrentElementRecord() const;
    // The upper grid again, on the template with `id` (the first row when it
    // is gone, or none).
    void Reload(std::int32_t id);
    void Reload() { Reload(CurrentTemplate() ? CurrentTemplate()->Id : -1); }
    void SelectTemplate(int row);
    void SelectElement(int row);
    // A click on a column title: "kod_z", "kod_l", "opis" or "warstwa".
    void SortBy(const std::string& field);
    // The find box: the first template by kod_z that begins with the text,
    // without regard to case. False, nothing moved, when none does.
    bool Find(const std::string& typed);

    // "Nowa definicja obiektów": asks; Yes empties both tables.
    bool NewDefinition();
    // "Otwórz plik z definicją obiektów" / "Zapisz definicję obiektów": errors
    // reach the user; the tables stay as they were on a failed open.
    bool OpenFile(const std::string& path);
    bool SaveFile(const std::string& path);
    // "Usuń obiekt": asks; Yes deletes the template row only.
    bool DeleteTemplate();
    // "Usuń element obiektu": asks; Yes deletes the element.
    bool DeleteElement();

    // The record dialogs' OK: a new record is added (and becomes current),
    // an edited one written over its row.
    void PostTemplate(const TemplateRecord& t, bool isNew);
    void PostElement(const ElementRecord& e, bool isNew);
    // "Łączenie warstw" and "Przenieś obiekt" OK; the current template stays.
    void MergeLayers(const std::string& from, const std::string& to);
    void MoveCurrent(const std::string& to);

    // The layer list of the dialogs.
    std::vector<std::string> Layers() const { return store_.Layers(); }

private:
    void loadElements(std::int32_t elementId);

    TemplateStore& store_;
};

}  // namespace kavro::templates
