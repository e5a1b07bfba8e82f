/*
 * Drives one project's row in the tree, backed by the project's folder on disk and the shared
 * Tree.Context. LoadData fills Meta from projekt.ini and SaveMetadata writes it back, while the
 * state and folder keys are written by SetState and DropOn. Expanding the row lists the tables,
 * the computations and the repository head, and Expanded records that this was done. MakeCurrent
 * and CloseCurrentProject swap the open project by replacing the table list and options in
 * Tree.Context and telling the shell. A change to the open project's base or work table must reach
 * Meta, the ini and those options together.
 */
#include "project/tree/projectnode.h"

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
#include "platform/db/table.h"
#include "platform/fs/fs.h"
#include "platform/ini/bigini.h"
#include "platform/ini/inifile.h"
#include "platform/ini/initext.h"
#include "platform/ui/ui.h"
#include "project/archive/archive.h"
#include "project/tree/computenodes.h"
#include "project/tree/nodesupport.h"
#include "project/tree/projecttablenode.h"
#include "project/tree/projecttree.h"
#include "project/tree/repository.h"
#include "settings/options.h"

namespace kavro::project {

TProjectNodeClass::TProjectNodeClass(ProjectTree& tree, const std::string& name)
    : TRootProjectFolderNodeClass(tree), ProjectName(name) {
    BuildActions();
    SetLevel(1);
    LoadData();
}

std::string TProjectNodeClass::Folder() const { return Tree.ProjectFolder(ProjectName); }

bool TProjectNodeClass::Writable() const { return Tree.IsWritable(Folder()); }

// Commands that must write call this first; it shows the refusal itself, so the caller just
// returns. LoadData and MakeCurrent ask Writable instead, because they can go on without writing.
bool TProjectNodeClass::RequireWritable() const {
    if (Writable()) return true;
    kavro::ui::showError("Projekt " + ProjectName + " jest tylko do odczytu. Polecenie nie zostało wykonane.");
    return false;
}

void TProjectNodeClass::UpdateImage() {
    ImageIndex = Meta.State == 1 ? 84 : 83;
    TNodeClass::UpdateImage();
}

void TProjectNodeClass::BuildActions() {
    Mode = Tree.Context.Mode;
    Actions.clear();
    Actions.push_back(nodes::action("Dodaj nowy projekt", 252, [this] { AddNewProject(); }));
    Actions.push_back(nodes::action("Dodaj nową tabele", 253, [this] { AddTable(); }));
    Actions.push_back(Separator());
    Actions.push_back(nodes::action("Zapisz kopię projektu", 259, [this] { SaveProjectCopy(); }));
    Actions.push_back(nodes::action("Wczytaj kopię projektu ", 258, [this] { LoadProjectCopy(); }));
    Actions.push_back(Separator());
    Actions.push_back(nodes::action("Ustal tabelę podstawową", 257, [this] { ChooseBaseTable(); }));
    Actions.push_back(nodes::action("Usuń tabelę podstawową", 262, [this] { ClearBaseTable(); }));
    Actions.push_back(Separator());
    Actions.push_back(nodes::action("Dodaj projekt do repozytorium", 261, [this] { AddToRepository(); }));
    Actions.push_back(Separator());
    Actions.push_back(nodes::action("Usuń projekt", 247, [this] { MarkDeleted(); }));
    Actions.push_back(nodes::action("Cofnij usuń projekt", 240, [this] { Undelete(); }, 122));
}

// State 0 gives every entry except those tagged 122; any other state gives only those. With State
// 1 the delete entry compares false with true and is dropped, while the undo entry compares false
// with false and stays. The filter runs at each call, so a new state needs no BuildActions.
ActionList TProjectNodeClass::GetActions() {
    ActionList out;
    for (const TMyAction& a : Actions)
        if ((Meta.State == 0) == (a.Tag != 122)) out.push_back(a);
    return out;
}

// Starts from a fresh Meta, so a missing key gives its default and nothing survives from an
// earlier load. An IniError ends the reading quietly and the fields read so far stay.
void TProjectNodeClass::LoadData() {
    SetCaption(ProjectName);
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
        const bool recorded = !Meta.BaseTableFolder.empty() || !Meta.BaseTableName.empty();
        // A recorded base table counts only while its file exists: folder D and name P need
        // D/P.db. Otherwise both fields are emptied in memory, and in the ini too if the project
        // is writable.
        if (recorded && !nodes::isFile(Meta.BaseTableFolder + "/" + Meta.BaseTableName + ".db")) {
            Meta.BaseTableFolder.clear();
            Meta.BaseTableName.clear();
            if (Writable()) {
                ini.WriteString("Dane podstawowe", "Baza podstawowego", "");
                ini.WriteString("Dane podstawowe", "Nazwa podstawowego", "");
            }
        }
    } catch (const kavro::IniError&) {
    }
    if (Node) ShowRow();
}

void TProjectNodeClass::ShowRow() {
    UpdateImage();
    Node->Text = Caption;
    // The empty child lets a project be expanded before its folder has been read; ExpandChildren
    // deletes it again. Projects in a state other than 0 get none.
    if (Node->Count() == 0 && Meta.State == 0) Node->AddChild();
}

// Writes all of Meta except State, so Meta must be loaded first or defaults would replace the
// stored values. A new field needs a line both here and in LoadData. Dates go out as day numbers,
// which ParseStoredDate accepts besides date-time text.
void TProjectNodeClass::SaveMetadata() {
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

// The file is written before Meta and the picture change, so a write that throws leaves the node
// in its old state.
void TProjectNodeClass::SetState(std::int32_t state) {
    TIniFile(ProjectIniPath(Folder())).WriteInteger("main", "state", state);
    Meta.State = state;
    UpdateImage();
}

void TProjectNodeClass::SetModified(TDateTime t) {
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
    // Only the open project's choice goes into the shared options; another project's waits in Meta
    // until MakeCurrent copies it.
    if (IsCurrent()) {
        Tree.Context.Options->WorkTableName = table;
        if (Tree.Context.Shell.RebindComputationWindows) Tree.Context.Shell.RebindComputationWindows();
    }
}

void TProjectNodeClass::ReloadTableRows() {
    for (TreeRow* r = Node; r; r = r->NextInTree())
        if (auto* t = nodes::tableOf(r)) t->LoadData();
}

std::vector<std::string> TProjectNodeClass::LoadDescription() const { return ReadLines(Folder() + "/opis.txt"); }

void TProjectNodeClass::SaveDescription(const std::vector<std::string>& lines) {
    if (!Writable()) return;
    WriteLines(kavro::fs::resolveNoCase(Folder(), "opis.txt"), lines);
}

std::string TProjectNodeClass::GetDescriptionText() const {
    std::string text;
    const auto lines = LoadDescription();
    for (std::size_t i = 0; i < lines.size(); ++i) text += (i ? "\r\n" : "") + lines[i];
    return text;
}

bool TProjectNodeClass::CanDrop() { return nodes::folderOf(Tree.Model.Focused()) != nullptr; }

// A project remembers its folder by name in its own ini, not by a record id. The write comes
// first, so the row stays put if it throws.
void TProjectNodeClass::DropOn(TreeRow* target) {
    auto* t = nodes::folderOf(target);
    if (!t || !Node) return;
    nodes::guarded([&] {
        TIniFile(ProjectIniPath(Folder())).WriteString("main", "folder", t->FolderName);
        Node->MoveTo(target, 0);
    });
}

void TProjectNodeClass::AddNewProject() {
    if (auto* parent = nodes::folderOf(Node ? Node->Parent() : nullptr)) parent->AddNewProject();
}

void TProjectNodeClass::LoadProjectCopy() { Tree.Root()->LoadProjectCopy(); }

bool TProjectNodeClass::IsCurrent() const { return Tree.IsCurrentProject(ProjectName); }

// Lists the branch once and tells whether this call did so. Code that deletes the children must
// also clear Expanded, or the next call would return early and leave the branch bare.
bool TProjectNodeClass::ExpandChildren() {
    if (Expanded) return false;
    Node->DeleteChildren();
    if (Meta.State == 0) ListTables();
    Expanded = true;
    return true;
}

void TProjectNodeClass::ListTables() {
    std::error_code ec;
    // Directory order is unspecified, hence the sorted insertion. A folder that cannot be opened
    // sets ec, which ends the loop without an exception.
    for (std::filesystem::directory_iterator it(Folder(), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() <= 3 || Upper(name.substr(name.size() - 3)) != ".DB") continue;
        if (it->is_directory(ec)) continue;
        AddTableRow(Node, name, true);
    }
    // A folder that cannot be read abandons the branch; the tables stay.
    nodes::guarded([&] { AddComputationsBranch(Node, Tree.Context.Shell, Folder()); });
    TRootRepertoriumNodeClass::Create(Tree, Node->AddChild());
}

// Searched by node type, since the position depends on how many tables there are. Null until the
// branch has been expanded, because ListTables creates this row.
TreeRow* TProjectNodeClass::RepositoryRow() const {
    for (int i = 0; Node && i < Node->Count(); ++i)
        if (dynamic_cast<TRootRepertoriumNodeClass*>(Node->Child(i)->Node())) return Node->Child(i);
    return nullptr;
}

void TProjectNodeClass::AddToRepository() {
    nodes::guarded([&] {
        TRepozytorium* repo = Tree.Root() ? Tree.Root()->Repository.get() : nullptr;
        if (!repo) return;
        const bool current = IsCurrent();
        // An open project is closed before it goes to the repository and opened again afterwards;
        // a refused close ends the command with nothing added.
        if (current && !CloseCurrentProject()) return;
        repo->AddProject(ProjectName);
        if (TreeRow* head = RepositoryRow()) {
            auto* h = static_cast<TRootRepertoriumNodeClass*>(head->Node());
            h->Loaded = false;
            h->LoadVersions();
        }
        if (current) MakeCurrent();
        Tree.Changed();
    });
}

// fileName carries the extension, so ".db" is added to each row's text before the upper-cased
// names are compared. With tables A and C, "B.db" passes "A.DB", stops at "C.DB" and takes index
// 1. If no table is greater, it goes before the first row that is not a table, or to the end.
TreeRow* TProjectNodeClass::AddTableRow(TreeRow* parent, const std::string& fileName, bool sorted) {
    int index = parent->Count();
    if (sorted) {
        const std::string upper = Upper(fileName);
        for (int i = 0; i < parent->Count(); ++i) {
            TreeRow* c = parent->Child(i);
            // Tables come before the project's other rows.
            if (!nodes::tableOf(c) || Upper(c->Text + ".db") > upper) {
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
    n->LoadData();
    n->BuildActions();
    row->AddChild();
    return row;
}

// Opens this project in place of the current one, and returns true also when it was open already.
// The old project is closed before the new one is tried, so a failed opening leaves none open.
bool TProjectNodeClass::MakeCurrent() {
    if (IsCurrent()) return true;
    if (!CloseCurrentProject()) return false;
    try {
        MigrateIdtTable(ProjectName);
        *Tree.Context.ProjectTables =
            std::make_unique<Tlisttabele>(Folder(), Tree.Context.Options, Tree.Context.CharacterCodes,
                                          Tree.Context.Codes);
    } catch (const std::exception& e) {
        Tree.Context.ProjectTables->reset();
        kavro::ui::showError("Nie można otworzyć projektu " + ProjectName + ".\n" + e.what());
        return false;
    }
    const bool writable = Writable();
    if (writable) {
        try {
            // A date that cannot be written does not keep the project from opening.
            SetModified(Now());
        } catch (const kavro::IniError&) {
        }
    }
    // The options are filled before ProjectChanged runs, so a handler that reads them sees the new
    // project. ProjectFolder takes the project's name, not its path.
    Topcja& o = *Tree.Context.Options;
    o.BaseTableName = Meta.BaseTableName;
    o.BaseTableFolder = Meta.BaseTableFolder;
    o.WorkTableName = Meta.WorkTableName;
    o.ProjectFolder = ProjectName;
    if (Tree.Context.Shell.ProjectChanged) Tree.Context.Shell.ProjectChanged(ProjectName);
    if (!writable) kavro::ui::showInformation("Projekt " + ProjectName + " jest otwarty tylko do odczytu.");
    Tree.Changed();
    return true;
}

// Closes whichever project is open, not necessarily this node's: MakeCurrent calls it on the node
// about to be opened. A false from CloseAllWindows stops it before the table list and options are
// touched; with no handler set, the close goes on.
bool TProjectNodeClass::CloseCurrentProject() {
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
    nodes::guarded([&] {
        if (!RequireWritable() || !Tree.Context.Dialogs) return;
        auto choice = Tree.Context.Dialogs->NewTable(Folder());
        if (!choice) return;
        const std::string name = TrimSpaces(choice->Name);
        if (name.empty()) return;
        const std::string folder = Folder();
        // Tested before CheckTypedName, which leaves a name equal to an existing one to its
        // caller.
        if (kavro::db::tableExists(folder + "/" + name + ".db")) {
            kavro::ui::showError("Tabela już istnieje");
            return;
        }
        if (auto why = CheckTypedName(name, nodes::tableStems(folder))) {
            kavro::ui::showError(*why);
            return;
        }
        if (!CreatePointTable(folder, name)) return;  // the store has said why
        const std::string map = folder + "/" + name + ".map";
        if (!nodes::isDir(map) && !QDir().mkdir(nodes::q(map))) {
            nodes::inform("Blad tworzenia katalogu");
            return;
        }
        try {
            CreateMapTables(folder, name);
        } catch (const std::exception&) {
            nodes::inform("Blad tworzenia tabel");
            return;
        }
        // The template is optional: with an empty path or a missing file the table stays as
        // created. A temporary list is used here instead of the one in Tree.Context.
        if (!choice->Template.empty() && nodes::isFile(choice->Template)) {
            Tlisttabele list(folder, Tree.Context.Options, Tree.Context.CharacterCodes, Tree.Context.Codes);
            if (std::shared_ptr<Ttabele> t = list.AcquireTable(name)) {
                kavro::store::LoadLayerSetFile(*t, choice->Template);
                list.ReleaseTable(t.get());
            }
        }
        // 500 stands both when the key is missing and when the settings file cannot be read.
        std::string scale = "500";
        try {
            scale = TIniFile(Tree.Context.InitIni).ReadString("Mapa", "skala", "500");
        } catch (const kavro::IniError&) {
        }
        {
            TBigIniFile p(ProjectIniPath(folder));
            p.WriteString("Dane mapy", name, scale);
            p.WriteString("Data", name, kavro::ini::formatFloat(Now()));
            p.UpdateFile();
            p.Modified = false;
        }
        TreeRow* row = nullptr;
        // A listed branch needs just the new row. One not yet listed is expanded instead, which
        // reads the folder with the new table already in it; inserting a row as well would show
        // the table twice.
        if (Expanded) {
            row = AddTableRow(Node, name + ".db", true);
        } else {
            Tree.Model.Expand(Node);
            row = Tree.FindTableRow(ProjectName, name);
        }
        if (auto* t = nodes::tableOf(row)) {
            t->Meta.User = Tree.Context.User;
            t->Meta.Created = Now();
            t->SaveMetadata();
            Tree.FocusRow(row);
        }
        Tree.Changed();
    });
}

void TProjectNodeClass::SaveProjectCopy() {
    nodes::guarded([&] {
        if (!Tree.Context.Dialogs) return;
        auto file = Tree.Context.Dialogs->SaveFile("Zapisz kopię projektu",
                                                   "Projekt Kavro (*.tvp);;Projekt Kavro zip (*.zip)", ProjectName,
                                                   "tvp");
        if (!file) return;
        std::string archive = *file;
        // Only a name without an extension gets one: "kopia" becomes "kopia.tvp", "kopia.zip"
        // stays. This precedes the existence test so that the question concerns the final file
        // name.
        if (std::filesystem::path(archive).extension().empty()) archive += ".tvp";
        if (QFileInfo::exists(nodes::q(archive)) &&
            !kavro::ui::askYesNo("Plik wyjściowy już istnieje. Czy chcesz kontunuować ?"))
            return;
        const bool current = IsCurrent();
        if (current && !nodes::releaseCurrentProject(Tree)) return;
        Node->DeleteChildren();
        Expanded = false;
        bool ok = false;
        // The error is caught here so that the steps below run either way: the table list is
        // reopened and the row gets its empty child back.
        try {
            nodes::ArchiveWork work(Tree);
            ZipFolder(Folder(), archive, work.progress());
            ok = true;
        } catch (const std::exception& e) {
            kavro::ui::showError(e.what());
        }
        if (current) nodes::reopenTableList(Tree);
        if (ok) {
            // Set after packing, so the ini inside the archive still has the earlier date. A
            // read-only project keeps its old date, yet the copy counts as saved.
            if (Writable()) nodes::guarded([&] { SetArchived(Now()); });
            kavro::ui::showInformation("Kopia zapasowa zapisana !");
        }
        ShowRow();
        Tree.Model.Collapse(Node, true);
        Tree.Changed();
    });
}

// Lists table names without extension, sorted by character code, so capitals come before small
// letters; a folder without a project ini gives none. For example "a.db", "B.DB" and "idt.db" give
// B, then a, since IDT is left out in any letter case.
std::vector<std::string> BaseTableCandidates(const std::string& folder) {
    std::vector<std::string> out;
    if (!nodes::hasProjectIni(folder)) return out;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() <= 3 || Upper(name.substr(name.size() - 3)) != ".DB" || !it->is_regular_file(ec)) continue;
        const std::string stem = name.substr(0, name.size() - 3);
        if (Upper(stem) != "IDT") out.push_back(stem);
    }
    std::sort(out.begin(), out.end());
    return out;
}

void TProjectNodeClass::ChooseBaseTable() {
    nodes::guarded([&] {
        if (!RequireWritable() || !Tree.Context.Dialogs) return;
        auto choice = Tree.Context.Dialogs->ChooseBaseTable(Tree.Context.ProjectsDir);
        if (!choice || choice->second.empty()) return;
        // The dialog returns the folder first and the table second. Both are stored, because
        // LoadData needs the folder to find the file.
        Meta.BaseTableName = choice->second;
        Meta.BaseTableFolder = choice->first;
        SaveMetadata();
        if (IsCurrent()) {
            Tree.Context.Options->BaseTableName = Meta.BaseTableName;
            Tree.Context.Options->BaseTableFolder = Meta.BaseTableFolder;
            if (Tree.Context.Shell.RebindComputationWindows) Tree.Context.Shell.RebindComputationWindows();
        }
        Tree.Changed();
    });
}

void TProjectNodeClass::ClearBaseTable() {
    nodes::guarded([&] {
        if (!RequireWritable()) return;
        if (!kavro::ui::askYesNo("Czy napewno chcesz usunąć zbiór podstawowy z tego projektu?")) return;
        // Only the reference is dropped; the table's own files are not touched.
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

// Deletion here is only a mark: state 1 goes into the ini and the project's files stay, which is
// what lets Undelete bring it back. The row is left without even the empty child, so there is
// nothing to expand.
void TProjectNodeClass::MarkDeleted() {
    nodes::guarded([&] {
        if (!RequireWritable()) return;
        if (IsCurrent() && !CloseCurrentProject()) return;
        SetState(1);
        Node->DeleteChildren();
        Expanded = false;
        Tree.Changed();
    });
}

// SetState must precede LoadData, which reads the state back from the ini. ShowRow then sees state
// 0 and gives the bare row its empty child, and with Expanded cleared the next expansion lists the
// folder anew.
void TProjectNodeClass::Undelete() {
    nodes::guarded([&] {
        SetState(0);
        Expanded = false;
        LoadData();
        Tree.Changed();
    });
}

}  // namespace kavro::project
