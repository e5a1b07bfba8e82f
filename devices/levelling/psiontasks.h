#pragma once
// The Psion transfers' files written as tasks of the project: each levelling
// file a ".niw", each traverse a ".plg", each offset survey a ".ort", named
// by the file and settled with the user when such a task exists.
#include <string>
#include <vector>

#include "devices/levelling/psion.h"
#include "devices/tachymetry/taskwriter.h"

namespace kavro::transfer {

// One file of a transfer, under the name the handheld sent.
struct ReceivedFile {
    std::string name;
    std::string text;
};

// The files of a WorkAbout stream (its naming lines as it sends them).
std::vector<ReceivedFile> SplitWorkAboutStream(std::string_view bytes);
// Whether the file's extension is `extension` (with its point, any case).
bool HasExtension(const std::string& name, std::string_view extension);

struct PsionTaskTarget {
    std::string folder;      // the project's folder
    // Asked when a task of the name exists: nullopt replaces it, a name is
    // tried instead, kSkipTask leaves the file unwritten.
    ClashQuestion ask;
    // Where a file whose task was not written is kept; empty: nowhere.
    std::string keepFolder;
    int xyDecimals = 2;      // traverse coordinates and sides, offsets
    int hDecimals = 3;
};

struct PsionTaskResult {
    int files = 0;                       // files of the kind in the transfer
    std::vector<std::string> written;    // task paths
    std::vector<std::string> skipped;    // names the user kept from writing
    std::vector<std::string> problems;   // "<file>: <what>"
    std::string diskError;               // set: the writing stopped there
};

// ".NIW" (WorkAbout) or ".odb" (Organiser) files into levelling tasks.
PsionTaskResult WriteLevellingTasks(const std::vector<ReceivedFile>& files, PsionDevice device,
                                    const PsionTaskTarget& target);
// ".CGN" files into traverse tasks.
PsionTaskResult WriteTraverseTasks(const std::vector<ReceivedFile>& files, const PsionTaskTarget& target);
// ".DOM" files into orthogonal-survey tasks; an existing task that is
// replaced is kept under its backup name first.
PsionTaskResult WriteOrthoTasks(const std::vector<ReceivedFile>& files, const PsionTaskTarget& target);

}  // namespace kavro::transfer
