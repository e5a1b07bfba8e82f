/*
 * Resolves program file names against ProgramDir on each call, so start-up must set it first.
 */
#include "settings/paths.h"

#include "platform/fs/fs.h"

std::string ProgramDir;
std::string ProjectsDir;

std::string ProgramBinFile(const std::string& name) { return kavro::fs::resolveNoCase(ProgramDir, "bin/" + name); }

std::string ProgramFile(const std::string& name) { return kavro::fs::resolveNoCase(ProgramDir, name); }
