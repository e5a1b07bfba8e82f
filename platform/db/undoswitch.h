#pragma once
// For benchmarks: turns the undo log of group commits off (and on again), so
// that both can be measured in one run. On by default; never off in use.
namespace kavro::db {
void setUndoLogEnabled(bool on);
}  // namespace kavro::db
