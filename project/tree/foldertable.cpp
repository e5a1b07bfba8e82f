/*
 * Keeps the folder records in one database table that stays open between calls. Open has to
 * succeed before Append, which uses the table directly; the lookups and the changes by number
 * check for an open table and otherwise find or do nothing. All methods share the table's single
 * cursor and active index, so each lookup selects the index it needs first. The private seek puts
 * the cursor on a record for Find, SetParent, SetDescription and Delete.
 */
#include "project/tree/foldertable.h"

#include <algorithm>

#include "platform/db/table.h"

namespace kavro::project {

namespace {

using kavro::db::FieldType;

// The methods address fields and indexes by these names. "Nazwai" covers name and then type, the
// same order as the two key values in FindByName.
kavro::db::TableDef folderDef() {
    kavro::db::TableDef d;
    d.fields = {{"IdFolder", FieldType::AutoInc, 0, true},
                {"IdNFolder", FieldType::Int32},
                {"Nazwa", FieldType::Text, 100},
                {"type", FieldType::Text, 100},
                {"opis", FieldType::Memo}};
    d.indexes = {kavro::db::primaryIndex("IdFolder", "IdFolder"),
                 kavro::db::secondaryIndex("IdNnFolder", "IdNFolder"),
                 kavro::db::secondaryIndex("Nazwai", "Nazwa;type")};
    return d;
}

// Needs a current row. The values are copied, so the record stays usable after the cursor moves.
FolderRecord current(kavro::db::Table& t) {
    FolderRecord r;
    r.IdFolder = static_cast<std::int32_t>(t.field("IdFolder").asInteger());
    r.IdNFolder = static_cast<std::int32_t>(t.field("IdNFolder").asInteger());
    r.Nazwa = t.field("Nazwa").asString();
    r.Opis = t.field("opis").asString();
    return r;
}

// Append writes the same "1", and FindByName has it as the second part of its key.
bool isFolder(kavro::db::Table& t) { return t.field("type").asString() == "1"; }

}  // namespace

FolderTable::FolderTable() = default;
FolderTable::~FolderTable() = default;

void FolderTable::Open(const std::string& projectsDir) {
    // Lets Open be called again for another folder. Close leaves path_ alone, so Path still names
    // the last table after closing.
    Close();
    path_ = projectsDir + "/folder.dat";
    if (!kavro::db::tableExists(path_)) kavro::db::createTable(path_, folderDef());
    t_ = std::make_unique<kavro::db::Table>(kavro::db::Table::open(path_));
    const std::string old = projectsDir + "/folder.db";
    // The old table is deleted after its records are copied, so the next Open no longer finds it
    // and does not copy them twice.
    if (kavro::db::tableExists(old)) {
        {
            // The inner block closes the old table before deleteTable is called on it.
            kavro::db::Table o = kavro::db::Table::open(old, kavro::db::OpenMode::ReadOnly);
            for (o.first(); o.hasCurrent();) {
                t_->append();
                t_->field("Nazwa").setString(o.field("Nazwa").asString());
                t_->field("type").setString(o.field("type").asString());
                t_->field("opis").setString(o.field("opis").asString());
                t_->field("IdNFolder").setInteger(o.field("IdNFolder").asInteger());
                t_->post();
                o.next();
                if (o.eof()) break;
            }
        }
        kavro::db::deleteTable(old);
    }
}

void FolderTable::Close() { t_.reset(); }
bool FolderTable::IsOpen() const { return t_ && t_->isOpen(); }

std::vector<FolderRecord> FolderTable::Folders() {
    std::vector<FolderRecord> out;
    if (!IsOpen()) return out;
    t_->setIndex("IdNnFolder");
    // An empty table ends the loop at hasCurrent; otherwise eof, asked after each next, ends it.
    for (t_->first(); t_->hasCurrent();) {
        if (isFolder(*t_)) out.push_back(current(*t_));
        t_->next();
        if (t_->eof()) break;
    }
    t_->setIndex("");
    return out;
}

// Selects the index anew before the search, because the key is a folder number and another method
// may have used a different index.
bool FolderTable::seek(std::int32_t id) {
    if (!IsOpen()) return false;
    t_->setIndex("");
    return t_->findKey({kavro::db::Value(static_cast<std::int64_t>(id))});
}

std::optional<FolderRecord> FolderTable::Find(std::int32_t id) {
    if (!seek(id)) return std::nullopt;
    return current(*t_);
}

std::optional<FolderRecord> FolderTable::FindByName(const std::string& name) {
    if (!IsOpen()) return std::nullopt;
    t_->setIndex("Nazwai");
    std::optional<FolderRecord> found;
    if (t_->findKey({kavro::db::Value(name), kavro::db::Value(std::string("1"))})) found = current(*t_);
    t_->setIndex("");
    return found;
}

std::int32_t FolderTable::Append(const std::string& name, std::int32_t parent) {
    t_->append();
    t_->field("Nazwa").setString(name);
    t_->field("IdNFolder").setInteger(parent);
    t_->field("type").setString("1");
    t_->post();
    // The number is assigned by the table, so it is read back from the current row after post.
    return static_cast<std::int32_t>(t_->field("IdFolder").asInteger());
}

// An unknown number is ignored without a message, as in SetDescription and Delete.
void FolderTable::SetParent(std::int32_t id, std::int32_t parent) {
    if (!seek(id)) return;
    t_->edit();
    t_->field("IdNFolder").setInteger(parent);
    t_->post();
}

void FolderTable::SetDescription(std::int32_t id, const std::string& text) {
    if (!seek(id)) return;
    t_->edit();
    t_->field("opis").setString(text);
    t_->post();
}

// Removes this one row; records that name it in IdNFolder keep that value.
void FolderTable::Delete(std::int32_t id) {
    if (seek(id)) t_->deleteRow();
}

}  // namespace kavro::project
