#pragma once
// A point table of a project in the tree.
#include <cstdint>
#include <string>
#include <vector>

#include "project/tree/projectfiles.h"
#include "project/tree/rootprojectfoldernode.h"

namespace kavro::project {

class TProjectNodeClass;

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

}  // namespace kavro::project
