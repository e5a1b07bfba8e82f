/*
 * Backs a table row of the project tree: its menu, its icon, its settings and description files,
 * and the commands to open, rename, delete, repair or export the table. The node stores no project
 * pointer but looks the project up through its parent row on each call, so it has to sit under a
 * project row before its data is loaded. Opening, renaming, deleting, repairing and exporting run
 * inside nodes::guarded. Delete, rename and repair first close the table's windows and then go on
 * only if the open project's table list no longer holds the table. After a change of files, the
 * project ini and the tree row are brought into line with them.
 */
#include "project/tree/projecttablenode.h"

#include <QFileInfo>
#include <QString>
#include <filesystem>

#include "core/store/Tlisttabele.h"
#include "core/store/Ttabele.h"
#include "core/store/layersetfile.h"
#include "core/store/tablefiles.h"
#include "platform/db/table.h"
#include "platform/fs/fs.h"
#include "platform/ini/bigini.h"
#include "platform/ini/inifile.h"
#include "platform/ini/initext.h"
#include "platform/ui/ui.h"
#include "project/tree/nodesupport.h"
#include "project/tree/projectnode.h"
#include "project/tree/projecttree.h"
#include "project/tree/repair.h"
#include "settings/options.h"

namespace kavro::project {

// Cuts the last three characters off the file name without looking at them: "punkty.db" gives the
// table name "punkty".
TProjectTableNodeClass::TProjectTableNodeClass(ProjectTree& tree, const std::string& fileName)
    : TRootProjectFolderNodeClass(tree), TableName(fileName.substr(0, fileName.size() - 3)) {}

TProjectNodeClass* TProjectTableNodeClass::GetProject() const {
    return nodes::projectOf(Node ? Node->Parent() : nullptr);
}

std::string TProjectTableNodeClass::GetProjectName() const {
    auto* p = GetProject();
    return p ? p->ProjectName : std::string();
}

std::string TProjectTableNodeClass::GetProjectFolder() const { return Tree.ProjectFolder(GetProjectName()); }

void TProjectTableNodeClass::UpdateImage() {
    auto* p = GetProject();
    // The compare ignores letter case, and a project without a working table marks none of its
    // tables. The result depends on the project's Meta, so a change of working table can alter the
    // icons of two rows.
    ImageIndex = p && !p->Meta.WorkTableName.empty() && Upper(p->Meta.WorkTableName) == Upper(TableName) ? 207 : 2;
    TNodeClass::UpdateImage();
}

void TProjectTableNodeClass::BuildActions() {
    Mode = Tree.Context.Mode;
    Actions.clear();
    // In mode 1 the menu has no open entry, which matches ProjectTree::OpenFocused, where the same
    // mode blocks opening. The actions capture this node, so they must not be run after it is
    // gone.
    if (Mode != 1) {
        Actions.push_back(nodes::action("Otwórz tabele", 255, [this] { OpenTableWindow(); }));
        Actions.push_back(Separator());
    }
    Actions.push_back(nodes::action("Dodaj nowy projekt", 252, [this] { AddNewProjectFromTable(); }));
    Actions.push_back(Separator());
    Actions.push_back(nodes::action("Dodaj nową tabele", 253, [this] {
        if (auto* p = GetProject()) p->AddTable();
    }));
    Actions.push_back(nodes::action("Zmień nazwę", 249, [this] { Rename(); }));
    Actions.push_back(nodes::action("Ustaw jako roboczą", 256, [this] { SetAsWorkTable(); }));
    Actions.push_back(Separator());
    Actions.push_back(nodes::action("Zapisz jako szablon", 18, [this] { SaveAsTemplate(); }));
    Actions.push_back(Separator());
    Actions.push_back(nodes::action("Naprawa bazy", 250, [this] { Repair(); }));
    Actions.push_back(Separator());
    Actions.push_back(nodes::action("Usuń tabelę", 248, [this] { DeleteTable(); }));
    Actions.push_back(Separator());
    Actions.push_back(nodes::action("Wczytaj kopię projektu ", 258, [this] { LoadProjectCopy(); }));
}

ActionList TProjectTableNodeClass::GetActions() {
    auto* p = GetProject();
    // A project whose State is not 0 gives its tables an empty menu. A table with no project row
    // above it still gets the list made by BuildActions.
    if (p && p->Meta.State != 0) return {};
    return Actions;
}

void TProjectTableNodeClass::LoadData() {
    SetCaption(TableName);
    if (Node) Node->Text = TableName;
    // Meta is read from the project's folder, which is found through the parent row; the icon is
    // refreshed last.
    Meta = ReadTableMeta(GetProjectFolder(), TableName);
    UpdateImage();
}

void TProjectTableNodeClass::LoadProjectCopy() {
    if (auto* p = GetProject()) p->LoadProjectCopy();
}

bool TProjectTableNodeClass::ExpandChildren() {
    // Only the first call clears the child rows and returns true. Later calls return false and
    // leave the rows alone, until Expanded is reset.
    if (Expanded) return false;
    Node->DeleteChildren();
    Expanded = true;
    return true;
}

void TProjectTableNodeClass::AddNewProjectFromTable() {
    if (auto* p = GetProject()) p->AddNewProject();
}

void TProjectTableNodeClass::SaveMetadata() { WriteTableMeta(GetProjectFolder(), TableName, Meta); }

// This setter and the two below write the whole Meta back to disk at once, so Meta must have been
// loaded by LoadData first, or default values would replace the stored ones.
void TProjectTableNodeClass::SetUser(const std::string& u) {
    Meta.User = u;
    SaveMetadata();
}
void TProjectTableNodeClass::SetCreated(TDateTime t) {
    Meta.Created = t;
    SaveMetadata();
}
void TProjectTableNodeClass::SetModified(TDateTime t) {
    Meta.Modified = t;
    SaveMetadata();
}

std::vector<std::string> TProjectTableNodeClass::LoadDescription() const {
    return ReadLines(kavro::fs::resolveNoCase(GetProjectFolder(), TableName + ".txt"));
}

void TProjectTableNodeClass::SaveDescription(const std::vector<std::string>& lines) {
    auto* p = GetProject();
    // Returns without a message when the project is missing or can't be written, so a caller can't
    // tell from here that the text was not stored.
    if (!p || !p->Writable()) return;
    WriteLines(kavro::fs::resolveNoCase(GetProjectFolder(), TableName + ".txt"), lines);
}

void TProjectTableNodeClass::OpenTableWindow() {
    nodes::guarded([&] {
        TProjectNodeClass* p = GetProject();
        if (!p) return;
        if (p->Writable()) {
            // The modification time is a side matter: when the ini can't be written, the error is
            // dropped and the table still opens.
            try {
                SetModified(Now());
            } catch (const kavro::IniError&) {
            }
        }
        // The project has to become the current one before its table window opens; if that fails
        // or is refused, nothing is opened.
        if (!p->MakeCurrent()) return;
        if (Tree.Context.Shell.OpenTableWindow) Tree.Context.Shell.OpenTableWindow(p->Folder(), TableName);
        Tree.Changed();
    });
}

void TProjectTableNodeClass::SetAsWorkTable() {
    nodes::guarded([&] {
        TProjectNodeClass* p = GetProject();
        if (!p || !p->RequireWritable()) return;
        p->SetWorkTable(TableName);
        // The rows are reloaded together because the former working table has to lose its icon as
        // well as this one gain it.
        p->ReloadTableRows();
        Tree.Changed();
    });
}

void TProjectTableNodeClass::releaseTable() {
    TProjectNodeClass* p = GetProject();
    Topcja& o = *Tree.Context.Options;
    if (o.BaseTableName == TableName) {
        // Both base table options are cleared before the computation windows are rebound, so that
        // they no longer find this table there.
        o.BaseTableName.clear();
        o.BaseTableFolder.clear();
        if (Tree.Context.Shell.RebindComputationWindows) Tree.Context.Shell.RebindComputationWindows();
    }
    if (Tree.Context.Shell.CloseTableWindows) Tree.Context.Shell.CloseTableWindows(TableName);
    (void)p;
}

namespace {

// True while the open project's table list still holds the table: its files
// must not move under it.
bool stillInUse(ProjectTree& tree, const std::string& project, const std::string& table) {
    // With no table list loaded, or with another project open, nothing here can hold the table.
    // Otherwise a single entry of the same name, in any letter case, is enough.
    if (!*tree.Context.ProjectTables || !tree.IsCurrentProject(project)) return false;
    for (const Ttabeleitems& e : (*tree.Context.ProjectTables)->Entries())
        if (SameNoCase(e.Name, table)) return true;
    return false;
}

// The side files of a table that go with it: settings, description, the
// points' raster settings, the map folder.
std::vector<std::string> sideFiles(const std::string& folder, const std::string& table) {
    std::vector<std::string> out;
    for (const char* ext : {".grd", ".k2", ".ini", ".txt", ".map"}) {
        const std::string p = kavro::fs::resolveNoCase(folder, table + ext);
        // Tests for existence rather than for a plain file, because ".map" is a folder. The path
        // is the one found on disk, whose letter case may differ from TableName.
        if (QFileInfo::exists(nodes::q(p))) out.push_back(p);
    }
    return out;
}

}  // namespace

void TProjectTableNodeClass::DeleteTable() {
    nodes::guarded([&] {
        TProjectNodeClass* p = GetProject();
        if (!p || !p->RequireWritable()) return;
        if (!kavro::ui::askYesNo("Usunięcie tabeli spowoduje utratę wszystkich danych z nią związanych (mapy i zbiorów "
                          "danych). Czy napewno chcesz kontynuować?"))
            return;
        // Comes after the user's consent, since it closes windows and clears options, and before
        // the check below, since closing the windows is what can free the table.
        releaseTable();
        if (stillInUse(Tree, p->ProjectName, TableName)) {
            kavro::ui::showError("Tabela " + TableName + " jest w użyciu. Zamknij jej okna i spróbuj ponownie.");
            return;
        }
        const std::string folder = p->Folder();
        std::vector<std::string> files;
        const std::string db = kavro::store::TableFilePath(folder, TableName);
        if (nodes::isFile(db)) files.push_back(db);
        for (const std::string& s : sideFiles(folder, TableName)) files.push_back(s);
        // The ini and the row are touched only after the files have gone to the trash. If that
        // fails, the table keeps its entries and its place in the tree.
        if (!MoveToTrash(files)) return;
        {
            TBigIniFile ini(ProjectIniPath(folder));
            ini.DeleteKey("Dane mapy", TableName);
            ini.DeleteKey("Data", TableName);
            if (ini.Modified) ini.UpdateFile();
            ini.Modified = false;
        }
        if (Upper(TableName) == Upper(p->Meta.WorkTableName)) p->SetWorkTable("");
        // The row pointer is copied and the tree notified before the delete, because Node and Tree
        // are members of the object that the delete destroys. Nothing after it may use this node.
        TreeRow* row = Node;
        Tree.Changed();
        row->Delete();  // this node goes with its row
    });
}

void TProjectTableNodeClass::Rename() {
    nodes::guarded([&] {
        TProjectNodeClass* p = GetProject();
        if (!p || !p->RequireWritable()) return;
        auto typed = kavro::ui::current().inputText("Zmiana nazwy tabeli", "Podaj nową nazwę", "");
        if (!typed) return;
        const std::string name = TrimSpaces(*typed);
        if (name.empty() || name == TableName) return;
        const std::string folder = p->Folder();
        if (kavro::db::tableExists(folder + "/" + name + ".db")) {
            kavro::ui::showError("Tabela o podanej nazwie już isnieje");
            return;
        }
        std::vector<std::string> stems;
        // The table's own name is left out in any letter case, so a change from "Punkty" to
        // "punkty" does not clash with itself in the checks below.
        for (const std::string& s : nodes::tableStems(folder))
            if (!SameNoCase(s, TableName)) stems.push_back(s);
        for (const std::string& s : stems) {
            if (s == name) {
                kavro::ui::showError("Tabela o podanej nazwie już isnieje");
                return;
            }
        }
        if (auto why = CheckTypedName(name, stems)) {
            kavro::ui::showError(*why);
            return;
        }
        releaseTable();
        if (stillInUse(Tree, p->ProjectName, TableName)) {
            kavro::ui::showError("Tabela " + TableName + " jest w użyciu. Zamknij jej okna i spróbuj ponownie.");
            return;
        }
        // Every file of the table is renamed, or none is.
        std::vector<std::pair<std::string, std::string>> moves;
        const std::string db = kavro::store::TableFilePath(folder, TableName);
        if (nodes::isFile(db)) {
            // SQLite keeps "-wal" and "-shm" files beside a database in use. Renaming the ".db"
            // alone would part it from changes still held in the "-wal" file.
            if (nodes::isFile(db + "-wal") || nodes::isFile(db + "-shm")) {
                kavro::ui::showError("Tabela " + TableName + " jest otwarta w innym programie.");
                return;
            }
            moves.emplace_back(db, folder + "/" + name + ".db");
        }
        // The ending is cut from the path as found, from its last dot on, so "punkty.INI" renamed
        // to "osnowa" becomes "osnowa.INI".
        for (const std::string& s : sideFiles(folder, TableName))
            moves.emplace_back(s, folder + "/" + name + s.substr(s.rfind('.')));
        std::vector<std::pair<std::string, std::string>> done;
        for (const auto& [from, to] : moves) {
            std::error_code ec;
            // An existing target is turned into an error by hand, because std::filesystem::rename
            // would silently replace a file of that name on POSIX systems.
            if (QFileInfo::exists(nodes::q(to))) ec = std::make_error_code(std::errc::file_exists);
            else std::filesystem::rename(from, to, ec);
            if (ec) {
                // Undoes the finished moves, last one first. With three moves and a failure at the
                // third, the second is taken back and then the first, and the ini has not been
                // touched yet.
                for (auto it = done.rbegin(); it != done.rend(); ++it) {
                    std::error_code back;
                    std::filesystem::rename(it->second, it->first, back);
                }
                kavro::ui::showError("Nie można zmienić nazwy " + from + "\n" + ec.message());
                return;
            }
            done.emplace_back(from, to);
        }
        {
            TBigIniFile ini(ProjectIniPath(folder));
            for (const char* section : {"Dane mapy", "Data"}) {
                const std::string v = ini.ReadString(section, TableName, "");
                // The odd default tells a missing key from an empty value: a key stored as "" is
                // carried over to the new name, while an absent key is not created. Both reads
                // must come before the delete.
                const bool had = ini.ReadString(section, TableName, "\x01") != "\x01";
                ini.DeleteKey(section, TableName);
                if (had) ini.WriteString(section, name, v);
            }
            if (ini.Modified) ini.UpdateFile();
            ini.Modified = false;
        }
        const std::string old = TableName;
        // A renamed working table leaves the project without one. This has to precede LoadData,
        // whose icon choice reads the project's WorkTableName.
        if (Upper(old) == Upper(p->Meta.WorkTableName)) p->SetWorkTable("");
        TableName = name;
        LoadData();
        // The row keeps its place among the tables in name order, before the
        // project's other rows.
        TreeRow* row = Node;
        TreeRow* parent = row->Parent();
        int index = parent->Count();
        for (int i = 0; i < parent->Count(); ++i) {
            TreeRow* c = parent->Child(i);
            if (c != row && (!nodes::tableOf(c) || Upper(c->Text) > Upper(name))) {
                index = i;
                break;
            }
        }
        // The index was counted with the row still in its old place, so a move further down is one
        // less. In A, B, C with A renamed to BB, the loop stops at C, index 2; as 2 > 0 the row
        // goes to 1, giving B, BB, C.
        if (index > row->Index()) --index;
        row->MoveTo(parent, index);
        Tree.Changed();
    });
}

void TProjectTableNodeClass::SaveAsTemplate() {
    nodes::guarded([&] {
        TProjectNodeClass* p = GetProject();
        if (!p || !Tree.Context.Dialogs) return;
        const std::string bin = kavro::fs::parentPath(Tree.Context.InitIni);
        auto file = Tree.Context.Dialogs->SaveFile("Zapisz jako szablon", "Szablony SZ (*.SZ)", bin + "/", "SZ");
        if (!file) return;
        // A table list of its own is opened for the export, so the project needn't be the current
        // one and the shared list stays as it is.
        Tlisttabele list(p->Folder(), Tree.Context.Options, Tree.Context.CharacterCodes, Tree.Context.Codes);
        std::shared_ptr<Ttabele> t = list.AcquireTable(TableName);
        if (!t) {
            kavro::ui::showError("Brak tabeli " + TableName);
            return;
        }
        try {
            kavro::store::SaveLayerSetFile(*t, *file);
        } catch (...) {
            // The table is given back on failure too, and the exception then goes on to
            // nodes::guarded.
            list.ReleaseTable(t.get());
            throw;
        }
        list.ReleaseTable(t.get());
    });
}

void TProjectTableNodeClass::Repair() {
    nodes::guarded([&] {
        TProjectNodeClass* p = GetProject();
        if (!p || !p->RequireWritable()) return;
        // Only the windows are closed here. The base table options stay, as a repair keeps the
        // table's name and folder.
        if (Tree.Context.Shell.CloseTableWindows) Tree.Context.Shell.CloseTableWindows(TableName);
        if (stillInUse(Tree, p->ProjectName, TableName)) {
            kavro::ui::showError("Tabela " + TableName + " jest w użyciu. Zamknij jej okna i spróbuj ponownie.");
            return;
        }
        // The scale falls back to 500 in three cases: no entry for the table, text that is not a
        // number, and an unreadable ini. An entry of "1000" gives 1000; "abc" gives 500.
        double scale = 500;
        try {
            const std::string text = TIniFile(ProjectIniPath(p->Folder())).ReadString("Dane mapy", TableName, "500");
            if (!kavro::ini::parseFloat(kavro::ini::trimBlanks(text), scale)) scale = 500;
        } catch (const kavro::IniError&) {
        }
        const RepairResult r = RepairTable(p->Folder(), TableName, scale);
        switch (r.Result) {
            case RepairResult::Outcome::Aborted: return;
            case RepairResult::Outcome::Done: kavro::ui::showInformation("Operacja zakończona"); return;
            case RepairResult::Outcome::Failed: {
                std::string text = "Naprawa tabeli " + TableName + " nie powiodła się.\n" + r.Message;
                if (!r.Backup.empty()) text += "\nKopia plików tabeli sprzed naprawy: " + r.Backup;
                kavro::ui::showError(text);
                return;
            }
        }
    });
}

}  // namespace kavro::project
