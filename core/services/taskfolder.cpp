/*
 * Builds the path of the task folder from the options, creating the work table's own folder on
 * first use.
 */
#include "core/services/taskfolder.h"

#include "platform/fs/fs.h"
#include "settings/options.h"

std::string GetTaskFolder(const Topcja& options, const std::string& projectsDir) {
    std::string project = projectsDir;
    if (!options.ProjectFolder.empty()) project += "/" + options.ProjectFolder;
    if (!options.TaskFoldersPerTable || options.WorkTableName.empty()) return project;
    const std::string folder = kavro::fs::resolveNoCase(project, options.WorkTableName + ".zad");
    // A plain file of that name is no directory either, so creation is tried and throws.
    if (!kavro::fs::isDirectory(folder)) kavro::fs::makeDirectories(folder);
    return folder;
}
