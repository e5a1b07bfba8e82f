#pragma once
// The repository of archived project versions: a folder (possibly shared)
// that holds, per project, <version>.zip with its <version>.ini (who added
// it, when) and <version>.txt (the comment). Versions are listed under a
// project's "Repozytorium" branch of the tree.
#include <optional>
#include <string>
#include <vector>

#include "project/archive/archive.h"
#include "project/tree/inspectorrow.h"
#include "project/tree/treemodel.h"

namespace kavro::project {

class ProjectTree;
class TProjectNodeClass;

class TRepozytorium {
public:
    explicit TRepozytorium(ProjectTree& owner) : Owner(owner) {}

    ProjectTree& Owner;
    std::string ProjectsFolder;
    std::string RepositoryDir;  // without a trailing "/"; empty when none is set
    std::string UserName;

    void SetProjectsDir(const std::string& dir) { ProjectsFolder = dir; }
    void SetRepositoryDir(const std::string& dir) { RepositoryDir = dir; }
    void SetUser(const std::string& user) { UserName = user; }

    // The folder chooser; false when cancelled or refused (the reason shown).
    bool ChooseRepositoryDir();
    // Names of the repository's project folders, sorted.
    void ListRepositoryProjects(std::vector<std::string>& list) const;
    // <repo>/<project>, made when missing; empty without a repository.
    std::string GetProjectDir(const std::string& project) const;
    // Full paths of the project's "*.zip" versions, sorted.
    void ListVersions(const std::string& project, std::vector<std::string>& list) const;

    // "Dodawanie projektu do repozytorium": asks for the name, then WriteVersion.
    void AddProject(const std::string& project);
    // Archives <ProjectsDir>/<project> as <name>.zip and writes <name>.ini;
    // an older archive of that name is replaced only by a complete one.
    // Throws ArchiveError.
    void WriteVersion(const std::string& project, const std::string& name, const ArchiveProgress& progress = {});
    // Reads <version>.zip whole into a new folder beside <ProjectsDir>/<target>,
    // then sends the old folder to the trash and puts the new one in its
    // place. False (the reason shown) when nothing was restored.
    bool RestoreVersion(const std::string& project, const std::string& version, const std::string& target);
    // Removes <version>.zip; its .ini and .txt stay. False when it is missing.
    bool DeleteVersion(const std::string& project, const std::string& version) const;

    // Comment lines; nullopt without a repository (said).
    std::optional<std::vector<std::string>> LoadComments(const std::string& project, const std::string& version) const;
    void SaveComments(const std::string& project, const std::string& version,
                      const std::vector<std::string>& lines) const;
    // "Przeniósł " and "Data " of the version; nullopt without a repository (said).
    std::optional<std::vector<InspectorRow>> ShowVersionInfo(const std::string& project,
                                                             const std::string& version) const;

    // Why the repository cannot serve `project`: it lies in the projects
    // folder itself or inside that project's folder. nullopt when it can.
    std::optional<std::string> RefuseInsideProject(const std::string& project) const;

private:
    bool exists() const;
    std::string versionPath(const std::string& project, const std::string& version, const char* ext) const;
};

// The adding date of a version: the text of "data", '.' or ',' as the separator.
double ParseVersionDate(const std::string& text);

// The branch head "Repozytorium" under a project.
class TRootRepertoriumNodeClass : public TNodeClass {
public:
    explicit TRootRepertoriumNodeClass(ProjectTree& tree) : Tree(tree) {}
    ProjectTree& Tree;
    bool Loaded = false;

    void UpdateImage() override;
    void BuildActions() override { Actions.clear(); }
    void LoadData() override { SetCaption("Repozytorium"); }
    ActionList GetActions() override { return {}; }
    bool ExpandChildren() override;

    // Builds the head under `row` (with one empty child for the expand button).
    static TRootRepertoriumNodeClass* Create(ProjectTree& tree, TreeRow* row);
    void LoadVersions();
    TProjectNodeClass* Project() const;
};

// One archived version.
class TRepertoriumNodeClass : public TRootRepertoriumNodeClass {
public:
    using TRootRepertoriumNodeClass::TRootRepertoriumNodeClass;
    std::string VersionName;
    std::string VersionFolder;  // with a trailing "/"

    void UpdateImage() override;
    void BuildActions() override;
    void LoadData() override { SetCaption(VersionName); }
    ActionList GetActions() override;
    bool ExpandChildren() override { return false; }

    static TRepertoriumNodeClass* Create(ProjectTree& tree, const std::string& path, TreeRow* row);
    // Drawn red and bold: named like the current project (case ignored).
    bool NamedLikeCurrent() const;
    // The project two rows up.
    TProjectNodeClass* Owning() const;
    TRepozytorium* Repository() const;

    std::optional<std::vector<std::string>> LoadComments() const;
    void SaveComments(const std::vector<std::string>& lines) const;
    std::optional<std::vector<InspectorRow>> ShowInfo() const;

    void Restore();
    void RestoreAsProject();
    void Delete();
};

}  // namespace kavro::project
