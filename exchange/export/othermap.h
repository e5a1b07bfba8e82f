#pragma once
// The copy of the dialog's checked layers into the map of another table,
// chosen in the project window, of the open project or of another one.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/edits/mapcopy.h"
#include "exchange/export/exportrows.h"

class Ttabele;
struct Topcja;

namespace kavro::exchange {

struct OtherMapTarget {
    std::string ProjectFolder;
    std::string TableName;
};

struct OtherMapCopyEnvironment {
    // "Projekty": the chosen project folder and table; nullopt when not OK.
    std::function<std::optional<OtherMapTarget>()> Choose;
    // The options a table of another project starts from (its opcje.INI is
    // applied to a copy); null: the defaults.
    const Topcja* BaseOptions = nullptr;
    // Information messages.
    std::function<void(const std::string&)> Inform;
    // Before data sets change their structure: the data window goes.
    std::function<void()> CloseDataSetFrame;
    // Progress, as MapCopyRequest has it, and the start of the copy.
    std::function<void()> Started;
    std::function<void(const std::string&)> Stage;
    std::function<void()> Tick;
    std::function<bool()> Stop;
};

struct OtherMapCopyResult {
    bool Copied = false;  // the rows were written
    std::string Error;
    kavro::edits::MapCopyResult Counts;
};

// The whole command: the chooser, the target table (from the source's own
// list when it is of the open project, else from a list of its own with
// options of its own), the point columns, the layers and their data-set
// columns, then the rows. The source table itself is refused.
OtherMapCopyResult CopyToOtherMap(Ttabele& source, const ExportDialogState& state, const OtherMapCopyEnvironment& env);

// The columns of the source's point table that the target lacks (by name),
// added to it; false when one was refused.
bool AddMissingPointColumns(Ttabele& source, Ttabele& target);

}  // namespace kavro::exchange
