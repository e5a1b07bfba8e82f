#pragma once
// The files of a project on disk: projekt.ini of the project, <table>.ini of
// a point table, their dates, the names a user types for projects, folders
// and tables, and deleting into the desktop's trash.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kavro::project {

using TDateTime = double;  // days since 30 December 1899, the time as the fraction

// Local time now.
TDateTime Now();

// A stored date: a date-time text ("dd-mm-yyyy hh:nn:ss"), else a number of
// days; 0 for anything else and for a missing key.
TDateTime ParseStoredDate(const std::string& text);
// The date-time as the inspectors show it; empty for 0 and below.
std::string FormatDateTime(TDateTime value);

// projekt.ini of a project folder under any of its four spellings; the
// folder's "projekt.ini" when there is none. found tells which.
std::string ProjectIniPath(const std::string& projectFolder, bool* found = nullptr);

// Why a typed name cannot become a file or folder name beside `existing`
// (names of the entries already there); nullopt when it can. Refused: an
// empty name, "/" or "\", control characters, "." and "..", and a name that
// differs from an existing one only in letter case. A name equal to an
// existing one is left to the caller's own message.
std::optional<std::string> CheckTypedName(const std::string& name, const std::vector<std::string>& existing);

// The names in a folder (files and folders); empty when it cannot be read.
std::vector<std::string> FolderEntries(const std::string& folder);

// Without leading and trailing blanks.
std::string TrimSpaces(const std::string& s);
std::string Upper(const std::string& s);
bool SameNoCase(const std::string& a, const std::string& b);

// Sends files and folders to the desktop's trash. Those the trash does not
// take are deleted for good only after the user agreed (one question for all
// of them). False when one of them stays. Paths that do not exist are skipped.
bool MoveToTrash(const std::vector<std::string>& paths);
bool MoveToTrash(const std::string& path);

// Metadata of a point table: <project>/<table>.ini, section main.
struct TableMeta {
    std::string User;
    TDateTime Created = 0;
    TDateTime Modified = 0;
    std::string Opis[5];
};
TableMeta ReadTableMeta(const std::string& projectFolder, const std::string& table);
// Throws kavro::IniError when the file cannot be written.
void WriteTableMeta(const std::string& projectFolder, const std::string& table, const TableMeta& meta);

// Lines of a text file; empty when it is missing.
std::vector<std::string> ReadLines(const std::string& path);
// Writes the lines (CR LF), replacing the file whole.
void WriteLines(const std::string& path, const std::vector<std::string>& lines);

}  // namespace kavro::project
