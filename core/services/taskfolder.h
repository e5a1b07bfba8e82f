#pragma once
// The folder of the computation task files.
#include <string>

struct Topcja;

// <projectsDir>/<ProjectFolder>, or with TaskFoldersPerTable on and a work
// table set, its subfolder <WorkTableName>.zad, created when missing (throws
// kavro::fs::FsError when that fails). No trailing '/'. The current
// directory is never changed.
std::string GetTaskFolder(const Topcja& options, const std::string& projectsDir);
