#pragma once
// What the main program does before any window exists: the program-wide
// records, the program folder and the projects folder, the free-space check
// and the version text.
#include <cstdint>
#include <optional>
#include <string>

// The shell's program-wide set-up. Resets the options record to its defaults
// and allocates ReportOutput, sets ProgramDir to the executable's
// folder and ProjectsDir from bin/init.INI [sciezka_projektow] sciezka
// (default <ProgramDir>/projekty, created when missing). A projects folder
// that cannot be entered is reported and replaced by <ProgramDir>/projekty,
// which is written back to init.INI. The current folder is never changed.
//
// Runs once; a repeated call does nothing and returns true. Returns false when
// the program must end: init.INI exists but cannot be read. The reason has then
// been shown and nothing has been written.
bool InitializeShellGlobals();
// The same with the program folder given (tests).
bool InitializeShellGlobals(const std::string& programDir);
// Frees what InitializeShellGlobals allocated and resets the options record;
// the next call sets up anew.
void ReleaseShellGlobals();

// The folder of the running executable, without a trailing '/'.
std::string ExecutableDir();

// True when `path` is a folder the program can enter.
bool CanEnterFolder(const std::string& path);

// The warning for `freeMegabytes` left on the disk of `folder`: below 5 MB and
// below 10 MB; nullopt from 10 MB on.
std::optional<std::string> FreeSpaceWarning(std::uint64_t freeMegabytes, const std::string& folder);
// Warns when the disk of ProjectsDir is short of space. Always returns true.
bool CheckFreeDiskSpace();

// "major.minor.release.build" of a version text of one to four numbers (missing
// ones are 0); "nieznana" for an empty or malformed one.
std::string FormatVersionText(const std::string& version);
// The version the program was built with.
std::string ProgramVersionText();
