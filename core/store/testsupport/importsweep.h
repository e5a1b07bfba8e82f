#pragma once
// What the kill and full-disk tests of the imports share: the steps an import
// is broken off at, a run killed at one of them in a child process, and the
// look at the project folder afterwards.
#include <functional>
#include <string>
#include <vector>

class Ttabele;
struct Topcja;

namespace kavro::store::testing {

// The steps one whole run took, and those among them that completed a commit
// of some file.
struct RunSteps {
    long all = 0;
    std::vector<long> commits;
};

// Where a kill sweep breaks a run off: right after each commit, at `spread`
// steps spread over the whole run, and past its end; in order, once each.
std::vector<long> KillSteps(const RunSteps& steps, long spread);

// Where a full-disk sweep starts failing: `spread` steps over the whole run.
std::vector<long> SpreadSteps(long all, long spread);

// How a killed run ended.
enum class KillEnd { Killed, Finished, Failed };

// Runs `work` in a child process with a kill armed at step `n`: `work` calls
// `arm` once its table is open, and returns whether the import reported
// success. A child that throws or returns false counts as Failed.
KillEnd RunKilledAt(long n, const std::function<bool(const std::function<void()>& arm)>& work);

// The faults found in a project folder after a broken run, "  " and a line
// each: every table file is opened first, as the program's opening does (what
// the run left behind is mended then), then table `table`'s map is checked
// and every file's integrity. `digest` gets the folder's MapRowsDigest.
std::string RunFaults(const std::string& folder, const std::string& table, std::string& digest);

// Opens table `name` of `folder` with a copy of `options` and runs `work` on
// it; a table that does not open throws.
void WithTable(const std::string& folder, const std::string& name, const Topcja& options,
               const std::function<void(Ttabele&)>& work);

// The steps `work` takes on table `name` of `folder`, undisturbed.
RunSteps CountTableSteps(const std::string& folder, const std::string& name, const Topcja& options,
                         const std::function<void(Ttabele&)>& work);

// `work` on table `name` of `folder` in a child killed at step `n`; the table
// is left open, as a kill leaves it. True when the work finished first;
// throws when the child failed otherwise.
bool KillTableWorkAt(long n, const std::string& folder, const std::string& name, const Topcja& options,
                     const std::function<void(Ttabele&)>& work);

// What a sweep found: the faults of its runs (empty when all were sound), and
// how many runs left the map as before, left it whole, or were refused.
struct SweepTally {
    std::string failures;
    int untouched = 0, whole = 0, refused = 0;
};

// A kill sweep over an import whose untouched and whole digests are
// `before` and `after`: for each of KillSteps, `copy` makes a fresh project
// folder, `run` imports into it (calling `arm` once its table is open, and
// returning whether the import said it succeeded) in a child killed at that
// step, and the folder is looked at. Each folder is removed afterwards.
SweepTally KillSweep(const RunSteps& steps, long spread, const std::string& before, const std::string& after,
                     const std::function<std::string()>& copy,
                     const std::function<bool(const std::string& folder, const std::function<void()>& arm)>& run,
                     const std::string& table = "T1");

// A full-disk sweep: at each of SpreadSteps the disk fills from that step
// on; `run` reports whether the import said it succeeded and its message. A
// success must leave the whole import, a failure the map as before and a
// message.
SweepTally FullDiskSweep(
    const RunSteps& steps, long spread, const std::string& before, const std::string& after,
    const std::function<std::string()>& copy,
    const std::function<bool(const std::string& folder, const std::function<void()>& arm, std::string& error)>& run,
    const std::string& table = "T1");

// Appends one run's faults to a sweep's report, which stays short.
void NoteRunFaults(std::string& report, long step, long all, const std::string& found);

}  // namespace kavro::store::testing
