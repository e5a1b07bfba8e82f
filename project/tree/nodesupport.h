#pragma once
// What the nodes of the project tree share: message boxes, command guards,
// the node of a row, menu entries and the steps of archive work.
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/ui.h"
#include "project/archive/archive.h"
#include "project/tree/treemodel.h"

class QString;

namespace kavro::project {

class ProjectTree;
class TProjectNodeClass;
class TProjectTableNodeClass;
class TRootProjectFolderNodeClass;

namespace nodes {

QString q(const std::string& s);

bool isDir(const std::string& path);
bool isFile(const std::string& path);

// Information box with a single Yes button.
void inform(const std::string& text);

// Runs a command and shows an error that escapes it; nothing reaches the
// event loop.
template <class F>
void guarded(F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        kavro::ui::showError(e.what());
    }
}

// Names without their ".db" suffix of the table files of a folder, and the
// stems of its map folders: what a new table name must not clash with.
std::vector<std::string> tableStems(const std::string& folder);

// The node of a row when it is of the kind; folderOf: the root or a project
// folder.
TProjectNodeClass* projectOf(TreeRow* row);
TProjectTableNodeClass* tableOf(TreeRow* row);
TRootProjectFolderNodeClass* folderOf(TreeRow* row);

TMyAction action(std::string caption, int image, std::function<void()> run, int tag = 0, int group = 0,
                 int kind = 0);

// Progress of archive work: the frame's bar and the user interface's gauge,
// whose cancel stops the work.
class ArchiveWork {
public:
    explicit ArchiveWork(ProjectTree& tree);
    ~ArchiveWork();
    ArchiveWork(const ArchiveWork&) = delete;
    ArchiveWork& operator=(const ArchiveWork&) = delete;
    ArchiveProgress progress();

private:
    ProjectTree& tree_;
};

bool hasProjectIni(const std::string& folder);

// The project of the archive's entry "<name>/projekt.ini" (any of its spellings).
std::optional<std::string> projectOfEntry(const std::string& entry);

// Opens the current project's table list again after archive work; its
// windows stay closed.
void reopenTableList(ProjectTree& tree);

// Closes the current project's windows and table list for archive work;
// false when a window refused to close.
bool releaseCurrentProject(ProjectTree& tree);

}  // namespace nodes

}  // namespace kavro::project
