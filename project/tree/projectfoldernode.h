/*
 * Declares the tree node for one folder record: it overrides the root folder's hooks for menu,
 * picture, loading and drops, and adds deletion and access to the description.
 */
#pragma once
// A project folder of the tree (a folder record).
#include <cstdint>
#include <string>
#include <vector>

#include "project/tree/rootprojectfoldernode.h"

namespace kavro::project {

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
    // Removes this folder's own record and nothing else; DeleteFolder deals with the projects and
    // folders below it.
    void DeleteFolderRecord();
    std::vector<std::string> GetDescription();
    void StoreDescription(const std::vector<std::string>& lines);
};

}  // namespace kavro::project
