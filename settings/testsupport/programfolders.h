#pragma once
// ProgramDir and ProjectsDir for the length of a test: both are given back as
// they were when the scope began, however the test ends. Fixtures hold one as
// a member; a test body declares one before it changes either folder.
#include <string>

#include "settings/paths.h"

class ScopedProgramFolders {
public:
    ScopedProgramFolders() = default;
    ~ScopedProgramFolders() {
        ProgramDir = programDir_;
        ProjectsDir = projectsDir_;
    }
    ScopedProgramFolders(const ScopedProgramFolders&) = delete;
    ScopedProgramFolders& operator=(const ScopedProgramFolders&) = delete;

    // The folders as they were.
    const std::string& SavedProgramDir() const { return programDir_; }
    const std::string& SavedProjectsDir() const { return projectsDir_; }

private:
    std::string programDir_ = ProgramDir;
    std::string projectsDir_ = ProjectsDir;
};
