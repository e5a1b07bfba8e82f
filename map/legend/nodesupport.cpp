/*
 * Serves the legend's nodes with menu entries, questions, single-record writes, new folder rows
 * and view file names. A DbError raised by a record write is shown to the user and becomes a false
 * or null result. Adding a folder runs through several of these: the name is asked for, looked up
 * among the existing folders, written as a record, and only then given a row in the tree.
 */
#include "map/legend/nodesupport.h"

#include <filesystem>

#include "platform/db/table.h"
#include "platform/ini/inifile.h"
#include "platform/text/codepage.h"

namespace kavro::legend::nodes {

TMyAction entry(const char* caption, std::function<void()> run, int group) {
    TMyAction a;
    a.Caption = caption;
    a.Group = group;
    a.Execute = std::move(run);
    return a;
}

TMyAction header(const char* caption, int group) {
    TMyAction a;
    a.Caption = caption;
    a.Group = group;
    a.Kind = -1;
    return a;
}

bool confirm(const std::string& text) { return kavro::ui::askYesNo(text, "Potwierdzenie"); }

std::optional<std::string> ask(const std::string& caption, const std::string& prompt, const std::string& initial) {
    std::optional<std::string> s = kavro::ui::current().inputText(caption, prompt, initial);
    if (!s || s->empty()) return std::nullopt;
    return s;
}

// The name must be free among all folders of this type, whatever their parent or letter case: with
// a type 1 folder "Drogi", typing "DROGI" under another parent adds nothing and returns null
// without a message. A closed or read-only table is noticed only after the question.
TreeRow* addFolderRecord(TTreeViewLayer& tree, std::int32_t parent, int type) {
    const std::optional<std::string> name = ask("Dodawanie nowego folderu", "Podaj nazwę", "");
    if (!name) return nullptr;
    Ttabele& t = tree.Table();
    for (const FolderRecord& f : ReadFolders(t))
        if (f.Type == type && kavro::text::equalsNoCase(f.Nazwa, *name)) return nullptr;
    if (!t.Folder.isOpen() || t.Folder.isReadOnly()) return nullptr;
    FolderRecord r;
    try {
        r.IdFolder = kavro::edits::AddFolderRow(t, *name, parent, type);
    } catch (const kavro::db::DbError& e) {
        kavro::ui::showError(e.message());
        return nullptr;
    }
    r.IdNFolder = parent;
    r.Nazwa = *name;
    r.Type = type;
    switch (type) {
        case 1: return tree.AddLayerFolderRow(r, true);
        case 2: return tree.AddRasterFolderRow(r, true);
        case 3: return tree.AddDataFolderRow(r, true);
        default: return tree.AddViewFolderRow(r, true);
    }
}

bool writeLayer(Ttabele& t, std::int32_t nr, const kavro::edits::LayerRowChange& change) {
    if (!t.IsOpen() || !t.HasMapTables() || t.Opis.isReadOnly()) return false;
    try {
        return kavro::edits::ChangeLayerRow(t, nr, change);
    } catch (const kavro::db::DbError& e) {
        kavro::ui::showError(e.message());
        return false;
    }
}

bool writeFolder(Ttabele& t, std::int32_t id, const kavro::edits::FolderRowChange& change) {
    try {
        return kavro::edits::ChangeFolderRow(t, id, change);
    } catch (const kavro::db::DbError& e) {
        kavro::ui::showError(e.message());
        return false;
    }
}

bool deleteFolderRecord(Ttabele& t, std::int32_t id) {
    try {
        return kavro::edits::DeleteFolderRow(t, id);
    } catch (const kavro::db::DbError& e) {
        kavro::ui::showError(e.message());
        return false;
    }
}

bool setFolderParent(Ttabele& t, std::int32_t id, std::int32_t parent) {
    kavro::edits::FolderRowChange change;
    change.Parent = parent;
    return writeFolder(t, id, change);
}

// Attaching comes first because the image is also copied to the row through node.Node. When a
// constructor calls this, BuildActions resolves to the class being constructed, not to a class
// derived from it.
void setUpNode(TNodeClass& node, TreeRow* row, const std::string& caption, int image) {
    node.AttachNode(row);
    node.BuildActions();
    node.SetCaption(caption);
    node.ImageIndex = image;
    if (node.Node) node.Node->ImageIndex = image;
}

std::string mapFile(Ttabele& t, const std::string& name) {
    return (std::filesystem::path(t.MapFolder()) / name).string();
}

// The length test refuses a bare ".wid", which has no name before its extension; "a.wid" has 5
// characters and passes.
bool endsWithWid(const std::string& name) {
    return name.size() > 4 && kavro::text::equalsNoCase(name.substr(name.size() - 4), ".wid");
}

std::string viewFolderOf(const std::string& path) {
    try {
        return TIniFile(path).ReadString(kViewSection, "folder", kViewsHead);
    } catch (const kavro::IniError&) {
        return kViewsHead;
    }
}

}  // namespace kavro::legend::nodes
