#include "map/legend/nodesupport.h"

#include <filesystem>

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

TreeRow* addFolderRecord(TTreeViewLayer& tree, std::int32_t parent, int type) {
    const std::optional<std::string> name = ask("Dodawanie nowego folderu", "Podaj nazwę", "");
    if (!name) return nullptr;
    Ttabele& t = tree.Table();
    for (const FolderRecord& f : ReadFolders(t))
        if (f.Type == type && kavro::text::equalsNoCase(f.Nazwa, *name)) return nullptr;
    if (!t.Folder.isOpen() || t.Folder.isReadOnly()) return nullptr;
    FolderRecord r;
    try {
        kavro::db::Transaction tx(t.Folder);
        t.Folder.append();
        t.Folder.field("Nazwa").setString(*name);
        t.Folder.field("IdNFolder").setInteger(parent);
        t.Folder.field("type").setString(std::to_string(type));
        t.Folder.post();
        r.IdFolder = static_cast<std::int32_t>(t.Folder.field("IdFolder").asInteger());
        tx.commit();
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

bool deleteFolderRecord(Ttabele& t, std::int32_t id) {
    return writeFolder(t, id, [](kavro::db::Table& f) { f.deleteRow(); });
}

bool setFolderParent(Ttabele& t, std::int32_t id, std::int32_t parent) {
    return writeFolder(t, id, [parent](kavro::db::Table& f) {
        f.edit();
        f.field("IdNFolder").setInteger(parent);
        f.post();
    });
}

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
