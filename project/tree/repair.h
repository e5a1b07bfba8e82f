#pragma once
// Repair of a point table with its map tables: every index is made again
// from the table's definition, an old layout (no field "wyb") is brought to
// the current one, unreadable texts are replaced, and each table file is
// checked whole. The table files are copied aside first; the copy is
// removed only when the repair succeeded.
#include <string>

namespace kavro::project {

struct RepairResult {
    enum class Outcome { Done, Aborted, Failed };
    Outcome Result = Outcome::Failed;
    std::string Message;  // what went wrong
    std::string Backup;   // the copy of the files, kept after a failure
};

// Repairs <projectFolder>/<table>.db and <table>.map. The user is asked
// before an old layout is converted (the answer Yes aborts). `mapScale` is
// the table's map scale, used to move old texts. Shows nothing else.
RepairResult RepairTable(const std::string& projectFolder, const std::string& table, double mapScale);

}  // namespace kavro::project
