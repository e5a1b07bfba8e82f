#include "core/datasets/datasetstructure.h"

#include <algorithm>

#include "core/codes/codelookups.h"
#include "core/datasets/datasetmarks.h"
#include "core/datasets/datasetsupport.h"
#include "core/datasets/layerdatasets.h"
#include "core/edits/datasetedits.h"
#include "core/store/Ttabele.h"
#include "core/store/tablefiles.h"
#include "platform/db/query.h"
#include "platform/db/schema.h"
#include "platform/fs/fs.h"
#include "platform/text/codepage.h"

namespace kavro::datasets {

using kavro::db::DbError;
using kavro::db::FieldDef;
using kavro::db::FieldType;
using kavro::db::OpenMode;
using kavro::db::Table;
using kavro::db::Value;

namespace {

const std::size_t kNameLength = 16;
const char* const kBadName = "Zła nazwa pola";

int structureTypeOf(FieldType t) {
    switch (t) {
    case FieldType::Text: return TextType;
    case FieldType::Int16:
    case FieldType::Int32:
    case FieldType::AutoInc: return IntegerType;
    case FieldType::Float: return RealType;
    case FieldType::Date: return DateType;
    case FieldType::Blob: return OleType;
    case FieldType::Memo: return MemoType;
    default: return OtherType;
    }
}

FieldDef fieldOf(const StructureEntry& e) {
    switch (e.Type) {
    case TextType: return {e.Name, FieldType::Text, e.Width, false};
    case IntegerType: return {e.Name, FieldType::Int32, 0, false};
    case RealType: return {e.Name, FieldType::Float, 0, false};
    case DateType: return {e.Name, FieldType::Date, 0, false};
    case OleType: return {e.Name, FieldType::Blob, 0, false};
    default: return {e.Name, FieldType::Memo, 0, false};
    }
}

// The first `n` characters of UTF-8 text.
std::string cutCharacters(const std::string& s, std::size_t n) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            if (count == n) return s.substr(0, i);
            ++count;
        }
    }
    return s;
}

bool sameName(const std::string& a, const std::string& b) { return kavro::text::equalsNoCase(a, b); }

// Closes the table object's data-set cursor when it is on `path`; reopens it
// when the scope ends.
class SpareClosed {
public:
    SpareClosed(Ttabele& t, const std::string& path) : t_(t), path_(path) {
        if (t.Spare.isOpen() && t.Spare.path() == path) {
            t.Spare.close();
            was_ = true;
        }
    }
    ~SpareClosed() {
        if (!was_) return;
        try {
            t_.Spare = Table::open(path_);
        } catch (const DbError& e) {
            ReportError(e.message());
        }
    }
    SpareClosed(const SpareClosed&) = delete;
    SpareClosed& operator=(const SpareClosed&) = delete;

private:
    Ttabele& t_;
    std::string path_;
    bool was_ = false;
};

}  // namespace

const char* StructureTypeCaption(int type) {
    switch (type) {
    case TextType: return "Tekstowe";
    case IntegerType: return "Calkowite";
    case RealType: return "Rzeczywiste";
    case DateType: return "Data";
    case OleType: return "Obiekt OLE";
    case MemoType: return "Memo";
    default: return "-";
    }
}

std::string StructureClause(int type, int width) {
    switch (type) {
    case TextType: return " CHAR(" + std::to_string(width) + ")";
    case IntegerType: return " INTEGER";
    case RealType: return " FLOAT";
    case DateType: return " DATE";
    case OleType: return " BLOB (0,2)";
    case MemoType: return " BLOB (5,1) ";
    default: return {};
    }
}

bool StructureEditor::Load(Ttabele& table, std::int32_t nr) {
    try {
        DataSetLayer layer;
        if (!ReadDataSetLayer(table, nr, layer)) {
            ReportError("Warstwa " + std::to_string(nr) + " nie istnieje.");
            return false;
        }
        Table set = Table::open(DataSetPath(table, nr), OpenMode::ReadOnly);
        nr_ = nr;
        numberField_ = layer.NameField;
        areaField_ = layer.AreaField;
        pointSet_ = layer.PointSet;
        entries_.clear();
        tableNames_.clear();
        const std::vector<FieldDef>& fields = set.fields();
        for (std::size_t i = 0; i < fields.size(); ++i) {
            tableNames_.push_back(fields[i].name);
            if (i == 0) continue;  // the key Id_o is never listed
            entries_.push_back({cutCharacters(fields[i].name, kNameLength), structureTypeOf(fields[i].type),
                                fields[i].type == FieldType::Text ? fields[i].size : 0, static_cast<int>(i)});
        }
        return true;
    } catch (const DbError& e) {
        ReportError(e.message());
        return false;
    }
}

void StructureEditor::SetName(int entry, const std::string& typed) {
    if (entry < 0 || entry >= static_cast<int>(entries_.size())) return;
    StructureEntry& e = entries_[static_cast<std::size_t>(entry)];
    const std::string name = cutCharacters(ToFileNameChars(typed), kNameLength);
    if (sameName(e.Name, numberField_)) numberField_ = name;
    if (sameName(e.Name, areaField_)) areaField_ = name;
    e.Name = name;
}

void StructureEditor::SetType(int entry, int type) {
    if (entry < 0 || entry >= static_cast<int>(entries_.size()) || type < TextType || type > MemoType) return;
    entries_[static_cast<std::size_t>(entry)].Type = type;
}

void StructureEditor::SetWidth(int entry, int width) {
    if (entry < 0 || entry >= static_cast<int>(entries_.size())) return;
    entries_[static_cast<std::size_t>(entry)].Width = width;
}

int StructureEditor::AddField() {
    entries_.push_back({"Pole" + std::to_string(entries_.size() + 1), TextType, 10, -1});
    return static_cast<int>(entries_.size()) - 1;
}

bool StructureEditor::RemoveField(int entry, int& select) {
    select = entry;
    if (entry < 0 || entry >= static_cast<int>(entries_.size())) return false;
    const std::string name = entries_[static_cast<std::size_t>(entry)].Name;
    if (sameName(name, "ozn")) return false;
    if (sameName(name, numberField_)) numberField_.clear();
    if (sameName(name, areaField_)) areaField_.clear();
    entries_.erase(entries_.begin() + entry);
    select = entry > 0 ? entry - 1 : 0;
    if (entries_.empty()) select = -1;
    return true;
}

std::string StructureEditor::MakeNumberField(int entry) {
    if (entry < 0 || entry >= static_cast<int>(entries_.size())) return {};
    const StructureEntry& e = entries_[static_cast<std::size_t>(entry)];
    if (e.Type != TextType) return "Pole numeru musi być typu tekstowego";
    if (sameName(e.Name, areaField_)) areaField_.clear();
    numberField_ = e.Name;
    return {};
}

std::string StructureEditor::MakeAreaField(int entry) {
    if (entry < 0 || entry >= static_cast<int>(entries_.size())) return {};
    const StructureEntry& e = entries_[static_cast<std::size_t>(entry)];
    if (e.Type != RealType) return "Pole powierzchni musi być typu rzeczywistego";
    if (sameName(e.Name, numberField_)) numberField_.clear();
    areaField_ = e.Name;
    return {};
}

void StructureEditor::ClearRole(int entry) {
    if (entry < 0 || entry >= static_cast<int>(entries_.size())) return;
    const std::string& name = entries_[static_cast<std::size_t>(entry)].Name;
    if (sameName(name, numberField_)) numberField_.clear();
    if (sameName(name, areaField_)) areaField_.clear();
}

StructureEditor::Plan StructureEditor::MakePlan(std::string& error) const {
    Plan plan;
    error.clear();
    std::vector<bool> kept(tableNames_.size(), false);
    if (!kept.empty()) kept[0] = true;
    std::vector<std::string> names;  // every field the table will have
    for (const StructureEntry& e : entries_)
        if (e.TablePosition > 0 && e.TablePosition < static_cast<int>(kept.size())) {
            kept[static_cast<std::size_t>(e.TablePosition)] = true;
        }
    for (std::size_t p = 0; p < tableNames_.size(); ++p) {
        if (kept[p])
            names.push_back(tableNames_[p]);
        else
            plan.Drop.push_back(tableNames_[p]);
    }
    for (const StructureEntry& e : entries_) {
        if (e.TablePosition >= 0) continue;
        const bool taken = std::any_of(names.begin(), names.end(), [&](const std::string& n) { return sameName(n, e.Name); });
        if (!AcceptableFieldName(e.Name) || taken || (e.Type == TextType && (e.Width < 1 || e.Width > 255)) ||
            e.Type < TextType || e.Type > MemoType) {
            error = kBadName;
            return {};
        }
        names.push_back(e.Name);
        plan.Add.push_back(fieldOf(e));
    }
    // A role names a field that the table has after the change, by its spelling there.
    auto inTable = [&](const std::string& role) -> std::string {
        if (role.empty()) return {};
        for (const std::string& n : names)
            if (sameName(n, role) || sameName(cutCharacters(n, kNameLength), role)) return n;
        return {};
    };
    plan.NumberField = inTable(numberField_);
    plan.AreaField = inTable(areaField_);
    if (!numberField_.empty() && plan.NumberField.empty()) {
        error = kBadName;
        return {};
    }
    plan.IndexNumber = !plan.NumberField.empty();
    return plan;
}

bool StructureEditor::Apply(Ttabele& table) {
    std::string error;
    const Plan plan = MakePlan(error);
    if (!error.empty()) {
        ReportError(error);
        return false;
    }
    try {
        const std::string path = DataSetPath(table, nr_);
        SpareClosed spare(table, path);
        // The layer's columns and the set's new structure in one edit.
        const auto upgrade = [&] {
            kavro::store::UpgradeTableFile(path, [&](const std::string& copy) {
                Table t = Table::open(copy, OpenMode::Exclusive);
                // An index over a field that goes goes first.
                for (const kavro::db::IndexDef& ix : t.indexes()) {
                    if (ix.primary) continue;
                    const bool usesDropped = std::any_of(ix.fields.begin(), ix.fields.end(), [&](const std::string& f) {
                        return std::any_of(plan.Drop.begin(), plan.Drop.end(),
                                           [&](const std::string& d) { return sameName(d, f); });
                    });
                    const bool renewed = plan.IndexNumber && sameName(ix.name, "numer");
                    if (usesDropped || renewed) t.dropIndex(ix.name);
                }
                for (const std::string& name : plan.Drop) t.dropField(name);
                for (const FieldDef& f : plan.Add) t.addField(f);
                if (plan.IndexNumber) t.addIndex(kavro::db::secondaryIndex("numer", plan.NumberField, true));
            });
        };
        kavro::edits::SetLayerDataSetFields(table, {{nr_, std::nullopt, std::nullopt, plan.NumberField, plan.AreaField}},
                                            upgrade);
        return true;
    } catch (const DbError& e) {
        ReportError(e.message());
        return false;
    }
}

std::vector<std::string> RealFieldsOf(Ttabele& table, std::int32_t nr) {
    std::vector<std::string> out;
    try {
        Table set = Table::open(DataSetPath(table, nr), OpenMode::ReadOnly);
        const std::vector<FieldDef>& fields = set.fields();
        for (std::size_t i = 1; i < fields.size(); ++i)
            if (fields[i].type == FieldType::Float) out.push_back(fields[i].name);
    } catch (const DbError&) {
    }
    return out;
}

bool AddRealField(Ttabele& table, std::int32_t nr, const std::string& name) {
    if (!AcceptableFieldName(name)) {
        ReportError(kBadName);
        return false;
    }
    try {
        const std::string path = DataSetPath(table, nr);
        SpareClosed spare(table, path);
        kavro::db::Query q(table.MapFolder());
        q.exec("ALTER TABLE " + kavro::db::quoteTableName(kavro::fs::fileName(path)) + " ADD " +
               kavro::db::quoteIdentifier(name) + " FLOAT");
        return true;
    } catch (const DbError&) {
        ReportError(kBadName);
        return false;
    }
}

}  // namespace kavro::datasets
