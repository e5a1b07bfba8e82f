/*
 * Repeats a piece of table work with a fault forced at chosen steps and checks that the map is
 * left either as before or wholly changed. An undisturbed run first yields the number of steps and
 * the commit positions, from which the fault steps are picked. Each trial of a sweep gets its own
 * copy of the folder, which is checked, compared by digest with both states and deleted. Kills
 * happen in a forked child, since they end the process; a full disk is simulated in this process,
 * so the fault must be disarmed before the checks.
 */
#include "core/store/testsupport/importsweep.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <stdexcept>

#include "core/store/Tlisttabele.h"
#include "core/store/Ttabele.h"
#include "core/store/testsupport/mapconsistency.h"
#include "core/store/testsupport/sweepmap.h"
#include "platform/db/table.h"
#include "platform/db/testsupport/faults.h"
#include "settings/options.h"

namespace kavro::store::testing {

namespace faults = kavro::db::faults;

// Spreads steps evenly inside the run: all = 100 and spread = 4 give 20, 40, 60, 80. Short runs
// round to repeats, which unique can drop without sorting because the values never fall: all = 3
// gives 1, 1, 1, 2 and so 1, 2.
std::vector<long> SpreadSteps(long all, long spread) {
    std::vector<long> chosen;
    for (long k = 1; k <= spread; ++k) chosen.push_back(std::max(1L, all * k / (spread + 1)));
    chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());
    return chosen;
}

// Adds the step after each commit, and one past the end at which the work should finish unharmed.
// With all = 100, spread = 4 and commits at 40 and 100 the result is 20, 40, 41, 60, 80, 101.
std::vector<long> KillSteps(const RunSteps& steps, long spread) {
    std::vector<long> chosen = SpreadSteps(steps.all, spread);
    for (long s : steps.commits) chosen.push_back(s + 1);
    chosen.push_back(steps.all + 1);
    std::sort(chosen.begin(), chosen.end());
    chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());
    return chosen;
}

// Runs the work in a child that receives arm as a callback, so that it can prepare before the
// fault starts to count. The exit status carries the outcome back.
KillEnd RunKilledAt(long n, const std::function<bool(const std::function<void()>& arm)>& work) {
    // Empties the buffers before the fork, or the child would print the same pending text again.
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        int status = 0;
        try {
            status = work([n] { faults::arm(faults::Fault::Kill, n); }) ? 0 : 3;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "step %ld: %s\n", n, e.what());
            status = 2;
        }
        // _exit skips the parent's exit handlers in the child but also the flushing, so that is
        // done by hand.
        std::fflush(nullptr);
        ::_exit(status);
    }
    int status = 0;
    // Waits again when a signal interrupts the call.
    while (::waitpid(pid, &status, 0) < 0) {
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == faults::kKilledStatus) return KillEnd::Killed;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return KillEnd::Finished;
    return KillEnd::Failed;
}

// Returns one indented line per fault, or an empty string; digest is filled in either way. The
// table files stay open during the consistency check and are closed before the file checks and the
// digest.
std::string RunFaults(const std::string& folder, const std::string& table, std::string& digest) {
    std::string found;
    {
        std::vector<kavro::db::Table> files;
        for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
            if (e.is_regular_file() && e.path().extension() == ".db")
                files.push_back(kavro::db::Table::open(e.path().string(), kavro::db::OpenMode::Shared));
        for (const std::string& f : MapConsistencyFaults(folder, table)) found += "  " + f + "\n";
    }
    for (const std::string& f : TableFileFaults(folder)) found += "  " + f + "\n";
    digest = MapRowsDigest(folder);
    return found;
}

void WithTable(const std::string& folder, const std::string& name, const Topcja& options,
               const std::function<void(Ttabele&)>& work) {
    // The list takes a pointer to changeable options, so it gets a copy; declared first, the copy
    // outlives the list.
    Topcja copy = options;
    Tlisttabele list(folder, &copy, true);
    std::shared_ptr<Ttabele> t = list.AcquireTable(name);
    if (!t) throw std::runtime_error(name + " did not open");
    work(*t);
}

RunSteps CountTableSteps(const std::string& folder, const std::string& name, const Topcja& options,
                         const std::function<void(Ttabele&)>& work) {
    faults::disarm();
    RunSteps n;
    WithTable(folder, name, options, [&](Ttabele& t) {
        // Counting starts after the opening and is read before the closing, so the steps are those
        // of the work alone.
        faults::resetCount();
        work(t);
        n.all = faults::steps();
        n.commits = faults::commitSteps();
    });
    return n;
}

// Returns true if the work ended before step n came, false if the kill struck; any other ending
// throws.
bool KillTableWorkAt(long n, const std::string& folder, const std::string& name, const Topcja& options,
                     const std::function<void(Ttabele&)>& work) {
    const KillEnd end = RunKilledAt(n, [&](const std::function<void()>& arm) {
        // Never closed: the kill ends the process with the table open.
        auto* copy = new Topcja(options);
        auto* list = new Tlisttabele(folder, copy, true);
        std::shared_ptr<Ttabele> t = list->AcquireTable(name);
        if (!t) throw std::runtime_error(name + " did not open");
        // Armed at the same point where CountTableSteps resets its count, so step numbers from
        // there fit here.
        arm();
        work(*t);
        return true;
    });
    if (end == KillEnd::Failed) throw std::runtime_error("the work failed without the kill at step " + std::to_string(n));
    return end == KillEnd::Finished;
}

SweepTally KillSweep(const RunSteps& steps, long spread, const std::string& before, const std::string& after,
                     const std::function<std::string()>& copy,
                     const std::function<bool(const std::string& folder, const std::function<void()>& arm)>& run,
                     const std::string& table) {
    SweepTally t;
    for (long n : KillSteps(steps, spread)) {
        const std::string folder = copy();
        const KillEnd end = RunKilledAt(n, [&](const std::function<void()>& arm) { return run(folder, arm); });
        std::string found = end == KillEnd::Failed ? "  the import failed without the kill\n" : "";
        std::string digest;
        found += RunFaults(folder, table, digest);
        // Either complete state is accepted wherever the kill fell; any third digest means a
        // half-done import.
        if (digest == before) ++t.untouched;
        else if (digest == after) ++t.whole;
        else found += "  the map holds part of the import\n";
        NoteRunFaults(t.failures, n, steps.all, found);
        std::filesystem::remove_all(folder);
    }
    return t;
}

SweepTally FullDiskSweep(
    const RunSteps& steps, long spread, const std::string& before, const std::string& after,
    const std::function<std::string()>& copy,
    const std::function<bool(const std::string& folder, const std::function<void()>& arm, std::string& error)>& run,
    const std::string& table) {
    SweepTally t;
    for (long n : SpreadSteps(steps.all, spread)) {
        const std::string folder = copy();
        std::string error;
        const bool ok = run(folder, [n] { faults::arm(faults::Fault::DiskFull, n); }, error);
        // Without this the checks below could run into the simulated full disk themselves.
        faults::disarm();
        std::string digest;
        std::string found = RunFaults(folder, table, digest);
        // Success despite the fault is fine if the whole import is there. A refusal must leave the
        // old map and give an error text.
        if (ok) {
            if (digest != after) found += "  the import reported success without the whole import\n";
        } else {
            ++t.refused;
            if (digest != before) found += "  the map is not as before the import\n";
            if (error.empty()) found += "  no error to tell the user\n";
        }
        NoteRunFaults(t.failures, n, steps.all, found);
        std::filesystem::remove_all(folder);
    }
    return t;
}

void NoteRunFaults(std::string& report, long step, long all, const std::string& found) {
    // The limit is tested before appending, so the last entry may carry the report past 4000
    // characters; later ones are dropped, while the tallies go on counting.
    if (found.empty() || report.size() >= 4000) return;
    report += "step " + std::to_string(step) + " of " + std::to_string(all) + ":\n" + found;
}

}  // namespace kavro::store::testing
