/*
 * Gives the rows of the project tree their behaviour: the root, the folders, the projects and the
 * tables, plus the inspector rows, the search and the tree-wide commands. Refresh rebuilds the
 * rows below the root, first the folders from the folder table, then the projects from their ini
 * files; table rows appear when a project row is expanded. A row owns its node, so deleting the
 * row ends the node too. The nodes share the tree's context: the options with the open project,
 * its table list and the shell callbacks. Windows close and the table list is released before
 * project files are archived or another project opens, and Tree.Changed() follows the work.
 */
#include "project/tree/projectnodes.h"

#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <algorithm>
#include <exception>
#include <filesystem>

#include "core/store/Tlisttabele.h"
#include "core/store/Ttabele.h"
#include "core/store/layersetfile.h"
#include "core/store/maptables.h"
#include "core/store/pointtable.h"
#include "core/store/tablefiles.h"
#include "project/archive/archive.h"
#include "project/tree/computenodes.h"
#include "project/tree/repair.h"
#include "platform/db/table.h"
#include "platform/fs/fs.h"
#include "platform/ini/bigini.h"
#include "platform/ini/inifile.h"
#include "platform/ini/initext.h"
#include "platform/ui/ui.h"
#include "settings/options.h"

namespace kavro::project {

namespace {

namespace ui = kavro::ui;
namespace stdfs = std::filesystem;

QString q(const std::string& s) { return QString::fromStdString(s); }

// False for a missing path; a symbolic link counts as what it points to. The same holds for
// isFile.
bool isDir(const std::string& p) { return QFileInfo(q(p)).isDir(); }
bool isFile(const std::string& p) { return QFileInfo(q(p)).isFile(); }

// Information box with a single Yes button.
void inform(const std::string& text) {
    ui::Message m;
    m.caption = "Informacja";
    m.text = text;
    m.icon = ui::Icon::Information;
    m.buttons = {ui::Button::Yes};
    // Leaving the box with Escape counts as the one button, so inform has no answer to hand back.
    m.escapeAnswer = ui::Button::Yes;
    ui::current().message(m);
}

std::string exceptionText(const std::exception& e) { return e.what(); }

// Runs a command and shows an error that escapes it; nothing reaches the
// event loop.
template <class F>
void guarded(F&& f) {
    // A return inside the callable ends only the command. A caller that must know whether the work
    // succeeded sets a flag as the callable's last statement, as StoreProjectInspector does.
    try {
        f();
    } catch (const std::exception& e) {
        ui::showError(exceptionText(e));
    }
}

// Names without their ".db" suffix of the table files of a folder, and the
// stems of its map folders: what a new table name must not clash with.
std::vector<std::string> tableStems(const std::string& folder) {
    std::vector<std::string> stems;
    for (const std::string& n : FolderEntries(folder)) {
        const std::string u = Upper(n);
        // The suffix is tested on the upper-cased name while the stem keeps its own spelling, so
        // Mapa1.Db gives Mapa1. A table with a .db, a .map and an .ini entry appears three times,
        // and projekt.ini adds the stem projekt.
        if (u.size() > 3 && (u.ends_with(".DB") || u.ends_with(".MAP") || u.ends_with(".INI")))
            stems.push_back(n.substr(0, n.rfind('.')));
    }
    return stems;
}

// A null row, and a row whose node is null or of another type, gives nullptr. Callers use this and
// the two functions below to find out what kind of row they hold.
TProjectNodeClass* projectOf(TreeRow* row) {
    return row ? dynamic_cast<TProjectNodeClass*>(row->Node()) : nullptr;
}
TProjectTableNodeClass* tableOf(TreeRow* row) {
    return row ? dynamic_cast<TProjectTableNodeClass*>(row->Node()) : nullptr;
}
// Project and table nodes derive from the same class, so the cast alone would accept them; IsRoot
// and IsProjectFolder narrow the result to rows that can hold projects.
TRootProjectFolderNodeClass* folderOf(TreeRow* row) {
    auto* n = row ? dynamic_cast<TRootProjectFolderNodeClass*>(row->Node()) : nullptr;
    return n && (n->IsRoot() || n->IsProjectFolder()) ? n : nullptr;
}

// The tag is how GetActions finds an entry again: 101, 103, 104 and 105 are the sort orders and
// 122 is the undo of a deletion. Entries with a null callable and kind -1 head the sorting and
// search groups, whose members share group number 1 or 2.
TMyAction action(std::string caption, int image, std::function<void()> run, int tag = 0, int group = 0,
                 int kind = 0) {
    TMyAction a;
    a.Caption = std::move(caption);
    a.ImageIndex = image;
    a.Execute = std::move(run);
    a.Tag = tag;
    a.Group = group;
    a.Kind = kind;
    return a;
}

}  // namespace

// ---- Root and project folders ---------------------------------------------

void TRootProjectFolderNodeClass::UpdateImage() {
    ImageIndex = 101;
    TNodeClass::UpdateImage();
}

// The list is emptied first, so building it again gives no duplicates. The callables capture this,
// which ties them to the life of the node and therefore of its row.
void TRootProjectFolderNodeClass::BuildActions() {
    Mode = Tree.Context.Mode;
    Actions.clear();
    Actions.push_back(action("Dodaj nowy folder", 1, [this] { AddFolder(); }));
    Actions.push_back(action("Dodaj nowy projekt", 252, [this] { AddNewProject(); }));
    Actions.push_back(Separator());
    // Mode 1 leaves out the two commands that copy all projects at once.
    if (Mode != 1) {
        Actions.push_back(action("Zapisz kopię wszystkich projektów ", 259, [this] { SaveAllProjectsCopy(); }));
        Actions.push_back(action("Wczytaj kopię wszystkich projektów ", 258, [this] { LoadAllProjectsCopy(); }));
        Actions.push_back(Separator());
    }
    Actions.push_back(action("Wczytaj kopię projektu ", 258, [this] { LoadProjectCopy(); }));
    Actions.push_back(Separator());
    Actions.push_back(action("Zmiana scieżki projektów", 254, [this] { ChangeProjectsFolder(); }));
    Actions.push_back(Separator());
    Actions.push_back(action("Sortowanie", 227, nullptr, -1, 1, -1));
    struct Sort {
        const char* caption;
        int tag, key;
    };
    for (const Sort& s : {Sort{"po nazwie", 101, 1}, Sort{"po dacie założenia", 103, 3},
                          Sort{"po dacie modyfikacji", 104, 4}, Sort{"po dacie archiwizacji", 105, 5}}) {
        // The key is copied into a local that the callable captures by value, because the loop's
        // entry is gone by the time the command runs.
        const int key = s.key;
        Actions.push_back(action(s.caption, -1, [this, key] { Tree.SortProjects(key); }, s.tag, 1));
    }
    Actions.push_back(action("Szukaj", 227, nullptr, -1, 2, -1));
    struct Find {
        const char* caption;
        int tag, criterion;
    };
    // The last number of an entry is the case that SearchField answers: 1 is the project's name,
    // 12 its KartaMapy and 15 the text of opis.txt. A new entry here needs a matching case there,
    // or the search finds nothing.
    for (const Find& f :
         {Find{"po nazwie", 201, 1}, Find{"po numerze KERG", 201, 2}, Find{"po numerze TERYT", 221, 6},
          Find{"po województwie", 221, 7}, Find{"po powiecie", 221, 8}, Find{"po gminie", 221, 9},
          Find{"po id obrębu", 221, 10}, Find{"po nazwie obrębu", 221, 11}, Find{"po AM", 221, 12},
          Find{"po zleceniodawcy", 221, 13}, Find{"po numerze księgi robót", 221, 14},
          Find{"po opisie projektu", 221, 15}}) {
        const int c = f.criterion;
        Actions.push_back(action(f.caption, -1, [this, c] { Tree.Search(c); }, f.tag, 2));
    }
    Actions.push_back(Separator());
    Actions.push_back(action("Odswież", 233, [this] { Refresh(); }));
}

ActionList TRootProjectFolderNodeClass::GetActions() {
    // The check marks are worked out on each request because the sort key can change after the
    // list was built. With key 4, tag 104 is ticked and 101, 103 and 105 are cleared.
    for (TMyAction& a : Actions)
        a.Checked = (a.Tag == 101 && SortKey == 1) || (a.Tag == 103 && SortKey == 3) ||
                    (a.Tag == 104 && SortKey == 4) || (a.Tag == 105 && SortKey == 5);
    return Actions;
}

void TRootProjectFolderNodeClass::LoadData() {
    // Number 0 stands for the top level: folder records whose parent is 0 hang below this node,
    // and FindFolderRow(0) returns its row.
    FolderId = 0;
    ParentFolderId = 0;
    SetCaption("PROJEKTY");
    if (Tree.Context.Status) Tree.Context.Status(0, "Scieżka projektów : " + Tree.Context.ProjectsDir);
}

namespace {

// The last folder row of that number below `row`, depth first; folders hold
// only folders and projects, so project rows are not entered.
void findFolder(TreeRow* row, std::int32_t id, TreeRow*& found) {
    for (int i = 0; i < row->Count(); ++i) {
        TreeRow* c = row->Child(i);
        auto* f = dynamic_cast<TProjectFolderNodeClass*>(c->Node());
        if (!f) continue;
        if (f->FolderId == id) found = c;
        findFolder(c, id, found);
    }
}

}  // namespace

// The root is the answer until a folder row matches, so an unknown number falls back to the top
// level and the result is not null once the root exists.
TreeRow* TRootProjectFolderNodeClass::FindFolderRow(std::int32_t id) {
    TreeRow* found = Tree.RootRow;
    if (id != 0) findFolder(Tree.RootRow, id, found);
    return found;
}

// The parent row is looked up by the record's IdNFolder, so the parent must have its row already;
// otherwise the folder lands at the top. When sorted, the row goes before the first folder with a
// greater name: B between A and C gets C's index, 1. Project rows are passed over, and with no
// greater folder the row goes last.
TreeRow* TRootProjectFolderNodeClass::AddFolderRow(const FolderRecord& record, bool sorted) {
    TreeRow* parent = FindFolderRow(record.IdNFolder);
    int index = parent->Count();
    if (sorted) {
        for (int i = 0; i < parent->Count(); ++i) {
            TreeRow* c = parent->Child(i);
            if (dynamic_cast<TProjectFolderNodeClass*>(c->Node()) && c->Text > record.Nazwa) {
                index = i;
                break;
            }
        }
    }
    TreeRow* row = parent->InsertChild(index);
    auto node = std::make_unique<TProjectFolderNodeClass>(Tree, record);
    // The plain pointer is taken before the row takes over the node, since the unique_ptr is empty
    // after the move.
    TProjectFolderNodeClass* n = node.get();
    row->SetNode(std::move(node));
    n->SetLevel(1);
    // LoadData reads the caption from the folder table, not from the record passed in, so the
    // folder must already be stored there. The row's text is set afterwards for the same reason.
    n->LoadData();
    n->UpdateImage();
    n->BuildActions();
    row->Text = n->Caption;
    return row;
}

void TRootProjectFolderNodeClass::LoadFolders() {
    TreeRow* root = Tree.RootRow;
    // All rows below the root go, project rows included. Row and node pointers kept from before
    // are dead after this, and LoadProjects has to follow for the projects to show again.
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
        // A folder whose parent no longer exists moves to the top level. If folder 7 names parent
        // 3 and there is no 3, its parent becomes 0, both in this copy of the records, which the
        // loops below use, and in the stored table.
        if (r.IdNFolder != 0 && std::find(ids.begin(), ids.end(), r.IdNFolder) == ids.end()) {
            r.IdNFolder = 0;
            Tree.Folders.SetParent(r.IdFolder, 0);
        }
    }
    // Parents first; folders caught in a loop of parents go to the top level.
    std::vector<std::int32_t> made{0};
    std::vector<bool> done(records.size(), false);
    // Each pass adds the folders whose parent has its row. With 5 under 2 and 2 under 0, the first
    // pass skips 5 and adds 2, the second adds 5, and the third adds nothing and ends the loop.
    // The list of made folders starts with 0, the root.
    for (bool progress = true; progress;) {
        progress = false;
        for (std::size_t i = 0; i < records.size(); ++i) {
            if (done[i] || std::find(made.begin(), made.end(), records[i].IdNFolder) == made.end()) continue;
            AddFolderRow(records[i], true);
            made.push_back(records[i].IdFolder);
            done[i] = progress = true;
        }
    }
    // What is left lies in a loop of parents or below one. With 3 under 4 and 4 under 3, neither
    // was ever added; both now get parent 0 in the table and a row at the top.
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (done[i]) continue;
        records[i].IdNFolder = 0;
        Tree.Folders.SetParent(records[i].IdFolder, 0);
        AddFolderRow(records[i], true);
    }
}

// Runs after LoadFolders, since a project's row is placed below a folder row that must already
// exist.
void TRootProjectFolderNodeClass::LoadProjects() {
    std::vector<std::string> names;
    std::error_code ec;
    // The error_code overloads make an unreadable projects folder give an empty list instead of an
    // exception.
    for (stdfs::directory_iterator it(Tree.Context.ProjectsDir, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_directory(ec)) continue;
        names.push_back(it->path().filename().string());
    }
    // The names are put in order before the rows are inserted. AddProjectRow places a row after
    // others with an equal key, so projects with the same date stay in this order.
    std::sort(names.begin(), names.end());
    std::vector<std::string> marked;
    for (const std::string& name : names) {
        bool found = false;
        const std::string ini = ProjectIniPath(Tree.ProjectFolder(name), &found);
        // A folder without a project ini file is not a project and gets no row.
        if (!found) continue;
        std::string folder;
        int state = 0;
        // An ini file that cannot be read does not hide its project: it keeps the defaults, no
        // folder and state 0, and is listed at the top level.
        try {
            TIniFile f(ini);
            folder = f.ReadString("main", "folder", "");
            state = f.ReadInteger("main", "state", 0);
        } catch (const kavro::IniError&) {
        }
        if (state != 0) marked.push_back(name);
        // The ini file names the folder while rows are found by number. A name that the folder
        // table does not know leaves 0, so the project appears at the top level.
        std::int32_t folderId = 0;
        if (!folder.empty())
            if (auto rec = Tree.Folders.FindByName(folder)) folderId = rec->IdFolder;
        TreeRow* row = AddProjectRow(FindFolderRow(folderId), name, false, true);
        if (Tree.IsCurrentProject(name)) Tree.Model.Expand(row);
    }
    if (marked.empty()) return;
    std::string list;
    for (const std::string& m : marked) list += "\n" + m;
    // Marked projects have their rows by now. After a No they stay in the tree, where GetActions
    // offers only the command that takes the mark back.
    if (!ui::askYesNo("Projekty oznaczone do usunięcia:" + list + "\nCzy przenieść je do kosza?")) return;
    for (const std::string& m : marked) {
        if (TreeRow* row = Tree.FindProjectRow(m)) row->Delete();
        DeleteMarkedProject(m);
    }
}

TreeRow* TRootProjectFolderNodeClass::AddProjectRow(TreeRow* parent, const std::string& name, bool isNew,
                                                    bool sorted) {
    // Builds the node before its row, because the constructor loads the metadata whose dates the
    // sorting compares. A new project first gets its user and creation date and is written, so its
    // ini file must exist by then. Without a parent the row goes below the root.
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
        const QString upper = q(name).toUpper();
        for (int i = 0; i < parent->Count(); ++i) {
            // Folder rows have no dates to compare and are passed over. If no project comes after
            // the new one, the index stays at the count and the row goes last.
            auto* other = projectOf(parent->Child(i));
            if (!other) continue;
            bool after = false;
            // The row goes before the first project with a strictly greater key. With key 3 and
            // creation dates 10, 20 and 30, a project dated 20 gets index 2, behind its equal.
            // Other keys compare upper-cased names by the rules of the locale.
            switch (SortKey) {
                case 3: after = other->Meta.Data > n->Meta.Data; break;
                case 4: after = other->Meta.DataMod > n->Meta.DataMod; break;
                case 5: after = other->Meta.DataArch > n->Meta.DataArch; break;
                default: after = QString::localeAwareCompare(q(other->ProjectName).toUpper(), upper) > 0; break;
            }
            if (after) {
                index = i;
                break;
            }
        }
    }
    TreeRow* row = parent->InsertChild(index);
    row->SetNode(std::move(node));
    // ShowRow writes through the node's row, so it can run only once SetNode has joined the two.
    n->ShowRow();
    return row;
}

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
    // Folders come before projects so that projects find their folder rows. An exception in either
    // is shown and ends the loading, but the root is still expanded and the current project
    // selected.
    guarded([&] {
        LoadFolders();
        LoadProjects();
    });
    Tree.RootRow->Expanded = true;
    Tree.SelectCurrentProject();
    Tree.Changed();
}

void TRootProjectFolderNodeClass::AddFolder() {
    guarded([&] {
        auto name = ui::current().inputText("Dodawanie nowego folderu", "Podaj nazwę", "");
        if (!name || name->empty()) return;
        if (auto why = CheckTypedName(*name, {})) {
            ui::showError(*why);
            return;
        }
        // The table is closed here when LoadFolders could not open it. Trying again lets guarded
        // show the reason to the user.
        if (!Tree.Folders.IsOpen()) Tree.Folders.Open(Tree.Context.ProjectsDir);
        // A folder name is unique in the whole table, not just below one parent, because a
        // project's ini file refers to its folder by name alone.
        if (Tree.Folders.FindByName(*name)) {
            ui::showError("Folder o takiej nazwie już istnieje");
            return;
        }
        FolderRecord r;
        r.Nazwa = *name;
        r.IdNFolder = FolderId;
        // The record is stored before its row is made: AddFolderRow finds the parent by number,
        // and the new node reads its caption back from the table.
        r.IdFolder = Tree.Folders.Append(*name, FolderId);
        TreeRow* row = Tree.Root()->AddFolderRow(r, true);
        Node->Expanded = true;
        Tree.FocusRow(row);
        Tree.Changed();
    });
}

void TRootProjectFolderNodeClass::AddNewProject() {
    guarded([&] {
        if (!Tree.IsWritable(Tree.Context.ProjectsDir)) {
            ui::showError("Folder projektów jest tylko do odczytu: " + Tree.Context.ProjectsDir);
            return;
        }
        NewProjectSettings init;
        // The dialog starts from the program's ini file. If that file cannot be read, the dialog
        // still opens with the settings as far as they were filled.
        try {
            TIniFile ini(Tree.Context.InitIni);
            // The key stopnie2 is read last and wins over grady. With both keys missing, grady
            // gives 0 and then stopnie2 gives 2; with both false the unit is 1.
            const bool grady = ini.ReadBool("jednostki", "grady", true);
            init.AngleUnit = grady ? 0 : 1;
            if (ini.ReadBool("jednostki", "stopnie2", true)) init.AngleUnit = 2;
            // hektary is asked before ary, so it wins when both are set; with neither the unit is
            // 2.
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
            // A decimal comma becomes a point, so 0,9993 is offered as 0.9993.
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
            ui::showError(*why);
            return;
        }
        if (QFileInfo::exists(q(folder))) {
            ui::showError("Taki projekt już istnieje");
            return;
        }
        // mkdir makes one level and fails when the path exists, so success proves that the folder
        // is new. The clean-up below relies on this when it removes the folder with all its
        // contents.
        if (!QDir().mkdir(q(folder))) {
            ui::showError("Prawdopodobnie taki projekt już istnieje lub zła nazwa");
            return;
        }
        try {
            TBigIniFile p(folder + "/projekt.INI");
            p.WriteString("main", "opis", "");
            p.WriteString("main", "data", kavro::ini::formatFloat(Now()));
            p.WriteString("main", "user", Tree.Context.User);
            p.WriteString("main", "folder", FolderName);
            // The file is written at this point, inside the try block. Clearing Modified then
            // marks the object as having nothing left to store when it goes out of scope.
            p.UpdateFile();
            p.Modified = false;
            if (!isFile(folder + "/opis.txt")) kavro::fs::writeFileAtomic(folder + "/opis.txt", "");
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
            // Three flags hold one unit: 0 is stored as grady true and the others false, 1 as only
            // stopnie true, and 2 as stopnie and stopnie2 true. Of hektary, ary and m2, the one
            // that matches an AreaUnit of 0, 1 or 2 is true.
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
            stdfs::remove_all(folder, ec);
            ui::showError(e.what());
            return;
        }
        // The call goes through the root because SortProjects sets the sort key there. Passing
        // true for a new project makes AddProjectRow store the user and the creation date.
        TreeRow* row = Tree.Root()->AddProjectRow(Node, name, true, true);
        Node->Expanded = true;
        Tree.FocusRow(row);
        Tree.Changed();
    });
}

namespace {

// Progress of archive work: the frame's bar and the user interface's gauge,
// whose cancel stops the work.
class ArchiveWork {
public:
    // Progress is shown for as long as this object lives. Callers create it inside their try
    // block, so an exception destroys it, and hides the progress, before the handler opens an
    // error box.
    explicit ArchiveWork(ProjectTree& tree) : tree_(tree) {
        if (tree_.Context.ShowProgress) tree_.Context.ShowProgress(true);
        ui::current().progressStart(100);
    }
    ~ArchiveWork() {
        ui::current().progressHide();
        if (tree_.Context.ShowProgress) tree_.Context.ShowProgress(false);
    }
    // The callable refers to this object and must not outlive it. It returns false, which asks the
    // archive code to stop, when either the frame's callback refuses or the gauge was cancelled;
    // the gauge is updated in both cases.
    ArchiveProgress progress() {
        return [this](int percent) {
            bool go = true;
            if (tree_.Context.Progress) go = tree_.Context.Progress(percent);
            ui::current().progressSet(percent);
            return go && !ui::current().progressCancelled();
        };
    }

private:
    ProjectTree& tree_;
};

bool hasProjectIni(const std::string& folder) {
    bool found = false;
    ProjectIniPath(folder, &found);
    return found;
}

// The project of the archive's entry "<name>/projekt.ini" (any of its spellings).
std::optional<std::string> projectOfEntry(const std::string& entry) {
    const auto slash = entry.find('/');
    // "A/projekt.ini" gives A. "A/B/projekt.ini" gives nothing because the rest after the first
    // slash is "B/projekt.ini", so only projects directly at the archive's top level count.
    if (slash == std::string::npos || slash == 0) return std::nullopt;
    const std::string rest = entry.substr(slash + 1);
    if (rest != "projekt.ini" && rest != "projekt.INI" && rest != "PROJEKT.INI" && rest != "PROJEKT.ini")
        return std::nullopt;
    return entry.substr(0, slash);
}

// Opens the current project's table list again after archive work; its
// windows stay closed.
void reopenTableList(ProjectTree& tree) {
    // The name is still in the options because releaseCurrentProject leaves them filled. An empty
    // name means that no project is open and there is nothing to reopen.
    const std::string current = tree.Context.Options->ProjectFolder;
    if (current.empty()) return;
    try {
        *tree.Context.ProjectTables = std::make_unique<Tlisttabele>(tree.ProjectFolder(current), tree.Context.Options,
                                                                    tree.Context.CharacterCodes);
    } catch (const std::exception& e) {
        // After a failure the holder stays empty while the options still name the project;
        // stillInUse treats an empty holder as holding no tables.
        tree.Context.ProjectTables->reset();
        ui::showError(e.what());
    }
}

// Closes the current project's windows and table list for archive work;
// false when a window refused to close.
bool releaseCurrentProject(ProjectTree& tree) {
    // Unlike CloseCurrentProject, this keeps the project's name in the options, so that
    // reopenTableList can open it again. Windows close before the table list is destroyed, and a
    // refusal leaves the list in place. A shell without the callback counts as having agreed.
    if (tree.Context.Shell.CloseAllWindows && !tree.Context.Shell.CloseAllWindows()) return false;
    tree.Context.ProjectTables->reset();
    return true;
}

}  // namespace

void TRootProjectFolderNodeClass::LoadProjectCopy() {
    guarded([&] {
        if (!Tree.Context.Dialogs) return;
        if (!Tree.IsWritable(Tree.Context.ProjectsDir)) {
            ui::showError("Folder projektów jest tylko do odczytu: " + Tree.Context.ProjectsDir);
            return;
        }
        auto file = Tree.Context.Dialogs->OpenFile("Wczytaj kopię projektu", "Pliki ZIP, TVP (*.zip *.tvp *.ZIP *.TVP)");
        if (!file) return;
        // The archive is checked whole before a folder is made for it.
        ArchiveReader reader = ArchiveReader::Open(*file);
        // The archive's own name is the first proposal: Dom12.tvp proposes Dom12. After a refused
        // name, the box comes back with what the user typed.
        std::string proposed = stdfs::path(*file).stem().string();
        std::string name;
        std::string folder;
        for (;;) {
            auto typed = ui::current().inputText("Zachowanie projektu", "Podaj nazwę projektu :", proposed);
            if (!typed) return;
            name = TrimSpaces(*typed);
            if (name.empty()) return;
            proposed = name;
            if (auto why = CheckTypedName(name, FolderEntries(Tree.Context.ProjectsDir))) {
                ui::showError(*why);
                continue;
            }
            folder = Tree.ProjectFolder(name);
            // Creating the folder is also the test that the name is free, and it is the way out of
            // the loop; an empty or cancelled answer ends the whole command. As the folder is new,
            // the handler below may remove it entirely.
            if (QDir().mkdir(q(folder))) break;
            ui::showError("Taki projekt już istnieje");
        }
        try {
            ArchiveWork work(Tree);
            reader.ExtractTo(folder, {}, work.progress());
        } catch (const std::exception& e) {
            // The new folder goes again: nothing half-read stays behind.
            std::error_code ec;
            stdfs::remove_all(folder, ec);
            ui::showError(e.what());
            return;
        }
        // The extracted ini file carries the folder name from where the copy was saved. It is
        // replaced by this node's folder before the row is built, or the next refresh would look
        // for the old one.
        TIniFile(ProjectIniPath(folder)).WriteString("main", "folder", FolderName);
        // The project is not passed as new, so it keeps the user and the creation date from the
        // archive.
        TreeRow* row = Tree.Root()->AddProjectRow(Node, name, false, true);
        Node->Expanded = true;
        Tree.Model.Expand(row);
        Tree.FocusRow(row);
        Tree.Changed();
    });
}

void TRootProjectFolderNodeClass::SaveAllProjectsCopy() {
    guarded([&] {
        if (!Tree.Context.Dialogs) return;
        auto file = Tree.Context.Dialogs->SaveFile("Zapisz kopię wszystkich projektów", "Pliki ZIP (*.ZIP *.zip)",
                                                   FolderName, "zip");
        if (!file) return;
        std::string archive = *file;
        // The suffix is added only when the name has none: kopia becomes kopia.zip, while kopia.1
        // stays as typed. This comes before the check for an existing file, so the question
        // concerns the name that is really written.
        if (stdfs::path(archive).extension().empty()) archive += ".zip";
        if (QFileInfo::exists(q(archive)) &&
            !ui::askYesNo("Plik wyjściowy już istnieje. Czy chcesz kontunuować ?"))
            return;
        // The last point at which the command can stop without anything to undo. From here the
        // table list and the folder table are closed, and both are opened again below whether or
        // not the archive was written.
        if (!releaseCurrentProject(Tree)) return;
        // The folder table lies in the projects folder that is about to be archived, so it is
        // closed for that time.
        Tree.Folders.Close();
        bool ok = false;
        try {
            ArchiveWork work(Tree);
            ZipFolder(Tree.Context.ProjectsDir, archive, work.progress());
            ok = true;
        } catch (const std::exception& e) {
            ui::showError(e.what());
        }
        // A failure here is not reported: the tree goes on without an open folder table, and
        // AddFolder opens it again when it is needed.
        try {
            Tree.Folders.Open(Tree.Context.ProjectsDir);
        } catch (const std::exception&) {
        }
        reopenTableList(Tree);
        if (ok) ui::showInformation("Kopia zapasowa zapisana !");
        Tree.Changed();
    });
}

void TRootProjectFolderNodeClass::LoadAllProjectsCopy() {
    guarded([&] {
        if (!Tree.Context.Dialogs) return;
        if (!Tree.IsWritable(Tree.Context.ProjectsDir)) {
            ui::showError("Folder projektów jest tylko do odczytu: " + Tree.Context.ProjectsDir);
            return;
        }
        auto file = Tree.Context.Dialogs->OpenFile("Wczytaj kopię wszystkich projektów", "Pliki ZIP (*.zip *.ZIP)");
        if (!file) return;
        ArchiveReader reader = ArchiveReader::Open(*file);
        std::vector<std::string> names;
        // An archive has many entries per project, but only the one for its ini file names it, and
        // a name already collected is not added twice.
        for (const ArchiveEntry& e : reader.Entries())
            if (auto p = projectOfEntry(e.Name); p && std::find(names.begin(), names.end(), *p) == names.end())
                names.push_back(*p);
        std::vector<std::string> chosen;
        if (auto c = Tree.Context.Dialogs->ChooseProjects(names)) chosen = *c;
        bool all = false;
        std::vector<std::string> restore;
        for (const std::string& name : chosen) {
            if (auto why = CheckTypedName(name, FolderEntries(Tree.Context.ProjectsDir))) {
                ui::showError(*why);
                continue;
            }
            if (!all && hasProjectIni(Tree.ProjectFolder(name))) {
                ui::Message m;
                m.caption = "Pytanie";
                m.text = "Projekt " + name +
                         " już istnieje. Czy chcesz aby istniejacy projekt zostal zapisany kopią bezpieczeństwa ?"
                         "\n(OK: tak dla wszystkich)";
                m.icon = ui::Icon::Question;
                m.buttons = {ui::Button::Yes, ui::Button::No, ui::Button::Ok};
                m.escapeAnswer = ui::Button::No;
                const ui::Button a = ui::current().message(m);
                // No leaves the existing project as it is and goes on to the next name. Yes
                // accepts this one, and OK also sets the flag that stops the question for the
                // names after it.
                if (a == ui::Button::No) continue;
                if (a == ui::Button::Ok) all = true;
            }
            restore.push_back(name);
        }
        // The folder table's files lie at the archive's top level, under names that start with
        // FOLDER. in either case.
        const bool folderTable = std::any_of(reader.Entries().begin(), reader.Entries().end(), [](const ArchiveEntry& e) {
            return !e.IsFolder && e.Name.find('/') == std::string::npos && Upper(e.Name).starts_with("FOLDER.");
        });
        if (restore.empty() && !folderTable) return;
        // Restoring over the open project: its windows and tables close first.
        const bool overCurrent = std::any_of(restore.begin(), restore.end(),
                                             [&](const std::string& n) { return Tree.IsCurrentProject(n); });
        if (overCurrent && !releaseCurrentProject(Tree)) return;
        // The folder table is not replaced while it is open.
        Tree.Folders.Close();
        try {
            ArchiveWork work(Tree);
            reader.ExtractTo(
                Tree.Context.ProjectsDir,
                [&](const std::string& entry) {
                    // Selects the entries to extract. With project A chosen, "A/mapa.db" passes by
                    // its first path part and "folder.db" passes as part of the folder table,
                    // while "B/mapa.db" and a top-level "notes.txt" are left out.
                    const auto slash = entry.find('/');
                    if (slash == std::string::npos) return Upper(entry).starts_with("FOLDER.");
                    return std::find(restore.begin(), restore.end(), entry.substr(0, slash)) != restore.end();
                },
                work.progress());
        } catch (const std::exception& e) {
            ui::showError(e.what());
        }
        // Started from a folder, the command assigns the restored projects to that folder. Started
        // from the root, it lets them keep the folder named in their own ini files. Each write is
        // guarded by itself, so one failure does not stop the rest.
        if (IsProjectFolder()) {
            for (const std::string& name : restore)
                guarded([&] {
                    TIniFile(ProjectIniPath(Tree.ProjectFolder(name))).WriteString("main", "folder", FolderName);
                });
        }
        if (overCurrent) reopenTableList(Tree);
        // Refresh opens the folder table again through LoadFolders. It also deletes all rows below
        // the root, and with them this node if the command came from a folder, so nothing may
        // touch the node after it.
        Tree.Root()->Refresh();
    });
}

void TRootProjectFolderNodeClass::ChangeProjectsFolder() {
    guarded([&] {
        if (!Tree.Context.Dialogs) return;
        auto choice = Tree.Context.Dialogs->ChooseFolder("Wybór katalogu projektów", Tree.Context.ProjectsDir);
        if (!choice) return;
        std::string dir = *choice;
        // Without its trailing slash "/dane/" compares equal to the current "/dane". A lone "/" is
        // kept.
        if (dir.size() > 1 && dir.back() == '/') dir.pop_back();
        // Choosing the folder already in use leaves the open project alone. For a new folder the
        // windows are asked first, and a refusal ends the command before anything has changed.
        if (dir != Tree.Context.ProjectsDir) {
            if (Tree.Context.Shell.CloseAllWindows && !Tree.Context.Shell.CloseAllWindows()) return;
            Tree.Context.ProjectTables->reset();
            Topcja& o = *Tree.Context.Options;
            // These names belong to a project in the old folder, so they are emptied before the
            // shell hears that no project is open.
            o.ProjectFolder.clear();
            o.BaseTableName.clear();
            o.BaseTableFolder.clear();
            o.WorkTableName.clear();
            o.NetworkDrive.clear();
            if (Tree.Context.Shell.ProjectChanged) Tree.Context.Shell.ProjectChanged("");
        }
        // The path is stored before it takes effect, so a failed write leaves the tree on the old
        // folder.
        TIniFile(Tree.Context.InitIni).WriteString("sciezka_projektow", "sciezka", dir);
        Tree.Context.ProjectsDir = dir;
        if (Tree.Context.Shell.ProjectsDirChanged) Tree.Context.Shell.ProjectsDirChanged(dir);
        Refresh();
        // Shows the new path in the status line, which Refresh does not touch.
        LoadData();
    });
}

TProjectFolderNodeClass::TProjectFolderNodeClass(ProjectTree& tree, const FolderRecord& record)
    : TRootProjectFolderNodeClass(tree) {
    FolderId = record.IdFolder;
    ParentFolderId = record.IdNFolder;
    FolderName = record.Nazwa;
}

void TProjectFolderNodeClass::UpdateImage() {
    ImageIndex = 1;
    TNodeClass::UpdateImage();
}

void TProjectFolderNodeClass::BuildActions() {
    Mode = Tree.Context.Mode;
    Actions.clear();
    Actions.push_back(action("Dodaj nowy folder", 1, [this] { AddFolder(); }));
    Actions.push_back(action("Dodaj nowy projekt", 252, [this] { AddNewProject(); }));
    Actions.push_back(Separator());
    Actions.push_back(action("Wczytaj kopię projektu", 258, [this] { LoadProjectCopy(); }));
    Actions.push_back(action("Wczytaj kopię wszystkich projektów ", 258, [this] { LoadAllProjectsCopy(); }));
    Actions.push_back(Separator());
    Actions.push_back(action("Usuń folder", 239, [this] { DeleteFolder(); }));
}

void TProjectFolderNodeClass::LoadData() {
    // If the record is gone, the node keeps the name and the parent it had.
    auto r = Tree.Folders.Find(FolderId);
    if (!r) return;
    FolderName = r->Nazwa;
    SetCaption(r->Nazwa);
    FolderId = r->IdFolder;
    ParentFolderId = r->IdNFolder;
}

// The focused row must be the root or a folder. DropOn checks its own target again and does not
// rely on this answer. Projects follow the same rule.
bool TProjectFolderNodeClass::CanDrop() { return folderOf(Tree.Model.Focused()) != nullptr; }

void TProjectFolderNodeClass::DropOn(TreeRow* target) {
    auto* t = folderOf(target);
    if (!t || !Node) return;
    if (!Node->MoveTo(target)) return;  // not into itself or below itself
    guarded([&] { SetParentFolderId(t->FolderId); });
}

void TProjectFolderNodeClass::SetParentFolderId(std::int32_t v) {
    // A folder without a record is left alone, and the node's own parent number then stays
    // unchanged too.
    if (!Tree.Folders.Find(FolderId)) return;
    Tree.Folders.SetParent(FolderId, v);
    ParentFolderId = v;
}

void TProjectFolderNodeClass::DeleteFolder() {
    guarded([&] {
        if (!ui::askYesNo("Czy chcesz usunąć folder?")) return;
        if (Node->Count() > 0 && !ui::askYesNo("Folder nie jest pusty. Czy chcesz go napewno usunąć")) return;
        std::vector<TreeRow*> projects;
        std::vector<std::int32_t> folders;
        // Projects and subfolders are collected first, because the moves below change the tree
        // that this walk follows. The walk ends at the first row that is no longer below this one.
        for (TreeRow* r = Node->Count() ? Node->Child(0) : nullptr; r && Node->IsAncestorOf(r); r = r->NextInTree()) {
            if (projectOf(r)) projects.push_back(r);
            if (auto* f = dynamic_cast<TProjectFolderNodeClass*>(r->Node())) folders.push_back(f->FolderId);
        }
        // Projects survive their folder: DropOn moves the row to the root and rewrites the folder
        // name in the ini file. For a folder with subfolder S and project P, P goes to the top
        // level and the records of S and of this folder are deleted.
        for (TreeRow* p : projects) projectOf(p)->DropOn(Tree.RootRow);
        for (std::int32_t id : folders) Tree.Folders.Delete(id);
        DeleteFolderRecord();
        // The row pointer is copied to a local and Changed is called first, since deleting the row
        // destroys this node and nothing may use it afterwards.
        TreeRow* row = Node;
        Tree.Changed();
        row->Delete();  // this node goes with its row
    });
}

void TProjectFolderNodeClass::DeleteFolderRecord() { Tree.Folders.Delete(FolderId); }

std::vector<std::string> TProjectFolderNodeClass::GetDescription() {
    std::vector<std::string> lines;
    if (auto r = Tree.Folders.Find(FolderId))
        for (std::string_view l : kavro::ini::splitLines(r->Opis)) lines.emplace_back(l);
    return lines;
}

void TProjectFolderNodeClass::StoreDescription(const std::vector<std::string>& lines) {
    std::string text;
    // Lines are joined by a line break with none after the last: two lines a and b become
    // "a\r\nb".
    for (std::size_t i = 0; i < lines.size(); ++i) text += (i ? "\r\n" : "") + lines[i];
    guarded([&] { Tree.Folders.SetDescription(FolderId, text); });
}

// ---- Project ------------------------------------------------------------------

TProjectNodeClass::TProjectNodeClass(ProjectTree& tree, const std::string& name)
    : TRootProjectFolderNodeClass(tree), ProjectName(name) {
    // No row is attached during construction, so LoadData fills the metadata and skips ShowRow.
    // AddProjectRow shows the row once it owns the node.
    BuildActions();
    SetLevel(1);
    LoadData();
}

std::string TProjectNodeClass::Folder() const { return Tree.ProjectFolder(ProjectName); }

// Asks the tree's replaceable IsWritable function about the project folder at each call, so a
// change of permissions is noticed without a reload.
bool TProjectNodeClass::Writable() const { return Tree.IsWritable(Folder()); }

bool TProjectNodeClass::RequireWritable() const {
    if (Writable()) return true;
    ui::showError("Projekt " + ProjectName + " jest tylko do odczytu. Polecenie nie zostało wykonane.");
    return false;
}

void TProjectNodeClass::UpdateImage() {
    ImageIndex = Meta.State == 1 ? 84 : 83;
    TNodeClass::UpdateImage();
}

void TProjectNodeClass::BuildActions() {
    Mode = Tree.Context.Mode;
    Actions.clear();
    Actions.push_back(action("Dodaj nowy projekt", 252, [this] { AddNewProject(); }));
    Actions.push_back(action("Dodaj nową tabele", 253, [this] { AddTable(); }));
    Actions.push_back(Separator());
    Actions.push_back(action("Zapisz kopię projektu", 259, [this] { SaveProjectCopy(); }));
    Actions.push_back(action("Wczytaj kopię projektu ", 258, [this] { LoadProjectCopy(); }));
    Actions.push_back(Separator());
    Actions.push_back(action("Ustal tabelę podstawową", 257, [this] { ChooseBaseTable(); }));
    Actions.push_back(action("Usuń tabelę podstawową", 262, [this] { ClearBaseTable(); }));
    Actions.push_back(Separator());
    Actions.push_back(action("Usuń projekt", 247, [this] { MarkDeleted(); }));
    Actions.push_back(action("Cofnij usuń projekt", 240, [this] { Undelete(); }, 122));
}

ActionList TProjectNodeClass::GetActions() {
    // With state 0 the entries whose tag is not 122 stay, which is the whole menu except the undo.
    // With another state only the entry tagged 122 remains.
    ActionList out;
    for (const TMyAction& a : Actions)
        if ((Meta.State == 0) == (a.Tag != 122)) out.push_back(a);
    return out;
}

void TProjectNodeClass::LoadData() {
    SetCaption(ProjectName);
    // Starting from defaults keeps values of an earlier load from surviving where a key has since
    // gone. An unreadable ini file leaves the defaults for what was not yet read.
    Meta = ProjectMeta{};
    try {
        TIniFile ini(ProjectIniPath(Folder()));
        auto s = [&](const char* key) { return ini.ReadString("main", key, ""); };
        Meta.NrTeryt = s("nr_teryt");
        Meta.Wojewodztwo = s("wojewodztwo");
        Meta.Powiat = s("powiat");
        Meta.Gmina = s("gmina");
        Meta.IdObreb = ini.ReadInteger("main", "idobreb", 0);
        Meta.NazwaObreb = s("nazwaobreb");
        Meta.KartaMapy = s("karta_mapy");
        Meta.Zleceniodawca = s("zleceniodawca");
        Meta.KsiegaRobot = s("ksiega_robot");
        Meta.Kerg = s("kerg");
        Meta.User = s("user");
        Meta.Data = ParseStoredDate(s("data"));
        Meta.DataMod = ParseStoredDate(s("data_mod"));
        Meta.DataArch = ParseStoredDate(s("data_arch"));
        Meta.State = ini.ReadInteger("main", "state", 0);
        Meta.WorkTableName = ini.ReadString("Dane podstawowe", "Nazwa roboczego", "");
        Meta.BaseTableFolder = ini.ReadString("Dane podstawowe", "Baza podstawowego", "");
        Meta.BaseTableName = ini.ReadString("Dane podstawowe", "Nazwa podstawowego", "");
        // A base table whose .db file is not there is dropped from the metadata, so the rest of
        // the program does not try to open it. The ini file is corrected too, but only in a
        // writable project; a read-only one just loads without it.
        const bool recorded = !Meta.BaseTableFolder.empty() || !Meta.BaseTableName.empty();
        if (recorded && !isFile(Meta.BaseTableFolder + "/" + Meta.BaseTableName + ".db")) {
            Meta.BaseTableFolder.clear();
            Meta.BaseTableName.clear();
            if (Writable()) {
                ini.WriteString("Dane podstawowe", "Baza podstawowego", "");
                ini.WriteString("Dane podstawowe", "Nazwa podstawowego", "");
            }
        }
    } catch (const kavro::IniError&) {
    }
    // The constructor also runs this method, at a time when there is no row yet.
    if (Node) ShowRow();
}

void TProjectNodeClass::ShowRow() {
    UpdateImage();
    Node->Text = Caption;
    // The empty child makes the row expandable before its tables are read; ExpandChildren removes
    // it. Projects marked as deleted get none, so there is nothing to open below them.
    if (Node->Count() == 0 && Meta.State == 0) Node->AddChild();
}

void TProjectNodeClass::SaveMetadata() {
    // Writes the whole of Meta apart from State, which SetState stores. The folder name is not
    // part of Meta either and is written by DropOn and by the commands that create or load a
    // project.
    TBigIniFile ini(ProjectIniPath(Folder()));
    ini.WriteString("main", "nr_teryt", Meta.NrTeryt);
    ini.WriteString("main", "wojewodztwo", Meta.Wojewodztwo);
    ini.WriteString("main", "powiat", Meta.Powiat);
    ini.WriteString("main", "gmina", Meta.Gmina);
    ini.WriteInteger("main", "idobreb", Meta.IdObreb);
    ini.WriteString("main", "nazwaobreb", Meta.NazwaObreb);
    ini.WriteString("main", "karta_mapy", Meta.KartaMapy);
    ini.WriteString("main", "zleceniodawca", Meta.Zleceniodawca);
    ini.WriteString("main", "ksiega_robot", Meta.KsiegaRobot);
    ini.WriteString("main", "kerg", Meta.Kerg);
    ini.WriteString("main", "user", Meta.User);
    ini.WriteString("main", "data", kavro::ini::formatFloat(Meta.Data));
    ini.WriteString("main", "data_mod", kavro::ini::formatFloat(Meta.DataMod));
    ini.WriteString("main", "data_arch", kavro::ini::formatFloat(Meta.DataArch));
    ini.WriteString("Dane podstawowe", "Nazwa roboczego", Meta.WorkTableName);
    ini.WriteString("Dane podstawowe", "Baza podstawowego", Meta.BaseTableFolder);
    ini.WriteString("Dane podstawowe", "Nazwa podstawowego", Meta.BaseTableName);
    ini.UpdateFile();
    ini.Modified = false;
}

void TProjectNodeClass::SetState(std::int32_t state) {
    // The file is written first, so a failed write leaves the state and the image as they were.
    TIniFile(ProjectIniPath(Folder())).WriteInteger("main", "state", state);
    Meta.State = state;
    UpdateImage();
}

void TProjectNodeClass::SetModified(TDateTime t) {
    // Like the setters that follow, this changes one field and then writes all the metadata, so
    // other changes waiting in Meta are stored along with it.
    Meta.DataMod = t;
    SaveMetadata();
}
void TProjectNodeClass::SetArchived(TDateTime t) {
    Meta.DataArch = t;
    SaveMetadata();
}
void TProjectNodeClass::SetCreated(TDateTime t) {
    Meta.Data = t;
    SaveMetadata();
}
void TProjectNodeClass::SetUser(const std::string& u) {
    Meta.User = u;
    SaveMetadata();
}

void TProjectNodeClass::SetWorkTable(const std::string& table) {
    Meta.WorkTableName = table;
    SaveMetadata();
    // The options mirror the open project only. They are updated before the computation windows
    // rebind, so the windows find the new name there.
    if (IsCurrent()) {
        Tree.Context.Options->WorkTableName = table;
        if (Tree.Context.Shell.RebindComputationWindows) Tree.Context.Shell.RebindComputationWindows();
    }
}

void TProjectNodeClass::ReloadTableRows() {
    // The walk runs from this row to the end of the whole tree, so tables of projects further down
    // are read again as well. LoadData picks the image anew, which moves the mark of the work
    // table.
    for (TreeRow* r = Node; r; r = r->NextInTree())
        if (auto* t = tableOf(r)) t->LoadData();
}

std::vector<std::string> TProjectNodeClass::LoadDescription() const { return ReadLines(Folder() + "/opis.txt"); }

void TProjectNodeClass::SaveDescription(const std::vector<std::string>& lines) {
    // A read-only project drops the text without a message.
    if (!Writable()) return;
    WriteLines(kavro::fs::resolveNoCase(Folder(), "opis.txt"), lines);
}

std::string TProjectNodeClass::GetDescriptionText() const {
    std::string text;
    const auto lines = LoadDescription();
    for (std::size_t i = 0; i < lines.size(); ++i) text += (i ? "\r\n" : "") + lines[i];
    return text;
}

bool TProjectNodeClass::CanDrop() { return folderOf(Tree.Model.Focused()) != nullptr; }

void TProjectNodeClass::DropOn(TreeRow* target) {
    auto* t = folderOf(target);
    if (!t || !Node) return;
    guarded([&] {
        // The ini file is written before the row moves, so a failed write leaves the row where it
        // was. The row becomes the target's first child and takes its sorted place at the next
        // refresh.
        TIniFile(ProjectIniPath(Folder())).WriteString("main", "folder", t->FolderName);
        Node->MoveTo(target, 0);
    });
}

void TProjectNodeClass::AddNewProject() {
    // Passed to the parent row, so the new project is created beside this one, in the same folder.
    if (auto* parent = folderOf(Node ? Node->Parent() : nullptr)) parent->AddNewProject();
}

// The root runs the command, so the copy becomes a top-level project even when this project lies
// in a folder.
void TProjectNodeClass::LoadProjectCopy() { Tree.Root()->LoadProjectCopy(); }

bool TProjectNodeClass::IsCurrent() const { return Tree.IsCurrentProject(ProjectName); }

bool TProjectNodeClass::ExpandChildren() {
    // The children are built once and false means there was nothing to do. Code that needs the
    // list read again deletes the children and resets Expanded, as SaveProjectCopy and MarkDeleted
    // do.
    if (Expanded) return false;
    Node->DeleteChildren();
    if (Meta.State == 0) ListTables();
    Expanded = true;
    return true;
}

void TProjectNodeClass::ListTables() {
    std::error_code ec;
    for (stdfs::directory_iterator it(Folder(), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // Accepts the suffix in any case and refuses a file named just ".db", which would leave no
        // table name.
        if (name.size() <= 3 || Upper(name.substr(name.size() - 3)) != ".DB") continue;
        if (it->is_directory(ec)) continue;
        AddTableRow(Node, name, true);
    }
    // A folder that cannot be read abandons the branch; the tables stay.
    guarded([&] { AddComputationsBranch(Node, Tree.Context.Shell, Folder()); });
}

TreeRow* TProjectNodeClass::AddTableRow(TreeRow* parent, const std::string& fileName, bool sorted) {
    // The suffix is added to both sides, so the order follows the upper-cased file names. With
    // rows A, C and a branch of another kind, B.db meets C.db at index 1 and goes there; Z.db
    // stops at the branch and goes to index 2, still behind all tables.
    int index = parent->Count();
    if (sorted) {
        const std::string upper = Upper(fileName);
        for (int i = 0; i < parent->Count(); ++i) {
            TreeRow* c = parent->Child(i);
            // Tables come before the project's other rows.
            if (!tableOf(c) || Upper(c->Text + ".db") > upper) {
                index = i;
                break;
            }
        }
    }
    TreeRow* row = parent->InsertChild(index);
    auto node = std::make_unique<TProjectTableNodeClass>(Tree, fileName);
    TProjectTableNodeClass* n = node.get();
    row->SetNode(std::move(node));
    n->SetLevel(1);
    // LoadData finds the project folder through the row's parent, so it can run only after the
    // node is attached.
    n->LoadData();
    n->BuildActions();
    row->AddChild();
    return row;
}

bool TProjectNodeClass::MakeCurrent() {
    if (IsCurrent()) return true;
    // One table list and one set of options serve the whole program, so the previous project
    // closes before this one opens. A window that refuses to close keeps the old project open.
    if (!CloseCurrentProject()) return false;
    try {
        // The migration runs before the table list opens the project's folder.
        MigrateIdtTable(ProjectName);
        *Tree.Context.ProjectTables =
            std::make_unique<Tlisttabele>(Folder(), Tree.Context.Options, Tree.Context.CharacterCodes);
    } catch (const std::exception& e) {
        // CloseCurrentProject has already emptied the options, so after a failure no project is
        // open at all; the previous one does not come back.
        Tree.Context.ProjectTables->reset();
        ui::showError("Nie można otworzyć projektu " + ProjectName + ".\n" + e.what());
        return false;
    }
    const bool writable = Writable();
    if (writable) {
        // The modification date is a side effect of opening: if the ini file cannot be written,
        // the project opens all the same.
        try {
            SetModified(Now());
        } catch (const kavro::IniError&) {
        }
    }
    // The options are complete and the table list exists before the shell is told, so its handlers
    // see the new project whole.
    Topcja& o = *Tree.Context.Options;
    o.BaseTableName = Meta.BaseTableName;
    o.BaseTableFolder = Meta.BaseTableFolder;
    o.WorkTableName = Meta.WorkTableName;
    o.ProjectFolder = ProjectName;
    if (Tree.Context.Shell.ProjectChanged) Tree.Context.Shell.ProjectChanged(ProjectName);
    if (!writable) ui::showInformation("Projekt " + ProjectName + " jest otwarty tylko do odczytu.");
    Tree.Changed();
    return true;
}

bool TProjectNodeClass::CloseCurrentProject() {
    // Acts on whichever project is open, not necessarily on this node. Windows close before the
    // table list that serves them is destroyed, and a refusal returns with nothing cleared.
    if (Tree.Context.Shell.CloseAllWindows && !Tree.Context.Shell.CloseAllWindows()) return false;
    Tree.Context.ProjectTables->reset();
    Topcja& o = *Tree.Context.Options;
    o.BaseTableName.clear();
    o.BaseTableFolder.clear();
    o.WorkTableName.clear();
    o.ProjectFolder.clear();
    if (Tree.Context.Shell.ProjectChanged) Tree.Context.Shell.ProjectChanged("");
    Tree.Changed();
    return true;
}

void TProjectNodeClass::AddTable() {
    guarded([&] {
        if (!RequireWritable() || !Tree.Context.Dialogs) return;
        auto choice = Tree.Context.Dialogs->NewTable(Folder());
        if (!choice) return;
        const std::string name = TrimSpaces(choice->Name);
        if (name.empty()) return;
        const std::string folder = Folder();
        if (kavro::db::tableExists(folder + "/" + name + ".db")) {
            ui::showError("Tabela już istnieje");
            return;
        }
        if (auto why = CheckTypedName(name, tableStems(folder))) {
            ui::showError(*why);
            return;
        }
        if (!CreatePointTable(folder, name)) return;  // the store has said why
        const std::string map = folder + "/" + name + ".map";
        // A map folder that is already there is used as it stands; only a missing one is made.
        if (!isDir(map) && !QDir().mkdir(q(map))) {
            inform("Blad tworzenia katalogu");
            return;
        }
        try {
            CreateMapTables(folder, name);
        } catch (const std::exception&) {
            inform("Blad tworzenia tabel");
            return;
        }
        if (!choice->Template.empty() && isFile(choice->Template)) {
            // A table list of its own, not the shared one, so the template can be loaded whether
            // or not this project is open. A table that was acquired is handed back to the list it
            // came from.
            Tlisttabele list(folder, Tree.Context.Options, Tree.Context.CharacterCodes);
            if (std::shared_ptr<Ttabele> t = list.AcquireTable(name)) {
                kavro::store::LoadLayerSetFile(*t, choice->Template);
                list.ReleaseTable(t.get());
            }
        }
        std::string scale = "500";
        try {
            scale = TIniFile(Tree.Context.InitIni).ReadString("Mapa", "skala", "500");
        } catch (const kavro::IniError&) {
        }
        {
            // Two sections keyed by the table's name hold its scale and its creation date; Rename
            // and DeleteTable look after the same entries, and Repair reads the scale. The block
            // ends the ini object's life before the steps below work on the project.
            TBigIniFile p(ProjectIniPath(folder));
            p.WriteString("Dane mapy", name, scale);
            p.WriteString("Data", name, kavro::ini::formatFloat(Now()));
            p.UpdateFile();
            p.Modified = false;
        }
        TreeRow* row = nullptr;
        // An expanded project has its list already, so the row is added by hand. Expanding a
        // closed one reads the folder, where the new file already lies; adding a row as well would
        // show the table twice.
        if (Expanded) {
            row = AddTableRow(Node, name + ".db", true);
        } else {
            Tree.Model.Expand(Node);
            row = Tree.FindTableRow(ProjectName, name);
        }
        if (auto* t = tableOf(row)) {
            t->Meta.User = Tree.Context.User;
            t->Meta.Created = Now();
            t->SaveMetadata();
            Tree.FocusRow(row);
        }
        Tree.Changed();
    });
}

void TProjectNodeClass::SaveProjectCopy() {
    guarded([&] {
        if (!Tree.Context.Dialogs) return;
        auto file = Tree.Context.Dialogs->SaveFile("Zapisz kopię projektu",
                                                   "Projekt Kavro (*.tvp);;Projekt Kavro zip (*.zip)", ProjectName,
                                                   "tvp");
        if (!file) return;
        std::string archive = *file;
        if (stdfs::path(archive).extension().empty()) archive += ".tvp";
        if (QFileInfo::exists(q(archive)) &&
            !ui::askYesNo("Plik wyjściowy już istnieje. Czy chcesz kontunuować ?"))
            return;
        const bool current = IsCurrent();
        // The open project lets go of its files for the archive. Its name stays in the options, so
        // it is reopened below after success and after failure alike.
        if (current && !releaseCurrentProject(Tree)) return;
        // The rows are removed and Expanded is reset, so the next expansion reads the folder
        // afresh.
        Node->DeleteChildren();
        Expanded = false;
        bool ok = false;
        try {
            ArchiveWork work(Tree);
            ZipFolder(Folder(), archive, work.progress());
            ok = true;
        } catch (const std::exception& e) {
            ui::showError(e.what());
        }
        if (current) reopenTableList(Tree);
        if (ok) {
            // The date is set after the archive is complete, so the copy itself still holds the
            // previous date. The separate guard keeps a failed write from suppressing the message
            // that the copy was saved.
            if (Writable()) guarded([&] { SetArchived(Now()); });
            ui::showInformation("Kopia zapasowa zapisana !");
        }
        // The children were deleted above, so ShowRow has to put the empty child back before the
        // row is collapsed; otherwise the row could not be expanded again.
        ShowRow();
        Tree.Model.Collapse(Node, true);
        Tree.Changed();
    });
}

std::vector<std::string> BaseTableCandidates(const std::string& folder) {
    std::vector<std::string> out;
    if (!hasProjectIni(folder)) return out;
    std::error_code ec;
    for (stdfs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // Besides the suffix, the entry must be a regular file, which keeps out folders with such
        // a name.
        if (name.size() <= 3 || Upper(name.substr(name.size() - 3)) != ".DB" || !it->is_regular_file(ec)) continue;
        const std::string stem = name.substr(0, name.size() - 3);
        if (Upper(stem) != "IDT") out.push_back(stem);
    }
    std::sort(out.begin(), out.end());
    return out;
}

void TProjectNodeClass::ChooseBaseTable() {
    guarded([&] {
        if (!RequireWritable() || !Tree.Context.Dialogs) return;
        auto choice = Tree.Context.Dialogs->ChooseBaseTable(Tree.Context.ProjectsDir);
        if (!choice || choice->second.empty()) return;
        // The dialog returns the folder first and the table's name second. The base table may come
        // from another project, which is why its folder is stored as well.
        Meta.BaseTableName = choice->second;
        Meta.BaseTableFolder = choice->first;
        SaveMetadata();
        if (IsCurrent()) {
            // For the open project, the shared options follow the stored metadata, and only then
            // do the computation windows bind again.
            Tree.Context.Options->BaseTableName = Meta.BaseTableName;
            Tree.Context.Options->BaseTableFolder = Meta.BaseTableFolder;
            if (Tree.Context.Shell.RebindComputationWindows) Tree.Context.Shell.RebindComputationWindows();
        }
        Tree.Changed();
    });
}

void TProjectNodeClass::ClearBaseTable() {
    guarded([&] {
        if (!RequireWritable()) return;
        if (!ui::askYesNo("Czy napewno chcesz usunąć zbiór podstawowy z tego projektu?")) return;
        // Only the reference to the table is removed; the table's files stay where they are.
        Meta.BaseTableName.clear();
        Meta.BaseTableFolder.clear();
        SaveMetadata();
        if (IsCurrent()) {
            Tree.Context.Options->BaseTableName.clear();
            Tree.Context.Options->BaseTableFolder.clear();
            if (Tree.Context.Shell.RebindComputationWindows) Tree.Context.Shell.RebindComputationWindows();
        }
        Tree.Changed();
    });
}

void TProjectNodeClass::MarkDeleted() {
    guarded([&] {
        if (!RequireWritable()) return;
        // Nothing is deleted from disk here. The open project is closed, the state is set to 1,
        // and the next LoadProjects asks whether the folder should go to the trash.
        if (IsCurrent() && !CloseCurrentProject()) return;
        SetState(1);
        Node->DeleteChildren();
        Expanded = false;
        Tree.Changed();
    });
}

void TProjectNodeClass::Undelete() {
    guarded([&] {
        SetState(0);
        Expanded = false;
        // With the state back at 0, LoadData calls ShowRow, which gives the row its empty child
        // again, and the cleared Expanded lets the tables be listed.
        LoadData();
        Tree.Changed();
    });
}

// ---- Table ----------------------------------------------------------------------

TProjectTableNodeClass::TProjectTableNodeClass(ProjectTree& tree, const std::string& fileName)
    : TRootProjectFolderNodeClass(tree), TableName(fileName.substr(0, fileName.size() - 3)) {}

// A table knows its project only through its parent row. Until the node is attached the result is
// nullptr, and callers test for that.
TProjectNodeClass* TProjectTableNodeClass::GetProject() const { return projectOf(Node ? Node->Parent() : nullptr); }

std::string TProjectTableNodeClass::GetProjectName() const {
    auto* p = GetProject();
    return p ? p->ProjectName : std::string();
}

std::string TProjectTableNodeClass::GetProjectFolder() const { return Tree.ProjectFolder(GetProjectName()); }

void TProjectTableNodeClass::UpdateImage() {
    auto* p = GetProject();
    // Names are compared without regard to case. The test for an empty work table comes first, so
    // a project without one marks no row.
    ImageIndex = p && !p->Meta.WorkTableName.empty() && Upper(p->Meta.WorkTableName) == Upper(TableName) ? 207 : 2;
    TNodeClass::UpdateImage();
}

void TProjectTableNodeClass::BuildActions() {
    Mode = Tree.Context.Mode;
    Actions.clear();
    if (Mode != 1) {
        Actions.push_back(action("Otwórz tabele", 255, [this] { OpenTableWindow(); }));
        Actions.push_back(Separator());
    }
    Actions.push_back(action("Dodaj nowy projekt", 252, [this] { AddNewProjectFromTable(); }));
    Actions.push_back(Separator());
    Actions.push_back(action("Dodaj nową tabele", 253, [this] {
        if (auto* p = GetProject()) p->AddTable();
    }));
    Actions.push_back(action("Zmień nazwę", 249, [this] { Rename(); }));
    Actions.push_back(action("Ustaw jako roboczą", 256, [this] { SetAsWorkTable(); }));
    Actions.push_back(Separator());
    Actions.push_back(action("Zapisz jako szablon", 18, [this] { SaveAsTemplate(); }));
    Actions.push_back(Separator());
    Actions.push_back(action("Naprawa bazy", 250, [this] { Repair(); }));
    Actions.push_back(Separator());
    Actions.push_back(action("Usuń tabelę", 248, [this] { DeleteTable(); }));
    Actions.push_back(Separator());
    Actions.push_back(action("Wczytaj kopię projektu ", 258, [this] { LoadProjectCopy(); }));
}

ActionList TProjectTableNodeClass::GetActions() {
    auto* p = GetProject();
    // The tables of a project marked as deleted offer no commands.
    if (p && p->Meta.State != 0) return {};
    return Actions;
}

void TProjectTableNodeClass::LoadData() {
    SetCaption(TableName);
    if (Node) Node->Text = TableName;
    Meta = ReadTableMeta(GetProjectFolder(), TableName);
    UpdateImage();
}

void TProjectTableNodeClass::LoadProjectCopy() {
    if (auto* p = GetProject()) p->LoadProjectCopy();
}

bool TProjectTableNodeClass::ExpandChildren() {
    if (Expanded) return false;
    // A table has no rows of its own, so the first expansion only removes the empty child that
    // AddTableRow put there.
    Node->DeleteChildren();
    Expanded = true;
    return true;
}

void TProjectTableNodeClass::AddNewProjectFromTable() {
    if (auto* p = GetProject()) p->AddNewProject();
}

void TProjectTableNodeClass::SaveMetadata() { WriteTableMeta(GetProjectFolder(), TableName, Meta); }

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
    if (!p || !p->Writable()) return;
    WriteLines(kavro::fs::resolveNoCase(GetProjectFolder(), TableName + ".txt"), lines);
}

void TProjectTableNodeClass::OpenTableWindow() {
    guarded([&] {
        TProjectNodeClass* p = GetProject();
        if (!p) return;
        // The date is recorded when the project can be written; a failed write does not keep the
        // table from opening.
        if (p->Writable()) {
            try {
                SetModified(Now());
            } catch (const kavro::IniError&) {
            }
        }
        // This must come before the window opens: making another project current closes all
        // windows, the new one included.
        if (!p->MakeCurrent()) return;
        if (Tree.Context.Shell.OpenTableWindow) Tree.Context.Shell.OpenTableWindow(p->Folder(), TableName);
        Tree.Changed();
    });
}

void TProjectTableNodeClass::SetAsWorkTable() {
    guarded([&] {
        TProjectNodeClass* p = GetProject();
        if (!p || !p->RequireWritable()) return;
        // The project's metadata is changed first, because the rows choose their image by
        // comparing their name with it when they are read again.
        p->SetWorkTable(TableName);
        p->ReloadTableRows();
        Tree.Changed();
    });
}

void TProjectTableNodeClass::releaseTable() {
    TProjectNodeClass* p = GetProject();
    Topcja& o = *Tree.Context.Options;
    // Prepares the table's files for moving: the computation windows lose the base table if it has
    // this name, then the table's own windows are told to close. The call reports no result, so
    // DeleteTable and Rename ask stillInUse afterwards.
    if (o.BaseTableName == TableName) {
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
    // The list covers the open project alone, so a table of another project, or one met while no
    // list is open, is not held by it.
    if (!*tree.Context.ProjectTables || !tree.IsCurrentProject(project)) return false;
    for (const Ttabeleitems& e : (*tree.Context.ProjectTables)->Entries())
        if (SameNoCase(e.Name, table)) return true;
    return false;
}

// The side files of a table that go with it: settings, description, the
// points' raster settings, the map folder.
std::vector<std::string> sideFiles(const std::string& folder, const std::string& table) {
    // Only files that exist are returned, under their real spelling on disk. The .db file is not
    // among them; callers add it themselves.
    std::vector<std::string> out;
    for (const char* ext : {".grd", ".k2", ".ini", ".txt", ".map"}) {
        const std::string p = kavro::fs::resolveNoCase(folder, table + ext);
        if (QFileInfo::exists(q(p))) out.push_back(p);
    }
    return out;
}

}  // namespace

void TProjectTableNodeClass::DeleteTable() {
    guarded([&] {
        TProjectNodeClass* p = GetProject();
        if (!p || !p->RequireWritable()) return;
        if (!ui::askYesNo("Usunięcie tabeli spowoduje utratę wszystkich danych z nią związanych (mapy i zbiorów "
                          "danych). Czy napewno chcesz kontynuować?"))
            return;
        releaseTable();
        if (stillInUse(Tree, p->ProjectName, TableName)) {
            ui::showError("Tabela " + TableName + " jest w użyciu. Zamknij jej okna i spróbuj ponownie.");
            return;
        }
        const std::string folder = p->Folder();
        std::vector<std::string> files;
        const std::string db = kavro::store::TableFilePath(folder, TableName);
        if (isFile(db)) files.push_back(db);
        for (const std::string& s : sideFiles(folder, TableName)) files.push_back(s);
        // All files go to the trash in one call. If it fails, the ini entries, the work table and
        // the row stay as they were.
        if (!MoveToTrash(files)) return;
        {
            TBigIniFile ini(ProjectIniPath(folder));
            ini.DeleteKey("Dane mapy", TableName);
            ini.DeleteKey("Data", TableName);
            if (ini.Modified) ini.UpdateFile();
            ini.Modified = false;
        }
        // The work table is cleared while the node still exists. The row is deleted last because
        // this node goes with it.
        if (Upper(TableName) == Upper(p->Meta.WorkTableName)) p->SetWorkTable("");
        TreeRow* row = Node;
        Tree.Changed();
        row->Delete();  // this node goes with its row
    });
}

void TProjectTableNodeClass::Rename() {
    guarded([&] {
        TProjectNodeClass* p = GetProject();
        if (!p || !p->RequireWritable()) return;
        auto typed = ui::current().inputText("Zmiana nazwy tabeli", "Podaj nową nazwę", "");
        if (!typed) return;
        const std::string name = TrimSpaces(*typed);
        if (name.empty() || name == TableName) return;
        const std::string folder = p->Folder();
        if (kavro::db::tableExists(folder + "/" + name + ".db")) {
            ui::showError("Tabela o podanej nazwie już isnieje");
            return;
        }
        std::vector<std::string> stems;
        // The table's own files would clash with a new name that differs only in case, so their
        // stems are left out of the list.
        for (const std::string& s : tableStems(folder))
            if (!SameNoCase(s, TableName)) stems.push_back(s);
        for (const std::string& s : stems) {
            if (s == name) {
                ui::showError("Tabela o podanej nazwie już isnieje");
                return;
            }
        }
        if (auto why = CheckTypedName(name, stems)) {
            ui::showError(*why);
            return;
        }
        releaseTable();
        if (stillInUse(Tree, p->ProjectName, TableName)) {
            ui::showError("Tabela " + TableName + " jest w użyciu. Zamknij jej okna i spróbuj ponownie.");
            return;
        }
        // Every file of the table is renamed, or none is.
        std::vector<std::pair<std::string, std::string>> moves;
        const std::string db = kavro::store::TableFilePath(folder, TableName);
        if (isFile(db)) {
            // SQLite keeps -wal and -shm files beside a database in WAL mode while it is in use.
            // Renaming the .db file alone would part it from them.
            if (isFile(db + "-wal") || isFile(db + "-shm")) {
                ui::showError("Tabela " + TableName + " jest otwarta w innym programie.");
                return;
            }
            moves.emplace_back(db, folder + "/" + name + ".db");
        }
        // A side file keeps its suffix as spelled: stara.MAP becomes nowa.MAP.
        for (const std::string& s : sideFiles(folder, TableName))
            moves.emplace_back(s, folder + "/" + name + s.substr(s.rfind('.')));
        std::vector<std::pair<std::string, std::string>> done;
        for (const auto& [from, to] : moves) {
            std::error_code ec;
            // An existing target is refused before the call, because on POSIX systems a rename
            // silently replaces a file of that name.
            if (QFileInfo::exists(q(to))) ec = std::make_error_code(std::errc::file_exists);
            else stdfs::rename(from, to, ec);
            if (ec) {
                // The moves already made are undone, newest first. An error while moving back is
                // ignored, and the user is told about the move that failed.
                for (auto it = done.rbegin(); it != done.rend(); ++it) {
                    std::error_code back;
                    stdfs::rename(it->second, it->first, back);
                }
                ui::showError("Nie można zmienić nazwy " + from + "\n" + ec.message());
                return;
            }
            done.emplace_back(from, to);
        }
        {
            TBigIniFile ini(ProjectIniPath(folder));
            for (const char* section : {"Dane mapy", "Data"}) {
                const std::string v = ini.ReadString(section, TableName, "");
                // The odd default tells a missing key from one with an empty value: an empty entry
                // moves to the new name, while a missing one is not created.
                const bool had = ini.ReadString(section, TableName, "\x01") != "\x01";
                // The old key goes before the new one is written. In the other order, a name
                // changed only in case could lose its entry where keys ignore case.
                ini.DeleteKey(section, TableName);
                if (had) ini.WriteString(section, name, v);
            }
            if (ini.Modified) ini.UpdateFile();
            ini.Modified = false;
        }
        const std::string old = TableName;
        if (Upper(old) == Upper(p->Meta.WorkTableName)) p->SetWorkTable("");
        // The new name is set before LoadData, which reads the caption and the metadata under
        // TableName.
        TableName = name;
        LoadData();
        // The row keeps its place among the tables in name order, before the
        // project's other rows.
        TreeRow* row = Node;
        TreeRow* parent = row->Parent();
        int index = parent->Count();
        for (int i = 0; i < parent->Count(); ++i) {
            TreeRow* c = parent->Child(i);
            if (c != row && (!tableOf(c) || Upper(c->Text) > Upper(name))) {
                index = i;
                break;
            }
        }
        // The index was counted with this row still in the list. With rows A, B, D, E and A
        // renamed to C, the first greater row is D at 2; taking A out shifts D to 1, so the row
        // goes to 1, between B and D. A move towards the front needs no correction.
        if (index > row->Index()) --index;
        row->MoveTo(parent, index);
        Tree.Changed();
    });
}

void TProjectTableNodeClass::SaveAsTemplate() {
    guarded([&] {
        TProjectNodeClass* p = GetProject();
        if (!p || !Tree.Context.Dialogs) return;
        const std::string bin = kavro::fs::parentPath(Tree.Context.InitIni);
        auto file = Tree.Context.Dialogs->SaveFile("Zapisz jako szablon", "Szablony SZ (*.SZ)", bin + "/", "SZ");
        if (!file) return;
        // A separate table list reads the table without touching the open project's list.
        Tlisttabele list(p->Folder(), Tree.Context.Options, Tree.Context.CharacterCodes);
        std::shared_ptr<Ttabele> t = list.AcquireTable(TableName);
        if (!t) {
            ui::showError("Brak tabeli " + TableName);
            return;
        }
        // The table is handed back on both paths. After a failure the exception travels on to
        // guarded, which shows it.
        try {
            kavro::store::SaveLayerSetFile(*t, *file);
        } catch (...) {
            list.ReleaseTable(t.get());
            throw;
        }
        list.ReleaseTable(t.get());
    });
}

void TProjectTableNodeClass::Repair() {
    guarded([&] {
        TProjectNodeClass* p = GetProject();
        if (!p || !p->RequireWritable()) return;
        // Only the windows close; unlike releaseTable, this leaves the base-table reference alone,
        // since the table keeps its name and place.
        if (Tree.Context.Shell.CloseTableWindows) Tree.Context.Shell.CloseTableWindows(TableName);
        if (stillInUse(Tree, p->ProjectName, TableName)) {
            ui::showError("Tabela " + TableName + " jest w użyciu. Zamknij jej okna i spróbuj ponownie.");
            return;
        }
        // The scale is 500 when the key is missing, when its text is not a number and when the ini
        // file cannot be read. The text 1000 gives 1000.
        double scale = 500;
        try {
            const std::string text = TIniFile(ProjectIniPath(p->Folder())).ReadString("Dane mapy", TableName, "500");
            if (!kavro::ini::parseFloat(kavro::ini::trimBlanks(text), scale)) scale = 500;
        } catch (const kavro::IniError&) {
        }
        const RepairResult r = RepairTable(p->Folder(), TableName, scale);
        switch (r.Result) {
            // An aborted repair ends without a message. A failed one also names the backup of the
            // files, when there is one.
            case RepairResult::Outcome::Aborted: return;
            case RepairResult::Outcome::Done: ui::showInformation("Operacja zakończona"); return;
            case RepairResult::Outcome::Failed: {
                std::string text = "Naprawa tabeli " + TableName + " nie powiodła się.\n" + r.Message;
                if (!r.Backup.empty()) text += "\nKopia plików tabeli sprzed naprawy: " + r.Backup;
                ui::showError(text);
                return;
            }
        }
    });
}

// ---- ProjectTree ---------------------------------------------------------------------

ProjectTree::ProjectTree(TreeContext context) : Context(std::move(context)) {
    // The default test asks the system for write permission. A missing folder and a read-only file
    // system both count as not writable. As a function member it can be replaced by another test.
    IsWritable = [](const std::string& folder) { return ::access(folder.c_str(), W_OK) == 0; };
}

ProjectTree::~ProjectTree() {
    // Nodes hold a reference to this tree, so they are destroyed while its members still exist;
    // the folder table closes after them.
    Model.Top().DeleteChildren();
    Folders.Close();
}

TRootProjectFolderNodeClass* ProjectTree::Root() const {
    // The cast needs no check because CreateRoot puts a node of this class on the root row. Before
    // that the result is nullptr.
    return RootRow ? static_cast<TRootProjectFolderNodeClass*>(RootRow->Node()) : nullptr;
}

void ProjectTree::CreateRoot() {
    // The row is stored first, since Refresh and the searches it uses start from RootRow. LoadData
    // comes before the text because it sets the caption.
    RootRow = Model.AddTopRow();
    auto root = std::make_unique<TRootProjectFolderNodeClass>(*this);
    TRootProjectFolderNodeClass* r = root.get();
    RootRow->SetNode(std::move(root));
    r->BuildActions();
    r->SetLevel(0);
    r->UpdateImage();
    r->LoadData();
    RootRow->Text = r->Caption;
    r->Refresh();
    SearchRow = RootRow;
}

bool ProjectTree::IsCurrentProject(const std::string& name) const {
    // False while no project is open; otherwise the names are compared without regard to case.
    return Context.Options && !Context.Options->ProjectFolder.empty() &&
           Upper(name) == Upper(Context.Options->ProjectFolder);
}

void ProjectTree::AddFolder() {
    // This and the commands down to SetWorkTable act on the focused row. With no focused row, or
    // one of a kind the command does not suit, they do nothing.
    if (auto* f = folderOf(Model.Focused())) f->AddFolder();
}

void ProjectTree::AddProject() {
    TreeRow* r = Model.Focused();
    if (auto* t = tableOf(r)) t->AddNewProjectFromTable();
    else if (auto* p = projectOf(r)) p->AddNewProject();
    else if (auto* f = folderOf(r)) f->AddNewProject();
}

void ProjectTree::AddTable() {
    TreeRow* r = Model.Focused();
    if (auto* t = tableOf(r)) {
        if (auto* p = t->GetProject()) p->AddTable();
    } else if (auto* p = projectOf(r)) {
        p->AddTable();
    }
}

void ProjectTree::DeleteTable() {
    if (auto* t = tableOf(Model.Focused())) t->DeleteTable();
}

void ProjectTree::LoadProjectCopy() {
    TreeRow* r = Model.Focused();
    if (auto* t = tableOf(r)) t->LoadProjectCopy();
    else if (auto* p = projectOf(r)) p->LoadProjectCopy();
    else if (auto* f = folderOf(r)) f->LoadProjectCopy();
}

void ProjectTree::SaveProjectCopy() {
    if (auto* p = projectOf(Model.Focused())) p->SaveProjectCopy();
}

void ProjectTree::SetWorkTable() {
    if (auto* t = tableOf(Model.Focused())) t->SetAsWorkTable();
}

void ProjectTree::SortProjects(std::int32_t key) {
    if (!Root()) return;
    // Projects are sorted only as their rows are inserted, so a new order needs the rows built
    // again.
    Root()->SetSortKey(key);
    Root()->Refresh();
}

void ProjectTree::Search(std::int32_t criterion) {
    SearchCriterion = criterion;
    // A new search starts at the root. The dialog receives a callable that finds one match per
    // call and moves SearchRow on; it refers to this tree.
    SearchRow = RootRow;
    if (Context.Dialogs) Context.Dialogs->ShowFind([this](const std::string& text) { return FindNext(text); });
}

std::vector<InspectorRow> ProjectInspectorRows(TProjectNodeClass& p) {
    ProjectMeta& m = p.Meta;
    // The same correction as in LoadData, for a base table whose file disappeared while the
    // project was in the tree.
    if ((!m.BaseTableName.empty() || !m.BaseTableFolder.empty()) &&
        !isFile(m.BaseTableFolder + "/" + m.BaseTableName + ".db")) {
        m.BaseTableName.clear();
        m.BaseTableFolder.clear();
        if (p.Writable()) guarded([&] { p.SaveMetadata(); });
    }
    // The order of the rows is shared with StoreProjectInspector, which reads the first ten by
    // position: row 4 is the integer IdObreb and row 9 is Kerg. Moving a row here means changing
    // the indexes there.
    return {{"Nr Teryt", m.NrTeryt, true},
            {"Województwo", m.Wojewodztwo, true},
            {"Powiat", m.Powiat, true},
            {"Gmina", m.Gmina, true},
            {"Id. Obrębu", std::to_string(m.IdObreb), true},
            {"Nazwa Obrębu", m.NazwaObreb, true},
            {"Karta mapy", m.KartaMapy, true},
            {"Zleceniodawca", m.Zleceniodawca, true},
            {"Księga robót", m.KsiegaRobot, true},
            {"KERG", m.Kerg, true},
            {"Projekt założył", m.User, true},
            {"Tabela podst.", m.BaseTableName.empty() ? "" : m.BaseTableFolder + "/" + m.BaseTableName, false},
            {"Tabela robocza", m.WorkTableName, false},
            {"Data założenia", FormatDateTime(m.Data), false},
            {"Data modyfikacji", FormatDateTime(m.DataMod), false},
            {"Data ostat. arch.", FormatDateTime(m.DataArch), true}};
}

std::vector<InspectorRow> TableInspectorRows(const TProjectTableNodeClass& t) {
    std::vector<InspectorRow> rows{{"Tabele założył", t.Meta.User, false},
                                   {"Data założenia", FormatDateTime(t.Meta.Created), false},
                                   {"Data modyfikacji", FormatDateTime(t.Meta.Modified), false}};
    // The five description lines follow three fixed rows, so they take positions 3 to 7, where
    // StoreTableInspector expects them.
    for (int i = 0; i < 5; ++i) rows.push_back({"Opis" + std::to_string(i + 1), t.Meta.Opis[i], true});
    return rows;
}

bool StoreProjectInspector(TProjectNodeClass& p, const std::vector<std::string>& v) {
    if (v.size() < 10 || !p.RequireWritable()) return false;
    int id = 0;
    // The number is checked before any field changes, so wrong text leaves the metadata untouched.
    if (!kavro::ini::parseInteger(TrimSpaces(v[4]), id)) {
        ui::showError("'" + v[4] + "' nie jest poprawną liczbą całkowitą");
        return false;
    }
    ProjectMeta& m = p.Meta;
    m.NrTeryt = v[0];
    m.Wojewodztwo = v[1];
    m.Powiat = v[2];
    m.Gmina = v[3];
    m.IdObreb = id;
    m.NazwaObreb = v[5];
    m.KartaMapy = v[6];
    m.Zleceniodawca = v[7];
    m.KsiegaRobot = v[8];
    m.Kerg = v[9];
    bool ok = false;
    // The flag is set after the write, so it stays false when guarded catches an exception.
    guarded([&] {
        p.SaveMetadata();
        ok = true;
    });
    return ok;
}

bool StoreTableInspector(TProjectTableNodeClass& t, const std::vector<std::string>& v) {
    auto* p = t.GetProject();
    // Eight values are needed: three fixed rows and five description lines. Value 3 goes to
    // Opis[0] and value 7 to Opis[4].
    if (v.size() < 8 || !p || !p->RequireWritable()) return false;
    for (int i = 0; i < 5; ++i) t.Meta.Opis[i] = v[static_cast<std::size_t>(3 + i)];
    bool ok = false;
    guarded([&] {
        t.SaveMetadata();
        ok = true;
    });
    return ok;
}

std::optional<std::string> SearchField(const TProjectNodeClass& p, std::int32_t criterion) {
    const ProjectMeta& m = p.Meta;
    switch (criterion) {
        case 1: return p.ProjectName;
        case 2: return m.Kerg;
        case 6: return m.NrTeryt;
        case 7: return m.Wojewodztwo;
        case 8: return m.Powiat;
        case 9: return m.Gmina;
        case 10: return std::to_string(m.IdObreb);
        case 11: return m.NazwaObreb;
        case 12: return m.KartaMapy;
        case 13: return m.Zleceniodawca;
        case 14: return m.KsiegaRobot;
        // This case reads the description from disk at each call, unlike the others, which use
        // loaded metadata. An unknown criterion gives no value, and FindNext passes over such
        // projects.
        case 15: return p.GetDescriptionText();
        default: return std::nullopt;
    }
}

bool ProjectTree::FindNext(const std::string& text) {
    const QString needle = q(text).toUpper();
    // Starts at the row after the last match. After a match on the tree's last row SearchRow is
    // null, and the next search begins at the root again. Both texts are upper-cased, so case does
    // not matter; an empty text matches one project after another.
    for (TreeRow* r = SearchRow ? SearchRow : RootRow; r; r = r->NextInTree()) {
        auto* p = projectOf(r);
        if (!p) continue;
        const auto field = SearchField(*p, SearchCriterion);
        if (!field || !q(*field).toUpper().contains(needle)) continue;
        FocusRow(r);
        SearchRow = r->NextInTree();
        Changed();
        return true;
    }
    ui::showInformation("Nie odnaleziono");
    // Going back to the root lets the next call search the whole tree again.
    SearchRow = RootRow;
    return false;
}

void ProjectTree::SelectCurrentProject() {
    for (TreeRow* r = RootRow; r; r = r->NextInTree())
        if (auto* p = projectOf(r); p && IsCurrentProject(p->ProjectName)) FocusRow(r);
}

void ProjectTree::OpenFocused() {
    // Mode 1 does not open windows; the table menu leaves out its opening command under the same
    // condition.
    if (Context.Mode == 1) return;
    if (auto* t = tableOf(Model.Focused())) t->OpenTableWindow();
    else if (auto* task = Model.Focused() ? dynamic_cast<TItemCountNodeClass*>(Model.Focused()->Node()) : nullptr)
        task->OpenTask();
}

void ProjectTree::GetSelectedProjectFolder(std::string& folder) const {
    // When the focused row is not a table, the caller's string stays as it was.
    // GetSelectedTableName behaves the same way.
    if (auto* t = tableOf(Model.Focused())) folder = t->GetProjectFolder();
}

void ProjectTree::GetSelectedTableName(std::string& name) const {
    if (auto* t = tableOf(Model.Focused())) name = t->TableName;
}

TreeRow* ProjectTree::FindProjectRow(const std::string& name) const {
    // Walks all rows and returns the first project with that name, compared without regard to
    // case.
    for (TreeRow* r = RootRow; r; r = r->NextInTree())
        if (auto* p = projectOf(r); p && SameNoCase(p->ProjectName, name)) return r;
    return nullptr;
}

TreeRow* ProjectTree::FindTableRow(const std::string& project, const std::string& table) const {
    TreeRow* p = FindProjectRow(project);
    if (!p) return nullptr;
    // Sees only rows that exist, so the tables of a project that was never expanded are not found.
    // AddTable expands the project first for this reason.
    for (int i = 0; i < p->Count(); ++i)
        if (auto* t = tableOf(p->Child(i)); t && SameNoCase(t->TableName, table)) return p->Child(i);
    return nullptr;
}

}  // namespace kavro::project
