/*
 * Small helpers for the tree's node commands: tests on paths, typed access to a row's node, menu
 * entries and the frame around archive work. Archive work on the current project begins with
 * releaseCurrentProject, shows its progress through an ArchiveWork object and ends with
 * reopenTableList. The first and the last share the table list in the tree's context, which is
 * empty in between.
 */
#include "project/tree/nodesupport.h"

#include <QFileInfo>
#include <QString>

#include "core/store/Tlisttabele.h"
#include "project/tree/projectfiles.h"
#include "project/tree/projectnode.h"
#include "project/tree/projecttablenode.h"
#include "project/tree/projecttree.h"
#include "settings/options.h"

namespace kavro::project::nodes {

QString q(const std::string& s) { return QString::fromStdString(s); }

bool isDir(const std::string& p) { return QFileInfo(q(p)).isDir(); }
bool isFile(const std::string& p) { return QFileInfo(q(p)).isFile(); }

void inform(const std::string& text) {
    kavro::ui::Message m;
    m.caption = "Informacja";
    m.text = text;
    m.icon = kavro::ui::Icon::Information;
    m.buttons = {kavro::ui::Button::Yes};
    // Escape gives the same answer as the single button, and the answer is not used.
    m.escapeAnswer = kavro::ui::Button::Yes;
    kavro::ui::current().message(m);
}

// Suffixes are compared in upper case, but the stem is cut from the original name at its last dot:
// "Rowy.Map" gives "Rowy", "a.b.ini" gives "a.b". A table with both a .db and an .ini file appears
// twice.
std::vector<std::string> tableStems(const std::string& folder) {
    std::vector<std::string> stems;
    for (const std::string& n : FolderEntries(folder)) {
        const std::string u = Upper(n);
        if (u.size() > 3 && (u.ends_with(".DB") || u.ends_with(".MAP") || u.ends_with(".INI")))
            stems.push_back(n.substr(0, n.rfind('.')));
    }
    return stems;
}

// Null for a null row, a row without a node or a node of another class.
TProjectNodeClass* projectOf(TreeRow* row) {
    return row ? dynamic_cast<TProjectNodeClass*>(row->Node()) : nullptr;
}
TProjectTableNodeClass* tableOf(TreeRow* row) {
    return row ? dynamic_cast<TProjectTableNodeClass*>(row->Node()) : nullptr;
}
TRootProjectFolderNodeClass* folderOf(TreeRow* row) {
    auto* n = row ? dynamic_cast<TRootProjectFolderNodeClass*>(row->Node()) : nullptr;
    // The class alone is not enough; the node must also report itself as the root or a project
    // folder.
    return n && (n->IsRoot() || n->IsProjectFolder()) ? n : nullptr;
}

TMyAction action(std::string caption, int image, std::function<void()> run, int tag, int group, int kind) {
    TMyAction a;
    a.Caption = std::move(caption);
    a.ImageIndex = image;
    a.Execute = std::move(run);
    a.Tag = tag;
    a.Group = group;
    a.Kind = kind;
    return a;
}

ArchiveWork::ArchiveWork(ProjectTree& tree) : tree_(tree) {
    if (tree_.Context.ShowProgress) tree_.Context.ShowProgress(true);
    kavro::ui::current().progressStart(100);
}

// Undoes the constructor's steps in reverse order, also when the work ends with an exception.
ArchiveWork::~ArchiveWork() {
    kavro::ui::current().progressHide();
    if (tree_.Context.ShowProgress) tree_.Context.ShowProgress(false);
}

ArchiveProgress ArchiveWork::progress() {
    // The function holds this object's pointer and must not be called after it is destroyed. The
    // gauge is updated even when the frame has already said stop; either of the two can end the
    // work.
    return [this](int percent) {
        bool go = true;
        if (tree_.Context.Progress) go = tree_.Context.Progress(percent);
        kavro::ui::current().progressSet(percent);
        return go && !kavro::ui::current().progressCancelled();
    };
}

bool hasProjectIni(const std::string& folder) {
    bool found = false;
    ProjectIniPath(folder, &found);
    return found;
}

// "Osada/projekt.ini" gives "Osada". "a/b/projekt.ini" gives nothing, since the rest after the
// first slash is "b/projekt.ini", and neither does an entry that starts with a slash. The
// spellings are those of ProjectIniPath.
std::optional<std::string> projectOfEntry(const std::string& entry) {
    const auto slash = entry.find('/');
    if (slash == std::string::npos || slash == 0) return std::nullopt;
    const std::string rest = entry.substr(slash + 1);
    if (rest != "projekt.ini" && rest != "projekt.INI" && rest != "PROJEKT.INI" && rest != "PROJEKT.ini")
        return std::nullopt;
    return entry.substr(0, slash);
}

void reopenTableList(ProjectTree& tree) {
    const std::string current = tree.Context.Options->ProjectFolder;
    // Without a current project there is nothing to open.
    if (current.empty()) return;
    try {
        *tree.Context.ProjectTables = std::make_unique<Tlisttabele>(tree.ProjectFolder(current), tree.Context.Options,
                                                                    tree.Context.CharacterCodes, tree.Context.Codes);
    } catch (const std::exception& e) {
        // If opening throws, the assignment has not taken place, so the list is emptied
        // explicitly.
        tree.Context.ProjectTables->reset();
        kavro::ui::showError(e.what());
    }
}

bool releaseCurrentProject(ProjectTree& tree) {
    // The windows are asked first; when one refuses, the table list stays as it was. An unset hook
    // counts as consent.
    if (tree.Context.Shell.CloseAllWindows && !tree.Context.Shell.CloseAllWindows()) return false;
    tree.Context.ProjectTables->reset();
    return true;
}

}  // namespace kavro::project::nodes
