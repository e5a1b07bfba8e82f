#include "core/services/taskfolder.h"

#include <stdexcept>

#include "platform/fs/fs.h"
#include "settings/options.h"
#include "settings/paths.h"
#include "shell/session/session.h"

std::string GetTaskFolder(const Topcja& options, const std::string& projectsDir) {
    std::string project = projectsDir;
    if (!options.ProjectFolder.empty()) project += "/" + options.ProjectFolder;
    if (!options.TaskFoldersPerTable || options.WorkTableName.empty()) return project;
    const std::string folder = kavro::fs::resolveNoCase(project, options.WorkTableName + ".zad");
    if (!kavro::fs::isDirectory(folder)) kavro::fs::makeDirectories(folder);
    return folder;
}

std::string GetTaskFolder() {
    if (!GlobalOptions) throw std::logic_error("GetTaskFolder: no options record");
    return GetTaskFolder(*GlobalOptions, ProjectsDir);
}
