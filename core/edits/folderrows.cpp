/*
 * Adds, changes and deletes single rows of the folder table. Each operation first checks that the
 * table can be written, then joins its own cursor to an EditContext and commits; a refusal is
 * reported by the return value, before any transaction starts.
 */
#include "core/edits/folderrows.h"

#include "core/edits/editcontext.h"
#include "core/store/Ttabele.h"
#include "platform/db/table.h"

namespace kavro::edits {

namespace {

using detail::EditContext;
using kavro::db::Table;

bool folderWritable(Ttabele& t) { return t.Folder.isOpen() && !t.Folder.isReadOnly(); }

// The edit's cursor on folder `id`; closed when there is none.
Table folderRow(Ttabele& t, std::int32_t id) {
    Table f = t.Folder.openAnother();
    // The search by folder id runs in primary order, whatever index the new cursor came with.
    f.setIndex("");
    if (!f.findKey({kavro::db::Value(id)})) f.close();
    return f;
}

}  // namespace

std::int32_t AddFolderRow(Ttabele& t, const std::string& name, std::int32_t parent, int type) {
    if (!folderWritable(t)) return 0;
    Table f = t.Folder.openAnother();
    EditContext ctx(t);
    // The context does not take the folder table by itself, so without this the new row would lie
    // outside the transaction.
    ctx.join(f);
    f.append();
    f.field("Nazwa").setString(name);
    f.field("IdNFolder").setInteger(parent);
    f.field("type").setString(std::to_string(type));
    f.post();
    // Read after post(), since this code never sets IdFolder and relies on the table to fill it.
    const auto id = static_cast<std::int32_t>(f.field("IdFolder").asInteger());
    ctx.commit();
    return id;
}

bool ChangeFolderRow(Ttabele& t, std::int32_t id, const FolderRowChange& c) {
    if (!folderWritable(t)) return false;
    Table f = folderRow(t, id);
    // Checked before the context is made, so an unknown id takes no files.
    if (!f.isOpen()) return false;
    EditContext ctx(t);
    ctx.join(f);
    f.edit();
    if (c.Name) f.field("Nazwa").setString(*c.Name);
    if (c.Parent) f.field("IdNFolder").setInteger(*c.Parent);
    f.post();
    ctx.commit();
    return true;
}

bool DeleteFolderRow(Ttabele& t, std::int32_t id) {
    if (!folderWritable(t)) return false;
    Table f = folderRow(t, id);
    if (!f.isOpen()) return false;
    EditContext ctx(t);
    ctx.join(f);
    f.deleteRow();
    ctx.commit();
    return true;
}

}  // namespace kavro::edits
