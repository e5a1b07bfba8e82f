#pragma once
// The "Obliczenia" branch: one node per computation kind with the task files
// of that kind found in a project folder by their extension. The branch knows
// nothing of the task formats; it hands paths to the shell's hooks.
#include <cstdint>
#include <string>
#include <vector>

#include "project/tree/projectfiles.h"
#include "project/tree/treecontext.h"
#include "project/tree/treemodel.h"

namespace kavro::project {

struct TCountDesc {
    int Kind = 0;
    std::string Caption;
    std::string Mask;  // "*." and the extension
    int ImageIndex = 212;
};

inline constexpr int ComputationKindCount = 17;
// The description of a kind 0..16 (out of range: kind 0's).
TCountDesc ComputationKindDesc(int kind);

// A task file as the folder listing found it.
struct TaskFileInfo {
    std::string Name;          // without folder
    std::uint64_t Size = 0;    // bytes
    TDateTime Time = 0;        // last write, local time
};

// Head of the branch.
class TRootCountNodeClass : public TNodeClass {
public:
    // `shell` must outlive the node (the tree's context).
    TRootCountNodeClass(const TreeShell& shell, std::string path, const std::string& caption, TreeRow* row);
    std::string Path;  // the folder listed, without a trailing separator
    void UpdateImage() override;
    void BuildActions() override {}

protected:
    TRootCountNodeClass(const TreeShell& shell, std::string path) : Path(std::move(path)), Shell(shell) {}
    const TreeShell& Shell;
};

// One computation kind; its children are the kind's task files.
class TCountNodeClass : public TRootCountNodeClass {
public:
    TCountNodeClass(const TreeShell& shell, std::string path, std::uint8_t kind, TreeRow* row);
    std::uint8_t Kind = 0;
    TCountDesc GetDesc() const { return ComputationKindDesc(Kind); }
    void UpdateImage() override;
    void BuildActions() override;
    void NewTask();
    // Lists the kind's task files again when the folder holds others now (a
    // task saved or deleted since); a focused file keeps the focus. True
    // when the rows changed.
    bool RefreshTaskFiles();

protected:
    TCountNodeClass(const TreeShell& shell, std::string path, std::uint8_t kind)
        : TRootCountNodeClass(shell, std::move(path)), Kind(kind) {}

private:
    void ListTaskFiles();
};

// One task file.
class TItemCountNodeClass : public TCountNodeClass {
public:
    TItemCountNodeClass(const TreeShell& shell, std::string path, const TaskFileInfo& info, const TCountDesc& desc,
                        TreeRow* row);
    TCountDesc Desc;
    TaskFileInfo FileInfo;
    // Path, the separator and the file name.
    std::string FullPath() const { return Path + "/" + FileInfo.Name; }
    void UpdateImage() override;
    void BuildActions() override;
    void OpenTask();
};

// The caption of a task-file node: "<name> - <dd-mm-yyyy> [bajtów: <size>]".
std::string TaskFileCaption(const TaskFileInfo& info);

// The files (not folders) of `folder` matching `mask` ("*.ext", extension
// compared without regard to case), in the order the file system gives them.
// Throws std::filesystem::filesystem_error when the folder cannot be read.
std::vector<TaskFileInfo> ListTaskFiles(const std::string& folder, const std::string& mask);

// Adds the branch under `parent`: a head row with caption "Obliczenia" and
// one row per kind 0..16. Returns the head row.
TreeRow* AddComputationsBranch(TreeRow* parent, const TreeShell& shell, const std::string& folder);

}  // namespace kavro::project
