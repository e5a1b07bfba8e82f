#pragma once
// The object templates: tmp_ob (one row per template) and tmp_el (its
// drawing elements, tied by id_o), installation-wide tables in the program's
// bin folder; the one-time conversion from kody.def.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/table.h"

namespace kavro::templates {

inline constexpr const char* SymbolType = "SYMBOL";
inline constexpr const char* TextType = "TEKST";
inline constexpr const char* OpenType = "OBIEKT OTWARTY";
inline constexpr const char* ClosedType = "OBIEKT ZAMKNIĘTY";
inline constexpr const char* BuildingLayer = "BUDYNKI";

struct TemplateRecord {
    std::int32_t Id = 0;
    std::string Kod_z;
    std::int32_t Kod_l = 0;
    std::string Opis;
    std::string Warstwa;
    bool operator==(const TemplateRecord&) const = default;
    // The template box's entry: kod_z, a blank and opis.
    std::string Caption() const { return Kod_z + " " + Opis; }
};

struct ElementRecord {
    std::int32_t Id = 0;
    std::string Typ;
    std::string Nazwa;
    std::int32_t Id_o = 0;
    std::string Kod_z;
    std::int32_t Kod_l = 0;
    std::array<double, 4> F{};  // f1..f4: text height in mm, or line width in tenths of a mm, per scale
    std::int32_t I1 = 0, I2 = 0, I3 = 0, I4 = 0;
    double F5 = 0;
    bool B1 = false, B2 = false, B3 = false, B4 = false, B5 = false;
    std::string S1, S2;
    std::int32_t Kolor = -1;
    bool operator==(const ElementRecord&) const = default;
};

kavro::db::TableDef TemplateTableDef();
kavro::db::TableDef ElementTableDef();

// Creates tmp_el, then tmp_ob, in `folder` where they do not exist; an
// existing table is left as it is.
void CreateTemplateTables(const std::string& folder);

// The templates of kody.def as the conversion reads them: per template its
// row and its elements, symbols first, then texts, closed outlines and open
// lines, each kind in key order.
struct ConvertedTemplate {
    TemplateRecord Template;
    std::vector<ElementRecord> Elements;
};
std::vector<ConvertedTemplate> ReadOldDefinitions(const std::string& iniPath);
// The conversion's tables: creates them and appends what kody.def holds.
// Returns the number of templates appended.
int ConvertOldDefinitions(const std::string& folder, const std::string& iniPath);

class TemplateStore {
public:
    // `folder`: where tmp_ob and tmp_el are (the program's bin folder).
    explicit TemplateStore(std::string folder);

    const std::string& Folder() const { return folder_; }
    bool TemplatesExist() const;

    // Distinct layer names, ascending.
    std::vector<std::string> Layers() const;
    // The templates of a layer, ordered by kod_z.
    std::vector<TemplateRecord> TemplatesOfLayer(const std::string& layer) const;
    // All templates ordered by a field: "kod_z", "kod_l", "opis" or "warstwa".
    std::vector<TemplateRecord> AllTemplates(const std::string& orderBy = "kod_z") const;
    std::optional<TemplateRecord> Template(std::int32_t id) const;
    // The elements of a template in table order.
    std::vector<ElementRecord> ElementsOf(std::int32_t templateId) const;
    std::optional<ElementRecord> Element(std::int32_t id) const;
    // Every element, by id.
    std::vector<ElementRecord> AllElements() const;
    // The palette's find: kod_z equal to the typed text in lower or in upper case.
    std::vector<TemplateRecord> FindByCode(const std::string& typed) const;
    // The editor's find: the first template by kod_z whose kod_z begins with
    // the typed text, without regard to case.
    std::optional<TemplateRecord> FindByPrefix(const std::string& typed) const;

    std::int32_t AddTemplate(const TemplateRecord& t);
    void UpdateTemplate(const TemplateRecord& t);
    // The template's row only; its elements stay in tmp_el.
    void DeleteTemplate(std::int32_t id);
    std::int32_t AddElement(const ElementRecord& e);
    void UpdateElement(const ElementRecord& e);
    void DeleteElement(std::int32_t id);
    // Empties both tables.
    void Clear();
    // Both tables hold exactly these rows, ids kept; one transaction over the
    // two files (creates the tables where they are missing).
    void ReplaceAll(const std::vector<TemplateRecord>& templates, const std::vector<ElementRecord>& elements);

    // "Łączenie warstw": every template of layer `from` goes to `to`.
    void MergeLayers(const std::string& from, const std::string& to);
    // "Przenieś obiekt": one template to layer `to`.
    void MoveTemplate(std::int32_t id, const std::string& to);

private:
    std::string folder_;
};

}  // namespace kavro::templates
