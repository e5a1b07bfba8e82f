/*
 * Wraps SQLite's default VFS so that a WAL is written in fewer, larger calls. SQLite writes a
 * frame as a header and then its page; walWrite gathers adjoining frames in a buffer, and flush
 * hands them to the base file together. The buffer goes out at a commit frame, at a gap, when the
 * next piece would not fit, and before calls that depend on the file's contents or size. Other
 * files go straight to the base. walWritesVfs must have run before a file is opened, as it sets
 * the shared gBase and gVfs.
 */
#include "platform/db/walwrites.h"

#include <sqlite3.h>

#include <cstdlib>
#include <cstring>
#include <mutex>

namespace kavro::db {

namespace {

constexpr int kFrameHeader = 24;
constexpr int kWalHeader = 32;
// Below what the unix VFS writes in one call (it masks a write's length to
// 17 bits).
constexpr std::size_t kLimit = 64 * 1024;

sqlite3_vfs* gBase = nullptr;
// SQLite keeps a pointer to this struct once it is registered, so it needs static storage.
sqlite3_vfs gVfs;

// SQLite sees only a sqlite3_file*, so base must stay the first member for the cast in walOf to
// hold. The base VFS's own file lies right behind this struct, in the same allocation; buf is
// owned and freed by walClose.
struct WalFile {
    sqlite3_file base;
    sqlite3_file* real;
    char* buf;              // gathered bytes for [start, start + len)
    std::size_t len;
    sqlite3_int64 start;
    sqlite3_int64 bodyAt;   // where the page of the last frame header goes; -1 when none is due
    bool commitDue;         // that header is a commit frame's
};

WalFile* walOf(sqlite3_file* f) { return reinterpret_cast<WalFile*>(f); }
sqlite3_file* realOf(sqlite3_file* f) { return walOf(f)->real; }

int flush(WalFile* w) {
    if (w->len == 0) return SQLITE_OK;
    const std::size_t n = w->len;
    // Emptied before the write, so bytes whose write fails are not tried again; the error goes to
    // whichever call set off the flush.
    w->len = 0;
    return w->real->pMethods->xWrite(w->real, w->buf, static_cast<int>(n), w->start);
}
int flushOf(sqlite3_file* f) { return flush(walOf(f)); }

// The caller has made sure that the bytes follow the buffer's end and fit within kLimit.
void gather(WalFile* w, const void* data, int n, sqlite3_int64 off) {
    if (w->len == 0) w->start = off;
    std::memcpy(w->buf + w->len, data, static_cast<std::size_t>(n));
    w->len += static_cast<std::size_t>(n);
}

int walWrite(sqlite3_file* f, const void* data, int n, sqlite3_int64 off) {
    WalFile* w = walOf(f);
    // Pieces are told apart by size and place. With 4096-byte pages the first header is at 32, its
    // page at 56 and the next header at 4152. The WAL's own header, at offset 0, is neither and is
    // written directly.
    const bool header = n == kFrameHeader && off >= kWalHeader;
    const bool body = !header && w->bodyAt >= 0 && off == w->bodyAt;
    const bool commits = body && w->commitDue;
    // The expectation holds for the very next write only; a header rewritten without its page must
    // not make a later write pass for a body.
    w->bodyAt = -1;
    w->commitDue = false;
    const bool follows = w->len == 0 || off == w->start + static_cast<sqlite3_int64>(w->len);
    // With 4096-byte pages a frame takes 4120 bytes, so 15 frames and the 16th header make 61824;
    // the 16th page would bring that to 65920, over 65536, and sends them out first.
    if (!follows || w->len + static_cast<std::size_t>(n) > kLimit) {
        if (const int rc = flush(w); rc != SQLITE_OK) return rc;
    }
    if ((!header && !body) || static_cast<std::size_t>(n) > kLimit)
        return w->real->pMethods->xWrite(w->real, data, n, off);
    gather(w, data, n, off);
    if (header) {
        const auto* b = static_cast<const unsigned char*>(data);
        w->bodyAt = off + kFrameHeader;
        // Bytes 4 to 7 of a frame header hold the database size in pages after a commit, and are
        // zero in other frames.
        w->commitDue = (b[4] | b[5] | b[6] | b[7]) != 0;
        return SQLITE_OK;
    }
    // A commit must not wait in the buffer: a sync need not follow it, and other connections read
    // the frames from the file. A failed write is also reported here, before SQLite makes the
    // commit visible.
    return commits ? flush(w) : SQLITE_OK;
}

int walClose(sqlite3_file* f) {
    WalFile* w = walOf(f);
    // The base file is closed and the buffer freed even when the flush fails; the flush's error is
    // then the one returned.
    const int flushed = flush(w);
    const int rc = w->real->pMethods ? w->real->pMethods->xClose(w->real) : SQLITE_OK;
    std::free(w->buf);
    w->buf = nullptr;
    return flushed != SQLITE_OK ? flushed : rc;
}
int walRead(sqlite3_file* f, void* out, int n, sqlite3_int64 off) {
    // Gathered frames are not in the file yet, so a read could miss them.
    if (const int rc = flushOf(f); rc != SQLITE_OK) return rc;
    return realOf(f)->pMethods->xRead(realOf(f), out, n, off);
}
int walTruncate(sqlite3_file* f, sqlite3_int64 size) {
    // Flushed after the truncation instead, the gathered bytes could make the file grow again.
    if (const int rc = flushOf(f); rc != SQLITE_OK) return rc;
    return realOf(f)->pMethods->xTruncate(realOf(f), size);
}
int walSync(sqlite3_file* f, int flags) {
    // A sync covers only what the base file has been given.
    if (const int rc = flushOf(f); rc != SQLITE_OK) return rc;
    return realOf(f)->pMethods->xSync(realOf(f), flags);
}
int walFileSize(sqlite3_file* f, sqlite3_int64* size) {
    if (const int rc = flushOf(f); rc != SQLITE_OK) return rc;
    return realOf(f)->pMethods->xFileSize(realOf(f), size);
}
int walLock(sqlite3_file* f, int l) { return realOf(f)->pMethods->xLock(realOf(f), l); }
int walUnlock(sqlite3_file* f, int l) { return realOf(f)->pMethods->xUnlock(realOf(f), l); }
int walCheckReservedLock(sqlite3_file* f, int* out) {
    return realOf(f)->pMethods->xCheckReservedLock(realOf(f), out);
}
int walFileControl(sqlite3_file* f, int op, void* arg) {
    if (const int rc = flushOf(f); rc != SQLITE_OK) return rc;
    return realOf(f)->pMethods->xFileControl(realOf(f), op, arg);
}
int walSectorSize(sqlite3_file* f) { return realOf(f)->pMethods->xSectorSize(realOf(f)); }
int walDeviceCharacteristics(sqlite3_file* f) {
    return realOf(f)->pMethods->xDeviceCharacteristics(realOf(f));
}
int walShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** p) {
    sqlite3_file* r = realOf(f);
    // kWalMethods announces version 3 whatever the base offers, so methods added in version 2
    // (shared memory) and 3 (mapping) check the base's version before the call.
    if (r->pMethods->iVersion < 2) return SQLITE_IOERR_SHMMAP;
    return r->pMethods->xShmMap(r, region, size, extend, p);
}
int walShmLock(sqlite3_file* f, int offset, int n, int flags) {
    sqlite3_file* r = realOf(f);
    if (r->pMethods->iVersion < 2) return SQLITE_IOERR_SHMLOCK;
    return r->pMethods->xShmLock(r, offset, n, flags);
}
void walShmBarrier(sqlite3_file* f) {
    sqlite3_file* r = realOf(f);
    if (r->pMethods->iVersion >= 2) r->pMethods->xShmBarrier(r);
}
int walShmUnmap(sqlite3_file* f, int deleteFlag) {
    sqlite3_file* r = realOf(f);
    if (r->pMethods->iVersion < 2) return SQLITE_OK;
    return r->pMethods->xShmUnmap(r, deleteFlag);
}
int walFetch(sqlite3_file* f, sqlite3_int64 off, int n, void** p) {
    *p = nullptr;
    if (const int rc = flushOf(f); rc != SQLITE_OK) return rc;
    sqlite3_file* r = realOf(f);
    // A null page with SQLITE_OK tells SQLite that nothing is mapped, and it reads through xRead
    // instead.
    if (r->pMethods->iVersion < 3) return SQLITE_OK;
    return r->pMethods->xFetch(r, off, n, p);
}
int walUnfetch(sqlite3_file* f, sqlite3_int64 off, void* p) {
    sqlite3_file* r = realOf(f);
    if (r->pMethods->iVersion < 3) return SQLITE_OK;
    return r->pMethods->xUnfetch(r, off, p);
}

const sqlite3_io_methods kWalMethods = {
    3,           walClose,    walRead,      walWrite,   walTruncate,  walSync,
    walFileSize, walLock,     walUnlock,    walCheckReservedLock,     walFileControl,
    walSectorSize, walDeviceCharacteristics, walShmMap, walShmLock,   walShmBarrier,
    walShmUnmap, walFetch,    walUnfetch};

// Every file but a WAL is the base VFS's own file in the same memory; a WAL
// is the base's file behind a WalFile.
int vOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    if (!(flags & SQLITE_OPEN_WAL)) return gBase->xOpen(gBase, name, f, flags, outFlags);
    WalFile* w = walOf(f);
    std::memset(w, 0, sizeof *w);
    w->bodyAt = -1;
    w->real = reinterpret_cast<sqlite3_file*>(w + 1);
    w->real->pMethods = nullptr;
    // SQLite calls xClose after a failed open only if pMethods is set, so it stays null until
    // there is a base file to close.
    f->pMethods = nullptr;
    w->buf = static_cast<char*>(std::malloc(kLimit));
    if (!w->buf) return SQLITE_NOMEM;
    const int rc = gBase->xOpen(gBase, name, w->real, flags, outFlags);
    // The base can set its methods even when its open fails. Then walClose will come and free the
    // buffer; otherwise it has to be freed here.
    if (w->real->pMethods)
        f->pMethods = &kWalMethods;
    else {
        std::free(w->buf);
        w->buf = nullptr;
    }
    return rc;
}
// The forwards pass gBase, not the wrapper, since a VFS may read its own fields through that
// argument.
int vDelete(sqlite3_vfs*, const char* name, int syncDir) { return gBase->xDelete(gBase, name, syncDir); }
int vAccess(sqlite3_vfs*, const char* name, int flags, int* out) { return gBase->xAccess(gBase, name, flags, out); }
int vFullPathname(sqlite3_vfs*, const char* name, int n, char* out) {
    return gBase->xFullPathname(gBase, name, n, out);
}
void* vDlOpen(sqlite3_vfs*, const char* name) { return gBase->xDlOpen(gBase, name); }
void vDlError(sqlite3_vfs*, int n, char* msg) { gBase->xDlError(gBase, n, msg); }
void (*vDlSym(sqlite3_vfs*, void* h, const char* sym))(void) { return gBase->xDlSym(gBase, h, sym); }
void vDlClose(sqlite3_vfs*, void* h) { gBase->xDlClose(gBase, h); }
int vRandomness(sqlite3_vfs*, int n, char* out) { return gBase->xRandomness(gBase, n, out); }
int vSleep(sqlite3_vfs*, int us) { return gBase->xSleep(gBase, us); }
int vCurrentTime(sqlite3_vfs*, double* t) { return gBase->xCurrentTime(gBase, t); }
int vGetLastError(sqlite3_vfs*, int n, char* out) { return gBase->xGetLastError(gBase, n, out); }
int vCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* t) {
    // A base without the 64-bit clock gives Julian days, turned here into milliseconds: 2440587.5
    // becomes 210866760000000.
    if (gBase->iVersion >= 2 && gBase->xCurrentTimeInt64) return gBase->xCurrentTimeInt64(gBase, t);
    double d = 0;
    const int rc = gBase->xCurrentTime(gBase, &d);
    *t = static_cast<sqlite3_int64>(d * 86400000.0);
    return rc;
}
int vSetSystemCall(sqlite3_vfs*, const char* name, sqlite3_syscall_ptr p) {
    return gBase->iVersion >= 3 && gBase->xSetSystemCall ? gBase->xSetSystemCall(gBase, name, p) : SQLITE_NOTFOUND;
}
sqlite3_syscall_ptr vGetSystemCall(sqlite3_vfs*, const char* name) {
    return gBase->iVersion >= 3 && gBase->xGetSystemCall ? gBase->xGetSystemCall(gBase, name) : nullptr;
}
const char* vNextSystemCall(sqlite3_vfs*, const char* name) {
    return gBase->iVersion >= 3 && gBase->xNextSystemCall ? gBase->xNextSystemCall(gBase, name) : nullptr;
}

}  // namespace

const char* walWritesVfs() {
    static std::once_flag once;
    std::call_once(once, [] {
        sqlite3_initialize();
        // Taken before gVfs is registered; SQLite must be initialized for its built-in VFSes to be
        // there.
        gBase = sqlite3_vfs_find(nullptr);
        gVfs = sqlite3_vfs{};
        gVfs.iVersion = 3;
        // SQLite allocates this many bytes per file, so it must cover a WalFile and the base's
        // file behind it.
        gVfs.szOsFile = static_cast<int>(sizeof(WalFile)) + gBase->szOsFile;
        gVfs.mxPathname = gBase->mxPathname;
        gVfs.zName = "kavro_wal";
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
        // The 0 keeps the base as the default VFS, which connectionVfs compares against.
        sqlite3_vfs_register(&gVfs, 0);
    });
    return gVfs.zName;
}

const char* connectionVfs() {
    const char* name = walWritesVfs();
    // If another VFS has become the default since, the wrapper would bypass it; null makes
    // sqlite3_open_v2 use that default.
    return sqlite3_vfs_find(nullptr) == gBase ? name : nullptr;
}

}  // namespace kavro::db
