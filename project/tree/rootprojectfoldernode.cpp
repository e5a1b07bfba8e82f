/*
 * Runs the root row of the project tree: its menu, the loading of folder and project rows, and the
 * commands that create, import, export and move projects. Refresh rebuilds the tree from disk,
 * folders first and then projects, since each project is hung under the folder row that its .ini
 * names. The commands change files first and then add a row or refresh. Those that copy or replace
 * the whole projects folder close the folder table before the work and have it opened again
 * afterwards. The repository path is kept both here and in the TRepozytorium object, and
 * SetRepositoryPath keeps the two equal.
 */
#include "project/tree/rootprojectfoldernode.h"

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <algorithm>
#include <exception>
#include <filesystem>

#include "core/store/Tlisttabele.h"
#include "platform/fs/fs.h"
#include "platform/ini/bigini.h"
#include "platform/ini/inifile.h"
#include "platform/ini/initext.h"
#include "platform/ui/ui.h"
#include "project/archive/archive.h"
#include "project/tree/nodesupport.h"
#include "project/tree/projectfoldernode.h"
#include "project/tree/projectnode.h"
#include "project/tree/projecttablenode.h"
#include "project/tree/projecttree.h"
#include "project/tree/repository.h"
#include "settings/optiondefaults.h"
#include "settings/options.h"

namespace kavro::project {

TRootProjectFolderNodeClass::TRootProjectFolderNodeClass(ProjectTree& tree) : Tree(tree) {}
// Defined in this file because the deleter of the unique_ptr Repository needs TRepozytorium as a
// complete type, which repository.h provides here.
TRootProjectFolderNodeClass::~TRootProjectFolderNodeClass() = default;

void TRootProjectFolderNodeClass::UpdateImage() {
    ImageIndex = 101;
    TNodeClass::UpdateImage();
}

void TRootProjectFolderNodeClass::BuildActions() {
    // The mode is copied when the menu is built, so a change of mode shows only after the actions
    // are built again. Mode 1 leaves out the copies of all projects and the search for points.
    Mode = Tree.Context.Mode;
    Actions.clear();
    Actions.push_back(nodes::action("Dodaj nowy folder", 1, [this] { AddFolder(); }));
    Actions.push_back(nodes::action("Dodaj nowy projekt", 252, [this] { AddNewProject(); }));
    Actions.push_back(Separator());
    if (Mode != 1) {
        Actions.push_back(nodes::action("Zapisz kopię wszystkich projektów ", 259, [this] { SaveAllProjectsCopy(); }));
        Actions.push_back(nodes::action("Wczytaj kopię wszystkich projektów ", 258, [this] { LoadAllProjectsCopy(); }));
        Actions.push_back(Separator());
    }
    Actions.push_back(nodes::action("Wczytaj kopię projektu ", 258, [this] { LoadProjectCopy(); }));
    Actions.push_back(Separator());
    Actions.push_back(nodes::action("Zmiana scieżki projektów", 254, [this] { ChangeProjectsFolder(); }));
    Actions.push_back(nodes::action("Zmień scieżkę repozytorium", 260, [this] { ChangeRepositoryPath(); }));
    Actions.push_back(nodes::action("Pobierz z repozytorium projekty których nie ma lokalnie", 260,
                                    [this] { FetchFromRepository(); }));
    Actions.push_back(Separator());
    // A heading without a handler. It and its sort entries share the number 1; the search heading
    // below and its entries use 2.
    Actions.push_back(nodes::action("Sortowanie", 227, nullptr, -1, 1, -1));
    struct Sort {
        const char* caption;
        int tag, key;
    };
    for (const Sort& s : {Sort{"po nazwie", 101, 1}, Sort{"po dacie założenia", 103, 3},
                          Sort{"po dacie modyfikacji", 104, 4}, Sort{"po dacie archiwizacji", 105, 5}}) {
        // The key is copied into the lambda, because `s` refers to a list that is gone once the
        // loop ends, while the action runs much later.
        const int key = s.key;
        Actions.push_back(nodes::action(s.caption, -1, [this, key] { Tree.SortProjects(key); }, s.tag, 1));
    }
    Actions.push_back(nodes::action("Szukaj", 227, nullptr, -1, 2, -1));
    struct Find {
        const char* caption;
        int tag, criterion;
    };
    // Several entries share a tag, such as 221, so the tag cannot tell them apart; the captured
    // criterion decides what Tree.Search looks for.
    for (const Find& f :
         {Find{"po nazwie", 201, 1}, Find{"po numerze KERG", 201, 2}, Find{"po numerze TERYT", 221, 6},
          Find{"po województwie", 221, 7}, Find{"po powiecie", 221, 8}, Find{"po gminie", 221, 9},
          Find{"po id obrębu", 221, 10}, Find{"po nazwie obrębu", 221, 11}, Find{"po AM", 221, 12},
          Find{"po zleceniodawcy", 221, 13}, Find{"po numerze księgi robót", 221, 14},
          Find{"po opisie projektu", 221, 15}}) {
        const int c = f.criterion;
        Actions.push_back(nodes::action(f.caption, -1, [this, c] { Tree.Search(c); }, f.tag, 2));
    }
    Actions.push_back(Separator());
    if (Mode != 1) {
        Actions.push_back(nodes::action("Wyszukaj punkty", 1, [this] { SearchPoints(); }));
        Actions.push_back(Separator());
    }
    Actions.push_back(nodes::action("Odswież", 233, [this] { Refresh(); }));
}

// The check marks are worked out each time the menu is asked for, so they follow SortKey without a
// rebuild. With SortKey 4 only the entry tagged 104 is checked.
ActionList TRootProjectFolderNodeClass::GetActions() {
    for (TMyAction& a : Actions)
        a.Checked = (a.Tag == 101 && SortKey == 1) || (a.Tag == 103 && SortKey == 3) ||
                    (a.Tag == 104 && SortKey == 4) || (a.Tag == 105 && SortKey == 5);
    return Actions;
}

void TRootProjectFolderNodeClass::LoadData() {
    // Number 0 stands for the top level: FindFolderRow gives the root row for it, and folders
    // without a parent carry it as IdNFolder.
    FolderId = 0;
    ParentFolderId = 0;
    SetCaption("PROJEKTY");
    if (Tree.Context.Status) Tree.Context.Status(0, "Scieżka projektów : " + Tree.Context.ProjectsDir);
    std::string path;
    try {
        TIniFile ini(Tree.Context.InitIni);
        path = ini.ReadString("sciezka_repozytorium", "sciezka", "");
        // A saved folder that no longer exists is also cleared in the settings, so that the loss
        // is not reported again at the next loading.
        if (!path.empty() && !nodes::isDir(path)) {
            ini.WriteString("sciezka_repozytorium", "sciezka", "");
            path.clear();
            kavro::ui::showInformation("Scieżka repozytorium została utracona");
        }
    } catch (const kavro::IniError&) {
    }
    // Called with an empty path too, when nothing was saved or the settings could not be read; the
    // old path must not stay in force.
    SetRepositoryPath(path);
}

// Takes over the path already loaded. If LoadData runs later instead, SetRepositoryPath passes the
// path on, so either order leaves the repository with the right folder.
void TRootProjectFolderNodeClass::CreateRepository() {
    Repository = std::make_unique<TRepozytorium>(Tree);
    Repository->SetUser(Tree.Context.User);
    Repository->SetProjectsDir(Tree.Context.ProjectsDir);
    Repository->SetRepositoryDir(RepositoryPath);
}

// Changes the path in memory and in the status text only. Saving is a separate step, so that
// LoadData does not write back what it has just read.
void TRootProjectFolderNodeClass::SetRepositoryPath(const std::string& path) {
    RepositoryPath = path;
    if (Repository) Repository->SetRepositoryDir(path);
    if (Tree.Context.Status) Tree.Context.Status(1, "Scieżka repozytorium : " + path);
}

void TRootProjectFolderNodeClass::SaveRepositoryPath() {
    TIniFile(Tree.Context.InitIni).WriteString("sciezka_repozytorium", "sciezka", RepositoryPath);
}

void TRootProjectFolderNodeClass::ChangeRepositoryPath() {
    nodes::guarded([&] {
        if (!Repository || !Repository->ChooseRepositoryDir()) return;
        // ChooseRepositoryDir has already changed the repository's own copy; this brings the node
        // and the status text into line before the path is saved.
        SetRepositoryPath(Repository->RepositoryDir);
        SaveRepositoryPath();
    });
}

// Makes an empty local project for each chosen name and unpacks nothing. The versions then appear
// under the new project's repository branch, from where one can be restored.
void TRootProjectFolderNodeClass::FetchFromRepository() {
    nodes::guarded([&] {
        if (!Repository) return;
        std::vector<std::string> names;
        Repository->ListRepositoryProjects(names);
        std::vector<std::string> kept;
        if (!names.empty()) {
            std::vector<std::string> missing;
            // Only projects without a local folder are offered, so existing ones are not touched.
            for (const std::string& n : names)
                if (!QFileInfo::exists(nodes::q(Tree.ProjectFolder(n)))) missing.push_back(n);
            if (!missing.empty() && Tree.Context.Dialogs)
                if (auto c = Tree.Context.Dialogs->ChooseProjects(missing)) kept = *c;
        }
        int made = 0;
        for (const std::string& n : kept) {
            const std::string folder = Tree.ProjectFolder(n);
            // Tested again, because the folder may have appeared while the chooser was open.
            if (QFileInfo::exists(nodes::q(folder))) continue;
            if (auto why = CheckTypedName(n, FolderEntries(Tree.Context.ProjectsDir))) {
                kavro::ui::showError(*why);
                continue;
            }
            if (!QDir().mkdir(nodes::q(folder))) {
                kavro::ui::showError("Nie można utworzyć folderu " + folder);
                continue;
            }
            // The empty file is what makes the folder a project: LoadProjects skips folders in
            // which it finds no project .ini.
            kavro::fs::writeFileAtomic(folder + "/projekt.ini", "");
            ++made;
        }
        if (!kept.empty()) Refresh();
        kavro::ui::showInformation("Pobrano : " + std::to_string(made));
    });
}

namespace {

// The last folder row of that number below `row`, depth first; folders hold
// only folders and projects, so project rows are not entered.
void findFolder(TreeRow* row, std::int32_t id, TreeRow*& found) {
    for (int i = 0; i < row->Count(); ++i) {
        TreeRow* c = row->Child(i);
        auto* f = dynamic_cast<TProjectFolderNodeClass*>(c->Node());
        // Project rows, and rows without a node, fail the cast and are passed over together with
        // whatever lies below them.
        if (!f) continue;
        if (f->FolderId == id) found = c;
        findFolder(c, id, found);
    }
}

}  // namespace

// Falls back to the root row when the number is 0 or unknown, so a project or folder whose parent
// is missing still gets a place in the tree.
TreeRow* TRootProjectFolderNodeClass::FindFolderRow(std::int32_t id) {
    TreeRow* found = Tree.RootRow;
    if (id != 0) findFolder(Tree.RootRow, id, found);
    return found;
}

TreeRow* TRootProjectFolderNodeClass::AddFolderRow(const FolderRecord& record, bool sorted) {
    // The parent's row must already exist, or the new folder lands at the top level. LoadFolders
    // orders its calls for this reason.
    TreeRow* parent = FindFolderRow(record.IdNFolder);
    int index = parent->Count();
    if (sorted) {
        for (int i = 0; i < parent->Count(); ++i) {
            TreeRow* c = parent->Child(i);
            // Only folder rows are compared, with a plain string comparison and not the
            // locale-aware one used for projects. With folders "A" and "C", "B" goes in before
            // "C". When no greater folder is found the row goes to the very end, behind project
            // rows too; at loading the folders still come first because no projects are there yet.
            if (dynamic_cast<TProjectFolderNodeClass*>(c->Node()) && c->Text > record.Nazwa) {
                index = i;
                break;
            }
        }
    }
    TreeRow* row = parent->InsertChild(index);
    auto node = std::make_unique<TProjectFolderNodeClass>(Tree, record);
    TProjectFolderNodeClass* n = node.get();
    row->SetNode(std::move(node));
    n->SetLevel(1);
    n->LoadData();
    n->UpdateImage();
    n->BuildActions();
    row->Text = n->Caption;
    return row;
}

void TRootProjectFolderNodeClass::LoadFolders() {
    TreeRow* root = Tree.RootRow;
    // Deletes every row below the root, projects included, so LoadProjects has to follow to bring
    // them back.
    root->DeleteChildren();
    try {
        Tree.Folders.Open(Tree.Context.ProjectsDir);
    } catch (const std::exception&) {
        // A projects folder that cannot hold the folder table (a read-only
        // medium) shows its projects without folders.
        Tree.Folders.Close();
        return;
    }
    std::vector<FolderRecord> records = Tree.Folders.Folders();
    std::vector<std::int32_t> ids;
    for (const FolderRecord& r : records) ids.push_back(r.IdFolder);
    for (FolderRecord& r : records) {
        // A folder whose parent number is not in the table moves to the top level, and the table
        // is corrected as well, so the repair is needed only once.
        if (r.IdNFolder != 0 && std::find(ids.begin(), ids.end(), r.IdNFolder) == ids.end()) {
            r.IdNFolder = 0;
            Tree.Folders.SetParent(r.IdFolder, 0);
        }
    }
    // Parents first; folders caught in a loop of parents go to the top level.
    std::vector<std::int32_t> made{0};
    std::vector<bool> done(records.size(), false);
    // Passes are repeated until one adds nothing. Take folder 3 under 2, followed by folder 2
    // under 0: the first pass skips 3 and makes 2, the second makes 3, and the third adds nothing
    // and ends the loop.
    for (bool progress = true; progress;) {
        progress = false;
        for (std::size_t i = 0; i < records.size(); ++i) {
            if (done[i] || std::find(made.begin(), made.end(), records[i].IdNFolder) == made.end()) continue;
            AddFolderRow(records[i], true);
            made.push_back(records[i].IdFolder);
            done[i] = progress = true;
        }
    }
    // What remains could not be reached from the top. With 5 under 6 and 6 under 5 both get parent
    // 0, and so does a folder 7 that merely lies under 5.
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (done[i]) continue;
        records[i].IdNFolder = 0;
        Tree.Folders.SetParent(records[i].IdFolder, 0);
        AddFolderRow(records[i], true);
    }
}

void TRootProjectFolderNodeClass::LoadProjects() {
    std::vector<std::string> names;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(Tree.Context.ProjectsDir, ec), end; !ec && it != end;
         it.increment(ec)) {
        if (!it->is_directory(ec)) continue;
        names.push_back(it->path().filename().string());
    }
    // The order in which a directory is read is not defined. Sorting makes the result repeatable,
    // also for projects with equal dates, which keep the order in which they are added.
    std::sort(names.begin(), names.end());
    std::vector<std::string> marked;
    for (const std::string& name : names) {
        bool found = false;
        const std::string ini = ProjectIniPath(Tree.ProjectFolder(name), &found);
        if (!found) continue;
        std::string folder;
        int state = 0;
        try {
            TIniFile f(ini);
            folder = f.ReadString("main", "folder", "");
            state = f.ReadInteger("main", "state", 0);
        } catch (const kavro::IniError&) {
        }
        // A marked project still gets its row below. It is taken out only if the user agrees, so a
        // No leaves the list complete.
        if (state != 0) marked.push_back(name);
        std::int32_t folderId = 0;
        // The .ini names the folder by its text, not its number. An empty or unknown name leaves
        // 0, which puts the project at the top level.
        if (!folder.empty())
            if (auto rec = Tree.Folders.FindByName(folder)) folderId = rec->IdFolder;
        TreeRow* row = AddProjectRow(FindFolderRow(folderId), name, false, true);
        // The open project is expanded at once, since the reload has just thrown away its earlier
        // rows.
        if (Tree.IsCurrentProject(name)) Tree.Model.Expand(row);
    }
    if (marked.empty()) return;
    std::string list;
    for (const std::string& m : marked) list += "\n" + m;
    // Asked once for all marked projects, after the rows are made. After a No the marks stay in
    // the .ini files, and the question returns at the next loading.
    if (!kavro::ui::askYesNo("Projekty oznaczone do usunięcia:" + list + "\nCzy przenieść je do kosza?")) return;
    for (const std::string& m : marked) {
        // The row goes first, and with it the project node, before the folder itself is moved
        // away.
        if (TreeRow* row = Tree.FindProjectRow(m)) row->Delete();
        DeleteMarkedProject(m);
    }
}

// Inserts a project row in the order set by SortKey. Sorting relies on the project rows already
// under the parent being in that order. `isNew` stamps the current user and time into the
// metadata, so imported or restored projects must pass false to keep their own.
TreeRow* TRootProjectFolderNodeClass::AddProjectRow(TreeRow* parent, const std::string& name, bool isNew,
                                                    bool sorted) {
    if (!parent) parent = Tree.RootRow;
    auto node = std::make_unique<TProjectNodeClass>(Tree, name);
    TProjectNodeClass* n = node.get();
    if (isNew) {
        n->Meta.User = Tree.Context.User;
        n->Meta.Data = Now();
        n->SaveMetadata();
    }
    int index = parent->Count();
    if (sorted) {
        const QString upper = nodes::q(name).toUpper();
        // Looks for the first project that belongs after the new one; folder rows are skipped. The
        // comparisons are strict, so equals go behind: with dates 10 and 20, a new 15 goes between
        // them and a new 20 goes last.
        for (int i = 0; i < parent->Count(); ++i) {
            auto* other = nodes::projectOf(parent->Child(i));
            if (!other) continue;
            bool after = false;
            switch (SortKey) {
                case 3: after = other->Meta.Data > n->Meta.Data; break;
                case 4: after = other->Meta.DataMod > n->Meta.DataMod; break;
                case 5: after = other->Meta.DataArch > n->Meta.DataArch; break;
                // Names serve for key 1 and for any key not listed. Both sides are put in upper
                // case, so case does not affect the order, and the comparison follows the user's
                // language.
                default: after = QString::localeAwareCompare(nodes::q(other->ProjectName).toUpper(), upper) > 0; break;
            }
            if (after) {
                index = i;
                break;
            }
        }
    }
    TreeRow* row = parent->InsertChild(index);
    row->SetNode(std::move(node));
    n->ShowRow();
    return row;
}

// Works from the name alone, because LoadProjects has already deleted the row.
void TRootProjectFolderNodeClass::DeleteMarkedProject(const std::string& name) {
    const std::string folder = Tree.ProjectFolder(name);
    if (!MoveToTrash(folder)) {
        // It stays on disk, unmarked, and the next refresh lists it.
        try {
            TIniFile(ProjectIniPath(folder)).WriteString("main", "state", "0");
        } catch (const kavro::IniError&) {
        }
    }
}

void TRootProjectFolderNodeClass::Refresh() {
    nodes::guarded([&] {
        // The order matters: LoadFolders clears the tree and opens the folder table, and
        // LoadProjects needs both the table and the folder rows.
        LoadFolders();
        LoadProjects();
    });
    Tree.RootRow->Expanded = true;
    Tree.SelectCurrentProject();
    Tree.Changed();
}

void TRootProjectFolderNodeClass::AddFolder() {
    nodes::guarded([&] {
        auto name = kavro::ui::current().inputText("Dodawanie nowego folderu", "Podaj nazwę", "");
        if (!name || name->empty()) return;
        if (auto why = CheckTypedName(*name, {})) {
            kavro::ui::showError(*why);
            return;
        }
        // The table can be closed here, for instance after LoadFolders failed to open it.
        if (!Tree.Folders.IsOpen()) Tree.Folders.Open(Tree.Context.ProjectsDir);
        // A folder name must be unique in the whole table, not just under its parent, because a
        // project's .ini refers to its folder by name only.
        if (Tree.Folders.FindByName(*name)) {
            kavro::ui::showError("Folder o takiej nazwie już istnieje");
            return;
        }
        FolderRecord r;
        r.Nazwa = *name;
        r.IdNFolder = FolderId;
        // The table assigns the number, which the row needs so that FindFolderRow can find it
        // later.
        r.IdFolder = Tree.Folders.Append(*name, FolderId);
        TreeRow* row = Tree.Root()->AddFolderRow(r, true);
        Node->Expanded = true;
        Tree.FocusRow(row);
        Tree.Changed();
    });
}

// Reads default settings, lets the dialog change them, then makes the folder with its files and
// adds the row. Nothing is written to disk before the name has passed its checks.
void TRootProjectFolderNodeClass::AddNewProject() {
    nodes::guarded([&] {
        if (!Tree.IsWritable(Tree.Context.ProjectsDir)) {
            kavro::ui::showError("Folder projektów jest tylko do odczytu: " + Tree.Context.ProjectsDir);
            return;
        }
        NewProjectSettings init;
        try {
            TIniFile ini(Tree.Context.InitIni);
            // Missing keys give the options' own angle unit.
            namespace d = kavro::options::defaults;
            const bool grady = ini.ReadBool("jednostki", "grady", d::AnglesInGrads);
            // The later test wins: with "stopnie2" set the unit is 2 whatever "grady" says.
            // Otherwise "grady" gives 0 and its absence gives 1.
            init.AngleUnit = grady ? 0 : 1;
            if (ini.ReadBool("jednostki", "stopnie2", d::DecimalDegrees)) init.AngleUnit = 2;
            // Hectares are asked first, so they win if both flags are set; with neither flag the
            // unit is 2, which is saved as "m2" further down.
            init.AreaUnit = ini.ReadBool("jednostki", "hektary", false) ? 0
                            : ini.ReadBool("jednostki", "ary", false) ? 1
                                                                       : 2;
            init.XY = ini.ReadInteger("dok", "xy", 2);
            init.H = ini.ReadInteger("dok", "h", 3);
            init.Area = ini.ReadInteger("dok", "pow", 0);
            init.HorizontalAngles = ini.ReadInteger("dok", "kpoz", 4);
            init.CodeSet = ini.ReadInteger("Instrukcja", "numer", 0);
            init.Zone1965 = ini.ReadInteger("dok", "strefa", 0);
            init.Meridian2000 = ini.ReadInteger("dok", "poludnik", 0);
            init.Projection = ini.ReadInteger("dok", "odwzorowanie", 0);
            init.ScaleFactor = ini.ReadString("dok", "wsp_odwz", "");
            // A decimal comma becomes a point, so "0,9993" reaches the dialog as "0.9993".
            if (auto c = init.ScaleFactor.find(','); c != std::string::npos) init.ScaleFactor[c] = '.';
        } catch (const kavro::IniError&) {
        }
        if (!Tree.Context.Dialogs) return;
        auto s = Tree.Context.Dialogs->NewProject(init);
        if (!s) return;
        const std::string name = TrimSpaces(s->Name);
        if (name.empty()) return;
        const std::string folder = Tree.ProjectFolder(name);
        if (auto why = CheckTypedName(name, FolderEntries(Tree.Context.ProjectsDir))) {
            kavro::ui::showError(*why);
            return;
        }
        if (QFileInfo::exists(nodes::q(folder))) {
            kavro::ui::showError("Taki projekt już istnieje");
            return;
        }
        // mkdir also fails for an existing folder, so a project made since the test above is not
        // overwritten.
        if (!QDir().mkdir(nodes::q(folder))) {
            kavro::ui::showError("Prawdopodobnie taki projekt już istnieje lub zła nazwa");
            return;
        }
        try {
            TBigIniFile p(folder + "/projekt.INI");
            p.WriteString("main", "opis", "");
            p.WriteString("main", "data", kavro::ini::formatFloat(Now()));
            p.WriteString("main", "user", Tree.Context.User);
            // Ties the project to the folder on which the command was called; LoadProjects looks
            // this name up in the folder table.
            p.WriteString("main", "folder", FolderName);
            p.UpdateFile();
            p.Modified = false;
            if (!nodes::isFile(folder + "/opis.txt")) kavro::fs::writeFileAtomic(folder + "/opis.txt", "");
            TBigIniFile o(folder + "/opcje.ini");
            o.WriteInteger("dok", "xy", s->XY);
            o.WriteInteger("dok", "h", s->H);
            o.WriteInteger("dok", "pow", s->Area);
            o.WriteInteger("dok", "kpoz", s->HorizontalAngles);
            o.WriteInteger("Instrukcja", "numer", s->CodeSet);
            o.WriteInteger("dok", "strefa", s->Zone1965);
            o.WriteInteger("dok", "poludnik", s->Meridian2000);
            o.WriteInteger("dok", "odwzorowanie", s->Projection);
            o.WriteString("dok", "wsp_odwz", s->ScaleFactor);
            // All flags are written, the false ones too, so that no default fills a gap. Unit 2
            // gives "grady" false with "stopnie" and "stopnie2" true, and reading it by the rule
            // above gives 2 again.
            o.WriteBool("jednostki", "grady", s->AngleUnit == 0);
            o.WriteBool("jednostki", "stopnie", s->AngleUnit != 0);
            o.WriteBool("jednostki", "stopnie2", s->AngleUnit == 2);
            o.WriteBool("jednostki", "hektary", s->AreaUnit == 0);
            o.WriteBool("jednostki", "ary", s->AreaUnit == 1);
            o.WriteBool("jednostki", "m2", s->AreaUnit == 2);
            o.UpdateFile();
            o.Modified = false;
        } catch (const std::exception& e) {
            // A project that could not be written whole is not left behind.
            std::error_code ec;
            std::filesystem::remove_all(folder, ec);
            kavro::ui::showError(e.what());
            return;
        }
        // With isNew true, AddProjectRow also saves the user and the creation time in the
        // project's metadata.
        TreeRow* row = Tree.Root()->AddProjectRow(Node, name, true, true);
        Node->Expanded = true;
        Tree.FocusRow(row);
        Tree.Changed();
    });
}

void TRootProjectFolderNodeClass::LoadProjectCopy() {
    nodes::guarded([&] {
        if (!Tree.Context.Dialogs) return;
        if (!Tree.IsWritable(Tree.Context.ProjectsDir)) {
            kavro::ui::showError("Folder projektów jest tylko do odczytu: " + Tree.Context.ProjectsDir);
            return;
        }
        auto file = Tree.Context.Dialogs->OpenFile("Wczytaj kopię projektu", "Pliki ZIP, TVP (*.zip *.tvp *.ZIP *.TVP)");
        if (!file) return;
        // The archive is checked whole before a folder is made for it.
        ArchiveReader reader = ArchiveReader::Open(*file);
        // The file name without its extension is the first proposal; after a refused name, the
        // prompt comes back with what was typed.
        std::string proposed = std::filesystem::path(*file).stem().string();
        std::string name;
        std::string folder;
        for (;;) {
            auto typed = kavro::ui::current().inputText("Zachowanie projektu", "Podaj nazwę projektu :", proposed);
            if (!typed) return;
            name = TrimSpaces(*typed);
            if (name.empty()) return;
            proposed = name;
            if (auto why = CheckTypedName(name, FolderEntries(Tree.Context.ProjectsDir))) {
                kavro::ui::showError(*why);
                continue;
            }
            folder = Tree.ProjectFolder(name);
            // Success here is the way on to unpacking, so the folder is certain to be new and
            // empty. That is why the handler below may delete it whole.
            if (QDir().mkdir(nodes::q(folder))) break;
            kavro::ui::showError("Taki projekt już istnieje");
        }
        try {
            nodes::ArchiveWork work(Tree);
            reader.ExtractTo(folder, {}, work.progress());
        } catch (const std::exception& e) {
            // The new folder goes again: nothing half-read stays behind.
            std::error_code ec;
            std::filesystem::remove_all(folder, ec);
            kavro::ui::showError(e.what());
            return;
        }
        // The copied .ini may name a folder from the place where the copy was made. It is replaced
        // by this node's folder, so that the project is found here after the next loading.
        TIniFile(ProjectIniPath(folder)).WriteString("main", "folder", FolderName);
        TreeRow* row = Tree.Root()->AddProjectRow(Node, name, false, true);
        Node->Expanded = true;
        Tree.Model.Expand(row);
        Tree.FocusRow(row);
        Tree.Changed();
    });
}

void TRootProjectFolderNodeClass::SaveAllProjectsCopy() {
    nodes::guarded([&] {
        if (!Tree.Context.Dialogs) return;
        auto file = Tree.Context.Dialogs->SaveFile("Zapisz kopię wszystkich projektów", "Pliki ZIP (*.ZIP *.zip)",
                                                   FolderName, "zip");
        if (!file) return;
        std::string archive = *file;
        // "kopia" becomes "kopia.zip". This comes before the test for an existing file, which must
        // look at the name that will really be written.
        if (std::filesystem::path(archive).extension().empty()) archive += ".zip";
        if (QFileInfo::exists(nodes::q(archive)) &&
            !kavro::ui::askYesNo("Plik wyjściowy już istnieje. Czy chcesz kontunuować ?"))
            return;
        // The open project and the folder table are closed before zipping, since their files lie
        // inside the folder being archived. If the user's project cannot be released, no archive
        // is made.
        if (!nodes::releaseCurrentProject(Tree)) return;
        Tree.Folders.Close();
        bool ok = false;
        try {
            nodes::ArchiveWork work(Tree);
            ZipFolder(Tree.Context.ProjectsDir, archive, work.progress());
            ok = true;
        } catch (const std::exception& e) {
            kavro::ui::showError(e.what());
        }
        try {
            // A failure is passed over: as in LoadFolders, the tree can go on without the folder
            // table.
            Tree.Folders.Open(Tree.Context.ProjectsDir);
        } catch (const std::exception&) {
        }
        nodes::reopenTableList(Tree);
        if (ok) kavro::ui::showInformation("Kopia zapasowa zapisana !");
        Tree.Changed();
    });
}

void TRootProjectFolderNodeClass::LoadAllProjectsCopy() {
    nodes::guarded([&] {
        if (!Tree.Context.Dialogs) return;
        if (!Tree.IsWritable(Tree.Context.ProjectsDir)) {
            kavro::ui::showError("Folder projektów jest tylko do odczytu: " + Tree.Context.ProjectsDir);
            return;
        }
        auto file = Tree.Context.Dialogs->OpenFile("Wczytaj kopię wszystkich projektów", "Pliki ZIP (*.zip *.ZIP)");
        if (!file) return;
        ArchiveReader reader = ArchiveReader::Open(*file);
        std::vector<std::string> names;
        // An archive has many entries for each project, so every project name is taken once, in
        // the order of its first entry.
        for (const ArchiveEntry& e : reader.Entries())
            if (auto p = nodes::projectOfEntry(e.Name); p && std::find(names.begin(), names.end(), *p) == names.end())
                names.push_back(*p);
        std::vector<std::string> chosen;
        if (auto c = Tree.Context.Dialogs->ChooseProjects(names)) chosen = *c;
        bool all = false;
        std::vector<std::string> restore;
        for (const std::string& name : chosen) {
            if (auto why = CheckTypedName(name, FolderEntries(Tree.Context.ProjectsDir))) {
                kavro::ui::showError(*why);
                continue;
            }
            // Projects not yet present are restored without a question. For the others Yes accepts
            // one, No skips it, and OK accepts it and stops the questions for the rest.
            if (!all && nodes::hasProjectIni(Tree.ProjectFolder(name))) {
                kavro::ui::Message m;
                m.caption = "Pytanie";
                m.text = "Projekt " + name +
                         " już istnieje. Czy chcesz aby istniejacy projekt zostal zapisany kopią bezpieczeństwa ?"
                         "\n(OK: tak dla wszystkich)";
                m.icon = kavro::ui::Icon::Question;
                m.buttons = {kavro::ui::Button::Yes, kavro::ui::Button::No, kavro::ui::Button::Ok};
                m.escapeAnswer = kavro::ui::Button::No;
                const kavro::ui::Button a = kavro::ui::current().message(m);
                if (a == kavro::ui::Button::No) continue;
                if (a == kavro::ui::Button::Ok) all = true;
            }
            restore.push_back(name);
        }
        // The folder table is recognised by its name at the top level of the archive, in any case:
        // "folder.db" counts, while an entry inside a folder does not.
        const bool folderTable =
            std::any_of(reader.Entries().begin(), reader.Entries().end(), [](const ArchiveEntry& e) {
                return !e.IsFolder && e.Name.find('/') == std::string::npos && Upper(e.Name).starts_with("FOLDER.");
            });
        if (restore.empty() && !folderTable) return;
        // Restoring over the open project: its windows and tables close first.
        const bool overCurrent = std::any_of(restore.begin(), restore.end(),
                                             [&](const std::string& n) { return Tree.IsCurrentProject(n); });
        // Both the question about the open project and its closing come before anything is
        // unpacked; a refusal leaves the disk as it was.
        if (overCurrent && !nodes::releaseCurrentProject(Tree)) return;
        // The folder table is not replaced while it is open.
        Tree.Folders.Close();
        try {
            nodes::ArchiveWork work(Tree);
            reader.ExtractTo(
                Tree.Context.ProjectsDir,
                [&](const std::string& entry) {
                    // The part before the first slash is the project: "Budowa/opis.txt" is
                    // unpacked only if "Budowa" is in the restore list. Of the entries without a
                    // slash, only the folder table's files are taken.
                    const auto slash = entry.find('/');
                    if (slash == std::string::npos) return Upper(entry).starts_with("FOLDER.");
                    return std::find(restore.begin(), restore.end(), entry.substr(0, slash)) != restore.end();
                },
                work.progress());
        } catch (const std::exception& e) {
            kavro::ui::showError(e.what());
        }
        // When the command was called on a folder, the restored projects are assigned to it;
        // called on the root, they keep the folder names stored in their own files.
        if (IsProjectFolder()) {
            for (const std::string& name : restore)
                nodes::guarded([&] {
                    TIniFile(ProjectIniPath(Tree.ProjectFolder(name))).WriteString("main", "folder", FolderName);
                });
        }
        if (overCurrent) nodes::reopenTableList(Tree);
        // Runs after a failed unpacking as well, so the tree shows what is really on disk, and it
        // opens the folder table closed above. It deletes the rows below the root, possibly this
        // node's too, so nothing may follow that uses a member.
        Tree.Root()->Refresh();
    });
}

void TRootProjectFolderNodeClass::ChangeProjectsFolder() {
    nodes::guarded([&] {
        if (!Tree.Context.Dialogs) return;
        auto choice = Tree.Context.Dialogs->ChooseFolder("Wybór katalogu projektów", Tree.Context.ProjectsDir);
        if (!choice) return;
        std::string dir = *choice;
        if (dir.size() > 1 && dir.back() == '/') dir.pop_back();
        if (dir != Tree.Context.ProjectsDir) {
            // A window that refuses to close cancels the change before any setting is touched.
            // Choosing the same folder again skips the closing and goes straight to saving and
            // refreshing.
            if (Tree.Context.Shell.CloseAllWindows && !Tree.Context.Shell.CloseAllWindows()) return;
            Tree.Context.ProjectTables->reset();
            // The options still name the project and tables of the old folder; they are emptied so
            // that nothing refers to them after the move.
            Topcja& o = *Tree.Context.Options;
            o.ProjectFolder.clear();
            o.BaseTableName.clear();
            o.BaseTableFolder.clear();
            o.WorkTableName.clear();
            o.NetworkDrive.clear();
            if (Tree.Context.Shell.ProjectChanged) Tree.Context.Shell.ProjectChanged("");
        }
        // Saved before the path in memory changes: if the write throws, the tree goes on with the
        // old folder.
        TIniFile(Tree.Context.InitIni).WriteString("sciezka_projektow", "sciezka", dir);
        Tree.Context.ProjectsDir = dir;
        // The repository keeps its own copy of the projects path, used for archiving and
        // restoring, so it has to be told separately.
        if (Repository) Repository->SetProjectsDir(dir);
        if (Tree.Context.Shell.ProjectsDirChanged) Tree.Context.Shell.ProjectsDirChanged(dir);
        Refresh();
        // Shows the new projects path in the status text and reads the repository path again,
        // which also tests that its folder still exists.
        LoadData();
    });
}

void TRootProjectFolderNodeClass::SearchPoints() {
    if (Tree.Context.Dialogs) Tree.Context.Dialogs->SearchPoints(Tree);
}

}  // namespace kavro::project
