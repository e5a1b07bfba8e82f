#pragma once
// Program-wide variables of the main program and the one function that maps
// the names of the program's own files to their paths.
#include <array>
#include <cstdint>
#include <string>

struct Topcja;          // shell/options/options.h
struct TReportOutput;   // below

// Folder of the running executable, without a trailing '/'.
extern std::string ProgramDir;
// The projects folder.
extern std::string ProjectsDir;

extern Topcja* GlobalOptions;
extern TReportOutput* ReportOutput;

extern bool UseCharacterCodes;
extern std::int32_t CurrentRights;
extern std::string CurrentUser;

extern bool SketchWindowOpen;
extern bool ResultsWindowOpen;

// Paths of the program's files. Every file the program keeps in its bin
// folder (settings, scratch files, reports) is reached through ProgramBinFile,
// so that its place can change in one spot. Names are matched without regard
// to case; an absent file gets the name as given.
std::string ProgramBinFile(const std::string& name);   // <ProgramDir>/bin/<name>
std::string ProgramFile(const std::string& name);      // <ProgramDir>/<name>

// Report output settings of the report writers.
struct TReportOutput {
    std::int32_t PageLength = 60;
    std::int16_t LineCount = 0;
    char CellSeparator = '|';
    std::string MarginPrefix;     // at most 4 characters
    std::string MarginPrefix2;    // at most 15 characters
    bool ResultsJournal = false;
    std::string ReportFileName;   // at most 80 characters
};

// Group names of the current code set: 53 entries; a group above 52 reads as "".
constexpr int CodeSetGroupCount = 53;
extern std::array<std::string, CodeSetGroupCount> CodeSetGroupNames;
std::string CodeSetGroupName(int group);
// Reads the first 1325-byte record of bin/g_k1.dat (kind 0), g_gi.dat (1, 2)
// or g_deu.dat (3); any other kind does nothing. Throws std::runtime_error
// (file not found, read beyond end of file) and keeps the old names then.
void LoadCodeSetTable(std::uint8_t kind);
