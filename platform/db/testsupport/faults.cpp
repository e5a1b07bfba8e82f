/*
 * Puts a SQLite VFS over another one that counts the writes, truncates, syncs, deletes and
 * read-write opens as numbered steps, and at a chosen step ends the process or acts as a full
 * disk. Other calls go on to the VFS below. The two sweeps use this to run an edit again and again
 * on fresh copies of a fixture folder, with the fault one step later each time, until a run gets
 * through without it; after a run they pass the folder to a check. The counters and the armed
 * fault belong to the process, so one fault can be armed at a time. install() must run before a
 * database is opened, or its steps go uncounted.
 */
#include "platform/db/testsupport/faults.h"

#include <sqlite3.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <mutex>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/db/walwrites.h"

namespace kavro::db::faults {

namespace {

// The number of the latest step. Counting starts at 1 after arm() or resetCount().
std::atomic<long> gSteps{0};
std::atomic<long> gSyncs{0};
std::atomic<long> gArmedAt{0};
// A Fault kept as an int, cast back where it is read.
std::atomic<int> gFault{0};
// Set when the armed step is reached and kept until arm() or disarm(), so a fault starts once.
std::atomic<bool> gFired{false};

// Guards gCommits, which connections on several threads may add to.
std::mutex gCommitsMutex;
std::vector<long> gCommits;  // steps that completed a commit
long gCommitFrameAt = 0;     // the step of a WAL write that is the page of a commit frame

void noteCommit(long step) {
    std::lock_guard lock(gCommitsMutex);
    gCommits.push_back(step);
}

sqlite3_vfs* gReal = nullptr;
// Has to live as long as the process: SQLite keeps the pointer it is registered with and doesn't
// copy the struct.
sqlite3_vfs gVfs;

// The step that is about to happen: SQLITE_OK to let it run, else the error
// it fails with. A kill does not return.
int countStep(int failWith) {
    // Counted even with no fault armed, so that steps() can measure an undisturbed run.
    const long n = ++gSteps;
    const auto fault = static_cast<Fault>(gFault.load());
    if (fault == Fault::None) return SQLITE_OK;
    if (gFired) return SQLITE_OK;  // a full disk fails only writes from now on (xWrite)
    // Armed at 3, steps 1 and 2 run and step 3 is hit. Callers count before they act, so the step
    // that is hit is itself not carried out.
    if (n < gArmedAt) return SQLITE_OK;
    gFired = true;
    if (fault == Fault::Kill) ::_exit(kKilledStatus);  // no atexit handlers, no leak check
    return failWith;
}

// After a full disk has begun, every write fails, counted or not.
bool diskIsFull() { return gFired && static_cast<Fault>(gFault.load()) == Fault::DiskFull; }

// What SQLite sees as its file handle. base must stay the first member, since the handle is cast
// to File and back. The handle of the VFS below lies directly behind this struct, in the same
// block of memory, and real points to it.
struct File {
    sqlite3_file base;
    sqlite3_file* real;
    bool wal;
};

sqlite3_file* realOf(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

int xClose(sqlite3_file* f) {
    sqlite3_file* r = realOf(f);
    // The VFS below leaves pMethods null when its open failed, and then there is nothing to close.
    // The memory is SQLite's, so it isn't freed here.
    const int rc = r->pMethods ? r->pMethods->xClose(r) : SQLITE_OK;
    return rc;
}
int xRead(sqlite3_file* f, void* buf, int n, sqlite3_int64 off) {
    sqlite3_file* r = realOf(f);
    return r->pMethods->xRead(r, buf, n, off);
}
// A WAL frame is written as its 24-byte header, then its page; bytes 4..7
// of the header are non-zero on the frame that commits a transaction.
bool isCommitFrameHeader(const void* buf, int n, sqlite3_int64 off) {
    // The WAL file starts with a header of 32 bytes, so no frame begins before offset 32.
    if (n != 24 || off < 32) return false;
    const auto* b = static_cast<const unsigned char*>(buf);
    return (b[4] | b[5] | b[6] | b[7]) != 0;
}

int xWrite(sqlite3_file* f, const void* buf, int n, sqlite3_int64 off) {
    if (const int rc = countStep(SQLITE_FULL); rc != SQLITE_OK) return rc;
    // With a full disk armed at 5, write 5 gets its error from countStep. From step 6 on countStep
    // lets everything run, and this line is what keeps writes failing.
    if (diskIsFull()) return SQLITE_FULL;
    sqlite3_file* r = realOf(f);
    const int rc = r->pMethods->xWrite(r, buf, n, off);
    if (reinterpret_cast<File*>(f)->wal && rc == SQLITE_OK) {
        const long step = gSteps;
        // A commit counts once its page is written, not its header. A commit header written at
        // step 7 sets gCommitFrameAt to 8, and the page written at step 8 matches it and is noted.
        // The comparison comes before the assignment so that it works with the value left by the
        // write before.
        if (gCommitFrameAt == step) noteCommit(step);
        if (isCommitFrameHeader(buf, n, off)) gCommitFrameAt = step + 1;
    }
    return rc;
}
// Fails only if it is the armed step itself. Once the disk is full, later truncates still run, as
// they need no space.
int xTruncate(sqlite3_file* f, sqlite3_int64 size) {
    if (const int rc = countStep(SQLITE_IOERR_TRUNCATE); rc != SQLITE_OK) return rc;
    sqlite3_file* r = realOf(f);
    return r->pMethods->xTruncate(r, size);
}
// A sync is counted as a step but not passed on: the faults are the end of
// the process and a full disk, which the kernel's page cache outlives, so a
// flush to the device would only cost the tests time.
int xSync(sqlite3_file*, int) {
    ++gSyncs;
    return countStep(SQLITE_IOERR_FSYNC);
}
int xFileSize(sqlite3_file* f, sqlite3_int64* size) {
    sqlite3_file* r = realOf(f);
    return r->pMethods->xFileSize(r, size);
}
int xLock(sqlite3_file* f, int l) {
    sqlite3_file* r = realOf(f);
    return r->pMethods->xLock(r, l);
}
int xUnlock(sqlite3_file* f, int l) {
    sqlite3_file* r = realOf(f);
    return r->pMethods->xUnlock(r, l);
}
int xCheckReservedLock(sqlite3_file* f, int* out) {
    sqlite3_file* r = realOf(f);
    return r->pMethods->xCheckReservedLock(r, out);
}
int xFileControl(sqlite3_file* f, int op, void* arg) {
    sqlite3_file* r = realOf(f);
    // A file size hint grows the file: a write as far as a full disk goes.
    if (op == SQLITE_FCNTL_SIZE_HINT && diskIsFull()) return SQLITE_FULL;
    return r->pMethods->xFileControl(r, op, arg);
}
int xSectorSize(sqlite3_file* f) {
    sqlite3_file* r = realOf(f);
    return r->pMethods->xSectorSize(r);
}
int xDeviceCharacteristics(sqlite3_file* f) {
    sqlite3_file* r = realOf(f);
    return r->pMethods->xDeviceCharacteristics(r);
}
int xShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** p) {
    sqlite3_file* r = realOf(f);
    return r->pMethods->xShmMap(r, region, size, extend, p);
}
int xShmLock(sqlite3_file* f, int offset, int n, int flags) {
    sqlite3_file* r = realOf(f);
    return r->pMethods->xShmLock(r, offset, n, flags);
}
void xShmBarrier(sqlite3_file* f) {
    sqlite3_file* r = realOf(f);
    r->pMethods->xShmBarrier(r);
}
int xShmUnmap(sqlite3_file* f, int deleteFlag) {
    sqlite3_file* r = realOf(f);
    return r->pMethods->xShmUnmap(r, deleteFlag);
}
int xFetch(sqlite3_file* f, sqlite3_int64 off, int n, void** p) {
    sqlite3_file* r = realOf(f);
    return r->pMethods->xFetch(r, off, n, p);
}
int xUnfetch(sqlite3_file* f, sqlite3_int64 off, void* p) {
    sqlite3_file* r = realOf(f);
    return r->pMethods->xUnfetch(r, off, p);
}

// Filled by position, so the order must be that of sqlite3_io_methods. Version 3 tells SQLite that
// the shared memory and fetch methods are there. They are passed straight on, so the file below
// must offer them too.
const sqlite3_io_methods kMethods = {3,        xClose,       xRead,     xWrite,         xTruncate,
                                     xSync,    xFileSize,    xLock,     xUnlock,        xCheckReservedLock,
                                     xFileControl, xSectorSize, xDeviceCharacteristics, xShmMap, xShmLock,
                                     xShmBarrier, xShmUnmap,  xFetch,    xUnfetch};

int vOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    auto* mine = reinterpret_cast<File*>(f);
    // The space behind File is there because szOsFile asks for both sizes.
    mine->real = reinterpret_cast<sqlite3_file*>(mine + 1);
    mine->real->pMethods = nullptr;
    mine->wal = (flags & SQLITE_OPEN_WAL) != 0;
    // While this is null SQLite takes the file as not opened and won't call xClose on it, which is
    // right for the early return below.
    f->pMethods = nullptr;
    // An open for reading changes nothing on disk and isn't a step. One for writing may create the
    // file, so it is.
    if (flags & SQLITE_OPEN_READWRITE) {
        if (const int rc = countStep(SQLITE_CANTOPEN); rc != SQLITE_OK) return rc;
    }
    const int rc = gReal->xOpen(gReal, name, mine->real, flags, outFlags);
    // Goes by the handle below and not by rc: if it has methods even after an error, SQLite must
    // still call xClose, and that call has to reach it.
    if (mine->real->pMethods) f->pMethods = &kMethods;
    return rc;
}
int vDelete(sqlite3_vfs*, const char* name, int) {
    if (const int rc = countStep(SQLITE_IOERR_DELETE); rc != SQLITE_OK) return rc;
    // No sync of the folder, as with xSync.
    const int rc = gReal->xDelete(gReal, name, 0);
    const std::string_view n(name ? name : "");
    constexpr std::string_view journal = "-journal";
    // With a rollback journal it is the deletion of the journal that commits the transaction, so
    // this step is noted as a commit just as a WAL commit frame is.
    if (rc == SQLITE_OK && n.size() > journal.size() && n.substr(n.size() - journal.size()) == journal)
        noteCommit(gSteps);
    return rc;
}
int vAccess(sqlite3_vfs*, const char* name, int flags, int* out) { return gReal->xAccess(gReal, name, flags, out); }
int vFullPathname(sqlite3_vfs*, const char* name, int n, char* out) {
    return gReal->xFullPathname(gReal, name, n, out);
}
void* vDlOpen(sqlite3_vfs*, const char* name) { return gReal->xDlOpen(gReal, name); }
void vDlError(sqlite3_vfs*, int n, char* msg) { gReal->xDlError(gReal, n, msg); }
void (*vDlSym(sqlite3_vfs*, void* h, const char* sym))(void) { return gReal->xDlSym(gReal, h, sym); }
void vDlClose(sqlite3_vfs*, void* h) { gReal->xDlClose(gReal, h); }
int vRandomness(sqlite3_vfs*, int n, char* out) { return gReal->xRandomness(gReal, n, out); }
int vSleep(sqlite3_vfs*, int us) { return gReal->xSleep(gReal, us); }
int vCurrentTime(sqlite3_vfs*, double* t) { return gReal->xCurrentTime(gReal, t); }
int vGetLastError(sqlite3_vfs*, int n, char* out) { return gReal->xGetLastError(gReal, n, out); }
int vCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* t) { return gReal->xCurrentTimeInt64(gReal, t); }
int vSetSystemCall(sqlite3_vfs*, const char* name, sqlite3_syscall_ptr p) {
    return gReal->xSetSystemCall(gReal, name, p);
}
sqlite3_syscall_ptr vGetSystemCall(sqlite3_vfs*, const char* name) { return gReal->xGetSystemCall(gReal, name); }
const char* vNextSystemCall(sqlite3_vfs*, const char* name) { return gReal->xNextSystemCall(gReal, name); }

std::string scratchFolder() {
    // An array and not a pointer to the literal, because mkdtemp writes the name it chose over the
    // X's.
    char tmpl[] = "/tmp/kavro-faults-XXXXXX";
    if (!::mkdtemp(tmpl)) std::abort();
    return tmpl;
}

void removeFolder(const std::string& p) {
    // With an error code remove_all doesn't throw, so a folder that can't be removed doesn't end a
    // sweep.
    std::error_code ec;
    std::filesystem::remove_all(p, ec);
}

}  // namespace

void install() {
    // A static local is initialised once, also when threads arrive together, so install() may be
    // called as often as one likes.
    static const bool done = [] {
        sqlite3_initialize();
        // Over the layer's own VFS, so that every write SQLite makes is
        // counted as SQLite makes it (that VFS may gather them).
        gReal = sqlite3_vfs_find(kavro::db::walWritesVfs());
        std::memset(&gVfs, 0, sizeof gVfs);
        gVfs.iVersion = 3;
        // SQLite allocates this many bytes for a file handle: File in front, the handle of the VFS
        // below behind it.
        gVfs.szOsFile = static_cast<int>(sizeof(File)) + gReal->szOsFile;
        gVfs.mxPathname = gReal->mxPathname;
        gVfs.zName = "kavro_faults";
        gVfs.xOpen = vOpen;
        gVfs.xDelete = vDelete;
        gVfs.xAccess = vAccess;
        gVfs.xFullPathname = vFullPathname;
        gVfs.xDlOpen = vDlOpen;
        gVfs.xDlError = vDlError;
        gVfs.xDlSym = vDlSym;
        gVfs.xDlClose = vDlClose;
        gVfs.xRandomness = vRandomness;
        gVfs.xSleep = vSleep;
        gVfs.xCurrentTime = vCurrentTime;
        gVfs.xGetLastError = vGetLastError;
        gVfs.xCurrentTimeInt64 = vCurrentTimeInt64;
        gVfs.xSetSystemCall = vSetSystemCall;
        gVfs.xGetSystemCall = vGetSystemCall;
        gVfs.xNextSystemCall = vNextSystemCall;
        // The 1 makes this the default VFS, so databases opened without naming one go through it.
        return sqlite3_vfs_register(&gVfs, 1) == SQLITE_OK;
    }();
    if (!done) std::abort();
}

static void clearCommits() {
    std::lock_guard lock(gCommitsMutex);
    gCommits.clear();
    gCommitFrameAt = 0;
}

void arm(Fault fault, long n) {
    clearCommits();
    gFired = false;
    gSteps = 0;
    gSyncs = 0;
    // Steps begin at 1, so a lower n means the first step.
    gArmedAt = n < 1 ? 1 : n;
    // Stored last: coming from a disarmed state, no step can meet the new fault with the old count
    // or limit.
    gFault = static_cast<int>(fault);
}

// Leaves the counters and noted commits as they are, so they can still be read after the run.
void disarm() {
    gFault = static_cast<int>(Fault::None);
    gFired = false;
}

long steps() { return gSteps; }
long syncs() { return gSyncs; }
// Starts the count afresh without touching the fault. If one is armed, its step number is from
// then on counted from here.
void resetCount() {
    clearCommits();
    gSteps = 0;
    gSyncs = 0;
}
std::vector<long> commitSteps() {
    std::lock_guard lock(gCommitsMutex);
    // Copied while the lock is held, so the caller's list doesn't change under it.
    return gCommits;
}
bool fired() { return gFired; }

void copyFolder(const std::string& from, const std::string& to) {
    namespace fs = std::filesystem;
    // The target may already exist, as the sweeps' scratch folders do. Files it has under the same
    // names are overwritten, others stay.
    fs::create_directories(to);
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

// Each run edits in a child process, since the fault ends the process it happens in. The parent
// learns from the exit status how it went and checks the folder the child left. An edit of 12
// steps is killed in runs 1 to 12 and finishes in run 13, so limit must be greater than the number
// of steps.
SweepResult killSweep(const std::string& fixture, const Edit& edit, const Check& check, long limit) {
    install();
    SweepResult result;
    for (long n = 1; n <= limit; ++n) {
        const std::string folder = scratchFolder();
        copyFolder(fixture, folder);
        // Output still buffered at the fork would be in both processes and be printed twice.
        std::fflush(nullptr);
        const pid_t pid = ::fork();
        if (pid < 0) {
            removeFolder(folder);
            result.problem = "fork failed";
            return result;
        }
        if (pid == 0) {
            int status = 0;
            // Armed in the child alone. The parent's copy of these globals doesn't change, so the
            // check isn't hit by this fault.
            arm(Fault::Kill, n);
            try {
                edit(folder);
            } catch (const std::exception& e) {
                std::fprintf(stderr, "kill sweep, step %ld: the edit threw: %s\n", n, e.what());
                status = 2;
            } catch (...) {
                status = 2;
            }
            disarm();
            std::fflush(nullptr);
            ::_exit(status);
        }
        int status = 0;
        // waitpid returns early when a signal interrupts it, so it is called again.
        while (::waitpid(pid, &status, 0) < 0) {
        }
        ++result.runs;
        Outcome o;
        o.step = n;
        // Killed at the step and finished are the two results a sweep goes on with. Any other
        // status, or death by a signal, means the edit itself failed, and the sweep stops without
        // a check.
        if (WIFEXITED(status) && WEXITSTATUS(status) == kKilledStatus) {
            o.fired = true;
        } else if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
            o.finished = true;
        } else {
            removeFolder(folder);
            result.problem = "the edit failed at step " + std::to_string(n) + " (status " + std::to_string(status) + ")";
            return result;
        }
        check(folder, o);
        removeFolder(folder);
        // The edit got through before reaching step n, so a higher n would show nothing new.
        if (o.finished) {
            result.completed = true;
            return result;
        }
    }
    result.problem = "the edit did not finish within " + std::to_string(limit) + " steps";
    return result;
}

// Like killSweep but in this process, as a full disk comes back to the edit as an error. An edit
// that finishes although the fault was hit has coped with it: the folder is checked and the sweep
// goes on. It is complete only when a run finishes with no fault.
SweepResult fullDiskSweep(const std::string& fixture, const Edit& edit, const Check& check, long limit) {
    install();
    SweepResult result;
    for (long n = 1; n <= limit; ++n) {
        const std::string folder = scratchFolder();
        copyFolder(fixture, folder);
        Outcome o;
        o.step = n;
        arm(Fault::DiskFull, n);
        try {
            edit(folder);
            o.finished = true;
        } catch (const std::exception& e) {
            o.error = e.what();
        } catch (...) {
            o.error = "an exception";
        }
        // Read before disarm(), which clears it. Disarming in turn comes before the check, which
        // may then write to the folder.
        o.fired = fired();
        disarm();
        ++result.runs;
        // An error with no fault behind it is the edit's own, so the sweep ends and reports it.
        if (!o.finished && !o.fired) {
            removeFolder(folder);
            result.problem = "the edit failed at step " + std::to_string(n) + " without a fault: " + o.error;
            return result;
        }
        check(folder, o);
        removeFolder(folder);
        if (o.finished && !o.fired) {
            result.completed = true;
            return result;
        }
    }
    result.problem = "the edit did not finish within " + std::to_string(limit) + " steps";
    return result;
}

}  // namespace kavro::db::faults
