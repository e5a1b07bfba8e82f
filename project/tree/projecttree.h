#pragma once
// ProjectTree, the widget-free part of the tree control that routes the main
// window's project commands to the focused node.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "project/tree/foldertable.h"
#include "project/tree/treecontext.h"
#include "project/tree/treemodel.h"

namespace kavro::project {

class TRootProjectFolderNodeClass;
class TProjectNodeClass;

// The widget-free part of the tree control: the rows, the context and the
// commands of the main window's "Lista projektów" tool bar.
class ProjectTree {
public:
    explicit ProjectTree(TreeContext context);
    ~ProjectTree();
    ProjectTree(const ProjectTree&) = delete;
    ProjectTree& operator=(const ProjectTree&) = delete;

    TreeContext Context;
    TTreeModel Model;
    FolderTable Folders;
    TreeRow* RootRow = nullptr;
    TreeRow* SearchRow = nullptr;
    std::int32_t SearchCriterion = 1;
    // Whether a folder can be written; replaceable for tests (root may write
    // everywhere).
    std::function<bool(const std::string& folder)> IsWritable;

    TRootProjectFolderNodeClass* Root() const;
    // Builds the root row and loads the whole tree.
    void CreateRoot();

    // The commands; each acts on the focused row's node.
    void AddFolder();
    void AddProject();
    void AddTable();
    void DeleteTable();
    void LoadProjectCopy();
    void SaveProjectCopy();
    void SetWorkTable();
    void SortProjects(std::int32_t key);
    // Starts a search: the criterion is kept, the next step starts at the
    // root, and the find dialog is shown.
    void Search(std::int32_t criterion);
    // One search step for `text`; false when nothing more matched ("Nie
    // odnaleziono" was shown).
    bool FindNext(const std::string& text);
    void SelectCurrentProject();
    void OpenFocused();
    void FocusRow(TreeRow* row) { Model.FocusRow(row); }

    // The focused table's project folder and table name; the out values stay
    // when no table is focused.
    void GetSelectedProjectFolder(std::string& folder) const;
    void GetSelectedTableName(std::string& name) const;

    // Project and table rows of the tree by name (case ignored); nullptr when
    // none.
    TreeRow* FindProjectRow(const std::string& name) const;
    TreeRow* FindTableRow(const std::string& project, const std::string& table) const;

    // The upper-cased text compare that the tree uses for current names.
    bool IsCurrentProject(const std::string& name) const;
    std::string ProjectFolder(const std::string& name) const { return Context.ProjectsDir + "/" + name; }

    void Changed() { Model.Changed(); }
};

// The search field of a project for a criterion (1 name ... 15 description);
// nullopt for a criterion that matches nothing.
std::optional<std::string> SearchField(const TProjectNodeClass& project, std::int32_t criterion);

}  // namespace kavro::project
