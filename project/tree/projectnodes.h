#pragma once
// The nodes of the project tree and the tree's own commands: the projects
// folder root, project folders, projects and their point tables, and
// ProjectTree, the widget-free part of the tree control that routes the main
// window's project commands to the focused node.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "project/tree/foldertable.h"
#include "project/tree/projectfiles.h"
#include "project/tree/treecontext.h"
#include "project/tree/treemodel.h"

namespace kavro::project {

class ProjectTree;
class TProjectNodeClass;
class TProjectTableNodeClass;

// Base of the nodes of the project tree.
class TRootProjectFolderNodeClass : public TNodeClass {
public:
    explicit TRootProjectFolderNodeClass(ProjectTree& tree) : Tree(tree) {}

    ProjectTree& Tree;
    std::int32_t SortKey = 1;  // 1 name, 3 creation, 4 modification, 5 archive date
    std::uint8_t Mode = 0;
    std::string FolderName;
    std::int32_t FolderId = 0;
    std::int32_t ParentFolderId = 0;

    virtual bool IsRoot() const { return true; }
    virtual bool IsProjectFolder() const { return false; }

    void UpdateImage() override;
    void BuildActions() override;
    void LoadData() override;
    ActionList GetActions() override;

    virtual void SetFolderId(std::int32_t v) { FolderId = v; }
    virtual void SetParentFolderId(std::int32_t v) { ParentFolderId = v; }
    virtual void AddFolder();
    virtual void AddNewProject();
    virtual void LoadProjectCopy();
    virtual void SaveAllProjectsCopy();
    virtual void LoadAllProjectsCopy();

    // Root only.
    void Refresh();
    void LoadFolders();
    void LoadProjects();
    TreeRow* FindFolderRow(std::int32_t id);
    TreeRow* AddFolderRow(const FolderRecord& record, bool sorted);
    TreeRow* AddProjectRow(TreeRow* parent, const std::string& name, bool isNew, bool sorted);
    void DeleteMarkedProject(const std::string& name);
    void ChangeProjectsFolder();
    void SetSortKey(std::int32_t key) { SortKey = key; }
};

class TProjectFolderNodeClass : public TRootProjectFolderNodeClass {
public:
    TProjectFolderNodeClass(ProjectTree& tree, const FolderRecord& record);
    bool IsRoot() const override { return false; }
    bool IsProjectFolder() const override { return true; }

    void UpdateImage() override;
    void BuildActions() override;
    void LoadData() override;
    ActionList GetActions() override { return Actions; }
    bool CanDrop() override;
    void DropOn(TreeRow* target) override;
    void SetParentFolderId(std::int32_t v) override;

    void DeleteFolder();
    void DeleteFolderRecord();
    std::vector<std::string> GetDescription();
    void StoreDescription(const std::vector<std::string>& lines);
};

// The metadata of a project: projekt.ini [main] and [Dane podstawowe].
struct ProjectMeta {
    std::string NrTeryt, Wojewodztwo, Powiat, Gmina;
    std::int32_t IdObreb = 0;
    std::string NazwaObreb, KartaMapy, Zleceniodawca, KsiegaRobot, Kerg, User;
    TDateTime Data = 0, DataMod = 0, DataArch = 0;
    std::string BaseTableName, BaseTableFolder, WorkTableName;
    std::int32_t State = 0;
};

class TProjectNodeClass : public TRootProjectFolderNodeClass {
public:
    TProjectNodeClass(ProjectTree& tree, const std::string& name);
    bool IsRoot() const override { return false; }

    std::string ProjectName;
    bool Expanded = false;
    ProjectMeta Meta;

    std::string Folder() const;  // <ProjectsDir>/<name>

    void UpdateImage() override;
    void BuildActions() override;
    void LoadData() override;
    ActionList GetActions() override;
    bool CanDrop() override;
    void DropOn(TreeRow* target) override;
    void SetParentFolderId(std::int32_t) override {}
    void AddNewProject() override;
    void LoadProjectCopy() override;
    bool ExpandChildren() override;

    bool IsCurrent() const;
    // False when the project could not be opened (the reason was shown).
    bool MakeCurrent();
    // False when a window refused to close; the project then stays open.
    bool CloseCurrentProject();
    void ShowRow();
    void ListTables();
    TreeRow* AddTableRow(TreeRow* parent, const std::string& fileName, bool sorted);
    void SaveMetadata();
    void SetState(std::int32_t state);
    void SetModified(TDateTime t);
    void SetArchived(TDateTime t);
    void SetCreated(TDateTime t);
    void SetUser(const std::string& u);
    void SetWorkTable(const std::string& table);
    void ReloadTableRows();
    std::vector<std::string> LoadDescription() const;
    void SaveDescription(const std::vector<std::string>& lines);
    std::string GetDescriptionText() const;

    // Actions.
    void AddTable();
    void SaveProjectCopy();
    void ChooseBaseTable();
    void ClearBaseTable();
    void MarkDeleted();
    void Undelete();

    // True when the project's folder can be written; otherwise the user is
    // told (once per refused command) and the command stops.
    bool Writable() const;
    bool RequireWritable() const;
};

class TProjectTableNodeClass : public TRootProjectFolderNodeClass {
public:
    TProjectTableNodeClass(ProjectTree& tree, const std::string& fileName);
    bool IsRoot() const override { return false; }

    std::string TableName;
    bool Expanded = false;
    TableMeta Meta;

    TProjectNodeClass* GetProject() const;
    std::string GetProjectName() const;
    std::string GetProjectFolder() const;

    void UpdateImage() override;
    void BuildActions() override;
    void LoadData() override;
    ActionList GetActions() override;
    void SetParentFolderId(std::int32_t) override {}
    void LoadProjectCopy() override;
    bool ExpandChildren() override;

    void AddNewProjectFromTable();
    void OpenTableWindow();
    void SetAsWorkTable();
    void DeleteTable();
    void Rename();
    void Repair();
    void SaveAsTemplate();
    void SaveMetadata();
    void SetUser(const std::string& u);
    void SetCreated(TDateTime t);
    void SetModified(TDateTime t);
    std::vector<std::string> LoadDescription() const;
    void SaveDescription(const std::vector<std::string>& lines);

private:
    // Steps shared by delete and rename: the base table forgotten, the
    // data-set table and the windows closed.
    void releaseTable();
};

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

// The tables the base-table dialog offers in a folder: its "*.db" files
// without the suffix, sorted, except "idt"; none unless the folder holds a
// projekt.ini.
std::vector<std::string> BaseTableCandidates(const std::string& folder);

// The inspectors of the frame as plain rows: caption, value, editable.
struct InspectorRow {
    std::string Caption;
    std::string Value;
    bool Editable = false;
};
// FillInspector of a project (16 rows) and of a table (8 rows). A base table
// whose file is gone is forgotten first.
std::vector<InspectorRow> ProjectInspectorRows(TProjectNodeClass& project);
std::vector<InspectorRow> TableInspectorRows(const TProjectTableNodeClass& table);
// ReadInspector: the editable values back into the node and its file. False
// (and nothing saved) when "Id. Obrębu" is not an integer or the project
// cannot be written; the reason has been shown.
bool StoreProjectInspector(TProjectNodeClass& project, const std::vector<std::string>& values);
bool StoreTableInspector(TProjectTableNodeClass& table, const std::vector<std::string>& values);

// The search field of a project for a criterion (1 name ... 15 description);
// nullopt for a criterion that matches nothing.
std::optional<std::string> SearchField(const TProjectNodeClass& project, std::int32_t criterion);

}  // namespace kavro::project
