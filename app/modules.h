#pragma once
// Lets the data store reach the modules built on top of it: element groups,
// layer data sets and rasters. Called once before the program starts.
#include "shell/startup/program.h"

void InstallModuleHooks();

// The point-store dialogs and the local coordinate systems of bin/trf, made
// once the program folder is known.
ProgramModules MainProgramModules();
