#pragma once
// The program's folders and the one function that maps the names of the
// program's own files to their paths. Start-up sets the folders once.
#include <string>

// Folder of the running executable, without a trailing '/'.
extern std::string ProgramDir;
// The projects folder.
extern std::string ProjectsDir;

// Paths of the program's files. Every file the program keeps in its bin
// folder (settings, scratch files, reports) is reached through ProgramBinFile,
// so that its place can change in one spot. Names are matched without regard
// to case; an absent file gets the name as given.
std::string ProgramBinFile(const std::string& name);   // <ProgramDir>/bin/<name>
std::string ProgramFile(const std::string& name);      // <ProgramDir>/<name>
