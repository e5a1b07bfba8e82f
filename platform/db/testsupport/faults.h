#pragma once
// Test support: faults injected under SQLite. A VFS over the default one that
// counts the steps that change files (a write, a truncate, a sync, a delete,
// an opening for writing) and, once armed, at step N either ends the process
// at once (as a kill does) or fails that step and every later write with
// SQLITE_FULL (as a full disk does). Syncs are counted but reach no device.
//
// Sweeps over an edit: for N = 1, 2, ... the edit runs on a fresh copy of a
// fixture folder with the fault armed at N, and a check looks at the folder
// afterwards; the sweep stops at the first N that the edit no longer reaches.
#include <functional>
#include <string>
#include <vector>

namespace kavro::db::faults {

enum class Fault { None, Kill, DiskFull };

// Registers the counting VFS as SQLite's default. Call before the first
// connection is opened; later calls do nothing.
void install();

// Arms `fault` at the n-th counted step from now (n >= 1); resets the count.
void arm(Fault fault, long n);
// Disarms and lets writes succeed again (the count goes on).
void disarm();
// Steps counted since the last arm() or resetCount().
long steps();
void resetCount();
// The syncs among those steps (each file's, as SQLite asks for them).
long syncs();
// The steps since then that completed a commit of some file (the write of a
// WAL frame that ends a transaction, the deletion of a rollback journal), in
// order: a kill at step s + 1 comes right after that commit.
std::vector<long> commitSteps();
// Whether the armed fault has happened.
bool fired();

// Exit status of a process ended by Fault::Kill.
inline constexpr int kKilledStatus = 77;

struct Outcome {
    long step = 0;          // the N of this run
    bool finished = false;  // the edit returned normally
    bool fired = false;     // the fault happened during the edit
    std::string error;      // what the edit threw (full-disk sweeps)
};

struct SweepResult {
    long runs = 0;          // values of N tried
    bool completed = false;  // reached an N that the edit finishes before
    std::string problem;    // empty, or why the sweep stopped early
};

using Edit = std::function<void(const std::string& folder)>;
using Check = std::function<void(const std::string& folder, const Outcome& outcome)>;

// For each N: copies `fixture` into a fresh folder, runs `edit` there in a
// fork()ed child that is killed at step N, then calls `check` in this process
// on the folder. A child that throws, or ends otherwise than by the kill or by
// finishing, stops the sweep with a problem. Stops after `limit` runs.
SweepResult killSweep(const std::string& fixture, const Edit& edit, const Check& check, long limit = 5000);

// The same with a full disk from step N, in this process: `edit` must throw
// (or finish, when the failed step did not matter); then the fault is
// disarmed and `check` runs. The edit must close every table it opened.
SweepResult fullDiskSweep(const std::string& fixture, const Edit& edit, const Check& check, long limit = 5000);

// Copies the files of folder `from` (and its subfolders) into `to`, which is
// made when missing.
void copyFolder(const std::string& from, const std::string& to);

}  // namespace kavro::db::faults
