#pragma once
// Lets the data store reach the modules built on top of it: element groups,
// layer data sets and rasters. Called once before the program starts.
void InstallModuleHooks();
