/*
 * Stores project versions as zip archives in a repository folder, restores them, and shows them as
 * rows under a project in the tree. TRepozytorium does the file work and tells the user what went
 * wrong; the node classes find the owning project and the repository through the tree and pass the
 * names on. Versions are read from disk when the branch head is first expanded, one row for each
 * archive. A restore unpacks beside the target folder before the old folder is touched. The row
 * handlers close an open target project first and reopen it afterwards.
 */
#include "project/tree/repository.h"

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <algorithm>
#include <exception>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <system_error>

#include "platform/fs/fs.h"
#include "platform/ini/inifile.h"
#include "platform/ini/initext.h"
#include "platform/ui/ui.h"
#include "project/tree/nodesupport.h"
#include "project/tree/projectfiles.h"
#include "project/tree/projectnode.h"
#include "project/tree/projecttree.h"
#include "project/tree/rootprojectfoldernode.h"

namespace kavro::project {

namespace {

namespace stdfs = std::filesystem;

constexpr const char* kNoRepository = "Brak ustawionej scieżki repozytorium";
constexpr const char* kRestoreQuestion =
    "Istniejący projekt zostanie usunięty. Czy napewno chcesz przywrócić tę wersję projektu?";

// Links and ".." are resolved as far as the path exists, so two spellings of one folder compare
// equal. When that fails, the path is only tidied as text.
stdfs::path canonical(const std::string& p) {
    std::error_code ec;
    stdfs::path c = stdfs::weakly_canonical(p, ec);
    return ec ? stdfs::path(p).lexically_normal() : c;
}

// `inner` is `outer` or lies below it.
bool within(const stdfs::path& inner, const stdfs::path& outer) {
    // From "/p/a" the path "/p/a/repo" is "repo" and "/p/a" itself is ".", so both count as
    // within; "/p/b" gives "../b" and does not. Paths that cannot be related give an empty result,
    // which is tested first because begin() of it must not be read.
    const stdfs::path rel = inner.lexically_relative(outer);
    return !rel.empty() && *rel.begin() != "..";
}

// With an empty `project` only the projects folder itself is refused: for projects "/p", the
// repository "/p" is refused and "/p/a/repo" passes. With project "a" the second one is refused as
// well. An empty repository path is no reason to refuse.
std::optional<std::string> refusal(const std::string& repo, const std::string& projects, const std::string& project) {
    if (repo.empty()) return std::nullopt;
    const stdfs::path r = canonical(repo);
    if (r == canonical(projects) || (!project.empty() && within(r, canonical(projects + "/" + project))))
        return "Repozytorium nie może leżeć w folderze projektu " + (project.empty() ? projects : project) + ": " +
               repo;
    return std::nullopt;
}

// The name must be longer than the suffix, so "a.zip" and "a.ZIP" pass but a file called just
// ".zip" does not; it would give an empty version name.
bool hasZipSuffix(const std::string& name) { return name.size() > 4 && Upper(name.substr(name.size() - 4)) == ".ZIP"; }

}  // namespace

// Text that cannot be parsed gives 0, which ShowVersionInfo shows as an empty date. "45000,5"
// becomes 45000.5.
double ParseVersionDate(const std::string& text) {
    std::string t = TrimSpaces(text);
    std::replace(t.begin(), t.end(), ',', '.');
    double v = 0;
    return kavro::ini::parseFloat(t, v) ? v : 0;
}

// Tested on disk at each call, so a folder that disappears while the program runs counts as no
// repository from then on.
bool TRepozytorium::exists() const { return !RepositoryDir.empty() && nodes::isDir(RepositoryDir); }

std::string TRepozytorium::versionPath(const std::string& project, const std::string& version,
                                       const char* ext) const {
    return kavro::fs::resolveNoCase(RepositoryDir + "/" + project, version + ext);
}

std::optional<std::string> TRepozytorium::RefuseInsideProject(const std::string& project) const {
    return refusal(RepositoryDir, ProjectsFolder, project);
}

// Changes RepositoryDir only after all checks have passed. Saving the choice and updating the
// status text is left to the caller, as ChangeRepositoryPath does.
bool TRepozytorium::ChooseRepositoryDir() {
    if (!Owner.Context.Dialogs) return false;
    auto choice = Owner.Context.Dialogs->ChooseFolder("Wybór katalogu repozytorium", RepositoryDir);
    if (!choice) return false;
    std::string dir = *choice;
    // One trailing slash is dropped to keep the form that path joining here expects; the root "/"
    // stays, since it would become empty.
    if (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    std::optional<std::string> why = refusal(dir, ProjectsFolder, "");
    // The general check covers only the projects folder itself, so it is repeated for each project
    // folder in it. The first reason found ends the search.
    for (const std::string& name : FolderEntries(ProjectsFolder)) {
        if (why) break;
        if (nodes::isDir(ProjectsFolder + "/" + name)) why = refusal(dir, ProjectsFolder, name);
    }
    if (why) {
        kavro::ui::showError(*why);
        return false;
    }
    RepositoryDir = dir;
    return true;
}

void TRepozytorium::ListRepositoryProjects(std::vector<std::string>& list) const {
    if (!exists()) {
        kavro::ui::showError(kNoRepository);
        return;
    }
    std::vector<std::string> names;
    std::error_code ec;
    // The error_code forms do not throw: a folder that cannot be opened gives an empty list, and a
    // read error ends the walk with the names found so far.
    for (stdfs::directory_iterator it(RepositoryDir, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_directory(ec)) names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    // Appended behind whatever the caller's list already holds; only the new names are sorted
    // among themselves.
    list.insert(list.end(), names.begin(), names.end());
}

// An empty string means that there is no repository, while a folder that cannot be made throws.
// Callers need to handle both.
std::string TRepozytorium::GetProjectDir(const std::string& project) const {
    if (!exists()) return {};
    const std::string dir = RepositoryDir + "/" + project;
    if (!nodes::isDir(dir) && !QDir().mkpath(nodes::q(dir)))
        throw std::runtime_error("Nie można utworzyć folderu " + dir);
    return dir;
}

void TRepozytorium::ListVersions(const std::string& project, std::vector<std::string>& list) const {
    // Silent, unlike ListRepositoryProjects: this runs when a tree branch is expanded, where a
    // missing repository simply means no rows. A project without a folder there also gives none.
    if (!exists()) return;
    std::vector<std::string> paths;
    std::error_code ec;
    for (stdfs::directory_iterator it(RepositoryDir + "/" + project, ec), end; !ec && it != end; it.increment(ec))
        if (hasZipSuffix(it->path().filename().string()) && it->is_regular_file(ec))
            paths.push_back(it->path().string());
    std::sort(paths.begin(), paths.end());
    list.insert(list.end(), paths.begin(), paths.end());
}

void TRepozytorium::WriteVersion(const std::string& project, const std::string& name,
                                 const ArchiveProgress& progress) {
    const std::string dir = GetProjectDir(project);
    if (dir.empty()) throw ArchiveError(kNoRepository);
    // The archive comes first. If zipping throws, the .ini is not touched, so its user and date
    // are not changed for an archive that was not written.
    ZipFolder(ProjectsFolder + "/" + project, dir + "/" + name + ".zip", progress);
    TIniFile ini(kavro::fs::resolveNoCase(dir, name + ".ini"));
    ini.WriteString("main", "user", UserName);
    // The date is stored as a number in text form; ParseVersionDate reads it back.
    ini.WriteString("main", "data", kavro::ini::formatFloat(Now()));
}

void TRepozytorium::AddProject(const std::string& project) {
    if (!exists()) {
        kavro::ui::showError(kNoRepository);
        return;
    }
    // Checked again although the folder chooser does so too, because RepositoryDir can also come
    // from the saved settings. Otherwise the zip could be written into the very folder that is
    // being archived.
    if (auto why = RefuseInsideProject(project)) {
        kavro::ui::showError(*why);
        return;
    }
    auto typed = kavro::ui::current().inputText("Dodawanie projektu do repozytorium", "Podaj nazwę", "");
    if (!typed) return;
    const std::string name = TrimSpaces(*typed);
    if (name.empty()) return;
    std::vector<std::string> versions;
    // The suffix is cut off so that the typed name is checked against version names of the same
    // form: "v1.zip" is passed as "v1".
    for (const std::string& f : FolderEntries(RepositoryDir + "/" + project))
        if (hasZipSuffix(f)) versions.push_back(f.substr(0, f.size() - 4));
    if (auto why = CheckTypedName(name, versions)) {
        kavro::ui::showError(*why);
        return;
    }
    if (nodes::isFile(versionPath(project, name, ".zip")) &&
        !kavro::ui::askYesNo("Projekt pod nazwą " + name +
                             " istnieje już w repozytorium. Czy napewno chesz go zastąpić?"))
        return;
    // The flag carries the outcome out of the try block, so that the closing message appears after
    // ArchiveWork has been destroyed.
    bool added = false;
    try {
        nodes::ArchiveWork work(Owner);
        WriteVersion(project, name, work.progress());
        added = true;
    } catch (const std::exception& e) {
        kavro::ui::showError(e.what());
    }
    if (added) kavro::ui::showInformation("Projekt " + project + " został dodany jako " + name + " do repozytorium");
    else kavro::ui::showInformation("Projekt " + project + " nie został dodany do repozytorium");
}

// Works in three steps: unpack into a new folder, move the old folder to the trash, rename the new
// one into its place. The caller must have closed the target project if it is open, since its
// folder is moved away here.
bool TRepozytorium::RestoreVersion(const std::string& project, const std::string& version,
                                   const std::string& target) {
    if (!exists()) {
        kavro::ui::showError(kNoRepository);
        return false;
    }
    const std::string zip = versionPath(project, version, ".zip");
    if (!nodes::isFile(zip)) return false;
    if (auto why = RefuseInsideProject(target)) {
        kavro::ui::showError(*why);
        return false;
    }
    const std::string folder = ProjectsFolder + "/" + target;
    std::string fresh;
    try {
        // Checked whole (entry names included) before anything is written.
        ArchiveReader reader = ArchiveReader::Open(zip);
        // The loop is left only when mkdir has succeeded, so the folder is new and belongs to this
        // call. For target "A" the names tried are ".A.przywracanie", then ".A.przywracanie1" and
        // so on. It lies beside the target, which lets the final step be a plain rename.
        for (int i = 0;; ++i) {
            fresh = ProjectsFolder + "/." + target + ".przywracanie" + (i ? std::to_string(i) : "");
            if (!QFileInfo::exists(nodes::q(fresh)) && QDir().mkdir(nodes::q(fresh))) break;
            if (i > 100) throw ArchiveError("Nie można utworzyć folderu " + fresh);
        }
        nodes::ArchiveWork work(Owner);
        reader.ExtractTo(fresh, {}, work.progress());
    } catch (const std::exception& e) {
        std::error_code ec;
        if (!fresh.empty()) stdfs::remove_all(fresh, ec);
        kavro::ui::showError(e.what());
        return false;
    }
    // Reached only with the archive fully unpacked. If the old folder cannot go to the trash it
    // stays in use, and the unpacked one is deleted instead.
    if (QFileInfo::exists(nodes::q(folder)) && !MoveToTrash(folder)) {
        std::error_code ec;
        stdfs::remove_all(fresh, ec);
        kavro::ui::showError("Projekt " + target + " nie został przywrócony: jego folder pozostał na miejscu.");
        return false;
    }
    std::error_code ec;
    stdfs::rename(fresh, folder, ec);
    // The unpacked folder is kept here, and the message names it: an old project folder has
    // already been moved away, so this is the copy left to work with.
    if (ec) {
        kavro::ui::showError("Nie można przenieść " + fresh + " do " + folder + ": " + ec.message());
        return false;
    }
    kavro::ui::showInformation("Projekt pobrany z repozytorium");
    return true;
}

bool TRepozytorium::DeleteVersion(const std::string& project, const std::string& version) const {
    if (!exists()) return false;
    const std::string zip = versionPath(project, version, ".zip");
    if (!nodes::isFile(zip)) return false;
    std::error_code ec;
    // remove() also returns false, without an error, when the file vanished after the test above.
    return stdfs::remove(zip, ec) && !ec;
}

std::optional<std::vector<std::string>> TRepozytorium::LoadComments(const std::string& project,
                                                                    const std::string& version) const {
    if (!exists()) {
        kavro::ui::showError(kNoRepository);
        return std::nullopt;
    }
    return ReadLines(versionPath(project, version, ".txt"));
}

void TRepozytorium::SaveComments(const std::string& project, const std::string& version,
                                 const std::vector<std::string>& lines) const {
    if (!exists()) {
        kavro::ui::showError(kNoRepository);
        return;
    }
    WriteLines(versionPath(project, version, ".txt"), lines);
}

std::optional<std::vector<InspectorRow>> TRepozytorium::ShowVersionInfo(const std::string& project,
                                                                        const std::string& version) const {
    if (!exists()) {
        kavro::ui::showError(kNoRepository);
        return std::nullopt;
    }
    std::string user;
    double data = 0;
    try {
        TIniFile ini(versionPath(project, version, ".ini"));
        user = ini.ReadString("main", "user", "");
        // An .ini that cannot be read is not reported. The rows still appear, with whatever was
        // read before the error and blanks for the rest.
        data = ParseVersionDate(ini.ReadString("main", "data", ""));
    } catch (const kavro::IniError&) {
    }
    return std::vector<InspectorRow>{{"Przeniósł ", user, false},
                                     {"Data ", data > 0 ? FormatDateTime(data) : std::string(), false}};
}

// ---- branch head ------------------------------------------------------------------

void TRootRepertoriumNodeClass::UpdateImage() {
    ImageIndex = 101;
    TNodeClass::UpdateImage();
}

// The raw pointer is taken before the row receives ownership of the node. LoadData must run before
// the row's text is copied from Caption, and the empty child added last is what LoadVersions later
// replaces.
TRootRepertoriumNodeClass* TRootRepertoriumNodeClass::Create(ProjectTree& tree, TreeRow* row) {
    auto node = std::make_unique<TRootRepertoriumNodeClass>(tree);
    TRootRepertoriumNodeClass* n = node.get();
    row->SetNode(std::move(node));
    n->BuildActions();
    n->SetLevel(0);
    n->UpdateImage();
    n->LoadData();
    row->Text = n->Caption;
    row->AddChild();
    return n;
}

TProjectNodeClass* TRootRepertoriumNodeClass::Project() const {
    return nodes::projectOf(Node ? Node->Parent() : nullptr);
}

// Returns true only for the call that really loads. A branch built anew gets a new node with
// Loaded false and reads the disk again.
bool TRootRepertoriumNodeClass::ExpandChildren() {
    if (Loaded) return false;
    LoadVersions();
    return true;
}

void TRootRepertoriumNodeClass::LoadVersions() {
    if (Loaded || !Node) return;
    // Removes the empty child that stood in for the versions, so that the rows added below are the
    // only ones.
    Node->DeleteChildren();
    TProjectNodeClass* p = Project();
    if (p && Tree.Root() && Tree.Root()->Repository) {
        std::vector<std::string> paths;
        Tree.Root()->Repository->ListVersions(p->ProjectName, paths);
        for (const std::string& path : paths) TRepertoriumNodeClass::Create(Tree, path, Node->AddChild());
    }
    // Set even when no project or repository was found; this node then stays empty on later
    // expansions.
    Loaded = true;
    Node->Expanded = true;
}

// ---- version ----------------------------------------------------------------------

void TRepertoriumNodeClass::UpdateImage() {
    ImageIndex = 164;
    // Calls TNodeClass directly and passes over the parent class, whose version would set the
    // image back to 101.
    TNodeClass::UpdateImage();
}

void TRepertoriumNodeClass::BuildActions() {
    Actions.clear();
    Actions.push_back(nodes::action("Przywróć tę wersje projektu", 240, [this] { Restore(); }));
    Actions.push_back(
        nodes::action("Przywróć tę wersje projektu jako inny projekt", 240, [this] { RestoreAsProject(); }));
    Actions.push_back(Separator());
    Actions.push_back(nodes::action("Usuń projekt z repozytorium", 236, [this] { Delete(); }));
}

// A project whose State is 1 offers no actions on its versions. If no owning project is found, the
// menu is still given.
ActionList TRepertoriumNodeClass::GetActions() {
    const TProjectNodeClass* p = Owning();
    if (p && p->Meta.State == 1) return {};
    return Actions;
}

TRepertoriumNodeClass* TRepertoriumNodeClass::Create(ProjectTree& tree, const std::string& path, TreeRow* row) {
    auto node = std::make_unique<TRepertoriumNodeClass>(tree);
    TRepertoriumNodeClass* n = node.get();
    n->BuildActions();
    const stdfs::path p(path);
    const std::string file = p.filename().string();
    // The suffix is cut by length, whatever its case: "wersja 2.ZIP" becomes "wersja 2". The name
    // has to be set before LoadData, which makes the caption from it.
    n->VersionName = file.size() > 4 ? file.substr(0, file.size() - 4) : file;
    n->VersionFolder = p.parent_path().string() + "/";
    row->SetNode(std::move(node));
    n->SetLevel(1);
    n->LoadData();
    n->UpdateImage();
    row->Text = n->Caption;
    return n;
}

bool TRepertoriumNodeClass::NamedLikeCurrent() const { return Tree.IsCurrentProject(VersionName); }

// Climbs from the version row to the branch head and on to the project row; a missing step gives
// null, which callers must test.
TProjectNodeClass* TRepertoriumNodeClass::Owning() const {
    TreeRow* head = Node ? Node->Parent() : nullptr;
    return nodes::projectOf(head ? head->Parent() : nullptr);
}

TRepozytorium* TRepertoriumNodeClass::Repository() const {
    return Tree.Root() ? Tree.Root()->Repository.get() : nullptr;
}

// Gives nullopt without a message when the row has no project or the tree no repository; the
// message about a missing repository folder comes from TRepozytorium.
std::optional<std::vector<std::string>> TRepertoriumNodeClass::LoadComments() const {
    TProjectNodeClass* p = Owning();
    TRepozytorium* r = Repository();
    if (!p || !r) return std::nullopt;
    return r->LoadComments(p->ProjectName, VersionName);
}

void TRepertoriumNodeClass::SaveComments(const std::vector<std::string>& lines) const {
    TProjectNodeClass* p = Owning();
    TRepozytorium* r = Repository();
    if (p && r) r->SaveComments(p->ProjectName, VersionName, lines);
}

std::optional<std::vector<InspectorRow>> TRepertoriumNodeClass::ShowInfo() const {
    TProjectNodeClass* p = Owning();
    TRepozytorium* r = Repository();
    if (!p || !r) return std::nullopt;
    return r->ShowVersionInfo(p->ProjectName, VersionName);
}

namespace {

// The project's row as a new one shows it: collapsed, its branches built
// again on the next expansion. Deletes the rows below it.
void resetProjectRow(TProjectNodeClass& p) {
    if (!p.Node) return;
    p.Node->DeleteChildren();
    // The node and its row each have an Expanded flag, and both are cleared so that the next
    // expansion starts afresh.
    p.Expanded = false;
    p.LoadData();
    p.Node->Expanded = false;
}

}  // namespace

// The handlers below end with the version's row deleted (a restored
// project's rows are built again): after that only locals are used.

void TRepertoriumNodeClass::Restore() {
    ProjectTree& tree = Tree;
    TProjectNodeClass* p = Owning();
    TRepozytorium* repo = Repository();
    const std::string version = VersionName;
    if (!p || !repo) return;
    nodes::guarded([&] {
        if (!kavro::ui::askYesNo(kRestoreQuestion)) return;
        // Remembered before closing, because closing the project changes the answer. If the
        // project refuses to close, nothing is restored.
        const bool wasCurrent = p->IsCurrent();
        if (wasCurrent && !p->CloseCurrentProject()) return;
        const bool restored = repo->RestoreVersion(p->ProjectName, version, p->ProjectName);
        if (restored) {
            resetProjectRow(*p);
            tree.FocusRow(p->Node);
        }
        // Runs after a failed restore too, so a project that was open before the attempt is opened
        // again either way.
        if (wasCurrent) p->MakeCurrent();
        tree.Changed();
    });
}

void TRepertoriumNodeClass::RestoreAsProject() {
    ProjectTree& tree = Tree;
    TProjectNodeClass* owner = Owning();
    TRepozytorium* repo = Repository();
    const std::string version = VersionName;
    if (!owner || !repo) return;
    // Copied because the typed name may be that of the owning project, whose rows below are then
    // deleted together with this node.
    const std::string ownerName = owner->ProjectName;
    nodes::guarded([&] {
        auto typed = kavro::ui::current().inputText("Przywracanie wersji", "Podaj nazwę projektu", "");
        if (!typed) return;
        const std::string name = TrimSpaces(*typed);
        if (name.empty()) return;
        if (auto why = CheckTypedName(name, FolderEntries(tree.Context.ProjectsDir))) {
            kavro::ui::showError(*why);
            return;
        }
        // Judged by the folder on disk, not by the tree: a folder may exist without a row, for
        // example when it has no project .ini.
        const bool isNew = !QFileInfo::exists(nodes::q(tree.ProjectFolder(name)));
        if (!isNew && !kavro::ui::askYesNo(kRestoreQuestion)) return;
        // The target is closed whenever it is the open project.
        TProjectNodeClass* target = nodes::projectOf(tree.FindProjectRow(name));
        const bool reopen = !isNew && tree.IsCurrentProject(name);
        // Without a row there is no project node to close through, so the open project is released
        // through the tree. A refusal stops here, before anything changes.
        if (reopen && !(target ? target->CloseCurrentProject() : nodes::releaseCurrentProject(tree))) return;
        const bool restored = repo->RestoreVersion(ownerName, version, name);
        if (!restored) {
            // Nothing was restored, so what was closed above is opened again by the matching way.
            if (reopen && target) target->MakeCurrent();
            else if (reopen) nodes::reopenTableList(tree);
            tree.Changed();
            return;
        }
        TreeRow* row = nullptr;
        if (isNew || !target) {
            // The row is added with isNew false although the project may be new here: true would
            // overwrite the user and date that came with the archive.
            row = tree.Root()->AddProjectRow(tree.RootRow, name, false, true);
            target = nodes::projectOf(row);
        } else {
            resetProjectRow(*target);
            row = target->Node;
        }
        if (reopen && target) target->MakeCurrent();
        tree.FocusRow(row);
        tree.Changed();
    });
}

void TRepertoriumNodeClass::Delete() {
    ProjectTree& tree = Tree;
    TProjectNodeClass* p = Owning();
    TRepozytorium* repo = Repository();
    if (!p || !repo) return;
    nodes::guarded([&] {
        if (!kavro::ui::askYesNo("Czy napewno chcesz usunąć projekt z repozytorium?")) return;
        if (!repo->DeleteVersion(p->ProjectName, VersionName)) return;
        TreeRow* row = Node;
        // The focus moves to the branch head while this row still exists. Deleting the row
        // destroys this node, so only the local `tree` is used afterwards.
        tree.FocusRow(row->Parent());
        row->Delete();
        tree.Changed();
    });
}

}  // namespace kavro::project
