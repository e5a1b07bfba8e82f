/*
 * Passes the main window's commands on to the node behind the focused row and does nothing when
 * that row is of an unsuitable kind. It also builds the root of the tree, finds rows by name and
 * runs the project search. The rows own their nodes, and the nodes refer back to this object, so
 * the rows must go first. The search keeps its place in SearchRow between steps, which CreateRoot
 * and Search set back to the root.
 */
#include "project/tree/projecttree.h"

#include <unistd.h>

#include <QString>

#include "platform/ui/ui.h"
#include "project/tree/computenodes.h"
#include "project/tree/nodesupport.h"
#include "project/tree/projectfoldernode.h"
#include "project/tree/projectnode.h"
#include "project/tree/projecttablenode.h"
#include "settings/options.h"

namespace kavro::project {

ProjectTree::ProjectTree(TreeContext context) : Context(std::move(context)) {
    // The access call asks the system about the real user's rights and changes nothing on disk. A
    // folder that doesn't exist counts as not writable.
    IsWritable = [](const std::string& folder) { return ::access(folder.c_str(), W_OK) == 0; };
}

ProjectTree::~ProjectTree() {
    // Members are destroyed in reverse order of declaration, so Folders would go before Model.
    // Deleting the rows here lets the nodes end while the whole tree object is still intact.
    Model.Top().DeleteChildren();
    Folders.Close();
}

TRootProjectFolderNodeClass* ProjectTree::Root() const {
    // The cast is unchecked and relies on CreateRoot, which puts a node of exactly this class on
    // the root row. Before that call the result is nullptr.
    return RootRow ? static_cast<TRootProjectFolderNodeClass*>(RootRow->Node()) : nullptr;
}

void ProjectTree::CreateRoot() {
    RootRow = Model.AddTopRow();
    auto root = std::make_unique<TRootProjectFolderNodeClass>(*this);
    // The row takes over ownership, so a plain pointer is kept for the steps below. The node is
    // attached before it loads, and the caption is copied to the row only after LoadData.
    TRootProjectFolderNodeClass* r = root.get();
    RootRow->SetNode(std::move(root));
    r->BuildActions();
    r->SetLevel(0);
    r->UpdateImage();
    r->LoadData();
    RootRow->Text = r->Caption;
    r->CreateRepository();
    r->Refresh();
    SearchRow = RootRow;
}

bool ProjectTree::IsCurrentProject(const std::string& name) const {
    // With no project open the folder option is empty and nothing is current, not even a project
    // with an empty name.
    return Context.Options && !Context.Options->ProjectFolder.empty() &&
           Upper(name) == Upper(Context.Options->ProjectFolder);
}

void ProjectTree::AddFolder() {
    if (auto* f = nodes::folderOf(Model.Focused())) f->AddFolder();
}

void ProjectTree::AddProject() {
    TreeRow* r = Model.Focused();
    // Kinds are tried from the narrowest to the widest. Table nodes derive from the root folder
    // class, so they are dealt with before the folder test.
    if (auto* t = nodes::tableOf(r)) t->AddNewProjectFromTable();
    else if (auto* p = nodes::projectOf(r)) p->AddNewProject();
    else if (auto* f = nodes::folderOf(r)) f->AddNewProject();
}

void ProjectTree::AddTable() {
    TreeRow* r = Model.Focused();
    if (auto* t = nodes::tableOf(r)) {
        if (auto* p = t->GetProject()) p->AddTable();
    } else if (auto* p = nodes::projectOf(r)) {
        p->AddTable();
    }
}

void ProjectTree::DeleteTable() {
    if (auto* t = nodes::tableOf(Model.Focused())) t->DeleteTable();
}

void ProjectTree::LoadProjectCopy() {
    TreeRow* r = Model.Focused();
    if (auto* t = nodes::tableOf(r)) t->LoadProjectCopy();
    else if (auto* p = nodes::projectOf(r)) p->LoadProjectCopy();
    else if (auto* f = nodes::folderOf(r)) f->LoadProjectCopy();
}

void ProjectTree::SaveProjectCopy() {
    if (auto* p = nodes::projectOf(Model.Focused())) p->SaveProjectCopy();
}

void ProjectTree::SetWorkTable() {
    if (auto* t = nodes::tableOf(Model.Focused())) t->SetAsWorkTable();
}

void ProjectTree::SortProjects(std::int32_t key) {
    if (!Root()) return;
    Root()->SetSortKey(key);
    Root()->Refresh();
}

void ProjectTree::Search(std::int32_t criterion) {
    SearchCriterion = criterion;
    SearchRow = RootRow;
    // The find dialog calls back into this object at each step, so the tree must outlive the
    // callback.
    if (Context.Dialogs) Context.Dialogs->ShowFind([this](const std::string& text) { return FindNext(text); });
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
        // The number is searched as text, so looking for "12" under criterion 10 also finds 112
        // and 120.
        case 10: return std::to_string(m.IdObreb);
        case 11: return m.NazwaObreb;
        case 12: return m.KartaMapy;
        case 13: return m.Zleceniodawca;
        case 14: return m.KsiegaRobot;
        case 15: return p.GetDescriptionText();
        default: return std::nullopt;
    }
}

bool ProjectTree::FindNext(const std::string& text) {
    const QString needle = nodes::q(text).toUpper();
    // Starts at the row after the last hit. When that hit was the last row of the tree, SearchRow
    // is null and the step begins again at the root without a message.
    for (TreeRow* r = SearchRow ? SearchRow : RootRow; r; r = r->NextInTree()) {
        auto* p = nodes::projectOf(r);
        if (!p) continue;
        const auto field = SearchField(*p, SearchCriterion);
        // Matches any part of the field, ignoring letter case. An empty search text is contained
        // in every string, so it stops at each project in turn if the criterion is known.
        if (!field || !nodes::q(*field).toUpper().contains(needle)) continue;
        FocusRow(r);
        SearchRow = r->NextInTree();
        Changed();
        return true;
    }
    kavro::ui::showInformation("Nie odnaleziono");
    SearchRow = RootRow;
    return false;
}

void ProjectTree::SelectCurrentProject() {
    // Doesn't stop at the first hit: if several rows matched, the last one would keep the focus.
    for (TreeRow* r = RootRow; r; r = r->NextInTree())
        if (auto* p = nodes::projectOf(r); p && IsCurrentProject(p->ProjectName)) FocusRow(r);
}

void ProjectTree::OpenFocused() {
    if (Context.Mode == 1) return;
    // A table opens its window; failing that, a TItemCountNodeClass node opens its task. Other
    // rows, or no focus at all, do nothing.
    if (auto* t = nodes::tableOf(Model.Focused())) t->OpenTableWindow();
    else if (auto* task = Model.Focused() ? dynamic_cast<TItemCountNodeClass*>(Model.Focused()->Node()) : nullptr)
        task->OpenTask();
}

void ProjectTree::GetSelectedProjectFolder(std::string& folder) const {
    if (auto* t = nodes::tableOf(Model.Focused())) folder = t->GetProjectFolder();
}

void ProjectTree::GetSelectedTableName(std::string& name) const {
    if (auto* t = nodes::tableOf(Model.Focused())) name = t->TableName;
}

TreeRow* ProjectTree::FindProjectRow(const std::string& name) const {
    for (TreeRow* r = RootRow; r; r = r->NextInTree())
        if (auto* p = nodes::projectOf(r); p && SameNoCase(p->ProjectName, name)) return r;
    return nullptr;
}

TreeRow* ProjectTree::FindTableRow(const std::string& project, const std::string& table) const {
    TreeRow* p = FindProjectRow(project);
    if (!p) return nullptr;
    // Looks only at the direct children of the first project row with that name, so a table of the
    // same name in another project is not returned.
    for (int i = 0; i < p->Count(); ++i)
        if (auto* t = nodes::tableOf(p->Child(i)); t && SameNoCase(t->TableName, table)) return p->Child(i);
    return nullptr;
}

}  // namespace kavro::project
