/*
 * Keeps a per-project table of alternative layer attributes, keyed by layer name. Constructing the
 * object creates the missing files and opens attr1; AddMissingLayers then adds rows for layers
 * that have none, Rows reads them all, and the setters change one field of one row through write.
 * All of them move the cursor of the one open table, so no position survives a call.
 */
#include "map/legend/layerattributes.h"

#include <set>

#include "core/edits/layercommands.h"
#include "platform/fs/fs.h"

namespace kavro::legend {

namespace {

using kavro::db::FieldType;

kavro::db::TableDef attrDef() {
    kavro::db::TableDef d;
    d.fields = {{"id", FieldType::AutoInc},     {"nr", FieldType::Int32},      {"nazwa", FieldType::Text, 250},
                {"styl", FieldType::Int32},     {"grubosc", FieldType::Int32}, {"typ_lini", FieldType::Int32},
                {"kolor", FieldType::Int32},    {"wzor", FieldType::Int32}};
    // Names are matched exactly: a name differing in case is another layer's.
    d.indexes = {kavro::db::secondaryIndex("inazwa", "nazwa", false), kavro::db::secondaryIndex("inr", "nr")};
    return d;
}

std::int32_t int32(kavro::db::Table& t, const char* field) {
    return static_cast<std::int32_t>(t.field(field).asInteger());
}

}  // namespace

void CreateAttrTable(const std::string& folder, const std::string& fileName) {
    const std::string path = kavro::fs::resolveNoCase(folder, fileName);
    // An existing file is left as it is; its fields are not compared with attrDef.
    if (kavro::db::tableExists(path)) return;
    kavro::db::createTable(path, attrDef());
}

TAlternativeAttributes::TAlternativeAttributes(const std::string& projectDir) {
    const std::string pro = kavro::fs::resolveNoCase(projectDir, "pro");
    CreateAttrTable(pro, "attr1.dat");
    CreateAttrTable(pro, "attr2.dat");
    file_ = kavro::fs::resolveNoCase(pro, "attr1.dat");
    attr_ = kavro::db::Table::open(file_);
}

void TAlternativeAttributes::AddMissingLayers(Ttabele& table) {
    std::set<std::string> names;
    for (const AlternativeAttributes& r : Rows()) names.insert(r.Name);
    const std::vector<kavro::layers::LayerState> layers = kavro::layers::ReadLayerStates(table);
    // The new rows are committed together after the loop, not one by one.
    kavro::db::Transaction tx(attr_);
    for (const kavro::layers::LayerState& l : layers) {
        // The insert both tests and records the name, so a name met twice among the layers gets
        // one row. With a row for "B" and layers "A", "A", "B", a single row "A" is added.
        if (!names.insert(l.Name).second) continue;
        attr_.append();
        // Only the name and three values come from the layer. The fields nr, styl and grubosc are
        // not set here, and id is an auto-increment field.
        attr_.field("nazwa").setString(l.Name);
        attr_.field("typ_lini").setInteger(l.LineType);
        attr_.field("kolor").setInteger(l.Colour);
        attr_.field("wzor").setInteger(l.Pattern);
        attr_.post();
    }
    tx.commit();
}

std::vector<AlternativeAttributes> TAlternativeAttributes::Rows() {
    std::vector<AlternativeAttributes> out;
    attr_.setIndex("");
    for (attr_.first(); attr_.hasCurrent() && !attr_.eof(); attr_.next()) {
        AlternativeAttributes r;
        r.Id = attr_.field("id").asInteger();
        r.Nr = int32(attr_, "nr");
        r.Name = attr_.field("nazwa").asString();
        r.Style = int32(attr_, "styl");
        r.Width = int32(attr_, "grubosc");
        r.LineType = int32(attr_, "typ_lini");
        r.Colour = int32(attr_, "kolor");
        r.Pattern = int32(attr_, "wzor");
        out.push_back(std::move(r));
    }
    return out;
}

// Shared path of the setters: find the row by id, open it for editing, let f set its field, post.
// A missing id returns false before anything is edited.
template <class F>
bool TAlternativeAttributes::write(std::int64_t id, F&& f) {
    attr_.setIndex("");
    if (!attr_.findRowId(id)) return false;
    attr_.edit();
    f(attr_);
    attr_.post();
    return true;
}

bool TAlternativeAttributes::SetName(std::int64_t id, const std::string& name) {
    return write(id, [&](kavro::db::Table& t) { t.field("nazwa").setString(name); });
}

bool TAlternativeAttributes::SetWidth(std::int64_t id, std::int32_t widthClass) {
    // The class is an index into kAlternativeWidths, so 0 to 6 pass while -1 and 7 return false
    // without touching the table, the same answer as for a missing row.
    if (widthClass < 0 || widthClass >= static_cast<std::int32_t>(kAlternativeWidths.size())) return false;
    return write(id, [&](kavro::db::Table& t) { t.field("grubosc").setInteger(widthClass); });
}

bool TAlternativeAttributes::SetColour(std::int64_t id, std::int32_t colour) {
    return write(id, [&](kavro::db::Table& t) { t.field("kolor").setInteger(colour); });
}

}  // namespace kavro::legend
