#pragma once
// Lets the data store reach the modules built on top of it: element groups,
// layer data sets and rasters. Called once before the program starts.
#include "shell/startup/program.h"

void InstallModuleHooks();

// The point clipboard with its recent codes and the point-store dialogs,
// made once the program folder is known.
ProgramModules MainProgramModules();
