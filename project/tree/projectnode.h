#pragma once
// A project of the tree: its folder, its metadata and its commands.
#include <cstdint>
#include <string>
#include <vector>

#include "project/tree/projectfiles.h"
#include "project/tree/rootprojectfoldernode.h"

namespace kavro::project {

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
    void AddToRepository();

    // The "Repozytorium" head under the row; nullptr before the first expansion.
    TreeRow* RepositoryRow() const;

    // True when the project's folder can be written; otherwise the user is
    // told (once per refused command) and the command stops.
    bool Writable() const;
    bool RequireWritable() const;
};

// The tables the base-table dialog offers in a folder: its "*.db" files
// without the suffix, sorted, except "idt"; none unless the folder holds a
// projekt.ini.
std::vector<std::string> BaseTableCandidates(const std::string& folder);

}  // namespace kavro::project
