#pragma once
// The structure editor's working list of a layer's data set and the plan
// that applies it: fields dropped and added, the number and area roles kept
// in the layer row (N_n, N_p) and the index numer on the number field. A
// plan is checked whole before anything is written and applied in one go
// (the table is rebuilt on a copy that replaces it, the layer row in the
// same step) or not at all.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/db/table.h"

class Ttabele;

namespace kavro::datasets {

// The editor's type list: "Tekstowe", "Calkowite", "Rzeczywiste", "Data",
// "Obiekt OLE", "Memo"; Other is listed as "-".
enum StructureType : int { TextType = 0, IntegerType, RealType, DateType, OleType, MemoType, OtherType };
const char* StructureTypeCaption(int type);
// The clause after a new field's name: " CHAR(<width>)", " INTEGER", ...
std::string StructureClause(int type, int width);

struct StructureEntry {
    std::string Name;        // at most 16 characters
    int Type = TextType;
    int Width = 10;          // text fields
    int TablePosition = -1;  // -1: added here
};

class StructureEditor {
public:
    // False, with the table's message shown, when the layer or its set
    // cannot be read.
    bool Load(Ttabele& table, std::int32_t nr);

    // Every entry but the key field, as the list shows them.
    const std::vector<StructureEntry>& Entries() const { return entries_; }
    const std::string& NumberField() const { return numberField_; }
    const std::string& AreaField() const { return areaField_; }
    bool PointSet() const { return pointSet_; }

    // A typed name, made file-name safe and cut to 16 characters.
    void SetName(int entry, const std::string& typed);
    void SetType(int entry, int type);
    void SetWidth(int entry, int width);
    // "Dodaj pole": "Pole<n + 1>" for n listed fields, text of width 10.
    int AddField();
    // "Usuń pole": refused (false) for ozn. Returns the entry to select.
    bool RemoveField(int entry, int& select);
    // Roles; an error text when the type does not fit (the role is kept).
    std::string MakeNumberField(int entry);
    std::string MakeAreaField(int entry);
    void ClearRole(int entry);

    struct Plan {
        std::vector<std::string> Drop;           // names in the table, table order
        std::vector<kavro::db::FieldDef> Add;    // list order
        std::string NumberField, AreaField;
        bool IndexNumber = false;                // rebuild numer on NumberField
    };
    // The change as the list stands; `error` set (and the plan empty) when a
    // name is refused ("Zła nazwa pola"), repeated or a width is outside 1 to 255.
    Plan MakePlan(std::string& error) const;
    // Applies the plan; false, with a message shown and nothing changed,
    // when it is refused or the engine fails. No cursor but the table
    // object's Spare (closed and reopened here) may be open on the set.
    bool Apply(Ttabele& table);

private:
    std::int32_t nr_ = -1;
    std::vector<StructureEntry> entries_;
    std::vector<std::string> tableNames_;  // every field of the table, key included, by position
    std::string numberField_, areaField_;
    bool pointSet_ = false;
};

// The field chooser: the float fields of the set but the first, in table order.
std::vector<std::string> RealFieldsOf(Ttabele& table, std::int32_t nr);
// "Dodaj" of the chooser: adds a FLOAT field; "Zła nazwa pola" and false for
// a name the engine or AcceptableFieldName refuses.
bool AddRealField(Ttabele& table, std::int32_t nr, const std::string& name);

}  // namespace kavro::datasets
