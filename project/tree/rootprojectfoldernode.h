#pragma once
// The root of the project tree (the projects folder) and the base of its
// other nodes.
#include <cstdint>
#include <memory>
#include <string>

#include "project/tree/foldertable.h"
#include "project/tree/treemodel.h"

namespace kavro::project {

class ProjectTree;
class TRepozytorium;

// Base of the nodes of the project tree.
class TRootProjectFolderNodeClass : public TNodeClass {
public:
    explicit TRootProjectFolderNodeClass(ProjectTree& tree);
    ~TRootProjectFolderNodeClass() override;

    ProjectTree& Tree;
    std::int32_t SortKey = 1;  // 1 name, 3 creation, 4 modification, 5 archive date
    std::uint8_t Mode = 0;
    std::string FolderName;
    std::int32_t FolderId = 0;
    std::int32_t ParentFolderId = 0;
    // Root only: the repository folder (shown in the status bar) and the
    // repository service.
    std::string RepositoryPath;
    std::unique_ptr<TRepozytorium> Repository;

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
    // "Wyszukaj punkty": the point search window.
    void SearchPoints();
    void LoadFolders();
    void LoadProjects();
    TreeRow* FindFolderRow(std::int32_t id);
    TreeRow* AddFolderRow(const FolderRecord& record, bool sorted);
    TreeRow* AddProjectRow(TreeRow* parent, const std::string& name, bool isNew, bool sorted);
    void DeleteMarkedProject(const std::string& name);
    void ChangeProjectsFolder();
    void SetSortKey(std::int32_t key) { SortKey = key; }
    // The repository service with the user, the projects folder and
    // RepositoryPath.
    void CreateRepository();
    void SetRepositoryPath(const std::string& path);
    // RepositoryPath into init.INI [sciezka_repozytorium] sciezka.
    void SaveRepositoryPath();
    void ChangeRepositoryPath();
    // Makes an empty project for each chosen project of the repository that
    // has no folder here.
    void FetchFromRepository();
};

}  // namespace kavro::project
